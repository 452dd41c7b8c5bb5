/*
 * Turns a graph of effect images into rows of premultiplied float RGBA and converts between those
 * and 32-bit ARGB buffers. Rendering is pulled from the output end: a request for a rectangle
 * reaches a kernel node, which works out the part of its inputs it needs, renders inputs that are
 * kernels themselves into temporary storage, and reads stored pixels in place. The kernel then
 * fills the rows, split over threads when the area is large. Float rows run upwards from the
 * lowest y, while ARGB buffers hold the top row first, so reading and writing them both flip.
 */
#include "effects/effect_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

using effect_detail::bilinear_of;
using effect_detail::kIndexLimit;

// Zero means no count was set, and effect_render_threads then goes by the hardware.
std::atomic<int> gThreads{0};

// Below this many pixels a node renders on the calling thread alone.
constexpr int64_t kBandsFrom = 32768;

// Declared ahead because it and run_kernel call each other, one level of recursion for each kernel
// node in the chain.
void render_rows_of(const EffectImage& img, const PixelRect& r, float* rows, int64_t rowFloats);

// Points a sampler at the pixels a wrapped buffer or a pixel image holds.
void point_at_own_pixels(const EffectImage& img, Sampler* s) {
    // A wrapped buffer has its left edge at x 0 and its bottom row at y 0, so its height is enough
    // to find a row: with height 10, y 0 is row 9 in memory.
    if (img.kind == EffectImage::Kind::Wrapped8) {
        s->base8 = img.base8;
        s->rowBytes8 = img.rowBytes8;
        s->bufferHeight = img.height;
        s->straight8 = img.straight8;
        return;
    }
    // The floats are packed without padding, so the extent gives both origin and stride. It was
    // built from whole numbers and rounds back to them: x 3 and width 10 give rowsX 3 and
    // rowFloats 40.
    const PixelRect own = pixels_within(img.extent.rect, img.extent);
    s->rows = img.pixels.data();
    s->rowFloats = 4 * own.w;
    s->rowsX = own.x;
    s->rowsY = own.y;
}

void run_kernel(const EffectImage& img, const PixelRect& r, float* rows, int64_t rowFloats) {
    const EffectRect dest{double(r.x), double(r.y), double(r.w), double(r.h)};
    Sampler samplers[2];
    std::vector<float> store[2];
    KernelCall call;
    for (int i = 0; i < img.samplerCount; ++i) {
        Sampler& s = samplers[i];
        const EffectImage& input = *img.inputs[i];
        // Without a region function the input is asked for just the pixels being made. A kernel
        // that reads neighbours needs one, since pixels outside what is supplied read as
        // transparent.
        s.region = img.roi ? img.roi(i, dest, img.userInfo) : dest;
        s.extent = input.extent;
        s.log = img.samplerLogs[i];
        s.pixels = pixels_within(s.region, input.extent);
        if (s.pixels.empty() || !render_size_allowed(s.pixels)) {
            s.pixels = {0, 0, 0, 0};  // nothing supplied: every read is transparent
        } else if (input.kind != EffectImage::Kind::Kernel) {
            // s.pixels may be a small window of the buffer, but rowsX and rowsY keep the buffer's
            // own origin, so addresses stay right.
            point_at_own_pixels(input, &s);  // read in place, never copied
        } else {
            // The sampler points into this vector, so it must stay alive and keep its size until
            // the last band has finished.
            store[i].resize(size_t(4 * s.pixels.w * s.pixels.h));
            render_rows_of(input, s.pixels, store[i].data(), 4 * s.pixels.w);
            s.rows = store[i].data();
            s.rowFloats = 4 * s.pixels.w;
            s.rowsX = s.pixels.x;
            s.rowsY = s.pixels.y;
        }
        call.samplers[i] = &s;
    }
    // A region function fills the whole rectangle itself on the calling thread, so prepare, row
    // and the bands are skipped. It is handed the first sampler alone.
    if (img.region) {
        img.region(img, samplers[0], r, rows, rowFloats);
        return;
    }
    call.samplerCount = img.samplerCount;
    for (int i = 0; i < img.valueCount; ++i) call.values[i] = img.values[i];
    call.valueCount = img.valueCount;
    KernelState state{};
    // Runs once, before any thread starts. The bands share this state and the samplers, so row
    // must cope with being called for different rows at the same time.
    img.kernel->prepare(call, &state);
    const Sampler* const ptrs[2] = {&samplers[0], &samplers[1]};
    auto band = [&](int64_t j0, int64_t j1) {
        for (int64_t j = j0; j < j1; ++j) img.kernel->row(state, ptrs, rows + j * rowFloats, r.x, r.y + j, r.w);
    };
    // 256 by 128 is exactly 32768 pixels and is split; 181 by 181 is 32761 and is not. Capping at
    // the row count leaves no band empty.
    const int threads = r.w * r.h >= kBandsFrom ? int(std::min<int64_t>(effect_render_threads(), r.h)) : 1;
    if (threads <= 1) {
        band(0, r.h);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(size_t(threads - 1));
    // Each band ends where the next begins, so the rows are covered once: 10 rows on 4 threads
    // give 0-2, 2-5, 5-7 and 7-10, end excluded. The calling thread takes the first.
    for (int b = 1; b < threads; ++b)
        workers.emplace_back(band, r.h * b / threads, r.h * (b + 1) / threads);
    band(0, r.h / threads);
    // The workers use locals of this function by reference, so it must not return before they are
    // done.
    for (std::thread& t : workers) t.join();
}

void render_rows_of(const EffectImage& img, const PixelRect& r, float* rows, int64_t rowFloats) {
    switch (img.kind) {
        case EffectImage::Kind::Kernel:
            run_kernel(img, r, rows, rowFloats);
            return;
        case EffectImage::Kind::Wrapped8:
        case EffectImage::Kind::Pixels: {
            // The window is the whole image, so parts of r beyond it come out transparent.
            Sampler s;
            s.pixels = pixels_within(img.extent.rect, img.extent);
            point_at_own_pixels(img, &s);
            for (int64_t j = 0; j < r.h; ++j) s.read_row(r.x, r.y + j, r.w, rows + j * rowFloats);
            return;
        }
    }
}

}  // namespace

// The sides are checked before the product is formed, so huge sides are not multiplied.
bool render_size_allowed(const PixelRect& r) {
    return r.w >= 1 && r.h >= 1 && r.w <= kMaxRenderSide && r.h <= kMaxRenderSide && r.w * r.h <= kMaxRenderPixels;
}

PixelRect pixels_within(const EffectRect& rect, const EffectExtent& extent) {
    double x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.w, y1 = rect.y + rect.h;
    if (!extent.wholePlane) {
        x0 = std::max(x0, extent.rect.x);
        y0 = std::max(y0, extent.rect.y);
        x1 = std::min(x1, extent.rect.x + extent.rect.w);
        y1 = std::min(y1, extent.rect.y + extent.rect.h);
    }
    // NaN fails every comparison here, so a rectangle with one is empty; so
    // is one cut to nothing, whose far side may lie beyond the index range.
    if (!(x0 >= -kIndexLimit && y0 >= -kIndexLimit && x1 <= kIndexLimit && y1 <= kIndexLimit)) return {0, 0, 0, 0};
    if (!(x0 < x1 && y0 < y1)) return {0, 0, 0, 0};
    // A pixel belongs when its centre lies in [x0, x1), so rectangles that share an edge share no
    // pixel. From 0.6 to 2.4 gives i0 1 and i1 2: pixel 1 alone.
    const int64_t i0 = int64_t(std::ceil(x0 - 0.5)), i1 = int64_t(std::ceil(x1 - 0.5));
    const int64_t j0 = int64_t(std::ceil(y0 - 0.5)), j1 = int64_t(std::ceil(y1 - 0.5));
    // A sliver between two centres holds no pixel: 0.6 to 0.9 gives 1 for both ends.
    if (i1 <= i0 || j1 <= j0) return {0, 0, 0, 0};
    return {i0, j0, i1 - i0, j1 - j0};
}

EffectValue EffectValue::number(float x) {
    EffectValue e;
    e.kind = Kind::Number;
    e.count = 1;
    e.v[0] = x;
    return e;
}

// Components after the fourth are dropped; with fewer, count records how many were given.
EffectValue EffectValue::vector(std::initializer_list<float> c) {
    EffectValue e;
    e.kind = Kind::Vector;
    for (float x : c)
        if (e.count < 4) e.v[e.count++] = x;
    return e;
}

EffectValue EffectValue::colour(float r, float g, float b, float a) {
    EffectValue e;
    e.kind = Kind::Colour;
    e.count = 4;
    e.v[0] = r;
    e.v[1] = g;
    e.v[2] = b;
    e.v[3] = a;
    return e;
}

EffectValue EffectValue::transform(float m11, float m12, float m21, float m22, float tX, float tY) {
    EffectValue e;
    e.kind = Kind::Transform;
    e.count = 6;
    const float m[6] = {m11, m12, m21, m22, tX, tY};
    for (int i = 0; i < 6; ++i) e.v[i] = m[i];
    return e;
}

// A null image yields a default value, not an Image holding null.
EffectValue EffectValue::of(EffectImageRef img) {
    EffectValue e;
    if (!img) return e;
    e.kind = Kind::Image;
    e.image = std::move(img);
    return e;
}

// Images are compared by identity, not by their pixels. NaN counts as equal to NaN, so a value
// holding one still equals its copy.
bool EffectValue::operator==(const EffectValue& o) const {
    if (kind != o.kind || count != o.count || image != o.image) return false;
    for (int i = 0; i < count; ++i)
        if (!(v[i] == o.v[i]) && !(std::isnan(v[i]) && std::isnan(o.v[i]))) return false;
    return true;
}

void Sampler::read_row(int64_t x, int64_t y, int64_t n, float* out) const {
    // The supplied stretch [i0, i1) of the row; the rest is transparent.
    int64_t i0 = n, i1 = n;
    if (y >= pixels.y && y - pixels.y < pixels.h) {
        // With pixels from x 2, width 3, and a read of 8 from x 0, i0 is 2 and i1 is 5. A row
        // outside keeps both at n, so the first fill clears it all.
        i0 = std::clamp<int64_t>(pixels.x - x, 0, n);
        i1 = std::clamp<int64_t>(pixels.x + pixels.w - x, i0, n);
    }
    std::fill(out, out + 4 * i0, 0.0f);
    std::fill(out + 4 * i1, out + 4 * n, 0.0f);
    // Bands on several threads may add to the same log. Relaxed order is enough because these are
    // plain totals.
    if (log) {
        log->outside.fetch_add(uint64_t(n - (i1 - i0)), std::memory_order_relaxed);
        log->inside.fetch_add(uint64_t(i1 - i0), std::memory_order_relaxed);
    }
    // Must come before any address is formed, as an empty sampler may have no buffer behind it.
    if (i1 <= i0) return;
    if (!base8) {
        std::memcpy(out + 4 * i0, rows + (y - rowsY) * rowFloats + 4 * (x + i0 - rowsX),
                    size_t(4 * (i1 - i0)) * sizeof(float));
        return;
    }
    // The levels divided here rather than looked up, so the loop vectorises;
    // i / 255 is the table's value exactly.
    const uint8_t* row = base8 + (bufferHeight - 1 - y) * rowBytes8;
    // Straight colours are multiplied by alpha here, since kernels get premultiplied ones: alpha
    // 128 with red 255 gives about 0.502 for both.
    if (straight8) {
        for (int64_t i = i0; i < i1; ++i) {
            uint32_t w;
            std::memcpy(&w, row + 4 * (x + i), 4);
            const float a = float(w >> 24) / 255.0f;
            float* q = out + 4 * i;
            q[0] = float(w >> 16 & 255u) / 255.0f * a;
            q[1] = float(w >> 8 & 255u) / 255.0f * a;
            q[2] = float(w & 255u) / 255.0f * a;
            q[3] = a;
        }
        return;
    }
    for (int64_t i = i0; i < i1; ++i) {
        uint32_t w;
        std::memcpy(&w, row + 4 * (x + i), 4);
        float* q = out + 4 * i;
        q[0] = float(w >> 16 & 255u) / 255.0f;
        q[1] = float(w >> 8 & 255u) / 255.0f;
        q[2] = float(w & 255u) / 255.0f;
        q[3] = float(w >> 24) / 255.0f;
    }
}

float4 Sampler::bilinear(double x, double y) const {
    return bilinear_of(x, y, [this](int64_t i, int64_t j) { return pixel(i, j); });
}

// Neighbours beyond the supplied pixels repeat the nearest edge pixel. The empty case leaves first
// because std::clamp needs its lower bound not above its upper.
float4 Sampler::bilinear_clamped(double x, double y) const {
    if (pixels.empty()) return {0, 0, 0, 0};
    const int64_t x0 = pixels.x, x1 = pixels.x + pixels.w - 1, y0 = pixels.y, y1 = pixels.y + pixels.h - 1;
    return bilinear_of(x, y, [this, x0, x1, y0, y1](int64_t i, int64_t j) {
        return fetch(std::clamp(i, x0, x1), std::clamp(j, y0, y1));
    });
}

// The buffer is not copied: it must outlive every render that reaches this image, and later
// changes to it show. Negative strides are refused along with short ones.
EffectImageRef wrap_argb8(const void* base, int64_t rowBytes, int64_t width, int64_t height, bool straight) {
    if (!base || width < 1 || height < 1 || width > kMaxRenderSide || height > kMaxRenderSide || rowBytes < 4 * width)
        return nullptr;
    auto img = std::make_shared<EffectImage>();
    img->kind = EffectImage::Kind::Wrapped8;
    img->extent = {{0, 0, double(width), double(height)}, false};
    img->base8 = static_cast<const uint8_t*>(base);
    img->rowBytes8 = rowBytes;
    img->width = width;
    img->height = height;
    img->straight8 = straight;
    return img;
}

// Takes over the floats, which must be exactly four per pixel, lowest row first; any other size
// gives null.
EffectImageRef image_of_pixels(PixelRect rect, std::vector<float> rgba) {
    if (rect.empty() || !render_size_allowed(rect) || rgba.size() != size_t(4 * rect.w * rect.h)) return nullptr;
    auto img = std::make_shared<EffectImage>();
    img->kind = EffectImage::Kind::Pixels;
    img->extent = {{double(rect.x), double(rect.y), double(rect.w), double(rect.h)}, false};
    img->pixels = std::move(rgba);
    return img;
}

bool render_effect_rows(const EffectImage& img, const PixelRect& r, float* rows, int64_t rowFloats) {
    if (!render_size_allowed(r) || !rows || rowFloats < 4 * r.w) return false;
    render_rows_of(img, r, rows, rowFloats);
    return true;
}

bool render_effect_image(const EffectImageRef& img, const PixelRect& r, EffectPixels* out) {
    // Emptied first, so a refused request does not leave an earlier picture in out.
    out->rect = {0, 0, 0, 0};
    out->rgba.clear();
    if (!img || !render_size_allowed(r)) return false;
    out->rect = r;
    out->rgba.resize(size_t(4 * r.w * r.h));
    return render_effect_rows(*img, r, out->rgba.data(), 4 * r.w);
}

void draw_to_argb8(const EffectPixels& px, void* base, int64_t rowBytes, bool straight) {
    auto level = [](float c) -> uint32_t {
        if (!(c > 0.0f)) return 0;  // NaN and negatives
        if (c >= 1.0f) return 255;
        // Rounds to the nearest level: 0.5 becomes 127.5 + 0.5, so 128.
        return uint32_t(c * 255.0f + 0.5f);
    };
    for (int64_t j = 0; j < px.rect.h; ++j) {
        auto* row = reinterpret_cast<uint8_t*>(base) + (px.rect.h - 1 - j) * rowBytes;
        for (int64_t i = 0; i < px.rect.w; ++i) {
            const float* p = px.rgba.data() + 4 * (j * px.rect.w + i);
            float r = p[0], g = p[1], b = p[2];
            const float a = p[3];
            // Undoes the premultiplication: red 0.25 at alpha 0.5 becomes 0.5. Zero alpha gives
            // black instead of a division by zero, and colours above alpha are capped at 255 by
            // level.
            if (straight) {
                const float k = a > 0.0f ? 1.0f / a : 0.0f;
                r *= k;
                g *= k;
                b *= k;
            }
            const uint32_t w = level(a) << 24 | level(r) << 16 | level(g) << 8 | level(b);
            std::memcpy(row + 4 * i, &w, 4);
        }
    }
}

// Passing 0 gives one thread; it does not bring back the hardware's count.
void set_effect_render_threads(int threads) { gThreads.store(std::clamp(threads, 1, 8)); }

int effect_render_threads() {
    const int t = gThreads.load();
    if (t > 0) return t;
    // hardware_concurrency may report 0 when it cannot tell, which the clamp turns into 1.
    return int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, 8u));
}
