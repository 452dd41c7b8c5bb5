// The planar rock, crater and volcano noises of family f21: terrain-like
// height fields. The seven rock noises are parametrised multifractals that
// differ in their basis, shift, parameter and detail limit; craters, star
// fields, volcanoes, facets and techno cells sum kernels of their own.
//
// As in f21_noises.cpp, a rock noise keeps its basis in the node's
// procedure slot, chosen on message 8, and evaluation calls that basis.
#include <cmath>

#include "components/planar/f21_components.h"
#include "components/planar/planar_block.h"
#include "components/planar/terrain_kernels.h"
#include "components/shared/frequency_option.h"
#include "components/shared/pixel_scale.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/bubbles_spots_patterns.h"
#include "noise/crystal_circle_maps.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/overlapping_regions.h"
#include "noise/rock_bases.h"
#include "noise/techno_cells.h"
#include "noise/value_noise.h"
#include "platform/numeric.h"

namespace {

// Work values of these components: amplitude, frequency and one more
// (Facet: the cell scale and the guarded cell size).
struct RockWork {
    double amp;
    double freq;
    double v;
    double div;
};
RockWork& rock_work(gfunc* node) { return *work_as<RockWork>(node); }

const KVtables* tables_of(gfunc* node) { return &planar_world(node)->tables; }
fractalsinfos* lane_fractal(gfunc* node, short lane) { return &planar_world(node)->lanes[lane].fractal; }

FpnoiseProc2D basis_of(const gfunc* node, FpnoiseProc2D fallback) {
    return node->procSlot ? reinterpret_cast<FpnoiseProc2D>(node->procSlot) : fallback;
}
void choose_basis(gfunc* node, FpnoiseProc2D basis) { node->procSlot = reinterpret_cast<AnyProc>(basis); }

// One rock noise over the block: the parametrised multifractal with gain
// 0.5 at the work values' frequency and amplitude, the given shift, a
// parameter per sample and a detail limit of `share` × the corrected pixel
// scale.
template <typename Param>
void rock_block(gfunc* node, short lane, FpnoiseProc2D fallback, double share, double shift, Param param) {
    const RockWork w = rock_work(node);
    const double limit = share * corrected_pixel_scale(node, lane);
    fractalsinfos* fi = lane_fractal(node, lane);
    const FpnoiseProc2D basis = basis_of(node, fallback);
    planar_loop(node, lane, [&](double x, double y) {
        return Multifractal2Dparam_procptr(fi, basis, x, y, shift, param(x, y), w.freq, limit, w.amp, 0.5);
    });
}

// Message 8 of a rock noise: amplitude p1/divisor, the basis; with range
// class 2 (c > 0) the frequency rule's messages too.
void rock_messages(gfunc* node, short message, double divisor, FpnoiseProc2D basis, double c) {
    if (message == kMsgPrepare) {
        rock_work(node).amp = node->params[0] / divisor;
        choose_basis(node, basis);
    }
    if (c > 0.0) frequency_option_messages(node, message, c, &rock_work(node).freq);
}

}  // namespace

// " Facet": the permutation value of the nearest jittered crystal point,
// times K. p1 is the cell size, floored at 1e−5 in magnitude.
void f21_mosaic(gfunc* node, short lane) {
    const RockWork w = rock_work(node);
    const double size = w.div, phase = node->params[2];
    const KVtables* t = tables_of(node);
    planar_loop(node, lane, [=](double x, double y) {
        return Jitter_Cristal(t, phase + x / size - 0.011, y / size + 0.013, w.v, 0.0);
    });
}

void f21_mosaic_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    rock_work(node).v = (node->params[1] + 2.125) / 400.0;
    rock_work(node).div = floored_divisor(node->params[0]);
}

// " Techno": techno cells stretched along y below p1 = 1, along x above it.
void f21_recursivepyramid(gfunc* node, short lane) {
    const double p1 = node->params[0], phase = node->params[1], power = node->params[2];
    const double fx = p1 < 1.0 ? 1.0 - 0.5 * p1 : 0.5 + 3.5 * (p1 - 1.0);
    const double fy = p1 < 1.0 ? 4.0 - 3.5 * p1 : 0.5 + 0.5 * (p1 - 1.0);
    const KVtables* t = tables_of(node);
    planar_loop(node, lane, [=](double x, double y) { return power * TechnoNoise(t, x * fx + phase, y * fy, 1); });
}

// " Star Field ": spots of four layers, each 0.75 times the frequency of
// the one before. An empty y is empty too (its spots would lie outside any
// cell).
void f21_StarField(gfunc* node, short lane) {
    const RockWork w = rock_work(node);
    const double phase = node->params[1];
    const double g = w.freq, g2 = 0.75 * g, g3 = 0.75 * g2, g4 = 0.75 * g3;
    const KVtables* t = tables_of(node);
    planar_loop(node, lane, [=](double x, double y) {
        double s = 0.0;
        Spots2D(t, x * g + phase, y * g, &s);
        Spots2D(t, x * g2 + phase, y * g2 + 937.5, &s);
        Spots2D(t, x * g3 + phase + 397.0, y * g3 + 537.5, &s);
        Spots2D(t, x * g4 + phase, y * g4 + 776.66, &s);
        return w.amp * s;
    });
}

void f21_StarField_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    rock_work(node).amp = 3.141592653589793 * node->params[0];
    rock_work(node).freq = node->params[2] / 2.0;
}

// " Craters": three layers of craters, each turned and shrunk from the one
// before, dug into flat ground at π·p1.
void f21_Craters(gfunc* node, short lane) {
    const double amp = 3.141592653589793 * node->params[0], phase = node->params[1], f = node->params[2];
    const KVtables* t = tables_of(node);
    planar_loop(node, lane, [=](double x, double y) {
        double s = 1.0;
        const double a = x * f + phase, b = y * f;
        RecurSpots2D(t, a, b, &s, 1);
        const double a2 = 0.686 * a + 0.1386 * b, b2 = 0.686 * b - 0.1386 * a;
        RecurSpots2D(t, a2, b2 + phase, &s, 1);
        const double a3 = 0.686 * a2 + 0.1386 * b2, b3 = 0.686 * b2 - 0.1386 * a2;
        RecurSpots2D(t, a3 + phase, b3, &s, 1);
        return amp * s;
    });
}

// " Sparse fractal rocks".
void f21_sparcefractal(gfunc* node, short lane) {
    const double q = rock_work(node).v;
    rock_block(node, lane, fpnoise_sparcefractale, 0.75, 0.0, [=](double, double) { return q; });
}

void f21_sparcefractal_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) rock_work(node).v = 0.5 - node->params[1];
    rock_messages(node, message, 32.0, fpnoise_sparcefractale, 0.25);
}

// " Eroded Fractal": a base eroded by every later octave.
void f21_erodedfractal(gfunc* node, short lane) {
    const double level = node->params[1];
    rock_block(node, lane, fpnoise_erodedfract, 0.25, 0.0, [=](double, double) { return level; });
}

void f21_erodedfractal_hook(gfunc* node, short message, double*, double*, double*) {
    rock_messages(node, message, 64.0, fpnoise_erodedfract, 0.25);
}

// " Lunar rocks": the crater softening follows a slow gradient noise.
void f21_lunarrock(gfunc* node, short lane) {
    const double half = rock_work(node).freq / 2.0;
    const KVtables* t = tables_of(node);
    rock_block(node, lane, fpnoise_lunarrock2D, 1.0, node->params[1], [=](double x, double y) {
        return 0.75 + 0.5 * fUnitPerlinNoise2D(t, x * half, y * half);
    });
}

void f21_lunarrock_hook(gfunc* node, short message, double*, double*, double*) {
    rock_messages(node, message, 64.0, fpnoise_lunarrock2D, 0.125);
}

// " Bubble rocks".
void f21_bubblerock(gfunc* node, short lane) {
    rock_block(node, lane, fpnoise_bubblerock2D, 1.0, node->params[1], [](double, double) { return 0.0; });
}

void f21_bubblerock_hook(gfunc* node, short message, double*, double*, double*) {
    rock_messages(node, message, 64.0, fpnoise_bubblerock2D, 0.125);
}

// " Mountain Ranges": roughness is the weight persistence.
void f21_ridgedtomf(gfunc* node, short lane) {
    const double r = rock_work(node).v;
    rock_block(node, lane, fpnoise_fridgedtomfe, 1.0, 0.0, [=](double, double) { return r; });
}

void f21_ridgedtomf_hook(gfunc* node, short message, double*, double*, double* c) {
    // Frequency's slider reaches 100 in the wavelength mode.
    wavelength_slider(node, message, c, 100.0);
    if (message == kMsgPrepare) rock_work(node).v = node->params[1];
    rock_messages(node, message, 64.0, fpnoise_fridgedtomfe, 0.125);
}

// " Stone Clusters ".
void f21_stonescluster(gfunc* node, short lane) {
    rock_block(node, lane, fpnoise_stonescluster, 0.5, node->params[1], [](double, double) { return 0.0; });
}

void f21_stonescluster_hook(gfunc* node, short message, double*, double*, double*) {
    rock_messages(node, message, 128.0, fpnoise_stonescluster, 0.25);
}

// " Stratified rocks": the octaves turn a little over 1° and shrink to 0.98
// each, with the shift growing by 1.25, for this block only: the lane's
// record is back at its defaults afterwards, whatever it held before.
void f21_sharpfaultrock(gfunc* node, short lane) {
    fractalsinfos* fi = lane_fractal(node, lane);
    fi->rotsin = 0.02;
    fi->rotcos = 0.98;
    fi->shiftmul = 1.25;
    const double g = 0.15 * rock_work(node).freq;
    const KVtables* t = tables_of(node);
    rock_block(node, lane, fpnoise_sharpdrock, 1.0, node->params[1], [=](double x, double y) {
        return 0.1 + frandom2D(t, g * x, g * y) / 1500.0;
    });
    fi->rotsin = 0.5;
    fi->rotcos = 0.8660254;
    fi->shiftmul = 1.33;
}

void f21_sharpfaultrock_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) rock_work(node).freq = node->params[2] / 8.0;
    rock_messages(node, message, 50.0, fpnoise_sharpdrock, 0.0);
}

// " Volcanoes ": volcano and caldera regions over a displaced plane; the
// displacement itself lifts the ground a little. Each call keeps its own
// region record, so lanes never read each other's region size.
void f21_volcanoes(gfunc* node, short lane) {
    const RockWork w = rock_work(node);
    const double p2 = node->params[1], p3 = node->params[2];
    const double limit = 5.0 + 3.0 * p2, amp = 0.2 + 0.55 * p2;
    // The drivers only read the lane's settings: a copy that surely holds
    // the world's tables.
    fractalsinfos fi = *lane_fractal(node, lane);
    fi.tables = &planar_world(node)->tables;
    vec3 region[8] = {};
    planar_loop(node, lane, [&](double x, double y) {
        const double u = (x + 4.19) * w.freq, v = (y - 3.141592653589793) * w.freq;
        double dx, dy;
        fractal2DVector_procptr(&fi, fPerlinNoise2DVector2D, u, v, 0.433, limit, amp, 0.0, 0.5, &dx, &dy);
        vec4 out{dx, dy, 0.0, 0.0};
        fregionJitterOverlap1(&fi, u + dx, v + dy, p3, frgnVolcano, region, &out);
        return w.amp * (out.w + 0.2 * (dx * dx + dy * dy));
    });
}

void f21_volcanoes_hook(gfunc* node, short message, double*, double*, double*) {
    RockWork& w = rock_work(node);
    if (message == kMsgPrepare) w.amp = 2.0 * node->params[0];
    frequency_option_messages(node, message, 0.25, &w.freq);
    // Never a frequency below 0.00001 (nor NaN).
    if (message == kMsgPrepare && !(w.freq >= 0.00001)) w.freq = 0.00001;
}
