#include "ui/gtk/gtk_present.h"

#include <gdk/gdkx.h>

#include "ui/gtk/gtk_windows.h"

namespace {

// Whether the window stands over `below`: it is, or is transient for it
// through its chain.
bool stands_over(GtkWindow* window, GtkWindow* below) {
    for (GtkWindow* w = window; w; w = gtk_window_get_transient_for(w))
        if (w == below) return true;
    return false;
}

}  // namespace

void present_now(GtkWindow* window) {
    // While a modal window is open it keeps the front: a window under it
    // asked for brings that one forward instead. Raised, the window would
    // cover the dialog that waits for an answer (no window manager keeps a
    // dialog over its parent on every screen).
    if (GtkWindow* front = ui_gtk_front_modal(); front && !stands_over(window, front)) window = front;
    GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(window));
    if (g && GDK_IS_X11_WINDOW(g)) gtk_window_present_with_time(window, gdk_x11_get_server_time(g));
    else gtk_window_present(window);
}
