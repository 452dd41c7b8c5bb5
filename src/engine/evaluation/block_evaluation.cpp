#include "engine/evaluation/block_evaluation.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/shading/colour_functions.h"
#include "engine/core/family_groups.h"
#include "engine/core/family_shape.h"
#include "engine/core/world.h"
#include "platform/numeric.h"

ColourShaders gColourShaders = {cfunc_Color_DirectRGB, cfunc_Color_Geographic, cfunc_ColorGlobalShade,
                                 cfunc_ColordepthCue};

namespace {

sfuncSystem* world_of(smalltree* tree) { return static_cast<sfuncSystem*>(tree); }

int node_count(const smalltree* tree) { return std::clamp<int>(tree->count, 0, kMaxNodes); }

inline void run(gfunc* node, short lane) {
    if (node->eval) node->eval(node, lane);
}

inline bool empty(double v) { return v >= kEmptyThreshold; }

// Whether any sample of the block is empty: one straight pass, so the usual
// block without empty samples costs no branch per sample. The compiler keeps
// the plain loop's compares one at a time; the vector compare gives the same
// answer (NaN is not empty either way) in four instructions.
[[gnu::always_inline]] inline bool any_empty(const double* v) {
#if defined(__SSE2__)
    static_assert(kBlock == 8);
    const __m128d t = _mm_set1_pd(kEmptyThreshold);
    auto pair = [&](int k) { return _mm_cmpge_pd(_mm_loadu_pd(v + k), t); };
    const __m128d a = _mm_or_pd(pair(0), pair(2)), b = _mm_or_pd(pair(4), pair(6));
    return _mm_movemask_pd(_mm_or_pd(a, b)) != 0;
#else
    bool any = false;
    for (int k = 0; k < kBlock; ++k) any |= empty(v[k]);
    return any;
#endif
}

[[gnu::always_inline]] inline void repair(gfunc* node, short lane) {
    LaneSlot& s = node->lanes[lane];
    switch (node->outputKind) {
        case 16:
            for (int k = 0; k < kBlock; ++k) s.outputs[3][k] = empty(s.outputs[3][k]) ? -8.0 : s.outputs[3][k];
            [[fallthrough]];
        case 14: {
            if (!any_empty(s.outputs[0])) break;
            const sfuncSystem* world = node->world;
            const normalcolor bg = world ? world->shadingColours[0] : normalcolor{};
            const double r = bg.red * kByteToColour, g = bg.green * kByteToColour, b = bg.blue * kByteToColour;
            for (int k = 0; k < kBlock; ++k)
                if (empty(s.outputs[0][k])) {
                    s.outputs[0][k] = r;
                    s.outputs[1][k] = g;
                    s.outputs[2][k] = b;
                }
            break;
        }
        case 1:
            for (int k = 0; k < kBlock; ++k) s.outputs[0][k] = empty(s.outputs[0][k]) ? 0.0 : s.outputs[0][k];
            break;
        default: break;
    }
}

// Evaluates and repairs the output-row nodes from index `from` up to `end`.
[[gnu::always_inline]] inline void output_row(smalltree* tree, short lane, int from, int end) {
    for (int i = from; i < end; ++i) {
        gfunc* node = &tree->nodes[i];
        if (node->loopFlags > 1) continue;
        run(node, lane);
        repair(node, lane);
    }
}

[[gnu::always_inline]] inline void run_master(smalltree* tree, short lane) {
    gfunc* master = &tree->nodes[tree->masterIndex];
    if (master->loopFlags <= 1) run(master, lane);
}

const double* height_array(gfunc* master, short lane) {
    const LaneSlot& s = master->lanes[lane];
    return (master->outputKind == 16 || master->outputKind == 11) ? s.outputs[3] : s.outputs[0];
}

uint32_t scale_channel(uint32_t px, int shift, double f) {
    const int32_t v = std::min<int32_t>(255, sat_trunc_i32(((px >> shift) & 0xFFu) * f));
    return uint32_t(v) << shift;
}

}  // namespace

namespace {

// The bodies of the exported calls below, forced inline so that a block
// costs one call from the render's row loop and then only the nodes' own
// indirect calls.
[[gnu::always_inline]] inline void set_block_coordinates(sfuncSystem* world, short lane, double x0, double step,
                                                         int64_t first, double y) {
    double* X = world->lanes[lane].masterInputs[0];
    double* Y = world->lanes[lane].masterInputs[1];
    // Below 2^52 the column converts exactly and first + k is the same whole
    // number in doubles, so the conversion is done once and the loop vectorises.
    if (first > -(int64_t(1) << 52) && first < (int64_t(1) << 52)) {
        static constexpr double kIndex[kBlock] = {0, 1, 2, 3, 4, 5, 6, 7};
        const double base = double(first);
#pragma GCC unroll 8
        for (int k = 0; k < kBlock; ++k) X[k] = x0 + (base + kIndex[k]) * step;
    } else {
        for (int k = 0; k < kBlock; ++k) X[k] = x0 + double(first + k) * step;
    }
    for (int k = 0; k < kBlock; ++k) Y[k] = y;
}

// What the block passes read of the tree and the world. Only the
// preparation writes these, never a block, so a run of blocks reads them
// once: after each node's call the compiler would otherwise load them again.
struct BlockPlan {
    int passEnd;    // the node pass runs the nodes before this (the master)
    int rowStart;   // the output row: the master and the nodes after it
    int rowEnd;
    bool loops;
    gfunc* master;
    void (*shade)(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
    void (*globalShade)(sfuncSystem* world, short lane, uint32_t* pixels);
    void (*depthCue)(sfuncSystem* world, short lane, uint32_t* pixels, double strength);
    double depthCueStrength;
};

[[gnu::always_inline]] inline BlockPlan plan_of(smalltree* tree) {
    sfuncSystem* world = world_of(tree);
    BlockPlan plan{};
    plan.rowEnd = node_count(tree);
    plan.passEnd = std::clamp<int>(tree->masterIndex, 0, plan.rowEnd);
    plan.rowStart = tree->masterIndex;
    plan.loops = tree->hasLoops != 0;
    plan.master = &tree->nodes[tree->masterIndex];
    if (uses_direct_rgb(plan.master) && gColourShaders.directRGB) plan.shade = gColourShaders.directRGB;
    else plan.shade = world->colorFunc;
    if (world->globalShading) plan.globalShade = gColourShaders.globalShade;
    if (world->depthCueMode > 0) {
        plan.depthCue = gColourShaders.depthCue;
        plan.depthCueStrength = world->depthCueMode * 0.5;
    }
    return plan;
}

// The lane's per-sample scratch starts every pass cleared: a block's values
// then never depend on which block the lane evaluated before it, so the
// picture is the same at any band count and in any order of the pieces.
[[gnu::always_inline]] inline void clear_lane_scratch(fractalsinfos& f) {
    for (double& s : f.scratch) s = 0.0;
    f.weightsum = 0.0;
    f.result = 0.0;
}

// Every node before `master`, by the loop and evaluation-flag rules.
[[gnu::always_inline]] inline void node_pass(smalltree* tree, short lane, int master, bool loops) {
    sfuncSystem* world = world_of(tree);
    clear_lane_scratch(world->lanes[lane].fractal);
    // Written only when set: the counters of all lanes share a cache line.
    if (tree->loopCounters[lane]) tree->loopCounters[lane] = 0;
    if (!loops) {
        const bool heightOnly = world->lanes[lane].fractal.flag != 0;
        for (int i = 0; i < master; ++i) {
            gfunc* node = &tree->nodes[i];
            if (node->evalFlag >= kEvalBySon || (heightOnly && node->evalFlag == kEvalColourOnly)) continue;
            run(node, lane);
        }
        return;
    }
    int16_t deferred[kMaxNodes];
    int count = 0;
    for (int i = 0; i < master; ++i) {
        gfunc* node = &tree->nodes[i];
        if (node->loopFlags == 0) run(node, lane);
        else if (node->loopFlags == 1) deferred[count++] = static_cast<int16_t>(i);
    }
    for (int j = 0; j < count; ++j) run(&tree->nodes[deferred[j]], lane);
}

[[gnu::always_inline]] inline void node_pass(smalltree* tree, short lane) {
    node_pass(tree, lane, std::clamp<int>(tree->masterIndex, 0, node_count(tree)), tree->hasLoops != 0);
}

[[gnu::always_inline]] inline void shader_evaluate(smalltree* tree, short lane, uint32_t* pixels,
                                                   const BlockPlan& plan) {
    sfuncSystem* world = world_of(tree);
    node_pass(tree, lane, plan.passEnd, plan.loops);
    output_row(tree, lane, plan.rowStart, plan.rowEnd);
    if (plan.shade) plan.shade(plan.master, lane, world, pixels);
    if (plan.globalShade) plan.globalShade(world, lane, pixels);
    if (plan.depthCue) plan.depthCue(world, lane, pixels, plan.depthCueStrength);
}

// The relief variant of the colour functions 14 and 15: the block again a
// little off its place, heights only, the difference shading the pixels.
[[gnu::noinline]] void relief_evaluate(smalltree* tree, short lane, uint32_t* pixels) {
    sfuncSystem* world = world_of(tree);
    int16_t& heightOnly = world->lanes[lane].fractal.flag;
    const int index = world->colorFuncIndex;
    gfunc* master = &tree->nodes[tree->masterIndex];
    heightOnly = index == 14 ? 1 : 0;
    node_pass(tree, lane);
    run_master(tree, lane);
    // The first-pass heights stay here: a five-output master would overwrite
    // its own output 5 in the second pass.
    double kept[kBlock];
    std::copy_n(height_array(master, lane), kBlock, kept);
    if (index == 14) {
        if (gColourShaders.geographic) gColourShaders.geographic(kept, pixels);
    } else if (gColourShaders.directRGB) {
        gColourShaders.directRGB(master, lane, world, pixels);
    } else if (world->colorFunc) {
        world->colorFunc(master, lane, world, pixels);
    }
    double* X = world->lanes[lane].masterInputs[0];
    double* Y = world->lanes[lane].masterInputs[1];
    for (int k = 0; k < kBlock; ++k) {
        X[k] += 1e-6;
        Y[k] += 5e-7;
    }
    heightOnly = 1;
    node_pass(tree, lane);
    run_master(tree, lane);
    heightOnly = 0;
    const double* H = height_array(master, lane);
    const double gain = std::bit_cast<double>(kReliefGainBits);
    for (int k = 0; k < kBlock; ++k) {
        double f = (kept[k] - H[k]) * gain + 0.78;
        const uint32_t alpha = pixels[k] & 0xFF000000u;
        if (!(f > 0.0)) {
            pixels[k] = alpha;
            continue;
        }
        f = std::min(f, 1.4);
        pixels[k] = alpha | scale_channel(pixels[k], 16, f) | scale_channel(pixels[k], 8, f) |
                    scale_channel(pixels[k], 0, f);
    }
    if (world->globalShading) {
        output_row(tree, lane, tree->masterIndex + 1, node_count(tree));
        if (gColourShaders.globalShade) gColourShaders.globalShade(world, lane, pixels);
    }
}

// Whether the world's colouring is the relief variant.
[[gnu::always_inline]] inline bool relief(const sfuncSystem* world) {
    const int index = world->colorFuncIndex;
    return world->samplesPerCall > 1 && (index == 14 || index == 15);
}

[[gnu::always_inline]] inline void plain_evaluate_filled(smalltree* tree, short lane, uint32_t* pixels,
                                                         const BlockPlan& plan) {
    world_of(tree)->lanes[lane].fractal.flag = 0;
    shader_evaluate(tree, lane, pixels, plan);
}

[[gnu::always_inline]] inline void color_evaluate_filled(smalltree* tree, short lane, uint32_t* pixels) {
    if (relief(world_of(tree))) relief_evaluate(tree, lane, pixels);
    else plain_evaluate_filled(tree, lane, pixels, plan_of(tree));
}

}  // namespace

void KV_set_block_coordinates(sfuncSystem* world, short lane, double x0, double step, int64_t first, double y) {
    set_block_coordinates(world, lane, x0, step, first, y);
}

void KV_node_pass(smalltree* tree, short lane) { node_pass(tree, lane); }

void KV_tree_pass(smalltree* tree, short lane) {
    node_pass(tree, lane);
    const int n = node_count(tree);
    for (int i = std::max<int>(tree->masterIndex, 0); i < n; ++i) {
        gfunc* node = &tree->nodes[i];
        if (node->loopFlags <= 1) run(node, lane);
    }
}

void KVshader_evaluate(smalltree* tree, short lane, uint32_t* pixels) {
    shader_evaluate(tree, lane, pixels, plan_of(tree));
}

void KVcolor_evaluate_filled(smalltree* tree, short lane, uint32_t* pixels) {
    color_evaluate_filled(tree, lane, pixels);
}

namespace {
// One block from its coordinates: the calls the render's row loops make.
template <typename Out, void (*Filled)(smalltree*, short, Out*)>
[[gnu::always_inline]] inline void evaluate_at(smalltree* tree, short lane, double x0, double step, int64_t first,
                                               double y, Out* out) {
    set_block_coordinates(world_of(tree), lane, x0, step, first, y);
    Filled(tree, lane, out);
}
}  // namespace

void KVcolor_evaluate_at(smalltree* tree, short lane, double x0, double step, int64_t first, double y,
                         uint32_t* pixels) {
    evaluate_at<uint32_t, color_evaluate_filled>(tree, lane, x0, step, first, y, pixels);
}

void KVcolor_evaluate_blocks(smalltree* tree, short lane, double x0, double step, int64_t first, int blocks, double y,
                             uint32_t* pixels) {
    sfuncSystem* world = world_of(tree);
    if (relief(world)) {
        for (int b = 0; b < blocks; ++b)
            evaluate_at<uint32_t, color_evaluate_filled>(tree, lane, x0, step, first + int64_t(b) * kBlock, y,
                                                         pixels + std::ptrdiff_t(b) * kBlock);
        return;
    }
    const BlockPlan plan = plan_of(tree);
    for (int b = 0; b < blocks; ++b) {
        set_block_coordinates(world, lane, x0, step, first + int64_t(b) * kBlock, y);
        plain_evaluate_filled(tree, lane, pixels + std::ptrdiff_t(b) * kBlock, plan);
    }
}

void KVcolor_evaluate(smalltree* tree, short lane, double x, double dx, double y, uint32_t* pixels) {
    KVcolor_evaluate_at(tree, lane, x, dx, 0, y, pixels);
}

uint16_t height_of_value(double value) {
    const double v = value * 4095.875;
    if (v < 0) return 0;
    if (v > 65535) return 65535;
    return static_cast<uint16_t>(sat_trunc_i32(v));
}

namespace {
[[gnu::always_inline]] inline void heightmap_evaluate_filled(smalltree* tree, short lane, uint16_t* heights) {
    sfuncSystem* world = world_of(tree);
    world->lanes[lane].fractal.flag = 1;
    node_pass(tree, lane);
    run_master(tree, lane);
    gfunc* master = &tree->nodes[tree->masterIndex];
    const LaneSlot& s = master->lanes[lane];
    const double* v = (master->outputKind == 16 || family_output_count(master->type) == 4) ? s.outputs[3] : s.outputs[0];
    for (int k = 0; k < kBlock; ++k) heights[k] = height_of_value(v[k]);
}
}  // namespace

void KVheightmap_evaluate_filled(smalltree* tree, short lane, uint16_t* heights) {
    heightmap_evaluate_filled(tree, lane, heights);
}

void KVheightmap_evaluate_at(smalltree* tree, short lane, double x0, double step, int64_t first, double y,
                             uint16_t* heights) {
    evaluate_at<uint16_t, heightmap_evaluate_filled>(tree, lane, x0, step, first, y, heights);
}

void KVheightmap_evaluate(smalltree* tree, short lane, double x, double dx, double y, uint16_t* heights) {
    KVheightmap_evaluate_at(tree, lane, x, dx, 0, y, heights);
}
