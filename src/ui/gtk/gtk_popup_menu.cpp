#include "ui/gtk/gtk_popup_menu.h"

#include <gtk/gtk.h>

#include "platform/recent_files.h"

namespace {

struct PopUpRun {
    GMainLoop* loop = nullptr;
    int16_t chosen = 0;
};

void on_item(GtkMenuItem* item, PopUpRun* run) {
    run->chosen = int16_t(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "korvane-item")));
}

// The menu deactivates before the chosen item activates: the loop ends
// once the item has had its turn.
void on_deactivate(GtkMenuShell*, PopUpRun* run) {
    g_idle_add(
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        run->loop);
}

class GtkRecentPopUp final : public RecentPopUp {
public:
    int16_t choose(const std::vector<std::string>& names) override { return ui_gtk_popup_menu_at_pointer(names); }
};

}  // namespace

bool ui_gtk_pointer_position(int* x, int* y) {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return false;
    gdk_device_get_position(pointer, nullptr, x, y);
    return true;
}

int16_t ui_gtk_popup_menu_at_pointer(const std::vector<std::string>& texts) {
    int x = 0, y = 0;
    if (texts.empty() || !ui_gtk_pointer_position(&x, &y)) return 0;
    PopUpRun run;
    GtkWidget* menu = gtk_menu_new();
    g_object_ref_sink(menu);
    for (size_t k = 0; k < texts.size() && k < 32767; ++k) {
        GtkWidget* item = gtk_menu_item_new_with_label(texts[k].c_str());  // no mnemonics: names stay as written
        g_object_set_data(G_OBJECT(item), "korvane-item", GINT_TO_POINTER(int(k) + 1));
        g_signal_connect(item, "activate", G_CALLBACK(on_item), &run);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(menu);
    run.loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect(menu, "deactivate", G_CALLBACK(on_deactivate), &run);
    const GdkRectangle at{x + 4, y - 2, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(menu), gdk_get_default_root_window(), &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, nullptr);
    if (gtk_widget_get_visible(menu)) g_main_loop_run(run.loop);
    g_signal_handlers_disconnect_by_data(menu, &run);
    gtk_widget_destroy(menu);
    g_object_unref(menu);
    // The quit scheduled by the deactivation may still wait.
    while (g_idle_remove_by_data(run.loop)) {
    }
    g_main_loop_unref(run.loop);
    return run.chosen;
}

void ui_gtk_install_recent_popup() {
    static GtkRecentPopUp popUp;
    SetRecentPopUp(&popUp);
}
