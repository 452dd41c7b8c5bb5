// The window classes without a display: numbering and registration, sizes
// from the layout, events turned into operations and commands, the status
// line, fades, centring and closing from a command callback.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/recording_message_boxes.h"
#include "platform/sys_beep.h"
#include "platform/temp_folder.h"
#include "ui/toolkit/plain_layout.h"
#include "ui/toolkit/twindow.h"

namespace {

// A window callback is a plain function without a place for test data, so the commands it gets are
// collected in a global that SetUp empties.
std::vector<int32_t> gCommands;
int16_t record_command(Edoc*, int32_t command, char*) {
    gCommands.push_back(command);
    return 0;
}

int gBeeps = 0;
void count_beep(short) { ++gBeeps; }

// A resources folder holding layout 128: 640 × 480 content, no items.
struct WindowFixture : ::testing::Test {
    TempFolder folder;
    // Both saves are member initialisers, so they run before SetUp replaces the folder, and
    // TearDown can put the old values back.
    FSRef savedResources = gAppInfos.resourcesFolder;
    BeepHook savedBeep = SetBeepHook(count_beep);
    void SetUp() override {
        // Layout number 128 is looked up as the file UI_128. The last three numbers are its first
        // colour: red 30, green 60, blue 90.
        folder.write("UI_128", plain_layout(640, 480, Rect{0, 0, 480, 640}, 30, 60, 90));
        gAppInfos.resourcesFolder = FSRef{folder.path().string()};
        gAppInfos.singleDocument = 0;
        gAppInfos.optionKey = gAppInfos.shiftKey = gAppInfos.commandKey = 0;
        gAppInfos.controlKey = 0;
        // The registry is global. Emptying it, and setting gdocIndex to 0 below, makes numbering
        // start at \"Untitled 0\" whichever tests ran earlier.
        std::fill(std::begin(gAppInfos.documents), std::end(gAppInfos.documents), nullptr);
        std::fill(std::begin(gAppInfos.keys), std::end(gAppInfos.keys), 0);
        gCommands.clear();
        gBeeps = 0;
        gdocIndex = 0;
    }
    void TearDown() override {
        // Windows handed to Edoc_DeleteLater are deleted here at the latest, while the test's
        // folder and beep hook are still in place.
        Edoc_RunDeferredDeletes();
        gAppInfos.resourcesFolder = savedResources;
        gAppInfos.singleDocument = 0;
        SetBeepHook(savedBeep);
    }
    // Only compares addresses and does not look into the window, so it may be asked about one that
    // has been deleted.
    static bool registered(Edoc* d) {
        for (Edoc* slot : gAppInfos.documents)
            if (slot == d) return true;
        return false;
    }
};

// A window that records its Key and Act calls.
struct RecordingWindow : TWindow {
    using TWindow::TWindow;
    std::vector<int> keys;
    // Notes the key and then passes it on, so the window still behaves as a plain TWindow.
    long Key(signed char c) override {
        keys.push_back(c);
        return TWindow::Key(c);
    }
};

WindowEvent event(WindowEventKind kind) {
    WindowEvent e;
    e.kind = kind;
    return e;
}

// The name has its length in the first byte and its characters after it, with no need for a
// closing zero.
std::string name_of(const frefinfos& f) { return std::string(reinterpret_cast<const char*>(f.name + 1), f.name[0]); }

uint8_t channel(Edoc& d, short x, short y, int which) {
    normalcolor c{255, 0, 0, 0};
    // Point holds v before h, so y comes first. The colour is read in window units, not in pixels
    // of the port.
    const Point p{y, x};
    d.FindWindowPointColor(&c, &p);
    return which == 0 ? c.red : which == 1 ? c.green : c.blue;
}

void paint(Edoc& d, double r, double g, double b) {
    // The context must be open before ctx is used. It stays open afterwards, and several tests go
    // on drawing with it.
    d.openContext();
    cairo_set_source_rgb(d.ctx, r, g, b);
    cairo_paint(d.ctx);
}

}  // namespace

TEST_F(WindowFixture, DocumentWindowsAreNumberedTitledAndRegistered) {
    TWindow first(6, 0, Rect{40, 40, 240, 340}, 0, false);
    TWindow second(6, 0, Rect{40, 40, 240, 340}, 0, false);
    // The window of kind 4 takes the next number like the others, but it gets no registry slot and
    // does not become gCurDoc, which stays at the second window.
    TWindow plain(4, 0, Rect{40, 40, 240, 340}, 0, false);
    EXPECT_EQ(name_of(first.file), "Untitled 0");
    EXPECT_EQ(name_of(second.file), "Untitled 1");
    EXPECT_EQ(name_of(plain.file), "Untitled 2");
    EXPECT_EQ(first.file.state, 1);
    EXPECT_TRUE(registered(&first));
    EXPECT_TRUE(registered(&second));
    EXPECT_FALSE(registered(&plain));
    EXPECT_EQ(gCurDoc, &second);
}

TEST_F(WindowFixture, TheLayoutSetsTheMinimumSize) {
    TWindow w(6, 0, Rect{40, 40, 240, 340}, 128, false);  // asks 300 × 200
    ASSERT_NE(w.items, nullptr);
    EXPECT_EQ(w.portWidth(), 640);
    EXPECT_EQ(w.portHeight(), 480);
    // Channel 1 is green, the 60 given to plain_layout in SetUp.
    EXPECT_EQ(channel(w, 5, 5, 1), 60);  // the layout's first colour
    WindowEvent resize = event(WindowEventKind::ResizeCompleted);
    // The rectangle is 500 wide and 300 high, below the minimum both ways, so the window goes back
    // to 640 × 480. The next one, 800 × 700, is taken as it is.
    resize.portRect = Rect{0, 0, 300, 500};
    w.HandleEvent(resize);
    EXPECT_EQ(w.portWidth(), 640);
    EXPECT_EQ(w.portHeight(), 480);
    resize.portRect = Rect{0, 0, 700, 800};
    w.HandleEvent(resize);
    EXPECT_EQ(w.portWidth(), 800);
    WindowEvent min = event(WindowEventKind::GetMinimumSize);
    // The answer comes back in the event itself, in minWidth and minHeight.
    EXPECT_EQ(w.HandleEvent(min), 0);
    EXPECT_EQ(min.minWidth, 640);
    EXPECT_EQ(min.minHeight, 480);
}

TEST_F(WindowFixture, AnUnreadableLayoutBeepsTwiceAndLeavesNoItems) {
    // The folder has no UI_77. The window is made all the same, at the size asked for, and only
    // its items are missing.
    TWindow w(6, 0, Rect{40, 40, 240, 340}, 77, false);
    EXPECT_EQ(w.items, nullptr);
    EXPECT_EQ(gBeeps, 2);
    EXPECT_EQ(w.portWidth(), 300);
}

TEST_F(WindowFixture, BoundsOffTheScreenAreMovedInside) {
    // At least 12 pixels below the screen's top, inside its left and right edges.
    struct Row {
        Rect asked;
        short left, top;
    } rows[] = {{Rect{-50, 1800, 150, 2100}, 1620, 12}, {Rect{1000, -20, 1200, 280}, 0, 880}, {Rect{10, 10, 210, 310}, 10, 12}};
    for (const Row& r : rows) {
        TWindow w(6, 0, r.asked, 0, false);
        EXPECT_EQ(w.windowLeft, r.left);
        EXPECT_EQ(w.windowTop, r.top);
    }
}

TEST_F(WindowFixture, ClicksSetTheModifierFlagsOfTheirButton) {
    struct Row {
        int16_t button;
        uint32_t modifiers;
        uint32_t control;
        // Button 2 counts as Control and button 3 as Shift, as if the key were held. The rows
        // share one window, so row three also shows that the Control flag of row two is cleared by
        // the next click.
        int32_t shift;
    } rows[] = {{1, 0, 0, 0}, {2, 0, 1, 0}, {3, 0, 0, 1}, {1, kModShift | kModControl, 1, 1}};
    TWindow w(6, 0, Rect{40, 40, 240, 340}, 0, false);
    for (const Row& r : rows) {
        WindowEvent click = event(WindowEventKind::Click);
        click.button = r.button;
        click.modifiers = r.modifiers;
        click.where = Point{12, 34};
        w.HandleEvent(click);
        EXPECT_EQ(gAppInfos.controlKey, r.control) << r.button;
        EXPECT_EQ(gAppInfos.shiftKey, r.shift) << r.button;
        EXPECT_EQ(w.lastMouse.h, 34);
    }
}

TEST_F(WindowFixture, KeysReachTheCallbackAndTheKeyOperation) {
    RecordingWindow w(6, 0, Rect{40, 40, 240, 340}, 0, false);
    w.callback = record_command;
    WindowEvent f13 = event(WindowEventKind::KeyDown);
    // A function key goes to the callback as its key code and does not reach Key, so the window's
    // own list stays empty.
    f13.keyCode = 105;
    EXPECT_EQ(w.HandleEvent(f13), 0);
    ASSERT_EQ(gCommands.size(), 1u);
    EXPECT_EQ(gCommands[0], 105);
    EXPECT_TRUE(w.keys.empty());
    // A held space bar: one key, the repeats are not handled.
    WindowEvent space = event(WindowEventKind::KeyDown);
    // No character is set in this event: the key code alone is enough for Key to get a space.
    space.keyCode = 49;
    w.HandleEvent(space);
    space.kind = WindowEventKind::KeyRepeat;
    EXPECT_EQ(w.HandleEvent(space), kEventNotHandled);
    EXPECT_EQ(w.HandleEvent(space), kEventNotHandled);
    EXPECT_EQ(w.keys, std::vector<int>{' '});
    // Other keys pass the container and go to the callback as their character.
    WindowEvent a = event(WindowEventKind::KeyRepeat);
    a.keyCode = 0;
    a.character = 'a';
    // The command flag is taken from the table of held keys, entry 55, since the event carries no
    // modifiers here.
    gAppInfos.keys[55] = 1;
    w.HandleEvent(a);
    EXPECT_EQ(gAppInfos.commandKey, 1);
    // Unlike the space bar, this key is handled although the event is a repeat.
    EXPECT_EQ(gCommands.back(), 'a');
}

TEST_F(WindowFixture, CloseBoxWithOptionClosesOnlyThisWindowInSingleDocumentMode) {
    struct Row {
        int32_t single;
        size_t closes;
    } rows[] = {{1, 1}, {0, 2}};
    // With single document mode on, only the window whose box was clicked gets a close command.
    // With it off, both windows get one, hence two commands.
    for (const Row& r : rows) {
        gAppInfos.singleDocument = r.single;
        std::fill(std::begin(gAppInfos.documents), std::end(gAppInfos.documents), nullptr);
        TWindow a(6, 0, Rect{40, 40, 240, 340}, 0, false);
        TWindow b(6, 0, Rect{40, 40, 240, 340}, 0, false);
        a.callback = b.callback = record_command;
        gCommands.clear();
        // Set by hand because no click or key event comes first to set it. It is put back to 0 at
        // the end of the round so that it does not affect the next one.
        gAppInfos.optionKey = 1;
        WindowEvent close = event(WindowEventKind::CloseBox);
        EXPECT_EQ(b.HandleEvent(close), 0);
        EXPECT_EQ(gCommands.size(), r.closes) << r.single;
        EXPECT_FALSE(registered(&b));
        EXPECT_EQ(gCurDoc == nullptr, r.single == 1);
        gAppInfos.optionKey = 0;
    }
}

// A callback that deletes its window when asked to close it.
int16_t delete_on_close(Edoc* doc, int32_t command, char*) {
    // The delete is put off because the callback runs inside the window's own HandleEvent, which
    // still uses the window after the callback returns.
    if (command == int32_t(fourcc("clos"))) Edoc_DeleteLater(doc);
    return 0;
}

TEST_F(WindowFixture, ACallbackMayDeleteItsWindowOnClose) {
    // Made with new because the deferred delete frees it; a window on the stack would be destroyed
    // twice.
    auto* w = new TWindow(6, 0, Rect{40, 40, 240, 340}, 128, false);
    w->callback = delete_on_close;
    WindowEvent close = event(WindowEventKind::Command);
    close.command = int32_t(fourcc("clos"));
    EXPECT_EQ(w->HandleEvent(close), 0);  // the window is still there while its event ends
    // Closing takes the window out of the registry at once, before it is deleted. After
    // Edoc_RunDeferredDeletes the pointer w must not be used.
    EXPECT_FALSE(registered(w));
    Edoc_RunDeferredDeletes();
    EXPECT_EQ(gCurDoc, nullptr);
    // A window deleted without closing leaves the registry too.
    auto* other = new TWindow(6, 0, Rect{40, 40, 240, 340}, 0, false);
    ASSERT_TRUE(registered(other));
    // The destructor itself clears the registry slot and gCurDoc, so no pointer to the dead window
    // stays behind.
    delete other;
    EXPECT_FALSE(registered(other));
    EXPECT_EQ(gCurDoc, nullptr);
}

TEST_F(WindowFixture, WindowCreationFailureAlerts) {
    RecordingMessageBoxes boxes;
    const WindowHostFactory saved = gWindowHostFactory;
    // A factory that returns an empty pointer stands for a system that cannot make the window.
    gWindowHostFactory = [](Edoc*, const WindowSpec&) { return std::unique_ptr<WindowHost>(); };
    TWindow w(6, 0, Rect{40, 40, 240, 340}, 128, false);
    // Put back before the first check, because a failing ASSERT leaves the function and later
    // tests would inherit the failing factory.
    gWindowHostFactory = saved;
    EXPECT_EQ(w.host, nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Can't create Window");
    // The object lives on without a host, but it is not registered, though a window of kind 6
    // normally is.
    EXPECT_FALSE(registered(&w));
}

TEST_F(WindowFixture, DrawstringSelectsTheFontOfTheMaskedBytes) {
    TWindow w(6, 0, Rect{40, 40, 240, 340}, 0, false);
    w.openContext();
    const float black[4] = {0, 0, 0, 1};
    struct Row {
        uint8_t family, style;
        // The index is 4 × (family & 7) + (style & 3). Family 9 becomes 1 and style 5 becomes 1,
        // which gives 5; 0xFF for both gives 4 × 7 + 3 = 31, the highest index.
        int index;
    } rows[] = {{9, 5, 5}, {1, 1, 5}, {0xFF, 0xFF, 31}, {7, 0, 28}};
    for (const Row& r : rows) {
        const e_uitextinfos style{12, r.family, r.style, 0};
        w.drawstring(w.ctx, &style, (const unsigned char*)"\x01X", Rect{0, 0, 20, 40}, black);
        EXPECT_EQ(w.selectedFont, r.index);
        // The helper must agree with what drawstring selected.
        EXPECT_EQ(drawstring_font_index(&style), r.index);
    }
}

// A style byte above 3 draws the plain face its lower bits select: the
// upper bits are no shadow, outline or displacement.
TEST_F(WindowFixture, DrawTextDrawsThePlainFaceOfTheStyleBytesLowerBits) {
    TWindow w(6, 0, Rect{40, 40, 240, 340}, 0, false);
    w.openContext();
    // Draws the same text on fresh white each time and returns a copy of the whole port, so two
    // style bytes can be compared pixel by pixel.
    const auto pixels = [&](uint8_t styleByte) {
        paint(w, 1, 1, 1);
        const e_uitextinfos style{14, 1, styleByte, 0};
        const Rect r{10, 10, 40, 120};
        w.DrawText((const unsigned char*)"\x05Texts", &r, &style, nullptr, normalcolor{255, 20, 40, 60});
        // Cairo may hold back drawing, so the surface must be flushed before its bytes are read
        // directly.
        cairo_surface_flush(w.port);
        const unsigned char* data = cairo_image_surface_get_data(w.port);
        const int stride = cairo_image_surface_get_stride(w.port);
        return std::vector<unsigned char>(data, data + size_t(stride) * size_t(cairo_image_surface_get_height(w.port)));
    };
    // An untouched white port for comparison: without it, two drawings that both came out empty
    // would pass as equal.
    const std::vector<unsigned char> blank = [&] {
        paint(w, 1, 1, 1);
        cairo_surface_flush(w.port);
        const unsigned char* data = cairo_image_surface_get_data(w.port);
        return std::vector<unsigned char>(
            data, data + size_t(cairo_image_surface_get_stride(w.port)) * size_t(cairo_image_surface_get_height(w.port)));
    }();
    for (uint8_t face = 0; face < 4; ++face) {
        const std::vector<unsigned char> plain = pixels(face);
        ASSERT_NE(plain, blank) << "face " << int(face) << " drew nothing";
        // None of these values has its lowest two bits set, so the face survives the OR: 4 | 1 is
        // 5 and must look like face 1.
        for (uint8_t upper : {4, 8, 12, 16, 0xF0}) {
            const uint8_t styleByte = uint8_t(upper | face);
            EXPECT_TRUE(pixels(styleByte) == plain)
                << "style byte " << int(styleByte) << " should draw face " << int(face) << " alone";
        }
    }
}

TEST_F(WindowFixture, TheStatusLineIsABandAtTheBottom) {
    TWindow w(4, 0, Rect{0, 0, 200, 300}, 0, false);
    paint(w, 1, 1, 1);
    // The first colour fills the band, blue here, and the second is for the text.
    w.TextDisplay((const unsigned char*)"\x02Hi", normalcolor{255, 0, 0, 255}, normalcolor{255, 255, 255, 255});
    struct Row {
        short x, y;
        // In this window of 300 × 200 the band covers x 2 to 297 and y 174 to 199. The rows test
        // the pixels on both sides of its edges, away from the text.
        bool band;
    } rows[] = {{2, 174, true},  {297, 199, true}, {1, 190, false},  {298, 190, false},
                {150, 173, false}, {10, 10, false}, {3, 199, true}};
    for (const Row& r : rows) {
        const bool blue = channel(w, r.x, r.y, 2) == 255 && channel(w, r.x, r.y, 0) == 0;
        const bool white = channel(w, r.x, r.y, 0) == 255 && channel(w, r.x, r.y, 2) == 255;
        EXPECT_TRUE(r.band ? blue : white) << r.x << "," << r.y;
    }
    // Without a context nothing is drawn.
    w.closeContext();
    w.TextDisplay((const unsigned char*)"\x02Hi", normalcolor{255, 255, 0, 0}, normalcolor{255, 0, 0, 0});
    // Still the blue of the first call: with the context closed, the green band was not drawn.
    EXPECT_EQ(channel(w, 2, 180, 2), 255);
}

TEST_F(WindowFixture, FadeDarkensWhiteSevenTimes) {
    TWindow w(4, 0, Rect{0, 0, 50, 50}, 0, false);
    paint(w, 1, 1, 1);
    w.FadeUI(0.0f);
    // Each pass leaves 0.82 of the brightness, and seven leave about 0.249, so white falls from
    // 255 to about 64. The tolerance of 3 takes up the rounding in each pass.
    EXPECT_NEAR(channel(w, 25, 25, 0), 255 * std::pow(0.82, 7), 3);
    paint(w, 1, 1, 1);
    w.FadeUI(NAN);  // a bad level counts as black
    EXPECT_NEAR(channel(w, 25, 25, 1), 255 * std::pow(0.82, 7), 3);
}

TEST_F(WindowFixture, CentringAndPlacingKeepTheWindowOnTheDisplay) {
    TWindow w(4, 0, Rect{0, 0, 300, 400}, 0, false);
    w.Center32Window();
    // Half of what is left over: (1920 - 400) / 2 = 760 across and (1080 - 300) / 2 = 390 down.
    EXPECT_EQ(w.windowLeft, 760);
    EXPECT_EQ(w.windowTop, 390);
    auto* host = static_cast<OffscreenHost*>(w.host.get());
    // The host has to be moved as well as the window's own record of its position.
    EXPECT_EQ(host->left, 760);
    // Both values lead off the display, so they are held at 1920 - 400 = 1520 on the left and at
    // 12 pixels from the top.
    w.ShowCenterOffsetDialog(1800, -40);
    EXPECT_EQ(w.windowLeft, 1520);
    EXPECT_EQ(w.windowTop, 12);
    EXPECT_TRUE(host->shown);
}

TEST_F(WindowFixture, PointColourIsTheDrawnPixel) {
    TWindow w(4, 0, Rect{0, 0, 20, 20}, 0, false);
    paint(w, 0, 0, 0);
    cairo_set_source_rgb(w.ctx, 0.2, 0.4, 0.6);
    // One whole pixel, aligned to the grid so that smoothing doesn't mix it with the black around
    // it. Reading a neighbour by mistake would give 0.
    cairo_rectangle(w.ctx, 5, 5, 1, 1);
    cairo_fill(w.ctx);
    normalcolor c{77, 0, 0, 0};
    const Point p{5, 5};
    w.FindWindowPointColor(&c, &p);
    // Only red, green and blue are filled in; the caller's alpha stays. The values are 0.2, 0.4
    // and 0.6 of 255.
    EXPECT_EQ(c.alpha, 77);
    EXPECT_EQ(c.red, 51);
    EXPECT_EQ(c.green, 102);
    EXPECT_EQ(c.blue, 153);
}

TEST_F(WindowFixture, WheelAndDragReachTheWindow) {
    TWindow w(6, 0, Rect{40, 40, 240, 340}, 0, false);
    WindowEvent wheel = event(WindowEventKind::Wheel);
    wheel.axis = 1;
    wheel.delta = 1;
    EXPECT_EQ(w.HandleEvent(wheel), kEventNotHandled);  // no callback
    // Static, because the callback is a plain function pointer and a lambda that captures a local
    // could not be turned into one.
    static int32_t seenDelta;
    w.callback = [](Edoc*, int32_t command, char* data) -> int16_t {
        gCommands.push_back(command);
        // The data pointer leads to the four bytes of the delta; copying them makes no demand on
        // their alignment.
        std::memcpy(&seenDelta, data, 4);
        return 0;
    };
    wheel.axis = 0;
    wheel.delta = -2;
    EXPECT_EQ(w.HandleEvent(wheel), 0);
    // Axis 0 is sent to the callback as the command MWdx.
    EXPECT_EQ(gCommands, std::vector<int32_t>{int32_t(fourcc("MWdx"))});
    EXPECT_EQ(seenDelta, -2);
    // A drag: positions while the button is down, then the release.
    static_cast<OffscreenHost*>(w.host.get())->drag = {Point{5, 6}, Point{7, 8}};
    Point p{};
    EXPECT_EQ(w.PortButtonCallBack(&p), 1);
    EXPECT_EQ(p.h, 6);
    EXPECT_EQ(w.PortButtonCallBack(&p), 1);
    EXPECT_EQ(w.PortButtonCallBack(&p), 0);
    // The release gives no new position, so the point still holds the last one of the drag.
    EXPECT_EQ(p.h, 8);
}

TEST_F(WindowFixture, TheTransientTextWindowOpensOnceBelowItsRectangle) {
    TWindow w(4, 0, Rect{100, 50, 300, 350}, 0, false);
    const Rect item{10, 20, 30, 80};
    w.PopTextDisplayCreate(&item);
    ASSERT_NE(w.popWindow, nullptr);
    Edoc* pop = w.popWindow.get();
    // Window positions are added to the item's: left 50 plus the item's right edge 80, and top 100
    // plus its bottom edge 30. The new window starts at the item's bottom right corner.
    EXPECT_EQ(pop->windowLeft, 50 + 80);
    EXPECT_EQ(pop->windowTop, 100 + 30);
    EXPECT_EQ(pop->portWidth(), 320);
    EXPECT_EQ(pop->portHeight(), 20);
    w.PopTextDisplayCreate(nullptr);  // already open: kept
    EXPECT_EQ(w.popWindow.get(), pop);
    w.PopTextDisplay((const unsigned char*)"\x02Hi", normalcolor{255, 255, 255, 0});
    EXPECT_FLOAT_EQ(w.textColour[2], 0.0f);
    // The reading is 0.125 × 255, about 32, and not the 25.5 that 0.8 of it would be. The point is
    // near the right end, clear of the short text.
    EXPECT_NEAR(channel(*pop, 318, 2, 2), 32, 1);  // (0, 0, 0.125) at 0.8 over a cleared port
    w.PopTextDisplayKill();
    EXPECT_EQ(w.popWindow, nullptr);
    // A second kill, with no window open, does nothing.
    w.PopTextDisplayKill();
}

TEST_F(WindowFixture, WaitButtonTrueWithoutAPointerKeepsTheLastPosition) {
    TWindow w(4, 0, Rect{0, 0, 100, 100}, 0, false);
    w.lastMouse = Point{3, 4};
    Point p{};
    w.WaitButtonTrue(&p);
    // The drag list is empty, so the call returns at once with the h of lastMouse instead of
    // waiting.
    EXPECT_EQ(p.h, 4);
    static_cast<OffscreenHost*>(w.host.get())->drag = {Point{9, 10}};
    w.WaitButtonTrue(&p);  // the button still down: its position
    EXPECT_EQ(p.h, 10);
}

TEST_F(WindowFixture, ButtonTrueAnswersDownUntilTheDragEndsThenReleased) {
    TWindow w(4, 0, Rect{0, 0, 100, 100}, 0, false);
    w.lastMouse = Point{3, 4};
    static_cast<OffscreenHost*>(w.host.get())->drag = {Point{9, 10}, Point{11, 12}};
    Point p{};
    // Each call uses up one position of the scripted drag, and the button counts as down as long
    // as one is left.
    EXPECT_EQ(w.ButtonTrue(&p, true), 1);
    EXPECT_EQ(p.h, 10);
    EXPECT_EQ(w.ButtonTrue(&p, false), 1);
    EXPECT_EQ(p.v, 11);
    // No further pointer event: released, at the last position, so loops end.
    EXPECT_EQ(w.ButtonTrue(&p, false), 0);
    EXPECT_EQ(p.h, 12);
    // The point may be null when only the button's state is wanted.
    EXPECT_EQ(w.ButtonTrue(nullptr, false), 0);
}

// On a screen of scale 2 the port holds the screen's pixels: what is drawn in
// window units lands on twice the pixels, a line of one unit is two pixels
// wide, and the colour under a point is still read in window units.
TEST_F(WindowFixture, AtTheScreensScaleThePortHoldsItsPixels) {
    TWindow w(4, 0, Rect{0, 0, 20, 30}, 0, false);
    auto* host = dynamic_cast<OffscreenHost*>(w.host.get());
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(w.followScale());  // the scale has not changed
    // Changing the host's scale does nothing to the port by itself; followScale compares the two
    // and rebuilds the port when they differ.
    host->scale = 2;
    ASSERT_TRUE(w.followScale());
    EXPECT_EQ(w.portScale, 2);
    // The port's width and height are still given in window units, while the surface behind it has
    // twice as many pixels each way.
    EXPECT_EQ(w.portWidth(), 30);
    EXPECT_EQ(w.portHeight(), 20);
    EXPECT_EQ(cairo_image_surface_get_width(w.port), 60);
    EXPECT_EQ(cairo_image_surface_get_height(w.port), 40);
    paint(w, 0, 0, 0);
    cairo_set_source_rgb(w.ctx, 0.2, 0.4, 0.6);
    cairo_rectangle(w.ctx, 5, 5, 1, 1);
    cairo_fill(w.ctx);
    EXPECT_EQ(channel(w, 5, 5, 2), 153);
    // The units on either side stay black, so the lookup hits the scaled pixels of exactly one
    // unit.
    EXPECT_EQ(channel(w, 6, 5, 2), 0);
    EXPECT_EQ(channel(w, 4, 5, 2), 0);
    cairo_surface_flush(w.port);
    const auto pixel = [&](int x, int y) {
        // The stride counts bytes, so the row is found before the pointer is turned into 32-bit
        // pixels, and x then counts whole pixels. The mask drops the top byte, which is not part
        // of the colour.
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(w.port) +
                                                 y * cairo_image_surface_get_stride(w.port))[x] & 0xFFFFFFu;
    };
    // Unit 5 covers pixels 10 and 11 each way. 0x336699 is 51, 102, 153, the same colour as 0.2,
    // 0.4, 0.6.
    for (int y : {10, 11})
        for (int x : {10, 11}) EXPECT_EQ(pixel(x, y), 0x336699u) << x << "," << y;
    // Pixel 12 is the first of unit 6 and must not be touched.
    EXPECT_EQ(pixel(12, 10), 0u);
    // Resizing keeps the scale.
    w.resizePort(40, 25);
    EXPECT_EQ(cairo_image_surface_get_width(w.port), 80);
    EXPECT_EQ(w.portScale, 2);
}
