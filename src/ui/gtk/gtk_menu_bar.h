// The menu bar of a GtkApplication, built from the AppMenus model: one
// GMenu submenu per menu of the bar (sections split at separators), one
// GSimpleAction per command in the application's action group, and the
// command keys as the actions' accelerators. Choosing an item or pressing
// its keys calls the program's command procedure with the command. A
// marked item's action holds a boolean state, so the item shows a check
// mark. The Window menu lists the registered document windows.
//
// The bar and its menus are GMenus kept for the application's life and
// changed in place, so every window's menu bar follows each change at once
// (a window shows the bar it was given when it was made). Recent items call
// "open-recent" with their file's path: each opens the file it names.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "ui/toolkit/app_menus.h"

class AppMenuBarBinding final : public MenuBarListener {
public:
    explicit AppMenuBarBinding(GtkApplication* app);
    ~AppMenuBarBinding() override;
    void bar_changed(const AppMenus& menus) override;
    void command_enabled(int32_t command, bool enable) override;
    void command_marked(int32_t command, bool on) override;
    // Lists the registered windows anew in the Window menu.
    void refresh_window_menu();

private:
    // A menu of the bar as shown: its number, title, items and GMenu.
    struct Shown {
        int16_t number = 0;
        std::string title;
        std::vector<MenuItemModel> items;
        const char* emptyText = nullptr;  // what the menu shows when it lists nothing
        GMenu* menu = nullptr;
    };
    GSimpleAction* action_for(const MenuItemModel& item);
    void fill(GMenu* menu, const MenuModel& model, const char* emptyText);
    void clear_shown();
    GtkApplication* app_;
    GMenu* bar_;
    GMenu* windowMenu_;
    std::vector<Shown> shown_;
};

// Makes the bar of gMenu follow this application (the listener lives as
// long as the application).
void ui_gtk_attach_menu_bar(GtkApplication* app);

// Sends 'madj' for every numbered menu once the events waiting now are
// handled (several events in a row ask once). Called after each handled
// user event, so that the menus shown follow what it changed. The idle can
// wait behind a long render: a command's key and its action do not rely on
// it, they adjust the menus themselves first (below).
void ui_gtk_schedule_menu_adjust();
// Sends 'madj' for every numbered menu now, and drops the adjust that waits.
// A command's key does this before the key is looked up, whatever loop
// reads the keys, so that the key finds its command enabled as the
// program's state has it at the press (Undo right after the change it
// undoes; no missing program's item).
void ui_gtk_adjust_menus_now();
// The same when an adjust waits (something changed since the last one);
// true when it ran. An action about to run checks through it.
bool ui_gtk_adjust_menus_if_asked();

// A command's key pressed while a loop polls the keys (an export's, a
// play's, a render's inside a command) is that command's request, as its
// menu item would be: its action runs, and the loops' rule answers it (a
// Quit or a close ends the loop or asks; another command stops the loop or
// waits for its end, then runs). The poll's key table never takes it, so
// it is not lost. True when it was one.
bool ui_gtk_take_command_key(const GdkEventKey* key);
// The same for the keys of Quit and of the close command alone: under a
// modal dialog no other command's key runs.
bool ui_gtk_take_quit_or_close_key(const GdkEventKey* key);
// The same for the key of Quit alone (Ctrl+Q), whatever window has the
// keyboard: a dialog of the program, GTK's chooser, an alert, a document.
bool ui_gtk_take_quit_key(const GdkEventKey* key);
