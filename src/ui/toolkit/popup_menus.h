// The free routines of pop-up menus: the string-list menu at the mouse for
// any caller, and the pop-up run from a record without a layout item. The
// menu itself is shown by the platform layer through the runner it installs.
#pragma once

#include <cstdint>

#include "ui/toolkit/item_container.h"
#include "ui/toolkit/popup_menu_model.h"

// Shows the menu at the pointer (corner 4 right of and 12 below it) and
// answers the chosen entry's code (menu number × 256 + item), 0 for none.
using PopUpMenuRunner = int32_t (*)(const PopMenuRecord& menu);
void set_popup_menu_runner(PopUpMenuRunner runner);
// The string lists the menus read: the shipped ones unless replaced.
StringListReader& popup_string_lists();

// The menu of a string list (count as build_popup_menu takes it): 0 when
// nothing was chosen, else menu number × 256 + item (1-based), as 16 bits.
short DoPopUpDirectMenu(short listID, short count, const PopMResult* current, unsigned long checkMask,
                        unsigned long disableMask);

// A pop-up made for one run from the caller's record (entries, kind bytes
// and words, resource, variant): the record's 32-bit fields cannot hold
// addresses here, so the variable and the custom-list procedure come as
// arguments. 1 when the choice changed the variable (or with Option held), else 0.
int DirectPopUp(uiset* set, e_uiallinfos* record, char frame, char placement, Rect r, Point where,
                int16_t* variable, PopUpListProc procedure = nullptr);
