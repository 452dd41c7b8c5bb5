// The own filters through their recipes (wrap, set the inputs, render) on a
// 1920 × 1080 picture, against the same per-pixel work written as a plain
// loop; and the bands' speed-up from one thread to all against a plain
// loop's split over as many threads.
//
// Targets: composer_recipe_vs_loop and gamma3_recipe_vs_loop ≥ 0.75 (a few
// operations a pixel); fractnoise_, cloudsnoise_, turbulences_recipe_vs_inline
// ≥ 0.9; fractnoise_threads_vs_plain_threads ≥ 0.85.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "bench_ratio.h"
#include "effects/effect_image.h"
#include "effects/filter_classes.h"
#include "effects/filter_kernels.h"
#include "noise/gradient_noise.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr size_t kPixels = size_t(kW) * kH;

struct Fixture {
    std::vector<uint32_t> a, b;
    std::vector<float> out, floats;
    Fixture() : a(kPixels), b(kPixels), out(4 * kPixels), floats(4 * kPixels) {
        for (int r = 0; r < kH; ++r)
            for (int c = 0; c < kW; ++c) {
                const size_t i = size_t(r) * kW + c;
                a[i] = 0xFF000000u | uint32_t((c * 7 + r) & 0xFF) << 16 | uint32_t((c + 3 * r) & 0xFF) << 8 |
                       uint32_t((c ^ r) & 0xFF);
                b[i] = 0xFF000000u | uint32_t((c + r) & 0xFF) << 16 | uint32_t((c * 5) & 0xFF) << 8 | uint32_t(r & 0xFF);
            }
        for (size_t i = 0; i < kPixels; ++i) {
            floats[4 * i] = float(a[i] >> 16 & 255) / 255.0f;
            floats[4 * i + 1] = float(a[i] >> 8 & 255) / 255.0f;
            floats[4 * i + 2] = float(a[i] & 255) / 255.0f;
            floats[4 * i + 3] = 1.0f;
        }
    }
};
Fixture& fixture() {
    static Fixture f;
    return f;
}

const PixelRect kFrame{0, 0, kW, kH};

void render_into_out(const EffectImageRef& img) {
    Fixture& f = fixture();
    render_effect_rows(*img, kFrame, f.out.data(), 4 * kW);
    benchmark::DoNotOptimize(f.out.data());
}

// Reads a 0xAARRGGBB word of the buffer as the plane's pixel (x, y).
inline void load(const std::vector<uint32_t>& buf, int x, int y, float* p) {
    const uint32_t w = buf[size_t(kH - 1 - y) * kW + x];
    p[0] = float(w >> 16 & 255) / 255.0f;
    p[1] = float(w >> 8 & 255) / 255.0f;
    p[2] = float(w & 255) / 255.0f;
    p[3] = float(w >> 24) / 255.0f;
}

// ---------------------------------------------------------------- composer
void BM_ComposerRecipe(benchmark::State& state) {
    set_effect_render_threads(1);
    Fixture& f = fixture();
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
    static auto noise = filter_with_name("ZRCI_FractNoise");
    noise->setDefaults();
    noise->set("inputTime", EffectValue::number(0.25f));
    return noise->outputImage();
}

void fract_inline_rows(int y0, int y1) {
    Fixture& f = fixture();
    const KVtables* t = &effect_noise_tables();
    for (int y = y0; y < y1; ++y) {
        float* out = f.out.data() + 4 * size_t(y) * kW;
        const double py = (y + 0.5) / 128.0;
        for (int x = 0; x < kW; ++x, out += 4) {
            const float v = std::clamp(float(0.5 + 0.5 * effect_fractal(t, (x + 0.5) / 128.0, py, 0.25, false)), 0.0f, 1.0f);
            out[0] = out[1] = out[2] = v;
            out[3] = 1.0f;
        }
    }
}

void BM_FractNoiseRecipe(benchmark::State& state) {
    set_effect_render_threads(int(state.range(0)));
    for (auto _ : state) render_into_out(fract_image());
    set_effect_render_threads(1);
}

void BM_FractNoiseInline(benchmark::State& state) {
    const int threads = int(state.range(0));
    for (auto _ : state) {
        if (threads == 1) {
            fract_inline_rows(0, kH);
        } else {
            std::vector<std::thread> workers;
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
            const double py = (y + 0.5 - 256.0) / 128.0;
            for (int x = 0; x < kW; ++x, out += 4) {
                const double v = 0.5 + 0.5 * effect_fractal(t, (x + 0.5 - 512.0) / 128.0, py, 0.0, false);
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
    const std::vector<float>& copy = f.floats;
    for (auto _ : state) {
        auto read = [&](int64_t i, int64_t j, int c) {
            return i >= 0 && j >= 0 && i < kW && j < kH ? copy[4 * (size_t(j) * kW + size_t(i)) + size_t(c)] : 0.0f;
        };
        float* out = f.out.data();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x, out += 4) {
                const double px = x + 0.5, py = y + 0.5, qx = px / 16.0, qy = py / 16.0;
                const double u = effect_turbulence(t, qx, qy, 0.0, true);
                const double v = effect_turbulence(t, qx + 5.2, qy + 1.3, 0.0, true);
                const double sx = px + 8.0 * u - 0.5, sy = py + 8.0 * v - 0.5;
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

int all_threads() { return int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, 8u)); }

}  // namespace

BENCHMARK(BM_ComposerRecipe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gamma3Recipe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gamma3Loop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FractNoiseRecipe)->Arg(1)->Arg(all_threads())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FractNoiseInline)->Arg(1)->Arg(all_threads())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CloudsNoiseRecipe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloudsNoiseInline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurbulencesRecipe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurbulencesInline)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const std::string all = "/" + std::to_string(all_threads()) + "/real_time";
    benchmark::Initialize(&argc, argv);
    TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto& s = collector.seconds_per_iteration;
    const std::vector<RatioSpec> ratios = {
        {"composer_recipe_vs_loop", "BM_ComposerRecipe", "BM_ComposerLoop"},
        {"gamma3_recipe_vs_loop", "BM_Gamma3Recipe", "BM_Gamma3Loop"},
        {"fractnoise_recipe_vs_inline", "BM_FractNoiseRecipe/1/real_time", "BM_FractNoiseInline/1/real_time"},
        {"cloudsnoise_recipe_vs_inline", "BM_CloudsNoiseRecipe", "BM_CloudsNoiseInline"},
        {"turbulences_recipe_vs_inline", "BM_TurbulencesRecipe", "BM_TurbulencesInline"},
    };
    int missing = 0;
    for (const RatioSpec& r : ratios) {
        if (!s.count(r.ours) || !s.count(r.reference) || s[r.ours] <= 0) {
            std::printf("ratio %s: unavailable\n", r.name.c_str());
            ++missing;
            continue;
        }
        std::printf("ratio %s: %.3f\n", r.name.c_str(), s[r.reference] / s[r.ours]);
    }
    // Our speed-up from one thread to all, divided by the plain loop's.
    const std::string o1 = "BM_FractNoiseRecipe/1/real_time", oN = "BM_FractNoiseRecipe" + all;
    const std::string p1 = "BM_FractNoiseInline/1/real_time", pN = "BM_FractNoiseInline" + all;
    if (s.count(o1) && s.count(oN) && s.count(p1) && s.count(pN) && s[oN] > 0 && s[p1] > 0) {
        std::printf("ratio fractnoise_threads_vs_plain_threads: %.3f\n", (s[o1] / s[oN]) / (s[p1] / s[pN]));
    } else {
        std::printf("ratio fractnoise_threads_vs_plain_threads: unavailable\n");
        ++missing;
    }
    benchmark::Shutdown();
    return missing == 0 ? 0 : 1;
}
