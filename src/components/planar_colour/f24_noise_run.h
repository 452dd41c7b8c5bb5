// What the f24 fractal and rock noises share: their work record, the lane
// state they hand to the octave drivers, the block loop, the start of the
// octave record at the basis's base value and the standard outputs.
#pragma once

#include "components/planar_colour/rgba_block.h"
#include "engine/core/world.h"
#include "noise/accumulating_drivers.h"
#include "noise/fractals_info.h"
#include "noise/gradient_noise.h"
#include "platform/vec.h"

// Prepared on message 8: the amplitude factor of the height, the frequency
// of octave 0, the param handed to the driver, and a few values of the
// component's own.
struct F24NoiseWork {
    double ampFactor, frequency, param;
    double extra[6];
};
inline F24NoiseWork& f24_noise_work(gfunc* node) { return *work_as<F24NoiseWork>(node); }

// The basis the handler chose on message 8 (kept in the node's procedure
// slot, where a test may put a recording one), or the component's own
// before any preparation.
template <typename Proc>
inline Proc f24_basis(const gfunc* node, Proc own) {
    return node->procSlot ? reinterpret_cast<Proc>(node->procSlot) : own;
}

// Message 8's common part: the three standard values and the basis.
template <typename Proc>
inline F24NoiseWork& f24_prepare_noise(gfunc* node, Proc basis, double ampFactor, double frequency, double param) {
    F24NoiseWork& w = f24_noise_work(node);
    w = F24NoiseWork{};
    w.ampFactor = ampFactor;
    w.frequency = frequency;
    w.param = param;
    node->procSlot = reinterpret_cast<AnyProc>(basis);
    return w;
}

// A start frequency of at least 1e-7 (NaN too).
inline double f24_start_frequency(double f) { return f > 1e-7 ? f : 1e-7; }

inline const KVtables* f24_noise_tables(gfunc* node) { return &planar_world(node)->tables; }

// The evaluating lane's octave settings and pixel scale.
struct F24NoiseLane {
    fractalsinfos* fi;
    double pixelScale;
    F24NoiseLane(gfunc* node, short lane) {
        LaneRecord& r = planar_world(node)->lanes[lane];
        fi = &r.fractal;
        pixelScale = r.pixelScale;
    }
};

// The block loop: the empty test selected (x only, or none: then only NaN
// and ±∞ empty a sample); a result that is not finite empties the sample.
template <typename F>
inline void f24_noise_loop(gfunc* node, short lane, PlanarTest test, F&& f) {
    rgba_loop_tested(node, lane, test, static_cast<F&&>(f));
}

// The record at the basis's base value (octave −1), the weight at 0: what
// the sample shows where the driver runs no octave or the basis writes
// nothing.
template <typename Rec>
inline void f24_start_record(fractalsinfos* fi, int (*basis)(fractalsinfos*, double, double, double, double, double*,
                                                             double, short, Rec*),
                             double param, Rec* r) {
    double weight = 0.0;
    basis(fi, 0.0, 0.0, 0.0, param, &weight, 1.0, -1, r);
}

// One run of MFPV4d_procptr at (x, y, 0) with shift 0, from the base record.
inline void f24_run_v4(fractalsinfos* fi, FPProcV4 basis, double x, double y, double param, double f, double limit,
                       double gain, vec4* r) {
    f24_start_record(fi, basis, param, r);
    MFPV4d_procptr(fi, basis, x, y, 0.0, 0.0, param, f, limit, gain, r);
}
inline void f24_run_v2(fractalsinfos* fi, FPProcV2 basis, double x, double y, double param, double f, double limit,
                       double gain, vec2* r) {
    f24_start_record(fi, basis, param, r);
    MFPV2d_procptr(fi, basis, x, y, 0.0, 0.0, param, f, limit, gain, r);
}

// A (height, R, G, B) record as R, G, B in colour units and the height
// times the amplitude factor.
inline void f24_standard_outputs(const vec4& r, double ampFactor, double* o) {
    o[0] = 8.0 * r.y;
    o[1] = 8.0 * r.z;
    o[2] = 8.0 * r.w;
    o[3] = ampFactor * r.x;
}

// The standard evaluation: MFPV4d_procptr at (x, y, 0) with shift 0 and
// gain 0.5, the band limit `limitFactor` × the pixel scale, the basis of
// the procedure slot (or `own`); before(fi, x, y) runs for each sample ahead
// of the driver; the standard outputs.
template <typename Before>
inline void f24_standard_noise(gfunc* node, short lane, PlanarTest test, FPProcV4 own, double limitFactor,
                               Before&& before) {
    const F24NoiseWork w = f24_noise_work(node);
    F24NoiseLane l(node, lane);
    const FPProcV4 basis = f24_basis(node, own);
    const double limit = limitFactor * l.pixelScale;
    f24_noise_loop(node, lane, test, [&](double x, double y, double* o) {
        before(l.fi, x, y);
        vec4 r;
        f24_run_v4(l.fi, basis, x, y, w.param, w.frequency, limit, 0.5, &r);
        f24_standard_outputs(r, w.ampFactor, o);
    });
}
inline void f24_standard_noise(gfunc* node, short lane, PlanarTest test, FPProcV4 own, double limitFactor) {
    f24_standard_noise(node, lane, test, own, limitFactor, [](fractalsinfos*, double, double) {});
}

// The evaluating lane's octave settings (for stores made once per call).
inline fractalsinfos* f24_lane_fractal(gfunc* node, short lane) { return &planar_world(node)->lanes[lane].fractal; }

// The slow offset of the dune noise that " Fractal Curves " and " Earth
// Cracks " store in scratch 2 for each sample, f the start frequency.
inline double f24_dune_offset(const KVtables* t, double f, double x, double y) {
    return 0.0009090909090909091 * fPerlinLFO(t, 0.021 * f * x, 0.021 * f * y);
}
