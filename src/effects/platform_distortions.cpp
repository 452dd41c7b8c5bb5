// The platform's distortions and tiles. Each reads the input bilinearly at
// a source point its rule computes from the pixel's centre p; a rule with no
// source point leaves the pixel transparent. Angles are radians,
// anticlockwise in the y-up plane.
#include <algorithm>
#include <cmath>

#include "effects/platform_rules.h"
#include "platform/math_constants.h"

namespace platform_rules {
namespace {


struct WarpP {
    double cx, cy, radius, angle;
    double e1x, e1y, e2x, e2y;  // tiles: the cell's two edges
    double i11, i12, i21, i22;  // their inverse
    double wedge;               // folds: the mirrored wedge's angle
};

template <bool (*Source)(const WarpP&, double&, double&)>
void warp_row(const KernelState& s, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    const WarpP& p = kernel_params<WarpP>(s);
    const Sampler& S = *in[0];
    const bool plain = S.plain_rows();
    for (int64_t i = 0; i < n; ++i) {
        double u = double(x + i) + 0.5, v = double(y) + 0.5;
        float4 q{0, 0, 0, 0};
        if (Source(p, u, v)) q = plain && S.bilinear_within(u, v) ? S.bilinear_plain(u, v) : S.bilinear(u, v);
        store4(out + 4 * i, q);
    }
}

// a − 2π·k brought into [−π, π).
double wrap_pi(double a) { return a - 2 * kPi * std::floor((a + kPi) / (2 * kPi)); }

// An angle folded into [0, wedge] by mirrors every wedge: a wedge and its
// mirror image repeat every 2·wedge.
double fold_angle(double a, double wedge) {
    const double period = 2 * wedge;
    double t = a - period * std::floor(a / period);
    if (t > wedge) t = period - t;
    return t;
}

// CICircularWrap: inside the radius the picture is transparent (the
// circle); a point at distance ρ ≥ radius and angle φ reads
// (cx − radius·a, cy + ρ − radius) with a = φ − angle − π/2 brought into
// [−π, π): the row through the centre is wrapped round the circle, read
// left to right clockwise from its top, and the rows above it lie outside.
// Values: centre, radius, angle (the hole has none: 0).
void centre_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<WarpP>(s);
    p->cx = val(c, 0, 0);
    p->cy = val(c, 0, 1);
    p->radius = std::clamp(double(val(c, 1)), 0.0, 4096.0);
    p->angle = val(c, 2);
}
bool wrap_source(const WarpP& p, double& x, double& y) {
    const double dx = x - p.cx, dy = y - p.cy, rho = std::sqrt(dx * dx + dy * dy);
    if (!(rho >= p.radius)) return false;
    const double a = wrap_pi(std::atan2(dy, dx) - p.angle - kPi / 2);
    x = p.cx - p.radius * a;
    y = p.cy + rho - p.radius;
    return true;
}
const FilterKernel kCircularWrap{"CICircularWrap", centre_prepare, warp_row<wrap_source>};

// The nearest and farthest distances from (cx, cy) to a rectangle.
void distances(const EffectRect& r, double cx, double cy, double* near, double* far) {
    const double nx = std::max({r.x - cx, 0.0, cx - r.x - r.w}), ny = std::max({r.y - cy, 0.0, cy - r.y - r.h});
    const double fx = std::max(std::fabs(r.x - cx), std::fabs(r.x + r.w - cx));
    const double fy = std::max(std::fabs(r.y - cy), std::fabs(r.y + r.h - cy));
    *near = std::sqrt(nx * nx + ny * ny);
    *far = std::sqrt(fx * fx + fy * fy);
}
EffectRect square(double cx, double cy, double half) { return {cx - half, cy - half, 2 * half, 2 * half}; }
EffectRect grown_by_one(const EffectRect& r) { return {r.x - 1, r.y - 1, r.w + 2, r.h + 2}; }
EffectRect bounds(const EffectRect& a, const EffectRect& b) {
    const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// User value of the centred rules: (cx, cy, radius).
EffectRect wrap_roi(int, const EffectRect& d, const EffectValue& info) {
    const double cx = info.component(0), cy = info.component(1), r = info.component(2);
    double near, far;
    distances(d, cx, cy, &near, &far);
    return grown_by_one({cx - kPi * r, cy + std::max(near - r, 0.0), 2 * kPi * r, std::max(far - near, 0.0)});
}

// CITwirlDistortion: within the radius the point turns about the centre by
// −angle·(1 − ρ/radius), so the turn fades to nothing at the rim; outside
// it (and with a radius of 0) the point is its own source.
bool twirl_source(const WarpP& p, double& x, double& y) {
    const double dx = x - p.cx, dy = y - p.cy, rho = std::sqrt(dx * dx + dy * dy);
    if (!(rho < p.radius)) return true;
    const double t = -p.angle * (1.0 - rho / p.radius), cs = std::cos(t), sn = std::sin(t);
    x = p.cx + cs * dx - sn * dy;
    y = p.cy + sn * dx + cs * dy;
    return true;
}
const FilterKernel kTwirl{"CITwirlDistortion", centre_prepare, warp_row<twirl_source>};
EffectRect twirl_roi(int, const EffectRect& d, const EffectValue& info) {
    const double cx = info.component(0), cy = info.component(1), r = info.component(2);
    double near, far;
    distances(d, cx, cy, &near, &far);
    return grown_by_one(near < r ? bounds(d, square(cx, cy, std::min(r, far))) : d);
}

// CIHoleDistortion: within the radius the hole is transparent; beyond it a
// point at distance ρ reads the point in the same direction at
// ρ − radius²/ρ, so the picture is pushed outward, most near the rim.
bool hole_source(const WarpP& p, double& x, double& y) {
    const double dx = x - p.cx, dy = y - p.cy, rho2 = dx * dx + dy * dy;
    if (!(rho2 >= p.radius * p.radius) || rho2 == 0.0) return p.radius == 0.0;
    const double k = 1.0 - p.radius * p.radius / rho2;
    x = p.cx + dx * k;
    y = p.cy + dy * k;
    return true;
}
const FilterKernel kHole{"CIHoleDistortion", centre_prepare, warp_row<hole_source>};
EffectRect hole_roi(int, const EffectRect& d, const EffectValue& info) {
    return grown_by_one(bounds(d, {info.component(0), info.component(1), 0, 0}));
}

// CIKaleidoscope: the plane about the centre is cut into 2·count wedges
// of π/count, count rounded (1 to 64); a point's angle from the angle is
// folded into the first wedge, mirrored in every other one, and the point
// at the same distance and the folded angle is read.
bool fold_source(const WarpP& p, double& x, double& y) {
    const double dx = x - p.cx, dy = y - p.cy, rho = std::sqrt(dx * dx + dy * dy);
    const double a = p.angle + fold_angle(std::atan2(dy, dx) - p.angle, p.wedge);
    x = p.cx + rho * std::cos(a);
    y = p.cy + rho * std::sin(a);
    return true;
}
void kaleidoscope_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<WarpP>(s);
    p->wedge = kPi / std::clamp(std::floor(double(val(c, 0)) + 0.5), 1.0, 64.0);
    p->cx = val(c, 1, 0);
    p->cy = val(c, 1, 1);
    p->angle = val(c, 2);
}
const FilterKernel kKaleidoscope{"CIKaleidoscope", kaleidoscope_prepare, warp_row<fold_source>};
EffectRect kaleidoscope_roi(int, const EffectRect& d, const EffectValue& info) {
    const double cx = info.component(0), cy = info.component(1);
    double near, far;
    distances(d, cx, cy, &near, &far);
    return grown_by_one(square(cx, cy, far));
}

// Tiles: a point is written p − c = u·e1 + v·e2 on the cell's edges.
void cell(WarpP* p, double e1x, double e1y, double e2x, double e2y) {
    p->e1x = e1x;
    p->e1y = e1y;
    p->e2x = e2x;
    p->e2y = e2y;
    const double det = e1x * e2y - e1y * e2x;
    p->i11 = e2y / det;
    p->i12 = -e2x / det;
    p->i21 = -e1y / det;
    p->i22 = e1x / det;
}
void cell_coordinates(const WarpP& p, double x, double y, double& u, double& v) {
    const double dx = x - p.cx, dy = y - p.cy;
    u = p.i11 * dx + p.i12 * dy;
    v = p.i21 * dx + p.i22 * dy;
}
bool cell_point(const WarpP& p, double u, double v, double& x, double& y) {
    x = p.cx + u * p.e1x + v * p.e2x;
    y = p.cy + u * p.e1y + v * p.e2y;
    return std::isfinite(x) && std::isfinite(y);
}
// t reflected into [0, 1]: 0..1 rises, 1..2 falls back, period 2.
double reflect_unit(double t) {
    const double s = t - 2 * std::floor(t / 2);
    return s > 1 ? 2 - s : s;
}

// CIParallelogramTile: the parallelogram at the centre with edges of the
// width along the angle and along the angle + the acute angle (an acute
// angle whose sine is below 0.001 in size is taken as a right angle) is
// reflected across each of its sides, and so on without end.
void parallelogram_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<WarpP>(s);
    p->cx = val(c, 0, 0);
    p->cy = val(c, 0, 1);
    const double a = val(c, 1), w = std::clamp(double(val(c, 3)), 1.0, 4096.0);
    double acute = val(c, 2);
    if (!(std::fabs(std::sin(acute)) >= 0.001)) acute = kPi / 2;
    cell(p, w * std::cos(a), w * std::sin(a), w * std::cos(a + acute), w * std::sin(a + acute));
}
bool parallelogram_source(const WarpP& p, double& x, double& y) {
    double u, v;
    cell_coordinates(p, x, y, u, v);
    return cell_point(p, reflect_unit(u), reflect_unit(v), x, y);
}
const FilterKernel kParallelogram{"CIParallelogramTile", parallelogram_prepare, warp_row<parallelogram_source>};

// CITriangleTile: the equilateral triangle with corners c, c + e1, c + e2
// (sides of the width, e1 along the angle, e2 at 60° from it) is repeated
// over the triangles of its lattice: the rhombi of e1 and e2 repeat, and
// the rhombus's second triangle shows the first turned by half a turn.
void triangle_cell(WarpP* p, const KernelCall& c) {
    p->cx = val(c, 0, 0);
    p->cy = val(c, 0, 1);
    const double a = val(c, 1), w = std::clamp(double(val(c, 2)), 1.0, 4096.0);
    cell(p, w * std::cos(a), w * std::sin(a), w * std::cos(a + kPi / 3), w * std::sin(a + kPi / 3));
    p->angle = a;
}
void triangle_prepare(const KernelCall& c, KernelState* s) { triangle_cell(kernel_params<WarpP>(s), c); }
bool triangle_source(const WarpP& p, double& x, double& y) {
    double u, v;
    cell_coordinates(p, x, y, u, v);
    u -= std::floor(u);
    v -= std::floor(v);
    if (u + v > 1) {
        u = 1 - u;
        v = 1 - v;
    }
    return cell_point(p, u, v, x, y);
}
const FilterKernel kTriangle{"CITriangleTile", triangle_prepare, warp_row<triangle_source>};

// CISixfoldReflectedTile: hexagons of the width between opposite sides,
// one centred on the centre, their neighbours along the angle and at
// multiples of 60° from it; in each, the point's angle from the angle is
// folded into a wedge of 30° mirrored six times round (as the kaleidoscope
// folds it), read about the centre: mirror images meet at every side.
bool sixfold_source(const WarpP& p, double& x, double& y) {
    double u, v;
    cell_coordinates(p, x, y, u, v);
    // The nearest lattice point among the rhombus's four corners.
    const double u0 = std::floor(u), v0 = std::floor(v);
    double best = HUGE_VAL, qx = 0, qy = 0;
    for (int k = 0; k < 4; ++k) {
        const double du = u - (u0 + (k & 1)), dv = v - (v0 + (k >> 1));
        const double ox = du * p.e1x + dv * p.e2x, oy = du * p.e1y + dv * p.e2y;
        const double d = ox * ox + oy * oy;
        if (d < best) {
            best = d;
            qx = ox;
            qy = oy;
        }
    }
    const double rho = std::sqrt(qx * qx + qy * qy);
    const double a = p.angle + fold_angle(std::atan2(qy, qx) - p.angle, p.wedge);
    x = p.cx + rho * std::cos(a);
    y = p.cy + rho * std::sin(a);
    return std::isfinite(x) && std::isfinite(y);
}
void sixfold_prepare(const KernelCall& c, KernelState* s) {
    WarpP* p = kernel_params<WarpP>(s);
    triangle_cell(p, c);
    p->wedge = kPi / 6;
}
const FilterKernel kSixfold{"CISixfoldReflectedTile", sixfold_prepare, warp_row<sixfold_source>};

// The input's extent, or the whole plane.
EffectRect input_rect(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    return in ? in->extent.rect : EffectRect{0, 0, 0, 0};
}
bool input_whole(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    return !in || in->extent.wholePlane;
}

// A tile's source cell: the bounding box of the points c + s·e1 + t·e2.
EffectValue cell_box(double cx, double cy, std::initializer_list<std::pair<double, double>> corners) {
    double x0 = cx, y0 = cy, x1 = cx, y1 = cy;
    for (const auto& [x, y] : corners) {
        x0 = std::min(x0, cx + x);
        y0 = std::min(y0, cy + y);
        x1 = std::max(x1, cx + x);
        y1 = std::max(y1, cy + y);
    }
    return EffectValue::vector({float(x0 - 1), float(y0 - 1), float(x1 - x0 + 2), float(y1 - y0 + 2)});
}

}  // namespace

EffectImageRef build_circular_wrap(const PlatformFilter& f) {
    const float cx = f.component("inputCenter", 0), cy = f.component("inputCenter", 1), r = f.number("inputRadius");
    EffectExtent e = kWholePlane;
    if (!input_whole(f)) {
        // Only rows above the centre show, at ρ = radius + (y − cy).
        const EffectRect x = input_rect(f);
        const double reach = double(r) + std::max(0.0, x.y + x.h - cy);
        e = {square(cx, cy, reach + 1), false};
    }
    return node_with_inputs(f, &kCircularWrap, e, wrap_roi, EffectValue::vector({cx, cy, r}));
}

EffectImageRef build_twirl(const PlatformFilter& f) {
    const float cx = f.component("inputCenter", 0), cy = f.component("inputCenter", 1), r = f.number("inputRadius");
    EffectExtent e = kWholePlane;
    if (!input_whole(f)) {
        // Points keep their distance from the centre: only the disc's
        // pixels may gain colour.
        const EffectRect x = input_rect(f);
        double near, far;
        distances(x, cx, cy, &near, &far);
        e = {near < r ? grown_by_one(bounds(x, square(cx, cy, r))) : x, false};
    }
    return node_with_inputs(f, &kTwirl, e, twirl_roi, EffectValue::vector({cx, cy, r}));
}

EffectImageRef build_hole(const PlatformFilter& f) {
    const float cx = f.component("inputCenter", 0), cy = f.component("inputCenter", 1), r = f.number("inputRadius");
    const EffectImageRef in = f.image("inputImage");
    // A point moves outward by radius²/ρ ≤ radius.
    const EffectExtent e = in ? grown(in->extent, double(r) + 1) : kWholePlane;
    return node_with_inputs(f, &kHole, e, hole_roi, EffectValue::vector({cx, cy}));
}

EffectImageRef build_kaleidoscope(const PlatformFilter& f) {
    const float cx = f.component("inputCenter", 0), cy = f.component("inputCenter", 1);
    EffectExtent e = kWholePlane;
    if (!input_whole(f)) {
        // Points keep their distance from the centre.
        double near, far;
        distances(input_rect(f), cx, cy, &near, &far);
        e = {grown_by_one(square(cx, cy, far)), false};
    }
    return node_with_inputs(f, &kKaleidoscope, e, kaleidoscope_roi, EffectValue::vector({cx, cy}));
}

EffectImageRef build_parallelogram_tile(const PlatformFilter& f) {
    const double cx = f.component("inputCenter", 0), cy = f.component("inputCenter", 1);
    const double a = f.number("inputAngle"), w = f.number("inputWidth");
    double acute = f.number("inputAcuteAngle");
    if (!(std::fabs(std::sin(acute)) >= 0.001)) acute = kPi / 2;
    const double e1x = w * std::cos(a), e1y = w * std::sin(a), e2x = w * std::cos(a + acute), e2y = w * std::sin(a + acute);
    return node_with_inputs(f, &kParallelogram, kWholePlane, roi_fixed,
                cell_box(cx, cy, {{e1x, e1y}, {e2x, e2y}, {e1x + e2x, e1y + e2y}}));
}

EffectImageRef build_triangle_tile(const PlatformFilter& f) {
    const double cx = f.component("inputCenter", 0), cy = f.component("inputCenter", 1);
    const double a = f.number("inputAngle"), w = f.number("inputWidth");
    return node_with_inputs(f, &kTriangle, kWholePlane, roi_fixed,
                cell_box(cx, cy, {{w * std::cos(a), w * std::sin(a)}, {w * std::cos(a + kPi / 3), w * std::sin(a + kPi / 3)}}));
}

EffectImageRef build_sixfold_tile(const PlatformFilter& f) {
    const double cx = f.component("inputCenter", 0), cy = f.component("inputCenter", 1);
    // The folded points lie within the hexagon's corner distance, w/√3.
    const double reach = f.number("inputWidth") / std::sqrt(3.0);
    return node_with_inputs(f, &kSixfold, kWholePlane, roi_fixed, cell_box(cx, cy, {{-reach, -reach}, {reach, reach}}));
}

}  // namespace platform_rules
