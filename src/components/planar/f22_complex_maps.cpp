// The f22 complex maps: the point (x, y) taken as x + iy and sent through
// iterated complex functions, circle inversions and Moebius transforms, and
// the chaos displacements, which move it by octave sums of vector noise.
// Output 1 is x', output 2 is y'.
#include <cmath>

#include "components/planar/f22_block.h"
#include "components/planar/f22_components.h"
#include "components/shared/frequency_option.h"
#include "components/shared/pixel_scale.h"
#include "components/shared/version_conversion.h"
#include "engine/core/handler_messages.h"
#include "noise/chaos_displacements.h"
#include "noise/complex_steps.h"
#include "noise/kv_tables.h"
#include "noise/octave_drivers.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {


struct ComplexWavesWork {
    double k;
};
struct ComplexInverseWork {
    double S;
};
struct DiskMirrorWork {
    double K, m, D;  // 1/D, 2·(p2 limited to 0..1), p1 as a divisor
};
struct ChaosAWork {
    double A, p2, F, feedback;  // p1/F, p2, F, p2·p3
};
struct ChaosBWork {
    double A, F, feedback;  // p1/F, F, p2·p3
};
struct MoebiusWork {
    double dx, dy, ax, ay;  // −1, p3 − 1, p2·cos p1, p2·sin p1
};

// The whole-number disk count of Disk Inverse Ring: trunc(p1) kept within
// 2..14 (NaN gives 2), so the centres always fit the work area.
constexpr int kMaxRingDisks = 14;
int ring_disks(double p1) {
    if (!(p1 >= 2.0)) return 2;
    return p1 >= kMaxRingDisks ? kMaxRingDisks : static_cast<int>(p1);
}
struct DiskRingWork {
    double R2, RR1, s;
    double centres[2 * kMaxRingDisks];
};

// The lowest frequency of the chaos displacements (1/F scales their amplitude).
constexpr double kChaosLowestFrequency = 1e-5;

// z·c + c/z with c = (cr, ci): one step c·(z + 1/z) of Complex Map; 1/z is 0
// at z = 0.
inline void complex_map_step(double& re, double& im, double cr, double ci) {
    const double n = re * re + im * im;
    double gr = re, gi = im;
    if (n != 0.0) {
        gr = re + re / n;
        gi = im - im / n;
    }
    re = cr * gr - ci * gi;
    im = cr * gi + ci * gr;
}

// The limit of Complex Map 2: a point beyond radius 128 is divided by (r − 127).
inline void limit_radius(double& re, double& im) {
    const double r = std::sqrt(re * re + im * im);
    if (r > 128.0) {
        re = re / (r - 127.0);
        im = im / (r - 127.0);
    }
}

// x·(qh + ql) rounded once: the exact product x·qh as a value and its error,
// plus x·ql, then one rounding to a double.
inline double product_rounded_once(double x, double qh, double ql) {
    const double ph = x * qh;
    if (!std::isfinite(ph)) return ph;
    const double pe = std::fma(x, qh, -ph);
    return ph + (pe + x * ql);
}

// The chaos displacements' frequency from p3 in the option mode, at least
// kChaosLowestFrequency. Returns true on message 8 (the work values are
// then due); answers messages 6 and 10 itself.
bool chaos_frequency(gfunc* node, short message, double& F) {
    switch (message) {
        case kMsgDefaults: keep_frequency_mode(node); return false;
        case kMsgOptionChanged:
            node->params[2] = option_frequency_parameter(F, node->optionMode, 0.25, node->params[2]);
            return false;
        case kMsgPrepare: {
            const double f = option_frequency(node->params[2], node->optionMode, 0.25);
            F = f >= kChaosLowestFrequency ? f : kChaosLowestFrequency;
            return true;
        }
        default: return false;
    }
}

}  // namespace

// " Complex Map": z = (x + iy)/2 replaced four times by c·(z + 1/z).
void f22_ComplexMap(gfunc* node, short lane) {
    const double cr = node->params[0], ci = node->params[1];
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        double re = 0.5 * x, im = 0.5 * y;
        for (int i = 0; i < 4; ++i) complex_map_step(re, im, cr, ci);
        o[0] = re;
        o[1] = im;
    });
}

// " Complex Map 2": four ferromagnet steps, the radius limited after every second.
void f22_ComplexMapB(gfunc* node, short lane) {
    const double cr = node->params[0], ci = node->params[1];
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        double re = x, im = y;
        CFerroMagnetModel(&re, &im, cr, ci);
        CFerroMagnetModel(&re, &im, cr, ci);
        limit_radius(re, im);
        CFerroMagnetModel(&re, &im, cr, ci);
        CFerroMagnetModel(&re, &im, cr, ci);
        limit_radius(re, im);
        o[0] = re;
        o[1] = -im;
    });
}

// " Complex waves": each point moved part of the way towards its inversion,
// the weight rippling with the distance, and mirrored across the x axis.
void f22_complexModInvert(gfunc* node, short lane) {
    const double k = work_as<ComplexWavesWork>(node)->k, offset = node->params[1];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double X = x + offset, r2 = X * X + y * y;
        const double s = TableSin(t, std::sqrt(r2) * k * 0.125);
        const double w = 0.25 * (s + 1.0) + 0.25;
        const double kr2 = k * r2;
        const double q = kr2 == 0.0 ? -1.0 : 1.0 / kr2 - 1.0;
        const double m = 1.0 + w * q;
        o[0] = X * m;
        o[1] = -y * m;
    });
}

void f22_complexModInvert_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0];
    work_as<ComplexWavesWork>(node)->k = p1 >= 0.0 ? (p1 + 0.0125) * 0.25 : 0.003125;
}

// " Complex inverse": (x, −y)·S/r² plus the offsets. The quotient and the
// products are carried in double-double, so each output takes one rounding
// from the exact value: trees that iterate the map magnify a last-bit
// difference into a different picture. The origin is empty.
void f22_complexinversion(gfunc* node, short lane) {
    const double S = work_as<ComplexInverseWork>(node)->S, ox = node->params[1], oy = node->params[2];
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double r2 = x * x + y * y;
        if (r2 == 0.0) {
            o[0] = o[1] = gINFINITY;
            return;
        }
        const double qh = S / r2;
        const double ql = std::isfinite(qh) && std::isfinite(r2) ? std::fma(-qh, r2, S) / r2 : 0.0;
        o[0] = ox + product_rounded_once(x, qh, ql);
        o[1] = oy + product_rounded_once(-y, qh, ql);
    });
}

void f22_complexinversion_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        work_as<ComplexInverseWork>(node)->S = 1.0 / floored_divisor(node->params[0]);
    } else if (message == kMsgConvert && tree_version_at_most(node, 12)) {
        // Trees before version 13 had no offsets.
        node->params[1] = node->params[2] = 0.0;
        for (auto& key : node->keyParams) key[1] = key[2] = 0.0;
    }
}

// " Disk Mirror": the disk of radius p1 about (0, −p3) inverts its outside
// inwards (p2 below 0.5) or its inside outwards (p2 above 0.5).
void f22_unitinversion(gfunc* node, short lane) {
    const DiskMirrorWork w = *work_as<DiskMirrorWork>(node);
    const double p3 = node->params[2], D = w.D;
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double X = x * w.K, Y = (y + p3) * w.K, r2 = X * X + Y * Y;
        if (r2 > 1.0 && w.m < 1.0) {
            const double f = D / r2 + (D - D / r2) * w.m;
            o[0] = X * f;
            o[1] = Y * f - p3;
        } else if (r2 <= 1.0 && w.m > 1.0) {
            if (r2 == 0.0) {  // the centre has no inversion
                o[0] = o[1] = gINFINITY;
                return;
            }
            const double f = D + (w.m - 1.0) * (D / r2 - D);
            o[0] = X * f;
            o[1] = Y * f - p3;
        } else {
            o[0] = x;
            o[1] = (y + p3) - p3;
        }
    });
}

void f22_unitinversion_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        double& p2 = node->params[1];
        p2 = p2 >= 0.0 ? (p2 <= 1.0 ? p2 : 1.0) : 0.0;
        DiskMirrorWork* w = work_as<DiskMirrorWork>(node);
        w->D = floored_divisor(node->params[0]);
        w->K = 1.0 / w->D;
        w->m = 2.0 * p2;
    } else if (message == kMsgConvert && tree_version_at_most(node, 13)) {
        // Trees before version 14 had no y offset.
        node->params[2] = 0.0;
        for (auto& key : node->keyParams) key[2] = 0.0;
    }
}

// " Chaos displace A": a domain-warped turbulence of clamped smooth steps.
void f22_ChaosDisA(gfunc* node, short lane) {
    const ChaosAWork w = *work_as<ChaosAWork>(node);
    const double limit = 0.5 * corrected_pixel_scale(node, lane);
    fractalsinfos* fi = &planar_world(node)->lanes[lane].fractal;
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        vec3 d;
        turbulence2DVector_procptr(fi, fcubicCeil, x, y, w.F, limit, w.A, 0.0, 0.43, w.feedback, &d);
        o[0] = x + d.x;
        o[1] = y + d.y;
    });
}

void f22_ChaosDisA_hook(gfunc* node, short message, double*, double*, double*) {
    ChaosAWork* w = work_as<ChaosAWork>(node);
    if (!chaos_frequency(node, message, w->F)) return;
    w->A = node->params[0] / w->F;
    w->p2 = node->params[1];
    w->feedback = node->params[1] * node->params[2];
}

// " Chaos displace B": soft thresholds of a Perlin vector combined by a smooth maximum.
void f22_ChaosDisB(gfunc* node, short lane) {
    const ChaosBWork w = *work_as<ChaosBWork>(node);
    const double limit = corrected_pixel_scale(node, lane);
    const KVtables* t = planar_tables(node);
    const short octaves = static_cast<short>(planar_world(node)->lanes[lane].fractal.octave_count());
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        vec3 d;
        turbulence2DVectorMAX(t, ftnoise, x, y, w.F, limit, 0.1 * w.A, 0.0, 0.47, w.feedback, &d, octaves);
        o[0] = x + d.x;
        o[1] = y + d.y;
    });
}

void f22_ChaosDisB_hook(gfunc* node, short message, double*, double*, double*) {
    ChaosBWork* w = work_as<ChaosBWork>(node);
    if (!chaos_frequency(node, message, w->F)) return;
    w->A = node->params[0] / w->F;
    w->feedback = node->params[1] * node->params[2];
}

// " Disk Inverse Ring": n unit disks on a ring of radius R, touching; a point
// in a disk is inverted in it, then the far outside is inverted into the
// ring (p3 < 0) or the inside outwards (p3 > 0).
void f22_diskInversering(gfunc* node, short lane) {
    const DiskRingWork* w = work_as<DiskRingWork>(node);
    const int n = ring_disks(node->params[0]);
    const double p3 = node->params[2], s = w->s, R2 = w->R2;
    const double Gi = p3 < 0.0 ? 0.0 : R2 * p3;
    const double Go = p3 < 0.0 ? -w->RR1 / p3 : -1.0;
    const double* c = w->centres;
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        double X = x * s, Y = y * s;
        for (int i = 0; i < n; ++i) {
            const double dx = X - c[2 * i], dy = Y - c[2 * i + 1];
            const double d2 = dx * dx + dy * dy;
            if (d2 > 0.0 && d2 < 1.0) {
                X = c[2 * i] + dx / d2;
                Y = c[2 * i + 1] + dy / d2;
                break;
            }
        }
        const double r2 = X * X + Y * Y;
        if (r2 > R2) {
            if (Go > -1.0 && Go < r2) {
                X = X * Go / r2;
                Y = Y * Go / r2;
            }
        } else if (Gi > r2 && r2 > 0.0) {
            X = X * Gi / r2;
            Y = Y * Gi / r2;
        }
        o[0] = X / s;
        o[1] = Y / s;
    });
}

void f22_diskInversering_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    DiskRingWork* w = work_as<DiskRingWork>(node);
    const int n = ring_disks(node->params[0]);
    const double alpha = kTwoPi / n;
    const double d2 = 2.0 - 2.0 * std::cos(alpha);
    const double R = d2 > 0.0 ? 2.0 / std::sqrt(d2) : 1.0;
    for (int i = 0; i < n; ++i) {
        w->centres[2 * i] = R * std::cos(alpha * i + kHalfPi);
        w->centres[2 * i + 1] = -R * std::sin(alpha * i + kHalfPi);
    }
    w->R2 = R * R;
    w->RR1 = R * (R + 1.0);
    w->s = floored_divisor(node->params[1]) * R;
}

// " Complex Moebius": w = (z − a)/(1 − ā·z) about the point (1, 1 − p3).
void f22_Moebius(gfunc* node, short lane) {
    const MoebiusWork w = *work_as<MoebiusWork>(node);
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double zr = x + w.dx, zi = y + w.dy;
        const double nr = zr - w.ax, ni = zi - w.ay;
        const double dr = 1.0 - (w.ax * zr + w.ay * zi), di = -(w.ax * zi - w.ay * zr);
        const double d2 = dr * dr + di * di;
        if (dr == 0.0 && di == 0.0) {
            o[0] = o[1] = 0.0;
            return;
        }
        o[0] = (nr * dr + ni * di) / d2;
        o[1] = (ni * dr - nr * di) / d2;
    });
}

void f22_Moebius_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    MoebiusWork* w = work_as<MoebiusWork>(node);
    const double p1 = node->params[0], p2 = node->params[1];
    w->dx = -1.0;
    w->dy = node->params[2] - 1.0;
    w->ax = p2 * std::cos(p1);
    w->ay = p2 * std::sin(p1);
}
