// The mutations dialog driven on a real X server through the document
// window's hook: the first generation fills the grid, a click on a mutant
// makes it the world's tree (the cells stay pickable), the rate breeds and
// a check box does not, and what OK and Escape keep.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>

#include "colour/pixel_buffer.h"
#include "dialog_driver.h"
#include "editor_dialog_test.h"
#include "editor/dialogs/mutations_dialog.h"
#include "editor/doc_commands.h"
#include "editor/editor_prefs.h"
#include "editor/key_strip.h"
#include "engine/default_world_fixture.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "engine/lifecycle_fixture.h"
#include "platform/app_infos.h"
#include "platform/c_random.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_windows.h"

namespace {

Mutations_dlog* mutations_of(const DrivenDialog& d) { return dynamic_cast<Mutations_dlog*>(d.frame); }

bool generation_done() {
    const Mutations_dlog* m = mutations_of(DialogDriver::find_dialog());
    return m && m->grid && !m->breeding && m->grid->filled[kMutantCells - 1];
}

UndoRecord snapshot(sfuncSystem* w) {
    UndoRecord r{};
    arb_SavetoUndoCTree(w, &r, 1);
    return r;
}

bool same_state(const UndoRecord& a, const UndoRecord& b) {
    return a.count == b.count && std::memcmp(a.entries, b.entries, sizeof a.entries[0] * size_t(a.count)) == 0 &&
           std::memcmp(&a.palette, &b.palette, sizeof a.palette) == 0 && a.colorFuncIndex == b.colorFuncIndex;
}

struct MutationsDialog : EditorDialogTest {
    defworld::DefaultWorld world;
    double savedRate = gMutationRate;
    int32_t savedAuto = gAutoMutate, savedColour = gColorMutate;
    void SetUp() override {
        start_dialogs();
        lifefix::bind(world.get(), kF22, 3, 1, &world->nodes[0]);
        KV_srandom(31);
        install_mutations_dialog();
        // As in the program: events that come while a generation is bred are
        // handled as it goes (clicks and keys not handed to the dialog).
        gFetchEventsHook = ui_gtk_poll_events;
        gMutationRate = 0.8;
        gAutoMutate = 0;
        gColorMutate = 1;
        xtest_move(0, 0);
    }
    void TearDown() override {
        end_dialogs();
        gDocumentDialogs = {};
        gFetchEventsHook = nullptr;
        gMutationRate = savedRate;
        gAutoMutate = savedAuto;
        gColorMutate = savedColour;
        restore_prefs();
    }
};

}  // namespace

TEST_F(MutationsDialog, APickedMutantBecomesTheWorldAndOkKeepsIt) {
    UndoRecord picked{}, before{}, afterPick{};
    bool cellsKept = false, squareShowsIt = false;
    DialogDriver d;
    d.until(generation_done);
    d.then([&](const DrivenDialog& w) {
        picked = mutations_of(w)->grid->records[9];
        before = snapshot(world.get());
    });
    // The cells are pictures the dialog renders: only their place must
    // stand. Clicked again until the world is no longer the one before.
    d.click_at_until(
        Point{167, 232},
        [&] {
            const Mutations_dlog* m = mutations_of(DialogDriver::find_dialog());
            return m && !m->breeding && !same_state(snapshot(world.get()), before);
        },
        DialogDriver::Pixels::kLive);
    d.then([&](const DrivenDialog& w) {
        Mutations_dlog* m = mutations_of(w);
        afterPick = snapshot(world.get());
        cellsKept = true;
        for (int cell = 1; cell < kMutantCells; ++cell) cellsKept &= m->grid->filled[cell];
        // The square shows the picked tree as a headless render draws it.
        AccessPix alone{};
        QZ_AllocateRenderBuffer(&alone, 128, 128, 32);
        world->structureChanged = 1;
        Korvane_PreviewToImage(nullptr, world.get(), mutant_cell_rect(0, 70, 70), 1.0f, &alone);
        squareShowsIt = std::memcmp(alone.base, m->pictures[0].base, size_t(alone.rowBytes) * 128) == 0;
        QZ_DisposeAccessPix(&alone);
    });
    d.click_at_until(
        Point{167, 232 + 65},  // another cell of the same generation
        [&] {
            const Mutations_dlog* m = mutations_of(DialogDriver::find_dialog());
            return m && same_state(snapshot(world.get()), m->grid->records[10]);
        },
        DialogDriver::Pixels::kLive);
    d.click_ok();
    d.start();
    EXPECT_TRUE(gDocumentDialogs.mutations(nullptr, world.get()));
    EXPECT_FALSE(d.timed_out());
    EXPECT_TRUE(same_state(afterPick, picked));
    EXPECT_TRUE(cellsKept);
    EXPECT_TRUE(squareShowsIt);
    EXPECT_DOUBLE_EQ(gMutationRate, 0.8);
    EXPECT_EQ(gAutoMutate, 0);
    EXPECT_EQ(gColorMutate, 1);
}

TEST_F(MutationsDialog, TheRateBreedsACheckBoxDoesNotAndOkOrEscapeSetTheGlobals) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        gAutoMutate = 0;
        gColorMutate = 1;
        gPrefs.dialogTop = gPrefs.dialogLeft = 0;
        int afterChecks = -1;
        DialogDriver d;
        d.until(generation_done);
        d.click(10).click(3);
        d.until([] {
            const Mutations_dlog* m = mutations_of(DialogDriver::find_dialog());
            return m && m->rec.automatic == 1 && m->rec.colours == 0;
        });
        d.then([&](const DrivenDialog& w) { afterChecks = mutations_of(w)->generations; });
        d.click(1);
        d.until([] {
            const Mutations_dlog* m = mutations_of(DialogDriver::find_dialog());
            return m && m->generations == 2 && !m->breeding;
        });
        if (ok) d.click_ok();
        else d.key(XK_Escape);
        d.start();
        EXPECT_EQ(gDocumentDialogs.mutations(nullptr, world.get()), ok);
        EXPECT_FALSE(d.timed_out());
        EXPECT_EQ(afterChecks, 1);
        EXPECT_EQ(gAutoMutate, ok ? 1 : 0);
        EXPECT_EQ(gColorMutate, ok ? 0 : 1);
        EXPECT_EQ(gMutationRate != 0.8, ok);
        // Where the dialog stood is remembered either way.
        EXPECT_TRUE(gPrefs.dialogTop != 0 || gPrefs.dialogLeft != 0);
        gMutationRate = 0.8;
    }
}

namespace {

// Cell 0 of the keyframe strip (item 4), in screen coordinates.
Point strip_cell(const DrivenDialog& w, short cell) {
    const BoxArray grid = key_strip_grid(w.frame->items->GetuitemBox(4));
    Rect r{};
    Get_matrixBox(&r, &grid, cell);
    return Point{int16_t(w.top + (r.top + r.bottom) / 2), int16_t(w.left + (r.left + r.right) / 2)};
}

}  // namespace

TEST_F(MutationsDialog, AnEmptyStripCellAddsAKeyAndCtrlClickOverwritesItWithoutBreeding) {
    int generationsBefore = -1, generationsAfter = -1, keysAfterAdd = 0;
    double paramsPicked[3] = {}, keyAfterStore[3] = {};
    DialogDriver d;
    d.until(generation_done);
    d.then([&](const DrivenDialog& w) { generationsBefore = mutations_of(w)->generations; });
    // Given once, on a strip that stands: each click on an empty cell adds
    // a key, and the test counts them.
    d.click_box([](const DrivenDialog& w) {
        const Point c = strip_cell(w, 0);
        return Box{c.v - 2, c.h - 2, c.v + 3, c.h + 3};
    });
    d.until([&] { return world->anim.keyCount == 1; });
    d.then([&](const DrivenDialog&) { keysAfterAdd = world->anim.keyCount; });
    d.click_at_until(
        Point{167, 232},  // a mutant, no new generation (automatic off)
        [&] {
            const Mutations_dlog* m = mutations_of(DialogDriver::find_dialog());
            return m && same_state(snapshot(world.get()), m->grid->records[9]);
        },
        DialogDriver::Pixels::kLive);
    d.then([&](const DrivenDialog&) {
        for (int p = 0; p < 3; ++p) paramsPicked[p] = world->nodes[0].params[p];
    });
    // Ctrl+click writes the world as it stands over the key: given again
    // until the key holds it, it writes the same.
    d.act_until(
        [&](const DrivenDialog& w) {
            const Point c = strip_cell(w, 0);
            XTestFakeKeyEvent(xtest_display(), XKeysymToKeycode(xtest_display(), XK_Control_L), True, 0);
            xtest_click(c.h, c.v);
            XTestFakeKeyEvent(xtest_display(), XKeysymToKeycode(xtest_display(), XK_Control_L), False, 0);
            XFlush(xtest_display());
        },
        [&] { return world->nodes[0].keyParams[0][0] == world->nodes[0].params[0]; });
    d.then([&](const DrivenDialog& w) {
        generationsAfter = mutations_of(w)->generations;
        for (int p = 0; p < 3; ++p) keyAfterStore[p] = world->nodes[0].keyParams[0][p];
    });
    d.click_ok();
    d.start();
    EXPECT_TRUE(gDocumentDialogs.mutations(nullptr, world.get()));
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(keysAfterAdd, 1);
    EXPECT_EQ(world->anim.keyCount, 1);
    EXPECT_EQ(generationsAfter, generationsBefore);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(keyAfterStore[p], paramsPicked[p]);
}
