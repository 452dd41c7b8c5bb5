// The editor's menus as data: File, Edit, Animation and Recent (menus 2 to
// 5), answered item by item to the menu builder. Texts are Mac Roman.
#pragma once

#include <cstdint>

#include "platform/four_char_code.h"
#include "ui/toolkit/app_menus.h"

inline constexpr int16_t kEditorMenuCount = 5;
inline constexpr int16_t kFileMenu = 2, kEditMenu = 3, kAnimationMenu = 4, kRecentMenu = 5;

// The family pop-up of the selected node, as a Control-click on it opens it.
inline constexpr int32_t kChangeFamilyCommand = int32_t(fourcc("fmch"));
// Parameters 1 to 3 of every node locked or unlocked, as a Shift-click on a
// lock box does.
inline constexpr int32_t kLockAllCommand = int32_t(fourcc("lkal")), kUnlockAllCommand = int32_t(fourcc("lkno"));
// The link dialog of the selected node, as Command-Option on the input
// matrix opens it.
inline constexpr int32_t kReconnectCommand = int32_t(fourcc("rcnf"));

// Fills the item buffer with the item's command (item 0: the item count)
// and text; always 1. Menus other than 2..5 answer an empty text and
// command 0; an item past the end of menus 2..4 leaves the buffer alone.
int16_t editor_menu_table(AppMenus* menus, int16_t menu, int16_t item);

// The menu rows beyond the table, which the builder shows after it (item 0:
// how many File, Edit or Animation adds); 0 for other menus.
int16_t editor_added_menu_rows(AppMenus* menus, int16_t menu, int16_t item);
