// Four-input components through their node's evaluation function, block by
// block over rows of samples, against the same calls written inline over
// the same points (with the same empty test), in the same run.
//
// Targets: the noises, the facet mix and Z² + C at Recursion 32 at most
// 1.1 times slower than their inline loops (ratio ≥ 0.9); the weighted sum
// and the complex add, a few operations per sample, ratio ≥ 0.75. The
// colour operations (colour shifts, the palette mix, the alpha gradient, the
// radial turn of the w distorts) ≥ 0.9; the packed alpha composite over
// packed links and the contrast, a few operations per sample, ≥ 0.75. The
// loopers against the same calls, copies and swaps written out ≥ 0.9; the
// f44 holder around one node against that node, and f44 " Memory w Max"
// against its plain loop, ≥ 0.75. " 3D Tree Structures #" (types 1 and 9)
// against its per-sample work called in a plain loop, ≥ 0.9. The themes
// Rocks, density A, grass and foliage and wide beach, and the two city
// textures, against the same driver, noise and sampler calls inline, ≥ 0.9.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "components/four_input/f43_components.h"
#include "components/four_input/f43_tree_structures.h"
#include "components/four_input/f44_colorshift.h"
#include "components/four_input/city_textures.h"
#include "components/four_input/four_input_block.h"
#include "components/four_input/theme_filter.h"
#include "components/shared/hue_wrap.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "noise/accumulating_drivers.h"
#include "noise/crystal_circle_maps.h"
#include "noise/four_input_bases.h"
#include "noise/fp_bases.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/theme_rock_bases.h"
#include "noise/theme_shapes.h"
#include "noise/value_noise.h"
#include "noise/vegetation_bases.h"
#include "components/spatial_colour/lattice/city_districts.h"
#include "components/spatial_colour/lattice/light_sampler.h"
#include "platform/numeric.h"

namespace {

// A row has to be a whole number of blocks, because the node loops step by kBlock and the packed
// inputs are stored by block. Four rows of 512 give 2048 samples a pass.
constexpr int kRow = 512;
constexpr int kRows = 4;
// The world is prepared with this scale and the inline formulas use it for their octave limits, so
// both sides of a ratio have to take it from here.
constexpr double kPixelScale = 256.0;

// Input points shared by the node and inline loops. Inputs and Y are kept for each row, X is the
// same for all rows, and out holds a single row that the next row overwrites.
struct Fixture {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    alignas(64) double in[4][kRows][kRow];
    alignas(64) double X[kRow];
    alignas(64) double Y[kRows][kRow];
    alignas(64) double out[4][kRow];
    // Two packed colours per block: channels 8 and 16 doubles on.
    alignas(64) double packed[2][kRows][kRow / kBlock][3][kBlock];
    Fixture() {
        prepare_bench_world(world.get(), kPixelScale);
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                // x runs from -3.999 to about 3.985 in steps of 1/64. The 0.001 keeps it off zero:
                // i = 256 gives 0.001. The four values of y are -1.3, -0.569, 0.162 and 0.893.
                const double x = (i - kRow / 2) * (8.0 / kRow) + 0.001, y = r * 0.731 - 1.3;
                X[i] = x;
                Y[r][i] = y;
                // The four inputs are smooth, finite mixes of x and y, so neighbouring samples
                // take similar branches and the empty tests find nothing to reject. The last one,
                // w, stays between about -0.55 and 0.65.
                in[0][r][i] = 0.3 * x - 0.2 * y;
                in[1][r][i] = 0.25 * y + 0.1;
                in[2][r][i] = 0.2 * x * y - 0.3;
                in[3][r][i] = 0.15 * x + 0.05;
                for (int c = 0; c < 3; ++c) {
                    // Sine and cosine times 3 around 4 keep the packed channels between 1 and 7,
                    // inside the 0 to 8 range that the colour formulas clamp to.
                    packed[0][r][i / kBlock][c][i % kBlock] = 4 + 3 * std::sin(x + c + 0.3 * y);
                    packed[1][r][i / kBlock][c][i % kBlock] = 4 + 3 * std::cos(0.7 * x - c + y);
                }
            }
    }
};
// Built on first use and shared by the benchmarks that follow, so lane state left by one of them
// is still there for the next.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Makes a standalone node on the shared world. A NaN p1 means "keep the default", since any real
// number could be a wanted value. The inline benchmarks build the same node and read its
// parameters, so a changed default reaches both sides.
std::unique_ptr<gfunc> node_of(short type, short id, double p1 = NAN) {
    Fixture& f = fixture();
    auto node = std::make_unique<gfunc>();
    node->world = f.world.get();
    node->tree = f.world.get();
    setFunc(node.get(), type, id, 0);
    if (!std::isnan(p1)) node->params[0] = p1;
    // Comes after the p1 override, so that what the node prepares is derived from the final
    // parameter.
    SendHandlerMessage(node.get(), kMsgPrepare);
    for (int i = 0; i < 4; ++i) node->inputModes[i] = kInputVarying;
    return node;
}

// The result is how many output arrays the copy loops keep. Types other than the three named here
// count as one output.
int outputs_of(short type) { return type == kF42 ? 2 : type == kF43 ? 3 : type == kF44 ? 4 : 1; }

// Only the random mix, the radial blends and the theme filter read the master inputs; every
// output the family writes is kept. A node may come prepared by the caller.
void run_prepared(benchmark::State& state, std::unique_ptr<gfunc> node) {
    Fixture& f = fixture();
    const short type = node->type, id = node->id;
    const bool masters = (type == kF41 && id == 4) || (type == kF44 && id == 17);
    const int outs = outputs_of(type);
    // The benchmarks run on lane 0, and the inline formulas use the same lane's fractal state
    // through lane0().
    LaneSlot& slot = node->lanes[0];
    LaneRecord& lane = f.world->lanes[0];
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int b = 0; b < kRow; b += kBlock) {
                // Only pointers move here: the node reads the fixture's rows in place, so this
                // side pays no input copy.
                for (int i = 0; i < 4; ++i) slot.inputs[i] = f.in[i][r] + b;
                if (masters) {
                    // The master inputs are arrays inside the lane, not pointers, so their block
                    // has to be copied before each evaluation.
                    std::memcpy(lane.masterInputs[0], f.X + b, sizeof lane.masterInputs[0]);
                    std::memcpy(lane.masterInputs[1], f.Y[r] + b, sizeof lane.masterInputs[1]);
                }
                node->eval(node.get(), 0);
                // The node writes to its own output arrays, which the next block reuses, so they
                // are copied out now. That copy is part of the measured node time.
                for (int o = 0; o < outs; ++o) std::memcpy(f.out[o] + b, slot.outputs[o], sizeof slot.outputs[o]);
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}
void run_node(benchmark::State& state, short type, short id, double p1 = NAN) {
    run_prepared(state, node_of(type, id, p1));
}

// formula(X, Y, x, y, z, w, o) per sample; the empty test is the caller's.
// outs: how many outputs to keep (true: two).
template <int outs = 1, typename F>
void run_inline(benchmark::State& state, F formula) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Visits the points in the order run_prepared does, but one sample at a time and without a
        // block frame.
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                // Cleared for each sample, so a formula that returns early leaves zeros rather
                // than the last sample's values.
                double o[4] = {0, 0, 0, 0};
                formula(f.X[i], f.Y[r][i], f.in[0][r][i], f.in[1][r][i], f.in[2][r][i], f.in[3][r][i], o);
                for (int c = 0; c < outs; ++c) f.out[c][i] = o[c];
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

// The octave drivers called inline take their settings from this record, the one the nodes
// evaluated on lane 0 belong to. Formulas that change its fields put them back or set them again.
fractalsinfos* lane0() { return &fixture().world->lanes[0].fractal; }
const KVtables* tables() { return &fixture().world->tables; }
// The same empty tests as the nodes: tested inputs at their bounds, NaN and ±∞ anywhere.
bool empty_xw(double x, double y, double z, double w) {
    return !four_input_sample_present<kTestXW>(x, y, z, w);
}
bool empty_complex(double x, double y, double z, double w) {
    return !four_input_sample_present<kTestComplex>(x, y, z, w);
}
double smooth(double t) { return (3 - 2 * t) * t * t; }

void BM_RndMixNode(benchmark::State& s) { run_node(s, kF41, 4); }
void BM_RndMixInline(benchmark::State& s) {
    auto n = node_of(kF41, 4);
    // T is the half width of the band in which x passes unchanged, and the noise gain A grows with
    // it. With a first parameter of 1, T is 1 and A is 0.01.
    const double T = 2 - n->params[0], A = (T + 3) / 400, F = n->params[2] / 128, p2 = n->params[1];
    run_inline(s, [=](double X, double Y, double x, double y, double z, double w, double* o) {
        const double u = F * X + p2, v = F * Y + p2;
        // The scaled noise chooses between three inputs: above T it moves from x to y, below -T
        // from x to z, over a width of 1 each. With T = 1 and g1 = 1.5, d is 0.5 and the result is
        // halfway between x and y.
        const double g1 = fPerlinNoise2D(tables(), u, v) * A, d = g1 - T;
        double r = x;
        if (d > 0) r = d < 1 ? x + (y - x) * smooth(d) : y;
        else if (-g1 - T > 0) r = -g1 - T < 1 ? x + (z - x) * smooth(-g1 - T) : z;
        // Swapping the coordinates and adding 577.3 samples the noise elsewhere, so w is mixed in
        // over a pattern of its own. It acts on the result of the first mix and can replace it
        // fully.
        const double q = fPerlinNoise2D(tables(), v + 577.3, u + 577.3) * A - T;
        if (q > 0) r = q < 1 ? r + (w - r) * smooth(q) : w;
        o[0] = r;
    });
}

void BM_PerlinNode(benchmark::State& s) { run_node(s, kF41, 6); }
void BM_PerlinInline(benchmark::State& s) {
    auto n = node_of(kF41, 6);
    // The octave limit is the smaller of the frequency and the pixel scale. The W fractal below
    // takes the larger of the two, so the two lines are not interchangeable.
    const double A = 4 * n->params[0], F = n->params[2], p2 = n->params[1], L = std::min(F, kPixelScale);
    run_inline(s, [=](double, double, double x, double y, double z, double w, double* o) {
        if (empty_xw(x, y, z, w)) {
            o[0] = gINFINITY;
            return;
        }
        vec2 out{0, 0};
        // p2 shifts the fourth coordinate, which moves the sample through the noise without
        // changing its frequency. Only the first component of the result is used.
        MFPV2d_procptr(lane0(), fp4dperlin, x, y, z, w + p2, 0, F, L, 0.5, &out);
        o[0] = out.x * A;
    });
}

void BM_WFractalNode(benchmark::State& s) { run_node(s, kF41, 9); }
void BM_WFractalInline(benchmark::State& s) {
    auto n = node_of(kF41, 9);
    const double A = n->params[0] / 128, F = n->params[2] / 4, p2 = n->params[1], L = std::max(kPixelScale, F);
    run_inline(s, [=](double, double, double x, double y, double z, double w, double* o) {
        if (empty_xw(x, y, z, w)) {
            o[0] = gINFINITY;
            return;
        }
        // Turns an unbounded w into a roughness strictly between 0.1 and 0.9, because atan stays
        // within half of pi on either side. w = 0 gives 0.5.
        const double H = (0.8 * std::atan(w) + kHalfPi) / kPi;
        o[0] = fractal3D_procptr(lane0(), fPerlinNoise3D, x, y, z, F, L, A, p2, H);
    });
}

void BM_FacetMixNode(benchmark::State& s) { run_node(s, kF42, 11); }
// Looks up one cell map at (x, y) and another at (z, w) and keeps the offset of whichever reports
// the smaller distance; a tie goes to the first. Both lookups are needed before the choice can be
// made.
void BM_FacetMixInline(benchmark::State& s) {
    auto n = node_of(kF42, 11);
    const double a = 2 * kPi * n->params[0], ph = n->params[1], f = n->params[2];
    run_inline<2>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        if (empty_complex(x, y, z, w)) {
            o[0] = o[1] = gINFINITY;
            return;
        }
        double a1, b1, a2, b2;
        const double d1 = CristalMap(tables(), x * f, y * f, &a1, &b1, ph);
        // The phase is changed for the second map so that the two do not repeat the same pattern
        // when both points coincide.
        const double d2 = CristalMap(tables(), z * f, w * f, &a2, &b2, 0.75 * ph + 97.5);
        o[0] = a * (d1 <= d2 ? a1 : a2);
        o[1] = a * (d1 <= d2 ? b1 : b2);
    });
}

void BM_Mandel2Node(benchmark::State& s) { run_node(s, kF42, 17, 32); }
// Iterates Z² + C from Z = (x, y) with C = (z, w). A point that stays in returns the last Z, and
// one that escapes returns its starting point scaled by a smooth escape measure.
void BM_Mandel2Inline(benchmark::State& s) {
    auto n = node_of(kF42, 17, 32);
    // Has to equal the 32 handed to node_of, since the recursion is written here as a constant and
    // not read from the node.
    const int rec = 32;
    const double slope = n->params[1];
    run_inline<2>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        // Besides the usual test, a starting point whose squared length reaches gINFINITY counts
        // as empty before it is squared again.
        if (empty_complex(x, y, z, w) || x * x + y * y >= gINFINITY) {
            o[0] = o[1] = gINFINITY;
            return;
        }
        double a = x * x - y * y + z, b = 2 * x * y + w;
        const double a2 = a * a - b * b + z, b2 = 2 * a * b + w;
        a = a2;
        b = b2;
        // Two steps are already done, so d starts at 4 = 2² and doubles with each further step.
        double r = a * a + b * b, d = 4;
        for (int k = 2; r <= 64; ++k) {
            // With rec = 32 the loop adds steps for k = 2 to 32 and leaves at k = 33, after 33
            // steps in all.
            if (rec < k) {
                o[0] = a;
                o[1] = b;
                return;
            }
            const double na = a * a - b * b + z, nb = 2 * a * b + w;
            a = na;
            b = nb;
            d = 2 * d;
            r = a * a + b * b;
        }
        // Reached only past the radius test, so the logarithm is positive for a finite r. Dividing
        // by d evens out the number of steps: r = 100 after two steps gives ln 100 / 4, about
        // 1.151, before the power.
        const double v = std::pow(std::log(r) / d, slope);
        o[0] = v * x;
        o[1] = v * y;
    });
}

void BM_MixNode(benchmark::State& s) { run_node(s, kF41, 1); }
// The weighted sum takes three weights from the parameters and adds w unweighted. With so few
// operations a sample, the node's block frame weighs much more in this ratio than in the noise
// ones.
void BM_MixInline(benchmark::State& s) {
    auto n = node_of(kF41, 1);
    const double p1 = n->params[0], p2 = n->params[1], p3 = n->params[2];
    run_inline(s, [=](double, double, double x, double y, double z, double w, double* o) {
        o[0] = empty_xw(x, y, z, w) ? gINFINITY : p1 * x + p2 * y + p3 * z + w;
    });
}

void BM_AddNode(benchmark::State& s) { run_node(s, kF42, 0); }
void BM_AddInline(benchmark::State& s) {
    auto n = node_of(kF42, 0);
    const double p1 = n->params[0];
    // One test decides both outputs, so a sample is either wholly present or wholly empty.
    run_inline<2>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        const bool e = empty_complex(x, y, z, w);
        o[0] = e ? gINFINITY : p1 * (x + z);
        o[1] = e ? gINFINITY : p1 * (y + w);
    });
}


// --- colour operations -------------------------------------------------

constexpr double kToByte = 31.875;
// A NaN fails both comparisons and comes out as 0, so the colour conversions after it receive a
// number in range.
double clamp_to(double v, double hi) { return v > hi ? hi : (v > 0 ? v : 0); }

// The evaluation function is set by hand and the parameters change after node_of has prepared the
// node, so the work record is filled in here too. Its hue offset is 60 × 1.5 + 360 = 450 degrees,
// and the three values after it match the colour the inline loop writes for empty samples.
std::unique_ptr<gfunc> colour_shift_node() {
    auto n = node_of(kF44, 10);
    n->eval = f44_colorshift;  // the row waits for its handler; the evaluation is ready
    n->params[0] = 1.5;
    n->params[1] = 0.8;
    n->params[2] = 1.2;
    *work_as<ColourShiftWork>(n.get()) = {60 * 1.5 + 360, {4, 4, 8}};
    return n;
}
void BM_ColourShiftNode(benchmark::State& s) { run_prepared(s, colour_shift_node()); }
void BM_ColourShiftInline(benchmark::State& s) {
    // These repeat the numbers set in colour_shift_node and have to change together with them.
    const double h0 = 60 * 1.5 + 360, p2 = 0.8, p3 = 1.2;
    run_inline<4>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        // An empty sample gets a fixed colour and a w of -8 instead of gINFINITY, unlike most
        // other formulas here.
        if (empty_xw(x, y, z, w)) {
            o[0] = o[1] = 4;
            o[2] = 8;
            o[3] = -8;
            return;
        }
        double hsl[3], rgb[3];
        // The inputs are clamped to 0..8 and scaled to bytes before the conversion; saturation and
        // lightness are clamped again after scaling, since a factor such as 1.2 can take them past
        // 255.
        doubleRGBtoHSL(clamp_to(x, 8) * kToByte, clamp_to(y, 8) * kToByte, clamp_to(z, 8) * kToByte, hsl);
        doubleHSLtoRGB(wrap_hue_degrees(h0 + hsl[0]), clamp_to(p3 * hsl[1], 255), clamp_to(p2 * hsl[2], 255), rgb);
        for (int c = 0; c < 3; ++c) o[c] = rgb[c] * kByteToColour;
        o[3] = w;
    });
}

void BM_WColourShiftNode(benchmark::State& s) { run_node(s, kF43, 24); }
void BM_WColourShiftInline(benchmark::State& s) {
    auto n = node_of(kF43, 24);
    // The three gains are worked out once: each sample then multiplies them by its own w, which
    // makes the colour shift follow the fourth input.
    const double H = 60 * n->params[0], S = 32 * n->params[2], p2 = n->params[1];
    run_inline<3>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        if (empty_xw(x, y, z, w)) {
            o[0] = o[1] = o[2] = gINFINITY;
            return;
        }
        double hsl[3], rgb[3];
        doubleRGBtoHSL(kToByte * x, kToByte * y, kToByte * z, hsl);
        // The added 360 keeps the hue positive for shifts down to a full turn backwards. The
        // lightness term blends between L and L × w: p2 = 0 leaves L alone and p2 = 1 gives L × w.
        doubleHSLtoRGB(wrap_hue_degrees(hsl[0] + H * w + 360), clamp_to(hsl[1] + S * w, 255),
                       clamp_to(hsl[2] + p2 * (hsl[2] * w - hsl[2]), 255), rgb);
        for (int c = 0; c < 3; ++c) o[c] = rgb[c] * kByteToColour;
    });
}

void BM_RGBMixNode(benchmark::State& s) { run_node(s, kF43, 0); }
void BM_RGBMixInline(benchmark::State& s) {
    auto n = node_of(kF43, 0);
    const double p1 = n->params[0], p2 = n->params[1];
    // A pointer is captured, so the by-value lambda does not carry a copy of the palette.
    const cpalette* palette = &fixture().world->tables.palette;
    run_inline<3>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        if (empty_xw(x, y, z, w)) {
            o[0] = o[1] = o[2] = gINFINITY;
            return;
        }
        double c[3];
        // The palette position comes from w alone, so the colour added to x, y and z is
        // independent of them. It arrives in bytes and is scaled to colour units before the
        // weights p1 and p2 apply.
        fvcolorgradient(palette, w / 4, c);
        o[0] = p1 * x + p2 * c[0] * kByteToColour;
        o[1] = p1 * y + p2 * c[1] * kByteToColour;
        o[2] = p1 * z + p2 * c[2] * kByteToColour;
    });
}

void BM_AlphaGradientNode(benchmark::State& s) { run_node(s, kF44, 14); }
void BM_AlphaGradientInline(benchmark::State& s) {
    auto n = node_of(kF44, 14);
    const double p1 = n->params[0], G = n->params[1] / 4, p3 = n->params[2];
    const cpalette* palette = &fixture().world->tables.palette;
    run_inline<4>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        // A zero is passed in place of w, so an empty w does not blank the sample; it is dealt
        // with separately below.
        if (!four_input_sample_present<kNoTest>(x, y, z, 0.0)) {
            o[0] = o[1] = o[2] = o[3] = gINFINITY;
            return;
        }
        // This colour stays in use when w is empty, because the gradient is only read for w below
        // gINFINITY. A NaN w fails that comparison as well.
        double g[3] = {128, 128, 255};
        if (w < gINFINITY) fbeziercolorgradient(palette, G * w + p3, g);
        // A blend by p1: 0 keeps the input colour and 1 replaces it with the gradient's, while w
        // passes through unchanged.
        o[0] = x + (g[0] * kByteToColour - x) * p1;
        o[1] = y + (g[1] * kByteToColour - y) * p1;
        o[2] = z + (g[2] * kByteToColour - z) * p1;
        o[3] = w;
    });
}

void BM_WDisplaces6Node(benchmark::State& s) { run_node(s, kF43, 29, 6); }
// Turns each point in the plane through the y axis and itself, by w × pi / 16, so w = 8 is a
// quarter turn. A is how much of the movement is applied.
void BM_WDisplaces6Inline(benchmark::State& s) {
    auto n = node_of(kF43, 29, 6);
    const double A = n->params[1];
    run_inline<3>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        if (empty_xw(x, y, z, w)) {
            o[0] = o[1] = o[2] = gINFINITY;
            return;
        }
        const double r = std::sqrt(x * x + z * z);
        o[0] = x;
        o[1] = y;
        o[2] = z;
        // A point on the axis has no radial direction and would divide by zero below, so it is
        // left where it is.
        if (!(r > 0)) return;
        const double t = w * kPi / 16, c = std::cos(t), sn = std::sin(t);
        // x and z take the same relative change q, which keeps the direction around the axis. With
        // (3, 0, 4), w = 8 and A = 1, r is 5, y1 is 5, r1 is 0 and q is -1, so the point lands on
        // (0, 5, 0).
        const double y1 = r * sn + y * c, r1 = r * c - y * sn, q = (r1 - r) / r;
        o[0] = x + A * x * q;
        o[1] = y + A * (y1 - y);
        o[2] = z + A * z * q;
    });
}

// The packed alpha composite: A and B on packed links, alpha and w scalars.
void BM_PackedAlphaNode(benchmark::State& s) {
    Fixture& f = fixture();
    auto node = node_of(kF43, 14);
    // Marks the first two inputs as packed links. Each then needs just the address of its first
    // channel, and the loop sets the pointers itself because run_prepared supplies only scalar
    // rows.
    node->inputModes[0] = node->inputModes[1] = 2;
    LaneSlot& slot = node->lanes[0];
    for (auto _ : s) {
        for (int r = 0; r < kRows; ++r)
            for (int b = 0; b < kRow; b += kBlock) {
                slot.inputs[0] = f.packed[0][r][b / kBlock][0];
                slot.inputs[1] = f.packed[1][r][b / kBlock][0];
                slot.inputs[2] = f.in[2][r] + b;
                slot.inputs[3] = f.in[3][r] + b;
                node->eval(node.get(), 0);
                for (int o = 0; o < 3; ++o) std::memcpy(f.out[o] + b, slot.outputs[o], sizeof slot.outputs[o]);
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}
void BM_PackedAlphaInline(benchmark::State& s) {
    Fixture& f = fixture();
    auto n = node_of(kF43, 14);
    // T is where the blend starts and F how wide it is. The floor of 0.0625 keeps the division by
    // F defined when the second parameter is 0.
    const double T = 8 * n->params[0], F = std::max(8 * n->params[1], 0.0625), p3 = n->params[2];
    // A NaN fails both comparisons, so it counts as not finite along with the infinities.
    auto finite = [](double v) { return v <= DBL_MAX && v >= -DBL_MAX; };
    for (auto _ : s) {
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                const auto& pa = f.packed[0][r][i / kBlock];
                const auto& pb = f.packed[1][r][i / kBlock];
                const int k = i % kBlock;
                double A[3] = {pa[0][k], pa[1][k], pa[2][k]}, B[3] = {pb[0][k], pb[1][k], pb[2][k]};
                // A colour is empty when any channel is not finite, or when its first channel has
                // reached gINFINITY.
                const bool ae = !(finite(A[0]) && finite(A[1]) && finite(A[2])) || A[0] >= gINFINITY;
                const bool be = !(finite(B[0]) && finite(B[1]) && finite(B[2])) || B[0] >= gINFINITY;
                // Stays as the result when both colours are empty, and w is then not looked at.
                double S[3] = {gINFINITY, gINFINITY, gINFINITY};
                if (!(ae && be)) {
                    double a = f.in[2][r][i];
                    // A missing alpha becomes the upper end of the blend, which selects B in full.
                    if (!finite(a) || a >= gINFINITY) a = T + F;
                    if (ae) A[0] = A[1] = A[2] = 0;
                    // An empty B is tested first, so A is kept whatever the alpha. Otherwise the
                    // blend is linear: with T = 4, F = 2 and a = 5 the result is halfway between A
                    // and B.
                    for (int c = 0; c < 3; ++c)
                        S[c] = be || a <= T ? A[c] : a >= T + F ? B[c] : A[c] + (B[c] - A[c]) * (a - T) / F;
                    const double w = f.in[3][r][i];
                    if (finite(w) && w < gINFINITY) {
                        // w scales the brightness around 4. With p3 = 1, w = 4 gives 1, w = 0
                        // gives 0 and w = 8 gives 2, the upper limit; an empty w skips the step.
                        const double m = std::clamp(1 + p3 * (w / 4 - 1), 0.0, 2.0);
                        for (double& c : S) c *= m;
                    }
                }
                for (int c = 0; c < 3; ++c) f.out[c][i] = S[c];
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

void BM_ContrastNode(benchmark::State& s) { run_node(s, kF44, 15); }
void BM_ContrastInline(benchmark::State& s) {
    // Gains of 1 and offsets of 0 reduce the formula to a clamp to 0..8 with w passed through.
    // They are written out here and not read from a node.
    const double p1 = 1, p2 = 1, K = 0, M = 0;
    run_inline<4>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        // Only y and z can make the whole sample empty. x and w are replaced by zeros in this test
        // because each has a fallback of its own further down.
        if (!four_input_sample_present<kNoTest>(0.0, y, z, 0.0)) {
            o[0] = o[1] = 4;
            o[2] = 8;
            o[3] = gINFINITY;
            return;
        }
        const bool xe = !(x < gINFINITY && x >= -DBL_MAX);
        o[0] = xe ? 4 : clamp_to(p1 * x + K, 8);
        o[1] = xe ? 4 : clamp_to(p1 * y + K, 8);
        o[2] = xe ? 8 : clamp_to(p1 * z + K, 8);
        o[3] = (!(w < gINFINITY && w >= -DBL_MAX) ? -8 : w) * p2 + M;
    });
}

// --- holders, memories and loopers -------------------------------------------

// Each block's inputs copied into four fixed arrays the node reads (a holder
// wires its inner tree to its input arrays once, on compile), then the node
// evaluated and its outputs kept.
struct CopiedInputs {
    alignas(64) double in[4][kBlock];
};
// The caller has to have pointed the node's inputs at these buffers already; here only their
// contents change. Both sides of the holder ratio go through this function, so the copying weighs
// equally on them.
void run_copied(benchmark::State& state, gfunc* node, CopiedInputs& buffers) {
    Fixture& f = fixture();
    const int outs = outputs_of(node->type);
    LaneSlot& slot = node->lanes[0];
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int b = 0; b < kRow; b += kBlock) {
                for (int i = 0; i < 4; ++i) std::memcpy(buffers.in[i], f.in[i][r] + b, sizeof buffers.in[i]);
                node->eval(node, 0);
                for (int o = 0; o < outs; ++o) std::memcpy(f.out[o] + b, slot.outputs[o], sizeof slot.outputs[o]);
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

// The f44 holder (Recursion 0, switch off) around one " XYZ Scale", against
// that node alone.
void BM_F44HolderNode(benchmark::State& s) {
    static CopiedInputs buffers;
    // Declared before the holder, which keeps only a raw pointer to it. Locals are destroyed in
    // reverse order, so the holder goes first.
    auto inner = std::make_unique<smalltree>();
    gfunc* scale = &inner->nodes[inner->count++];
    scale->world = fixture().world.get();
    scale->tree = inner.get();
    setFunc(scale, kF44, 0, 0);
    // The inner node's four inputs select the holder's four inputs, in order.
    for (int i = 0; i < 4; ++i) scale->selectors[i] = static_cast<int16_t>(kSelectorFirstHolderInput + i);
    auto holder = node_of(kF44, kHolderId);
    // The input pointers, inner tree and parameters have to be in place before the compile
    // message, since that is when the wiring is made.
    for (int i = 0; i < 4; ++i) holder->lanes[0].inputs[i] = buffers.in[i];
    holder->innerTree = inner.get();
    holder->optionMode = 1;
    holder->params[1] = 0;
    SendHandlerMessage(holder.get(), kMsgCompile);
    SendHandlerMessage(scale, kMsgPrepare);
    run_copied(s, holder.get(), buffers);
}
// The baseline: the same inner node with the same copied inputs, fed directly, so the difference
// in time is what the holder adds.
void BM_F44HolderInnerNode(benchmark::State& s) {
    static CopiedInputs buffers;
    auto scale = node_of(kF44, 0);
    for (int i = 0; i < 4; ++i) scale->lanes[0].inputs[i] = buffers.in[i];
    run_copied(s, scale.get(), buffers);
}

// f44 " Memory w Max" outside a loop (it starts again every block) against
// the same reset and fold written as a plain loop.
void BM_MemMaxNode(benchmark::State& s) { run_node(s, kF44, 8); }
void BM_MemMaxInline(benchmark::State& s) {
    auto n = node_of(kF44, 8);
    // The division is done once here, so each sample multiplies by Q.
    const double level = n->params[0], feather = n->params[1], Q = 1 / feather;
    const vec3 bg = background_colour_units(fixture().world.get());
    run_inline<4>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        // These are the values a fresh memory starts from: the background colour and a very low
        // height. An empty sample returns with them unchanged.
        o[0] = bg.x;
        o[1] = bg.y;
        o[2] = bg.z;
        o[3] = -800000;
        if (empty_xw(x, y, z, w)) return;
        const double top = o[3] + level;
        double t = 0, kept = top;
        // Compares w with the remembered height, a quarter of the feather early, so the change
        // from old to new is rounded.
        const double d = w + feather / 4 - top;
        if (d > 0) {
            const double e = d * Q;
            // Both branches meet at e = 0.5, where w = top + feather / 4: the colour weight is 1
            // and the kept height equals w. With feather = 1 and w = top, e is 0.25, so the weight
            // is 0.5 and the height top + 0.0625.
            if (e < 0.5) {
                t = 2 * e;
                kept = top + feather * e * e;
            } else {
                t = 1;
                kept = w;
            }
        }
        o[3] = kept;
        // The colour moves towards the sample by the same weight that decided the height, so
        // colour and height change over together.
        o[0] += t * (x - o[0]);
        o[1] += t * (y - o[1]);
        o[2] += t * (z - o[2]);
    });
}

// A looper in a small main tree: F = w Offset, G = w Rotate, the body an
// f44 " Memory Add" on the looper's outputs.
struct LoopBench {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    // These point into the world's node array and are owned by it, so they are valid as long as
    // world is.
    gfunc *F, *G, *looper, *memory;
    explicit LoopBench(short id, double iterations) {
        prepare_bench_world(world.get(), kPixelScale);
        // Takes the next free node of the tree and leaves it unprepared, because the parameters
        // and links are set first.
        auto add = [&](short type, short nodeId) {
            gfunc* n = &world->nodes[world->count++];
            n->world = world.get();
            n->tree = world.get();
            setFunc(n, type, nodeId, 0);
            for (int i = 0; i < 4; ++i) n->inputModes[i] = kInputVarying;
            return n;
        };
        F = add(kF43, 5);
        G = add(kF43, 7);
        looper = add(kF43, id);
        memory = add(kF44, 11);
        G->params[0] = 0.3;
        Fixture& f = fixture();
        // F and G both read the first block of row 0. A looper iteration therefore works on one
        // block, and the cost measured is that of the repeated passes.
        for (int i = 0; i < 4; ++i) F->lanes[0].inputs[i] = G->lanes[0].inputs[i] = f.in[i][0];
        looper->fathers[0] = F;
        looper->fathers[2] = G;
        looper->loopFlags = 1;
        looper->loopIndex = 1;
        memory->loopFlags = 3;
        // The memory reads the looper's outputs directly, so writing those and evaluating the
        // memory feeds it one pass. Its fourth input repeats the first output.
        for (int i = 0; i < 3; ++i) memory->lanes[0].inputs[i] = looper->lanes[0].outputs[i];
        memory->lanes[0].inputs[3] = looper->lanes[0].outputs[0];
        looper->params[0] = iterations;
        // Sent after the two functions are linked and the iteration count is set. The other nodes
        // are prepared next, before their first evaluation.
        SendHandlerMessage(looper, kMsgCompile);
        for (gfunc* n : {F, G, memory}) SendHandlerMessage(n, kMsgPrepare);
        // One evaluation each fills the output arrays, which the inline loops use as starting
        // points before they evaluate anything.
        F->eval(F, 0);
        G->eval(G, 0);
    }
    int16_t& counter() { return world->loopCounters[0]; }
    // F's and G's first inputs read their own outputs; the count starts at 0.
    double* saved[2][2] = {};
    // From here on, evaluating F or G applies it to its own last result, which is one step of the
    // iteration; inputs 2 and 3 keep their sources. There is one set of saved pointers, so restore
    // has to come before the next redirect.
    void redirect() {
        gfunc* fg[2] = {F, G};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                saved[i][j] = fg[i]->lanes[0].inputs[j];
                fg[i]->lanes[0].inputs[j] = fg[i]->lanes[0].outputs[j];
            }
        counter() = 0;
    }
    void restore() {
        gfunc* fg[2] = {F, G};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) fg[i]->lanes[0].inputs[j] = saved[i][j];
    }
    // Shows one result to the memory: copies g's point and the scaled count into the looper's
    // outputs, evaluates the memory, and only then raises the count, so the first pass is numbered
    // 0.
    void pass(const gfunc* g) {
        LaneSlot& s = looper->lanes[0];
        const double count = counter() * looper->params[1];
        for (int k = 0; k < kBlock; ++k) {
            s.outputs[0][k] = g->lanes[0].outputs[0][k];
            s.outputs[1][k] = g->lanes[0].outputs[1][k];
            s.outputs[2][k] = count;
        }
        memory->eval(memory, 0);
        ++counter();
    }
    // Applies F and then G to the same point and recurses on each result until d reaches 0. Each
    // level makes two passes and two calls, so depth d makes 2^(d+2) - 2 passes: 2 at depth 0 and
    // 254 at depth 6.
    void cross(double* X, double* Y, int d) {
        // X and Y may be F's or G's own output arrays, which the evaluations below overwrite, so
        // the starting point is copied first.
        double X0[kBlock], Y0[kBlock];
        std::memcpy(X0, X, sizeof X0);
        std::memcpy(Y0, Y, sizeof Y0);
        std::memcpy(F->lanes[0].outputs[0], X0, sizeof X0);
        std::memcpy(F->lanes[0].outputs[1], Y0, sizeof Y0);
        F->eval(F, 0);
        // Kept because F's recursion moves the counter on. If F's pass is number n, G's is n + 1
        // however deep the recursion went.
        const int16_t c1 = static_cast<int16_t>(counter() + 1);
        pass(F);
        if (d) cross(F->lanes[0].outputs[0], F->lanes[0].outputs[1], d - 1);
        std::memcpy(G->lanes[0].outputs[0], X0, sizeof X0);
        std::memcpy(G->lanes[0].outputs[1], Y0, sizeof Y0);
        G->eval(G, 0);
        counter() = c1;
        pass(G);
        if (d) cross(G->lanes[0].outputs[0], G->lanes[0].outputs[1], d - 1);
        // Gives the caller its point back as it was, even when X and Y are output arrays used by
        // the deeper calls.
        std::memcpy(X, X0, sizeof X0);
        std::memcpy(Y, Y0, sizeof Y0);
    }
};

// The looper evaluates its functions itself, so a single call covers all passes. Only the memory's
// outputs are kept as the result.
void run_looper_node(benchmark::State& s, short id, double iterations) {
    LoopBench b(id, iterations);
    for (auto _ : s) {
        b.looper->eval(b.looper, 0);
        benchmark::DoNotOptimize(b.memory->lanes[0].outputs);
    }
}
void BM_LooperNode(benchmark::State& s) { run_looper_node(s, 26, 8); }
// The same calls, copies and swaps written out: F's and G's first inputs
// point at their outputs, nine applications of G around nine of F.
void BM_LooperInline(benchmark::State& s) {
    // The same id and iteration count as the node benchmark: 9 × 9 gives 81 evaluations of F, each
    // followed by the memory, and 9 of G.
    LoopBench b(26, 8);
    for (auto _ : s) {
        b.redirect();
        for (int a = 0; a <= 8; ++a) {
            // Starts the inner run of F at G's current point. G is evaluated only after that run,
            // so its output is still unchanged here.
            std::memcpy(b.F->lanes[0].outputs[0], b.G->lanes[0].outputs[0], sizeof(double) * kBlock);
            std::memcpy(b.F->lanes[0].outputs[1], b.G->lanes[0].outputs[1], sizeof(double) * kBlock);
            for (int i = 0; i <= 8; ++i) {
                b.F->eval(b.F, 0);
                // The count is not reset between inner runs; it climbs from 0 to 80 over the whole
                // iteration.
                b.pass(b.F);
            }
            b.G->eval(b.G, 0);
        }
        b.restore();
        benchmark::DoNotOptimize(b.memory->lanes[0].outputs);
    }
}

void BM_CrossLooperNode(benchmark::State& s) { run_looper_node(s, 28, 6); }
void BM_CrossLooperInline(benchmark::State& s) {
    LoopBench b(28, 6);
    for (auto _ : s) {
        // The start has to be read through F's input pointers before redirect, which turns them
        // towards F's outputs.
        double X[kBlock], Y[kBlock];
        std::memcpy(X, b.F->lanes[0].inputs[0], sizeof X);
        std::memcpy(Y, b.F->lanes[0].inputs[1], sizeof Y);
        b.redirect();
        b.cross(X, Y, 6);
        b.restore();
        benchmark::DoNotOptimize(b.memory->lanes[0].outputs);
    }
}

// The registered names are the plain function names, and main refers to them by those strings, so
// a renamed benchmark has to be renamed there too.
BENCHMARK(BM_F44HolderNode);
BENCHMARK(BM_F44HolderInnerNode);
BENCHMARK(BM_MemMaxNode);
BENCHMARK(BM_MemMaxInline);
BENCHMARK(BM_LooperNode);
BENCHMARK(BM_LooperInline);
BENCHMARK(BM_CrossLooperNode);
BENCHMARK(BM_CrossLooperInline);
BENCHMARK(BM_RndMixNode);
BENCHMARK(BM_RndMixInline);
BENCHMARK(BM_PerlinNode);
BENCHMARK(BM_PerlinInline);
BENCHMARK(BM_WFractalNode);
BENCHMARK(BM_WFractalInline);
BENCHMARK(BM_FacetMixNode);
BENCHMARK(BM_FacetMixInline);
BENCHMARK(BM_Mandel2Node);
BENCHMARK(BM_Mandel2Inline);
BENCHMARK(BM_MixNode);
BENCHMARK(BM_MixInline);
BENCHMARK(BM_AddNode);
BENCHMARK(BM_AddInline);
BENCHMARK(BM_ColourShiftNode);
BENCHMARK(BM_ColourShiftInline);
BENCHMARK(BM_WColourShiftNode);
BENCHMARK(BM_WColourShiftInline);
BENCHMARK(BM_RGBMixNode);
BENCHMARK(BM_RGBMixInline);
BENCHMARK(BM_AlphaGradientNode);
BENCHMARK(BM_AlphaGradientInline);
BENCHMARK(BM_WDisplaces6Node);
BENCHMARK(BM_WDisplaces6Inline);
BENCHMARK(BM_PackedAlphaNode);
BENCHMARK(BM_PackedAlphaInline);
BENCHMARK(BM_ContrastNode);
BENCHMARK(BM_ContrastInline);

// --- tree structures -------------------------------------------------------

// Types 1 and 9 with two segments, at level 1 (the bench tree's counter is 0).
std::unique_ptr<gfunc> tree_struct_node(uint8_t type) {
    // node_of has prepared the node with its defaults already; the type and option set afterwards
    // need the second prepare to reach the work record.
    auto node = node_of(kF43, 30);
    node->componentFlag = type;
    node->optionMode = 2;
    SendHandlerMessage(node.get(), kMsgPrepare);
    return node;
}
void BM_TreeStructNode(benchmark::State& state) {
    Fixture& f = fixture();
    // Both types run in each iteration, as they do in the sample loop, so one ratio covers the two
    // together.
    std::unique_ptr<gfunc> nodes[2] = {tree_struct_node(1), tree_struct_node(9)};
    for (auto _ : state) {
        for (auto& node : nodes) {
            LaneSlot& slot = node->lanes[0];
            for (int r = 0; r < kRows; ++r)
                for (int b = 0; b < kRow; b += kBlock) {
                    for (int i = 0; i < 4; ++i) slot.inputs[i] = f.in[i][r] + b;
                    node->eval(node.get(), 0);
                    for (int o = 0; o < 3; ++o) std::memcpy(f.out[o] + b, slot.outputs[o], sizeof slot.outputs[o]);
                }
        }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}
// The same per-sample work in a plain loop, with the node's empty tests and
// its remembered values read and written as doubles.
void BM_TreeStructSampleLoop(benchmark::State& state) {
    Fixture& f = fixture();
    TreeStructWork works[2];
    // The node is a temporary that is destroyed at the end of this statement, so its work record
    // is copied and not referred to.
    for (int t = 0; t < 2; ++t) works[t] = *work_as<TreeStructWork>(tree_struct_node(t == 0 ? 1 : 9).get());
    const TreeStructPass pass{1, tables()->perm};
    // Two remembered values for each column. They start at zero, carry over between rows, types
    // and iterations, and are left alone by empty samples.
    alignas(64) static double M[kRow], N[kRow];
    for (auto _ : state) {
        for (const TreeStructWork& k : works)
            for (int r = 0; r < kRows; ++r)
                for (int i = 0; i < kRow; ++i) {
                    const double x = f.in[0][r][i], y = f.in[1][r][i], z = f.in[2][r][i], w = f.in[3][r][i];
                    double o[3];
                    if (empty_xw(x, y, z, w)) {
                        o[0] = o[1] = o[2] = gINFINITY;
                    } else {
                        // Converted to 16-bit integers, saturating, for the call and stored as
                        // doubles again after it, which costs the same conversions as keeping them
                        // in arrays of doubles.
                        int16_t m = sat_trunc_i16(M[i]), n = sat_trunc_i16(N[i]);
                        f43_treestruct_sample(k, pass, x, y, z, w, m, n, o);
                        // A finite value minus itself is 0, while an infinity or a NaN gives NaN,
                        // and NaN differs from 0. One comparison thus blanks the sample if any of
                        // the three outputs is not finite.
                        if ((o[0] - o[0]) + (o[1] - o[1]) + (o[2] - o[2]) != 0.0) o[0] = o[1] = o[2] = gINFINITY;
                        M[i] = m;
                        N[i] = n;
                    }
                    for (int c = 0; c < 3; ++c) f.out[c][i] = o[c];
                }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TreeStructNode);
BENCHMARK(BM_TreeStructSampleLoop);

// --- theme filter and city textures ------------------------------------------

std::unique_ptr<gfunc> prepared_node(short type, short id, double p1, double p2, double p3) {
    // The node arrives prepared with defaults, and the second prepare recomputes its work from the
    // three parameters set here.
    auto node = node_of(type, id);
    node->params[0] = p1;
    node->params[1] = p2;
    node->params[2] = p3;
    SendHandlerMessage(node.get(), kMsgPrepare);
    return node;
}
// Levels that put each theme's work in the fixture's altitudes.
constexpr double kRocksLevel = 0.5, kDensityLevel = 0.5, kVeggyLevel = 0.34, kBeachLevel = 0.5;

// The first parameter selects the theme: 0 here, and 3, 6 and 8 in the benchmarks below. The
// second is the theme's level.
void BM_ThemeRocksNode(benchmark::State& s) { run_prepared(s, prepared_node(kF44, 17, 0, kRocksLevel, 1)); }
void BM_ThemeRocksInline(benchmark::State& s) {
    const ThemeWork W = *work_as<ThemeWork>(prepared_node(kF44, 17, 0, kRocksLevel, 1).get());
    // Lane state for the driver call below, set once ahead of the loop because this formula does
    // not change it.
    lane0()->scratch[0] = 0.9;
    run_inline<4>(s, [=](double X, double Y, double r, double g, double b, double w, double* o) {
        // The input passes through first, so both early returns leave the sample as it came.
        o[0] = r, o[1] = g, o[2] = b, o[3] = w;
        // The rock threshold rises slowly with w and is roughened by noise. It is capped at 0.125,
        // and below -1 the sample returns before the costly octave driver runs.
        double t = std::fabs(frandom1D_balanced(tables(), 0.13 * w)) * 0.001171875 + 0.01 * w + W.B;
        if (t >= 0.125) t = 0.125;
        if (t < -1) return;
        double h = w;
        MFPswscalarA2_procptr(lane0(), fp1fracturedrocks, X, Y, w, 0.9, W.C, 0.333 * kPixelScale, 0.45, &h);
        const double f = t + theme_ease(h);
        if (!(f > 0)) return;
        // The grey brightens with f and levels off without a step: at f = 0.25 the ramp gives 2 +
        // 2.5 = 4.5.
        o[0] = o[1] = o[2] = 4 * f > 1 ? 4.5 : 2 + 10 * f;
        o[3] = w + W.A * f;
    });
}

void BM_ThemeDensityANode(benchmark::State& s) { run_prepared(s, prepared_node(kF44, 17, 3, kDensityLevel, 1)); }
void BM_ThemeDensityAInline(benchmark::State& s) {
    const ThemeWork W = *work_as<ThemeWork>(prepared_node(kF44, 17, 3, kDensityLevel, 1).get());
    fractalsinfos* fi = lane0();
    fi->scratch[0] = 0.9;
    run_inline<4>(s, [=](double X, double Y, double r, double g, double b, double w, double* o) {
        o[0] = r, o[1] = g, o[2] = b;
        const double d = ((0.09 * X + (w - W.B)) * 0.25 + 0.02 * Y) * W.p3 * 0.5;
        const double D = theme_density(tables(), d);
        double h = d, c, gr, E;
        // Turns the octaves by 90 degrees for this theme. The setting lives in the shared lane, so
        // the 30-degree one is put back below, before anything else uses it.
        fi->rotsin = 1, fi->rotcos = 0;
        // The sign of the density picks one of two rock patterns, with different frequencies and X
        // and Y swapped between them. c keeps that sign, capped at 1 above, for the choice of
        // colour.
        if (D >= 0) {
            MFPswscalarA2_procptr(fi, fp1fracturedrocksC, Y, X, d, 1.3, W.C, 0.333 * kPixelScale, 0.5, &h);
            E = D * (1 + h * W.A);
            c = std::min(E, 1.0);
            gr = 0.5 * h;
        } else {
            c = D;
            MFPswscalarA2_procptr(fi, fp1fracturedrocksB, X, Y, d, 1.8, W.C, 0.333 * kPixelScale, 0.5, &h);
            const double k = 0.5 * h >= 1 ? 0 : (theme_ease(0.5 * h) - 1) * W.A;
            E = D * (1 - k);
            gr = 0.25 * h;
        }
        fi->rotsin = 0.5, fi->rotcos = 0.8660254037844386;
        gr = std::min(gr, 1.0);
        // The sign of c chooses between the two tints and its size is the blend weight; at exactly
        // 0 the input colour stays.
        if (c < 0) {
            const double v = 1 + 6 * gr;
            theme_colour_towards(o, v, 0.6 * v, 0.4 * v, -c);
        } else if (c > 0) {
            const double v = 2 + 5 * gr;
            theme_colour_towards(o, v, 0.9 * v, 0.7 * v, c);
        }
        o[3] = w + 2 * E;
    });
}

void BM_ThemeVeggyNode(benchmark::State& s) { run_prepared(s, prepared_node(kF44, 17, 6, kVeggyLevel, 1)); }
void BM_ThemeVeggyInline(benchmark::State& s) {
    const ThemeWork W = *work_as<ThemeWork>(prepared_node(kF44, 17, 6, kVeggyLevel, 1).get());
    fractalsinfos* fi = lane0();
    // With a scale of 256, Q is -192 / 54.4, about -3.5. The fine speckle below is therefore
    // computed and its fade for Q > 0 is not applied.
    const double A = W.A, R = kPixelScale, Q = (64 - R) / 54.4;
    run_inline<4>(s, [=](double X, double Y, double r, double g, double b, double w, double* o) {
        o[0] = r, o[1] = g, o[2] = b;
        double n1, n2;
        fPerlinNoise2D_DBL(tables(), 0.015625 * X, 0.016666666666666666 * Y, &n1, &n2, 0.001953125);
        const double e = w - W.B;
        double m = n1 + 0.333;
        // Foliage thins out below 6A and above 40A; at a height between the two only the noise
        // decides. The grass measure bm follows the same two heights with its own slopes.
        if (e < 6 * A) m += 0.2 * (e - 6 * A);
        if (e > 40 * A) m -= 0.02 * (e - 40 * A);
        const double rho = std::fabs(frandom1D_balanced(tables(), 0.1 * e)) * 0.00146484375;
        double bm = e < 6 * A ? 1 + 0.3 * (e - 6 * A) : 1;
        if (e + n2 > 40 * A + 2) bm -= 0.02 * (e + n2 - 40 * A - 2);
        double h = 0, sg = 0;
        if (bm > 0) {
            // A rotation of about 7 degrees for the grass octaves only; the 30-degree one is
            // restored straight after the call, since the foliage driver further down uses the
            // same lane.
            fi->rotsin = 0.121869343405148, fi->rotcos = 0.992546151641322;
            MFPuscalar_procptr(fi, fp1fractgrass, X, Y, e, 1.25, 0.03125, std::min(R, 0.25), 0.5, &h);
            fi->rotsin = 0.5, fi->rotcos = 0.8660254037844386;
            sg = theme_smooth(1.5 * bm);
        }
        double G = 0;
        if (Q < 1) {
            const double g1 = std::fabs(frandom2DUnit(tables(), 32 * (X + Y), 96 * Y));
            const double g2 = std::fabs(frandom2DUnit(tables(), 144 * (X + Y), 240 * Y));
            G = 1.25 * g1 * g2 - 0.35;
            if (Q > 0) G *= 1 - Q;
        }
        double S = w + sg * ((0.03 * G + h) * A + 1);
        if (sg > 0) {
            // fi->result is what the grass driver left behind. sg is above 0 only if that driver
            // ran for this sample, so the value is not an older one.
            double V = G + (0.5 * h + 0.4 * fi->result) * (1 + G), v;
            // The brightness is capped where the ramp ends: 4 × 1 + 3 = 7, so there is no step at
            // V = 1.
            if (V >= 1) V = 1, v = 7;
            else v = 4 * V + 3;
            const double kappa = 0.5 + 0.7 * std::fabs(n2);
            double grass[3] = {kappa * v + 2 * rho, v, v * (0.5 * rho + 0.2)};
            if (m > -0.1) {
                const double u = 1 + 2.5 * V;
                theme_colour_towards(grass, (0.4 + std::fabs(n2)) * u, u, 0.2 * u, std::min(2 * (m + 0.1), 1.0));
            }
            theme_colour_towards(o, grass[0], grass[1], grass[2], sg);
        }
        if (m > 0) {
            // Has to be written before the driver call for each sample, since n2 changes with the
            // position.
            fi->scratch[0] = n2;
            vec4 c{0, 0, 0, 0};
            MFPV4d_procptr(fi, fp4fractfoliage, X, Y, e, 0, 1.25, 8 * W.C, R, 0.45, &c);
            // The leaves are raised against the surface that already includes the grass, and the
            // coverage returned is also the weight of their colour.
            const SoftRise leaves = theme_soft_rise((w + m) + A * (c.x * std::min(8 * m, 2.5) - 0.4), S, 5);
            S = leaves.altitude;
            theme_colour_towards(o, c.y, c.z, c.w, leaves.coverage);
        }
        o[3] = S;
    });
}

void BM_ThemeWideBeachNode(benchmark::State& s) { run_prepared(s, prepared_node(kF44, 17, 8, kBeachLevel, 1)); }
void BM_ThemeWideBeachInline(benchmark::State& s) {
    const ThemeWork W = *work_as<ThemeWork>(prepared_node(kF44, 17, 8, kBeachLevel, 1).get());
    fractalsinfos* fi = lane0();
    // With a scale of 256, Q is -340, so the ripples are computed at full strength.
    const double R = kPixelScale, Q = (1 - R) / 0.75;
    run_inline<4>(s, [=](double X, double Y, double r, double g, double b, double w, double* o) {
        o[0] = r, o[1] = g, o[2] = b;
        double n1, n2;
        fPerlinNoise2D_DBL(tables(), 0.0032 * X, 0.0032 * Y, &n1, &n2, 0.00390625);
        double e = w - W.B;
        // Higher ground gets fewer stones and fewer dunes, the dunes fading twice as fast.
        if (e > 0) n1 -= 0.05 * e, n2 -= 0.1 * e;
        n1 = std::min(n1, 0.7);
        n2 += 0.25;
        if (e < 1) {
            // The beach fades in from e = 1 downwards and pulls the height towards a slope five
            // times flatter. Below -4 the target drops quadratically: e = -6 gives -1.2 - 2 =
            // -3.2.
            const double bw = theme_smooth(0.5 * (1 - e));
            double f = 0.2 * e;
            if (e < -4) f -= 0.5 * (e + 4) * (e + 4);
            if (bw > 0) {
                e = e + bw * (f - e);
                theme_colour_towards(o, 7.9, 7.6, 6.8, bw);
            }
        }
        // Stays 0 where there are no dunes; the stone step below subtracts it, so high dunes bury
        // the stones.
        double Hd = 0;
        if (n2 > 0) {
            const double sigma = theme_smooth(n2), F = 16 * W.C;
            // A smooth minimum of two dune fields, the second being the first read at an offset.
            const double D = theme_smooth_min(fPerlinDunes(tables(), F * X, F * Y, 0.25),
                                              fPerlinDunes(tables(), F * X + 333.15, F * Y + 123.85, 0.25));
            double ripple = 0;
            if (Q < 1) {
                const double P = D + X;
                double rho = std::fabs(fUnitPerlinSaw2D(tables(), 0.5 * frandom1DUnit(tables(), P / 2) + P, Y - D));
                // Rounds off the low part of the ripple, whose floor becomes 0.25. Both sides give
                // 0.5 at rho = 0.5, so the curve has no step.
                if (rho < 0.5) rho = rho * rho + 0.25;
                if (Q > 0) rho *= 1 - Q;
                ripple = 0.05 * rho;
            }
            Hd = sigma * W.A * (D + ripple);
            e += Hd;
            if (sigma > 0) theme_colour_towards(o, 8, 7, 4.5, sigma);
        }
        if (n1 > 0) {
            vec4 c{0, 0, 0, 0};
            MFPV4d_procptr(fi, fp4fractStonesNoise, X, Y, w - W.B, 0, 1, 6 * W.p3, R, 0.5, &c);
            const SoftRise st = theme_soft_rise(e + 0.3 * W.A * (c.w + n1 - 1.2 - Hd), e, 20);
            e = st.altitude;
            theme_colour_towards(o, c.x, c.y, c.z, st.coverage);
        }
        // The work was done relative to the level W.B, which is added back here.
        o[3] = e + W.B;
    });
}

// The cities at a frequency that gives several cells per sample row, with
// plot codes 0..3 and heights a few storeys up.
constexpr double kCityFrequency = 0.25;
void BM_CityLightNode(benchmark::State& s) { run_prepared(s, prepared_node(kF42, 31, 2, 1, kCityFrequency)); }
void BM_CityLightInline(benchmark::State& s) {
    // 64 × 0.25 = 16 lattice units for each unit of input.
    const double f = 64 * kCityFrequency;
    run_inline<2>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        if (empty_complex(x, y, z, w)) {
            o[0] = o[1] = gINFINITY;
            return;
        }
        // z becomes the plot code, truncated towards zero and saturated to 16 bits. The array is
        // rebuilt for each sample.
        int16_t code[2] = {sat_trunc_i16(z), 1};
        const LightSample c =
            lattice_light_sample(tables(), f * x - 0.4375, f * w - 0.4375, f * y - 0.4375, LABTextureAR_City2, 3.0, code);
        o[0] = c.light;
        o[1] = c.reflection;
    });
}
void BM_CityTexturesNode(benchmark::State& s) { run_prepared(s, prepared_node(kF44, 16, 2, 0.25, kCityFrequency)); }
void BM_CityTexturesInline(benchmark::State& s) {
    // Kept alive for the whole run, because W refers to the work record inside the node instead of
    // copying it.
    auto node = prepared_node(kF44, 16, 2, 0.25, kCityFrequency);
    const CityTextureWork& W = *work_as<CityTextureWork>(node.get());
    const double f = W.f, shift = 15 * kCityFrequency;
    run_inline<4>(s, [&](double, double, double x, double y, double z, double w, double* o) {
        double U = f * x - 0.4375, V = f * y - 0.4375;
        const double H = f * w - 0.4375;
        const int16_t code = sat_trunc_i16(z);
        // Truncation goes towards zero, so H has to be -1 or lower, and likewise z, before the
        // plan is shifted. The shift is 15 × 0.25 = 3.75 on both axes.
        if (sat_trunc_i16(H) < 0 && code < 0) U += shift, V += shift;
        // Carries the code in and the colour and value out, so a fresh record is needed for each
        // sample.
        LatticeSample rec{code, 0, 3.0, 0, 0, 0.25};
        fmazeCityTexture(tables(), U, H, V, LABTexture_City2, W.table, &rec);
        o[0] = rec.red * kByteToColour;
        o[1] = rec.green * kByteToColour;
        o[2] = rec.blue * kByteToColour;
        o[3] = rec.value * 4;
    });
}

BENCHMARK(BM_ThemeRocksNode);
BENCHMARK(BM_ThemeRocksInline);
BENCHMARK(BM_ThemeDensityANode);
BENCHMARK(BM_ThemeDensityAInline);
BENCHMARK(BM_ThemeVeggyNode);
BENCHMARK(BM_ThemeVeggyInline);
BENCHMARK(BM_ThemeWideBeachNode);
BENCHMARK(BM_ThemeWideBeachInline);
BENCHMARK(BM_CityLightNode);
BENCHMARK(BM_CityLightInline);
BENCHMARK(BM_CityTexturesNode);
BENCHMARK(BM_CityTexturesInline);

}  // namespace

int main(int argc, char** argv) {
    // Each entry is a label, the benchmark measured and its baseline. The last two have to match
    // the registered names exactly.
    return run_and_report_ratios(argc, argv,
                                 {{"f41_RndMix_node_vs_inline", "BM_RndMixNode", "BM_RndMixInline"},
                                  {"f41_Perlin_node_vs_inline", "BM_PerlinNode", "BM_PerlinInline"},
                                  {"f41_wfractal_node_vs_inline", "BM_WFractalNode", "BM_WFractalInline"},
                                  {"f42_facetmix_node_vs_inline", "BM_FacetMixNode", "BM_FacetMixInline"},
                                  {"f42_mandel2_node_vs_inline", "BM_Mandel2Node", "BM_Mandel2Inline"},
                                  {"f41_mix_node_vs_inline", "BM_MixNode", "BM_MixInline"},
                                  {"f42_add_node_vs_inline", "BM_AddNode", "BM_AddInline"},
                                  {"f44_colorshift_node_vs_inline", "BM_ColourShiftNode", "BM_ColourShiftInline"},
                                  {"f43_wcolorshift_node_vs_inline", "BM_WColourShiftNode", "BM_WColourShiftInline"},
                                  {"f43_RGBmix_node_vs_inline", "BM_RGBMixNode", "BM_RGBMixInline"},
                                  {"f44_wgrad_node_vs_inline", "BM_AlphaGradientNode", "BM_AlphaGradientInline"},
                                  {"f43_wdisplaces_node_vs_inline", "BM_WDisplaces6Node", "BM_WDisplaces6Inline"},
                                  {"f43_packedalpha_mul_node_vs_loop", "BM_PackedAlphaNode", "BM_PackedAlphaInline"},
                                  {"f44_contrast_node_vs_loop", "BM_ContrastNode", "BM_ContrastInline"},
                                  {"f44_holder_vs_node", "BM_F44HolderNode", "BM_F44HolderInnerNode"},
                                  {"f44_memmax_node_vs_plain_loop", "BM_MemMaxNode", "BM_MemMaxInline"},
                                  {"f43_looper_vs_inline", "BM_LooperNode", "BM_LooperInline"},
                                  {"f43_crossloop_vs_inline", "BM_CrossLooperNode", "BM_CrossLooperInline"},
                                  {"f43_treestruct_node_vs_sample_loop", "BM_TreeStructNode", "BM_TreeStructSampleLoop"},
                                  {"theme_rocks_node_vs_inline", "BM_ThemeRocksNode", "BM_ThemeRocksInline"},
                                  {"theme_density_a_node_vs_inline", "BM_ThemeDensityANode", "BM_ThemeDensityAInline"},
                                  {"theme_grass_foliage_node_vs_inline", "BM_ThemeVeggyNode", "BM_ThemeVeggyInline"},
                                  {"theme_wide_beach_node_vs_inline", "BM_ThemeWideBeachNode", "BM_ThemeWideBeachInline"},
                                  {"city_light_node_vs_inline", "BM_CityLightNode", "BM_CityLightInline"},
                                  {"city_textures_node_vs_inline", "BM_CityTexturesNode", "BM_CityTexturesInline"}});
}
