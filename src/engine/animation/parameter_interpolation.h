// The state of one animation frame from the keyframes: every unlocked
// parameter follows a cubic Bezier curve through its key values, the palette
// is interpolated between the two surrounding keys and the camera follows
// its path; in real-time playback all of it can follow with damping. In
// animation mode 0 parameters wander on smooth random curves instead.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

struct smalltree;
struct sfuncSystem;

// Data of tp_bezieraramlist.
struct BezierParamData {
    double f;
    short i0, i1, i2, i3;
    short damped;
};

// Data of tp_timerandomParamlist.
struct RandomMotionData {
    double offset;  // running offset along the random curve, 7 more for each node
    int16_t damped;
    const sfuncSystem* world;  // whose noise tables drive the curves
};

// Parameters of every node (inner trees included) on segment k of n keys at
// f, and the palette between the segment's keys.
void params_interpolate(sfuncSystem* world, short k, short n, double f, bool loop, short damped);

// Tree visitors.
int tp_bezieraramlist(smalltree* tree, gfunc* node, void* data);       // BezierParamData
int tp_timerandomParamlist(smalltree* tree, gfunc* node, void* data);  // RandomMotionData

// View rectangle, palette and parameters for animation time u (0..1) over n
// keys. Does nothing with fewer than two keys or more than 16.
void Anim_lerpframe(sfuncSystem* world, short n, double u, bool loop, bool realtime);
