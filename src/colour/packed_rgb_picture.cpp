#include "colour/packed_rgb_picture.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void expand_plain(const uint8_t* p, uint32_t* out, int n) {
    for (int x = 0; x < n; ++x, p += 3)
        out[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}

// Sixteen pixels a step: each 16-byte load holds four pixels' twelve bytes,
// spread to four words with the alpha byte set. The last load of a step
// reads four bytes past its pixels, so a tail of at least two pixels goes
// through the plain loop.
[[gnu::target("ssse3")]] void expand_ssse3(const uint8_t* p, uint32_t* out, int n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 18 <= n; x += 16, p += 48) {
        for (int k = 0; k < 4; ++k) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12 * k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4 * k),
                             _mm_or_si128(_mm_shuffle_epi8(four, spread), alpha));
        }
    }
    expand_plain(p, out + x, n - x);
}

// The same, 32 pixels a step in 256-bit halves: fewer instructions keep
// more reads of the packed rows in flight.
[[gnu::target("avx2")]] void expand_avx2(const uint8_t* p, uint32_t* out, int n) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4,
                                            5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 34 <= n; x += 32, p += 96) {  // the last read ends 4 bytes past the step, as above
        for (int k = 0; k < 4; ++k) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 24 * k));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 24 * k + 12));
            const __m256i eight = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 8 * k),
                                _mm256_or_si256(_mm256_shuffle_epi8(eight, spread), alpha));
        }
    }
    expand_plain(p, out + x, n - x);
}

using Expand = void (*)(const uint8_t*, uint32_t*, int);
Expand chosen_expand() {
    static const Expand e = __builtin_cpu_supports("avx2")    ? expand_avx2
                            : __builtin_cpu_supports("ssse3") ? expand_ssse3
                                                              : expand_plain;
    return e;
}

bool whole(double v) { return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9; }

}  // namespace

void expand_packed_rgb(const uint8_t* packed, uint32_t* out, int n) {
    if (n > 0) chosen_expand()(packed, out, n);
}

bool PackedRgbPicture::pack(cairo_surface_t* argb) {
    clear();
    if (!argb || cairo_surface_get_type(argb) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(argb) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_surface_flush(argb);
    const int w = cairo_image_surface_get_width(argb), h = cairo_image_surface_get_height(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    if (!data || w <= 0 || h <= 0) return false;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    bytes_.resize(size_t(w) * size_t(h) * 3);
    uint8_t* out = bytes_.data();
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x, out += 3) {
            out[0] = uint8_t(row[x]);
            out[1] = uint8_t(row[x] >> 8);
            out[2] = uint8_t(row[x] >> 16);
        }
    }
    width_ = w, height_ = h;
    return true;
}

void PackedRgbPicture::clear() {
    std::vector<uint8_t>().swap(bytes_);
    width_ = height_ = 0;
}

bool PackedRgbPicture::paintStraight(cairo_t* ctx, int x, int y) const {
    cairo_surface_t* target = cairo_get_group_target(ctx);
    if (!target || cairo_surface_status(target) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_matrix_t m;
    cairo_get_matrix(ctx, &m);
    if (scaleX != 1 || scaleY != 1 || m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || !whole(m.x0) ||
        !whole(m.y0) || !whole(offsetX) || !whole(offsetY))
        return false;
    // The clip as rectangles, bounded by the picture: a clip that is no
    // list of rectangles goes through cairo.
    cairo_save(ctx);
    cairo_new_path(ctx);
    cairo_rectangle(ctx, x, y, width_, height_);
    cairo_clip(ctx);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(ctx);
    cairo_restore(ctx);
    bool straight = clip->status == CAIRO_STATUS_SUCCESS;
    for (int k = 0; straight && k < clip->num_rectangles; ++k) {
        const cairo_rectangle_t& r = clip->rectangles[k];
        straight = whole(r.x) && whole(r.y) && whole(r.width) && whole(r.height);
    }
    cairo_surface_flush(target);
    unsigned char* data = straight ? cairo_image_surface_get_data(target) : nullptr;
    if (!data) {  // a finished surface has no pixels to write
        cairo_rectangle_list_destroy(clip);
        return false;
    }
    const int stride = cairo_image_surface_get_stride(target);
    const int targetW = cairo_image_surface_get_width(target), targetH = cairo_image_surface_get_height(target);
    // User space to the target's pixels.
    const long toPixelX = long(m.x0 + offsetX), toPixelY = long(m.y0 + offsetY);
    const Expand expand = chosen_expand();
    for (int k = 0; k < clip->num_rectangles; ++k) {
        const cairo_rectangle_t& r = clip->rectangles[k];
        const long left = std::max({long(r.x), long(x)}) + toPixelX;
        const long top = std::max({long(r.y), long(y)}) + toPixelY;
        const long right = std::min({long(r.x + r.width), long(x) + width_}) + toPixelX;
        const long bottom = std::min({long(r.y + r.height), long(y) + height_}) + toPixelY;
        const long l = std::max(left, 0L), t = std::max(top, 0L);
        const long rr = std::min(right, long(targetW)), b = std::min(bottom, long(targetH));
        if (rr <= l || b <= t) continue;
        const long fromX = l - (long(x) + toPixelX), fromY = t - (long(y) + toPixelY);
        for (long row = t; row < b; ++row) {
            const uint8_t* from = bytes_.data() + (size_t(fromY + (row - t)) * size_t(width_) + size_t(fromX)) * 3;
            expand(from, reinterpret_cast<uint32_t*>(data + size_t(row) * size_t(stride)) + l, int(rr - l));
        }
        cairo_surface_mark_dirty_rectangle(target, int(l - long(offsetX)), int(t - long(offsetY)), int(rr - l),
                                           int(b - t));
    }
    cairo_rectangle_list_destroy(clip);
    return true;
}

void PackedRgbPicture::paint(cairo_t* ctx, int x, int y) const {
    if (!ctx || empty() || cairo_status(ctx) != CAIRO_STATUS_SUCCESS) return;
    if (paintStraight(ctx, x, y)) return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int row = 0; row < height_; ++row)
            expand_packed_rgb(bytes_.data() + size_t(row) * size_t(width_) * 3,
                              reinterpret_cast<uint32_t*>(data + size_t(row) * size_t(stride)), width_);
        cairo_surface_mark_dirty(surface);
        cairo_save(ctx);
        cairo_set_operator(ctx, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(ctx, surface, x, y);
        cairo_new_path(ctx);
        cairo_rectangle(ctx, x, y, width_, height_);
        cairo_fill(ctx);
        cairo_restore(ctx);
    }
    cairo_surface_destroy(surface);
}
