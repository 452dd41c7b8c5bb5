// The splash window and About box without a display: its timer closes it
// past its limit, its close item, 'ok  ', Return and Escape close it, other
// clicks and commands do not, and no timer outlives it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/string_list.h"
#include "ui/toolkit/event_loop_timers.h"
#include "ui/toolkit/splash_dialog.h"

namespace {

// Timers that only remember what was asked.
struct FakeTimer {
    double firstDelay, interval;
    bool removed = false;
};
std::vector<FakeTimer*> gTimers;

struct SplashDialog : ::testing::Test {
    // Read when the fixture is constructed, before SetUp replaces the folder, so TearDown can put
    // the earlier value back.
    FSRef savedResources = gAppInfos.resourcesFolder;
    void SetUp() override {
        gAppInfos.resourcesFolder = FSRef{resources_folder()};
        gTimers.clear();
        // Each install hands out a heap-allocated FakeTimer as the opaque handle and lists it in
        // gTimers. The callback and its data are dropped, so nothing fires unless a test calls
        // stimer itself.
        gEventLoopTimers.install = [](double first, double interval, EventLoopTimerProc, void*) -> void* {
            gTimers.push_back(new FakeTimer{first, interval});
            return gTimers.back();
        };
        // Removal only sets a flag. The object lives until TearDown, so a test can still read
        // removed after the dialog has cleared its handle or gone out of scope.
        gEventLoopTimers.remove = [](void* t) { static_cast<FakeTimer*>(t)->removed = true; };
    }
    void TearDown() override {
        for (FakeTimer* t : gTimers) delete t;
        gTimers.clear();
        gEventLoopTimers = {};
        gAppInfos.resourcesFolder = savedResources;
    }
    // The downcast is unchecked, so it holds only while the dialog's host really is an
    // OffscreenHost.
    static OffscreenHost* host(SplatchScreen_dlog& d) { return static_cast<OffscreenHost*>(d.host.get()); }
    // Installs the timer as Run does, without the modal loop.
    static void start(SplatchScreen_dlog& d, int limit) {
        d.limit = limit;
        d.count = 0;
        d.timer = InstallEventLoopTimer(0.0, 1.0, stimer, &d);
    }
};

TEST_F(SplashDialog, ItsLayoutGivesTheCloseItemCommandTwo) {
    SplatchScreen_dlog d(kSplashLayout, 0);
    ASSERT_NE(d.items, nullptr);
    EXPECT_EQ(d.items->Getuitem(2)->GetOpcode(), 2);
    EXPECT_EQ(d.callback, &SplatchScreen_dlog_Command);
    EXPECT_TRUE(host(d)->shown);
}

TEST_F(SplashDialog, RunShowsTheTextAndLeavesNoTimerBehind) {
    const unsigned char text[] = "\x05hello";
    // The dialog is local to this call and cannot be inspected afterwards, so the checks below go
    // through the timer records, which outlive it.
    EXPECT_EQ(do_SplatchScreen_dlog(kSplashLayout, text, 4), 0);  // the loop ended without Return
    ASSERT_EQ(gTimers.size(), 1u);
    EXPECT_EQ(gTimers[0]->firstDelay, 0.0);
    EXPECT_EQ(gTimers[0]->interval, 1.0);
    EXPECT_TRUE(gTimers[0]->removed);
}

TEST_F(SplashDialog, TheTimerClosesItOnceItsCountPassesTheLimit) {
    for (int limit : {0, 4}) {
        SCOPED_TRACE(limit);
        SplatchScreen_dlog d(kSplashLayout, 0);
        start(d, limit);
        FakeTimer* timer = gTimers.back();
        // With a limit of 0 this loop does not run and the single call further down closes the
        // dialog. With a limit of 4, four firings leave it open and the fifth closes it.
        for (int firing = 1; firing <= limit; ++firing) stimer(timer, &d);
        EXPECT_FALSE(timer->removed);
        EXPECT_EQ(host(d)->modalQuits, 0);
        stimer(timer, &d);  // the first firing comes at once: about limit seconds in all
        EXPECT_TRUE(timer->removed);
        EXPECT_EQ(d.timer, nullptr);
        EXPECT_EQ(host(d)->modalQuits, 1);
    }
}

TEST_F(SplashDialog, CommandsTwoAndOkCloseItOthersAreNotHandled) {
    struct Row {
        int32_t command;
        int16_t result;
        bool closes;
    };
    for (const Row& r : {Row{2, 0, true}, Row{int32_t(fourcc("ok  ")), 0, true}, Row{1, -9874, false},
                         Row{int32_t(fourcc("clos")), -9874, false}}) {
        SplatchScreen_dlog d(kSplashLayout, 0);
        start(d, 4);
        EXPECT_EQ(SplatchScreen_dlog_Command(&d, r.command, nullptr), r.result) << r.command;
        EXPECT_EQ(gTimers.back()->removed, r.closes) << r.command;
        EXPECT_EQ(host(d)->modalQuits, r.closes ? 1 : 0) << r.command;
    }
    // A null dialog gives the not-handled result even for command 2, which closes a real one.
    EXPECT_EQ(SplatchScreen_dlog_Command(nullptr, 2, nullptr), -9874);
}

TEST_F(SplashDialog, AClickOnTheCloseItemClosesItAClickElsewhereDoesNot) {
    SplatchScreen_dlog d(kSplashLayout, 0);
    start(d, 25);
    const Rect text = d.items->GetuitemBox(1);
    d.mouse(Point{int16_t(text.top + 2), int16_t(text.left + 2)});
    EXPECT_FALSE(gTimers.back()->removed);
    const Rect picture = d.items->GetuitemBox(2);
    // Point takes the vertical coordinate first, so the middle of the rows comes before the middle
    // of the columns.
    d.mouse(Point{int16_t((picture.top + picture.bottom) / 2), int16_t((picture.left + picture.right) / 2)});
    EXPECT_TRUE(gTimers.back()->removed);
    EXPECT_EQ(host(d)->modalQuits, 1);
}

TEST_F(SplashDialog, ReturnAnswersOneEscapeTwo) {
    // 13 is Return and 27 is Escape. Each key gets a fresh dialog, so the single modal quit
    // expected below belongs to that key alone.
    for (signed char key : {13, 27}) {
        SplatchScreen_dlog d(kSplashLayout, 0);
        host(d)->front = true;
        int16_t answer = 0;
        d.key(key, &answer);
        EXPECT_EQ(answer, key == 13 ? 1 : 2);
        EXPECT_EQ(host(d)->modalQuits, 1);
    }
}

}  // namespace
