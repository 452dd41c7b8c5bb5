/*
 * Checks how a folder of preset documents is listed and how one of them, drawn at random or picked
 * in the pop-up, takes the place of the open document. The fixture points the document's world at
 * a temporary presets folder, and the tests fill it by saving trees through that same world.
 * Scripted hooks stand in for the pop-up and the save question, and a number in the first node's
 * parameter tells which preset arrived. The last test sends whole commands through the document
 * window, to follow a replacement from the question to the undo.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "document_window_fixture.h"
#include "editor/structure_presets.h"
#include "editor/undo_store.h"
#include "engine/editing/tree_lifecycle.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "treefiles/document_file.h"

namespace {

// The presets path and the undo folder are shared state, so each test gets its own temporary
// folders and puts the old presets path back. The base set-up runs first and the base tear-down
// last, because the steps between them use gKorvaneWorld.
struct PresetWindow : LaidOutWindow {
    TempFolder presets, undo;
    std::string previous;
    void SetUp() override {
        LaidOutWindow::SetUp();
        previous = gKorvaneWorld->structuresPresets.path();
        set_folder(presets.path().string());
        set_undo_file_folder(undo.path().string());
    }
    void TearDown() override {
        gKorvaneWorld->structuresPresets.keep(previous);
        set_undo_file_folder("");
        // Both hooks are globals; a lambda left in them would still answer in the next test.
        gPresetsPopUp = nullptr;
        gSaveQuestion = nullptr;
        LaidOutWindow::TearDown();
    }
    static void set_folder(const std::string& path) { gKorvaneWorld->structuresPresets.keep(path); }
    // A one-node document whose first parameter tells it apart.
    void write_preset(const std::string& name, double p) {
        // The preset is built in the open document's own world, so each call overwrites the tree
        // on screen. Tests set the parameter they want to see kept after writing their presets.
        sfuncSystem* w = gKorvaneWorld;
        arb_presetinit(w, 2, 0);
        w->nodes[0].params[0] = p;
        frefinfos f{};
        f.type = kDocumentType;
        HFS_2_PSTRING(name, f.name);
        f.parent = FSRef{presets.path().string()};
        // A fatal failure here leaves only this helper, not the test that called it.
        ASSERT_EQ(arb_WRITE(w, &f, nullptr), 1);
    }
};

}  // namespace

TEST(StructurePresets, DocumentsOnlyInNameOrderAtMostFortyEight) {
    TempFolder f;
    f.write("b.korv", {1});
    f.write("a.elev", {1});
    f.write("notes.txt", {1});
    f.write("Z.korv", {1});
    // A folder with a document's ending must not be listed, so three entries are expected from
    // five names.
    std::filesystem::create_directory(f.path() / "folder.korv");
    auto list = preset_files(f.path().string());
    ASSERT_EQ(list.size(), 3u);
    // Names sort by character code, so the capital Z comes before the small a.
    EXPECT_EQ(std::filesystem::path(list[0]).filename(), "Z.korv");
    EXPECT_EQ(std::filesystem::path(list[1]).filename(), "a.elev");
    EXPECT_EQ(std::filesystem::path(list[2]).filename(), "b.korv");
    // p100 to p159 make 63 documents. The cut comes after sorting: the three older names and p100
    // to p144 fill the 48 places.
    for (int k = 0; k < 60; ++k) f.write("p" + std::to_string(100 + k) + ".korv", {1});
    list = preset_files(f.path().string());
    EXPECT_EQ(list.size(), kMaxPresets);
    EXPECT_EQ(std::filesystem::path(list.back()).filename(), "p144.korv");
    EXPECT_TRUE(preset_files("").empty());
    EXPECT_TRUE(preset_files(f.file("missing")).empty());
}

TEST_F(PresetWindow, ARandomPresetIsChosenByTheLowSixteenBitsModuloTheCount) {
    const double values[3] = {0.125, 0.25, 0.375};
    write_preset("a.korv", values[0]);
    write_preset("b.korv", values[1]);
    write_preset("c.korv", values[2]);
    for (unsigned seed : {1u, 2u, 77u}) {
        srandom(seed);
        // Seeding twice with the same number lets the test draw the value that the selection will
        // draw next. This holds only while the selection uses its first random() for the choice.
        const size_t want = size_t(random() & 0xFFFF) % 3;
        srandom(seed);
        doc->file.state = kDocSavedChanged;
        EXPECT_EQ(KVarb_presetSelect(doc, gKorvaneWorld, false), 1);
        EXPECT_EQ(gKorvaneWorld->nodes[0].params[0], values[want]) << seed;
        EXPECT_EQ(doc->file.state, kDocNew);
        std::string title;
        PSTRING_2_HFS(doc->file.name, &title);
        EXPECT_EQ(title, "Untitled");
    }
}

TEST_F(PresetWindow, AnUnreadablePresetGivesTheDefaultTreeAndAnAlert) {
    presets.write("bad.korv", {1, 2, 3});
    RecordingMessageBoxes boxes;
    gKorvaneWorld->nodes[0].params[0] = 9;
    // A failed load still replaces the document: the result is 0, but the old tree is gone and the
    // state is that of a new document.
    EXPECT_EQ(KVarb_presetSelect(doc, gKorvaneWorld, true), 0);
    EXPECT_EQ(gKorvaneWorld->count, 1);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(doc->file.state, kDocNew);
}

TEST_F(PresetWindow, ThePopUpOpensTheChosenPreset) {
    write_preset("a.korv", 0.5);
    write_preset("b.korv", 0.75);
    // Static, so that the lambda can read it without a capture.
    static int gChoice;
    gPresetsPopUp = [](const std::vector<std::string>& names, Point) {
        EXPECT_EQ(names.size(), 2u);
        return gChoice;
    };
    struct Row {
        int choice, result;
        double p;
    };
    // The choice is a zero-based index in name order: 1 opens b.korv with 0.75. Both −1 and 2, one
    // past the two names, return 0 and leave the 0.1 in place.
    const Row rows[] = {{1, 1, 0.75}, {-1, 0, 0.1}, {2, 0, 0.1}, {0, 1, 0.5}};
    for (const Row& r : rows) {
        gKorvaneWorld->nodes[0].params[0] = 0.1;
        gChoice = r.choice;
        EXPECT_EQ(ChoosePresetStruct(doc, Point{10, 10}), r.result) << r.choice;
        EXPECT_EQ(gKorvaneWorld->nodes[0].params[0], r.p) << r.choice;
    }
}

// Every way a preset replaces the document (the pop-up, Ctrl+R's random
// preset) asks about its changes first, as New and Open do: Cancel keeps
// it, Don't Save replaces it, and Undo then gives it back under its own
// name and state.
TEST_F(PresetWindow, EveryPresetAsksBeforeReplacingAChangedDocumentAndUndoGivesItBackByName) {
    write_preset("a.korv", 0.5);
    // With a single preset both ways end at the same file: the pop-up picks index 0 and any random
    // number modulo 1 is 0.
    gPresetsPopUp = [](const std::vector<std::string>&, Point) { return 0; };
    static int asked;
    static SaveAnswer answer;
    gSaveQuestion = [](const std::string&) {
        ++asked;
        return answer;
    };
    struct Row {
        const char* what;
        int32_t command;
        bool control;
    };
    const Row rows[] = {{"the presets pop-up", 1179, false}, {"Ctrl+R", 'r', true}};
    for (const Row& r : rows) {
        const auto send = [&] {
            gAppInfos.controlKey = r.control ? 1 : 0;
            doc->DoDocCommand(r.command, nullptr);
            gAppInfos.controlKey = 0;
        };
        gKorvaneWorld->nodes[0].params[0] = 0.1;
        HFS_2_PSTRING("mine.korv", doc->file.name);
        // The parent is deliberately not the presets folder, so the undo must bring back the
        // document's own folder to pass.
        doc->file.parent = FSRef{undo.path().string()};
        doc->file.state = kDocSavedChanged;
        // Emptied so that a cancelled command can be seen to store no undo.
        gUndofilled = 0;
        asked = 0;
        answer = SaveAnswer::kCancel;
        send();
        EXPECT_EQ(asked, 1) << r.what;
        EXPECT_EQ(gKorvaneWorld->nodes[0].params[0], 0.1) << r.what;
        EXPECT_EQ(doc->file.state, kDocSavedChanged) << r.what;
        EXPECT_EQ(gUndofilled, 0) << r.what;

        answer = SaveAnswer::kDontSave;
        send();
        // The counter is not reset after Cancel, so 2 means one question for each command sent.
        EXPECT_EQ(asked, 2) << r.what;
        EXPECT_EQ(doc->file.state, kDocNew) << r.what;
        EXPECT_EQ(doc->shownTitle(), "Untitled") << r.what;
        EXPECT_EQ(gUndofilled, 7) << r.what;

        doc->DoDocCommand(int32_t(fourcc("undo")), nullptr);
        EXPECT_EQ(gKorvaneWorld->nodes[0].params[0], 0.1) << r.what;
        EXPECT_EQ(doc->file.state, kDocSavedChanged) << r.what;
        EXPECT_EQ(doc->file.parent.path, undo.path().string()) << r.what;
        // The star marks the changed state, which the undo restores along with the name.
        EXPECT_EQ(doc->shownTitle(), "*mine.korv") << r.what;
    }
}
