// The two edits that change a live node's family in place: to another input
// count keeping the outputs, and to another output count keeping the inputs.
#include <cstdint>

#include "engine/editing/editor_services.h"
#include "engine/core/family_shape.h"
#include "engine/editing/placement_rules.h"
#include "engine/core/world.h"
#include "treefiles/structural_edit_rows.h"
#include "treefiles/structural_edits.h"

namespace {

struct FamilyChoice {
    int16_t type;     // 0: no family has this shape
    int16_t idHint;   // kLevelHint: 10 on levels 0 and 1, else 0
};

constexpr int16_t kLevelHint = -1;

// By output count 1..5 (rows) and input count 1..4 (columns).
constexpr FamilyChoice kByOutputsInputs[5][4] = {
    {{kF11, 0}, {kF21, 0}, {kF31, 0}, {kF41, 0}},
    {{kF12, 0}, {kF22, 0}, {kF32, 0}, {kF42, 0}},
    {{kF13, 0}, {kF23, kLevelHint}, {kF33, 0}, {kF43, 0}},
    {{kF14, 0}, {kF24, 0}, {kF34, 0}, {kF44, 7}},
    {{0, 0}, {kF25, 0}, {0, 0}, {0, 0}},
};

// Replacing the outputs uses the same shapes, except that the two-output
// families of one and two inputs take id 3.
constexpr FamilyChoice kByInputsOutputs[4][4] = {
    {{kF11, 0}, {kF12, 3}, {kF13, 0}, {kF14, 0}},
    {{kF21, 0}, {kF22, 3}, {kF23, kLevelHint}, {kF24, 0}},
    {{kF31, 0}, {kF32, 0}, {kF33, 0}, {kF34, 0}},
    {{kF41, 0}, {kF42, 0}, {kF43, 0}, {kF44, 7}},
};

short id_hint(const FamilyChoice& choice, const gfunc* node) {
    if (choice.idHint != kLevelHint) return choice.idHint;
    return node->level <= 1 ? 10 : 0;
}

short change_family(smalltree* tree, gfunc* node, const FamilyChoice& choice) {
    arb_ChangeTileType(tree, node, choice.type, id_hint(choice, node));
    if (compiled_tree_open_for_editing() && gCurstreefather && gCurstreefather->innerTree == tree)
        fix_holder_family(tree, gCurstreefather);
    gKorvaneWorld->structureChanged = 1;
    return 1;
}

}  // namespace

short farb_ReplaceINtype(smalltree* tree, gfunc* node, short choice) {
    if (node_record_uid(tree, node) < 0) return structural_edit_refuse();
    if (choice < 10 || choice > 13) return 0;
    const int outputs = family_output_count(node->type);
    const FamilyChoice& pick = kByOutputsInputs[outputs - 1][choice - 10];
    if (pick.type == 0) return 0;
    // Accepted: nothing refuses from here, so the undo state is stored now.
    structural_edit_accept(tree);
    for (int i = family_input_count(node->type); i < kMaxInputs; ++i) node->selectors[i] = kSelectorUnset;
    return change_family(tree, node, pick);
}

short farb_ReplaceOUTtype(smalltree* tree, gfunc* node, short choice) {
    if (node_record_uid(tree, node) < 0) return structural_edit_refuse();
    if (choice < 5 || choice > 8) return 1;
    const int inputs = family_input_count(node->type);
    structural_edit_accept(tree);
    return change_family(tree, node, kByInputsOutputs[inputs - 1][choice - 5]);
}
