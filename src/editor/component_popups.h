// The pop-ups that choose a node's component, its family or the world's
// colour function, drawn entry by entry by the procedures here, and the
// shader icon (item 16) that opens the colour-function list.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "ui/toolkit/item_records.h"
#include "ui/toolkit/uitem.h"

class Edoc;
class uiset;
struct gfunc;
struct smalltree;
struct sfuncSystem;

// The two compiled-tree entries of the component pop-up: the compiled-tree
// commands (tests replace them).
struct CompiledTreeEntryHooks {
    // Asks for a compiled-tree file and loads it into the node: 1 when loaded.
    short (*load)(sfuncSystem* world, gfunc* node);
    // Packs the selection of the main tree into a new compiled tree, the
    // whole document stored for undo first: 1 when made.
    short (*pack)(sfuncSystem* world);
};
extern CompiledTreeEntryHooks gCompiledTreeEntries;

// The component menu of a family: its length (0 for a family without one)
// and the position of an id (−1 where the menu does not offer it).
short component_menu_length(short family);
short component_menu_position(short family, short id);
// The display name of component (family, id) (Mac Roman).
std::string component_menu_name(short family, short id);

// Texts of the colour-function pop-up by icon base (32, 48 or 30).
std::string colour_function_text(short base, short entry);
// The colour list of the world: base 48 with functions 12..16 when the
// output row's first node gives colour, else base 32 with functions 0..14.
struct ColourFunctionList {
    short base, first, count;
};
ColourFunctionList colour_function_list(const sfuncSystem* world);
// The shader icon's number: sound option + 30, else function + 36 or + 32.
short shader_icon_number(sfuncSystem* world);

// A custom list of `entries` entries for one run, anchored on the
// rectangle and drawn by the procedure (the resource number tells it which
// list), with the entry `marked` marked: the entry chosen, or −1 when
// nothing (or the marked entry again) was chosen.
short run_custom_popup(uiset* set, Rect anchor, Point where, short entries, short marked, short resource,
                       PopUpListProc proc);

// The grid mode of a list of entries of that height on a screen of that
// height: 1 (one column) while it fits, else 1 + the columns it needs.
short list_grid_mode(short entries, short entryHeight, short screenHeight);

// The component pop-up on the node: 1 when the tree changed.
short ChooseFuncId(uiset* set, smalltree* tree, gfunc* node, Rect anchor, Point where);
// The colour-function pop-up at the point: 1 when a function was chosen.
short ChooseColorFuncId(uiset* set, Point where);

// Drawing procedures of the three pop-ups.
void myChooseFuncPopUp(Edoc* window, uitem* item, Rect* cell, short entry, short message, void* data);
void myChooseTypesPopUp(Edoc* window, uitem* item, Rect* cell, short entry, short message, void* data);
void myChooseColorFuncPopUp(Edoc* window, uitem* item, Rect* cell, short entry, short message, void* data);

// The shader icon's item procedure (data: the document window).
void myArbreShaderproc(e_uiteminfos* item, char* data, short message, Point* where);
