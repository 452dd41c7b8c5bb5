// Korvane itself on a virtual display and a session bus of its own: a plain
// start shows the splash and then "Untitled" (a structure preset); quitting writes the
// preferences; a start with a document opens it without a splash, and a
// second start hands its document to the running one. Its keys reach their
// commands, the menus follow the document, quitting a changed document asks
// first, and the window reopens where it was left. The program writes every
// command it gets, with the state word and key count after it, to the file
// named by KORVANE_COMMAND_LOG.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "editor/component_popups.h"
#include "editor/document_items.h"
#include "editor_window_driver.h"
#include "engine/core/menu_tables.h"
#include "engine/core/pm_input.h"
#include "engine/core/program_startup.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "test_paths.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/app_menus.h"
#include "ui/toolkit/cell_grid.h"
#include "window_acts.h"
#include "window_manager.h"
#include "xtest_input.h"

namespace {

constexpr const char* kId = "org.korvane.Korvane";

struct EditorProgram : ::testing::Test {
    TempFolder dir;
    std::string config = dir.file("config");

    // Apart from the documents: the probe beside the log writes a document
    // at every look, and a chooser whose folder changes while a name is
    // typed into it may drop the name.
    TempFolder logFolder;
    std::string log = logFolder.file("commands.log");
    // A wait that runs out says what the program's probe saw.
    WaitWitness probeSeen{[this] { return editor_gui::seen_by_probe(log); }};

    void SetUp() override {
        set_program_env("XDG_CONFIG_HOME", config);
        set_program_env("XDG_DATA_HOME", dir.file("data"));
        set_program_env("KORVANE_COMMAND_LOG", log);
    }
    // The programs a test started: one that a failed test leaves running
    // (held by a question, say) is ended, so that the next test's program
    // does not hand its files over to it.
    std::vector<GPid> started;

    void TearDown() override {
        if (program_running(kId)) {
            activate_action(kId, "quit", nullptr);
            pump_until([] { return !program_running(kId); });
        }
        end_started_programs(started);
        pump_until([] { return !program_running(kId); });
    }
    GPid start(const std::vector<std::string>& args) {
        const GPid pid = start_program(KORVANE_EDITOR_BINARY, args);
        started.push_back(pid);
        return pid;
    }
    static int wait_exit(GPid pid) { return wait_program_exit(pid); }
    static std::vector<uint8_t> bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }
    std::vector<uint8_t> prefs() const { return bytes(config + "/korvane/Korvane.prefs"); }
    // The command log's lines: "'code' state keys" or "number state keys".
    std::vector<std::string> commands() const {
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The commands logged, for a failure's message.
    std::string commands_text() const {
        std::string text;
        for (const std::string& line : commands()) text += (text.empty() ? "" : ", ") + line;
        return text;
    }
    bool logged(const std::string& line) const {
        const std::vector<std::string> all = commands();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    // The program's count of the keys its windows took (a chord's Control
    // press among them), for a counted act: Ctrl+B adds a keyframe each time.
    Counted keys_taken(long per = 1) const {
        return Counted{[this] { return editor_gui::probe_of(log).keyPresses; }, per};
    }
    // How many times the command of that code ("'undo'") is logged.
    size_t times_logged(const std::string& code) const {
        const std::vector<std::string> all = commands();
        return size_t(std::count_if(all.begin(), all.end(),
                                    [&](const std::string& line) { return line.rfind(code + " ", 0) == 0; }));
    }
    // A document of the default world, shaped by `shape` when given.
    std::string document(const std::string& name, void (*shape)(sfuncSystem*) = nullptr) const {
        const std::string path = write_default_document(dir.path().string(), name, shape);
        EXPECT_FALSE(path.empty());
        return path;
    }
};

// The splash's own timer ends it four seconds after it began, and it began
// after the program was started: the window comes no sooner, however long a
// loaded machine took to show the splash.
constexpr double kSplashSeconds = 4.0;

double seconds_since(gint64 start) { return double(g_get_monotonic_time() - start) / 1e6; }

// How the last splash went, as the program records it beside the command
// log: the seconds its own timer counted, and its limit (counted above the
// limit: the timer ended it). {-1, -1} while none is recorded.
std::pair<int, int> splash_went(const std::string& log) {
    std::ifstream in(log + ".splash");
    std::pair<int, int> last{-1, -1};
    for (int counted = 0, limit = 0; in >> counted >> limit;) last = {counted, limit};
    return last;
}

TEST_F(EditorProgram, APlainStartShowsTheSplashThenUntitledAndQuitKeepsThePreferences) {
    const gint64 started = g_get_monotonic_time();
    const GPid pid = start({});
    ASSERT_TRUE(pump_until([] { return window_titled("Korvane"); }));
    EXPECT_FALSE(window_titled("Untitled"));  // the window comes after the splash
    // The splash ends by itself.
    ASSERT_TRUE(pump_until([] { return window_titled("Untitled"); }));
    EXPECT_GE(seconds_since(started), kSplashSeconds - 0.01);
    EXPECT_EQ(splash_went(log), std::make_pair(5, 4));  // its timer's fifth second, past its four
    EXPECT_FALSE(window_titled("Korvane"));
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
    const std::vector<uint8_t> p = prefs();
    ASSERT_EQ(p.size(), 8860u);
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 2, 0x5C}));
    const int seed = p[470] << 8 | p[471];
    EXPECT_LT(seed, 7777);
}

// Escape, or a click on the picture, ends the splash before its own timer
// does: told by the seconds the splash's own timer counted when it went
// (the program's record), not by a clock outside that a loaded machine
// stretches. A try whose input the box took only after its timer ended it
// is tried again, until the house's ceiling (a guard only); when no try
// tells, the test fails, saying what each counted.
TEST_F(EditorProgram, EscapeOrAClickOnThePictureClosesTheSplashAtOnce) {
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "click" : "Escape");
        std::string seen;
        bool told = false;
        const gint64 guard = g_get_monotonic_time() + gint64(kWaitMs) * kWaitSlack * 1000;
        while (!told && (seen.empty() || g_get_monotonic_time() < guard)) {
            std::filesystem::remove(log + ".splash");
            const GPid pid = start({});
            ASSERT_TRUE(pump_until([&] { return window_titled("Korvane"); }));
            // The input once the splash stands, with the keyboard for a key,
            // again while it stands (one sent before its window took the
            // keyboard goes to none). Its own timer may end it first.
            const Target splash{titled_target("Korvane").look, !click, {}};
            const auto gone = [] { return !window_titled("Korvane"); };
            Stand stood;
            pump_until([&] { return gone() || wait_until_stands(splash, &stood, 1000); });
            if (!gone())
                act_until(splash, [&](const Box& b) { click ? xtest_click(b.midX(), b.midY()) : xtest_key(XK_Escape); },
                          gone);
            ASSERT_TRUE(pump_until([] { return window_titled("Untitled"); }));
            EXPECT_FALSE(window_titled("Korvane"));
            const auto [counted, limit] = splash_went(log);
            EXPECT_EQ(limit, 4);
            told = counted >= 0 && counted <= limit;
            seen += " " + std::to_string(counted) + " of " + std::to_string(limit) + " s;";
            EXPECT_TRUE(activate_action(kId, "quit", nullptr));
            EXPECT_EQ(wait_exit(pid), 0);
        }
        EXPECT_TRUE(told) << "the splash's own timer ended it at every try (seconds it counted:" << seen << ")";
    }
}

TEST_F(EditorProgram, StartedWithADocumentItOpensItAndASecondStartHandsItsOneOver) {
    const std::string a = document("a.korv"), b = document("b.korv");
    const GPid first = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
    EXPECT_FALSE(window_titled("Korvane"));  // no splash
    const GPid second = start({b});
    EXPECT_EQ(wait_exit(second), 0);
    EXPECT_TRUE(pump_until([] { return window_titled("b.korv"); }));
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(first), 0);
}

// A file handed over while a dialog waits for its answer waits for it, and
// a Quit asked from outside then ends the dialog as its Cancel would: the
// file opens once the dialog has gone, then the program ends. Run at once,
// the file was opened into the document under the animation set-up (whose
// Cancel then put the old tree back under the new file's name, for a save
// to write), and Quit closed the document under the dialog.
TEST_F(EditorProgram, AFileHandedOverWaitsForTheOpenDialogAndQuitFromOutsideEndsIt) {
    const std::string a = document("a.korv"), b = document("b.korv");
    const GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
    Stand seen;
    ASSERT_TRUE(wait_until_stands(titled_target("a.korv"), &seen));
    const size_t opened = commands().size();
    ASSERT_TRUE(keys_to("a.korv", [] { xtest_chord(XK_Control_L, XK_e); },
                        [] { return window_titled("Animation & Camera setup"); }));
    EXPECT_EQ(wait_exit(start({b})), 0);  // handed over: its message has been taken
    settle(300);  // a look after: nothing closes the dialog
    EXPECT_TRUE(window_titled("Animation & Camera setup"));
    EXPECT_TRUE(window_titled("a.korv"));
    EXPECT_EQ(commands().size(), opened);  // the dialog's command is logged once it ends
    // Quit: the dialog ends as Cancel, the file handed over opens, then the
    // program ends.
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
    const std::vector<std::string> all = commands();
    std::vector<std::string> codes;
    for (auto line = all.begin() + long(opened); line != all.end(); ++line) codes.push_back(line->substr(0, line->find(' ')));
    EXPECT_EQ(codes, (std::vector<std::string>{"1169", "501", "'ofsr'", "'quit'"}));
}

// Whether the menu item of the command is sensitive, as the running
// program exports it: 1, 0, or −1 when it has no such item.
int command_enabled(int32_t command) { return action_enabled(kId, command_action_name(command)); }

// Ctrl+Q in the window of that title until the save question comes up;
// the question, to answer.
Target quit_asks(const char* title, bool* asked) {
    const std::vector<Window> before = viewable_windows();
    *asked = keys_until_seen(titled_target(title), [] { xtest_chord(XK_Control_L, XK_q); },
                             [&] { return added_window(before) != 0; });
    return window_since(before);
}

// Waits until the window's place and size stay the same for half a second.
bool settled(const char* title) {
    XWindowAttributes last{};
    int same = 0;
    return pump_until([&] {
        XWindowAttributes now{};
        if (!find_window_titled(title, nullptr, &now)) return false;
        same = now.x == last.x && now.y == last.y && now.width == last.width && now.height == last.height ? same + 1 : 0;
        last = now;
        settle(100);
        return same >= 5;
    });
}

constexpr int32_t code(const char (&c)[5]) { return int32_t(fourcc(c)); }

TEST_F(EditorProgram, KeysReachTheirCommandsAndTheMenusFollowTheKeyframes) {
    const std::string a = document("a.korv");
    const std::vector<uint8_t> saved = bytes(a);
    const GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
    Stand seen;
    ASSERT_TRUE(wait_until_stands(titled_target("a.korv"), &seen));
    const size_t opened = commands().size();  // 501 and 'ofsr' of the start
    // Save Picture shows its options, then, on OK, asks where to save;
    // Escape cancels its chooser.
    ASSERT_TRUE(keys_to("a.korv", [] { xtest_chord(XK_Control_L, XK_j); }, [] { return window_titled("Save Picture"); }));
    // Return once the program runs the dialog (its probe, answered from the
    // dialog's loop, lists it): on a loaded machine the window showed well
    // before, and a Return then went nowhere.
    ASSERT_TRUE(pump_until([&] { return editor_gui::dialog_open(editor_gui::probe_of(log), "Save Picture"); }));
    ASSERT_TRUE(keys_to("Save Picture", [] { xtest_key(XK_Return); },
                        [] { return window_titled("Save PNG Picture as..."); }));
    // GTK's chooser fills its lists after it shows (Escape before that met a
    // GTK critical of its own): Escape once it stands with the keyboard.
    ASSERT_TRUE(answer("Save PNG Picture as...", XK_Escape, gone));
    // Ctrl+L (greyed) then the animation set-up, together until the set-up
    // shows: the greyed key reached the same window first. Escape closes it.
    ASSERT_TRUE(keys_to(
        "a.korv",
        [] {
            xtest_chord(XK_Control_L, XK_l);
            xtest_chord(XK_Control_L, XK_e);
        },
        [] { return window_titled("Animation & Camera setup"); }));
    ASSERT_TRUE(answer("Animation & Camera setup", XK_Escape, gone));
    ASSERT_TRUE(pump_until([&] { return commands().size() >= opened + 2; }));
    const std::vector<std::string> all = commands();
    const std::vector<std::string> keyed(all.begin() + long(opened), all.end());
    // Ctrl+L's Send to Lumivex is greyed: Lumivex is not installed here.
    EXPECT_EQ(keyed, (std::vector<std::string>{"'rndr' 3 0", "1169 3 0"}));
    // No keyframes: the items that need them are insensitive, and so are their keys.
    EXPECT_TRUE(pump_until([] { return command_enabled(1165) == 0 && command_enabled(1167) == 0; }));
    EXPECT_EQ(command_enabled(code("kf40")), 1);
    // Ctrl+I (insensitive) then Ctrl+B in one act, until the keyframe is
    // added: the insensitive key reached the window first, and did nothing.
    // Ctrl+B adds a keyframe each time: each act is given once, again only
    // where the program's count of the keys it took (a Control press each)
    // says it did not take it.
    ASSERT_TRUE(keys_counted(
        titled_target("a.korv"),
        [] {
            xtest_chord(XK_Control_L, XK_i);
            xtest_chord(XK_Control_L, XK_b);
        },
        [&] { return logged("'kf40' 4 1"); }, keys_taken(2)));
    EXPECT_FALSE(logged("1167 3 0"));
    ASSERT_TRUE(keys_counted(titled_target("*a.korv"), [] { xtest_chord(XK_Control_L, XK_b); },
                             [&] { return logged("'kf40' 4 2"); }, keys_taken(1)));
    // Two keyframes, as asked: none more.
    EXPECT_EQ(times_logged("'kf40'"), 2u) << commands_text();
    EXPECT_EQ(editor_gui::probe_of(log).keyCount, 2);
    EXPECT_TRUE(pump_until([] { return command_enabled(1165) == 1 && command_enabled(1167) == 1; }));

    // Changed since its last save: quitting asks. Cancel keeps it open.
    // The question takes the keyboard a moment after it shows (later on a
    // busy machine): its key is given once it holds it, again until it is
    // answered.
    bool asked = false;
    Target question = quit_asks("*a.korv", &asked);
    ASSERT_TRUE(asked);
    ASSERT_TRUE(keys_until_seen(question, [] { xtest_key(XK_Escape); }, [&] { return logged("'quit' 4 2"); }));
    EXPECT_TRUE(window_titled("*a.korv"));  // the title marks the changes
    EXPECT_TRUE(program_running(kId));
    // "Don't Save" quits and leaves the file as it was.
    question = quit_asks("*a.korv", &asked);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(keys_until_seen(question, [] { xtest_chord(XK_Alt_L, XK_n); }, [] { return !program_running(kId); }));
    EXPECT_EQ(wait_exit(pid), 0);
    EXPECT_EQ(bytes(a), saved);
}

// No outside program is named in the resources: both Send to items are
// greyed from the start, before any click or key brings the menus up to date.
TEST_F(EditorProgram, TheSendToItemsOfMissingProgramsAreGreyedFromTheStart) {
    const GPid pid = start({document("a.korv")});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
    EXPECT_TRUE(pump_until([] { return command_enabled(code("svtr")) == 0 && command_enabled(code("svqu")) == 0; }));
    EXPECT_EQ(command_enabled(code("save")), 1);
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
}

TEST_F(EditorProgram, SaveOnQuittingAChangedDocumentWritesItThenQuits) {
    const std::string a = document("a.korv");
    const std::vector<uint8_t> saved = bytes(a);
    const GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
    ASSERT_TRUE(keys_counted(titled_target("a.korv"), [] { xtest_chord(XK_Control_L, XK_b); },
                             [&] { return logged("'kf40' 4 1"); }, keys_taken()));
    bool asked = false;
    const Target question = quit_asks("*a.korv", &asked);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(keys_until_seen(question, [] { xtest_key(XK_Return); }, [] { return !program_running(kId); }));
    EXPECT_EQ(wait_exit(pid), 0);
    EXPECT_NE(bytes(a), saved);  // now with its keyframe
}

TEST_F(EditorProgram, EachOpenedDocumentIsARecentItem) {
    const std::string a = document("a.korv"), b = document("b.korv"), c = document("c.korv");
    const GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
    for (const std::string& next : {b, c}) EXPECT_EQ(wait_exit(start({next})), 0);
    ASSERT_TRUE(pump_until([] { return window_titled("c.korv"); }));
    for (int32_t n = 0; n < 3; ++n) EXPECT_TRUE(pump_until([&] { return command_enabled(888000 + n) == 1; })) << n;
    EXPECT_EQ(command_enabled(888003), -1);
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
}

// Whether the menu item of the command carries a state (a check box), as
// the running program exports it.
bool command_has_state(int32_t command) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    const std::string name = command_action_name(command);
    GVariant* answer = g_dbus_connection_call_sync(bus, kId, "/org/korvane/Korvane", "org.gtk.Actions", "Describe",
                                                   g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("((bgav))"),
                                                   G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusCallMs, nullptr, nullptr);
    g_object_unref(bus);
    if (!answer) return false;
    GVariant* state = nullptr;
    g_variant_get(answer, "((bg@av))", nullptr, nullptr, &state);
    const bool has = state && g_variant_n_children(state) > 0;
    if (state) g_variant_unref(state);
    g_variant_unref(answer);
    return has;
}

TEST_F(EditorProgram, EachOpenedDocumentIsAPlainRecentItemAtOnce) {
    const std::string a = document("a.korv"), b = document("b.korv");
    const GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
    EXPECT_EQ(wait_exit(start({b})), 0);
    ASSERT_TRUE(pump_until([] { return window_titled("b.korv"); }));
    for (int32_t n = 0; n < 2; ++n) {
        EXPECT_TRUE(pump_until([&] { return command_enabled(888000 + n) == 1; })) << n;
        EXPECT_FALSE(command_has_state(888000 + n)) << n;  // no check box
    }
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
}

TEST_F(EditorProgram, AWindowMovedAndResizedReopensSo) {
    const std::string a = document("a.korv");
    GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
    Window w = 0;
    ASSERT_TRUE(find_window_titled("a.korv", &w));
    // Once the window has made room for its menu bar.
    ASSERT_TRUE(settled("a.korv"));
    XWindowAttributes before{};
    ASSERT_TRUE(find_window_titled("a.korv", nullptr, &before));
    // How far down the window its help line lies, which its height sets.
    const int helpBefore = editor_gui::probe_of(log).items[kItemHelpLine].top - before.y;
    XMoveResizeWindow(xtest_display(), w, 150, 120, 1400, 800);
    XSync(xtest_display(), False);
    XWindowAttributes moved{};
    ASSERT_TRUE(pump_until([&] {
        return find_window_titled("a.korv", nullptr, &moved) && moved.x == 150 && moved.y == 120 && moved.width == 1400 &&
               moved.height == 800;
    }));
    // The program has the new place once it has laid the window out at its
    // new height (the help line runs along the window's foot; the probe
    // gives it on the screen, where the server puts the window): a Quit
    // before that, on a loaded machine, kept the old place.
    ASSERT_TRUE(pump_until([&] {
        const Box help = editor_gui::probe_of(log).items[kItemHelpLine];
        return help.height() > 0 && help.top - moved.y != helpBefore;
    })) << "the window was not laid out at its new size";
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);

    pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
    ASSERT_TRUE(settled("a.korv"));
    XWindowAttributes again{};
    ASSERT_TRUE(find_window_titled("a.korv", nullptr, &again));
    EXPECT_EQ(again.x, moved.x);
    EXPECT_EQ(again.y, moved.y);
    EXPECT_EQ(again.width, moved.width);
    EXPECT_EQ(again.height, moved.height);
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
}

TEST_F(EditorProgram, SaveAsksForANameOnceThenSavesInPlaceAndOpenReadsTheChosenFile) {
    const GPid pid = start({});
    ASSERT_TRUE(pump_until([] { return window_titled("Korvane"); }));
    // The splash ends by its own timer (Escape, which may come after it, is
    // another test's).
    ASSERT_TRUE(pump_until([] { return window_titled("Untitled") && !window_titled("Korvane"); }));
    // A new document: Ctrl+S asks where, through the chooser.
    ASSERT_TRUE(keys_to("Untitled", [] { xtest_chord(XK_Control_L, XK_s); },
                        [] { return window_titled("Save Korvane system as..."); }));
    ASSERT_TRUE(editor_gui::name_in_chooser(log, "Save Korvane system as...", dir.file("n.korv")));
    ASSERT_TRUE(editor_gui::return_until_gone(log, "Save Korvane system as..."));
    ASSERT_TRUE(pump_until([] { return window_titled("n.korv"); }));
    EXPECT_TRUE(logged("'save' 3 0"));
    const std::vector<uint8_t> first = bytes(dir.file("n.korv"));
    EXPECT_FALSE(first.empty());
    // A keyframe added, Ctrl+S: written in place, no chooser.
    ASSERT_TRUE(keys_counted(titled_target("n.korv"), [] { xtest_chord(XK_Control_L, XK_b); },
                             [&] { return logged("'kf40' 4 1"); }, keys_taken()));
    ASSERT_TRUE(keys_to("*n.korv", [] { xtest_chord(XK_Control_L, XK_s); },
                        [&] { return logged("'save' 3 1") && bytes(dir.file("n.korv")) != first; }));
    EXPECT_FALSE(window_titled("Save Korvane system as..."));
    // Ctrl+O, a path, Return: the document opens, first of the recent files;
    // Ctrl+O and Escape change nothing.
    const std::string a = document("a.korv");
    ASSERT_TRUE(keys_to("n.korv", [] { xtest_chord(XK_Control_L, XK_o); }, [] { return window_titled("Open ..."); }));
    ASSERT_TRUE(editor_gui::path_in_chooser(log, "Open ...", a));
    ASSERT_TRUE(editor_gui::return_until_gone(log, "Open ..."));
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
    EXPECT_TRUE(pump_until([] { return command_enabled(888000) == 1 && command_enabled(888001) == 1; }));
    ASSERT_TRUE(keys_to("a.korv", [] { xtest_chord(XK_Control_L, XK_o); }, [] { return window_titled("Open ..."); }));
    ASSERT_TRUE(answer("Open ...", XK_Escape, gone));
    EXPECT_TRUE(window_titled("a.korv"));
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
}

// File > New over a saved and changed document: once its changes are
// dropped, an untitled document without keys; its first save is offered
// under its own name beside the old document, which stays as it was.
TEST_F(EditorProgram, NewGivesAnUntitledDocumentWhoseSaveNeverProposesTheOldName) {
    const std::string a = document("a.korv");
    const std::vector<uint8_t> saved = bytes(a);
    const GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
    ASSERT_TRUE(keys_counted(titled_target("a.korv"), [] { xtest_chord(XK_Control_L, XK_b); },
                             [&] { return logged("'kf40' 4 1"); }, keys_taken()));
    const std::vector<Window> before = viewable_windows();
    ASSERT_TRUE(keys_to("*a.korv", [] { xtest_chord(XK_Control_L, XK_n); }, [&] { return added_window(before) != 0; }));
    // Don't Save, once the question holds the keyboard, again until it has
    // taken it.
    ASSERT_TRUE(keys_until_seen(window_since(before), [] { xtest_chord(XK_Alt_L, XK_n); },
                                [] { return window_titled("Untitled"); }));
    EXPECT_TRUE(pump_until([&] { return logged("' new' 1 0"); }));
    ASSERT_TRUE(keys_to("Untitled", [] { xtest_chord(XK_Control_L, XK_s); },
                        [] { return window_titled("Save Korvane system as..."); }));
    ASSERT_TRUE(keys_to("Save Korvane system as...", [] { xtest_key(XK_Return); },
                        [] { return window_titled("Untitled.korv"); }));
    EXPECT_EQ(bytes(a), saved);
    EXPECT_FALSE(bytes(dir.file("Untitled.korv")).empty());
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
}

}  // namespace

namespace {

// The root screenshot of a rectangle: its pixels as 0xRRGGBB, row by row.
struct Shot {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> px;
    Shot(int x0, int y0, int w, int h) : x(x0), y(y0), width(w), height(h), px(size_t(w) * size_t(h)) {
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x0, y0, w, h);
        if (!shot) return;
        const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
        const guchar* base = gdk_pixbuf_get_pixels(shot);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const guchar* p = base + j * stride + i * channels;
                px[size_t(j) * size_t(w) + size_t(i)] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            }
        g_object_unref(shot);
    }
    uint32_t at(int sx, int sy) const {
        const int i = sx - x, j = sy - y;
        return i < 0 || j < 0 || i >= width || j >= height ? 0xFFFFFFFFu : px[size_t(j) * size_t(width) + size_t(i)];
    }
};

bool green(uint32_t p) {
    const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
    return p != 0xFFFFFFFFu && g > r + 80 && g > b + 80;
}

// The middle of the green (selected) icon below the matrix row of the tree
// view, in screen pixels; false when none shows.
bool selected_icon(const Shot& s, int cx, int top, int* x, int* y) {
    long sx = 0, sy = 0, n = 0;
    for (int j = top; j < top + 320; ++j)
        for (int i = cx - 60; i < cx + 60; ++i)
            if (green(s.at(i, j))) sx += i, sy += j, ++n;
    if (n < 100) return false;
    *x = int(sx / n), *y = int(sy / n);
    return true;
}

// Finds the tree view's selected icon in the window: the matrix row's
// centre line and the icon's middle.
bool find_selected(const XWindowAttributes& win, int* cx, int* rowY, int* gx, int* gy) {
    const Shot shot(win.x, win.y, win.width, win.height);
    for (int j = win.y; j < win.y + win.height; ++j)
        for (int i = win.x; i < win.x + win.width - 8 * 17; ++i) {
            bool row = shot.at(i - 17, j) != 0x404040u;
            for (int k = 0; k < 8 && row; ++k) row = shot.at(i + 17 * k, j) == 0x404040u;
            if (!row) continue;
            *cx = i + 42, *rowY = j;
            return selected_icon(shot, *cx, j + 10, gx, gy);
        }
    return false;
}

// A f21 on X and Y feeding an f11 on the output row.
void two_nodes(sfuncSystem* w) {
    w->count = 2;
    setFunc(&w->nodes[0], kF21, 0, 0);
    setFunc(&w->nodes[1], kF11, 0, 0);
    w->nodes[0].level = 0, w->nodes[1].level = 1;
    w->nodes[0].column = w->nodes[1].column = 0;
    for (gfunc& n : w->nodes) {
        for (gfunc*& f : n.fathers) f = nullptr;
        for (int16_t& sel : n.selectors) sel = 0;
    }
    w->nodes[0].selectors[0] = 6, w->nodes[0].selectors[1] = 7;
    w->nodes[1].fathers[0] = &w->nodes[0];
    w->nodes[1].selectors[0] = 1;
    w->outputLevel = 1;
    arb_ServiceChanges(w, 1);
}

// The editor on a document, its window and its tree view's selected node.
struct TreeViewPlace {
    GPid pid = 0;
    XWindowAttributes win{};
    int cx = 0, rowY = 0, gx = 0, gy = 0;
};
::testing::AssertionResult open_tree_view(const std::string& path, const char* title, TreeViewPlace* v) {
    v->pid = start_program(KORVANE_EDITOR_BINARY, {path});
    if (!pump_until([&] { return window_titled(title); })) return ::testing::AssertionFailure() << "no window";
    // Once the window has made room for its menu bar and drawn its tree view.
    if (!settled(title)) return ::testing::AssertionFailure() << "the window kept moving";
    if (!pump_until([&] {
            return find_window_titled(title, nullptr, &v->win) && find_selected(v->win, &v->cx, &v->rowY, &v->gx, &v->gy);
        }))
        return ::testing::AssertionFailure() << "no tree view with a selected node";
    return ::testing::AssertionSuccess();
}

}  // namespace

// The tree view in the window: clicking the other node of a two-node
// document tints it green and leaves the one selected before plain.
TEST_F(EditorProgram, ClickingTheOtherNodeSelectsItInTheTreeView) {
    const std::string a = document("a.korv", two_nodes);
    TreeViewPlace v;
    ASSERT_TRUE(open_tree_view(a, "a.korv", &v));
    const XWindowAttributes& win = v.win;
    const int cx = v.cx, rowY = v.rowY, gx = v.gx, gy = v.gy;
    const GPid pid = v.pid;
    const Shot before(win.x, win.y, win.width, win.height);
    // The other node lies one row (42 pixels) above or below, same column.
    const bool above = !green(before.at(gx, gy - 42)) && before.at(gx, gy - 42) != before.at(gx - 40, gy - 42);
    const int ox = gx, oy = above ? gy - 42 : gy + 42;
    // The program redraws the view in its own time.
    int nx = 0, ny = 0;
    bool oldPlain = false;
    const auto selected = [&] {
        const Shot after(win.x, win.y, win.width, win.height);
        oldPlain = !green(after.at(gx, gy));
        return selected_icon(after, cx, rowY + 10, &nx, &ny) && std::abs(nx - ox) <= 3 && std::abs(ny - oy) <= 3 &&
               oldPlain;
    };
    click_until_seen(window_over(ox, oy, "a.korv", [=](const Box&) { return Box{oy - 10, ox - 10, oy + 10, ox + 10}; }),
                     selected);
    EXPECT_LE(std::abs(nx - ox), 3);
    EXPECT_LE(std::abs(ny - oy), 3);
    EXPECT_TRUE(oldPlain);
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
}

namespace {

// The component of node k of the document file, read into the world the
// test made its document with.
int16_t saved_id(const std::string& path, int k) {
    sfuncSystem* world = gKorvaneWorld;
    const FSRef file{path};
    if (!world) return -1;
    if (arb_READ(world, &file, 0, 0, nullptr) != 1) return -1;
    return world->nodes[k].id;
}

}  // namespace

// Holding the button on the selected node lists its family's components;
// releasing on an entry rebinds the node, and Undo brings the old one back.
TEST_F(EditorProgram, HoldingOnTheSelectedNodePicksAComponent) {
    const std::string a = document("a.korv", two_nodes);
    TreeViewPlace v;
    ASSERT_TRUE(open_tree_view(a, "a.korv", &v));
    const int rowY = v.rowY, gx = v.gx, gy = v.gy;
    const GPid pid = v.pid;
    // The list opens beside the press in as many columns of 182 × 18
    // entries as the screen's height asks, the menu's components without
    // its separators, then the two compiled-tree entries.
    const MenuTable& menu = *family_table(kF11)->menu;
    std::vector<int16_t> components;
    for (short p = 0; p < menu.length; ++p)
        if (menu_choice(menu, p) >= 0) components.push_back(menu_choice(menu, p));
    const short entries = short(components.size() + 2);
    const short mode = list_grid_mode(entries, 18, short(gdk_window_get_height(gdk_get_default_root_window())));
    EXPECT_EQ(mode, 3);
    BoxArray grid{};
    Point size{};
    Get_AutoBoxmatrix(&size, &grid, mode, entries, 182, 18);
    Rect cell{};
    Get_matrixBox(&cell, &grid, 2);
    const int16_t picked = components[2];
    const int node = gy > rowY + 60 ? 1 : 0;
    // Pressed once, on the window standing: the press is held.
    const Target window =
        window_over(gx, gy, "a.korv", [=](const Box&) { return Box{gy - 10, gx - 10, gy + 10, gx + 10}; });
    Stand stands;
    ASSERT_TRUE(wait_until_stands(window, &stands));
    xtest_move(gx, gy);
    xtest_button(1, true);
    XWindowAttributes list{};
    Window listWindow = 0;
    ASSERT_TRUE(pump_until([&] {
        return any_toplevel([&](Window w, const XWindowAttributes& a) {
            if (a.width != size.h + 3 || a.height != size.v + 3) return false;
            list = a;
            listWindow = w;
            return true;
        });
    })) << "no list of " << size.h + 3 << " x " << size.v + 3;
    EXPECT_LE(list.y + list.height, gdk_window_get_height(gdk_get_default_root_window()));
    // Released over the entry once the list stands drawn.
    ASSERT_TRUE(wait_until_stands(x_window_target([listWindow] { return listWindow; }, "the list"), &stands));
    xtest_move(list.x + (cell.left + cell.right) / 2, list.y + (cell.top + cell.bottom) / 2);
    settle(200);
    xtest_button(1, false);
    EXPECT_TRUE(keys_until_seen(window, [] { xtest_chord(XK_Control_L, XK_s); },
                                [&] { return saved_id(a, node) == picked; }))
        << saved_id(a, node) << " " << picked << "; commands: " << commands_text();
    const size_t undone = times_logged("'undo'");
    ASSERT_TRUE(keys_until_seen(window, [] { xtest_chord(XK_Control_L, XK_z); },
                                [&] { return times_logged("'undo'") > undone; }))
        << commands_text();
    EXPECT_TRUE(keys_until_seen(window, [] { xtest_chord(XK_Control_L, XK_s); }, [&] { return saved_id(a, node) == 0; }))
        << saved_id(a, node) << "; commands: " << commands_text();
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
}

namespace {

// A picture component whose slots 0 and 2 name the same picture, which is
// not beside the document (nor anywhere the editor looks).
void moved_picture_input(sfuncSystem* w) {
    arb_presetinit(w, kF21, 30);
    w->nodes[0].slot = 0;
    for (int slot : {0, 2}) {
        w->inputs[slot].kind = kKindOwnedPicture;
        w->inputs[slot].frameCount = 0;
        HFS_2_PSTRING("moved-away.png", w->inputs[slot].name);
    }
    arb_ServiceChanges(w, 1);
}

}  // namespace

// Opening a document whose picture input moved: the editor asks where it
// is, once for the two slots that name it; Cancel opens the document with
// the default picture in their place.
TEST_F(EditorProgram, AMovedPictureInputIsAskedForOnce) {
    const std::string a = document("a.korv", moved_picture_input);
    const GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("Where is moved-away.png?"); }));
    // Its Cancel's answer: the document opens.
    ASSERT_TRUE(answer("Where is moved-away.png?", XK_Escape, opens("a.korv")));
    // The title follows the whole read: every question was asked by then.
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
    // The program's alert says the input is missing; Return answers it.
    ASSERT_TRUE(pump_until([] { return window_titled("Korvane"); }));
    ASSERT_TRUE(answer("Korvane", XK_Return, gone));
    // The cancelled question goes away and is not asked again.
    EXPECT_TRUE(pump_until([] { return !window_titled("Where is moved-away.png?"); }));
    settle(500);  // a look after: it does not come back
    EXPECT_FALSE(window_titled("Where is moved-away.png?"));
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
}

// The same document, its question cancelled, then changed and saved in
// place: both slots still name the picture, and the document read once the
// picture is back shows it in both (the default picture stood in for it
// only while it was away).
TEST_F(EditorProgram, ASaveAfterTheQuestionForAMovedPictureWasCancelledKeepsItsName) {
    const std::string a = document("a.korv", moved_picture_input);
    const std::vector<uint8_t> before = bytes(a);
    const GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("Where is moved-away.png?"); }));
    // Its Cancel's answer: the document opens.
    ASSERT_TRUE(answer("Where is moved-away.png?", XK_Escape, opens("a.korv")));
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
    // The program's alert says the input is missing; Return answers it.
    ASSERT_TRUE(pump_until([] { return window_titled("Korvane"); }));
    ASSERT_TRUE(answer("Korvane", XK_Return, gone));
    // A keyframe added, Ctrl+S: written in place.
    ASSERT_TRUE(keys_counted(titled_target("a.korv"), [] { xtest_chord(XK_Control_L, XK_b); },
                             [&] { return logged("'kf40' 4 1"); }, keys_taken()));
    ASSERT_TRUE(keys_to("*a.korv", [] { xtest_chord(XK_Control_L, XK_s); },
                        [&] { return logged("'save' 3 1") && bytes(a) != before; }));
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);

    std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png", dir.file("moved-away.png"));
    sfuncSystem* w = gKorvaneWorld;
    ASSERT_NE(w, nullptr);
    // The slots the test document was made with show the default picture,
    // which they do not own.
    for (int slot : {0, 2}) w->inputs[slot].kind = kKindBorrowedPicture;
    const FSRef saved{a};
    ASSERT_EQ(arb_READ(w, &saved, 1, 1, nullptr), 1);
    for (int slot : {0, 2}) {
        SCOPED_TRACE(slot);
        std::string name;
        PSTRING_2_HFS(w->inputs[slot].name, &name);
        EXPECT_EQ(w->inputs[slot].kind, kKindOwnedPicture);
        EXPECT_EQ(name, "moved-away.png");
        EXPECT_EQ(w->inputs[slot].file.path(), dir.file("moved-away.png"));
    }
}

// Quit asked from outside (as a desktop session does) while the question
// of a moved input is open: the question is answered Cancel and the
// program ends, its chooser with it.
TEST_F(EditorProgram, QuitFromOutsideWhileAMovedInputIsAskedForEndsTheProgram) {
    const std::string a = document("a.korv", moved_picture_input);
    const GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("Where is moved-away.png?"); }));
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
    EXPECT_FALSE(window_titled("Where is moved-away.png?"));
}

namespace {

}  // namespace

// The menus a modifier-click on the selected node opens (Option: the
// replacement menu; Control, which is Super here: the family pop-up) also
// open from the Edit menu's keys: the same pop-up, and Escape leaves the
// document as it was.
TEST_F(EditorProgram, TheNodeMenusOfModifierClicksOpenFromTheirKeys) {
    const std::string a = document("a.korv", two_nodes);
    const std::vector<uint8_t> saved = bytes(a);
    TreeViewPlace v;
    ASSERT_TRUE(open_tree_view(a, "a.korv", &v));
    struct Row {
        const char* what;
        KeySym modifier;
        KeySym key;
    } rows[] = {
        {"Option-click, Ctrl+K: the replacement menu", XK_Alt_L, XK_k},
        {"Control-click, Ctrl+U: the family pop-up", XK_Super_L, XK_u},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<Window> before = viewable_windows();
        // The pop-up come up: it holds the keyboard's grab wherever the
        // pointer is, which must stay off it while the button is held.
        // (A window off the screen, a toolkit's helper, is none.)
        const auto shown = [before] {
            Window top = 0;
            any_toplevel([&](Window w, const XWindowAttributes& a) {
                if (std::find(before.begin(), before.end(), w) == before.end() && a.x + a.width > 0 && a.y + a.height > 0)
                    top = w;
                return false;
            });
            return top;
        };
        const Target popUp = x_window_target(shown, "the pop-up");
        const auto closed = [&] { return shown() == 0; };
        // Pressed once, on the window standing: the press is held.
        Stand stands;
        ASSERT_TRUE(wait_until_stands(
            window_over(v.gx, v.gy, "a.korv", [&](const Box&) { return Box{v.gy - 10, v.gx - 10, v.gy + 10, v.gx + 10}; }),
            &stands));
        xtest_move(v.gx, v.gy);
        xtest_hold_key(r.modifier, true);
        xtest_button(1, true);
        XWindowAttributes byClick{};
        const bool clicked = pump_until([&] { return new_window(before, &byClick); });
        xtest_hold_key(r.modifier, false);
        EXPECT_TRUE(act_until(popUp, [](const Box&) { xtest_key(XK_Escape); }, closed));
        xtest_button(1, false);
        ASSERT_TRUE(clicked);
        XWindowAttributes byKey{};
        ASSERT_TRUE(keys_to("a.korv", [&] { xtest_chord(XK_Control_L, r.key); },
                            [&] { return new_window(before, &byKey); }));
        EXPECT_EQ(byKey.width, byClick.width);
        EXPECT_EQ(byKey.height, byClick.height);
        ASSERT_TRUE(act_until(popUp, [](const Box&) { xtest_key(XK_Escape); }, closed));
    }
    EXPECT_TRUE(window_titled("a.korv"));  // unchanged: no "*"
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(v.pid), 0);
    EXPECT_EQ(bytes(a), saved);
}
