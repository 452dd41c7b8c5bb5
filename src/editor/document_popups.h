// The pop-ups the document window runs itself: the structure presets and
// the parameters options; and the mode pop-up's lists.
#pragma once

#include <string>
#include <vector>

#include "ui/toolkit/item_records.h"
#include "ui/toolkit/popup_menu_model.h"

class Edoc;
class IB_MainDoc;
class uitem;

// The presets pop-up's list procedure: message 7 gives the 192 × 18 entry
// and the two-column layout; 1 draws entry index, 6 the entry under the mouse.
void myPresetsPop(Edoc* window, uitem* item, Rect* r, short index, short message, void* data);
// The names in a pop-up at the point (window coordinates of the current
// document window): the index chosen, or −1.
int presets_popup(const std::vector<std::string>& names, Point where);
// The parameters-options menu with the current option checked: item 1..7, 0 for none.
short parameter_options_menu(IB_MainDoc* window, short checked);
// The panel's mode and option lists hold the name of their choices in
// entry 1, where a pop-up reads its count (other readers show the name):
// read through this, their entry 1 is the number of choices after it.
// Other lists, and panel lists that do hold a count, read as they are.
StringListReader mode_lists_counted(StringListReader lists);
// Makes these the document window's pop-ups and the pop-ups' lists.
void install_document_popups();
