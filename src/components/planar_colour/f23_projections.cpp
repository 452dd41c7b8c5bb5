// The f23 projections: each input point (x, y) lies on an image plane 4π in
// front of an eye at the node's view offset moved 16 back; a ray from the
// eye through it is cast onto a shape (plane, sphere, ellipsoid, tube, box,
// cube, room, single face) and the hit point comes out, in world
// coordinates or in the coordinates of the face hit. Three members map the
// plane without a ray. A miss is `gINFINITY` on all three outputs, and so
// is anything the arithmetic could not give a value (NaN, overflow): far
// inputs and odd parameters never leave a NaN behind.
#include <algorithm>
#include <cmath>

#include "components/planar/planar_block.h"
#include "components/planar/planar_names.h"
#include "components/planar_colour/f23_components.h"
#include "engine/core/handler_messages.h"
#include "platform/math_constants.h"

namespace {

// kFourPi is the image plane's distance.
constexpr double kSixteenPiSquared = 157.91367041742973;
constexpr double kRoomSlack = 19.141592653589793;    // 16 + π

struct Trig {
    double c1, s1, c2, s2;
};
struct SphereWork {
    double c[3];
    double k;  // 4·(|c|² − π²)
};

struct V3 {
    double x, y, z;
};
inline double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The ray of one sample: eye E and direction D = (x − ox, y − oy, 4π).
struct Ray {
    V3 e, d;
    V3 at(double t) const { return {e.x + t * d.x, e.y + t * d.y, e.z + t * d.z}; }
};

// What every ray cast reads: the view offset and the world's depth offset.
struct View {
    double ox, oy, oz, W;
    Ray ray(double x, double y, double ez) const { return {{ox, oy, ez}, {x - ox, y - oy, kFourPi}}; }
    // The world-coordinate hit (the z output uses W, never oz or a parameter).
    void hit(const Ray& r, double t, double* o) const {
        o[0] = ox + t * r.d.x;
        o[1] = oy + t * r.d.y;
        o[2] = kFourPi * t + W - 16.0;
    }
};

View view_of(gfunc* node) {
    const double* off = view_offset(node);
    return {off[0], off[1], off[2], planar_world(node)->firstOffsetZ};
}

inline void miss(double* o) { o[0] = o[1] = o[2] = gINFINITY; }

// The block loop: inputs tested for NaN and ±∞ only; f(x, y, o) returns
// false for a miss; a result with a value that is not finite is a miss too.
template <typename F>
void projection_loop(gfunc* node, short lane, F&& f) {
    planar_loop_n<3>(node, lane, PlanarTest::kNone, [&](double x, double y, double* o) {
        if (!f(x, y, o) || is_non_finite_sample(o[0]) || is_non_finite_sample(o[1]) ||
            is_non_finite_sample(o[2]))
            miss(o);
    });
}

// The parameter of a quadratic's root on the ray: of r1 ≥ r2, the nearer
// when both are positive, else the farther; false when that is not positive.
inline bool pick_root(double r1, double r2, double* r) {
    *r = r2 > 0.0 ? r2 : r1;
    return *r > 0.0;
}

// Entry and exit parameters of the slab lo ≤ a·P ≤ hi. A ray parallel to
// the slab is unbounded when the eye lies within it (on a face plane too,
// which would be 0/0), else it misses the slab.
inline bool slab(const Ray& r, const V3& a, double lo, double hi, double* t0, double* t1) {
    const double e = dot(a, r.e), d = dot(a, r.d);
    if (d == 0.0) {
        *t0 = -HUGE_VAL;
        *t1 = HUGE_VAL;
        return !(e < lo || e > hi);
    }
    const double p = (lo - e) / d, q = (hi - e) / d;
    *t0 = std::min(p, q);
    *t1 = std::max(p, q);
    return true;
}

// The slab rule over three slabs: the entry parameter, or from inside the
// exit; entry[i] receives each slab's entry parameter.
inline bool slabs(const Ray& r, const V3 (&axes)[3], const double (&lo)[3], const double (&hi)[3], double* t,
                  double* entry = nullptr) {
    double tnear = -HUGE_VAL, tfar = HUGE_VAL;
    for (int i = 0; i < 3; ++i) {
        double t0, t1;
        if (!slab(r, axes[i], lo[i], hi[i], &t0, &t1)) return false;
        if (entry) entry[i] = t0;
        tnear = std::max(tnear, t0);
        tfar = std::min(tfar, t1);
    }
    if (!(tfar > tnear) || tfar < 0.0) return false;
    *t = tnear > 0.0 ? tnear : tfar;
    return true;
}

// The plane N·P = h ahead of the eye: its ray parameter; false when the
// ray is parallel to it or meets it behind the eye.
inline bool plane_hit(const Ray& r, const V3& n, double h, double* t) {
    const double nd = dot(n, r.d);
    if (nd == 0.0) return false;
    *t = (h - dot(n, r.e)) / nd;
    return *t > 0.0;
}

// The sphere or ellipsoid: ray parameter of the root chosen, from
// c·D′ (c the eye's offset from the centre), L = |D′| and
// k = 4·(|c|² − radius²); a discriminant of 0 or less misses.
inline bool ball_hit(double cd, double L, double k, double* t) {
    const double B = 2.0 * cd / L;
    const double disc = B * B - k;
    if (!(disc > 0.0)) return false;
    const double s = std::sqrt(disc);
    double root;
    if (!pick_root(s - B, -B - s, &root)) return false;
    *t = root / (2.0 * L);
    return true;
}

// The world-coordinate shapes bounded by three slabs, the eye at depth
// oz − back + lift.
void slab_shape(gfunc* node, short lane, const V3 (&axes)[3], const double (&lo)[3], const double (&hi)[3],
                double back, double lift) {
    const View v = view_of(node);
    projection_loop(node, lane, [&](double x, double y, double* o) {
        const Ray r = v.ray(x, y, v.oz - back + lift);
        double t;
        if (!slabs(r, axes, lo, hi, &t)) return false;
        v.hit(r, t, o);
        return true;
    });
}

// The face axes U, V, N of the parametric shapes from the two stored angles.
struct Frame {
    V3 u, v, n;
};
inline Frame frame_of(const Trig& w) {
    return {{w.c1, -w.s1 * w.s2, -w.s1 * w.c2}, {0.0, w.c2, -w.s2}, {w.s1, w.c1 * w.s2, w.c1 * w.c2}};
}

void store_trig(gfunc* node, short message, double first, double second) {
    if (message != kMsgPrepare) return;
    *work_as<Trig>(node) = {std::cos(first), std::sin(first), std::cos(second), std::sin(second)};
}

}  // namespace

// " 3D Axonometric": (x·p1, y·p2) with z = 0.5·(X − Y).
void f23_axono(gfunc* node, short lane) {
    const double a = node->params[0], b = node->params[1];
    projection_loop(node, lane, [=](double x, double y, double* o) {
        o[0] = x * a;
        o[1] = y * b;
        o[2] = 0.5 * o[0] - 0.5 * o[1];
        return true;
    });
}

// " 3D z set": (x, y, p1).
void f23_zset(gfunc* node, short lane) {
    const double z = node->params[0];
    projection_loop(node, lane, [=](double x, double y, double* o) {
        o[0] = x;
        o[1] = y;
        o[2] = z;
        return true;
    });
}

// " Spherical": (X, Y, p1) pulled onto the sphere of radius p1 about the
// origin. Radius 0 at X = Y = 0 would be 0/0: the point is the origin.
void f23_sphereproj(gfunc* node, short lane) {
    const double r = node->params[0], dx = node->params[1], dy = node->params[2];
    projection_loop(node, lane, [=](double x, double y, double* o) {
        const double X = x + dx, Y = y + dy;
        const double q = X * X + Y * Y + r * r;
        const double k = q == 0.0 ? 0.0 : std::sqrt(r * r / q);
        o[0] = k * X;
        o[1] = k * Y;
        o[2] = k * r;
        return true;
    });
}

// " 3D plane ": the plane N·P = 2·p2, N from Banking X and Z slope.
void f23_plane(gfunc* node, short lane) {
    const Trig w = *work_as<Trig>(node);
    const V3 n{w.s1, w.c1 * w.c2, w.c1 * w.s2};
    const double h = 2.0 * node->params[1];
    const View v = view_of(node);
    projection_loop(node, lane, [&](double x, double y, double* o) {
        const Ray r = v.ray(x, y, v.oz - 16.0);
        double t;
        if (!plane_hit(r, n, h, &t)) return false;
        v.hit(r, t, o);
        return true;
    });
}

void f23_plane_hook(gfunc* node, short message, double*, double*, double*) {
    store_trig(node, message, node->params[0], node->params[2]);
}

// " 3D sphere": radius π about (p1, p2, −p3).
void f23_sphere(gfunc* node, short lane) {
    const SphereWork w = *work_as<SphereWork>(node);
    const V3 c{w.c[0], w.c[1], w.c[2]};
    const View v = view_of(node);
    projection_loop(node, lane, [&](double x, double y, double* o) {
        const Ray r = v.ray(x, y, v.oz - 16.0);
        const double L = std::sqrt(r.d.x * r.d.x + r.d.y * r.d.y + kSixteenPiSquared);
        double t;
        if (!ball_hit(dot(c, r.d), L, w.k, &t)) return false;
        v.hit(r, t, o);
        return true;
    });
}

void f23_sphere_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* off = view_offset(node);
    SphereWork* w = work_as<SphereWork>(node);
    w->c[0] = off[0] - node->params[0];
    w->c[1] = off[1] - node->params[1];
    w->c[2] = off[2] - 16.0 + node->params[2];
    w->k = 4.0 * (w->c[0] * w->c[0] + w->c[1] * w->c[1] + w->c[2] * w->c[2] - kPi * kPi);
}

// " 3D ellipsoid": radius p1 about the origin in a space whose y axis is
// stretched by Vertical skew; the hit is told along the unstretched ray.
void f23_ellipsoid(gfunc* node, short lane) {
    const double radius = node->params[0], skew = node->params[1], dz = node->params[2];
    const View v = view_of(node);
    const V3 e{v.ox, v.oy * skew, v.oz - 16.0 + dz};
    const double k = 4.0 * (dot(e, e) - radius * radius);
    projection_loop(node, lane, [&](double x, double y, double* o) {
        const Ray r = v.ray(x, y, v.oz - 16.0);
        const V3 d{r.d.x, r.d.y * skew, kFourPi};
        double t;
        if (!ball_hit(dot(e, d), std::sqrt(dot(d, d)), k, &t)) return false;
        v.hit(r, t, o);
        return true;
    });
}

// " 3D tube": the cylinder of radius p3 along z through (p1, p2); a ray
// along the axis (A = 0) never meets it.
void f23_tube(gfunc* node, short lane) {
    const double cx = node->params[0], cy = node->params[1], radius = node->params[2];
    const View v = view_of(node);
    const double a = v.ox - cx, b = v.oy - cy;
    const double C = a * a + b * b - radius * radius;
    projection_loop(node, lane, [&](double x, double y, double* o) {
        const Ray r = v.ray(x, y, v.oz - 16.0);
        const double A = r.d.x * r.d.x + r.d.y * r.d.y;
        if (!(A > 0.0)) return false;
        const double B = 2.0 * (r.d.x * a + r.d.y * b);
        const double disc = B * B - 4.0 * A * C;
        if (!(disc >= 0.0)) return false;
        const double s = std::sqrt(disc);
        double t;
        if (!pick_root((s - B) / (2.0 * A), (-B - s) / (2.0 * A), &t)) return false;
        v.hit(r, t, o);
        return true;
    });
}

// " 3D box": half sizes Size zx on x and z, Size y on y.
void f23_cubeskew(gfunc* node, short lane) {
    const double hy = node->params[0], hxz = node->params[1];
    const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double lo[3] = {-hxz, -hy, -hxz}, hi[3] = {hxz, hy, hxz};
    slab_shape(node, lane, axes, lo, hi, 16.0, node->params[2]);
}

// " 3D cube": half size π on three axes turned by Angle xy and Angle zx.
void f23_cube(gfunc* node, short lane) {
    const Trig w = *work_as<Trig>(node);
    const V3 axes[3] = {{-w.s2 * w.s1, w.c1, w.c2 * w.s1}, {-w.s2 * w.c1, -w.s1, w.c2 * w.c1}, {w.c2, 0.0, w.s2}};
    const double lo[3] = {-kPi, -kPi, -kPi}, hi[3] = {kPi, kPi, kPi};
    slab_shape(node, lane, axes, lo, hi, 16.0, node->params[2]);
}

void f23_cube_hook(gfunc* node, short message, double*, double*, double*) {
    store_trig(node, message, node->params[0], node->params[1]);
}

// " 3D room": seen from inside, the far wall (the slabs' exit).
void f23_room(gfunc* node, short lane) {
    const Trig w = *work_as<Trig>(node);
    const double H = node->params[2] + 2.0 * kPi;
    const V3 axes[3] = {{0, 1, 0}, {w.c1, 0, w.s1}, {-w.s1, 0, w.c1}};
    const double lo[3] = {-kPi, -H, -2.0 * H}, hi[3] = {H, H, 2.0 * H};
    slab_shape(node, lane, axes, lo, hi, node->params[0], 0.0);
}

void f23_room_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) *work_as<Trig>(node) = {std::cos(node->params[1]), std::sin(node->params[1]), 0, 0};
}

// " 3D parametric face": the square |a|, |b| < π of the plane N·P = 0, in
// its own coordinates, with the depth of the hit.
void f23_Pface(gfunc* node, short lane) {
    const Frame f = frame_of(*work_as<Trig>(node));
    const double dz = node->params[2];
    const View v = view_of(node);
    projection_loop(node, lane, [&](double x, double y, double* o) {
        const Ray r = v.ray(x, y, v.oz - 16.0 + dz);
        double t;
        if (!plane_hit(r, f.n, 0.0, &t)) return false;
        const V3 p = r.at(t);
        o[0] = dot(f.u, p);
        o[1] = dot(f.v, p);
        o[2] = kFourPi * t + v.W - 16.0;
        return std::fabs(o[0]) < kPi && std::fabs(o[1]) < kPi;
    });
}

void f23_Pface_hook(gfunc* node, short message, double*, double*, double*) {
    store_trig(node, message, node->params[0], node->params[1]);
}

// " 3D parametric cube": the cube of half size π on U, V, N; a face entered
// across U or V gives the N coordinate in place of that one.
void f23_Pcube(gfunc* node, short lane) {
    const Frame f = frame_of(*work_as<Trig>(node));
    const V3 axes[3] = {f.u, f.v, f.n};
    const double lo[3] = {-kPi, -kPi, -kPi}, hi[3] = {kPi, kPi, kPi};
    const double dz = node->params[2];
    const View v = view_of(node);
    projection_loop(node, lane, [&](double x, double y, double* o) {
        const Ray r = v.ray(x, y, v.oz - 16.0 + dz);
        double t, entry[3];
        if (!slabs(r, axes, lo, hi, &t, entry)) return false;
        const V3 p = r.at(t);
        const double n = dot(f.n, p);
        o[0] = t == entry[0] ? -n : dot(f.u, p);
        o[1] = t == entry[1] ? n : dot(f.v, p);
        o[2] = kFourPi * t + v.W - 16.0;
        return true;
    });
}

void f23_Pcube_hook(gfunc* node, short message, double*, double*, double*) {
    store_trig(node, message, node->params[0], node->params[1]);
}

// " 3D parametric room": the nearest wall ahead among U·P = ±H, N·P = ±H,
// the floor V·P = −H/4 and the ceiling V·P = H/2, in the wall's coordinates.
void f23_Proom(gfunc* node, short lane) {
    const Frame f = frame_of(*work_as<Trig>(node));
    const double H = node->params[2] + kRoomSlack, Q = H * 0.25;
    const View v = view_of(node);
    projection_loop(node, lane, [&](double x, double y, double* o) {
        const Ray r = v.ray(x, y, v.oz - 16.0);
        // Each pair's parameters, smaller first (a parallel ray: ±∞).
        const auto pair = [&](const V3& a, double lo, double hi, double* t0, double* t1) {
            const double e = dot(a, r.e), d = dot(a, r.d);
            if (d == 0.0) {  // parallel: neither plane ahead (on one, 0/0 would be NaN)
                *t0 = *t1 = HUGE_VAL;
                return;
            }
            const double p = (lo - e) / d, q = (hi - e) / d;
            *t0 = std::min(p, q);
            *t1 = std::max(p, q);
        };
        double u0, u1, v0, v1, n0, n1;
        pair(f.u, -H, H, &u0, &u1);
        pair(f.n, -H, H, &n0, &n1);
        pair(f.v, -Q, 2.0 * Q, &v0, &v1);
        const double tN = n0 > 0.0 ? n0 : n1;
        double rr;
        if (v0 > 0.0 && v0 < tN) {
            rr = v0;
        } else {
            rr = tN;
            if (v1 > 0.0 && v1 < tN) rr = v1;
        }
        double t;
        if (u0 > 0.0 && u0 < rr) t = u0;
        else if (u1 > 0.0 && u1 < rr) t = u1;
        else if (rr > 0.0) t = rr;
        else return false;
        const V3 p = r.at(t);
        const double n = dot(f.n, p);
        o[0] = (t == u0 || t == u1) ? -n : dot(f.u, p);
        o[1] = (t == v0 || t == v1) ? n : dot(f.v, p);
        o[2] = kFourPi * t + v.W - 16.0;
        return true;
    });
}

void f23_Proom_hook(gfunc* node, short message, double*, double*, double*) {
    store_trig(node, message, node->params[1], node->params[0]);
}
