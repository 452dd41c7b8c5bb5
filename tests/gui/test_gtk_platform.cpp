// The GTK side of the platform layer, on a virtual display (scripts/virtual-screen.sh).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <gtk/gtk.h>
#include <poppler.h>

#include <cstring>

#include "colour/picture_decoding.h"
#include "ui/clipboard.h"
#include "platform/gtk/gtk_message_boxes.h"

namespace {

cairo_surface_t* red_image(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

// Answers the first message dialog that appears with the given response.
gboolean answer_dialog(gpointer response) {
    GList* windows = gtk_window_list_toplevels();
    bool answered = false;
    for (GList* w = windows; w && !answered; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
            gtk_dialog_response(GTK_DIALOG(w->data), GPOINTER_TO_INT(response));
            answered = true;
        }
    g_list_free(windows);
    return answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

}  // namespace

TEST(GtkClipboard, CopiedPictureReadsBackAsOnePagePdfAndPng) {
    cairo_surface_t* image = red_image(30, 20);
    ASSERT_EQ(QZ_CopyImageToClipboard(image, Rect{0, 0, 20, 30}), 1);
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    GtkSelectionData* pdf = gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern("application/pdf", FALSE));
    ASSERT_NE(pdf, nullptr);
    int length = 0;
    const guchar* bytes = gtk_selection_data_get_data_with_length(pdf, &length);
    ASSERT_GT(length, 5);
    EXPECT_EQ(std::memcmp(bytes, "%PDF-", 5), 0);
    GBytes* data = g_bytes_new(bytes, size_t(length));
    PopplerDocument* doc = poppler_document_new_from_bytes(data, nullptr, nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(poppler_document_get_n_pages(doc), 1);
    PopplerPage* page = poppler_document_get_page(doc, 0);
    double w = 0, h = 0;
    poppler_page_get_size(page, &w, &h);
    EXPECT_DOUBLE_EQ(w, 30);
    EXPECT_DOUBLE_EQ(h, 20);
    g_object_unref(page);
    g_object_unref(doc);
    g_bytes_unref(data);
    gtk_selection_data_free(pdf);

    GtkSelectionData* png = gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern("image/png", FALSE));
    ASSERT_NE(png, nullptr);
    bytes = gtk_selection_data_get_data_with_length(png, &length);
    bool grey = true;
    cairo_surface_t* decoded = decode_picture({bytes, size_t(length)}, &grey);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(decoded), 30);
    EXPECT_FALSE(grey);
    cairo_surface_destroy(decoded);
    gtk_selection_data_free(png);
    cairo_surface_destroy(image);
}

TEST(GtkMessageBoxes, WarningReturnsTheButtonPressed) {
    GtkMessageBoxes boxes;
    g_timeout_add(20, answer_dialog, GINT_TO_POINTER(GTK_RESPONSE_OK));
    EXPECT_TRUE(boxes.warning(kWarningLayout, "ok?", true));
    g_timeout_add(20, answer_dialog, GINT_TO_POINTER(GTK_RESPONSE_CANCEL));
    EXPECT_FALSE(boxes.warning(kWarningLayout, "cancel?", true));
    g_timeout_add(20, answer_dialog, GINT_TO_POINTER(GTK_RESPONSE_OK));
    boxes.alert(kAlertLayout, "alert");  // returns once dismissed
}

// A critical fails the test that caused it. Those on tree views and their
// selections are only printed: no code of ours uses them, only GTK's own file
// chooser, which raises them when a key reaches it before it has filled its
// lists, or when a folder it was still reading finishes after the chooser was
// destroyed (races inside GTK that loaded machines meet).
void fail_on_critical(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer) {
    const std::string text = message ? message : "";
    std::fprintf(stderr, "%s-CRITICAL: %s\n", domain ? domain : "", text.c_str());
    for (const char* inside_gtk : {"GTK_IS_TREE_VIEW (tree_view)", "GTK_IS_TREE_SELECTION (selection)"})
        if (text.find(inside_gtk) != std::string::npos) return;
    ADD_FAILURE() << (domain ? domain : "") << " critical: " << text;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // A GTK or GLib critical fails the test that caused it. The programs the
    // tests start run as a user runs them: no G_DEBUG, which would end them
    // at a critical GTK itself raises (its file chooser's location field
    // raises one when typed into while its folder loads on a busy machine).
    for (const char* domain : {"Gtk", "Gdk", "GLib", "GLib-GObject", "GLib-GIO", "Pango"})
        g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_RECURSION), fail_on_critical,
                          nullptr);
    g_unsetenv("G_DEBUG");
    // The shell demo's log, for the demo the program launcher starts:
    // the environment is set here, before GTK has threads that read it.
    const std::string demoLog =
        std::string(g_get_tmp_dir()) + "/korvane-shell-demo-" + std::to_string(getpid()) + ".log";
    g_setenv("KORVANE_SHELL_DEMO_LOG", demoLog.c_str(), TRUE);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "no display: run under scripts/virtual-screen.sh\n");
        return 1;
    }
    const int status = RUN_ALL_TESTS();
    std::remove(demoLog.c_str());
    return status;
}
