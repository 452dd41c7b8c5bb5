#include "ui/gtk/gtk_popup_menu.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/inner_loops.h"
#include "platform/mac_roman.h"
#include "platform/recent_files.h"
#include "ui/toolkit/colour_popup.h"
#include "ui/toolkit/popup_menus.h"

namespace {

struct PopUpRun {
    GMainLoop* loop = nullptr;
    int32_t chosen = 0;
};

void on_item(GtkMenuItem* item, PopUpRun* run) {
    run->chosen = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "korvane-item"));
}

// The menu deactivates before the chosen item activates: the loop ends
// once the item has had its turn. The quit goes ahead of every pending
// event and timer: a click queued meanwhile (OK straight after choosing)
// must reach its window only after the caller has taken the choice.
void on_deactivate(GtkMenuShell*, PopUpRun* run) {
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        run->loop, nullptr);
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

namespace {

// Pops the menu up with its corner at the pointer + (dx, dy) and runs a
// nested loop until it is dismissed or an item chosen; the menu is destroyed.
// The answer is the chosen item's "korvane-item" number, 0 for none.
int32_t run_menu_at_pointer(GtkWidget* menu, PopUpRun* run, int dx, int dy) {
    int x = 0, y = 0;
    if (!ui_gtk_pointer_position(&x, &y)) {
        gtk_widget_destroy(menu);
        g_object_unref(menu);
        return 0;
    }
    gtk_widget_show_all(menu);
    run->loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect(menu, "deactivate", G_CALLBACK(on_deactivate), run);
    const GdkRectangle at{x + dx, y + dy, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(menu), gdk_get_default_root_window(), &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, nullptr);
    if (gtk_widget_get_visible(menu)) {
        // Quit closes the menu, nothing chosen.
        const InnerLoopScope loop(InnerLoop::kPopupMenu, nullptr,
                                  [menu] { gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu)); });
        g_main_loop_run(run->loop);
    }
    g_signal_handlers_disconnect_by_data(menu, run);
    gtk_widget_destroy(menu);
    g_object_unref(menu);
    // The quit scheduled by the deactivation may still wait.
    while (g_idle_remove_by_data(run->loop)) {
    }
    g_main_loop_unref(run->loop);
    return run->chosen;
}

std::string utf8_of(const std::string& macRoman) {
    unsigned char name[256];
    name[0] = uint8_t(std::min<size_t>(macRoman.size(), 255));
    std::copy_n(macRoman.data(), name[0], name + 1);
    std::string out;
    mac_roman_to_utf8(name, &out);
    return out;
}

GtkWidget* menu_of(const PopMenuRecord& record, PopUpRun* run) {
    GtkWidget* menu = gtk_menu_new();
    for (const PopMenuEntry& e : record.entries) {
        if (popup_entry_is_separator(e) && !e.subMenu) {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
            continue;
        }
        const std::string label = utf8_of(e.text);
        GtkWidget* item = e.checked ? gtk_check_menu_item_new_with_label(label.c_str())
                                    : gtk_menu_item_new_with_label(label.c_str());  // no mnemonics
        if (e.checked) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
        gtk_widget_set_sensitive(item, !e.greyed);
        if (e.subMenu) {
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu_of(*e.subMenu, run));
        } else {
            g_object_set_data(G_OBJECT(item), "korvane-item", GINT_TO_POINTER(e.code));
            g_signal_connect(item, "activate", G_CALLBACK(on_item), run);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    return menu;
}

bool read_root_pixel(Point global, normalcolor* colour) {
    GdkWindow* root = gdk_get_default_root_window();
    if (!root) return false;
    GdkPixbuf* pixel = gdk_pixbuf_get_from_window(root, global.h, global.v, 1, 1);
    if (!pixel) return false;
    const guchar* p = gdk_pixbuf_read_pixels(pixel);
    colour->red = p[0];
    colour->green = p[1];
    colour->blue = p[2];
    g_object_unref(pixel);
    return true;
}

}  // namespace

int16_t ui_gtk_popup_menu_at_pointer(const std::vector<std::string>& texts) {
    if (texts.empty()) return 0;
    PopUpRun run;
    GtkWidget* menu = gtk_menu_new();
    g_object_ref_sink(menu);
    for (size_t k = 0; k < texts.size() && k < 32767; ++k) {
        GtkWidget* item = gtk_menu_item_new_with_label(texts[k].c_str());  // no mnemonics: names stay as written
        g_object_set_data(G_OBJECT(item), "korvane-item", GINT_TO_POINTER(int(k) + 1));
        g_signal_connect(item, "activate", G_CALLBACK(on_item), &run);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    return int16_t(run_menu_at_pointer(menu, &run, 4, -2));
}

int32_t ui_gtk_popup_record_at_pointer(const PopMenuRecord& record) {
    if (record.entries.empty()) return 0;
    PopUpRun run;
    GtkWidget* menu = menu_of(record, &run);
    g_object_ref_sink(menu);
    return run_menu_at_pointer(menu, &run, 4, 12);
}

void ui_gtk_install_popups() {
    set_popup_menu_runner(ui_gtk_popup_record_at_pointer);
    set_screen_colour_reader(read_root_pixel);
}

void ui_gtk_install_recent_popup() {
    static GtkRecentPopUp popUp;
    SetRecentPopUp(&popUp);
}
