/*
 * Builds one borderless window at a time and tracks it and its timer in two globals. A key, a
 * click, the timer or a new splash ends it through close_splash; the destroy signal then clears
 * both globals, so they are reset however the window goes.
 */
#include "editor/gtk/splash_window.h"

#include <gtk/gtk.h>

#include <string>

#include "platform/app_infos.h"

namespace {

GtkWidget* gSplash = nullptr;
guint gTimer = 0;

void close_splash() {
    if (gSplash) gtk_widget_destroy(gSplash);  // on_destroy clears the rest
}

void on_destroy(GtkWidget*, gpointer) {
    // A timer left running would close whichever splash came next.
    if (gTimer) g_source_remove(gTimer);
    gTimer = 0;
    gSplash = nullptr;
}

gboolean on_key(GtkWidget*, GdkEventKey* e, gpointer) {
    if (e->keyval == GDK_KEY_Return || e->keyval == GDK_KEY_KP_Enter || e->keyval == GDK_KEY_Escape) close_splash();
    return TRUE;
}

gboolean on_click(GtkWidget*, GdkEventButton*, gpointer) {
    close_splash();
    return TRUE;
}

}  // namespace

GtkWidget* splash_window() { return gSplash; }

void show_splash_window(int seconds) {
    // Comes before the check of the seconds, so zero or less closes a showing splash and opens
    // none.
    close_splash();
    if (seconds <= 0) return;
    gSplash = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* w = GTK_WINDOW(gSplash);
    gtk_window_set_decorated(w, FALSE);
    gtk_window_set_position(w, GTK_WIN_POS_CENTER);
    gtk_window_set_title(w, "Korvane");
    gtk_window_set_keep_above(w, TRUE);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(box), 24);
    const std::string picture = gAppInfos.resourcesFolder.path + "/DefaultPicture.png";
    // The picture is fitted into 384 by 216 with its proportions kept; if it can't be loaded, the
    // splash goes without it.
    if (GdkPixbuf* p = gdk_pixbuf_new_from_file_at_scale(picture.c_str(), 384, 216, TRUE, nullptr)) {
        gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_pixbuf(p), FALSE, FALSE, 0);
        // The image widget holds its own reference.
        g_object_unref(p);
    }
    GtkWidget* name = gtk_label_new(nullptr);
    gtk_label_set_markup(GTK_LABEL(name), "<span size=\"xx-large\" weight=\"bold\">Korvane</span>");
    gtk_box_pack_start(GTK_BOX(box), name, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), gtk_label_new(KORVANE_VERSION), FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(gSplash), box);
    gtk_widget_add_events(gSplash, GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK);
    g_signal_connect(gSplash, "destroy", G_CALLBACK(on_destroy), nullptr);
    g_signal_connect(gSplash, "key-press-event", G_CALLBACK(on_key), nullptr);
    g_signal_connect(gSplash, "button-press-event", G_CALLBACK(on_click), nullptr);
    gTimer = g_timeout_add_seconds(guint(seconds), [](gpointer) -> gboolean {
        // Zeroed first so that on_destroy doesn't remove the source now running; the return value
        // removes it.
        gTimer = 0;
        close_splash();
        return G_SOURCE_REMOVE;
    }, nullptr);
    gtk_widget_show_all(gSplash);
}
