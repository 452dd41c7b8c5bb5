#include "platform/gtk/gtk_message_boxes.h"

#include <gtk/gtk.h>

namespace {

// Runs a modal message dialog over the active window; the response.
int run_dialog(GtkMessageType type, const std::string& text, bool withCancel) {
    GtkWindow* parent = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (gtk_window_is_active(GTK_WINDOW(w->data))) parent = GTK_WINDOW(w->data);
    g_list_free(windows);
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type,
                                               withCancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Korvane");
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return response;
}

}  // namespace

void GtkMessageBoxes::alert(short, const std::string& text) { run_dialog(GTK_MESSAGE_ERROR, text, false); }

bool GtkMessageBoxes::warning(short, const std::string& text, bool withCancel) {
    return run_dialog(GTK_MESSAGE_WARNING, text, withCancel) == GTK_RESPONSE_OK;
}
