/*
 * Converts between a frequency and the parameter that states it, as a plain factor or as a
 * wavelength. Preparation stores the frequency in *freq, and a mode change reads it back, so
 * message 8 must have run before message 10.
 */
#include "components/shared/frequency_option.h"

#include <cmath>

#include "engine/core/handler_messages.h"

double option_frequency(double p, uint8_t mode, double c) {
    if (mode == 0) return c * p;
    const double w = 50.0 * p;
    // A P of 0.5 gives w = 25 and frequency 0.04; the inverse below returns 1 / (50 · 0.04) = 0.5.
    return w > 0.001 ? 1.0 / w : 1000.0;  // NaN takes the short-wavelength frequency too
}

double option_frequency_parameter(double f, uint8_t mode, double c, double p) {
    // With a factor of 0 there is nothing to divide by, so f itself becomes P.
    if (mode == 0) return c != 0.0 ? f / c : f;
    const double w = 1.0 / (50.0 * f);
    return std::isfinite(w) ? w : p;
}

void frequency_option_messages(gfunc* node, short message, double c, double* freq) {
    switch (message) {
        case kMsgDefaults: keep_frequency_mode(node); break;
        case kMsgPrepare: *freq = option_frequency(node->params[2], node->optionMode, c); break;
        case kMsgOptionChanged: node->params[2] = option_frequency_parameter(*freq, node->optionMode, c, node->params[2]); break;
        default: break;
    }
}

void wavelength_slider(gfunc* node, short message, double* c, double hi) {
    if (node->optionMode == 0 || !c) return;
    if (message == kMsgSetFromSliders) node->params[2] = hi * *c;
    if (message == kMsgReadSliders) *c = node->params[2] / hi;
}
