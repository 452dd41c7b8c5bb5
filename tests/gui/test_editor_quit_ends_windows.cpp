// Korvane run as a desktop session runs it, under a window manager and with
// no test switch: a Quit from outside (what a desktop's Quit or a log-out
// sends over the session bus) and Ctrl+Q typed in the window that stands
// end every kind of modal window of the program as its Cancel would, and
// then the program, asking first where a document has changes. And what
// reaches the program while a dialog stands waits for it: a file handed
// over behind a flood of program messages opens once the dialog has gone,
// and the messages dropped past their bound are said; a flood of files
// handed over is bounded, the missing ones said in one alert; a command
// asked three times runs three times.
// Observed through the exit status, the windows and the files only.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "platform/four_char_code.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "user_run_fixture.h"
#include "test_paths.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/app_menus.h"
#include "window_manager.h"
#include "xtest_input.h"

namespace {

constexpr const char* kId = "org.korvane.Korvane";

void four_seconds(sfuncSystem* w) {
    w->anim.frameRate = 25;
    w->anim.frameCount = 100;
}

// Quit as a desktop's Quit or a log-out sends it (org.gtk.Actions.Activate),
// without waiting for an answer.
void quit_from_outside() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    g_dbus_connection_call(bus, kId, "/org/korvane/Korvane", "org.gtk.Actions", "Activate",
                           g_variant_new("(s@av@a{sv})", "quit", g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0),
                                         g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                           nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
}

// Hands each file to the running program as a file manager does
// (org.freedesktop.Application.Open), each in a call of its own, without
// waiting; they reach the program in the order they were handed.
void hand_over_each(const std::vector<std::string>& paths) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    for (const std::string& path : paths) {
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        const gchar* uris[] = {uri, nullptr};
        g_dbus_connection_call(bus, kId, "/org/korvane/Korvane", "org.freedesktop.Application", "Open",
                               g_variant_new("(^as@a{sv})", uris, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                               nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
        g_free(uri);
    }
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
}
void hand_over(const std::string& path) { hand_over_each({path}); }

// Program messages as a companion program sends them (the "opcd" action,
// the command's four bytes), without waiting; they reach the program in
// the order they were sent, before anything sent after them.
void send_messages(const std::string& command, int times) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    for (int k = 0; k < times; ++k) {
        GVariantBuilder args;
        g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
        g_variant_builder_add(&args, "v", g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, command.data(), 4, 1));
        g_dbus_connection_call(bus, kId, "/org/korvane/Korvane", "org.freedesktop.Application", "ActivateAction",
                               g_variant_new("(sava{sv})", "opcd", &args, nullptr), nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
    }
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
}
void send_message(const std::string& command) { send_messages(command, 1); }

// True when the keyboard's focus is in the client window (or under it).
bool keyboard_in(Window client) {
    Display* d = xtest_display();
    Window focus = 0;
    int revert = 0;
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    XGetInputFocus(d, &focus, &revert);
    bool in = false;
    for (Window at = focus; at && at != PointerRoot && at != DefaultRootWindow(d) && !in;) {
        in = at == client;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, at, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        at = parent;
    }
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return in;
}

// The client window's centre on the screen; false when it is not there.
bool client_centre(Window w, int* x, int* y) {
    XWindowAttributes a{};
    int left = 0, top = 0;
    if (!window_place(w, &a, &left, &top)) return false;
    *x = left + a.width / 2, *y = top + a.height / 2;
    return true;
}

// The client window of that title in a frame not among `before`, 0 when none.
Window added_client(const std::vector<Window>& before, const char* title) {
    Window found = 0;
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    any_toplevel([&](Window w, const XWindowAttributes&) {
        if (std::find(before.begin(), before.end(), w) != before.end()) return false;
        found = client_titled_as(w, title) ? w : client_under(w, title, 1);
        return found != 0;
    });
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return found;
}

// The files under a folder, by their paths in it.
std::vector<std::string> names_under(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        out.push_back(std::filesystem::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

struct QuitTime {
    std::string row;
    double seconds;
};
std::vector<QuitTime>& quit_times() {
    static std::vector<QuitTime> all;
    return all;
}

struct EditorQuitEndsWindows : UserRunFixture {
    EditorQuitEndsWindows() : UserRunFixture(kId) {}
    // The program on the document (none: a new Untitled one), its window
    // shown, the pointer over it (the keyboard follows the window
    // manager's focus, which the window takes as it shows).
    // False when the window did not show.
    bool open(const std::string& path, const char* title) {
        pid = start_program(KORVANE_EDITOR_BINARY, path.empty() ? std::vector<std::string>{} : std::vector{path});
        return shown(title);
    }
    bool shown(const char* title) {
        Window w = 0;
        int x = 0, y = 0;
        const bool there = pump_until([&] { return (w = client_titled(title)) != 0 && keyboard_in(w); }) &&
                           client_centre(w, &x, &y);
        EXPECT_TRUE(there) << title << " did not show";
        if (!there) return false;
        xtest_move(x, y);
        Stand seen;
        return wait_until_stands(titled_target(title), &seen);
    }
    // The slow document (its work multiplies: its renders take minutes) in a
    // folder of its own, its picture input beside it.
    std::string slow_document(const std::string& folder) const {
        const std::filesystem::path to = dir.path() / folder;
        std::filesystem::create_directories(to);
        std::filesystem::copy_file(std::string(KORVANE_TEST_FIXTURES) + "/hostile/multiplying-holders.korv",
                                   to / "slow.korv");
        std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png", to / "picture.png");
        return (to / "slow.korv").string();
    }
};

}  // namespace

// Each kind of modal window of the program, open in front of a document:
// Preferences (on a new Untitled document), the picture and movie set-ups
// (Export Movie on a document whose still renders for minutes), Batch Save
// Picture's set-up, Animation & Camera, the palette's pop-up, the gradient
// and mutation dialogs, an alert, GTK's chooser and Compression Settings.
// A Quit from outside ends it as its Cancel would and then the program;
// Ctrl+Q typed in it does the same. A document with changes asks its save
// question first, and the program ends at its answer; nothing else is
// asked, and nothing is written (the export that Compression Settings'
// Cancel would let begin does not begin). Before, a Quit waited for as
// long as a dialog stood (a log-out behind a forgotten dialog until the
// session killed the program, unsaved), Ctrl+Q typed in a dialog fired
// once it had closed, Ctrl+Q in an alert was lost, and a Quit in
// Compression Settings let the movie begin and ask "Stop the export and
// quit?".
TEST_F(EditorQuitEndsWindows, AQuitOrCtrlQEndsEveryKindOfModalWindowAndThenTheProgram) {
    const auto action = [](const char (&code)[5]) { return command_action_name(int32_t(fourcc(code))); };
    const std::string batchPictures = command_action_name(1191), setup = command_action_name(1169);
    enum class Doc { kUntitled, kPlain, kChanged, kSlow };
    // How it opens: its menu command's action over the bus, the command in
    // a program message (the panel's buttons have no menu item), or a
    // missing file handed over (an alert says so).
    enum class By { kAction, kMessage, kMissingFile };
    struct Row {
        const char* what;
        Doc doc;
        By by;
        std::string opens;                 // the action, or the message's command
        const char* title;                 // the window's title; null: a pop-up without one
        std::vector<const char*> through;  // windows answered with Return on the way to it
    } rows[] = {
        {"Preferences", Doc::kUntitled, By::kAction, "preferences", "Preferences", {}},
        {"Preferences, a changed document", Doc::kChanged, By::kAction, "preferences", "Preferences", {}},
        {"Save Picture", Doc::kPlain, By::kAction, action("rndr"), "Save Picture", {}},
        {"Batch Save Picture", Doc::kPlain, By::kAction, batchPictures, "Save Picture", {}},
        {"Export Movie, the slow document", Doc::kSlow, By::kAction, action("rndM"), "Export Movie", {}},
        {"Animation & Camera", Doc::kPlain, By::kAction, setup, "Animation & Camera setup", {}},
        {"palette", Doc::kPlain, By::kMessage, "o119", nullptr, {}},
        {"gradient", Doc::kPlain, By::kMessage, "o125", "Edit Gradation", {}},
        {"mutations", Doc::kPlain, By::kAction, action("evol"), "Mutations", {}},
        {"alert", Doc::kPlain, By::kMissingFile, "", "Korvane", {}},
        {"alert, a changed document", Doc::kChanged, By::kMissingFile, "", "Korvane", {}},
        {"the picture's chooser", Doc::kPlain, By::kAction, action("rndr"), "Save PNG Picture as...", {"Save Picture"}},
        // Its Cancel would write the movie with the compression by default:
        // the export that would begin ends with it, asking nothing.
        {"Compression Settings", Doc::kPlain, By::kAction, action("rndM"), "Compression Settings",
         {"Export Movie", "Save Movie as..."}},
    };
    int n = 0;
    for (const Row& r : rows) {
        for (const bool key : {false, true}) {
            const std::string what = std::string(r.what) + (key ? ", Ctrl+Q" : ", Quit from outside");
            SCOPED_TRACE(what);
            // A row that fails leaves the next rows to run.
            [&] {
                const std::string folder = "row" + std::to_string(n++);
                std::filesystem::create_directories(dir.path() / folder);
                std::string path, title = "Untitled";
                if (r.doc == Doc::kSlow) {
                    path = slow_document(folder);
                    title = "slow.korv";
                } else if (r.doc != Doc::kUntitled) {
                    path = write_default_document((dir.path() / folder).string(), "doc.korv", four_seconds);
                    title = "doc.korv";
                }
                if (!open(path, title.c_str())) return;
                if (r.doc == Doc::kChanged) {
                    // A keyframe added: Ctrl+B once (each adds one).
                    const std::string changed = "*" + title;
                    ASSERT_TRUE(keys_counted(titled_target(title.c_str()), [] { xtest_chord(XK_Control_L, XK_b); },
                                             [&] { return client_titled(changed.c_str()) != 0; }));
                    title = changed;
                }
                const std::vector<Window> before = viewable_windows();
                if (r.by == By::kMissingFile) hand_over((dir.path() / folder / "missing.korv").string());
                else if (r.by == By::kMessage) send_message(r.opens);
                else start_action(kId, r.opens.c_str());
                // Each answered by the window after it.
                for (size_t k = 0; k < r.through.size(); ++k)
                    ASSERT_TRUE(answer(r.through[k], XK_Return, opens(k + 1 < r.through.size() ? r.through[k + 1] : r.title)))
                        << r.through[k];
                // The window stands, with the keyboard (a pop-up leaves it
                // with the document).
                Window stands = 0;
                ASSERT_TRUE(pump_until([&] {
                    if (!r.title) return added_window(before) != 0 && keyboard_in(client_titled(title.c_str()));
                    return (stands = client_titled(r.title)) != 0 && keyboard_in(stands);
                }));
                int x = 0, y = 0;
                // What Ctrl+Q is typed in, standing with the keyboard: the
                // window, or the document under a pop-up.
                const Target typedIn = titled_target(r.title ? r.title : title.c_str());
                Stand seen;
                ASSERT_TRUE(wait_until_stands(typedIn, &seen));
                ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the program ended before it was asked to";
                const std::vector<Window> standing = viewable_windows();
                const std::vector<std::string> files = names_under(dir.path() / folder);
                const gint64 asked = g_get_monotonic_time();
                const auto since = [](gint64 t) { return double(g_get_monotonic_time() - t) / 1e6; };
                int status = -1;
                bool gone = false;  // its status taken: asked again, the answer stays
                const auto ended = [&] { return gone || (gone = waitpid(pid, &status, WNOHANG) == pid); };
                // Typed until the window answers: the program ends, or its
                // save question stands.
                if (key)
                    ASSERT_TRUE(keys_until_seen(typedIn, [] { xtest_chord(XK_Control_L, XK_q); }, [&] {
                        return r.doc == Doc::kChanged ? added_client(standing, "Korvane") != 0 : ended();
                    }));
                else quit_from_outside();
                if (r.doc == Doc::kChanged) {
                    // The window ends and the save question stands in its
                    // place (Don't Save), and the program ends.
                    Window question = 0;
                    ASSERT_TRUE(pump_until([&] {
                        question = added_client(standing, "Korvane");
                        return question &&
                               (!r.title || client_titled(r.title) == 0 || std::string(r.title) == "Korvane") &&
                               keyboard_in(question);
                    })) << "no save question";
                    quit_times().push_back({what + ", to the save question", since(asked)});
                    ASSERT_TRUE(client_centre(question, &x, &y));
                    xtest_move(x, y);
                    const gint64 answered = g_get_monotonic_time();
                    EXPECT_TRUE(keys_until_seen(window_since(standing), [] { xtest_chord(XK_Alt_L, XK_n); }, ended));
                    quit_times().push_back({what + ", Don't Save to the end", since(answered)});
                } else {
                    // Nothing is asked: a question (the export's) would
                    // wait for its answer.
                    EXPECT_TRUE(pump_until(ended)) << "the program runs on";
                    quit_times().push_back({what, since(asked)});
                }
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                if (WIFEXITED(status) || WIFSIGNALED(status)) pid = 0;
                // What the window's Cancel leaves: nothing written.
                EXPECT_EQ(names_under(dir.path() / folder), files);
            }();
            end();
        }
    }
    std::printf("[ QUIT TIMES ] from the Quit (or Ctrl+Q) to the program's end:\n");
    for (const QuitTime& t : quit_times()) std::printf("  %-72s %6.2f s\n", t.row.c_str(), t.seconds);
    std::fflush(stdout);
}

namespace {

struct EditorWaitingRequests : EditorQuitEndsWindows {
    // The program on the document as `open` starts it, what it writes on
    // its standard error going into the file; false when its window did not
    // show.
    bool open_writing_errors(const std::string& path, const char* title, const std::string& errors) {
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        if (fd < 0) return false;
        const char* argv[] = {KORVANE_EDITOR_BINARY, path.c_str(), nullptr};
        gchar** envp = g_get_environ();
        for (const auto& [name, value] : program_environment())
            envp = g_environ_setenv(envp, name.c_str(), value.c_str(), TRUE);
        GError* error = nullptr;
        const bool started = g_spawn_async_with_fds(nullptr, const_cast<char**>(argv), envp, G_SPAWN_DO_NOT_REAP_CHILD,
                                                    nullptr, nullptr, &pid, -1, -1, fd, &error);
        g_strfreev(envp);
        ::close(fd);
        EXPECT_TRUE(started) << (error ? error->message : "");
        if (!started) return false;
        started_programs().push_back({current_test_name(), "korvane", pid});
        return shown(title);
    }
    // Preferences opened from outside, standing with the keyboard; 0 when
    // it did not show.
    Window preferences() {
        start_action(kId, "preferences");
        Window dialog = 0;
        EXPECT_TRUE(pump_until([&] { return (dialog = client_titled("Preferences")) != 0 && keyboard_in(dialog); }));
        return dialog;
    }
    // Escape typed in the dialog, standing with the keyboard, until it has gone.
    bool escape(Window dialog) {
        if (!dialog) return false;
        return keys_until_seen(x_window_target([dialog] { return dialog; }, "Preferences"), [] { xtest_key(XK_Escape); },
                               [dialog] { return gone(dialog); });
    }
    // A Quit from outside, and the program's end with status 0.
    void quit_to_the_end() {
        quit_from_outside();
        int status = -1;
        EXPECT_TRUE(pump_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        if (WIFEXITED(status) || WIFSIGNALED(status)) pid = 0;
    }
};

std::string text_of(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// AddressSanitizer holds what is freed back from reuse (its quarantine),
// so every request a flood freed would count as grown: while one stands,
// the programs are started to reuse what they free, as they do without the
// sanitizer.
struct ReuseFreed {
#ifdef __SANITIZE_ADDRESS__
    ReuseFreed() {
        const char* options = std::getenv("ASAN_OPTIONS");
        set_program_env("ASAN_OPTIONS", (options && *options ? std::string(options) + ":" : std::string()) +
                                            "quarantine_size_mb=0");
    }
    ~ReuseFreed() { unset_program_env("ASAN_OPTIONS"); }
#endif
};

// The program's resident memory, in kB (0 once it has gone).
long resident_kb(GPid program) {
    std::ifstream in("/proc/" + std::to_string(program) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// The keyframes of the document saved in that file (-1 when it cannot be
// read), read into one world: each world takes the process's pool for good.
int keyframes_in(const std::string& path) {
    static sfuncSystem* const w = Korvane_StartUp(ProgramKind::kKorvane, 1, nullptr);
    const FSRef file{path};
    return arb_READ(w, &file, 1, 1, nullptr) == 1 ? int(w->anim.keyCount) : -1;
}

}  // namespace

// Program messages (any program may send them; these do nothing) come by
// the 64 or the thousand while Preferences stands, and then a file is
// handed over (a double-click in a file manager): once the dialog has
// gone, the file opens. Past their bound of 64 the messages are dropped,
// and once the requests have run an alert and the standard error say how
// many; 64 drop none and say nothing. Before, the messages and the file
// shared one bound of 64 waiting requests: the file past it never opened,
// and nothing said so.
TEST_F(EditorWaitingRequests, AFileHandedOverBehindAFloodOfMessagesOpensAndWhatIsDroppedIsSaid) {
    const struct Row {
        int messages;
        const char* said;  // what the standard error and an alert say; null: nothing
    } rows[] = {{64, nullptr}, {1000, " 936 messages were dropped and not carried out."}};
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.messages) + " messages");
        [&] {
            const std::string folder = (dir.path() / ("row" + std::to_string(n++))).string();
            std::filesystem::create_directories(folder);
            const std::string errors = folder + "/errors.txt";
            if (!open_writing_errors(write_default_document(folder, "doc.korv", four_seconds), "doc.korv", errors))
                return;
            const std::string other = write_default_document(folder, "other.korv", four_seconds);
            const Window dialog = preferences();
            ASSERT_TRUE(dialog);
            send_messages("StoP", r.messages);
            hand_over(other);
            // The program has taken every call sent before this one's answer.
            ASSERT_EQ(action_enabled(kId, "quit"), 1);
            EXPECT_TRUE(client_titled("Preferences"));
            EXPECT_FALSE(client_titled("other.korv"));  // the file waits for the dialog
            const std::vector<Window> before = viewable_windows();
            ASSERT_TRUE(escape(dialog));
            EXPECT_TRUE(pump_until([] { return client_titled("other.korv") != 0; })) << "the file handed over never opened";
            if (r.said) {
                EXPECT_TRUE(pump_until([&] { return added_client(before, "Korvane") != 0; })) << "no alert";
                EXPECT_TRUE(pump_until([&] { return text_of(errors).find(r.said) != std::string::npos; }))
                    << text_of(errors);
            } else {
                settle(1000);
                EXPECT_FALSE(added_client(before, "Korvane")) << "an alert said something";
                EXPECT_EQ(text_of(errors).find("dropped"), std::string::npos) << text_of(errors);
            }
            quit_to_the_end();
        }();
        end();
    }
}

// Files handed over by the thousand while Preferences stands (any program
// on the session bus may hand over names; these are missing): the program
// takes each at once, its memory does not grow with their number (against
// a small hand-over in the same run), the user's Escape is taken, and once
// the dialog has gone one alert (and the standard error) names the files
// that could not be opened and how many past the bound were dropped.
// Before, every name waited and each arrival was compared with all those
// waiting (100,000 names: +184 MB, the Escape not taken for over a
// minute), and each missing file was an alert of its own, one after
// another.
TEST_F(EditorWaitingRequests, AFloodOfFilesHandedOverIsBoundedAndTheMissingOnesAreSaidInOneAlert) {
    const struct Row {
        int names;
        const char* dropped;  // what the standard error says was dropped; null: nothing
    } rows[] = {{50, nullptr}, {40000, ": 39936 files were dropped and not opened."}};
    long growth[2] = {0, 0};
    [[maybe_unused]] const ReuseFreed reuseFreed;
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.names) + " names");
        [&] {
            const std::string folder = (dir.path() / ("row" + std::to_string(n))).string();
            std::filesystem::create_directories(folder);
            const std::string errors = folder + "/errors.txt";
            if (!open_writing_errors(write_default_document(folder, "doc.korv", four_seconds), "doc.korv", errors))
                return;
            const Window dialog = preferences();
            ASSERT_TRUE(dialog);
            std::vector<std::string> names;
            for (int k = 0; k < r.names; ++k) names.push_back(folder + "/missing-" + std::to_string(k) + ".korv");
            const long before = resident_kb(pid);
            hand_over_each(names);
            // The program has taken every call sent before this one's answer.
            ASSERT_EQ(action_enabled(kId, "quit"), 1);
            growth[n] = resident_kb(pid) - before;
            EXPECT_TRUE(client_titled("Preferences"));
            const std::vector<Window> beforeAlert = viewable_windows();
            ASSERT_TRUE(escape(dialog)) << "the Escape was not taken";
            // One alert, naming the files that waited (the first 64).
            Window alert = 0;
            ASSERT_TRUE(pump_until([&] { return (alert = added_client(beforeAlert, "Korvane")) != 0 && keyboard_in(alert); }))
                << "no alert";
            const std::string said = text_of(errors);
            EXPECT_NE(said.find("could not be opened"), std::string::npos) << said;
            for (int k : {0, std::min(r.names, 64) - 1})
                EXPECT_NE(said.find("/missing-" + std::to_string(k) + ".korv\""), std::string::npos) << k << ": " << said;
            if (r.dropped) EXPECT_NE(said.find(r.dropped), std::string::npos) << said;
            else EXPECT_EQ(said.find("dropped"), std::string::npos) << said;
            Target alertKeys = x_window_target([alert] { return alert; }, "the alert");
            alertKeys.keys = true;
            ASSERT_TRUE(keys_until_seen(alertKeys, [] { xtest_key(XK_Return); }, [&] { return !viewable(alert); }));
            // And no other after it.
            settle(1000);
            EXPECT_FALSE(added_client(beforeAlert, "Korvane")) << "another alert";
            quit_to_the_end();
        }();
        end();
        ++n;
    }
    std::printf("[ HAND-OVER ] resident memory grown by %ld kB for %d names, %ld kB for %d\n", growth[0], rows[0].names,
                growth[1], rows[1].names);
    // What the large flood holds beyond the small one stays far below what
    // a waiting request held for each name (about 530 bytes; the allocator's
    // own caches, the sanitizer's most of all, grow a little with a flood).
    EXPECT_LT(growth[1] - growth[0], long(rows[1].names - rows[0].names) / 4) << "kB";
}

// Add Keyframe asked three times while Preferences stands (its menu
// action activated over the bus, as a desktop's exported menu does): once
// the dialog has gone, three keyframes were added, as with no dialog.
// Before, the repeats were folded into the first: one keyframe.
TEST_F(EditorWaitingRequests, ACommandAskedThreeTimesBehindADialogRunsThreeTimes) {
    const std::string folder = dir.path().string();
    const std::string path = write_default_document(folder, "doc.korv", four_seconds);
    const int keys = keyframes_in(path);
    ASSERT_GE(keys, 0);
    ASSERT_TRUE(open(path, "doc.korv"));
    const Window dialog = preferences();
    ASSERT_TRUE(dialog);
    const std::string addKeyframe = command_action_name(int32_t(fourcc("kf40")));
    for (int k = 0; k < 3; ++k) start_action(kId, addKeyframe.c_str());
    ASSERT_EQ(action_enabled(kId, "quit"), 1);  // every call before it taken
    EXPECT_TRUE(client_titled("Preferences"));
    ASSERT_TRUE(escape(dialog));
    ASSERT_TRUE(pump_until([&] { return client_titled("*doc.korv") != 0; }));
    ASSERT_TRUE(keys_to("*doc.korv", [] { xtest_chord(XK_Control_L, XK_s); }, [] { return client_titled("doc.korv") != 0; }));
    int saved = -1;
    EXPECT_TRUE(pump_until([&] { return (saved = keyframes_in(path)) == keys + 3; }))
        << saved << " keyframes saved, " << keys << " before";
}

namespace {

// A line of the program's status in /proc, in kB (0 once it has gone):
// VmRSS its resident memory now, VmHWM the most it has held.
long status_kb(GPid program, const char* field) {
    std::ifstream in("/proc/" + std::to_string(program) + "/status");
    const std::string name = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
    return 0;
}

// Calls a method of the running program's org.freedesktop.Application and
// waits for its answer, at most `milliseconds` (a guard against a hang):
// true when it answered (false: an error, or no answer in that time); the
// time it took in *ms.
bool call_and_wait(const char* method, GVariant* parameters, int milliseconds, double* ms = nullptr) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    const gint64 start = g_get_monotonic_time();
    GError* error = nullptr;
    GVariant* answer = g_dbus_connection_call_sync(bus, kId, "/org/korvane/Korvane", "org.freedesktop.Application",
                                                   method, parameters, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                   milliseconds, nullptr, &error);
    if (ms) *ms = double(g_get_monotonic_time() - start) / 1000.0;
    if (error) std::printf("  %s: %s\n", method, error->message);
    g_clear_error(&error);
    if (answer) g_variant_unref(answer);
    g_object_unref(bus);
    return answer != nullptr;
}

// The parameters of an action called with a block of bytes ("ay"), the
// bytes not copied: they must stand until the call has been made.
GVariant* action_with_block(const char* action, const std::vector<uint8_t>& block, size_t size) {
    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
    g_variant_builder_add(&args, "v",
                          g_variant_new_from_data(G_VARIANT_TYPE_BYTESTRING, block.data(), size, TRUE, nullptr, nullptr));
    return g_variant_new("(sava{sv})", action, &args, nullptr);
}

GVariant* open_parameters(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    const gchar* uris[] = {uri, nullptr};
    GVariant* p = g_variant_new("(^as@a{sv})", uris, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
    g_free(uri);
    return p;
}

// Makes the block a companion program's file block: 'ofsr', then a file
// record named `name` (empty: a record the reader refuses, nothing opens).
void name_file_block(std::vector<uint8_t>* block, const std::string& name) {
    const char code[] = "ofsr";
    std::copy(code, code + 4, block->begin());
    constexpr size_t kName = 4 + 8;  // the name's length byte, after the code, type, state and flags
    (*block)[kName] = uint8_t(name.size());
    std::copy(name.begin(), name.end(), block->begin() + kName + 1);
}

// A path of `bytes` bytes under the folder, of names that are not there.
std::string long_missing_path(const std::string& folder, size_t bytes) {
    std::string path = folder;
    while (path.size() < bytes) path += "/" + std::string(std::min<size_t>(200, bytes - path.size() - 1), 'm');
    return path;
}

long lines_with(const std::string& text, const std::string& what) {
    long n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) n += line.find(what) != std::string::npos;
    return n;
}

}  // namespace

// Any program on the session bus may send the program messages, files of
// companion programs and Open calls as large as the bus takes (a
// gigabyte), while Preferences stands: 80 messages of 20 MB, 80 file
// blocks of 20 MB naming each a different file, 80 Opens of a 5 MB name.
// Each is refused where it arrives, before it is kept: past what the first
// cost the bus's library to receive, the program's peak resident memory
// grows by less than 50 MB, each call is answered at once,
// the user's Escape is taken (Preferences goes), and one short line on the
// standard error says what was refused. One request of the kind exactly as
// large as it holds, sent first, is taken: the line counts 80.
// Before, each waited whole (the file blocks twice: as their fold key too):
// 1.4 GB for the messages, past 4 GB for the file blocks with the Escape
// not taken, and a line of 320 MB naming the long names as not opened.
TEST_F(EditorWaitingRequests, AFloodOfLargeRequestsBehindADialogIsRefusedWhereItArrives) {
    [[maybe_unused]] const ReuseFreed reuseFreed;
    constexpr size_t kMB = size_t(1) << 20;
    enum class Sent { kMessage, kFileBlock, kName };
    const struct Row {
        const char* what;
        Sent sent;
        size_t most;  // as large as the kind holds: taken
        size_t size;  // each of the flood
        const char* said;
    } rows[] = {
        {"program messages", Sent::kMessage, 324, 20 * kMB,
         "80 program messages were refused: the largest held 20971520 bytes, and a message holds at most 324."},
        {"files of companion programs", Sent::kFileBlock, 4446, 20 * kMB,
         "80 files of companion programs were refused: the largest held 20971520 bytes, and a file's record and "
         "folder hold at most 4446."},
        {"Opens of long names", Sent::kName, 4095, 5 * kMB,
         "80 files handed over were refused: the largest held 5242880 bytes, and a path holds at most 4095."},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        [&] {
            const std::string folder = (dir.path() / ("row" + std::to_string(n++))).string();
            std::filesystem::create_directories(folder);
            const std::string errors = folder + "/errors.txt";
            if (!open_writing_errors(write_default_document(folder, "doc.korv", four_seconds), "doc.korv", errors))
                return;
            const Window dialog = preferences();
            ASSERT_TRUE(dialog);
            const long before = status_kb(pid, "VmRSS");
            // The blocks are one buffer, sent without a copy; the names
            // differ in their last bytes, so that none folds into another.
            std::vector<uint8_t> block(r.sent == Sent::kName ? 0 : r.size, 0);
            if (r.sent == Sent::kMessage) std::copy(std::begin("StoP"), std::end("StoP") - 1, block.begin());
            std::string longName = r.sent == Sent::kName ? long_missing_path(folder, r.size) : std::string();
            // The first as large as its kind holds (a record the reader
            // refuses, a missing name), then the flood, each call waiting
            // for its answer: the bytes go one call at a time.
            const auto request = [&](int k) -> GVariant* {
                const size_t size = k == 0 ? r.most : r.size;
                switch (r.sent) {
                case Sent::kMessage: return action_with_block("opcd", block, size);
                case Sent::kFileBlock:
                    name_file_block(&block, k == 0 ? std::string() : "f" + std::to_string(k) + ".korv");
                    return action_with_block("opcf", block, size);
                case Sent::kName: break;
                }
                if (k == 0) return open_parameters(long_missing_path(folder, size));
                const std::string number = std::to_string(k);
                std::copy(number.begin(), number.end(), longName.end() - 3);
                return open_parameters(longName);
            };
            double slowest = 0;
            long peak = 0, first = 0;
            for (int k = 0; k <= 80; ++k) {
                GVariant* parameters = request(k);
            double ms = 0;
                EXPECT_TRUE(call_and_wait(r.sent == Sent::kName ? "Open" : "ActivateAction", parameters, kBusCallMs, &ms))
                    << "call " << k << " not answered";
                slowest = std::max(slowest, ms);
                peak = status_kb(pid, "VmHWM") - before;
                if (k == 1) first = peak;
                // Past this the test has failed; more would only take the
                // machine's memory.
                if (peak > 2 * 1024 * 1024) break;
            }
            // The bus's library holds a few copies of a message while it
            // reads and parses it, before the program sees a byte of it:
            // what the first of the flood cost. The 79 after it add less
            // than 50 MB to the peak (each held whole would add its size).
            EXPECT_LT(peak - first, 50 * 1024) << "kB of peak resident memory grown past the first, " << first
                                               << " kB by the first";
            std::printf("[ LARGE FLOOD ] %s: peak resident memory grown by %ld kB (%ld kB by the first of them), "
                        "resident %ld kB more, slowest answer %.0f ms\n",
                        r.what, peak, first, status_kb(pid, "VmRSS") - before, slowest);
            ASSERT_TRUE(escape(dialog)) << "the Escape was not taken";
            EXPECT_TRUE(pump_until([&] { return text_of(errors).find(r.said) != std::string::npos; }))
                << text_of(errors).substr(0, 2000);
            const std::string said = text_of(errors);
            EXPECT_EQ(lines_with(said, "refused"), 1) << said.substr(0, 2000);
            // Short: no sent bytes in it (the one name at the bound, missing, is named).
            EXPECT_LT(said.size(), size_t(r.sent == Sent::kName ? 6000 : 1000)) << said.substr(0, 2000);
            std::printf("[ LARGE FLOOD ] %s: the standard error says (%zu bytes): %s\n", r.what, said.size(),
                        said.size() < 400 ? said.c_str() : (said.substr(0, 200) + "...").c_str());
            quit_to_the_end();
        }();
        end();
    }
}

// A file manager hands the program, by Open over the session bus, what it
// cannot open: a FIFO, /dev/zero, a folder named x.korv. The call is
// answered at once, while the alert about the file still stands unanswered,
// and the document window keeps its document's title under the alert.
// Before, the call was answered only once the user had answered the alert
// (a file manager's call timed out meanwhile), and the window's title was
// the refused file's name while the alert stood.
TEST_F(EditorWaitingRequests, AnOpenOfAFileThatCannotBeOpenedIsAnsweredBeforeItsAlert) {
    const std::string folder = dir.path().string();
    const std::string fifo = folder + "/pipe.korv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directories(folder + "/x.korv");
    const struct Row {
        const char* what;
        std::string path;
    } rows[] = {{"a FIFO", fifo}, {"/dev/zero", "/dev/zero"}, {"a folder named x.korv", folder + "/x.korv"}};
    ASSERT_TRUE(open(write_default_document(folder, "doc.korv", four_seconds), "doc.korv"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<Window> before = viewable_windows();
        double ms = 0;
        // No one answers the alert meanwhile: an answer that comes at all
        // came before the alert's.
        const bool answered = call_and_wait("Open", open_parameters(r.path), kBusCallMs, &ms);
        // The alert stands, unanswered, after the answer came.
        Window alert = 0;
        ASSERT_TRUE(pump_until([&] { return (alert = added_client(before, "Korvane")) != 0 && keyboard_in(alert); }))
            << "no alert";
        EXPECT_TRUE(answered) << "the Open was not answered before its alert (" << ms << " ms)";
        std::printf("[ OPEN ANSWERED ] %s: the Open answered in %.0f ms, its alert standing\n", r.what, ms);
        EXPECT_TRUE(client_titled("doc.korv")) << "the window's title is not its document's under the alert";
        Target alertKeys = x_window_target([alert] { return alert; }, "the alert");
        alertKeys.keys = true;
        ASSERT_TRUE(keys_until_seen(alertKeys, [] { xtest_key(XK_Return); }, [&] { return !viewable(alert); }));
        EXPECT_TRUE(pump_until([] { return client_titled("doc.korv") != 0; }));
    }
    quit_to_the_end();
}
