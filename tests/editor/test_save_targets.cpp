// Every save path of the editor meets the one rule for what lies under the
// name it was given: the document's Save and Save As, the picture and height-map
// exports, the movie export, a compiled tree, the palette library, a sound
// file (with and without its "._" side file) and both programs'
// preferences. Each runs against every kind of target of
// save_target_cases(): ordinary files replaced (never keeping set-user-id),
// links to files kept as links, everything else refused untouched, also
// when a neighbour moves it onto the name as the file goes in place.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "browser/browser_prefs.h"
#include "colour/palette_library.h"
#include "document_window_fixture.h"
#include "editor/doc_files.h"
#include "editor/doc_movies.h"
#include "editor/doc_pictures.h"
#include "editor/editor_prefs.h"
#include "engine/animation/keyframe_store.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "media/movie_export.h"
#include "media/movie_input.h"
#include "media/sound_file_writing.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/fake_file_dialogs.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/recording_message_boxes.h"
#include "platform/save_target_cases.h"

namespace {

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }

struct SaveTargetWindow : LaidOutWindow {
    FakeFileDialogs dialogs;
    RecordingMessageBoxes boxes;

    void SetUp() override {
        LaidOutWindow::SetUp();
        InitMovieToolbox();
        gAppInfos.abortWord.store(0);
        gAppInfos.sampleRate = 44100;
        set_picture_settings(gPrefs.renderSettings, PictureSettings{0, 24, 16, 0});
    }
    void TearDown() override {
        gAppInfos.abortWord.store(0);
        LaidOutWindow::TearDown();
    }

    // A three-frame movie of a tiny view, as the export writes it.
    void movie_settings() {
        sfuncSystem* w = gKorvaneWorld;
        for (int k = w->anim.keyCount; k < 2; ++k) {
            w->viewX1 = 1.0 + k;
            Anim_Add_KeyFrame(w);
        }
        w->anim.mode = 1;
        w->anim.frameCount = 3;
        small_png_movies(24, 16);
    }

    // Runs an editor command whose file dialog, if it asks, answers `path`;
    // true when it said nothing, and what it said otherwise.
    bool command(int32_t code, std::optional<std::string> path, std::string* said) {
        boxes.shown.clear();
        if (path) dialogs.answer(*path);
        IB_MainDoc_Command(doc, code, nullptr);
        if (boxes.shown.empty()) return true;
        *said = boxes.shown.back().text;
        return false;
    }
};

// A sound file of a few frames, as the sound export writes it.
bool write_sound(OSType type, const std::string& folder, const std::string& name) {
    sdDocInfos s{};
    s.file.type = type;
    s.sampleSize = 2;
    s.channels = 1;
    s.rate = 44100;
    HFS_2_PSTRING(name, s.file.name);
    s.file.parent.path = folder;
    SoundWriter* w = xCreateAccess_SoundFile(&s, false);
    if (!w) return false;
    const std::vector<int16_t> frames(200, 1000);
    return xWriteAccess_16IT(w, frames.data(), 100, nullptr) && xCloseAccess_SoundFile(&s, w);
}

struct EditorSavePath {
    const char* what;
    const char* name;  // as the path writes it (endings included)
    std::function<bool(SaveTargetWindow*, const std::string& folder, const std::string& name, std::string* said)> save;
};

const EditorSavePath kEditorSavePaths[] = {
    {"the document's Save, in place", "target.korv",
     [](SaveTargetWindow* t, const std::string& folder, const std::string& name, std::string* said) {
         t->doc->file.parent = FSRef{folder};
         HFS_2_PSTRING(name, t->doc->file.name);
         t->doc->file.state = kDocSaved;
         t->doc->nameNeedsAsking = false;
         return t->command(cmd("save"), std::nullopt, said);
     }},
    {"the document's Save As", "target.korv",
     [](SaveTargetWindow* t, const std::string& folder, const std::string& name, std::string* said) {
         return t->command(cmd("sava"), folder + "/" + name, said);
     }},
    {"a picture export", "target.png",
     [](SaveTargetWindow* t, const std::string& folder, const std::string& name, std::string* said) {
         return t->command(cmd("rndr"), folder + "/" + name, said);
     }},
    {"a height-map export", "target.raw",
     [](SaveTargetWindow* t, const std::string& folder, const std::string& name, std::string* said) {
         set_picture_settings(gPrefs.renderSettings, PictureSettings{4, 24, 16, 0});
         return t->command(cmd("rndr"), folder + "/" + name, said);
     }},
    {"a movie export", "target.mov",
     [](SaveTargetWindow* t, const std::string& folder, const std::string& name, std::string* said) {
         t->movie_settings();
         return t->command('x', folder + "/" + name, said);
     }},
    {"a compiled tree", "target.cp21",
     [](SaveTargetWindow* t, const std::string& folder, const std::string& name, std::string* said) {
         const bool quiet = t->command(cmd("svCT"), folder + "/" + name, said);
         if (said->empty()) *said = KV_last_error();
         return quiet && KV_last_error().empty();
     }},
    {"the palette library", "target.ecpl",
     [](SaveTargetWindow* t, const std::string& folder, const std::string& name, std::string* said) {
         auto lib = std::make_unique<cpalettelib>();
         t->dialogs.answer(folder + "/" + name);
         const bool saved = sf_write_cpalettelib(lib.get(), 0) == 1;
         *said = KV_last_error();
         return saved;
     }},
    {"an AIFF sound export", "target.aif",
     [](SaveTargetWindow*, const std::string& folder, const std::string& name, std::string* said) {
         const bool saved = write_sound(kSoundTypeAiff, folder, name);
         *said = KV_last_error();
         return saved;
     }},
    {"a Sound Designer II export", "target",
     [](SaveTargetWindow*, const std::string& folder, const std::string& name, std::string* said) {
         const bool saved = write_sound(kSoundTypeSd2, folder, name);
         *said = KV_last_error();
         return saved;
     }},
    {"the editor's preferences", "Korvane.prefs",
     [](SaveTargetWindow*, const std::string& folder, const std::string& name, std::string* said) {
         const bool saved = write_preferences(folder + "/" + name, default_prefs());
         *said = KV_last_error();
         return saved;
     }},
    {"the browser's preferences", "Browser.prefs",
     [](SaveTargetWindow*, const std::string& folder, const std::string& name, std::string* said) {
         const bool saved = browser::write_prefs(folder + "/" + name, browser::default_prefs(folder));
         *said = KV_last_error();
         return saved;
     }},
};

}  // namespace

TEST_F(SaveTargetWindow, EverySavePathKeepsTheOneRuleForEachKindOfTarget) {
    for (const EditorSavePath& p : kEditorSavePaths)
        for (const SaveTargetCase& c : save_target_cases()) {
            SCOPED_TRACE(std::string(p.what) + ", " + c.what);
            SaveTargetPlace place(c, p.name);
            doc->file.parent = FSRef{place.folder.path().string()};
            KV_clear_error();
            std::string said;
            bool saved = false, moved = false;
            const auto save = [&] { saved = p.save(this, place.folder.path().string(), p.name, &said); };
            if (const auto neighbour = place.neighbour(NeighbourMove::When::kRenamed)) {
                std::string why;
                moved = save_with_neighbour(*neighbour, save, &why);
                EXPECT_TRUE(moved) << why;
            } else {
                save();
            }
            place.expect(saved, said, moved);
        }
}
