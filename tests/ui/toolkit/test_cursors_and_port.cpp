// Cursors by number, the current port and its mouse waits, and the window
// content colour, without a display (the GTK side has its own checks).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/toolkit/current_port.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/edoc.h"

namespace {

std::vector<short> gShown;
bool gHasCursor = true;
bool record_cursor(short number) {
    if (!gHasCursor) return false;
    gShown.push_back(number);
    return true;
}

std::unique_ptr<Edoc> offscreen_window() {
    auto w = std::make_unique<Edoc>();
    w->createWindow(WindowSpec{4, 0, Rect{0, 0, 50, 80}});
    return w;
}

OffscreenHost* host_of(Edoc& w) { return static_cast<OffscreenHost*>(w.host.get()); }

}  // namespace

TEST(Cursors, ACursorIsShownOnlyWhenTheNumberChanges) {
    gCursorHook = record_cursor;
    gCursorID = 0;
    gShown.clear();
    const struct {
        int32_t before;  // gCursorID beforehand, or −99999 to keep it
        short number;
        bool exists;
        std::vector<short> shown;
        int32_t after;
    } rows[] = {
        {0, 133, true, {133}, 133},
        {-99999, 133, true, {}, 133},            // the same number twice: shown once
        {-99999, 0, true, {0}, 0},               // the arrow
        {-99999, 300, false, {}, 300},           // no such cursor: kept, the number taken
        {-99999, 300, true, {}, 300},
        {kCursorUnknown, 0, true, {0}, 0},       // marked unknown: the next call acts
        {kCursorUnknown, -1, true, {-1}, -1},    // also for a theme cursor
        {-1, -1, true, {}, -1},
    };
    for (const auto& r : rows) {
        if (r.before != -99999) gCursorID = r.before;
        gHasCursor = r.exists;
        gShown.clear();
        DChangeCursor(r.number);
        EXPECT_EQ(gShown, r.shown) << r.number;
        EXPECT_EQ(gCursorID, r.after) << r.number;
    }
    gCursorHook = nullptr;
    DChangeCursor(131);  // without a platform layer only the number changes
    EXPECT_EQ(gCursorID, 131);
    gCursorID = 0;
    gHasCursor = true;
}

TEST(CurrentPort, ButtontrueFollowsThePortUntilTheRelease) {
    SetPort(nullptr);
    Point p{7, 7};
    EXPECT_EQ(buttontrue(&p), 0);  // no port: nothing to wait for
    auto w = offscreen_window();
    SetPort(w.get());
    host_of(*w)->drag = {Point{10, 20}, Point{12, 24}};
    EXPECT_EQ(buttontrue(&p), 1);
    EXPECT_EQ(p.h, 20);
    EXPECT_EQ(buttontrue(nullptr), 1);
    EXPECT_EQ(buttontrue(&p), 0);  // released where the pointer was last
    EXPECT_EQ(p.h, 24);
    // A drawing-only owner has no pointer.
    ContextOwner drawing(nullptr);
    SetPort(&drawing);
    EXPECT_EQ(buttontrue(&p), 0);
    SetPort(w.get());
    w.reset();
    EXPECT_EQ(GetPort(), nullptr);  // a window that goes stops being the port
}

TEST(CurrentPort, WaitForButtonEndsOnAPressOrWithoutAPointer) {
    SetPort(nullptr);
    WaitForButton();  // returns at once
    auto w = offscreen_window();
    SetPort(w.get());
    host_of(*w)->drag = {Point{3, 4}, Point{5, 6}};
    WaitForButton();
    EXPECT_EQ(host_of(*w)->drag.size(), 1u);
    EXPECT_EQ(w->lastMouse.h, 4);
    host_of(*w)->drag.clear();
    WaitForButton();  // no pointer event can come: returns
    SetPort(nullptr);
}

TEST(WindowContent, TheContentColourIsOpaque) {
    auto w = offscreen_window();
    SetEditorContentColor(w.get(), normalcolor{0, 10, 200, 30});
    EXPECT_TRUE(host_of(*w)->hasContentColour);
    const normalcolor c = host_of(*w)->contentColour;
    EXPECT_EQ(c.alpha, 255);
    EXPECT_EQ(c.red, 10);
    EXPECT_EQ(c.green, 200);
    EXPECT_EQ(c.blue, 30);
    SetEditorContentColor(nullptr, c);
}
