/*
 * Applies one effect to caller-held 32-bit rows: wraps the source in place, builds a recipe,
 * renders it and draws into dst, returning 1, or 0 with dst untouched.
 */
#include <cmath>

#include "colour/quartz_record.h"
#include "effects/effect_catalogue.h"
#include "effects/effect_image.h"
#include "effects/image_effects.h"

namespace {

// NaN fails these comparisons and is refused, as is 640.5. The upper bound equals kMaxRenderSide.
bool whole_side(float v) { return v >= 1.0f && v <= 65535.0f && std::floor(v) == v; }

}  // namespace

// With an effectScale of 1, a P0 of 0.5 gives 25.
double gaussian_blur_sigma(float P0) { return (45.0 * gQZ.effectScale + 5.0) * double(P0); }

int CIEffect_FilterBuffer(void* dst, int32_t dstRowBytes, const void* src, int32_t srcRowBytes, float width,
                          float height, uint16_t effect, const float* P) {
    if (!dst || !src || !P || !whole_side(width) || !whole_side(height)) return 0;
    const int64_t w = static_cast<int64_t>(width), h = static_cast<int64_t>(height);
    // Rows are read rowBytes apart: the buffers hold rowBytes × height bytes.
    if (dstRowBytes < 4 * w || srcRowBytes < 4 * w) return 0;
    const EffectImageRef picture = wrap_argb8(src, srcRowBytes, w, h, false);
    const EffectRectF R{0, 0, width, height};
    const EffectImageRef result = CIFilterImage(effect, picture, P, &R, 0.0);
    if (!result) return 0;
    EffectPixels px;
    if (!render_effect_image(result, {0, 0, w, h}, &px)) return 0;
    // Rendering has finished reading src by now, so dst may be the same buffer.
    draw_to_argb8(px, dst, dstRowBytes, false);
    return 1;
}
