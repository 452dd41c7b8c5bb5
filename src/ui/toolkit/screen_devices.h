// The screens the program shows on: which one holds a point, moving a
// rectangle onto its screen, and the main screen's depth. The rules work on a
// plain list of monitors so they can be checked without a display; the GTK
// layer supplies the list of the running display.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"
#include "ui/toolkit/item_records.h"

struct ScreenDevice {
    Rect bounds;      // the whole monitor in screen coordinates
    int16_t workTop;  // the top of its work area (below panels and menu bars)
};

struct ScreenDevices {
    std::vector<ScreenDevice> monitors;
    int main = 0;  // the primary monitor, else the first
};

// The main screen's usable rectangle: its bounds with the top at the work
// area's top. Without monitors, a 1920 × 1080 screen at the origin.
Rect main_device_rect(const ScreenDevices& screens);
// The usable rectangle of the screen holding the point: the main screen's
// (from its very top, panel included) when the point lies on it, else the
// whole bounds of the first other monitor holding it, else the main
// screen's.
Rect device_rect_at(const ScreenDevices& screens, Point p);
// The work area of the monitor holding the point (its bounds below the top
// of its work area), the main screen's when none holds it.
Rect work_area_at(const ScreenDevices& screens, Point p);
// r moved, its size kept, onto the screen of its top-left corner: at least
// 12 pixels below the screen's top, not left of its left edge, and ending
// at its bottom or right edge when it would pass them.
Rect fit_rect_in_devices(const ScreenDevices& screens, Rect r);
// A window rectangle read from a file (preferences, layouts) made to fit the
// work area: no wider or taller than the area, then moved so that it lies
// inside it. A stored rectangle of any size must never ask for a window (and
// its pixels) larger than the screen can show. An empty area leaves r alone.
Rect fit_stored_rect(Rect r, Rect workArea);

// Set by the GTK layer: fills the list of the running display; false when
// there is none.
extern bool (*gScreenDevicesHook)(ScreenDevices* out);
// The running display's monitors (an empty list without the hook).
ScreenDevices current_screen_devices();

Rect MainDisplayRect();
Rect FWhichDevice(Point global);
// Moves *r onto its screen as fit_rect_in_devices does.
void FitRectInDevice(Rect* r);

// The window scale to use on a screen of that many device pixels when `asked`
// (at least 1) is wanted and windows need width × height units: the largest
// scale up to the one asked at which they still fit, 1 at the least.
int window_scale_to_fit(int asked, int deviceWidth, int deviceHeight, int width, int height);

// The bits per pixel of the main screen from its visual depth, as the
// interface counts them: 24 or 32 → 32, 15 or 16 → 16, 8 → 8, others 24.
short screen_depth_bits(int visualDepth);
// The main screen's depth; a screen whose depth cannot be read counts as 32.
short GETMAINDEVICEDEPTH();
