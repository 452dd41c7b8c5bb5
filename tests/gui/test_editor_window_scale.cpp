// Korvane's document window on a screen large enough for GDK_SCALE=2: the
// window draws at the screen's scale (its surface holds the screen's pixels),
// so its labels are as sharp as the screen, not blown up from scale 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "editor_window_driver.h"

namespace {

using namespace editor_gui;

// Run on a 3840 × 2160 screen of its own (tests/CMakeLists.txt).
struct EditorViewAtScaleTwo : EditorView {};

// The largest step of grey between two neighbouring pixels of a row: a
// picture blown up to twice its size spreads every edge over two pixels and
// keeps about half the step of the same edge drawn at the screen's pixels.
int sharpest_step(const Rgb& rgb, const Box& b) {
    int most = 0;
    const auto grey = [&](int x, int y) {
        const size_t at = (size_t(y) * size_t(b.width()) + size_t(x)) * 3;
        return (rgb[at] * 77 + rgb[at + 1] * 150 + rgb[at + 2] * 29) >> 8;
    };
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x + 1 < b.width(); ++x) most = std::max(most, std::abs(grey(x + 1, y) - grey(x, y)));
    return most;
}

TEST_F(EditorViewAtScaleTwo, TheWindowDrawsAtTheScreensPixels) {
    GdkRectangle screen{};
    gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
    if (screen.width < 2 * 1300 || screen.height < 2 * 760) GTEST_SKIP() << "the screen is too small for scale 2";
    set_program_env("GDK_SCALE", "2");
    open(document("sharp.korv"), "sharp.korv");
    unset_program_env("GDK_SCALE");
    const Probe p = rendered();
    ASSERT_EQ(p.scale, 2);
    for (const std::string& o : p.overflows) ADD_FAILURE() << "box, ink, text: " << o;
    // The surface holds twice the window's units each way.
    XWindowAttributes a{};
    ASSERT_TRUE(find_window_titled("sharp.korv", nullptr, &a));
    EXPECT_EQ(p.portWidth, a.width);
    EXPECT_GE(p.portWidth, 2 * 1282);
    EXPECT_EQ(p.portWidth % 2, 0);
    EXPECT_EQ(p.portHeight % 2, 0);
    // The labels of the tree tools ("Edit Tree", "Replace", "Insert") on the
    // screen: edges of a full step, as only a drawing at scale 2 gives.
    for (int item : {44, 45, 46}) {
        const Box u = p.items.at(item);
        const Box b{u.top * 2, u.left * 2, u.bottom * 2, u.right * 2};
        const Rgb shown = screenshot(b);
        ASSERT_EQ(shown.size(), size_t(b.width()) * size_t(b.height()) * 3);
        EXPECT_GT(sharpest_step(shown, b), 128) << "item " << item;
    }
}

}  // namespace
