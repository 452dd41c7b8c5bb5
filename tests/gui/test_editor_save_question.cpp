// The plain save question, shown when the box's own layout cannot be read:
// its buttons give their answers; Escape and the close box give Cancel,
// never "Don't Save".
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "key_events.h"
#include "platform/gtk/gtk_message_boxes.h"
#include "xtest_input.h"

namespace {

// Each row of the test queues a timer and then asks the question, a call that comes back only with
// an answer. The timer's callback therefore runs inside that call: it finds the visible message
// dialog among the program's toplevels and does one act on it, a key, a close request or a click
// on a button found by its label. The number the call returns is checked against the row's.
enum class Act { kEscape, kCloseBox, kSaveButton, kDontSaveButton, kCancelButton };

GtkDialog* shown_question() {
    GList* windows = gtk_window_list_toplevels();
    GtkDialog* found = nullptr;
    for (GList* w = windows; w && !found; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) found = GTK_DIALOG(w->data);
    // Only the list is freed here: the windows in it belong to GTK.
    g_list_free(windows);
    return found;
}

// The button of that label anywhere inside the widget.
GtkWidget* button_labelled(GtkWidget* w, const char* label) {
    // The label is compared as it was set, mnemonic underscore included, so "_Save" matches and
    // "Save" does not. g_strcmp0 accepts the null label of a button without one.
    if (GTK_IS_BUTTON(w) && g_strcmp0(gtk_button_get_label(GTK_BUTTON(w)), label) == 0) return w;
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList* c = children; c && !found; c = c->next) found = button_labelled(GTK_WIDGET(c->data), label);
    g_list_free(children);
    return found;
}

gboolean act_on_question(gpointer what) {
    GtkDialog* d = shown_question();
    // Until the dialog is mapped the timer stays, trying again every 20 ms, so a question that
    // comes up late is still answered.
    if (!d || !gtk_widget_get_mapped(GTK_WIDGET(d))) return G_SOURCE_CONTINUE;
    switch (static_cast<Act>(GPOINTER_TO_INT(what))) {
    case Act::kEscape:
        press_key(GTK_WIDGET(d), GDK_KEY_Escape);
        break;
    case Act::kCloseBox:
        gtk_window_close(GTK_WINDOW(d));
        break;
    case Act::kSaveButton:
        gtk_button_clicked(GTK_BUTTON(button_labelled(GTK_WIDGET(d), "_Save")));
        break;
    case Act::kDontSaveButton:
        gtk_button_clicked(GTK_BUTTON(button_labelled(GTK_WIDGET(d), "Do_n\u2019t Save")));
        break;
    case Act::kCancelButton:
        gtk_button_clicked(GTK_BUTTON(button_labelled(GTK_WIDGET(d), "_Cancel")));
        break;
    }
    // One act for each question: a timer left running would also act on the next row's dialog.
    return G_SOURCE_REMOVE;
}

TEST(EditorSaveQuestion, ButtonsAnswerAndEscapeOrTheCloseBoxCancel) {
    struct Row {
        Act act;
        int answer;
    };
    const std::string text = "Save the changes to \u201cUntitled 0\u201d before closing?";
    // Save gives 1, Don't Save 0 and Cancel 2, so the last two rows must give 2.
    for (const Row r : {Row{Act::kSaveButton, 1}, Row{Act::kDontSaveButton, 0}, Row{Act::kCancelButton, 2},
                        Row{Act::kEscape, 2}, Row{Act::kCloseBox, 2}}) {
        g_timeout_add(20, act_on_question, GINT_TO_POINTER(int(r.act)));
        EXPECT_EQ(GtkMessageBoxes().saveQuestion(1057, &text), r.answer) << int(r.act);
        settle(50);
    }
}

}  // namespace
