// Starting a program as a GtkApplication. Its id comes from its creator
// code; a second start of the same program hands the files it names to the
// first (through "open") and exits 0. The first start forces the X11
// backend, starts the interface library, builds the menu bar and installs
// the GTK side of the shell (file dialogs, message boxes, the recent-files
// pop-up, the desktop's recent list, the bus messages), then hands over to
// the program. "activate" (a start without files, or the program started
// again) presents the current window.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

#include "platform/app_infos.h"
#include "ui/toolkit/app_menus.h"

struct ProgramStart {
    OSType signature = 0;
    AppCommandProc command = nullptr;
    uint8_t uiColour[4] = {255, 0, 0, 0};
    int32_t singleDocument = 1;
    MenuTableProc menuTable = nullptr;
    MenuTableProc addedMenuRows = nullptr;  // rows after the table's (AppMenus::addedRowsProc)
    int16_t menuCount = 1;
    bool preferencesItem = true;  // the application menu offers Preferences
    // The program's own start, after the library and the menus: `opening`
    // is 1 when the command line named files (they arrive next as 'ofsr').
    void (*started)(int opening) = nullptr;
    // The room its windows need, frame and menu bar included: a screen
    // scale that would leave less is lowered (0: any scale).
    int16_t neededWidth = 0, neededHeight = 0;
    // The icon its desktop entry names: every window of the program,
    // dialogs included, shows it in the window list and the task switcher.
    const char* iconName = "org.korvane.Korvane";
};

// Runs the program; returns its exit status: 0, or 1 when the interface
// cannot be shown (no X display, a screen under 24 bits).
int ui_gtk_run_program(const ProgramStart& program, int argc, char** argv);

// Ends the program's run (its 'quit').
void ui_gtk_quit_program();

// The application of the running program, or null.
GtkApplication* ui_gtk_program();

// Keeps the application record's active flag: 1 while one of the
// program's windows has the focus, 0 while another client's has it.
void ui_gtk_follow_focus();
// What every event passes before a window has it, in whichever handler
// GDK hands the events to (the one that holds input for a render too): the
// flag noted, and the key of Quit (Ctrl+Q) taken as Quit whatever window
// has the keyboard, so that the loops' rule answers it as it answers a
// Quit from outside (a dialog's own keys would lose it, or keep it until
// the dialog had ended). True when the event was taken: no window has it.
bool ui_gtk_take_event(const GdkEvent* event);

// The shell's hooks on GDK: dropping waiting key presses, the pointer's
// screen position.
void ui_gtk_install_shell_hooks();
