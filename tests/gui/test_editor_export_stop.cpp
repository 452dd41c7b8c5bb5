// An export of a document whose renders take minutes (legal, its work
// multiplies) stopped by the question a close or a Quit asks while it runs,
// as a user meets it under a window manager, with no test switch: one OK
// stops the export (its band goes, the question never comes back, nothing
// it wrote stays) and the close or the Quit goes on, with the save question
// where the document has changes, until the program ends. Observed through
// the windows, the keyboard's focus, the files and the exit status.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/doc_pictures.h"
#include "editor/editor_prefs.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "platform/four_char_code.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "user_run_fixture.h"
#include "test_paths.h"
#include "ui/toolkit/app_menus.h"
#include "ui/toolkit/export_progress.h"
#include "wait_witness.h"
#include "window_manager.h"
#include "xtest_input.h"

namespace {

constexpr const char* kId = "org.korvane.Korvane";
// The user's preferences: pictures of 512 × 512, movies of 640 × 480 over
// 100 frames. A frame or a picture of the document takes minutes.
constexpr int kPictureSide = 512;
constexpr int kMovieWidth = 640, kMovieHeight = 480, kMovieFrames = 100;



// The keyboard's focus is in the frame w.
bool has_keyboard(Window w) {
    Display* d = xtest_display();
    Window focus = 0;
    int revert = 0;
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    XGetInputFocus(d, &focus, &revert);
    const bool holds = w && wait_witness_detail::holds(d, w, focus);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return holds;
}

// The title of the chooser that names the export ("Save ... as...": a
// picture's names its format), empty while none shows.
std::string chooser_title() {
    std::string found;
    any_toplevel([&](Window w, const XWindowAttributes&) {
        const std::string t = wait_witness_detail::client_title(xtest_display(), w, 0);
        if (t.size() > 8 && t.rfind("Save ", 0) == 0 && t.ends_with(" as...")) found = t;
        return !found.empty();
    });
    return found;
}

// The document's window, whether its title says it has changes or not.
Window document_window() {
    const Window w = client_titled("slow.korv");
    return w ? w : client_titled("*slow.korv");
}

std::string bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class Ask { kCtrlW, kCloseBox, kQuit };
struct Row {
    const char* what;
    bool movie;
    Ask ask;
    bool asksToSave;  // the movie's set-up gave the document its frame rate: a change
};

struct EditorExportsStoppedByTheirQuestion : UserRunFixture {
    EditorExportsStoppedByTheirQuestion() : UserRunFixture(kId) {}

    void SetUp() override {
        UserRunFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        write_prefs(kMovieWidth, kMovieHeight, 25);
    }
    // The user's preferences, the movie's size and frame rate as given.
    void write_prefs(int movieWidth, int movieHeight, double frameRate) {
        EditorPrefs p = default_prefs();
        VideoFormatRecord f = render_settings_video_format(p.renderSettings);
        f.outputKind = 0;
        f.stdIndex = 0;
        f.width = f.displayWidth = int16_t(movieWidth);
        f.height = f.displayHeight = int16_t(movieHeight);
        f.frameRate = frameRate;
        f.firstFrame = 0;
        f.endFrame = kMovieFrames;
        write_video_format(p.renderSettings + kRenderSettingsVideoFormat, f);
        set_picture_settings(p.renderSettings, PictureSettings{0, kPictureSide, kPictureSide, 0});
        std::filesystem::create_directories(dir.file("home/config/korvane"));
        ASSERT_TRUE(write_preferences(dir.file("home/config/korvane/Korvane.prefs"), p));
    }
    // The slow document in a folder of its own, its picture input beside it.
    std::filesystem::path slow_document(const std::string& folder) const {
        const std::filesystem::path to = dir.path() / folder;
        std::filesystem::create_directories(to);
        std::filesystem::copy_file(std::string(KORVANE_TEST_FIXTURES) + "/hostile/multiplying-holders.korv",
                                   to / "slow.korv");
        std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png", to / "picture.png");
        return to / "slow.korv";
    }
    std::set<std::string> files(const std::string& folder) const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path() / folder))
            out.insert(e.path().filename().string());
        return out;
    }
    // Save Picture or Export Movie answered OK, its chooser Return (the name
    // it offers), a movie's compression OK: the export's band once it
    // shows, 0 (said) when a step failed.
    Window begin_export(bool movie, int movieWidth = kMovieWidth, int movieHeight = kMovieHeight) {
        start_action(kId, command_action_name(int32_t(fourcc(movie ? "rndM" : "rndr"))).c_str());
        if (!answer(movie ? "Export Movie" : "Save Picture", XK_Return, [](Window) { return !chooser_title().empty(); }))
            return 0;
        std::string chooser;
        if (!pump_until([&] { return !(chooser = chooser_title()).empty(); })) return 0;
        const std::vector<Window> beforeBand = viewable_windows();
        // Its answer: it has gone, and the compression dialog or the band has come.
        if (!answer(chooser.c_str(), XK_Return, [&](Window w) { return gone(w) && added_window(beforeBand) != 0; })) return 0;
        if (movie) {
            // A run's first movie asks for its compression: its OK by its key.
            const char* compression = "Compression Settings";
            if (!pump_until([&] { return client_titled(compression) != 0; }) ||
                !answer_keys(compression, [] { xtest_chord(XK_Alt_L, XK_o); }, gone))
                return 0;
        }
        const ProgressSize shown =
            movie ? progress_size(movieWidth, movieHeight) : progress_size(kPictureSide, kPictureSide);
        const Rect size = export_progress_window(shown.width, shown.height);
        Window band = 0;
        XWindowAttributes place{};
        pump_until([&] {
            band = added_window(beforeBand, &place);
            return band && place.width >= size.right && place.height >= size.bottom;
        });
        return band && place.width >= size.right && place.height >= size.bottom ? band : 0;
    }
    // The slow document's export begun, its question asked as the row says
    // and answered once with Return; then the close or the Quit goes on.
    void stop_by_its_question(const Row& r, const std::string& folder) {
        const std::filesystem::path document = slow_document(folder);
        const std::string saved = bytes_of(document);
        pid = start_program(KORVANE_EDITOR_BINARY, {document.string()});
        ASSERT_TRUE(pump_until([&] { return document_window() != 0; }));
        const std::set<std::string> before = files(folder);
        const Window band = begin_export(r.movie);
        ASSERT_NE(band, 0u) << "no band";

        const std::vector<Window> exporting = viewable_windows();
        switch (r.ask) {
        case Ask::kCtrlW:
            // To the program's window that has the keyboard (the band, or
            // the document's).
            ASSERT_TRUE(keys_until_seen(x_window_target(
                                            [&] {
                                                const Window document = frame_of(document_window());
                                                return has_keyboard(band) || !document ? band : document;
                                            },
                                            "the band or the document"),
                                        [] { xtest_chord(XK_Control_L, XK_w); },
                                        [&] { return question_since(exporting) != 0; }));
            break;
        case Ask::kCloseBox: ask_window_to_close(document_window()); break;
        case Ask::kQuit: start_action(kId, "quit"); break;
        }
        Window question = 0;
        ASSERT_TRUE(pump_until([&] { return (question = question_since(exporting)) && has_keyboard(question); }))
            << "no question holds the keyboard";
        std::vector<Window> seen = exporting;
        seen.push_back(frame_of(question));
        // One Return: the question goes, then the band. A question asked
        // again would stand, and the band with it, until answered.
        xtest_key(XK_Return);
        const gint64 ok = g_get_monotonic_time();
        std::vector<Window> since;  // the windows that showed since the OK
        const WaitWitness bandSeen([&] {
            return std::string("the band ") + (viewable(band) ? "stands" : "has gone") + "; " +
                   std::to_string(since.size()) + " window(s) shown since the OK, " +
                   std::to_string(std::count_if(since.begin(), since.end(), viewable)) + " of them standing";
        });
        ASSERT_TRUE(pump_until([&] {
            any_toplevel([&](Window w, const XWindowAttributes&) {
                if (std::find(seen.begin(), seen.end(), w) == seen.end() &&
                    std::find(since.begin(), since.end(), w) == since.end())
                    since.push_back(w);
                return false;
            });
            return !viewable(band) && !on_screen(question);
        })) << "the band stands: the export runs on";
        const double seconds = double(g_get_monotonic_time() - ok) / 1e6;
        std::printf("[          ] %s: from OK to the band's end %.2f s\n", r.what, seconds);
        RecordProperty(std::string(r.what) + ": OK to the band's end (s)", std::to_string(seconds));

        // The close or the Quit goes on: the save question where the
        // document has changes (Don't Save), and the program ends by itself.
        // The export gave the document back its own values before it said
        // anything: the question comes only for a change the set-up made.
        int status = -1;
        gint64 keyed = 0;
        std::vector<Window> asked;  // the save questions answered
        const bool ended = pump_until([&] {
            if (waitpid(pid, &status, WNOHANG) == pid) return true;
            const Window q = question_since(seen);
            // Don't Save, given again only while the same question still
            // holds the keyboard half a second on (the key was not taken);
            // an alert, which has no Don't Save, the Quit ends.
            if (q && has_keyboard(q)) {
                const bool fresh = std::find(asked.begin(), asked.end(), q) == asked.end();
                if (fresh || g_get_monotonic_time() - keyed > 500000) {
                    if (fresh) asked.push_back(q);
                    chord(XK_Alt_L, XK_n);
                    keyed = g_get_monotonic_time();
                }
            }
            return false;
        });
        ASSERT_TRUE(ended) << "the program runs on";
        pid = 0;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        if (r.asksToSave) {
            EXPECT_GE(asked.size(), 1u) << "nothing asked to save the changes";
        }
        EXPECT_EQ(files(folder), before) << "left beside the document";
        EXPECT_TRUE(bytes_of(document) == saved) << "the document was written";
    }
};

}  // namespace

// Save Picture and Export Movie, each stopped by the close question (Ctrl+W
// or the close box) and by the quit question (Quit over the bus), answered
// once with Return: the band goes with the question and the question never
// comes back; the close or the Quit goes on (the save question where the
// export left the document changed, answered Don't Save) until the program
// ends, leaving the folder as it was. Before, the export went on looking at
// its band while the blocks under way finished and asked the same question
// again at once, for as long as the band stood.
TEST_F(EditorExportsStoppedByTheirQuestion, OneOkStopsTheExportAndTheCloseOrQuitGoesOn) {
    const Row rows[] = {
        {"picture, Ctrl+W", false, Ask::kCtrlW, false},
        {"picture, Quit", false, Ask::kQuit, false},
        {"movie, the close box", true, Ask::kCloseBox, true},
        {"movie, Quit", true, Ask::kQuit, true},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        stop_by_its_question(r, "row" + std::to_string(n++));
        // A row that failed leaves its program: the next starts its own.
        end();
    }
}

// A movie export of the slow document stopped each way a user stops it:
// OK to the question a Quit or a close asks, or Escape on its band (then a
// Quit). Every window that comes after is answered by its default (Return:
// a save question's is Save) until the program ends. The movie's frame
// rate is the document's own, so the export's settings change nothing:
// the document is left as it was, and no save writes it. Before, the
// stopped export left the world with the values of the frame it rendered,
// taken for a change that Save then wrote.
TEST_F(EditorExportsStoppedByTheirQuestion, AStoppedMovieLeavesTheDocumentAsItWas) {
    // Small frames: the first stands under its band at once.
    constexpr int kWidth = 160, kHeight = 120;
    write_prefs(kWidth, kHeight, 29.97);
    enum class Stop { kQuitQuestion, kCloseQuestion, kEscape };
    const std::pair<const char*, Stop> rows[] = {
        {"OK to the quit question", Stop::kQuitQuestion},
        {"OK to the close question", Stop::kCloseQuestion},
        {"Escape, then Quit", Stop::kEscape},
    };
    int n = 0;
    for (const auto& [what, stop] : rows) {
        SCOPED_TRACE(what);
        const std::string folder = "stopped" + std::to_string(n++);
        const std::filesystem::path document = slow_document(folder);
        const std::string saved = bytes_of(document);
        pid = start_program(KORVANE_EDITOR_BINARY, {document.string()});
        ASSERT_TRUE(pump_until([&] { return document_window() != 0; }));
        const Window band = begin_export(true, kWidth, kHeight);
        ASSERT_NE(band, 0u) << "no band";
        std::vector<Window> seen = viewable_windows();
        switch (stop) {
        case Stop::kQuitQuestion: start_action(kId, "quit"); break;
        case Stop::kCloseQuestion: ask_window_to_close(document_window()); break;
        case Stop::kEscape:
            ASSERT_TRUE(pump_until([&] { return has_keyboard(band) || has_keyboard(frame_of(document_window())); }));
            ASSERT_TRUE(retry_until([] { xtest_key(XK_Escape); }, [&] { return !viewable(band); }, 3000));
            break;
        }
        // Escape's export says it was stopped; the Quit comes once that is
        // answered and gone, the export's command over.
        bool quitAsked = stop != Stop::kEscape;
        Window answered = 0;
        int status = -1;
        const bool ended = pump_until([&] {
            if (waitpid(pid, &status, WNOHANG) == pid) return true;
            const Window asked = added_window(seen);
            if (asked && has_keyboard(asked)) {
                seen.push_back(asked);
                answered = asked;
                xtest_key(XK_Return);
            } else if (!quitAsked && answered && !viewable(answered) && !asked) {
                // Stopped and said: the title says the document is as it was.
                EXPECT_NE(client_titled("slow.korv"), 0u) << "the document's window is not titled slow.korv";
                EXPECT_EQ(client_titled("*slow.korv"), 0u) << "the stopped export left the document changed";
                start_action(kId, "quit");
                quitAsked = true;
            }
            return false;
        });
        ASSERT_TRUE(ended) << "the program runs on";
        pid = 0;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const std::string now = bytes_of(document);
        size_t differing = now.size() == saved.size() ? 0 : std::max(now.size(), saved.size());
        for (size_t k = 0; k < std::min(now.size(), saved.size()); ++k) differing += now[k] != saved[k];
        EXPECT_EQ(differing, 0u) << "bytes of the document that differ from the document as it was";
        end();
    }
}
