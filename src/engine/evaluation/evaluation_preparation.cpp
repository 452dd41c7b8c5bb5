/*
 * Brings a tree into the state a render evaluates. A structure change numbers the loops, wires
 * each input to an array, works out how it is read and lists the output channels; a parameter
 * change just passes the view offsets down again. Both passes go through the nodes in array order
 * and use what earlier nodes left in their fields, so fathers must stand before their sons. A
 * per-thread path of the trees in progress stops holders that contain themselves.
 */
#include "engine/evaluation/evaluation_preparation.h"

#include <algorithm>

#include "engine/core/component_kinds.h"
#include "engine/core/family_shape.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/evaluation/node_services.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/core/compiled_tree_shape.h"
#include "noise/octave_drivers.h"

namespace {

// The holders being prepared, per thread: the sound prepares its private
// world on its own thread while the main world may be prepared for a render.
thread_local const smalltree* gPath[kMaxHolderDepth];
// Number of entries in use; what lies beyond it in gPath is stale and is not searched.
thread_local int gPathDepth = 0;

int node_count(const smalltree* tree) { return std::clamp<int>(tree->count, 0, kMaxNodes); }

// Also the size of the array propagateloopflag passes to find_sons, which stops at this many sons.
constexpr int kMaxSons = 6;

// Links are stored from son to father, so the whole tree is searched. The break counts a son once
// even when it reads the node through several inputs.
int find_sons(smalltree* tree, const gfunc* node, gfunc** sons) {
    int n = 0;
    const int count = node_count(tree);
    for (int i = 0; i < count && n < kMaxSons; ++i) {
        gfunc* g = &tree->nodes[i];
        for (gfunc* f : g->fathers)
            if (f == node) {
                sons[n++] = g;
                break;
            }
    }
    return n;
}

bool is_single_output(int16_t type) { return family_output_count(type) == 1; }

}  // namespace

bool prepare_path_contains(const smalltree* tree) {
    return std::find(gPath, gPath + gPathDepth, tree) != gPath + gPathDepth;
}
bool prepare_path_admits(const smalltree* tree) {
    return tree && gPathDepth < kMaxHolderDepth && !prepare_path_contains(tree);
}
// Check prepare_path_admits before pushing a nested tree. A push onto a full path adds nothing,
// and the matching pop would then remove an outer tree's entry.
void prepare_path_push(const smalltree* tree) {
    if (gPathDepth < kMaxHolderDepth) gPath[gPathDepth++] = tree;
}
void prepare_path_pop() {
    if (gPathDepth > 0) --gPathDepth;
}

// Follows every branch below node and keeps the loop bit just on paths that reach a loop end. For
// loop 1, whose bit is 2, a chain of starter, A, end, B finishes with flags 1, 3, 3, 1: the end
// still belongs to the body and B does not.
int propagateloopflag(smalltree* tree, gfunc* node, short depth, short loop, bool set) {
    gfunc* sons[kMaxSons];
    const int n = find_sons(tree, node, sons);
    if (n == 0) return -1;
    const uint32_t bit = loop_bit(loop);
    bool reached = false;
    const short next = static_cast<short>(depth + 1);
    for (int i = 0; i < n; ++i) {
        gfunc* son = sons[i];
        if (set) son->loopFlags |= bit;
        else son->loopFlags &= ~bit;
        // Bit 0 records that the node lies below a starter and stays when the loop bit is removed.
        // prepare_evallist uses it to run such nodes after those outside loops.
        son->loopFlags |= 1u;
        if (is_loop_end(son)) {
            reached = true;
            // The walk goes on past the end with set off, so that the nodes after it lose the bit.
            propagateloopflag(tree, son, next, loop, false);
        } else if (propagateloopflag(tree, son, next, loop, set) < 1) {
            // No loop end lies below this son, so it and its whole branch leave the loop;
            // otherwise they would be repeated as part of the body.
            son->loopFlags &= ~bit;
            propagateloopflag(tree, son, next, loop, false);
        } else {
            reached = true;
        }
    }
    return reached ? 1 : 0;
}

int16_t default_master_selector(const gfunc* node, int input) {
    switch (input) {
        case 0: return 6;
        case 1: return 7;
        // With inputKind 12 the third and fourth inputs repeat selectors 6 and 7, so they read the
        // same arrays as the first two.
        case 2: return node->inputKind == 12 ? 6 : 8;
        case 3: return node->inputKind == 12 ? 7 : 9;
        default: return kSelectorUnset;
    }
}

void settle_master_selectors(gfunc* node) {
    for (int i = 0; i < kMaxInputs; ++i)
        if (node->selectors[i] == kSelectorUnset) node->selectors[i] = default_master_selector(node, i);
}

// Writes every input, whatever its selector, so it must run before the father and holder wiring
// that overrides it. Selectors 6 to 13 pick master arrays 0 to 7, the first three varying and the
// rest uniform: 12 gives array 6, uniform. Other selectors get array 0 for the time being.
void preparemasterinputs(sfuncSystem* world, gfunc* node) {
    const bool companion = world->masterInputMode == 3 && gKorvaneWorld && gKorvaneWorld->programFlag;
    settle_master_selectors(node);
    for (int i = 0; i < kMaxInputs; ++i) {
        const int s = node->selectors[i];
        int array = 0;
        int16_t mode = kInputVarying;
        if (s >= 6 && s <= 13) {
            array = s - 6;
            mode = s <= 8 ? kInputVarying : kInputUniform;
            // In this mode selectors 10 and 11 read arrays 0 and 1 sample by sample, in place of
            // the uniform arrays 4 and 5.
            if (companion && (s == 10 || s == 11)) {
                array = s - 10;
                mode = kInputVarying;
            }
        }
        for (int L = 0; L < kLanes; ++L) node->lanes[L].inputs[i] = world->lanes[L].masterInputs[array];
        node->inputModes[i] = mode;
    }
}

void preparerfunc(gfunc* node, short lane) {
    const int inputs = family_input_count(node->type);
    for (int i = 0; i < inputs; ++i) {
        gfunc* father = node->fathers[i];
        if (!father) continue;
        // With one input and one father output there is nothing to choose, so a full wiring resets
        // the selector to 1. Wiring a single lane leaves selectors as they are.
        if (lane < 0 && inputs == 1 && is_single_output(father->type)) node->selectors[i] = 1;
        const int s = node->selectors[i];
        // Selector s reads output s - 1 of the father. Any other selector keeps its earlier
        // wiring, even when a father is linked.
        if (s < 1 || s > 5) continue;
        if (lane < 0) {
            for (int L = 0; L < kLanes; ++L) node->lanes[L].inputs[i] = father->lanes[L].outputs[s - 1];
        } else if (lane < kLanes) {
            node->lanes[lane].inputs[i] = father->lanes[lane].outputs[s - 1];
        }
    }
}

// Reads each father's outputKind and input modes, so the fathers must have been through this step
// already. Inputs without a father keep the mode they had.
void SetPackinsflag(gfunc* node) {
    for (int i = 0; i < kMaxInputs; ++i) {
        const gfunc* f = node->fathers[i];
        if (!f) continue;
        const int s = node->selectors[i];
        const KindCode k = f->outputKind;
        const int outs = family_output_count(f->type);
        int16_t mode = kInputVarying;
        // Kinds 2 and 3 carry over as the mode itself. The cases below find outputs that are
        // uniform: of a two-output father of kind 4 whose second input is uniform, output 2 is
        // uniform and output 1 is varying.
        if (k == 2 || k == 3) mode = static_cast<int16_t>(k);
        else if (f->type == kF11 && f->inputModes[0] == kInputUniform) mode = kInputUniform;
        else if (outs == 1 && k == 0) mode = kInputUniform;
        else if (outs == 2 && s == 2 && k == 4 && f->inputModes[1] == kInputUniform) mode = kInputUniform;
        else if (outs == 3 && s == 3 && k == 9) mode = kInputUniform;
        node->inputModes[i] = mode;
        // A father that passes packing on hands its own packed input mode to this node, overriding
        // the mode just chosen.
        if (i < 3 && component_has(f, kFactPassesPacking) && f->inputModes[0] >= kInputPacked3)
            node->inputModes[i] = f->inputModes[0];
    }
    // The node's outputKind takes the packed mode too, so its sons see it when their turn comes.
    if (component_has(node, kFactPassesPacking) && node->inputModes[0] >= kInputPacked3)
        node->outputKind = node->inputModes[0];
}

// Points the input straight at the inner tree's channel array, in place of the holder output that
// preparerfunc chose; selector 1 is channel 0. It runs after SetPackinsflag, which would overwrite
// the mode, and needs the holder's channels to be listed already. Channels of kinds other than 2
// and 3 keep the normal wiring.
void SetCTPackinsflag(gfunc* node) {
    const int inputs = family_input_count(node->type);
    for (int i = 0; i < inputs; ++i) {
        const gfunc* f = node->fathers[i];
        if (!f || f->id != kHolderId || !f->innerTree) continue;
        const smalltree* inner = f->innerTree;
        if (inner->count < 1 || inner->count > kMaxNodes) continue;
        const int ch = node->selectors[i] - 1;
        if (ch < 0 || ch >= kMaxChannels || ch >= inner->channelCount) continue;
        const int kind = inner->channelKinds[ch];
        if (kind != 2 && kind != 3) continue;
        for (int L = 0; L < kLanes; ++L) node->lanes[L].inputs[i] = inner->channels[L][ch];
        node->inputModes[i] = static_cast<int16_t>(kind);
    }
}

// The output row is the run of nodes at the end that share the last node's level; levels 0, 0, 1,
// 2, 2 give masterIndex 3 and two output nodes. An empty tree gets master 0 and no channels. The
// kinds can change during wiring, so this runs after it.
void prepareMasterOut(smalltree* tree) {
    const int n = node_count(tree);
    int first = std::max(n - 1, 0);
    while (first > 0 && tree->nodes[first - 1].level == tree->nodes[n - 1].level) --first;
    tree->masterIndex = static_cast<int16_t>(n > 0 ? first : 0);
    tree->outputRowCount = static_cast<int16_t>(n > 0 ? n - first : 1);
    tree->masterOutputCount = static_cast<int16_t>(n > 0 ? family_output_count(tree->nodes[first].type) : 1);
    int channels = 0;
    for (int i = first, row = 0; i < n; ++i, ++row) {
        gfunc* node = &tree->nodes[i];
        if (row < kMaxOutputRow) tree->outputRowKinds[row] = static_cast<uint8_t>(node->outputKind);
        const int outs = family_output_count(node->type);
        // Channels are numbered across the row: nodes with three outputs and one output fill
        // channels 0 to 2 and 3. Pointers are stored, not samples, so the channels follow what the
        // nodes compute later.
        for (int o = 0; o < outs && channels < kMaxChannels; ++o, ++channels) {
            tree->channelKinds[channels] = static_cast<uint8_t>(node->outputKind);
            for (int L = 0; L < kLanes; ++L) tree->channels[L][channels] = node->lanes[L].outputs[o];
        }
    }
    tree->channelCount = static_cast<int16_t>(channels);
}

void clear_son_marks(smalltree* tree) {
    const int n = node_count(tree);
    for (int i = 0; i < n; ++i)
        if (tree->nodes[i].evalFlag == kEvalBySon) tree->nodes[i].evalFlag = kEvalNormal;
}

void preparetree(smalltree* tree) {
    // The cast requires the tree to be the world's own main tree; inner trees go through
    // prepare_inner instead.
    sfuncSystem* world = static_cast<sfuncSystem*>(tree);
    const int n = node_count(tree);
    tree->hasLoops = 0;
    for (int i = 0; i < n; ++i) tree->nodes[i].loopFlags = 0;
    // Loop numbers start at 1 in array order. From 32 on loop_bit gives 0, so those nodes are
    // marked as below a loop but belong to no body.
    short k = 0;
    for (int i = 0; i < n; ++i) {
        gfunc* node = &tree->nodes[i];
        if (!is_loop_starter(node)) continue;
        ++k;
        node->loopIndex = k;
        node->loopFlags |= 1u;
        propagateloopflag(tree, node, static_cast<short>(node->level + 1), k, true);
        tree->hasLoops = 1;
    }
    // This has to come before the compile messages, which set the marks again; clearing afterwards
    // would lose them.
    clear_son_marks(tree);
    prepare_path_push(tree);
    for (int i = 0; i < n; ++i) {
        gfunc* node = &tree->nodes[i];
        preparemasterinputs(world, node);
        node->world = world;
        node->tree = tree;
        node->mainTree = 1;
        if (node->level != 0) {
            preparerfunc(node, -1);
            SetPackinsflag(node);
        } else {
            // First-row nodes keep their master inputs, but the second is read sample by sample
            // even if its selector gave a uniform array.
            node->inputModes[1] = kInputVarying;
        }
        SetCTPackinsflag(node);
        SendHandlerMessage(node, kMsgCompile);
    }
    prepare_path_pop();
    prepareMasterOut(tree);
}

void prepareParams4render(smalltree* tree, sfuncSystem* world, double ox, double oy, double oz) {
    if (world) {
        // Cleared before each pass so that the search below starts afresh and no node from an
        // earlier pass remains.
        world->firstOffsetNode = nullptr;
        world->firstOffsetZ = 0.0;
    }
    prepare_path_push(tree);
    const int n = node_count(tree);
    for (int i = 0; i < n; ++i) {
        gfunc* node = &tree->nodes[i];
        double off[3] = {ox, oy, oz};
        const gfunc* f1 = node->fathers[0];
        const gfunc* f2 = node->fathers[1];
        const gfunc* f3 = node->fathers[2];
        if (f1) std::copy(f1->offsets, f1->offsets + 3, off);
        const uint32_t facts = component_facts(node->type, node->id);
        // A second father that shifts the view, read through its first output, supplies all three
        // offsets in place of the first father.
        if (f2 && node->selectors[1] == 1 && component_has(f2, kFactShiftsViewXY | kFactShiftsViewXYZ))
            std::copy(f2->offsets, f2->offsets + 3, off);
        // Each axis follows its own father: offsets (1,2,3), (4,5,6) and (7,8,9) from three
        // fathers combine to (1,5,9).
        if (!(facts & kFactOffsetsFromInput1)) {
            if (f2) off[1] = f2->offsets[1];
            if (f3) off[2] = f3->offsets[2];
        }
        // Records the first view-shifting node in array order on levels 0 and 1. Inner trees are
        // passed a null world, so their nodes are not considered.
        const bool mayBeFirst = world && !world->firstOffsetNode && node->level <= 1;
        if (node->id == kHolderId) {
            // The inner tree starts from the offsets that reach the holder, and the path check
            // ends the recursion for a tree nested in itself.
            if (node->innerTree && node->innerTree->count <= kMaxNodes && prepare_path_admits(node->innerTree))
                prepareParams4render(node->innerTree, nullptr, off[0], off[1], off[2]);
        } else if (facts & kFactShiftsSelectedAxis) {
            const int s = node->selectors[0];
            // The selector names the axis as well as the father's output: with selector 2,
            // params[0] is added to the y offset.
            if (f1 && s >= 1 && s <= 3) off[s - 1] += node->params[0];
        } else if (facts & kFactShiftsViewXYZ) {
            for (int j = 0; j < 3; ++j) off[j] += node->params[j];
            if (mayBeFirst) {
                world->firstOffsetNode = node;
                world->firstOffsetZ = node->params[2];
            }
        } else if (facts & kFactShiftsViewXY) {
            off[0] += node->params[1];
            off[1] += node->params[2];
            if (mayBeFirst) {
                world->firstOffsetNode = node;
                world->firstOffsetZ = 0.0;
            }
        }
        std::copy(off, off + 3, node->offsets);
        for (LaneSlot& lane : node->lanes) lane.recursion = 0;
        if (node->evalFlag != kEvalNormal) KV_assignoutputvalues(node, 0.0);
        SendHandlerMessage(node, kMsgPrepare);
    }
    prepare_path_pop();
}

namespace {

void clear_block_empty_flags(smalltree* tree) {
    if (!tree) return;
    const int n = node_count(tree);
    for (int i = 0; i < n; ++i)
        for (LaneSlot& lane : tree->nodes[i].lanes) lane.recursion = 0;
}

}  // namespace

// Lane 0 holds the octave count that counts; it is read before the loop and copied to the other
// lanes.
void KV_prepare_lanes(sfuncSystem* world) {
    const int16_t octaves = world->lanes[0].fractal.octaves;
    for (LaneRecord& lane : world->lanes) {
        fractalsinfos& f = lane.fractal;
        f.flag = 0;
        f.octaves = octaves;
        f.tables = &world->tables;
        f.colors = nullptr;
        Korvane_DefaultFractGlobals(&f);
    }
    clear_block_empty_flags(world);
    for (int i = 0; i < std::clamp<int>(world->compiledCount, 0, kMaxCompiledTrees); ++i)
        clear_block_empty_flags(world->compiled[i]);
}

// The lanes are reset on every call, even when neither change flag is set. An empty tree returns
// before the flags are read, so they stay set until there are nodes to prepare.
int KV_prepare_evaluation(sfuncSystem* world, int /*flag*/) {
    KV_prepare_lanes(world);
    const int n = node_count(world);
    if (n == 0) return 0;
    // New wiring also needs a new parameter pass, so this branch does both and clears both flags.
    // The master node is looked up after preparetree because that sets masterIndex.
    if (world->structureChanged) {
        preparetree(world);
        world->version = kTreeVersion;
        gfunc* master = &world->nodes[world->masterIndex];
        gfunc* shadeDefault = master;
        // A master of type kF43 with a fourth father passes that father to the search in place of
        // itself.
        if (master->type == kF43 && master->fathers[3]) shadeDefault = master->fathers[3];
        search_RenderingInputs(world, shadeDefault);
        world->structureChanged = 0;
        prepareParams4render(world, world, 0, 0, 0);
        world->paramsChanged = 0;
    } else if (world->paramsChanged) {
        prepareParams4render(world, world, 0, 0, 0);
        world->paramsChanged = 0;
    }
    const gfunc* master = &world->nodes[world->masterIndex];
    // Worked out on each call, outside the flag branches, so a different colorFuncIndex takes
    // effect without a structure or parameter change.
    world->alphaOutput =
        (family_output_count(master->type) == 4 && (world->colorFuncIndex == 12 || world->colorFuncIndex == 13)) ? 1 : 0;
    return master->type;
}
