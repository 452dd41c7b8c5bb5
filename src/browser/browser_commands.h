// The browser's application level: its menu table, the command procedure
// every menu command and application-wide message reaches, which menu items
// are enabled, and the blocks it sends to the other programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/toolkit/app_menus.h"

class Edoc;

namespace browser {

inline constexpr int16_t kBrowserMenuCount = 4;
inline constexpr int16_t kFileMenu = 2, kEditMenu = 3, kRenderMenu = 4;
inline constexpr int32_t kCommandNewIfNone = 501, kCommandShowMessage = 504;

// Fills the item buffer with the item's command (item 0: the item count)
// and text; always 1. Menus other than 2..4 answer an empty text and
// command 0; an item past a menu's end leaves the buffer alone.
int16_t browser_menu_table(AppMenus* menus, int16_t menu, int16_t item);

struct MenuFlag {
    int32_t command;
    bool enabled;
};
// What AdjustMenu sets for a menu, for the current window (null: none).
std::vector<MenuFlag> menu_flags(int16_t menu, const Edoc* window);
void AdjustMenu(int16_t menu);

// Set by the program: makes a browser window (shown unless asked not to).
extern Edoc* (*gMakeBrowserWindow)(bool show);
// Set by the program: ends the event loop.
extern void (*gEndEventLoop)();
// Set by the program: the About box.
extern void (*gShowAbout)();

// The application command procedure.
int32_t DoGeneralCommand(int32_t command, void* data);

// A command from the application's menus or from outside: 'swin' beeps,
// anything else goes to DoGeneralCommand.
int32_t AppCommand(int32_t command);

// What Sequelo gets for a document: 'liil', the 70-byte file record (FSSpec)
// (volume and folder 0, the name in Mac Roman), then a u16 length and the
// UTF-8 path.
std::vector<uint8_t> sequelo_block(const std::string& path);

}  // namespace browser
