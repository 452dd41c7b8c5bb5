// The f32 displacement fractals: the plane point moved by (or replaced with)
// a fractal vector field sampled at (x, y, z), each member an octave driver
// with its basis, its frequency limit a share of the lane's pixel scale.
#include <algorithm>
#include <cmath>

#include "components/shared/frequency_option.h"
#include "components/shared/lane_settings_guard.h"
#include "components/shared/version_conversion.h"
#include "components/spatial/f32_block.h"
#include "components/spatial/f32_components.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/accumulating_drivers.h"
#include "noise/displacement_bases.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"

namespace {

// p3 is a frequency F = p3/4 (mode 0) or a wavelength (mode 1).
constexpr double kOptionFactor = 0.25;

// The work values, in their order w1..w4.
struct DisplaceWork {
    double w1, w2, w3, w4;
};
DisplaceWork& work(gfunc* node) { return *work_as<DisplaceWork>(node); }

// What a member's block needs of its lane: the octave settings and the
// pixel scale L.
struct Lane {
    fractalsinfos* fi;
    double L;
};
Lane lane_of(gfunc* node, short lane) {
    LaneRecord& record = component_world(node)->lanes[lane];
    return {&record.fractal, record.pixelScale};
}

double floored(double v, double floor) { return v > floor ? v : floor; }

// The basis message 8 put in the procedure slot, or the member's own
// before any preparation.
template <typename Proc>
Proc basis_of(const gfunc* node, Proc own) {
    return node->procSlot ? reinterpret_cast<Proc>(node->procSlot) : own;
}
template <typename Proc>
void choose_basis(gfunc* node, Proc basis) {
    node->procSlot = reinterpret_cast<AnyProc>(basis);
}

// A member on MFPV2d_procptr: the driver's 2-vector for the point.
vec2 accumulated(fractalsinfos* fi, FPProcV2 basis, double x, double y, double z, double shift, double param,
                 double f, double limit, double gain) {
    vec2 o{0.0, 0.0};
    MFPV2d_procptr(fi, basis, x, y, z, shift, param, f, limit, gain, &o);
    return o;
}

// The common displaced form x + w1·o.x, y + w1·o.y of the accumulating members.
template <typename Limit>
void displace_by(gfunc* node, short lane, FPProcV2 basis, double gain, Limit limit_of) {
    const DisplaceWork w = work(node);
    const double p2 = node->params[1];
    const Lane ln = lane_of(node, lane);
    LaneSettingsGuard guard(*ln.fi);
    const double limit = limit_of(w, p2, ln.L);
    const FPProcV2 proc = basis_of(node, basis);
    f32_loop(node, lane, [&](double x, double y, double z, double* o) {
        const vec2 v = accumulated(ln.fi, proc, x, y, z, 0.0, p2, w.w3, limit, gain);
        o[0] = x + w.w1 * v.x;
        o[1] = y + w.w1 * v.y;
    });
}

// Message 6 of the members with an option mode starts them in mode 0;
// message 10 keeps the frequency of the last preparation.
void option_messages(gfunc* node, short message) {
    if (message == kMsgOptionChanged)
        node->params[2] = option_frequency_parameter(work(node).w3, node->optionMode, kOptionFactor, node->params[2]);
}
double option_F(const gfunc* node) { return option_frequency(node->params[2], node->optionMode, kOptionFactor); }

// The w1 of the members that divide the amplitude by the frequency.
double per_frequency(double a, double p3) { return a / floored(p3, 1e-5); }

}  // namespace

// " Ocean & Foam": a wave height (Perlin noise, faded out above the limit)
// plus wavelets in x'; the height less the foam in y'.
void f32_oceanfoam(gfunc* node, short lane) {
    const DisplaceWork w = work(node);
    const Lane ln = lane_of(node, lane);
    LaneSettingsGuard guard(*ln.fi);
    const KVtables* t = ln.fi->tables;
    const FPProcV2 proc = basis_of(node, fpoceanwaveletsfoam);
    const double limit = 0.25 * ln.L;
    double fade = 1.0;
    if (w.w3 > limit) {
        const double u = (w.w3 - limit) / (w.w3 * 0.5238095238095238);
        fade = u >= 1.0 ? 0.0 : 1.0 - u;
    }
    f32_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double h = fade == 0.0 ? 0.0
                                     : fPerlinNoise3D(t, w.w4 * x + 3.5 * z, (0.45 * y + 0.6 * x) * w.w4 + 3.3 * z, z) *
                                           w.w1 * fade;
        const vec2 v = accumulated(ln.fi, proc, x, y, 0.67 * z, 0.0, 0.56, w.w3, limit, 0.4);
        o[0] = w.w2 * v.x + h;
        o[1] = o[0] - 12.0 * v.y;
    });
}

void f32_oceanfoam_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    DisplaceWork& w = work(node);
    w.w1 = node->params[0] / 256.0;
    w.w2 = node->params[1];
    w.w3 = node->params[2];
    w.w4 = 0.4 * node->params[2];
    choose_basis(node, fpoceanwaveletsfoam);
}

// " 3D fractal Bubbles": the field itself, its octaves not turned. The
// guard puts the lane's rotation back after the block.
void f32_fractBubbles(gfunc* node, short lane) {
    const DisplaceWork w = work(node);
    const double p2 = node->params[1];
    const Lane ln = lane_of(node, lane);
    LaneSettingsGuard guard(*ln.fi);
    ln.fi->rotsin = 0.0;
    const double limit = std::min((15.0 * p2 + 1.0) * w.w3, 0.25 * ln.L);
    const FPProcV2 proc = basis_of(node, fp3dBubbles);
    f32_loop(node, lane, [&](double x, double y, double z, double* o) {
        const vec2 v = accumulated(ln.fi, proc, x, y, z, 0.0, 0.75, w.w3, limit, 0.75);
        o[0] = w.w1 * v.x;
        o[1] = 0.25 * w.w1 * v.y;
    });
}

void f32_fractBubbles_hook(gfunc* node, short message, double*, double*, double*) {
    option_messages(node, message);
    if (message != kMsgPrepare) return;
    DisplaceWork& w = work(node);
    w.w1 = 16.0 * node->params[0];
    w.w3 = option_F(node);
    choose_basis(node, fp3dBubbles);
}

// " Cliff Chaos displace".
void f32_CliffChaos(gfunc* node, short lane) {
    displace_by(node, lane, fpCliffChaos, 0.5, [](const DisplaceWork&, double, double L) { return 0.4 * L; });
}

void f32_CliffChaos_hook(gfunc* node, short message, double*, double*, double*) {
    option_messages(node, message);
    if (message != kMsgPrepare) return;
    DisplaceWork& w = work(node);
    w.w1 = per_frequency(node->params[0], node->params[2]);
    w.w3 = option_F(node);
    choose_basis(node, fpCliffChaos);
}

// " Rocky Fractal displace", " Balanced Ridged displace" and " Silex Fractal
// displace" share their work values.
void f32_futur7(gfunc* node, short lane) {
    displace_by(node, lane, fpSierradisplace, 0.55, [](const DisplaceWork&, double, double L) { return 0.5 * L; });
}
void f32_futur6(gfunc* node, short lane) {
    displace_by(node, lane, fpBridgeddisplace, 0.55, [](const DisplaceWork&, double, double L) { return 0.5 * L; });
}
void f32_silexfractdis(gfunc* node, short lane) {
    displace_by(node, lane, fpSilexdisplace, 0.5, [](const DisplaceWork& w, double p2, double L) {
        return 2.0 * w.w3 + p2 * (0.25 * L - 2.0 * w.w3);
    });
}

void f32_displace_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    DisplaceWork& w = work(node);
    w.w1 = 2.0 * per_frequency(node->params[0], node->params[2]);
    w.w3 = node->params[2] / 4.0;
    switch (node->id) {
        case 29: choose_basis(node, fpSilexdisplace); break;
        case 34: choose_basis(node, fpBridgeddisplace); break;
        case 39: choose_basis(node, fpZMFdisplace); break;
        default: choose_basis(node, fpSierradisplace); break;
    }
}

// " z MultiFractal displace": displaced by w1·z for z in 0..1 (w1 above);
// the point passes for z ≤ 0. z is the start shift of the octaves.
void f32_zmultifractal(gfunc* node, short lane) {
    const DisplaceWork w = work(node);
    const double p2 = node->params[1];
    const Lane ln = lane_of(node, lane);
    LaneSettingsGuard guard(*ln.fi);
    const double limit = 0.5 * ln.L;
    const FPProcV2 proc = basis_of(node, fpZMFdisplace);
    f32_loop(node, lane, [&](double x, double y, double z, double* o) {
        if (!(z > 0.0)) return f32_pass(x, y, o);
        const double m = z > 1.0 ? w.w1 : w.w1 * z;
        const vec2 v = accumulated(ln.fi, proc, x, y, 0.0, z, p2, w.w3, limit, 0.5);
        o[0] = x + m * v.x;
        o[1] = y + m * v.y;
    });
}

// " z Multi Perlin random": more octaves and more displacement as z grows;
// the point passes where m ≤ 0. The lane's master W moves the field.
void f32_zmultiperlin(gfunc* node, short lane) {
    const DisplaceWork w = work(node);
    const Lane ln = lane_of(node, lane);
    LaneSettingsGuard guard(*ln.fi);
    const double W = component_world(node)->lanes[lane].masterInputs[3][0];
    const FPProcV2 proc = basis_of(node, fpZmultiperlin);
    f32_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double zp = std::max(z, 0.0);
        const double m = w.w1 * zp;
        if (!(m > 0.0)) return f32_pass(x, y, o);
        double limit = w.w2 * std::exp2(zp);
        if (limit >= ln.L) limit = ln.L;
        const vec2 v = accumulated(ln.fi, proc, x + W / 2.0, y, W / 2.0, z / 8.0, 0.0, w.w3, limit, 0.5);
        o[0] = x + m * v.x;
        o[1] = y + m * v.y;
    });
}

// The members with an octave count: w3 = max(p3/8, 1e−5), w2 = p2·w3, w1 = a/w3.
void f32_zmultiperlin_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    DisplaceWork& w = work(node);
    w.w3 = floored(node->params[2] / 8.0, 1e-5);
    w.w2 = node->params[1] * w.w3;
    w.w1 = (node->params[0] / 4.0) / w.w3;
    choose_basis(node, fpZmultiperlin);
}
void f32_multiperlin_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    DisplaceWork& w = work(node);
    w.w3 = floored(node->params[2] / 8.0, 1e-5);
    w.w2 = node->params[1] * w.w3;
    w.w1 = node->params[0] / w.w3;
    choose_basis(node, fPerlinNoise3DVector3D);
}

// " Ridged Fractal displace" and " MultiFractal displace": vector multifractals.
namespace {

// The point moved by a vector multifractal of the member's gain and mix.
void vector_multifractal(gfunc* node, short lane, VectorNoiseProc3D own, double gain, double mix) {
    const DisplaceWork w = work(node);
    const Lane ln = lane_of(node, lane);
    LaneSettingsGuard guard(*ln.fi);
    const VectorNoiseProc3D proc = basis_of(node, own);
    f32_loop(node, lane, [&](double x, double y, double z, double* o) {
        vec3 v{0.0, 0.0, 0.0};
        Multifractal3DVector_procptr(ln.fi, proc, x, y, z, w.w3, ln.L, w.w1, 0.0, gain, mix, w.w4, &v);
        o[0] = x + v.x;
        o[1] = y + v.y;
    });
}

}  // namespace

void f32_ridgedfractal(gfunc* node, short lane) {
    vector_multifractal(node, lane, fp3dRidged, work(node).w2 + 0.35, 1.0 - 0.4 * node->params[1]);
}

void f32_ridgedfractal_hook(gfunc* node, short message, double*, double*, double*) {
    option_messages(node, message);
    if (message != kMsgPrepare) return;
    DisplaceWork& w = work(node);
    const double p1 = node->params[0];
    w.w1 = p1;
    w.w2 = node->params[1] / 4.0;
    w.w3 = option_F(node);
    w.w4 = p1 < 1e-5 ? 99999.99999999999 : 1.0 / p1;
    choose_basis(node, fp3dRidged);
}

void f32_multifractal(gfunc* node, short lane) {
    vector_multifractal(node, lane, f32mfractal, 0.5, 1.0 - node->params[1]);
}

void f32_multifractal_hook(gfunc* node, short message, double*, double*, double*) {
    option_messages(node, message);
    if (message != kMsgPrepare) return;
    DisplaceWork& w = work(node);
    w.w1 = per_frequency(node->params[0], node->params[2]);
    w.w3 = option_F(node);
    w.w4 = w.w1 < 1e-5 ? 119999.99999999999 : 1.2 / w.w1;
    choose_basis(node, f32mfractal);
}

// " Multi Perlin random", " Random Fractal Space" and " Turbulence 3D ":
// vector fBm of Perlin or random vectors.
namespace {

template <typename Out>
void vector_fbm(gfunc* node, short lane, VectorNoiseProc3D basis, double limitShare, double shift, double gain,
                Out out) {
    const DisplaceWork w = work(node);
    const Lane ln = lane_of(node, lane);
    LaneSettingsGuard guard(*ln.fi);
    const double limit = std::min(limitShare, ln.L);
    const VectorNoiseProc3D proc = basis_of(node, basis);
    f32_loop(node, lane, [&](double x, double y, double z, double* o) {
        double o1 = 0.0, o2 = 0.0;
        fractal3DVector_procptr(ln.fi, proc, x, y, z, w.w3, limit, w.w1, shift, gain, &o1, &o2, nullptr);
        out(x, y, o1, o2, o);
    });
}

void added(double x, double y, double o1, double o2, double* o) {
    o[0] = x + o1;
    o[1] = y + o2;
}

constexpr double kNoLimit = 1.7976931348623157e308;

}  // namespace

void f32_multiperlin(gfunc* node, short lane) {
    vector_fbm(node, lane, fPerlinNoise3DVector3D, work(node).w2, 0.0, 0.5, added);
}

void f32_fractSpace(gfunc* node, short lane) {
    vector_fbm(node, lane, frandom3DVector3D, kNoLimit, node->params[1], work(node).w4,
               [](double, double, double o1, double o2, double* o) {
                   o[0] = o1;
                   o[1] = o2;
               });
}

void f32_fractSpace_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    DisplaceWork& w = work(node);
    const double p1 = node->params[0];
    w.w1 = p1 / 250.0;
    w.w3 = node->params[2] / 2.0;
    w.w4 = 0.4 + 0.11 * p1 / 4.0;
    choose_basis(node, frandom3DVector3D);
}

void f32_fract(gfunc* node, short lane) {
    vector_fbm(node, lane, frandom3DVector3D, kNoLimit, node->params[1], 0.5, added);
}

// Trees of version 20 or older stored (amplitude·roughness, phase·2, frequency).
void f32_fract_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        DisplaceWork& w = work(node);
        w.w3 = floored(node->params[2], 0.001);
        w.w1 = (node->params[0] / 256.0) / w.w3;
        choose_basis(node, frandom3DVector3D);
    } else if (message == kMsgConvert && tree_version_at_most(node, 20)) {
        const auto convert = [](double* p, double offset) {
            const double k1 = p[0], k2 = p[1], k3 = p[2];
            p[0] = (k1 + offset) * std::max(k2 / 2.0, 0.001);
            p[1] = k3;
            p[2] = k2 / 2.0;
        };
        convert(node->params, 0.0);
        for (auto& key : node->keyParams) convert(key, 2.0);
    }
}

// " Random 3D noise": one random vector at (x·w2 + p3, z·w2, y·w2).
void f32_random(gfunc* node, short lane) {
    const DisplaceWork w = work(node);
    const double p3 = node->params[2];
    const KVtables* t = &component_world(node)->tables;
    const VectorNoiseProc3D proc = basis_of(node, frandom3DVector3D);
    f32_loop(node, lane, [&](double x, double y, double z, double* o) {
        double o1 = 0.0, o2 = 0.0;
        proc(t, x * w.w2 + p3, z * w.w2, y * w.w2, &o1, &o2, nullptr, w.w1);
        o[0] = x + o1;
        o[1] = y + o2;
    });
}

void f32_random_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    DisplaceWork& w = work(node);
    w.w1 = node->params[0] / 256.0;
    w.w2 = (node->params[1] + 2.0625) / 8.0;
    choose_basis(node, frandom3DVector3D);
}
