// Korvane run as a desktop session runs it, with no test switch: Quit asked
// over the session bus (the Quit action, the quit message, the window's
// close box) and files handed over while a loop of its own runs (a "Where
// is" chooser, a dialog, a play, an export). Quit ends the program with
// status 0 (after the loop has ended, or asked, for an export), never a
// crash, whatever requests wait before it; a file handed over opens once
// the loop has ended, and the same file handed over many times opens once.
// Observed through the exit status, the windows and the files only.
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
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "platform/four_char_code.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "screen_boxes.h"
#include "test_paths.h"
#include "ui/toolkit/app_menus.h"
#include "window_manager.h"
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

// The top-level window whose title begins with the text (0 when none).
Window window_beginning(const std::string& start) {
    Window found = 0;
    any_toplevel([&](Window w, const XWindowAttributes&) {
        char* name = nullptr;
        if (XFetchName(xtest_display(), w, &name) && name && std::string(name).rfind(start, 0) == 0) found = w;
        if (name) XFree(name);
        return found != 0;
    });
    return found;
}

// The "Where is" chooser as the target of keys.
Target chooser() {
    Target t = x_window_target([] { return window_beginning("Where is "); }, "the \"Where is\" chooser");
    t.keys = true;
    return t;
}

// Waits until the target stands (shown, placed, drawn): the loop it is
// runs and takes what comes.
bool stands(const Target& t) {
    Stand seen;
    return wait_until_stands(t, &seen);
}

// The window come up since `before` (a notice, a question), not as the
// target of keys.
Target shown_since(const std::vector<Window>& before) {
    return x_window_target([before] { return question_since(before); }, "the window come up");
}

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

// Sends the running program a message as a companion program does (its
// "opcd" action, the command's four bytes), without waiting. Calls on the
// session bus reach the program in the order they were sent.
void send_message(const char (&command)[5], int times) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    for (int k = 0; k < times; ++k) {
        GVariantBuilder args;
        g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
        g_variant_builder_add(&args, "v", g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, command, 4, 1));
        g_dbus_connection_call(bus, kId, "/org/korvane/Korvane", "org.freedesktop.Application", "ActivateAction",
                               g_variant_new("(sava{sv})", "opcd", &args, nullptr), nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
    }
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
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
    void TearDown() override { end_programs(); }
    // Ends what the test (or a failed row) left running: the next row
    // starts a program of its own rather than handing its file over.
    void end_programs() {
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
    // The program on the document, its window standing with the keyboard.
    GPid open(const std::string& path, const char* title) {
        const GPid pid = start({path});
        EXPECT_TRUE(pump_until([&] { return window_titled(title); }));
        Stand seen;
        EXPECT_TRUE(wait_until_stands(titled_target(title), &seen));
        return pid;
    }
};

// Asks the window of that title to close, as its close box or a window
// manager does (WM_DELETE_WINDOW).
bool ask_to_close(const char* title) {
    Window w = 0;
    if (!find_window_titled(title, &w)) return false;
    ask_window_to_close(w);
    return true;
}

void four_seconds(sfuncSystem* w) {
    w->anim.frameRate = 25;
    w->anim.frameCount = 100;
}

// Plays far longer than any wait of a test: a play is still running when
// its request comes, however late.
void one_hour(sfuncSystem* w) {
    w->anim.frameRate = 25;
    w->anim.frameCount = 25 * 3600;
}

// What the screen shows of the window of that title (empty when it is not there).
Rgb window_picture(const char* title) {
    XWindowAttributes a{};
    if (!find_window_titled(title, nullptr, &a)) return {};
    return screenshot(Box{a.y, a.x, a.y + a.height, a.x + a.width});
}

// The window's picture once it holds still: two looks half a second apart
// see the same.
Rgb still_picture(const char* title) {
    Rgb still;
    pump_until([&] {
        const Rgb first = window_picture(title);
        settle(500);
        still = window_picture(title);
        return !still.empty() && still == first;
    });
    return still;
}

// The actions of the play commands, as the menu bar exports them.
const std::string kRandomPlay = command_action_name(int32_t(fourcc("rply")));
const std::string kFullScreenPlay = command_action_name(int32_t(fourcc("flpl")));

// Starts a play in the window of that title (Space over it, or a play
// command's action over the bus) and sees it run: the window's picture
// moves on from where it held still. False when nothing moved (a key or a
// command lost).
bool start_play(const char* title, const std::string& action = {}) {
    int x = 0, y = 0;
    if (!window_titled(title, &x, &y)) return false;
    xtest_move(x, y);
    const Rgb still = still_picture(title);
    if (still.empty()) return false;
    const auto moves = [&] { return window_picture(title) != still; };
    // Space once: given again while the play was still starting, it would
    // stop it. (What a user runs has no probe to count its keys: the key
    // given while the window held the keyboard has reached it.)
    if (action.empty()) return keys_counted(titled_target(title), [] { xtest_key(XK_space); }, moves);
    start_action(kId, action.c_str());
    return pump_until(moves);
}

// A viewable window that was not there before and is not titled `other`;
// its place and size in *out.
bool new_window_but(const std::vector<Window>& before, const char* other, XWindowAttributes* out = nullptr) {
    return any_toplevel([&](Window w, const XWindowAttributes& a) {
        if (std::find(before.begin(), before.end(), w) != before.end()) return false;
        char* name = nullptr;
        const bool same = XFetchName(xtest_display(), w, &name) && name && std::string(name) == other;
        if (name) XFree(name);
        if (same) return false;
        if (out) *out = a;
        return true;
    });
}

// How Quit is asked: the Quit action or the quit message over the bus, the
// close box of the window of that title, or Ctrl+W typed in the window at
// the point (x, y) (the document window or a band over it; without a
// window manager the keyboard follows the pointer), again until `asked`
// holds (the question shows).
enum class Asked { kQuitAction, kQuitMessage, kCloseBox, kCloseKey };

template <class Done>
void ask_to_quit(Asked how, const char* title, Done asked, int x = 0, int y = 0) {
    switch (how) {
    case Asked::kQuitAction: start_action(kId, "quit"); break;
    case Asked::kQuitMessage: send_message("quit", 1); break;
    case Asked::kCloseBox: ask_to_close(title); break;
    case Asked::kCloseKey:
        EXPECT_TRUE(keys_until_seen(window_over(x, y, "the window the keys go to"),
                                    [] { xtest_chord(XK_Control_L, XK_w); }, asked));
        break;
    }
}
void ask_to_quit(Asked how, const char* title) {
    ASSERT_NE(how, Asked::kCloseKey) << "keys wait for what they do";
    ask_to_quit(how, title, [] { return true; });
}

// A viewable window that was not there before: its id (0 when none).
Window new_window_id(const std::vector<Window>& before) {
    Window found = 0;
    any_toplevel([&](Window w, const XWindowAttributes&) {
        if (std::find(before.begin(), before.end(), w) != before.end()) return false;
        found = w;
        return true;
    });
    return found;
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
        ASSERT_TRUE(stands(chooser()));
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
    const std::vector<Window> before = viewable_windows();
    ASSERT_TRUE(keys_until_seen(chooser(), [] { xtest_key(XK_Escape); }, [] { return !chooser_open(); }));
    // The notice stands where the chooser stood.
    ASSERT_TRUE(pump_until([&] { return !chooser_open() && toplevel_count() == withChooser; }));
    ASSERT_TRUE(stands(shown_since(before)));
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_program_exit(pid), 0);
}

// Quit from outside answers the loop at once, whatever requests wait
// before it: with a "Where is" chooser open, a program message, a file
// handed over, a menu command over the bus, a hundred messages (past the
// bound of those that wait) or a flood of 40,000 before the Quit, the
// chooser is cancelled, the requests before it run and the program ends.
// A window that one of them opens (the About box, a dialog) is answered by
// the waiting Quit as it opens, as its close box would: the program ends
// without anyone answering it. The program's own quit message is a Quit.
// Preferences, which the user opened before, is ended by the Quit as its
// Cancel would, however many messages wait before it. Before, any request
// before it kept the Quit from the chooser, the quit message waited as a
// command, past 64 waiting requests the Quit was dropped, a window a
// request before the Quit opened held it (the About box for its 25 s, a
// dialog until someone answered it), and so did a dialog the user opened.
TEST_F(EditorLoops, QuitIsAnsweredWhateverWaitsBeforeIt) {
    // A menu command that asks nothing and changes nothing (Copy
    // Parameters), the About box, and a dialog (Animation & Camera setup).
    const std::string copyParameters = command_action_name(int32_t(fourcc("cut ")));
    const std::string about = command_action_name(int32_t(fourcc("abou")));
    const std::string setup = command_action_name(1169);
    struct Row {
        const char* what;
        bool preferences;  // the loop: Preferences, which the user opened; else the chooser
        int messages;      // program messages sent before the Quit
        bool file;         // a file handed over before it
        const std::string* command;  // a menu command over the bus before it
        Asked asked;
    } rows[] = {
        {"chooser, a program message before", false, 1, false, nullptr, Asked::kQuitAction},
        {"chooser, a file handed over before", false, 0, true, nullptr, Asked::kQuitAction},
        {"chooser, a menu command over the bus before", false, 0, false, &copyParameters, Asked::kQuitAction},
        {"chooser, a hundred program messages before", false, 100, false, nullptr, Asked::kQuitAction},
        {"chooser, 40,000 program messages before", false, 40000, false, nullptr, Asked::kQuitAction},
        {"chooser, the quit message", false, 0, false, nullptr, Asked::kQuitMessage},
        {"chooser, the quit message after a file", false, 0, true, nullptr, Asked::kQuitMessage},
        {"chooser, a file and About before", false, 0, true, &about, Asked::kQuitAction},
        {"chooser, a file and a dialog's command before", false, 0, true, &setup, Asked::kQuitAction},
        {"Preferences, a hundred program messages before", true, 100, false, nullptr, Asked::kQuitAction},
        {"Preferences, 40,000 program messages before", true, 40000, false, nullptr, Asked::kQuitAction},
    };
    const std::string linked = copy_fixture("linked-input/doc.korv", "linked");
    const std::string plain = write_default_document(dir.path().string(), "plain.korv", four_seconds);
    const std::string other = write_default_document(dir.path().string(), "other.korv", four_seconds);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GPid pid = 0;
        if (r.preferences) {
            pid = open(plain, "plain.korv");
            start_action(kId, "preferences");
            ASSERT_TRUE(pump_until([] { return window_titled("Preferences"); }));
            ASSERT_TRUE(stands(titled_target("Preferences")));
        } else {
            pid = start({linked});
            ASSERT_TRUE(pump_until(chooser_open));
            ASSERT_TRUE(stands(chooser()));
        }
        send_message("StoP", r.messages);
        if (r.file) hand_over(other, 1);
        if (r.command) start_action(kId, r.command->c_str());
        const gint64 asked = g_get_monotonic_time();
        ask_to_quit(r.asked, nullptr);
        // The end, within the ceiling of a program run. A Quit held by the
        // window a request opened is caught by the dialog's row, which
        // never closes by itself; the About box closes itself after 25 s
        // of the program's own clock, which only a wall clock would tell,
        // and this row guards its hang alone.
        EXPECT_EQ(wait_program_exit(pid), 0)
            << "seconds from the Quit: " << double(g_get_monotonic_time() - asked) / 1e6;
        EXPECT_FALSE(chooser_open());
        end_programs();
    }
}

// Quit while an animation plays, in the window (Space), a random path (its
// menu command over the bus) or full screen, or the window closed by its
// close box while it plays: the play stops and the program ends. Before,
// the play read the window Quit or the close had deleted. Each play is seen
// to run before Quit is asked (the window's picture moves on from where it
// held still, or the full-screen window shows): a lost key would leave
// nothing playing, and Quit at the top level proves nothing.
TEST_F(EditorLoops, QuitWhileAnAnimationPlaysEndsTheProgram) {
    struct Row {
        const char* what;
        std::string action;  // empty: Space over the window
        bool fullScreen;     // the play shows in a window of the screen's size
        Asked asked;
        bool changes;  // the play changes the document: Quit asks to save it first
    } rows[] = {{"Space", {}, false, Asked::kQuitAction, false},
                {"random path", kRandomPlay, false, Asked::kQuitAction, true},
                {"full screen", kFullScreenPlay, true, Asked::kQuitAction, false},
                {"Space, then the close box", {}, false, Asked::kCloseBox, false}};
    const std::string path = write_default_document(dir.path().string(), "play.korv", one_hour);
    Display* d = xtest_display();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const GPid pid = open(path, "play.korv");
        if (r.fullScreen) {
            const std::vector<Window> before = viewable_windows();
            start_action(kId, r.action.c_str());
            XWindowAttributes a{};
            EXPECT_TRUE(pump_until([&] {
                return new_window(before, &a) && a.width == DisplayWidth(d, DefaultScreen(d)) &&
                       a.height == DisplayHeight(d, DefaultScreen(d));
            })) << "no full-screen window";
        } else {
            EXPECT_TRUE(start_play("play.korv", r.action)) << "nothing plays";
        }
        const int before = toplevel_count();
        const std::vector<Window> playing = viewable_windows();
        ask_to_quit(r.asked, "play.korv");
        if (r.changes) {
            // The random path moved the view: Don't Save in the question.
            ASSERT_TRUE(pump_until([&] { return toplevel_count() > before; }));
            EXPECT_TRUE(keys_until_seen(window_since(playing), [] { xtest_chord(XK_Alt_L, XK_n); },
                                        [] { return !program_running(kId); }));
        }
        EXPECT_EQ(wait_program_exit(pid), 0);
        end_programs();
    }
}

// A file handed over while a loop runs opens once the loop has ended: a
// play ends for it, a chooser waits for its answer. The same file handed
// over 300 times while its chooser waits is the open under way: it does
// not bring the chooser back 300 times.
TEST_F(EditorLoops, AFileHandedOverDuringALoopOpensOnceItHasEnded) {
    const std::string other = write_default_document(dir.path().string(), "other.korv", four_seconds);
    {
        SCOPED_TRACE("play");
        const GPid pid = open(write_default_document(dir.path().string(), "play.korv", one_hour), "play.korv");
        ASSERT_TRUE(start_play("play.korv"));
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
        ASSERT_TRUE(stands(chooser()));
        hand_over(path, 300);
        hand_over(other, 1);
        settle(1000);  // a look after: nothing else opens while it waits
        EXPECT_TRUE(chooser_open());  // the files wait for its answer
        EXPECT_FALSE(window_titled("other.korv"));
        // Cancel: the document opens (the same file handed over while it
        // was opening is that open), then the other file, and nothing asks
        // again.
        ASSERT_TRUE(keys_until_seen(chooser(), [] { xtest_key(XK_Escape); }, [] { return !chooser_open(); }));
        EXPECT_TRUE(pump_until([] { return window_titled("other.korv"); }));
        settle(1500);  // a look after: no chooser comes back
        EXPECT_FALSE(chooser_open());
        EXPECT_TRUE(activate_action(kId, "quit", nullptr));
        EXPECT_EQ(wait_program_exit(pid), 0);
    }
}

// Quit, the quit message, the document window's close box (Alt+F4 under
// a window manager) or Ctrl+W while a picture or a movie is exported: the
// program asks first, as the export's Cancel would stop it; Escape answers
// Cancel and the export goes on, to be asked again; OK stops the export as
// Cancel does (nothing is written) and the program ends. A Quit that comes
// while the close's question stands (a log-out) is not dropped by its
// Cancel: the export goes on and the Quit asks in its turn. Before, Quit
// was dropped without a word and the export ran on; the close box did
// nothing and was forgotten; Escape in the question stopped the export it
// was to keep; Ctrl+W did nothing; Cancel on the close's question dropped
// every Quit waiting with it.
TEST_F(EditorLoops, QuitOrCloseDuringAnExportAsksThenStopsItAndEnds) {
    struct Row {
        const char* what;
        bool movie;  // else a picture
        Asked asked;
        bool escapeFirst;      // the question answered Cancel by Escape before OK
        bool quitWhileAsking;  // a Quit comes while the first question stands, answered Cancel
    } rows[] = {{"Quit, picture", false, Asked::kQuitAction, false, false},
                {"the quit message, picture", false, Asked::kQuitMessage, false, false},
                {"the close box, picture", false, Asked::kCloseBox, false, false},
                {"Ctrl+W, picture", false, Asked::kCloseKey, false, false},
                {"the close box, movie, Escape first", true, Asked::kCloseBox, true, false},
                {"Ctrl+W, movie, Escape first", true, Asked::kCloseKey, true, false},
                {"Quit, movie, Escape first", true, Asked::kQuitAction, true, false},
                {"the close box, picture, a Quit while it asks", false, Asked::kCloseBox, false, true},
                {"Ctrl+W, movie, a Quit while it asks", true, Asked::kCloseKey, false, true}};
    // A picture of 8192 x 8192 or a minute of movie at 1920 x 1080 renders
    // for a long time even on a fast machine.
    EditorPrefs prefs = default_prefs();
    set_picture_settings(prefs.renderSettings, PictureSettings{0, 8192, 8192, 0});
    VideoFormatRecord f = render_settings_video_format(prefs.renderSettings);
    f.outputKind = 0;
    f.stdIndex = 0;
    f.width = f.displayWidth = 1920;
    f.height = f.displayHeight = 1080;
    f.frameRate = 25;
    f.firstFrame = 0;
    f.endFrame = 25 * 60;
    write_video_format(prefs.renderSettings + kRenderSettingsVideoFormat, f);
    std::filesystem::create_directories(dir.file("home/config/korvane"));
    ASSERT_TRUE(write_preferences(dir.file("home/config/korvane/Korvane.prefs"), prefs));
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::filesystem::path folder = dir.path() / ("export" + std::to_string(n++));
        std::filesystem::create_directories(folder);
        const GPid pid = open(write_default_document(folder.string(), "e.korv", one_hour), "e.korv");
        int x = 0, y = 0;
        ASSERT_TRUE(window_titled("e.korv", &x, &y));
        xtest_move(x, y);
        const std::vector<Window> beforeExport = viewable_windows();
        if (r.movie) {
            start_action(kId, command_action_name(int32_t(fourcc("rndM"))).c_str());
            ASSERT_TRUE(answer("Export Movie", XK_Return, opens("Save Movie as...")));
            // The chooser's answer: it has gone, and the compression
            // question or the export's band has come.
            ASSERT_TRUE(answer("Save Movie as...", XK_Return, [&](Window w) {
                return gone(w) && new_window_but(beforeExport, "Export Movie");
            }));
            // A run's first movie asks for its compression (unless a Return
            // meant for the chooser answered it already).
            const char* compression = "Compression Settings";
            ASSERT_TRUE(pump_until(
                [&] { return window_titled(compression) || new_window_but(beforeExport, compression); }));
            // Its OK by its key (Return would open its list of codecs).
            if (window_titled(compression)) {
                // Its OK's answer: it has gone, and the export's band has come.
                ASSERT_TRUE(answer_keys(compression, [] { xtest_chord(XK_Alt_L, XK_o); }, [&](Window w) {
                    return gone(w) && new_window_but(beforeExport, "Export Movie");
                }));
            }
        } else {
            ASSERT_TRUE(keys_to("e.korv", [] { xtest_chord(XK_Control_L, XK_j); },
                                [] { return window_titled("Save Picture"); }));
            ASSERT_TRUE(answer("Save Picture", XK_Return, opens("Save PNG Picture as...")));
            ASSERT_TRUE(answer("Save PNG Picture as...", XK_Return, [&](Window w) {
                return gone(w) && new_window_but(beforeExport, "Save Picture");
            }));
        }
        ASSERT_TRUE(pump_until([&] { return new_window(beforeExport); }));  // the export's band
        // Keys typed now go to the document window (or to the band over it).
        xtest_move(x, y);
        const std::vector<Window> exporting = viewable_windows();
        XWindowAttributes question{};
        // Escape answers the question that stands (Cancel): it goes, and the
        // export goes on.
        const auto answer_escape = [&] {
            const Window asked = new_window_id(exporting);
            ASSERT_NE(asked, Window(0));
            const Target question = x_window_target([asked] { return asked; }, "the question");
            ASSERT_TRUE(keys_until_seen(question, [] { xtest_key(XK_Escape); },
                                        [&] { return new_window_id(exporting) != asked; }));
        };
        const auto asks = [&] { return new_window(exporting); };
        if (r.escapeFirst) {
            ask_to_quit(r.asked, "e.korv", asks, x, y);
            ASSERT_TRUE(pump_until([&] { return new_window(exporting, &question); }));
            answer_escape();
            // Kept: the export goes on, and nothing else shows (a stopped
            // export would say so).
            settle(1500);
            EXPECT_FALSE(new_window(exporting));
            EXPECT_TRUE(program_running(kId));
            xtest_move(x, y);
        }
        ask_to_quit(r.asked, "e.korv", asks, x, y);
        ASSERT_TRUE(pump_until([&] { return new_window(exporting, &question); }));
        EXPECT_TRUE(program_running(kId));  // it asks; nothing ended yet
        if (r.quitWhileAsking) {
            // The Quit waits for the close's question; Cancel there keeps
            // the export and drops the close alone: the Quit asks next. Its
            // coming is not seen: a Quit that comes after the Cancel asks
            // all the same.
            start_action(kId, "quit");
            settle(1000);
            answer_escape();
            ASSERT_TRUE(pump_until([&] { return new_window(exporting, &question); })) << "the Quit was dropped";
        }
        int status = -1;
        EXPECT_TRUE(keys_until_seen(window_since(exporting), [] { xtest_key(XK_Return); },
                                    [&] { return waitpid(pid, &status, WNOHANG) == pid; }));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(e.path().filename(), "e.korv") << "left by the stopped export";
        end_programs();
    }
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
        settle(1500);  // past the render's quiet time: it polls (nothing shows it)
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
        // A keyframe added: Ctrl+B once (each adds one).
        ASSERT_TRUE(keys_counted(titled_target("changed.korv"), [] { xtest_chord(XK_Control_L, XK_b); },
                                 [] { return window_titled("*changed.korv"); }));
        ASSERT_TRUE(start_play("*changed.korv", kRandomPlay));
        const int before = toplevel_count();
        const std::vector<Window> playing = viewable_windows();
        start_action(kId, "quit");  // its answer waits for the question's
        ASSERT_TRUE(pump_until([&] { return toplevel_count() > before; }));  // the question
        ASSERT_TRUE(stands(shown_since(playing)));
        EXPECT_TRUE(program_running(kId));
        EXPECT_TRUE(keys_until_seen(window_since(playing), [] { xtest_chord(XK_Alt_L, XK_n); },
                                    [] { return !program_running(kId); }));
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
    } rows[] = {{"modal dialog", true}, {"chooser", true}, {"play", false}};
    const std::string plain = write_default_document(dir.path().string(), "plain.korv", one_hour);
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
            if (loop == "modal dialog") {
                dialog = "Animation & Camera setup";
                ASSERT_TRUE(keys_to("plain.korv", [] { xtest_chord(XK_Control_L, XK_e); },
                                    [&] { return window_titled(dialog); }));
            } else {
                ASSERT_TRUE(start_play("plain.korv"));
            }
        }
        // The loop stands (a play was seen to run).
        if (dialog) {
            ASSERT_TRUE(stands(titled_target(dialog)));
        } else if (loop == "chooser") {
            ASSERT_TRUE(stands(chooser()));
        }
        start_action(kId, "cmd-61626f75");  // About
        if (r.waits) {
            settle(1000);  // a look after: About waits for the loop's answer
            EXPECT_FALSE(window_titled("Korvane"));
            if (dialog) {
                ASSERT_TRUE(answer(dialog, XK_Escape, gone));
            } else {
                ASSERT_TRUE(keys_until_seen(chooser(), [] { xtest_key(XK_Escape); }, [&] { return !chooser_open(); }));
            }
        }
        EXPECT_TRUE(answer("Korvane", XK_Escape, gone));
        EXPECT_TRUE(activate_action(kId, "quit", nullptr));
        EXPECT_EQ(wait_program_exit(pid), 0);
    }
}
