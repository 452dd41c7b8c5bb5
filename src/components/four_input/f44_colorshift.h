// The colour shift: its handler, which answers for f44 id 10 and f33 id 54,
// and the f44 evaluation, which reads what the handler prepares.
#pragma once

#include "engine/core/node.h"
#include "platform/vec.h"

// The values the handler prepares on message 8, at the start of the node's
// work area: the hue turn H0 = 60·p1 + 360 in degrees, then the background
// colour in colour units.
struct ColourShiftWork {
    double h0;
    vec3 background;
};

void f44_colorshift_handler(gfunc* node, short message, double* a, double* b, double* c);

// " Color Shift" of the four-input four-output family.
void f44_colorshift(gfunc* node, short lane);
