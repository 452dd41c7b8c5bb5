// The folds of space the f33 distortions share: the kaleidoscope step that
// folds a plane into one of n sectors and mirrors it, and the wave bend that
// turns a pair of coordinates part of the way round a 60° hinge.
#pragma once

#include <cmath>

#include "platform/vec.h"

// fl(v): trunc(v), less 1 when v < 0 (so fl(−2) is −3).
inline double fl_down(double v) {
    const double t = std::trunc(v);
    return v < 0.0 ? t - 1.0 : t;
}

// The sector reduction: v turned back by k sectors of 2π/n so that it lies
// in sector 0, k returned through `sector`. The angle of a point on the
// axis is taken as 0, and n = 0 (no sector angle) leaves v and gives k = 0.
vec2 sector_reduce(const vec2& v, double n, double* sector);

// The kaleidoscope: sector reduction, then mirrored across both edges of
// half a sector; `rounded` rounds both creases (S_1/3).
vec2 rotateN_spaceMirror(const vec2& v, double n, bool rounded);

// The wave bend WB(p, q; a, e): (p, q) moved towards its turn about the
// hinge by a·(cos e − 1)/2; nothing from e = 3π on, faded in between π and
// 3π.
void wave_bend(double* p, double* q, double a, double e);
