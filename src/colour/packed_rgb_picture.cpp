#include "colour/packed_rgb_picture.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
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
    _mm256_zeroupper();  // clean upper halves for the plain tail, as add_avx2 says why
    expand_plain(p, out + x, n - x);
}

// A row kept as differences: each colour byte less the byte above it,
// wrapped, plus a bias, in fields of Bits bits (pairs: 2, nibbles: 4).
// Pixels go in groups of 24 bytes: in a group of G pixels (32 for pairs, 16
// for nibbles), the field at bits Bits·k of byte 3·i + c holds colour byte c
// of pixel 8k + i. Spread like eight packed pixels to 32 bytes (a fourth
// byte of biases for alpha), a group's field k is then the differences of
// its pixels 8k..8k + 7 in the target's order: one shuffle per group, a
// shift and a mask per eight pixels, and no pass over a scratch row.
template <int Bits>
struct DifferenceForm {
    static constexpr int kGroup = 64 / Bits;
    static constexpr int kBias = 1 << (Bits - 1);
    static constexpr int kMask = (1 << Bits) - 1;
    static constexpr uint8_t kAlphaFill = Bits == 2 ? 0xAA : 0x88;  // every field the bias: alpha stays
    static size_t bytes(int w) { return size_t((w + kGroup - 1) / kGroup) * 24; }
    static size_t at(int x, int c) { return size_t(x / kGroup) * 24 + size_t(3 * (x % 8) + c); }
    static int shift(int x) { return Bits * ((x % kGroup) / 8); }
    static bool fits(int lo, int hi) { return lo >= -kBias && hi < kBias; }
};

// Every 32nd row is kept as bytes, so a paint that starts lower down
// rebuilds the row above its first from at most 31 rows of differences.
constexpr int kBytesRowEvery = 32;

// Pixels left..left + n − 1 of a row of differences: the row above (its
// pixels from left on, which may be out's own) plus the differences, opaque.
template <int Bits>
void add_plain(const uint8_t* in, int left, int n, const uint32_t* above, uint32_t* out) {
    using F = DifferenceForm<Bits>;
    for (int k = 0; k < n; ++k) {
        const int x = left + k;
        uint32_t p = 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            const int d = ((in[F::at(x, c)] >> F::shift(x)) & F::kMask) - F::kBias;
            p |= uint32_t(uint8_t(int(uint8_t(above[k] >> (8 * c))) + d)) << (8 * c);
        }
        out[k] = p;
    }
}

// Whole groups a vector at a time, the pixels before the first and after the
// last plainly. A group's second load reads four bytes past it: the packed
// bytes end in padding. The upper halves are cleared by hand before the plain
// tail: the compiler leaves them dirty before a tail call, and dirty halves
// slow every later SSE instruction of this thread and of the threads it
// starts (an effect render after a paint took twice its time).
template <int Bits>
[[gnu::target("avx2")]] void add_avx2(const uint8_t* in, int left, int n, const uint32_t* above, uint32_t* out) {
    using F = DifferenceForm<Bits>;
    int k = std::min(n, (F::kGroup - left % F::kGroup) % F::kGroup);
    add_plain<Bits>(in, left, k, above, out);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4,
                                            5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i fill = _mm256_set1_epi32(int(uint32_t(F::kAlphaFill) << 24));
    const __m256i mask = _mm256_set1_epi8(char(F::kMask)), bias = _mm256_set1_epi8(char(F::kBias));
    for (; k + F::kGroup <= n; k += F::kGroup) {
        const uint8_t* g = in + size_t((left + k) / F::kGroup) * 24;
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + 12));
        const __m256i fields = _mm256_or_si256(
            _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), spread), fill);
        for (int f = 0; f < 8 / Bits; ++f) {
            const __m256i d = _mm256_sub_epi8(
                _mm256_and_si256(_mm256_srl_epi16(fields, _mm_cvtsi32_si128(Bits * f)), mask), bias);
            const __m256i up = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + k + 8 * f));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + 8 * f), _mm256_add_epi8(up, d));
        }
    }
    _mm256_zeroupper();
    add_plain<Bits>(in, left + k, n - k, above + k, out + k);
}

using AddRow = void (*)(const uint8_t*, int, int, const uint32_t*, uint32_t*);
struct Unpackers {
    void (*expand)(const uint8_t*, uint32_t*, int);
    AddRow nibbles, pairs;
};
constexpr Unpackers kPlainUnpackers{expand_plain, add_plain<4>, add_plain<2>};
std::atomic<bool> gPlainOnly{false};
const Unpackers& unpackers() {
    static const Unpackers u = __builtin_cpu_supports("avx2")    ? Unpackers{expand_avx2, add_avx2<4>, add_avx2<2>}
                               : __builtin_cpu_supports("ssse3") ? Unpackers{expand_ssse3, add_plain<4>, add_plain<2>}
                                                                 : kPlainUnpackers;
    return gPlainOnly.load(std::memory_order_relaxed) ? kPlainUnpackers : u;
}

template <int Bits>
void pack_differences(const int8_t* d, int w, std::vector<uint8_t>& out) {
    using F = DifferenceForm<Bits>;
    const size_t at = out.size();
    out.resize(at + F::bytes(w), 0);
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) out[at + F::at(x, c)] |= uint8_t((d[3 * x + c] + F::kBias) << F::shift(x));
}

// One row's differences as pairs or nibbles; false when they do not fit.
bool pack_differences(const int8_t* d, int w, std::vector<uint8_t>& out, PackedRgbPicture::RowForm& form) {
    int lo = 0, hi = 0;
    for (int i = 0; i < 3 * w; ++i) lo = std::min(lo, int(d[i])), hi = std::max(hi, int(d[i]));
    if (DifferenceForm<2>::fits(lo, hi)) {
        form = PackedRgbPicture::RowForm::Pairs;
        pack_differences<2>(d, w, out);
        return true;
    }
    if (DifferenceForm<4>::fits(lo, hi)) {
        form = PackedRgbPicture::RowForm::Nibbles;
        pack_differences<4>(d, w, out);
        return true;
    }
    return false;
}

bool whole(double v) { return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9; }

}  // namespace

void packed_rgb_plain_loops_only(bool plain) { gPlainOnly.store(plain, std::memory_order_relaxed); }

void expand_packed_rgb(const uint8_t* packed, uint32_t* out, int n) {
    if (n > 0) unpackers().expand(packed, out, n);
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
    const int count = 3 * w;
    const size_t bytesPerRow = size_t(count);
    std::vector<uint8_t> row(bytesPerRow), above(bytesPerRow);
    std::vector<int8_t> differences(bytesPerRow);
    starts_.resize(size_t(h));
    forms_.resize(size_t(h));
    for (int y = 0; y < h; ++y) {
        const uint32_t* pixels = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            row[3 * size_t(x)] = uint8_t(pixels[x]);
            row[3 * size_t(x) + 1] = uint8_t(pixels[x] >> 8);
            row[3 * size_t(x) + 2] = uint8_t(pixels[x] >> 16);
        }
        starts_[size_t(y)] = bytes_.size();
        bool packed = false;
        if (y % kBytesRowEvery != 0) {
            for (int i = 0; i < count; ++i) differences[size_t(i)] = int8_t(uint8_t(row[size_t(i)] - above[size_t(i)]));
            packed = pack_differences(differences.data(), w, bytes_, forms_[size_t(y)]);
        }
        if (!packed) {
            forms_[size_t(y)] = RowForm::Bytes;
            bytes_.insert(bytes_.end(), row.begin(), row.end());
        }
        row.swap(above);
    }
    bytes_.resize(bytes_.size() + 16, 0);  // what the last group's reads run into
    bytes_.shrink_to_fit();
    width_ = w, height_ = h;
    return true;
}

void PackedRgbPicture::unpackRows(int first, int count, int left, int n, unsigned char* out,
                                  ptrdiff_t outStride) const {
    const Unpackers& u = unpackers();
    // Row r into `into`, from the row above it (which may be `into`) unless
    // r is kept as bytes.
    auto unpack = [&](int r, const uint32_t* above, uint32_t* into) {
        const uint8_t* in = bytes_.data() + starts_[size_t(r)];
        switch (forms_[size_t(r)]) {
            case RowForm::Bytes:
                u.expand(in + 3 * size_t(left), into, n);
                return;
            case RowForm::Nibbles:
                u.nibbles(in, left, n, above, into);
                return;
            case RowForm::Pairs:
                u.pairs(in, left, n, above, into);
                return;
        }
    };
    std::vector<uint32_t> start;
    const uint32_t* above = nullptr;
    if (forms_[size_t(first)] != RowForm::Bytes) {
        // The row above the first, rebuilt from the nearest row above it
        // kept as bytes (row 0 always is).
        start.resize(size_t(n));
        int r = first - 1;
        while (forms_[size_t(r)] != RowForm::Bytes) --r;
        for (; r < first; ++r) unpack(r, start.data(), start.data());
        above = start.data();
    }
    for (int k = 0; k < count; ++k) {
        uint32_t* row = reinterpret_cast<uint32_t*>(out + ptrdiff_t(k) * outStride);
        unpack(first + k, above, row);
        above = row;
    }
}

void PackedRgbPicture::clear() {
    std::vector<uint8_t>().swap(bytes_);
    std::vector<size_t>().swap(starts_);
    std::vector<RowForm>().swap(forms_);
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
        unpackRows(int(fromY), int(b - t), int(fromX), int(rr - l), data + size_t(t) * size_t(stride) + size_t(l) * 4,
                   stride);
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
        unpackRows(0, height_, 0, width_, data, stride);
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
