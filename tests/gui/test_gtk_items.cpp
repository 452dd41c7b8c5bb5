// Items in a window on a real X server, driven by XTest: a picture button
// lights under the pointer, shows pressed while held and sends its command
// on the press, and its look after the release depends on where the pointer
// is; a button whose command closes its window touches nothing of it
// afterwards; a custom item gets one click message with the window-local
// point and hover messages. The looks on screen are compared with the same
// layout drawn off screen.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "colour/cairo_probe.h"
#include "layout_tool.h"
#include "platform/app_infos.h"
#include "platform/temp_folder.h"
#include "test_paths.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/interface_startup.h"
#include "ui/toolkit/twindow.h"
#include "window_acts.h"
#include "xtest_input.h"

namespace {

constexpr short kLayout = 201;
constexpr int kWidth = 300, kHeight = 200;
constexpr short kButton = 0, kClosingButton = 1, kCustom = 2;
constexpr Rect kButtonRect{20, 20, 64, 130}, kClosingRect{20, 150, 64, 260}, kCustomRect{100, 20, 160, 260};
constexpr int32_t kCommand = 1001, kCloseCommand = 1002;

LayoutSourceItem item(int kind, int variant, int resource, int32_t command, Rect r) {
    LayoutSourceItem it;
    it.kind = kind, it.frame = 1, it.scheme = 0, it.variant = variant, it.resource = resource, it.command = command;
    it.rect[0] = r.top, it.rect[1] = r.left, it.rect[2] = r.bottom, it.rect[3] = r.right;
    const uint8_t c1[4] = {255, 200, 200, 200}, c2[4] = {255, 20, 20, 60};
    std::copy(c1, c1 + 4, it.colour1);
    std::copy(c2, c2 + 4, it.colour2);
    return it;
}

// Two picture buttons (the OK and Cancel icons) and a custom item of display variant 4.
std::vector<uint8_t> items_layout() {
    LayoutSource s;
    s.name = "Items";
    s.width = kWidth, s.height = kHeight;
    s.bounds[0] = 10, s.bounds[1] = 10, s.bounds[2] = 190, s.bounds[3] = 290;
    const uint8_t grey[5] = {200, 255, 180, 90, 240};
    for (int k = 0; k < 5; ++k) s.colours[k][0] = 255, s.colours[k][1] = s.colours[k][2] = s.colours[k][3] = grey[k];
    s.items = {item(4, 0, -4, kCommand, kButtonRect), item(4, 0, -6, kCloseCommand, kClosingRect),
               item(10, 4, 0, 0, kCustomRect)};
    return write_layout_file(s);
}

// What the items send, as the window's command callback and the custom procedure see it.
struct Received {
    std::vector<int32_t> commands;
    std::vector<short> messages;
    std::vector<Point> points;  // of the messages with a point
    Edoc* closeTarget = nullptr;
};
Received gReceived;

int16_t record_command(Edoc*, int32_t command, char*) {
    gReceived.commands.push_back(command);
    if (command == kCloseCommand && gReceived.closeTarget) Edoc_DeleteLater(gReceived.closeTarget);
    return 0;
}

void record_custom(e_uiteminfos*, char*, short message, Point* p) {
    gReceived.messages.push_back(message);
    if (p) gReceived.points.push_back(*p);
}

// A window that shows its items and hands them clicks and hover, as the
// program's windows do.
struct ItemWindow : TWindow {
    bool* deleted = nullptr;
    ItemWindow() : TWindow(4, 0, Rect{100, 100, 100 + kHeight, 100 + kWidth}, kLayout, false) {
        if (!items) return;
        items->SetCallBackCmdptr(record_command, nullptr);
        items->SetCustomProc(kCustom, record_custom);
    }
    ~ItemWindow() override {
        if (deleted) *deleted = true;
    }
    void Draw() override {
        TWindow::Draw();
        openContext();
        if (ctx && items) items->Draw(&portBounds);
    }
    void Idle(Point where) override {
        openContext();
        if (!items) return;
        items->PreHilite(where);
        items->IdleHit(where, items->hover);
    }
    long Act(Point where) override {
        openContext();
        if (items) items->Act(where);
        return 0;
    }
    uitem* button() { return items->Getuitem(kButton); }
};

struct GtkItems : ::testing::Test {
    TempFolder folder;
    FSRef savedResources = gAppInfos.resourcesFolder;
    void SetUp() override {
        ui_gtk_install();
        folder.write("UI_201", items_layout());
        gAppInfos.resourcesFolder = FSRef{folder.path().string()};
        load_interface_pictures(FSRef{KORVANE_SOURCE_RESOURCES});  // the OK and Cancel icons
        gReceived = {};
    }
    void TearDown() override {
        xtest_move(1900, 1060);  // the pointer off where later tests put their windows
        settle(20);
        Edoc_RunDeferredDeletes();
        gAppInfos.resourcesFolder = savedResources;
        gWindowHostFactory = nullptr;
    }
};

// Shows the window and waits until it stands (placed, drawn, two looks
// the same): the pointer and clicks of the tests go to it.
void show_and_wait(Edoc& w) {
    w.host->show();
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(edoc_gtk_window(&w))); }));
    Stand seen;
    ASSERT_TRUE(wait_until_stands(widget_target(GTK_WIDGET(edoc_gtk_window(&w)), "the window"), &seen));
}

// The layout drawn off screen, then the button drawn again over it at the
// highlight as the pressed (1) and hover (2) drawings do; plain (0) is the
// layout as drawn.
struct ButtonLook {
    CairoProbe probe{kWidth, kHeight, 0xFF000000u};
    ContextOwner owner{probe.cr};
    uiset set;
    explicit ButtonLook(uint8_t highlight) {
        const std::vector<uint8_t> bytes = items_layout();
        set.ReadLayoutBytes(bytes);
        set.owner = &owner;
        const Rect whole{0, 0, kHeight, kWidth};
        set.Draw(&whole);
        if (highlight == 0) return;
        set.Getuitem(kButton)->info.highlight = highlight;
        set.Drawuitemptr(set.Getuitem(kButton));
    }
};

// True when the screen shows the look in the button's rectangle.
bool screen_shows(const Edoc& w, ButtonLook& look) {
    const Rect r = kButtonRect;
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), w.windowLeft + r.left,
                                                 w.windowTop + r.top, r.right - r.left, r.bottom - r.top);
    if (!shot) return false;
    const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* px = gdk_pixbuf_get_pixels(shot);
    int differing = 0;
    for (int y = 0; y < r.bottom - r.top; ++y)
        for (int x = 0; x < r.right - r.left; ++x) {
            const guchar* p = px + y * stride + x * channels;
            const uint32_t screen = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            differing += screen != (look.probe.at(r.left + x, r.top + y) & 0xFFFFFFu);
        }
    g_object_unref(shot);
    return differing == 0;
}

// The button's state while the pointer is held down over it.
struct WhileDown {
    size_t commands = 0;
    int highlight = -1;
    bool pressedLook = false;
    bool checked = false;
};

struct HeldClick {
    ItemWindow* window;
    ButtonLook* pressed;
    WhileDown seen;
    Point releaseAt;
    gint64 pressedAt = 0;
};

// Presses over `at`, looks at the window while the button is held (until it
// shows pressed, or the house's ceiling has passed, which says what the
// screen held), then moves to releaseAt and releases there.
void click_and_look(HeldClick& click, Point at) {
    ItemWindow& w = *click.window;
    // The press is one act (its command counted): given once the pointer
    // stands over the button of the window that stands.
    pointer_to(w.windowLeft + at.h, w.windowTop + at.v);
    xtest_button(1, true);
    click.pressedAt = g_get_monotonic_time();
    g_timeout_add(25, [](gpointer p) -> gboolean {
        auto* c = static_cast<HeldClick*>(p);
        c->seen.commands = gReceived.commands.size();
        c->seen.highlight = c->window->button()->info.highlight;
        c->seen.pressedLook = screen_shows(*c->window, *c->pressed);
        const double waited = double(g_get_monotonic_time() - c->pressedAt) / 1e6;
        if (!(c->seen.highlight == 1 && c->seen.pressedLook)) {
            if (waited * 1000 < kWaitMs * kWaitSlack) return G_SOURCE_CONTINUE;
            report_wait_ran_out(std::source_location::current(), waited);
        }
        c->seen.checked = true;
        xtest_move(c->window->windowLeft + c->releaseAt.h, c->window->windowTop + c->releaseAt.v);
        g_usleep(50000);
        xtest_button(1, false);
        return G_SOURCE_REMOVE;
    }, &click);
    pump_until([&] { return click.seen.checked; }, 2 * kWaitMs);  // the look's own ceiling comes first
    settle(100);
}

}  // namespace

TEST_F(GtkItems, PictureButtonLightsUnderThePointerAndSendsItsCommandOnThePress) {
    ItemWindow w;
    ASSERT_NE(w.items, nullptr);
    show_and_wait(w);
    ButtonLook plain(0), pressed(1), hover(2);
    EXPECT_TRUE(pump_until([&] { return screen_shows(w, plain); }));
    // Under the pointer: the hover look on screen, the highlight plain again.
    xtest_move(w.windowLeft + 75, w.windowTop + 40);
    EXPECT_TRUE(pump_until([&] { return screen_shows(w, hover); }));
    EXPECT_EQ(w.items->hovered, kButton);
    EXPECT_EQ(w.button()->info.highlight, 0);
    // Pressed: the command is sent while the button is still down, which
    // shows pressed; released outside: plain.
    HeldClick outside{&w, &pressed, {}, Point{150, 160}};
    click_and_look(outside, Point{40, 75});
    EXPECT_EQ(outside.seen.commands, 1u);
    EXPECT_EQ(outside.seen.highlight, 1);
    EXPECT_TRUE(outside.seen.pressedLook);
    EXPECT_EQ(gReceived.commands, std::vector<int32_t>{kCommand});
    EXPECT_TRUE(pump_until([&] { return w.button()->info.highlight == 0 && screen_shows(w, plain); }));
    // Released inside: the hover look stays.
    HeldClick inside{&w, &pressed, {}, Point{42, 80}};
    click_and_look(inside, Point{40, 75});
    EXPECT_EQ(inside.seen.commands, 2u);
    EXPECT_TRUE(inside.seen.pressedLook);
    EXPECT_TRUE(pump_until([&] { return w.button()->info.highlight == 2 && screen_shows(w, hover); }));
}

TEST_F(GtkItems, AButtonWhoseCommandClosesItsWindowTouchesNothingOfItAfterwards) {
    // The command asks for the window's deletion; the events that follow
    // would run it while the button still waited for the release. Under
    // the address sanitizer any touch of the freed window is a report.
    bool deleted = false;
    auto* w = new ItemWindow;
    w->deleted = &deleted;
    ASSERT_NE(w->items, nullptr);
    show_and_wait(*w);
    gReceived.closeTarget = w;
    const int x = w->windowLeft + (kClosingRect.left + kClosingRect.right) / 2;
    const int y = w->windowTop + (kClosingRect.top + kClosingRect.bottom) / 2;
    pointer_to(x, y);
    xtest_button(1, true);
    static bool released;
    released = false;
    g_timeout_add(300, [](gpointer) -> gboolean {
        xtest_button(1, false);
        released = true;
        return G_SOURCE_REMOVE;
    }, nullptr);
    EXPECT_TRUE(pump_until([&] { return deleted && released; }));
    EXPECT_EQ(gReceived.commands, std::vector<int32_t>{kCloseCommand});
    settle(100);
}

TEST_F(GtkItems, ACustomItemGetsOneClickAtTheWindowPointAndHoverMessages) {
    ItemWindow w;
    ASSERT_NE(w.items, nullptr);
    show_and_wait(w);
    ASSERT_FALSE(gReceived.messages.empty());
    EXPECT_EQ(gReceived.messages.front(), -1);  // installed
    EXPECT_NE(std::find(gReceived.messages.begin(), gReceived.messages.end(), 1), gReceived.messages.end());
    // Hover over the item of display variant 4: message 10 with the point.
    gReceived = {};
    xtest_move(w.windowLeft + 100, w.windowTop + 120);
    EXPECT_TRUE(pump_until([&] { return !gReceived.points.empty(); }));
    EXPECT_EQ(gReceived.messages.front(), 10);
    EXPECT_EQ(gReceived.points.front().h, 100);
    EXPECT_EQ(gReceived.points.front().v, 120);
    // A click: message 0 once, with the window-local point.
    gReceived = {};
    // One click, counted: given to the window that stands, then a look
    // after its message that no second comes.
    xtest_click(w.windowLeft + 140, w.windowTop + 130);
    pump_until([&] { return std::find(gReceived.messages.begin(), gReceived.messages.end(), 0) != gReceived.messages.end(); });
    settle(200);
    std::vector<Point> clicks;
    for (size_t k = 0, p = 0; k < gReceived.messages.size(); ++k) {
        const short m = gReceived.messages[k];
        if (m != 0 && m != 10) continue;  // those carry no point
        if (m == 0) clicks.push_back(gReceived.points[p]);
        ++p;
    }
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].h, 140);
    EXPECT_EQ(clicks[0].v, 130);
}
