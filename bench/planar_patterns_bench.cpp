// The f21 planar patterns, tiles, lightning, Math tools and Shapes through
// their node's evaluation function, block by block over rows of 4,096
// samples, against a plain loop of the same formula and primitive calls
// over the same points.
//
// Targets: noise or tiles per sample (Bubbles, Circuitry, Smooth Entrelas,
// Lightning) ≥ 0.85; a few operations per sample (Grid, Ripples, Math tools'
// smooth maximum, Shapes' cube) ≥ 0.75.
#include <cmath>
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "components/planar/branch_tiles.h"
#include "components/planar/f21_components.h"
#include "components/planar/shape_cells.h"
#include "components/shared/empty_sample.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "noise/jittered_cells.h"
#include "noise/kv_tables.h"
#include "noise/lattice.h"
#include "noise/maze_lattices.h"
#include "platform/numeric.h"

namespace {

// Has to be a multiple of kBlock, since run_node starts a block at each step below kRow and the
// last one would otherwise reach past xs and ys.
constexpr int kRow = 4096;
constexpr double kPI = 3.141592653589793;

// Both sides of each ratio read the same xs and ys from here; out is written by run_plain alone,
// while nodes write to their lane's outputs.
struct Fixture {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    alignas(64) double xs[kRow];
    alignas(64) double ys[kRow];
    alignas(64) double out[kRow];
    Fixture() {
        prepare_bench_world(world.get(), 256);
        for (int i = 0; i < kRow; ++i) {
            // Runs from -2.999 to just under 3 in steps of 6/4096; the added 0.001 is not a
            // multiple of that step, so no sample falls exactly on x = 0.
            xs[i] = (i - kRow / 2) * (6.0 / kRow) + 0.001;
            // A slow wave between about -1.17 and -0.43, so y changes from sample to sample but
            // stays negative.
            ys[i] = 0.37 * std::sin(i * 0.01) - 0.8;
        }
    }
};
// Built on the first call and kept until the program ends, so the benchmarks share one world and
// nodes may hold pointers into it.
Fixture& fixture() {
    static Fixture f;
    return f;
}
const KVtables* tables() { return &fixture().world->tables; }

// World and tree are set before setFunc binds the row, and p1 and the input modes are in place
// before compile and prepare are sent, so both handlers see the final values.
std::unique_ptr<gfunc> node_of(short id, double p1) {
    Fixture& f = fixture();
    auto node = std::make_unique<gfunc>();
    node->world = f.world.get();
    node->tree = f.world.get();
    setFunc(node.get(), kF21, id, 0);
    node->params[0] = p1;
    node->inputModes[0] = node->inputModes[1] = kInputVarying;
    SendHandlerMessage(node.get(), kMsgCompile);
    SendHandlerMessage(node.get(), kMsgPrepare);
    return node;
}

// The node is bound outside the timed loop, so only evaluation is measured, not compile or
// prepare.
void run_node(benchmark::State& state, short id, double p1) {
    Fixture& f = fixture();
    auto node = node_of(id, p1);
    LaneSlot& slot = node->lanes[0];
    for (auto _ : state) {
        for (int b = 0; b < kRow; b += kBlock) {
            slot.inputs[0] = f.xs + b;
            slot.inputs[1] = f.ys + b;
            node->eval(node.get(), 0);  // a son reads the lane's arrays where they are
        }
        // Together with the clobber, this forces the results to count as used, so the compiler
        // cannot drop or merge passes over the same row.
        benchmark::DoNotOptimize(slot.outputs);
        benchmark::ClobberMemory();
    }
}

// The plain loop: the empty tests, the formula, the NaN test.
template <typename F>
void run_plain(benchmark::State& state, F formula) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int i = 0; i < kRow; ++i) {
            const double x = f.xs[i], y = f.ys[i];
            double v = gINFINITY;
            if (!is_empty_sample(x) && !is_empty_sample(y)) v = formula(x, y);
            // v == v fails only for NaN, so a formula that yields NaN is stored as the empty
            // value.
            f.out[i] = v == v ? v : gINFINITY;
        }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

// The defaults of a row, read from a bound node.
struct Params {
    double p1, p2, p3;
};
// Goes through node_of so that the plain loop gets the same parameters as the node it is compared
// with; the values are copied out before the node is destroyed.
Params params_of(short id, double p1) {
    auto n = node_of(id, p1);
    return {n->params[0], n->params[1], n->params[2]};
}

using namespace branch_tiles;

void BM_BubblesNode(benchmark::State& s) { run_node(s, 19, 2); }
void BM_BubblesPlain(benchmark::State& s) {
    const Params p = params_of(19, 2);
    // Dividing by the cap makes the peak independent of it: J is held to at most p2, so for
    // positive values a * J reaches at most p1.
    const double a = p.p1 / p.p2, F = p.p3 + 0.01, size = p.p2;
    const double q = fixture().world->lanes[0].pixelScale * 0.25;
    // Zero up to F = q and 1 at F = 4q, as (4q - q) / (0.75 * 4q) = 1; at F = 2q it is 2/3.
    const double fade = F > q ? (F - q) / (0.75 * F) : 0.0;
    run_plain(s, [=](double x, double y) {
        double J = Jitter_Circle(tables(), x * F, y * F);
        // Pulls J towards 0.25 as detail gets too fine. The fade can exceed 1 (it tends to 4/3 for
        // large F), so from 1 upwards the constant is used and the blend cannot overshoot.
        if (fade > 0.0) J = fade >= 1.0 ? 0.25 : J + (0.25 - J) * fade;
        J = std::min(J, size);
        // A negative amplitude inverts the pattern: J = 0 then gives the full |a| and J = 0.5
        // gives 0.
        return a >= 0.0 ? a * J : std::fabs(a) * (1.0 - 2.0 * J);
    });
}

void BM_CircuitryNode(benchmark::State& s) { run_node(s, 36, 4); }
void BM_CircuitryPlain(benchmark::State& s) {
    const Params p = params_of(36, 4);
    const double F = p.p3, p1 = p.p1, p2 = p.p2;
    const uint32_t* perm = tables()->perm;
    run_plain(s, [=](double x, double y) {
        // The division turns x and y into tile units first, so p2 shifts the pattern along x by
        // whole or partial tiles whatever the size F.
        const Tile c = tile_at(perm, kCircuitry, x / F + p2, y / F);
        // Negative tile values are cut to 0 before p1 scales them.
        return p1 * std::max(tile_value(c.code, c.u, c.v), 0.0);
    });
}

void BM_EntrelasNode(benchmark::State& s) { run_node(s, 40, 4); }
void BM_EntrelasPlain(benchmark::State& s) {
    const Params p = params_of(40, 4);
    const double F = p.p3, p1 = p.p1, p2 = p.p2;
    const uint32_t* perm = tables()->perm;
    run_plain(s, [=](double x, double y) {
        // Same tile lookup as Circuitry but with another tile set, and the mask value is used
        // without a clamp.
        const Tile c = tile_at(perm, kEntrelas, x / F + p2, y / F);
        return p1 * mask_value(c.code, c.u, c.v);
    });
}

void BM_LightningNode(benchmark::State& s) { run_node(s, 51, 0.5); }
void BM_LightningPlain(benchmark::State& s) {
    const Params p = params_of(51, 0.5);
    const double o = p.p3 * kPI, c = std::cos(p.p2), sn = std::sin(p.p2), p1 = p.p1;
    run_plain(s, [=](double x, double y) {
        const double w = o - y;
        // The two sides of x = 0 use different heights: o - y on the right and, after subtracting
        // o again, -y on the left.
        const double yp = x > 0.0 ? w : w - o;
        // B and A are the point turned by the angle p2, with the sign of sn flipped between the
        // sides so that the two halves turn in opposite directions.
        const double B = x > 0.0 ? c * x + sn * yp : c * x - sn * yp;
        const double A = x > 0.0 ? c * yp - sn * x : c * yp + sn * x;
        // The branches are evaluated a quarter of the way back from the turned point to the
        // unturned one, then joined with |x|, the distance from the vertical axis.
        const double r = smin(faddbranches(B + 0.25 * (x - B), A + 0.25 * (yp - A) - o, 0.66 * o, c, sn, 1), std::fabs(x));
        // The pieces meet: at r = 0 the square gives 0.1225 - 0.1 = 0.0225, and at r = 0.35 it
        // vanishes and leaves r - 0.1 = 0.25.
        const double g = r < 0.0 ? 0.0225 : r <= 0.35 ? (0.35 - r) * (0.35 - r) + r - 0.1 : r - 0.1;
        double hh;
        if (g < 1.75) {
            hh = 4.0 - 2.0 * g;
        } else {
            const double e = 1.75 - g;
            // Eases the line down to zero: at g = 1.75 both forms give 0.5, and at g = 2.25 (e =
            // -0.5) the result is 4 - 2 * (2.25 - 0.25) = 0 with no slope left.
            hh = e > -0.5 ? 4.0 - 2.0 * (g - e * e) : 0.0;
        }
        return p1 * hh * hh;
    });
}

// Reduces u by the period 4 pi, with q as its reciprocal, then folds the upper half back, giving a
// triangle wave from 0 to 2 pi. Both u = 3 pi and u = -pi give pi.
double grid_coordinate(double u) {
    constexpr double q = 0.07957747154594767, P = 4 * kPI;
    const double r = u > 0.0 ? u - P * double(sat_trunc_i32(u * q))
                             : P - (std::fabs(u) - P * double(sat_trunc_i32(std::fabs(u) * q)));
    return r <= P * 0.5 ? r : P - r;
}
void BM_GridNode(benchmark::State& s) { run_node(s, 4, 4); }
void BM_GridPlain(benchmark::State& s) {
    const Params p = params_of(4, 4);
    const double p1 = p.p1, p2 = p.p2, g = p.p3 / (2 * kPI);
    run_plain(s, [=](double x, double y) {
        // A sample is flat when both folded coordinates are at most pi. Above that m rises to pi,
        // so the peak is pi * p3 / (2 pi) = p3 / 2.
        const double m = std::max(grid_coordinate(x * p1), grid_coordinate(y * p2)) - kPI;
        return m <= 0.0 ? 0.0 : m * g;
    });
}

// Triangle wave of period 1: 0 at integers and 1 halfway between, so t = 0.25 and t = 0.75 both
// give 0.5.
double tri(double t) {
    const double r = t - double(lattice_floor(t));
    return r > 0.5 ? 2.0 - 2.0 * r : 2.0 * r;
}
void BM_RipplesNode(benchmark::State& s) { run_node(s, 15, 1); }
void BM_RipplesPlain(benchmark::State& s) {
    const Params p = params_of(15, 1);
    const double f = 2 * (p.p1 + 0.25), phi = p.p2 * kPI, S = p.p3, inv = 1 / S;
    run_plain(s, [=](double x, double y) {
        const double u = x * inv, v = y * inv;
        // Two sets of ring centres: tri(u) is zero at the cell corners, and the half-period shift
        // puts the second set at the cell centres.
        const double a1 = S * tri(u), b1 = S * tri(v), a2 = S * tri(u + 0.5), b2 = S * tri(v + 0.5);
        const double r1 = S - std::sqrt(a1 * a1 + b1 * b1), r2 = S - std::sqrt(a2 * a2 + b2 * b2);
        const double s1 = TableSin(tables(), f * r1 + phi), s2 = TableSin(tables(), f * r2 + phi);
        // Only the positive half of the sine inside radius S counts, and the factor r1 lets the
        // rings die out at that edge.
        const double A = (r1 > 0.0 && s1 >= 0.0) ? s1 * s1 * r1 : 0.0;
        const double X = (r2 > 0.0 && s2 >= 0.0) ? s2 * s2 * r2 : 0.0;
        const double B = X + 0.0625;
        if (A > B) return A;
        // A smooth maximum of A and X: at A = X + 0.0625 q is 0 and the result is A, while at A =
        // X - 0.0625 q is 0.5 and A + 0.0625 equals X.
        const double q = 4.0 * (B - A);
        return q < 0.5 ? A + 0.25 * q * q : X;
    });
}

void BM_MathtoolsNode(benchmark::State& s) { run_node(s, 61, 26); }
// The value is 2 to the power of minus the counter: 0 gives 1, 1 gives 0.5 and 2 gives 0.25.
void BM_MathtoolsPlain(benchmark::State& s) {
    // h from the lane's loop counter, as the node reads it (1 on a plain pass).
    const double h = std::ldexp(2.0, -(fixture().world->loopCounters[0] + 1));
    run_plain(s, [=](double x, double y) {
        const double b = y + h * 0.25;
        if (x > b) return x;
        const double t = (b - x) / h;
        // A smooth maximum whose blend zone is h/4 to either side of y: x = y + h/4 gives t = 0
        // and returns x, and x = y - h/4 gives t = 0.5 and returns y.
        return t < 0.5 ? x + h * t * t : y;
    });
}

void BM_ShapesNode(benchmark::State& s) { run_node(s, 62, 26); }
void BM_ShapesPlain(benchmark::State& s) {
    const Params p = params_of(62, 26);
    // The scale goes as 1/p2, so doubling p2 doubles the size of the shapes; it is worked out
    // once, outside the loop.
    const double w = 12 / (1.125 * p.p2), amp = p.p3;
    run_plain(s, [=](double x, double y) {
        return amp * fmazelerp21(tables(), x * w - 0.4375, y * w - 0.4375, 0.0, TEKcube, 8.0);
    });
}

}  // namespace

// The function names double as the keys that main pairs up, so a rename has to be made in both
// places.
BENCHMARK(BM_BubblesNode);
BENCHMARK(BM_BubblesPlain);
BENCHMARK(BM_CircuitryNode);
BENCHMARK(BM_CircuitryPlain);
BENCHMARK(BM_EntrelasNode);
BENCHMARK(BM_EntrelasPlain);
BENCHMARK(BM_LightningNode);
BENCHMARK(BM_LightningPlain);
BENCHMARK(BM_GridNode);
BENCHMARK(BM_GridPlain);
BENCHMARK(BM_RipplesNode);
BENCHMARK(BM_RipplesPlain);
BENCHMARK(BM_MathtoolsNode);
BENCHMARK(BM_MathtoolsPlain);
BENCHMARK(BM_ShapesNode);
BENCHMARK(BM_ShapesPlain);

int main(int argc, char** argv) {
    // Each entry holds the printed label, then the node benchmark, then its reference.
    return run_and_report_ratios(argc, argv,
                                 {{"f21_Bubbles_node_vs_plain_loop", "BM_BubblesNode", "BM_BubblesPlain"},
                                  {"f21_branchpat_node_vs_plain_loop", "BM_CircuitryNode", "BM_CircuitryPlain"},
                                  {"f21_Sbranchpat_node_vs_plain_loop", "BM_EntrelasNode", "BM_EntrelasPlain"},
                                  {"f21_lightnings_node_vs_plain_loop", "BM_LightningNode", "BM_LightningPlain"},
                                  {"f21_Grid_node_vs_plain_loop", "BM_GridNode", "BM_GridPlain"},
                                  {"f21_ripples_node_vs_plain_loop", "BM_RipplesNode", "BM_RipplesPlain"},
                                  {"f21_Mathutils_node_vs_plain_loop", "BM_MathtoolsNode", "BM_MathtoolsPlain"},
                                  {"f21_shapes_node_vs_plain_loop", "BM_ShapesNode", "BM_ShapesPlain"}});
}
