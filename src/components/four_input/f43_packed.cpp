// The f43 packed compositing: whole colours arriving on packed links (or
// greys of scalar inputs) combined by alpha thresholds, blends, sums and
// products, weighted by w, and the depth sorts that keep the nearest colour.
// A colour is empty when its first channel is; each component decides from
// its colours' emptiness what it outputs.
#include <algorithm>

#include "components/four_input/f43_components.h"
#include "components/four_input/four_input_block.h"
#include "engine/core/handler_messages.h"

namespace {

inline vec3 add(const vec3& a, const vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline vec3 scale(const vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
// a + (b − a)·t
inline vec3 lerp(const vec3& a, const vec3& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// Each channel c + p·(c·w − c): the plain w weight.
inline vec3 plain_weight(const vec3& c, double p, double w) {
    return {c.x + p * (c.x * w - c.x), c.y + p * (c.y * w - c.y), c.z + p * (c.z * w - c.z)};
}
// 1 + p·(w/4 − 1) clamped to [0, 2]; a NaN weight is 0.
inline double clamped_weight(double p, double w) {
    const double m = 1.0 + p * (w / 4.0 - 1.0);
    return m > 2.0 ? 2.0 : (m > 0.0 ? m : 0.0);
}
// max(v, floor) with a NaN v at the floor, so F is never 0 or NaN.
inline double feather(double v, double floor) { return v > floor ? v : floor; }

// S over D by a: D at a ≥ T + F, S at a ≤ T, the blend between.
inline vec3 alpha_composite(const vec3& s, const vec3& d, double a, double t, double f) {
    if (a >= t + f) return d;
    if (a > t) return lerp(s, d, (a - t) / f);
    return s;
}

// The alpha input, or T + F when it is empty.
inline double alpha_or_threshold(gfunc* node, short lane, int input, int k, double t, double f) {
    const double a = scalar_or_empty(node, lane, input, k);
    return a >= gINFINITY ? t + f : a;
}

struct Colours {
    vec3 a, b;
    bool aEmpty, bEmpty;
};
inline Colours colours_ab(gfunc* node, short lane, int k) {
    Colours c{present_or_empty_colour(node, lane, 0, k), present_or_empty_colour(node, lane, 1, k), false, false};
    c.aEmpty = colour_empty(c.a);
    c.bEmpty = colour_empty(c.b);
    return c;
}

// The first step of the three-colour composites: both(A, B) when both are
// present, A alone when B is empty, bAlone when only B is present. Returns
// false when both are empty.
template <typename Both>
inline bool first_step(const Colours& c, Both both, const vec3& bAlone, vec3& s) {
    if (!c.aEmpty && !c.bEmpty) {
        s = both(c.a, c.b);
    } else if (!c.aEmpty) {
        s = c.a;
    } else if (!c.bEmpty) {
        s = bAlone;
    } else {
        return false;
    }
    return true;
}

// A + p·B, A alone, or p·B alone.
inline bool sum_ab(const Colours& c, double p, vec3& s) {
    return first_step(c, [p](const vec3& a, const vec3& b) { return add(a, scale(b, p)); }, scale(c.b, p), s);
}

// S + p·C where C is present (p·C when S is empty); true when S has a colour.
inline bool add_scaled_c(const vec3& cc, double p, bool have, vec3& s) {
    if (colour_empty(cc)) return have;
    s = have ? add(s, scale(cc, p)) : scale(cc, p);
    return true;
}

// The plain w weight of a present S where w is present.
inline void plain_weight_if(bool have, double w, double p, vec3& s) {
    if (have && w < gINFINITY) s = plain_weight(s, p, w);
}

// The packed multiply: a moved by p towards a·b (channels in units of 4).
inline vec3 multiply_towards(const vec3& a, const vec3& b, double p) {
    return vec3{a.x + p * (a.x * b.x / 4.0 - a.x), a.y + p * (a.y * b.y / 4.0 - a.y),
                a.z + p * (a.z * b.z / 4.0 - a.z)};
}

// The C step of a composite: C alone when nothing came before, else f(S, C);
// an empty C changes nothing.
template <typename F>
inline void step_towards_c(const vec3& cc, bool& have, vec3& s, F f) {
    if (colour_empty(cc)) return;
    s = have ? f(s, cc) : cc;
    have = true;
}

struct PackedMulAlphaWork {
    double t, f, tf;  // T = 8·p1, F = max(8·p2, 0.005), T + F
};

}  // namespace

// " Packed Depth sort": the (a, b, depth) triple of least depth, depth + p1.
void f43_zcompare(gfunc* node, short lane) { packed_depth_sort(node, lane, 4); }

// " Packed RGB w Min": the colour of lesser w.
void f43_packedRGBzsort(gfunc* node, short lane) {
    const bool packed = packing_flag(node, 0) >= 2;
    packed_colour_loop(node, lane, [&](int k, bool& present) {
        Colours c;
        if (packed) {
            c = colours_ab(node, lane, k);
        } else {
            const double a = scalar_or_empty(node, lane, 0, k), b = scalar_or_empty(node, lane, 1, k);
            c = {{a, a, a}, {b, b, b}, a >= gINFINITY, b >= gINFINITY};
        }
        if (!c.aEmpty && scalar_or_empty(node, lane, 2, k) < scalar_or_empty(node, lane, 3, k)) return c.a;
        present = !(c.aEmpty && c.bEmpty);
        return c.b;
    });
}

// " Packed RGB w Min Blend": as the w minimum, a front B letting p1 of A through.
void f43_packedRGBzsortblend(gfunc* node, short lane) {
    const double p1 = node->params[0];
    packed_colour_loop(node, lane, [&](int k, bool& present) {
        const Colours c = colours_ab(node, lane, k);
        if (!c.aEmpty && scalar_or_empty(node, lane, 2, k) < scalar_or_empty(node, lane, 3, k)) return c.a;
        present = !(c.aEmpty && c.bEmpty);
        if (!c.aEmpty && p1 > 0.0) return lerp(c.b, c.a, p1);
        return c.b;
    });
}

// " Packed Alpha *w": A over B by alpha, times the clamped w weight.
void f43_packedalpha_mul(gfunc* node, short lane) {
    const double t = 8.0 * node->params[0], f = feather(8.0 * node->params[1], 0.0625), p3 = node->params[2];
    packed_colour_loop(node, lane, [&](int k, bool& present) {
        Colours c = colours_ab(node, lane, k);
        if (c.aEmpty && c.bEmpty) {
            present = false;
            return c.a;
        }
        const double a = alpha_or_threshold(node, lane, 2, k, t, f);
        if (c.aEmpty) c.a = {0.0, 0.0, 0.0};
        vec3 s = c.bEmpty ? c.a : alpha_composite(c.a, c.b, a, t, f);
        const double w = scalar_or_empty(node, lane, 3, k);
        if (w < gINFINITY) s = scale(s, clamped_weight(p3, w));
        return s;
    });
}

// " Packed a*w alpha b": A times the clamped w weight, then over B by alpha.
// An empty A is scaled as it is, not replaced by black.
void f43_packedmul_alpha(gfunc* node, short lane) {
    const PackedMulAlphaWork m = *work_as<PackedMulAlphaWork>(node);
    const double p3 = node->params[2];
    packed_colour_loop(node, lane, [&](int k, bool& present) {
        Colours c = colours_ab(node, lane, k);
        if (c.aEmpty && c.bEmpty) {
            present = false;
            return c.a;
        }
        const double w = scalar_or_empty(node, lane, 3, k);
        if (w < gINFINITY) c.a = scale(c.a, clamped_weight(p3, w));
        double a = scalar_or_empty(node, lane, 2, k);
        if (a >= gINFINITY) a = m.tf;
        return c.bEmpty ? c.a : alpha_composite(c.a, c.b, a, m.t, m.f);
    });
}

void f43_packedmul_alpha_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    PackedMulAlphaWork* m = work_as<PackedMulAlphaWork>(node);
    m->t = 8.0 * node->params[0];
    m->f = feather(8.0 * node->params[1], 0.005);
    m->tf = m->t + m->f;
}

// " Packed (a+w) Alpha b": A + p3·w (w untested), then over B by alpha.
void f43_packedalpha_add(gfunc* node, short lane) {
    const double t = 8.0 * node->params[0], f = feather(8.0 * node->params[1], 0.0625), p3 = node->params[2];
    packed_colour_loop(node, lane, [&](int k, bool&) {
        const Colours c = colours_ab(node, lane, k);
        const double pw = p3 * scalar_or_empty(node, lane, 3, k);
        const vec3 a1 = add(c.a, {pw, pw, pw});
        if (c.bEmpty) return a1;
        return alpha_composite(a1, c.b, alpha_or_threshold(node, lane, 2, k, t, f), t, f);
    });
}

// " Packed Blend & Alpha": A blended with B by p1, then over C by alpha (input 4).
void f43_packedlerp_alpha(gfunc* node, short lane) {
    const double p1 = node->params[0];
    const double t = 8.0 * node->params[1], f = feather(8.0 * node->params[2], 0.0625);
    packed_colour_loop(node, lane, [&](int k, bool& present) {
        const Colours c = colours_ab(node, lane, k);
        if (c.aEmpty && c.bEmpty) {
            present = false;
            return c.a;
        }
        const vec3 s = c.aEmpty ? c.b : (c.bEmpty ? c.a : lerp(c.a, c.b, p1));
        const vec3 cc = present_or_empty_colour(node, lane, 2, k);
        if (colour_empty(cc)) return s;
        return alpha_composite(s, cc, alpha_or_threshold(node, lane, 3, k, t, f), t, f);
    });
}

// " Packed Add & Add *w": (A + p1·B + p2·C) times the clamped w weight.
void f43_packedaddadd_mul(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    packed_colour_loop(node, lane, [&](int k, bool& present) {
        const Colours c = colours_ab(node, lane, k);
        vec3 s{};
        const bool have = add_scaled_c(present_or_empty_colour(node, lane, 2, k), p2, sum_ab(c, p1, s), s);
        const double w = scalar_or_empty(node, lane, 3, k);
        if (have && w < gINFINITY) s = scale(s, clamped_weight(p3, w));
        present = have;
        return s;
    });
}

// " Packed Add & Blend *w": A + p1·B blended towards C by p2, plain w weight.
void f43_packedlerpmul(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    packed_colour_loop(node, lane, [&](int k, bool& present) {
        const Colours c = colours_ab(node, lane, k);
        vec3 s{};
        bool have = sum_ab(c, p1, s);
        const vec3 cc = present_or_empty_colour(node, lane, 2, k);
        if (!colour_empty(cc)) {
            s = c.aEmpty ? cc : lerp(s, cc, p2);
            have = true;
        }
        plain_weight_if(have, scalar_or_empty(node, lane, 3, k), p3, s);
        present = have;
        return s;
    });
}

// " Packed Add & Mul +w": (A + p1·B) multiplied by C, plus p3·w.
void f43_packedaddmul_add(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    packed_colour_loop(node, lane, [&](int k, bool& present) {
        const Colours c = colours_ab(node, lane, k);
        vec3 s{};
        bool have = sum_ab(c, p1, s);
        step_towards_c(present_or_empty_colour(node, lane, 2, k), have, s,
                       [p2](const vec3& a, const vec3& b) { return multiply_towards(a, b, p2); });
        const double w = scalar_or_empty(node, lane, 3, k);
        if (p3 > 0.0 && have && w < gINFINITY) s = add(s, {p3 * w, p3 * w, p3 * w});
        present = have;
        return s;
    });
}

// " Packed Mul & Add *w": A multiplied by B, plus p2·C, plain w weight.
void f43_packedmuladd_mul(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    packed_colour_loop(node, lane, [&](int k, bool& present) {
        const Colours c = colours_ab(node, lane, k);
        vec3 s{};
        const auto times = [p1](const vec3& a, const vec3& b) { return multiply_towards(a, b, p1); };
        const bool have = add_scaled_c(present_or_empty_colour(node, lane, 2, k), p2, first_step(c, times, c.b, s), s);
        plain_weight_if(have, scalar_or_empty(node, lane, 3, k), p3, s);
        present = have;
        return s;
    });
}

// " Packed Blend *w & Blend ": A blended with B, plain w weight, then towards C.
void f43_packedblend(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    packed_colour_loop(node, lane, [&](int k, bool& present) {
        const Colours c = colours_ab(node, lane, k);
        vec3 s{};
        const auto blend = [p1](const vec3& a, const vec3& b) { return lerp(a, b, p1); };
        bool have = first_step(c, blend, scale(c.b, p1), s);
        plain_weight_if(have, scalar_or_empty(node, lane, 3, k), p3, s);
        step_towards_c(present_or_empty_colour(node, lane, 2, k), have, s,
                       [p2](const vec3& a, const vec3& b) { return lerp(a, b, p2); });
        present = have;
        return s;
    });
}
