// " Techno boxes", " Tech Noise #" (modes 2, 8 and 16) and " City Maps #
// (xziy)" (mode 4) through their nodes' evaluation functions, block by block
// over rows of samples, against the same mask tests, texture calls and
// blends written inline over the same points, in the same run.
//
// Targets: techno_boxes_node_vs_inline ≥ 0.9; tech_noise_2d_node_vs_inline
// and city_maps_node_vs_inline ≥ 0.85 (the nodes call their texture through
// a pointer, the inline loops by name).
#include <algorithm>
#include <cmath>
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "components/planar_colour/f24_components.h"
#include "components/spatial_colour/lattice/tower_plots.h"
#include "noise/cell_procedures.h"
#include "noise/lattice.h"
#include "noise/techno_box_masks.h"
#include "noise/tech_textures.h"
#include "noise/value_noise.h"
#include "platform/numeric.h"

namespace {

using Fixture = PlanarBenchWorld;
Fixture& fixture() {
    // Built on the first call and then kept, so the benchmarks and tables() share one world and
    // one output buffer.
    static Fixture f(256.0);
    return f;
}
const KVtables* tables() { return &fixture().world->tables; }

// Makes a node with its first three parameters replaced. They are written before the prepare
// message, so that what the handler derives from them belongs to these values; BM_TechNoiseInline
// reads its frequency, sharpness and colours from the node's work afterwards.
std::unique_ptr<gfunc> node_with(short type, short id, double p1, double p2, double p3) {
    auto node = bench_node(fixture().world.get(), type, id);
    node->params[0] = p1;
    node->params[1] = p2;
    node->params[2] = p3;
    SendHandlerMessage(node.get(), kMsgPrepare);
    return node;
}

// ---- Techno boxes at its defaults (4, 1, 2).

inline double floor_part(double u, int32_t* i) {
    *i = lattice_floor(u);
    // The clamp keeps the fraction a valid blend weight even where the integer is not the exact
    // floor of u.
    return std::clamp(u - double(*i), 0.0, 1.0);
}

// Samples the mask on a 3 × 3 grid across the cell (i, j) and blends the nine values with
// fPerlinLerp by the position inside the cell. The skew s shares the scale between the axes: X is
// multiplied by s and Y by 1 - s.
template <typename Mask>
inline double masks_blended(int32_t i, int32_t j, double fx, double fy, double s, Mask mask) {
    int32_t X[3], Y[3];
    for (int k = 0; k < 3; ++k) {
        // Coordinates are truncated after scaling, so neighbours may fall on the same mask cell.
        // With s = 0.5 and i = j = 3, X becomes 3, 3, 4 (from 3, 3.5, 4) and Y becomes 3, 2, 2
        // (from 3, 2.5, 2): Y falls as k rises.
        X[k] = sat_trunc_i32(s * (2.0 * i + k));
        Y[k] = sat_trunc_i32((1.0 - s) * (2.0 * j - k));
    }
    // The nine values go in row by row, X changing fastest; the order has to match fx and fy or
    // the blend would mix the wrong neighbours.
    return fPerlinLerp(fx, fy, short(mask(X[0], Y[0])), short(mask(X[1], Y[0])), short(mask(X[2], Y[0])),
                       short(mask(X[0], Y[1])), short(mask(X[1], Y[1])), short(mask(X[2], Y[1])),
                       short(mask(X[0], Y[2])), short(mask(X[1], Y[2])), short(mask(X[2], Y[2])));
}

void BM_TechnoBoxesNode(benchmark::State& s) {
    auto node = node_with(kF23, 30, 4, 1, 2);
    fixture().time_node(s, node.get(), 3);
}
void BM_TechnoBoxesInline(benchmark::State& s) {
    // These constants stand for the parameters 4, 1, 2 that BM_TechnoBoxesNode sets; changing one
    // side alone would make the two loops compute different pictures.
    const double amp = 4, skew = 0.5, c = 1.0;
    const KVtables* t = tables();
    fixture().time_inline(s, 3, [=](double x, double y, double* o) {
        const double u = x / c, v = y / c;
        int32_t i, j, i2, j2;
        const double fx = floor_part(u, &i), fy = floor_part(v, &j);
        const double n1 = masks_blended(i, j, fx, fy, skew, [t](int32_t X, int32_t Y) { return Techpattern_Cover(t, X, Y); });
        // The second layer has half the frequency of the first and is shifted by 4 cells: u = 3
        // gives 5.5, so i2 = 5 and fx2 = 0.5.
        const double fx2 = floor_part(u * 0.5 + 4 * c, &i2), fy2 = floor_part(v * 0.5 + 4 * c, &j2);
        const double n2 =
            masks_blended(i2, j2, fx2, fy2, skew, [t](int32_t X, int32_t Y) { return Techpattern_Box(t, X, Y, 1); });
        // A tent over the blended mask: 1 at 0.5, falling to 0 at 0 and 1, so it peaks along the
        // edges between set and clear areas. A value of 0.25 gives 0.5.
        const double t1 = 1 - 2 * std::fabs(n1 - 0.5), t2 = 1 - 2 * std::fabs(n2 - 0.5);
        // A steep ramp that is 0 up to 0.375 and 1 from 0.5 on; 0.4375 gives 0.5.
        const double r1 = std::clamp((n1 - 0.375) * 8, 0.0, 1.0), r2 = std::clamp((n2 - 0.375) * 8, 0.0, 1.0);
        o[0] = r1 * amp;
        // The box layer lies on top: where r2 reaches 1 the factor 1 - r2 removes the first
        // layer's edge, and elsewhere the stronger of the two squared edges wins.
        o[1] = 8 * std::fmax(t2 * t2, (1 - r2) * t1 * t1);
        o[2] = r2 * amp;
    });
}

// ---- Tech Noise and City Maps: the texture at the four corners, blended.

inline double weight(double f) {
    // Callers pass the fraction times a sharpness, which can go well past 1. Without the clamp the
    // cubic below would leave the range 0 to 1.
    f = std::clamp(f, 0.0, 1.0);
    // The smoothstep 3f² - 2f³, flat at both ends: 0.25 gives 2.5 * 0.0625 = 0.15625.
    return (3.0 - f - f) * f * f;
}

// The four corners of the cell of (X, Y) by a texture named at compile time.
template <LatticeProc2D Texture>
inline void corners(double X, double Y, double v[4], int16_t code[4], double* fx, double* fy) {
    // Corners are stored with X changing fastest: 0 is (i, j), 1 is (i + 1, j), 2 is (i, j + 1)
    // and 3 is (i + 1, j + 1). The blends in the callers rely on this order.
    const int32_t i = lattice_floor(X), j = lattice_floor(Y);
    *fx = X - i, *fy = Y - j;
    const KVtables* t = tables();
    // Cleared first, so a texture that leaves its code unwritten yields code 0 and not an
    // indeterminate value.
    code[0] = code[1] = code[2] = code[3] = 0;
    v[0] = Texture(t, i, j, &code[0]);
    v[1] = Texture(t, i + 1, j, &code[1]);
    v[2] = Texture(t, i, j + 1, &code[2]);
    v[3] = Texture(t, i + 1, j + 1, &code[3]);
}

// Fetches four corner values and codes, turns the codes into colours through the table, then
// blends colours and values with the same weights, first along x and then along y.
template <LatticeProc2D Texture>
void tech_inline(double f, double sharpness, const float (*table)[3], double x, double y, double* o) {
    double v[4], fx, fy;
    int16_t code[4];
    corners<Texture>(f * x, f * y, v, code, &fx, &fy);
    const double sx = weight(fx * sharpness), sy = weight(fy * sharpness);
    float c[4][3];
    for (int k = 0; k < 4; ++k) FPROCCOLOR(c[k], table, code[k], nullptr);
    for (int ch = 0; ch < 3; ++ch) {
        // Each row's blend is rounded to float before the two rows are mixed, so merging these
        // steps into one double expression could change the last digits.
        const float lo = float(c[0][ch] + sx * (c[1][ch] - c[0][ch]));
        const float hi = float(c[2][ch] + sx * (c[3][ch] - c[2][ch]));
        // A channel of 255 comes out as 8.
        o[ch] = (lo + sy * (hi - lo)) * (8.0 / 255.0);
    }
    const double a = v[0] + sx * (v[1] - v[0]), b = v[2] + sx * (v[3] - v[2]);
    o[3] = 4 * (a + sy * (b - a));
}

// The order matters: BM_TechNoiseInline takes nodes 0, 1 and 2 as the works for modes 2, 8 and 16
// and pairs each with its own texture.
constexpr double kTechModes[] = {2, 8, 16};

void BM_TechNoiseNode(benchmark::State& s) {
    std::unique_ptr<gfunc> nodes[3];
    for (int m = 0; m < 3; ++m) nodes[m] = node_with(kF24, 56, kTechModes[m], 0.25, 4);
    for (auto _ : s) {
        // One iteration evaluates all three modes, as the inline loop does, so the ratio compares
        // the sums of three textures and not a single mode.
        for (auto& n : nodes) fixture().eval_rows(n.get(), 4);
        benchmark::DoNotOptimize(fixture().out);
        benchmark::ClobberMemory();
    }
}
void BM_TechNoiseInline(benchmark::State& s) {
    std::unique_ptr<gfunc> nodes[3];
    for (int m = 0; m < 3; ++m) nodes[m] = node_with(kF24, 56, kTechModes[m], 0.25, 4);
    // The works are copied once outside the timed loop, so the inline side uses the values the
    // nodes prepared without paying for the lookup.
    const TechNoiseWork w2 = *work_as<TechNoiseWork>(nodes[0].get()), w8 = *work_as<TechNoiseWork>(nodes[1].get()),
                        w16 = *work_as<TechNoiseWork>(nodes[2].get());
    for (auto _ : s) {
        fixture().inline_rows(4, [&](double x, double y, double* o) {
            tech_inline<LABTXT2D_CubeGrid>(w2.frequency, w2.sharpness, w2.colours, x, y, o);
        });
        fixture().inline_rows(4, [&](double x, double y, double* o) {
            tech_inline<LABTXT_City>(w8.frequency, w8.sharpness, w8.colours, x, y, o);
        });
        fixture().inline_rows(4, [&](double x, double y, double* o) {
            tech_inline<LABTXT2D_Network>(w16.frequency, w16.sharpness, w16.colours, x, y, o);
        });
        benchmark::DoNotOptimize(fixture().out);
        benchmark::ClobberMemory();
    }
}

void BM_CityMapsNode(benchmark::State& s) {
    auto node = node_with(kF24, 58, 4, 1, 2);
    fixture().time_node(s, node.get(), 4);
}
void BM_CityMapsInline(benchmark::State& s) {
    const double f = 16, sharpness = 16, amp = 1;
    fixture().time_inline(s, 4, [=](double x, double y, double* o) {
        double v[4], fx, fy;
        int16_t code[4];
        corners<LABTXT_SparceCity>(f * x, f * y, v, code, &fx, &fy);
        // At sharpness 16 the blend is confined to the first sixteenth of a cell: a fraction of
        // 0.03125 gives weight 0.5, and from 0.0625 on the weight is 1.
        const double sx = weight(sharpness * fx), sy = weight(sharpness * fy);
        const double a = v[0] + sx * (v[1] - v[0]), b = v[2] + sx * (v[3] - v[2]);
        o[0] = x;
        o[1] = y;
        // The smallest of the four codes is taken instead of a blend, so the output is still a
        // code that one corner returned.
        o[2] = *std::min_element(code, code + 4);
        o[3] = amp * (a + sy * (b - a));
    });
}

}  // namespace

BENCHMARK(BM_TechnoBoxesNode);
BENCHMARK(BM_TechnoBoxesInline);
BENCHMARK(BM_TechNoiseNode);
BENCHMARK(BM_TechNoiseInline);
BENCHMARK(BM_CityMapsNode);
BENCHMARK(BM_CityMapsInline);

int main(int argc, char** argv) {
    // Each row holds the ratio's name, then the node benchmark and the inline one by their
    // registered names, so renaming a function above means changing its string here.
    return run_and_report_ratios(argc, argv,
                                 {
                                     {"techno_boxes_node_vs_inline", "BM_TechnoBoxesNode", "BM_TechnoBoxesInline"},
                                     {"tech_noise_2d_node_vs_inline", "BM_TechNoiseNode", "BM_TechNoiseInline"},
                                     {"city_maps_node_vs_inline", "BM_CityMapsNode", "BM_CityMapsInline"},
                                 });
}
