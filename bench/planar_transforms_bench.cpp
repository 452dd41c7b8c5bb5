// The f22 plane transforms, mirrors and tilings through their node's
// evaluation function, block by block over rows of 4,096 samples, against a
// plain loop of the same formula and calls over the same points; and the
// compiled-tree holder around one Twirl against that Twirl node.
//
// Targets: library trigonometry or kernels per sample ≥ 0.85; a few
// operations per sample (Skew, Mirrors 4) ≥ 0.75; the holder ≥ 0.75.
#include <cfloat>
#include <cmath>
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "components/planar/f22_components.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "noise/jittered_cells.h"
#include "noise/kv_tables.h"
#include "noise/lattice.h"
#include "platform/angle.h"

namespace {

// Taken from the base class so that the output arrays below are as long as its sample rows.
constexpr int kRow = PlanarBenchLine::kRow;
constexpr double kPI = 3.141592653589793;

// Adds room for the two coordinates that run_plain writes; nodes leave their results in their
// lane's outputs.
struct Fixture : PlanarBenchLine {
    alignas(64) double outX[kRow];
    alignas(64) double outY[kRow];
};
// One instance for the whole run, built at the first call, so node and plain loop walk the same
// points.
Fixture& fixture() {
    static Fixture f;
    return f;
}
const KVtables* tables() { return &fixture().world->tables; }

std::unique_ptr<gfunc> node_of(short id) { return fixture().compiled_node(kF22, id); }

// Borrows the node, which the caller must keep alive for the whole run. Only lane 0 is evaluated,
// and its input pointers are moved along the row, so no samples are copied.
void run_blocks(benchmark::State& state, gfunc* node) {
    Fixture& f = fixture();
    LaneSlot& slot = node->lanes[0];
    for (auto _ : state) {
        for (int b = 0; b < kRow; b += kBlock) {
            slot.inputs[0] = f.xs + b;
            slot.inputs[1] = f.ys + b;
            node->eval(node, 0);  // a son reads the lane's arrays where they are
        }
        // Marks the results as used, so that repeated passes over unchanged input are not
        // optimised away.
        benchmark::DoNotOptimize(slot.outputs);
        benchmark::ClobberMemory();
    }
}

void run_node(benchmark::State& state, short id) {
    auto node = node_of(id);
    run_blocks(state, node.get());
}

// The plain loop: the empty tests (x empty, y NaN or infinite), the
// formula, the NaN test.
template <typename F>
void run_plain(benchmark::State& state, F formula) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int i = 0; i < kRow; ++i) {
            const double x = f.xs[i], y = f.ys[i];
            double o[2] = {gINFINITY, gINFINITY};
            // Comparisons with NaN are false, so a NaN in either coordinate fails this test just
            // as an infinity does, and both outputs keep the empty value.
            if (x < gINFINITY && x >= -DBL_MAX && y <= DBL_MAX && y >= -DBL_MAX) formula(x, y, o);
            // The pair is emptied as a whole: a NaN in one coordinate discards the other too.
            if (o[0] != o[0] || o[1] != o[1]) o[0] = o[1] = gINFINITY;
            f.outX[i] = o[0];
            f.outY[i] = o[1];
        }
        benchmark::DoNotOptimize(f.outX);
        benchmark::DoNotOptimize(f.outY);
        benchmark::ClobberMemory();
    }
}

// Mirrors a into 0 to 1 with period 2: 1.3 gives 0.7, 2.5 gives 0.5 and -0.4 gives 0.4.
double fold(double a) {
    const double b = std::fabs(a), m = b - 2.0 * std::trunc(b / 2.0);
    return m <= 1.0 ? m : 2.0 - m;
}

void BM_TwirlNode(benchmark::State& s) { run_node(s, 6); }
void BM_TwirlPlain(benchmark::State& s) {
    auto n = node_of(6);
    const double scale = n->params[0], turn = kPI * n->params[1];
    run_plain(s, [=](double x, double y, double* o) {
        const double r2 = scale * (x * x + y * y);
        // Beyond this the angle is under exp(-9.5), about 0.000075, times the full turn, so the
        // point is passed through and the exponential and sines are skipped.
        if (r2 > 9.5) {
            o[0] = x, o[1] = y;
            return;
        }
        // The turn is strongest at the centre and fades with the squared radius. The cosine comes
        // from the sine table by adding a quarter turn.
        const double phi = turn * std::exp(-r2), c = TableSin(tables(), phi + kPI / 2), sn = TableSin(tables(), phi);
        o[0] = x * c - y * sn;
        o[1] = x * sn + y * c;
    });
}

void BM_RadialstarNode(benchmark::State& s) { run_node(s, 11); }
void BM_RadialstarPlain(benchmark::State& s) {
    auto n = node_of(11);
    const double ring = n->params[0], nw = n->params[1], amp = n->params[2];
    run_plain(s, [=](double x, double y, double* o) {
        const double r = std::sqrt(x * x + y * y);
        // Near the centre the division by r would blow up, so the displacement is 0 there.
        // Elsewhere, dividing by r cancels the length of (x, y) below, and the shift depends only
        // on the sine, amp and the ring weight.
        double g = r <= 1e-6 ? 0.0 : amp * TableSin(tables(), 12.0 * SinToAngle(x, y)) / r;
        // A bell curve around the radius ring: 1 on the ring itself and, with nw = 1, about 0.37
        // at a distance of 1 from it.
        g = g * std::exp(-nw * ((r - ring) * (r - ring)));
        // Moves the point along its own radius, outwards for positive g and inwards for negative
        // g.
        o[0] = x + g * x;
        o[1] = y + g * y;
    });
}

void BM_HexagonalMirrorsNode(benchmark::State& s) { run_node(s, 8); }
void BM_HexagonalMirrorsPlain(benchmark::State& s) {
    auto n = node_of(8);
    // The offset runs along a fixed direction, 60 degrees from the x axis, with a length of two
    // thirds of the second parameter.
    const double S = n->params[0], inv = 1.0 / S, ox = n->params[1] * 0.33333333, oy = n->params[1] * 0.57735026;
    run_plain(s, [=](double x, double y, double* o) {
        // The added constant is 800,000 times the period 3.4641016. It leaves the phase alone but
        // keeps sh positive for ordinary y, so that truncation acts as a floor.
        const double sh = y * inv + 2771281.28;
        double b = sh - 3.4641016 * std::trunc(sh / 3.4641016), a = fold(x * inv);
        for (int i = 0; i < 3; ++i) {
            // Each round turns the point by 60 degrees and mirrors the first coordinate. The new
            // value waits in a2 because the line for b still needs the old a.
            const double a2 = fold(0.5 * a + 0.8660254 * b);
            b = 0.5 * b - 0.8660254 * a;
            a = a2;
        }
        // A last turn without a mirror; the offset is added in cell units before S scales the
        // result back.
        o[0] = (0.5 * a + 0.8660254 * b + ox) * S;
        o[1] = (0.5 * b - 0.8660254 * a + oy) * S;
    });
}

void BM_DiskTileNode(benchmark::State& s) { run_node(s, 34); }
void BM_DiskTilePlain(benchmark::State& s) {
    auto n = node_of(34);
    // The two radii lie evenly around a fixed middle radius: a first parameter of 0.4 gives e =
    // 0.1, so the ring runs from about 0.42 to 0.62.
    const double e = 0.25 * n->params[0], lo = 0.5218592447823577 - e, hi = 0.5218592447823577 + e;
    const double px = n->params[1], py = n->params[2];
    run_plain(s, [=](double x, double y, double* o) {
        // The factor is 1/pi, so x = pi becomes 1 before the mirrors are applied.
        double X = x * 0.3183098861837907, Y = y * 0.3183098861837907, ox = 0, oy = 0;
        // The coordinates are passed by value along with pointers to the same variables, so the
        // mirrored point replaces the original.
        mirrors3(X, Y, &X, &Y);
        circletile(X, Y, &ox, &oy, 1.0, hi * hi, lo * lo, hi, 1);
        o[0] = px + ox;
        o[1] = py + oy;
    });
}

// Remainder that is never negative: -1 gives 2, -3 gives 0 and -4 gives 2. Adding 1 before
// negating keeps the lowest int32 value from overflowing.
int mod3(int32_t n) { return n >= 0 ? n % 3 : 2 - (-(n + 1)) % 3; }

void BM_SerpienskyNode(benchmark::State& s) { run_node(s, 35); }
void BM_SerpienskyPlain(benchmark::State& s) {
    auto n = node_of(35);
    const double amp = n->params[0], shift = n->params[1], invF = 1.0 / n->params[2];
    const double w0 = std::sin(kPI / 6), w1 = 1.0 / std::cos(kPI / 6);
    // Holds (ia - ib) mod 3, indexed by row ib and column ia, so cells next to each other along
    // either axis get different colours.
    static const int colours[9] = {0, 1, 2, 2, 0, 1, 1, 2, 0};
    run_plain(s, [=](double x, double y, double* o) {
        // Changes to the skewed axes of a triangular lattice, with w0 = 0.5 and w1 about 1.1547:
        // the scaled point (0.5, 0.866) becomes a = 0, b = 1.
        const double b = w1 * (y * invF), a = x * invF - w0 * b;
        const int32_t ia = lattice_floor(a), ib = lattice_floor(b);
        const double fa = a - ia, fb = b - ib;
        const int c = colours[3 * mod3(ib) + mod3(ia)];
        // The diagonal fa + fb = 1 splits each cell into two triangles: fa = 0.25 with fb = 0.5 is
        // in the lower one.
        const bool lower = fb < 1.0 - fa;
        TrianglePoint r;
        // The colour decides which corner the triangle is measured from, and the upper triangle
        // uses mirrored fractions with the sign argument -1.
        if (c == 1) r = lower ? triangle2D(fa, fb, 0, 1, 16) : triangle2D(1 - fa, 1 - fb, 0, -1, 16);
        else if (c == 2) r = lower ? triangle2D(1 - fb, fa, 1, 1, 16) : triangle2D(fa, 1 - fb, 1, -1, 16);
        else r = lower ? triangle2D(1 - fa, fb, 1, 1, 16) : triangle2D(fb, 1 - fa, 1, -1, 16);
        // The shift goes to the first output only.
        o[0] = amp * r.r0 + shift;
        o[1] = amp * r.r1;
    });
}

void BM_MultiTwirlsNode(benchmark::State& s) { run_node(s, 16); }
void BM_MultiTwirlsPlain(benchmark::State& s) {
    auto n = node_of(16);
    const double p1 = n->params[0], p2 = n->params[1], t = 4 * n->params[2];
    // Since a undoes the first scale and b applies a third of it, the second pass sees a pattern
    // about three times as large. The 777.5 moves it to another region of the jitter, so the two
    // passes don't line up.
    const double a = 1 / p1, b = 0.333 * p1, c = 1 / (0.333 * p1), shift = p2 + 777.5;
    run_plain(s, [=](double x, double y, double* o) {
        double u = p1 * x + p2, v = p1 * y;
        Jitter_Twirl(tables(), u, v, &u, &v, t);
        // The first pass's offset p2 is removed before rescaling; only then is the second pass's
        // shift added.
        u = (u - p2) * b * a + shift;
        v = v * b * a;
        Jitter_Twirl(tables(), u, v, &u, &v, t);
        // Reverses the second scale and shift. Without any twirl x comes back unchanged: p1 = 2
        // and x = 3 give 6, then 1.998, then 3.
        o[0] = c * (u - shift);
        o[1] = c * v;
    });
}

void BM_SkewNode(benchmark::State& s) { run_node(s, 0); }
void BM_SkewPlain(benchmark::State& s) {
    auto n = node_of(0);
    const double th = n->params[0], k = n->params[1] + 3, sc = n->params[2];
    const double cs = std::cos(th), sn = std::sin(th);
    // A stretch by k along the direction th and by 1/k across it, times sc. The matrix is
    // symmetric, so c serves both outputs. At th = 0 it is just sc * k and sc / k, and k = 1
    // leaves plain scaling.
    const double a = sc * (k * cs * cs + sn * sn / k), b = sc * (k * sn * sn + cs * cs / k);
    const double c = sc * cs * sn * (k - 1 / k);
    run_plain(s, [=](double x, double y, double* o) {
        o[0] = a * x + c * y;
        o[1] = c * x + b * y;
    });
}

void BM_MirrorsNode(benchmark::State& s) { run_node(s, 21); }
void BM_MirrorsPlain(benchmark::State& s) {
    auto n = node_of(21);
    const double sc = n->params[0], ox = n->params[1], oy = n->params[2];
    run_plain(s, [=](double x, double y, double* o) {
        // The offset is added after the mirror, so the output never drops below ox, and the sign
        // of sc makes no difference.
        o[0] = std::fabs(sc * x) + ox;
        o[1] = std::fabs(sc * y) + oy;
    });
}

// The holder around an inner tree of one Twirl, one pass, blend 1, no feedback.
void BM_HolderNode(benchmark::State& s) {
    static smalltree inner{};
    // The tree is static, and the library may call this function several times while it looks for
    // an iteration count, so each call starts from a cleared tree.
    inner = smalltree{};
    gfunc* twirl = &inner.nodes[0];
    setFunc(twirl, kF22, 6, 0);
    twirl->tree = &inner;
    // Wires the Twirl's two inputs to the first two inputs of the holder, not to other nodes of
    // the inner tree.
    twirl->selectors[0] = kSelectorFirstHolderInput;
    twirl->selectors[1] = kSelectorFirstHolderInput + 1;
    inner.count = 1;
    auto holder = node_of(kHolderId);
    holder->innerTree = &inner;
    holder->optionMode = 1;
    Fixture& f = fixture();
    // All lanes get valid arrays before compile is sent, although the timed loop evaluates lane 0
    // alone.
    for (LaneSlot& slot : holder->lanes) {
        slot.inputs[0] = f.xs;
        slot.inputs[1] = f.ys;
    }
    // node_of made the holder before it had an inner tree, so compile is sent once more now that
    // tree, option and inputs are set; the Twirl is prepared after that.
    SendHandlerMessage(holder.get(), kMsgCompile);
    SendHandlerMessage(twirl, kMsgPrepare);
    // The inner Twirl reads the holder's input pointers: move them together.
    LaneSlot& slot = holder->lanes[0];
    for (auto _ : s) {
        for (int b = 0; b < kRow; b += kBlock) {
            slot.inputs[0] = twirl->lanes[0].inputs[0] = f.xs + b;
            slot.inputs[1] = twirl->lanes[0].inputs[1] = f.ys + b;
            holder->eval(holder.get(), 0);
        }
        benchmark::DoNotOptimize(slot.outputs);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_TwirlNode);
BENCHMARK(BM_TwirlPlain);
BENCHMARK(BM_RadialstarNode);
BENCHMARK(BM_RadialstarPlain);
BENCHMARK(BM_HexagonalMirrorsNode);
BENCHMARK(BM_HexagonalMirrorsPlain);
BENCHMARK(BM_DiskTileNode);
BENCHMARK(BM_DiskTilePlain);
BENCHMARK(BM_SerpienskyNode);
BENCHMARK(BM_SerpienskyPlain);
BENCHMARK(BM_MultiTwirlsNode);
BENCHMARK(BM_MultiTwirlsPlain);
BENCHMARK(BM_SkewNode);
BENCHMARK(BM_SkewPlain);
BENCHMARK(BM_MirrorsNode);
BENCHMARK(BM_MirrorsPlain);
BENCHMARK(BM_HolderNode);

}  // namespace

int main(int argc, char** argv) {
    // The holder is compared with the bare Twirl node, which is also the measured side of the
    // first pair, so its ratio shows the cost of the holder alone.
    return run_and_report_ratios(
        argc, argv,
        {{"f22_twirl_node_vs_plain_loop", "BM_TwirlNode", "BM_TwirlPlain"},
         {"f22_radialstar_node_vs_plain_loop", "BM_RadialstarNode", "BM_RadialstarPlain"},
         {"f22_hexagonalMirrors_node_vs_plain_loop", "BM_HexagonalMirrorsNode", "BM_HexagonalMirrorsPlain"},
         {"f22_DiskTile_node_vs_plain_loop", "BM_DiskTileNode", "BM_DiskTilePlain"},
         {"f22_Serpiensky_node_vs_plain_loop", "BM_SerpienskyNode", "BM_SerpienskyPlain"},
         {"f22_multitwirls_node_vs_plain_loop", "BM_MultiTwirlsNode", "BM_MultiTwirlsPlain"},
         {"f22_skew_node_vs_plain_loop", "BM_SkewNode", "BM_SkewPlain"},
         {"f22_mirrors_node_vs_plain_loop", "BM_MirrorsNode", "BM_MirrorsPlain"},
         {"f22_holder_vs_node", "BM_HolderNode", "BM_TwirlNode"}});
}
