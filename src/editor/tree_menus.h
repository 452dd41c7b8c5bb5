// The tree-editing menus: insertion, edit, replacement and shading options
// as string-list menus at the mouse, the family pop-up, and the selection
// steps. A menu item acts through the edit-command table: each row names a
// command and its argument, so the menus, the edit tool and the fuzz target
// run the same code. Which items are greyed or checked is a function of the
// tree, the node and the modifier keys.
#pragma once

#include <cstdint>
#include <span>

#include "platform/geometry.h"
#include "ui/toolkit/item_records.h"
#include "ui/toolkit/popup_menus.h"

class IB_MainDoc;
class uiset;
struct gfunc;
struct smalltree;
struct sfuncSystem;

// String lists of the four menus.
inline constexpr short kInsertMenuList = 143, kEditMenuList = 146, kReplaceMenuList = 133, kShadingMenuList = 144;
inline constexpr short kInsertMenuItems = 21, kEditMenuItems = 15, kReplaceMenuItems = 15, kShadingMenuItems = 13;

// The pop-ups the tree view and its menus open; tests replace them.
struct TreePopUps {
    // A string-list menu at the mouse: the chosen item (1-based) or 0. A
    // list that is missing shows its items by number.
    short (*listMenu)(short list, short count, uint32_t checkMask, uint32_t disableMask) = nullptr;
    // A custom list made for one run (DirectPopUp's contract).
    int (*directPopUp)(uiset* set, e_uiallinfos* record, char frame, char placement, Rect r, Point where,
                       int16_t* variable, PopUpListProc procedure) = nullptr;
    // Whether the mouse button is still down once the pending events are
    // handled (a press whose release is queued counts as released).
    bool (*buttonHeld)() = nullptr;
};
extern TreePopUps gTreePopUps;
// The menu shown by DoPopUpDirectMenu, numbered when the list is missing.
short run_list_menu(short list, short count, uint32_t checkMask, uint32_t disableMask);

// The modifier keys the masks and actions read (Control stands for Super).
struct MenuKeys {
    bool option = false;
    bool control = false;
};
MenuKeys current_menu_keys();

// One step of a menu item: an edit command by name with its argument, run
// on the node (or, with onFirstNode, the tree's first node after the steps
// before it).
struct MenuStep {
    const char* command;
    int arg;
    bool onFirstNode;
};
struct MenuRow {
    short item;
    MenuStep steps[2];
};
std::span<const MenuRow> insert_menu_rows();
std::span<const MenuRow> edit_menu_rows();
std::span<const MenuRow> replace_menu_rows();
// The row of an item, or null (a separator or an item acting otherwise).
const MenuRow* menu_row(std::span<const MenuRow> rows, short item);
// Runs the row's steps in one undo batch: the last step's result, 0 as soon
// as one is refused or names no command.
short run_menu_row(const MenuRow& row, smalltree* tree, gfunc* node);

// The disable (bit n − 1 greys item n) and check masks.
uint32_t insert_menu_disabled(const smalltree* tree, const gfunc* node, MenuKeys keys);
uint32_t edit_menu_disabled(const smalltree* tree, const gfunc* node, bool compiled);
uint32_t replace_menu_disabled(const gfunc* node);
uint32_t shading_menu_disabled(const sfuncSystem* world);
uint32_t shading_menu_checked(const sfuncSystem* world, const gfunc* node);

// The menus: non-zero when the tree (or the shading) changed.
short arbMenu_INSERT(smalltree* tree, gfunc* node);
short arbMenu_EDIT(IB_MainDoc* document, smalltree* tree);
short arbMenu_REPLACE(smalltree* tree, gfunc* node);
short arbMenu_ShaderOptions(sfuncSystem* world);
// One shading-options item on the world and the node: its result.
short shading_option(sfuncSystem* world, gfunc* node, short item);
// The family pop-up at the point: 1 when the node changed family.
short arbMenu_TypeREPLACE(uiset* set, smalltree* tree, gfunc* node, Point where);

// The master-input dialog of edit item 15 (installed with the dialogs):
// true when confirmed.
extern bool (*gEditMenuMasterInputDialog)(sfuncSystem* world);

// Selection and component steps.
void KVarb_incrementSelection(smalltree* tree);
short KVarb_incrementFunction(smalltree* tree, short step);
