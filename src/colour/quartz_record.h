// The drawing record `gQZ`: the pixel formats that stand for the device
// colour spaces, the shadow colour of shadowed boxes and images, and the
// scale the image effects apply to their radii and sizes.
#pragma once

#include <cairo.h>

struct QZRecord {
    cairo_format_t rgbSpace;   // colour pixels
    cairo_format_t greySpace;  // grey (coverage) pixels
    float shadowColor[4];      // red, green, blue, alpha
    double effectScale;        // S of the image effects: 1.0 for the whole run
};

extern QZRecord gQZ;
