#include "ui/gtk/gtk_screens.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "ui/toolkit/interface_startup.h"

namespace {

int16_t to_i16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

}  // namespace

bool gtk_screen_devices(ScreenDevices* out) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !out) return false;
    out->monitors.clear();
    out->main = 0;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    const int n = gdk_display_get_n_monitors(display);
    for (int k = 0; k < n; ++k) {
        GdkMonitor* m = gdk_display_get_monitor(display, k);
        if (!m) continue;
        GdkRectangle whole, work;
        gdk_monitor_get_geometry(m, &whole);
        gdk_monitor_get_workarea(m, &work);
        if (m == primary) out->main = int(out->monitors.size());
        out->monitors.push_back(ScreenDevice{
            Rect{to_i16(whole.y), to_i16(whole.x), to_i16(whole.y + whole.height), to_i16(whole.x + whole.width)},
            to_i16(std::max(whole.y, work.y))});
    }
    return !out->monitors.empty();
}

int gtk_screen_visual_depth() {
    GdkScreen* screen = gdk_screen_get_default();
    GdkVisual* visual = screen ? gdk_screen_get_system_visual(screen) : nullptr;
    return visual ? gdk_visual_get_depth(visual) : 24;
}

void ui_gtk_install_screens() {
    gScreenDevicesHook = gtk_screen_devices;
    gScreenDepthHook = gtk_screen_visual_depth;
}
