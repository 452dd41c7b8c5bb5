/*
 * Edits a tree through its record form and puts the result back into the live tree.
 * structural_edit_begin fills the shared work block, the insert, sort and compact primitives
 * change it, and structural_edit_finish checks it, stores undo and calls ArbreRebuild. Checks run
 * on a copy, so a refused block is caught before undo is stored or memory freed. Records are found
 * by unique id, because their indexes change with each insertion or sort.
 */
#include "treefiles/structural_edits.h"

#include <algorithm>
#include <memory>

#include "engine/core/component_memory.h"
#include "engine/editing/editor_services.h"
#include "engine/editing/form_check.h"
#include "engine/core/registry.h"
#include "engine/editing/tree_file_bridge.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "platform/sys_beep.h"
#include "treefiles/edit_commands.h"
#include "treefiles/structural_edit_rows.h"

filesmalltree* edit_work_block(sfuncSystem* world) {
    void* at = world->fileScratch;
    size_t room = sizeof world->fileScratch;
    // The scratch is a byte buffer; the block needs its own alignment inside it.
    static_assert(sizeof(filesmalltree) + alignof(filesmalltree) <= kFileScratchBytes);
    // Every call places the block in the same buffer, so beginning a second edit overwrites the
    // records of the first.
    return ::new (std::align(alignof(filesmalltree), sizeof(filesmalltree), at, room)) filesmalltree;
}

filesmalltree* structural_edit_begin(smalltree* tree) {
    filesmalltree* block = edit_work_block(gKorvaneWorld);
    arb_2_farb(tree, block, tree->keyCount);
    return block;
}

void structural_edit_accept(smalltree* tree) { KVarb_storeUndo(tree, 3); }

short structural_edit_refuse() {
    SysBeep(1);
    return 0;
}

short edit_record_index(const filesmalltree* block, short uid) {
    const short n = edit_count(block);
    const short last = static_cast<short>(n - 1);
    if (uid < 0 || n == 0) return last;
    const short k = findindexbyuniqid(block->nodes, n, uid);
    // The found record must really carry the id; with five records and an unknown id the result is
    // 4, the last index.
    return (k >= 0 && block->nodes[k].uid == uid) ? k : last;
}

namespace {

// A holder of the main tree takes the compiled tree of its slot, clamped into
// the table; with an empty table it keeps its slot (never −1) and no tree.
void attach_compiled_trees(sfuncSystem* world) {
    const int held = std::clamp<int>(world->compiledCount, 0, kMaxCompiledTrees);
    const int n = std::clamp<int>(world->count, 0, kMaxNodes);
    for (int k = 0; k < n; ++k) {
        gfunc& node = world->nodes[k];
        if (node.id != kHolderId) continue;
        if (held == 0) {
            node.slot = std::max<int16_t>(node.slot, 0);
            node.innerTree = nullptr;
            continue;
        }
        // With three trees held, slot 7 becomes 2, so the table is never read past its filled
        // part.
        node.slot = static_cast<int16_t>(std::clamp<int>(node.slot, 0, held - 1));
        node.innerTree = world->compiled[node.slot];
    }
}

}  // namespace

short ArbreRebuild(filesmalltree* block, smalltree* tree, short selectId) {
    block->nodes[0].level = 0;
    block->version = kTreeVersion;
    sfuncSystem* world = gKorvaneWorld;
    // The main tree is the world itself, so comparing addresses tells it from a compiled tree.
    const bool mainTree = tree == static_cast<smalltree*>(world);
    // The form check runs before anything is freed, so a refused block
    // leaves the tree exactly as it was.
    {
        // Checked on a copy because the form check may alter the records it is given.
        auto probe = std::make_unique<filesmalltree>(*block);
        if (check_filesmalltree(probe.get()) == kFormRefused) return 0;
    }
    // Must precede the rebuild, while the old nodes are still there to be traversed.
    arb_TraverseAll(tree, arb_TP_deletegfuncauxmem, nullptr);
    if (arb_rebuild(block, tree, kTreeVersion) == kFormRefused) return 0;

    if (mainTree) {
        // Holders get their compiled trees back before the selection and the servicing of changes
        // use the rebuilt nodes.
        attach_compiled_trees(world);
        if (selectId >= 0) arb_selectbyID(tree, selectId);
        arb_ServiceChanges(world, 1);
        return 1;
    }
    // Selected before the ids are reset, since selectId is an id from the block.
    if (selectId >= 0) arb_selectbyID(tree, selectId);
    arb_resetUniqIDs(tree, 1);
    if (compiled_tree_open_for_editing() && gCurstreefather && gCurstreefather->innerTree == tree)
        fix_holder_family(tree, gCurstreefather);
    world->structureChanged = 1;
    return 1;
}

namespace {

// Levels and order the rebuild cannot take as they are: the form check would
// squash a record above the last level or cut a link to a later record, so
// the command is refused instead of changing into something else.
bool block_keeps_its_shape(const filesmalltree* block) {
    const short n = edit_count(block);
    for (int k = 0; k < n; ++k) {
        const filegfunc& rec = block->nodes[k];
        // Levels 0 to 13 pass; 14 is refused.
        if (rec.level >= kEditLevels) return false;
        for (int i = 0; i < record_inputs(rec); ++i) {
            if (rec.fathers[i] < 0 || rec.selectors[i] < kSelectorFirstOutput || rec.selectors[i] >= kSelectorFirstMaster)
                continue;
            // A father at the same index is the record itself, so >= refuses a self link as well
            // as a link to a later record.
            if (findindexbyuniqid(block->nodes, n, rec.fathers[i]) >= k) return false;
        }
    }
    return true;
}

}  // namespace

short structural_edit_finish(filesmalltree* block, smalltree* tree, short selectId) {
    if (edit_count(block) == 0 || !block_keeps_its_shape(block)) return structural_edit_refuse();
    {
        auto probe = std::make_unique<filesmalltree>(*block);
        // Level and version are set as ArbreRebuild will set them, so both checks judge the same
        // block.
        probe->nodes[0].level = 0;
        probe->version = kTreeVersion;
        if (check_filesmalltree(probe.get()) == kFormRefused) return structural_edit_refuse();
    }
    // Stored after the checks, so a refusal here leaves undo alone, and before the rebuild, while
    // the tree still has its old state.
    structural_edit_accept(tree);
    return ArbreRebuild(block, tree, selectId);
}

filegfunc* farb_insertentry(filesmalltree* block, short referenceId, short mode) {
    const short n = edit_count(block);
    if (n >= kMaxNodes || n == 0 || mode < kInsertBefore || mode > kInsertRowBelow) return nullptr;
    filegfunc* rec = block->nodes;
    const short r = edit_record_index(block, referenceId);
    const uint8_t L = rec[r].level;
    // Copies from the end so that no record is overwritten before it has moved. Afterwards rec[p]
    // still holds its old content, which is why callers get a copy of a neighbour. With p equal to
    // n nothing is copied and rec[n] must be filled in full.
    const auto shift_from = [&](int p) {
        for (int k = n - 1; k >= p; --k) rec[k + 1] = rec[k];
        block->count = static_cast<int16_t>(n + 1);
    };
    switch (mode) {
        case kInsertBefore:
            shift_from(r);
            return &rec[r];
        case kInsertBesideShift:
            // With row columns 2, 4, 6 and the reference at 2, the others move to 6 and 8 and the
            // new record takes the free 4.
            for (int k = r + 1; k < n; ++k)
                if (rec[k].level == L) rec[k].column = static_cast<uint8_t>(rec[k].column + 2);
            [[fallthrough]];
        case kInsertBeside:
            shift_from(r);
            rec[r + 1].column = static_cast<uint8_t>(rec[r + 1].column + 2);
            return &rec[r + 1];
        case kInsertAbove: {
            // Only records from the reference on go one level deeper, so row mates standing before
            // it stay on L beside the new record.
            for (int k = r; k < n; ++k)
                if (rec[k].level >= L) ++rec[k].level;
            const filegfunc copy = rec[r];
            int p = r;
            for (int skipped = 0; skipped < 4 && p > 0 && rec[p - 1].level == copy.level; ++skipped) --p;
            shift_from(p);
            rec[p] = copy;
            rec[p].level = L;
            return &rec[p];
        }
        case kInsertBelow: {
            // Opens an empty level under the reference: with L = 2, levels 3 and 5 become 4 and 6,
            // and the new record takes 3.
            for (int k = 0; k < n; ++k)
                if (rec[k].level > L) ++rec[k].level;
            int p = r + 1;
            // Passes at most four row mates, so the new record normally lands behind the
            // reference's row.
            for (int skipped = 0; skipped < 4 && p < n && rec[p].level == L; ++skipped) ++p;
            const filegfunc copy = rec[r];
            shift_from(p);
            rec[p] = copy;
            rec[p].level = static_cast<uint8_t>(L + 1);
            return &rec[p];
        }
        default: {  // kInsertRowBelow
            // Finds the last record on the reference's row or the row below. The new record copies
            // it, so its column ends two to the right of that one, even when the row below was
            // empty.
            int p = r;
            for (int k = 0; k < n; ++k)
                if (rec[k].level == L || rec[k].level == L + 1) p = k;
            shift_from(p);
            rec[p + 1].level = static_cast<uint8_t>(L + 1);
            rec[p + 1].column = static_cast<uint8_t>(rec[p + 1].column + 2);
            return &rec[p + 1];
        }
    }
}

void farb_Sort(filesmalltree* block) {
    const short n = edit_count(block);
    filegfunc* rec = block->nodes;
    // Rows have to be contiguous before each run can be sorted by column.
    std::stable_sort(rec, rec + n, [](const filegfunc& a, const filegfunc& b) { return a.level < b.level; });
    for (int start = 0; start < n;) {
        int end = start;
        while (end < n && rec[end].level == rec[start].level) ++end;
        sort_row_by_column(rec + start, end - start);
        start = end;
    }
}

void farb_Compact(filesmalltree* block) {
    const short n = edit_count(block);
    filegfunc* rec = block->nodes;
    for (int k = 0; k < n; ++k) {
        bool fed = false;
        for (int i = 0; i < record_inputs(rec[k]); ++i)
            fed = fed || (rec[k].selectors[i] >= kSelectorFirstOutput && rec[k].selectors[i] < kSelectorFirstMaster);
        // A record reading no plain output has nothing above it and goes to level 0.
        if (!fed) rec[k].level = 0;
    }

    const int top = std::max(1, highest_level(block));
    const bool inCompiled = compiled_tree_open_for_editing();
    for (int k = 0; k < n; ++k) {
        // Records on the deepest level keep it, so the output row stays in place even when its
        // fathers are much higher.
        if (rec[k].level >= top) continue;
        int candidate = 0;
        bool hasFather = false;
        for (int i = 0; i < record_inputs(rec[k]); ++i) {
            if (rec[k].fathers[i] < 0 || rec[k].selectors[i] >= kSelectorFirstMaster) continue;
            const filegfunc& father = rec[edit_record_index(block, rec[k].fathers[i])];
            // One level below the deepest father: fathers on 1 and 3 give 4. A father earlier in
            // the array already has its new level at this point.
            candidate = std::max(candidate, father.level + 1);
            hasFather = true;
        }
        // Records only move toward level 0 here, never deeper. In an open compiled tree a record
        // without a counted father keeps its level.
        if (candidate < rec[k].level && (!inCompiled || hasFather)) rec[k].level = static_cast<uint8_t>(candidate);
    }

    // Each pass closes one gap: levels 0, 1, 3, 4 become 0, 1, 2, 3. Four passes therefore close
    // at most four.
    for (int pass = 0; pass < 4; ++pass) {
        int counts[kEditLevels] = {};
        int highest = 0;
        for (int k = 0; k < n; ++k) {
            // Keeps a level beyond the table from indexing past counts.
            if (rec[k].level >= kEditLevels) continue;
            ++counts[rec[k].level];
            highest = std::max<int>(highest, rec[k].level);
        }
        if (highest == 0) break;
        int empty = counts[0] == 0 ? 0 : -1;
        for (int l = 1; empty < 0 && l < highest; ++l)
            if (counts[l] == 0) empty = l;
        if (empty < 0) continue;
        for (int k = 0; k < n; ++k)
            if (rec[k].level > empty) --rec[k].level;
    }
    farb_Sort(block);
}

void keepOutputLastlevel(filesmalltree* block) {
    const short n = edit_count(block);
    const int k = block->outputRowIndex;
    if (k == 0 || k >= n) return;
    const int top = highest_level(block);
    // The stored index doubles as a unique id, since the two are equal right after conversion; the
    // id still finds the record after it has moved.
    filegfunc& kept = block->nodes[edit_record_index(block, static_cast<short>(k))];
    if (kept.level >= top) return;
    kept.level = static_cast<uint8_t>(top);
    // The raised record is out of level order until the row is gathered and sorted again.
    sort_into_row(block, top);
}
