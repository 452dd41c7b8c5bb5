// " Disk Fractal Lab" and " Appolonian Tile": a point moved through a table
// of inversion circles and folds. Message 8 lays the table out in the aux
// memory and the limit circles in the record; evaluation runs one of two
// engines over it: the limit engine stops at the first limit circle the
// point reaches, the inversion engine applies every circle in every pass.
#include "components/planar_colour/f25_disk_lab.h"

#include <algorithm>
#include <cmath>

#include "components/planar_colour/f25_frame.h"
#include "engine/core/handler_messages.h"
#include "platform/math_constants.h"

namespace {

constexpr double kDegree = 0.017453292519943295;

// ---------------------------------------------------------------------------
// Engines

inline void start_colour(uint32_t argb, vec3* c) {
    c->x = double((argb >> 16) & 0xff);
    c->y = double((argb >> 8) & 0xff);
    c->z = double(argb & 0xff);
}

inline void palette_colour(const cpalette* pal, double t, vec3* c) {
    double rgb[3];
    f25_palette_at(*pal, t, rgb);
    *c = {rgb[0], rgb[1], rgb[2]};
}

// Period-8 wrap into −4..4.
inline double wrap8(double v) {
    const double u = (v + 4.0) * 0.125;
    return 8.0 * (u - f25_cell_index(u)) - 4.0;
}

// Whether a circle entry acts on a point at squared distance d2 from its
// centre: inside for q > 0, outside for q < 0.
inline bool circle_holds(double q, double d2) { return q > 0.0 ? d2 < q : (q < 0.0 && d2 > -q); }

// Inversion of (X, Y) in a circle entry that holds it. The exact centre has
// no image: it is skipped and counts as outside. Returns d² before the move,
// or −1 when the entry did not act.
inline double invert_in_entry(const DiskTransform& e, double& X, double& Y) {
    const double dx = X - e.x, dy = Y - e.y;
    const double d2 = dx * dx + dy * dy;
    if (!circle_holds(e.q, d2) || !(d2 > 0.0)) return -1.0;
    const double f = std::fabs(e.q) / d2;
    X = e.x + dx * f;
    Y = e.y + dy * f;
    return d2;
}

inline int transform_count(const CILabData& d) { return std::clamp<int>(d.transformCount, 0, kDiskLabEntries); }
inline int limit_count(const CILabData& d) { return std::clamp<int>(d.limitCount, 0, kDiskLabLimitCircles); }

// A coordinate beyond ±v mirrored back in the nearer of the lines ±v.
// Returns true when it moved.
inline bool fold_back(double v, double& c) {
    if (v < c) {
        c = 2.0 * v - c;
        return true;
    }
    if (-v > c) {
        c = -(2.0 * v + c);
        return true;
    }
    return false;
}

// One fold of the limit engine. Returns true when the fold ends the pass.
inline bool apply_fold(const DiskTransform& e, double& X, double& Y) {
    const double v = e.v;
    switch (e.type) {
        case kFoldX:
            return fold_back(v, X);
        case kFoldY:
            return fold_back(v, Y);
        case kFoldCorner: {
            // The corner (±1, ±1) itself has no image: skipped, as a centre.
            const double a = std::fabs(Y) - 1.0, b = std::fabs(X) - 1.0;
            const double s = a * a + b * b;
            if (s < 1.0 && s > 0.0) {
                X = std::fabs(b / s + 1.0);
                Y = std::fabs(a / s + 1.0);
            }
            return true;
        }
        case kFoldTurn: {
            const double s = X * X + Y * Y;
            if (s > 0.0 && (v > 0.0 ? s < v : s > -v)) {
                const double f = std::fabs(v) / s, w = e.a * kDegree;
                const double cw = std::cos(w), sw = std::sin(w);
                const double x0 = X, y0 = Y;
                X = f * (x0 * cw - y0 * sw);
                Y = f * (x0 * sw + y0 * cw);
            }
            return false;
        }
        default:
            return false;
    }
}

[[gnu::always_inline]] inline void disk_limit(const CILabData& d, const DiskTransform* t, double x, double y,
                                              vec3* colour, double* outX, double* outY) {
    start_colour(d.startColour, colour);
    double X = x, Y = y;
    const int N = d.iterationCount, nl = limit_count(d), nt = transform_count(d);
    for (int j = 0; j < N; ++j) {
        if (d.wrapPeriod == 8) {
            X = wrap8(X);
            if (!d.xOnly) Y = wrap8(Y);
        }
        for (int i = 0; i < nl; ++i) {
            const vec3& c = d.limits[i];
            const double dx = X - c.x, dy = Y - c.y;
            if (circle_holds(c.z, dx * dx + dy * dy)) {
                const double tpos = d.colourMode == 3 ? f25_step_position(j, N) : f25_step_position(i, nl - 1);
                palette_colour(d.palette, tpos, colour);
                *outX = X;
                *outY = Y;
                return;
            }
        }
        for (int k = 0; k < nt; ++k) {
            const DiskTransform& e = t[k];
            if (e.q != 0.0) {
                if (invert_in_entry(e, X, Y) >= 0.0) break;
            } else if (apply_fold(e, X, Y)) {
                break;
            }
        }
    }
    *outX = X;
    *outY = Y;
}

// What an entry adds to the sums in colour modes other than 1, by its index
// modulo 6.
constexpr double kIndexColours[6][3] = {{16, 0, 0}, {0, 16, 0}, {0, 0, 16}, {6, 6, 6}, {0, 8, 8}, {8, 8, 0}};

[[gnu::always_inline]] inline void disk_invert(const CILabData& d, const DiskTransform* t, double x, double y,
                                               vec3* colour, double* outX, double* outY) {
    double R = 0.0, G = 0.0, B = 0.0, X = x, Y = y;
    const int N = d.iterationCount, nt = transform_count(d);
    const bool weighted = d.colourMode == 1;
    for (int j = 0; j <= N; ++j) {
        for (int k = 0; k < nt; ++k) {
            const DiskTransform& e = t[k];
            if (e.q == 0.0) continue;  // folds act only in the limit engine
            const double d2 = invert_in_entry(e, X, Y);
            if (d2 < 0.0) continue;
            if (weighted) {
                if (e.q > 0.0) {
                    const double w = 1.0 - d2 / e.q;
                    R += w * w;
                }
            } else {
                const double* c = kIndexColours[k % 6];
                R += c[0];
                G += c[1];
                B += c[2];
            }
        }
    }
    if (weighted) {
        // With no iterations A/N counts as 0.
        const double A = R, perPass = N > 0 ? A / N : 0.0;
        palette_colour(d.palette, (0.25 * A + perPass) * 0.5, colour);
    } else {
        *colour = {R, G, B};
    }
    *outX = X;
    *outY = Y;
}

// ---------------------------------------------------------------------------
// Configuration

// A table being laid out: circles with their radii (squared at the end),
// and at most one fold.
struct Layout {
    vec3 c[kDiskLabEntries] = {};
    int count = 0;
    int foldAt = -1;
    DiskTransform fold = {};
    vec3 limits[kDiskLabLimitCircles] = {};
    int limitCount = 0;
};

double length(const vec3& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// The image of the circle (0, 0, R) under inversion in the circle c
// (centre, radius): centre c·(1 − k), third value R·k. A circle through c's
// centre has a line for image: k = 0 leaves an inert entry.
vec3 ring_image(double R, const vec3& c) {
    const double den = c.x * c.x + c.y * c.y - R * R;
    const double k = den != 0.0 ? c.z * c.z / den : 0.0;
    return {c.x * (1.0 - k), c.y * (1.0 - k), R * k};
}

// Circles of radius r at distance D, at the angles half-way between those of
// a ring made with phase 0.
void place_between(vec3* c, int T, double D, double r) {
    for (int i = 0; i < T; ++i) {
        const double th = (i + 0.5) * 2.0 * kPi / T;
        c[i] = {D * std::cos(th), D * std::sin(th), r};
    }
}

void algo_a(const CILabData& d, Layout& L, bool extra) {
    const int T = d.tileCount;
    const double P = d.parameter;
    vec3* c = L.c;
    double inner = 0.0, mid = 0.0, outer = 0.0;
    CreateCircleRing(static_cast<short>(T), c, 0.0, 1.0, &inner, &mid, &outer);
    const vec3 big = {0.0, 0.0, outer};
    vec3 O{};
    OrthoCircle(&c[0], &c[1], &big, &O);
    const double s = length(O) / floored_divisor(mid);
    const double ca = std::cos(kPi / T), sa = std::sin(kPi / T);
    for (int i = 0; i < T; ++i) {
        const vec3 r = c[i];
        c[T + i] = {r.x * ca - r.y * sa, r.y * ca + r.x * sa, r.z};
        c[i] = {r.x * (s + P), r.y * (s + P), r.z * s};
    }
    L.count = 2 * T;
    if (extra) {
        c[2 * T] = {0.0, 0.0, -s * outer};
        c[2 * T + 1] = {0.0, 0.0, inner};
        L.count = 2 * T + 2;
    }
    vec3 B{};
    CircleIntersect(&c[T], &c[T + 1], &B, nullptr);
    const double rho = length(B);
    if (d.colourMode == 3) {
        L.limits[0] = {0.0, 0.0, rho};
        L.limitCount = 1;
        return;
    }
    for (int i = 0; i < T; ++i) L.limits[i] = ring_image(rho, c[i]);
    L.limitCount = T;
    if (T <= 7) L.limits[L.limitCount++] = {0.0, 0.0, rho};
}

void algo_b(const CILabData& d, Layout& L) {
    const int T = d.tileCount;
    const double Lr = d.parameter + 2.0;
    place_between(L.c, T, Lr - 1.0, 1.0);
    CreateCircleRing(static_cast<short>(T), L.c + T, 0.0, Lr, nullptr, nullptr, nullptr);
    L.count = 2 * T;
    if (d.colourMode == 3) {
        L.limits[0] = {0.0, 0.0, -Lr};
        L.limitCount = 1;
        return;
    }
    for (int i = 0; i < T; ++i) L.limits[i] = ring_image(-Lr, L.c[i]);
    L.limitCount = T;
}

void algo_c(const CILabData& d, Layout& L, int variant) {
    const int T = d.tileCount, n = T + 1;
    const double P = d.parameter;
    double a = -0.5 - P, b = 0.0;
    if (variant == 0) a = 2.45 * P - 2.5, b = -1.5;
    if (variant == 2) a = -0.5, b = P - 0.5;
    vec3* c = L.c;
    BuildNtgtCircles(c, a, b, static_cast<short>(n));
    vec3 O{};
    OrthoCircle(&c[0], &c[n - 1], &c[n - 2], &O);
    const double k = kPi * f25_reciprocal(O.z);
    for (int i = 0; i < n; ++i) c[i] = {(c[i].x - O.x) * k, (c[i].y - O.y) * k, c[i].z * k};
    L.count = n;
    vec3* lim = L.limits;
    lim[0] = {0.0, 0.0, -kPi};
    OrthoCircle(&c[1], &c[2], &c[n - 1], &lim[1]);
    OrthoCircle(&c[1], &c[2], &c[n - 2], &lim[2]);
    OrthoCircle(&c[0], &c[1], &c[n - 1], &lim[3]);
    OrthoCircle(&c[0], &c[1], &c[n - 2], &lim[4]);
    L.limitCount = 5;
    if (T > 4) {
        OrthoCircle(&c[2], &c[3], &c[n - 1], &lim[5]);
        OrthoCircle(&c[2], &c[3], &c[n - 2], &lim[6]);
        L.limitCount = 7;
    }
}

void algo_d(const CILabData& d, Layout& L) {
    const int T = d.tileCount;
    double inner = 0.0;
    CreateCircleRing(static_cast<short>(T), L.c + T, 0.0, 2.0, &inner, nullptr, nullptr);
    const double rho = (0.5 * d.parameter + 2.0 - inner) * 0.5;
    place_between(L.c, T, 2.0 - rho, rho);
    L.c[2 * T] = {0.0, 0.0, inner};
    L.count = 2 * T + 1;
    if (d.colourMode == 3) {
        L.limits[0] = {0.0, 0.0, -2.0};
        L.limitCount = 1;
        return;
    }
    // T ring images and the outside of the circle of radius 2: up to nine,
    // all of which the record holds.
    for (int i = 0; i < T; ++i) L.limits[i] = ring_image(-2.0, L.c[i]);
    L.limits[T] = {0.0, 0.0, -2.0};
    L.limitCount = T + 1;
}

void algo_rot(CILabData& d, Layout& L) {
    const int T = d.tileCount;
    d.continueFlag = 0;
    double inner = 0.0;
    CreateCircleRing(static_cast<short>(T), L.c, 0.0, 2.0, &inner, nullptr, nullptr);
    vec3 img[2];
    for (int i = 0; i < 2; ++i) {
        const vec3& e = L.c[i];
        const double den = e.x * e.x + e.y * e.y - e.z * e.z;
        const double k = den != 0.0 ? inner * inner / den : 0.0;
        img[i] = {e.x * k, e.y * k, e.z * k};
    }
    vec3 B{};
    CircleIntersect(&img[0], &img[1], &B, nullptr);
    const double dB = length(B);
    L.foldAt = T;
    L.fold = {0.0, 0.0, 0.0, sat_trunc_i32(360.0 * d.parameter), kFoldTurn, dB * dB};
    L.c[T + 1] = {0.0, 0.0, inner};
    L.count = T + 2;
    const double rho = (2.0 - dB) * 0.5;
    place_between(L.limits, T, 2.0 - rho, rho);
    L.limitCount = T;
}

inline double signed_square(double r, bool squared) { return squared ? r * std::fabs(r) : r; }

}  // namespace

void GenericDiskLimit(const CILabData* data, const DiskTransform* transforms, double x, double y, vec3* colour,
                      double* outX, double* outY) {
    disk_limit(*data, transforms, x, y, colour, outX, outY);
}

void GenericDiskInvert(const CILabData* data, const DiskTransform* transforms, double x, double y, vec3* colour,
                       double* outX, double* outY) {
    disk_invert(*data, transforms, x, y, colour, outX, outY);
}

void BuildNtgtCircles(vec3* circles, double a, double b, short n) {
    // Inversion in the unit circle at (a, b); its own centre stays put.
    auto image = [a, b](double px, double py) {
        const double dx = px - a, dy = py - b, d2 = dx * dx + dy * dy;
        const double f = d2 > 0.0 ? 1.0 / d2 : 0.0;
        return vec3{a + dx * f, b + dy * f, 0.0};
    };
    for (int k = 0; k <= n - 3; ++k) {
        const double e = 2.0 * k - a;
        const double s = f25_reciprocal(e * e + b * b - 1.0);
        circles[k] = {a + s * e, b - s * b, s};
    }
    // The lines y = ∓1, through three of their points each; the sign tells
    // whether the image of the far side (y = ∓2.1) lies inside.
    auto line = [&](double yl, double yTest) {
        vec3 p0 = image(-16.3333, yl), p1 = image(0.0, yl), p2 = image(16.3333, yl);
        vec3 circ = {0.0, 0.0, 0.0};
        FindVCircleFrom3P(&p0, &p1, &p2, &circ);
        const double r2 = circ.z > 0.0 ? circ.z : 0.0;
        const vec3 t = image(0.0, yTest);
        const double dx = t.x - circ.x, dy = t.y - circ.y;
        const double r = std::sqrt(r2);
        return vec3{circ.x, circ.y, dx * dx + dy * dy < r2 ? r : -r};
    };
    if (n >= 2) circles[n - 2] = line(-1.0, -2.1);
    if (n >= 1) circles[n - 1] = line(1.0, 2.1);
}

void disk_lab_configure(CILabData* data, DiskTransform* transforms, bool squared) {
    const int algo = data->algorithm;
    if (algo >= kDiskLabAlgorithms) return;
    data->colourMode = algo == 25 ? 2 : algo == 24 ? 0 : static_cast<uint8_t>(algo % 4);
    // The tile count at use: a ring needs three circles, the table room for
    // 2T + 2 entries.
    data->tileCount = static_cast<int16_t>(std::clamp<int>(data->tileCount, kDiskLabMinTiles, kDiskLabMaxTiles));
    Layout L;
    switch (algo / 4) {
        case 0: algo_a(*data, L, false); break;
        case 1: algo_a(*data, L, true); break;
        case 2: algo_b(*data, L); break;
        case 3: algo_c(*data, L, 0); break;
        case 4: algo_c(*data, L, 2); break;
        case 5: algo_d(*data, L); break;
        default: algo_rot(*data, L); break;
    }
    for (int i = 0; i < L.count; ++i) {
        const vec3& c = L.c[i];
        transforms[i] = i == L.foldAt ? L.fold : DiskTransform{c.x, c.y, signed_square(c.z, squared), 0, 0, 0.0};
    }
    for (int i = 0; i < L.limitCount; ++i) {
        const vec3& c = L.limits[i];
        data->limits[i] = {c.x, c.y, signed_square(c.z, squared)};
    }
    data->transformCount = static_cast<int16_t>(L.count);
    data->limitCount = static_cast<int16_t>(L.limitCount);
}

void disk_lab_apollonian(CILabData* data, DiskTransform* transforms) {
    data->transformCount = 3;
    data->wrapPeriod = 8;
    data->xOnly = 0;
    data->continueFlag = 0;
    data->limitCount = 5;
    const vec3 disks[5] = {{0, 0, 1}, {-2, 0, 1}, {2, 0, 1}, {0, 2, 1}, {0, -2, 1}};
    std::copy(disks, disks + 5, data->limits);
    transforms[0] = {0.0, 0.0, 0.0, 0, kFoldX, 2.0};
    transforms[1] = {0.0, 0.0, 0.0, 0, kFoldY, 2.0};
    transforms[2] = {0.0, 0.0, 0.0, 0, kFoldCorner, 0.0};
    // Disks coloured by their index, whatever the work area held before.
    data->colourMode = 0;
}

// ---------------------------------------------------------------------------
// Components

namespace {

// The fields both components take from the world on message 8.
void prepare_common(gfunc* node, CILabData* d) {
    const normalcolor& c = planar_world(node)->shadingColours[0];
    d->startColour = uint32_t(c.alpha) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | uint32_t(c.blue);
    d->iterationCount = static_cast<int16_t>(
        std::min(planar_world(node)->lanes[0].fractal.octave_count(), kDiskLabMaxIterations));
    d->palette = &f25_palette(node);
}

DiskTransform* new_table(gfunc* node) {
    return static_cast<DiskTransform*>(f25_new_aux_table(node, kDiskLabEntries, sizeof(DiskTransform)));
}

// The block loop of both: colour 0..255 to colour units. Without a table
// (a failed allocation) every output is empty.
template <typename Engine>
void disk_block(gfunc* node, short lane, double scaleIn, double scaleOut, double dx, double dy, Engine engine) {
    const DiskTransform* t = static_cast<const DiskTransform*>(node->auxMemory);
    // A copy: the output arrays may alias the work area as far as the
    // compiler knows, which would reload the record at every step.
    const CILabData d = *work_as<CILabData>(node);
    if (!t || !d.palette) {
        f25_empty_block(node, lane);
        return;
    }
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        vec3 c;
        engine(d, t, (x + dx) * scaleIn, (y + dy) * scaleIn, &c, &o[0], &o[1]);
        o[0] *= scaleOut;
        o[1] *= scaleOut;
        o[2] = c.x * kF25ColourUnit;
        o[3] = c.y * kF25ColourUnit;
        o[4] = c.z * kF25ColourUnit;
    });
}

}  // namespace

void f25_inversionLab(gfunc* node, short lane) {
    if (work_as<CILabData>(node)->colourMode <= 1)
        disk_block(node, lane, 1.0, 1.0, 0.0, 0.0, [](auto&&... a) { disk_invert(a...); });
    else
        disk_block(node, lane, 1.0, 1.0, 0.0, 0.0, [](auto&&... a) { disk_limit(a...); });
}

void f25_inversionLab_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    CILabData* d = work_as<CILabData>(node);
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    // The unsigned field never wraps a number into range: anything outside
    // 0..255 (NaN included) reads as 255, which configures nothing.
    d->algorithm = p1 >= 0.0 && p1 < 256.0 ? static_cast<uint8_t>(p1) : 255;
    d->tileCount = static_cast<int16_t>(
        p2 >= kDiskLabMaxTiles ? kDiskLabMaxTiles : std::max(sat_trunc_i32(p2), kDiskLabMinTiles));
    d->parameter = p3 >= 1.0 ? 1.0 : p3;
    prepare_common(node, d);
    d->limitCount = 0;
    d->wrapPeriod = 0;
    d->xOnly = 0;
    d->continueFlag = 0;
    DiskTransform* t = new_table(node);
    if (!t) return;
    disk_lab_configure(d, t);
}

void f25_Appolonian(gfunc* node, short lane) {
    const double p1 = node->params[0];
    disk_block(node, lane, f25_reciprocal(p1), p1, node->params[1], node->params[2],
               [](auto&&... a) { disk_limit(a...); });
}

void f25_Appolonian_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    CILabData* d = work_as<CILabData>(node);
    prepare_common(node, d);
    DiskTransform* t = new_table(node);
    if (!t) return;
    disk_lab_apollonian(d, t);
}
