// The two city textures of the four-input families: " City Light &
// Reflection #" (f42 id 31), the light and reflection of a city district,
// and " City Textures # (xziy)" (f44 id 16), its colour and density. Both
// read a city map: x and y place the sample in the plane, z carries the
// plot code, w the height. p1 packs the district (p1 div 2) and the edge
// style (p1 mod 2: sharp or smooth); p3 is the lattice frequency.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"
#include "engine/core/node.h"

inline constexpr int kCityDistricts = 4;
inline constexpr short kCityLightDistrictNames = 4201;
inline constexpr short kCityTextureDistrictNames = 4401;

// What message 8 prepares. The kernel lives in the procedure slot.
struct CityTextureWork {
    double f;       // lattice units per input unit: 64·p3
    double s;       // blend sharpness: 3 (sharp) or 1.25 (smooth)
    double p3;      // the frequency the plane shift below ground is made of
    double amount;  // f42: the scale of both outputs; f44: the colour value
    fvector3d table[16];  // f44: the colour table
};

void f42_CityTextures(gfunc* node, short lane);
void f42_CityTextures_hook(gfunc* node, short message, double* a, double* b, double* c);
void f44_CityTextures(gfunc* node, short lane);
void f44_CityTextures_hook(gfunc* node, short message, double* a, double* b, double* c);
