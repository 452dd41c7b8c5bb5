// A key press made in the process and delivered to a window as the display
// would deliver it: the keyboard device set and the hardware code looked up,
// so GTK's key tables and accelerators treat it as a real press.
#pragma once

#include <gtk/gtk.h>

// A new key press event on the window; the caller frees it (or puts it).
inline GdkEvent* key_press_event(GtkWidget* window, guint keyval, GdkModifierType state = GdkModifierType(0)) {
    GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
    e->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    e->key.send_event = TRUE;
    e->key.time = GDK_CURRENT_TIME;
    e->key.keyval = keyval;
    e->key.state = state;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                          &count) &&
        count > 0)
        e->key.hardware_keycode = guint16(keys[0].keycode);
    g_free(keys);
    gdk_event_set_device(e, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    return e;
}

// The key pressed on the window and handled at once.
inline void press_key(GtkWidget* window, guint keyval, GdkModifierType state = GdkModifierType(0)) {
    GdkEvent* e = key_press_event(window, keyval, state);
    gtk_main_do_event(e);
    gdk_event_free(e);
}
