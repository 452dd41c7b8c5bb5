// Cubic Bezier segments through sequences of points: camera-path tangents
// and the smooth palette lookup.
#pragma once

// The tangent at a point from the slope d0 arriving and d1 leaving, leaning
// to the flatter one the more the two differ in size (monotone-preserving).
double Bezier_TGT(double d0, double d1, double scale);

// The value at t (0..1) of the segment from p1 to p2 shaped by p0 and p3;
// a neighbour equal to its end point counts as absent.
double Bezier_lerp(double p0, double p1, double p2, double p3, double t);

// The inner control points c1, c2 of the 3D segment from p1 to p2. A
// neighbour is absent only when the caller passes the very same point object
// for it as for the end point beside it (p0 == p1 or p3 == p2 as pointers);
// an equal copy counts as present.
void Bezier3D_controlpoint(const double* p0, const double* p1, const double* p2, const double* p3, double* c1,
                           double* c2);

// The point at t on that segment into out, and its derivative with respect
// to t into derivative when it is not null.
void Bezier3D_lerp(const double* p0, const double* p1, const double* p2, const double* p3, double* out,
                   double* derivative, double t);
