// The document window's items placed around the render view, brought up to
// date after changes, and the window's reaction to the item just changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document_window_fixture.h"
#include "editor/editor_menus.h"
#include "engine/core/node.h"
#include "engine/core/tree.h"
#include "engine/editing/editor_services.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "platform/four_char_code.h"

namespace {

// Drives the fixture's document through resizes, updates, refreshes and menu commands, then reads
// back item boxes, document fields, world flags and hook counters. A resize takes two steps in
// order, resizePort to change the port and ResizeUI to place the items in it; after a change of
// movie size ResizeUI alone follows. Runs of several sizes are judged against a second window
// built at the final size, so they need no written coordinates. Much of the state is global, so
// the tests set the values they depend on and clear gHookCalls ahead of the calls they count.
int centre_x(Rect r) { return r.left + r.right; }  // twice the centre
int centre_y(Rect r) { return r.top + r.bottom; }

// Reads the whole record, changes two fields and writes it back at its offset, so the other format
// settings keep their values. The tests call ResizeUI afterwards to make the view follow.
void set_movie_size(short width, short height) {
    VideoFormatRecord f = render_settings_video_format(gPrefs.renderSettings);
    f.width = width;
    f.height = height;
    write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, f);
}

// Every item of the window stands where a new window of its size puts them.
void laid_out_as_a_new_window(IB_MainDoc* doc) {
    // The comparison window takes its corner from the preferences and its size from the document's
    // present port. With the corner at top 40, left 10 and a port 1500 wide and 900 high, the
    // rectangle is 40, 10, 940, 1510.
    const Rect b = gPrefs.mainWindow;
    IB_MainDoc fresh(6, 31, Rect{b.top, b.left, int16_t(b.top + doc->portHeight()), int16_t(b.left + doc->portWidth())},
                     kDocumentLayout, false);
    ASSERT_NE(fresh.items, nullptr);
    // Boxes can be compared only between ports of equal size and lists of equal length. A failed
    // ASSERT leaves just this helper, and the calling test goes on.
    ASSERT_EQ(fresh.portWidth(), doc->portWidth());
    ASSERT_EQ(fresh.portHeight(), doc->portHeight());
    ASSERT_EQ(fresh.items->count, doc->items->count);
    for (short n = 0; n < fresh.items->count; ++n) {
        const Rect got = doc->items->GetuitemBox(n), want = fresh.items->GetuitemBox(n);
        EXPECT_TRUE(got.top == want.top && got.left == want.left && got.bottom == want.bottom && got.right == want.right)
            << "item " << n << ": " << got.top << "," << got.left << "," << got.bottom << "," << got.right << " for "
            << want.top << "," << want.left << "," << want.bottom << "," << want.right;
    }
    EXPECT_EQ(doc->viewRect.left, fresh.viewRect.left);
    EXPECT_EQ(doc->viewRect.top, fresh.viewRect.top);
    // A second window was built meanwhile, so the test's document is made the current one again
    // before the caller continues.
    gCurDoc = doc;
}

TEST_F(LaidOutWindow, ThePanelsFollowTheRenderViewAndTheWholeIsCentred) {
    const Rect v = box(kItemRenderView);
    EXPECT_EQ(v.right - v.left, 896);
    EXPECT_EQ(v.bottom - v.top, 504);
    EXPECT_EQ(doc->viewRect.left, v.left);
    EXPECT_EQ(doc->viewRect.top, v.top);
    const Rect tree = box(kItemTreeView);
    const int t = tree.right;
    // Left edges from the view's right edge.
    const struct {
        short item;
        int fromViewRight;
    } lefts[] = {{1, 6}, {2, 6}, {3, 6}, {11, 6}, {27, 14}, {29, 14}, {12, 26}, {13, 27}, {15, 27},
                 {16, 29}, {17, 26}, {23, 26}, {43, 26}, {54, 68}, {24, 30}, {26, 30}, {72, 122}, {73, 38}};
    for (const auto& row : lefts) EXPECT_EQ(box(row.item).left, v.right + row.fromViewRight) << "item " << row.item;
    // Right edges from the tree view's.
    const struct {
        short item;
        int left, right;
    } spans[] = {{24, v.right + 30, t - 17}, {72, v.right + 122, t - 13}, {73, v.right + 38, t - 13},
                 {30, t - 17, t - 5},        {32, t - 17, t - 5}};
    for (const auto& row : spans) {
        EXPECT_EQ(box(row.item).left, row.left) << "item " << row.item;
        EXPECT_EQ(box(row.item).right, row.right) << "item " << row.item;
    }
    EXPECT_EQ(box(kItemPaletteBox).right, v.right + 38);
    EXPECT_EQ(box(kItemTransportBox).top, v.bottom + 7);
    EXPECT_EQ(box(kItemTransportBox).right, v.right + 2);
    EXPECT_EQ(box(kItemHelpLine).right, v.right + 2);
    // The tree view and what stands on its centre line.
    EXPECT_EQ(tree.left, v.right + 64);
    EXPECT_EQ(tree.bottom, box(kItemTreeButtons).top + 3);
    EXPECT_EQ(tree.bottom - tree.top, 400);
    const Rect backdrop = box(kItemTreeBackdrop);
    EXPECT_EQ(backdrop.right - backdrop.left, 280);
    EXPECT_EQ(backdrop.top, tree.top - 58);
    // With its top 58 above the tree view's, the backdrop is 58 + 342 = 400 high, as tall as the
    // tree view but shifted up by 58.
    EXPECT_EQ(backdrop.bottom, tree.top + 342);
    // The sums are twice the centres, so a difference of 1 is half a pixel, which cannot be
    // avoided when one width is odd and the other even.
    for (short n : {kItemTreeBackdrop, kItemEditTree, kItemTreeButtons})
        EXPECT_LE(std::abs(centre_x(box(n)) - centre_x(tree)), 1) << "item " << n;
    EXPECT_EQ(box(kItemEditTree).top, tree.top - 36);
    EXPECT_EQ(box(kItemInsert).bottom, tree.top + 7);
    EXPECT_EQ(box(kItemReplace).top, tree.top - 27);
    // Centred within a pixel both ways (across, the room kept right of the
    // tree view included).
    doc->items->CompTotalBox();
    // left + right - width equals the left margin less the right one, so the margins may differ by
    // one pixel. A box from 100 to 1400 in a port 1501 wide has margins of 100 and 101 and passes.
    EXPECT_LE(std::abs(centre_x(centred_box()) - doc->portWidth()), 1);
    EXPECT_LE(std::abs(centre_y(doc->items->bounds) - doc->portHeight()), 1);
    // Placing again changes nothing.
    const Rect before = box(kItemTreeView);
    // A placement that added offsets to the present boxes, instead of working from a fixed base,
    // would move them again here.
    doc->UIGrow();
    const Rect after = box(kItemTreeView);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// The tree's buttons stand inside its frame at every width of the window:
// Mutate in its top right corner, Insert at its right edge, Edit Tree and
// Replace between; none over another.
TEST_F(LaidOutWindow, TheTreeButtonsStandInsideTheFrameAtEveryWidth) {
    for (int16_t width : {int16_t(doc->portWidth()), int16_t(1500), int16_t(1700), int16_t(2400)}) {
        SCOPED_TRACE(width);
        doc->resizePort(width, doc->portHeight());
        doc->ResizeUI(doc->portBounds);
        const Rect frame = box(kItemTreeBackdrop);
        const short buttons[] = {kItemMutations, kItemInsert, kItemEditTree, kItemReplace};
        for (short n : buttons) {
            const Rect b = box(n);
            EXPECT_GE(b.left, frame.left) << "item " << n;
            EXPECT_LE(b.right, frame.right) << "item " << n;
            EXPECT_GE(b.top, frame.top) << "item " << n;
            EXPECT_LE(b.bottom, frame.bottom) << "item " << n;
            for (short m : buttons) {
                const Rect o = box(m);
                // Edges that merely touch do not count as overlap: one button may end at 100 where
                // another starts at 100. The m != n term keeps a button from being compared with
                // itself.
                const bool over = m != n && b.left < o.right && o.left < b.right && b.top < o.bottom && o.top < b.bottom;
                EXPECT_FALSE(over) << n << " over " << m;
            }
        }
        EXPECT_EQ(box(kItemMutations).right, frame.right - 6);
        EXPECT_EQ(box(kItemMutations).top, frame.top + 6);
        EXPECT_EQ(box(kItemInsert).right, frame.right - 6);
    }
}

TEST_F(LaidOutWindow, AWiderWindowWidensTheTreeViewUpTo420) {
    doc->resizePort(1700, doc->portHeight());
    doc->ResizeUI(doc->portBounds);
    EXPECT_EQ(box(kItemTreeView).right - box(kItemTreeView).left, 420);
    doc->items->CompTotalBox();
    // Width beyond the 420 limit has to be shared between the margins, so the centring is checked
    // again here.
    EXPECT_LE(std::abs(centre_x(centred_box()) - doc->portWidth()), 1);
}

// Resizing never drifts: after any sizes the items stand where a new window
// of the last size puts them (enlarging and shrinking back once left the
// tree view narrowed and the panels out of place).
TEST_F(LaidOutWindow, AnySequenceOfSizesEndsAsANewWindowOfTheLastSize) {
    const int16_t w = doc->portWidth(), h = doc->portHeight();
    const std::vector<std::vector<std::pair<int16_t, int16_t>>> rows = {
        {{1700, h}, {w, h}},
        {{2400, 1500}, {w, h}},
        {{1900, 1200}, {1500, 900}, {int16_t(w + 37), int16_t(h + 5)}},
        {{int16_t(w + 1), int16_t(h + 1)}, {2000, int16_t(h + 333)}, {1333, 999}, {int16_t(w + 3), h}},
        {{400, 300}, {1600, 1100}},  // below the minimum first
    };
    for (const auto& sizes : rows) {
        std::string trace;
        for (const auto& [sw, sh] : sizes) {
            doc->resizePort(sw, sh);
            doc->ResizeUI(doc->portBounds);
            trace += std::to_string(sw) + "x" + std::to_string(sh) + " ";
        }
        // Set after the loop so that a failure shows the whole run of sizes.
        SCOPED_TRACE(trace);
        laid_out_as_a_new_window(doc);
    }
}

TEST_F(LaidOutWindow, TheTreeViewGrowsUpwardPastNineLevels) {
    const int16_t kept = gKorvaneWorld->outputLevel;
    const int bottom = box(kItemTreeView).bottom;
    gKorvaneWorld->outputLevel = 11;  // twelve levels
    doc->updateArbreLayout();
    EXPECT_EQ(box(kItemTreeView).bottom, bottom);
    // Twelve levels in 480 pixels are 40 each, and 80 more in height than the 400 of the first
    // placement test.
    EXPECT_EQ(box(kItemTreeView).bottom - box(kItemTreeView).top, 480);
    EXPECT_EQ(box(kItemTreeBackdrop).top, box(kItemTreeView).top - 58);
    gKorvaneWorld->outputLevel = kept;
}

TEST_F(LaidOutWindow, OtherMovieSizesGiveOtherViewsAndMinimums) {
    struct Row {
        short w, h;
        int viewW, viewH;
        bool layoutMinimum;
    };
    // Both views keep the movie's shape: 720 by 480 is 3:2 and so is 768 by 512, and the square
    // movie gives a square view.
    for (const Row& r : {Row{720, 480, 768, 512, false}, Row{600, 600, 512, 512, true}}) {
        set_movie_size(r.w, r.h);
        doc->ResizeUI(doc->portBounds);
        const Rect v = box(kItemRenderView);
        EXPECT_EQ(v.right - v.left, r.viewW) << r.w;
        EXPECT_EQ(v.bottom - v.top, r.viewH) << r.w;
        EXPECT_EQ(doc->viewPix.width, r.viewW);
        // The minimum is the view's width plus 386, so 768 + 386 = 1154 in the first row. For the
        // square view that sum would be 898, and the layout's own contentWidth is expected
        // instead.
        EXPECT_EQ(doc->minWidth, r.layoutMinimum ? doc->items->contentWidth : r.viewW + 386) << r.w;
        EXPECT_EQ(box(kItemTransportBox).top, v.bottom + 7);
        EXPECT_EQ(box(kItemPaletteBox).right, v.right + 38);
    }
    // Back at the standard frame, the rows a narrower view had narrowed
    // are as in a new window.
    set_movie_size(1280, 720);
    doc->ResizeUI(doc->portBounds);
    laid_out_as_a_new_window(doc);
}

TEST_F(LaidOutWindow, UpdateUisetByCode) {
    smalltree compiled{};
    struct Row {
        short code;
        bool compiledInEdit;
        int scrollerCalls;
        bool presetsShown;     // item 12 after the update
        short backdrop;        // item 0's picture after the update
    };
    // With a compiled tree in edit, codes 3 and 7 hide the presets while 4, 5 and 9 leave them
    // shown, and code 7 alone also changes the backdrop to 1321.
    const Row rows[] = {
        {1, false, 0, true, 1320}, {2, false, 1, true, 1320}, {3, true, 1, false, 1320},
        {4, true, 0, true, 1320},  {5, true, 0, true, 1320},  {6, false, 1, true, 1320},
        {7, true, 1, false, 1321}, {8, false, 1, true, 1320}, {9, true, 1, true, 1320},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        // Start from the plain state each time.
        doc->items->Hideuitem(kItemPresets, true);
        doc->items->SetuitemResID(kItemTreeBackdrop, 1320);
        gCurstree = r.compiledInEdit ? &compiled : nullptr;
        gCurstreeEdit = r.compiledInEdit ? 1 : 0;
        gHookCalls = {};
        doc->UpdateUiset(r.code);
        EXPECT_EQ(gHookCalls.updateScroller, r.scrollerCalls);
        EXPECT_EQ(doc->items->Getuitem(kItemPresets)->info.state != 2, r.presetsShown);
        EXPECT_EQ(doc->items->Getuitem(kItemTreeBackdrop)->info.resourceNumber, r.backdrop);
    }
    // Without an item set nothing happens.
    IB_MainDoc bare(6, 31, gPrefs.mainWindow, 0, false);
    // Cleared after the construction, so that hooks run by it are not counted. Code 8 calls the
    // scroller once when there are items, which gives the 0 below its meaning.
    gHookCalls = {};
    bare.UpdateUiset(8);
    EXPECT_EQ(gHookCalls.updateScroller, 0);
}

// The structure flag is raised in both cases, while the changed state, needsRender and the remix
// depend on the second argument. New and saved documents go to separate changed states, so the two
// stay distinguishable.
TEST_F(LaidOutWindow, TreeChangedMarksTheDocumentOnlyWhenItRenders) {
    const struct {
        int16_t before;
        bool render;
        int16_t after;
    } rows[] = {{kDocNew, true, kDocNewChanged}, {kDocSaved, true, kDocSavedChanged},
                {kDocNew, false, kDocNew},        {kDocSaved, false, kDocSaved}};
    for (const auto& r : rows) {
        doc->file.state = r.before;
        doc->needsRender = 0;
        gKorvaneWorld->structureChanged = 0;
        gHookCalls = {};
        doc->TreeChanged(2, r.render);
        EXPECT_EQ(doc->file.state, r.after);
        EXPECT_EQ(doc->needsRender, r.render ? 1 : 0);
        EXPECT_EQ(gHookCalls.remix, r.render ? 1 : 0);
        EXPECT_EQ(gKorvaneWorld->structureChanged, 1);
    }
    gKorvaneWorld->anim.keyCount = 2;
    gHookCalls = {};
    // With keyframes present the key icons are rebuilt even when nothing is to be rendered.
    doc->TreeChanged(1, false);
    EXPECT_EQ(gHookCalls.buildKeyIcons, 1);
    gKorvaneWorld->anim.keyCount = 0;
}

TEST_F(LaidOutWindow, ShiftOnALockBoxLocksEveryParameterWithoutMarkingTheDocument) {
    // A compiled tree of three nodes in edit, its second node selected.
    auto tree = std::make_unique<smalltree>();
    tree->count = 3;
    tree->selected = 1;
    gCurstree = tree.get();
    gCurstreeEdit = 1;
    gUndofilled = 1;
    doc->file.state = kDocSaved;
    // Refresh acts on the item named here. Item 31 is the middle lock box, bound to lockValue[1],
    // which the next line sets by hand in place of a click.
    doc->items->lastActed = 31;
    doc->lockValue[1] = 1;
    gAppInfos.shiftKey = 1;
    doc->Refresh();
    // Bits 0 to 2 belong to the three lock boxes, so 7 means all locked; the & 7 leaves higher
    // bits out of the check.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(tree->nodes[k].lockMask & 7, 7) << "node " << k;
    for (int16_t v : doc->lockValue) EXPECT_EQ(v, 1);
    EXPECT_EQ(gUndofilled, 0);
    EXPECT_EQ(doc->file.state, kDocSaved);

    // Without Shift only the selected node's own bit changes.
    gAppInfos.shiftKey = 0;
    doc->lockValue[1] = 0;
    doc->Refresh();
    EXPECT_EQ(tree->nodes[0].lockMask & 7, 7);
    // Clearing bit 1 of 7 leaves 5, on the selected node alone.
    EXPECT_EQ(tree->nodes[1].lockMask & 7, 5);
    EXPECT_EQ(tree->nodes[2].lockMask & 7, 7);

    // The menu's Unlock All and Lock All do what Shift on a box does.
    for (const auto& [command, mask] : {std::pair{kUnlockAllCommand, 0}, std::pair{kLockAllCommand, 7}}) {
        gUndofilled = 1;
        EXPECT_EQ(IB_MainDoc_Command(doc, command, nullptr), 0);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(tree->nodes[k].lockMask & 7, mask) << "node " << k;
        for (int16_t v : doc->lockValue) EXPECT_EQ(v, mask ? 1 : 0);
        EXPECT_EQ(gUndofilled, 0);
        EXPECT_EQ(doc->file.state, kDocSaved);
    }
}

TEST_F(LaidOutWindow, RefreshOfTheColoursAndThePalette) {
    struct Row {
        short item;
        bool shift;
        int replaced;
    };
    // Item 49 appears twice because Shift decides whether the palettes are replaced; the document
    // is marked and due for rendering in all four rows.
    for (const Row& r : {Row{13, false, 0}, Row{15, false, 0}, Row{49, false, 0}, Row{49, true, 1}}) {
        SCOPED_TRACE(r.item);
        doc->file.state = kDocNew;
        doc->needsRender = 0;
        gKorvaneWorld->paramsChanged = 0;
        gAppInfos.shiftKey = r.shift ? 1 : 0;
        gHookCalls = {};
        doc->items->lastActed = r.item;
        doc->Refresh();
        EXPECT_EQ(doc->file.state, kDocNewChanged);
        EXPECT_EQ(doc->needsRender, 1);
        EXPECT_EQ(gKorvaneWorld->paramsChanged, 1);
        EXPECT_EQ(gHookCalls.replacePalettes, r.replaced);
    }
    // A slider follows its drag without the Command flag.
    gAppInfos.commandKey = 1;
    doc->items->lastActed = 25;
    doc->Refresh();
    EXPECT_EQ(gAppInfos.commandKey, 0);
    // The counters were last cleared in the loop, so this 1 also says that the palette refresh
    // left the content scroller alone.
    EXPECT_EQ(gHookCalls.contentScroller, 1);
}

}  // namespace

namespace {

TEST_F(LaidOutWindow, AddKeyframeAppendsOneAndMarksTheDocumentUntilAllAreInUse) {
    AnimationRecord& a = gKorvaneWorld->anim;
    a.keyCount = 0;
    doc->file.state = kDocSaved;
    gHookCalls = {};
    EXPECT_EQ(IB_MainDoc_Command(doc, int32_t(fourcc("kf40")), nullptr), 2);
    EXPECT_EQ(a.keyCount, 1);
    EXPECT_EQ(a.currentKey, 0);
    // The first key stands at time 0.0 and the next at 1.0, and animPosition moves along to the
    // new key.
    EXPECT_EQ(a.time, 0.0);
    EXPECT_EQ(doc->file.state, kDocSavedChanged);
    EXPECT_EQ(gHookCalls.remix, 1);
    EXPECT_EQ(gHookCalls.buildKeyIcons, 1);
    IB_MainDoc_Command(doc, int32_t(fourcc("kf40")), nullptr);
    EXPECT_EQ(a.keyCount, 2);
    EXPECT_EQ(a.currentKey, 1);
    EXPECT_EQ(a.time, 1.0);
    EXPECT_EQ(doc->animPosition, 1.0);
    while (a.keyCount < kMaxKeys) IB_MainDoc_Command(doc, int32_t(fourcc("kf40")), nullptr);
    // Indices start at 0, so the last key is kMaxKeys - 1. The loop before this relies on the
    // command adding a key at each call; if that stopped short of the limit, the test would not
    // end.
    EXPECT_EQ(a.currentKey, kMaxKeys - 1);
    EXPECT_EQ(a.firstVisibleKey, 7);
    // One more call with all keys in use must leave the count as it is.
    IB_MainDoc_Command(doc, int32_t(fourcc("kf40")), nullptr);
    EXPECT_EQ(a.keyCount, kMaxKeys);
    // Both key counts are cleared, the animation record's here and the world's own below, so that
    // no keys are left behind in the shared world.
    a.keyCount = 0;
    a.currentKey = 0;
    a.firstVisibleKey = 0;
    gKorvaneWorld->keyCount = 0;
}

}  // namespace

