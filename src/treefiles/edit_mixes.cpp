// Mixing insertions: two or three branches whose last nodes have the same
// number of outputs feed one blend (or packers feeding a packed blend), and
// the first node's sons move onto it; and "add a similar node", built on them.
#include "engine/core/family_shape.h"
#include "engine/core/tree.h"
#include "treefiles/edit_commands.h"
#include "treefiles/edit_recipes.h"
#include "treefiles/structural_edit_rows.h"
#include "treefiles/structural_edits.h"

namespace {

// A, B, C: the records joined; M0, M1, M2: the records made by the first, second, third step.
constexpr RecipeRef A = kRefA, B = kRefB, C = kRefC, M0 = kRefMade0, M1 = kRefMade1, M2 = kRefMade2;
// o(A, 2) reads as output 2 of record A. Outputs count from 1, while the position in a step's
// input list is the input index and counts from 0.
constexpr RecipeInput o(RecipeRef r, int k) { return {r, static_cast<int8_t>(k)}; }
// Makes a step's unique id an offset from args.base: with base 78, a step of offset 2 makes record
// 80.
constexpr bool kBase = true;

constexpr int16_t kPack3 = 27;       // f31_Pack
constexpr int16_t kPack4 = 0;        // f41_Pack
constexpr int16_t kInterpolate = 44;  // f21_crossfade

// The first mix id: 78 after plain records, else one past the larger of a and b.
short mix_base(short a, short b) { return (a <= 76 && b <= 76) ? short{78} : static_cast<short>((a > b ? a : b) + 1); }

}  // namespace

// Picks one recipe by output count and returns the id of its last record, which is the blend. Ids
// start above both arguments: a = 5 and b = 9 give base 78, a = 80 and b = 12 give 81. A recipe
// that fails halfway leaves its earlier records in the block, so after a 0 the caller must abandon
// the block.
short farb_MixSameTypes(filesmalltree* tree, filegfunc* a, filegfunc* b, short outputs) {
    RecipeArgs args;
    recipe_arg(args, A, *a);
    recipe_arg(args, B, *b);
    args.base = mix_base(args.uid[A], args.uid[B]);
    short made = 0;
    switch (outputs) {
        case 2:
            // Two outputs from each side make four inputs, which one component can take, so no
            // packers are needed. The blend goes a row below b and one column right of a.
            made = run_recipe(tree, {step(B, 4, kF42, 5, 0, kBase, {o(A, 1), o(A, 2), o(B, 1), o(B, 2)}, A, 1, {{1, 1}, {2, 2}})},
                              args);
            break;
        case 3:
            // Six values are too many for one component of these families, so each side is first
            // packed to one output and the blend reads the two packs. With base 78 the packers are
            // 78 and 79, side by side, and the blend is 80.
            made = run_recipe(tree,
                              {step(B, 4, kF31, kPack3, 0, kBase, {o(A, 1), o(A, 2), o(A, 3)}, A),
                               step(M0, 1, kF31, kPack3, 1, kBase, {o(B, 1), o(B, 2), o(B, 3)}, B),
                               step(M1, 4, kF23, 6, 2, kBase, {o(M0, 1), o(M1, 1)}, A, 1, {{1, 1}, {2, 2}, {3, 3}})},
                              args);
            break;
        case 4:
            // Same layout as for three outputs, with four-input packers and a blend of four
            // outputs.
            made = run_recipe(tree,
                              {step(B, 4, kF41, kPack4, 0, kBase, {o(A, 1), o(A, 2), o(A, 3), o(A, 4)}, A),
                               step(M0, 1, kF41, kPack4, 1, kBase, {o(B, 1), o(B, 2), o(B, 3), o(B, 4)}, B),
                               step(M1, 4, kF24, 14, 2, kBase, {o(M0, 1), o(M1, 1)}, A, 1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}})},
                              args);
            break;
        case 5:
            // Outputs 1 and 2 of a go through a component of their own, one column left. Outputs 3
            // to 5 of each side are packed and blended one column right, so a son that read output
            // 4 of a now reads output 2 of the blend. The blend comes last because its id is the
            // result, base + 3.
            made = run_recipe(tree,
                              {step(B, 4, kF22, 3, 0, kBase, {o(A, 1), o(A, 2)}, A, -1, {{1, 1}, {2, 2}}),
                               step(M0, 1, kF31, kPack3, 1, kBase, {o(A, 3), o(A, 4), o(A, 5)}, A, 1),
                               step(M1, 1, kF31, kPack3, 2, kBase, {o(B, 3), o(B, 4), o(B, 5)}, B, 1),
                               step(M2, 4, kF23, 6, 3, kBase, {o(M1, 1), o(M2, 1)}, A, 1, {{3, 1}, {4, 2}, {5, 3}})},
                              args);
            break;
        default:
            // Takes one output as well as any count without a case of its own, joining output 1 of
            // each side.
            made = run_recipe(tree, {step(B, 4, kF21, kInterpolate, 0, kBase, {o(A, 1), o(B, 1)}, A, 1, {{1, 1}})}, args);
            break;
    }
    // Zero can stand for failure because the base is at least 78, so no record made here has id 0.
    // run_recipe itself is silent, and the beep comes from this call.
    if (!made) return structural_edit_refuse();
    return made;
}

// Unlike the two-way mix, the new rows start below a, and the blend stands in b's column without a
// shift.
short farb_MixSameTypes3(filesmalltree* tree, filegfunc* a, filegfunc* b, filegfunc* c, short outputs) {
    RecipeArgs args;
    recipe_arg(args, A, *a);
    recipe_arg(args, B, *b);
    recipe_arg(args, C, *c);
    args.base = mix_base(args.uid[A], args.uid[B]);
    short made = 0;
    switch (outputs) {
        case 2:
            made = run_recipe(tree, {step(A, 4, kF42, 5, 0, kBase, {o(A, 1), o(A, 2), o(B, 1), o(B, 2)}, B, 0, {{1, 1}, {2, 2}})},
                              args);
            break;
        case 3:
            // The packers name no column and keep the one their insertion gave. With base 78 they
            // are 78, 79 and 80, and the blend reading one output from each is 81.
            made = run_recipe(tree,
                              {step(A, 4, kF31, kPack3, 0, kBase, {o(A, 1), o(A, 2), o(A, 3)}),
                               step(M0, 1, kF31, kPack3, 1, kBase, {o(B, 1), o(B, 2), o(B, 3)}),
                               step(M1, 1, kF31, kPack3, 2, kBase, {o(C, 1), o(C, 2), o(C, 3)}),
                               step(M2, 4, kF33, 15, 3, kBase, {o(M0, 1), o(M1, 1), o(M2, 1)}, B, 0, {{1, 1}, {2, 2}, {3, 3}})},
                              args);
            break;
        case 4:
            made = run_recipe(
                tree,
                {step(A, 4, kF41, kPack4, 0, kBase, {o(A, 1), o(A, 2), o(A, 3), o(A, 4)}),
                 step(M0, 1, kF41, kPack4, 1, kBase, {o(B, 1), o(B, 2), o(B, 3), o(B, 4)}),
                 step(M1, 1, kF41, kPack4, 2, kBase, {o(C, 1), o(C, 2), o(C, 3), o(C, 4)}),
                 step(M2, 4, kF34, 15, 3, kBase, {o(M0, 1), o(M1, 1), o(M2, 1)}, B, 0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}})},
                args);
            break;
        default:
            made = run_recipe(tree, {step(A, 4, kF31, 0, 0, kBase, {o(A, 1), o(B, 1), o(C, 1)}, B, 0, {{1, 1}})}, args);
            break;
    }
    if (!made) return structural_edit_refuse();
    return made;
}

// Copies the node's record beside it, then lets farb_MixSameTypes join original and copy. The
// node's sons move to the blend, which is selected after the rebuild.
int farb_AddSimilar(smalltree* tree, gfunc* node) {
    const short u = node_record_uid(tree, node);
    if (u < 0) return structural_edit_refuse();
    filesmalltree* block = structural_edit_begin(tree);
    filegfunc* similar = farb_insertentry(block, u, kInsertBesideShift);
    if (!similar) return structural_edit_refuse();
    // The copy needs its own id before anything is looked up by id; otherwise the search for u
    // below could find the copy, and the mix could not tell the two apart.
    similar->uid = kNewRecordUid;
    if (similar->id == kHolderId) {
        // A holder's copy becomes component 0 of its family, and no holder
        // slot is left where a picture slot would be read.
        similar->id = 0;
        similar->slot = 0;
    }
    // Looked up again because the insertion may have shifted the records. The reference may be
    // passed on, since the mix reads it before inserting anything.
    filegfunc& original = block->nodes[edit_record_index(block, u)];
    // Both records step one column left to make room. Where the blend is placed one right of the
    // original, a node from column 4 goes to 3 and the blend lands in 4.
    original.column = static_cast<uint8_t>(original.column - 1);
    similar->column = static_cast<uint8_t>(similar->column - 1);
    const short blend = farb_MixSameTypes(block, &original, similar, static_cast<short>(record_outputs(original)));
    if (!blend) return structural_edit_refuse();
    // Must come before the finish, which refuses a block where a father stands after its son.
    sort_if_out_of_order(block);
    return structural_edit_finish(block, tree, blend);
}
