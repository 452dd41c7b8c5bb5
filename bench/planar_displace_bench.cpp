// The octave-driven displacements of the two-output planar family through
// their node's evaluation function, block by block over rows of samples,
// against the same driver and basis calls written inline over the same
// points, in the same run; and Complex inverse against the plain double
// formula it refines.
//
// Target: each `<component>_node_vs_inline` ≥ 0.9 (the node at most about
// 1.1 times slower than its inline loop). `complex_inverse_plain_vs_extended`
// has no floor: it shows what the double-double quotient costs.
#include <algorithm>
#include <cmath>
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "components/shared/frequency_option.h"
#include "noise/chaos_displacements.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"

namespace {

// Used for the fixture and for the limits of the inline driver calls, so that node and inline loop
// work at the same scale.
constexpr double kPixelScale = 256.0;

using Fixture = PlanarBenchWorld;
// Created on first use and shared by all the benchmarks here, including the lane settings and the
// animation time that the inline loops read.
Fixture& fixture() {
    static Fixture f(kPixelScale);
    return f;
}

std::unique_ptr<gfunc> node_of(short id) { return bench_node(fixture().world.get(), kF22, id); }

// The frequency of p3 in the node's option mode (k·P, or 1/(50·P)).
double frequency(const gfunc* node, double k) { return option_frequency(node->params[2], node->optionMode, k); }

// The drivers get this lane by pointer, so the inline loops run with whatever settings the shared
// world holds at that moment.
fractalsinfos* lane0() { return &fixture().world->lanes[0].fractal; }
const KVtables* tables() { return &fixture().world->tables; }

// Nodes of this family write two outputs, the new x and y, hence the 2 here and in run_inline.
void run_node(benchmark::State& state, short id) {
    auto node = node_of(id);
    fixture().time_node(state, node.get(), 2);
}

// formula(x, y, o) fills o[0], o[1].
template <typename F>
void run_inline(benchmark::State& state, F formula) {
    fixture().time_inline(state, 2, formula);
}

void BM_TurbulenceNode(benchmark::State& s) { run_node(s, 17); }
void BM_TurbulenceInline(benchmark::State& s) {
    auto n = node_of(17);
    // The amplitude is divided by the frequency, so finer noise moves points less: parameter 3
    // gives 0.01 at F = 1 and 0.005 at F = 2.
    const double F = frequency(n.get(), 1), A = n->params[0] / (300 * F), phase = n->params[1];
    run_inline(s, [=](double x, double y, double* o) {
        double dx, dy;
        // The driver returns only the displacement, which is then added to the sample point. The
        // limit is 1.8 * 256 = 460.8, and the phase goes in negated.
        fractal2DVector_procptr(lane0(), frandom2DVector2D, x, y, F, 1.8 * kPixelScale, A, -phase, 0.5, &dx, &dy);
        o[0] = x + dx;
        o[1] = y + dy;
    });
}

void BM_CrystalNode(benchmark::State& s) { run_node(s, 31); }
void BM_CrystalInline(benchmark::State& s) {
    auto n = node_of(31);
    // The frequency is the raw third parameter; this loop does not apply the option mode.
    const double amp = n->params[0], phase = n->params[1], f = n->params[2];
    // About 0.5 and 1.1547. Only the lookup position is skewed, x by the unstretched y: (0, 1) is
    // looked up at (0.5, 1.1547). The displacement is still added to the original point.
    const double w0 = std::sin(3.141592653589793 / 6), w1 = 1 / std::cos(3.141592653589793 / 6);
    run_inline(s, [=](double x, double y, double* o) {
        double dx, dy;
        fractal2DVector_procptr(lane0(), flinrandomVector, x + w0 * y, w1 * y, f, kPixelScale, amp, phase, 0.5, &dx,
                                &dy);
        o[0] = x + dx;
        o[1] = y + dy;
    });
}

void BM_FractalSpaceNode(benchmark::State& s) { run_node(s, 38); }
void BM_FractalSpaceInline(benchmark::State& s) {
    auto n = node_of(38);
    const double F = frequency(n.get(), 0.5), A = n->params[0] / 250, phase = n->params[1];
    // Stronger settings also get a higher gain: amplitude 0 gives 0.4, amplitude 32 gives 0.51.
    const double gain = (n->params[0] * 0.03125) * 0.10999999999999999 + 0.4;
    run_inline(s, [=](double x, double y, double* o) {
        // The driver writes straight to the outputs: here the noise vector itself is the result,
        // with no sample point added.
        fractal2DVector_procptr(lane0(), frandom2DVector2D, x, y, F, kPixelScale, A, phase, gain, &o[0], &o[1]);
    });
}

void BM_MultiPerlinNode(benchmark::State& s) { run_node(s, 48); }
void BM_MultiPerlinInline(benchmark::State& s) {
    auto n = node_of(48);
    const double F = frequency(n.get(), 0.125), A = n->params[0] / F;
    // The maximum is applied last, so the base frequency wins even over the cap: F = 0.5 with
    // parameter 4 gives 2, but F = 300 gives 300, not 256.
    const double top = std::max(std::min(F * n->params[1], kPixelScale), F);
    run_inline(s, [=](double x, double y, double* o) {
        double dx, dy;
        fractal2DVector_procptr(lane0(), fPerlinNoise2DVector2D, x, y, F, top, A, 0, 0.5, &dx, &dy);
        o[0] = x + dx;
        o[1] = y + dy;
    });
}

void BM_RidgedNode(benchmark::State& s) { run_node(s, 49); }
void BM_RidgedInline(benchmark::State& s) {
    auto n = node_of(49);
    const double F = frequency(n.get(), 0.25), A = 2 * n->params[0] / F, phase = n->params[1];
    run_inline(s, [=](double x, double y, double* o) {
        // The turbulence drivers fill a three-part vector; only x and y are used in the plane.
        vec3 d;
        turbulence2DVectorNr_procptr(lane0(), fPerlinNoise2DVector2D_ridged, x, y, F, 0.5 * kPixelScale, A, phase,
                                     0.45, 0.04, &d);
        o[0] = x + d.x;
        o[1] = y + d.y;
    });
}

void BM_TimeTurbulenceNode(benchmark::State& s) { run_node(s, 50); }
void BM_TimeTurbulenceInline(benchmark::State& s) {
    auto n = node_of(50);
    const double F = frequency(n.get(), 0.25), amp = n->params[0], fb = 0.125 * n->params[1];
    // The gain grows with the amplitude until that reaches 2: amplitude 1 gives 0.425, 2 or more
    // gives 0.5, and 0 or less gives 0.35.
    const double g = std::clamp(amp * 0.5, 0.0, 1.0), gain = 0.35 + 0.15000000000000002 * g;
    // Read once before the loop, so all samples of a run share one moment in time; a time of 1
    // gives a phase of pi.
    const double phase = 3.141592653589793 * fixture().world->anim.time;
    run_inline(s, [=](double x, double y, double* o) {
        vec3 d;
        turbulence2DVector_procptr(lane0(), fPerlinNoise2DVector2D, x, y, F, kPixelScale, amp, phase, gain, fb, &d);
        o[0] = x + d.x;
        o[1] = y + d.y;
    });
}

void BM_MultiFractalNode(benchmark::State& s) { run_node(s, 51); }
void BM_MultiFractalInline(benchmark::State& s) {
    auto n = node_of(51);
    // S is the inverse of the amplitude times 2.75, so A = 0.5 gives 5.5. Below 1e-5 it stays at
    // 275000, which is 2.75 / 1e-5: the two cases join there, and a zero amplitude causes no
    // division by zero.
    const double F = frequency(n.get(), 0.25), A = n->params[0] / F, S = A >= 1e-5 ? 2.75 / A : 275000.0;
    const double smooth = n->params[1];
    run_inline(s, [=](double x, double y, double* o) {
        double dx, dy;
        Multifractal2DVector_procptr(lane0(), fPerlinNoise2DVector2D, x, y, F, kPixelScale, A, 0, 0.5, smooth, S,
                                     &dx, &dy);
        o[0] = x + dx;
        o[1] = y + dy;
    });
}

void BM_ChaosANode(benchmark::State& s) { run_node(s, 52); }
void BM_ChaosAInline(benchmark::State& s) {
    auto n = node_of(52);
    // The floor on F keeps the division for A finite when the frequency comes out as zero or
    // negative.
    const double F = std::max(frequency(n.get(), 0.25), 1e-5), A = n->params[0] / F;
    // The product takes the raw third parameter, not the floored frequency, so the option mode has
    // no effect on it.
    const double fb = n->params[1] * n->params[2];
    run_inline(s, [=](double x, double y, double* o) {
        vec3 d;
        turbulence2DVector_procptr(lane0(), fcubicCeil, x, y, F, 0.5 * kPixelScale, A, 0, 0.43, fb, &d);
        o[0] = x + d.x;
        o[1] = y + d.y;
    });
}

void BM_ChaosBNode(benchmark::State& s) { run_node(s, 53); }
void BM_ChaosBInline(benchmark::State& s) {
    auto n = node_of(53);
    const double F = std::max(frequency(n.get(), 0.25), 1e-5), A = n->params[0] / F;
    const double fb = n->params[1] * n->params[2];
    // This driver takes the tables and an octave count instead of the lane, so the count is read
    // from lane 0 once and captured.
    const short octaves = lane0()->octaves;
    run_inline(s, [=](double x, double y, double* o) {
        vec3 d;
        // The amplitude passed is a tenth of A, unlike in the other Chaos loop, which passes A
        // whole.
        turbulence2DVectorMAX(tables(), ftnoise, x, y, F, kPixelScale, 0.1 * A, 0, 0.47, fb, &d, octaves);
        o[0] = x + d.x;
        o[1] = y + d.y;
    });
}

void BM_ComplexInverseNode(benchmark::State& s) { run_node(s, 15); }
void BM_ComplexInversePlain(benchmark::State& s) {
    auto n = node_of(15);
    const double S = 1 / n->params[0], ox = n->params[1], oy = n->params[2];
    run_inline(s, [=](double x, double y, double* o) {
        const double r2 = x * x + y * y;
        // Takes the origin out before the division and marks both outputs empty. Points so close
        // to it that their squares underflow to zero, such as 1e-200, end up here too.
        if (r2 == 0) {
            o[0] = o[1] = gINFINITY;
            return;
        }
        // One quotient serves both parts, and the sign of y is flipped because the inverse of x +
        // iy is (x - iy) / r2. With S = 1 and no offset, (3, 4) gives r2 = 25, q = 0.04 and the
        // result (0.12, -0.16).
        const double q = S / r2;
        o[0] = ox + x * q;
        o[1] = oy + -y * q;
    });
}

// Registered names must stay equal to the strings in main, which pairs the results by them.
BENCHMARK(BM_TurbulenceNode);
BENCHMARK(BM_TurbulenceInline);
BENCHMARK(BM_CrystalNode);
BENCHMARK(BM_CrystalInline);
BENCHMARK(BM_FractalSpaceNode);
BENCHMARK(BM_FractalSpaceInline);
BENCHMARK(BM_MultiPerlinNode);
BENCHMARK(BM_MultiPerlinInline);
BENCHMARK(BM_RidgedNode);
BENCHMARK(BM_RidgedInline);
BENCHMARK(BM_TimeTurbulenceNode);
BENCHMARK(BM_TimeTurbulenceInline);
BENCHMARK(BM_MultiFractalNode);
BENCHMARK(BM_MultiFractalInline);
BENCHMARK(BM_ChaosANode);
BENCHMARK(BM_ChaosAInline);
BENCHMARK(BM_ChaosBNode);
BENCHMARK(BM_ChaosBInline);
BENCHMARK(BM_ComplexInverseNode);
BENCHMARK(BM_ComplexInversePlain);

}  // namespace

int main(int argc, char** argv) {
    // The last row sets a node against a cheaper formula rather than the same calls, so its ratio
    // is a measure of cost and not of node overhead.
    return run_and_report_ratios(
        argc, argv,
        {{"f22_fract_node_vs_inline", "BM_TurbulenceNode", "BM_TurbulenceInline"},
         {"f22_cristalnoise_node_vs_inline", "BM_CrystalNode", "BM_CrystalInline"},
         {"f22_fractSpace_node_vs_inline", "BM_FractalSpaceNode", "BM_FractalSpaceInline"},
         {"f22_multiperlin_node_vs_inline", "BM_MultiPerlinNode", "BM_MultiPerlinInline"},
         {"f22_ridgedfractal_node_vs_inline", "BM_RidgedNode", "BM_RidgedInline"},
         {"f22_timeturbulences_node_vs_inline", "BM_TimeTurbulenceNode", "BM_TimeTurbulenceInline"},
         {"f22_multifract_node_vs_inline", "BM_MultiFractalNode", "BM_MultiFractalInline"},
         {"f22_ChaosDisA_node_vs_inline", "BM_ChaosANode", "BM_ChaosAInline"},
         {"f22_ChaosDisB_node_vs_inline", "BM_ChaosBNode", "BM_ChaosBInline"},
         {"complex_inverse_plain_vs_extended", "BM_ComplexInverseNode", "BM_ComplexInversePlain"}});
}
