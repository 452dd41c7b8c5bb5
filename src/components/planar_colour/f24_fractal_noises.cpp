// The f24 fractal noises: ridged noise, facets, dunes, two multifractals,
// fractal curves, vein networks and shaded clouds. Each runs an
// accumulating octave driver per sample with its colour basis and turns the
// octave record into R, G, B in colour units and the height times an
// amplitude factor. The record starts at the basis's base value (octave −1)
// before the driver runs, so a sample no octave reaches (no octave count, a
// basis that writes nothing) still shows that base value.
#include "components/planar_colour/f24_components.h"
#include "components/planar_colour/f24_noise_run.h"
#include "components/shared/frequency_option.h"
#include "engine/core/handler_messages.h"
#include "noise/accumulating_drivers.h"
#include "noise/gradient_noise.h"
#include "noise/rgba_fractal_bases.h"
#include "platform/numeric.h"

// " Ridged noise ".
void f24_ridgednoise(gfunc* node, short lane) { f24_standard_noise(node, lane, PlanarTest::kX, fp4ridgednoise, 0.5); }
void f24_ridgednoise_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4ridgednoise, p[0], f24_start_frequency(0.5 * p[2]), p[1]);
}

// " Fractal facets".
void f24_fractalFacets(gfunc* node, short lane) { f24_standard_noise(node, lane, PlanarTest::kX, fp4dFacets, 0.5); }
void f24_fractalFacets_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4dFacets, 4.0 * p[0], f24_start_frequency(0.25 * p[2]), 7.0 * p[1] + 1.0);
}

// " Dunes ": the ripple offset of each sample is a slow noise of the point.
void f24_dunes(gfunc* node, short lane) {
    const double f = f24_noise_work(node).frequency;
    const KVtables* t = f24_noise_tables(node);
    f24_standard_noise(node, lane, PlanarTest::kX, fp4dunes, 0.5, [&](fractalsinfos* fi, double x, double y) {
        fi->scratch[0] = 2.1333333333333333 * fUnitPerlinNoise2D(t, 0.03 * f * x, 0.03 * f * y);
    });
}
void f24_dunes_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4dunes, 2.0 * p[0], f24_start_frequency(0.25 * p[2]), p[1]);
}

// " MultiFractal noise ": no empty test; p3 is a frequency or a wavelength.
void f24_multifractal(gfunc* node, short lane) {
    // Once per call, before the block length is read.
    f24_lane_fractal(node, lane)->scratch[0] = 0.03 * f24_noise_work(node).ampFactor;
    f24_standard_noise(node, lane, PlanarTest::kNone, fp4MF2dnoise, 0.5);
}
void f24_multifractal_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4MF2dnoise, p[0], f24_start_frequency(option_frequency(p[2], node->optionMode, 0.25)), 2.5 * p[1] + 0.5);
}

// " Sparse MultiFractal ": no empty test.
void f24_sparceMF(gfunc* node, short lane) {
    f24_lane_fractal(node, lane)->scratch[0] = f24_noise_work(node).extra[0];  // the colour amplitude, once per call
    f24_standard_noise(node, lane, PlanarTest::kNone, fp4sparceMFnoise, 0.5);
}
void f24_sparceMF_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4sparceMFnoise, 2.0 * p[0], f24_start_frequency(0.25 * p[2]), p[1]);
    f24_noise_work(node).extra[0] = p[0] * 0.02 * 0.001953125;
}

// " Fractal Curves ": the dune offset of each sample is a slow noise of the point.
void f24_fractcurves(gfunc* node, short lane) {
    const F24NoiseWork w = f24_noise_work(node);
    F24NoiseLane l(node, lane);
    const FPProcV4 basis = f24_basis(node, fp4rivernoiseCD);
    const KVtables* t = f24_noise_tables(node);
    const double limit = 0.3 * l.pixelScale;
    const double f = w.frequency;
    f24_noise_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        l.fi->scratch[1] = f24_dune_offset(t, f, x, y);
        vec4 r;
        f24_start_record(l.fi, basis, w.param, &r);
        MFPsw_procptr(l.fi, basis, x, y, 0.0, 0, w.param, f, limit, 0.5, &r);
        f24_standard_outputs(r, w.ampFactor, o);
    });
}
void f24_fractcurves_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4rivernoiseCD, p[0], f24_start_frequency(p[2]), p[1]);
}

// " Vein network ": record (R, G, B, height); its frequency may be 0.
void f24_rivernetwork(gfunc* node, short lane) {
    const F24NoiseWork w = f24_noise_work(node);
    F24NoiseLane l(node, lane);
    const FPProcV4 basis = f24_basis(node, fp4rivernetworks);
    l.fi->scratch[0] = w.extra[0];  // the saw gain, once per call
    const double limit = 0.333 * l.pixelScale;
    f24_noise_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        vec4 r;
        f24_start_record(l.fi, basis, w.param, &r);
        MFPsw_procptr(l.fi, basis, x, y, 0.0, 2, w.param, w.frequency, limit, 0.5, &r);
        o[0] = 8.0 * (r.x > 0.0 ? r.x : 0.0);
        o[1] = 8.0 * (r.y > 0.0 ? r.y : 0.0);
        o[2] = 8.0 * (r.z > 0.0 ? r.z : 0.0);
        o[3] = (r.w - 0.05) * w.ampFactor;
    });
}
void f24_rivernetwork_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    f24_prepare_noise(node, fp4rivernetworks, 2.0 * p[0], 0.0625 * p[2], 2.0 * p[1] + 0.5);
    f24_noise_work(node).extra[0] = 0.8 + 0.30000000000000004 * (0.125 * p[0]);
}

// " Fractal Shaded Clouds ": cloud density at the point and at a shadow
// point beside it shade the clouds over a sky colour. No empty test.
// Work extras: density bias, sky R, G, B, shade level 9 − 1.5·p2.
void f24_fractalclouds(gfunc* node, short lane) {
    const F24NoiseWork w = f24_noise_work(node);
    F24NoiseLane l(node, lane);
    const FPProcV2 basis = f24_basis(node, fp2dclouds);
    l.fi->scratch[0] = w.extra[0];  // the density bias, once per call
    const double t = 0.1 * planar_world(node)->lanes[lane].masterInputs[3][0];
    const double limit = 0.5 * l.pixelScale;
    const double sigma = w.param;
    f24_noise_loop(node, lane, PlanarTest::kNone, [&](double x, double y, double* o) {
        vec2 r;
        f24_start_record(l.fi, basis, sigma, &r);
        MFPV2dnr_procptr(l.fi, basis, x + t, y, x + t - 0.8 * sigma, 0.5 * t, sigma, w.frequency, limit, 0.53, &r);
        const double c = w.ampFactor * r.x;
        const double k = c < 0.0 ? 0.0 : c > 1.0 ? 1.0 : c;
        const double shade = w.extra[4] - w.ampFactor * r.y;
        o[0] = w.extra[1] + k * (shade - w.extra[1]);
        o[1] = w.extra[2] + k * (shade - w.extra[2]);
        o[2] = w.extra[3] + k * (shade - w.extra[3]);
        o[3] = 2.0 * c;
    });
}
void f24_fractalclouds_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    const double a = 0.25 * p[0];
    // The shadow offset divides by the frequency: a zero or tiny one is
    // floored, so Frequency 0 still draws clouds.
    f24_prepare_noise(node, fp2dclouds, 3.0 * a + 2.0, f24_start_frequency(0.25 * p[2]), p[1] / floored_divisor(p[2]));
    F24NoiseWork& w = f24_noise_work(node);
    const double k = 1.3 * p[1];
    w.extra[0] = 0.65 * a - 0.25;
    w.extra[1] = 6.0 - 4.4 * k;
    w.extra[2] = 7.0 - 3.2 * k;
    w.extra[3] = 8.0 - 1.5999999999999996 * k;
    w.extra[4] = 9.0 - 1.5 * p[1];
}
