// Korvane's document window as drawn on a virtual display, at the screen
// scales GTK knows: every label fits its item (the program reports each text
// that left the box it was drawn for) and the whole window is on the screen.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "editor_window_driver.h"

namespace {

using namespace editor_gui;

TEST_F(EditorView, EveryLabelFitsItsItemAndTheWindowIsOnTheScreenAtEachScale) {
    GdkRectangle screen{};
    gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(std::string("GDK_SCALE=") + scale);
        set_program_env("GDK_SCALE", scale);
        open(document(std::string("look") + scale + ".korv"), std::string("look") + scale + ".korv");
        unset_program_env("GDK_SCALE");
        const Probe p = rendered();
        ASSERT_FALSE(p.items.empty());
        EXPECT_GE(p.texts, 30);  // the labels, buttons, tree view and parameter rows were seen
        for (const std::string& o : p.overflows) ADD_FAILURE() << "box, ink, text: " << o;
        Box whole = p.items.at(0);
        for (const auto& [n, b] : p.items) {
            if (b.width() <= 0 || b.height() <= 0) continue;
            whole.top = std::min(whole.top, b.top), whole.left = std::min(whole.left, b.left);
            whole.bottom = std::max(whole.bottom, b.bottom), whole.right = std::max(whole.right, b.right);
        }
        // The 1920 × 1080 test screen leaves too little room at a scale of 2:
        // the program keeps 1 rather than open a window larger than the screen.
        EXPECT_EQ(p.scale, 1);
        const int k = std::max(1, p.scale);  // the boxes are in window units
        EXPECT_GE(whole.left * k, screen.x);
        EXPECT_GE(whole.top * k, screen.y);
        EXPECT_LE(whole.right * k, screen.x + screen.width);
        EXPECT_LE(whole.bottom * k, screen.y + screen.height);
        // The window with its menu bar, as the X server has it.
        XWindowAttributes a{};
        ASSERT_TRUE(find_window_titled((std::string("look") + scale + ".korv").c_str(), nullptr, &a));
        EXPECT_GE(a.x, screen.x);
        EXPECT_GE(a.y, screen.y);
        EXPECT_LE(a.x + a.width, screen.x + screen.width);
        EXPECT_LE(a.y + a.height, screen.y + screen.height);
        TearDown();
        pid = 0;
    }
}

}  // namespace
