/*
 * Shows modal GTK boxes and turns their responses into the answers callers expect. Each box runs a
 * nested main loop, recorded by an InnerLoopScope whose end function lets a Quit close the box
 * from outside.
 */
#include "platform/gtk/gtk_message_boxes.h"

#include <gtk/gtk.h>

#include "platform/inner_loops.h"

namespace {

// Positive, to stay apart from GTK's own response codes, which are negative.
constexpr int kDontSave = 1, kSave = 2;

GtkWindow* active_window() {
    GtkWindow* parent = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (gtk_window_is_active(GTK_WINDOW(w->data))) parent = GTK_WINDOW(w->data);
    // Frees the list alone; the windows still belong to GTK. With no active window the result is
    // null, and the box has no parent.
    g_list_free(windows);
    return parent;
}

// A box ended from outside (by a Quit) answers as its close box does:
// Cancel.
void close_as_its_box(GtkWidget* box) { gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_DELETE_EVENT); }

// Runs a modal message dialog over the active window; the response.
int run_dialog(GtkMessageType type, const std::string& text, bool withCancel) {
    // The text goes through "%s", so a percent sign in it is shown as it is.
    GtkWidget* dialog = gtk_message_dialog_new(active_window(), GTK_DIALOG_MODAL, type,
                                               withCancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Korvane");
    int response = 0;
    {
        // The inner block ends the record before the widget is destroyed, so the end function
        // cannot reach a dead dialog.
        const InnerLoopScope loop(InnerLoop::kMessageBox, nullptr, [dialog] { close_as_its_box(dialog); });
        response = gtk_dialog_run(GTK_DIALOG(dialog));
    }
    gtk_widget_destroy(dialog);
    return response;
}

}  // namespace

void GtkMessageBoxes::alert(short, const std::string& text) { run_dialog(GTK_MESSAGE_ERROR, text, false); }

bool GtkMessageBoxes::warning(short, const std::string& text, bool withCancel) {
    // Closing the box counts as false, even when OK is its only button.
    return run_dialog(GTK_MESSAGE_WARNING, text, withCancel) == GTK_RESPONSE_OK;
}

int GtkMessageBoxes::saveQuestion(short, const std::string* text) {
    const char* question = text ? text->c_str() : "Save the changes to this document before closing?";
    GtkWidget* box =
        gtk_message_dialog_new(active_window(), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", question);
    gtk_dialog_add_buttons(GTK_DIALOG(box), "Do_n\u2019t Save", kDontSave, "_Cancel", GTK_RESPONSE_CANCEL, "_Save", kSave,
                           nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(box), kSave);
    // Escape and the close box give GTK_RESPONSE_DELETE_EVENT: Cancel.
    int response = 0;
    {
        const InnerLoopScope loop(InnerLoop::kMessageBox, nullptr, [box] { close_as_its_box(box); });
        response = gtk_dialog_run(GTK_DIALOG(box));
    }
    gtk_widget_destroy(box);
    // 1 is save, 0 is don't save; any other response, such as Cancel or a Quit from outside, gives
    // 2.
    return response == kSave ? 1 : response == kDontSave ? 0 : 2;
}
