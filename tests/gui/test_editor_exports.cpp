// Long exports in Korvane on a virtual display, as a user meets them: each
// shows its progress band with what it does and a Cancel button; a click on
// Cancel half way leaves nothing under the chosen name (nor a temporary
// file) and says so; an export left to run shows its bar at the last frame
// and writes the whole movie. Under a window manager: an export begun with
// the mouse is written, its progress stands above the document window,
// Escape tapped once stops a movie, Save As onto a named pipe is refused
// saying so, and a sound's typed ending picks its format.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/doc_movies.h"
#include "editor/doc_pictures.h"
#include "editor/editor_prefs.h"
#include "editor_window_driver.h"
#include "test_paths.h"
#include "window_manager.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "engine/core/pm_input.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "media/codec_settings.h"
#include "media/movie_input.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/recent_files.h"
#include "ui/toolkit/app_menus.h"

namespace {

using namespace editor_gui;

constexpr int kMovieSeconds = 4;
constexpr int32_t kBatchPictures = 1191;

// A document of kMovieSeconds at 25 frames a second.
void four_seconds(sfuncSystem* w) {
    w->anim.frameRate = 25;
    w->anim.frameCount = 25 * kMovieSeconds;
}

// The frames of the movie file at path; −1 when it cannot be read.
int frames_in_movie(const std::string& path) {
    MovieInfosRecord in;
    const FSRef movie{path};
    if (QZ_installMovie(&in, &movie, nullptr, false, true) != 0) return -1;
    const int frames = int(in.framecount);
    QZ_releaseMovie(&in);
    return frames;
}

// The n of "... n of N" in a band's text; −1 without one.
int count_in(const std::string& text) {
    const size_t of = text.rfind(" of ");
    if (of == std::string::npos) return -1;
    size_t start = of;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    return start == of ? -1 : std::atoi(text.c_str() + start);
}

// The button the probe places at the box on the screen, as the part of the
// top window there (a band, an alert, a question), where that window stands
// at each look.
Target button_at(const Box& b, const char* what) {
    const Stand now = window_over(b.midX(), b.midY(), what).look();
    const Window w = now.window;
    return x_window_target([w] { return w; }, what,
                           part_around(b.midX() - now.place.left, b.midY() - now.place.top, b.width(), b.height()));
}

// Clicks the button once, the program held (stopped) while the click goes
// to the server, so that it lands where the probe found the program, and
// only once the button stands as the program drew it: one click is the act
// under test.
void click_held(GPid pid, const Box& b, const char* what) {
    kill(pid, SIGSTOP);
    const Target button = button_at(b, what);
    Stand seen;
    EXPECT_TRUE(wait_until_stands(button, &seen));
    const Box at = button.part(seen.place);
    xtest_click(at.midX(), at.midY());
    XSync(xtest_display(), False);
    kill(pid, SIGCONT);
}

struct EditorExports : EditorView {
    // Each run's first movie asks for its compression (OK with none picked
    // is H.264): its OK clicked where the program says it is, with or
    // without a window manager, unless a Return meant for the chooser
    // before has answered it already.
    bool through_compression() const {
        const char* title = "Compression Settings";
        bool shown = false;
        if (!pump_until([&] {
                const Probe q = probe();
                shown = dialog_open(q, title);
                return shown || q.exportOpen || !q.exportText.empty() || !q.message.empty();
            }))
            return false;
        return !shown || click_until_gone(title, [](Probe q) { return q.dialogButtons["OK"]; });
    }
    // Preferences for the program: movies or picture sequences of w × h over
    // `frames` frames, pictures of side × side.
    void preferences(int16_t movieKind, int16_t w, int16_t h, int frames, int16_t side) {
        EditorPrefs p = default_prefs();
        VideoFormatRecord f = render_settings_video_format(p.renderSettings);
        f.outputKind = movieKind;
        f.stdIndex = 0;
        f.width = f.displayWidth = w;
        f.height = f.displayHeight = h;
        f.frameRate = 25;
        f.firstFrame = 0;
        f.endFrame = frames;
        write_video_format(p.renderSettings + kRenderSettingsVideoFormat, f);
        set_picture_settings(p.renderSettings, PictureSettings{0, side, side, 0});

        std::filesystem::create_directories(dir.file("config/korvane"));
        ASSERT_TRUE(write_preferences(dir.file("config/korvane/Korvane.prefs"), p));
    }
    // Through the file chooser of that title: Return once it shows, until
    // the export has begun (a Return meant for the dialog before may
    // already have answered it).
    bool through_chooser(const char* title) const {
        bool shown = false;
        if (!pump_until([&] {
                shown = window_titled(title);
                return shown || export_begun();
            }))
            return false;
        if (!shown) return true;
        // Without a window manager the chooser may not get the keyboard by
        // itself: a click in its name field gives it.
        // (The row of the field, its label and edges, is what stands drawn.)
        XWindowAttributes a{};
        const Target chooser = titled_target(title);
        if (find_window_titled(title, nullptr, &a) && !chooser.look().keyboard) {
            Target field = chooser;
            field.keys = false;
            field.effectMayPrecede = true;
            field.part = part_around(a.width / 2, 20, a.width - 20, 24);
            if (!click_until_seen(field, [&] { return chooser.look().keyboard || export_begun(); })) return false;
        }
        return answer(title, XK_Return, [&](Window) { return export_begun(); });
    }
    // What follows the chooser has come: the compression dialog or the
    // export's band.
    bool export_begun() const {
        if (window_titled("Compression Settings")) return true;
        const Probe p = probe();
        return p.exportOpen || !p.exportText.empty() || !p.message.empty();
    }
    // The files of the folder but the probe's own.
    std::set<std::string> files() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("commands.log", 0) != 0) out.insert(e.path().filename().string());
        return out;
    }
    // The band as the probe finds it once `wanted` holds (the last probe otherwise).
    template <class Wanted>
    Probe band(Wanted wanted) const {
        return probe_until(wanted);
    }
    // Batch Save Picture once its dialog has been answered: no chooser
    // follows (each picture goes beside its document, named after it); once
    // the band has read the documents, the pictures' band, an alert or the
    // batch's end does. The probe then.
    Probe batch_begun() const {
        const char* chooser = "Save PNG Picture as...";
        const Probe next = band([&](const Probe& p) {
            return window_titled(chooser) || (p.exportOpen && p.exportText.rfind("Reading ", 0) != 0) ||
                   !p.message.empty() || p.help.rfind("Batch Save Picture", 0) == 0;
        });
        EXPECT_FALSE(window_titled(chooser)) << "the batch asked for a name it does not use";
        return next;
    }
};

// The same under a window manager (openbox) started on the display: windows
// are framed and stacked by it, and the keyboard follows its focus.
struct EditorExportsUnderWindowManager : UnderWindowManager<EditorExports> {
    void open_framed(const std::string& path, const char* title) {
        pid = start_program(KORVANE_EDITOR_BINARY, {path});
        ASSERT_TRUE(pump_until([&] { return client_titled(title) != 0; }));
    }
    void click_ok(const char* dialog) {
        ASSERT_TRUE(click_until_gone(dialog, [](const Probe& q) { return q.dialogOk; })) << dialog;
    }
    // A movie of the test document begun with the mouse (OK, its name typed,
    // Save) and through its compression question; the folder's files before
    // it in *before. False when a step failed.
    bool begin_movie_by_mouse(std::set<std::string>* before) {
        open_framed(document("m.korv", four_seconds), "m.korv");
        rendered();
        *before = files();
        start_action(kId, command_action_name(int32_t(fourcc("rndM"))).c_str());
        click_ok("Export Movie");
        save_by_mouse("Save Movie as...", dir.file("m.mov"));
        return !HasFatalFailure() && through_compression();
    }
    // The band once it renders the movie's frames (or a message said why not).
    Probe rendering_frames() const {
        return band([](const Probe& p) {
            return (p.exportOpen && p.exportText.rfind("Rendering Frame ", 0) == 0) || !p.message.empty();
        });
    }
    // In the chooser of that title: the whole name field replaced by the
    // path, then a click on Save.
    void save_by_mouse(const char* chooser, const std::string& path) {
        ASSERT_TRUE(name_in_chooser(chooser, path)) << chooser;
        ASSERT_TRUE(click_until_gone(chooser, [](Probe q) { return q.dialogButtons["Save"]; })) << chooser;
    }
};

struct CancelCase {
    const char* name;
    int32_t command;
    int16_t movieKind;
    const char* dialog;
    const char* chooser;
    const char* word;  // what the band counts
    double from;       // the part done when Cancel is clicked
    const char* message;
};

}  // namespace

// Movies, picture sequences and pictures alike: a Cancel half way leaves
// the folder as it was (no file under the chosen name, no temporary file,
// no sequence folder) and says what happened.
TEST_F(EditorExports, CancelHalfWayLeavesNothingAndSaysSo) {
    const CancelCase cases[] = {
        {"movie", int32_t(fourcc("rndM")), 0, "Export Movie", "Save Movie as...", "Rendering Frame ", 0.5,
         "The movie export was cancelled: nothing was written."},
        {"picture sequence", int32_t(fourcc("rndM")), 1, "Export Movie", "Save list into...", "Rendering Frame ", 0.5,
         "The picture sequence export was cancelled: the frames it had written were removed."},
        {"picture", int32_t(fourcc("rndr")), 0, "Save Picture", "Save PNG Picture as...", "Rendering Row ", 0.0,
         "The picture export was cancelled: nothing was written."},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture of 8192 × 8192 renders for seconds even on a fast machine:
        // its band is found while the rows go by.
        preferences(c.movieKind, 320, 240, 25 * kMovieSeconds, 8192);
        const std::string path = document("m.korv", four_seconds);
        open(path, "m.korv");
        rendered();
        const std::set<std::string> before = files();
        start_action(kId, command_action_name(c.command).c_str());
        ASSERT_TRUE(answer(c.dialog, XK_Return, opens(c.chooser)));
        ASSERT_TRUE(through_chooser(c.chooser));
        if (c.movieKind == 0) {
            ASSERT_TRUE(through_compression());
        }
        // Half way through a movie by the band's own count; a picture, whose
        // rows go by fast, as soon as its band shows.
        const Probe half = band([&](const Probe& p) {
            if (!p.exportOpen || p.exportText.rfind(c.word, 0) != 0) return false;
            const int n = count_in(p.exportText), total = std::atoi(p.exportText.c_str() + p.exportText.rfind(" of ") + 4);
            return n > 0 && n >= total * c.from;
        });
        ASSERT_TRUE(half.exportOpen) << half.exportText;
        EXPECT_GE(half.exportDone, c.from);
        EXPECT_LT(half.exportDone, 1.0);
        EXPECT_GT(half.exportCancel.width(), 20);
        // The click comes while the program is held where the probe found
        // it, so that it lands during the render on a machine of any speed
        // (a picture's rows can all be done in the moment a click takes).
        click_held(pid, half.exportCancel, "the band's Cancel");
        const Probe said = band([](const Probe& p) { return !p.message.empty(); });
        EXPECT_EQ(said.message, c.message);
        EXPECT_FALSE(said.exportOpen);
        // A picture's last rows may be done before the click lands: the
        // cancel then falls between the render and the write, and still
        // leaves nothing.
        if (c.from > 0) {
            EXPECT_LT(said.exportDone, 1.0);
        }
        EXPECT_EQ(files(), before);
        kill(pid, SIGKILL);
        wait_program_exit(pid);
        pid = 0;
        ASSERT_TRUE(pump_until([] { return !program_running(kId); }));
        std::filesystem::remove(path);
    }
}

// Batch Save Picture of a document named Skypng, run as a user runs it:
// the picture goes beside it as Skypng.png, and the document stays as it
// was, byte for byte.
TEST_F(EditorExports, BatchSavePictureLeavesADocumentNamedLikeItsPicture) {
    preferences(0, 320, 240, 25, 64);
    const std::string path = document("Skypng", four_seconds);
    const auto bytes = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string kept = bytes(path);
    ASSERT_FALSE(kept.empty());
    open(path, "Skypng");
    rendered();
    start_action(kId, command_action_name(kBatchPictures).c_str());
    // Its answer: the batch has begun (or, wrongly, asks for a name).
    ASSERT_TRUE(answer("Save Picture", XK_Return, [&](Window) {
        return export_begun() || probe().help.rfind("Batch Save Picture", 0) == 0 ||
               window_titled("Save PNG Picture as...");
    }));
    batch_begun();
    const std::string picture = dir.file("Skypng.png");
    const Probe end = band([&](const Probe& p) {
        return (std::filesystem::exists(picture) && !p.exportOpen && p.pending == 0) || !p.message.empty();
    });
    EXPECT_EQ(end.message, "");
    EXPECT_TRUE(bytes(path) == kept) << "the document was written over";
    EXPECT_EQ(bytes(picture).substr(0, 4), "\x89PNG");
}

// A run's first movie asks for its codec in the program's own compression
// dialog; OK with none picked writes H.264.
TEST_F(EditorExports, TheFirstMovieAsksForItsCompression) {
    constexpr int kFrames = 3;
    preferences(0, 64, 48, kFrames, 64);
    open(document("c.korv", [](sfuncSystem* w) {
        w->anim.frameRate = 25;
        w->anim.frameCount = kFrames;
    }), "c.korv");
    rendered();
    start_action(kId, command_action_name(int32_t(fourcc("rndM"))).c_str());
    ASSERT_TRUE(answer("Export Movie", XK_Return, opens("Save Movie as...")));
    ASSERT_TRUE(through_chooser("Save Movie as..."));
    ASSERT_TRUE(window_titled("Compression Settings") || pump_until([] { return window_titled("Compression Settings"); }));
    ASSERT_TRUE(through_compression());
    ASSERT_TRUE(pump_until([&] { return std::filesystem::exists(dir.file("c.mov")) && probe().pending == 0 &&
                                        !probe().exportOpen; }));
    EXPECT_EQ(frames_in_movie(dir.file("c.mov")), kFrames);
}

// An export left to run: the band ends at the last frame, full, and the
// movie holds every frame, with nothing said.
TEST_F(EditorExports, AMovieLeftToRunEndsWithTheBarAtTheLastFrame) {
    constexpr int kFrames = 12;
    preferences(0, 160, 120, kFrames, 64);
    open(document("m.korv", [](sfuncSystem* w) {
        w->anim.frameRate = 25;
        w->anim.frameCount = kFrames;
    }), "m.korv");
    rendered();
    start_action(kId, command_action_name(int32_t(fourcc("rndM"))).c_str());
    ASSERT_TRUE(answer("Export Movie", XK_Return, opens("Save Movie as...")));
    ASSERT_TRUE(through_chooser("Save Movie as..."));
    ASSERT_TRUE(through_compression());
    const Probe end = band([](const Probe& p) { return !p.exportText.empty() && !p.exportOpen && p.pending == 0; });
    EXPECT_EQ(end.exportText, "Rendering Frame " + std::to_string(kFrames - 1) + " of " + std::to_string(kFrames));
    EXPECT_EQ(end.exportDone, 1.0);
    EXPECT_EQ(end.message, "");
    EXPECT_EQ(frames_in_movie(dir.file("m.mov")), kFrames);
}

namespace {

// The topmost viewable top-level window at a point of the screen, 0 for none.
Window topmost_at(int x, int y) {
    Window top = 0;
    any_toplevel([&](Window w, const XWindowAttributes& a) {
        if (x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height) top = w;  // bottom first
        return false;
    });
    return top;
}

}  // namespace

// The document activated again while its band shows (as the keyboard
// coming back to it once a dialog has gone, or a desktop's focus, makes
// it) keeps the band above it, its Cancel in reach. Without a window manager
// to keep the band above, the document was raised over it, and a click on
// Cancel went to the document (the cancel test then passed only when it ran
// first in its process).
TEST_F(EditorExports, TheBandStaysAboveItsDocumentWhenTheDocumentIsActivatedAgain) {
    constexpr int kFrames = 25 * 60;  // a minute of large frames: the band stands long
    preferences(0, 1280, 720, kFrames, 64);
    open(document("m.korv", [](sfuncSystem* w) {
        w->anim.frameRate = 25;
        w->anim.frameCount = kFrames;
    }), "m.korv");
    rendered();
    Window documentWindow = 0;
    ASSERT_TRUE(find_window_titled("m.korv", &documentWindow));
    start_action(kId, command_action_name(int32_t(fourcc("rndM"))).c_str());
    ASSERT_TRUE(answer("Export Movie", XK_Return, opens("Save Movie as...")));
    ASSERT_TRUE(through_chooser("Save Movie as..."));
    ASSERT_TRUE(through_compression());
    const Probe shown = band([](const Probe& p) { return p.exportOpen && p.exportCancel.width() > 0; });
    ASSERT_TRUE(shown.exportOpen);
    const Box cancel = shown.exportCancel;
    const Window bandWindow = topmost_at(cancel.midX(), cancel.midY());
    ASSERT_NE(bandWindow, documentWindow);
    // The keyboard given to the band, then back to the document.
    Display* d = xtest_display();
    for (const Window focus : {bandWindow, documentWindow}) {
        gdk_x11_display_error_trap_push(gdk_display_get_default());
        XSetInputFocus(d, focus, RevertToPointerRoot, CurrentTime);
        XSync(d, False);
        gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
        // A moment for the program to answer the focus: a band it lowered
        // would show below.
        settle(300);
    }
    // The program has taken the focus (a probe answered after it).
    ASSERT_TRUE(probe().exportOpen);
    EXPECT_EQ(topmost_at(cancel.midX(), cancel.midY()), bandWindow);
    // Escape stops it.
    Target documentKeys = x_window_target([documentWindow] { return documentWindow; }, "m.korv");
    documentKeys.keys = true;
    EXPECT_TRUE(keys_until_seen(documentKeys, [] { xtest_key(XK_Escape); }, [&] { return !probe().message.empty(); }));
    EXPECT_EQ(band([](const Probe& p) { return !p.message.empty(); }).message,
              "The movie export was cancelled: nothing was written.");
}

// Save Picture with the mouse alone: OK clicked in its dialog, the name
// typed in the chooser and Save clicked. None of these clicks stops the
// export: the picture is written and nothing is said.
TEST_F(EditorExportsUnderWindowManager, SavePictureByMouseWritesThePicture) {
    preferences(0, 320, 240, 25, 256);
    open_framed(document("m.korv", four_seconds), "m.korv");
    rendered();
    start_action(kId, command_action_name(int32_t(fourcc("rndr"))).c_str());
    click_ok("Save Picture");
    const std::string picture = dir.file("mouse-shot.png");
    save_by_mouse("Save PNG Picture as...", picture);
    const Probe end = band([](const Probe& p) { return !p.exportText.empty() && !p.exportOpen && p.pending == 0; });
    EXPECT_EQ(end.message, "");
    EXPECT_EQ(end.exportText, "Writing \"mouse-shot.png\"");
    EXPECT_TRUE(pump_until([&] { return std::filesystem::exists(picture); }));
}

// Save As onto a named pipe, chosen in the file chooser as a user does:
// the chooser's question whether to replace it answered Replace, the editor
// refuses, saying what the name is, and the pipe stays a pipe with nothing
// made beside it.
TEST_F(EditorExportsUnderWindowManager, SaveAsOntoANamedPipeSaysWhatItIsAndLeavesIt) {
    preferences(0, 320, 240, 25, 64);
    open_framed(document("m.korv", four_seconds), "m.korv");
    rendered();
    const std::string pipe = dir.file("pipe.korv");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    start_action(kId, command_action_name(int32_t(fourcc("sava"))).c_str());
    const char* chooser = "Save Korvane system as...";
    ASSERT_TRUE(name_in_chooser(chooser, pipe));
    const auto replace = [](const Probe& q) {
        const auto it = q.dialogButtons.find("Replace");
        return it == q.dialogButtons.end() ? Box{} : it->second;
    };
    ASSERT_TRUE(click_until(chooser, [](Probe q) { return q.dialogButtons["Save"]; },
                            [&] { return replace(probe()).width() > 0; }));
    if (const Box r = replace(probe()); r.width() > 0) {
        ASSERT_TRUE(click_until_seen(button_at(r, "Replace"), [&] { return replace(probe()).width() <= 0; }));
    }
    const Probe said = band([](const Probe& p) { return !p.message.empty(); });
    EXPECT_NE(said.message.find("named pipe"), std::string::npos) << said.message;
    EXPECT_NE(said.message.find("pipe.korv"), std::string::npos) << said.message;
    struct stat st {};
    ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".korvane-save-"), std::string::npos) << e.path();
}

// A second of sound: a document whose tree is heard.
void one_second_of_sound(sfuncSystem* w) {
    w->anim.frameRate = 25;
    w->anim.frameCount = 25;
    w->soundMode = 1;
}

// Save Sound File with "snd.wav" typed while the format list shows AIFF:
// the ending picks the format, as a typed picture ending does, and the file
// written is a WAVE file of that name.
TEST_F(EditorExportsUnderWindowManager, ASoundNamedWavIsWrittenAsWave) {
    open_framed(document("s.korv", one_second_of_sound), "s.korv");
    rendered();
    start_action(kId, command_action_name(int32_t(fourcc("sndF"))).c_str());
    const std::string sound = dir.file("snd.wav");
    save_by_mouse("Save Sound as...", sound);
    ASSERT_TRUE(pump_until([&] { return std::filesystem::exists(sound); }));
    std::ifstream in(sound, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof head);
    EXPECT_EQ(std::string(head, 4), "RIFF");
    EXPECT_EQ(std::string(head + 8, 4), "WAVE");
    EXPECT_FALSE(std::filesystem::exists(dir.file("snd.aif")));
    EXPECT_EQ(probe().message, "");
}

// A movie of 3840 × 2160 begun with the mouse: its progress window stands
// whole on the screen, above the document window; Escape tapped once
// (pressed and released within 12 ms, shorter than a frame's render) stops
// it, and nothing is written.
TEST_F(EditorExportsUnderWindowManager, AMovieProgressStandsAboveItsWindowAndAnEscapeTapStopsIt) {
    preferences(0, 3840, 2160, 25, 64);
    std::set<std::string> before;
    ASSERT_TRUE(begin_movie_by_mouse(&before));
    const Probe running = rendering_frames();
    ASSERT_EQ(running.message, "");
    ASSERT_TRUE(running.exportOpen) << running.exportText;
    // The frame on top at the Cancel button is the progress window's, whole
    // on the screen and above the document's, once the window manager has
    // framed and stacked it (the band shows as the first frame begins).
    Display* d = xtest_display();
    const Window document = frame_of(client_titled("m.korv"));
    std::vector<std::pair<Window, XWindowAttributes>> frames;
    int top = -1, below = -1;
    pump_until([&] {
        frames = stacked_frames();
        top = below = -1;
        for (int k = 0; k < int(frames.size()); ++k) {
            const XWindowAttributes& a = frames[k].second;
            const Box& c = running.exportCancel;
            if (a.x <= c.left && c.right <= a.x + a.width && a.y <= c.top && c.bottom <= a.y + a.height) top = k;
            if (frames[k].first == document) below = k;
        }
        return top > below && below >= 0;
    });
    ASSERT_GE(top, 0);
    ASSERT_GE(below, 0);
    EXPECT_GT(top, below);
    const XWindowAttributes& progress = frames[top].second;
    const Rect wanted = progress_popup_rect(3840, 2160);
    EXPECT_GE(progress.width, wanted.right - wanted.left);
    EXPECT_GE(progress.height, wanted.bottom - wanted.top);
    EXPECT_GE(progress.x, 0);
    EXPECT_GE(progress.y, 0);
    EXPECT_LE(progress.x + progress.width, DisplayWidth(d, DefaultScreen(d)));
    EXPECT_LE(progress.y + progress.height, DisplayHeight(d, DefaultScreen(d)));
    // The tap is given once (one is enough, as the test shows), once the
    // program's document or progress holds the keyboard.
    const Target progressKeys = x_window_target([w = frames[top].first] { return w; }, "the progress");
    const Target documentKeys = titled_target("m.korv");
    EXPECT_TRUE(pump_until([&] { return progressKeys.look().keyboard || documentKeys.look().keyboard; }))
        << "the tap would go to no window of the program";
    // The program is held while the key goes down and up, as a frame's
    // render keeps it from its events: the tap comes whole between two polls.
    kill(pid, SIGSTOP);
    xtest_hold_key(XK_Escape, true);
    g_usleep(12000);
    xtest_hold_key(XK_Escape, false);
    XSync(d, False);
    kill(pid, SIGCONT);
    const Probe said = band([](const Probe& p) { return !p.message.empty(); });
    EXPECT_EQ(said.message, "The movie export was cancelled: nothing was written.");
    EXPECT_FALSE(said.exportOpen);
    EXPECT_EQ(files(), before);
}

// Quit asked over the bus while a movie is exported, under a window
// manager: the program asks whether to stop the export, above the export's
// progress (which stands above the document), rather than dropping the
// Quit; OK stops the export as its Cancel would (nothing written) and the
// program ends.
TEST_F(EditorExportsUnderWindowManager, QuitDuringAMovieAsksAboveTheProgressThenStopsItAndEnds) {
    preferences(0, 1920, 1080, 25 * kMovieSeconds, 64);
    std::set<std::string> before;
    ASSERT_TRUE(begin_movie_by_mouse(&before));
    const Probe running = rendering_frames();
    ASSERT_TRUE(running.exportOpen) << running.exportText;
    const std::vector<Window> exporting = viewable_windows();
    start_action(kId, "quit");
    const Probe asked = band([](const Probe& p) { return p.message.find("asked to quit") != std::string::npos; });
    ASSERT_NE(asked.message.find("Stop the export and quit?"), std::string::npos) << asked.message;
    // The top frame is the question's, not the progress's.
    const auto frames = stacked_frames();
    ASSERT_FALSE(frames.empty());
    const XWindowAttributes& top = frames.back().second;
    const Box& c = running.exportCancel;
    EXPECT_FALSE(top.x <= c.left && c.right <= top.x + top.width && top.y <= c.top && c.bottom <= top.y + top.height)
        << "the progress is on top";
    // OK (Return in the question, which has the keyboard), then the
    // cancelled export's message, and the program ends.
    int status = -1;
    EXPECT_TRUE(keys_until_seen(window_since(exporting), [] { xtest_key(XK_Return); },
                                [&] { return waitpid(pid, &status, WNOHANG) == pid; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    pid = 0;
    EXPECT_EQ(files(), before);
}

namespace {

// The recent files a program started next lists (most recent first), kept
// with its preferences.
void recent_documents(const std::vector<std::string>& paths) {
    App_Initfrefinfos();
    for (auto p = paths.rbegin(); p != paths.rend(); ++p) {
        frefinfos f{};
        ASSERT_EQ(recent_record_of_path(*p, &f), 1) << *p;
        App_setupfrefinfos(nullptr, &f);
    }
}

}  // namespace

// Batch Save Picture begun with the mouse over the recent documents, one of
// which has lost its picture input: it asks no name, no "Where is" question
// stands over the
// batch (the input takes the default picture), the document is listed in
// the notice once the batch ends, and the help line says which pictures
// were written and which document the window holds. A batch cancelled
// while a slow document renders ends at once, with nothing more written
// (where the question once stood, its Cancel did nothing).
TEST_F(EditorExportsUnderWindowManager, ABatchOfPicturesAsksNothingStopsAtItsCancelAndSaysWhatItWrote) {
    const std::string a = document("a.korv"), b = dir.file("b.korv"), s = dir.file("s.korv");
    // b.korv's input, link.png, is nowhere; s.korv renders for minutes.
    std::filesystem::copy_file(std::string(KORVANE_TEST_FIXTURES) + "/hostile/linked-input/doc.korv", b);
    std::filesystem::copy_file(std::string(KORVANE_TEST_FIXTURES) + "/hostile/multiplying-holders.korv", s);
    std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png", dir.file("picture.png"));
    const std::string missing = "b.korv: The input \"link.png\" is missing: the default picture is used in its place.";
    const auto begin_batch = [&] {
        start_action(kId, command_action_name(kBatchPictures).c_str());
        click_ok("Save Picture");
        batch_begun();
    };
    {
        SCOPED_TRACE("to its end");
        // The document opened comes first: a, then b.
        recent_documents({b});
        preferences(0, 320, 240, 25, 64);
        open_framed(a, "a.korv");
        rendered();
        begin_batch();
        if (HasFatalFailure()) return;
        band([](const Probe& p) { return !p.exportOpen && !p.message.empty(); });
        EXPECT_FALSE(client_titled("Where is link.png?"));
        EXPECT_EQ(alert_then_ok(), missing);
        EXPECT_EQ(probe().help, "Batch Save Picture: a.png, b.png written; the window holds b.korv.");
        EXPECT_TRUE(std::filesystem::exists(dir.file("b.png")));
        EXPECT_TRUE(std::filesystem::exists(dir.file("a.png")));
        kill(pid, SIGKILL);
        wait_program_exit(pid);
        pid = 0;
        ASSERT_TRUE(pump_until([] { return !program_running(kId); }));
    }
    {
        SCOPED_TRACE("cancelled");
        for (const char* made : {"a.png", "b.png"}) std::filesystem::remove(dir.file(made));
        // a, b, then s.
        recent_documents({b, s});
        preferences(0, 320, 240, 25, 256);
        open_framed(a, "a.korv");
        rendered();
        const std::set<std::string> before = files();
        begin_batch();
        if (HasFatalFailure()) return;
        // Past b, whose input is missing: the slow one renders (a question
        // about the input would stand at b instead).
        const Probe running = band([](const Probe& p) {
            return (p.exportOpen && p.exportText.rfind("Picture 3 of 3: Rendering Row ", 0) == 0) ||
                   client_titled("Where is link.png?");
        });
        EXPECT_FALSE(client_titled("Where is link.png?"));
        ASSERT_TRUE(running.exportOpen) << running.exportText;
        EXPECT_TRUE(click_until_seen(button_at(running.exportCancel, "the band's Cancel"), [&] {
            const Probe p = probe();
            return !p.exportOpen || !p.message.empty();
        }));
        // Within a second on an idle machine; the ceiling is generous.
        const Probe said = band([](const Probe& p) { return !p.exportOpen && !p.message.empty(); });
        EXPECT_FALSE(said.exportOpen);
        EXPECT_EQ(said.message, "The picture export was cancelled: the pictures it had written were removed.");
        // Its OK clicked until the next alert, the batch's list, replaces it.
        const Probe alert = probe_until([&](const Probe& q) { return q.message != said.message || q.dialogOk.width() > 0; });
        if (alert.message == said.message) {
            EXPECT_TRUE(click_until_seen(button_at(alert.dialogOk, "the alert's OK"),
                                         [&] { return probe().message != said.message; }));
        }
        EXPECT_EQ(alert_then_ok(), missing);
        // Nothing more is written once it has ended.
        EXPECT_EQ(files(), before);
        settle(2000);
        EXPECT_EQ(files(), before);
    }
    App_Initfrefinfos();
}

// Batch Save Picture begun with the mouse over two documents, the second of
// which reads link.png, the picture the batch names after the first: the
// batch is refused before anything renders, saying whose input the name is,
// and the input stays as it was (the picture made for the first once
// replaced it, and the second was rendered from it).
TEST_F(EditorExportsUnderWindowManager, ABatchNeverWritesOverWhatALaterDocumentReads) {
    const std::string first = document("link.korv"), later = dir.file("b.korv"), input = dir.file("link.png");
    std::filesystem::copy_file(std::string(KORVANE_TEST_FIXTURES) + "/hostile/linked-input/doc.korv", later);
    std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png", input);
    const auto bytes = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string kept = bytes(input);
    // The document opened comes first: link.korv, then b.korv.
    recent_documents({later});
    preferences(0, 320, 240, 25, 64);
    open_framed(first, "link.korv");
    rendered();
    const std::set<std::string> before = files();
    start_action(kId, command_action_name(kBatchPictures).c_str());
    click_ok("Save Picture");
    const Probe said = batch_begun();
    EXPECT_EQ(said.message, "The picture \"link.png\" cannot be written: it would replace the input \"link.png\" of "
                            "the document \"b.korv\". Nothing was rendered.")
        << "help line: " << said.help;
    EXPECT_FALSE(said.exportOpen);
    if (!said.message.empty()) {
        EXPECT_EQ(alert_then_ok(), said.message);
    }
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(bytes(input) == kept) << "the input was written over";
    App_Initfrefinfos();
}

namespace {

// A document that shows its picture input, link.png (the world the test
// made it in is not used again: the slot's pixels are the default picture's).
void shows_link_png(sfuncSystem* w) {
    arb_presetinit(w, kF21, 30);
    w->nodes[0].slot = 0;
    w->inputs[0].kind = kKindOwnedPicture;
    w->inputs[0].frameCount = 0;
    HFS_2_PSTRING("link.png", w->inputs[0].name);
    arb_ServiceChanges(w, 1);
}

}  // namespace

// Batch Save Picture over two documents, the second of which shows
// link.png, missing when the batch begins: the picture the batch writes
// for the first under that name is not taken for it. The second renders as
// it does alone, the default picture in its input's place, is listed as
// missing its input, and the window is left holding it so. Its picture is
// the one the batch run again gives it with the second first (link.png
// missing again when it is read); rendered from the first document's
// picture, it would differ.
TEST_F(EditorExportsUnderWindowManager, ABatchNeverTakesAPictureItWroteForALaterDocumentsMissingInput) {
    const std::string first = document("link.korv"), later = document("b.korv", shows_link_png),
                      input = dir.file("link.png");
    const auto bytes = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string missing = "b.korv: The input \"link.png\" is missing: the default picture is used in its place.";
    // The batch to its end; what its alert said, or nothing.
    const auto batch = [&] {
        start_action(kId, command_action_name(kBatchPictures).c_str());
        click_ok("Save Picture");
        batch_begun();
        const Probe end = band([](const Probe& p) {
            return !p.exportOpen && (!p.message.empty() || p.help.rfind("Batch Save Picture:", 0) == 0);
        });
        return end.message.empty() ? std::string() : alert_then_ok();
    };
    // The document opened comes first: link.korv, then b.korv.
    recent_documents({later});
    preferences(0, 320, 240, 25, 64);
    open_framed(first, "link.korv");
    rendered();
    EXPECT_EQ(batch(), missing);
    EXPECT_EQ(probe().help, "Batch Save Picture: link.png, b.png written; the window holds b.korv.");
    ASSERT_TRUE(std::filesystem::exists(input)) << "no picture was written for link.korv";
    const std::string inBatch = bytes(dir.file("b.png"));
    ASSERT_EQ(inBatch.substr(0, 4), "\x89PNG");

    // The window holds b.korv, now first of the recent documents: b.korv,
    // then link.korv, with link.png missing again.
    std::filesystem::remove(input);
    std::filesystem::remove(dir.file("b.png"));
    EXPECT_EQ(batch(), missing);
    const std::string alone = bytes(dir.file("b.png"));
    ASSERT_EQ(alone.substr(0, 4), "\x89PNG");
    EXPECT_TRUE(inBatch == alone) << "b.png was not rendered as b.korv alone renders";
    App_Initfrefinfos();
}

// Batch movies begun with the mouse and cancelled while the second movie
// renders: the first movie, whole, stays, and the alert names it (it said
// that nothing was written); nothing of the second is left.
TEST_F(EditorExportsUnderWindowManager, ABatchOfMoviesCancelledAtItsSecondSaysTheFirstStays) {
    // Ten frames, the fewest a document keeps, then a minute of them: the
    // second renders long after the click.
    constexpr int kFirstFrames = 10;
    const std::string a = document("a.korv", [](sfuncSystem* w) {
        w->anim.frameRate = 25;
        w->anim.frameCount = kFirstFrames;
    });
    const std::string b = document("b.korv", [](sfuncSystem* w) {
        w->anim.frameRate = 25;
        w->anim.frameCount = 25 * 60;
    });
    // The document opened comes first: a, then b.
    recent_documents({b});
    preferences(0, 320, 240, kFirstFrames, 64);
    open_framed(a, "a.korv");
    rendered();
    const std::set<std::string> before = files();
    const std::string first = dir.file("a.mov");
    start_action(kId, command_action_name(int32_t(fourcc("an63"))).c_str());
    click_ok("Export Movie");
    save_by_mouse("Save Movie as...", first);
    // The first movie in place, the band renders the second's frames. The
    // batch reads its documents before the compression is asked, and its
    // first movie asks it while no codec is kept: OK, once for the batch.
    const auto second_renders = [&](const Probe& p) {
        return std::filesystem::exists(first) && p.exportOpen && p.exportText.rfind("Rendering Frame ", 0) == 0 &&
               p.exportText.find(" of 1500") != std::string::npos;
    };
    Probe second;
    for (int asked = 0; asked < 2; ++asked) {
        second = band([&](const Probe& p) {
            return second_renders(p) || dialog_open(p, "Compression Settings") || !p.message.empty();
        });
        if (!dialog_open(second, "Compression Settings")) break;
        ASSERT_TRUE(through_compression());
    }
    std::string dialogs;
    for (const std::string& d : second.dialogs) dialogs += " \"" + d + "\"";
    ASSERT_TRUE(second_renders(second)) << "band: " << second.exportText << "; said: " << second.message
                                        << "; dialogs:" << dialogs;
    // Held where the probe found it, so the click lands on the band's Cancel.
    click_held(pid, second.exportCancel, "the band's Cancel");
    const Probe said = band([](const Probe& p) { return !p.message.empty(); });
    EXPECT_EQ(said.message, "The movie export was cancelled: \"a.mov\" was written and stays.");
    std::set<std::string> left = before;
    left.insert("a.mov");
    EXPECT_EQ(files(), left);
    EXPECT_EQ(frames_in_movie(first), kFirstFrames);
    App_Initfrefinfos();
}
