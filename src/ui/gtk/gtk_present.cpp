#include "ui/gtk/gtk_present.h"

#include <gdk/gdkx.h>

void present_now(GtkWindow* window) {
    GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(window));
    if (g && GDK_IS_X11_WINDOW(g)) gtk_window_present_with_time(window, gdk_x11_get_server_time(g));
    else gtk_window_present(window);
}
