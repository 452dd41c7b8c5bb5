// The screen, cursor and mouse helpers on a real X server: the monitors and
// depth the server reports, the content colour of an undrawn window, cursor
// changes counted where GDK is called, and the mouse waits driven by XTest.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "ui/gtk/gtk_cursors.h"
#include "ui/gtk/gtk_screens.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/current_port.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/interface_startup.h"
#include "xtest_input.h"

namespace {

struct ScreensAndPointer : ::testing::Test {
    void SetUp() override { ui_gtk_install(); }
    void TearDown() override {
        settle(20);
        SetPort(nullptr);
        gWindowHostFactory = nullptr;
        gCursorHook = nullptr;
        gScreenDevicesHook = nullptr;
        gScreenDepthHook = nullptr;
    }
};

// A plain window at (x, y) that nothing draws into, once the server shows
// it there (nothing draws it: its place is all that can stand).
std::unique_ptr<Edoc> shown_window(short x, short y, short w, short h) {
    auto doc = std::make_unique<Edoc>();
    doc->createWindow(WindowSpec{4, 0, Rect{y, x, short(y + h), short(x + w)}});
    doc->host->show();
    pump_until([&] {
        GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(edoc_gtk_window(doc.get())));
        int ox = -1, oy = -1;
        if (g) gdk_window_get_origin(g, &ox, &oy);
        return g && gdk_window_is_viewable(g) && ox == x && oy == y;
    });
    gdk_display_sync(gdk_display_get_default());
    return doc;
}

void later(int milliseconds, void (*action)()) {
    g_timeout_add(guint(milliseconds), [](gpointer a) -> gboolean {
        reinterpret_cast<void (*)()>(a)();
        return G_SOURCE_REMOVE;
    }, reinterpret_cast<gpointer>(action));
}

}  // namespace

TEST_F(ScreensAndPointer, TheServerHasOneFullHdMonitorOfDepth24) {
    ScreenDevices s;
    ASSERT_TRUE(gtk_screen_devices(&s));
    ASSERT_EQ(s.monitors.size(), 1u);
    const Rect b = s.monitors[0].bounds;
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.bottom, 1080);
    EXPECT_EQ(b.right, 1920);
    EXPECT_EQ(s.monitors[0].workTop, 0);  // no panel without a window manager
    EXPECT_EQ(s.main, 0);
    EXPECT_EQ(FWhichDevice(Point{500, 3000}).right, 1920);  // off every monitor: the main one
    EXPECT_EQ(GETMAINDEVICEDEPTH(), 32);
}

TEST_F(ScreensAndPointer, AnUndrawnWindowShowsItsContentColour) {
    auto doc = std::make_unique<Edoc>();
    doc->createWindow(WindowSpec{4, 0, Rect{200, 300, 300, 450}});
    SetEditorContentColor(doc.get(), normalcolor{0, 10, 200, 30});  // alpha 0: not used
    doc->host->show();
    EXPECT_TRUE(pump_until([] { return screen_pixel(370, 250) == 0x0AC81Eu; }));
    EXPECT_EQ(screen_pixel(301, 201), 0x0AC81Eu);
}

TEST_F(ScreensAndPointer, CursorsAreSetOnlyWhenTheNumberChanges) {
    auto doc = shown_window(100, 100, 200, 150);
    GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(edoc_gtk_window(doc.get())));
    ASSERT_NE(gtk_cursor_for_number(133), nullptr);
    gCursorID = kCursorUnknown;
    const struct {
        int32_t before;  // −99999: as the row before left it
        short number;
        int changes;
        GdkCursor* shown;
    } rows[] = {
        {-99999, 133, 1, gtk_cursor_for_number(133)},
        {-99999, 133, 0, gtk_cursor_for_number(133)},
        {-99999, 0, 1, nullptr},                       // the arrow: the window's own
        {-99999, 999, 0, nullptr},                     // no such cursor: kept
        {-99999, 131, 1, gtk_cursor_for_number(131)},
        {kCursorUnknown, 131, 1, gtk_cursor_for_number(131)},  // marked unknown: set again
        {-99999, -21, 1, gtk_cursor_for_number(-21)},  // a theme cursor
    };
    for (const auto& r : rows) {
        if (r.before != -99999) gCursorID = r.before;
        const int before = gtk_cursor_changes();
        DChangeCursor(r.number);
        EXPECT_EQ(gtk_cursor_changes() - before, r.changes) << r.number;
        EXPECT_EQ(gdk_window_get_cursor(g), r.shown) << r.number;
        EXPECT_EQ(gCursorID, r.number);
    }
    for (short n : {128, 132, 134, 136, 259, 260}) EXPECT_NE(gtk_cursor_for_number(n), nullptr) << n;
    DChangeCursor(0);
}

TEST_F(ScreensAndPointer, ButtontrueFollowsTheClickedWindowUntilTheRelease) {
    auto doc = shown_window(100, 100, 300, 200);
    xtest_move(150, 150);
    xtest_button(1, true);
    ASSERT_TRUE(pump_until([&] { return GetPort() == doc.get(); }));  // the clicked window is the port
    // Each move or the release is given once the answer before it was read,
    // so a loaded machine cannot fold two moves into one answer.
    const struct {
        void (*act)();
        int answer;
        short h, v;
    } rows[] = {{[] { xtest_move(160, 170); }, 1, 60, 70},
                {[] { xtest_move(180, 190); }, 1, 80, 90},
                {[] { xtest_button(1, false); }, 0, 80, 90}};
    for (const auto& r : rows) {
        later(100, r.act);
        Point p{};
        EXPECT_EQ(buttontrue(&p), r.answer);
        EXPECT_EQ(p.h, r.h);
        EXPECT_EQ(p.v, r.v);
    }
}

TEST_F(ScreensAndPointer, WaitForButtonReturnsOnAPressNotOnAMove) {
    auto doc = shown_window(100, 100, 300, 200);
    SetPort(doc.get());
    static bool pressed;
    pressed = false;
    later(80, [] { xtest_move(200, 200); });
    later(200, [] {
        pressed = true;
        xtest_button(1, true);
    });
    WaitForButton();
    EXPECT_TRUE(pressed);
    xtest_button(1, false);
}
