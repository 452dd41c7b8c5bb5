// The f33 members that read more than their three input values: the depth
// sort of packed links, the ring-conditioned z, the two slicers that march
// a ray through the field of the node feeding input 3, the normal of the
// sub-tree feeding it, and the family's compiled-tree holder.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "components/shared/block_length.h"
#include "components/shared/compiled_tree_holder.h"
#include "components/shared/memory_restart.h"
#include "components/shared/packed_colour.h"
#include "components/spatial/f33_block.h"
#include "components/spatial/f33_components.h"
#include "engine/core/family_shape.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/evaluation/compiled_trees.h"
#include "noise/fractals_info.h"
#include "platform/math_constants.h"

namespace {

// The slicers' own loops run at least 2 and at most 200 slices, whatever
// octave count the lane holds (a count from a document may be 0 or less).
constexpr int kFewestSlices = 2;
constexpr int kMostSlices = 200;
// The normal's difference step.
constexpr double kNormalStep = 0.0005;

// The number of slices of a lane.
int slice_count(const gfunc* node, short lane) {
    return std::clamp<int>(component_world(node)->lanes[lane].fractal.octaves, kFewestSlices, kMostSlices);
}

// The node feeding input 3 when it belongs to the family type, else null.
gfunc* field_feeder(const gfunc* node, int16_t type) {
    gfunc* f = node->fathers[2];
    return f && f->type == type ? f : nullptr;
}

// Message 7 of the slicers: the feeder is left to this node by the render pass.
void mark_feeder(gfunc* node, int16_t type) {
    if (gfunc* f = field_feeder(node, type)) f->evalFlag = kEvalBySon;
}

// The point passed on as it is.
inline void pass_point(double x, double y, double z, double* o) {
    o[0] = x;
    o[1] = y;
    o[2] = z;
}

// A copy of a value that tests nothing: NaN and ±∞ become `gINFINITY`.
inline double kept(double v) { return is_non_finite_sample(v) ? gINFINITY : v; }

}  // namespace

// ---------------------------------------------------------------------------
// " Packed Depth sort"

void f33_zcompare(gfunc* node, short lane) { packed_depth_sort(node, lane, 3); }

// ---------------------------------------------------------------------------
// " Conditional z set": z kept inside the ring, output 3 remembered across
// the passes of an enclosing loop and cleared on the first.

void f33_levelset(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    double* zo = slot.outputs[2];
    if (memory_restarts(node, lane)) std::fill(zo, zo + n, 0.0);
    const double p1 = node->params[0], p2 = node->params[1];
    const double outer = p1 * p1, inner = (p2 - 0.125) * outer;
    for (int k = 0; k < n; ++k) {
        const double x = slot.inputs[0][k], y = slot.inputs[1][k], z = slot.inputs[2][k];
        slot.outputs[0][k] = kept(x);
        slot.outputs[1][k] = kept(y);
        const double r2 = x * x + y * y;
        if (inner < r2 && r2 < outer) zo[k] = kept(z);
    }
}

void f33_levelset_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgConvert && node->params[1] < 0.0) node->params[1] = 0.0;
}

// ---------------------------------------------------------------------------
// The slicers. For the duration of one call the feeding node's lane inputs
// read the slicer's own arrays; every pointer changed is put back before the
// call returns.

namespace {

// Lane input pointers changed for one call, to be put back one by one.
struct Redirection {
    gfunc* nodes[kMaxNodes];
    double* saved[kMaxNodes][kMaxInputs];
    int count = 0;

    void save(gfunc* g, short lane) {
        nodes[count] = g;
        std::copy(g->lanes[lane].inputs, g->lanes[lane].inputs + kMaxInputs, saved[count]);
        ++count;
    }
    void restore(short lane) {
        for (int i = count - 1; i >= 0; --i)
            std::copy(saved[i], saved[i] + kMaxInputs, nodes[i]->lanes[lane].inputs);
        count = 0;
    }
};

// Points inputs 1 to 3 of g (as many as it has) at X, Y, Z.
void point_inputs(gfunc* g, short lane, double* const xyz[3]) {
    const int inputs = std::min(family_input_count(g->type), 3);
    for (int j = 0; j < inputs; ++j) g->lanes[lane].inputs[j] = xyz[j];
}

// The density node reads X, Y, Z: itself, or, for a holder, the first-level
// nodes of its inner tree. With exactly two of them a one-input node in
// second place reads Z; with exactly three a one-input node in second place
// reads Y and one in third place Z. A holder without an inner tree passes
// its own inputs on, so those are redirected.
void redirect_density(gfunc* feeder, short lane, double* const xyz[3], Redirection& r) {
    smalltree* inner = feeder->id == kHolderId ? feeder->innerTree : nullptr;
    if (!inner || inner->count < 1 || inner->count > kMaxNodes) {
        r.save(feeder, lane);
        point_inputs(feeder, lane, xyz);
        return;
    }
    int end = 1;
    while (end < inner->count && inner->nodes[end].level == inner->nodes[0].level) ++end;
    for (int i = 0; i < end; ++i) {
        gfunc* g = &inner->nodes[i];
        r.save(g, lane);
        const bool single = family_input_count(g->type) == 1;
        if (single && end == 2 && i == 1) g->lanes[lane].inputs[0] = xyz[2];
        else if (single && end == 3 && i >= 1) g->lanes[lane].inputs[0] = xyz[i];
        else point_inputs(g, lane, xyz);
    }
}

}  // namespace

// " 3D density slices": the first point of the ray where the density of the
// f31 node feeding input 3 exceeds the surface level.
void f33_3dfield(gfunc* node, short lane) {
    gfunc* density = field_feeder(node, kF31);
    if (!density) {
        f33_loop(node, lane, pass_point);
        return;
    }
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const double ox = node->offsets[0], oy = node->offsets[1], oz = node->offsets[2];
    const double H = component_world(node)->firstOffsetZ;
    const double s = p1 / kFourPi;
    alignas(64) double xyz[3][kBlock] = {};
    double* const arrays[3] = {xyz[0], xyz[1], xyz[2]};
    double xo[kBlock], yo[kBlock], zo[kBlock];
    bool done[kBlock] = {};
    int left = 0;
    for (int k = 0; k < n; ++k) {
        const double x = slot.inputs[0][k], y = slot.inputs[1][k], z = slot.inputs[2][k];
        zo[k] = gINFINITY;
        if (spatial_sample_empty(x, y, z)) {
            xo[k] = yo[k] = gINFINITY;
            xyz[0][k] = gINFINITY;
            done[k] = true;
            continue;
        }
        xyz[0][k] = 0.0;
        xo[k] = (x - ox) * s;
        yo[k] = (y - oy) * s;
        ++left;
    }
    for (int k = n; k < kBlock; ++k) xyz[0][k] = gINFINITY;
    Redirection r;
    redirect_density(density, lane, arrays, r);
    const int N = slice_count(node, lane);
    const double step = 2.0 * kPi / N;
    const double start = (oz - 16.0 + p3) * p1;
    const double* level = density->lanes[lane].outputs[0];
    for (int i = 0; left > 0; ++i) {
        const double t = -kPi + i * step;
        if (!(t < kPi)) break;
        const double d = t - start;
        if (!(d > 0.0)) continue;
        for (int k = 0; k < n; ++k) {
            if (done[k]) continue;
            xyz[0][k] = d * xo[k] + ox * p1;
            xyz[1][k] = d * yo[k] + oy * p1;
            xyz[2][k] = t;
        }
        density->eval(density, lane);
        for (int k = 0; k < n; ++k) {
            if (done[k] || !(level[k] < gINFINITY && level[k] > p2)) continue;
            xo[k] = xyz[0][k];
            yo[k] = xyz[1][k];
            zo[k] = H - 16.0 + d;
            xyz[0][k] = gINFINITY;
            done[k] = true;
            --left;
        }
    }
    r.restore(lane);
    for (int k = 0; k < n; ++k) {
        double o[3] = {done[k] ? xo[k] : gINFINITY, yo[k], zo[k]};
        if (any_non_finite(o)) o[0] = o[1] = o[2] = gINFINITY;
        for (int c = 0; c < 3; ++c) slot.outputs[c][k] = o[c];
    }
}

void f33_3dfield_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile) mark_feeder(node, kF31);
}

// " 3D elevation slices": the first point of the ray below the height field
// of the f21 node feeding input 3; the height at the hit is left in that
// node's output 1 for the nodes that read it.
void f33_2dfield(gfunc* node, short lane) {
    gfunc* height = field_feeder(node, kF21);
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    if (!height) {
        f33_loop(node, lane, [=](double x, double y, double z, double* o) {
            o[0] = x;
            o[1] = y;
            o[2] = z + p3;
        });
        return;
    }
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const double ox = node->offsets[0], oy = node->offsets[1], oz = node->offsets[2];
    const double H = component_world(node)->firstOffsetZ;
    alignas(64) double X[kBlock], T[kBlock] = {};
    double xo[kBlock], yo[kBlock], zo[kBlock], kept_h[kBlock];
    bool done[kBlock] = {}, hit[kBlock] = {};
    int left = 0;
    for (int k = 0; k < n; ++k) {
        const double x = slot.inputs[0][k], y = slot.inputs[1][k], z = slot.inputs[2][k];
        zo[k] = gINFINITY;
        if (spatial_sample_empty(x, y, z)) {
            xo[k] = yo[k] = X[k] = gINFINITY;
            done[k] = true;
            continue;
        }
        X[k] = 0.0;
        xo[k] = x - ox;
        yo[k] = (y - oy) - kFourPi * p2;
        ++left;
    }
    for (int k = n; k < kBlock; ++k) X[k] = gINFINITY;
    double* saved[2] = {nullptr, nullptr};
    Set2inNewInputsTo(lane, height, X, T, saved);
    const int N = slice_count(node, lane);
    const double g = std::max(0.0, (4.0 - p2) * 0.00625);
    const double v = oz - 16.0 + p3, c = oy - p2 * v;
    const double* h = height->lanes[lane].outputs[0];
    double step = 2.0 * kPi / N;
    for (double t = -2.0 * kPi; t < 2.0 * kPi && left > 0; t += step, step += g) {
        const double d = (t - v) / kFourPi;
        if (!(d > 0.0)) continue;
        for (int k = 0; k < n; ++k) {
            if (done[k]) continue;
            T[k] = t;
            X[k] = p1 * (d * xo[k] + ox);
        }
        height->eval(height, lane);
        for (int k = 0; k < n; ++k) {
            if (done[k] || !(h[k] < gINFINITY)) continue;
            const double e = d * yo[k] + c;
            if (!(h[k] > p1 * e + 2.0)) continue;
            yo[k] = e;
            xo[k] = d * xo[k] + ox;
            zo[k] = kFourPi * d + H - 16.0;
            kept_h[k] = h[k];
            X[k] = gINFINITY;
            done[k] = hit[k] = true;
            --left;
        }
    }
    Restore2inInputs(lane, height, saved);
    double* ho = height->lanes[lane].outputs[0];
    for (int k = 0; k < n; ++k) {
        double o[3] = {hit[k] ? xo[k] : gINFINITY, yo[k], zo[k]};
        if (any_non_finite(o)) o[0] = o[1] = o[2] = gINFINITY;
        for (int j = 0; j < 3; ++j) slot.outputs[j][k] = o[j];
        ho[k] = hit[k] ? kept_h[k] : gINFINITY;
    }
}

void f33_2dfield_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile) mark_feeder(node, kF21);
}

// ---------------------------------------------------------------------------
// " 3D Normal": the sub-tree feeding it evaluated again with the first
// listed node's input 1, then its input 2, moved by a small step.

namespace {

struct NormalWork {
    sfuncEvalList list;
};

// A listed node, or null for an index outside the tree.
gfunc* listed_node(gfunc* node, int i) {
    const int16_t index = work_as<NormalWork>(node)->list.index[i];
    return index >= 0 && index < kMaxNodes ? &node->tree->nodes[index] : nullptr;
}

// The listed nodes' lane outputs, put back once the shifted evaluations are
// done, so every other reader of them sees the unshifted values again.
struct KeptOutputs {
    double outputs[kMaxNodes][kMaxOutputs][kBlock];
};

// This node's inputs after the list ran with the given array moved by the
// step; the array is put back exactly. Without an array, the inputs as they are.
void shifted_inputs(gfunc* node, short lane, double* moved, double out[3][kBlock]) {
    double saved[kBlock];
    if (moved) {
        KV_shift_input(moved, kNormalStep, saved);
        KV_run_evallist(node->tree, &work_as<NormalWork>(node)->list, lane);
    }
    for (int c = 0; c < 3; ++c) std::copy_n(node->lanes[lane].inputs[c], kBlock, out[c]);
    if (moved) KV_restore_input(moved, saved);
}

}  // namespace

void f33_derivative(gfunc* node, short lane) {
    const NormalWork& w = *work_as<NormalWork>(node);
    const int listed = std::clamp<int>(w.list.count, 0, kMaxNodes);
    gfunc* first = node->tree && node->fathers[0] && listed > 0 ? listed_node(node, 0) : nullptr;
    if (!first) {
        f33_loop(node, lane, pass_point);
        return;
    }
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    double a[3][kBlock], p[3][kBlock], q[3][kBlock];
    for (int c = 0; c < 3; ++c) std::copy_n(slot.inputs[c], kBlock, a[c]);
    KeptOutputs kept_outputs;
    for (int i = 0; i < listed; ++i)
        if (gfunc* g = listed_node(node, i)) std::memcpy(kept_outputs.outputs[i], g->lanes[lane].outputs, sizeof kept_outputs.outputs[i]);
    const int inputs = family_input_count(first->type);
    double** in = first->lanes[lane].inputs;
    shifted_inputs(node, lane, inputs >= 1 ? in[0] : nullptr, p);
    shifted_inputs(node, lane, inputs >= 2 ? in[1] : nullptr, q);
    for (int i = 0; i < listed; ++i)
        if (gfunc* g = listed_node(node, i)) std::memcpy(g->lanes[lane].outputs, kept_outputs.outputs[i], sizeof kept_outputs.outputs[i]);
    const double m = node->params[0] + 2.0, e = node->params[1] * 2.5e-7;
    for (int k = 0; k < n; ++k) {
        double o[3];
        if (spatial_sample_empty(a[0][k], a[1][k], a[2][k])) {
            o[0] = o[1] = o[2] = gINFINITY;
        } else if (is_empty_sample(p[0][k]) || is_empty_sample(q[0][k])) {
            o[0] = o[1] = o[2] = 0.0;
        } else {
            const double dX = p[0][k] - a[0][k], dZx = p[2][k] - a[2][k], dZy = q[2][k] - a[2][k];
            const double s = m / std::sqrt(dX * dX + dZx * dZx + dZy * dZy + e);
            o[0] = dZx * s;
            o[1] = dZy * s;
            o[2] = dX * s;
            // No slope to measure (a zero length with no distribution): the zero normal.
            if (any_non_finite(o)) o[0] = o[1] = o[2] = 0.0;
        }
        for (int c = 0; c < 3; ++c) slot.outputs[c][k] = o[c];
    }
}

// Message 7 lists the nodes feeding inputs 1, 2 and 3 (each father once).
void f33_derivative_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgCompile) return;
    sfuncEvalList& list = work_as<NormalWork>(node)->list;
    list.count = 0;
    gfunc* const* f = node->fathers;
    if (!node->tree || !f[0]) return;
    short count = 0;
    AddDependancyList(f[0], list.index, &count);
    if (f[1] && f[1] != f[0]) AddDependancyList(f[1], list.index, &count);
    if (f[2] && f[2] != f[1]) AddDependancyList(f[2], list.index, &count);
    list.count = count;
}

// ---------------------------------------------------------------------------
// The compiled-tree holder: R + 1 passes, each moving the three values
// towards the inner tree's result by Blend, from the holder's outputs
// (option mode 0, the inner tree reading them) or from its inputs (mode 1).

namespace {

constexpr HolderPasses kF33HolderPasses{128, true};

}  // namespace

void f33_recurtree(gfunc* node, short lane) {
    if (!holder_ready(node, lane)) {
        spatial_copy<3>(node, lane);
        return;
    }
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    smalltree* inner = node->innerTree;
    const bool feedback = inner->holderFeedFlag == 1;
    if (holder_seeds_outputs(node, lane)) {
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < n; ++k) slot.outputs[c][k] = holder_kept(slot.inputs[c][k]);
    }
    const double w = node->params[0];
    const double* t[3];
    for (int c = 0; c < 3; ++c) t[c] = inner->channels[lane][c] ? inner->channels[lane][c] : inner->channels[lane][0];
    holder_run(node, lane, HolderPasses{kF33HolderPasses.maxPass, feedback}, [&](int) {
        for (int k = 0; k < n; ++k) {
            const double b1 = feedback ? slot.outputs[0][k] : slot.inputs[0][k];
            const double b2 = feedback ? slot.outputs[1][k] : slot.inputs[1][k];
            const double b3 = feedback ? slot.outputs[2][k] : slot.inputs[2][k];
            slot.outputs[2][k] = holder_blend(b3, t[2][k], w);
            if (is_empty_sample(t[0][k])) {
                slot.outputs[0][k] = slot.outputs[1][k] = gINFINITY;
            } else {
                slot.outputs[0][k] = holder_blend(b1, t[0][k], w);
                slot.outputs[1][k] = holder_blend(b2, t[1][k], w);
            }
        }
    });
}

// Message 6 makes the option mode 0 or 1; message 7 clamps Recursion into
// 0..128 (Blend is left as it is) and wires the inner tree, to the holder's
// outputs in option mode 0.
void f33_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgDefaults) node->optionMode = node->optionMode ? 1 : 0;
    if (message != kMsgCompile) return;
    holder_compile(node, HolderPasses{kF33HolderPasses.maxPass, node->optionMode == 0});
}
