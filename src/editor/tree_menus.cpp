/*
 * Turns a pick in a string-list menu into a change of the tree or the world. Each menu function
 * works out a disable mask, shows the list through list_menu and, except for shading, looks the
 * answer up in a table of rows whose named edit commands run_menu_row carries out. Items without a
 * row are handled in code: document commands and the master inputs in the edit menu, and the
 * shading options in shading_option. The masks only grey items; the code that runs a pick does not
 * test them again.
 */
#include "editor/tree_menus.h"

#include <algorithm>
#include <string>

#include "editor/document_window.h"
#include "editor/tree_view.h"
#include "engine/animation/animation_time.h"
#include "engine/core/family_shape.h"
#include "engine/core/registry.h"
#include "engine/core/tree.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/editing/placement_rules.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/node_services.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "treefiles/edit_commands.h"

bool (*gEditMenuMasterInputDialog)(sfuncSystem* world) = nullptr;

namespace {

// Items count from 1 and bits from 0: item 1 is bit 0, and item 10 is 1 << 9, or 512.
constexpr uint32_t bit(int item) { return 1u << (item - 1); }

// Numbers left out, such as 4 and 7, have no action, because menu_row finds no row for them. In
// items 2 and 3 the second step goes to the tree's first node, so it must come after the
// insertion.
constexpr MenuRow kInsertRows[] = {
    {1, {{"farb_insertTOP", 3, false}}},
    {2, {{"farb_insertTOP", 2, false}, {"farb_ReplaceW3DGroup", 0, true}}},
    {3, {{"farb_insertTOP", 2, false}, {"farb_ReplaceW3DGroup", 1, true}}},
    {5, {{"farb_Disconnect", 0, false}}},
    {6, {{"farb_DeleteComp", 0, false}}},
    {8, {{"farb_insertBefore", 0, false}}},
    {9, {{"farb_InsertAfter", 0, false}}},
    {11, {{"farb_InsertFilter1Out", 0, false}}},
    {12, {{"farb_InsertAfter", 1, false}}},
    {13, {{"farb_InsertAfter", 2, false}}},
    {14, {{"farb_InsertAfter", 3, false}}},
    {15, {{"farb_InsertAfter", 4, false}}},
    {16, {{"farb_AddsideBRANCH", 0, false}}},
    {17, {{"farb_AddBRANCH", 0, false}}},
    {18, {{"farb_completeOutput", 0, false}}},
    {20, {{"farb_AppendColorPicture", 0, false}}},
    {21, {{"farb_PackOUT", 0, false}}},
};

// Items 6 and 7 share a command and differ in the sign of the argument. Items 10 to 13 and 15 are
// not here because arbMenu_EDIT handles them itself.
constexpr MenuRow kEditRows[] = {
    {1, {{"farb_RemoveBridge", 0, false}}},
    {2, {{"farb_sendmainout", 0, false}}},
    {3, {{"farb_sendDown", 0, false}}},
    {4, {{"farb_sendUp", 0, false}}},
    {6, {{"farb_sendLR", -1, false}}},
    {7, {{"farb_sendLR", 1, false}}},
    {8, {{"farb_UICompact", 0, false}}},
};

// Items 4 to 14 pass their own number as the argument. Items 7 and 15 run the same command with
// the same argument and differ in when replace_menu_disabled greys them.
constexpr MenuRow kReplaceRows[] = {
    {1, {{"farb_Split", 0, false}}},
    {2, {{"farb_AddSimilar", 0, false}}},
    {3, {{"farb_ReplaceW3DGroup", 0, false}}},
    {4, {{"farb_ReplaceOUTtype", 4, false}}},
    {5, {{"farb_ReplaceOUTtype", 5, false}}},
    {6, {{"farb_ReplaceOUTtype", 6, false}}},
    {7, {{"farb_ReplaceOUTtype", 7, false}}},
    {8, {{"farb_ReplaceOUTtype", 8, false}}},
    {9, {{"farb_ReplaceOUTtype", 9, false}}},
    {10, {{"farb_ReplaceINtype", 10, false}}},
    {11, {{"farb_ReplaceINtype", 11, false}}},
    {12, {{"farb_ReplaceINtype", 12, false}}},
    {13, {{"farb_ReplaceINtype", 13, false}}},
    {14, {{"farb_ReplaceINtype", 14, false}}},
    {15, {{"farb_ReplaceOUTtype", 7, false}}},
};

// The document commands of edit items 10 to 13.
constexpr struct {
    short item;
    // Four characters and the terminating null; fourcc turns the code into the number that
    // DoDocCommand takes.
    char code[5];
} kEditDocumentCommands[] = {{10, "nwCT"}, {11, "doct"}, {12, "edCT"}, {13, "rnCT"}};

short list_menu(short list, short count, uint32_t check, uint32_t disable) {
    return gTreePopUps.listMenu ? gTreePopUps.listMenu(list, count, check, disable)
                                : run_list_menu(list, count, check, disable);
}

bool on_last_level(const smalltree* tree, const gfunc* node) { return node->level == tree->outputLevel; }

// Off the output level a deletion needs an outputLevel above 1 or both keys held. On the output
// level a compiled tree refuses outright, and at least two nodes are needed besides that same
// condition. A tree of one node on its output level therefore refuses even with both keys down.
bool deletion_allowed(const smalltree* tree, const gfunc* node, MenuKeys keys, bool compiled) {
    const bool both = keys.option && keys.control;
    if (!on_last_level(tree, node)) return tree->outputLevel > 1 || both;
    if (compiled) return false;
    return tree->count >= 2 && (tree->outputLevel > 1 || both);
}

// The world's tree when the tree is the main one.
sfuncSystem* main_world_of(smalltree* tree) {
    sfuncSystem* w = gKorvaneWorld;
    // sfuncSystem has smalltree as its base, so the pointers match only when the tree is the
    // program world's own.
    return w && tree == static_cast<smalltree*>(w) ? w : nullptr;
}

}  // namespace

TreePopUps gTreePopUps;

short run_list_menu(short list, short count, uint32_t checkMask, uint32_t disableMask) {
    StringListReader& reader = popup_string_lists();
    std::string probe;
    // Only the first string is probed; a list that has it is taken as present.
    if (reader && reader(list, 1, &probe)) return DoPopUpDirectMenu(list, count, nullptr, checkMask, disableMask);
    // Without the list the items keep their places, shown by number.
    const StringListReader saved = reader;
    // reader is a reference to the shared reader, so this replacement is in force while the pop-up
    // runs. The old reader is captured by value, since by then reader holds this lambda and
    // calling it would recurse. Other lists still go to the old one.
    reader = [saved, list](short l, short index, std::string* out) {
        if (l != list) return saved ? saved(l, index, out) : false;
        *out = std::to_string(index);
        return true;
    };
    const short answer = DoPopUpDirectMenu(list, count, nullptr, checkMask, disableMask);
    // Without this the list would keep showing numbers in later menus, even once its strings could
    // be read.
    reader = saved;
    return answer;
}

MenuKeys current_menu_keys() {
    return {option_held(), gAppInfos.controlKey != 0};
}

std::span<const MenuRow> insert_menu_rows() { return kInsertRows; }
std::span<const MenuRow> edit_menu_rows() { return kEditRows; }
std::span<const MenuRow> replace_menu_rows() { return kReplaceRows; }

// The result points into the rows passed in, so it lives as long as they do. An answer of 0,
// meaning nothing was chosen, matches no row of the tables here.
const MenuRow* menu_row(std::span<const MenuRow> rows, short item) {
    for (const MenuRow& r : rows)
        if (r.item == item) return &r;
    return nullptr;
}

short run_menu_row(const MenuRow& row, smalltree* tree, gfunc* node) {
    // Lives until the function returns, so both steps of a row fall within the same batch.
    StructuralUndoBatch batch;
    short result = 0;
    for (const MenuStep& s : row.steps) {
        // A row with one step leaves its second zero-initialised, and the null command ends the
        // loop.
        if (!s.command) break;
        const EditCommand* c = find_edit_command(s.command);
        if (!c) return 0;
        // Looked up when the step runs and not before the loop, because the step before may have
        // put another node first. An empty tree gives a null target.
        gfunc* target = s.onFirstNode ? (tree->count > 0 ? &tree->nodes[0] : nullptr) : node;
        result = c->run(tree, target, nullptr, s.arg);
        if (!result) return 0;
    }
    return result;
}

uint32_t insert_menu_disabled(const smalltree* tree, const gfunc* node, MenuKeys keys) {
    if (!tree || !node) return ~0u;
    const bool compiled = compiled_tree_open_for_editing();
    const int outputs = family_output_count(node->type);
    uint32_t mask = 0;
    // The same limit as the one for item 20 below: at outputLevel 8 neither test greys anything,
    // and at 9 items 2, 3 and 20 are all greyed.
    if (compiled || tree->outputLevel > 8) mask |= bit(2) | bit(3);
    if (compiled) mask |= bit(18) | bit(20);
    if (!node->fathers[0]) mask |= bit(5);
    if (!deletion_allowed(tree, node, keys, compiled)) mask |= bit(6);
    // Item 20 stays open only for a family with exactly two outputs, while item 21 needs more than
    // two, so the two are never open together.
    if (!(outputs == 2 && tree->outputLevel < 9)) mask |= bit(20);
    if (outputs <= 2) mask |= bit(21);
    return mask;
}

uint32_t edit_menu_disabled(const smalltree*, const gfunc* node, bool compiled) {
    if (!node) return ~0u;
    uint32_t mask = 0;
    if (compiled) mask |= bit(10) | bit(11);
    // Items 12 and 13, sent to the document as edCT and rnCT, are open only on a node whose id is
    // kHolderId.
    if (node->id != kHolderId) mask |= bit(12) | bit(13);
    if (node->level == 0) mask |= bit(4);
    return mask;
}

// Items 5 to 8 stand for 1 to 4 outputs and 10 to 13 for 1 to 4 inputs, and the count the node
// already has is greyed. A node with 2 inputs and 3 outputs, of neither kF25 nor kF43, gets items
// 3, 7 and 11 greyed.
uint32_t replace_menu_disabled(const gfunc* node) {
    if (!node) return ~0u;
    const int in = view_inputs(node->type), out = view_outputs(node->type);
    const bool f25 = node->type == kF25;
    uint32_t mask = 0;
    if (out == 1) mask |= bit(1) | bit(5);
    if (node->type == kF43) mask |= bit(2);
    if (!((in == 2 || in == 3) && out != 3)) mask |= bit(3);
    if (out == 2) mask |= bit(6);
    if (out == 3) mask |= bit(7);
    if (out == 4) mask |= bit(8);
    if (in == 1 || f25) mask |= bit(10);
    if (in == 2) mask |= bit(11);
    if (in == 3 || f25) mask |= bit(12);
    if (in == 4 || f25) mask |= bit(13);
    if (in != 2) mask |= bit(15);
    return mask;
}

uint32_t shading_menu_disabled(const sfuncSystem* world) {
    if (!world) return ~0u;
    uint32_t mask = 0;
    // Items 9 and 10 each store a kept id, and each is greyed while its own setting here is zero.
    if (world->depthCueMode == 0) mask |= bit(9);
    if (!world->globalShading) mask |= bit(10);
    return mask;
}

uint32_t shading_menu_checked(const sfuncSystem* world, const gfunc* node) {
    if (!world) return 0;
    uint32_t mask = 0;
    // Mode m checks item m + 1, so mode 2 checks item 3; a mode outside 0 to 3 checks none of the
    // four.
    if (world->depthCueMode >= 0 && world->depthCueMode <= 3) mask |= bit(world->depthCueMode + 1);
    mask |= world->globalShading ? bit(7) : bit(6);
    // A negative kept id means that none is kept, so the sign is tested before the id is compared
    // with the node's.
    if (node && world->keptIdA >= 0 && node->uid == world->keptIdA) mask |= bit(9);
    if (node && world->keptIdB >= 0 && node->uid == world->keptIdB) mask |= bit(10);
    if (node && node->evalFlag == 1) mask |= bit(11);
    if (world->keptIdA < 0 && world->keptIdB < 0) mask |= bit(13);
    return mask;
}

short arbMenu_INSERT(smalltree* tree, gfunc* node) {
    if (!tree || !node) return 0;
    const short item = list_menu(kInsertMenuList, kInsertMenuItems, 0,
                                 insert_menu_disabled(tree, node, current_menu_keys()));
    const MenuRow* row = menu_row(kInsertRows, item);
    if (!row) return 0;
    const short result = run_menu_row(*row, tree, node);
    // After item 1 on the main tree, the first node is placed at the middle of the view: edges at
    // -1 and 3 give 1. Other trees have no view of their own here and keep the values the command
    // left.
    if (item == 1 && result) {
        if (sfuncSystem* w = main_world_of(tree)) {
            tree->nodes[0].params[1] = (w->viewX0 + w->viewX1) / 2.0;
            tree->nodes[0].params[2] = (w->viewY0 + w->viewY1) / 2.0;
        }
    }
    return result;
}

short arbMenu_EDIT(IB_MainDoc* document, smalltree* tree) {
    gfunc* node = tree ? KVarb_getselection(tree) : nullptr;
    if (!node) return 0;
    const short item =
        list_menu(kEditMenuList, kEditMenuItems, 0, edit_menu_disabled(tree, node, compiled_tree_open_for_editing()));
    if (const MenuRow* row = menu_row(kEditRows, item)) return run_menu_row(*row, tree, node);
    for (const auto& c : kEditDocumentCommands)
        if (c.item == item) {
            // The answer is 0 whatever the command did, so a caller cannot tell from it whether
            // the document changed.
            if (document) document->DoDocCommand(int32_t(fourcc(c.code)), nullptr);
            return 0;
        }
    if (item == 15) {
        sfuncSystem* w = gKorvaneWorld;
        // Without an installed dialog, or when it is not confirmed, the master inputs are left as
        // they are.
        if (!w || !gEditMenuMasterInputDialog || !gEditMenuMasterInputDialog(w)) return 0;
        Anim_PrepareMasterInputs(w, 8, w->anim.time);
        return 1;
    }
    return 0;
}

short arbMenu_REPLACE(smalltree* tree, gfunc* node) {
    if (!tree || !node) return 0;
    const short item = list_menu(kReplaceMenuList, kReplaceMenuItems, 0, replace_menu_disabled(node));
    const MenuRow* row = menu_row(kReplaceRows, item);
    if (!row) return 0;
    const short result = run_menu_row(*row, tree, node);
    if (result) {
        // The else belongs to the inner if: a change in the main tree is serviced at once, while
        // one in another tree only marks the program's world as changed.
        if (sfuncSystem* w = main_world_of(tree)) arb_ServiceChanges(w, 0);
        else if (gKorvaneWorld) gKorvaneWorld->structureChanged = 1;
    }
    return result;
}

short shading_option(sfuncSystem* world, gfunc* node, short item) {
    if (!world) return 0;
    switch (item) {
    case 1: case 2: case 3: case 4:
        // Items 1 to 4 become modes 0 to 3, the inverse of the step in shading_menu_checked.
        world->depthCueMode = int16_t(item - 1);
        return 1;
    case 6: case 7:
        world->globalShading = item == 7 ? 1 : 0;
        return 1;
    case 9:
        if (!node) return 0;
        world->keptIdA = node->uid;
        world->structureChanged = 1;
        return 1;
    case 10:
        if (!node) return 0;
        world->keptIdB = int8_t(node->uid);
        world->structureChanged = 1;
        return 1;
    case 11:
        // The flag changes what renders: the caller must re-render and mark
        // the document modified, so the change answers 1.
        if (!node) return 0;
        // Anything other than 1 counts as off and becomes 1. The new value is then passed on, so
        // the toggle has to come before propagateEvalflag.
        node->evalFlag = node->evalFlag == 1 ? 0 : 1;
        propagateEvalflag(node->tree ? node->tree : static_cast<smalltree*>(world), node, node->evalFlag);
        return 1;
    case 13:
        // With both ids negative, shading_menu_checked marks item 13 and leaves 9 and 10 unmarked.
        world->keptIdA = -1;
        world->keptIdB = -1;
        world->structureChanged = 1;
        return 1;
    default:
        return 0;
    }
}

short arbMenu_ShaderOptions(sfuncSystem* world) {
    if (!world) return 0;
    smalltree* tree = current_edit_tree();
    // May be null when no tree is open or nothing is selected; items 9, 10 and 11 then answer 0,
    // while the others still work on the world.
    gfunc* node = tree ? KVarb_getselection(tree) : nullptr;
    const short item = list_menu(kShadingMenuList, kShadingMenuItems, shading_menu_checked(world, node),
                                 shading_menu_disabled(world));
    return shading_option(world, node, item);
}

void KVarb_incrementSelection(smalltree* tree) {
    if (!tree || tree->count <= 0) return;
    const int n = std::min<int>(tree->count, kMaxNodes);
    // Adding n before the second modulo brings a negative remainder back into range. With 5 nodes,
    // 4 wraps to 0, and a selection of -4 gives -3, then 2.
    tree->selected = int16_t(((tree->selected + 1) % n + n) % n);
}

short KVarb_incrementFunction(smalltree* tree, short step) {
    gfunc* node = tree ? KVarb_getselection(tree) : nullptr;
    if (!node) return 0;
    const int n = getTypedFuncEntries(node->type);
    if (n <= 0) return 0;
    // Wraps both ways: with 8 entries, id 0 and step -1 give 7, and id 7 and step 1 give 0. The
    // check above keeps n from being zero here.
    const int id = ((node->id + step) % n + n) % n;
    arb_ChangeFuncID(tree, node, node->type, short(id), 0);
    return 1;
}
