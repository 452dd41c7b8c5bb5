#include "components/four_input/f44_colorshift.h"

#include "colour/colour_models.h"
#include "components/four_input/four_input_block.h"
#include "components/shared/hue_wrap.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"

// The row bound to the node answers the common messages; its hook prepares.
void f44_colorshift_handler(gfunc* node, short message, double* a, double* b, double* c) {
    if (const ComponentRow* row = bound_row(node)) AnswerFromRow(*row, node, message, a, b, c);
}

void f44_colorshift_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    ColourShiftWork* m = work_as<ColourShiftWork>(node);
    m->h0 = 60.0 * node->params[0] + 360.0;
    m->background = background_colour_units(component_world(node));
}

void colour_shift(double x, double y, double z, double h0, double p2, double p3, double* o) {
    // NaN clamps to 0 as well.
    auto clamp = [](double v, double hi) { return v > hi ? hi : (v > 0.0 ? v : 0.0); };
    double hsl[3], rgb[3];
    doubleRGBtoHSL(clamp(x, 8.0) * 31.875, clamp(y, 8.0) * 31.875, clamp(z, 8.0) * 31.875, hsl);
    const double h = wrap_hue_degrees(h0 + hsl[0]);
    const double s = clamp(p3 * hsl[1], 255.0);
    const double l = clamp(p2 >= 0.0 ? p2 * hsl[2] : -p2 * (255.0 - hsl[2]), 255.0);
    doubleHSLtoRGB(h, s, l, rgb);
    o[0] = rgb[0] * kByteToColour;
    o[1] = rgb[1] * kByteToColour;
    o[2] = rgb[2] * kByteToColour;
}

// The colour turned in hue by H0, its lightness and saturation scaled (a
// negative lightness scale inverts towards white); alpha passes. A sample
// without colour or alpha takes the background and alpha −8.
void f44_colorshift(gfunc* node, short lane) {
    const ColourShiftWork m = *work_as<ColourShiftWork>(node);
    const double p2 = node->params[1], p3 = node->params[2];
    const double empty[4] = {m.background.x, m.background.y, m.background.z, -8.0};
    four_input_loop_or<4, kTestXW>(node, lane, empty, [=](int, double x, double y, double z, double w, double* o) {
        colour_shift(x, y, z, m.h0, p2, p3, o);
        o[3] = w;
    });
}
