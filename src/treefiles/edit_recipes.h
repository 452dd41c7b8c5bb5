// The insertion tables of the mixing, completion and insert-after commands as
// data: each step inserts one record (anchored on an argument or on a record
// made before it), gives it a component, inputs read from outputs of the
// arguments or of earlier records, a column and a unique id, and moves the
// first argument's sons onto it. One interpreter applies them.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/core/tree_file_record.h"

// What a step refers to: an argument (a, b, c, d: the nodes a command joins
// or inserts after) or a record made by an earlier step of the same recipe.
enum RecipeRef : int8_t { kRefNone = -1, kRefA, kRefB, kRefC, kRefD, kRefMade0, kRefMade1, kRefMade2, kRefMade3 };

struct RecipeInput {
    RecipeRef from = kRefNone;
    int8_t output = 0;
};

struct RecipeMove {
    int8_t from = 0, to = 0;  // the first argument's sons: output `from` → output `to` of this step's record
};

struct RecipeStep {
    RecipeRef anchor;
    int8_t mode;          // farb_insertentry's mode (4: a row below the anchor, 1: beside it)
    int16_t type, id;     // the component
    int16_t uid;          // the unique id: absolute, or base + uid when fromBase
    bool fromBase;
    RecipeInput inputs[kMaxInputs];
    RecipeRef columnOf;   // kRefNone keeps the column the insertion gave
    int8_t columnDelta;
    RecipeMove moves[5];
};

// A step, written the way the tables read: anchor and mode, component, unique
// id, inputs as (record, output), the column (of an argument plus a delta,
// or kRefNone to keep the insertion's) and the sons moved.
constexpr RecipeStep step(RecipeRef anchor, int8_t mode, int16_t type, int16_t id, int16_t uid, bool fromBase,
                          std::initializer_list<RecipeInput> inputs, RecipeRef columnOf = kRefNone,
                          int8_t columnDelta = 0, std::initializer_list<RecipeMove> moves = {}) {
    RecipeStep s{anchor, mode, type, id, uid, fromBase, {}, columnOf, columnDelta, {}};
    int i = 0;
    for (const RecipeInput& in : inputs) s.inputs[i++] = in;
    i = 0;
    for (const RecipeMove& m : moves) s.moves[i++] = m;
    return s;
}

// The arguments as read on entry: unique ids and columns (insertions shift
// records under any pointer).
struct RecipeArgs {
    short uid[4] = {-1, -1, -1, -1};
    int column[4] = {0, 0, 0, 0};
    short base = 0;  // for steps whose ids count from a base
};

// Runs the steps in order. Returns the unique id of the last record made,
// or 0 when an insertion found the block full (nothing beeps here).
short run_recipe(filesmalltree* block, std::initializer_list<RecipeStep> steps, const RecipeArgs& args);

// Reads a record's unique id and column into argument slot k.
void recipe_arg(RecipeArgs& args, int k, const filegfunc& rec);

// Sorts the block when an insertion left a record after one of a higher
// level (a row insertion skips at most four records of its anchor's row); a
// block in order is left as it is.
void sort_if_out_of_order(filesmalltree* block);
