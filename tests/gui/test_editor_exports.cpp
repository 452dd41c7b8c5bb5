// Long exports in Korvane on a virtual display, as a user meets them: each
// shows its progress band with what it does and a Cancel button; a click on
// Cancel half way leaves nothing under the chosen name (nor a temporary
// file) and says so; an export left to run shows its bar at the last frame
// and writes the whole movie.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "editor/doc_movies.h"
#include "editor/doc_pictures.h"
#include "editor/editor_prefs.h"
#include "editor_window_driver.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "media/movie_input.h"
#include "platform/four_char_code.h"
#include "ui/toolkit/app_menus.h"

namespace {

using namespace editor_gui;

constexpr int kMovieSeconds = 4;

// A document of kMovieSeconds at 25 frames a second.
void four_seconds(sfuncSystem* w) {
    w->anim.frameRate = 25;
    w->anim.frameCount = 25 * kMovieSeconds;
}

// The n of "... n of N" in a band's text; −1 without one.
int count_in(const std::string& text) {
    const size_t of = text.rfind(" of ");
    if (of == std::string::npos) return -1;
    size_t start = of;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    return start == of ? -1 : std::atoi(text.c_str() + start);
}

struct EditorExports : EditorView {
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
    // Return in the window of that title until it goes: its keyboard may
    // come a moment after it shows.
    static bool answer_return(const char* title) {
        if (!pump_until([&] { return window_titled(title); })) return false;
        return retry_until([] { xtest_key(XK_Return); }, [&] { return !window_titled(title); }, 3000);
    }
    // Through the file chooser of that title: Return once it shows, until
    // it goes (a Return meant for the dialog before may already have
    // answered it: then the export has begun).
    static bool through_chooser(const char* title) {
        if (!pump_until([&] { return window_titled(title); })) return true;
        // Without a window manager the chooser may not get the keyboard by
        // itself: a click in its name field gives it.
        XWindowAttributes a{};
        if (find_window_titled(title, nullptr, &a)) xtest_click(a.x + a.width / 2, a.y + 20);
        return answer_return(title);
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
        Probe p;
        pump_until([&] {
            p = probe();
            return wanted(p);
        });
        return p;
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
        preferences(c.movieKind, 320, 240, 25 * kMovieSeconds, 4096);
        const std::string path = document("m.korv", four_seconds);
        open(path, "m.korv");
        rendered();
        const std::set<std::string> before = files();
        start_action(kId, command_action_name(c.command).c_str());
        ASSERT_TRUE(answer_return(c.dialog));
        ASSERT_TRUE(through_chooser(c.chooser));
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
        xtest_click(half.exportCancel.midX(), half.exportCancel.midY());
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
    ASSERT_TRUE(answer_return("Export Movie"));
    ASSERT_TRUE(through_chooser("Save Movie as..."));
    const Probe end = band([](const Probe& p) { return !p.exportText.empty() && !p.exportOpen && p.pending == 0; });
    EXPECT_EQ(end.exportText, "Rendering Frame " + std::to_string(kFrames - 1) + " of " + std::to_string(kFrames));
    EXPECT_EQ(end.exportDone, 1.0);
    EXPECT_EQ(end.message, "");
    MovieInfosRecord in;
    const FSRef movie{dir.file("m.mov")};
    ASSERT_EQ(QZ_installMovie(&in, &movie, nullptr, false, true), 0);
    EXPECT_EQ(in.framecount, kFrames);
    QZ_releaseMovie(&in);
}
