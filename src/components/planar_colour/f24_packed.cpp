// The f24 packed operators: two pictures arriving as packed links (R, G, B
// and a fourth channel, or a grey of a plain input) crossfaded, added,
// multiplied, laid over each other by coverage, sorted by their fourth
// channel or morphed. An input whose fourth channel or first channel is
// empty, or that carries a NaN or an infinity in any channel, is an empty
// sample; most operators then pass the other input whole.
//
// In a height-only pass only the fourth output matters: where an operator
// computes colours it writes 0 to outputs 1 to 3 instead (never stale lane
// data), while a passed input is written whole.
#include <cmath>
#include <cstdint>

#include "colour/colour_tables.h"
#include "components/planar/planar_names.h"
#include "components/planar_colour/f24_components.h"
#include "components/shared/block_length.h"
#include "components/shared/empty_sample.h"
#include "components/shared/packed_rgba.h"
#include "engine/core/component_row.h"
#include "engine/core/handler_messages.h"
#include "engine/evaluation/block_evaluation.h"

namespace {

// Colours a + w·(b − a), or 0 in a height-only pass.
inline void mix_colours(const Packed& a, const Packed& b, double w, bool relief, double* o) {
    for (int c = 0; c < 3; ++c) o[c] = relief ? 0.0 : a.c[c] + w * (b.c[c] - a.c[c]);
}
inline void scale_colours(const Packed& a, double s, bool relief, double* o) {
    for (int c = 0; c < 3; ++c) o[c] = relief ? 0.0 : s * a.c[c];
}

// The block loop of the operators: f(A, B, relief, put) fills
// put[0..3][0..7] (straight into the lane's outputs when the block is
// whole); a result that is not finite empties its sample. An operator whose
// results are always finite skips that test.
enum class Results { kMayOverflow, kFinite };
template <Results R = Results::kMayOverflow, typename F>
void block_loop(gfunc* node, short lane, Fourth3 three1, Fourth3 three2, F&& f) {
    LaneSlot& slot = node->lanes[lane];
    PackedBlock a, b;
    a.load(slot.inputs[0], packing_flag(node, 0), three1);
    b.load(slot.inputs[1], packing_flag(node, 1), three2);
    const bool relief = relief_pass_flag(component_world(node), lane) != 0;
    const int n = block_length(node);
    alignas(64) double part[4][kBlock];
    double (*put)[kBlock] = n == kBlock ? slot.outputs : part;
    f(a, b, relief, put);
    if constexpr (R == Results::kMayOverflow) {
        for (int k = 0; k < kBlock; ++k) {
            const double d = (put[0][k] - put[0][k]) + (put[1][k] - put[1][k]) + (put[2][k] - put[2][k]) +
                             (put[3][k] - put[3][k]);
            if (!(d == 0.0)) put[0][k] = put[1][k] = put[2][k] = put[3][k] = gINFINITY;
        }
    }
    if (put == part)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < n; ++k) slot.outputs[c][k] = part[c][k];
}

// The same sample by sample: f(A, B, relief, o) fills o[0..3].
template <typename F>
void packed_loop(gfunc* node, short lane, Fourth3 three1, Fourth3 three2, F&& f) {
    block_loop(node, lane, three1, three2, [&](const PackedBlock& a, const PackedBlock& b, bool relief,
                                               double (*put)[kBlock]) {
        for (int k = 0; k < kBlock; ++k) {
            double o[4];
            f(a.at(k), b.at(k), relief, o);
            for (int c = 0; c < 4; ++c) put[c][k] = o[c];
        }
    });
}

// The one-empty cases most operators share: the present input passes, two
// empty inputs give four empties. True when both inputs are present.
inline bool both_present_or_pass(const Packed& a, const Packed& b, double* o) {
    if (a.empty && b.empty) {
        all_empty(o);
    } else if (a.empty) {
        pass(b, o);
    } else if (b.empty) {
        pass(a, o);
    } else {
        return true;
    }
    return false;
}

struct MaxWork {
    double d1, d2, h, k, follow, feather;
};
struct BlendWork {
    double floor, span, add, flatten, w0;  // F, 4 − F, p2, p3, S(−F/(4 − F))
};
struct ComposeWork {
    double kA, kB, background[3];
};
struct MorphWork {
    double p1, feather;
};

// 1/(scale·p), or `fallback` when p is below `least` (NaN too).
inline double guarded_reciprocal(double p, double scale, double least, double fallback) {
    return p >= least ? 1.0 / (scale * p) : fallback;
}

}  // namespace

// " Packed Crossfade".
void f24_packedlerp(gfunc* node, short lane) {
    const double p1 = node->params[0];
    packed_loop(node, lane, Fourth3::kFull, Fourth3::kFull, [&](const Packed& a, const Packed& b, bool relief, double* o) {
        if (!both_present_or_pass(a, b, o)) return;
        o[3] = a.c[3] + p1 * (b.c[3] - a.c[3]);
        mix_colours(a, b, p1, relief, o);
    });
}

// " Packed Add": a three-channel picture on input 2 adds no coverage.
void f24_packedadd(gfunc* node, short lane) {
    const double la = node->params[0], lb = node->params[1];
    packed_loop(node, lane, Fourth3::kFull, Fourth3::kZero, [&](const Packed& a, const Packed& b, bool relief, double* o) {
        if (a.empty && b.empty) {
            all_empty(o);
        } else if (a.empty) {
            o[3] = lb * b.c[3];
            scale_colours(b, lb, relief, o);
        } else if (b.empty) {
            o[3] = la * a.c[3];
            scale_colours(a, la, relief, o);
        } else {
            o[3] = la * a.c[3] + lb * b.c[3];
            for (int c = 0; c < 3; ++c) o[c] = relief ? 0.0 : la * a.c[c] + lb * b.c[c];
        }
    });
}

// " Packed Alpha Mul": a three-channel input 2 reads its first channel as coverage.
void f24_packedmul(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    packed_loop(node, lane, Fourth3::kFull, Fourth3::kChannel0, [&](const Packed& a, const Packed& b, bool relief, double* o) {
        if (!both_present_or_pass(a, b, o)) return;
        const double alpha = a.c[3] + p2;
        // Two coverages below zero never multiply into a positive one.
        o[3] = alpha > 0.0 ? alpha * (b.c[3] + p3) / 4.0 : alpha * p3 / 4.0;
        double f = p1 * o[3];
        if (f > 1.0) f = 1.0;
        mix_colours(a, b, f, relief, o);
    });
}

// " Packed Alpha Max": the larger level, softened over the feather width.
void f24_packedmax(gfunc* node, short lane) {
    const MaxWork w = *work_as<MaxWork>(node);
    packed_loop(node, lane, Fourth3::kFull, Fourth3::kFull, [&](const Packed& a, const Packed& b, bool relief, double* o) {
        if (!both_present_or_pass(a, b, o)) return;
        const double la = a.c[3] + w.d1;
        const double m = w.follow * la + (b.c[3] + w.d2);
        double weight;
        if (w.feather > 0.0) {
            const double g = m + w.h / 4.0 - la;
            if (g <= 0.0) {
                weight = 0.0;
                o[3] = la;
            } else {
                const double u = g * w.k;
                if (u < 0.5) {
                    weight = 2.0 * u;
                    o[3] = la + w.h * u * u;
                } else {
                    weight = 1.0;
                    o[3] = m;
                }
            }
        } else if (m > la) {
            weight = 1.0;
            o[3] = m;
        } else {
            weight = 0.0;
            o[3] = la;
        }
        mix_colours(a, b, weight, relief, o);
    });
}
void f24_packedmax_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    MaxWork& w = *work_as<MaxWork>(node);
    w.d1 = 2.0 * p[0];
    w.d2 = -2.0 * p[0];
    w.h = 8.0 * p[2];
    w.k = w.h >= 0.0001 ? 1.0 / w.h : 10000.0;
    w.follow = p[1];
    w.feather = p[2];
}

// " Packed Alpha blend ": B over A by B's feathered coverage; an empty
// input counts as black with coverage 0. Written as one formula over the
// block, the empty inputs replaced by that black, so the block runs
// without branches.
void f24_packedalpha(gfunc* node, short lane) {
    const BlendWork w = *work_as<BlendWork>(node);
    const double keep = 1.0 - w.w0;  // A's share under an empty B
    block_loop(node, lane, Fourth3::kFull, Fourth3::kFull, [&](const PackedBlock& a, const PackedBlock& b, bool relief,
                                                              double (*put)[kBlock]) {
        for (int k = 0; k < kBlock; ++k) {
            const Packed pa = a.at(k), pb = b.at(k);
            const bool ae = pa.empty, be = pb.empty;
            const double a4 = ae ? 0.0 : pa.c[3], b4 = be ? 0.0 : pb.c[3];
            const double wb = smooth01((b4 - w.floor) / w.span);
            const double flat = b4 + w.flatten * (4.0 - b4);
            const double o4 = a4 + wb * (w.add * a4 + flat - a4);
            put[3][k] = (ae & be) ? gINFINITY : o4;
            for (int c = 0; c < 3; ++c) {
                const double ac = ae ? 0.0 : pa.c[c], bc = be ? 0.0 : pb.c[c];
                const double v = be ? keep * ac : ac + wb * (bc - ac);
                put[c][k] = (ae & be) ? gINFINITY : relief ? 0.0 : v;
            }
        }
    });
}
void f24_packedalpha_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    BlendWork& w = *work_as<BlendWork>(node);
    // The feather floor stays at or below 0, so the feather span 4 − F is
    // at least 4 whatever p1 holds.
    const double f = -16.0 * p[0];
    w.floor = f <= 0.0 ? f : 0.0;
    w.span = 4.0 - w.floor;
    w.add = p[1];
    w.flatten = p[2];
    w.w0 = smooth01(-w.floor / w.span);
}

// " Packed Alpha Compose": both pictures over a background colour; it has no
// empty output, and a height-only pass shows the background.
void f24_packedacomp(gfunc* node, short lane) {
    const ComposeWork w = *work_as<ComposeWork>(node);
    packed_loop(node, lane, Fourth3::kFull, Fourth3::kFull, [&](const Packed& a, const Packed& b, bool relief, double* o) {
        double colour[3] = {w.background[0], w.background[1], w.background[2]};
        double cover = 0.0;
        if (!a.empty) {
            const double wa = smooth01(a.c[3] * w.kA);
            cover = 4.0 * wa;
            if (wa > 0.0 && !relief)
                for (int c = 0; c < 3; ++c) colour[c] += wa * (a.c[c] - colour[c]);
        }
        if (!b.empty) {
            const double wb = smooth01(b.c[3] * w.kB);
            const double top = b.c[3] > 0.0 ? b.c[3] + 4.0 : 4.0;
            cover += wb * (top - cover);
            if (!relief)
                for (int c = 0; c < 3; ++c) colour[c] += wb * (b.c[c] - colour[c]);
        }
        for (int c = 0; c < 3; ++c) o[c] = colour[c];
        o[3] = cover;
    });
}
void f24_packedacomp_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double* p = node->params;
    ComposeWork& w = *work_as<ComposeWork>(node);
    w.kA = guarded_reciprocal(p[0], 4.0, 0.0001, 2500.0);
    w.kB = guarded_reciprocal(p[1], 4.0, 0.0001, 2500.0);
    uint32_t colour = 0;
    GetParam1DColorTable(&colour, p[2], 1);
    for (int c = 0; c < 3; ++c) w.background[c] = double((colour >> (16 - 8 * c)) & 255u) * kByteToColour;
}

// " Packed Alpha Min": the input with the smaller fourth channel passes
// whole (the nearer one of two depth pictures); A wins ties.
void f24_packedMIN(gfunc* node, short lane) {
    packed_loop(node, lane, Fourth3::kFull, Fourth3::kFull, [&](const Packed& a, const Packed& b, bool, double* o) {
        if (b.c[3] >= gINFINITY) {
            if (a.empty) all_empty(o);
            else pass(a, o);
        } else if (a.empty && b.c[0] >= gINFINITY) {
            all_empty(o);
        } else if (a.empty || a.c[3] > b.c[3]) {
            pass(b, o);
        } else {
            pass(a, o);
        }
    });
}

// The packed minimum has no parameters; the spatial colour family's packed
// minimum answers through this handler too, so it takes no row of its own.
void f24_packedMIN_handler(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgName) SetLabel(node, " Packed Alpha Min");
    else if (message == kMsgDefaults) Paraminit(node, -1.0, -1.0, -1.0);
}

// " Packed Morph": the fourth channels blend on an exponential scale,
// L = ln((1 − p1)·e^A4 + p1·e^B4), taken about the larger of the two so
// that neither a large depth overflows nor a small one underflows to ln 0.
void f24_packedMorph(gfunc* node, short lane) {
    const MorphWork w = *work_as<MorphWork>(node);
    const double t = w.p1 > 0.0 ? (w.p1 < 1.0 ? w.p1 : 1.0) : 0.0;
    const bool still = w.p1 == 0.0;
    // Its results are finite for any finite channels and any parameters.
    block_loop<Results::kFinite>(node, lane, Fourth3::kFull, Fourth3::kFull, [&](const PackedBlock& a, const PackedBlock& b,
                                                                            bool relief, double (*put)[kBlock]) {
        for (int k = 0; k < kBlock; ++k) {
            const Packed pa = a.at(k), pb = b.at(k);
            if (pa.empty | pb.empty | still) {
                // A empty: B passes; B empty or no morph: A passes.
                const Packed& x = pa.empty ? pb : pa;
                const bool none = pa.empty & pb.empty;
                for (int c = 0; c < 4; ++c) put[c][k] = none ? gINFINITY : x.c[c];
                continue;
            }
            const double a4 = pa.c[3], b4 = pb.c[3];
            double l;
            if (t >= 1.0) {
                l = b4;
            } else if (t <= 0.0) {
                l = a4;
            } else {
                // One of the two shifted exponentials is e^0 = 1.
                const double e = std::exp(-std::fabs(a4 - b4));
                l = a4 >= b4 ? a4 + std::log((1.0 - t) + t * e) : b4 + std::log((1.0 - t) * e + t);
            }
            put[3][k] = l;
            const double ea = std::exp(a4);
            double x;
            if (ea <= 1.7976931348623157e308) {
                const double s = w.feather + l - ea;
                x = s + t * (1.0 - s);
            } else {
                x = t >= 1.0 ? 1.0 : 0.0;  // the limit of the formula as e^A4 grows
            }
            x = x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0;
            for (int c = 0; c < 3; ++c) put[c][k] = relief ? 0.0 : pa.c[c] + x * (pb.c[c] - pa.c[c]);
        }
    });
}
void f24_packedMorph_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    MorphWork& w = *work_as<MorphWork>(node);
    w.p1 = node->params[0];
    w.feather = node->params[1];
}
