// Korvane Browser's windows as the screen shows them, read without a probe:
// where each window's content stands, its thumbnail cells and its preview
// (the layout's own boxes, the window at its layout's size), and what a
// cell or the preview shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "screen_boxes.h"
#include "window_manager.h"

namespace browser_screen {

inline constexpr const char* kTitle = "Korvane Browser";
// The window's ground, the grey of a cell or preview that shows no picture
// (a third of full red, green and blue), and the ring of the selected cell.
inline constexpr uint32_t kGround = 0x303030, kNoPictureGrey = 0x555555, kSelectedRing = 0x3CFFC8;
// The layout: the first cell's picture, the step from one cell to the next,
// a cell's picture, and the preview's picture, in the content.
inline constexpr int kFirstCellTop = 78, kFirstCellLeft = 8, kCellStepX = 78, kCellStepY = 59, kCellWidth = 75,
                     kCellHeight = 56;
inline constexpr Box kPreviewInContent{318, 8, 449, 183};

// Every client window of the browser the window manager frames, bottom of
// the stack first.
inline std::vector<Window> browser_windows() {
    std::vector<Window> found;
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    for (const auto& [frame, a] : stacked_frames())
        if (const Window w = client_under(frame, kTitle, 0)) found.push_back(w);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return found;
}

// The top left of the window's content on the screen (below its menu bar,
// where the ground begins); false while the window is not drawn.
inline bool content_origin(Window w, int* x, int* y) {
    XWindowAttributes a{};
    int left = 0, top = 0;
    if (!window_place(w, &a, &left, &top) || a.height < 2) return false;
    const Rgb column = screenshot(Box{top, left + 1, top + a.height, left + 2});
    for (int row = 0; row + 1 < a.height && size_t(row + 1) * 3 <= column.size(); ++row) {
        const uint8_t* p = &column[size_t(row) * 3];
        if ((uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) == kGround) {
            *x = left;
            *y = top + row;
            return true;
        }
    }
    return false;
}

inline Box cell_box(int x, int y, int cell) {
    const int top = y + kFirstCellTop + cell / 8 * kCellStepY, left = x + kFirstCellLeft + cell % 8 * kCellStepX;
    return Box{top, left, top + kCellHeight, left + kCellWidth};
}

inline Box preview_box(int x, int y) {
    const Box& p = kPreviewInContent;
    return Box{y + p.top, x + p.left, y + p.bottom, x + p.right};
}

inline uint32_t pixel_of(const Rgb& shot, size_t k) {
    return uint32_t(shot[k * 3]) << 16 | uint32_t(shot[k * 3 + 1]) << 8 | shot[k * 3 + 2];
}

// The box shows one colour only (nothing drawn in it yet, or a flat picture).
inline bool uniform(const Rgb& shot) {
    for (size_t k = 1; k * 3 < shot.size(); ++k)
        if (pixel_of(shot, k) != pixel_of(shot, 0)) return false;
    return !shot.empty();
}

// The box is filled with the grey of "no picture" (a label may stand on it).
inline bool says_no_picture(const Rgb& shot) {
    size_t grey = 0;
    for (size_t k = 0; k * 3 < shot.size(); ++k) grey += pixel_of(shot, k) == kNoPictureGrey;
    return grey * 2 > shot.size() / 3;
}

// The ring just outside the cell's picture, as its four sides' middles show it.
inline bool ring_of(const Box& cell, uint32_t colour) {
    const int x[] = {cell.midX(), cell.midX(), cell.left - 1, cell.right};
    const int y[] = {cell.top - 1, cell.bottom, cell.midY(), cell.midY()};
    for (int k = 0; k < 4; ++k)
        if (screen_pixel(x[k], y[k]) != colour) return false;
    return true;
}

// The work area of the screen, which the full-screen window covers.
inline Box work_area() {
    GdkRectangle a;
    gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &a);
    return Box{a.y, a.x, a.y + a.height, a.x + a.width};
}

// The window covering the work area: the full screen (0 while none shows).
inline Window full_screen_window() {
    const Box area = work_area();
    Window found = 0;
    any_toplevel([&](Window w, const XWindowAttributes& a) {
        const bool covers = a.x == area.left && a.y == area.top && a.width == area.width() && a.height == area.height();
        if (covers) found = w;
        return covers;
    });
    return found;
}

inline bool full_screen_shown() { return full_screen_window() != 0; }

// The full-screen window as the target of keys, for which shown is enough
// (a render goes on in it, its line at the foot changes), or of a click on
// its top left corner, which stands while the render goes on below. It may
// show a flat picture: one colour is drawn.
inline Target full_screen_target(bool keys) {
    Target t = x_window_target(full_screen_window, "the full-screen window");
    if (!keys) t.part = [](const Box& b) { return Box{b.top, b.left, b.top + 40, b.left + 40}; };
    t.keys = keys;
    t.colours = 1;
    return t;
}

}  // namespace browser_screen
