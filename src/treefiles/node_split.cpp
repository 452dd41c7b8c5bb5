// Split: a node becomes two simpler components that share its inputs; the
// sons reading the outputs the retyped node no longer has move to the new one.
#include "engine/core/tree.h"
#include "treefiles/edit_commands.h"
#include "treefiles/structural_edit_rows.h"
#include "treefiles/structural_edits.h"

namespace {

constexpr int16_t kRetypedUid = 76;  // the kept record rebuilds as a new node

// How an input of N or M is filled from the node's inputs as they were.
enum Take : int8_t { kNone, kIn1, kIn2, kIn2Cleared, kIn3, kIn4, kIn4Cleared };

struct SplitRow {
    int16_t nType, nId;
    Take nInputs[3];
    int16_t mType, mId;
    Take mInputs[2];
    int8_t moves[2][2];  // son output k → output m of M; {0, 0} ends
};

constexpr SplitRow kRotatePair = {kF22, 3, {kIn1, kIn2Cleared}, kF22, 3, {kIn3, kIn4Cleared}, {{3, 1}, {4, 2}}};

// The row for a node of I inputs and O outputs (output kind 16 is colour
// with alpha); null for a shape with no row (f41, one input).
const SplitRow* split_row(int inputs, int outputs, bool rgba) {
    static constexpr SplitRow k4x4Rgba = {kF33, 1, {kIn1, kIn2, kIn3}, kF11, 0, {kIn4}, {{4, 1}}};
    static constexpr SplitRow k4x3 = {kF22, 3, {kIn1, kIn2Cleared}, kF21, 0, {kIn3, kIn4Cleared}, {{3, 1}}};
    static constexpr SplitRow k4x2 = {kF21, 0, {kIn1, kIn2Cleared}, kF21, 0, {kIn3, kIn4Cleared}, {{2, 1}}};
    static constexpr SplitRow k3x4 = {kF23, 0, {kIn1, kIn2Cleared}, kF11, 0, {kIn3}, {{4, 1}}};
    static constexpr SplitRow k3x3 = {kF22, 3, {kIn1, kIn2Cleared}, kF11, 0, {kIn3}, {{3, 1}}};
    static constexpr SplitRow k3x2 = {kF21, 0, {kIn1, kIn2Cleared}, kF11, 0, {kIn3}, {{2, 1}}};
    static constexpr SplitRow k2x3 = {kF22, 3, {kIn1, kIn2Cleared}, kF11, 0, {kIn2}, {{3, 1}}};
    static constexpr SplitRow k2x2 = {kF11, 0, {kIn1}, kF11, 0, {kIn2}, {{2, 1}}};
    static constexpr SplitRow k2x4Rgba = {kF23, 0, {kIn1, kIn2Cleared}, kF21, 11, {kIn1, kIn2Cleared}, {{4, 1}}};
    static constexpr SplitRow k2x4 = {kF22, 3, {kIn1, kIn2Cleared}, kF22, 3, {kIn1, kIn2Cleared}, {{3, 1}, {4, 2}}};
    switch (inputs) {
        case 4:
            if (outputs == 4) return rgba ? &k4x4Rgba : &kRotatePair;
            if (outputs == 3) return &k4x3;
            if (outputs == 2) return &k4x2;
            return nullptr;  // f41: never offered, refused
        case 3:
            return outputs == 4 ? &k3x4 : outputs == 3 ? &k3x3 : &k3x2;
        case 2:
            if (outputs == 3) return &k2x3;
            if (outputs <= 2) return &k2x2;
            return rgba ? &k2x4Rgba : &k2x4;
        default:
            return nullptr;
    }
}

void fill(filegfunc& rec, const filegfunc& node, int16_t type, int16_t id, const Take* takes, int count) {
    make_new_record(rec, type, id, rec.uid);
    for (int i = 0; i < count; ++i) {
        const Take t = takes[i];
        if (t == kNone) continue;
        const int from = t == kIn1 ? 0 : (t == kIn2 || t == kIn2Cleared) ? 1 : t == kIn3 ? 2 : 3;
        const bool cleared = t == kIn2Cleared || t == kIn4Cleared;
        const short father = cleared && node.selectors[from] == 0 ? short{-1} : node.fathers[from];
        link_input(rec, i, father, node.selectors[from]);
    }
}

}  // namespace

int farb_Split(smalltree* tree, gfunc* node) {
    const short u = node_record_uid(tree, node);
    if (u < 0) return structural_edit_refuse();
    const SplitRow* row =
        split_row(family_input_count(node->type), family_output_count(node->type), node->outputKind == 16);
    if (!row) return structural_edit_refuse();

    filesmalltree* block = structural_edit_begin(tree);
    const filegfunc kept = block->nodes[u];
    filegfunc* m = farb_insertentry(block, u, kInsertBesideShift);
    if (!m) return structural_edit_refuse();
    m->uid = kNewRecordUid;
    filegfunc& n = block->nodes[u];
    fill(n, kept, row->nType, row->nId, row->nInputs, 3);
    fill(*m, kept, row->mType, row->mId, row->mInputs, 2);
    free_dangling_inputs(block, n);
    free_dangling_inputs(block, *m);

    for (const auto& move : row->moves)
        if (move[0] > 0) move_son_links(block, u, move[0], kNewRecordUid, move[1]);
    n.column = static_cast<uint8_t>(n.column - 1);
    m->column = static_cast<uint8_t>(m->column - 1);

    // N rebuilds as a new node with its defaults; whatever read the node
    // still reads N, and the kept ids follow it.
    const short count = edit_count(block);
    for (int k = 0; k < count; ++k) {
        filegfunc& rec = block->nodes[k];
        if (rec.uid == u) rec.uid = kRetypedUid;
        for (int16_t& f : rec.fathers)
            if (f == u) f = kRetypedUid;
    }
    if (block->keptIdA == u) block->keptIdA = kRetypedUid;
    if (block->keptIdB == u) block->keptIdB = kRetypedUid;
    // A son left on an output N no longer has (a five-output node's fifth) reads nothing.
    for (int k = 0; k < count; ++k) free_dangling_inputs(block, block->nodes[k]);
    return structural_edit_finish(block, tree, kNewRecordUid);
}
