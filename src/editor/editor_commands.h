// The editor's command procedure: every menu command, message and key
// command reaches it first. It keeps the application-wide commands (new
// window, quit, about, menu adjusting) and hands the rest to the current
// document window.
#pragma once

#include <cstdint>

#include "ui/toolkit/app_menus.h"

class Edoc;

// What the camera commands keep and the menus read: the copied camera path.
// (The undo kind is gUndofilled, the parameter clipboard parameter_clipboard().)
struct EditorClipboards {
    int32_t cameraEntries = 0;    // gScrapcamerasEntries
};
extern EditorClipboards gEditorClipboards;

// Makes the document window (window class 6, attributes 31, the
// preferences' window rectangle, layout 128) and shows it unless told not
// to; null when it could not be made. Tests replace it.
extern Edoc* (*gMakeDocumentWindow)(bool show);
// Ends the program's event loop; set by the program.
extern void (*gEndEventLoop)();
// Shows the splash window with the timer in seconds; set by the program.
extern void (*gShowSplash)(int seconds);

int32_t DoGeneralCommand(int32_t command, void* data);

// The (command, enabled) pairs AdjustMenu sets for a menu.
struct MenuFlag {
    int32_t command;
    bool enabled;
};
struct MenuFacts {
    bool document = false;
    int16_t undoKind = 0;
    bool scrapFilled = false;
    bool compiledTreeInEdit = false;
    int32_t embeddedCompiledTrees = 0;
    int keyCount = 0;
    int currentKey = 0;
    int32_t cameraEntries = 0;
    bool soundTree = false;  // the document's tree makes sound
    // The outside programs the Send to items hand the document to are here.
    bool sequeloInstalled = true, lumivexInstalled = true;
};
std::vector<MenuFlag> menu_flags(int16_t menu, const MenuFacts& facts);
// The facts as they stand (current window, world, clipboards).
MenuFacts current_menu_facts();
void AdjustMenu(int16_t menu);
