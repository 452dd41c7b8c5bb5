// Pieces shared by the one-input components of several outputs: the colour
// unit, the colour cycle indexed by the loop counter, the lane's height-only
// flag, the option-scaled sliders of the Set Constants and the derivatives'
// work area.
#pragma once

#include <cmath>
#include <cstdint>

#include "colour/colour_gradient.h"
#include "components/one_input/dependency_rerun.h"
#include "engine/core/node.h"

// A byte value 0..255 on the colour unit 0..8.
inline constexpr double kColourUnit = 0.03137254901960784;

// The 16-colour cycle kept in the work area by the colour-cycle components:
// words 0xAARRGGBB, entry 15 repeating entry 0 (the layout the f34 handler of
// Random Verticals prepares too), the same as palette colours for
// `fcolorgradient`, and two work values.
struct CycleWork {
    uint32_t words[16];
    normalcolor colours[16];
    double k[2];
};

// Message 8: entries 0..14 from the Color Cycle parameter, entry 15 = entry 0.
void prepare_colour_cycle(CycleWork* work, double p);

// The cycle's words as palette colours, for `fcolorgradient`.
void cycle_as_colours(const uint32_t words[16], normalcolor out[16]);

// Red, green, blue (0..255) of the cycle at the owning tree's loop counter of
// the lane over 16: the first colour outside loops, one sixteenth further
// per pass of a loop or holder.
void cycle_colour_of_pass(const gfunc* node, short lane, const normalcolor colours[16], double rgb[3]);

// The neon line's glow e = exp(−4x²) and its whitish core (1.5·e²)²: channel
// c of the line is e·c + core.
struct NeonGlow {
    double e, core;
};
inline NeonGlow neon_glow(double x) {
    const double e = std::exp(-4.0 * x * x);
    const double c = 1.5 * e * e;
    return {e, c * c};
}

// True while the lane's evaluation pass needs heights only.
bool height_only_pass(const gfunc* node, short lane);

// Messages 4 and 5 for option-scaled parameters 1..count: the generic answer
// used the mode-0 range, the mode's own range replaces it.
void option_scaled_sliders(gfunc* node, short message, double* a, double* b, double* c, int count);

// The derivatives of two and three outputs: the list of message 7 and the
// work values of message 8.
struct SeveralDerivativeWork {
    DependencyList deps;
    double amplitudeQuarter;
    double normalize;  // 0..1
};

// Messages 7 and 8 of those derivatives.
void several_derivative_hook(gfunc* node, short message);

// Evaluation: outputs 1..count (2 or 3) from count differences; `underRoot` is
// added under the square root of the normalising length. An empty list gives
// the input on output 1 and 0.0 on the others.
void several_derivative(gfunc* node, short lane, int count, double underRoot);
