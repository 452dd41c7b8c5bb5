// Small vectors of doubles shared by the noise drivers, the colour code and
// the components.
#pragma once

struct vec2 {
    double x, y;
};
struct vec3 {
    double x, y, z;
};
struct vec4 {
    double x, y, z, w;
};
