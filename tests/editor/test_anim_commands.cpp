// The keyframe commands through the document window's command procedure,
// and the key icons, on the default world.
#include <array>
#include <cmath>
#include <cstring>

#include "colour/pixel_buffer.h"
#include "document_window_fixture.h"
#include "editor/anim_commands.h"
#include "editor/animated_state.h"
#include "editor/key_strip.h"
#include "engine/animation/camera_path.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/handler_messages.h"
#include "engine/editing/editor_services.h"
#include "platform/four_char_code.h"
#include "platform/sys_beep.h"

namespace {

// Tests the keyframe commands on the default world by sending them to the document's command
// procedure or calling the functions beneath it, then reading keys, counters and icons. Each test
// starts from a world cleared of keys, with the beep and undo hooks replaced by counters. Tests
// usually build numbered keys, set the view or current key, act once and compare. The last two
// tests draw the key strip into an image and send it clicks.
constexpr int32_t c(const char (&code)[5]) { return int32_t(fourcc(code)); }

// The hooks are plain functions with no fixture pointer, so their counts live at file scope. SetUp
// zeroes both, or one test's counts would run into the next.
int gBeeps = 0;
int gUndoStores[8] = {};
void count_beep(short) { ++gBeeps; }
// Counts the undo records asked for, by kind (kind 7 would write the undo file).
void count_undo(smalltree*, short kind) {
    // A kind outside 0..7 is dropped, as it would index past the array.
    if (kind >= 0 && kind < 8) ++gUndoStores[kind];
}

// Shared fixture: puts the counting hooks in place, empties the keys and the camera clipboard, and
// offers helpers to build keys and send commands.
struct Keyframes : LaidOutWindow {
    BeepHook previousBeep = nullptr;
    UndoStoreProc previousUndo = nullptr;
    sfuncSystem* w = nullptr;

    void SetUp() override {
        // The base set-up runs first, because w is taken from gKorvaneWorld and clear_keys uses
        // doc.
        LaidOutWindow::SetUp();
        w = gKorvaneWorld;
        // Setting a hook returns the one it replaces. TearDown puts that back, so later tests
        // don't count into these globals.
        previousBeep = SetBeepHook(count_beep);
        previousUndo = SetUndoStoreHook(count_undo);
        gBeeps = 0;
        std::memset(gUndoStores, 0, sizeof gUndoStores);
        gScrapcameras = {};
        clear_keys();
    }
    void TearDown() override {
        // The keys go while the counting hooks are still in place, so whatever the deletion
        // reports reaches the counters and not the restored hooks.
        clear_keys();
        SetBeepHook(previousBeep);
        SetUndoStoreHook(previousUndo);
        gScrapcameras = {};
        LaidOutWindow::TearDown();
    }
    void clear_keys() {
        // With Shift down the delete call removes the whole set of keys and not just key 0. The
        // flag goes back to 0 so that later commands run unshifted.
        gAppInfos.shiftKey = 1;
        KVAnim_deleteKey(doc, w, 0);
        gAppInfos.shiftKey = 0;
    }
    // n keys, key j viewing centre (j, −j) with half width 1 + j.
    void make_keys(int n) {
        // Each key gets its own centre and width, so a moved or overwritten key can be told apart:
        // key 2 views (2, −2) with half width 3. n must not exceed 16, as a seventeenth add is
        // refused. A failed assertion here leaves only this helper, not the calling test.
        for (int j = 0; j < n; ++j) {
            set_view_from_camera(w, keycam{double(j), -double(j), 1.0 + j});
            ASSERT_EQ(Anim_Add_KeyFrame(w), 1);
        }
        // Forgets what adding the keys did to the scroll position, the undo counts and the hook
        // counts, so a test sees its own command's effects. gBeeps is not reset here.
        w->anim.firstVisibleKey = 0;
        std::memset(gUndoStores, 0, sizeof gUndoStores);
        gHookCalls = {};
    }
    long send(int32_t command) { return IB_MainDoc_Command(doc, command, nullptr); }
};

TEST_F(Keyframes, EachCommandOverZeroOneThreeAndSixteenKeys) {
    // One command with its starting keys and the expected outcome. result is the value the command
    // returns, and undos counts records of kind 7.
    struct Row {
        int keys, current;
        int32_t command;
        bool shift;
        int count, currentAfter, first, result, undos, iconBuilds;
    };
    // The rows share one camera clipboard, which SetUp emptied, so the paste row must stay before
    // the copy row to find nothing to paste. With 16 keys, kf40 still returns 2 and asks for an
    // undo record though no key is added, while the inserting commands return 0 and ask for none.
    const Row rows[] = {
        {0, 0, kStripLeft, false, 0, 0, 0, 2, 0, 0},
        {0, 0, kStripRight, false, 0, 0, 0, 2, 0, 0},
        {1, 0, kStripRight, false, 1, 0, 0, 2, 0, 0},
        {3, 1, kStripRight, false, 3, 1, 1, 2, 0, 0},
        {16, 8, kStripRight, false, 16, 8, 1, 2, 0, 0},
        {0, 0, c("kf40"), false, 1, 0, 0, 2, 1, 1},
        {1, 0, c("kf40"), false, 2, 1, 0, 2, 1, 1},
        {16, 8, c("kf40"), false, 16, 8, 0, 2, 1, 1},
        {0, 0, c("kf41"), false, 0, 0, 0, 2, 1, 1},
        {1, 0, c("kf41"), false, 0, 0, 0, 2, 1, 1},
        {3, 1, c("kf41"), false, 2, 1, 0, 2, 1, 1},
        {3, 2, c("kf41"), false, 2, 1, 0, 2, 1, 1},
        {16, 8, c("kf41"), true, 0, 0, 0, 2, 1, 1},
        {16, 8, kDeleteAllKeys, false, 0, 0, 0, 2, 1, 1},
        {1, 0, kDeleteAllKeys, false, 0, 0, 0, 2, 1, 1},
        {0, 0, c("kf42"), false, 1, 0, 0, 1, 1, 1},
        {3, 1, c("kf42"), false, 3, 1, 0, 1, 1, 1},
        {0, 0, kInsertInBetween, false, 0, 0, 0, 0, 0, 0},
        {1, 0, kInsertInBetween, false, 1, 0, 0, 0, 0, 0},
        {3, 0, kInsertInBetween, false, 4, 0, 0, 2, 1, 1},
        {3, 2, kInsertInBetween, false, 4, 2, 0, 2, 1, 1},
        {16, 8, kInsertInBetween, false, 16, 8, 0, 0, 0, 0},
        {3, 2, kGuessNextKey, false, 4, 2, 0, 2, 1, 1},
        {16, 8, kGuessNextKey, false, 16, 8, 0, 0, 0, 0},
        {0, 0, kPasteCameraPath, false, 0, 0, 0, 0, 0, 0},
        {3, 1, kCopyCameraPath, false, 3, 1, 0, 0, 0, 0},
        {3, 1, 4242, false, 3, 1, 0, int(kEventNotHandled), 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.keys << " keys, command " << r.command << (r.shift ? " with Shift" : ""));
        clear_keys();
        make_keys(r.keys);
        // Set after make_keys, because adding a key also moves the current key.
        w->anim.currentKey = int16_t(r.current);
        gAppInfos.shiftKey = r.shift;
        EXPECT_EQ(send(r.command), r.result);
        gAppInfos.shiftKey = 0;
        EXPECT_EQ(w->anim.keyCount, r.count);
        // The world holds the key count in two places, and a command must keep them equal.
        EXPECT_EQ(w->keyCount, r.count);
        EXPECT_EQ(w->anim.currentKey, r.currentAfter);
        EXPECT_EQ(w->anim.firstVisibleKey, r.first);
        EXPECT_EQ(gUndoStores[7], r.undos);
        EXPECT_EQ(gHookCalls.buildKeyIcons, r.iconBuilds);
    }
    // Counted over the whole table, as nothing resets gBeeps between rows. Only kf40 on 16 keys
    // beeps; inserting or guessing at 16 is refused silently.
    EXPECT_EQ(gBeeps, 1);  // the seventeenth key
}

TEST_F(Keyframes, TheStripScrollsWithinItsKeys) {
    make_keys(16);
    // Twenty presses are more than the range allows: 16 keys in 9 cells leave 16 − 9 = 7 steps, so
    // the extra ones must have no effect.
    for (int k = 0; k < 20; ++k) send(kStripRight);
    EXPECT_EQ(w->anim.firstVisibleKey, 7);  // keys 7..15 shown
    for (int k = 0; k < 20; ++k) send(kStripLeft);
    EXPECT_EQ(w->anim.firstVisibleKey, 0);
    // Without keys a first key out of range is brought back, one in range kept.
    clear_keys();
    for (int16_t first : {int16_t(3), int16_t(9), int16_t(-2)}) {
        w->anim.firstVisibleKey = first;
        send(kStripRight);
        // 3 stays 3, 9 comes back to 7 and −2 rises to 0.
        EXPECT_EQ(w->anim.firstVisibleKey, std::clamp<int16_t>(first, 0, 7));
    }
}

TEST_F(Keyframes, AddAndReplaceSetTheTimeTheWindowPositionAndTheDocumentState) {
    doc->file.state = kDocSaved;
    EXPECT_EQ(send(c("kf40")), 2);
    EXPECT_EQ(w->anim.time, 0.0);
    EXPECT_EQ(send(c("kf40")), 2);
    // The second of two keys lies at the end of the 0..1 time range.
    EXPECT_EQ(w->anim.time, 1.0);
    EXPECT_EQ(doc->animPosition, 1.0);
    send(c("kf40"));
    w->anim.currentKey = 1;
    // A position that belongs to none of the three keys, so the test can see the replace command
    // move it. Key 1 of 3 lies at 1 / (3 − 1) = 0.5.
    doc->animPosition = 0.25;
    set_view_from_camera(w, keycam{5.0, 6.0, 0.5});
    EXPECT_EQ(send(c("kf42")), 1);
    EXPECT_EQ(w->anim.time, 0.5);
    EXPECT_EQ(doc->animPosition, 0.5);
    EXPECT_EQ(w->anim.keys[1].centreX, 5.0);
    EXPECT_EQ(w->anim.keys[1].halfWidth, 0.5);
    EXPECT_EQ(doc->file.state, kDocSavedChanged);
    // Three adds and one replace: the total fits one remix for each command.
    EXPECT_EQ(gHookCalls.remix, 4);
}

TEST_F(Keyframes, InsertingLandsHalfwayAndAfterTheLastKeyBetweenTheLastTwo) {
    make_keys(3);
    w->anim.currentKey = 2;  // the last key: the new one goes between keys 1 and 2
    ASSERT_EQ(send(kInsertInBetween), 2);
    ASSERT_EQ(w->anim.keyCount, 4);
    // Only the bounds are checked, not an exact midpoint. The new key takes index 2, and the old
    // last key moves to index 3 with its centre unchanged.
    EXPECT_GT(w->anim.keys[2].centreX, 1.0);
    EXPECT_LT(w->anim.keys[2].centreX, 2.0);
    EXPECT_GT(w->anim.keys[2].halfWidth, 2.0);
    EXPECT_LT(w->anim.keys[2].halfWidth, 3.0);
    EXPECT_EQ(w->anim.keys[3].centreX, 2.0);
    EXPECT_EQ(w->anim.keys[1].centreX, 1.0);
    // A key below 0 has nothing before it.
    EXPECT_EQ(KVAnim_InsertKey(w, -1), 0);
    EXPECT_EQ(w->anim.keyCount, 4);
}

TEST_F(Keyframes, ACameraPathCopiedAndPastedGivesKeysWithThoseViewsAndOneUndo) {
    make_keys(3);
    send(kCopyCameraPath);
    EXPECT_EQ(gScrapcameras.count, 3);
    // The editor's clipboard record must report the same number of entries as the camera clipboard
    // itself.
    EXPECT_EQ(gEditorClipboards.cameraEntries, 3);
    // Into a document without keys.
    clear_keys();
    EXPECT_EQ(send(kPasteCameraPath), 1);
    ASSERT_EQ(w->anim.keyCount, 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(w->anim.keys[j].centreX, double(j));
        EXPECT_EQ(w->anim.keys[j].centreY, -double(j));
        EXPECT_EQ(w->anim.keys[j].halfWidth, 1.0 + j);
    }
    // The count has run since make_keys, so it covers the copy and the clearing as well as the
    // paste.
    EXPECT_EQ(gUndoStores[7], 1);
    // Onto one key: two more extrapolated, still one undo record.
    clear_keys();
    // This view matches none of the copied ones, so finding centre 0 in key 0 afterwards shows
    // that the paste overwrote the existing key.
    set_view_from_camera(w, keycam{9.0, 9.0, 9.0});
    Anim_Add_KeyFrame(w);
    // Drops whatever the preparation asked for, leaving the paste's own record to be counted.
    std::memset(gUndoStores, 0, sizeof gUndoStores);
    EXPECT_EQ(send(kPasteCameraPath), 1);
    ASSERT_EQ(w->anim.keyCount, 3);
    EXPECT_EQ(w->anim.keys[0].centreX, 0.0);
    EXPECT_EQ(w->anim.keys[2].halfWidth, 3.0);
    EXPECT_EQ(gUndoStores[7], 1);
}

TEST_F(Keyframes, ReplaceKeyAppendsPastTheLastButNeverASeventeenth) {
    make_keys(3);
    set_view_from_camera(w, keycam{7.0, 0.0, 1.0});
    EXPECT_EQ(KVAnim_ReplaceKey(doc, w, 1, 0), 1);
    EXPECT_EQ(w->anim.keys[1].centreX, 7.0);
    EXPECT_EQ(w->anim.currentKey, 1);
    // Index 5 with three keys does not leave a gap: the key goes to index 3, the first free one,
    // and becomes current.
    EXPECT_EQ(KVAnim_ReplaceKey(doc, w, 5, 0), 1);
    EXPECT_EQ(w->anim.keyCount, 4);
    EXPECT_EQ(w->anim.currentKey, 3);
    clear_keys();
    make_keys(16);
    gBeeps = 0;
    // Index 16 would need a seventeenth key, so the call returns 0, beeps and leaves the keys
    // alone.
    EXPECT_EQ(KVAnim_ReplaceKey(doc, w, 16, 1), 0);
    EXPECT_EQ(w->anim.keyCount, 16);
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(KVAnim_ReplaceKey(doc, w, -1, 0), 0);
}

TEST_F(Keyframes, RampSetsSliderPositionsFromFirstToLastKey) {
    gfunc* node = &w->nodes[0];
    ASSERT_GT(node->paramCount, 0);
    // Five keys expect the positions 0, 0.25, 0.5, 0.75 and 1. A single key has no span to divide
    // by (n − 1 is 0) and expects 0.
    for (int n : {5, 1}) {
        SCOPED_TRACE(n);
        clear_keys();
        make_keys(n);
        KVAnim_RampParams(node, 0);
        for (int j = 0; j < n; ++j) {
            // The ramp is even in slider position, which need not be even in parameter value. Each
            // key's value is therefore put into the live parameter and the node's own handler
            // asked for the slider position.
            node->params[0] = node->keyParams[j][0];
            double s[3] = {};
            SendHandlerMessage(node, kMsgReadSliders, &s[0], &s[1], &s[2]);
            EXPECT_NEAR(s[0], n < 2 ? 0.0 : j / double(n - 1), 1e-9) << "key " << j;
        }
        EXPECT_EQ(w->paramsChanged, 1);
    }
    // Shift: the current value into every key.
    node->params[1] = 0.375;
    // The loop's last pass left one key, so checking key 0 covers the whole set.
    KVAnim_ShiftParams(node, 1);
    EXPECT_EQ(node->keyParams[0][1], 0.375);
}

TEST_F(Keyframes, TheViewOrOnlyTheZoomGoesIntoEveryKey) {
    make_keys(3);
    set_view_from_camera(w, keycam{7.0, -2.0, 0.25});
    // Only the width is taken from the view: the centres stay at (j, −j) while the half widths 1,
    // 2 and 3 become 0.25.
    KVAnim_ShiftZoom(doc, w);
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_NE(w->anim.icons[j].base, nullptr);  // the icons follow
        const keycam k = key_camera(w->anim.keys[j]);
        EXPECT_EQ(k.x, double(j));
        EXPECT_EQ(k.y, -double(j));
        EXPECT_EQ(k.z, 0.25);
    }
    KVAnim_ShiftView(doc, w);
    for (int j = 0; j < 3; ++j) {
        const keycam k = key_camera(w->anim.keys[j]);
        EXPECT_EQ(k.x, 7.0);
        EXPECT_EQ(k.y, -2.0);
        EXPECT_EQ(k.z, 0.25);
    }
}

TEST_F(Keyframes, BuildingIconsLeavesTheDocumentAsItWasAndReleasesUnusedSlots) {
    install_anim_commands();
    make_keys(3);
    // A stale icon in a slot without a key.
    QZ_AllocateRenderBuffer(&w->anim.icons[5], 32, 32, 32);
    // The state is set apart from what the keys hold, for example time 0.4 against key times 0,
    // 0.5 and 1. A build that left a key's state behind would then show in the comparison.
    set_view_from_camera(w, keycam{0.3, 0.2, 0.7});
    w->anim.time = 0.4;
    w->anim.currentFrame = 123.0;
    w->anim.currentKey = 1;
    w->nodes[0].params[0] += 0.125;
    const AnimatedState before = keep_animated_state(w);
    // With −1 the call covers the whole strip: keys 0 to 2 get icons and the keyless slot 5 is
    // released.
    KVAnim_buildIcons(doc, w, -1);
    const AnimatedState after = keep_animated_state(w);
    // Compared byte by byte, so the view must come back exactly and not merely to within rounding.
    EXPECT_EQ(std::memcmp(before.view, after.view, sizeof before.view), 0);
    EXPECT_EQ(std::memcmp(&before.palette, &after.palette, sizeof before.palette), 0);
    EXPECT_EQ(before.params, after.params);
    EXPECT_EQ(before.time, after.time);
    EXPECT_EQ(before.currentFrame, after.currentFrame);
    EXPECT_EQ(before.currentKey, after.currentKey);
    for (int j = 0; j < 3; ++j) EXPECT_NE(w->anim.icons[j].base, nullptr) << j;
    EXPECT_EQ(w->anim.icons[5].base, nullptr);
    // Delete with Shift frees every icon.
    gAppInfos.shiftKey = 1;
    send(c("kf41"));
    gAppInfos.shiftKey = 0;
    for (int j = 0; j < kMaxKeys; ++j) EXPECT_EQ(w->anim.icons[j].base, nullptr) << j;
}

}  // namespace

namespace {

// An image of nine cells, 34 pixels square, to draw the strip into. The context is made from the
// surface, so surface must stay declared first. The object owns both and must not be copied, or
// they would be released twice.
struct StripPixels {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 9 * 34, 34);
    cairo_t* ctx = cairo_create(surface);
    ~StripPixels() {
        cairo_destroy(ctx);
        cairo_surface_destroy(surface);
    }
    // (r, g, b) at x, y.
    std::array<int, 3> at(int x, int y) {
        // Cairo may hold back drawing, so it has to be flushed before the pixels are read
        // directly.
        cairo_surface_flush(surface);
        const uint8_t* p = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + 4 * x;
        // ARGB32 pixels are native 32-bit words, which on a little-endian machine lie in memory as
        // blue, green, red, alpha.
        return {p[2], p[1], p[0]};
    }
};

TEST_F(Keyframes, StripCellsShowIconsOrGreyAndOutlineTheCurrentKey) {
    install_anim_commands();
    // Rect is given as top, left, bottom, right: 34 high and 306 wide, which makes nine cells of
    // 34.
    const BoxArray grid = key_strip_grid(Rect{0, 0, 34, 9 * 34});
    ASSERT_EQ(grid.cellWidth, 34);
    const uint8_t ui[4] = {255, 250, 10, 20};
    std::memcpy(gAppInfos.uiColour, ui, 4);
    make_keys(2);
    KVAnim_buildIcons(doc, w, -1);
    w->anim.currentKey = 1;
    StripPixels px;
    for (short cell = 0; cell < 9; ++cell) Keyframe_DrawIcons(px.ctx, w, &grid, cell);
    // The icons' centres as the icons hold them.
    for (int k = 0; k < 2; ++k) {
        const AccessPix& pix = w->anim.icons[k];
        uint32_t icon = 0;  // 0xAARRGGBB
        // Row 16, pixel 16 at four bytes each is the middle of the icon. It is compared with pixel
        // 17 of the cell.
        std::memcpy(&icon, static_cast<const uint8_t*>(pix.base) + 16 * pix.rowBytes + 16 * 4, 4);
        const auto centre = px.at(34 * k + 17, 17);
        EXPECT_NEAR(centre[0], int((icon >> 16) & 0xFF), 2) << k;
        EXPECT_NEAR(centre[2], int(icon & 0xFF), 2) << k;
    }
    EXPECT_EQ(px.at(34 * 5 + 17, 17), (std::array<int, 3>{85, 85, 85}));
    // One pixel in from the cell's left edge lies the outline: the interface colour for current
    // key 1, grey 68 for key 0.
    EXPECT_EQ(px.at(34 * 1 + 1, 17), (std::array<int, 3>{250, 10, 20}));
    EXPECT_EQ(px.at(34 * 0 + 1, 17), (std::array<int, 3>{68, 68, 68}));
    // After Shift-delete every cell is grey.
    gAppInfos.shiftKey = 1;
    send(c("kf41"));
    gAppInfos.shiftKey = 0;
    // A new image, so no icon from the first drawing can remain in it.
    StripPixels empty;
    for (short cell = 0; cell < 9; ++cell) Keyframe_DrawIcons(empty.ctx, w, &grid, cell);
    for (int cell = 0; cell < 9; ++cell) EXPECT_EQ(empty.at(34 * cell + 17, 17), (std::array<int, 3>{85, 85, 85}));
}

TEST_F(Keyframes, StripClicksSelectAppendReplaceAndDelete) {
    install_anim_commands();
    make_keys(2);
    doc->file.state = kDocSaved;
    // Past the last key: a key is appended.
    set_view_from_camera(w, keycam{6.0, 0.0, 1.0});
    // Cell 4 is beyond the two keys, so the new key lands at index 2, not 4. The two flags stand
    // for Command and Option.
    key_strip_click(doc, w, 4, false, false);
    EXPECT_EQ(w->anim.keyCount, 3);
    EXPECT_EQ(doc->animPosition, 1.0);
    EXPECT_NE(w->anim.icons[2].base, nullptr);
    EXPECT_EQ(doc->file.state, kDocSavedChanged);
    // On a key: the view jumps to it.
    set_view_from_camera(w, keycam{8.0, 8.0, 8.0});
    key_strip_click(doc, w, 1, false, false);
    EXPECT_EQ(w->anim.currentKey, 1);
    EXPECT_EQ(view_camera(w).x, 1.0);
    EXPECT_EQ(doc->animPosition, w->anim.time);
    // Jumping to a key asks for an undo record of kind 2, not the kind 7 used when keys change.
    EXPECT_EQ(gUndoStores[2], 1);
    // Command: key 0 replaced by the current state.
    set_view_from_camera(w, keycam{4.0, 0.0, 1.0});
    key_strip_click(doc, w, 0, true, false);
    EXPECT_EQ(w->anim.keys[0].centreX, 4.0);
    EXPECT_EQ(w->anim.currentKey, 0);
    // Option: key 1 deleted.
    key_strip_click(doc, w, 1, false, true);
    EXPECT_EQ(w->anim.keyCount, 2);
    EXPECT_EQ(w->anim.keys[1].centreX, 6.0);
    // One each for the append, the replacement and the deletion.
    EXPECT_EQ(gUndoStores[7], 3);
}

}  // namespace
