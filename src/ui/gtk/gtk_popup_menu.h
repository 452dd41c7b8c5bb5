// A pop-up menu of plain texts at the pointer, run until the user chooses
// or dismisses it. The recent-files pop-up of the file dialogs and of the
// programs uses it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Shows the texts (UTF-8, taken literally) as a menu whose top-left corner
// stands 4 pixels right of and 2 pixels above the pointer, and waits. The
// chosen item (1 based), or 0 when the menu was dismissed or is empty.
int16_t ui_gtk_popup_menu_at_pointer(const std::vector<std::string>& texts);

// The pointer's position on the screen; false when there is no pointer.
bool ui_gtk_pointer_position(int* x, int* y);

// Makes App_frefinfosPopUp show its pop-up through ui_gtk_popup_menu_at_pointer.
void ui_gtk_install_recent_popup();

struct PopMenuRecord;
// Shows a string-list menu record (texts Mac Roman, shown literally; check
// items, greyed entries, sub-menus) with its top-left corner 4 pixels right
// of and 12 below the pointer, and waits: the chosen entry's code, 0 for none.
int32_t ui_gtk_popup_record_at_pointer(const PopMenuRecord& menu);

// Installs the string-list menus and the screen colour reader of the colour
// pop-up (one pixel of the root window).
void ui_gtk_install_popups();
