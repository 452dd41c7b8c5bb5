// Korvane on a document whose renders take minutes (legal, its work
// multiplies), run as a user runs it under a window manager, with no test
// switch: the set-up dialogs of the exports paint and answer at once while
// their previews render, a movie export shows its band with its Cancel as
// soon as its first frame begins and answers Quit, the close box and Cancel
// during that frame, and what opening it left out is told at once.
// Observed through the windows, the bus, the processor time and the files.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "editor/doc_pictures.h"
#include "platform/four_char_code.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "user_run_fixture.h"
#include "screen_boxes.h"
#include "test_paths.h"
#include "treefiles/document_settings.h"
#include "ui/toolkit/app_menus.h"
#include "ui/toolkit/export_progress.h"
#include "window_acts.h"
#include "window_manager.h"
#include "xtest_input.h"

namespace {

constexpr const char* kId = "org.korvane.Korvane";

// The program answers while it renders, between blocks (a fraction of a
// second each, several times that on a loaded machine): told by what it
// shows while the render still runs (rendering() after the answer), not by
// how soon. A program that answered only after the render (minutes, past
// the house's ceiling of every wait) runs the wait out, which says what the
// screen held.

// The program renders: over a second it takes a fifth of a processor at
// least (a resting one takes a few hundredths).
bool rendering(GPid pid) { return busy_over_a_second(pid) > 0.2; }



// The place and size on the screen of the client window of that title
// (under the frame the window manager gives it); false when none shows.
bool client_place(const char* title, XWindowAttributes* out) {
    return window_place(client_titled(title), out, &out->x, &out->y);
}

// Return in the question come up since `before`, once it holds the
// keyboard, until `answered` holds.
template <class Answered>
bool answer_question_return(const std::vector<Window>& before, Answered answered) {
    return answer_question(before, [] { xtest_key(XK_Return); }, answered);
}

// Asks the window of that title to close, as its close box does.
bool ask_to_close(const char* title) {
    const Window w = client_titled(title);
    if (w) ask_window_to_close(w);
    return w != 0;
}


// Sends the program a message as a companion program does (its "opcd"
// action, the command's four bytes) and waits for the bus's answer; false
// when none came.
bool message_answered(const char (&command)[5]) {
    return activate_action(kId, "opcd", g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, command, 4, 1));
}

// What the screen shows in the window: more than the window's own colour
// (the items, their texts and frames). A window the program does not draw
// shows one colour, or what was under it.
bool shows_its_items(const XWindowAttributes& a) {
    const Rgb shot = screenshot(Box{a.y, a.x, a.y + a.height, a.x + a.width});
    std::set<uint32_t> colours;
    for (size_t k = 0; k + 2 < shot.size() && colours.size() < 64; k += 3)
        colours.insert(uint32_t(shot[k]) << 16 | uint32_t(shot[k + 1]) << 8 | shot[k + 2]);
    return colours.size() >= 64;
}

struct EditorSlowDocument : UserRunFixture {
    EditorSlowDocument() : UserRunFixture(kId) {}
    // The slow document in a folder of its own, its picture input beside it.
    std::string slow_document(const std::string& folder) const {
        const std::filesystem::path to = dir.path() / folder;
        std::filesystem::create_directories(to);
        std::filesystem::copy_file(std::string(KORVANE_TEST_FIXTURES) + "/hostile/multiplying-holders.korv",
                                   to / "slow.korv");
        std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png", to / "picture.png");
        return (to / "slow.korv").string();
    }
    // The program on the document, its window standing with the keyboard
    // and the pointer over it.
    void open(const std::string& path) {
        pid = start_program(KORVANE_EDITOR_BINARY, {path});
        XWindowAttributes a{};
        ASSERT_TRUE(pump_until([&] { return client_place("slow.korv", &a); }));
        xtest_move(a.x + a.width / 2, a.y + a.height / 2);
        Stand seen;
        Target window = x_window_target([] { return client_titled("slow.korv"); }, "slow.korv");
        window.keys = true;
        ASSERT_TRUE(wait_until_stands(window, &seen));
    }
    // The program's exit status once it ends (−1 when it did not).
    int exit_status() {
        int status = -1;
        if (!pump_until([&] { return waitpid(pid, &status, WNOHANG) == pid; })) return -1;
        pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Answers what the program asks as a user who wants it to end without
    // saving (Don't Save where it is offered, else the default button),
    // until it ends; false when it runs on.
    bool end_without_saving(const std::vector<Window>& before, bool quit = false) {
        if (quit) start_action(kId, "quit");
        return pump_until([&] {
            if (!program_running(kId)) return true;
            if (const Window asked = question_since(before)) {
                XWindowAttributes a{};
                int x = 0, y = 0;
                if (window_place(asked, &a, &x, &y)) xtest_move(x + a.width / 2, y + a.height / 2);
                chord(XK_Alt_L, XK_n);
                if (!pump_until([&] { return !on_screen(asked); }, 1500)) xtest_key(XK_Return);
                pump_until([&] { return !on_screen(asked); }, 3000);
            }
            return false;
        });
    }
    std::set<std::string> files(const std::string& folder) const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path() / folder))
            out.insert(e.path().filename().string());
        return out;
    }
};

// Movie → Export Movie (1280 × 720) → OK → its chooser → Compression
// Settings → OK, on the slow document: the band with its Cancel shows while
// the first frame renders, and the export answers as any export does while
// that frame renders: Quit and the close box ask whether to stop it, yes
// ends the program; Cancel stops it and says so. Nothing is left beside the
// document either way. Before, the band waited for the first frame (hours
// at that size), and nothing was answered meanwhile.
TEST_F(EditorSlowDocument, AMovieShowsItsBandAtOnceAndAnswersDuringItsFirstFrame) {
    enum class Stop { kQuit, kCloseBox, kCancel };
    struct Row {
        const char* what;
        Stop stop;
    } rows[] = {{"Cancel", Stop::kCancel}, {"Quit", Stop::kQuit}, {"the close box", Stop::kCloseBox}};
    const ProgressSize shown = progress_size(1280, 720);
    const Rect band = export_progress_window(shown.width, shown.height);
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string folder = "movie" + std::to_string(n++);
        open(slow_document(folder));
        if (HasFatalFailure()) return;
        const std::set<std::string> before = files(folder);
        start_action(kId, command_action_name(int32_t(fourcc("rndM"))).c_str());
        // A run's first movie asks for its compression: its OK by its key
        // (Return would open its list of codecs).
        const char* compression = "Compression Settings";
        ASSERT_TRUE(answer("Export Movie", XK_Return, opens("Save Movie as...")));
        ASSERT_TRUE(answer("Save Movie as...", XK_Return, opens(compression)));
        ASSERT_TRUE(pump_until([&] { return client_titled(compression) != 0; }));
        const std::vector<Window> asked = viewable_windows();
        ASSERT_TRUE(answer_keys(compression, [] { xtest_chord(XK_Alt_L, XK_o); },
                                [&](Window w) { return gone(w) && added_window(asked) != 0; }))
            << "the compression dialog stood: the program took no events";
        // The band, while the first frame renders.
        XWindowAttributes progress{};
        const bool bandShown = pump_until(
            [&] { return added_window(asked, &progress) && progress.width >= band.right && progress.height >= band.bottom; });
        ASSERT_TRUE(bandShown) << "no band after the compression's OK";
        EXPECT_TRUE(rendering(pid));
        const Window bandWindow = added_window(asked);
        const std::vector<Window> exporting = viewable_windows();
        switch (r.stop) {
        case Stop::kQuit: start_action(kId, "quit"); break;
        case Stop::kCloseBox: ask_to_close("slow.korv"); break;
        case Stop::kCancel: {
            // The band's Cancel: the right end of its bottom line, found
            // anew at each try (the window manager may place the band after
            // it shows), clicked until the band answers (a loaded machine
            // may show the band a moment before it takes a click).
            const Target cancel = x_window_target([&] { return added_window(asked); }, "the band", [](const Box& b) {
                return Box{b.bottom - kProgressBandHeight, b.right - kProgressCancelWidth, b.bottom, b.right};
            });
            ASSERT_TRUE(click_until_seen(cancel, [&] { return question_since(exporting) != 0; }))
                << "the band's Cancel was not answered";
            break;
        }
        }
        // The question (stop the export?), or the message that it stopped,
        // answered by its default button.
        ASSERT_TRUE(pump_until([&] { return question_since(exporting) != 0; })) << "nothing answered";
        // Its answer: it has gone, and the export with its band.
        ASSERT_TRUE(answer_question_return(exporting, [&](Window w) { return gone(w) && !on_screen(bandWindow); }));
        // The export's dialog gave the document the movie's frame rate: its
        // changes are not saved.
        EXPECT_TRUE(end_without_saving(exporting, r.stop == Stop::kCancel));
        EXPECT_EQ(exit_status(), 0);
        EXPECT_EQ(files(folder), before) << "left beside the document";
        end();
    }
}

// Save Picture, Batch Save Picture and Export Movie on the slow document:
// each dialog shows its items within moments of its command, answers a
// program message while its still renders, and takes Escape, Return (OK),
// its close box and a Quit at once (the Quit ends it as its Cancel would,
// as it does any dialog, and then the program). Before, each stood blank,
// answering nothing, until its still had rendered.
TEST_F(EditorSlowDocument, TheExportDialogsPaintAndAnswerWhileTheirStillsRender) {
    enum class End { kEscape, kReturn, kCloseBox, kQuit };
    struct Row {
        const char* what;
        int32_t command;
        const char* dialog;
        End end;
        const char* next;  // the window OK opens, answered Escape
    } rows[] = {
        {"Save Picture, Escape", int32_t(fourcc("rndr")), "Save Picture", End::kEscape, nullptr},
        {"Batch Save Picture, its close box", 1191, "Save Picture", End::kCloseBox, nullptr},
        {"Export Movie, OK", int32_t(fourcc("rndM")), "Export Movie", End::kReturn, "Save Movie as..."},
        {"Export Movie, Quit", int32_t(fourcc("rndM")), "Export Movie", End::kQuit, nullptr},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string path = slow_document("dialog" + std::to_string(n++));
        // Batch Save Picture renders the recent documents: this one.
        open(path);
        if (HasFatalFailure()) return;
        // Escape stops the view's render: the still is what renders then.
        // (Once: its effect, a render that stopped, shows only as the
        // still rendering after.)
        ASSERT_TRUE(keys_counted(titled_target("slow.korv"), [] { xtest_key(XK_Escape); }, [] { return true; }));
        start_action(kId, command_action_name(r.command).c_str());
        XWindowAttributes a{};
        ASSERT_TRUE(pump_until([&] { return client_place(r.dialog, &a) && shows_its_items(a); }))
            << r.dialog << " shows no items after its command";
        // It answers while its still renders, and it still renders after.
        EXPECT_TRUE(message_answered("StoP"));
        EXPECT_TRUE(rendering(pid)) << "the still was done before the program answered";
        const Window shown = client_titled(r.dialog);
        const auto closed = [&] { return !on_screen(shown); };
        switch (r.end) {
        case End::kEscape: EXPECT_TRUE(answer(r.dialog, XK_Escape, gone)); break;
        // Its answer is the chooser after it: Return goes to this dialog
        // only, while it stands, so none reaches the chooser.
        case End::kReturn:
            EXPECT_TRUE(answer(r.dialog, XK_Return, [&](Window w) { return r.next ? client_titled(r.next) != 0 : gone(w); }));
            break;
        case End::kCloseBox: ask_to_close(r.dialog); break;
        case End::kQuit: start_action(kId, "quit"); break;
        }
        EXPECT_TRUE(pump_until(closed)) << r.dialog << " stands after it was answered";
        if (r.next) {
            ASSERT_TRUE(pump_until([&] { return client_titled(r.next) != 0; })) << r.next;
            EXPECT_TRUE(answer(r.next, XK_Escape, gone));
        }
        if (r.end != End::kQuit) {
            EXPECT_TRUE(end_without_saving(viewable_windows(), true));
        }
        EXPECT_EQ(exit_status(), 0);
        end();
    }
}

// A document handed over while the slow one's view renders (as a second
// start or the browser hands it): what opening it left out (its sound file,
// played with it, is missing) is told at once, before its own view's render
// (it is as slow), which goes on once the notice is read.
TEST_F(EditorSlowDocument, WhatOpeningADocumentLeftOutIsToldBeforeItsViewRenders) {
    open(slow_document("first"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(rendering(pid));
    const std::filesystem::path folder = dir.path() / "sound";
    std::filesystem::create_directories(folder);
    {
        std::ifstream in(std::string(KORVANE_TEST_FIXTURES) + "/hostile/multiplying-holders.korv", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Its sound file, tune.wav, feeds its master inputs and is played
        // with it (big-endian ones).
        ASSERT_GT(bytes.size(), docoff::kPlaySound + 1);
        bytes[docoff::kMasterMode + 3] = 1;
        bytes[docoff::kPlaySound + 1] = 1;
        std::ofstream(folder / "tune-less.korv", std::ios::binary) << bytes;
    }
    std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png", folder / "picture.png");
    std::vector<Window> before = viewable_windows();
    const GPid second = start_program(KORVANE_EDITOR_BINARY, {(folder / "tune-less.korv").string()});
    EXPECT_EQ(wait_program_exit(second), 0);  // handed over
    ASSERT_TRUE(pump_until([] { return client_titled("tune-less.korv") != 0; }));
    before.push_back(frame_of(client_titled("tune-less.korv")));
    ASSERT_TRUE(pump_until([&] { return question_since(before) != 0; })) << "no notice after the document's title";
    EXPECT_TRUE(answer_question_return(before, gone));
    EXPECT_TRUE(rendering(pid)) << "the view does not render after the notice";
    EXPECT_TRUE(end_without_saving(viewable_windows(), true));
    EXPECT_EQ(exit_status(), 0);
}

}  // namespace
