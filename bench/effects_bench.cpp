// The own filters through their recipes (wrap, set the inputs, render) on a
// 1920 × 1080 picture, against the same per-pixel work written as a plain
// loop; and the bands' speed-up from one thread to all against a plain
// loop's split over as many threads.
//
// Targets: composer_recipe_vs_loop and gamma3_recipe_vs_loop ≥ 0.75 (a few
// operations a pixel); fractnoise_, cloudsnoise_, turbulences_recipe_vs_inline
// ≥ 0.9; fractnoise_threads_vs_plain_threads ≥ 0.85.
//
// The catalogue's effects on a 1920 × 1080 float picture: effect 1 against
// libvips's Gaussian blur (one thread each, libvips's cache off):
// gauss_s50_vs_vips ≥ 1.0, gauss_s2_vs_vips ≥ 0.5; effect 16 against a
// plain float4 loop of its matrix ≥ 0.75; effects 2, 30 and 45's median
// against their per-pixel formulas inline ≥ 0.9; effect 51 against its two
// steps rendered alone, summed, ≥ 0.9 (no hidden copies);
// motionblur_threads_vs_plain_threads ≥ 0.85.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <vips/vips.h>

#include "bench_ratio.h"
#include "effects/effect_catalogue.h"
#include "effects/effect_image.h"
#include "effects/filter_classes.h"
#include "effects/filter_kernels.h"
#include "effects/platform_filters.h"
#include "noise/gradient_noise.h"

namespace {

constexpr int kW = 1920, kH = 1080;
// 2,073,600 pixels; the float buffers hold four values for each, red, green, blue and alpha.
constexpr size_t kPixels = size_t(kW) * kH;

// The inputs are filled once and then only read. The single out buffer is overwritten by every
// benchmark, so its contents mean nothing from one to the next.
struct Fixture {
    std::vector<uint32_t> a, b;
    std::vector<float> out, floats;
    Fixture() : a(kPixels), b(kPixels), out(4 * kPixels), floats(4 * kPixels) {
        for (int r = 0; r < kH; ++r)
            for (int c = 0; c < kW; ++c) {
                const size_t i = size_t(r) * kW + c;
                // A pattern that varies in both directions, each channel wrapping at 256. Column
                // 10 of row 2 gives red 72, green 16 and blue 8, so the word is 0xFF481008.
                a[i] = 0xFF000000u | uint32_t((c * 7 + r) & 0xFF) << 16 | uint32_t((c + 3 * r) & 0xFF) << 8 |
                       uint32_t((c ^ r) & 0xFF);
                b[i] = 0xFF000000u | uint32_t((c + r) & 0xFF) << 16 | uint32_t((c * 5) & 0xFF) << 8 | uint32_t(r & 0xFF);
            }
        // The same picture as a, in the same row order, as floats from 0 to 1. Alpha is 1
        // everywhere, so straight and premultiplied colour are equal here.
        for (size_t i = 0; i < kPixels; ++i) {
            floats[4 * i] = float(a[i] >> 16 & 255) / 255.0f;
            floats[4 * i + 1] = float(a[i] >> 8 & 255) / 255.0f;
            floats[4 * i + 2] = float(a[i] & 255) / 255.0f;
            floats[4 * i + 3] = 1.0f;
        }
    }
};
// A function's static is built once even if several threads arrive together, which matters because
// the inline row workers call this too.
Fixture& fixture() {
    static Fixture f;
    return f;
}

const PixelRect kFrame{0, 0, kW, kH};

// The timed work of every recipe ends here: the image is rendered over the whole frame into out.
// Handing the pointer to DoNotOptimize keeps the result from being discarded as unused.
void render_into_out(const EffectImageRef& img) {
    Fixture& f = fixture();
    render_effect_rows(*img, kFrame, f.out.data(), 4 * kW);
    benchmark::DoNotOptimize(f.out.data());
}

// Reads a 0xAARRGGBB word of the buffer as the plane's pixel (x, y).
inline void load(const std::vector<uint32_t>& buf, int x, int y, float* p) {
    // The rows are flipped: plane row 0 is the buffer's last row, 1079. The plain loops must read
    // in this order to do the same work as the wrapped pictures.
    const uint32_t w = buf[size_t(kH - 1 - y) * kW + x];
    p[0] = float(w >> 16 & 255) / 255.0f;
    p[1] = float(w >> 8 & 255) / 255.0f;
    p[2] = float(w & 255) / 255.0f;
    p[3] = float(w >> 24) / 255.0f;
}

// ---------------------------------------------------------------- composer
void BM_ComposerRecipe(benchmark::State& state) {
    // The thread count is a setting that outlives a benchmark, so each recipe states its own
    // instead of relying on what ran before.
    set_effect_render_threads(1);
    Fixture& f = fixture();
    // The filter is made once outside the loop; wrapping the pictures and setting the inputs are
    // repeated inside it, so they count towards the recipe's time.
    auto composer = filter_with_name("ZRCI_Composer");
    for (auto _ : state) {
        composer->set("filteredImage", EffectValue::of(wrap_argb8(f.a.data(), 4 * kW, kW, kH, false)));
        composer->set("originalImage", EffectValue::of(wrap_argb8(f.b.data(), 4 * kW, kW, kH, false)));
        composer->set("inputTransfert", EffectValue::vector({1, 5, 1, 0.5f}));
        composer->set("isscrcpremul", EffectValue::number(0));
        render_into_out(composer->outputImage());
    }
}

void BM_ComposerLoop(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        float* out = f.out.data();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x, out += 4) {
                float F[4], O[4];
                load(f.a, x, y, F);
                load(f.b, x, y, O);
                // A screen blend mixed halfway with the original. With F = 0.6 and O = 0.5 the
                // screen is 0.8 and the result 0.65. Alpha goes through the same formula, and two
                // opaque pixels stay opaque.
                for (int c = 0; c < 4; ++c) out[c] = O[c] + 0.5f * ((F[c] + O[c] - F[c] * O[c]) - O[c]);
            }
        benchmark::DoNotOptimize(f.out.data());
    }
}

// ---------------------------------------------------------------- gamma
void BM_Gamma3Recipe(benchmark::State& state) {
    set_effect_render_threads(1);
    Fixture& f = fixture();
    auto gamma = filter_with_name("ZRCI_Gamma3");
    for (auto _ : state) {
        gamma->set("inputImage", EffectValue::of(wrap_argb8(f.a.data(), 4 * kW, kW, kH, false)));
        gamma->set("inputGamma", EffectValue::vector({2.0f, 0.5f, 1.5f}));
        gamma->set("inputIntensity", EffectValue::number(0.9f));
        render_into_out(gamma->outputImage());
    }
}

void BM_Gamma3Loop(benchmark::State& state) {
    Fixture& f = fixture();
    const float g[3] = {2.0f, 0.5f, 1.5f};
    for (auto _ : state) {
        float* out = f.out.data();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x, out += 4) {
                float p[4];
                load(f.a, x, y, p);
                // The power applies to straight colour, so alpha is divided out first and
                // multiplied back after; zero alpha gives 0 instead of a division by zero. An
                // opaque red of 0.5 with gamma 2 becomes 0.9 · 0.25 = 0.225.
                const float inv = p[3] > 0.0f ? 1.0f / p[3] : 0.0f;
                for (int c = 0; c < 3; ++c)
                    out[c] = std::clamp(0.9f * std::pow(p[c] * inv, g[c]), 0.0f, 1.0f) * p[3];
                out[3] = p[3];
            }
        benchmark::DoNotOptimize(f.out.data());
    }
}

// ---------------------------------------------------------------- generators
EffectImageRef fract_image() {
    // One filter is kept across calls. The defaults are restored each time before the time input
    // is set, as the other order would lose the 0.25 that the inline loop also uses.
    static auto noise = filter_with_name("ZRCI_FractNoise");
    noise->setDefaults();
    noise->set("inputTime", EffectValue::number(0.25f));
    return noise->outputImage();
}

// Fills rows y0 up to but not including y1. Calls with separate ranges write separate parts of out
// and only read the noise tables, so they can run side by side without a lock.
void fract_inline_rows(int y0, int y1) {
    Fixture& f = fixture();
    const KVtables* t = &effect_noise_tables();
    for (int y = y0; y < y1; ++y) {
        float* out = f.out.data() + 4 * size_t(y) * kW;
        const double py = (y + 0.5) / 128.0;
        for (int x = 0; x < kW; ++x, out += 4) {
            // The noise is taken at pixel centres, 128 pixels to one noise unit, then moved from
            // around 0 to around 0.5. The clamp catches sums that leave 0 to 1.
            const float v = std::clamp(float(0.5 + 0.5 * effect_fractal(t, (x + 0.5) / 128.0, py, 0.25, false)), 0.0f, 1.0f);
            out[0] = out[1] = out[2] = v;
            out[3] = 1.0f;
        }
    }
}

void BM_FractNoiseRecipe(benchmark::State& state) {
    set_effect_render_threads(int(state.range(0)));
    for (auto _ : state) render_into_out(fract_image());
    // Back to one thread, so the larger count does not leak into a later benchmark.
    set_effect_render_threads(1);
}

void BM_FractNoiseInline(benchmark::State& state) {
    const int threads = int(state.range(0));
    for (auto _ : state) {
        if (threads == 1) {
            fract_inline_rows(0, kH);
        } else {
            std::vector<std::thread> workers;
            // Band b ends on the same expression that starts band b + 1, so rounding leaves no gap
            // or overlap. Eight threads take 135 rows each, and band 3 covers rows 405 to 539. The
            // calling thread does band 0 itself, so only threads − 1 workers are started.
            for (int b = 1; b < threads; ++b) workers.emplace_back(fract_inline_rows, kH * b / threads, kH * (b + 1) / threads);
            fract_inline_rows(0, kH / threads);
            for (std::thread& w : workers) w.join();
        }
        benchmark::DoNotOptimize(fixture().out.data());
    }
}

void BM_CloudsNoiseRecipe(benchmark::State& state) {
    set_effect_render_threads(1);
    auto clouds = filter_with_name("ZRCI_CloudsNoise");
    clouds->setDefaults();
    for (auto _ : state) render_into_out(clouds->outputImage());
}

void BM_CloudsNoiseInline(benchmark::State& state) {
    Fixture& f = fixture();
    const KVtables* t = &effect_noise_tables();
    for (auto _ : state) {
        float* out = f.out.data();
        for (int y = 0; y < kH; ++y) {
            // The noise origin lies at plane position (512, 256), which is why 256 is taken off
            // here and 512 in the inner loop.
            const double py = (y + 0.5 - 256.0) / 128.0;
            for (int x = 0; x < kW; ++x, out += 4) {
                const double v = 0.5 + 0.5 * effect_fractal(t, (x + 0.5 - 512.0) / 128.0, py, 0.0, false);
                // An exponent of 1 leaves the clamped value as it is; the clamp must come first,
                // since a negative base is no use to a general power.
                const float c = std::pow(std::clamp(float(v), 0.0f, 1.0f), 1.0f);
                out[0] = out[1] = out[2] = c;
                out[3] = 1.0f;
            }
        }
        benchmark::DoNotOptimize(f.out.data());
    }
}

// ---------------------------------------------------------------- turbulence
void BM_TurbulencesRecipe(benchmark::State& state) {
    set_effect_render_threads(1);
    Fixture& f = fixture();
    // The picture is made once before timing, unlike the composer and gamma recipes, which wrap
    // theirs in every iteration.
    EffectImageRef in = image_of_pixels(kFrame, f.floats);
    auto turb = filter_with_name("ZRCI_Turbulences");
    turb->setDefaults();
    turb->set("inputImage", EffectValue::of(in));
    turb->set("inputDisplaceAmt", EffectValue::number(8));
    turb->set("inputMode", EffectValue::number(-0.5f));
    for (auto _ : state) render_into_out(turb->outputImage());
}

void BM_TurbulencesInline(benchmark::State& state) {
    Fixture& f = fixture();
    const KVtables* t = &effect_noise_tables();
    // A reference despite its name: no pixels are copied, and the loop reads the fixture's picture
    // directly.
    const std::vector<float>& copy = f.floats;
    for (auto _ : state) {
        auto read = [&](int64_t i, int64_t j, int c) {
            // Positions outside the picture read as transparent black, so pixels displaced past an
            // edge fade out instead of repeating the border.
            return i >= 0 && j >= 0 && i < kW && j < kH ? copy[4 * (size_t(j) * kW + size_t(i)) + size_t(c)] : 0.0f;
        };
        float* out = f.out.data();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x, out += 4) {
                const double px = x + 0.5, py = y + 0.5, qx = px / 16.0, qy = py / 16.0;
                const double u = effect_turbulence(t, qx, qy, 0.0, true);
                // The vertical shift uses the same noise at an offset point. Without the offset
                // both shifts would be equal and every pixel would move along one diagonal.
                const double v = effect_turbulence(t, qx + 5.2, qy + 1.3, 0.0, true);
                // Taking off 0.5 turns a position measured to pixel centres into an index. For x =
                // 10 and u = 0.25, sx = 10.5 + 2 − 0.5 = 12, exactly pixel 12 with no blending.
                const double sx = px + 8.0 * u - 0.5, sy = py + 8.0 * v - 0.5;
                // Floor, not truncation, keeps the fractions in 0 to 1 left of and below the
                // picture: −0.25 gives index −1 and fraction 0.75.
                const double fx = std::floor(sx), fy = std::floor(sy);
                const int64_t i = int64_t(fx), j = int64_t(fy);
                const float tu = float(sx - fx), tv = float(sy - fy);
                float c4[4];
                for (int c = 0; c < 4; ++c) {
                    const float bottom = read(i, j, c) + (read(i + 1, j, c) - read(i, j, c)) * tu;
                    const float top = read(i, j + 1, c) + (read(i + 1, j + 1, c) - read(i, j + 1, c)) * tu;
                    c4[c] = bottom + (top - bottom) * tv;
                }
                const float inv = c4[3] > 0.0f ? 1.0f / c4[3] : 0.0f;
                for (int c = 0; c < 3; ++c) out[c] = std::clamp(c4[c] * inv, 0.0f, 1.0f) * c4[3];
                out[3] = c4[3];
            }
        benchmark::DoNotOptimize(f.out.data());
    }
}

// ---------------------------------------------------------------- catalogue
const EffectRectF kFrameF{0, 0, float(kW), float(kH)};

EffectImageRef frame_picture() {
    // Built at the first call from the fixture's floats and shared by all the catalogue
    // benchmarks, so repeated renders start from the same image object.
    static const EffectImageRef pic = image_of_pixels(kFrame, fixture().floats);
    return pic;
}

void render_effect(uint16_t e, std::initializer_list<float> params) {
    // Parameters not given stay 0. There is room for 17, and the copy does not check, so a longer
    // list would write past the end.
    float P[17] = {};
    std::copy(params.begin(), params.end(), P);
    render_into_out(CIFilterImage(e, frame_picture(), P, &kFrameF, 0));
}

// A platform filter alone on the frame picture.
EffectImageRef platform_step(const char* name, std::initializer_list<std::pair<const char*, EffectValue>> kv) {
    auto f = platform_filter_named(name);
    // Defaults first, then the caller's values, so that a listed input replaces its default.
    f->setDefaults();
    f->set("inputImage", EffectValue::of(frame_picture()));
    for (const auto& [k, v] : kv) f->set(k, v);
    return f->outputImage();
}

// The frame picture's pixel (i, j), transparent outside it.
inline float4 frame_pixel(int64_t i, int64_t j) {
    if (i < 0 || j < 0 || i >= kW || j >= kH) return {0, 0, 0, 0};
    const float* q = fixture().floats.data() + 4 * (size_t(j) * kW + size_t(i));
    return {q[0], q[1], q[2], q[3]};
}
// Coordinates have pixel centres at halves: (10.5, 20.5) returns pixel (10, 20) unchanged, and
// (11, 20.5) the mean of pixels 10 and 11. Samples beyond the border blend towards transparent.
inline float4 frame_bilinear(double x, double y) {
    const double u = x - 0.5, v = y - 0.5, fu = std::floor(u), fv = std::floor(v);
    const int64_t i = int64_t(fu), j = int64_t(fv);
    const float tu = float(u - fu), tv = float(v - fv);
    auto lerp = [](const float4& p, const float4& q, float t) {
        return float4{p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    };
    return lerp(lerp(frame_pixel(i, j), frame_pixel(i + 1, j), tu), lerp(frame_pixel(i, j + 1), frame_pixel(i + 1, j + 1), tu), tv);
}

void BM_Effect1(benchmark::State& state) {
    set_effect_render_threads(1);
    // The argument is the deviation in pixels; 50 gives a first parameter of 1, and 2 gives 0.04.
    const float sigma = float(state.range(0));
    for (auto _ : state) render_effect(1, {sigma / 50.0f});  // radius (45·S + 5)·P0 = σ
}

void BM_VipsGauss(benchmark::State& state) {
    const double sigma = double(state.range(0));
    Fixture& f = fixture();
    for (auto _ : state) {
        // The image borrows the fixture's floats without copying them, so they must outlive it.
        VipsImage* in = vips_image_new_from_memory(f.floats.data(), f.floats.size() * sizeof(float), kW, kH, 4,
                                                   VIPS_FORMAT_FLOAT);
        VipsImage* out = nullptr;
        // Float precision is asked for because the default uses an integer mask, which would not
        // be the same work.
        if (vips_gaussblur(in, &out, sigma, "precision", VIPS_PRECISION_FLOAT, nullptr) == 0) {
            VipsImage* mem = vips_image_new_memory();
            // libvips puts off its work until pixels are asked for; writing to a memory image is
            // what makes the blur run inside the timing.
            vips_image_write(out, mem);
            benchmark::DoNotOptimize(VIPS_IMAGE_ADDR(mem, 0, 0));
            g_object_unref(mem);
            g_object_unref(out);
        } else {
            // A failed call leaves out null, so only the input is released on this path.
            state.SkipWithError("vips_gaussblur failed");
        }
        g_object_unref(in);
    }
}

void BM_Effect16(benchmark::State& state) {
    set_effect_render_threads(1);
    for (auto _ : state) render_effect(16, {0.5f});
}

// Effect 16's matrix as a plain float4 loop: straight colour, the 4 × 4
// product and the bias, alpha clamped, premultiplied again.
void BM_MatrixLoop(benchmark::State& state) {
    Fixture& f = fixture();
    // Rows 0 to 3 make the output channels and row 4 is the bias. Each colour output is half the
    // sum of the three inputs, so (0.2, 0.4, 0.6) gives 0.6 in all three.
    float m[5][4] = {{0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}};
    benchmark::DoNotOptimize(m);  // a matrix known only at run time, as the filter's
    for (auto _ : state) {
        const float* in = f.floats.data();
        float* out = f.out.data();
        for (size_t i = 0; i < kPixels; ++i, in += 4, out += 4) {
            // The picture is premultiplied, so colour is divided by alpha before the matrix; a
            // fully transparent pixel gives zeros.
            const float a = in[3], k = a > 0.0f ? 1.0f / a : 0.0f;
            const float c[4] = {in[0] * k, in[1] * k, in[2] * k, a};
            float o[4];
            for (int r = 0; r < 4; ++r) o[r] = m[r][0] * c[0] + m[r][1] * c[1] + m[r][2] * c[2] + m[r][3] * c[3] + m[4][r];
            const float alpha = std::clamp(o[3], 0.0f, 1.0f);
            out[0] = o[0] * alpha;
            out[1] = o[1] * alpha;
            out[2] = o[2] * alpha;
            out[3] = alpha;
        }
        benchmark::DoNotOptimize(f.out.data());
    }
}

// Effect 2 with radius 10, angle 0.3.
constexpr float kMotionP0 = 0.2f, kMotionAngle = 0.3f;
void BM_Effect2(benchmark::State& state) {
    set_effect_render_threads(int(state.range(0)));
    for (auto _ : state) render_effect(2, {kMotionP0, kMotionAngle});
    set_effect_render_threads(1);
}

// The motion blur's formula inline: 21 bilinear samples across ±10 along
// the angle, Gaussian weights of deviation 10/3.
void motion_inline_rows(int y0, int y1) {
    const double r = 50.0 * kMotionP0;
    const int m = int(std::ceil(r));
    // The radius is divided into m equal steps. As m is the radius rounded up, a step is never
    // longer than one pixel and no pixel along the line is skipped.
    const double step = r / m, sx = std::cos(double(kMotionAngle)) * step, sy = std::sin(double(kMotionAngle)) * step;
    // Holds the weights for the centre and one side, so m may be at most 63.
    float w[64];
    double total = 0;
    for (int k = 0; k <= m; ++k) {
        const double d = k * step, g = std::exp(-4.5 * d * d / (r * r));
        w[k] = float(g);
        // Each weight but the centre's is used on both sides and counts twice. Dividing by this
        // total makes the full set add up to 1, so an even area keeps its brightness.
        total += k ? 2 * g : g;
    }
    for (int k = 0; k <= m; ++k) w[k] = float(w[k] / total);
    Fixture& f = fixture();
    for (int y = y0; y < y1; ++y) {
        float* out = f.out.data() + 4 * size_t(y) * kW;
        for (int x = 0; x < kW; ++x, out += 4) {
            float4 acc{0, 0, 0, 0};
            for (int k = -m; k <= m; ++k) {
                const float4 q = frame_bilinear(x + 0.5 + k * sx, y + 0.5 + k * sy);
                // The weights are symmetric, so a negative offset uses its mirror's entry.
                const float g = w[k < 0 ? -k : k];
                acc = {acc.r + g * q.r, acc.g + g * q.g, acc.b + g * q.b, acc.a + g * q.a};
            }
            out[0] = acc.r;
            out[1] = acc.g;
            out[2] = acc.b;
            out[3] = acc.a;
        }
    }
}

void BM_MotionInline(benchmark::State& state) {
    const int threads = int(state.range(0));
    for (auto _ : state) {
        std::vector<std::thread> workers;
        // With one thread this loop starts no workers and the calling thread does all the rows.
        for (int b = 1; b < threads; ++b) workers.emplace_back(motion_inline_rows, kH * b / threads, kH * (b + 1) / threads);
        motion_inline_rows(0, kH / threads);
        for (std::thread& t : workers) t.join();
        benchmark::DoNotOptimize(fixture().out.data());
    }
}

// Effect 30: a twirl of 2 radians over 0.3 of the diagonal, at the centre.
constexpr float kTwirlP0 = 0.3f, kTwirlAngle = 2.0f;
void BM_Effect30(benchmark::State& state) {
    set_effect_render_threads(1);
    for (auto _ : state) render_effect(30, {kTwirlP0, kTwirlAngle, 0.5f, 0.5f});
}

void BM_TwirlInline(benchmark::State& state) {
    Fixture& f = fixture();
    const double cx = kW * 0.5, cy = kH * 0.5;
    // The diagonal is about 2203 pixels, so the twirl reaches about 661 pixels from the centre. It
    // is rounded to float before the loop.
    const double radius = double(float(std::sqrt(float(kW) * kW + float(kH) * kH)) * kTwirlP0);
    for (auto _ : state) {
        float* out = f.out.data();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x, out += 4) {
                double px = x + 0.5, py = y + 0.5;
                const double dx = px - cx, dy = py - cy, rho = std::sqrt(dx * dx + dy * dy);
                if (rho < radius) {
                    // The angle fades with distance: −2 radians at the centre, −1 at half the
                    // radius and 0 at the edge, so the twirl meets the untouched picture without a
                    // seam.
                    const double t = -kTwirlAngle * (1.0 - rho / radius), cs = std::cos(t), sn = std::sin(t);
                    // The output position is turned to find where to read in the source, so every
                    // output pixel gets exactly one value.
                    px = cx + cs * dx - sn * dy;
                    py = cy + sn * dx + cs * dy;
                }
                const float4 q = frame_bilinear(px, py);
                out[0] = q.r;
                out[1] = q.g;
                out[2] = q.b;
                out[3] = q.a;
            }
        benchmark::DoNotOptimize(f.out.data());
    }
}

// Effect 45 with P0 = 0: the median alone.
void BM_Effect45Median(benchmark::State& state) {
    set_effect_render_threads(1);
    for (auto _ : state) render_effect(45, {0.0f});
}

void BM_MedianInline(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        float* out = f.out.data();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x, out += 4) {
                float v[4][9];
                int k = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx, ++k) {
                        // Neighbours outside the picture count as transparent black. A corner has
                        // five of them among its nine, so its median is 0 in all channels;
                        // elsewhere on the border there are only three and alpha stays 1.
                        const float4 p = frame_pixel(x + dx, y + dy);
                        v[0][k] = p.r;
                        v[1][k] = p.g;
                        v[2][k] = p.b;
                        v[3][k] = p.a;
                    }
                for (int c = 0; c < 4; ++c) {
                    // Index 4 is the middle of nine; only that place needs to be right, so a full
                    // sort is avoided. Each channel is treated alone, and the result can mix
                    // values from different pixels.
                    std::nth_element(v[c], v[c] + 4, v[c] + 9);
                    out[c] = v[c][4];
                }
            }
        benchmark::DoNotOptimize(f.out.data());
    }
}

// Effect 51 (a blur of radius 10, then a matrix) against its two steps.
void BM_Effect51(benchmark::State& state) {
    set_effect_render_threads(1);
    for (auto _ : state) render_effect(51, {0.2f, 0, 0.1f, 0.2f, 0.3f});
}

void BM_Effect51Steps(benchmark::State& state) {
    set_effect_render_threads(1);
    const EffectValue zero = EffectValue::vector({0, 0, 0, 0});
    for (auto _ : state) {
        // Both steps start from the frame picture; the second does not take the blurred result.
        // Their times are simply added, as two separate renders.
        render_into_out(platform_step("CIGaussianBlur", {{"inputRadius", EffectValue::number(10)}}));
        render_into_out(platform_step("CIColorMatrix", {{"inputRVector", zero},
                                                        {"inputGVector", zero},
                                                        {"inputBVector", zero},
                                                        {"inputAVector", EffectValue::vector({0, 0, 0, 2})},
                                                        {"inputBiasVector", EffectValue::vector({0.1f, 0.2f, 0.3f, 0})}}));
    }
}

// The core count may be reported as 0 when unknown, which becomes 1; more than eight are not used.
// With a result of 1, both thread arguments below are the same.
int all_threads() { return int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, 8u)); }

}  // namespace

BENCHMARK(BM_ComposerRecipe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gamma3Recipe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gamma3Loop)->Unit(benchmark::kMillisecond);
// Wall-clock time is needed because the work of other threads does not show in the calling
// thread's processor time. It also adds /real_time to the reported name, which main must match.
BENCHMARK(BM_FractNoiseRecipe)->Arg(1)->Arg(all_threads())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FractNoiseInline)->Arg(1)->Arg(all_threads())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CloudsNoiseRecipe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloudsNoiseInline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurbulencesRecipe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurbulencesInline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Effect1)->Arg(50)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsGauss)->Arg(50)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Effect16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Effect2)->Arg(1)->Arg(all_threads())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MotionInline)->Arg(1)->Arg(all_threads())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Effect30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwirlInline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Effect45Median)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianInline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Effect51)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Effect51Steps)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The end of the reported names for the many-thread runs, such as /8/real_time with eight
    // threads.
    const std::string all = "/" + std::to_string(all_threads()) + "/real_time";
    if (VIPS_INIT(argv[0])) return 1;
    vips_concurrency_set(1);  // one thread, as ours
    vips_cache_set_max(0);    // every run computes
    benchmark::Initialize(&argc, argv);
    TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // A reference into the collector, filled by the run just finished. Reading a missing name with
    // [] would insert it, so the checks below call count first.
    auto& s = collector.seconds_per_iteration;
    const std::vector<RatioSpec> ratios = {
        {"composer_recipe_vs_loop", "BM_ComposerRecipe", "BM_ComposerLoop"},
        {"gamma3_recipe_vs_loop", "BM_Gamma3Recipe", "BM_Gamma3Loop"},
        {"fractnoise_recipe_vs_inline", "BM_FractNoiseRecipe/1/real_time", "BM_FractNoiseInline/1/real_time"},
        {"cloudsnoise_recipe_vs_inline", "BM_CloudsNoiseRecipe", "BM_CloudsNoiseInline"},
        {"turbulences_recipe_vs_inline", "BM_TurbulencesRecipe", "BM_TurbulencesInline"},
        {"gauss_s50_vs_vips", "BM_Effect1/50", "BM_VipsGauss/50"},
        {"gauss_s2_vs_vips", "BM_Effect1/2", "BM_VipsGauss/2"},
        {"colourmatrix_vs_loop", "BM_Effect16", "BM_MatrixLoop"},
        {"motionblur_vs_inline", "BM_Effect2/1/real_time", "BM_MotionInline/1/real_time"},
        {"twirl_vs_inline", "BM_Effect30", "BM_TwirlInline"},
        {"median_vs_inline", "BM_Effect45Median", "BM_MedianInline"},
        {"effect51_vs_steps", "BM_Effect51", "BM_Effect51Steps"},
    };
    int missing = 0;
    for (const RatioSpec& r : ratios) {
        // A benchmark left out by a filter on the command line ends up here. The time under test
        // is the divisor, so zero is refused too.
        if (!s.count(r.ours) || !s.count(r.reference) || s[r.ours] <= 0) {
            std::printf("ratio %s: unavailable\n", r.name.c_str());
            ++missing;
            continue;
        }
        // Reference time over tested time, so above 1 means the tested side is faster: 8 ms
        // against 10 ms prints 0.800.
        std::printf("ratio %s: %.3f\n", r.name.c_str(), s[r.reference] / s[r.ours]);
    }
    // Our speed-up from one thread to all, divided by the plain loop's.
    const std::string o1 = "BM_FractNoiseRecipe/1/real_time", oN = "BM_FractNoiseRecipe" + all;
    const std::string p1 = "BM_FractNoiseInline/1/real_time", pN = "BM_FractNoiseInline" + all;
    if (s.count(o1) && s.count(oN) && s.count(p1) && s.count(pN) && s[oN] > 0 && s[p1] > 0) {
        // If the recipe goes from 80 to 20 ms, a speed-up of 4, and the loop from 60 to 12 ms, a
        // speed-up of 5, this prints 0.800.
        std::printf("ratio fractnoise_threads_vs_plain_threads: %.3f\n", (s[o1] / s[oN]) / (s[p1] / s[pN]));
    } else {
        std::printf("ratio fractnoise_threads_vs_plain_threads: unavailable\n");
        ++missing;
    }
    // The motion blur's scaling, measured in the same way as the noise's.
    const std::string m1 = "BM_Effect2/1/real_time", mN = "BM_Effect2" + all;
    const std::string q1 = "BM_MotionInline/1/real_time", qN = "BM_MotionInline" + all;
    if (s.count(m1) && s.count(mN) && s.count(q1) && s.count(qN) && s[mN] > 0 && s[q1] > 0) {
        std::printf("ratio motionblur_threads_vs_plain_threads: %.3f\n", (s[m1] / s[mN]) / (s[q1] / s[qN]));
    } else {
        std::printf("ratio motionblur_threads_vs_plain_threads: unavailable\n");
        ++missing;
    }
    vips_shutdown();
    benchmark::Shutdown();
    // The exit code only tells whether every ratio could be measured; a ratio below its target
    // still returns 0.
    return missing == 0 ? 0 : 1;
}
