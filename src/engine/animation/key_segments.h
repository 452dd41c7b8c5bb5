// The segments between keyframes and the cubic Bezier curve over one of
// them, shared by the parameter curves and the camera path.
#pragma once

#include "platform/vec.h"

// Keys around segment k: i1 → i2 is the segment, i0 and i3 its neighbours.
// Open paths repeat the end keys (i0 = i1 on the first segment, i3 = i2 on
// the last); looping paths wrap around. Every index is in 0..n−1.
struct KeySegment {
    short i0, i1, i2, i3;
};
KeySegment segment_indexes(int k, int n, bool loop);

// Segment index and local parameter of s = u · segments, u limited to 0..1
// (a time that is not finite counts as 0), so k stays in 0..segments.
void segment_at(double u, int segments, int* k, double* f);

// The cubic Bezier value at t with control values p0..p3.
double EvaluateBezier(double p0, double p1, double p2, double p3, double t);

// Inner control points c1, c2 of the segment p1 → p2, per component. A
// neighbour is absent only when it is the same object as the end point
// beside it (the repeated end key of an open path): an equal copy counts as
// present and would give the end a zero tangent.
void control_params(const vec3* p0, const vec3* p1, const vec3* p2, const vec3* p3, vec3* c1, vec3* c2);

// The value at f on the segment p1 → p2 shaped by its neighbours, per
// component (points indexed by key, so repeated keys are the same object).
vec3 segment_point(const vec3* points, const KeySegment& s, double f);

// Easing of a time 0..1: 1 square root, 2 square, 3 smoothstep, else none.
double anim_ease(double v, int easing);
