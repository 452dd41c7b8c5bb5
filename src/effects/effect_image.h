// Effect images: immutable, shared recipes of pixels. Building one computes
// nothing; pixels exist only when a recipe is rendered over a bounded
// rectangle, into rows of premultiplied float RGBA (device RGB, no colour
// conversion).
//
// The effect plane is y-up with its origin at the bottom-left of a picture,
// and a pixel (i, j) covers [i, i + 1) × [j, j + 1), its centre at
// (i + 0.5, j + 0.5). Pixel buffers and cairo are y-down: a buffer is
// flipped once where it is wrapped and once where a result is drawn.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

struct EffectRect {
    double x, y, w, h;  // origin (bottom-left) and size
};

// Where an image has pixels: a rectangle, or the whole plane.
struct EffectExtent {
    EffectRect rect;
    bool wholePlane;
};
inline constexpr EffectExtent kWholePlane{{0, 0, 0, 0}, true};

// A rectangle of whole pixels.
struct PixelRect {
    int64_t x, y, w, h;
    bool empty() const { return w <= 0 || h <= 0; }
};

// The largest rectangle rendered at once: a side of at most 65,535 pixels
// and at most 2^28 pixels in all. Larger requests are refused, never
// allocated.
inline constexpr int64_t kMaxRenderSide = 65535;
inline constexpr int64_t kMaxRenderPixels = int64_t(1) << 28;
bool render_size_allowed(const PixelRect& r);

// The pixels whose centres lie inside rect, within the extent; empty when
// none do or when the bounds are not finite.
PixelRect pixels_within(const EffectRect& rect, const EffectExtent& extent);

struct float4 {
    float r, g, b, a;
};

struct EffectImage;
using EffectImageRef = std::shared_ptr<const EffectImage>;

// A value held by a filter input: nothing, an image, a number, a vector of
// two to four floats, a colour (red, green, blue, alpha) or an affine
// transform (m11, m12, m21, m22, tX, tY: a point (x, y) goes to
// (m11·x + m21·y + tX, m12·x + m22·y + tY)).
struct EffectValue {
    enum class Kind : uint8_t { Null, Image, Number, Vector, Colour, Transform };
    Kind kind = Kind::Null;
    int count = 0;  // components: 1 for a number, 2–4 for a vector, 4 for a colour, 6 for a transform
    float v[6] = {0, 0, 0, 0, 0, 0};
    EffectImageRef image;

    static EffectValue number(float x);
    static EffectValue vector(std::initializer_list<float> c);  // 2 to 4 components
    static EffectValue colour(float r, float g, float b, float a);
    static EffectValue of(EffectImageRef img);
    static EffectValue transform(float m11, float m12, float m21, float m22, float tX, float tY);
    bool is_null() const { return kind == Kind::Null; }
    // Component i as a kernel reads it: a number is its first component, a
    // vector or colour its components; anything missing reads 0.
    float component(int i) const { return i >= 0 && i < count ? v[i] : 0.0f; }
    bool operator==(const EffectValue& o) const;
};

// The float level of each 8-bit value, i / 255.
inline constexpr std::array<float, 256> kByteLevels = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[size_t(i)] = float(i) / 255.0f;
    return t;
}();

// Bilinear interpolation of the four pixels around a plane point, read by
// read(i, j); a point not finite reads transparent. Shared by the samplers'
// checked and plain reads, so both give the same bits.
namespace effect_detail {
inline constexpr double kIndexLimit = 4.0e15;  // far inside int64, so index sums never overflow
inline float4 lerp4(const float4& p, const float4& q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}
// At (u, v) = the point less half a pixel, both within the index range.
template <class Read>
[[gnu::always_inline]] inline float4 bilinear_at(double u, double v, Read read) {
    const double fu = std::floor(u), fv = std::floor(v);
    const int64_t i = int64_t(fu), j = int64_t(fv);
    const float tu = float(u - fu), tv = float(v - fv);
    const float4 bottom = lerp4(read(i, j), read(i + 1, j), tu);
    const float4 top = lerp4(read(i, j + 1), read(i + 1, j + 1), tu);
    return lerp4(bottom, top, tv);
}
template <class Read>
float4 bilinear_of(double x, double y, Read read) {
    if (!std::isfinite(x) || !std::isfinite(y)) return {0, 0, 0, 0};
    return bilinear_at(std::clamp(x - 0.5, -kIndexLimit, kIndexLimit), std::clamp(y - 0.5, -kIndexLimit, kIndexLimit),
                       read);
}
}  // namespace effect_detail

// What a kernel learns of the pixels one of its samplers supplies. Reads
// outside the supplied pixels give (0, 0, 0, 0).
struct SamplerReads {
    std::atomic<uint64_t> inside{0};
    std::atomic<uint64_t> outside{0};
};

struct Sampler {
    PixelRect pixels{0, 0, 0, 0};  // the pixels supplied: the region within the extent
    EffectRect region{0, 0, 0, 0};  // the region of interest the rule asked for
    EffectExtent extent = kWholePlane;  // the sampled image's extent
    // Storage: float rows, bottom row first, starting at pixel (rowsX,
    // rowsY) (an image's own pixels are read in place), or a wrapped 8-bit
    // buffer read in place.
    const float* rows = nullptr;
    int64_t rowFloats = 0;
    int64_t rowsX = 0, rowsY = 0;
    const uint8_t* base8 = nullptr;  // the buffer's top row
    int64_t rowBytes8 = 0;
    int64_t bufferHeight = 0;
    bool straight8 = false;
    SamplerReads* log = nullptr;  // tests: counts reads inside and outside

    bool has(int64_t ix, int64_t iy) const {
        return ix >= pixels.x && iy >= pixels.y && ix - pixels.x < pixels.w && iy - pixels.y < pixels.h;
    }
    float4 pixel(int64_t ix, int64_t iy) const {
        if (!has(ix, iy)) {
            if (log) log->outside.fetch_add(1, std::memory_order_relaxed);
            return {0, 0, 0, 0};
        }
        return fetch(ix, iy);
    }
    // A pixel known to be supplied.
    float4 fetch(int64_t ix, int64_t iy) const {
        if (log) log->inside.fetch_add(1, std::memory_order_relaxed);
        if (base8) {
            uint32_t w;
            std::memcpy(&w, base8 + (bufferHeight - 1 - iy) * rowBytes8 + 4 * ix, 4);
            const float a = kByteLevels[w >> 24];
            const float4 p{kByteLevels[w >> 16 & 255u], kByteLevels[w >> 8 & 255u], kByteLevels[w & 255u], a};
            return straight8 ? float4{p.r * a, p.g * a, p.b * a, a} : p;
        }
        const float* q = rows + (iy - rowsY) * rowFloats + 4 * (ix - rowsX);
        return {q[0], q[1], q[2], q[3]};
    }
    // Pixels (x, y) to (x + n − 1, y) as 4n floats: transparent where none
    // is supplied.
    void read_row(int64_t x, int64_t y, int64_t n, float* out) const;
    // Bilinear read at a plane point; neighbours outside the pixels read 0.
    float4 bilinear(double x, double y) const;
    // Bilinear read whose neighbours are kept inside the supplied pixels:
    // reads nothing outside them (transparent when none are supplied).
    float4 bilinear_clamped(double x, double y) const;
    // Float rows read in place, with no read counts: plain reads apply.
    bool plain_rows() const { return rows != nullptr && base8 == nullptr && log == nullptr; }
    // True when a bilinear read at (x, y) touches supplied pixels only.
    bool bilinear_within(double x, double y) const {
        const double u = x - 0.5, v = y - 0.5;
        return u >= double(pixels.x) && v >= double(pixels.y) && u < double(pixels.x + pixels.w - 1) &&
               v < double(pixels.y + pixels.h - 1);
    }
    // bilinear() without its checks, for a point bilinear_within() accepts
    // on plain rows (where the checks change nothing): the same bits, faster.
    float4 bilinear_plain(double x, double y) const {
        return effect_detail::bilinear_at(x - 0.5, y - 0.5, [this](int64_t i, int64_t j) {
            const float* q = rows + (j - rowsY) * rowFloats + 4 * (i - rowsX);
            return float4{q[0], q[1], q[2], q[3]};
        });
    }
    // True when the point lies on the supplied pixels.
    bool covers(double x, double y) const {
        return x >= double(pixels.x) && y >= double(pixels.y) && x <= double(pixels.x + pixels.w) &&
               y <= double(pixels.y + pixels.h);
    }
};

// Arguments a kernel receives, in its class's order: samplers first, then
// the values (each the stored value, or the input's default when null).
inline constexpr int kMaxKernelValues = 12;
struct KernelCall {
    const Sampler* samplers[2] = {nullptr, nullptr};
    int samplerCount = 0;
    EffectValue values[kMaxKernelValues];
    int valueCount = 0;
};

// Whatever a kernel prepares from its arguments once per render; read-only
// while the rows run.
struct KernelState {
    alignas(16) unsigned char bytes[256];
};

// A kernel: prepared once per render of its node, then run over rows of the
// destination (n pixels from (x, y)), writing n premultiplied RGBA floats.
// Rows may run on several threads at once.
struct FilterKernel {
    const char* name;
    void (*prepare)(const KernelCall& call, KernelState* state);
    void (*row)(const KernelState& state, const Sampler* const* samplers, float* out, int64_t x, int64_t y, int64_t n);
};

// Region of interest of a sampler: what part of its image the kernel needs
// for a destination rectangle.
using RoiRule = EffectRect (*)(int index, const EffectRect& dest, const EffectValue& userInfo);

struct EffectImage {
    enum class Kind : uint8_t { Wrapped8, Pixels, Kernel };
    Kind kind;
    EffectExtent extent;
    // Wrapped8: the caller's buffer, top row first, width × height pixels.
    const uint8_t* base8 = nullptr;
    int64_t rowBytes8 = 0, width = 0, height = 0;
    bool straight8 = false;
    // Pixels: rows bottom-up over extent's whole pixels.
    std::vector<float> pixels;
    // Kernel: the kernel, its sampled images and its values.
    const FilterKernel* kernel = nullptr;
    EffectImageRef inputs[2];
    int samplerCount = 0;
    EffectValue values[kMaxKernelValues];
    int valueCount = 0;
    RoiRule roi = nullptr;  // null: the destination rectangle
    // A node that needs its whole region at once (a separable blur) renders
    // through this instead of its kernel's rows; its first sampler supplies
    // the region of interest.
    void (*region)(const EffectImage& img, const Sampler& input, const PixelRect& r, float* rows,
                   int64_t rowFloats) = nullptr;
    EffectValue userInfo;
    SamplerReads* samplerLogs[2] = {nullptr, nullptr};  // tests only
};

// Wraps a buffer of 32-bit 0xAARRGGBB pixels, top row first, without
// copying: the buffer must outlive every render of the image. Its extent is
// (0, 0, width, height). straight: colour not multiplied by alpha.
EffectImageRef wrap_argb8(const void* base, int64_t rowBytes, int64_t width, int64_t height, bool straight);
// An image that owns its pixels: rows bottom-up, 4 floats a pixel, over the
// whole pixels of (x, y, w, h).
EffectImageRef image_of_pixels(PixelRect rect, std::vector<float> rgba);

struct EffectPixels {
    PixelRect rect{0, 0, 0, 0};
    std::vector<float> rgba;  // rows bottom-up
    const float* at(int64_t ix, int64_t iy) const {
        return rgba.data() + 4 * ((iy - rect.y) * rect.w + (ix - rect.x));
    }
};

// Renders the image over r. False, with out empty, when r is refused by its
// size or the image is null.
bool render_effect_image(const EffectImageRef& img, const PixelRect& r, EffectPixels* out);

// Renders into rows the caller holds (bottom-up, rowFloats apart).
bool render_effect_rows(const EffectImage& img, const PixelRect& r, float* rows, int64_t rowFloats);

// Draws rendered pixels into a 32-bit buffer, top row first: NaN gives 0,
// channels are clamped to 0..1 and rounded; straight: colour divided by
// alpha (premultiplied otherwise).
void draw_to_argb8(const EffectPixels& px, void* base, int64_t rowBytes, bool straight);

// Threads a render uses for its bands (1 to 8; default: the machine's
// processors, at most 8). Pixels are the same at every count.
void set_effect_render_threads(int threads);
int effect_render_threads();
