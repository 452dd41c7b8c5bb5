/*
 * Reads the first button's state from the default seat's pointer against the root window; without
 * a pointer or a root window it answers that the button is up.
 */
#include "editor/gtk/tree_view_button.h"

#include <gtk/gtk.h>

bool tree_view_button_held() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    GdkWindow* root = gdk_get_default_root_window();
    if (!pointer || !root) return false;
    GdkModifierType mask = GdkModifierType(0);
    gdk_window_get_device_position(root, pointer, nullptr, nullptr, &mask);
    return (mask & GDK_BUTTON1_MASK) != 0;
}
