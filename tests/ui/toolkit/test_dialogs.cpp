// The dialog frame and temporary windows without a display: button layouts,
// the keys and clicks that end a dialog, closing, resizing and placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "ui/toolkit/dialog_frame.h"
#include "ui/toolkit/plain_layout.h"
#include "ui/toolkit/temp_window.h"

namespace {

// Builds dialogs and temporary windows on offscreen hosts, feeds them events, clicks and sizes,
// and checks the answer, the button places and the commands sent out. Both recorders below append
// to this one list, so a test compares it whole to prove that nothing else was sent. SetUp empties
// it and points the resources folder at a temporary one, which must happen before a dialog is
// made.
std::vector<int32_t> gSeen;
int16_t record_item_command(Edoc*, int32_t command, char*) {
    gSeen.push_back(command);
    return 0;
}
int32_t record_app_command(int32_t command, void*) {
    gSeen.push_back(command);
    return 0;
}

constexpr Rect kItemsBounds{20, 30, 250, 370};

// Layout 200: 400 × 300 content whose items' bounds are kItemsBounds.
struct DialogFixture : ::testing::Test {
    TempFolder folder;
    // Taken when the fixture is constructed, before SetUp replaces the folder, so TearDown can put
    // the original back.
    FSRef savedResources = gAppInfos.resourcesFolder;
    void SetUp() override {
        // The number in the file name is the one the tests pass to IBbasedlog. No UI_99 is
        // written, which is what makes dialog 99 fail later.
        folder.write("UI_200", plain_layout(400, 300, kItemsBounds, 200, 200, 200));
        // A 10 × 20 picture "rim5".
        cairo_surface_t* pic = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 20);
        // OpenTempWindowPlacements asks for this one as picture 5.
        cairo_surface_write_to_png(pic, folder.file("rim5.png").c_str());
        cairo_surface_destroy(pic);
        gAppInfos.resourcesFolder = FSRef{folder.path().string()};
        gSeen.clear();
    }
    void TearDown() override { gAppInfos.resourcesFolder = savedResources; }
};

// The cast is unchecked: it holds only while windows get an OffscreenHost, as they do with no
// other host factory set.
OffscreenHost* host_of(Edoc& d) { return static_cast<OffscreenHost*>(d.host.get()); }

bool same(Rect a, Rect b) { return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right; }

WindowEvent key_event(unsigned char c) {
    WindowEvent e;
    e.kind = WindowEventKind::KeyDown;
    e.character = c;
    return e;
}

}  // namespace

TEST_F(DialogFixture, ButtonLayoutsPlaceOkAndCancel) {
    const Rect b = kItemsBounds;
    // Rects run top, left, bottom, right. With the bounds above, OK is {258, 338, 290, 370}: 32 ×
    // 32, starting 8 below the items and ending flush with their right edge.
    const Rect belowOk{int16_t(b.bottom + 8), int16_t(b.right - 32), int16_t(b.bottom + 40), b.right};
    // Layouts 3 and 4 put OK in the window's corner instead: 400 − 6 = 394 and 300 − 6 = 294,
    // whatever the items' bounds are.
    const Rect cornerOk{262, 362, 294, 394};
    // Cancel is OK moved 40 to the left, which leaves a gap of 8 between the two.
    auto left40 = [](Rect r) { return Rect{r.top, int16_t(r.left - 40), r.bottom, int16_t(r.right - 40)}; };
    struct Row {
        short layout;
        short height;
        Rect ok, cancel;
    } rows[] = {{0, 308, {}, {}},
                {1, 340, belowOk, left40(belowOk)},
                {2, 340, belowOk, {}},
                {3, 300, cornerOk, left40(cornerOk)},
                {4, 300, cornerOk, {}}};
    for (const Row& r : rows) {
        IBbasedlog d(200, 4, r.layout, 0);
        ASSERT_NE(d.items, nullptr);
        EXPECT_EQ(d.portWidth(), 400) << r.layout;
        EXPECT_EQ(d.portHeight(), r.height) << r.layout;
        EXPECT_TRUE(same(d.items->okRect, r.ok)) << r.layout;
        EXPECT_TRUE(same(d.items->cancelRect, r.cancel)) << r.layout;
        // A new dialog already answers 2, the same as Cancel, so one that ends without a choice
        // counts as cancelled.
        EXPECT_EQ(d.answer, 2);
    }
}

TEST_F(DialogFixture, ReturnAndEscapeEndTheDialogOnlyInFront) {
    struct Row {
        unsigned char key;
        bool front;
        int16_t answer;
        int quits;
    } rows[] = {{13, true, 1, 1}, {27, true, 2, 1}, {13, false, 2, 0}, {'a', true, 2, 0}};
    for (const Row& r : rows) {
        IBbasedlog d(200, 4, 1, 0);
        d.InstallHandler();
        host_of(d)->front = r.front;
        WindowEvent e = key_event(r.key);
        EXPECT_EQ(d.HandleEvent(e), 0);
        EXPECT_EQ(d.answer, r.answer) << int(r.key);
        EXPECT_EQ(host_of(d)->modalQuits, r.quits) << int(r.key);
    }
}

TEST_F(DialogFixture, TypingLeavesTheAnswerForTheCloseBox) {
    IBbasedlog d(200, 4, 1, 0);
    d.InstallHandler();
    d.items->SetCallBackCmdptr(record_item_command, nullptr);
    for (unsigned char c : {'x', 'y'}) {
        WindowEvent e = key_event(c);
        d.HandleEvent(e);
    }
    // The close box sends 'clos' to the items' callback and leaves the answer at 2. The two typed
    // characters add no command of their own.
    WindowEvent close;
    close.kind = WindowEventKind::CloseBox;
    d.HandleEvent(close);
    EXPECT_EQ(gSeen, std::vector<int32_t>{int32_t(fourcc("clos"))});
    EXPECT_EQ(d.answer, 2);
}

TEST_F(DialogFixture, OkIsChosenOnlyWhenReleasedOnIt) {
    struct Row {
        std::vector<Point> drag;
        long result;
        int16_t answer;
    } rows[] = {{{{270, 350}, {280, 360}}, 1, 1}, {{{270, 350}, {100, 100}}, 0, 2}, {{{100, 100}}, 0, 2}};
    for (const Row& r : rows) {
        IBbasedlog d(200, 4, 1, 0);
        host_of(d)->drag = r.drag;
        const Point press = r.drag.front();
        // The first point is the press handed to Act; what stays in the list is the movement the
        // host plays back until the release.
        host_of(d)->drag.erase(host_of(d)->drag.begin());
        EXPECT_EQ(d.Act(press, &d.answer), r.result);
        EXPECT_EQ(d.answer, r.answer);
    }
}

TEST_F(DialogFixture, ClosingAFloatingDialogTellsTheApplication) {
    const AppCommandProc saved = gAppInfos.commandProc;
    // Each dialog below is destroyed at the end of its own block. The one made with 5 sends 'fact'
    // as it closes, the one made with 4 sends nothing.
    gAppInfos.commandProc = record_app_command;
    { IBbasedlog floating(200, 5, 1, 0); }
    { IBbasedlog plain(200, 4, 1, 0); }
    gAppInfos.commandProc = saved;
    EXPECT_EQ(gSeen, std::vector<int32_t>{int32_t(fourcc("fact"))});
}

TEST_F(DialogFixture, ResizingRelaysTheItemsAndTellsTheDialog) {
    IBbasedlog d(200, 4, 3, 1);
    d.InstallHandler();
    d.items->SetCallBackCmdptr(record_item_command, nullptr);
    WindowEvent e;
    e.kind = WindowEventKind::BoundsChanged;
    // The new size is 500 wide and 400 high.
    e.portRect = Rect{0, 0, 400, 500};
    d.HandleEvent(e);
    EXPECT_EQ(d.portWidth(), 500);
    EXPECT_EQ(d.portHeight(), 400);
    // OK keeps its 6 pixels from the right and bottom edges: 500 − 6 = 494 and 400 − 6 = 394.
    EXPECT_TRUE(same(d.items->okRect, Rect{362, 462, 394, 494}));
    EXPECT_EQ(gSeen, std::vector<int32_t>{int32_t(fourcc("resi"))});
}

TEST_F(DialogFixture, DialogsThatCannotBeMadeSayWhy) {
    RecordingMessageBoxes boxes;
    IBbasedlog missing(99, 4, 1, 0);
    EXPECT_EQ(missing.items, nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Dialog can't be open");
    // The count stays at 1 from here on: neither this failure nor the window name not found below
    // shows another box.
    IBbasedlog alert(1059, 4, 1, 0);  // the alert itself cannot call the alert
    EXPECT_EQ(boxes.shown.size(), 1u);
    IBbasedlog nib(200, "No such window");
    EXPECT_EQ(nib.host, nullptr);
    EXPECT_EQ(nib.items, nullptr);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(DialogFixture, TemporaryWindowsStayOnTheScreen) {
    // The screen is 1920 × 1080. A window 200 wide asked for at 1900 moves to 1718, ending 2 short
    // of the right edge; one 100 high asked for at 1050 moves up to 980, ending at the bottom. A
    // negative left becomes 0, and a top of 100 that fits lands at 102.
    IBPopUpdlog w(10, normalcolor{255, 0, 0, 0});
    struct Row {
        Point at;
        short left, top;
    } rows[] = {{{100, 1900}, 1718, 102}, {{1050, 10}, 10, 980}, {{100, -40}, 0, 102}};
    for (const Row& r : rows) {
        w.SetWindowShow(&r.at, 200, 100);
        EXPECT_EQ(w.windowLeft, r.left);
        EXPECT_EQ(w.windowTop, r.top);
    }
    // The edge is stroked dark grey.
    normalcolor c{255, 0, 0, 0};
    const Point corner{0, 0};
    w.FindWindowPointColor(&c, &corner);
    EXPECT_NEAR(c.red, 17, 1);
}

// Placement 2 covers the screen, 1 and 3 centre the asked size ((1920 − 200) / 2 = 860), and 0
// keeps the asked place. With picture 5 the window takes the picture's width of 10 and its height
// plus 32, so 52, and is centred too.
TEST_F(DialogFixture, OpenTempWindowPlacements) {
    struct Row {
        short placement, picture;
        short left, top, width, height;
    } rows[] = {{2, 0, 0, 0, 1920, 1080},
                {3, 0, 860, 490, 200, 100},
                {1, 0, 860, 490, 200, 100},
                {0, 0, 40, 30, 200, 100},
                {0, 5, 955, 514, 10, 52}};
    for (const Row& r : rows) {
        Rect asked{30, 40, 130, 240};
        IBPopUpdlog* w = OpenTempWindow(10, &asked, r.placement, r.picture);
        EXPECT_EQ(w->windowLeft, r.left) << r.placement;
        EXPECT_EQ(w->windowTop, r.top) << r.placement;
        // The caller's rectangle is rewritten to the window's own coordinates, starting at 0,0
        // with the final size.
        EXPECT_TRUE(same(asked, Rect{0, 0, r.height, r.width})) << r.placement;
        EXPECT_TRUE(host_of(*w)->shown);
        // OpenTempWindow hands the window over, so the caller must delete it.
        delete w;
    }
}
