// The f34 packed operators: three layers of R, G, B and a fourth channel (a
// depth or a coverage) blended by depth with an optional soft edge, chosen
// by nearness, stacked by coverage over a background, added and multiplied,
// crossfaded, mixed by a noise of the pixel, or blended over the passes of
// a loop. Each input is read as four channels by its own packing flag; a
// packed three-channel input gets the fourth channel its operator gives it.
//
// In a height-only pass the colour arithmetic is skipped: a computed colour
// is written 0, while a passed input is written whole.
#include <cmath>

#include "colour/colour_tables.h"
#include "components/planar/planar_names.h"
#include "components/shared/packed_rgba.h"
#include "components/spatial/f33_components.h"
#include "components/spatial_colour/f34_components.h"
#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree.h"
#include "noise/gradient_noise.h"

namespace {

struct MaxWork {
    double wa, wb, f, g;
};
struct ZMaxWork {
    double f, g;
};
struct ComposeWork {
    double kab, kc, background[3];
};
struct BlendWork {
    double k;
};

// 1/(4·p), or 2500 when p is below 0.0001 (NaN too).
inline double feather_gain(double p) { return p >= 0.0001 ? 1.0 / (4.0 * p) : 2500.0; }

// Colours x + t·(y − x) into o, or 0 in a height-only pass.
inline void blend_colours(const double* x, const double* y, double t, bool relief, double* o) {
    for (int c = 0; c < 3; ++c) o[c] = relief ? 0.0 : x[c] + t * (y[c] - x[c]);
}

// The soft maximum of the depth blends: from z_old to z_new over the band
// where z_new − z_old runs from −F/4 to F/4 (value and slope continuous at
// both ends); without a band the greater wins, z_old on a tie.
struct Soft {
    double t, z;
};
inline Soft soft_max(double zOld, double zNew, bool soft, double f, double g) {
    if (soft) {
        const double e = (f / 4.0 + zNew - zOld) * g;
        if (!(e > 0.0)) return {0.0, zOld};
        if (e < 0.5) return {2.0 * e, zOld + f * e * e};
        return {1.0, zNew};
    }
    return zOld < zNew ? Soft{1.0, zNew} : Soft{0.0, zOld};
}

// The three inputs over the block, each with its fourth channel for a
// packed three-channel link; f(A, B, C, k, relief, o) fills o[0..3]. A
// result holding a NaN or an infinity is written `gINFINITY` on all four.
template <typename F>
void packed3_loop(gfunc* node, short lane, Fourth3 t1, Fourth3 t2, Fourth3 t3, F&& f) {
    LaneSlot& slot = node->lanes[lane];
    PackedBlock in[3];
    const Fourth3 three[3] = {t1, t2, t3};
    for (int i = 0; i < 3; ++i) in[i].load(slot.inputs[i], packing_flag(node, i), three[i]);
    const bool relief = f34_height_only(node, lane);
    const int n = block_length(node);
    for (int k = 0; k < n; ++k) {
        double o[4];
        f(in[0], in[1], in[2], k, relief, o);
        const double d = (o[0] - o[0]) + (o[1] - o[1]) + (o[2] - o[2]) + (o[3] - o[3]);
        if (!(d == 0.0)) all_empty(o);
        for (int c = 0; c < 4; ++c) slot.outputs[c][k] = o[c];
    }
}

// A single value of an input that is not tested for emptiness (a height
// offset, a mask): its fourth channel as loaded, or `gINFINITY` where it is
// not finite.
inline double raw_value(const PackedBlock& x, int k) {
    const double v = x.c[3][k];
    return is_non_finite_sample(v) ? gINFINITY : v;
}

}  // namespace

// " Packed Max": the higher layer wins, over a soft edge when p3 > 0.
void f34_packedmax(gfunc* node, short lane) {
    const MaxWork w = *work_as<MaxWork>(node);
    const bool soft = node->params[2] > 0.0;
    const double level3 = node->params[1];
    packed3_loop(node, lane, Fourth3::kFull, Fourth3::kFull, Fourth3::kFull,
                 [&](const PackedBlock& A, const PackedBlock& B, const PackedBlock& C, int k, bool relief, double* o) {
        const Packed a = A.at(k), b = B.at(k);
        if (a.empty && b.empty) {
            all_empty(o);
        } else if (a.empty) {
            pass(b, o);
            o[3] = b.c[3] + w.wb;
        } else if (b.empty) {
            pass(a, o);
            o[3] = a.c[3] + w.wa;
        } else {
            const Soft s = soft_max(a.c[3] + w.wa, b.c[3] + w.wb, soft, w.f, w.g);
            o[3] = s.z;
            blend_colours(a.c, b.c, s.t, relief, o);
        }
        const Packed c = C.at(k);
        if (c.empty) return;
        const bool none = o[3] >= gINFINITY;
        const Soft s = soft_max(none ? -4.0 : o[3], c.c[3] + level3, soft, w.f, w.g);
        if (none) {
            // Nothing below the third layer: a blend from the empty colour
            // would lose it, so the layer shows whole where it rises at all.
            if (s.t > 0.0) {
                pass(c, o);
                if (relief) o[0] = o[1] = o[2] = 0.0;
                o[3] = s.z;
            }
            return;
        }
        o[3] = s.z;
        if (s.t > 0.0) blend_colours(o, c.c, s.t, relief, o);
    });
}

void f34_packedmax_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    MaxWork& w = *work_as<MaxWork>(node);
    w.wa = 2.0 * node->params[0];
    w.wb = -2.0 * node->params[0];
    w.f = 8.0 * node->params[2];
    w.g = w.f >= 0.0001 ? 1.0 / w.f : 10000.0;
}

// " Packed z Max": input 3 is a height offset h (an empty or non-finite h
// counts as 0: a soft blend towards 1e250 would empty the sample).
void f34_packedzMax(gfunc* node, short lane) {
    const ZMaxWork w = *work_as<ZMaxWork>(node);
    const double p1 = node->params[0];
    const bool soft = w.f > 0.0;
    packed3_loop(node, lane, Fourth3::kFull, Fourth3::kFull, Fourth3::kChannel0,
                 [&](const PackedBlock& A, const PackedBlock& B, const PackedBlock& C, int k, bool relief, double* o) {
        const Packed a = A.at(k), b = B.at(k);
        if (a.empty && b.empty) return all_empty(o);
        if (a.empty) return pass(b, o);
        if (b.empty) return pass(a, o);
        double h = raw_value(C, k);
        if (h >= gINFINITY) h = 0.0;
        const double l = h + p1;
        const double za = a.c[3] - l, zb = b.c[3] + l;
        double t;
        if (soft) {
            const Soft s = soft_max(za, zb, true, w.f, w.g);
            t = s.t;
            o[3] = a.c[3] + t * (s.z - a.c[3]);
        } else {
            t = za < zb ? 1.0 : 0.0;
            o[3] = a.c[3] + t * (b.c[3] - a.c[3]);
        }
        blend_colours(a.c, b.c, t, relief, o);
    });
}

void f34_packedzMax_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    ZMaxWork& w = *work_as<ZMaxWork>(node);
    w.f = 8.0 * node->params[1];
    w.g = w.f > 0.0 ? 1.0 / w.f : 0.0;
}

// " Packed Alpha Min": the nearest layer wins; input 1 on a tie with input
// 2, input 3 over both on a tie.
void f34_packedMIN(gfunc* node, short lane) {
    packed3_loop(node, lane, Fourth3::kFull, Fourth3::kFull, Fourth3::kFull,
                 [&](const PackedBlock& A, const PackedBlock& B, const PackedBlock& C, int k, bool relief, double* o) {
        const Packed a = A.at(k), b = B.at(k), c = C.at(k);
        if (a.empty && b.empty) all_empty(o);
        else if (a.empty || a.c[3] > b.c[3]) pass(b, o);
        else pass(a, o);
        if (!c.empty && c.c[3] <= o[3]) {
            pass(c, o);
            if (relief) o[0] = o[1] = o[2] = 0.0;
        }
    });
}

// " Packed Alpha Compose": the layers by their coverage over the background.
void f34_packedacomp(gfunc* node, short lane) {
    const ComposeWork w = *work_as<ComposeWork>(node);
    packed3_loop(node, lane, Fourth3::kOne, Fourth3::kChannel0, Fourth3::kChannel0,
                 [&](const PackedBlock& A, const PackedBlock& B, const PackedBlock& C, int k, bool relief, double* o) {
        double s[3] = {w.background[0], w.background[1], w.background[2]};
        double d = 0.0;
        const Packed a = A.at(k);
        if (!a.empty) {
            const double t = smooth01(a.c[3] * w.kab);
            d = 4.0 * t;
            if (t > 0.0) blend_colours(s, a.c, t, false, s);
        }
        const auto over = [&](const Packed& x, double gain) {
            if (x.empty) return;
            const double t = smooth01(x.c[3] * gain);
            const double top = x.c[3] > 0.0 ? x.c[3] + 4.0 : 4.0;
            d += t * (top - d);
            blend_colours(s, x.c, t, false, s);
        };
        over(B.at(k), w.kab);
        over(C.at(k), w.kc);
        for (int c = 0; c < 3; ++c) o[c] = relief ? 0.0 : s[c];
        o[3] = d;
    });
}

void f34_packedacomp_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    ComposeWork& w = *work_as<ComposeWork>(node);
    w.kab = feather_gain(node->params[0]);
    w.kc = feather_gain(node->params[1]);
    uint32_t colour = 0;
    GetParam1DColorTable(&colour, node->params[2], 1);
    for (int c = 0; c < 3; ++c) w.background[c] = double((colour >> (16 - 8 * c)) & 255u) * kF34ByteToColour;
}

// " Packed mul & add": A times B (4 the neutral colour, 1 the neutral
// fourth channel) by p1, then p2·C added.
void f34_packedmuladd(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    packed3_loop(node, lane, Fourth3::kOne, Fourth3::kZero, Fourth3::kZero,
                 [&](const PackedBlock& A, const PackedBlock& B, const PackedBlock& C, int k, bool relief, double* o) {
        const Packed a = A.at(k), b = B.at(k), c = C.at(k);
        if (!a.empty && !b.empty) {
            o[3] = a.c[3] + p1 * (a.c[3] * b.c[3] - a.c[3]);
            for (int j = 0; j < 3; ++j) o[j] = relief ? 0.0 : a.c[j] + p1 * (a.c[j] * b.c[j] * 0.25 - a.c[j]);
        } else if (!a.empty) {
            pass(a, o);
        } else if (!b.empty) {
            pass(b, o);
        } else if (c.empty) {
            return all_empty(o);
        } else {
            o[0] = o[1] = o[2] = o[3] = 0.0;
        }
        if (c.empty) return;
        o[3] += p2 * c.c[3];
        for (int j = 0; j < 3; ++j) o[j] = relief ? 0.0 : o[j] + p2 * c.c[j];
    });
}

// " Packed add & mul": A plus p1·B, then multiplied by C (4 the neutral
// colour, 1 the neutral fourth channel) by p2.
void f34_packedaddmul(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    packed3_loop(node, lane, Fourth3::kFull, Fourth3::kZero, Fourth3::kOne,
                 [&](const PackedBlock& A, const PackedBlock& B, const PackedBlock& C, int k, bool relief, double* o) {
        const Packed a = A.at(k), b = B.at(k);
        if (a.empty && b.empty) return all_empty(o);
        if (b.empty) {
            pass(a, o);
        } else if (a.empty) {
            o[3] = p1 * b.c[3];
            for (int j = 0; j < 3; ++j) o[j] = relief ? 0.0 : p1 * b.c[j];
        } else {
            o[3] = a.c[3] + p1 * b.c[3];
            for (int j = 0; j < 3; ++j) o[j] = relief ? 0.0 : a.c[j] + p1 * b.c[j];
        }
        const Packed c = C.at(k);
        if (!(p2 > 0.0) || c.empty) return;
        o[3] += p2 * (c.c[3] * o[3] - o[3]);
        for (int j = 0; j < 3; ++j) o[j] = relief ? 0.0 : o[j] + p2 * (o[j] * c.c[j] * 0.25 - o[j]);
    });
}

// " Packed z Blend ": B over A by the mask of input 3.
void f34_packedzBlend(gfunc* node, short lane) {
    const double k = work_as<BlendWork>(node)->k, p2 = node->params[1];
    packed3_loop(node, lane, Fourth3::kFull, Fourth3::kFull, Fourth3::kChannel0,
                 [&](const PackedBlock& A, const PackedBlock& B, const PackedBlock& C, int j, bool relief, double* o) {
        const double m = raw_value(C, j);
        const double t = m < gINFINITY ? smooth01(m * k + p2) : 0.0;
        const Packed a = A.at(j), b = B.at(j);
        if (a.empty && b.empty) return all_empty(o);
        if (a.empty) {
            for (int c = 0; c < 4; ++c) o[c] = t * b.c[c];
            return;
        }
        if (b.empty) return pass(a, o);
        o[3] = a.c[3] + t * (b.c[3] - a.c[3]);
        blend_colours(a.c, b.c, t, relief, o);
    });
}

void f34_packedzBlend_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<BlendWork>(node)->k = feather_gain(node->params[0]);
}

// " Memory Packed z Blend ": a running value in the lane's own outputs,
// started from input 1 on the first pass of a loop (counter 0) and blended
// towards input 2 under the mask of input 3 on every pass; later passes do
// not read input 1. An empty input 2 leaves the sample as it is.
void f34_memPackzBlend(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const double k = work_as<BlendWork>(node)->k, p2 = node->params[1];
    const bool relief = f34_height_only(node, lane);
    if (!node->tree || node->tree->loopCounters[lane] == 0) {
        PackedBlock a;
        a.load(slot.inputs[0], packing_flag(node, 0), Fourth3::kZero);
        for (int j = 0; j < n; ++j) {
            const Packed p = a.at(j);
            for (int c = 0; c < 4; ++c) slot.outputs[c][j] = p.empty ? gINFINITY : p.c[c];
        }
    }
    PackedBlock b, m;
    const bool four = packing_flag(node, 1) >= kInputPacked4;
    b.load(slot.inputs[1], packing_flag(node, 1), Fourth3::kFull);
    // The mask is input 3's channel 0 whatever its link carries.
    const int16_t maskFlag = packing_flag(node, 2);
    m.load(slot.inputs[2], maskFlag >= kInputPacked3 ? int16_t(kInputPacked3) : maskFlag, Fourth3::kChannel0);
    for (int j = 0; j < n; ++j) {
        const Packed in = b.at(j);
        if (in.empty) continue;
        const double mask = raw_value(m, j);
        const double t = mask < gINFINITY ? smooth01(mask * k + p2) : 0.0;
        double s[4];
        for (int c = 0; c < 4; ++c) s[c] = slot.outputs[c][j];
        if (s[0] >= gINFINITY || is_non_finite_sample(s[3])) s[0] = s[1] = s[2] = s[3] = 0.0;
        const double d2 = four ? in.c[3] : 4.0;
        s[3] += t * (d2 - s[3]);
        if (t > 0.0 && !relief) blend_colours(s, in.c, t, false, s);
        const double d = (s[0] - s[0]) + (s[1] - s[1]) + (s[2] - s[2]) + (s[3] - s[3]);
        for (int c = 0; c < 4; ++c) slot.outputs[c][j] = d == 0.0 ? s[c] : gINFINITY;
    }
}

// " Packed Crossfade": A to B by p1, then towards C by p2.
void f34_packedlerp(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    packed3_loop(node, lane, Fourth3::kFull, Fourth3::kFull, Fourth3::kFull,
                 [&](const PackedBlock& A, const PackedBlock& B, const PackedBlock& C, int k, bool relief, double* o) {
        const Packed a = A.at(k), b = B.at(k), c = C.at(k);
        if (a.empty) {
            if (!b.empty) pass(b, o);
            else if (c.empty) return all_empty(o);
            else o[0] = o[1] = o[2] = o[3] = 0.0;
        } else if (b.empty) {
            pass(a, o);
        } else {
            o[3] = a.c[3] + p1 * (b.c[3] - a.c[3]);
            blend_colours(a.c, b.c, p1, relief, o);
        }
        if (c.empty) return;
        o[3] += p2 * (c.c[3] - o[3]);
        blend_colours(o, c.c, p2, relief, o);
    });
}

// " Packed random Mix" with four channels: a planar noise of the pixel (the
// lane's master X and Y) moves input 1 towards input 2 where it is high and
// towards input 3 where it is low, over a soft edge.
void f34_packedRndMix(gfunc* node, short lane) {
    const PackedRndMixWork w = *work_as<PackedRndMixWork>(node);
    const double phase = node->params[1];
    const sfuncSystem* world = component_world(node);
    const KVtables* tables = &world->tables;
    const double* mx = world->lanes[lane].masterInputs[0];
    const double* my = world->lanes[lane].masterInputs[1];
    packed3_loop(node, lane, Fourth3::kZero, Fourth3::kZero, Fourth3::kZero,
                 [&](const PackedBlock& A, const PackedBlock& B, const PackedBlock& C, int k, bool, double* o) {
        const Packed a = A.at(k);
        if (a.c[0] >= gINFINITY) return all_empty(o);
        pass(a, o);
        const double noise = fPerlinNoise2D(tables, w.w2 * mx[k] + phase, w.w2 * my[k]);
        double t = noise * w.w1 - w.w0;
        const PackedBlock* towards = &B;
        if (!(t > 0.0)) {
            t = -noise * w.w1 - w.w0;
            towards = &C;
            if (!(t > 0.0)) return;
        }
        Packed x = towards->at(k);
        if (x.empty) x = Packed{{0.0, 0.0, 0.0, 0.0}, false};
        if (t >= 1.0) return pass(x, o);
        const double u = (3.0 - 2.0 * t) * t * t;
        for (int c = 0; c < 4; ++c) o[c] += u * (x.c[c] - o[c]);
    });
}
