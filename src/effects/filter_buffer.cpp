#include <cmath>
#include <cstring>

#include "colour/quartz_record.h"
#include "effects/gaussian_blur.h"
#include "effects/image_effects.h"

namespace {

bool whole_side(float v) { return v >= 1.0f && v <= 65535.0f && std::floor(v) == v; }

}  // namespace

double gaussian_blur_sigma(float P0) { return (45.0 * gQZ.effectScale + 5.0) * double(P0); }

int CIEffect_FilterBuffer(void* dst, int32_t dstRowBytes, const void* src, int32_t srcRowBytes, float width,
                          float height, uint16_t effect, const float* P) {
    if (!dst || !src || !P || !whole_side(width) || !whole_side(height)) return 0;
    const int64_t w = static_cast<int64_t>(width), h = static_cast<int64_t>(height);
    if (dstRowBytes < 4 * w || srcRowBytes < 4 * w) return 0;
    if (effect != kEffectGaussianBlur) return 0;
    const double sigma = gaussian_blur_sigma(P[0]);
    if (src != dst) {
        // The effect then works on dst alone; dst is only written once the
        // effect is known and the sizes are sound.
        for (int64_t y = 0; y < h; ++y)
            std::memmove(static_cast<uint8_t*>(dst) + y * dstRowBytes, static_cast<const uint8_t*>(src) + y * srcRowBytes,
                         static_cast<size_t>(4 * w));
    }
    if (!gaussian_blur_argb(static_cast<uint32_t*>(dst), dstRowBytes, w, h, sigma)) return 0;
    return 1;
}
