// The f23 packed operators: two colours (or two points) arriving each on one
// input as a packed link (channel c of sample k at k + 8c), or as a plain
// value standing for all three channels, combined channel by channel. A
// colour is empty when its first channel is; Max and Min decide it per
// channel. A NaN or an infinity read counts as empty, and a result that is
// not finite empties its sample.
#include <algorithm>

#include "components/planar_colour/f23_components.h"
#include "components/shared/packed_colour.h"
#include "engine/core/handler_messages.h"

namespace {

struct MultiplyWork {
    double w1, w2;  // p1 / 4, 4 × p2
};

inline vec3 lerp(const vec3& a, const vec3& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
inline vec3 scaled(const vec3& a, double s) { return {s * a.x, s * a.y, s * a.z}; }

constexpr vec3 kEmptyColour{gINFINITY, gINFINITY, gINFINITY};

// The block loop of the operators that decide emptiness colour by colour:
// f(a, b) gets both inputs at the sample, an empty one as the empty colour.
template <typename F>
void colour_pair_loop(gfunc* node, short lane, F&& f) {
    packed_colour_loop(node, lane, [&](int k, bool&) {
        return f(present_or_empty_colour(node, lane, 0, k), present_or_empty_colour(node, lane, 1, k));
    });
}

// Channel c of input i at sample k, a NaN or an infinity read as `gINFINITY`.
inline double channel_at(gfunc* node, short lane, int i, int c, int k) {
    const double* v = node->lanes[lane].inputs[i];
    const double x = packing_flag(node, i) >= 2 ? v[k + c * kBlock] : v[k];
    return is_non_finite_sample(x) ? gINFINITY : x;
}

// Max and Min, channel by channel: an empty channel weighs 0 against the
// other input's; a channel empty in both stays empty. Feather f > 0 blends
// A into B over |A − B| < f/4 without a step. Sign 1 for Max, −1 for Min.
template <int Sign>
void packed_extreme(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const double l1 = node->params[0], l2 = node->params[1], f = node->params[2];
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < n; ++k) {
            const double a = channel_at(node, lane, 0, c, k), b = channel_at(node, lane, 1, c, k);
            const bool ae = is_empty_sample(a), be = is_empty_sample(b);
            double out = gINFINITY;
            if (!(ae && be)) {
                // Sign × value turns Min into Max of the negated values.
                const double A = ae ? 0.0 : a * l1, B = be ? 0.0 : b * l2;
                if (!(f > 0.0)) {
                    out = Sign * B > Sign * A ? B : A;
                } else {
                    const double m = B + Sign * f * 0.25;
                    if (Sign * m < Sign * A) {
                        out = A;
                    } else {
                        const double d = (m - A) / f;
                        out = Sign * d < 0.5 ? A + Sign * f * d * d : B;
                    }
                }
            }
            slot.outputs[c][k] = is_non_finite_sample(out) ? gINFINITY : out;
        }
    }
}

// Message 7 of Max and Min: a negative (or NaN) Feather is stored as 0.
void clamp_feather(gfunc* node, short message) {
    if (message != kMsgCompile) return;
    double& f = node->params[2];
    if (!(f >= 0.0)) f = 0.0;
}

}  // namespace

// " Packed RGB Crossfade": the present input passes; both present, a + (b − a)·t.
void f23_packedlerp(gfunc* node, short lane) {
    const double t = node->params[0];
    colour_pair_loop(node, lane, [=](const vec3& a, const vec3& b) {
        if (colour_empty(a)) return b;
        if (colour_empty(b)) return a;
        return lerp(a, b, t);
    });
}

// " Packed Depth sort ": the link of lesser depth (third channel), input 1 on
// a tie; plain inputs give their least first channel on all three outputs.
void f23_zcompare(gfunc* node, short lane) { packed_depth_sort(node, lane, 2, 0.0); }

// " Packed RGB Multiply ": a × ((b + 4·p2)·p1/4 + 1 − p1); a present input alone passes.
void f23_packedmul(gfunc* node, short lane) {
    const MultiplyWork w = *work_as<MultiplyWork>(node);
    const double keep = 1.0 - node->params[0];
    colour_pair_loop(node, lane, [=](const vec3& a, const vec3& b) {
        if (colour_empty(a)) return b;
        if (colour_empty(b)) return a;
        const auto mul = [&](double ac, double bc) { return ac * ((bc + w.w2) * w.w1 + keep); };
        return vec3{mul(a.x, b.x), mul(a.y, b.y), mul(a.z, b.z)};
    });
}

void f23_packedmul_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    MultiplyWork* w = work_as<MultiplyWork>(node);
    w->w1 = node->params[0] * 0.25;
    w->w2 = node->params[1] * 4.0;
}

// " Packed RGB Add": p1·a + p2·b, an empty input adding nothing.
void f23_packedadd(gfunc* node, short lane) {
    const double l1 = node->params[0], l2 = node->params[1];
    colour_pair_loop(node, lane, [=](const vec3& a, const vec3& b) {
        const bool ae = colour_empty(a), be = colour_empty(b);
        if (ae && be) return kEmptyColour;
        if (ae) return scaled(b, l2);
        if (be) return scaled(a, l1);
        return vec3{l1 * a.x + l2 * b.x, l1 * a.y + l2 * b.y, l1 * a.z + l2 * b.z};
    });
}

// " Packed RGB Max" and " Packed RGB Min".
void f23_packedmax(gfunc* node, short lane) { packed_extreme<1>(node, lane); }
void f23_packedmin(gfunc* node, short lane) { packed_extreme<-1>(node, lane); }

void f23_packedmax_hook(gfunc* node, short message, double*, double*, double*) { clamp_feather(node, message); }
void f23_packedmin_hook(gfunc* node, short message, double*, double*, double*) { clamp_feather(node, message); }
