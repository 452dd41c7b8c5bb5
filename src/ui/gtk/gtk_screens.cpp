/*
 * Answers the toolkit's questions about monitors and colour depth through two hooks, and settles
 * the window scale in two steps. The scale in GDK_SCALE must be taken before the display opens,
 * and the fitting must come after, since it measures a monitor. Between the two, the request is
 * kept as a number for the fitting and as its original text for launched programs.
 */
#include "ui/gtk/gtk_screens.h"

#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ui/toolkit/interface_startup.h"

namespace {

// Clamps because a bare cast would wrap: 40000 would become -25536.
int16_t to_i16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

int gAskedScale = 0;  // GDK_SCALE as it was given, 0 when unset
std::string gAskedScaleText;

}  // namespace

bool gtk_screen_devices(ScreenDevices* out) {
    GdkDisplay* display = gdk_display_get_default();
    // This failure leaves `out` untouched; the one at the end, with no monitor listed, leaves it
    // cleared.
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
        // Counts the monitors kept so far, not k, so a skipped one cannot shift the index.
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

void ui_gtk_take_asked_scale() {
    const char* asked = std::getenv("GDK_SCALE");
    if (!asked || !*asked) return;
    gAskedScaleText = asked;
    // Text that is no number parses as 0 and counts as 1, so 0 still means unset.
    gAskedScale = std::max(1, std::atoi(asked));
    // Only now, while the program has no other thread: GLib's threads read
    // the environment at any moment. Programs this one starts are given the
    // variable back through ui_gtk_launch_context.
    g_unsetenv("GDK_SCALE");
}

GAppLaunchContext* ui_gtk_launch_context() {
    GAppLaunchContext* context = g_app_launch_context_new();
    if (!gAskedScaleText.empty()) g_app_launch_context_setenv(context, "GDK_SCALE", gAskedScaleText.c_str());
    return context;
}

void ui_gtk_fit_window_scale(int width, int height) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    GdkMonitor* m = gdk_display_get_primary_monitor(display);
    if (!m && gdk_display_get_n_monitors(display) > 0) m = gdk_display_get_monitor(display, 0);
    if (!m) return;
    const int now = std::max(1, gdk_monitor_get_scale_factor(m));
    GdkRectangle work;
    gdk_monitor_get_workarea(m, &work);
    const int asked = gAskedScale > 0 ? gAskedScale : now;
    // The work area is in scaled units, so multiplying by the current scale gives device pixels:
    // 960 × 540 at scale 2 is 1920 × 1080.
    const int scale = window_scale_to_fit(asked, work.width * now, work.height * now, width, height);
    if (scale != now) gdk_x11_display_set_window_scale(display, scale);
}
