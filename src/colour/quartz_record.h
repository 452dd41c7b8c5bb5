// The drawing record `gQZ`: the pixel formats that stand for the device
// colour spaces and the shadow colour of shadowed boxes and images.
#pragma once

#include <cairo.h>

struct QZRecord {
    cairo_format_t rgbSpace;   // colour pixels
    cairo_format_t greySpace;  // grey (coverage) pixels
    float shadowColor[4];      // red, green, blue, alpha
};

extern QZRecord gQZ;
