/*
 * Applies an insertion recipe to the work block step by step: insert a record, give it a component
 * and links, place it, then move sons of the first argument onto it. Callers first save the
 * arguments' ids and columns with recipe_arg, and records are then addressed by id, because
 * insertions shift them. A caller can restore the level order afterwards.
 */
#include "treefiles/edit_recipes.h"

#include "treefiles/structural_edit_rows.h"
#include "treefiles/structural_edits.h"

void recipe_arg(RecipeArgs& args, int k, const filegfunc& rec) {
    args.uid[k] = rec.uid;
    args.column[k] = record_column(rec);
}

short run_recipe(filesmalltree* block, std::initializer_list<RecipeStep> steps, const RecipeArgs& args) {
    short made[4] = {-1, -1, -1, -1};
    int count = 0;
    const auto uid_of = [&](RecipeRef r) -> short {
        if (r == kRefNone) return -1;
        // kRefMade2 reads made[2]. A step may refer only to earlier steps, as later slots still
        // hold −1.
        return r <= kRefD ? args.uid[r] : made[r - kRefMade0];
    };
    short last = 0;
    for (const RecipeStep& s : steps) {
        filegfunc* rec = farb_insertentry(block, uid_of(s.anchor), s.mode);
        // Records of earlier steps stay in the block, so it must not be finished after a 0.
        if (!rec) return 0;
        const int16_t uid = static_cast<int16_t>(s.fromBase ? args.base + s.uid : s.uid);
        make_new_record(*rec, s.type, s.id, uid);
        for (int i = 0; i < kMaxInputs; ++i)
            if (s.inputs[i].from != kRefNone) link_input(*rec, i, uid_of(s.inputs[i].from), s.inputs[i].output);
        if (s.columnOf != kRefNone) rec->column = static_cast<uint8_t>(args.column[s.columnOf] + s.columnDelta);
        // Outputs count from 1, so a zero marks an unused slot of the fixed array.
        for (const RecipeMove& m : s.moves)
            if (m.from > 0) move_son_links(block, args.uid[kRefA], m.from, uid, m.to);
        if (count < 4) made[count++] = uid;
        last = uid;
    }
    return last;
}

void sort_if_out_of_order(filesmalltree* block) {
    for (int k = 1; k < edit_count(block); ++k) {
        if (block->nodes[k].level < block->nodes[k - 1].level) {
            farb_Sort(block);
            return;
        }
    }
}
