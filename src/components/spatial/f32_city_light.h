// " City Light and Reflection #": the light and the reflection of a
// building or a whole city at a point, sampled from a light-and-reflection
// kernel over the lattice and scaled by Amount.
#pragma once

#include "engine/core/node.h"

// What message 8 prepares: the blend sharpness and the lattice units per
// input unit.
struct CityLightWork {
    double s;
    double f;
};

inline constexpr int kCityLightKernels = 12;
inline constexpr short kCityLightNames = 3201;

void f32_CityNoises(gfunc* node, short lane);
void f32_CityNoises_hook(gfunc* node, short message, double* a, double* b, double* c);
