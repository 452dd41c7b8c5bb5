// The spatial components through their node's evaluation function, block by
// block over rows of samples, against the same formulas written inline over
// the same points, in the same run.
//
// Targets: ratio ≥ 0.9 for the heavy components (fractal lines, Mandelbrot,
// density noises, fractal noise, multifractal, ocean, cellular, the f32
// displacement fractals), ≥ 0.75 for " Ax+By+Cz", " 3D Rotate" and
// " Packed RGB Add" (a fixed cost per block), ≥ 0.85 for " 3D density
// slices" against its feeder run directly on the same slices; ≥ 0.9 for the
// f33 vector noises (fractal displace, colour multifractal, caustics,
// turbulence), ≥ 0.75 for the cheap colour operations (contrast, shift).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "bench_ratio.h"
#include "colour/colour_models.h"
#include "components/shared/hue_wrap.h"
#include "noise/caustics_basis.h"
#include "bench_world.h"
#include "components/spatial/spatial_block.h"
#include "components/spatial/spatial_math.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "noise/accumulating_drivers.h"
#include "noise/cellular3d.h"
#include "noise/cloud_rock_bases.h"
#include "noise/spatial_noise_bases.h"
#include "noise/displacement_bases.h"
#include "noise/gradient_noise.h"
#include "noise/kv_tables.h"
#include "noise/lattice.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"

namespace {

// Has to be a multiple of kBlock: the node loops step through a row by whole blocks and copy a
// whole block at each step.
constexpr int kRow = 512;
constexpr int kRows = 4;
// Goes both into the shared world and into the inline formulas, so a change here reaches both
// sides of a ratio.
constexpr double kPixelScale = 256.0;

// Inputs, outputs and world shared by all the benchmarks here. The inputs are filled once and only
// read afterwards, while the out arrays are scratch space that each benchmark overwrites.
struct Fixture {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    alignas(64) double xs[kRow];
    alignas(64) double ys[kRows][kRow];
    alignas(64) double zs[kRows][kRow];
    alignas(64) double out[kRow];
    alignas(64) double out2[kRow];
    alignas(64) double out3[kRow];
    // Three packed colour links per block (three channels of 8 samples each),
    // as a colour-producing father's outputs lie.
    alignas(64) double packed[3][kRow / kBlock][3][kBlock];
    Fixture() {
        prepare_bench_world(world.get(), kPixelScale);
        // Steps of 1/128 from −1.999 to about 1.993. The added 0.001 keeps the samples off round
        // values: the middle one, i = 256, is 0.001 and not 0.
        for (int i = 0; i < kRow; ++i) xs[i] = (i - kRow / 2) * (4.0 / kRow) + 0.001;
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                // y is constant along a row and changes only between rows, from −0.9 in row 0 to
                // 0.393 in row 3; z varies along the row as well.
                ys[r][i] = r * 0.431 - 0.9;
                zs[r][i] = 0.25 * std::sin(i * 0.01) + r * 0.1;
            }
        // Values lie between 3 and 5, with a phase offset per input and per channel so that the
        // nine waves differ.
        for (int in = 0; in < 3; ++in)
            for (int b = 0; b < kRow / kBlock; ++b)
                for (int c = 0; c < 3; ++c)
                    for (int k = 0; k < kBlock; ++k) {
                        // The index runs on across blocks, so each wave continues from one block
                        // into the next. Only channel 0 carries the empty mark, since the inline
                        // form tests that channel alone.
                        const int i = b * kBlock + k;
                        // Every seventh sample of input 2 empty, so the bodies test emptiness.
                        packed[in][b][c][k] = in == 1 && c == 0 && i % 7 == 0 ? 1e250 : 4.0 + std::sin(i * 0.013 + in + 0.3 * c);
                    }
    }
};
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Builds a node outside any tree, ready to be evaluated by hand. It keeps plain pointers to the
// fixture's world, which is static and so outlives the benchmark functions that own the nodes.
// Preparation belongs here, ahead of the timed loops.
std::unique_ptr<gfunc> node_of(short id, double p1, double p2, double p3, short type = kF31) {
    Fixture& f = fixture();
    auto node = std::make_unique<gfunc>();
    node->world = f.world.get();
    node->tree = f.world.get();
    setFunc(node.get(), type, id, 0);
    node->params[0] = p1;
    node->params[1] = p2;
    node->params[2] = p3;
    // Sent after the type, id and parameters are in place, so the handler sees their final values.
    // A parameter changed later would not have been part of this preparation.
    SendHandlerMessage(node.get(), kMsgPrepare);
    // All three inputs start as varying; a caller that needs another mode overwrites it on the
    // returned node, as the packed add benchmark does.
    for (int i = 0; i < 3; ++i) node->inputModes[i] = kInputVarying;
    return node;
}

// The node block by block; an f32 node's second output is copied too. An
// f33 node's three stores into its own outputs stand for the inline form's
// three; its output 1 is copied out as for the one-output family.
void run_node(benchmark::State& state, short id, double p1, double p2, double p3, short type = kF31) {
    Fixture& f = fixture();
    auto node = node_of(id, p1, p2, p3, type);
    // Lane 0 throughout: the inputs are set in this slot, eval is called with lane 0, and the
    // results are read back from the same slot.
    LaneSlot& slot = node->lanes[0];
    const bool two = type == kF32;
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int b = 0; b < kRow; b += kBlock) {
                // Inputs are passed by pointer into the fixture's rows, with no copying, so the
                // node's extra cost over the inline form is the call and the output copy.
                slot.inputs[0] = f.xs + b;
                slot.inputs[1] = f.ys[r] + b;
                slot.inputs[2] = f.zs[r] + b;
                node->eval(node.get(), 0);
                // The copy matches the inline form's store into out. It moves one block of kBlock
                // doubles, so the 512 / kBlock steps fill the row exactly.
                std::memcpy(f.out + b, slot.outputs[0], sizeof slot.outputs[0]);
                if (two) std::memcpy(f.out2 + b, slot.outputs[1], sizeof slot.outputs[1]);
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::DoNotOptimize(f.out2);
        benchmark::DoNotOptimize(f.out3);
        // Makes the compiler assume that memory is read here, so it cannot drop the stores or
        // merge the work of successive iterations.
        benchmark::ClobberMemory();
    }
}
void run_node2(benchmark::State& state, short id, double p1, double p2, double p3) {
    run_node(state, id, p1, p2, p3, kF32);
}

// formula(x, y, z, &x', &y').
template <typename F>
void run_inline2(benchmark::State& state, F formula) {
    // The formula is a template parameter, so the compiler can inline it into the loop. It gets
    // the addresses of both outputs and has to write them itself; no emptiness test is made here,
    // so a formula that needs one carries it.
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) formula(f.xs[i], f.ys[r][i], f.zs[r][i], &f.out[i], &f.out2[i]);
        benchmark::DoNotOptimize(f.out);
        benchmark::DoNotOptimize(f.out2);
        benchmark::ClobberMemory();
    }
}

// Adapts a one-output formula to the two-output loop: the return value goes to out, the second
// address is ignored and out2 keeps its earlier content.
template <typename F>
void run_inline(benchmark::State& state, F formula) {
    run_inline2(state, [&](double x, double y, double z, double* o, double*) { *o = formula(x, y, z); });
}

// The inline formulas use the same lane 0 fractal state and tables of the same world that the
// nodes are bound to, so settings held there, such as the octave count, apply to both forms.
fractalsinfos* lane0() { return &fixture().world->lanes[0].fractal; }
const KVtables* tables() { return &fixture().world->tables; }

// " 3D Fractal lines" at amplitude 1, phase 0.1, frequency 2.
void BM_FractalLinesNode(benchmark::State& s) { run_node(s, 31, 1, 0.1, 2); }
void BM_FractalLinesInline(benchmark::State& s) {
    run_inline(s, [](double x, double y, double z) {
        double r = fractal3D_procptr(lane0(), fPerlinNoise3D, x, y, z, 2.0, kPixelScale, 2.4, 1.0, 0.4);
        // Folds the noise to |r| / 200, then eases it with a smoothstep that stays at 1 from 200
        // upwards: −100 gives 0.5 and then 0.25 × 2 = 0.5, while 250 gives 1.25 and so 1.
        r = r < 0 ? r / -200 : r / 200;
        return r < 1 ? r * r * (3 - 2 * r) : 1.0;
    });
}

// " Mandelbrot set" at scale 1.5, z distortion 0.5, contrast 2; 32 steps.
void BM_MandelbrotNode(benchmark::State& s) { run_node(s, 15, 1.5, 0.5, 2); }
void BM_MandelbrotInline(benchmark::State& s) {
    // The constants are S = 0.5625, T = 0.05 and C = 0.03125, the last being the contrast over 64.
    // They are worked out once, outside the loop over samples.
    const double S = 4.5 / 8, T = 0.05, C = 2.0 / 64;
    run_inline(s, [=](double x, double y, double z) {
        const double cr = (x - 0.5) * S + T * z, ci = y * S - T * z;
        double re = cr, im = ci;
        for (int i = 0; i < 32; ++i) {
            // The new real part waits in r2 because the next line still needs the old re;
            // assigning it at once would give a wrong imaginary part.
            const double r2 = re * re - im * im + cr;
            im = 2 * re * im + ci;
            re = r2;
            // Leaves at the first step whose squared length passes 4. The result grows by C per
            // step, from 0.5 at i = 0 to 1.46875 at i = 31; a point that stays inside for all 32
            // steps gives 0. Because the test is negated, a NaN leaves the loop too.
            if (!(re * re + im * im <= 4)) return i * C + 0.5;
        }
        return 0.0;
    });
}

// " 3D Density noises # " mode 7 (random blocks of 27 cells), s = 0.5, A = 1.
void BM_DensityBlocksNode(benchmark::State& s) { run_node(s, 57, 7, 0.5, 1); }
void BM_DensityBlocksInline(benchmark::State& s) {
    const double c = 0.5, c2 = 0.25, c4 = 0.125;
    const KVtables* t = tables();
    run_inline(s, [=](double x, double y, double z) {
        // Cells are 0.5 wide and centred on multiples of 0.5, hence the added quarter. For x =
        // 0.3, 0.55 / 0.5 = 1.1 selects cell 1, and the local coordinate lx is 0.3 − 0.5 = −0.2.
        const int32_t i = lattice_floor((x + c2) / c), j = lattice_floor((y + c2) / c), k = lattice_floor((z + c2) / c);
        const double lx = x - c * i, ly = y - c * j, lz = z - c * k;
        // The floor of the result: a point whose 27 cells are all empty, or whose blocks are all
        // far away, gives −0.5.
        double r = -c;
        for (int a = -1; a <= 1; ++a)
            for (int b = -1; b <= 1; ++b)
                for (int d = -1; d <= 1; ++d) {
                    // The point as seen from the neighbouring cell's centre. Neighbours have to be
                    // searched because a shifted block reaches over its own cell's border.
                    double px = lx - c * a, py = ly - c * b, pz = lz - c * d;
                    double ex = c4, ey = c4, ez = c4;
                    // Three hash bits choose the block. 0 is a cube in the middle of the cell; 1
                    // to 3 stretch it along one axis to the full cell width; 4 to 6 move it half a
                    // cell along one axis; 7 is an empty cell, where continue skips the max below
                    // and goes to the next d.
                    switch (lattice_H3(t, i + a, j + b, k + d) & 7u) {
                        case 1: ex = 0; break;
                        case 2: ez = 0; break;
                        case 3: ey = 0; break;
                        case 4: px += c2; break;
                        case 5: py += c2; break;
                        case 6: pz += c2; break;
                        case 7: continue;
                        default: break;
                    }
                    // Positive inside a block, zero on its surface and negative outside: at the
                    // centre of the plain cube it is 0.25 − 0.125 = 0.125. The max over the cells
                    // keeps the block the point lies deepest in, or the nearest by this measure.
                    r = std::max(r, c2 - std::max({std::fabs(px) + ex, std::fabs(py) + ey, std::fabs(pz) + ez}));
                }
        return r;
    });
}

// " Ax+By+Cz" against a plain loop of the same formula and empty rule, its
// coefficients read at run time as the node reads them.
void BM_AffineNode(benchmark::State& s) { run_node(s, 0, 1, 2, 3); }
void BM_AffinePlain(benchmark::State& s) {
    // This node only supplies the coefficients and is never evaluated.
    auto n = node_of(0, 1, 2, 3);
    const double a = n->params[0], b = n->params[1], c = n->params[2];
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
    run_inline(s, [=](double x, double y, double z) {
        return spatial_sample_empty(x, y, z) ? gINFINITY : a * x + b * y + c * z;
    });
}

// " MultiFractal displace" at amplitude 1, roughness 0.5, frequency 2.
void BM_F32MultiFractalNode(benchmark::State& s) { run_node2(s, 28, 1, 0.5, 2); }
void BM_F32MultiFractalInline(benchmark::State& s) {
    // With these settings w1 is 0.5 and w4 is 1.2 / 0.5 = 2.4.
    const double w1 = 1.0 / 2.0, w3 = 0.5, w4 = 1.2 / w1;
    run_inline2(s, [=](double x, double y, double z, double* ox, double* oy) {
        // The driver fills a three-component vector, but a two-output component needs only x and
        // y, which are added to the point as a displacement; v.z is dropped.
        vec3 v{0, 0, 0};
        Multifractal3DVector_procptr(lane0(), f32mfractal, x, y, z, w3, kPixelScale, w1, 0.0, 0.5, 0.5, w4, &v);
        *ox = x + v.x;
        *oy = y + v.y;
    });
}

// " Cliff Chaos displace" and " Rocky Fractal displace" at (1, 0.5, 1).
void BM_F32CliffChaosNode(benchmark::State& s) { run_node2(s, 30, 1, 0.5, 1); }
void BM_F32CliffChaosInline(benchmark::State& s) {
    run_inline2(s, [](double x, double y, double z, double* ox, double* oy) {
        vec2 o{0, 0};
        MFPV2d_procptr(lane0(), fpCliffChaos, x, y, z, 0.0, 0.5, 0.25, 0.4 * kPixelScale, 0.5, &o);
        *ox = x + 1.0 * o.x;
        *oy = y + 1.0 * o.y;
    });
}
void BM_F32RockyNode(benchmark::State& s) { run_node2(s, 40, 1, 0.5, 1); }
void BM_F32RockyInline(benchmark::State& s) {
    run_inline2(s, [](double x, double y, double z, double* ox, double* oy) {
        vec2 o{0, 0};
        MFPV2d_procptr(lane0(), fpSierradisplace, x, y, z, 0.0, 0.5, 0.25, 0.5 * kPixelScale, 0.55, &o);
        *ox = x + 2.0 * o.x;
        *oy = y + 2.0 * o.y;
    });
}

// " Turbulence 3D " at amplitude 1, phase 0, frequency 1.
void BM_F32TurbulenceNode(benchmark::State& s) { run_node2(s, 16, 1, 0, 1); }
void BM_F32TurbulenceInline(benchmark::State& s) {
    run_inline2(s, [](double x, double y, double z, double* ox, double* oy) {
        // Only two components are wanted, so the address of the third is passed as null. The
        // three-output displacement further down calls the same driver with all three addresses.
        double o1 = 0, o2 = 0;
        fractal3DVector_procptr(lane0(), frandom3DVector3D, x, y, z, 1.0, kPixelScale, 1.0 / 256.0, 0.0, 0.5, &o1,
                                &o2, nullptr);
        *ox = x + o1;
        *oy = y + o2;
    });
}

// ---------------------------------------------------------------------------
// f33

// " 3D Rotate" by 0.3, 0.7 and −0.4 radians; the inline form reads its
// cosines and sines at run time and keeps the empty rule, as the node does.
void BM_F33RotateNode(benchmark::State& s) { run_node(s, 2, 0.3, 0.7, -0.4, kF33); }
void BM_F33RotateInline(benchmark::State& s) {
    double c1 = std::cos(0.3), s1 = std::sin(0.3), c2 = std::cos(0.7), s2 = std::sin(0.7);
    double c3 = std::cos(-0.4), s3 = std::sin(-0.4);
    for (double* v : {&c1, &s1, &c2, &s2, &c3, &s3}) benchmark::DoNotOptimize(*v);
    Fixture& f = fixture();
    for (auto _ : s) {
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                const double x = f.xs[i], y = f.ys[r][i], z = f.zs[r][i];
                if (spatial_sample_empty(x, y, z)) {
                    f.out[i] = f.out2[i] = f.out3[i] = gINFINITY;
                    continue;
                }
                // Three plane rotations in a fixed order: x with z by 0.7, x with y by 0.3, then y
                // with z by −0.4. Each uses the results of the one before, so they cannot be
                // swapped. The point (1, 0, 0) ends near (0.731, 0.459, 0.505), still of length 1.
                const double x1 = x * c2 - z * s2, z1 = x * s2 + z * c2;
                f.out[i] = x1 * c1 - y * s1;
                const double y1 = y * c1 + x1 * s1;
                f.out2[i] = y1 * c3 - z1 * s3;
                f.out3[i] = z1 * c3 + y1 * s3;
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::DoNotOptimize(f.out2);
        benchmark::DoNotOptimize(f.out3);
        benchmark::ClobberMemory();
    }
}

// " Packed RGB Add" over three packed links at levels 1, 0.5, 0.25.
void BM_F33PackedAddNode(benchmark::State& s) {
    Fixture& f = fixture();
    auto node = node_of(15, 1, 0.5, 0.25, kF33);
    // Replaces the varying modes that node_of has set, so this has to come after that call.
    for (int i = 0; i < 3; ++i) node->inputModes[i] = kInputPacked3;
    LaneSlot& slot = node->lanes[0];
    for (auto _ : s) {
        for (int b = 0; b < kRow / kBlock; ++b) {
            // Each input points at channel 0 of its link for this block; channels 1 and 2 follow
            // directly behind it in memory, kBlock and 2 × kBlock doubles further on.
            for (int i = 0; i < 3; ++i) slot.inputs[i] = f.packed[i][b][0];
            node->eval(node.get(), 0);
            std::memcpy(f.out + b * kBlock, slot.outputs[0], sizeof slot.outputs[0]);
        }
        benchmark::DoNotOptimize(f.out);
        benchmark::DoNotOptimize(f.out2);
        benchmark::DoNotOptimize(f.out3);
        benchmark::ClobberMemory();
    }
}
void BM_F33PackedAddInline(benchmark::State& s) {
    Fixture& f = fixture();
    const double level[3] = {1, 0.5, 0.25};
    // Lets the channel loop below write its three results to three separate arrays by index.
    double* outs[3] = {f.out, f.out2, f.out3};
    for (auto _ : s) {
        for (int b = 0; b < kRow / kBlock; ++b)
            for (int k = 0; k < kBlock; ++k) {
                bool any = false;
                double sum[3] = {0, 0, 0};
                for (int i = 0; i < 3; ++i) {
                    const double v0 = f.packed[i][b][0][k];
                    // An input counts only if channel 0 holds a finite value below 1e250. The two
                    // comparisons turn away the empty mark, both infinities and NaN, which fails
                    // any comparison; the whole sample is then skipped, all channels together.
                    if (!(v0 < 1e250 && v0 >= -1.7976931348623157e308)) continue;
                    any = true;
                    for (int c = 0; c < 3; ++c) sum[c] += level[i] * f.packed[i][b][c][k];
                }
                // With 4 in every channel the sum is 4 + 2 + 1 = 7, or 4 + 1 = 5 where input 2 is
                // empty: the levels are not rescaled. The result is empty only if all three inputs
                // are, which this fixture's data never produces.
                for (int c = 0; c < 3; ++c) outs[c][b * kBlock + k] = any ? sum[c] : 1e250;
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::DoNotOptimize(f.out2);
        benchmark::DoNotOptimize(f.out3);
        benchmark::ClobberMemory();
    }
}

// " 3D density slices" at 16 slices over " 3D Fractal lines" (a noise that
// never reaches the level 3.9, so every slice runs), against the feeder
// evaluated directly on the same 16 slices of points.
constexpr int kSlices = 16;
// Compared with the feeder's output, whose formula, written inline above, tops out at 1.
constexpr double kLevel = 3.9;

// The feeder has the same id and parameters as the fractal lines benchmark. The slice count is set
// through the octave field of the shared world's lane 0, not on the node itself.
std::unique_ptr<gfunc> slices_feeder() {
    auto feeder = node_of(31, 1, 0.1, 2);
    fixture().world->lanes[0].fractal.octaves = kSlices;
    return feeder;
}

void BM_F33DensitySlicesNode(benchmark::State& s) {
    Fixture& f = fixture();
    // Declared before the node that points to it. Locals are destroyed in reverse order, so the
    // father outlives its user.
    auto feeder = slices_feeder();
    auto node = node_of(26, 1, kLevel, 0, kF33);
    // Wires the feeder in as the third father; the link is a plain pointer and ownership stays
    // with this function.
    node->fathers[2] = feeder.get();
    LaneSlot& slot = node->lanes[0];
    for (auto _ : s) {
        for (int r = 0; r < kRows; ++r)
            for (int b = 0; b < kRow; b += kBlock) {
                slot.inputs[0] = f.xs + b;
                slot.inputs[1] = f.ys[r] + b;
                slot.inputs[2] = f.zs[r] + b;
                node->eval(node.get(), 0);
                std::memcpy(f.out + b, slot.outputs[0], sizeof slot.outputs[0]);
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}
void BM_F33DensitySlicesFeeder(benchmark::State& s) {
    Fixture& f = fixture();
    auto feeder = slices_feeder();
    LaneSlot& slot = feeder->lanes[0];
    const double scale = 1.0 / (4.0 * 3.141592653589793);
    alignas(64) double xyz[3][kBlock];
    // The feeder's inputs are tied to the local buffer once; each slice then refills that buffer
    // in place ahead of the eval call.
    for (int c = 0; c < 3; ++c) slot.inputs[c] = xyz[c];
    for (auto _ : s) {
        for (int r = 0; r < kRows; ++r)
            for (int b = 0; b < kRow; b += kBlock) {
                for (int i = 0; i < kSlices; ++i) {
                    // The slices run from −π in steps of π/8 up to 7π/8, so +π itself is left out.
                    const double t = -3.141592653589793 + i * (2.0 * 3.141592653589793 / kSlices);
                    // x and y are scaled by d / 4π, which widens from about 1.02 in the first
                    // slice to 1.27 at t = 0 and 1.49 in the last.
                    const double d = t + 16.0;
                    for (int k = 0; k < kBlock; ++k) {
                        xyz[0][k] = d * f.xs[b + k] * scale;
                        xyz[1][k] = d * f.ys[r][b + k] * scale;
                        xyz[2][k] = t;
                    }
                    feeder->eval(feeder.get(), 0);
                    // Reads the feeder's output after each slice, so its result is used and not
                    // just computed. A later slice over the level would replace the value stored
                    // by an earlier one.
                    for (int k = 0; k < kBlock; ++k)
                        if (slot.outputs[0][k] > kLevel) f.out[b + k] = xyz[0][k];
                }
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

// Each node benchmark is registered next to its reference. Google Benchmark runs in registration
// order by default, so the two then meet the shared fixture in the same state.
BENCHMARK(BM_F33RotateNode);
BENCHMARK(BM_F33RotateInline);
BENCHMARK(BM_F33PackedAddNode);
BENCHMARK(BM_F33PackedAddInline);
BENCHMARK(BM_F33DensitySlicesNode);
BENCHMARK(BM_F33DensitySlicesFeeder);

// formula(x, y, z, o) fills three outputs, under the spatial empty rule.
template <typename F>
void run_inline3(benchmark::State& state, F formula) {
    // Does the emptiness test itself, so the formulas passed in can assume a usable point and must
    // set all three elements of o, which is not initialised for them.
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                const double x = f.xs[i], y = f.ys[r][i], z = f.zs[r][i];
                double o[3];
                if (spatial_sample_empty(x, y, z)) {
                    o[0] = o[1] = o[2] = gINFINITY;
                } else {
                    formula(x, y, z, o);
                }
                f.out[i] = o[0];
                f.out2[i] = o[1];
                f.out3[i] = o[2];
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::DoNotOptimize(f.out2);
        benchmark::DoNotOptimize(f.out3);
        benchmark::ClobberMemory();
    }
}

// " 3D Fractal displace" at amplitude 1.25, phase 0.7, frequency 2 (F = 1).
void BM_F33FractNode(benchmark::State& s) { run_node(s, 4, 1.25, 0.7, 2, kF33); }
void BM_F33FractInline(benchmark::State& s) {
    run_inline3(s, [](double x, double y, double z, double* o) {
        // The three components are added to the point, so a zero result leaves it where it was.
        // The factor 1.25 / 2000 is 0.000625.
        double r[3] = {0, 0, 0};
        fractal3DVector_procptr(lane0(), frandom3DVector3D, x, y, z, 1.0, kPixelScale, 1.25 / 2000, 0.7, 0.5, &r[0], &r[1],
                                &r[2]);
        o[0] = x + r[0];
        o[1] = y + r[1];
        o[2] = z + r[2];
    });
}

// " 3D Color MultiFractal" at amplitude 1, phase 0.4, frequency 4 (F = 1).
void BM_F33MultiFractalNode(benchmark::State& s) { run_node(s, 45, 1, 0.4, 4, kF33); }
void BM_F33MultiFractalInline(benchmark::State& s) {
    run_inline3(s, [](double x, double y, double z, double* o) {
        // The input point is not added here. The result is a colour, and the 4 puts zero noise in
        // the middle of the 0 to 8 channel range that the contrast and shift forms below clamp to.
        vec3 v{0, 0, 0};
        Multifractal3DVector_procptr(lane0(), frandom3DVector3D, x, y, z, 1.0, kPixelScale, 0.005, 0.4, 0.75, 0.75,
                                     1.2 / (512 * 0.005), &v);
        o[0] = v.x + 4;
        o[1] = v.y + 4;
        o[2] = v.z + 4;
    });
}

// " 3D Caustics" at amplitude 1, phase 0.4, frequency 8 (F = 1).
void BM_F33CausticsNode(benchmark::State& s) { run_node(s, 46, 1, 0.4, 8, kF33); }
void BM_F33CausticsInline(benchmark::State& s) {
    run_inline3(s, [](double x, double y, double z, double* o) {
        // The vector is returned as it comes, with neither the point nor the offset of 4 added.
        vec3 v{0, 0, 0};
        Multifractal3DVector_procptr(lane0(), fcaustics, x, y, z, 1.0, kPixelScale, 3.141592653589793, 0.4, 0.75, 1.0,
                                     1.0 / (1.4 * 3.141592653589793), &v);
        o[0] = v.x;
        o[1] = v.y;
        o[2] = v.z;
    });
}

// " 3D turbulence" at amplitude 2, feedback 2, frequency 2 (F = 1).
void BM_F33TurbulenceNode(benchmark::State& s) { run_node(s, 42, 2, 2, 2, kF33); }
void BM_F33TurbulenceInline(benchmark::State& s) {
    // Taken from the shared world once, ahead of the loop, so the formula works with a fixed
    // number for the whole run.
    const double shift = 2.0 * fixture().world->anim.time;
    run_inline3(s, [=](double x, double y, double z, double* o) {
        vec3 v{0, 0, 0};
        turbulence3DVector_procptr(lane0(), fPerlinNoise3DVector3D, x, y, z, 1.0, kPixelScale / 2, 0.5, shift, 0.35 + 0.15 * 0.5,
                                   0.25, &v);
        o[0] = x + v.x;
        o[1] = y + v.y;
        o[2] = z + v.z;
    });
}

// " RGB Contrast" at contrast 0.5, offset 0.3.
void BM_F33ContrastNode(benchmark::State& s) { run_node(s, 38, 0.5, 0.3, -1, kF33); }
void BM_F33ContrastInline(benchmark::State& s) {
    volatile double p1 = 0.5, p2 = 0.3;  // read at run time, as the node reads its parameters
    // w1 is −3.7 and w2 is 0.25. p1 has to stay below 1, because 1 − p1 is a divisor.
    const double w1 = p2 - 4.0, w2 = 1.0 / (8.0 * (1.0 - p1));
    run_inline3(s, [=](double x, double y, double z, double* o) {
        const double v[3] = {x, y, z};
        for (int c = 0; c < 3; ++c) {
            // Moves the range's middle, less the offset, to zero, scales and clamps to ±1, then
            // maps back and clamps to 0 to 8. The gain is 8 × w2 = 2: 4 gives t = 0.075 and 4.3; 8
            // gives t = 1.075, cut to 1, then 11.7, cut to 8; 0 gives −3.7, cut to 0.
            const double t = (v[c] + w1) * w2;
            const double e = 8.0 * (t > 1.0 ? 1.0 : (t < -1.0 ? -1.0 : t)) - w1;
            o[c] = e > 8.0 ? 8.0 : (e > 0.0 ? e : 0.0);
        }
    });
}

// " Color Shift" at hue shift 1, lightness 0.8, saturation 1.2.
void BM_F33ColourShiftNode(benchmark::State& s) { run_node(s, 54, 1, 0.8, 1.2, kF33); }
void BM_F33ColourShiftInline(benchmark::State& s) {
    run_inline3(s, [](double x, double y, double z, double* o) {
        // Clamps to 0 to hi. A NaN fails both comparisons and becomes 0.
        auto clamp = [](double v, double hi) { return v > hi ? hi : (v > 0.0 ? v : 0.0); };
        double hsl[3], rgb[3];
        // 31.875 is 255 / 8 and takes the channels from the 0 to 8 range to 0 to 255; 4 becomes
        // 127.5. The last step multiplies by 8 / 255 to go back.
        doubleRGBtoHSL(clamp(x, 8.0) * 31.875, clamp(y, 8.0) * 31.875, clamp(z, 8.0) * 31.875, hsl);
        // 420 is a full turn plus 60 degrees, so hue 0 goes into the wrap as 420. Saturation and
        // lightness are clamped after scaling: 250 × 1.2 = 300 is held at 255.
        doubleHSLtoRGB(wrap_hue_degrees(420.0 + hsl[0]), clamp(1.2 * hsl[1], 255.0), clamp(0.8 * hsl[2], 255.0), rgb);
        for (int c = 0; c < 3; ++c) o[c] = rgb[c] * (8.0 / 255.0);
    });
}

BENCHMARK(BM_F33FractNode);
BENCHMARK(BM_F33FractInline);
BENCHMARK(BM_F33MultiFractalNode);
BENCHMARK(BM_F33MultiFractalInline);
BENCHMARK(BM_F33CausticsNode);
BENCHMARK(BM_F33CausticsInline);
BENCHMARK(BM_F33TurbulenceNode);
BENCHMARK(BM_F33TurbulenceInline);
BENCHMARK(BM_F33ContrastNode);
BENCHMARK(BM_F33ContrastInline);
BENCHMARK(BM_F33ColourShiftNode);
BENCHMARK(BM_F33ColourShiftInline);

// " 3D Fractal noise" at amplitude 1.5, phase 0.7, frequency 12 (F = 1.5).
void BM_FractalNoiseNode(benchmark::State& s) { run_node(s, 23, 1.5, 0.7, 12); }
// The factor 1.5 / 48 is 0.03125; the driver's value is the result as it stands, with no shaping
// afterwards.
void BM_FractalNoiseInline(benchmark::State& s) {
    run_inline(s, [](double x, double y, double z) {
        return fractal3D_procptr(lane0(), fPerlinNoise3D, x, y, z, 1.5, kPixelScale, 1.5 / 48, 0.7, 0.5);
    });
}

// " 3D MultiFractal noise" at amplitude 1, phase 0.4, frequency 16 (F = 2).
void BM_MultiFractalNode(benchmark::State& s) { run_node(s, 35, 1, 0.4, 16); }
void BM_MultiFractalInline(benchmark::State& s) {
    run_inline(s, [](double x, double y, double z) {
        // A second noise, sampled with its coordinates in reverse order, gives each point its own
        // h. It is shifted by 0.5, clamped to 0 to 1 and smoothed: a noise of 0.1 gives 0.6 and
        // then 0.36 × 1.8 = 0.648.
        double h = fUnitPerlinNoise3D(tables(), z, y, x) + 0.5;
        h = h < 0 ? 0 : h > 1 ? 1 : h * h * (3 - 2 * h);
        return Multifractal3Dparam_procptr(lane0(), mf, x, y, z, 0.4, h, 2.0, kPixelScale, 1.0 / 64, 0.5);
    });
}

// " 3D Ocean" at wave amplitude 2, wavelet amplitude 0.5, frequency 1.
void BM_OceanNode(benchmark::State& s) { run_node(s, 50, 2, 0.5, 1); }
void BM_OceanInline(benchmark::State& s) {
    run_inline(s, [](double x, double y, double z) {
        // The broad wave under the wavelets. Adding multiples of z to both plane coordinates makes
        // the pattern drift as z changes, and the second coordinate mixes x with y, so the wave
        // does not line up with the axes.
        const double n = 2.0 / 256 * fPerlinNoise3D(tables(), x * 0.4 + 3.5 * z, (0.6 * x + 0.45 * y) * 0.4 + 3.3 * z, z);
        return Multifractal3Dparam_procptr(lane0(), oceanwavelets, x, y, 0.67 * z, 0.0, 0.56, 1.0, kPixelScale / 4,
                                           0.5, 0.4) + n;
    });
}

// " 3D Cellular" at amplitude 2, phase 0.3, frequency 8 (f = 4).
void BM_CellularNode(benchmark::State& s) { run_node(s, 53, 2, 0.3, 8); }
void BM_CellularInline(benchmark::State& s) {
    run_inline(s, [](double x, double y, double z) {
        CellCandidates list;
        // The point is scaled by 4 and the phase 0.3 is taken off x and z only; y is left
        // unshifted.
        gather_cellular3d(tables(), x * 4 - 0.3, y * 4, z * 4 - 0.3, &list);
        // Tested first, so cellular_edge is called only on a list with at least one candidate. The
        // fallback is the value of a distance difference of 0.5, which is 4.
        if (list.count == 0) return 8.0 * 0.5;
        const CellularEdge e = cellular_edge(list);
        // The gap between the two distances, times 8: it is 0 where f1 equals f2, and a gap of
        // 0.25 gives 2.
        return 8.0 * (e.f2 - e.f1);
    });
}

// The one- and two-output families follow the three-output ones, again in pairs of node and
// reference.
BENCHMARK(BM_FractalNoiseNode);
BENCHMARK(BM_FractalNoiseInline);
BENCHMARK(BM_MultiFractalNode);
BENCHMARK(BM_MultiFractalInline);
BENCHMARK(BM_OceanNode);
BENCHMARK(BM_OceanInline);
BENCHMARK(BM_CellularNode);
BENCHMARK(BM_CellularInline);
BENCHMARK(BM_F32MultiFractalNode);
BENCHMARK(BM_F32MultiFractalInline);
BENCHMARK(BM_F32CliffChaosNode);
BENCHMARK(BM_F32CliffChaosInline);
BENCHMARK(BM_F32RockyNode);
BENCHMARK(BM_F32RockyInline);
BENCHMARK(BM_F32TurbulenceNode);
BENCHMARK(BM_F32TurbulenceInline);
BENCHMARK(BM_FractalLinesNode);
BENCHMARK(BM_FractalLinesInline);
BENCHMARK(BM_MandelbrotNode);
BENCHMARK(BM_MandelbrotInline);
BENCHMARK(BM_DensityBlocksNode);
BENCHMARK(BM_DensityBlocksInline);
BENCHMARK(BM_AffineNode);
BENCHMARK(BM_AffinePlain);

}  // namespace

int main(int argc, char** argv) {
    // Each row holds the printed name, the node benchmark and its reference, in that order. The
    // strings repeat the function names under which BENCHMARK registers, so a renamed function has
    // to be renamed here as well.
    return run_and_report_ratios(
        argc, argv,
        {{"f31_fractal_lines_node_vs_inline", "BM_FractalLinesNode", "BM_FractalLinesInline"},
         {"f31_mandelbrot_node_vs_inline", "BM_MandelbrotNode", "BM_MandelbrotInline"},
         {"f31_density_noises_node_vs_inline", "BM_DensityBlocksNode", "BM_DensityBlocksInline"},
         {"f31_affine_node_vs_plain", "BM_AffineNode", "BM_AffinePlain"},
         {"f31_fractal_noise_node_vs_inline", "BM_FractalNoiseNode", "BM_FractalNoiseInline"},
         {"f31_multifractal_noise_node_vs_inline", "BM_MultiFractalNode", "BM_MultiFractalInline"},
         {"f31_ocean_node_vs_inline", "BM_OceanNode", "BM_OceanInline"},
         {"f31_cellular_node_vs_inline", "BM_CellularNode", "BM_CellularInline"},
         {"f32_multifractal_node_vs_inline", "BM_F32MultiFractalNode", "BM_F32MultiFractalInline"},
         {"f32_cliff_chaos_node_vs_inline", "BM_F32CliffChaosNode", "BM_F32CliffChaosInline"},
         {"f32_rocky_node_vs_inline", "BM_F32RockyNode", "BM_F32RockyInline"},
         {"f32_turbulence_node_vs_inline", "BM_F32TurbulenceNode", "BM_F32TurbulenceInline"},
         {"f33_rotate_node_vs_inline", "BM_F33RotateNode", "BM_F33RotateInline"},
         {"f33_packed_add_node_vs_inline", "BM_F33PackedAddNode", "BM_F33PackedAddInline"},
         {"f33_density_slices_vs_feeder", "BM_F33DensitySlicesNode", "BM_F33DensitySlicesFeeder"},
         {"f33_fractal_displace_node_vs_inline", "BM_F33FractNode", "BM_F33FractInline"},
         {"f33_multifractal_node_vs_inline", "BM_F33MultiFractalNode", "BM_F33MultiFractalInline"},
         {"f33_caustics_node_vs_inline", "BM_F33CausticsNode", "BM_F33CausticsInline"},
         {"f33_turbulence_node_vs_inline", "BM_F33TurbulenceNode", "BM_F33TurbulenceInline"},
         {"f33_contrast_node_vs_inline", "BM_F33ContrastNode", "BM_F33ContrastInline"},
         {"f33_colour_shift_node_vs_inline", "BM_F33ColourShiftNode", "BM_F33ColourShiftInline"}});
}
