// The splash and About box driven on a real X server: Return, Escape and
// its close item end it with their results, other clicks do nothing, and
// 'abou' shows it, with the version and the licence, for 25 seconds with no
// timer left once it is closed.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "editor/editor_commands.h"
#include "editor/gtk/editor_program.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/program_version.h"
#include "test_paths.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/event_loop_timers.h"
#include "ui/toolkit/splash_dialog.h"

namespace {

struct SplashBox : ::testing::Test {
    FSRef savedResources = gAppInfos.resourcesFolder;
    void SetUp() override {
        ui_gtk_install();
        gAppInfos.resourcesFolder = FSRef{KORVANE_SOURCE_RESOURCES};
        xtest_move(0, 0);
    }
    void TearDown() override {
        settle(20);
        Edoc_RunDeferredDeletes();
        gAppInfos.resourcesFolder = savedResources;
    }
};

// A clock the test turns: timers that fire only when told.
struct FakeTimer {
    EventLoopTimerProc proc;
    void* data;
    bool removed = false;
};
std::vector<FakeTimer*> gFakeTimers;

// Puts the test's clock in place of the event loop's timers for its scope.
struct FakeClock {
    EventLoopTimers real = gEventLoopTimers;
    FakeClock() {
        gFakeTimers.clear();
        gEventLoopTimers.install = [](double, double, EventLoopTimerProc proc, void* data) -> void* {
            gFakeTimers.push_back(new FakeTimer{proc, data});
            return gFakeTimers.back();
        };
        gEventLoopTimers.remove = [](void* t) { static_cast<FakeTimer*>(t)->removed = true; };
    }
    ~FakeClock() {
        for (FakeTimer* t : gFakeTimers) delete t;
        gFakeTimers.clear();
        gEventLoopTimers = real;
    }
    static void fire() { gFakeTimers.back()->proc(gFakeTimers.back(), gFakeTimers.back()->data); }
};

}  // namespace

TEST_F(SplashBox, ReturnAnswersOneEscapeAndItsCloseItemZeroOtherClicksNothing) {
    enum End { kReturn, kEscape, kItem2, kItem1ThenItem2 };
    struct Row {
        End end;
        int result;
    } rows[] = {{kReturn, 1}, {kEscape, 0}, {kItem2, 0}, {kItem1ThenItem2, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.end));
        bool openAfterItem1 = false;
        DialogDriver d;
        switch (r.end) {
        case kReturn: d.key(XK_Return); break;
        case kEscape: d.key(XK_Escape); break;
        case kItem2: d.click(2); break;
        case kItem1ThenItem2:
            d.click(1).then([&](const DrivenDialog& w) { openAfterItem1 = gtk_widget_get_mapped(GTK_WIDGET(w.window)); });
            d.click(2);
            break;
        }
        d.start();
        EXPECT_EQ(do_SplatchScreen_dlog(kSplashLayout, nullptr, 25), r.result);
        if (r.end == kItem1ThenItem2) {
            EXPECT_TRUE(openAfterItem1);
        }
        EXPECT_FALSE(d.timed_out());
    }
}

TEST_F(SplashBox, AboutShowsItForTwentyFiveSecondsAndLeavesNoTimer) {
    FakeClock clock;
    auto* savedShow = gShowSplash;
    gShowSplash = editor_show_splash;

    int limit = -1;
    std::string text;
    bool shownAfterTwoSeconds = false;
    DialogDriver d;
    d.then([&](const DrivenDialog& w) {
        auto* box = dynamic_cast<SplatchScreen_dlog*>(w.frame);
        ASSERT_NE(box, nullptr);
        limit = box->limit;
        text.assign(reinterpret_cast<const char*>(box->text + 1), box->text[0]);
        // The first firing comes at once, then one a second: two seconds in.
        for (int k = 0; k < 3; ++k) FakeClock::fire();
    });
    d.then([&](const DrivenDialog& w) { shownAfterTwoSeconds = gtk_widget_get_mapped(GTK_WIDGET(w.window)); });
    d.click(2);
    d.start();
    DoGeneralCommand(int32_t(fourcc("abou")), nullptr);
    EXPECT_EQ(limit, 25);
    // The box names the program's version and its licence.
    EXPECT_EQ(text, std::string("Korvane ") + korvane_version() + " - GNU GPL version 3 or later");
    EXPECT_TRUE(shownAfterTwoSeconds);
    ASSERT_EQ(gFakeTimers.size(), 1u);
    EXPECT_TRUE(gFakeTimers[0]->removed);
    EXPECT_FALSE(d.timed_out());
    gShowSplash = savedShow;
}

TEST_F(SplashBox, ItsOwnTimerClosesItAndIsGoneAfterwards) {
    // A limit of 0 closes the box at the first firing, counted with the
    // test's clock: a box still open after it takes the click that ends it.
    {
        FakeClock clock;
        bool openAfterTheFirstFiring = false;
        DialogDriver d;
        d.then([](const DrivenDialog&) { FakeClock::fire(); });
        d.then([&](const DrivenDialog&) { openAfterTheFirstFiring = true; });
        d.click(2);
        d.start();
        EXPECT_EQ(do_SplatchScreen_dlog(kSplashLayout, nullptr, 0), 0);
        EXPECT_FALSE(openAfterTheFirstFiring);
        EXPECT_FALSE(d.timed_out());
    }
    // The real timer fires and ends it too. A box that waited for more is
    // ended by the house's ceiling, which only guards that and says what
    // the screen held.
    static bool guardEnded;
    guardEnded = false;
    const guint guard = g_timeout_add(guint(kWaitMs * kWaitSlack), [](gpointer) -> gboolean {
        report_wait_ran_out(std::source_location::current(), kWaitMs * kWaitSlack / 1000.0);
        guardEnded = true;
        if (IBbasedlog* open = DialogDriver::find_dialog().frame) open->QuitAppModalLoopForWindow();
        return G_SOURCE_REMOVE;
    }, nullptr);
    const int answer = do_SplatchScreen_dlog(kSplashLayout, nullptr, 0);
    if (!guardEnded) g_source_remove(guard);
    EXPECT_FALSE(guardEnded) << "its own timer never ended the box";
    EXPECT_EQ(answer, 0);
    // Nothing of the box is left to fire.
    settle(50);
    EXPECT_FALSE(DialogDriver::find_dialog().window);
}
