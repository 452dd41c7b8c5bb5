#include "ui/gtk/gtk_string_entry.h"

#include <cstring>
#include <string>

#include "platform/mac_roman.h"
#include "platform/sys_beep.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/gtk/thview_widget.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/icon_button.h"
#include "ui/toolkit/item_container.h"

namespace {

constexpr const char* kWindowName = "DlogET";
constexpr const char* kFieldName = "TEDT";

bool mac_roman_holds(gunichar c) {
    char utf8[8] = {};
    g_unichar_to_utf8(c, utf8);
    return ::mac_roman_holds(std::string(utf8));
}

// What the field takes of inserted text: newlines and tabs as spaces,
// characters Mac Roman lacks refused (one beep for the whole insertion).
void on_insert_text(GtkEditable* field, const gchar* text, gint length, gint* position, gpointer) {
    const std::string in(text, length < 0 ? std::strlen(text) : size_t(length));
    std::string kept;
    bool refused = false;
    for (const char* p = in.c_str(); *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char_validated(p, -1);
        if (c == '\n' || c == '\r' || c == '\t') kept += ' ';
        else if (c == gunichar(-1) || c == gunichar(-2) || !mac_roman_holds(c)) refused = true;
        else kept.append(p, size_t(g_utf8_next_char(p) - p));
    }
    if (refused) SysBeep(1);
    if (kept == in) return;
    g_signal_handlers_block_by_func(field, reinterpret_cast<gpointer>(on_insert_text), nullptr);
    gtk_editable_insert_text(field, kept.c_str(), int(kept.size()), position);
    g_signal_handlers_unblock_by_func(field, reinterpret_cast<gpointer>(on_insert_text), nullptr);
    g_signal_stop_emission_by_name(field, "insert-text");
}

// The icon buttons' handling, the close box as Cancel, and Return as OK:
// the field holds one line, so Return has nothing else to do there, and a
// keyboard without a keypad has no Enter.
int32_t string_entry_events(IBbasedlog* dialog, WindowEvent& e) {
    const bool closed = e.kind == WindowEventKind::CloseBox || e.kind == WindowEventKind::Close;
    const bool returned = (e.kind == WindowEventKind::KeyDown || e.kind == WindowEventKind::KeyRepeat) && e.character == 13;
    if (closed || returned) {
        dialog->answer = returned ? 1 : 0;
        dialog->QuitAppModalLoopForWindow();
        return 0;
    }
    return XHVEventHandlerProc(dialog, e);
}

}  // namespace

XGetStringDlog_dlog::XGetStringDlog_dlog(short layout, const char* windowName) : IBbasedlog(layout, windowName) {
    GtkWindow* window = edoc_gtk_window(this);
    if (!window) return;
    field = ui_gtk_find_named(GTK_WIDGET(window), kFieldName);
    if (field && GTK_IS_EDITABLE(field)) g_signal_connect(field, "insert-text", G_CALLBACK(on_insert_text), nullptr);
    else field = nullptr;
    // The port takes the window's natural size, so that centring places it.
    GtkRequisition natural{};
    gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(window)));
    gtk_widget_get_preferred_size(GTK_WIDGET(window), nullptr, &natural);
    resizePort(short(natural.width), short(natural.height));
    ShowCenterDialog(true);
    InstallHandler(string_entry_events);
}

int do_XGetStringDlog_dlog(unsigned char* text, long keepEmpty, const char* title) {
    DChangeCursor(0);
    int result = 0;
    {
        XGetStringDlog_dlog dialog(0, kWindowName);
        if (dialog.host && dialog.field && text) {
            if (title) dialog.host->setTitle(title);
            std::string shown;
            if (keepEmpty == 0) mac_roman_to_utf8(text, &shown);
            gtk_entry_set_text(GTK_ENTRY(dialog.field), shown.c_str());
            HViewSelectText(edoc_gtk_window(&dialog), dialog.field);
            dialog.answer = 0;
            dialog.RunAppModalLoopForWindow();
            result = dialog.answer != 0 ? 1 : 0;
            // Only a confirmed edit reaches the caller.
            if (result == 1) utf8_to_mac_roman(gtk_entry_get_text(GTK_ENTRY(dialog.field)), text);
        }
    }
    gCursorID = -1;
    DChangeCursor(0);
    return result;
}

void ui_gtk_install_string_entry() {
    gStringDialogHook = [](unsigned char* text) { return do_XGetStringDlog_dlog(text, 0, "Edit text"); };
}
