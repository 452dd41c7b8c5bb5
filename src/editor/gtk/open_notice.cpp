#include "editor/gtk/open_notice.h"

#include <gtk/gtk.h>

#include <utility>

#include "editor/document_hooks.h"
#include "editor/document_window.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/event_loop_hooks.h"

namespace {

GtkWidget* gBox = nullptr;
std::string gShown, gWaiting;
IB_MainDoc* gWaitingFor = nullptr;

void forget_box(GtkWidget*, gpointer) {
    gBox = nullptr;
    gShown.clear();
}

void show_waiting_notice() {
    std::string text = std::exchange(gWaiting, {});
    IB_MainDoc* doc = std::exchange(gWaitingFor, nullptr);
    // The document may have been closed or replaced since.
    if (text.empty() || !doc || doc != dynamic_cast<IB_MainDoc*>(gCurDoc)) return;
    if (gBox) gtk_widget_destroy(gBox);
    GtkWidget* canvas = edoc_gtk_canvas(doc);
    GtkWidget* top = canvas ? gtk_widget_get_toplevel(canvas) : nullptr;
    GtkWindow* parent = top && gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
    gBox = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s",
                                  text.c_str());
    gtk_window_set_title(GTK_WINDOW(gBox), "Korvane");
    // It tells, it does not take the keys from the document's window.
    gtk_window_set_focus_on_map(GTK_WINDOW(gBox), FALSE);
    g_signal_connect(gBox, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    g_signal_connect(gBox, "destroy", G_CALLBACK(forget_box), nullptr);
    gShown = std::move(text);
    gtk_widget_show(gBox);
}

}  // namespace

void install_open_notice() {
    gDocumentHooks.openNotice = [](IB_MainDoc* window, const std::string& text) {
        // Told once the event loop is back at its top level: the window then
        // shows the document, its title already the document's.
        const bool scheduled = !gWaiting.empty();
        gWaiting = text;
        gWaitingFor = window;
        if (!scheduled && gTopLevelIdleHook) gTopLevelIdleHook(show_waiting_notice);
    };
}

const std::string& open_notice_shown() { return gShown; }
