/*
 * Builds and runs the inner trees a holder evaluates and the loop bodies a looper repeats.
 * Preparation comes first: it numbers the loops, points each node's lane inputs at master arrays,
 * father outputs or the holder's inputs, and sends the compile message. The run lists are then
 * drawn from the loop flags this leaves, and the output channels from the last row. For a
 * redirected run, the lane input pointers are swapped for other arrays and put back afterwards, so
 * each Set call needs its matching restore on the same lane.
 */
#include "engine/evaluation/compiled_trees.h"

#include <algorithm>

#include "engine/core/component_kinds.h"
#include "engine/evaluation/evaluation_preparation.h"
#include "engine/evaluation/render_job.h"
#include "engine/core/family_shape.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"

namespace {

// The stored count is clamped so that loops over the nodes stay inside the array whatever the tree
// holds.
int node_count(const smalltree* tree) { return std::clamp<int>(tree->count, 0, kMaxNodes); }

// The first row of a tree: the nodes from index 0 on that share node 0's level.
int first_row_end(const smalltree* tree) {
    const int n = node_count(tree);
    // Levels 0, 0, 1 give 2, and an empty tree gives 0, so callers' loops do nothing.
    int end = 0;
    while (end < n && tree->nodes[end].level == tree->nodes[0].level) ++end;
    return end;
}


// An inner tree of no nodes or of more than a tree holds counts as none.
bool usable_inner(const smalltree* t) { return t && t->count >= 1 && t->count <= kMaxNodes; }

// The inner tree of a holder, or null when the node is no holder or its tree is unusable.
smalltree* inner_of(const gfunc* node) { return node->id == kHolderId && usable_inner(node->innerTree) ? node->innerTree : nullptr; }

// Loops are marked before any wiring, then each node is wired in array order: master inputs first,
// father outputs over them, the holder's inputs last. The tree stays on the prepare path until the
// last message is sent, so a holder in here that leads back to this tree is refused instead of
// recursing without end.
void prepare_inner(sfuncSystem* world, smalltree* inner, gfunc* holder, int feed, int holderInputs) {
    if (!usable_inner(inner) || !holder || !prepare_path_admits(inner)) return;
    const int n = node_count(inner);
    inner->hasLoops = 0;
    for (int i = 0; i < n; ++i) inner->nodes[i].loopFlags = 0;
    short k = 0;
    for (int i = 0; i < n; ++i) {
        gfunc* node = &inner->nodes[i];
        if (!is_loop_starter(node, true)) continue;
        ++k;
        node->loopIndex = k;
        node->loopFlags |= 1u;
        propagateloopflag(inner, node, static_cast<short>(node->level + 1), k, true);
        inner->hasLoops = 1;
    }
    clear_son_marks(inner);
    if (holderInputs == 3) holder->inputKind = 14;
    if (holderInputs == 4) holder->inputKind = 18;
    prepare_path_push(inner);
    for (int i = 0; i < n; ++i) {
        gfunc* node = &inner->nodes[i];
        preparemasterinputs(world, node);
        node->mainTree = 0;
        // preparemasterinputs may have made a master input uniform. Inside a holder the inputs
        // start as varying again, and SetPackinsflag then changes just those that have a father.
        for (int16_t& m : node->inputModes) m = kInputVarying;
        preparerfunc(node, -1);
        SetPackinsflag(node);
        const int inputs = family_input_count(node->type);
        for (int j = 0; j < inputs; ++j) {
            const int s = node->selectors[j];
            // A selector in the holder range was wired to master array 0 by preparemasterinputs
            // and left alone by preparerfunc, so its real source is set here.
            if (s < kSelectorFirstHolderInput || s > kSelectorLast) continue;
            const int h = s - kSelectorFirstHolderInput;
            for (int L = 0; L < kLanes; ++L) node->lanes[L].inputs[j] = holder->lanes[L].inputs[h];
            node->inputModes[j] = holder->inputModes[h];
            if (!feed) continue;
            // A fed input is read sample by sample even where the holder's own input was uniform.
            // Packed modes skip the feed below and keep the holder's pointer.
            if (node->inputModes[j] == kInputUniform) node->inputModes[j] = kInputVarying;
            if (node->inputModes[j] >= kInputPacked3) continue;
            // Feed from the holder's own outputs; the first matching input wins.
            const int moves = std::min(holderInputs, holder->outputKind == 8 ? 2 : 4);
            // Inputs are matched by their lane 0 pointer. If the holder's inputs 1 and 2 share one
            // array, an inner input on the second also matches at o = 0 and reads output 1. With
            // four holder inputs and outputKind 8, just the first two are tried.
            for (int o = 0; o < moves; ++o) {
                if (node->lanes[0].inputs[j] != holder->lanes[0].inputs[o]) continue;
                for (int L = 0; L < kLanes; ++L) node->lanes[L].inputs[j] = holder->lanes[L].outputs[o];
                break;
            }
        }
        // The owner must be set before the message, because build_loop_body finds a starter's
        // nodes through its tree pointer.
        node->world = world;
        node->tree = inner;
        SendHandlerMessage(node, kMsgCompile);
    }
    prepare_path_pop();
    inner->holderFeedFlag = static_cast<int16_t>(feed);
}

}  // namespace

// The last argument is the holder's input count. It limits how many outputs can be fed back, and
// for three or four inputs it also sets the holder's inputKind.
void prepareCTin1(sfuncSystem* w, smalltree* t, gfunc* h, int f) { prepare_inner(w, t, h, f, 1); }
void prepareCTin2(sfuncSystem* w, smalltree* t, gfunc* h, int f) { prepare_inner(w, t, h, f, 2); }
void prepareCTin3(sfuncSystem* w, smalltree* t, gfunc* h, int f) { prepare_inner(w, t, h, f, 3); }
void prepareCTin4(sfuncSystem* w, smalltree* t, gfunc* h, int f) { prepare_inner(w, t, h, f, 4); }

// Relies on the loop flags left by prepare_inner, and must run after that has returned: while the
// tree is on the prepare path the list stays empty. Flag value 1 means below a loop starter but in
// no loop body, which includes an outermost starter itself. Nodes that carry a loop bit go in
// neither group, since their starter runs them. Flags 1, 3, 0, 1 give the list 2, 0, 3.
void prepare_evallist(smalltree* tree, sfuncEvalList* list) {
    list->count = 0;
    if (!usable_inner(tree)) return;
    if (!prepare_path_admits(tree)) return;
    for (int16_t& c : tree->loopCounters) c = 0;
    const int n = node_count(tree);
    for (int i = 0; i < n; ++i) {
        if (tree->nodes[i].loopFlags == 0) list->index[list->count++] = static_cast<int16_t>(i);
        else tree->hasLoops = 1;
    }
    if (!tree->hasLoops) return;
    for (int i = 0; i < n; ++i)
        if (tree->nodes[i].loopFlags == 1) list->index[list->count++] = static_cast<int16_t>(i);
}

// Nodes run in list order, so the list must already place a node after those it reads. Indices
// outside the array and nodes without an eval function are skipped.
void KV_run_evallist(smalltree* tree, const sfuncEvalList* list, short lane) {
    // A block of a stopped render that throws its picture away: its
    // holders' passes and its loops' rounds end here, each at once.
    if (render_block_stopping()) return;
    const int n = std::clamp<int>(list->count, 0, kMaxNodes);
    for (int i = 0; i < n; ++i) {
        const int index = list->index[i];
        if (index < 0 || index >= kMaxNodes) continue;
        gfunc* node = &tree->nodes[index];
        if (node->eval) node->eval(node, lane);
    }
}

// Runs after the inner nodes are prepared, because it reads their output pointers and kinds. The
// channels are listed even when there is no holder to adapt.
void prepareCTout(smalltree* inner, gfunc* holder) {
    if (!usable_inner(inner) || !prepare_path_admits(inner)) return;
    prepareMasterOut(inner);
    const int C = inner->channelCount;
    if (!holder) return;
    const int M = family_output_count(holder->type);
    // A holder type with more outputs than the tree has channels gets the last channel repeated.
    // With C = 1 and M = 3, channels 1 and 2 point at channel 0's array, while channelCount stays
    // 1.
    if (C >= 1)
        for (int ch = C; ch < M && ch < kMaxChannels; ++ch)
            for (int L = 0; L < kLanes; ++L) inner->channels[L][ch] = inner->channels[L][C - 1];
    // With two output nodes, the total and the last node's output count identify the pair: 5 and 2
    // mean 3 + 2, 4 and 2 mean 2 + 2, 4 and 3 mean 1 + 3, 3 and 2 mean 1 + 2. Other pairs leave
    // outputKind as it was.
    if (inner->outputRowCount != 2) return;
    const int last = family_output_count(inner->nodes[node_count(inner) - 1].type);
    if (C == 5 && last == 2) holder->outputKind = 13;
    else if (C == 4 && last == 2) holder->outputKind = 12;
    else if (C == 4 && last == 3) holder->outputKind = 16;
    else if (C == 3 && last == 2) holder->outputKind = 10;
}

void build_loop_body(const gfunc* looper, sfuncEvalList* list) {
    list->count = 0;
    const smalltree* tree = looper->tree;
    // Loop 2 has bit 4, so nodes with flags 5 or 7 belong to its body and one with flags 3 does
    // not. A node in nested loops carries the bit of each.
    const uint32_t bit = loop_bit(looper->loopIndex);
    if (!tree || !bit) return;
    const int count = std::clamp<int>(tree->count, 0, kMaxNodes);
    for (int i = 0; i < count; ++i) {
        const gfunc* g = &tree->nodes[i];
        if (g != looper && (g->loopFlags & bit)) list->index[list->count++] = static_cast<int16_t>(i);
    }
}

// The choice of inputs here must stay in step with Set2inNewInputsTo. An input redirected there
// but left uniform here would be read as one value per block.
void make_redirected_inputs_varying(gfunc* node) {
    if (node->id != kHolderId) {
        node->inputModes[0] = kInputVarying;
        node->inputModes[1] = kInputVarying;
        return;
    }
    smalltree* inner = inner_of(node);
    if (!inner) return;
    const int end = first_row_end(inner);
    for (int i = 0; i < end; ++i) {
        gfunc* g = &inner->nodes[i];
        if (g->selectors[0] == 14) g->inputModes[0] = kInputVarying;
        // A one-input node can take the holder's second input through its only slot; wider nodes
        // are checked at slot 1.
        const int slot = family_input_count(g->type) == 1 ? 0 : 1;
        if (g->selectors[slot] == 15) g->inputModes[slot] = kInputVarying;
    }
}

// For a holder, saved keeps one pointer per holder input, not one per inner node: a later match
// overwrites an earlier one, and Restore2inInputs writes that pointer back to each match. A null
// entry means nothing was replaced.
void Set2inNewInputsTo(short lane, gfunc* node, double* a, double* b, double** saved) {
    if (saved) saved[0] = saved[1] = nullptr;
    if (node->id != kHolderId) {
        if (saved) {
            saved[0] = node->lanes[lane].inputs[0];
            saved[1] = node->lanes[lane].inputs[1];
        }
        node->lanes[lane].inputs[0] = a;
        node->lanes[lane].inputs[1] = b;
        return;
    }
    smalltree* inner = inner_of(node);
    if (!inner) return;
    inner->redirectMarks[lane] = 1;
    const int end = first_row_end(inner);
    for (int i = 0; i < end; ++i) {
        gfunc* g = &inner->nodes[i];
        double** in = g->lanes[lane].inputs;
        if (g->selectors[0] == 14) {
            if (saved) saved[0] = in[0];
            in[0] = a;
        }
        const int slot = family_input_count(g->type) == 1 ? 0 : 1;
        if (g->selectors[slot] == 15) {
            if (saved) saved[1] = in[slot];
            in[slot] = b;
        }
    }
}

// Needs the saved array that Set2inNewInputsTo filled. Null entries leave their input alone, and
// for a holder the lane's redirect mark is cleared as well.
void Restore2inInputs(short lane, gfunc* node, double** saved) {
    if (!saved) return;
    if (node->id != kHolderId) {
        if (saved[0]) node->lanes[lane].inputs[0] = saved[0];
        if (saved[1]) node->lanes[lane].inputs[1] = saved[1];
        return;
    }
    smalltree* inner = inner_of(node);
    if (!inner) return;
    inner->redirectMarks[lane] = 0;
    const int end = first_row_end(inner);
    for (int i = 0; i < end; ++i) {
        gfunc* g = &inner->nodes[i];
        double** in = g->lanes[lane].inputs;
        if (g->selectors[0] == 14 && saved[0]) in[0] = saved[0];
        const int slot = family_input_count(g->type) == 1 ? 0 : 1;
        if (g->selectors[slot] == 15 && saved[1]) in[slot] = saved[1];
    }
}

// Input j of a plain node reads output j of the given slot. In a holder the selector chooses: 14
// to 17 map to outputs 0 to 3, so 16 reads outputs[2]. Saved is not written for a holder, because
// RestoreInputs rebuilds those pointers from the holder itself.
void Set3inNewInputsTo(short lane, gfunc* node, void* laneSlot, double** saved) {
    LaneSlot* source = static_cast<LaneSlot*>(laneSlot);
    if (node->id != kHolderId) {
        for (int j = 0; j < 3; ++j) {
            if (saved) saved[j] = node->lanes[lane].inputs[j];
            node->lanes[lane].inputs[j] = source->outputs[j];
        }
        return;
    }
    smalltree* inner = inner_of(node);
    if (!inner) return;
    inner->redirectMarks[lane] = 1;
    const int end = first_row_end(inner);
    for (int i = 0; i < end; ++i) {
        gfunc* g = &inner->nodes[i];
        const int inputs = std::min(family_input_count(g->type), 3);
        for (int j = 0; j < inputs; ++j) {
            const int s = g->selectors[j];
            if (s >= 14 && s <= 17) g->lanes[lane].inputs[j] = source->outputs[s - 14];
        }
    }
}

// Undoes Set3inNewInputsTo. A plain node gets its saved pointers back; a holder's first row is
// pointed at the holder's own lane inputs again, so the saved array is not needed there.
void RestoreInputs(smalltree*, short lane, gfunc* node, double** saved) {
    if (node->id != kHolderId) {
        if (!saved) return;
        for (int j = 0; j < 3; ++j)
            if (saved[j]) node->lanes[lane].inputs[j] = saved[j];
        return;
    }
    smalltree* inner = inner_of(node);
    if (!inner) return;
    inner->redirectMarks[lane] = 0;
    const int end = first_row_end(inner);
    for (int i = 0; i < end; ++i) {
        gfunc* g = &inner->nodes[i];
        const int inputs = family_input_count(g->type);
        for (int j = 0; j < inputs; ++j) {
            const int s = g->selectors[j];
            if (s >= 14 && s <= 17) g->lanes[lane].inputs[j] = node->lanes[lane].inputs[s - 14];
        }
    }
}

void AddDependancyList(gfunc* node, int16_t* list, short* count) {
    smalltree* tree = node->tree;
    // The node must lie inside its tree's array, or the pointer subtraction below would give no
    // valid index.
    if (!tree || node < tree->nodes || node >= tree->nodes + kMaxNodes) return;
    const int16_t index = static_cast<int16_t>(node - tree->nodes);
    if (std::find(list, list + *count, index) != list + *count) return;
    // A loop starter is neither listed nor followed, so nothing reached solely through it is
    // listed.
    if (is_loop_starter(node) || is_loop_starter(node, true)) return;
    // Fathers are added before the node, so the list can be run from front to back. If D reads B
    // and C, which both read A, the result is A, B, C, D.
    for (gfunc* f : node->fathers)
        if (f) AddDependancyList(f, list, count);
    if (*count < kMaxNodes) list[(*count)++] = index;
}

// The array changes in place, so every reader sees the shift until KV_restore_input is called. A
// second shift before that needs its own saved buffer, or the original samples are lost.
void KV_shift_input(double* array, double step, double saved[kBlock]) {
    for (int k = 0; k < kBlock; ++k) {
        saved[k] = array[k];
        array[k] += step;
    }
}

void KV_restore_input(double* array, const double saved[kBlock]) { std::copy_n(saved, kBlock, array); }
