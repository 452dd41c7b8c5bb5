#include "editor/gtk/save_question.h"

#include <gtk/gtk.h>

#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/twindow.h"

namespace {
constexpr int kDontSave = 1, kSave = 2;
}

SaveAnswer ask_save_question(const std::string& documentName) {
    GtkWindow* parent = edoc_gtk_window(gCurDoc);
    GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE,
                                            "Save the changes to \u201c%s\u201d before closing?", documentName.c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(box), "Do_n\u2019t Save", kDontSave, "_Cancel", GTK_RESPONSE_CANCEL, "_Save",
                           kSave, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(box), kSave);
    // Escape and the close box give GTK_RESPONSE_DELETE_EVENT: Cancel.
    const int response = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    if (response == kSave) return SaveAnswer::kSave;
    if (response == kDontSave) return SaveAnswer::kDontSave;
    return SaveAnswer::kCancel;
}
