// The colour shift: its handler, which answers for f44 id 10 and f33 id 54,
// the row both families bind, and the f44 evaluation, which reads what the
// handler prepares.
#pragma once

#include "engine/core/component_row.h"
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
// Message 8 of the colour shift: H0 and the background colour.
void f44_colorshift_hook(gfunc* node, short message, double* a, double* b, double* c);

// The row of " Color Shift" in either family: its parameters, its handler
// and its preparation; the family gives the id and the evaluation.
constexpr ComponentRow colour_shift_row(int16_t id, const char* evalName, EvalProc eval) {
    ComponentRow row;
    row.id = id;
    row.evalName = evalName;
    row.eval = eval;
    row.handlerName = "f44_colorshift_handler";
    row.handler = f44_colorshift_handler;
    row.name = " Color Shift";
    row.params[0] = {"Hue shift ", -6.0, 6.0, 0.0};
    row.params[1] = {"Lightness % ", -2.0, 2.0, 1.0};
    row.params[2] = {"Saturation % ", 0.0, 2.0, 1.0};
    row.hook = f44_colorshift_hook;
    return row;
}

// One colour (colour units) turned in hue by h0 degrees, its lightness
// scaled by p2 (a negative scale inverts towards white) and its saturation
// by p3; the result in colour units into o[0..2].
void colour_shift(double x, double y, double z, double h0, double p2, double p3, double* o);

// " Color Shift" of the four-input four-output family.
void f44_colorshift(gfunc* node, short lane);
