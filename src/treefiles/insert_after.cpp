// Inserting after a node: a component reading the node's outputs takes over
// the sons that read them; one-input filters on single outputs; and the
// colour-picture append.
#include "engine/core/family_shape.h"
#include "engine/core/registry.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "treefiles/edit_commands.h"
#include "treefiles/edit_recipes.h"
#include "treefiles/structural_edit_rows.h"
#include "treefiles/structural_edits.h"

namespace {

constexpr RecipeRef A = kRefA, X = kRefMade0, Y = kRefMade1;
constexpr RecipeInput o(RecipeRef r, int k) { return {r, static_cast<int8_t>(k)}; }
constexpr bool kAbs = false;
constexpr int16_t kX = kNewRecordUid, kY = kNewRecordUid + 1, kZ = kNewRecordUid + 2;
constexpr int kDeepestOutputLevel = 12;

// One record X after the node, reading its first `reads` outputs, taking the
// sons of the first `moves` outputs.
constexpr RecipeStep after(int16_t type, int16_t id, int reads, int moves) {
    RecipeStep s = step(A, 4, type, id, kX, kAbs, {});
    for (int k = 0; k < reads; ++k) s.inputs[k] = o(A, k + 1);
    for (int k = 0; k < moves; ++k) s.moves[k] = {static_cast<int8_t>(k + 1), static_cast<int8_t>(k + 1)};
    return s;
}

// The pair after a four-output XYza or city node and after a five-output node:
// a rotation on outputs 1, 2 one column left, the rest one column right.
constexpr RecipeStep kRotateLeft = step(A, 4, kF22, 3, kX, kAbs, {o(A, 1), o(A, 2)}, A, -1, {{1, 1}, {2, 2}});
constexpr RecipeStep kScaleXY = step(X, 1, kF22, 37, kY, kAbs, {o(A, 3), o(A, 4)}, A, 1, {{3, 1}, {4, 2}});
constexpr RecipeStep kScaleXYZ = step(X, 1, kF33, 0, kY, kAbs, {o(A, 3), o(A, 4), o(A, 5)}, A, 1, {{3, 1}, {4, 2}, {5, 3}});

// The component X for a node of `outputs` outputs in `mode` (0: as many as
// the node); the two-record cases return false and are run by the caller.
bool single_after(int outputs, int mode, bool xyzaOrCity, RecipeStep* s) {
    switch (outputs) {
        case 2:
            *s = mode == 1 ? after(kF21, 0, 2, 1) : mode == 3 ? after(kF23, 10, 2, 2)
               : mode == 4 ? after(kF24, 0, 2, 2) : after(kF22, 3, 2, 2);
            return true;
        case 3:
            *s = mode == 1 ? after(kF31, 0, 3, 1) : mode == 2 ? after(kF32, 0, 3, 2)
               : mode == 4 ? after(kF34, 0, 3, 3) : after(kF33, 0, 3, 3);
            return true;
        case 4:
            if (mode == 1) *s = after(kF41, 0, 4, 1);
            else if (mode == 2) *s = after(kF42, 0, 4, 2);
            else if (mode == 3) *s = after(kF43, 0, 4, 3);
            else if (mode == 4 || !xyzaOrCity) *s = after(kF44, 7, 4, 4);
            else return false;
            return true;
        default:
            return false;
    }
}

bool xyza_or_city(const gfunc* node) { return node->outputKind == 11 || node->outputKind == 12; }

// Steps 6 and 7 of both insertions: the output-row record stays on the output
// row unless the insertion was after it, then the rebuild selects X.
int finish_after(filesmalltree* block, smalltree* tree, short u, int outputRowIndex) {
    if (u != outputRowIndex) keepOutputLastlevel(block);
    sort_if_out_of_order(block);
    return structural_edit_finish(block, tree, kX);
}

}  // namespace

int farb_InsertFilter1Out(smalltree* tree, gfunc* node, int) {
    const short u = node_record_uid(tree, node);
    if (u < 0 || tree->outputLevel > kDeepestOutputLevel) return structural_edit_refuse();
    const int n = family_output_count(node->type);
    if (n == 4 && node->outputKind != 16 && !xyza_or_city(node)) return structural_edit_refuse();
    filesmalltree* block = structural_edit_begin(tree);
    const int outputRow = block->outputRowIndex;
    RecipeArgs args;
    recipe_arg(args, A, block->nodes[u]);
    short made = 0;
    if (n == 4 && node->outputKind == 16) {
        made = run_recipe(block, {step(A, 4, kF11, 0, kX, kAbs, {o(A, 4)}, kRefNone, 0, {{4, 1}})}, args);
    } else if (n == 4) {
        made = run_recipe(block,
                          {step(A, 4, kF11, 0, kX, kAbs, {o(A, 4)}, A, 1, {{4, 1}}),
                           step(X, 1, kF11, 0, kY, kAbs, {o(A, 3)}, A, 0, {{3, 1}})},
                          args);
    } else {
        const RecipeStep first = step(A, 4, kF11, 0, kX, kAbs, {o(A, 1)}, kRefNone, 0, {{1, 1}});
        const RecipeStep second = step(X, 1, kF11, 0, kY, kAbs, {o(A, 2)}, kRefNone, 0, {{2, 1}});
        const RecipeStep third = step(Y, 1, kF11, 0, kZ, kAbs, {o(A, 3)}, kRefNone, 0, {{3, 1}});
        made = n == 3   ? run_recipe(block, {first, second, third}, args)
               : n == 2 ? run_recipe(block, {first, second}, args)
                        : run_recipe(block, {first}, args);
    }
    if (!made) return structural_edit_refuse();
    return finish_after(block, tree, u, outputRow);
}

int farb_InsertAfter(smalltree* tree, gfunc* node, int mode) {
    const short u = node_record_uid(tree, node);
    if (u < 0 || tree->outputLevel > kDeepestOutputLevel) return structural_edit_refuse();
    const int n = family_output_count(node->type);
    if (n == 1) return farb_InsertFilter1Out(tree, node, 0);
    if (mode < 0 || mode > 4) mode = 0;
    filesmalltree* block = structural_edit_begin(tree);
    const int outputRow = block->outputRowIndex;
    RecipeArgs args;
    recipe_arg(args, A, block->nodes[u]);
    RecipeStep single{};
    short made = 0;
    if (single_after(n, mode, xyza_or_city(node), &single)) made = run_recipe(block, {single}, args);
    else if (n == 4) made = run_recipe(block, {kRotateLeft, kScaleXY}, args);
    else made = run_recipe(block, {kRotateLeft, kScaleXYZ}, args);
    if (!made) return structural_edit_refuse();
    return finish_after(block, tree, u, outputRow);
}

int farb_AppendColorPicture(smalltree* tree, gfunc* node) {
    if (!farb_InsertAfter(tree, node, 3)) return 0;
    // The new node becomes component 0 of its family, bound at once so that
    // what is saved is what renders.
    gfunc* made = KVarb_getselection(tree);
    if (!made) return 1;
    setFunc(made, made->type, 0, 0);
    if (gKorvaneWorld) gKorvaneWorld->structureChanged = 1;
    return 1;
}
