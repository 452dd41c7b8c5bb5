// Korvane run as a desktop session runs it, with no test switch: Quit asked
// over the session bus and files handed over while a loop of its own runs
// (a "Where is" chooser, a play, an export). Quit ends the program with
// status 0 (after the loop has ended, or asked, for an export), never a
// crash; a file handed over opens once the loop has ended, and the same
// file handed over many times opens once. Observed through the exit status,
// the windows and the files only.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/doc_pictures.h"
#include "editor/editor_prefs.h"
#include "engine/core/world.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "test_paths.h"
#include "xtest_input.h"

namespace {

constexpr const char* kId = "org.korvane.Korvane";

// A window whose title begins with the text is on the screen.
bool window_title_begins(const std::string& start) {
    return any_toplevel([&](Window w, const XWindowAttributes&) {
        char* name = nullptr;
        const bool found = XFetchName(xtest_display(), w, &name) && name && std::string(name).rfind(start, 0) == 0;
        if (name) XFree(name);
        return found;
    });
}

bool chooser_open() { return window_title_begins("Where is "); }

// Hands the files to the running program as a second start or a file
// manager does (org.freedesktop.Application.Open), without waiting.
void hand_over(const std::string& path, int times) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    for (int k = 0; k < times; ++k) {
        const gchar* uris[] = {uri, nullptr};
        g_dbus_connection_call(bus, kId, "/org/korvane/Korvane", "org.freedesktop.Application", "Open",
                               g_variant_new("(^as@a{sv})", uris, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                               nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
    }
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_free(uri);
    g_object_unref(bus);
}

struct EditorLoops : ::testing::Test {
    TempFolder dir;
    std::vector<GPid> started;

    void SetUp() override {
        use_xdg_homes(dir.file("home"));
        // What a user runs: no command log, no probe.
        unset_program_env("KORVANE_COMMAND_LOG");
    }
    void TearDown() override {
        end_started_programs(started);
        pump_until([] { return !program_running(kId); });
    }
    GPid start(const std::vector<std::string>& args) {
        const GPid pid = start_program(KORVANE_EDITOR_BINARY, args);
        started.push_back(pid);
        return pid;
    }
    // A copy of the fixture document into a folder of its own (its inputs absent).
    std::string copy_fixture(const std::string& relative, const std::string& folder) const {
        const std::filesystem::path to = dir.path() / folder;
        std::filesystem::create_directories(to);
        const std::filesystem::path out = to / "doc.korv";
        std::filesystem::copy_file(std::filesystem::path(KORVANE_TEST_FIXTURES) / "hostile" / relative, out);
        std::filesystem::permissions(out, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        return out.string();
    }
    // The program on the document, its window shown.
    GPid open(const std::string& path, const char* title) {
        const GPid pid = start({path});
        EXPECT_TRUE(pump_until([&] { return window_titled(title); }));
        settle(300);
        return pid;
    }
};

// Return in the window of that title until it goes.
bool answer_return(const char* title) {
    if (!pump_until([&] { return window_titled(title); })) return false;
    XWindowAttributes a{};
    // Without a window manager the keyboard follows the pointer.
    if (find_window_titled(title, nullptr, &a)) xtest_move(a.x + a.width / 2, a.y + 20);
    return retry_until([] { xtest_key(XK_Return); }, [&] { return !window_titled(title); }, 3000);
}

// Asks the window of that title to close, as its close box or a window
// manager does (WM_DELETE_WINDOW).
bool ask_to_close(const char* title) {
    Window w = 0;
    if (!find_window_titled(title, &w)) return false;
    Display* d = xtest_display();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
    return true;
}

void four_seconds(sfuncSystem* w) {
    w->anim.frameRate = 25;
    w->anim.frameCount = 100;
}

}  // namespace

// Quit asked while the chooser of a missing input is open: the chooser is
// answered Cancel and the program ends. Before, Quit did nothing and the
// chooser's Cancel then crashed the editor (the open went on in a window
// Quit had closed); the test passed only with the command log set.
TEST_F(EditorLoops, QuitWithAMissingInputsChooserOpenEndsTheProgram) {
    const char* fixtures[] = {"linked-input/doc.korv", "sound-fifo/doc.korv"};
    int n = 0;
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        const std::string path = copy_fixture(fixture, "doc" + std::to_string(n++));
        const GPid pid = start({path});
        ASSERT_TRUE(pump_until(chooser_open));
        settle(300);
        EXPECT_TRUE(activate_action(kId, "quit", nullptr));
        EXPECT_EQ(wait_program_exit(pid), 0);
        EXPECT_FALSE(chooser_open());
    }
}

// Quit while the notice after the chooser's Cancel is read (its OK is its
// only answer): Quit answers it OK and the program ends, as a log-out
// expects. A notice held the Quit until someone clicked OK.
TEST_F(EditorLoops, QuitWhileANoticeIsShownAnswersItAndEndsTheProgram) {
    const std::string path = copy_fixture("linked-input/doc.korv", "notice");
    const GPid pid = start({path});
    ASSERT_TRUE(pump_until(chooser_open));
    const int withChooser = toplevel_count();
    ASSERT_TRUE(retry_until([] { xtest_key(XK_Escape); }, [] { return !chooser_open(); }, 3000));
    // The notice stands where the chooser stood.
    ASSERT_TRUE(pump_until([&] { return !chooser_open() && toplevel_count() == withChooser; }));
    settle(300);
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_program_exit(pid), 0);
}

// Quit while an animation plays, in the window (Space), a random path (its
// menu command over the bus) or full screen, or the window closed by its
// close box while it plays: the play stops and the program ends. Before,
// the play read the window Quit or the close had deleted.
TEST_F(EditorLoops, QuitWhileAnAnimationPlaysEndsTheProgram) {
    struct Row {
        const char* what;
        const char* action;  // null: Space over the window
        bool closeBox;       // the window closed rather than Quit
    } rows[] = {{"Space", nullptr, false},
                {"random path", "cmd-rply", false},
                {"full screen", "cmd-flpl", false},
                {"Space, then the close box", nullptr, true}};
    const std::string path = write_default_document(dir.path().string(), "play.korv", four_seconds);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const GPid pid = open(path, "play.korv");
        int x = 0, y = 0;
        ASSERT_TRUE(window_titled("play.korv", &x, &y));
        if (r.action) {
            start_action(kId, r.action);
        } else {
            xtest_move(x, y);
            xtest_key(XK_space);
        }
        settle(1000);
        if (r.closeBox) EXPECT_TRUE(ask_to_close("play.korv"));
        else EXPECT_TRUE(activate_action(kId, "quit", nullptr));
        EXPECT_EQ(wait_program_exit(pid), 0);
    }
}

// A file handed over while a loop runs opens once the loop has ended: a
// play ends for it, a chooser waits for its answer. The same file handed
// over 300 times while its chooser waits is the open under way: it does
// not bring the chooser back 300 times.
TEST_F(EditorLoops, AFileHandedOverDuringALoopOpensOnceItHasEnded) {
    const std::string other = write_default_document(dir.path().string(), "other.korv", four_seconds);
    {
        SCOPED_TRACE("random play");
        const GPid pid = open(write_default_document(dir.path().string(), "play.korv", four_seconds), "play.korv");
        start_action(kId, "cmd-rply");  // plays until stopped
        settle(1000);
        hand_over(other, 1);
        EXPECT_TRUE(pump_until([] { return window_titled("other.korv"); }));
        EXPECT_TRUE(activate_action(kId, "quit", nullptr));
        EXPECT_EQ(wait_program_exit(pid), 0);
    }
    {
        SCOPED_TRACE("chooser, the same file 300 times");
        const std::string path = copy_fixture("linked-input/doc.korv", "linked");
        const GPid pid = start({path});
        ASSERT_TRUE(pump_until(chooser_open));
        settle(300);
        hand_over(path, 300);
        hand_over(other, 1);
        settle(1000);
        EXPECT_TRUE(chooser_open());  // the files wait for its answer
        EXPECT_FALSE(window_titled("other.korv"));
        // Cancel: the document opens (the same file handed over while it
        // was opening is that open), then the other file, and nothing asks
        // again.
        ASSERT_TRUE(retry_until([] { xtest_key(XK_Escape); }, [] { return !chooser_open(); }, 3000));
        EXPECT_TRUE(pump_until([] { return window_titled("other.korv"); }));
        settle(1500);
        EXPECT_FALSE(chooser_open());
        EXPECT_TRUE(activate_action(kId, "quit", nullptr));
        EXPECT_EQ(wait_program_exit(pid), 0);
    }
}

// Quit while a picture is exported: the program asks first, as the
// export's Cancel would stop it; OK stops the export as Cancel does
// (nothing is written) and the program ends. Before, Quit was dropped
// without a word and the export ran on.
TEST_F(EditorLoops, QuitDuringAnExportAsksThenStopsItAndEnds) {
    // A picture of 8192 x 8192 renders for seconds even on a fast machine.
    EditorPrefs prefs = default_prefs();
    set_picture_settings(prefs.renderSettings, PictureSettings{0, 8192, 8192, 0});
    std::filesystem::create_directories(dir.file("home/config/korvane"));
    ASSERT_TRUE(write_preferences(dir.file("home/config/korvane/Korvane.prefs"), prefs));
    const std::filesystem::path folder = dir.path() / "export";
    std::filesystem::create_directories(folder);
    const GPid pid = open(write_default_document(folder.string(), "e.korv"), "e.korv");
    int x = 0, y = 0;
    ASSERT_TRUE(window_titled("e.korv", &x, &y));
    xtest_move(x, y);
    chord(XK_Control_L, XK_j);
    ASSERT_TRUE(answer_return("Save Picture"));
    ASSERT_TRUE(answer_return("Save PNG Picture as..."));
    settle(1000);  // the rows go by
    const std::vector<Window> before = viewable_windows();
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    XWindowAttributes question{};
    ASSERT_TRUE(pump_until([&] { return new_window(before, &question); }));
    EXPECT_TRUE(program_running(kId));  // it asks; nothing ended yet
    xtest_move(question.x + question.width / 2, question.y + question.height / 2);
    int status = -1;
    EXPECT_TRUE(retry_until([] { xtest_key(XK_Return); }, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, 3000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(e.path().filename(), "e.korv") << "left by the stopped export";
}

// Quit while the view renders a document that takes minutes: the render
// stops and the program ends. A changed document asks its question first,
// whatever loop ran (here a random play, which Quit stops): Don't Save
// ends the program and leaves the file as it was.
TEST_F(EditorLoops, QuitDuringARenderEndsAndAChangedDocumentAsksFirst) {
    {
        SCOPED_TRACE("view render");
        const std::string path = copy_fixture("multiplying-holders.korv", "render");
        std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png",
                                   dir.path() / "render" / "picture.png");
        const GPid pid = open(path, "doc.korv");
        settle(1500);  // past the render's quiet time: it polls
        EXPECT_TRUE(activate_action(kId, "quit", nullptr));
        EXPECT_EQ(wait_program_exit(pid), 0);
    }
    {
        SCOPED_TRACE("changed document during a play");
        const std::string path = write_default_document(dir.path().string(), "changed.korv", four_seconds);
        const std::vector<char> saved = [&] {
            std::ifstream in(path, std::ios::binary);
            return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
        }();
        const GPid pid = open(path, "changed.korv");
        int x = 0, y = 0;
        ASSERT_TRUE(window_titled("changed.korv", &x, &y));
        xtest_move(x, y);
        chord(XK_Control_L, XK_b);  // a keyframe added
        ASSERT_TRUE(pump_until([] { return window_titled("*changed.korv"); }));
        start_action(kId, "cmd-rply");
        settle(1000);
        const int before = toplevel_count();
        start_action(kId, "quit");  // its answer waits for the question's
        ASSERT_TRUE(pump_until([&] { return toplevel_count() > before; }));  // the question
        settle(300);
        EXPECT_TRUE(program_running(kId));
        EXPECT_TRUE(retry_until([] { chord(XK_Alt_L, XK_n); }, [] { return !program_running(kId); }, 3000));
        EXPECT_EQ(wait_program_exit(pid), 0);
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(std::vector<char>((std::istreambuf_iterator<char>(in)), {}) == saved);
    }
}

// A menu command over the bus (About) while a loop runs: it waits for a
// dialog's or a chooser's answer and then runs; a play ends for it.
TEST_F(EditorLoops, AMenuCommandOverTheBusRunsOnceTheLoopHasEnded) {
    struct Row {
        const char* loop;
        bool waits;  // else the loop ends for the command
    } rows[] = {{"modal dialog", true}, {"chooser", true}, {"random play", false}};
    const std::string plain = write_default_document(dir.path().string(), "plain.korv", four_seconds);
    const std::string linked = copy_fixture("linked-input/doc.korv", "about");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.loop);
        const std::string loop = r.loop;
        GPid pid = 0;
        const char* dialog = nullptr;
        if (loop == "chooser") {
            pid = start({linked});
            ASSERT_TRUE(pump_until(chooser_open));
        } else {
            pid = open(plain, "plain.korv");
            int x = 0, y = 0;
            ASSERT_TRUE(window_titled("plain.korv", &x, &y));
            if (loop == "modal dialog") {
                xtest_move(x, y);
                chord(XK_Control_L, XK_e);
                dialog = "Animation & Camera setup";
                ASSERT_TRUE(pump_until([&] { return window_titled(dialog); }));
            } else {
                start_action(kId, "cmd-rply");
            }
        }
        settle(500);
        start_action(kId, "cmd-61626f75");  // About
        if (r.waits) {
            settle(1000);
            EXPECT_FALSE(window_titled("Korvane"));
            ASSERT_TRUE(retry_until([] { xtest_key(XK_Escape); },
                                    [&] { return dialog ? !window_titled(dialog) : !chooser_open(); }, 3000));
        }
        EXPECT_TRUE(pump_until([] { return window_titled("Korvane"); }));
        EXPECT_TRUE(retry_until([] { xtest_key(XK_Escape); }, [] { return !window_titled("Korvane"); }, 3000));
        EXPECT_TRUE(activate_action(kId, "quit", nullptr));
        EXPECT_EQ(wait_program_exit(pid), 0);
    }
}
