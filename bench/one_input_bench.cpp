// One-input components through their node's evaluation function, block by
// block over a row of 4,096 samples, against a plain loop of the same
// formula over the same arrays; and the table sine against the library's.
//
// Targets: table sine at least 1.5 times as fast as std::sin (ratio ≥ 1.5);
// Sin x, Gaussian and Power sin at most 1.2 times slower than their plain
// loops (ratio ≥ 0.83); Clip, whose plain loop is a few vector instructions
// per pair of samples, at most 1.7 times slower (ratio ≥ 0.6).
// Fractal noise and Multi Perlin noise against the octave driver called
// inline with the same settings, the Line holder (Recursion 3 over three
// nodes) against the three functions called four times and blended, and
// Derivative over a two-node list against the same calls, shift, restore and
// difference inline: ratio ≥ 0.9. Tech Waves # (mode 13) and Smooth Steps
// against the same formula and hashes in a plain loop: ratio ≥ 0.85.
// Components of several outputs against plain loops of the same primitive
// calls writing every output: Shifted Harmonics (four sines) and Main
// gradient ratio ≥ 0.9; Hue color, Random color and Random Verticals ≥ 0.85.
#include <cmath>
#include <cstring>
#include <memory>

#include "bench_ratio.h"
#include "components/one_input/cell_hash.h"
#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "components/one_input/f11_components.h"
#include "components/one_input/f1n_colour_ramps.h"
#include "components/one_input/f1n_helpers.h"
#include "components/spatial_colour/f34_random_verticals.h"
#include "components/one_input/pulse_levels.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/core/world_tables.h"
#include "engine/evaluation/compiled_trees.h"
#include "engine/evaluation/evaluation_preparation.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"
#include "platform/c_random.h"

namespace {

// Must be a multiple of kBlock, since the loops go through the row in whole blocks. At eight
// samples per block that is 512 evaluations per pass.
constexpr int kRow = 4096;
// Compared for exact equality in node_of_family, so a parameter can never be set to this very
// value through that function.
constexpr double kKeep = -12345.0;  // a parameter left at its default

// One world and one set of rows for the whole program. The node benchmarks and their plain loops
// read the same inputs and write the same output row, so both sides have the same memory traffic.
struct Fixture {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    alignas(64) double args[kRow];  // |x| ≤ 1000, for the sines
    alignas(64) double row[kRow];   // a row of coordinates, −4..4
    alignas(64) double out[kRow];
    Fixture() {
        gKorvaneWorld = world.get();
        KV_srandom(7778);
        arb_init_Tables(world.get());
        // The evaluation calls below use lane 0; preparing the others as well keeps the world
        // uniform.
        for (LaneRecord& lane : world->lanes) {
            lane.fractal.octaves = 16;
            lane.fractal.tables = &world->tables;
            Korvane_DefaultFractGlobals(&lane.fractal);
            // The two octave comparisons read this back as their frequency limit, so that the
            // inline call stops at the same octave as the node.
            lane.pixelScale = 64.0;
        }
        for (int i = 0; i < kRow; ++i) {
            // Runs from −999.63 to about 999.88. The added 0.37 keeps the middle sample, i = 2048,
            // off zero.
            args[i] = (i - kRow / 2) * (1000.0 / (kRow / 2)) + 0.37;
            // Steps of 1/512 from −3.999 to about 3.999. The 0.001 keeps samples off whole
            // numbers, where a cell function would sit exactly on a boundary.
            row[i] = (i - kRow / 2) * (4.0 / (kRow / 2)) + 0.001;
        }
    }
};
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Builds a node that stands outside any tree's node list, ready for eval on lane 0. Parameters
// given as kKeep stay as setFunc left them.
std::unique_ptr<gfunc> node_of_family(short type, short id, double p1 = kKeep, double p2 = kKeep,
                                      double p3 = kKeep) {
    Fixture& f = fixture();
    auto node = std::make_unique<gfunc>();
    node->world = f.world.get();
    node->tree = f.world.get();
    setFunc(node.get(), type, id, 0);
    // Holds three entries, so kParams must not be larger than three.
    const double p[] = {p1, p2, p3};
    for (int k = 0; k < kParams; ++k)
        if (p[k] != kKeep) node->params[k] = p[k];
    // Sent after the parameters are final, because what a component works out from them in advance
    // would otherwise belong to the defaults.
    SendHandlerMessage(node.get(), kMsgPrepare);
    // The node has no father to say how its input behaves, so the first input is marked as varying
    // by hand.
    node->inputModes[0] = kInputVarying;
    return node;
}
std::unique_ptr<gfunc> node_of(short id, double p1 = kKeep, double p2 = kKeep, double p3 = kKeep) {
    return node_of_family(kF11, id, p1, p2, p3);
}

// The row evaluated eight samples at a time through the node, as the block
// evaluation does, each block's output copied into the row's output array.
void run_node(benchmark::State& state, short id, double p1 = kKeep) {
    Fixture& f = fixture();
    auto node = node_of(id, p1);
    LaneSlot& slot = node->lanes[0];
    for (auto _ : state) {
        for (int b = 0; b < kRow; b += kBlock) {
            // The input is redirected to the row and not copied. The row is aligned to 64 bytes
            // and eight doubles fill 64 bytes, so each block starts aligned too.
            slot.inputs[0] = f.row + b;
            node->eval(node.get(), 0);
            // outputs[0] must be an array of kBlock doubles, since its size sets the length of the
            // copy. This copy counts against the node, as the plain loop writes the row directly.
            std::memcpy(f.out + b, slot.outputs[0], sizeof slot.outputs[0]);
        }
        // Together with the clobber below, this makes the compiler treat the row as read after
        // each pass; otherwise it could drop the stores or move the work out of the loop.
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

// The formula is a template argument, not a function pointer, so the compiler can inline it and
// vectorise the loop. That makes this the strictest reference for the node.
template <typename F>
void run_plain(benchmark::State& state, F formula) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int i = 0; i < kRow; ++i) f.out[i] = formula(f.row[i]);
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

void BM_TableSin(benchmark::State& state) {
    Fixture& f = fixture();
    const KVtables* tables = &f.world->tables;
    for (auto _ : state) {
        for (int i = 0; i < kRow; ++i) f.out[i] = TableSin(tables, f.args[i]);
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}
void BM_StdSin(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int i = 0; i < kRow; ++i) f.out[i] = std::sin(f.args[i]);
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

// Defaults of each component, as message 6 sets them.
void BM_SinNode(benchmark::State& state) { run_node(state, 1); }
// The plain loops take the same parameter values from a bound node, so the
// compiler folds nothing it could not fold in the component.
void BM_SinPlain(benchmark::State& state) {
    // This node is never evaluated. It only supplies the parameter values, which the lambda copies
    // before the timed loop begins.
    auto node = node_of(1);
    const double freq = node->params[0], phase = node->params[1], amp = node->params[2];
    run_plain(state, [=](double x) { return amp * std::sin(freq * x + phase); });
}

void BM_GaussianNode(benchmark::State& state) { run_node(state, 8); }
void BM_GaussianPlain(benchmark::State& state) {
    auto node = node_of(8);
    const double k = node->params[0], phase = node->params[1], amp = node->params[2];
    run_plain(state, [=](double x) {
        // The result peaks at amp where x = −phase and falls off evenly on both sides: for d = 2
        // and k = 0.5 it is amp · e^−2.
        const double d = x + phase;
        return amp * std::exp(-(d * d) * k);
    });
}

void BM_PowerSinNode(benchmark::State& state) { run_node(state, 7); }
void BM_PowerSinPlain(benchmark::State& state) {
    const KVtables* tables = &fixture().world->tables;
    auto node = node_of(7);
    // The second parameter counts in units of π, so 0.5 shifts the sine by a quarter turn.
    const double freq = node->params[0], k = node->params[1] * kPi, power = node->params[2];
    run_plain(state, [=](double x) {
        const double s = TableSin(tables, freq * x + k);
        // exp(log(s) · power) is s to that power. The logarithm needs a positive argument, so the
        // sign is taken off first and put back, and zero has its own return. For s = −0.5 and
        // power 2 the result is −2 · 0.25 = −0.5.
        if (s > 0.0) return 2.0 * std::exp(std::log(s) * power);
        if (s < 0.0) return -2.0 * std::exp(std::log(-s) * power);
        return 0.0;
    });
}

void BM_ClipNode(benchmark::State& state) { run_node(state, 10); }
void BM_ClipPlain(benchmark::State& state) {
    auto node = node_of(10);
    const double contrast = node->params[0], offset = node->params[1], cutoff = node->params[2];
    run_plain(state, [=](double x) {
        const double v = (x + offset) * contrast;
        // With contrast 2, offset 1 and cutoff 3, x = 1 gives 4 and is cut to 3, while x = −2
        // gives −2 and becomes 0. The upper test comes first, so a negative cutoff would win over
        // the zero floor.
        return v > cutoff ? cutoff : (v < 0.0 ? 0.0 : v);
    });
}

void BM_FractalNoiseNode(benchmark::State& state) { run_node(state, 35); }
void BM_FractalNoiseInline(benchmark::State& state) {
    auto node = node_of(35);
    fractalsinfos* fi = &fixture().world->lanes[0].fractal;
    const double limit = fixture().world->lanes[0].pixelScale;
    // These scalings turn the node's parameters into the driver's arguments: an amplitude of 128
    // becomes 0.5, and a frequency of −2 becomes 0.5 because its sign is dropped.
    const double amp = node->params[0] / 256.0, freq = std::fabs(node->params[1]) / 4.0, phase = node->params[2];
    run_plain(state, [=](double x) { return fractal1D_procptr(fi, frandom1D_balanced, x, freq, limit, amp, phase, 0.5); });
}

void BM_MultiPerlinNode(benchmark::State& state) { run_node(state, 44); }
void BM_MultiPerlinInline(benchmark::State& state) {
    auto node = node_of(44);
    fractalsinfos* fi = &fixture().world->lanes[0].fractal;
    const double amp = node->params[0] / 80.0, freq = node->params[2] / 4.0;
    // The second parameter can stop the octaves earlier than the pixel scale does: a frequency of
    // 2 and a parameter of 10 give a limit of 20 instead of 64.
    const double limit = std::min(fixture().world->lanes[0].pixelScale, freq * node->params[1]);
    run_plain(state, [=](double x) { return fractal1D_procptr(fi, fPerlinNoise1D, x, freq, limit, amp, 0.0, 0.5); });
}

void BM_TechWavesNode(benchmark::State& state) { run_node(state, 56, 13); }
void BM_TechWavesPlain(benchmark::State& state) {
    // The 13 must be the same as in the node benchmark above. It lands in params[0] and selects
    // the mode whose formula is written out below.
    auto node = node_of(56, 13);
    const KVtables* t = &fixture().world->tables;
    const double A = node->params[1], freq = node->params[2], S = 4.0;
    run_plain(state, [=](double x) {
        const double u = x * freq;
        const int32_t i = cell_index(u);
        const double a = TW_pulsSP(t, i, u), b = TW_pulsSP(t, next_cell(i), u);
        // Equal levels on both sides need no blend, so the fraction and the curve are skipped.
        if (a == b) return A * a;
        // Multiplying the fraction by 4 squeezes the transition into the first quarter of the
        // cell: at 0.125 the weight is 0.5 and the value is halfway, and beyond 0.25 it stays at
        // b.
        const double w = clamped_fraction(u, i) * S;
        return A * (a + (w > 1.0 ? 1.0 : w * w * (3.0 - 2.0 * w)) * (b - a));
    });
}

void BM_SmoothStepsNode(benchmark::State& state) { run_node(state, 45); }
void BM_SmoothStepsPlain(benchmark::State& state) {
    auto node = node_of(45);
    const KVtables* t = &fixture().world->tables;
    const double amp = node->params[0], randomness = node->params[1], freq = node->params[2];
    // R scales a cell's hash into a height offset, J into a sideways shift, and Q turns step
    // levels back into units of x. The frequency must not be zero.
    const double R = randomness / 1024.0, J = randomness / 2048.0, Q = 1.0 / freq;
    auto s = [](double v) { return v * v * (3.0 - 2.0 * v); };
    auto h = [t](int32_t i, int32_t by) { return double(cell_hash(t, next_cell(i, by))); };
    run_plain(state, [=](double x) {
        double u = x * freq;
        const int32_t i = cell_index(u);
        // Moves u by a smooth noise between the hashes of this cell and the next. A blended hash
        // of 512 means no shift; with randomness 1, a hash of 0 moves u by −0.25.
        u += J * (h(i, 0) + (h(i, 1) - h(i, 0)) * s(clamped_fraction(u, i)) - 512.0);
        // The shift may have carried u into another cell, so the cell is looked up again before
        // its level is read.
        const int32_t j = cell_index(u);
        const double f = clamped_fraction(u, j);
        const double level = R * h(j, 773) + j;
        double v = level;
        if (f <= 0.5) {
            // Offset 772 from cell j is offset 773 from cell j − 1, so this is exactly the level
            // the previous cell ended on. The curve therefore joins without a jump.
            const double P = R * h(j, 772) + (double(j) - 1.0);
            // The rise takes the first half of the cell and the second half is flat: at f = 0.25
            // the value is midway between the two levels.
            v = P + (level - P) * s(2.0 * f);
        }
        // A second, slower layer works on cells twice as wide and draws one bit for each. It fades
        // from the previous bit to the current one over the first half of the wide cell.
        const int32_t k = cell_index(u / 2.0);
        const double g = clamped_fraction(u / 2.0, k);
        const double b = cell_hash(t, next_cell(k, 3153)) & 1;
        double wb = b;
        if (!(g > 0.5)) {
            const double b0 = cell_hash(t, next_cell(k, 3152)) & 1;
            wb = b0 + (b - b0) * s(2.0 * g);
        }
        // A bit of 1 gives full strength 1, and a bit of 0 gives 1 − randomness, so with
        // randomness 0 the steps have the same strength everywhere.
        const double m = randomness * (wb - 1.0) + 1.0;
        // Moves x towards the step curve: where m · amp is 1 the result is v · Q, and where it is
        // 0 the result is x unchanged.
        return x + m * amp * (v * Q - x);
    });
}

// A main tree of one node, held in the fixture's world, whose master input X
// each block copies the row into.
struct SmallTree {
    // The derived trees keep plain pointers to nodes stored inside these two objects, so both must
    // outlive any evaluation.
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    std::unique_ptr<smalltree> inner = std::make_unique<smalltree>();
    // Appends a node whose uid is its index in the tree. Fathers must be added before their
    // children, and the output node last, because the tree's output level is taken from the latest
    // call.
    gfunc* add(smalltree* t, short id, uint8_t level, gfunc* father, double p1, double p2) {
        gfunc* n = &t->nodes[t->count];
        n->type = kF11;
        n->id = id;
        n->uid = t->count++;
        n->level = level;
        n->world = world.get();
        n->tree = t;
        n->fathers[0] = father;
        // A node with a father reads from it. Without one it reads the master input in the main
        // tree, or the holder's first input in an inner tree.
        n->selectors[0] = father ? 1 : (t == world.get() ? 6 : kSelectorFirstHolderInput);
        setFunc(n, kF11, id, 0);
        // Written after setFunc, so the given values stand; params[2] is left as setFunc made it.
        n->params[0] = p1;
        n->params[1] = p2;
        t->outputLevel = level;
        return n;
    }
    SmallTree() {
        // A copy of the fixture's tables, so hashes and sines match those of the other benchmarks.
        world->tables = fixture().world->tables;
        world->samplesPerCall = kBlock;
    }
    void prepare() {
        // Raised first, so the preparation treats the tree as newly changed. Nodes and links must
        // be complete by then.
        world->structureChanged = 1;
        KV_prepare_evaluation(world.get(), 0);
    }
    // Copying protects the shared row: the derivative code shifts the master input in place, and
    // that must not reach the row.
    void block(int b) { std::memcpy(world->lanes[0].masterInputs[0], fixture().row + b, sizeof(double) * kBlock); }
};

// " Line" in mode 1 with Recursion 3 over Sin x → x+A → Abs x.
struct LineTree : SmallTree {
    gfunc *sine, *offset, *abs, *holder;
    LineTree() {
        sine = add(inner.get(), 1, 0, nullptr, 1.5, 0.25);
        offset = add(inner.get(), 20, 1, sine, 0.5, 0);
        abs = add(inner.get(), 6, 2, offset, 0, 0);
        // A blend of 0.75 and a recursion of 3, which the inline version matches with four passes.
        holder = add(world.get(), kHolderId, 0, nullptr, 0.75, 3);
        // The holder borrows the inner tree, which SmallTree owns. It is linked before prepare(),
        // so the inner nodes are there when the evaluation is prepared.
        holder->innerTree = inner.get();
        holder->optionMode = 1;
        prepare();
    }
};

void BM_LineHolderNode(benchmark::State& state) {
    Fixture& f = fixture();
    LineTree t;
    for (auto _ : state) {
        for (int b = 0; b < kRow; b += kBlock) {
            t.block(b);
            // Only the holder is called; it runs the three inner nodes itself.
            t.holder->eval(t.holder, 0);
            std::memcpy(f.out + b, t.holder->lanes[0].outputs[0], sizeof(double) * kBlock);
        }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}
void BM_LineHolderInline(benchmark::State& state) {
    Fixture& f = fixture();
    LineTree t;
    const double blend = t.holder->params[0];
    const double* in = t.world->lanes[0].masterInputs[0];
    const double* c1 = t.abs->lanes[0].outputs[0];
    for (auto _ : state) {
        for (int b = 0; b < kRow; b += kBlock) {
            t.block(b);
            for (int pass = 0; pass < 4; ++pass) {
                // The inner tree's pass number is kept up to date for lane 0, as part of the work
                // the holder does.
                t.inner->loopCounters[0] = static_cast<int16_t>(pass);
                // The order follows the chain: each function reads the output of the one before
                // it.
                f11_Sine(t.sine, 0);
                f11_offset(t.offset, 0);
                f11_abs(t.abs, 0);
                // Mixes input and inner result: an input of 1 and a result of 3 with blend 0.75
                // give 2.5. Each pass writes the same places, so the last one remains.
                for (int k = 0; k < kBlock; ++k) f.out[b + k] = in[k] + blend * (c1[k] - in[k]);
            }
        }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

// " Derivative" over Sin x → x+A.
struct DerivativeTree : SmallTree {
    gfunc *sine, *offset, *bump;
    DerivativeTree() {
        sine = add(world.get(), 1, 0, nullptr, 1.5, 0.25);
        offset = add(world.get(), 20, 1, sine, 0.5, 0);
        bump = add(world.get(), 15, 2, offset, 1, 0);
        prepare();
    }
};

void BM_DerivativeNode(benchmark::State& state) {
    Fixture& f = fixture();
    DerivativeTree t;
    for (auto _ : state) {
        for (int b = 0; b < kRow; b += kBlock) {
            t.block(b);
            // The two nodes below are run by hand first, because the derivative needs their values
            // at the unshifted input before it shifts anything.
            f11_Sine(t.sine, 0);
            f11_offset(t.offset, 0);
            t.bump->eval(t.bump, 0);
            std::memcpy(f.out + b, t.bump->lanes[0].outputs[0], sizeof(double) * kBlock);
        }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}
void BM_DerivativeInline(benchmark::State& state) {
    Fixture& f = fixture();
    DerivativeTree t;
    double* x = t.world->lanes[0].masterInputs[0];
    const double* value = t.offset->lanes[0].outputs[0];
    // The factor is params[2], which the tree builder never sets, so the inline version uses the
    // value the node itself holds.
    const double D = t.bump->params[2], offsetP = t.bump->params[1];
    for (auto _ : state) {
        for (int b = 0; b < kRow; b += kBlock) {
            t.block(b);
            f11_Sine(t.sine, 0);
            f11_offset(t.offset, 0);
            double f0[kBlock], saved[kBlock];
            // value points at the offset node's live output, which the second evaluation
            // overwrites, so the first result has to be copied now.
            std::memcpy(f0, value, sizeof f0);
            // Adds a step of 1e-6 to the master input in place and keeps the old values in saved.
            KV_shift_input(x, 1e-6, saved);
            f11_Sine(t.sine, 0);
            f11_offset(t.offset, 0);
            // Puts the input back as it was. The difference below uses only the two results, so it
            // can follow the restore.
            KV_restore_input(x, saved);
            // A slope of 2 shows up here as a difference of about 2e-6, which D then scales up.
            // Negative results are cut to 0.
            for (int k = 0; k < kBlock; ++k) f.out[b + k] = std::max((value[k] - f0[k]) * D + offsetP, 0.0);
        }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FractalNoiseNode);
BENCHMARK(BM_FractalNoiseInline);
BENCHMARK(BM_MultiPerlinNode);
BENCHMARK(BM_MultiPerlinInline);
BENCHMARK(BM_TechWavesNode);
BENCHMARK(BM_TechWavesPlain);
BENCHMARK(BM_SmoothStepsNode);
BENCHMARK(BM_SmoothStepsPlain);
BENCHMARK(BM_LineHolderNode);
BENCHMARK(BM_LineHolderInline);
BENCHMARK(BM_DerivativeNode);
BENCHMARK(BM_DerivativeInline);

BENCHMARK(BM_TableSin);
BENCHMARK(BM_StdSin);
BENCHMARK(BM_SinNode);
BENCHMARK(BM_SinPlain);
BENCHMARK(BM_GaussianNode);
BENCHMARK(BM_GaussianPlain);
BENCHMARK(BM_PowerSinNode);
BENCHMARK(BM_PowerSinPlain);
BENCHMARK(BM_ClipNode);
BENCHMARK(BM_ClipPlain);

// ---------------------------------------------------------------------------
// Components of three and four outputs: every output of each block copied
// into its row, against a plain loop of the same primitive calls writing
// the same rows.

struct Rows {
    // Four rows of 4,096 doubles, the most outputs that the components below write.
    alignas(64) double out[4][kRow];
};
Rows& rows() {
    static Rows r;
    return r;
}

// A palette of six colours in the fixture's world, for the gradients.
void six_colour_palette() {
    cpalette& p = fixture().world->tables.palette;
    p.count = 6;
    // The last channel wraps at 256: entry 4 gives 272 and is stored as 16, entry 5 gives 425 and
    // is stored as 169.
    for (int i = 0; i < 6; ++i) p.colours[i] = {255, uint8_t(40 * i), uint8_t(255 - 30 * i), uint8_t(17 * i * i)};
}

// M must not exceed the four rows nor the number of outputs the node has. As a compile-time
// constant it lets the copy loop be unrolled.
template <int M>
void run_node_outputs(benchmark::State& state, short type, short id) {
    Fixture& f = fixture();
    auto node = node_of_family(type, id);
    LaneSlot& slot = node->lanes[0];
    Rows& r = rows();
    for (auto _ : state) {
        for (int b = 0; b < kRow; b += kBlock) {
            slot.inputs[0] = f.row + b;
            node->eval(node.get(), 0);
            for (int o = 0; o < M; ++o) std::memcpy(r.out[o] + b, slot.outputs[o], sizeof slot.outputs[o]);
        }
        benchmark::DoNotOptimize(r.out);
        benchmark::ClobberMemory();
    }
}

template <int M, typename F>
void run_plain_outputs(benchmark::State& state, F formula) {
    Fixture& f = fixture();
    Rows& r = rows();
    for (auto _ : state) {
        for (int i = 0; i < kRow; ++i) {
            // Not cleared, so the formula has to write all M values for each sample.
            double y[M];
            formula(f.row[i], y);
            for (int o = 0; o < M; ++o) r.out[o][i] = y[o];
        }
        benchmark::DoNotOptimize(r.out);
        benchmark::ClobberMemory();
    }
}

void BM_ShiftedHarmonicsNode(benchmark::State& state) { run_node_outputs<4>(state, kF14, 6); }
void BM_ShiftedHarmonicsPlain(benchmark::State& state) {
    auto node = node_of_family(kF14, 6);
    const double f1 = node->params[0], amp = node->params[1], off = node->params[2];
    // With an offset of 0 the waves run at 1, 2, 3 and 4 times the base frequency; an offset of
    // 0.5 makes that 1, 2.5, 3.5 and 4.5.
    const double f2 = f1 * (off + 2), f3 = f1 * (off + 3), f4 = f1 * (off + 4);
    run_plain_outputs<4>(state, [=](double x, double* y) {
        y[0] = amp * std::sin(f1 * x);
        y[1] = amp * std::sin(f2 * x);
        y[2] = amp * std::sin(f3 * x);
        y[3] = amp * std::sin(f4 * x);
    });
}
void BM_MainGradientNode(benchmark::State& state) {
    // The palette is set before the node is built and prepared. The plain version does the same,
    // so the two do not depend on which runs first.
    six_colour_palette();
    run_node_outputs<3>(state, kF13, 6);
}
void BM_MainGradientPlain(benchmark::State& state) {
    six_colour_palette();
    auto node = node_of_family(kF13, 6);
    const cpalette* palette = &fixture().world->tables.palette;
    const double k = node->params[0] / 8, offset = node->params[1];
    run_plain_outputs<3>(state, [=](double x, double* y) {
        double rgb[3];
        fbeziercolorgradient(palette, k * x + offset, rgb);
        for (int o = 0; o < 3; ++o) y[o] = rgb[o] * kColourUnit;
    });
}
void BM_HueNode(benchmark::State& state) { run_node_outputs<3>(state, kF13, 4); }
void BM_HuePlain(benchmark::State& state) {
    auto node = node_of_family(kF13, 4);
    // One unit of the first parameter is 60 on the hue circle, so x = 2 with a parameter of 1 asks
    // for hue 120. hue_in_circle then takes care of values beyond one turn.
    const double h = 60 * node->params[0], s = 255 * node->params[1], l = 255 * node->params[2];
    run_plain_outputs<3>(state, [=](double x, double* y) {
        double rgb[3] = {0, 0, 0};
        doubleHSLtoRGB(hue_in_circle(x * h), s, l, rgb);
        for (int o = 0; o < 3; ++o) y[o] = rgb[o] * kColourUnit;
    });
}
void BM_RandomColourNode(benchmark::State& state) { run_node_outputs<3>(state, kF13, 2); }
void BM_RandomColourPlain(benchmark::State& state) {
    auto node = node_of_family(kF13, 2);
    const KVtables* t = &fixture().world->tables;
    const double scale = 5 * node->params[0], saturation = node->params[1], l = node->params[2] / 128;
    run_plain_outputs<3>(state, [=](double x, double* y) {
        const double u = scale * x;
        // Three lookups far apart in the same noise give three channels that vary separately.
        const double r1 = frandom1D(t, u), r2 = frandom1D(t, u + 777.3), r3 = frandom1D(t, u + 333.5);
        const double m = (r1 + r2 + r3) / 3;
        // Spreads the channels around their mean: saturation 0 gives a grey of m, 1 gives the
        // noise values themselves, and more pushes them further apart. The first output takes r3
        // and the last r1.
        y[0] = l * (m + saturation * (r3 - m));
        y[1] = l * (m + saturation * (r2 - m));
        y[2] = l * (m + saturation * (r1 - m));
    });
}
void BM_RandomVerticalsNode(benchmark::State& state) { run_node_outputs<4>(state, kF14, 11); }
void BM_RandomVerticalsPlain(benchmark::State& state) {
    auto node = node_of_family(kF14, 11);
    const KVtables* t = &fixture().world->tables;
    normalcolor colours[16];
    // The colours come from the prepared node's own work record, so both sides draw from the same
    // set.
    cycle_as_colours(work_as<RandomVerticalsWork>(node.get())->colours, colours);
    // The threshold in 1024ths of the cells, plus a band of 64 in which lines fade out: a
    // parameter of 0.5 gives a = 512 and tt = 576.
    const int64_t a = int64_t(node->params[0] * 1024), tt = a + 64;
    const double frequency = node->params[2];
    // The colour array is captured by reference to avoid copying it; it lives in this function,
    // which outlasts the run.
    run_plain_outputs<4>(state, [=, &colours](double x, double* y) {
        const double u = x * frequency;
        const int32_t i = cell_index(u);
        // The mask wraps the index into 0..1023 for negative cells too: cell −600 gives −83, which
        // becomes 941.
        const int64_t h = t->perm[(int64_t(i) + 517) & 1023];
        double v = 0, c = 0;
        if (h < tt) {
            c = double(h) / double(tt);
            // Full strength below a, then down in a straight line: with a = 512, a hash of 544
            // gives 32/64 = 0.5.
            const double fade = h >= a ? double(tt - h) / 64 : 1;
            // The line's centre is at 0.75 − 0.5c within the cell and its half-width is a quarter.
            // As c lies in 0..1, the line stays inside its own cell and no neighbour has to be
            // looked at.
            const double d = 4 * std::fabs(u + 0.5 * c - 0.75 - i);
            v = (d < 1 ? 1 - d * d * (3 - 2 * d) : 0) * fade;
        }
        double rgb[3] = {0, 0, 0};
        if (v > 0) {
            fcolorgradient(colours, 16, c - std::trunc(c), &rgb[0], &rgb[1], &rgb[2]);
            // The colour reaches full strength once v is 0.5, so only the outer edges of a line
            // darken.
            const double w = std::min(2 * v, 1.0) * kColourUnit;
            for (double& ch : rgb) ch *= w;
        }
        for (int o = 0; o < 3; ++o) y[o] = rgb[o];
        y[3] = 4 * v;
    });
}

BENCHMARK(BM_ShiftedHarmonicsNode);
BENCHMARK(BM_ShiftedHarmonicsPlain);
BENCHMARK(BM_MainGradientNode);
BENCHMARK(BM_MainGradientPlain);
BENCHMARK(BM_HueNode);
BENCHMARK(BM_HuePlain);
BENCHMARK(BM_RandomColourNode);
BENCHMARK(BM_RandomColourPlain);
BENCHMARK(BM_RandomVerticalsNode);
BENCHMARK(BM_RandomVerticalsPlain);

}  // namespace

int main(int argc, char** argv) {
    // Each entry names the node version first and its reference second, and the reference's time
    // is divided by the first one's: 10 µs against 12 µs for the node gives 0.83. A renamed
    // benchmark must be renamed here as well.
    return run_and_report_ratios(argc, argv,
                                 {{"tablesin_vs_std_sin", "BM_TableSin", "BM_StdSin"},
                                  {"sin_x_node_vs_plain_loop", "BM_SinNode", "BM_SinPlain"},
                                  {"gaussian_node_vs_plain_loop", "BM_GaussianNode", "BM_GaussianPlain"},
                                  {"power_sin_node_vs_plain_loop", "BM_PowerSinNode", "BM_PowerSinPlain"},
                                  {"clip_node_vs_plain_loop", "BM_ClipNode", "BM_ClipPlain"},
                                  {"fractal_noise_1d_node_vs_inline", "BM_FractalNoiseNode", "BM_FractalNoiseInline"},
                                  {"multi_perlin_1d_node_vs_inline", "BM_MultiPerlinNode", "BM_MultiPerlinInline"},
                                  {"tech_waves_node_vs_plain_loop", "BM_TechWavesNode", "BM_TechWavesPlain"},
                                  {"smooth_steps_node_vs_plain_loop", "BM_SmoothStepsNode", "BM_SmoothStepsPlain"},
                                  {"line_holder_vs_inline", "BM_LineHolderNode", "BM_LineHolderInline"},
                                  {"derivative_node_vs_inline", "BM_DerivativeNode", "BM_DerivativeInline"},
                                  {"f14_shifted_harmonics_node_vs_plain_loop", "BM_ShiftedHarmonicsNode", "BM_ShiftedHarmonicsPlain"},
                                  {"f13_main_gradient_node_vs_plain_loop", "BM_MainGradientNode", "BM_MainGradientPlain"},
                                  {"f13_hue_node_vs_plain_loop", "BM_HueNode", "BM_HuePlain"},
                                  {"f13_random_color_node_vs_plain_loop", "BM_RandomColourNode", "BM_RandomColourPlain"},
                                  {"f14_random_verticals_node_vs_plain_loop", "BM_RandomVerticalsNode", "BM_RandomVerticalsPlain"}});
}
