// Whether the document is marked modified: every command that changes what
// Save writes marks it, those that change nothing leave it, and a modified
// document is asked about before it is dropped.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "document_window_fixture.h"
#include "editor/anim_commands.h"
#include "editor/doc_commands.h"
#include "editor/doc_files.h"
#include "editor/document_changes.h"
#include "editor/editor_menus.h"
#include "editor/undo_store.h"
#include "editor/view_render.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "platform/fake_file_dialogs.h"
#include "platform/four_char_code.h"
#include "platform/recent_files.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "treefiles/compiled_tree_packing.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/event_loop_hooks.h"

namespace {

constexpr int32_t c(const char (&code)[5]) { return int32_t(fourcc(code)); }

bool gAnswerOk = true;
std::vector<std::string> gQuestions;

// The palette chosen or edited: its first colour made unlike the one it had.
bool other_palette(cpalette* p) {
    if (gAnswerOk) p->colours[0].red = uint8_t(p->colours[0].red ^ 0x55);
    return gAnswerOk;
}

struct ChangeWindow : LaidOutWindow {
    TempFolder folder;
    FakeFileDialogs dialogs;
    RecordingMessageBoxes boxes;
    sfuncSystem* w = nullptr;

    void SetUp() override {
        LaidOutWindow::SetUp();
        App_Initfrefinfos();
        w = gKorvaneWorld;
        set_undo_file_folder(folder.path().string());
        gUndofilled = 0;
        gAnswerOk = true;
        gQuestions.clear();
        gDocumentDialogs = {};
        gDocumentDialogs.choosePalette = [](IB_MainDoc*, cpalette* p) { return other_palette(p); };
        gDocumentDialogs.gradientEditor = [](cpalette* p) { return other_palette(p); };
        gDocumentDialogs.animationSetup = [](sfuncSystem* world) {
            if (gAnswerOk) world->anim.frameCount += 10;
            return gAnswerOk;
        };
        gDocumentDialogs.editName = [](unsigned char* name, int) {
            std::memcpy(name, "\x07Renamed", 8);
            return true;
        };
        gParameterValuesDialog = [](gfunc* node) {
            node->params[0] = node->params[0] > 0.5 ? 0.25 : 0.75;
            return true;
        };
        gCopyPictureToClipboard = [](const AccessPix*) { return 1; };
        gSaveQuestion = [](const std::string& name) {
            gQuestions.push_back(name);
            return SaveAnswer::kCancel;
        };
        // The document saved once, so that Save writes in place from then on.
        dialogs.answer(folder.file("changes.korv"));
        send(c("sava"));
        ASSERT_EQ(doc->file.state, kDocSaved);
    }
    void TearDown() override {
        gDocumentDialogs = {};
        gParameterValuesDialog = nullptr;
        gCopyPictureToClipboard = nullptr;
        gSaveQuestion = nullptr;
        gAppInfos.optionKey = gAppInfos.controlKey = gAppInfos.commandKey = 0;
        set_undo_file_folder("");
        LaidOutWindow::TearDown();
    }
    long send(int32_t command, char* data = nullptr) { return IB_MainDoc_Command(doc, command, data); }
    // Saves in place and gives the bytes written.
    std::vector<uint8_t> saved() {
        EXPECT_EQ(send(c("save")), 0);
        EXPECT_EQ(doc->file.state, kDocSaved);
        return folder.read("changes.korv");
    }
};

TEST_F(ChangeWindow, EveryCommandThatChangesWhatSaveWritesMarksTheDocument) {
    struct Row {
        const char* what;
        std::function<void()> before;  // run before the save the row starts from
        std::function<void()> act;
        bool changes;
    };
    auto command = [this](int32_t code) { return [this, code] { send(code); }; };
    auto nothing = [] {};
    const Row rows[] = {
        // What changes the document.
        {"palette pop-up", nothing, command(c("o119")), true},
        {"palette editor OK", nothing, command(c("o125")), true},
        {"palette mutated", nothing, command(c("o136")), true},
        {"parameter values OK", nothing, command(1185), true},
        {"parameters randomised", nothing, command(c("o135")), true},
        {"zoom in", nothing, command('k'), true},
        {"view reset", [this] { send('k'); }, command(c("rset")), true},
        {"colour function step", nothing, command(']'), true},
        {"animation set-up OK", nothing, command(1169), true},
        {"keyframe added", nothing, command(c("kf40")), true},
        {"camera path pasted",
         [this] {
             for (int32_t step : {c("kf40"), int32_t('k'), c("kf40"), kCopyCameraPath, c("kf41")}) send(step);
         },
         command(kPasteCameraPath), true},
        {"keyframe deleted", nothing, command(c("kf41")), true},
        {"all parameters locked", nothing, command(kLockAllCommand), true},
        {"node inserted",
         [this] {
             w->selected = w->masterIndex;
             gAppInfos.optionKey = 0;
         },
         command('9'), true},
        {"compiled tree renamed",
         [this] {
             w->selected = 0;
             w->secondMarked = 1;
             ASSERT_EQ(KVarb_CreateNewCT(w), 1);
             doc->TreeChanged(3, true);
         },
         command(c("rnCT")), true},
        {"undo of a palette change", [this] { send(c("o136")); }, command(c("undo")), true},
        // What leaves it as it was.
        {"palette pop-up cancelled", [] { gAnswerOk = false; }, command(c("o119")), false},
        {"animation set-up cancelled", [] { gAnswerOk = false; }, command(1169), false},
        {"copy the picture", nothing, command(c("copy")), false},
        {"copy the parameters", nothing, command(c("cut ")), false},
        {"copy the camera path", nothing, command(kCopyCameraPath), false},
        {"help text", nothing, command(504), false},
        {"window size", nothing, command(c("wsiz")), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        gAnswerOk = true;
        r.before();
        // The view rendered, as the window does once a change is made.
        doc->RenderView();
        const std::vector<uint8_t> before = saved();
        r.act();
        EXPECT_EQ(document_modified(doc->file.state), r.changes);
        gAnswerOk = true;
        EXPECT_EQ(saved() != before, r.changes);
    }
}

// A command that comes while the view renders is kept and runs after the
// render stopped: it marks what it changed as it would have at once, so
// that a close or a Quit after it asks about the change.
std::vector<void (*)()> gKeptTasks;

TEST_F(ChangeWindow, ACommandKeptWhileTheViewRendersMarksTheDocumentWhenItRuns) {
    gKeptTasks.clear();
    gTopLevelIdleHook = [](void (*task)()) { gKeptTasks.push_back(task); };
    for (const int32_t command : {c("o119"), int32_t(1169)}) {
        SCOPED_TRACE(command);
        saved();
        {
            const WindowRenderScope render(doc, WindowRenderKind::kView);
            send(command);
            EXPECT_TRUE(render.stopped_by_command());
        }
        EXPECT_FALSE(document_modified(doc->file.state));  // kept, not run yet
        while (!gKeptTasks.empty()) {
            std::vector<void (*)()> tasks;
            tasks.swap(gKeptTasks);
            for (auto* t : tasks) t();
        }
        EXPECT_TRUE(document_modified(doc->file.state));
    }
    gTopLevelIdleHook = nullptr;
}

TEST_F(ChangeWindow, APaletteChosenIsAskedAboutBeforeNewAndQuit) {
    send(c("o119"));
    ASSERT_EQ(doc->file.state, kDocSavedChanged);
    // Cancel keeps the window and its document for each.
    const std::vector<uint8_t> palette(reinterpret_cast<const uint8_t*>(&w->tables.palette),
                                       reinterpret_cast<const uint8_t*>(&w->tables.palette + 1));
    send(c(" new"));
    DoGeneralCommand(c("quit"), nullptr);
    EXPECT_EQ(gQuestions, (std::vector<std::string>{"changes.korv", "changes.korv"}));
    EXPECT_EQ(std::memcmp(palette.data(), &w->tables.palette, palette.size()), 0);
    // Saved, New asks nothing.
    saved();
    gQuestions.clear();
    send(c(" new"));
    EXPECT_TRUE(gQuestions.empty());
    EXPECT_EQ(doc->file.state, kDocNew);
}

TEST_F(ChangeWindow, ANewOrOpenedDocumentIsNotAChangeOfTheOneBefore) {
    // New replaces the document: the new one is unmodified though every
    // byte differs; the same for a document opened over it.
    send(c("o136"));
    saved();
    send(c(" new"));
    EXPECT_EQ(doc->file.state, kDocNew);
    dialogs.answer(folder.file("changes.korv"));
    send(c("open"));
    EXPECT_EQ(doc->file.state, kDocSaved);
    // A change to the new document is one.
    send('k');
    EXPECT_EQ(doc->file.state, kDocSavedChanged);
}

// A document read and not yet rendered (a file handed over, a command
// queued behind it) is not changed by a command that renders it first: the
// render gives the inputs its nodes do not have their default master
// inputs, which the document saves. Before, Copy Pict marked it changed and
// Quit then asked to save it.
TEST_F(ChangeWindow, ACommandThatRendersADocumentJustReadDoesNotChangeIt) {
    struct Shape {
        const char* what;
        std::function<void()> make;
    };
    const Shape shapes[] = {
        {"the default tree", [] {}},
        {"a four-output master under colour function 12",
         [this] {
             setFunc(&w->nodes[w->masterIndex], kF24, 1, 0);
             w->colorFuncIndex = 12;
             doc->TreeChanged(3, true);
         }},
    };
    const int32_t commands[] = {c("copy"), c("cut "), 504};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.what);
        send(c(" new"));
        s.make();
        doc->RenderView();
        dialogs.answer(folder.file("read.korv"));
        send(c("sava"));
        for (const int32_t command : commands) {
            SCOPED_TRACE(command);
            send(c(" new"));
            ASSERT_EQ(doc->DoOpenDirectST(FSRef{folder.file("read.korv")}, nullptr, false, 0), 1);
            ASSERT_EQ(doc->file.state, kDocSaved);
            send(command);
            EXPECT_EQ(doc->file.state, kDocSaved);
        }
    }
}

TEST(DocumentBytes, LeaveTheWorldAsItWas) {
    Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
    sfuncSystem* w = gKorvaneWorld;
    // Ids and flags as an edit may leave them until the next save.
    w->nodes[0].uid = 40;
    w->layoutChanged = 1;
    w->pictureNodeCount = 3;
    w->holderCount = 2;
    const std::vector<uint8_t> first = document_bytes(w);
    EXPECT_EQ(w->nodes[0].uid, 40);
    EXPECT_EQ(w->layoutChanged, 1);
    EXPECT_EQ(w->pictureNodeCount, 3);
    EXPECT_EQ(w->holderCount, 2);
    // And the bytes are what a save writes.
    const soundsettings sound = prefs_sound_settings();
    EXPECT_EQ(arb_write_bytes(w, &sound), first);
}

}  // namespace
