// Bringing a window of ours to the front with the keyboard.
#pragma once

#include <gtk/gtk.h>

// Presents the window at the server's present time. GTK's default time,
// this program's last input, is older than a focus another program took
// since, and the server would ignore the request: the window would show
// without the keyboard. While a modal window is open (ui_gtk_front_modal),
// that one is presented instead, unless the window stands over it.
void present_now(GtkWindow* window);
