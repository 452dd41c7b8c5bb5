// The f24 rock noises: lunar granite, lichen rocks, rocks, pebbles, dome
// rock, random domes and earth cracks. Like the fractal noises they run an
// accumulating driver per sample from the basis's base record; pebbles and
// earth cracks first run a displacement driver and then the rock driver on
// the displaced point. Pebbles, random domes and earth cracks run their rock
// driver with octave settings of their own, put back right after the call,
// so the next node on the lane sees the lane's own settings.
#include "components/planar_colour/f24_components.h"
#include "components/planar_colour/f24_noise_run.h"
#include "components/shared/lane_settings_guard.h"
#include "engine/core/handler_messages.h"
#include "noise/accumulating_drivers.h"
#include "noise/gradient_noise.h"
#include "noise/rgba_rock_bases.h"

// " Lunar Granite noise ". Work extras: colour amplitude, grain gain.
void f24_lunargranit(gfunc* node, short lane) {
    const F24NoiseWork& w = f24_noise_work(node);
    const double amplitude = w.extra[0], grain = w.extra[1];
    f24_standard_noise(node, lane, PlanarTest::kX, fp4MFlunargranit, 0.6, [&](fractalsinfos* fi, double, double) {
        fi->scratch[0] = amplitude;
        fi->scratch[1] = grain;
    });
}
void f24_lunargranit_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4MFlunargranit, 2.0 * p[0], f24_start_frequency(0.25 * p[2]), 0.4 * p[1] + 0.1);
    F24NoiseWork& w = f24_noise_work(node);
    w.extra[0] = 0.008 * p[0] + 0.004;
    w.extra[1] = 1.8 + 0.40000000000000013 * p[1] - 0.25 * (1.0 - p[1]);
}

// " Lichen rocks ".
void f24_lichenrocks(gfunc* node, short lane) { f24_standard_noise(node, lane, PlanarTest::kX, fp4dLichenRocks, 0.5); }
void f24_lichenrocks_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4dLichenRocks, 1.5 * p[0], f24_start_frequency(0.5 * p[2]), p[1]);
}

// " Rocks ".
void f24_rocks(gfunc* node, short lane) { f24_standard_noise(node, lane, PlanarTest::kX, fp4dirtyBubbles, 0.3); }
void f24_rocks_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4dirtyBubbles, p[0], f24_start_frequency(p[2]), p[1]);
}

// " Dome Rock ": no empty test.
void f24_domerocknoise(gfunc* node, short lane) { f24_standard_noise(node, lane, PlanarTest::kNone, fp4domerock, 0.5); }
void f24_domerocknoise_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4domerock, 2.0 * p[0], f24_start_frequency(0.25 * p[2]), p[1]);
}

// " Random Domes": no empty test; five octaves; record (R, G, B, height).
void f24_fractfutur(gfunc* node, short lane) {
    const F24NoiseWork w = f24_noise_work(node);
    F24NoiseLane l(node, lane);
    const FPProcV4 basis = f24_basis(node, fp4RandomDomes);
    const double limit = 0.5 * l.pixelScale;
    f24_noise_loop(node, lane, PlanarTest::kNone, [&](double x, double y, double* o) {
        vec4 r;
        {
            LaneOctaveSettingsGuard kept(*l.fi);
            l.fi->octaves = 5;
            f24_run_v4(l.fi, basis, x, y, w.param, w.frequency, limit, 0.5, &r);
        }
        o[0] = 8.0 * r.x;
        o[1] = 8.0 * r.y;
        o[2] = 8.0 * r.z;
        o[3] = w.ampFactor * r.w;
    });
}
void f24_fractfutur_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4RandomDomes, p[0], f24_start_frequency(0.25 * p[2]), p[1]);
}

// " Pebbles ": a displacement field moves the pebble lattice; record
// (R, G, B, height). Work extras: displacement amount and frequency.
void f24_beachrocks(gfunc* node, short lane) {
    const F24NoiseWork w = f24_noise_work(node);
    F24NoiseLane l(node, lane);
    const FPProcV4 basis = f24_basis(node, fp4beachrocks);
    const double limit = 0.5 * l.pixelScale;
    const double amount = w.extra[0];
    f24_noise_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        vec2 d;
        f24_run_v2(l.fi, fpbeachrockdisplace2D, x, y, amount + 0.1, w.extra[1], limit, 0.495, &d);
        l.fi->scratch[0] = amount * d.x;
        l.fi->scratch[1] = amount * d.y;
        vec4 r;
        {
            LaneOctaveSettingsGuard kept(*l.fi);
            l.fi->octaves = 6;
            l.fi->lacunarity = 1.35;
            l.fi->bandlimit = 0.2592592592592593;
            f24_run_v4(l.fi, basis, x, y, 1.0, w.frequency, limit, 0.7407407407407407, &r);
        }
        o[0] = 8.0 * r.x;
        o[1] = 8.0 * r.y;
        o[2] = 8.0 * r.z;
        o[3] = (r.w - 0.05) * w.ampFactor;
    });
}
void f24_beachrocks_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4beachrocks, 0.5 * p[0], f24_start_frequency(p[2]), 1.0);
    F24NoiseWork& w = f24_noise_work(node);
    w.extra[0] = 0.2 * p[1] + 0.01;
    w.extra[1] = 1.8 * w.frequency;
}

// " Earth Cracks ": four crack layers over a displaced point.
void f24_earthrocks(gfunc* node, short lane) {
    const F24NoiseWork w = f24_noise_work(node);
    F24NoiseLane l(node, lane);
    const FPProcV4 basis = f24_basis(node, fp4earthcracks);
    const KVtables* t = f24_noise_tables(node);
    const double limit = 0.3 * l.pixelScale;
    const double f = w.frequency;
    const double displaceParam = 0.3 * w.param + 0.3;
    f24_noise_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        l.fi->scratch[1] = f24_dune_offset(t, f, x, y);
        vec2 d;
        f24_run_v2(l.fi, fpMFdisplace2D, x, y, displaceParam, f, limit, 0.5, &d);
        vec4 r;
        {
            LaneOctaveSettingsGuard kept(*l.fi);
            l.fi->octaves = 4;
            f24_start_record(l.fi, basis, w.param, &r);
            MFPsw_procptr(l.fi, basis, x + 0.09 * d.x, y + 0.09 * d.y, 0.0, 0, w.param, 0.25 * f, limit, 0.5,
                          &r);
        }
        f24_standard_outputs(r, w.ampFactor, o);
    });
}
void f24_earthrocks_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4earthcracks, p[0], f24_start_frequency(p[2]), p[1]);
}
