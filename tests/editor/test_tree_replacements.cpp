// Every command that puts another tree in place of the document's, or of
// one of its nodes, without asking (a random tree, a preset, mutations, a
// compiled tree imported, packed or loaded into a node) can be undone: Undo
// gives back the document exactly as Save would have written it before.
// One that is cancelled or whose file does not load leaves the document
// and the undo record as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document_window_fixture.h"
#include "editor/component_popups.h"
#include "editor/doc_commands.h"
#include "editor/doc_files.h"
#include "editor/document_changes.h"
#include "editor/structure_presets.h"
#include "editor/tree_menus.h"
#include "editor/undo_store.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/menu_tables.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/editing/tree_lifecycle.h"
#include "platform/fake_file_dialogs.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/recording_message_boxes.h"
#include "platform/sys_beep.h"
#include "platform/temp_folder.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/compiled_tree_packing.h"
#include "treefiles/document_file.h"

namespace {

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }

void no_beep(short) {}

// The node pop-up answers with the entry `gEntry` after the components.
short gEntry = 0;
int chosen_entry(uiset*, e_uiallinfos* record, char, char, Rect, Point, int16_t* variable, PopUpListProc) {
    *variable = short(record->entries - 2 + gEntry);
    return 1;
}

struct ReplacedTrees : LaidOutWindow {
    TempFolder folder;
    FakeFileDialogs dialogs;
    RecordingMessageBoxes boxes;
    BeepHook previousBeep = nullptr;
    TreePopUps popUps = gTreePopUps;
    soundsettings sound = prefs_sound_settings();
    std::string presets;

    void SetUp() override {
        LaidOutWindow::SetUp();
        previousBeep = SetBeepHook(no_beep);
        set_undo_file_folder(folder.file("undo"));
        gSmalltreefspec = frefinfos{};
        gSmalltreefspec.parent = FSRef{folder.path().string()};
        presets = gKorvaneWorld->structuresPresets.path();
        gKorvaneWorld->structuresPresets.keep(folder.file("presets"));
        gTreePopUps.directPopUp = chosen_entry;
        write_files();
    }
    void TearDown() override {
        arb_ClearAuxMemory(gKorvaneWorld, 1);
        set_prefs_sound_settings(sound);
        gTreePopUps = popUps;
        gPresetsPopUp = nullptr;
        gDocumentDialogs.mutations = nullptr;
        gKorvaneWorld->structuresPresets.keep(presets);
        set_undo_file_folder("");
        SetBeepHook(previousBeep);
        gAppInfos.controlKey = 0;
        LaidOutWindow::TearDown();
    }
    // A preset, a compiled tree of the f21 family and a file that is none.
    void write_files() {
        sfuncSystem* w = gKorvaneWorld;
        std::filesystem::create_directories(folder.file("presets"));
        arb_presetinit(w, kF21, 5);
        frefinfos preset{};
        preset.type = kDocumentType;
        preset.parent = FSRef{folder.file("presets")};
        HFS_2_PSTRING("five.korv", preset.name);
        ASSERT_EQ(arb_WRITE(w, &preset, nullptr), 1);
        auto block = std::make_unique<filesmalltree>();
        main_tree_compiled_form(w, block.get());
        folder.write("five.cp21", filesmalltree_encode(*block));
        folder.write("broken.cp21", {0, 23, 1});
    }
    // Two nodes (the second reading the first), two keys, a view and sound
    // settings of the document's own.
    void document() {
        sfuncSystem* w = gKorvaneWorld;
        soundsettings mine = sound;
        mine.pitch = 7;
        mine.volume = 3;
        mine.playWithDocument = 1;
        mine.firstValue = 0.625;
        HFS_2_PSTRING("hum.aiff", mine.name);
        set_prefs_sound_settings(mine);
        arb_presetinit(w, kF21, 0);
        gfunc* top = &w->nodes[0];
        gfunc* son = &w->nodes[1];
        *son = gfunc{};
        setFunc(son, kF11, 3, 0);
        son->level = 1;
        son->tree = w;
        son->world = w;
        son->fathers[0] = top;
        son->selectors[0] = 1;
        w->count = 2;
        w->outputLevel = 1;
        arb_ServiceChanges(w, 0);
        Anim_Add_KeyFrame(w);
        top->params[0] = 0.75;
        w->viewX0 = -1.5;
        Anim_Add_KeyFrame(w);
        w->selected = 0;
        w->secondMarked = -1;
    }
    void send(int32_t command) { IB_MainDoc_Command(doc, command, nullptr); }
};

// A holder of a packed compiled tree made of the selected node.
void pack_first_node(ReplacedTrees&) { ASSERT_EQ(KVarb_CreateNewCT(gKorvaneWorld), 1); }

// ... and that compiled tree in edit.
void edit_packed_tree(ReplacedTrees& t) {
    pack_first_node(t);
    sfuncSystem* w = gKorvaneWorld;
    gCurstree = w->compiled[0];
    gCurstreeEdit = 1;
    gCurstreefather = &w->nodes[0];
}

TEST_F(ReplacedTrees, EveryReplacementOfTheTreeIsUndoneToTheDocumentAsItWas) {
    struct Row {
        const char* what;
        void (*prepare)(ReplacedTrees&);
        void (*run)(ReplacedTrees&);
        int16_t kind;  // the undo record left
    };
    const Row rows[] = {
        {"a random tree", nullptr, [](ReplacedTrees& t) { t.send('r'); }, 7},
        {"a random tree from the menu", nullptr, [](ReplacedTrees& t) { t.send(cmd("o134")); }, 7},
        {"a random preset", nullptr,
         [](ReplacedTrees& t) {
             gAppInfos.controlKey = 1;
             t.send('r');
             gAppInfos.controlKey = 0;
         },
         7},
        {"a preset from the pop-up", nullptr,
         [](ReplacedTrees& t) {
             gPresetsPopUp = [](const std::vector<std::string>&, Point) { return 0; };
             t.send(1179);
         },
         7},
        {"mutations chosen", nullptr,
         [](ReplacedTrees& t) {
             gDocumentDialogs.mutations = [](IB_MainDoc*, sfuncSystem* w) {
                 setFunc(&w->nodes[0], kF21, 5, 0);
                 return true;
             };
             t.send(cmd("evol"));
         },
         7},
        {"a compiled tree imported as the document", nullptr,
         [](ReplacedTrees& t) {
             t.dialogs.answer(t.folder.file("five.cp21"));
             t.send(cmd("opCT"));
         },
         7},
        {"the selected node packed", nullptr, [](ReplacedTrees& t) { t.send('n'); }, 7},
        {"the selected node packed from the menu", nullptr, [](ReplacedTrees& t) { t.send(cmd("nwCT")); }, 7},
        {"the node pop-up's new compiled tree", nullptr,
         [](ReplacedTrees& t) {
             gEntry = 0;
             ChooseFuncId(t.doc->items, gKorvaneWorld, &gKorvaneWorld->nodes[0], Rect{}, Point{});
         },
         7},
        {"a compiled tree loaded into the node", nullptr,
         [](ReplacedTrees& t) {
             t.dialogs.answer(t.folder.file("five.cp21"));
             t.send('t');
         },
         7},
        {"a compiled tree loaded into the node from the menu", nullptr,
         [](ReplacedTrees& t) {
             t.dialogs.answer(t.folder.file("five.cp21"));
             t.send(cmd("doct"));
         },
         7},
        {"the node pop-up's open compiled tree", nullptr,
         [](ReplacedTrees& t) {
             gEntry = 1;
             t.dialogs.answer(t.folder.file("five.cp21"));
             ChooseFuncId(t.doc->items, gKorvaneWorld, &gKorvaneWorld->nodes[0], Rect{}, Point{});
         },
         7},
        {"a compiled tree loaded over the one its holder holds", pack_first_node,
         [](ReplacedTrees& t) {
             t.dialogs.answer(t.folder.file("five.cp21"));
             t.send('t');
         },
         7},
        {"random components in the compiled tree in edit", edit_packed_tree,
         [](ReplacedTrees& t) {
             // A try may keep every component: the first that changes one counts.
             const std::vector<uint8_t> before = document_bytes(gKorvaneWorld);
             for (int k = 0; k < 40 && document_bytes(gKorvaneWorld) == before; ++k) t.send('r');
         },
         3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        document();
        sfuncSystem* w = gKorvaneWorld;
        if (r.prepare) r.prepare(*this);
        gUndofilled = 0;
        const std::vector<uint8_t> before = document_bytes(w);
        r.run(*this);
        EXPECT_NE(document_bytes(w), before) << "the tree was not replaced";
        EXPECT_EQ(gUndofilled, r.kind);
        send(cmd("undo"));
        EXPECT_TRUE(document_bytes(w) == before) << "Undo gave back another document";
        gCurstree = nullptr;
        gCurstreeEdit = 0;
        gCurstreefather = nullptr;
        arb_ClearAuxMemory(w, 1);
    }
}

// A replacement cancelled, or whose file does not load, leaves the document
// and what Undo gives back (here a view changed before) as they were.
TEST_F(ReplacedTrees, AReplacementThatDoesNotHappenKeepsTheUndoRecord) {
    struct Row {
        const char* what;
        int32_t command;
        const char* file;  // answered to the chooser; null cancels it
    };
    const Row rows[] = {
        {"an import cancelled", cmd("opCT"), nullptr},
        {"an import of a file that does not load", cmd("opCT"), "broken.cp21"},
        {"a load into the node cancelled", 't', nullptr},
        {"a load into the node of a file that does not load", 't', "broken.cp21"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        document();
        sfuncSystem* w = gKorvaneWorld;
        const std::vector<uint8_t> first = document_bytes(w);
        KVarb_storeUndo(w, 4);
        w->viewX1 = 2.5;
        const std::vector<uint8_t> before = document_bytes(w);
        dialogs.answer(r.file ? std::optional<std::string>(folder.file(r.file)) : std::nullopt);
        send(r.command);
        boxes.shown.clear();
        EXPECT_TRUE(document_bytes(w) == before);
        EXPECT_EQ(gUndofilled, 4);
        send(cmd("undo"));
        EXPECT_TRUE(document_bytes(w) == first);
    }
}

}  // namespace
