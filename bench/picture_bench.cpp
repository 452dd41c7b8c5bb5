// The picture inputs through their nodes' evaluation functions against the
// same mapping and interpolation written inline, on a 1920 × 1080 picture;
// the box blur of " Blurred Pict/Movie " at its smallest and largest radius;
// image effect 1 at a small and at the largest blur of its one caller.
//
// Targets: every node at most 1/0.85 times its inline loop (the worst is
// `pict_eval_node_vs_inline` ≥ 0.85); `box_blur_r2_vs_r18` ≥ 0.77 (running
// sums: the cost hardly grows with the radius); `gauss_blur_small_vs_large`
// ≥ 0.67.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_ratio.h"
#include "bench_world.h"
#include "colour/pixel_buffer.h"
#include "components/planar/f21_components.h"
#include "components/shared/picture_input.h"
#include "effects/image_effects.h"
#include "engine/core/component_memory.h"
#include "engine/core/pm_input.h"

namespace {

// Both sizes are even, so the integer halves in the blurred loop and the floating halves elsewhere
// give the same centre: column 960, row 540.
constexpr int kW = 1920, kH = 1080;
// The picture's height spans this many plane units, so each loop's scale is 1080 / 6.2832, about
// 171.9 pixels per unit on both axes.
constexpr double kTwoPi = 6.283185307179586;

// The sample rows and output arrays come from the base; this type adds the world and puts one
// generated picture into input slot 0. Node and inline loop read that same slot through pix(), so
// their pixel data is identical.
struct Fixture : PlanarBenchRows {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    Fixture() {
        prepare_bench_world(world.get(), 256.0);
        PMinput& in = world->inputs[0];
        QZ_AllocateRenderBuffer(&in.pix, kW, kH, 32);
        in.kind = kKindOwnedPicture;
        auto* base = static_cast<uint8_t*>(in.pix.base);
        // The row address is stepped in bytes by rowBytes, because the allocator may choose a
        // stride wider than 4 * kW; only then is it read as 32-bit pixels. The top byte is 0xFF
        // throughout, so the picture is fully opaque. Column 1 of row 2 gives red 9, green 7 and
        // blue 3, that is 0xFF090703.
        for (int r = 0; r < kH; ++r)
            for (int c = 0; c < kW; ++c)
                reinterpret_cast<uint32_t*>(base + size_t(r) * in.pix.rowBytes)[c] =
                    0xFF000000u | uint32_t((c * 7 + r) & 0xFF) << 16 | uint32_t((c + 3 * r) & 0xFF) << 8 | uint32_t((c ^ r) & 0xFF);
    }
    const AccessPix& pix() const { return world->inputs[0].pix; }
};
// Built on the first call and kept until exit. The benchmarks share it, so each one overwrites the
// out arrays the previous one left.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The compile message goes out before the node is returned, since the blur benchmarks read its
// work area and auxMemory straight away. The caller must pass the node to free_component_memory
// before the pointer goes out of scope.
std::unique_ptr<gfunc> node_of(short type, short id) {
    auto node = bench_node(fixture().world.get(), type, id);
    SendHandlerMessage(node.get(), kMsgCompile);
    return node;
}

// Building and compiling stay outside the loop, so only the evaluation is timed. `outputs` is the
// number of channels the node writes: 1, 3 or 4 here.
void run_node(benchmark::State& state, short type, short id, int outputs) {
    Fixture& f = fixture();
    auto node = node_of(type, id);
    for (auto _ : state) {
        f.eval_rows(node.get(), outputs);
        // Makes the results count as used and written to memory; without the two calls the
        // optimiser could drop work whose output is never read.
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
    // Needs a live node, so it comes before the unique_ptr deletes it.
    free_component_memory(node.get());
}

// The inline loops: every sample computed by the same formulas, the empty
// test included, one output array per channel.
template <typename F>
void run_inline(benchmark::State& state, F formula) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Each row writes the same out[..][i] cells, so after a pass only the last row's values
        // remain.
        for (int r = 0; r < Fixture::kRows; ++r)
            for (int i = 0; i < Fixture::kRow; ++i) {
                const double x = f.xs[i], y = f.ys[r][i];
                // Written as a negated conjunction so that a NaN coordinate, which fails each
                // comparison, also counts as empty. Only channel 0 then gets the empty mark; the
                // other channels keep what they held.
                if (!(x < gINFINITY && y < gINFINITY && x > -1e308 && y > -1e308)) {
                    f.out[0][i] = gINFINITY;
                    continue;
                }
                // The formula gets the index and stores its own results, because the number of
                // channels differs between benchmarks.
                formula(x, y, i);
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

// rowBytes is a byte stride, so the row offset is added before the cast to 32-bit words; c then
// counts whole pixels. The caller must supply indices that lie inside the buffer.
inline uint32_t word(const AccessPix& p, int64_t c, int64_t r) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(p.base) + r * p.rowBytes)[c];
}
// Splits t into a cell and the fraction within it. Truncation rounds towards zero, so negative
// values step down by one: -1.25 gives cell -2 and fraction 0.75. A negative whole number such as
// -2.0 gives cell -3 with fraction 1, which interpolates to the same point.
inline int64_t cell(double t, double* f) {
    double c = std::trunc(t);
    if (t < 0) c -= 1;
    *f = t - c;
    return int64_t(c);
}
// Keeps the result within 0 to P - 1 for either sign. Negative indices count down from P - 1 by
// the remainder of -i: with P = 1920, -1 gives 1918 and -1920 gives 1919.
inline int64_t wrap(int64_t i, int64_t P) { return i >= 0 ? i % P : P - 1 - (-i % P); }

void BM_PictMovieNode(benchmark::State& s) { run_node(s, kF21, 30, 1); }
void BM_PictMovieInline(benchmark::State& s) {
    const AccessPix& p = fixture().pix();
    // K maps the grey level 255 to the output 4.
    const double sc = kH / kTwoPi, K = 4.0 / 255;
    // The sum is divided as an integer, so the fraction is lost before interpolation: channels 10,
    // 10 and 11 give 10, not 10.33. The top byte is ignored.
    auto grey = [&](int64_t c, int64_t r) {
        const uint32_t w = word(p, c, r);
        return double(((w >> 16 & 0xFF) + (w >> 8 & 0xFF) + (w & 0xFF)) / 3);
    };
    // Stands in as the right-hand neighbour of the last column in whichever row is sampled; read
    // once, outside the timed loop.
    const double g0 = grey(0, 0);
    run_inline(s, [&](double x, double y, int i) {
        double fx, fy;
        // Rows run downwards while y runs upwards, hence the subtraction for jj. The fractions are
        // taken before wrapping, so they do not depend on which repeat of the picture the sample
        // falls in.
        const int64_t ii = wrap(cell(sc * x + kW / 2.0, &fx), kW), jj = wrap(cell(kH / 2.0 - sc * y, &fy), kH);
        const double a = grey(ii, jj), b = ii < kW - 1 ? grey(ii + 1, jj) : g0;
        const double top = a + (b - a) * fx;
        // The last row has no row beneath it, so the horizontal blend alone is the result.
        if (jj >= kH - 1) {
            fixture().out[0][i] = top * K;
            return;
        }
        const double c = grey(ii, jj + 1), d = ii < kW - 1 ? grey(ii + 1, jj + 1) : g0;
        const double bottom = c + (d - c) * fx;
        fixture().out[0][i] = (top + (bottom - top) * fy) * K;
    });
}

void BM_BlurredPictMovieNode(benchmark::State& s) { run_node(s, kF21, 34, 1); }
void BM_BlurredPictMovieInline(benchmark::State& s) {
    auto node = node_of(kF21, 34);
    // The node's own blurred copy is read, so both sides interpolate the same data. Each 32-bit
    // word is one number here, not four channels.
    const AccessPix& copy = *static_cast<const AccessPix*>(node->auxMemory);
    const double sc = kH / kTwoPi, K = 1.0 / (96.0 * std::pow(11.0, 4));
    // Cubic from P1 at t = 0 to P2 at t = 1, with P0 and P3 only setting the slopes at the ends.
    // The a3 term makes the coefficients add up to P2 - P1, so neighbouring cells join. For 0, 1,
    // 2, 3 it reduces to 1 + t, up to the rounding of the sixths.
    auto C = [](double P0, double P1, double P2, double P3, double t) {
        const double C1 = P1 + (P2 - P0) * 0.16666666667, C2 = P2 - (P3 - P1) * 0.16666666667;
        const double a1 = 3 * (C1 - P1), a2 = 3 * (C2 - C1) - a1, a3 = (P2 - P1) - a1 - a2;
        return P1 + t * (a1 + t * (a2 + t * a3));
    };
    run_inline(s, [&](double x, double y, int i) {
        const double px = sc * x + kW / 2, py = kH / 2 - sc * y;
        double fx, fy;
        const int64_t ci = cell(px, &fx), cj = cell(py, &fy);
        double R[4];
        // Four horizontal curves over rows cj - 1 to cj + 2 give the four points of one vertical
        // curve. K is applied once, after both passes.
        for (int r = 0; r < 4; ++r) {
            const int64_t j = cj - 1 + r;
            R[r] = C(word(copy, ci - 1, j), word(copy, ci, j), word(copy, ci + 1, j), word(copy, ci + 2, j), fx);
        }
        fixture().out[0][i] = K * C(R[0], R[1], R[2], R[3], fy);
    });
    // Must follow the timed loop, since `copy` refers to this node's memory.
    free_component_memory(node.get());
}

// Fills c in byte order from the top: alpha, red, green, blue. Callers rely on this when they read
// colours from c[k + 1]. In the last column and last row the pixel's own value stands, with no
// blend towards a neighbour.
template <int Channels>
inline void bilinear(const AccessPix& p, double x, double y, double* c) {
    const double sc = kH / kTwoPi;
    double fx, fy;
    const int64_t ii = wrap(cell(sc * x + kW / 2.0, &fx), kW), jj = wrap(cell(kH / 2.0 - sc * y, &fy), kH);
    auto row = [&](int64_t j, double* o) {
        const uint32_t a = word(p, ii, j);
        for (int k = 0; k < 4; ++k) o[k] = double(a >> (24 - 8 * k) & 0xFF);
        if (ii < kW - 1) {
            const uint32_t b = word(p, ii + 1, j);
            for (int k = 0; k < 4; ++k) o[k] += (double(b >> (24 - 8 * k) & 0xFF) - o[k]) * fx;
        }
    };
    row(jj, c);
    if (jj < kH - 1) {
        double d[4];
        row(jj + 1, d);
        for (int k = 0; k < 4; ++k) c[k] += (d[k] - c[k]) * fy;
    }
}

void BM_RgbPictMovieNode(benchmark::State& s) { run_node(s, kF23, 0, 3); }
void BM_RgbPictMovieInline(benchmark::State& s) {
    const AccessPix& p = fixture().pix();
    const double K = 8.0 / 255;
    run_inline(s, [&](double x, double y, int i) {
        double c[4];
        bilinear<3>(p, x, y, c);
        for (int k = 0; k < 3; ++k) fixture().out[k][i] = c[k + 1] * K;
    });
}

void BM_RgbaPictMovieNode(benchmark::State& s) { run_node(s, kF24, 42, 4); }
void BM_RgbaPictMovieInline(benchmark::State& s) {
    const AccessPix& p = fixture().pix();
    const double K = 8.0 / 255, A = 4.0 / 255;
    run_inline(s, [&](double x, double y, int i) {
        double c[4];
        bilinear<4>(p, x, y, c);
        // Divides the colours by alpha: at alpha 128 a colour of 64 gives 64 * 8 / 128 = 4,
        // against about 2 when opaque. Alpha 0 keeps the plain factor and avoids the division. In
        // this picture alpha is 255 everywhere, so k equals K up to rounding.
        const double k = c[0] > 0 ? K * 255 / c[0] : K;
        for (int j = 0; j < 3; ++j) fixture().out[j][i] = c[j + 1] * k;
        fixture().out[3][i] = c[0] * A;
    });
}

// The copy's box blur at radius r.
void run_box_blur(benchmark::State& s, short r) {
    auto node = node_of(kF21, 34);
    const pictinfos& info = *work_as<pictinfos>(node.get());
    AccessPix* copy = static_cast<AccessPix*>(node->auxMemory);
    for (auto _ : s) {
        benchmark::DoNotOptimize(ConvertToscalar16(&info, copy, r, kW, kH));
        benchmark::ClobberMemory();
    }
    free_component_memory(node.get());
}
void BM_BoxBlurR2(benchmark::State& s) { run_box_blur(s, 2); }
void BM_BoxBlurR18(benchmark::State& s) { run_box_blur(s, 18); }

// Effect 1 in place on a copy of the picture.
void run_gauss(benchmark::State& s, float P0) {
    const AccessPix& p = fixture().pix();
    // Rows are packed without padding, so the stride passed to the effect is 4 * kW = 7680 bytes
    // and the picture must be copied row by row.
    std::vector<uint32_t> buffer(size_t(kW) * kH);
    for (auto _ : s) {
        // The effect overwrites its input, so without a fresh copy each iteration would blur the
        // previous result. The clock is stopped so that the copying is not counted.
        s.PauseTiming();
        for (int r = 0; r < kH; ++r) std::memcpy(&buffer[size_t(r) * kW], static_cast<const uint8_t*>(p.base) + size_t(r) * p.rowBytes, 4 * size_t(kW));
        s.ResumeTiming();
        benchmark::DoNotOptimize(CIEffect_FilterBuffer(buffer.data(), 4 * kW, buffer.data(), 4 * kW, kW, kH, 1, &P0));
        benchmark::ClobberMemory();
    }
}
void BM_GaussBlurSmall(benchmark::State& s) { run_gauss(s, 0.1f); }
void BM_GaussBlurLarge(benchmark::State& s) { run_gauss(s, 1.0f); }

// The function name becomes the benchmark's name, and main looks results up by that text; a
// renamed function needs the same change in main's strings.
BENCHMARK(BM_PictMovieNode);
BENCHMARK(BM_PictMovieInline);
BENCHMARK(BM_BlurredPictMovieNode);
BENCHMARK(BM_BlurredPictMovieInline);
BENCHMARK(BM_RgbPictMovieNode);
BENCHMARK(BM_RgbPictMovieInline);
BENCHMARK(BM_RgbaPictMovieNode);
BENCHMARK(BM_RgbaPictMovieInline);
BENCHMARK(BM_BoxBlurR2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxBlurR18)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussBlurSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussBlurLarge)->Unit(benchmark::kMillisecond);

}  // namespace

// Prints each node's ratio, then the worst of them as the one that must
// meet the target.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto& t = collector.seconds_per_iteration;
    // Reference time over own time: 9 ms inline against 10 ms for the node gives 0.9. A benchmark
    // that did not run, for example because of a filter flag, gives -1; count is checked before
    // t[...] is read.
    auto ratio = [&](const char* ours, const char* ref) {
        return t.count(ours) && t.count(ref) && t[ours] > 0 ? t[ref] / t[ours] : -1.0;
    };
    const char* pairs[][3] = {{"pict_movie_node_vs_inline", "BM_PictMovieNode", "BM_PictMovieInline"},
                              {"blurred_pict_movie_node_vs_inline", "BM_BlurredPictMovieNode", "BM_BlurredPictMovieInline"},
                              {"rgb_pict_movie_node_vs_inline", "BM_RgbPictMovieNode", "BM_RgbPictMovieInline"},
                              {"rgba_pict_movie_node_vs_inline", "BM_RgbaPictMovieNode", "BM_RgbaPictMovieInline"}};
    double worst = 1e300;
    int missing = 0;
    for (auto& p : pairs) {
        const double r = ratio(p[1], p[2]);
        if (r < 0) ++missing;
        // A missing pair's -1 also becomes the worst value, so an incomplete run cannot print a
        // passing figure.
        worst = std::min(worst, r);
        std::printf("ratio %s: %.3f\n", p[0], r);
    }
    std::printf("ratio pict_eval_node_vs_inline: %.3f\n", worst);
    // The small radius is the reference: the ratio falls below 1 as far as the
    // large one costs more.
    const double box = ratio("BM_BoxBlurR18", "BM_BoxBlurR2"), gauss = ratio("BM_GaussBlurLarge", "BM_GaussBlurSmall");
    std::printf("ratio box_blur_r2_vs_r18: %.3f\n", box);
    std::printf("ratio gauss_blur_small_vs_large: %.3f\n", gauss);
    benchmark::Shutdown();
    // The exit code reports only whether all the ratios could be formed; their sizes are printed,
    // not tested.
    return missing == 0 && box > 0 && gauss > 0 ? 0 : 1;
}
