/*
 * Runs the pop-up lists of the tree view (component, node type, colour function) and applies the
 * entry chosen. Each chooser opens its list through run_popup, which hands back an entry index or
 * -1, and passes a drawing procedure that answers messages: 7 asks for the cell size, 1 and 6 draw
 * a cell, 6 being the one under the mouse. The component list and its drawing procedure share
 * gCurstree and gShownPositions, so both are settled before the pop-up opens, and the two sides
 * must agree on the entry count.
 */
#include "editor/component_popups.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "colour/drawing.h"
#include "editor/document_window.h"
#include "editor/parameter_panel.h"
#include "editor/tree_menus.h"
#include "editor/tree_view.h"
#include "engine/core/family_shape.h"
#include "engine/core/menu_tables.h"
#include "engine/core/registry.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/editing/placement_rules.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/evaluation_preparation.h"
#include "engine/shading/colour_functions.h"
#include "platform/app_infos.h"
#include "treefiles/compiled_tree_packing.h"
#include "treefiles/structural_edits.h"
#include "treefiles/structural_edit_rows.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/screen_devices.h"

namespace {

short load_compiled_tree(sfuncSystem* world, gfunc* node) {
    return short(smalltree_setcomponent(world, node, nullptr, edit_work_block(world)));
}
short pack_compiled_tree(sfuncSystem* world) { return short(KVarb_CreateNewCT(world)); }

}  // namespace

// Both entries can be replaced or emptied, so ChooseFuncId tests each for null before calling it.
CompiledTreeEntryHooks gCompiledTreeEntries{load_compiled_tree, pack_compiled_tree};

namespace {

constexpr const char* kNewCompiledTree = " New compiled tree ";
constexpr const char* kOpenCompiledTree = " Open compiled tree..   ";
constexpr normalcolor kCompiledTreeText{255, 0, 250, 153};
constexpr normalcolor kEntryGrey{255, 153, 153, 153};
constexpr normalcolor kBlack{255, 0, 0, 0};
constexpr normalcolor kUnderMouse{255, 0, 0, 64};
constexpr e_uitextinfos kEntryStyle{12, 1, 1, 0};

// The order follows the entry number within base 32, and the 15 texts match the limit tested in
// colour_function_text; a text added here needs that limit and the count in colour_function_list
// raised too.
constexpr const char* kColourTexts[] = {
    " Cyclic clut", " Ceiled Linear clut", " Logarithmic clut", " Procedural A", " Procedural B", " Procedural C",
    " D:Log+Depth cueing+Color Filters", " E:Linear+Depth cueing+Lights ", " F:Linear+Directional Lights",
    " G:Linear+3 Lights", " H:Global Shade+3 Lights", " I:Global Shade+Lights+Depth cueing",
    " Linear clut (zero based) ", " Balanced Log clut ", " Geographic clut "};
constexpr const char* kMainOutTexts[] = {" RGB Alpha (main out)", " RGB Density (main out)",
                                         " Geographic clut (main out)", " RGB Bump (main out)", " RGB Multi "};
constexpr const char* kSoundTexts[] = {" Drone (Circular Path)", " Direct (Linear Path)"};

// A menu of zero length counts as none, so a non-null result has at least one entry.
const MenuTable* menu_of(short family) {
    const FamilyTable* t = family_table(family);
    return t && t->menu && t->menu->length > 0 ? t->menu : nullptr;
}

void pstring(unsigned char out[256], const std::string& s) {
    // A Pascal string: the length goes in byte 0, so text beyond 255 bytes is cut, and no
    // terminator is written.
    out[0] = uint8_t(std::min<size_t>(s.size(), 255));
    std::memcpy(out + 1, s.data(), out[0]);
}

void draw_entry_text(Edoc* window, Rect r, const std::string& text, normalcolor background, normalcolor colour) {
    unsigned char s[256];
    pstring(s, text);
    window->DrawText(s, &r, &kEntryStyle, &background, colour);
}

void draw_icon(Edoc* window, Rect r, short picture) {
    if (window) EDraw_PictItem(window, r, picture, nullptr, 0);
}

// The node the component pop-up lists: the selected node of gCurstree.
gfunc* listed_node() { return gCurstree ? KVarb_getselection(gCurstree) : nullptr; }

// The menu positions the component pop-up shows, entry by entry. A pop-up
// of several columns runs its entries across the rows, where a separator
// would be an empty cell that looks like a component without a name: it
// shows none. Empty: every position of the menu, in order.
std::vector<short> gShownPositions;

// The index in the result is the entry and the value its menu position: a separator at position 2
// of 4 gives {0, 1, 3}, so entry 2 stands for position 3.
std::vector<short> positions_without_separators(const MenuTable& menu) {
    std::vector<short> shown;
    for (short p = 0; p < menu.length; ++p)
        if (menu_choice(menu, p) >= 0) shown.push_back(p);
    return shown;
}

// The count of the menu's entries the pop-up shows, and the menu position of one.
short shown_count(short menuLength) { return gShownPositions.empty() ? menuLength : short(gShownPositions.size()); }
short shown_position(short entry) {
    return gShownPositions.empty() ? entry
           : entry >= 0 && entry < short(gShownPositions.size()) ? gShownPositions[size_t(entry)]
                                                                 : short(-1);
}

short run_popup(uiset* set, Rect anchor, Point where, short entries, short marked, short resource,
                PopUpListProc proc, char mode = 1) {
    e_uiallinfos rec{};
    rec.info.colour1 = normalcolor{255, 220, 220, 220};
    rec.info.colour2 = kBlack;
    rec.textStyle = kEntryStyle;
    rec.info.displayVariant = 4;
    rec.info.resourceNumber = resource;
    rec.entries = entries;
    // Holds the marked entry going in and the chosen one coming out, and is checked against the
    // entry count before it is returned.
    int16_t variable = marked;
    const auto popup = gTreePopUps.directPopUp ? gTreePopUps.directPopUp : DirectPopUp;
    if (!popup(set, &rec, 0, mode, anchor, where, &variable, proc)) return -1;
    return variable >= 0 && variable < entries ? variable : short(-1);
}

}  // namespace

short run_custom_popup(uiset* set, Rect anchor, Point where, short entries, short marked, short resource,
                       PopUpListProc proc) {
    return run_popup(set, anchor, where, entries, marked, resource, proc);
}

short list_grid_mode(short entries, short entryHeight, short screenHeight) {
    // The pop-up's frame and its two-pixel margins take 8 pixels.
    const int fit = std::max(1, (screenHeight - 8) / std::max<int>(entryHeight, 1));
    if (entries <= fit) return 1;
    // A grid is coded as 1 plus its column count, so 2 is never returned: a height of 800 fits 44
    // entries of 18, and 45 entries need 2 columns, giving 3.
    return short(1 + (entries + fit - 1) / fit);
}

short component_menu_length(short family) {
    const MenuTable* m = menu_of(family);
    return m ? m->length : 0;
}

short component_menu_position(short family, short id) {
    const MenuTable* m = menu_of(family);
    // Separator values are turned away first, since the search could otherwise match a separator
    // slot in the menu.
    if (!m || id < 0 || id >= kMenuSeparator) return -1;
    for (short p = 0; p < m->length; ++p)
        if (m->entries[p] == id) return p;
    return -1;
}

std::string component_menu_name(short family, short id) {
    static gfunc scratch;
    // The static node is wiped on each call, so nothing carries over from the component named
    // before. The label is copied into the returned string, which therefore outlives the next
    // wipe. Because the node is shared, calls must not overlap.
    scratch = gfunc{};
    scratch.world = gKorvaneWorld;
    if (!gKorvaneWorld || !setFunc(&scratch, family, id, -1)) return {};
    const unsigned char* label = GetFullParamString(0, &scratch);
    return label ? std::string(reinterpret_cast<const char*>(label + 1), label[0]) : std::string();
}

std::string colour_function_text(short base, short entry) {
    if (entry < 0) return {};
    if (base == 32 && entry < 15) return kColourTexts[entry];
    if (base == 48 && entry < 5) return kMainOutTexts[entry];
    if (base == 30 && entry < 2) return kSoundTexts[entry];
    return {};
}

ColourFunctionList colour_function_list(const sfuncSystem* world) {
    // The index is clamped to an existing node: 9 with 4 nodes picks node 3. An empty tree leaves
    // the pointer null, which selects the base 32 list.
    const gfunc* first = world && world->count > 0
                             ? &world->nodes[std::clamp<int>(world->masterIndex, 0, world->count - 1)]
                             : nullptr;
    // The three numbers are the icon base, the colour function index of the first entry and the
    // entry count. Both lists share one index range: entry 0 of base 48 is index 12.
    if (first && (node_gives_colour(first) || first->type == 14)) return {48, 12, 5};
    return {32, 0, 15};
}

short shader_icon_number(sfuncSystem* world) {
    if (!world) return 32;
    if (world->soundMode == 1) return short(world->soundModeInput + 30);
    // The icon is base plus entry: index 13 in the base 48 list is entry 1, icon 49, so the offset
    // is 48 - 12 = 36.
    return short(world->colorFuncIndex + (colour_function_list(world).base == 48 ? 36 : 32));
}

short ChooseFuncId(uiset* set, smalltree* tree, gfunc* node, Rect anchor, Point where) {
    if (!tree || !node) return 0;
    // The drawing procedure finds the node through gCurstree, so it must point at this tree before
    // the pop-up opens.
    gCurstree = tree;
    const short n = component_menu_length(node->type);
    // A family without a menu offers nothing to choose.
    if (n <= 0) return 0;
    const bool inEdit = compiled_tree_open_for_editing();
    const short extra = inEdit ? 0 : 2;
    // A list taller than the screen would leave its first entries out of
    // reach: it takes more columns instead, and then shows no separators.
    const short screenHeight = short(MainDisplayRect().bottom - MainDisplayRect().top);
    char mode = char(list_grid_mode(short(n + extra), 18, screenHeight));
    gShownPositions.clear();
    if (mode > 1) {
        gShownPositions = positions_without_separators(*menu_of(node->type));
        // Dropping separators can bring the list back to one column, so the mode is worked out
        // again. Where 44 entries fit, 43 positions plus 2 extras make 45 and need a grid, but
        // without 3 separators only 42 remain.
        mode = char(list_grid_mode(short(gShownPositions.size() + extra), 18, screenHeight));
    }
    const short count = shown_count(n);
    const short position = node->id == kHolderId ? short(-1) : component_menu_position(node->type, node->id);
    short marked = position;
    // The mark is an entry index, so the menu position has to be looked up in the translation
    // list; a holder node has position -1, which is not found, and nothing is marked.
    if (!gShownPositions.empty()) {
        const auto at = std::find(gShownPositions.begin(), gShownPositions.end(), position);
        marked = at == gShownPositions.end() ? short(-1) : short(at - gShownPositions.begin());
    }
    const short chosen = run_popup(set, anchor, where, short(count + extra), marked, 0, myChooseFuncPopUp, mode);
    // Translated before the list is cleared on the next line, because shown_position reads it.
    const short chosenPosition = chosen >= 0 && chosen < count ? shown_position(chosen) : short(-1);
    gShownPositions.clear();
    if (chosen < 0) return 0;
    sfuncSystem* world = gKorvaneWorld;
    // With 10 menu entries shown, entry 10 makes a new compiled tree and entry 11 opens one.
    if (!inEdit && chosen == count + 1) {
        gfunc* selected = KVarb_getselection(tree);
        if (!world || !gCompiledTreeEntries.load || !gCompiledTreeEntries.load(world, selected)) return 0;
        arb_ServiceChanges(tree, 1);
        return 1;
    }
    if (!inEdit && chosen == count) {
        // Refused (nothing stored) with 16 compiled trees or a selection
        // that cannot be packed.
        KVarb_getselection(tree);
        return world && gCompiledTreeEntries.pack ? gCompiledTreeEntries.pack(world) : short(0);
    }
    // The entry chosen, never what the hover drawing saw last.
    const short id = chosenPosition < 0 ? short(-1) : menu_choice(*menu_of(node->type), chosenPosition);
    // Choosing the component already in place ends here, before an undo record is stored.
    if (id < 0 || id == node->id) return 0;
    KVarb_storeUndo(tree, 3);
    arb_ChangeFuncID(tree, node, node->type, id, gAppInfos.controlKey ? -1 : 0);
    return 1;
}

void myChooseFuncPopUp(Edoc* window, uitem*, Rect* cell, short entry, short message, void*) {
    if (!cell) return;
    // Answered before the node is looked up, so the size is available without a selection. The
    // height of 18 must match the one given to list_grid_mode, or the column count would be worked
    // out for the wrong cells.
    if (message == 7) {
        *cell = Rect{0, 0, 18, 182};
        return;
    }
    const gfunc* node = listed_node();
    if (!node) return;
    // Has to equal the count ChooseFuncId used, as the two extra entries are recognised by n and n
    // + 1.
    const short n = shown_count(component_menu_length(node->type));
    const MenuTable* menu = menu_of(node->type);
    const Rect icon{cell->top, cell->left, cell->bottom, int16_t(cell->left + 23)};
    if (message == 8) {
        const short id = menu && entry < n ? menu_choice(*menu, shown_position(entry)) : short(-1);
        if (entry >= n) draw_icon(window, *cell, getTileIcon(node->type, kHolderId));
        else if (id >= 0) draw_icon(window, *cell, getTileIcon(node->type, id));
        return;
    }
    if (message != 1 && message != 6) return;
    const Rect text{cell->top, int16_t(cell->left + 25), cell->bottom, cell->right};
    const normalcolor background = message == 6 ? kUnderMouse : kBlack;
    normalcolor colour = message == 6 ? application_colour() : kEntryGrey;
    std::string label;
    short picture = 0;
    if (entry == n) {
        label = kNewCompiledTree;
        picture = getTileIcon(node->type, kHolderId);
        colour = kCompiledTreeText;
    } else if (entry == n + 1) {
        label = kOpenCompiledTree;
        picture = getTileIcon(node->type, kHolderId);
        if (node->id == kHolderId && node->innerTree) {
            const smalltree* inner = node->innerTree;
            // The length byte is capped at kTreeNameMax, so a larger value cannot carry the read
            // further into the tree.
            label += std::string(reinterpret_cast<const char*>(inner->name + 1), std::min<int>(inner->name[0], kTreeNameMax));
            colour = kCompiledTreeText;
        } else {
            colour = kEntryGrey;
        }
    } else {
        const short id = menu ? menu_choice(*menu, shown_position(entry)) : short(-1);
        // A separator, or an entry with no position: the text area is painted black so nothing
        // drawn there earlier shows through.
        if (id < 0) {
            if (window && window->context()) fill_rect(window->context(), text, kBlack);
            return;
        }
        label = component_menu_name(node->type, id);
        picture = getTileIcon(node->type, id);
    }
    if (window) draw_entry_text(window, text, label, background, colour);
    draw_icon(window, icon, picture);
}

void myChooseTypesPopUp(Edoc* window, uitem* item, Rect* cell, short entry, short message, void*) {
    if (!cell) return;
    if (message == 7) {
        *cell = Rect{0, 0, 36, 108};
        if (item) item->info.placement = 6;
        return;
    }
    if ((message != 1 && message != 6) || !window || !window->context()) return;
    const int16_t family = menu_choice(kFamilyMenu, entry);
    if (family <= 0) {
        fill_rect(window->context(), *cell, kBlack);
        return;
    }
    const Rect text{cell->top, int16_t(cell->left + 34), cell->bottom, cell->right};
    const std::string label = std::to_string(view_inputs(family)) + " In " + std::to_string(view_outputs(family)) + " Out ";
    draw_entry_text(window, text, label, message == 6 ? kUnderMouse : kBlack,
                    message == 6 ? application_colour() : kEntryGrey);
    if (cairo_surface_t* icon = LoadStructImage(family, QZ_targetScale(window->context()))) {
        QZdraw_image(window->context(), icon, cell->left, float(cell->top - 1), nullptr);
        // The surface is owned here, so it is released once drawn.
        cairo_surface_destroy(icon);
    }
}

void myChooseColorFuncPopUp(Edoc* window, uitem* item, Rect* cell, short entry, short message, void*) {
    if (!cell) return;
    // The base is the resource number the list was opened with: 30 for sound, 32 or 48 for
    // colours. It selects both the texts and the icons, so entry 2 of base 48 has icon 50.
    const short base = item ? item->info.resourceNumber : short(0);
    if (message == 7) {
        *cell = Rect{0, 0, 18, 252};
        return;
    }
    if (message == 8) {
        if (base != 0) draw_icon(window, *cell, short(base + entry));
        return;
    }
    if ((message != 1 && message != 6) || !window) return;
    const Rect text{cell->top, int16_t(cell->left + 25), cell->bottom, cell->right};
    draw_entry_text(window, text, colour_function_text(base, entry), kBlack,
                    message == 6 ? application_colour() : kEntryGrey);
    draw_icon(window, Rect{cell->top, cell->left, cell->bottom, int16_t(cell->left + 24)}, short(-(base + entry)));
}

short ChooseColorFuncId(uiset* set, Point where) {
    sfuncSystem* world = gKorvaneWorld;
    if (!world) return 0;
    const ColourFunctionList list = colour_function_list(world);
    // Index 14 in the list starting at 12 marks entry 2, and an index outside the list marks
    // nothing. The same offset is added back when the choice is stored.
    const short current = short(world->colorFuncIndex - list.first);
    const Rect anchor{where.v, where.h, int16_t(where.v + 8), int16_t(where.h + 8)};
    const short chosen = run_popup(set, anchor, where, list.count, current >= 0 && current < list.count ? current : short(-1),
                                   list.base, myChooseColorFuncPopUp);
    if (chosen < 0) return 0;
    arb_setColorfunc(world, short(list.first + chosen), true);
    gUndofilled = 0;
    return 1;
}

short arbMenu_TypeREPLACE(uiset* set, smalltree* tree, gfunc* node, Point where) {
    if (!tree || !node) return 0;
    const Rect anchor{where.v, where.h, int16_t(where.v + kNodeBox), int16_t(where.h + kNodeBox)};
    const short chosen = run_popup(set, anchor, where, kFamilyMenu.length, -1, 0, myChooseTypesPopUp);
    const int16_t family = chosen >= 0 ? menu_choice(kFamilyMenu, chosen) : int16_t(-1);
    // Covers a cancelled pop-up and a cell without a family, both before an undo record is stored.
    if (family < 1) return 0;
    // The older record would no longer fit the tree: the change is undoable.
    KVarb_storeUndo(tree, 3);
    arb_ChangeTileType(tree, node, family, 0);
    // The holder's family is fitted once the type has changed, and just for the tree that belongs
    // to gCurstreefather.
    if (compiled_tree_open_for_editing() && gCurstreefather && gCurstreefather->innerTree == tree)
        fix_holder_family(tree, gCurstreefather);
    if (gKorvaneWorld) arb_ServiceChanges(gKorvaneWorld, 0);
    return 1;
}

void myArbreShaderproc(e_uiteminfos* item, char* data, short message, Point* where) {
    auto* doc = reinterpret_cast<IB_MainDoc*>(data);
    sfuncSystem* world = gKorvaneWorld;
    if (!doc || !item || !world) return;
    // Message 0 with a point makes a choice and then goes on to the drawing below, which message 1
    // reaches directly, so the new icon appears at once.
    if (message == 0 && where) {
        short chosen = 0;
        // Sound mode offers the two entries of base 30 and stores the choice as 0 or 1;
        // shader_icon_number adds the 30 back.
        if (world->soundMode == 1) {
            const Rect anchor{where->v, where->h, int16_t(where->v + 8), int16_t(where->h + 8)};
            const short entry = run_popup(doc->items, anchor, *where, 2, short(world->soundModeInput ? 1 : 0), 30,
                                          myChooseColorFuncPopUp);
            if (entry >= 0) {
                world->soundModeInput = entry != 0 ? 1 : 0;
                gUndofilled = 0;
                chosen = 1;
            }
        } else {
            KVarb_storeUndo(world, 5);
            chosen = ChooseColorFuncId(doc->items, *where);
        }
        doc->treeTouched = chosen;
        if (chosen) world->structureChanged = 1;
    }
    if (message == 0 || message == 1) {
        prepareMasterOut(world);
        if (cairo_t* ctx = doc->context()) {
            ContextOwner owner(ctx);
            uiPictStyle style{};
            EDraw_PictItem(&owner, Rect{item->rect.top, item->rect.left, int16_t(item->rect.top + 19), int16_t(item->rect.left + 23)},
                           short(-shader_icon_number(world)), &style, 3);
        }
    }
}
