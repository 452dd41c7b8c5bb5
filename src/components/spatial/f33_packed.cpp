// The f33 packed RGB compositing (each input a packed colour link or a grey
// plain value, the outputs R, G, B) and the memory components, which keep a
// running value per sample in their own lane outputs from one pass of an
// enclosing loop to the next and restart it on the first pass.
#include <algorithm>
#include <cmath>

#include "components/family_tables.h"
#include "components/one_input/f11_components.h"
#include "components/shared/block_length.h"
#include "components/shared/memory_restart.h"
#include "components/shared/packed_colour.h"
#include "components/spatial/f33_block.h"
#include "components/spatial/f33_components.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "noise/gradient_noise.h"

namespace {

struct AlphaWork {
    double w0, w1, w2;  // threshold, feather and their sum, in colour units
};

constexpr vec3 kBlack{0.0, 0.0, 0.0};
constexpr vec3 kEmptyColour{gINFINITY, gINFINITY, gINFINITY};

inline vec3 lerp(const vec3& a, const vec3& b, double t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// Input i at sample k as a colour; a channel that is NaN or ±∞ makes the
// whole colour empty.
inline vec3 colour_in(gfunc* node, short lane, int i, int k) { return present_or_empty_colour(node, lane, i, k); }

// Writes colour s at sample k; an empty colour, or one with a channel that
// overflowed, is `gINFINITY` on all three outputs.
inline void put(LaneSlot& slot, int k, const vec3& s) {
    const bool bad = colour_empty(s) || is_non_finite_sample(s.x) || is_non_finite_sample(s.y) || is_non_finite_sample(s.z);
    slot.outputs[0][k] = bad ? gINFINITY : s.x;
    slot.outputs[1][k] = bad ? gINFINITY : s.y;
    slot.outputs[2][k] = bad ? gINFINITY : s.z;
}

inline double channel(const vec3& c, int k) { return k == 0 ? c.x : k == 1 ? c.y : c.z; }

// The alpha rule: b over a by mask m, channel by channel, with the
// threshold and feather of the work area.
vec3 alpha_rule(const vec3& a, const vec3& b, const vec3& m, const AlphaWork& w) {
    const bool ae = colour_empty(a), be = colour_empty(b);
    if (ae && be) return colour_empty(m) ? kEmptyColour : kBlack;
    if (colour_empty(m)) return a;
    const vec3 s = ae ? kBlack : a;
    if (be) return s;
    const auto mix = [&](double ak, double bk, double mk) {
        if (mk >= w.w2) return bk;
        if (mk > w.w0) return ak + (bk - ak) * (mk - w.w0) / w.w1;
        return ak;
    };
    return {mix(s.x, b.x, m.x), mix(s.y, b.y, m.y), mix(s.z, b.z, m.z)};
}

}  // namespace

// " Packed RGB Crossfade"
void f33_packedlerp(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const double p1 = node->params[0], p2 = node->params[1];
    for (int k = 0; k < n; ++k) {
        const vec3 a = colour_in(node, lane, 0, k), b = colour_in(node, lane, 1, k), c = colour_in(node, lane, 2, k);
        vec3 s;
        if (colour_empty(a)) {
            if (!colour_empty(b)) s = b;
            else if (colour_empty(c)) s = kEmptyColour;
            else s = kBlack;
        } else {
            s = colour_empty(b) ? a : lerp(a, b, p1);
        }
        if (!colour_empty(s) && !colour_empty(c)) s = lerp(s, c, p2);
        put(slot, k, s);
    }
}

// " Packed RGB Alpha "
void f33_packedalpha(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const AlphaWork w = *work_as<AlphaWork>(node);
    for (int k = 0; k < n; ++k)
        put(slot, k, alpha_rule(colour_in(node, lane, 0, k), colour_in(node, lane, 1, k), colour_in(node, lane, 2, k), w));
}

// Threshold and feather in colour units; the feather at least 0.005.
void f33_packedalpha_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    AlphaWork* w = work_as<AlphaWork>(node);
    w->w0 = 8.0 * node->params[0];
    w->w1 = 8.0 * node->params[1];
    if (!(w->w1 >= 0.005)) w->w1 = 0.005;
    w->w2 = w->w0 + w->w1;
}

// " Memory Packed Alpha": the alpha rule over its own running value, which
// the first pass starts from input 1.
void f33_memPackedalpha(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const AlphaWork w = *work_as<AlphaWork>(node);
    if (memory_restarts(node, lane))
        for (int k = 0; k < n; ++k) put(slot, k, colour_in(node, lane, 0, k));
    for (int k = 0; k < n; ++k) {
        const vec3 running{slot.outputs[0][k], slot.outputs[1][k], slot.outputs[2][k]};
        put(slot, k, alpha_rule(running, colour_in(node, lane, 1, k), colour_in(node, lane, 2, k), w));
    }
}

// ---------------------------------------------------------------------------
// " Packed RGB Add": one loop body per combination of packed inputs, so the
// sample loop holds no test of the packing flags.

namespace {

// Input i's channel c at sample k: the link's channel, or the plain value.
template <bool Packed>
inline double ch(const double* v, int c, int k) {
    if constexpr (Packed) return v[k + c * kBlock];
    return v[k];
}

// An input counts when its first channel is present; the sum starts at 0.
template <bool P1, bool P2, bool P3>
void add_body(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const double l1 = node->params[0], l2 = node->params[1], l3 = node->params[2];
    const double* a = slot.inputs[0];
    const double* b = slot.inputs[1];
    const double* c = slot.inputs[2];
    for (int k = 0; k < n; ++k) {
        const bool ha = !is_empty_sample(a[k]), hb = !is_empty_sample(b[k]), hc = !is_empty_sample(c[k]);
        double s[3];
        for (int j = 0; j < 3; ++j) {
            double v = 0.0;
            if (ha) v += l1 * ch<P1>(a, j, k);
            if (hb) v += l2 * ch<P2>(b, j, k);
            if (hc) v += l3 * ch<P3>(c, j, k);
            s[j] = v;
        }
        const bool bad = !(ha || hb || hc) || any_non_finite(s);
        for (int j = 0; j < 3; ++j) slot.outputs[j][k] = bad ? gINFINITY : s[j];
    }
}

using AddBody = void (*)(gfunc*, short);
constexpr AddBody kAddBodies[8] = {
    add_body<false, false, false>, add_body<true, false, false>, add_body<false, true, false>,
    add_body<true, true, false>,   add_body<false, false, true>, add_body<true, false, true>,
    add_body<false, true, true>,   add_body<true, true, true>,
};

}  // namespace

void f33_packedadd(gfunc* node, short lane) {
    const int which = (packing_flag(node, 0) >= 2 ? 1 : 0) | (packing_flag(node, 1) >= 2 ? 2 : 0) |
                      (packing_flag(node, 2) >= 2 ? 4 : 0);
    kAddBodies[which](node, lane);
}

// " Packed RGB Max", channel by channel: an input empty in a channel gives
// the term 0 there; a channel empty in all three inputs is input 1's.
void f33_packedmax(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const double level[3] = {node->params[0], node->params[1], node->params[2]};
    for (int k = 0; k < n; ++k) {
        vec3 in[3];
        for (int i = 0; i < 3; ++i) in[i] = packed_colour(node, lane, i, k);
        for (int j = 0; j < 3; ++j) {
            double term[3];
            for (int i = 0; i < 3; ++i) {
                const double v = channel(in[i], j);
                term[i] = is_empty_sample(v) ? 0.0 : level[i] * v;
            }
            const double best = std::max({term[0], term[1], term[2]});
            const bool allEmpty = is_empty_sample(channel(in[0], j)) && is_empty_sample(channel(in[1], j)) &&
                                  is_empty_sample(channel(in[2], j));
            const double s = allEmpty ? channel(in[0], j) : best;
            slot.outputs[j][k] = is_non_finite_sample(s) ? gINFINITY : s;
        }
    }
}

// " Packed Add & Mul": A and B added by their levels, then multiplied by C
// (in units of 4) by p3.
void f33_packedaddmul(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    for (int k = 0; k < n; ++k) {
        const vec3 a = colour_in(node, lane, 0, k), b = colour_in(node, lane, 1, k), c = colour_in(node, lane, 2, k);
        vec3 s;
        if (!colour_empty(a)) {
            s = colour_empty(b) ? a : vec3{p1 * a.x + p2 * b.x, p1 * a.y + p2 * b.y, p1 * a.z + p2 * b.z};
        } else if (colour_empty(b)) {
            put(slot, k, c);  // C alone, or the empty colour
            continue;
        } else {
            s = {p2 * b.x, p2 * b.y, p2 * b.z};
        }
        if (!colour_empty(c)) {
            s.x += p3 * (s.x * c.x * 0.25 - s.x);
            s.y += p3 * (s.y * c.y * 0.25 - s.y);
            s.z += p3 * (s.z * c.z * 0.25 - s.z);
        }
        put(slot, k, s);
    }
}

// " Packed Mul & Add": A multiplied by B (in units of 4) by p2, then p3·C added.
void f33_packedmuladd(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const auto mul = [&](double ak, double bk) { return p1 * ak + p2 * (p1 * ak * bk * 0.25 - p1 * ak); };
    for (int k = 0; k < n; ++k) {
        const vec3 a = colour_in(node, lane, 0, k), b = colour_in(node, lane, 1, k), c = colour_in(node, lane, 2, k);
        vec3 s;
        if (!colour_empty(a)) {
            s = colour_empty(b) ? a : vec3{mul(a.x, b.x), mul(a.y, b.y), mul(a.z, b.z)};
        } else if (colour_empty(b) && colour_empty(c)) {
            put(slot, k, kEmptyColour);
            continue;
        } else {
            s = b;
        }
        if (!colour_empty(c)) {
            if (!colour_empty(s)) s = {s.x + p3 * c.x, s.y + p3 * c.y, s.z + p3 * c.z};
            else s = {p3 * c.x, p3 * c.y, p3 * c.z};
        }
        put(slot, k, s);
    }
}

// " Packed random Mix": a planar noise of the pixel position (the lane's
// master inputs X and Y, not the node's inputs) shows input 2 where it is
// high and input 3 where it is low over input 1.
void f33_packedRndMix(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const PackedRndMixWork w = *work_as<PackedRndMixWork>(node);
    const double phase = node->params[1];
    const sfuncSystem* world = component_world(node);
    const KVtables* t = &world->tables;
    const double* mx = world->lanes[lane].masterInputs[0];
    const double* my = world->lanes[lane].masterInputs[1];
    for (int k = 0; k < n; ++k) {
        vec3 s = colour_in(node, lane, 0, k);
        if (colour_empty(s)) {
            put(slot, k, kEmptyColour);
            continue;
        }
        const double noise = fPerlinNoise2D(t, w.w2 * mx[k] + phase, w.w2 * my[k]);
        const double tb = noise * w.w1 - w.w0;
        if (tb > 0.0) {
            vec3 b = colour_in(node, lane, 1, k);
            if (colour_empty(b)) b = kBlack;
            s = tb >= 1.0 ? b : lerp(s, b, tb);
        } else {
            const double tc = -noise * w.w1 - w.w0;
            if (tc > 0.0) {
                vec3 c = colour_in(node, lane, 2, k);
                if (colour_empty(c)) c = kBlack;
                s = tc >= 1.0 ? c : lerp(s, c, tc);
            }
        }
        put(slot, k, s);
    }
}

void f33_packedRndMix_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerFromRow(family_row(kF33Family, 47), node, message, a, b, c);
}

void f33_packedRndMix_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    PackedRndMixWork* w = work_as<PackedRndMixWork>(node);
    w->w0 = 2.0 - node->params[0];
    w->w1 = (w->w0 + 3.0) / 400.0;
    w->w2 = node->params[2] / 128.0;
}

// ---------------------------------------------------------------------------
// Memory components: the running value starts on the first pass (loop
// counter 0) at the start value in all three outputs; each sample whose
// input 1 is present (and whose inputs 2 and 3 are not NaN or ±∞) updates it.

namespace {

constexpr double kMemoryMaxStart = -64.0;
constexpr double kMemoryMinStart = 512.0;

template <typename Update>
void memory(gfunc* node, short lane, double start, Update update) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    if (memory_restarts(node, lane))
        for (int c = 0; c < 3; ++c) std::fill(slot.outputs[c], slot.outputs[c] + n, start);
    for (int k = 0; k < n; ++k) {
        const double in[3] = {slot.inputs[0][k], slot.inputs[1][k], slot.inputs[2][k]};
        if (spatial_sample_empty(in[0], in[1], in[2])) continue;
        double out[3] = {slot.outputs[0][k], slot.outputs[1][k], slot.outputs[2][k]};
        update(in, out);
        for (int c = 0; c < 3; ++c) slot.outputs[c][k] = is_non_finite_sample(out[c]) ? gINFINITY : out[c];
    }
}

// Message 8 presets the three outputs of all eight lanes to the start value
// (the two outputs the family does not have are left alone).
void preset(gfunc* node, short message, double start) {
    if (message != kMsgPrepare) return;
    for (LaneSlot& slot : node->lanes)
        for (int c = 0; c < 3; ++c) std::fill(slot.outputs[c], slot.outputs[c] + kBlock, start);
}

}  // namespace

// " Memory Max"
void f33_memmax(gfunc* node, short lane) {
    memory(node, lane, kMemoryMaxStart, [](const double* in, double* out) {
        for (int c = 0; c < 3; ++c)
            if (in[c] > out[c]) out[c] = in[c];
    });
}
void f33_memmax_hook(gfunc* node, short message, double*, double*, double*) { preset(node, message, kMemoryMaxStart); }

// " Memory Min"
void f33_memmin(gfunc* node, short lane) {
    memory(node, lane, kMemoryMinStart, [](const double* in, double* out) {
        for (int c = 0; c < 3; ++c)
            if (in[c] <= out[c]) out[c] = in[c];
    });
}
void f33_memmin_hook(gfunc* node, short message, double*, double*, double*) { preset(node, message, kMemoryMinStart); }

// " Memory Depth sort": the two values that came with the least depth
// (input 3); on equal depths the newer.
void f33_memzmin(gfunc* node, short lane) {
    memory(node, lane, gINFINITY, [](const double* in, double* out) {
        if (in[2] <= out[2])
            for (int c = 0; c < 3; ++c) out[c] = in[c];
    });
}
void f33_memzmin_hook(gfunc* node, short message, double*, double*, double*) { preset(node, message, gINFINITY); }

// " Memory Diff"
void f33_memdif(gfunc* node, short lane) {
    memory(node, lane, 0.0, [](const double* in, double* out) {
        for (int c = 0; c < 3; ++c) out[c] = std::fabs(out[c] - in[c]);
    });
}

// " Memory Add": Start Value + Sum Gain × the sum of the inputs.
void f33_memadd(gfunc* node, short lane) {
    const double gain = node->params[1];
    memory(node, lane, node->params[0], [=](const double* in, double* out) {
        for (int c = 0; c < 3; ++c) out[c] += gain * in[c];
    });
}

// Answers as the one-input " Memory Add" does, every message.
void f33_memadd_handler(gfunc* node, short message, double* a, double* b, double* c) {
    f11_memadd_handler(node, message, a, b, c);
}
