// The tree view as item 47 of the document window: its drawing, hover text
// and clicks (selection, the component and family pop-ups, relinking by
// Command-click, master-input cells), and the document commands that open
// the tree menus.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "ui/toolkit/item_records.h"

class IB_MainDoc;
class uiset;
struct e_uiteminfos;
struct smalltree;

// Click handling on the nodes of the tree: the result of the operation the
// click ran (non-zero when it changed the tree), 1 for a held Shift-click,
// else 0.
short KVui_HitTree(uiset* set, smalltree* tree, Point where);

// The item procedure: message 1 draws, 10 writes the hover text, 0 clicks.
void tree_view_proc(e_uiteminfos* item, char* data, short message, Point* where);
// The help text of the point in the view (Mac Roman; empty off the cells).
std::string tree_view_hover(IB_MainDoc* window, Point where);

// Installs the tree view and the shader icon into the document window.
void install_tree_view();

// The document commands of the tree view's menus and keys ('stis', 'sted',
// 1171, '6', '7', Tab, 'k115', 28, 29): true when the command was one of them.
bool tree_view_command(IB_MainDoc* window, int32_t command);
