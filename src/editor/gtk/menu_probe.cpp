/*
 * Walks the window's widget tree for its menu bar, then goes through the bar's titles and each
 * title's submenu, writing a line per widget through write_widget. Without a window or a bar it
 * writes nothing.
 */
#include "editor/gtk/menu_probe.h"

#include <string>

namespace {

const char* label_of(GtkWidget* w) {
    const char* label = GTK_IS_MENU_ITEM(w) ? gtk_menu_item_get_label(GTK_MENU_ITEM(w)) : nullptr;
    return label ? label : "";
}

// The widget's rectangle on the screen and its label after `before`; a
// widget not on the screen has an empty rectangle.
void write_widget(FILE* f, const char* key, GtkWidget* w, const char* before) {
    // An item of an open menu has the menu's own pop-up as its toplevel, so its offset is added to
    // that window's origin, not the document window's.
    GtkWidget* top = gtk_widget_get_toplevel(w);
    GdkWindow* window = top ? gtk_widget_get_window(top) : nullptr;
    int x = 0, y = 0, ox = 0, oy = 0;
    GtkAllocation a{};
    if (window && gtk_widget_get_mapped(w) && gtk_widget_translate_coordinates(w, top, 0, 0, &x, &y)) {
        gdk_window_get_origin(window, &ox, &oy);
        gtk_widget_get_allocation(w, &a);
    } else {
        x = y = ox = oy = 0;
    }
    const int scale = gtk_widget_get_scale_factor(w);
    // With origin y 50, offset 5, height 20 and scale 2, the top is 110 and the bottom 150.
    const int t = (oy + y) * scale, l = (ox + x) * scale;
    std::fprintf(f, "%s %d %d %d %d %s%s\n", key, t, l, t + a.height * scale, l + a.width * scale, before, label_of(w));
}

void find_menu_bar(GtkWidget* w, gpointer out) {
    // The first bar found ends the search, so the caller must start with a null pointer.
    if (*static_cast<GtkWidget**>(out)) return;
    if (GTK_IS_MENU_BAR(w)) *static_cast<GtkWidget**>(out) = w;
    else if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), find_menu_bar, out);
}

}  // namespace

void probe_menus(FILE* f, GtkWindow* window) {
    GtkWidget* bar = nullptr;
    if (window) find_menu_bar(GTK_WIDGET(window), &bar);
    if (!bar) return;
    GList* titles = gtk_container_get_children(GTK_CONTAINER(bar));
    for (GList* t = titles; t; t = t->next) {
        GtkWidget* title = GTK_WIDGET(t->data);
        write_widget(f, "menu", title, "");
        GtkWidget* menu = GTK_IS_MENU_ITEM(title) ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(title)) : nullptr;
        if (!menu) continue;
        const std::string before = std::string(label_of(title)) + "\t";
        // The list is this function's to free; the widgets in it still belong to the menu.
        GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* i = items; i; i = i->next)
            if (GTK_IS_MENU_ITEM(i->data) && !GTK_IS_SEPARATOR_MENU_ITEM(i->data))
                write_widget(f, "menuitem", GTK_WIDGET(i->data), before.c_str());
        g_list_free(items);
    }
    g_list_free(titles);
}
