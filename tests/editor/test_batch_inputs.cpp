// Every run over several documents, run as the window runs it (Batch Save
// Picture, batch movies): a picture or movie the run writes under the name
// of an input that was missing when the run read its document first is
// never taken for that input, neither by a later document of the run
// (which renders as it does alone and is listed as missing its input) nor
// by the document the window holds once the run has ended.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document_window_fixture.h"
#include "editor/doc_pictures.h"
#include "engine/core/pm_input.h"
#include "engine/core/pm_input_services.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world_init.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "media/movie_input.h"
#include "platform/fake_file_dialogs.h"
#include "platform/file_refs.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/recent_files.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "treefiles/document_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kBatchPictures = 1191;

struct BatchInputs : LaidOutWindow {
    TempFolder folder;
    FakeFileDialogs dialogs;
    RecordingMessageBoxes boxes;
    std::string dir;    // the row's own folder
    std::string fresh;  // the default document of two frames

    void SetUp() override {
        LaidOutWindow::SetUp();
        InitMovieToolbox();
        gAppInfos.abortWord.store(0);
        set_picture_settings(gPrefs.renderSettings, PictureSettings{0, 16, 12, 0});
        small_png_movies(16, 12);
        VideoFormatRecord f = render_settings_video_format(gPrefs.renderSettings);
        f.firstFrame = 0;
        f.endFrame = 2;
        write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, f);
        gKorvaneWorld->anim.frameCount = 2;
        fresh = folder.file("fresh.korv");
        frefinfos start{};
        start.parent = FSRef{folder.path().string()};
        HFS_2_PSTRING("fresh.korv", start.name);
        ASSERT_EQ(arb_WRITE(gKorvaneWorld, &start, nullptr), 1);
    }
    std::string file(const std::string& name) const { return (fs::path(dir) / name).string(); }
    frefinfos record(const std::string& name) const {
        frefinfos f{};
        f.parent = FSRef{dir};
        EXPECT_EQ(HFS_2_PSTRING(name, f.name), 1) << name;
        f.type = kDocumentType;
        f.state = kFileFound;
        return f;
    }
    // A document of that name in the row's folder, now the window's; with
    // an input, a picture node showing that file, which is not there.
    void document(const std::string& name, const std::string& input = {}) {
        ASSERT_EQ(doc->DoOpenDirectST(FSRef{fresh}, nullptr, false, 0), 1);
        sfuncSystem* w = gKorvaneWorld;
        if (!input.empty()) {
            arb_presetinit(w, kF21, 30);
            w->nodes[0].slot = 0;
            // Named as an open movie with no frames, which nothing releases.
            w->inputs[0].kind = fourcc("MooV");
            w->inputs[0].frameCount = 0;
            HFS_2_PSTRING(input, w->inputs[0].name);
            arb_ServiceChanges(w, 1);
        }
        frefinfos f = record(name);
        ASSERT_EQ(arb_WRITE(w, &f, nullptr), 1);
        if (!input.empty()) {
            clear_PMinput(&w->inputs[0]);
            Korvane_UseXInput(&w->inputs[0], &w->defaultPicture, nullptr);
        }
        doc->file = f;
        doc->file.state = kDocSaved;
    }
    // The recent list, the last given the latest (the first of a batch).
    void listed(const std::vector<std::string>& names) {
        App_Initfrefinfos();
        for (const std::string& n : names) {
            frefinfos f = record(n);
            App_setupfrefinfos(nullptr, &f);
        }
    }
    std::string said() const {
        std::string text;
        for (const auto& s : boxes.shown) text += (text.empty() ? "" : "\n") + s.text;
        return text;
    }
};

struct Row {
    const char* caller;
    std::function<void(BatchInputs&)> prepare;
    std::function<void(BatchInputs&)> act;
    const char* written;  // the file the run writes under the missing input's name
    const char* said;     // in what the run said
};

}  // namespace

TEST_F(BatchInputs, ARunNeverTakesWhatItWroteForAnInputThatWasMissing) {
    const auto batch_pictures = [](BatchInputs& t) { IB_MainDoc_Command(t.doc, kBatchPictures, nullptr); };
    // The movie of the first document is named in the chooser; a question
    // where a missing input is comes before it and is cancelled.
    const auto batch_movies = [](bool asked) {
        return [asked](BatchInputs& t) {
            if (asked) t.dialogs.answer(std::nullopt);
            t.dialogs.answer(t.file("first.mov"));
            IB_MainDoc_Command(t.doc, int32_t(fourcc("an63")), nullptr);
        };
    };
    const Row rows[] = {
        {"Batch Save Picture: a later document; the window holds it at the end",
         [](BatchInputs& t) {
             t.document("b.korv", "link.png");
             t.document("link.korv");
             t.listed({"b.korv", "link.korv"});
         },
         batch_pictures, "link.png", "b.korv: The input \"link.png\" is missing"},
        {"batch movies: a later document",
         [](BatchInputs& t) {
             t.document("b.korv", "a.mov");
             t.document("a.korv");
             t.document("first.korv");
             t.listed({"b.korv", "a.korv", "first.korv"});
         },
         batch_movies(false), "a.mov", "b.korv: The input \"a.mov\" is missing"},
        {"batch movies: the first document, read again at the end, the window holding it",
         [](BatchInputs& t) {
             t.document("b.korv");
             t.document("first.korv", "b.mov");
             t.listed({"b.korv", "first.korv"});
         },
         batch_movies(true), "b.mov", ""},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.caller);
        dir = folder.file(std::to_string(n++));
        fs::create_directories(dir);
        boxes.shown.clear();
        dialogs.asked.clear();
        r.prepare(*this);
        if (HasFatalFailure()) return;
        r.act(*this);
        ASSERT_TRUE(fs::exists(file(r.written))) << "the run did not write " << r.written << ": " << said();
        EXPECT_NE(said().find(r.said), std::string::npos) << said();
        // The window's document shows the default picture in its input's
        // place, not what the run wrote.
        const PMinput& input = gKorvaneWorld->inputs[0];
        EXPECT_EQ(input.kind, kKindBorrowedPicture);
        EXPECT_NE(input.file.path(), file(r.written));
        size_t questions = 0;
        for (const auto& q : dialogs.asked) questions += q.prompt.rfind("Where is ", 0) == 0 ? 1 : 0;
        EXPECT_LE(questions, 1u) << "a missing input was asked for again";
    }
}
