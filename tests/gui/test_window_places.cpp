// The programs' windows and the editor's dialogs under a window manager:
// a window reopens where it was left, frame and content, and a dialog opens
// where the last one was, not a title bar lower each time. The display has
// a window manager of its own (openbox), started here; without one the
// tests are skipped (the other GUI tests cover the bare display).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <X11/Xatom.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "editor/editor_prefs.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "test_paths.h"
#include "window_manager.h"
#include "xtest_input.h"

namespace {

constexpr const char* kEditorId = "org.korvane.Korvane";
constexpr const char* kBrowserId = "org.korvane.KorvaneBrowser";

// Where a client window stands: its own origin on the screen and the origin
// of the frame the window manager put around it.
struct Place {
    int x = 0, y = 0, frameX = 0, frameY = 0;
    bool operator==(const Place&) const = default;
};

void PrintTo(const Place& p, std::ostream* out) {
    *out << "content " << p.x << "," << p.y << " frame " << p.frameX << "," << p.frameY;
}

bool size_of(const char* title, XWindowAttributes* a) {
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    const Window w = client_under(DefaultRootWindow(xtest_display()), title, 0);
    const bool ok = w && XGetWindowAttributes(xtest_display(), w, a);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return ok;
}

bool place_of(const char* title, Place* p) {
    Display* d = xtest_display();
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    bool ok = false;
    if (const Window w = client_under(DefaultRootWindow(d), title, 0)) {
        Window child = 0;
        ok = XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &p->x, &p->y, &child);
        const Window frame = frame_of(w);
        XWindowAttributes a;
        ok = ok && XGetWindowAttributes(d, frame, &a);
        p->frameX = a.x, p->frameY = a.y;
        // A window not yet framed is no place yet.
        ok = ok && frame != w;
    }
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return ok;
}

// The place once it has stood still a while (the window manager frames and
// places a new window, the program then moves it up by its menu bar).
bool settled_place(const char* title, Place* p) {
    Place last{-1, -1, -1, -1};
    int same = 0;
    return pump_until([&] {
        Place now;
        if (!place_of(title, &now)) return false;
        same = now == last ? same + 1 : 0;
        last = now;
        settle(100);
        if (same < 4) return false;
        *p = now;
        return true;
    });
}

struct WindowPlaces : ::testing::Test {
    TempFolder dir;
    GPid wm = 0;

    void SetUp() override {
        use_xdg_homes(dir.path().string());
        wm = start_window_manager();
        ASSERT_TRUE(wm) << "no window manager (openbox) to frame the windows";
        ASSERT_TRUE(pump_until(window_manager_running));
    }
    void TearDown() override {
        if (!wm) return;  // skipped: nothing was started
        for (const char* id : {kEditorId, kBrowserId})
            if (program_running(id)) {
                activate_action(id, "quit", nullptr);
                pump_until([&] { return !program_running(id); });
            }
        stop_window_manager(wm);
    }

    // Starts the program, moves its window's content to (300, 200), quits,
    // starts it again: the window, frame and content, is where it was.
    void reopens_where_it_was(const char* binary, const char* id, const std::vector<std::string>& args,
                              const char* title) {
        GPid pid = start_program(binary, args);
        Place first;
        ASSERT_TRUE(settled_place(title, &first));
        Display* d = xtest_display();
        XMoveWindow(d, client_titled(title), 300, 200);
        XSync(d, False);
        Place moved;
        ASSERT_TRUE(settled_place(title, &moved));
        EXPECT_NE(moved, first);
        EXPECT_TRUE(activate_action(id, "quit", nullptr));
        EXPECT_EQ(wait_program_exit(pid), 0);
        pid = start_program(binary, args);
        Place again;
        ASSERT_TRUE(settled_place(title, &again));
        EXPECT_EQ(again, moved);
        EXPECT_TRUE(activate_action(id, "quit", nullptr));
        EXPECT_EQ(wait_program_exit(pid), 0);
    }
};

}  // namespace

TEST_F(WindowPlaces, TheEditorReopensWhereItWasLeft) {
    const std::string a = write_default_document(dir.path().string(), "a.korv");
    ASSERT_FALSE(a.empty());
    reopens_where_it_was(KORVANE_EDITOR_BINARY, kEditorId, {a}, "a.korv");
}

TEST_F(WindowPlaces, TheBrowserReopensWhereItWasLeft) {
    reopens_where_it_was(KORVANE_BROWSER_BINARY, kBrowserId, {dir.path().string()}, "Korvane Browser");
}

// The first dialog opens centred on the document window; the next opens
// where the first was.
TEST_F(WindowPlaces, ADialogOpensWhereTheLastOneWas) {
    const std::string a = write_default_document(dir.path().string(), "a.korv");
    ASSERT_FALSE(a.empty());
    const GPid pid = start_program(KORVANE_EDITOR_BINARY, {a});
    Place window;
    ASSERT_TRUE(settled_place("a.korv", &window));
    Display* d = xtest_display();
    XWindowAttributes content{};
    ASSERT_TRUE(size_of("a.korv", &content));
    Place dialogs[2];
    XWindowAttributes dialog{};
    for (Place& p : dialogs) {
        // The keys go to the focused window: the document window is given the focus first.
        XSetInputFocus(d, client_titled("a.korv"), RevertToParent, CurrentTime);
        ASSERT_TRUE(keys_to("a.korv", [] { xtest_chord(XK_Control_L, XK_comma); },
                            [] { return client_titled("Preferences") != 0; }));
        ASSERT_TRUE(settled_place("Preferences", &p));
        ASSERT_TRUE(size_of("Preferences", &dialog));
        ASSERT_TRUE(answer("Preferences", XK_Escape, gone));
    }
    EXPECT_EQ(dialogs[1], dialogs[0]);
    // The first centred on the window's content, which stands below the
    // window's menu bar (the dialog has none).
    const int windowMiddle = window.x + content.width / 2, dialogMiddle = dialogs[0].x + dialog.width / 2;
    EXPECT_LE(std::abs(windowMiddle - dialogMiddle), 1);
    const int windowCentre = window.y + content.height / 2, dialogCentre = dialogs[0].y + dialog.height / 2;
    EXPECT_LE(std::abs(windowCentre - dialogCentre), 40);
    EXPECT_TRUE(activate_action(kEditorId, "quit", nullptr));
    EXPECT_EQ(wait_program_exit(pid), 0);
}

// The editor after a movie export at 3840 × 720, whose size the preferences
// keep for the next export (and the view takes its shape from): the next
// window opens as the last one did, at the size it had, the view the
// movie's shape in the width that window has. Before, every later window
// was widened to 1410 for a view 1024 wide and 192 high.
TEST_F(WindowPlaces, TheEditorOpensAsBeforeAfterAWideMovieExport) {
    const std::string a = write_default_document(dir.path().string(), "a.korv");
    ASSERT_FALSE(a.empty());
    const auto opened_size = [&](XWindowAttributes* size) {
        const GPid pid = start_program(KORVANE_EDITOR_BINARY, {a});
        Place place;
        ASSERT_TRUE(settled_place("a.korv", &place));
        ASSERT_TRUE(size_of("a.korv", size));
        EXPECT_TRUE(activate_action(kEditorId, "quit", nullptr));
        EXPECT_EQ(wait_program_exit(pid), 0);
    };
    XWindowAttributes before{}, after{};
    opened_size(&before);
    if (HasFatalFailure()) return;
    // What the export's dialog left in the preferences the program wrote.
    const std::string path = dir.file("config/korvane/Korvane.prefs");
    EditorPrefs prefs = default_prefs();
    ASSERT_EQ(read_preferences(path, &prefs), PrefsFile::kRead);
    VideoFormatRecord wide = render_settings_video_format(prefs.renderSettings);
    wide.stdIndex = 0;
    wide.width = wide.displayWidth = 3840;
    wide.height = wide.displayHeight = 720;
    write_video_format(prefs.renderSettings + kRenderSettingsVideoFormat, wide);
    ASSERT_TRUE(write_preferences(path, prefs));
    opened_size(&after);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
}
