/*
 * Binds a picture node to its input record, presets outputs, and walks the node array to find,
 * relink or mark the nodes fed by another. Links are read from each node's fathers, so finding
 * sons means scanning the array. propagateEvalflag recurses through arb_findSons and relies on a
 * tree without cycles to come to an end.
 */
#include "engine/evaluation/node_services.h"

#include <algorithm>

#include "engine/core/family_shape.h"
#include "engine/core/world.h"
#include "platform/math_constants.h"

namespace {
constexpr int kMaxSons = 6;
// Keeps the scans inside the array even when count is negative or above kMaxNodes.
int node_count(const smalltree* tree) { return std::clamp<int>(tree->count, 0, kMaxNodes); }
}  // namespace

void prepare_pictmovie_input(gfunc* node, pictinfos* info) {
    node->slot = static_cast<int16_t>(std::clamp<int>(node->slot, 0, kPMInputs - 1));
    PMinput* input = &node->world->inputs[node->slot];
    node->pictInput = input;
    // Without pixels only base is written; the other fields keep what they held, so test base
    // before reading them.
    if (!input->pix.base) {
        info->base = nullptr;
        return;
    }
    info->base = input->pix.base;
    info->rowBytes = static_cast<uint32_t>(input->pix.rowBytes);
    info->width = input->pix.width;
    info->height = input->pix.height;
    info->guardA = info->guardB = kPictGuard;
    // A height of 628 with a first parameter of 2 gives about 200.
    info->scaleA = info->scaleB = input->pix.height / kTwoPi * node->params[0];
    info->grey8 = input->pix.depth == 8;
    info->borrowed = input->kind == kKindBorrowedPicture;
    info->alpha = input->pix.alpha;
    info->movie = input->frameCount > 0 && input->kind != 0;
}

void KV_assignoutputvalues(gfunc* node, double value) {
    for (LaneSlot& lane : node->lanes)
        for (int k = 0; k < kBlock; ++k) {
            lane.outputs[0][k] = lane.outputs[1][k] = lane.outputs[2][k] = value;
            lane.outputs[3][k] = lane.outputs[4][k] = -value;
        }
}

int arb_findSons(smalltree* tree, gfunc* node, int, gfunc** sons) {
    int n = 0;
    const int count = node_count(tree);
    for (int i = 0; i < count && n < kMaxSons; ++i) {
        gfunc* g = &tree->nodes[i];
        if (std::find(g->fathers, g->fathers + kMaxInputs, node) != g->fathers + kMaxInputs) sons[n++] = g;
    }
    return n;
}

void arb_reconnect(smalltree* tree, gfunc* from, gfunc* to) {
    const int count = node_count(tree);
    for (int i = 0; i < count; ++i) {
        gfunc* g = &tree->nodes[i];
        // The nodes share one array, so comparing addresses compares positions.
        if (g <= from) continue;
        for (gfunc*& f : g->fathers)
            if (f == from) f = to;
    }
}

void propagateEvalflag(smalltree* tree, gfunc* node, unsigned char value) {
    gfunc* sons[kMaxSons];
    const int n = arb_findSons(tree, node, 0, sons);
    for (int i = 0; i < n; ++i) {
        // Returns rather than skips: sons marked earlier keep the value, while this call leaves
        // this son and the later ones alone.
        if (family_input_count(sons[i]->type) == 4) return;
        sons[i]->evalFlag = value;
        propagateEvalflag(tree, sons[i], value);
    }
}
