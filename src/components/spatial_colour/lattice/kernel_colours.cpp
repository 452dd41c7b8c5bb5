#include "components/spatial_colour/lattice/kernel_colours.h"

#include <cmath>

#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "platform/numeric.h"

namespace {

// A channel extrapolated past its sector, as a byte: below 0 it is 0, not
// the wrapped byte.
uint8_t clamped_byte(double v) { return uint8_t(v < 0.0 ? 0 : v > 255.0 ? 255 : sat_trunc_i32(v)); }

// One anchor in whole degrees; it starts black, so no hue leaves it undefined.
normalcolor anchor(double turns, int saturation, int lightness) {
    normalcolor colour = gBlack;
    int32_t degrees = sat_trunc_i32(turns * 360.0) % 360;
    if (degrees <= -60) degrees += 360;
    if (degrees >= 0) {
        myHSLtoRGB(degrees, saturation, lightness, &colour);
        return colour;
    }
    // Below 0 the red sector runs on backwards: green falls under its value
    // at 0 degrees as it rises towards 60 degrees.
    normalcolor at0 = gBlack, at60 = gBlack;
    myHSLtoRGB(0, saturation, lightness, &at0);
    myHSLtoRGB(60, saturation, lightness, &at60);
    colour = at0;
    colour.green = clamped_byte(at0.green + (double(at60.green) - at0.green) * (degrees / 60.0));
    return colour;
}

}  // namespace

void Get16ColorsShade(fvector3d* out, double hue, double spread, int16_t saturation, int16_t lightness, int16_t step) {
    const int s = saturation & 255;
    const normalcolor anchors[3] = {
        anchor(hue - spread, s, (lightness - step) & 255),
        anchor(hue, s, lightness & 255),
        anchor(hue + spread, s, (lightness + step) & 255),
    };
    for (int i = 0; i < 16; ++i) {
        double r, g, b;
        fcolorgradient(anchors, 3, i * 0.0625, &r, &g, &b);
        out[i][0] = float(r);
        out[i][1] = float(g);
        out[i][2] = float(b);
    }
}
