#include "ui/gtk/gtk_program_start.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/gtk/gtk_recent_sink.h"
#include "platform/recent_files.h"
#include "ui/gtk/gtk_compression_dialog.h"
#include "ui/gtk/gtk_dialog_boxes.h"
#include "ui/gtk/gtk_file_dialogs.h"
#include "ui/gtk/gtk_menu_bar.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_present.h"
#include "ui/gtk/gtk_program_messages.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/edoc.h"
#include "ui/gtk/gtk_screens.h"
#include "ui/toolkit/interface_startup.h"
#include "ui/toolkit/twindow.h"

namespace {

struct Run {
    const ProgramStart* program = nullptr;
    bool namesFiles = false;
    int status = 0;
};
Run gRun;
GtkApplication* gApp = nullptr;

void on_focus_event(GdkEvent* event, gpointer) {
    if (!ui_gtk_take_event(event)) gtk_main_do_event(event);
}

// The key of Quit held down: its repeats are no Quits of their own.
guint gQuitKeyDown = 0;

void flush_key_downs() {
    // Take every waiting event off the queue and put back all but the keys,
    // in their order.
    std::vector<GdkEvent*> kept;
    while (GdkEvent* e = gdk_event_get()) {
        if (e->type == GDK_KEY_PRESS) gdk_event_free(e);
        else kept.push_back(e);
    }
    for (GdkEvent* e : kept) {
        gdk_event_put(e);
        gdk_event_free(e);
    }
}

void on_startup(GApplication* app, gpointer) {
    const ProgramStart& p = *gRun.program;
    gtk_window_set_default_icon_name(p.iconName);
    ui_gtk_install();
    ui_gtk_fit_window_scale(p.neededWidth, p.neededHeight);
    ui_gtk_install_messages(GTK_APPLICATION(app));
    ui_gtk_install_message_boxes();
    const int started = init_EUILIB(p.command, p.signature, p.uiColour, p.singleDocument, gRun.namesFiles);
    if (started == kStartCannotShow) {
        gRun.status = 1;
        gAppInfos.commandProc = nullptr;  // files handed over next go nowhere
        return;  // nothing holds the application: it ends at once
    }
    static GtkFileDialogs dialogs;
    SetFileDialogs(&dialogs);
    static GtkCompressionDialog compression;
    SetCompressionDialog(&compression);
    static GtkRecentSink sink;
    SetRecentSink(&sink);
    ui_gtk_install_recent_popup();
    ui_gtk_install_popups();
    ui_gtk_install_shell_hooks();
    ui_gtk_follow_focus();
    ui_gtk_attach_menu_bar(GTK_APPLICATION(app));
    gMenu.tableProc = p.menuTable;
    gMenu.addedRowsProc = p.addedMenuRows;
    gMenu.preferencesItem = p.preferencesItem;
    gMenu.InstallMenus(p.menuCount);
    g_application_hold(app);
    if (p.started) p.started(started);
    // The items start as the program's state has them, before any event:
    // an item that cannot be chosen (a missing program's) shows greyed.
    ui_gtk_schedule_menu_adjust();
}

void on_activate(GApplication* app, gpointer) {
    if (gRun.status != 0) return;
    GtkWindow* w = edoc_gtk_window(gCurDoc);
    if (!w) w = gtk_application_get_active_window(GTK_APPLICATION(app));
    if (w) present_now(w);
}

}  // namespace

void ui_gtk_follow_focus() { gdk_event_handler_set(on_focus_event, nullptr, nullptr); }

bool ui_gtk_take_event(const GdkEvent* event) {
    if (event->type == GDK_FOCUS_CHANGE) gAppInfos.appActive = event->focus_change.in ? 1 : 0;
    if (gQuitKeyDown && event->type == GDK_KEY_RELEASE && event->key.hardware_keycode == gQuitKeyDown) {
        gQuitKeyDown = 0;
        return true;
    }
    if (event->type != GDK_KEY_PRESS) return false;
    if (gQuitKeyDown && event->key.hardware_keycode == gQuitKeyDown) return true;
    // Held from before the Quit runs: it may run a loop of its own (its save
    // question) that takes the key's release.
    const guint held = gQuitKeyDown;
    gQuitKeyDown = event->key.hardware_keycode;
    if (ui_gtk_take_quit_key(&event->key)) return true;
    gQuitKeyDown = held;
    return false;
}

void ui_gtk_install_shell_hooks() {
    gAppShellHooks.flushKeyDowns = flush_key_downs;
    gAppShellHooks.pointerPosition = ui_gtk_pointer_position;
}

GtkApplication* ui_gtk_program() { return gApp; }

void ui_gtk_quit_program() {
    if (gApp) g_application_quit(G_APPLICATION(gApp));
}

int ui_gtk_run_program(const ProgramStart& program, int argc, char** argv) {
    // Screen coordinates (window placement, pop-ups at points) need X11.
    gdk_set_allowed_backends("x11");
    ui_gtk_take_asked_scale();
    const char* id = program_application_id(program.signature);
    gRun = Run{};
    gRun.program = &program;
    for (int k = 1; k < argc; ++k)
        if (argv[k][0] != '-') gRun.namesFiles = true;
    gApp = gtk_application_new(id, G_APPLICATION_HANDLES_OPEN);
    g_signal_connect(gApp, "startup", G_CALLBACK(on_startup), nullptr);
    g_signal_connect(gApp, "activate", G_CALLBACK(on_activate), nullptr);
    const int status = g_application_run(G_APPLICATION(gApp), argc, argv);
    g_object_unref(gApp);
    gApp = nullptr;
    if (gRun.status == 0) Kill_EUILIB();
    return gRun.status != 0 ? gRun.status : status;
}
