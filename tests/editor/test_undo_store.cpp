/*
 * Checks the editor's undo record on a small started world: KVarb_storeUndo fills it with one kind
 * of state, the test changes that state, and KVarb_restoreUndo must bring it back exactly, or
 * refuse and drop a record that no longer fits its tree. gUndofilled gives the kind held, 0 when
 * empty; like the parameter clipboard it outlives a test, so the fixture resets both. Kind 7 goes
 * through a document on disk instead.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <memory>

#include "editor/parameter_clipboard.h"
#include "editor/undo_store.h"
#include "engine/core/program_startup.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/lifecycle_fixture.h"
#include "engine/shading/colour_functions.h"
#include "platform/recording_message_boxes.h"

using namespace lifefix;

namespace {

// The started world with a three-node main tree and one compiled tree held
// by its second node.
struct UndoWorld : ::testing::Test {
    sfuncSystem* w = nullptr;
    // Owned here while the world keeps plain pointers to it, in its compiled list and in the
    // second node; both must be cleared before the fixture is destroyed.
    std::unique_ptr<smalltree> inner = std::make_unique<smalltree>();

    void SetUp() override {
        w = Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
        ASSERT_NE(w, nullptr);
        install_editor_undo();
        gUndofilled = 0;
        parameter_clipboard() = {};
        w->count = 0;
        w->outputLevel = 0;
        // The sum is 0.30000000000000004, not the double nearest 0.3, so a value that lost its
        // last digits on the way would fail the bits() comparison.
        bind(w, kF21, 1, 0)->params[0] = 0.1 + 0.2;
        gfunc* h = bind(w, kF21, kHolderId, 1, &w->nodes[0]);
        bind(w, kF11, 3, 2, h)->params[1] = -0.0;
        bind(inner.get(), kF21, 2, 0)->params[0] = 0.7;
        h->innerTree = inner.get();
        w->compiled[0] = inner.get();
        w->compiledCount = 1;
    }
    void TearDown() override {
        // The compiled tree is the test's, not the world's.
        w->compiled[0] = nullptr;
        w->compiledCount = 0;
        w->nodes[1].innerTree = nullptr;
        w->count = 0;
        SetUndoStoreHook(nullptr);
        gUndofilled = 0;
    }
};

// Compares representations, because == takes 0.0 and -0.0 for equal.
uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

}  // namespace

TEST_F(UndoWorld, EachKindGivesBackExactlyWhatItStored) {
    struct Row {
        const char* what;
        short kind;
        smalltree* (*tree)(UndoWorld&);
        void (*change)(UndoWorld&);
        bool (*same)(UndoWorld&);
    };
    // Static, since the captureless lambdas in the rows become plain function pointers and cannot
    // reach automatic locals.
    static double p0, inner0;
    static double view[4];
    static cpalette palette;
    static normalcolor colours[3];
    const Row rows[] = {
        {"1 parameters and ids of the main tree", 1, [](UndoWorld& t) -> smalltree* { return t.w; },
         [](UndoWorld& t) { setFunc(&t.w->nodes[0], kF21, 2, 0), t.w->nodes[0].params[0] = 9, t.w->nodes[0].lockMask = 5; },
         [](UndoWorld& t) { return t.w->nodes[0].id == 1 && bits(t.w->nodes[0].params[0]) == bits(p0) && t.w->nodes[0].lockMask == 0; }},
        {"1 of a compiled tree goes back into it", 1, [](UndoWorld& t) -> smalltree* { return t.inner.get(); },
         [](UndoWorld& t) { t.inner->nodes[0].params[0] = 0.25; },
         [](UndoWorld& t) { return bits(t.inner->nodes[0].params[0]) == bits(inner0); }},
        {"2 descends into held trees", 2, [](UndoWorld& t) -> smalltree* { return t.w; },
         [](UndoWorld& t) { t.inner->nodes[0].params[0] = 0.25, t.w->nodes[0].params[0] = 4; },
         [](UndoWorld& t) { return bits(t.inner->nodes[0].params[0]) == bits(inner0) && bits(t.w->nodes[0].params[0]) == bits(p0); }},
        {"3 the structure", 3, [](UndoWorld& t) -> smalltree* { return t.w; },
         [](UndoWorld& t) { t.w->count = 1; },
         [](UndoWorld& t) { return t.w->count == 3 && t.w->nodes[2].type == kF11 && t.w->nodes[2].id == 3; }},
        {"4 the view", 4, [](UndoWorld&) -> smalltree* { return nullptr; },
         [](UndoWorld& t) { t.w->viewX0 = -100, t.w->viewY1 = 1e-9; },
         [](UndoWorld& t) { return std::memcmp(&t.w->viewX0, view, sizeof view) == 0; }},
        {"5 palette, colour words, colour function; shading kept", 5, [](UndoWorld&) -> smalltree* { return nullptr; },
         [](UndoWorld& t) {
             t.w->tables.palette.colours[3].red = 1;
             t.w->shadingColours[2].green = 3;
             t.w->paletteIndex = 9;
             arb_setColorfunc(t.w, 7, true);  // switches the depth cue on
         },
         [](UndoWorld& t) {
             // The stored colour function 5 and palette index 2 must replace the changed 7 and 9,
             // while the depth cue that the change switched on has to stay on: the undo leaves it
             // alone.
             return std::memcmp(&t.w->tables.palette, &palette, sizeof palette) == 0 &&
                    std::memcmp(t.w->shadingColours, colours, sizeof colours) == 0 && t.w->colorFuncIndex == 5 &&
                    t.w->paletteIndex == 2 && t.w->depthCueMode == 2;
         }},
    };
    for (const Row& r : rows) {
        // The framework has already run SetUp once; running it again per row rebuilds the trees,
        // so no row sees the changes of the one before. Both SetUp and TearDown therefore have to
        // bear being repeated.
        SetUp();
        arb_setColorfunc(w, 5, true);
        w->paletteIndex = 2;
        p0 = w->nodes[0].params[0];
        inner0 = inner->nodes[0].params[0];
        // Relies on the view being four adjacent doubles that start at viewX0.
        std::memcpy(view, &w->viewX0, sizeof view);
        palette = w->tables.palette;
        std::memcpy(colours, w->shadingColours, sizeof colours);
        KVarb_storeUndo(r.tree(*this), r.kind);
        EXPECT_EQ(gUndofilled, r.kind) << r.what;
        r.change(*this);
        // Cleared after the change, so that the 1 expected below for kinds 1 and 2 can only come
        // from the restore.
        w->paramsChanged = 0;
        EXPECT_TRUE(KVarb_restoreUndo(w)) << r.what;
        EXPECT_TRUE(r.same(*this)) << r.what;
        EXPECT_EQ(gUndofilled, 0) << r.what;
        if (r.kind <= 2) {
            EXPECT_EQ(w->paramsChanged, 1) << r.what;
        }
        // Undo works once.
        r.change(*this);
        EXPECT_FALSE(KVarb_restoreUndo(w)) << r.what;
        TearDown();
    }
}

TEST_F(UndoWorld, ARecordThatNoLongerFitsItsTreeRestoresNothingAndIsDropped) {
    struct Row {
        const char* what;
        short kind;
        bool compiled;
        void (*change)(UndoWorld&);
    };
    // Each change breaks the match in one way after the store. With compiledCount at 0 the tree
    // still exists but is no longer listed; in the replaced row the slot is still in use but
    // points to the main tree. For kind 2 the main tree keeps its three nodes and only the held
    // tree shrinks.
    const Row rows[] = {
        {"compiled tree closed", 1, true, [](UndoWorld& t) { t.w->compiledCount = 0; }},
        {"compiled tree replaced", 1, true, [](UndoWorld& t) { t.w->compiled[0] = t.w; }},
        {"a node more", 1, false, [](UndoWorld& t) { bind(t.w, kF11, 3, 3, &t.w->nodes[2]); }},
        {"a node of another family", 1, false, [](UndoWorld& t) { setFunc(&t.w->nodes[2], kF21, 1, 0); }},
        {"kind 2, a held node fewer", 2, false, [](UndoWorld& t) { t.inner->count = 0; }},
        {"structure of a closed compiled tree", 3, true, [](UndoWorld& t) { t.w->compiledCount = 0; }},
    };
    for (const Row& r : rows) {
        SetUp();
        KVarb_storeUndo(r.compiled ? inner.get() : static_cast<smalltree*>(w), r.kind);
        r.change(*this);
        const double before = w->nodes[0].params[0];
        // A marker that no record holds: the stored first parameters are 0.30000000000000004 and
        // 0.7. If a refused restore had written anything to this node, even through the replaced
        // slot, 0.5 would be gone.
        w->nodes[0].params[0] = 0.5;
        EXPECT_FALSE(KVarb_restoreUndo(w)) << r.what;
        EXPECT_EQ(w->nodes[0].params[0], 0.5) << r.what;
        EXPECT_EQ(gUndofilled, 0) << r.what;
        w->nodes[0].params[0] = before;
        w->compiled[0] = inner.get();
        TearDown();
    }
}

TEST_F(UndoWorld, StoringTheStructureEmptiesTheParameterClipboard) {
    KVarb_CopyParameters(w, parameter_clipboard());
    // Without this check, a clipboard that was empty from the start would also make the paste
    // return 0 and the test would prove nothing.
    ASSERT_EQ(parameter_clipboard().filled, 1);
    KVarb_storeUndo(w, 3);
    EXPECT_EQ(KVarb_PasteParameters(w, parameter_clipboard(), false), 0);
}

TEST_F(UndoWorld, KindSevenWritesTheUndoDocumentAndAFailedWriteDropsTheKind) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("korvane-undo-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    set_undo_file_folder(folder.string());
    const frefinfos f = undo_file();
    RecordingMessageBoxes boxes;

    KVarb_storeUndo(w, 7);
    EXPECT_EQ(gUndofilled, 7);
    EXPECT_TRUE(std::filesystem::is_regular_file(frefinfos_path(&f)));
    EXPECT_TRUE(boxes.shown.empty());
    // Unlike the refusals in the test above, this false leaves the record in place, so the kind
    // must still be 7 afterwards.
    EXPECT_FALSE(KVarb_restoreUndo(w)) << "kind 7 is read back by the window";
    EXPECT_EQ(gUndofilled, 7);

    delete_undo_file();
    EXPECT_FALSE(std::filesystem::exists(frefinfos_path(&f)));

    // A folder that cannot be made: a file stands where it should be.
    std::filesystem::remove_all(folder);
    { FILE* blocker = std::fopen(folder.c_str(), "w"); ASSERT_NE(blocker, nullptr); std::fclose(blocker); }
    // The blocker file makes the write fail, so the kind must end at 0 and not claim a document
    // that was never written.
    KVarb_storeUndo(w, 7);
    EXPECT_EQ(gUndofilled, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].layout, kAlertLayout);
    std::filesystem::remove_all(folder);
    set_undo_file_folder("");
}
