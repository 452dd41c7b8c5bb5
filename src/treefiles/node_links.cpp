// Commands that move a node, relink its inputs or delete it, without adding
// nodes: each works on the work block and ends through structural_edit_finish.
#include <algorithm>

#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/editing/tree_lifecycle.h"
#include "platform/app_infos.h"
#include "treefiles/edit_commands.h"
#include "treefiles/structural_edit_rows.h"
#include "treefiles/structural_edits.h"

namespace {

constexpr int kMainTreeLastSelector = 13;
constexpr int kMainTreeMasterInputs = 8;

// The record of a father reference: the last record when none carries it.
const filegfunc& father_record(const filesmalltree* block, short ref) {
    return block->nodes[edit_record_index(block, ref)];
}

// The exact record carrying uid, or null.
filegfunc* record_of(filesmalltree* block, short uid) {
    if (uid < 0) return nullptr;
    for (int k = 0; k < edit_count(block); ++k)
        if (block->nodes[k].uid == uid) return &block->nodes[k];
    return nullptr;
}

// The lowest level a record may take: one below its deepest connected father.
int lowest_allowed_level(const filesmalltree* block, const filegfunc& rec) {
    int lowest = 0;
    for (int i = 0; i < record_inputs(rec); ++i)
        if (rec.fathers[i] >= 0 && rec.selectors[i] <= kSelectorFirstMaster - 1)
            lowest = std::max(lowest, father_record(block, rec.fathers[i]).level + 1);
    return lowest;
}

// The level of the nearest son (records from index 1 on, below the edit ids,
// reading uid), or −1 without sons.
int nearest_son_level(const filesmalltree* block, short uid) {
    int nearest = -1;
    for (int k = 1; k < edit_count(block); ++k) {
        const filegfunc& rec = block->nodes[k];
        if (rec.uid >= kFirstEditUid) continue;
        for (int i = 0; i < record_inputs(rec); ++i)
            if (rec.fathers[i] == uid) nearest = nearest < 0 ? rec.level : std::min<int>(nearest, rec.level);
    }
    return nearest;
}

// Whether the record ancestor is reached from rec by following father
// references (rec itself included). Bounded by the records and inputs.
bool reads_from(const filesmalltree* block, short recUid, short ancestorUid) {
    short stack[kMaxNodes * kMaxInputs + 1];
    bool seen[kMaxNodes] = {};
    int top = 0;
    stack[top++] = recUid;
    while (top > 0) {
        const short uid = stack[--top];
        if (uid == ancestorUid) return true;
        const short k = findindexbyuniqid(block->nodes, edit_count(block), uid);
        if (k < 0 || seen[k]) continue;
        seen[k] = true;
        const filegfunc& rec = block->nodes[k];
        for (int i = 0; i < record_inputs(rec); ++i)
            if (rec.fathers[i] >= 0 && rec.selectors[i] >= kSelectorFirstOutput &&
                rec.selectors[i] < kSelectorFirstMaster && top < kMaxNodes * kMaxInputs)
                stack[top++] = rec.fathers[i];
    }
    return false;
}

// The master inputs the connect dialog offers: the main tree's eight, or the
// open compiled tree's holder inputs (four when it has no holder).
short master_input_count() {
    if (!compiled_tree_open_for_editing()) return kMainTreeMasterInputs;
    return static_cast<short>(gCurstreefather ? family_input_count(gCurstreefather->type) : kMaxInputs);
}

// Whether an input reads nothing from a node: selector 0 or a master input.
bool input_free(const filegfunc& rec, int i) { return rec.selectors[i] == 0 || rec.selectors[i] >= kSelectorFirstMaster; }

// The first output of the father no son uses yet; 0 when all are used.
int first_unused_output(const filesmalltree* block, const filegfunc& father) {
    const int m = record_outputs(father);
    bool used[6] = {};
    int first = 0;
    while (first < edit_count(block) && block->nodes[first].uid != father.uid) ++first;
    for (int k = first + 1; k < edit_count(block); ++k) {
        const filegfunc& son = block->nodes[k];
        if (son.uid >= kFirstEditUid) continue;
        for (int i = 0; i < record_inputs(son); ++i)
            if (son.fathers[i] == father.uid && son.selectors[i] >= 1 && son.selectors[i] <= m) used[son.selectors[i]] = true;
    }
    for (int j = 1; j <= m; ++j)
        if (!used[j]) return j;
    return 0;
}

// The linking rules of a drag from father onto son.
void link_by_rule(const filesmalltree* block, filegfunc& son, const filegfunc& father) {
    const int n = record_inputs(son);
    const int m = record_outputs(father);
    const short f = father.uid;
    const auto rule5 = [&] {
        if (m == 1 || 2 * m == n) {
            for (int k = 0; k < n; ++k) link_input(son, k, f, k % m + 1);
        } else {
            for (int k = 0; k < n && k < m; ++k) link_input(son, k, f, k + 1);
        }
    };
    const auto rule3 = [&] {
        const bool hasSons = nearest_son_level(block, f) >= 0;
        const int j = hasSons ? first_unused_output(block, father) : 1;
        if (j > 0) link_input(son, 0, f, j);
        else rule5();
    };
    if (n == 3 && m == 5) {
        for (int k = 0; k < 3; ++k) link_input(son, k, f, k + 3);
    } else if (m == 1 && input_free(son, n - 1)) {
        link_input(son, n - 1, f, 1);
    } else if (n == 1) {
        rule3();
    } else if (n == 4 && m == 2) {
        if (input_free(son, 2)) {
            link_input(son, 2, f, 1);
            link_input(son, 3, f, 2);
        } else {
            for (int k = 0; k < 4; ++k) link_input(son, k, f, k % 2 + 1);
        }
    } else {
        rule5();
    }
}

}  // namespace

short farb_sendLR(smalltree* tree, gfunc* node, short step) {
    const short uid = node_record_uid(tree, node);
    if (uid < 0) return structural_edit_refuse();
    // The live column moves, so the undo is stored first, from the tree as it was.
    structural_edit_accept(tree);
    const int sign = (step > 0) - (step < 0);
    node->column = static_cast<int8_t>(std::clamp(node->column + sign, -127, 127));
    return ArbreRebuild(structural_edit_begin(tree), tree, uid);
}

short farb_sendmainout(smalltree* tree, gfunc* node) {
    const short uid = node_record_uid(tree, node);
    if (uid < 0) return structural_edit_refuse();
    filesmalltree* block = structural_edit_begin(tree);
    if (!fsendtomain(block, tree->outputLevel, uid)) return 0;
    return structural_edit_finish(block, tree, uid);
}

short farb_sendUp(smalltree* tree, gfunc* node) {
    const short uid = node_record_uid(tree, node);
    if (uid < 0) return structural_edit_refuse();
    filesmalltree* block = structural_edit_begin(tree);
    filegfunc& rec = block->nodes[uid];
    if (lowest_allowed_level(block, rec) >= rec.level) return structural_edit_refuse();
    --rec.level;
    farb_Sort(block);
    return structural_edit_finish(block, tree, uid);
}

short farb_sendDown(smalltree* tree, gfunc* node) {
    const short uid = node_record_uid(tree, node);
    if (uid < 0) return structural_edit_refuse();
    filesmalltree* block = structural_edit_begin(tree);
    filegfunc& rec = block->nodes[uid];
    if (rec.level == 0 && !compiled_tree_open_for_editing()) return structural_edit_refuse();
    int limit = tree->outputLevel;
    const int son = nearest_son_level(block, uid);
    if (son >= 0) limit = son - 1;
    if (rec.level >= limit) return structural_edit_refuse();
    ++rec.level;
    farb_Sort(block);
    return structural_edit_finish(block, tree, uid);
}

short farb_UICompact(smalltree* tree, gfunc* node) {
    const short uid = node ? node_record_uid(tree, node) : short{0};
    if (uid < 0 || !tree || tree->count < 1) return structural_edit_refuse();
    filesmalltree* block = structural_edit_begin(tree);
    farb_Compact(block);
    return structural_edit_finish(block, tree, uid);
}

short farb_ChangeMasterInput(smalltree* tree, gfunc* node, short inCompiledTree, short firstSelector) {
    const short uid = node_record_uid(tree, node);
    if (uid < 0) return structural_edit_refuse();
    int last = kMainTreeLastSelector;
    if (inCompiledTree)
        last = kSelectorFirstHolderInput - 1 + (gCurstreefather ? family_input_count(gCurstreefather->type) : kMaxInputs);
    const int first = std::clamp<int>(firstSelector, kSelectorFirstMaster, last);
    filesmalltree* block = structural_edit_begin(tree);
    filegfunc& rec = block->nodes[uid];
    for (int k = 0; k < record_inputs(rec); ++k) link_input(rec, k, -1, std::min(first + k, last));
    return structural_edit_finish(block, tree, uid);
}

short farb_Disconnect(smalltree* tree, gfunc* node) {
    const short uid = node_record_uid(tree, node);
    if (uid < 0) return structural_edit_refuse();
    filesmalltree* block = structural_edit_begin(tree);
    filegfunc& rec = block->nodes[uid];
    const int16_t selectors[kMaxInputs] = {kSelectorFirstMaster, kSelectorFirstMaster + 1, 0, 0};
    for (int i = 0; i < kMaxInputs; ++i) link_input(rec, i, -1, selectors[i]);
    farb_Compact(block);
    return structural_edit_finish(block, tree, uid);
}

namespace {

// Removes the node; each later son that read output c of it takes the
// node's own input (c − 1) modulo `modulus` (a bridge to an input the node
// lacks is freed). Selects nothing.
short remove_node(smalltree* tree, gfunc* node, bool moduloInputs) {
    const short u = node_record_uid(tree, node);
    if (u < 0 || tree->count <= 1) return structural_edit_refuse();
    filesmalltree* block = structural_edit_begin(tree);
    const short n = edit_count(block);
    const filegfunc deleted = block->nodes[u];
    const int m = moduloInputs ? record_inputs(deleted) : record_outputs(deleted);
    for (int k = 0; k < n; ++k) {
        if (k == u) continue;
        filegfunc& rec = block->nodes[k];
        for (int i = 0; i < kMaxInputs; ++i) {
            if (rec.fathers[i] != u) continue;
            const int t = rec.selectors[i] > 0 && rec.selectors[i] < kSelectorFirstMaster ? (rec.selectors[i] - 1) % m : -1;
            // A son after the node takes the node's own input t; any other
            // reference to the node, or a bridge to an input it lacks, is freed.
            if (k > u && rec.uid < kFirstEditUid && t >= 0 && t < record_inputs(deleted))
                link_input(rec, i, deleted.fathers[t], deleted.selectors[t]);
            else
                free_input(rec, i);
        }
    }
    if (block->keptIdA == u) block->keptIdA = -1;
    if (block->keptIdB == u) block->keptIdB = -1;
    std::copy(block->nodes + u + 1, block->nodes + n, block->nodes + u);
    block->count = static_cast<int16_t>(n - 1);
    if (!structural_edit_finish(block, tree, -1)) return 0;
    arb_selectbyID(tree, -1);
    return 1;
}

}  // namespace

short farb_DeleteComp(smalltree* tree, gfunc* node) { return remove_node(tree, node, false); }

short farb_RemoveBridge(smalltree* tree, gfunc* node) { return remove_node(tree, node, true); }

short farb_RecConnectfather(smalltree* tree, gfunc* son, gfunc* father) {
    const short s = node_record_uid(tree, son);
    const short f = father ? node_record_uid(tree, father) : short{-1};
    if (s < 0 || (father && f < 0)) return structural_edit_refuse();
    filesmalltree* block = structural_edit_begin(tree);
    filegfunc* sonRec = &block->nodes[s];
    filegfunc* fatherRec = father ? &block->nodes[f] : record_of(block, sonRec->fathers[0]);
    if (!do_connect_dlog(sonRec, fatherRec, compiled_tree_open_for_editing() ? 1 : 0, master_input_count()))
        return structural_edit_refuse();
    if (!fatherRec) {
        for (int i = 0; i < kMaxInputs; ++i) sonRec->fathers[i] = -1;
        free_dangling_inputs(block, *sonRec);
    } else {
        free_dangling_inputs(block, *sonRec);
        afterchangefather(block, sonRec, fatherRec);
    }
    return structural_edit_finish(block, tree, s);
}

short farb_Changefather(smalltree* tree, gfunc* son, gfunc* father) {
    const short s = node_record_uid(tree, son);
    const short f = node_record_uid(tree, father);
    if (s < 0 || f < 0 || father->level > son->level) return structural_edit_refuse();
    if (isPressed(kKeyOption)) return farb_RecConnectfather(tree, son, father);
    filesmalltree* block = structural_edit_begin(tree);
    // A node cannot feed itself, nor a node it reads from.
    if (reads_from(block, f, s)) return structural_edit_refuse();
    filegfunc& sonRec = block->nodes[s];
    link_by_rule(block, sonRec, block->nodes[f]);
    afterchangefather(block, &sonRec, &block->nodes[f]);
    return structural_edit_finish(block, tree, s);
}
