/*
 * Answers screen questions from a plain list of monitors: which one holds a point, what part of it
 * is usable, and where a rectangle must go to lie on it. The functions taking a ScreenDevices work
 * on that list alone, while MainDisplayRect, FWhichDevice and FitRectInDevice first fetch the
 * current list through gScreenDevicesHook and then call them. Nothing is cached, so a changed
 * monitor layout shows at the next call. An empty list leads to the fixed kNoDisplay rectangle.
 */
#include "ui/toolkit/screen_devices.h"

#include <algorithm>

#include "ui/toolkit/interface_startup.h"

bool (*gScreenDevicesHook)(ScreenDevices* out) = nullptr;

namespace {

constexpr Rect kNoDisplay{0, 0, 1080, 1920};
constexpr int kTopMargin = 12;

int16_t to_i16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

bool holds(Rect r, Point p) { return r.left <= p.h && p.h < r.right && r.top <= p.v && p.v < r.bottom; }

const ScreenDevice* main_monitor(const ScreenDevices& s) {
    if (s.monitors.empty()) return nullptr;
    // A negative or too large main index falls back to the first monitor, so the caller gets null
    // for an empty list only.
    const size_t k = s.main >= 0 && size_t(s.main) < s.monitors.size() ? size_t(s.main) : 0;
    return &s.monitors[k];
}

}  // namespace

Rect main_device_rect(const ScreenDevices& s) {
    const ScreenDevice* m = main_monitor(s);
    if (!m) return kNoDisplay;
    Rect r = m->bounds;
    // The clamp keeps a work top outside the monitor from giving a rectangle whose top lies above
    // its bounds or below its bottom.
    r.top = std::clamp(m->workTop, m->bounds.top, m->bounds.bottom);
    return r;
}

Rect work_area_at(const ScreenDevices& s, Point p) {
    const ScreenDevice* m = main_monitor(s);
    for (const ScreenDevice& d : s.monitors)
        if (holds(d.bounds, p)) {
            m = &d;
            break;
        }
    if (!m) return kNoDisplay;
    Rect r = m->bounds;
    r.top = std::clamp(m->workTop, m->bounds.top, m->bounds.bottom);
    return r;
}

Rect device_rect_at(const ScreenDevices& s, Point p) {
    const ScreenDevice* m = main_monitor(s);
    // A point under the main screen's panel still counts as on the main screen, but the rectangle
    // returned starts at the work top.
    if (!m || holds(m->bounds, p)) return main_device_rect(s);
    for (const ScreenDevice& d : s.monitors)
        if (&d != m && holds(d.bounds, p)) return d.bounds;
    return main_device_rect(s);
}

Rect fit_rect_in_devices(const ScreenDevices& s, Rect r) {
    const Rect d = device_rect_at(s, Point{r.top, r.left});
    const int width = r.right - r.left, height = r.bottom - r.top;
    int top = r.top, left = r.left;
    // Sizes are kept and only the position moves: on a 1080-high screen a rectangle with top 900
    // and height 400 would end at 1300, so its top becomes 680.
    if (top < d.top + kTopMargin) top = d.top + kTopMargin;
    else if (top + height > d.bottom) top = d.bottom - height;
    if (left < d.left) left = d.left;
    else if (left + width > d.right) left = d.right - width;
    return Rect{to_i16(top), to_i16(left), to_i16(top + height), to_i16(left + width)};
}

Rect fit_stored_rect(Rect r, Rect a) {
    // Past this check the area has a positive size, which keeps the lower limit of every clamp
    // below at or under its upper one.
    if (a.bottom <= a.top || a.right <= a.left) return r;
    const int width = std::clamp(int(r.right) - r.left, 0, int(a.right) - a.left);
    const int height = std::clamp(int(r.bottom) - r.top, 0, int(a.bottom) - a.top);
    // Width is already cut to the area, so a right-hand limit always exists: left 1800 with width
    // 400 in an area 0 to 1920 becomes 1520.
    const int left = std::clamp<int>(r.left, a.left, a.right - width);
    const int top = std::clamp<int>(r.top, a.top, a.bottom - height);
    return Rect{to_i16(top), to_i16(left), to_i16(top + height), to_i16(left + width)};
}

ScreenDevices current_screen_devices() {
    ScreenDevices s;
    // A hook that reports failure may have filled part of the list, so the list is emptied again.
    if (gScreenDevicesHook && !gScreenDevicesHook(&s)) s = ScreenDevices{};
    return s;
}

Rect MainDisplayRect() { return main_device_rect(current_screen_devices()); }

Rect FWhichDevice(Point global) { return device_rect_at(current_screen_devices(), global); }

void FitRectInDevice(Rect* r) {
    if (r) *r = fit_rect_in_devices(current_screen_devices(), *r);
}

short screen_depth_bits(int visualDepth) {
    switch (visualDepth) {
    case 24: case 32: return 32;
    case 15: case 16: return 16;
    case 8: return 8;
    default: return 24;
    }
}

short GETMAINDEVICEDEPTH() { return gScreenDepthHook ? screen_depth_bits(gScreenDepthHook()) : 32; }

int window_scale_to_fit(int asked, int deviceWidth, int deviceHeight, int width, int height) {
    int scale = std::max(1, asked);
    while (scale > 1 && (deviceWidth / scale < width || deviceHeight / scale < height)) --scale;
    return scale;
}
