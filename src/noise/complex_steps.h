// Single steps of escape-time fractal formulas on a complex number held as
// two doubles, and the circle through three points.
#pragma once

#include "noise/exact_math.h"
#include "platform/vec.h"

// z ← ((z² + c − 1) / (2z + c − 2))²; a denominator whose squared length
// rounds to 0 gives 0.
void CFerroMagnetModel(double* re, double* im, double cr, double ci);
// z ← c·z·(z + 1/z²); a zero z² drops the 1/z² term.
void CStrangeWeb(double* re, double* im, double cr, double ci);
// The circle through the first two components of three points: 1 with
// out = (centre x, centre y, squared radius); 0 for collinear points, a
// record passed twice or a non-number, with out untouched.
int FindCircleFrom3P(const vec3* p1, const vec3* p2, const vec3* p3, vec3* out);
