// Compiled trees from the document window: 'n' packs (and Undo brings the
// tree back), 't' loads a file into the selected node, 'opCT' opens one as
// the document and 'svCT' saves one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document_window_fixture.h"
#include "treefiles/edit_command_fixture.h"
#include "editor/doc_compiled_trees.h"
#include "editor/undo_store.h"
#include "engine/core/compiled_tree_shape.h"
#include "engine/editing/tree_lifecycle.h"
#include "platform/fake_file_dialogs.h"
#include "platform/file_dialog.h"
#include "platform/file_names.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/compiled_tree_packing.h"

namespace {

using namespace editcmd;

// Commands are sent to a document window through IB_MainDoc_Command, and the world's node records
// are compared before and after. A test lays out nodes with build, queues the file dialog's answer
// where one is needed, sends the command, then checks beeps, message boxes, files and records. The
// fixture points the undo store, the compiled-tree file record and the document at one temporary
// folder. World, beep count, control key and tree in edit are globals, so they are set back
// between cases and in TearDown.
constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }

// Rows for build: type, id 0, level, column and four links. The slots a family does not use are
// filled with kFree, so f21 leaves two of them free and f11 three.
Row f21(int level, int column, Link a = kX, Link b = kY) { return {kF21, 0, level, column, {a, b, kFree, kFree}}; }
Row f11(int level, int column, Link a) { return {kF11, 0, level, column, {a, kFree, kFree, kFree}}; }

// The window over a world built from rows, with an undo folder of its own.
struct TreeWindow : LaidOutWindow {
    TempFolder folder;
    FakeFileDialogs dialogs;
    RecordingMessageBoxes boxes;
    // The hook in place before the test, kept so that TearDown can put it back.
    BeepHook previousBeep = nullptr;

    void SetUp() override {
        LaidOutWindow::SetUp();
        set_undo_file_folder(folder.path().string());
        previousBeep = SetBeepHook(count_beep);
        gBeeps = 0;
        // The record is a global, so it is emptied before its folder is set; no name or state from
        // an earlier test remains.
        gSmalltreefspec = frefinfos{};
        gSmalltreefspec.parent = FSRef{folder.path().string()};
        doc->file.parent = FSRef{folder.path().string()};
        // The default name for a saved tree comes from this one: doc.korv leads to doc.cp21.
        HFS_2_PSTRING("doc.korv", doc->file.name);
    }
    void TearDown() override {
        SetBeepHook(previousBeep);
        // The loading test ends with the key held down, so it is let go here for the tests that
        // follow.
        gAppInfos.controlKey = 0;
        arb_ClearAuxMemory(gKorvaneWorld, 1);
        set_undo_file_folder("");
        LaidOutWindow::TearDown();
    }
    void build(const std::vector<Row>& rows) {
        sfuncSystem* w = gKorvaneWorld;
        arb_Clear(w, 1, 1);
        // count is also the index of the node being filled, so it has to start at 0 and may grow
        // only once a node is complete.
        w->count = 0;
        for (const Row& r : rows) {
            gfunc* n = &w->nodes[w->count];
            setFunc(n, r.type, r.id, 0);
            n->uid = w->count;
            n->level = uint8_t(r.level);
            n->column = int8_t(r.column);
            n->tree = w;
            n->world = w;
            for (int i = 0; i < 4; ++i) {
                // A father is given as the position of its row, and a negative one means no node.
                // The pointers go into the world's own array.
                n->fathers[i] = r.links[i].father >= 0 ? &w->nodes[r.links[i].father] : nullptr;
                n->selectors[i] = r.links[i].selector;
            }
            // The output level ends no lower than the deepest row: rows at levels 0 to 3 bring it
            // to at least 3.
            w->outputLevel = std::max<int16_t>(w->outputLevel, int16_t(r.level));
            ++w->count;
        }
        arb_ServiceChanges(w, 1);
        // Beeps made while laying out must not count, since the tests expect exact numbers after
        // their command.
        gBeeps = 0;
    }
    // A compiled-tree file of one f21 node (component 5) at the path.
    void write_compiled_tree(const std::string& name) {
        // The file is made from a separate world, so the nodes of the document are not used for
        // it.
        TestWorld scratch;
        arb_Init(scratch.get());
        gfunc* node = &scratch->nodes[0];
        setFunc(node, kF21, 5, 0);
        node->tree = scratch.get();
        scratch->count = 1;
        auto tree = std::make_unique<smalltree>();
        smalltree_newCT(scratch.get(), node, tree.get());
        frefinfos f{};
        f.parent = FSRef{folder.path().string()};
        // smalltree_save takes its path from the dialog, so the answer is queued first. The
        // question is logged in dialogs.asked, which is why tests clear that log before counting.
        dialogs.answer(folder.file(name));
        auto block = std::make_unique<filesmalltree>();
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(smalltree_save(tree.get(), node, &f, block.get()), 1);
    }
};

TEST_F(TreeWindow, PackingWithNAndUndoBringsTheTreeBack) {
    build({f21(0, 0), f11(1, 0, out(0, 1)), f11(2, 0, out(1, 1)), f11(3, 0, out(2, 1))});
    sfuncSystem* w = gKorvaneWorld;
    const std::vector<Rec> before = records(w);
    w->selected = 0;
    // Marks nodes 0 to 2 of the chain of four. They become one holder, so 4 - 3 + 1 = 2 nodes are
    // left.
    w->secondMarked = 2;
    IB_MainDoc_Command(doc, 'n', nullptr);
    EXPECT_EQ(gBeeps, 0);
    EXPECT_EQ(w->count, 2);
    EXPECT_EQ(w->compiledCount, 1);
    EXPECT_EQ(gUndofilled, 7);
    EXPECT_TRUE(document_modified(doc->file.state));
    IB_MainDoc_Command(doc, cmd("undo"), nullptr);
    EXPECT_EQ(records(w), before);
    // A selection that cannot be packed beeps once and changes nothing.
    build({f21(0, 0), f11(1, 0, out(0, 1)), f11(2, 0, out(1, 1)), f11(2, 1, out(1, 1)),
           f21(3, 0, out(2, 1), out(3, 1))});
    const std::vector<Rec> refused = records(w);
    // Nodes 2 and 3 both read node 1. With 0 to 2 marked, node 3 stays outside and still needs
    // node 1, so the marked part has more than one way out.
    w->selected = 0;
    w->secondMarked = 2;
    IB_MainDoc_Command(doc, 'n', nullptr);
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(records(w), refused);
}

TEST_F(TreeWindow, TLoadsAFileIntoTheSelectedNode) {
    write_compiled_tree("five.cp21");
    build({f21(0, 0)});
    sfuncSystem* w = gKorvaneWorld;
    // Hides the fixture's Row inside this test; f21 and build still use the outer one.
    struct Row {
        bool control;
        // Whether the node's own parameter survives the load, which it does only with the control
        // key held.
        bool paramsKept;
    };
    for (const Row& r : {Row{false, false}, Row{true, true}}) {
        // The previous row turned the node into a holder, so each row starts from a plain one.
        build({f21(0, 0)});
        w->selected = 0;
        // 0.3125 is 5/16, exact in binary, so the comparison with == below is reliable.
        w->nodes[0].params[0] = 0.3125;
        gAppInfos.controlKey = r.control ? 1 : 0;
        dialogs.asked.clear();
        dialogs.answer(folder.file("five.cp21"));
        IB_MainDoc_Command(doc, 't', nullptr);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].prompt, "Open compiled tree...");
        EXPECT_EQ(dialogs.asked[0].extensions, std::vector<std::string>{"cp21"}) << "the node's type only";
        const gfunc& node = w->nodes[0];
        EXPECT_EQ(node.id, kHolderId);
        EXPECT_EQ(node.type, kF21);
        ASSERT_NE(node.innerTree, nullptr);
        EXPECT_EQ(node.innerTree->nodes[0].id, 5);
        EXPECT_EQ(node.params[0] == 0.3125, r.paramsKept);
        EXPECT_EQ(gUndofilled, 7);
        // Clears the loaded tree before the next build; the case after the loop expects a
        // compiledCount of 0.
        arb_ClearAuxMemory(w, 1);
    }
    // A file that does not load beeps and leaves the node and the table.
    folder.write("bad.cp21", {0, 23, 1});
    build({f21(0, 0)});
    const std::vector<Rec> before = records(w);
    dialogs.answer(folder.file("bad.cp21"));
    IB_MainDoc_Command(doc, 't', nullptr);
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(w->compiledCount, 0);
    EXPECT_EQ(records(w), before);
    EXPECT_EQ(w->nodes[0].innerTree, nullptr);
}

TEST_F(TreeWindow, AFileOpenedAsTheDocumentReplacesItOnlyWhenItLoads) {
    write_compiled_tree("five.cp21");
    sfuncSystem* w = gKorvaneWorld;
    build({f21(0, 0), f11(1, 0, out(0, 1))});
    w->viewX0 = -1;
    w->viewX1 = 1;
    // Drops the question that write_compiled_tree caused, so the open dialog is entry 0.
    dialogs.asked.clear();
    dialogs.answer(folder.file("five.cp21"));
    IB_MainDoc_Command(doc, cmd("opCT"), nullptr);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    std::vector<std::string> endings;
    // The expected list follows the order of kCompiledTreeTypes, so a change of order fails as
    // well as a missing ending.
    for (OSType t : kCompiledTreeTypes) endings.push_back(ending_of_type(t));
    EXPECT_EQ(dialogs.asked[0].extensions, endings) << "the 18 types in order";
    EXPECT_EQ(w->count, 1);
    EXPECT_EQ(w->nodes[0].id, 5);
    // Only the tree is replaced: the document keeps its view.
    EXPECT_EQ(w->viewX0, -1);
    EXPECT_EQ(w->viewX1, 1);

    // Too old a version beeps; a damaged file is said; neither changes the document.
    std::vector<uint8_t> old = folder.read("five.cp21");
    // The version is the first two bytes, high byte first: 0 and 14 make 14.
    old[0] = 0;
    old[1] = 14;
    folder.write("old.cp21", old);
    folder.write("cut.cp21", std::vector<uint8_t>(old.begin(), old.begin() + 100));
    std::vector<uint8_t> cut = folder.read("cut.cp21");
    // The cut file was taken from the old one and carries version 14 too. With 23 it gets past the
    // version check, so its length is what fails.
    cut[1] = 23;
    folder.write("cut.cp21", cut);
    build({f21(0, 0), f11(1, 0, out(0, 1))});
    const std::vector<Rec> before = records(w);
    w->viewX0 = -1;
    dialogs.answer(folder.file("old.cp21"));
    IB_MainDoc_Command(doc, cmd("opCT"), nullptr);
    EXPECT_EQ(gBeeps, 1);
    dialogs.answer(folder.file("cut.cp21"));
    IB_MainDoc_Command(doc, cmd("opCT"), nullptr);
    // Nothing clears the boxes in this test, so one in total also shows that the old version gave
    // a beep and no box.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(records(w), before);
    EXPECT_EQ(w->viewX0, -1);
}

TEST_F(TreeWindow, SavingACompiledTreeFile) {
    sfuncSystem* w = gKorvaneWorld;
    build({f21(0, 0), f11(1, 0, out(0, 1))});
    // The main tree, named after the document, as its type (2 inputs, 1 output).
    dialogs.answer(folder.file("doc.cp21"));
    IB_MainDoc_Command(doc, cmd("svCT"), nullptr);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].defaultName, "doc.cp21");
    EXPECT_TRUE(std::filesystem::exists(folder.file("doc.cp21")));
    // The tree in edit: its holder's family, its nodes read back.
    w->selected = 0;
    w->secondMarked = 1;
    ASSERT_EQ(KVarb_CreateNewCT(w), 1);
    // These three globals together put the new tree in edit: the tree, the switch and the holder
    // it belongs to.
    gCurstree = w->compiled[0];
    gCurstreeEdit = 1;
    gCurstreefather = KVarb_getselection(w);
    dialogs.answer(folder.file("Untitled.cp21"));
    IB_MainDoc_Command(doc, cmd("svCT"), nullptr);
    auto back = std::make_unique<smalltree>();
    auto block = std::make_unique<filesmalltree>();
    frefinfos f{};
    f.parent = FSRef{folder.path().string()};
    HFS_2_PSTRING("Untitled.cp21", f.name);
    ASSERT_EQ(smalltree_load(back.get(), &f, kF21, block.get()), 1);
    EXPECT_EQ(records(back.get()), records(gCurstree));
    // Leaves edit again, so that the cases below save the main tree and no pointer to this tree
    // outlives it.
    gCurstree = nullptr;
    gCurstreeEdit = 0;
    gCurstreefather = nullptr;
    // A main tree that could not come back from its file as it is: one
    // beep, nothing asked, no file.
    struct Refused {
        const char* what;
        // Applied after build, to turn a tree that could be saved into one that must be refused.
        void (*make)(sfuncSystem*);
    };
    const Refused refused[] = {
        {"picture inputs", [](sfuncSystem* world) { world->pictureNodeCount = 1; }},
        {"a holder holding a compiled tree",
         [](sfuncSystem* world) {
             world->selected = 0;
             // Without a second mark only node 0 is packed, which leaves a holder in the main
             // tree.
             world->secondMarked = -1;
             ASSERT_EQ(KVarb_CreateNewCT(world), 1);
         }},
    };
    for (const Refused& r : refused) {
        build({f21(0, 0), f11(1, 0, out(0, 1))});
        r.make(w);
        dialogs.asked.clear();
        IB_MainDoc_Command(doc, cmd("svCT"), nullptr);
        EXPECT_TRUE(dialogs.asked.empty()) << r.what;
        EXPECT_EQ(gBeeps, 1) << r.what;
        arb_ClearAuxMemory(w, 1);
    }
}

}  // namespace
