// The direct RGB shader: colour masters' channels straight to pixel bytes,
// with alpha from the fourth channel (most indexes), as a sharp coverage
// (index 13), or with the output row's further nodes painted over the
// master as layers (index 16).
#include "engine/shading/colour_functions.h"
#include "engine/shading/shader_support.h"

using namespace shader;

namespace {

// Colour unit 0..8 to a byte.
inline uint32_t channel_byte(double v) { return uint32_t(clamp_byte(sat_trunc_i32(v * 31.875))); }

// A steep ramp rather than a step: v = 1/64 gives 127, and everything from 1/32 up is fully
// opaque.
inline uint32_t coverage_alpha(double v) {
    const double a = v * 32.0;
    if (a <= 0.0) return 0;
    if (a >= 1.0) return 255;
    return uint32_t(clamp_byte(sat_trunc_i32(a * 255.0)));
}

// Layers are painted in node order onto sums held as doubles on the byte scale. Nothing is clamped
// between layers, so a channel pushed above 255 by one layer can still be brought down by a later
// one.
void layered(const double* const* rgb, sfuncSystem* world, short lane, uint32_t* pixels) {
    double c[3][kBlock];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < kBlock; ++k) c[i][k] = rgb[i][k] * 31.875;
    // The row count includes the master, so a count of 1 means no layers. The upper limit of 3
    // also keeps shadingColours[i - 1] within its three entries.
    const int layers = std::clamp(world->outputRowCount - 1, 0, 3);
    for (int i = 1; i <= layers; ++i) {
        const int index = world->masterIndex + i;
        // The row may run past the nodes in use; painting stops there and keeps what is done so
        // far.
        if (index < 0 || index >= std::min<int>(world->count, kMaxNodes)) break;
        const gfunc* layer = &world->nodes[index];
        const LaneSlot& s = layer->lanes[lane];
        if (layer->outputKind == 16) {
            for (int k = 0; k < kBlock; ++k) {
                // The fourth output is the layer's cover, full at 4: a value of 2 moves each
                // channel halfway to the layer's colour.
                const double t = std::clamp(s.outputs[3][k] * 63.75 / 255.0, 0.0, 1.0);
                for (int j = 0; j < 3; ++j) c[j][k] += t * (s.outputs[j][k] * 31.875 - c[j][k]);
            }
        } else if (layer->outputKind == 14) {
            // This kind has no cover, so its channels are simply added and can only be limited by
            // the clamp at the end.
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < kBlock; ++k) c[j][k] += s.outputs[j][k] * 31.875;
        } else {
            // Any other kind is a single value that adds shading colour i − 1, in full at 4 and
            // not at all at 0 or below.
            const Channels K = channels_of(world->shadingColours[i - 1]);
            for (int k = 0; k < kBlock; ++k) {
                const double w = s.outputs[0][k] * 0.25;
                if (w > 0.0)
                    for (int j = 0; j < 3; ++j) c[j][k] += w * K.c[j];
            }
        }
    }
    for (int k = 0; k < kBlock; ++k)
        pixels[k] = opaque_pixel(uint32_t(clamp_byte(sat_trunc_i32(c[0][k]))),
                                 uint32_t(clamp_byte(sat_trunc_i32(c[1][k]))),
                                 uint32_t(clamp_byte(sat_trunc_i32(c[2][k]))));
}

}  // namespace

void cfunc_Color_DirectRGB(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const LaneSlot& s = master->lanes[lane];
    // Decides whether the fourth output is alpha. It also rules out the shift to output 2 below,
    // where output 3 would be the green channel.
    const bool alphaRule = world->alphaOutput != 0 || master->outputKind == 16 || master->outputKind == 3;
    // Five-output masters give coordinates first.
    const int first = (!alphaRule && (master->type == kF25 || master->type == 14)) ? 2 : 0;
    const double* rgb[3] = {s.outputs[first], s.outputs[first + 1], s.outputs[first + 2]};
    const double* a = s.outputs[3];
    switch (world->colorFuncIndex) {
        case 16: return layered(rgb, world, lane, pixels);
        case 13:
            for (int k = 0; k < kBlock; ++k)
                pixels[k] = (alphaRule ? coverage_alpha(a[k]) : 255u) << 24 | channel_byte(rgb[0][k]) << 16 |
                            channel_byte(rgb[1][k]) << 8 | channel_byte(rgb[2][k]);
            return;
        default:
            // Alpha reaches 255 at a value of 4, while the colour channels need 8.
            if (alphaRule) {
                for (int k = 0; k < kBlock; ++k)
                    pixels[k] = uint32_t(clamp_byte(sat_trunc_i32(a[k] * 63.75))) << 24 |
                                channel_byte(rgb[0][k]) << 16 | channel_byte(rgb[1][k]) << 8 |
                                channel_byte(rgb[2][k]);
            } else {
                for (int k = 0; k < kBlock; ++k)
                    pixels[k] = opaque_pixel(channel_byte(rgb[0][k]), channel_byte(rgb[1][k]), channel_byte(rgb[2][k]));
            }
    }
}
