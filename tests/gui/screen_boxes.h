// Rectangles of the screen that the programs' probes report, and what the
// X server shows in them.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <map>
#include <vector>

struct Box {
    int top = 0, left = 0, bottom = 0, right = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    int midX() const { return (left + right) / 2; }
    int midY() const { return (top + bottom) / 2; }
    bool operator==(const Box&) const = default;
};

// The same items in the same boxes, and some items: two looks at a window
// that agree, its layout and place settled.
inline bool same_boxes(const std::map<int, Box>& a, const std::map<int, Box>& b) { return !a.empty() && a == b; }

// RGB bytes, row after row.
using Rgb = std::vector<uint8_t>;

inline Rgb rgb_of(GdkPixbuf* p) {
    Rgb out;
    if (!p) return out;
    const int w = gdk_pixbuf_get_width(p), h = gdk_pixbuf_get_height(p);
    const int channels = gdk_pixbuf_get_n_channels(p), stride = gdk_pixbuf_get_rowstride(p);
    const guchar* px = gdk_pixbuf_get_pixels(p);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) out.push_back(px[y * stride + x * channels + c]);
    return out;
}

// What the screen shows in the box.
inline Rgb screenshot(const Box& b) {
    GdkPixbuf* p = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), b.left, b.top, b.width(), b.height());
    Rgb out = rgb_of(p);
    if (p) g_object_unref(p);
    return out;
}
