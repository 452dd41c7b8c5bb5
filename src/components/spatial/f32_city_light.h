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

void f32_CityNoises(gfunc* node, short lane);
