// Which screen holds a point, moving rectangles onto their screen and the
// main screen's depth, over made-up monitor lists.
#include <gtest/gtest.h>

#include "ui/toolkit/interface_startup.h"
#include "ui/toolkit/screen_devices.h"

namespace {

// A 1920 × 1080 main screen with a 30-pixel panel, and a taller second
// screen to its right.
ScreenDevices two_screens(int main = 0) {
    ScreenDevices s;
    s.monitors = {{Rect{0, 0, 1080, 1920}, 30}, {Rect{0, 1920, 1200, 3840}, 0}};
    s.main = main;
    return s;
}

bool same(Rect a, Rect b) { return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right; }

::testing::AssertionResult is_rect(Rect got, Rect want) {
    if (same(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.top << ", " << got.left << ", " << got.bottom << ", "
                                         << got.right << ")";
}

}  // namespace

TEST(ScreenDevices, ThePointFindsItsScreen) {
    const struct {
        ScreenDevices screens;
        Point p;
        Rect want;
    } rows[] = {
        {two_screens(), Point{100, 500}, Rect{30, 0, 1080, 1920}},      // on the main screen
        {two_screens(), Point{10, 500}, Rect{30, 0, 1080, 1920}},       // in its panel: still the main screen
        {two_screens(), Point{100, 2000}, Rect{0, 1920, 1200, 3840}},   // the second screen, whole
        {two_screens(), Point{1100, 2000}, Rect{0, 1920, 1200, 3840}},  // below the main screen's bottom
        {two_screens(), Point{100, -50}, Rect{30, 0, 1080, 1920}},      // on none: the main screen
        {two_screens(1), Point{100, 500}, Rect{0, 0, 1080, 1920}},      // main is the second: the first is whole
        {two_screens(1), Point{100, 2000}, Rect{0, 1920, 1200, 3840}},
        {two_screens(7), Point{-5, -5}, Rect{30, 0, 1080, 1920}},       // a main past the list: the first
        {ScreenDevices{}, Point{0, 0}, Rect{0, 0, 1080, 1920}},         // no display
    };
    for (const auto& r : rows) EXPECT_TRUE(is_rect(device_rect_at(r.screens, r.p), r.want)) << r.p.v << "," << r.p.h;
}

TEST(ScreenDevices, TheWorkAreaIsTheHoldingMonitorsBelowItsPanel) {
    ScreenDevices panelled = two_screens();
    panelled.monitors[1].workTop = 40;
    const struct {
        ScreenDevices screens;
        Point p;
        Rect want;
    } rows[] = {
        {two_screens(), Point{100, 500}, Rect{30, 0, 1080, 1920}},
        {panelled, Point{100, 2000}, Rect{40, 1920, 1200, 3840}},  // a second screen keeps its own panel out
        {two_screens(1), Point{100, 500}, Rect{30, 0, 1080, 1920}},  // not the main one: its work area all the same
        {two_screens(), Point{100, -50}, Rect{30, 0, 1080, 1920}},   // on none: the main screen's
        {ScreenDevices{}, Point{0, 0}, Rect{0, 0, 1080, 1920}},
    };
    for (const auto& r : rows) EXPECT_TRUE(is_rect(work_area_at(r.screens, r.p), r.want)) << r.p.v << "," << r.p.h;
}

TEST(ScreenDevices, RectanglesAreMovedOntoTheirScreenKeepingTheirSize) {
    const struct {
        const char* what;
        Rect r, want;
    } rows[] = {
        {"on the screen", Rect{100, 100, 200, 300}, Rect{100, 100, 200, 300}},
        {"5 below a second screen's top", Rect{5, 2000, 105, 2200}, Rect{12, 2000, 112, 2200}},
        {"12 below the main screen's panel", Rect{35, 100, 135, 300}, Rect{42, 100, 142, 300}},
        {"too tall, starting on the screen", Rect{100, 100, 1300, 300}, Rect{-120, 100, 1080, 300}},
        {"too tall, starting above it", Rect{-20, 100, 1180, 300}, Rect{42, 100, 1242, 300}},
        {"off left", Rect{100, -50, 200, 50}, Rect{100, 0, 200, 100}},
        {"off bottom", Rect{1000, 100, 1100, 300}, Rect{980, 100, 1080, 300}},
        {"off right", Rect{100, 1800, 200, 2000}, Rect{100, 1720, 200, 1920}},
        {"wider than the screen", Rect{100, 100, 200, 2100}, Rect{100, -80, 200, 1920}},
        {"far off, saturating", Rect{32000, 32000, 32767, 32767}, Rect{313, 1153, 1080, 1920}},
    };
    for (const auto& r : rows) EXPECT_TRUE(is_rect(fit_rect_in_devices(two_screens(), r.r), r.want)) << r.what;
}

TEST(ScreenDevices, WithoutADisplayTheDefaultScreenServes) {
    gScreenDevicesHook = nullptr;
    EXPECT_TRUE(is_rect(MainDisplayRect(), Rect{0, 0, 1080, 1920}));
    Rect r{0, 0, 50, 50};
    FitRectInDevice(&r);
    EXPECT_TRUE(is_rect(r, Rect{12, 0, 62, 50}));
    FitRectInDevice(nullptr);
}

TEST(ScreenDevices, DepthFollowsTheVisual) {
    const struct {
        int visual;
        short bits;
    } rows[] = {{24, 32}, {32, 32}, {15, 16}, {16, 16}, {8, 8}, {30, 24}, {1, 24}, {0, 24}};
    for (const auto& r : rows) EXPECT_EQ(screen_depth_bits(r.visual), r.bits) << r.visual;
    gScreenDepthHook = nullptr;
    EXPECT_EQ(GETMAINDEVICEDEPTH(), 32);
    gScreenDepthHook = [] { return 16; };
    EXPECT_EQ(GETMAINDEVICEDEPTH(), 16);
    gScreenDepthHook = nullptr;
}

TEST(ScreenDevices, TheWindowScaleIsLoweredUntilTheWindowFits) {
    const struct {
        int asked, deviceWidth, deviceHeight, width, height, want;
    } rows[] = {
        {2, 1920, 1080, 1298, 734, 1},  // a scale of 2 leaves 960 × 540: too small
        {2, 3840, 2160, 1298, 734, 2},  // 1920 × 1080 at 2: fits
        {3, 3840, 2160, 1298, 734, 2},
        {1, 1920, 1080, 1298, 734, 1},
        {1, 800, 600, 1298, 734, 1},    // a screen too small even at 1 keeps 1
        {0, 1920, 1080, 1298, 734, 1},
        {2, 2600, 1500, 1298, 734, 2},
        {2, 2600, 1460, 1298, 734, 1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(window_scale_to_fit(r.asked, r.deviceWidth, r.deviceHeight, r.width, r.height), r.want)
            << r.asked << " " << r.deviceWidth << "x" << r.deviceHeight;
}
