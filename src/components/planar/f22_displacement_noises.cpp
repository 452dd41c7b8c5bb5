// The f22 displacement noises: the point moved by value and gradient noise,
// by octave sums of vector noises, by cell patterns (bubbles, facets,
// crystals) and by technical grid patterns. Most add the noise vector to
// the point; Random Fractal Space, Bubble Space and the facet spaces return
// a new space. Output 1 is x', output 2 is y'.
//
// Every sample's y becomes a lattice coordinate here, so an empty y empties
// the sample as an empty x does.
#include <algorithm>
#include <cmath>

#include "components/family_tables.h"
#include "components/planar/f22_block.h"
#include "components/planar/f22_components.h"
#include "components/shared/frequency_option.h"
#include "components/shared/pixel_scale.h"
#include "components/shared/version_conversion.h"
#include "engine/core/handler_messages.h"
#include "noise/chaos_displacements.h"
#include "noise/facet_spaces.h"
#include "noise/gradient_noise.h"
#include "noise/jittered_cells.h"
#include "noise/octave_drivers.h"
#include "noise/tech_displacements.h"
#include "noise/value_noise.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {


// The lowest frequency of the components that divide their amplitude by it.
constexpr double kLowestFrequency = 1e-5;
// The lowest frequency of the facet spaces and Crystallize.
constexpr double kLowestFacetFrequency = 1.25e-6;

struct RandomWork {
    double A, F;
};
struct TurbulenceWork {
    double A, phase, F;  // p1/(300·F), p2, F
};
struct LowFreqWork {
    double A, F;
};
struct DirectionalWork {
    double A, theta, c, s;
};
struct BubbleWork {
    double K, size, F;
};
struct CrystalWork {
    double w0, w1;
};
struct FractalSpaceWork {
    double A, F, gain;
};
struct FacetWork {
    double K, F;
};
struct CrystallizeWork {
    double f, invF;
};
struct FacetRotateWork {
    double F;
};
struct PerlinWork {
    double A, F;
};
using MultiPerlinWork = F22MultiPerlinWork;
struct RidgedWork {
    double A, phase, F;
};
struct TimeTurbulenceWork {
    double amp, feedback, F, g;
};
struct MultiFractalWork {
    double A, S, F;
};

inline fractalsinfos* lane_fractal(gfunc* node, short lane) { return &planar_world(node)->lanes[lane].fractal; }

inline double at_least(double v, double lo) { return v >= lo ? v : lo; }

// The messages of a component whose frequency parameter (p3 unless told)
// is a frequency or a wavelength by the option mode, with mode-0 factor k:
// 6 keeps a non-zero mode as 1, 10 rewrites the parameter from the F the
// last message 8 stored (when the component answers it). Returns true on
// message 8 with F set from the parameter; the caller then limits F and
// prepares the rest.
bool frequency_message(gfunc* node, short message, double k, double& F, int param = 2, bool keepsScale = true) {
    switch (message) {
        case kMsgDefaults: keep_frequency_mode(node); return false;
        case kMsgOptionChanged:
            if (keepsScale) node->params[param] = option_frequency_parameter(F, node->optionMode, k, node->params[param]);
            return false;
        case kMsgPrepare: F = option_frequency(node->params[param], node->optionMode, k); return true;
        default: return false;
    }
}

// Sets p_k of the node and of the 16 keyframe triples through f.
template <typename F>
void convert_triples(gfunc* node, F&& f) {
    f(node->params, true);
    for (auto& key : node->keyParams) f(key, false);
}

// The three layers of Tech displace: scale, offsets, strength factor.
struct TechLayer {
    double scale, ox, oy, strength;
};
constexpr TechLayer kTechLayers[3] = {{0.25, 0.0, 0.0, 4.0}, {0.5, 0.5, 337.5, 2.0}, {1.0, 37.25, 0.25, 1.0}};

}  // namespace

// " Random noise": two value noises, one for each axis.
void f22_random(gfunc* node, short lane) {
    const RandomWork w = *work_as<RandomWork>(node);
    const double phase = node->params[1];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        const double u = w.F * x + phase, v = w.F * y;
        const double r1 = frandom2D(t, u, v);
        const double r2 = frandom2D(t, 0.95 * u + 0.1 * v - 72.64 - phase, 0.95 * v - 0.1 * u + 81.35);
        o[0] = x + w.A * (r2 - 512.0);
        o[1] = y + w.A * (r1 - 512.0);
    });
}

void f22_random_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    RandomWork* w = work_as<RandomWork>(node);
    w->A = node->params[0] * 0.015625;
    w->F = 0.5 * node->params[2];
}

// " 2D turbulence": fBm of value-noise vectors.
void f22_fract(gfunc* node, short lane) {
    const TurbulenceWork w = *work_as<TurbulenceWork>(node);
    const double limit = 1.8 * lane_pixel_scale(node, lane);
    fractalsinfos* fi = lane_fractal(node, lane);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        double dx, dy;
        fractal2DVector_procptr(fi, frandom2DVector2D, x, y, w.F, limit, w.A, -w.phase, 0.5, &dx, &dy);
        o[0] = x + dx;
        o[1] = y + dy;
    });
}

void f22_fract_hook(gfunc* node, short message, double*, double*, double*) {
    TurbulenceWork* w = work_as<TurbulenceWork>(node);
    if (message == kMsgConvert && tree_version_at_most(node, 20)) {
        // Trees before version 21 held the frequency as a wavelength in p2
        // and the phase in p3, with an amplitude not yet scaled by it.
        convert_triples(node, [](double* p, bool own) {
            const double oldP2 = p[1], oldP3 = p[2];
            p[0] = p[0] + 2.0;
            p[1] = oldP3 * 0.25;
            p[2] = 1.0 / ((oldP2 + 2.125) * 2.0943951024);
            if (own) p[2] = at_least(p[2], 0.001);
            p[0] = p[0] * at_least(p[2], 0.001);
        });
        return;
    }
    if (!frequency_message(node, message, 1.0, w->F)) return;
    w->F = floored_divisor(w->F);
    w->A = node->params[0] / (300.0 * w->F);
    w->phase = node->params[1];
}

// " Pixel prism": random blocks of two grid sizes, blended with the scaled plane by |p2|.
void f22_pixelprism(gfunc* node, short lane) {
    const double p1 = node->params[0], p3 = node->params[2], a2 = std::fabs(node->params[1]);
    const double m = a2 <= 1.0 ? a2 : 1.0;
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        const double X = p3 * x, Y = p3 * y;
        const int32_t h1 = int32_t(tech_hash(t, sat_trunc_i32(X), sat_trunc_i32(Y)));
        const int32_t h2 = int32_t(tech_hash(t, sat_trunc_i32(Y + 330.0), sat_trunc_i32(X + 218.0)));
        const int32_t h3 = int32_t(tech_hash(t, sat_trunc_i32(2.0 * X), sat_trunc_i32(2.0 * Y)));
        const int32_t h4 = int32_t(tech_hash(t, sat_trunc_i32(2.0 * Y + 330.0), sat_trunc_i32(2.0 * X + 218.0)));
        const double H1 = std::max(h1 - 64, h3), H2 = std::max(h2 - 64, h4);
        o[0] = 2.0 * X + m * (p1 * 0.0625 * H1 - 2.0 * X);
        o[1] = 2.0 * Y + m * ((1.0 - p1) * 0.0625 * H2 - 2.0 * Y);
    });
}

// " Low Freq Random ": a value-noise vector taken at the swapped point.
void f22_lowfredRND(gfunc* node, short lane) {
    const LowFreqWork w = *work_as<LowFreqWork>(node);
    const double phase = node->params[2];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        double dx, dy;
        frandom2DVector2D(t, w.F * y, w.F * x + phase, &dx, &dy, w.A);
        o[0] = x + dx;
        o[1] = y + dy;
    });
}

void f22_lowfredRND_hook(gfunc* node, short message, double*, double*, double*) {
    LowFreqWork* w = work_as<LowFreqWork>(node);
    if (message == kMsgConvert) {
        // Trees before version 16 had a frequency 2.125 lower; before 23,
        // an amplitude 2.125 lower.
        if (tree_version_at_most(node, 15)) convert_triples(node, [](double* p, bool) { p[1] += 2.125; });
        if (tree_version_at_most(node, 22)) convert_triples(node, [](double* p, bool) { p[0] += 2.125; });
        return;
    }
    // The option mode changes the frequency; p2 stays as it is.
    if (!frequency_message(node, message, 0.0625, w->F, 1, false)) return;
    w->A = node->params[0] / 250.0;
}

// " Directional Random ": the point moved across the direction θ by five
// octaves of value noise along it.
void f22_dirRnd(gfunc* node, short lane) {
    const DirectionalWork w = *work_as<DirectionalWork>(node);
    const double f0 = (node->params[0] + 1.0) * 0.125, phi = node->params[2];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        const double tt = w.c * x + w.s * y, u = w.c * y - w.s * x;
        const double a1 = frandom1D(t, f0 * tt + 0.33 * phi);
        const double a2 = frandom1D(t, 2.0 * f0 * tt + phi);
        const double a3 = frandom1D(t, 4.0 * f0 * tt + 0.66 * phi);
        const double a4 = frandom1D(t, 8.0 * f0 * tt + (0.33 * phi + 0.33 * phi));
        const double a5 = frandom1D(t, 16.0 * f0 * tt + 2.0 * phi);
        const double d = w.A * ((a1 - 993.28) + 0.5 * a2 + 0.25 * a3 + 0.125 * a4 + 0.0625 * a5) + u;
        o[0] = w.c * tt - w.s * d;
        o[1] = w.s * tt + w.c * d;
    });
}

void f22_dirRnd_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    DirectionalWork* w = work_as<DirectionalWork>(node);
    w->A = node->params[0] * kTwoPi * 0.0009765625;
    w->theta = (node->params[1] + 2.0) * kPi * 0.25;
    w->c = std::cos(w->theta);
    w->s = std::sin(w->theta);
}

// " Bubble Space": the push of two layers of jittered bubbles, a new space.
void f22_Bubbles(gfunc* node, short lane) {
    const BubbleWork w = *work_as<BubbleWork>(node);
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        const double X = w.F * x, Y = w.F * y;
        double bx = 0.0, by = 0.0;
        Jitter_VecBubble(t, X, Y - 71.0, &bx, &by, w.size);
        Jitter_VecBubble(t, X + 87.5, Y + 41.5, &bx, &by, w.size);
        o[0] = w.K * bx;
        o[1] = w.K * by;
    });
}

void f22_Bubbles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    BubbleWork* w = work_as<BubbleWork>(node);
    w->F = floored_divisor(0.25 * node->params[2]);
    w->K = kTwoPi * node->params[0] / w->F;
    w->size = 7.0 - node->params[1];
}

// " Crystal displace ": fBm of linear value-noise vectors on a triangular lattice.
void f22_cristalnoise(gfunc* node, short lane) {
    const CrystalWork w = *work_as<CrystalWork>(node);
    const double amp = node->params[0], phase = node->params[1], f = node->params[2];
    const double limit = lane_pixel_scale(node, lane);
    fractalsinfos* fi = lane_fractal(node, lane);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        double dx, dy;
        fractal2DVector_procptr(fi, flinrandomVector, x + w.w0 * y, w.w1 * y, f, limit, amp, phase, 0.5, &dx, &dy);
        o[0] = x + dx;
        o[1] = y + dy;
    });
}

void f22_cristalnoise_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    CrystalWork* w = work_as<CrystalWork>(node);
    w->w0 = std::sin(kPi / 6.0);
    w->w1 = 1.0 / std::cos(kPi / 6.0);
}

// " Random Fractal Space": the fBm vector itself, a new random space.
void f22_fractSpace(gfunc* node, short lane) {
    const FractalSpaceWork w = *work_as<FractalSpaceWork>(node);
    const double phase = node->params[1], limit = lane_pixel_scale(node, lane);
    fractalsinfos* fi = lane_fractal(node, lane);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        fractal2DVector_procptr(fi, frandom2DVector2D, x, y, w.F, limit, w.A, phase, w.gain, &o[0], &o[1]);
    });
}

void f22_fractSpace_hook(gfunc* node, short message, double*, double*, double*) {
    FractalSpaceWork* w = work_as<FractalSpaceWork>(node);
    if (!frequency_message(node, message, 0.5, w->F)) return;
    const double p1 = node->params[0];
    w->A = p1 / 250.0;
    w->gain = (p1 * 0.03125) * 0.10999999999999999 + 0.4;
}

// " Facet space mirrors": mirrored offsets to the nearest facets.
void f22_smoothfacetspace(gfunc* node, short lane) {
    const FacetWork w = *work_as<FacetWork>(node);
    const double delta = node->params[1];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        double ox = 2.0, oy = 2.0;
        Jitter_FacetSpaceMirror(t, w.F * x, w.F * y, &ox, &oy, delta);
        o[0] = w.K * ox;
        o[1] = w.K * oy;
    });
}

void f22_smoothfacetspace_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    FacetWork* w = work_as<FacetWork>(node);
    w->F = 0.25 * node->params[2];
    w->K = node->params[0] / at_least(w->F, kLowestFacetFrequency);
}

// " Facet space": the offset to the nearest facet, a new space.
void f22_facetspace(gfunc* node, short lane) {
    const FacetWork w = *work_as<FacetWork>(node);
    const double delta = node->params[1];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        double ox, oy;
        Jitter_FacetSpace(t, w.F * x, w.F * y, &ox, &oy, delta);
        o[0] = w.K * ox;
        o[1] = w.K * oy;
    });
}

void f22_facetspace_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    FacetWork* w = work_as<FacetWork>(node);
    w->F = 0.25 * node->params[2];
    w->K = kTwoPi * node->params[0] / at_least(w->F, kLowestFacetFrequency);
}

// " Crystallize": each point pulled towards the centre of its jittered cell.
void f22_facetprism(gfunc* node, short lane) {
    const CrystallizeWork w = *work_as<CrystallizeWork>(node);
    const double pull = node->params[0], phase = node->params[2];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        int32_t i, j;
        Jitter_CTFacetSpace(t, (x + phase) * w.f, y * w.f, &i, &j);
        const double cx = (i + 0.5) * w.invF - phase, cy = (j + 0.5) * w.invF;
        o[0] = x + pull * (cx - x);
        o[1] = y + pull * (cy - y);
    });
}

void f22_facetprism_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    CrystallizeWork* w = work_as<CrystallizeWork>(node);
    w->f = at_least(node->params[1], kLowestFacetFrequency);
    w->invF = 1.0 / w->f;
}

// " Tech displace": three grid layers each push the point along an axis by
// a tent of its cell; the largest coordinates win.
void f22_techdisplace(gfunc* node, short lane) {
    const double p1 = node->params[0], phase = node->params[1], f = node->params[2];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        const double X = f * x + phase, Y = f * y;
        double bx = -HUGE_VAL, by = -HUGE_VAL;
        for (const TechLayer& layer : kTechLayers) {
            const double u = layer.scale * X + layer.ox, v = layer.scale * Y + layer.oy;
            const int32_t i = tech_cell(u), j = tech_cell(v);
            double cx = x, cy = y;
            if (!((i & 1) && (j & 1))) {
                const double d = std::min(tech_tent(u - i), tech_tent(v - j)) * (layer.strength * p1);
                switch (tech_hash(t, i, j) % 6) {
                    case 0: cx = x + d; break;
                    case 1: cx = x - d; break;
                    case 2: cy = y + d; break;
                    case 3: cy = y - d; break;
                    default: break;
                }
            }
            bx = std::max(bx, cx);
            by = std::max(by, cy);
        }
        o[0] = bx;
        o[1] = by;
    });
}

// " Spots displace": spots of subdividing cells push the point along an axis.
void f22_spotdisplace(gfunc* node, short lane) {
    const double amp = node->params[0], phase = node->params[1], f = 0.25 * node->params[2];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        srdisplace(t, amp, f * x + phase, f * y, x, y, &o[0], &o[1], 0);
    });
}

// " Tech quantize": the point pulled towards the quantizer's cell centre or side.
void f22_Techquantize(gfunc* node, short lane) {
    const double pull = node->params[0], phase = node->params[1];
    // A frequency of 0 would send every point to one cell and divide by 0 after.
    const double f = floored_divisor(node->params[2]);
    const short level = static_cast<short>(sat_trunc_i32(phase) % 3);
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        double qx, qy;
        TechquantizeC(t, f * x + phase, f * y, &qx, &qy, level);
        qx = (qx - phase) / f;
        qy = qy / f;
        o[0] = x + pull * (qx - x);
        o[1] = y + pull * (qy - y);
    });
}

// " Facet space rotate": the rotated offset to the nearest facet, scaled by 8.
void f22_facetspaceRotate(gfunc* node, short lane) {
    const double F = work_as<FacetRotateWork>(node)->F, angle = node->params[0], delta = node->params[1];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        double ox, oy;
        Jitter_FacetSpaceRotate(t, F * x, F * y, &ox, &oy, delta, angle);
        o[0] = 8.0 * ox;
        o[1] = 8.0 * oy;
    });
}

void f22_facetspaceRotate_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<FacetRotateWork>(node)->F = 0.25 * node->params[2];
}

// " Perlin random": one octave of Perlin vectors.
void f22_PerlinNoise(gfunc* node, short lane) {
    const PerlinWork w = *work_as<PerlinWork>(node);
    const double phase = node->params[1];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        double r1, r2;
        fPerlinNoise2DVector3D(t, w.F * x + phase, w.F * y, &r1, &r2, nullptr);
        o[0] = x + w.A * r1;
        o[1] = y + w.A * r2;
    });
}

void f22_PerlinNoise_hook(gfunc* node, short message, double*, double*, double*) {
    PerlinWork* w = work_as<PerlinWork>(node);
    if (frequency_message(node, message, 0.25, w->F)) w->A = node->params[0] * 0.0078125;
}

// " Multi Perlin random": fBm of Perlin vectors from F up to a top frequency
// of "Octaves " times F, kept between F and the pixel scale.
void f22_multiperlin(gfunc* node, short lane) {
    const MultiPerlinWork w = *work_as<MultiPerlinWork>(node);
    const double top = f22_multiperlin_top(w, node, lane);
    fractalsinfos* fi = lane_fractal(node, lane);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        double dx, dy;
        fractal2DVector_procptr(fi, fPerlinNoise2DVector2D, x, y, w.F, top, w.A, 0.0, 0.5, &dx, &dy);
        o[0] = x + dx;
        o[1] = y + dy;
    });
}

void f22_multiperlin_hook(gfunc* node, short message, double*, double*, double*) {
    MultiPerlinWork* w = work_as<MultiPerlinWork>(node);
    if (!frequency_message(node, message, 0.125, w->F)) return;
    w->F = at_least(w->F, kLowestFrequency);
    w->A = node->params[0] / w->F;
    w->top = w->F * node->params[1];
}

double f22_multiperlin_top(const F22MultiPerlinWork& w, gfunc* node, short lane) {
    const double L = lane_pixel_scale(node, lane);
    const double top = w.top >= L ? L : w.top;
    return top <= w.F ? w.F : top;
}

// Answers as the f22 row of Multi Perlin random, whatever family the node is
// bound in: it reads and writes only the node's own fields.
void f22_multiperlin_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerFromRow(family_row(kF22Family, 48), node, message, a, b, c);
}

// " Ridged Fractal displace": sign-alternating turbulence of ridged Perlin vectors.
void f22_ridgedfractal(gfunc* node, short lane) {
    const RidgedWork w = *work_as<RidgedWork>(node);
    const double limit = 0.5 * lane_pixel_scale(node, lane);
    fractalsinfos* fi = lane_fractal(node, lane);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        vec3 d;
        turbulence2DVectorNr_procptr(fi, fPerlinNoise2DVector2D_ridged, x, y, w.F, limit, w.A, w.phase, 0.45, 0.04,
                                     &d);
        o[0] = x + d.x;
        o[1] = y + d.y;
    });
}

void f22_ridgedfractal_hook(gfunc* node, short message, double*, double*, double*) {
    RidgedWork* w = work_as<RidgedWork>(node);
    if (!frequency_message(node, message, 0.25, w->F)) return;
    w->F = at_least(w->F, kLowestFrequency);
    w->A = 2.0 * node->params[0] / w->F;
    w->phase = node->params[1];
}

// " Time turbulence": a domain-warped turbulence whose phase moves the noise
// along y as the animation time passes.
void f22_timeturbulences(gfunc* node, short lane) {
    const TimeTurbulenceWork w = *work_as<TimeTurbulenceWork>(node);
    const double limit = lane_pixel_scale(node, lane);
    const double phase = kPi * planar_world(node)->anim.time;
    const double gain = 0.35 + 0.15000000000000002 * w.g;
    fractalsinfos* fi = lane_fractal(node, lane);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        vec3 d;
        turbulence2DVector_procptr(fi, fPerlinNoise2DVector2D, x, y, w.F, limit, w.amp, phase, gain, w.feedback, &d);
        o[0] = x + d.x;
        o[1] = y + d.y;
    });
}

void f22_timeturbulences_hook(gfunc* node, short message, double*, double*, double*) {
    TimeTurbulenceWork* w = work_as<TimeTurbulenceWork>(node);
    if (!frequency_message(node, message, 0.25, w->F)) return;
    const double p1 = node->params[0], g = p1 * 0.5;
    w->amp = p1;
    w->feedback = 0.125 * node->params[1];
    w->g = g >= 0.0 ? (g <= 1.0 ? g : 1.0) : 0.0;
}

// " MultiFractal displace": a vector multifractal of Perlin vectors.
void f22_multifract(gfunc* node, short lane) {
    const MultiFractalWork w = *work_as<MultiFractalWork>(node);
    const double limit = corrected_pixel_scale(node, lane), smooth = node->params[1];
    fractalsinfos* fi = lane_fractal(node, lane);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        double dx, dy;
        Multifractal2DVector_procptr(fi, fPerlinNoise2DVector2D, x, y, w.F, limit, w.A, 0.0, 0.5, smooth, w.S, &dx,
                                     &dy);
        o[0] = x + dx;
        o[1] = y + dy;
    });
}

void f22_multifract_hook(gfunc* node, short message, double*, double*, double*) {
    MultiFractalWork* w = work_as<MultiFractalWork>(node);
    if (!frequency_message(node, message, 0.25, w->F)) return;
    w->F = at_least(w->F, kLowestFrequency);
    w->A = node->params[0] / w->F;
    w->S = w->A >= 1e-5 ? 2.75 / w->A : 275000.0;
}
