// The iterated complex maps of f42: Mandelbrot-type maps Z ← Z² + C and
// Z ← Z³ + C with a smooth escape value, C·(Z + 1/Z), C·e^Z, C·sin Z, a
// Moebius transform, a power map, a map steered by two parameters, and the
// Escher disks. Counts come from parameters or the lane and are bounded at
// use, so no document can make a block loop long.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "components/four_input/f42_components.h"
#include "components/four_input/four_input_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/lattice.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

constexpr int kMaxRecursion = 128;
constexpr int kMaxExpRecursion = 64;
constexpr int kMinLaneIterations = 2;
constexpr int kMaxLaneIterations = 200;
constexpr int kEscherSteps = 9;

struct Cx {
    double x, y;
};
inline Cx mul(Cx a, Cx b) { return {a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x}; }
inline Cx add(Cx a, Cx b) { return {a.x + b.x, a.y + b.y}; }
inline double norm2(Cx a) { return a.x * a.x + a.y * a.y; }
// 1/Z, taken as (0, 0) at Z = 0.
inline Cx inverse(Cx a) {
    const double n = norm2(a);
    if (n == 0.0) return {0.0, 0.0};
    return {a.x / n, -a.y / n};
}

// The Recursion count: trunc(p1) as a signed 16-bit count (NaN 0), at most
// `top`; a negative count keeps its meaning.
inline int recursion_of(double p1, int top) { return std::min<int>(sat_trunc_i16(p1), top); }

template <typename F>
inline void complex_loop(gfunc* node, short lane, F&& f) {
    four_input_loop<2, kTestComplex>(node, lane, static_cast<F&&>(f));
}

inline void put(Cx v, double* o) {
    o[0] = v.x;
    o[1] = v.y;
}
inline void put_empty(double* o) { o[0] = o[1] = gINFINITY; }

// The smooth escape value of the Mandelbrot-type maps.
inline double escape_value(double r, double d, double slope) {
    double v = std::pow(std::log(r) / d, slope);
    if (slope < 0.0) v = 32.0 * std::log(1.0 + v / 32.0);
    return v;
}

struct MoebiusWork {
    Cx shift, alpha;
};
struct EscherWork {
    double r, r2, r4;
};

}  // namespace

// " Complex Z^2 + C ".
void f42_mandel2(gfunc* node, short lane) {
    const int n = recursion_of(node->params[0], kMaxRecursion);
    const double slope = node->params[1];
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const Cx Z{x, y}, C{z, w};
        if (norm2(Z) >= gINFINITY) return put_empty(o);
        Cx zk = add(mul(Z, Z), C);
        if (n <= 0) return put(zk, o);
        zk = add(mul(zk, zk), C);
        double r = norm2(zk), d = 4.0;
        for (int k = 2; r <= 64.0; ++k) {
            if (n < k) return put(zk, o);
            zk = add(mul(zk, zk), C);
            d = 2.0 * d;
            r = norm2(zk);
        }
        const double v = escape_value(r, d, slope);
        put({v * x, v * y}, o);
    });
}

// " Complex Z^3 + C ": p3 blends the escape value v into v·Z.
void f42_mandel3(gfunc* node, short lane) {
    const int n = recursion_of(node->params[0], kMaxRecursion);
    const double slope = node->params[1], p3 = node->params[2];
    auto cube = [](Cx a) { return Cx{a.x * a.x * a.x - 3.0 * a.x * a.y * a.y, 3.0 * a.x * a.x * a.y - a.y * a.y * a.y}; };
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const Cx Z{x, y}, C{z, w};
        if (norm2(Z) >= gINFINITY) return put_empty(o);
        Cx zk = add(cube(Z), C);
        if (n < 1) return put(zk, o);
        zk = add(cube(zk), C);
        double r = norm2(zk), d = 6.0;
        for (int k = 2; r <= 64.0; ++k) {
            if (n < k) return put(zk, o);
            zk = add(cube(zk), C);
            d = 3.0 * d;
            r = norm2(zk);
        }
        const double v = escape_value(r, d, slope);
        put({v + p3 * (v * x - v), v + p3 * (v * y - v)}, o);
    });
}

void f42_mandel3_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare && !(node->params[2] > 0.0)) node->params[2] = 0.0;
}

// " Complex C(Z+ 1/Z) ": n + 1 steps, no escape test.
void f42_mandel4(gfunc* node, short lane) {
    const int n = recursion_of(node->params[0], kMaxRecursion);
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        Cx Z{x, y};
        const Cx C{z, w};
        if (norm2(Z) >= gINFINITY) return put_empty(o);
        for (int k = 0; k <= n; ++k) Z = mul(C, add(Z, inverse(Z)));
        put(Z, o);
    });
}

// " Complex exp C e^Z ": stops empty once the real part passes 100.
void f42_cexp(gfunc* node, short lane) {
    const int n = recursion_of(node->params[0], kMaxExpRecursion);
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        Cx Z{x, y};
        const Cx C{z, w};
        for (int k = 0; k <= n; ++k) {
            const double e = std::exp(Z.x);
            Z = mul(C, Cx{e * std::cos(Z.y), e * std::sin(Z.y)});
            if (Z.x > 100.0) return put_empty(o);
        }
        put(Z, o);
    });
}

// " Complex C sin Z": escapes after the second step give the input point
// scaled by |Z|^(2·slope); runaway values empty the sample.
void f42_csin(gfunc* node, short lane) {
    const int n = recursion_of(node->params[0], kMaxRecursion);
    const double slope = node->params[1];
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        Cx Z{x, y};
        const Cx C{z, w};
        if (n < 0) return put(Z, o);
        for (int k = 0;;) {
            const Cx s{std::sin(Z.x) * std::cosh(Z.y), std::cos(Z.x) * std::sinh(Z.y)};
            const double re = C.x * s.x - C.y * s.y;
            if (!(std::fabs(re) < gINFINITY)) return put_empty(o);
            const double im = C.x * s.y + C.y * s.x;
            if (!(std::fabs(im) < gINFINITY)) return put_empty(o);
            Z = {re, im};
            const double r = norm2(Z);
            if (r > 800000.0) return put_empty(o);
            if (k > 1 && r > 4096.0) {
                const double m = std::pow(r, slope);
                return put({x * m, y * m}, o);
            }
            if (++k > n) return put(Z, o);
        }
    });
}

// " Moebius(Z) + C ".
void f42_moebius(gfunc* node, short lane) {
    const MoebiusWork m = *work_as<MoebiusWork>(node);
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const Cx p = add(Cx{x, y}, m.shift);
        const Cx d{1.0 - (m.alpha.x * p.x + m.alpha.y * p.y), -(m.alpha.x * p.y - m.alpha.y * p.x)};
        const Cx q = mul(Cx{p.x - m.alpha.x, p.y - m.alpha.y}, inverse(d));
        put({q.x + z, q.y + w}, o);
    });
}

void f42_moebius_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    MoebiusWork* m = work_as<MoebiusWork>(node);
    m->shift = {-1.0, node->params[2] - 1.0};
    m->alpha = {node->params[1] * std::cos(node->params[0]), node->params[1] * std::sin(node->params[0])};
}

// " ComplexMap 4D ": its count is the lane's octave count, 2 to 200.
void f42_ComplexMap4(gfunc* node, short lane) {
    const double a = node->params[0] / 4.0, b = node->params[1] / 4.0;
    const int n = std::clamp<int>(component_world(node)->lanes[lane].fractal.octaves, kMinLaneIterations,
                                  kMaxLaneIterations);
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const Cx c = inverse(Cx{z, -w});  // (z, w)/(z² + w²)
        Cx u{x / 2.0, y / 2.0}, p{0.0, 0.0};
        for (int k = 0; k < n; ++k) {
            p = add(add(u, inverse(u)), c);
            u = {p.x * b - p.y * a, p.x * a + p.y * b};
            const double r = norm2(u);
            if (r >= 64.0) return put({2.0 * u.x / (r - 62.0), 2.0 * u.y / (r - 62.0)}, o);
        }
        put(p, o);
    });
}

// " Escher disks": a folded Z² + c on each cell of a tiling; the outputs are
// the smallest folded coordinates met before the point escapes.
void f42_Escher(gfunc* node, short lane) {
    const EscherWork e = *work_as<EscherWork>(node);
    const double p1 = node->params[0], p2 = node->params[1];
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const double u = x / kTwoPi / e.r2 + 0.5, v = y / kTwoPi / e.r2 + 0.5;
        const int32_t i = lattice_floor(u), j = lattice_floor(v);
        Cx s{(2.0 * (u - double(i)) - 1.0) * e.r, (2.0 * (v - double(j)) - 1.0) * e.r};
        const Cx c{z / 16.0, w / 16.0};
        double m1 = 32.0, m2 = 32.0;
        o[0] = o[1] = gINFINITY;
        for (int k = 0; k < kEscherSteps; ++k) {
            const Cx t = add(mul(s, s), c);
            if (norm2(t) > e.r4) break;
            double p = t.x + p1, q = t.y + p2;
            if (!(q < 0.5773502717125849 * p && q < -0.5773502717125849 * p)) {
                const double ap = std::fabs(p);
                const double np = 0.5 * ap - 0.8660254 * q, nq = -0.8660254 * ap - 0.5 * q;
                p = np;
                q = nq;
            }
            p = std::fabs(p);
            if (p < m1) m1 = o[0] = p;
            if (q < m2) m2 = o[1] = q;
            s = {t.x / e.r, t.y / e.r};
        }
    });
}

void f42_Escher_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    // A radius of 0 or NaN would divide by zero: floored, the parameter kept.
    EscherWork* e = work_as<EscherWork>(node);
    e->r = floored_divisor(node->params[2]);
    e->r2 = e->r * e->r;
    e->r4 = e->r2 * e->r2;
}

// " Complex power Z^n + C ".
void f42_cpower(gfunc* node, short lane) {
    const double n = node->params[0], m = std::fabs(n);
    const bool negative = n < 0.0;
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const Cx Z{x, y};
        Cx p;
        if (m == 1.0) {
            p = negative ? inverse(Z) : Z;
        } else if (m == 2.0 || m == 3.0 || m == 4.0 || m == 5.0) {
            const Cx z2 = mul(Z, Z);
            p = m == 2.0 ? z2 : m == 3.0 ? mul(Z, z2) : m == 4.0 ? mul(z2, z2) : mul(Z, mul(z2, z2));
            if (negative) {
                // At Z = 0 this is 0/0: the sample empties.
                const double d = norm2(p);
                p = {p.x / d, -p.y / d};
            }
        } else {
            const double r = std::pow(std::sqrt(x * x + y * y), n), a = n * std::atan2(y, x);
            p = {r * std::cos(a), r * std::sin(a)};
        }
        put({p.x + z, p.y + w}, o);
    });
}
