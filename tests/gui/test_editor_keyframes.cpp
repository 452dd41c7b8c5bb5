// The document commands and the keyframe strip in a real window on a
// virtual display: keys typed in the window randomise and edit the tree,
// Ctrl+B adds keys whose icons the strip shows, the strip's clicks select,
// replace, append and delete keys, Ctrl+S keeps them, Shift on "Clear
// keyframe" clears them, and space plays the keys over their time.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "colour/pixel_buffer.h"
#include "editor/key_strip.h"
#include "editor_window_driver.h"
#include "engine/animation/animation_time.h"
#include "engine/animation/camera_path.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/cell_grid.h"

namespace {

using namespace editor_gui;

constexpr int kKeyStrip = 33, kClearKeys = 38;

struct EditorKeyframes : EditorView {
    // The strip's cell on the screen, inset as the strip draws it.
    static Box cell(const Probe& p, int c) {
        const Box& s = p.items.at(kKeyStrip);
        const BoxArray grid = key_strip_grid(Rect{int16_t(s.top), int16_t(s.left), int16_t(s.bottom), int16_t(s.right)});
        Rect r{};
        Get_matrixBox(&r, &grid, short(c));
        return Box{r.top + 1, r.left + 1, r.bottom - 1, r.right - 1};
    }
    // A click on the cell's middle with the modifier key held (0: none),
    // once the window stands with the cell drawn. Given once: a click past
    // the last key appends one, and the same click again would append
    // another.
    static void click_cell(const Probe& p, int c, KeySym modifier = 0,
                           std::source_location at = std::source_location::current()) {
        const Box b = cell(p, c);
        EXPECT_TRUE(act_once(
            window_of(p, b),
            [&](const Box& part) {
                Display* d = xtest_display();
                const KeyCode m = modifier ? XKeysymToKeycode(d, modifier) : 0;
                if (m) XTestFakeKeyEvent(d, m, True, 0);
                xtest_click(part.midX(), part.midY());
                if (m) XTestFakeKeyEvent(d, m, False, 0);
                XFlush(d);
            },
            at));
    }
    // Keys given once to the document window once it stands holding the
    // keyboard: each of these counts (a random view, a node, a key added).
    template <class Keys>
    static void keys_to(const Probe& p, Keys keys, std::source_location at = std::source_location::current()) {
        EXPECT_TRUE(keys_counted(window_of(p), keys, [] { return true; }, {}, at));
    }
    // Once the probe's keys are as asked and the view is rendered in full.
    Probe keys(int count, int current = -1) const {
        return rendered([&](const Probe& p, const Picture&) {
            return p.keyCount == count && (current < 0 || p.currentKey == current);
        });
    }
    // The document the probe saved, read into the process's world as the
    // program started it (its seed).
    sfuncSystem* saved(const Probe& p) const {
        sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, p.seed, nullptr);
        const FSRef file{log + ".korv"};
        EXPECT_EQ(arb_READ(world, &file, 1, 1, nullptr), 1);
        return world;
    }
};

// The RGB bytes of an icon pixel (0xAARRGGBB words).
std::array<int, 3> icon_rgb(const AccessPix& icon, int x, int y) {
    uint32_t v = 0;
    std::memcpy(&v, static_cast<const uint8_t*>(icon.base) + y * icon.rowBytes + x * 4, 4);
    return {int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)};
}

std::array<int, 3> rgb(uint32_t pixel) { return {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)}; }

// The screen shows the icon's centre (the icon is scaled to the cell): each
// channel within 2 of what a pixel next to the centre of the icon rendered
// here holds.
void expect_icon_centre(uint32_t shown, const AccessPix& icon) {
    const std::array<int, 3> s = rgb(shown);
    for (int ch = 0; ch < 3; ++ch) {
        int lo = 255, hi = 0;
        for (int y = 15; y <= 17; ++y)
            for (int x = 15; x <= 17; ++x) {
                lo = std::min(lo, icon_rgb(icon, x, y)[ch]);
                hi = std::max(hi, icon_rgb(icon, x, y)[ch]);
            }
        EXPECT_GE(s[ch], lo - 2) << "channel " << ch;
        EXPECT_LE(s[ch], hi + 2) << "channel " << ch;
    }
}

TEST_F(EditorKeyframes, RandomisingChangesTheViewAndUndoGivesTheEarlierPictureBack) {
    open(document("random.korv"), "random.korv");
    const Probe first = rendered();
    const Picture before = view(first);
    keys_to(first, [] { xtest_key(XK_r); });
    changed_then_undone(before, 7);
}

TEST_F(EditorKeyframes, NineTypedInTheWindowInsertsAfterTheSelectedNode) {
    open(document("nine.korv"), "nine.korv");
    const Probe first = rendered();
    using Node = std::tuple<int, int, double, double, double>;
    auto node_of = [](const gfunc& n) { return Node{n.type, n.id, n.params[0], n.params[1], n.params[2]}; };
    std::vector<Node> before;
    Node selected;
    {
        const sfuncSystem* w = saved(first);
        for (int n = 0; n < w->count; ++n) before.push_back(node_of(w->nodes[n]));
        ASSERT_GE(w->selected, 0);
        selected = node_of(w->nodes[w->selected]);
    }
    keys_to(first, [] { xtest_key(XK_9); });
    const Probe after = rendered([&](const Probe& p, const Picture&) { return p.undo == 3; });
    ASSERT_EQ(after.undo, 3);
    const sfuncSystem* w = saved(after);
    ASSERT_EQ(w->count, int(before.size()) + 1);
    // The one node that is new takes the selected node as its input.
    int added = 0;
    for (int n = 0; n < w->count; ++n) {
        const gfunc& node = w->nodes[n];
        if (std::find(before.begin(), before.end(), node_of(node)) != before.end()) continue;
        ++added;
        ASSERT_NE(node.fathers[0], nullptr);
        EXPECT_EQ(node_of(*node.fathers[0]), selected);
    }
    EXPECT_EQ(added, 1);
}

TEST_F(EditorKeyframes, TheStripShowsTheKeysAndItsClicksSelectReplaceAppendAndDelete) {
    const std::string path = document("keys.korv");
    open(path, "keys.korv");
    const Probe first = rendered();
    keys_to(first, [] { chord(XK_Control_L, XK_b); });
    const Probe one = keys(1);
    keys_to(one, [] {
        xtest_key(XK_k);
        chord(XK_Control_L, XK_b);
    });
    const Probe two = keys(2, 1);
    ASSERT_EQ(two.keyCount, 2);
    // The current key (1) is outlined in the UI colour, the other in grey:
    // the strip as drawn for these keys (the probe may answer before it is).
    const std::array<int, 3> ui{two.uiColour[0], two.uiColour[1], two.uiColour[2]};
    const std::array<int, 3> grey{68, 68, 68};
    EXPECT_TRUE(pump_until([&] {
        return rgb(screen_pixel(cell(two, 1).left, cell(two, 1).midY())) == ui &&
               rgb(screen_pixel(cell(two, 0).left, cell(two, 0).midY())) == grey;
    }));

    // Each cell shows its key's icon as rendered here from the saved document.
    {
        sfuncSystem* w = saved(two);
        for (short k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            Anim_selectKey(w, k, -1);
            Anim_buildKeyframeIcon(nullptr, w, k);
            ASSERT_NE(w->anim.icons[k].base, nullptr);
            const Box c = cell(two, k);
            expect_icon_centre(screen_pixel(c.midX(), c.midY()), w->anim.icons[k]);
        }
    }
    EXPECT_EQ(rgb(screen_pixel(cell(two, 1).left, cell(two, 1).midY())), ui);
    EXPECT_EQ(rgb(screen_pixel(cell(two, 0).left, cell(two, 0).midY())), grey);

    // A click on cell 0: the view shows key 0, as rendered headless.
    click_cell(two, 0);
    const Probe atFirst = keys(2, 0);
    EXPECT_EQ(atFirst.currentKey, 0);
    EXPECT_EQ(view(atFirst), headless(atFirst));
    // Ctrl-click on cell 1: key 1 takes the state shown, key 0's.
    click_cell(two, 1, XK_Control_L);
    const Probe replaced = keys(2, 1);
    {
        const sfuncSystem* w = saved(replaced);
        EXPECT_EQ(w->anim.keys[1].halfWidth, w->anim.keys[0].halfWidth);
    }
    // Past the last key: one is appended; Alt-click deletes it again.
    click_cell(two, 2);
    EXPECT_EQ(keys(3, 2).keyCount, 3);
    click_cell(two, 2, XK_Alt_L);
    const Probe kept = keys(2);
    EXPECT_EQ(kept.keyCount, 2);

    // Ctrl+S: the file read back holds the keys' views and palettes. (A
    // save given again saves the same.)
    ASSERT_TRUE(keys_until_seen(window_of(kept), [] { chord(XK_Control_L, XK_s); },
                                [&] { return window_titled("keys.korv") && probe().keyCount == 2; }));
    std::vector<Keyframe> shown;
    {
        const sfuncSystem* w = saved(probe());
        shown.assign(w->anim.keys, w->anim.keys + 2);
    }
    {
        sfuncSystem* w = Korvane_StartUp(ProgramKind::kKorvane, first.seed, nullptr);
        const FSRef file{path};
        ASSERT_TRUE(pump_until([&] { return arb_READ(w, &file, 1, 1, nullptr) == 1 && w->anim.keyCount == 2; }));
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(w->anim.keys[k].centreX, shown[size_t(k)].centreX);
            EXPECT_EQ(w->anim.keys[k].centreY, shown[size_t(k)].centreY);
            EXPECT_EQ(w->anim.keys[k].halfWidth, shown[size_t(k)].halfWidth);
            EXPECT_EQ(std::memcmp(&w->anim.keys[k].palette, &shown[size_t(k)].palette, sizeof(cpalette)), 0);
        }
    }

    // Shift-click on "Clear keyframe": no keys, nine grey cells.
    // (Given again, it clears no keys.)
    const Box clear = kept.items.at(kClearKeys);
    ASSERT_TRUE(act_until(
        window_of(kept, clear),
        [](const Box& part) {
            Display* d = xtest_display();
            const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
            XTestFakeKeyEvent(d, shift, True, 0);
            xtest_click(part.midX(), part.midY());
            XTestFakeKeyEvent(d, shift, False, 0);
            XFlush(d);
        },
        [&] { return probe().keyCount == 0; }));
    const Probe none = keys(0);
    EXPECT_EQ(none.keyCount, 0);
    ASSERT_TRUE(pump_until([&] {
        for (int c = 0; c < kStripCells; ++c)
            if (rgb(screen_pixel(cell(none, c).midX(), cell(none, c).midY())) != std::array<int, 3>{85, 85, 85})
                return false;
        return true;
    }));
}

// Two keys of different views and palettes, over two seconds.
void two_keys(sfuncSystem* w) {
    set_view_from_camera(w, keycam{0.0, 0.0, std::numbers::pi});
    Anim_Add_KeyFrame(w);
    set_view_from_camera(w, keycam{1.0, -0.5, 0.5});
    for (int k = 0; k < w->tables.palette.count; ++k) {
        normalcolor& c = w->tables.palette.colours[k];
        c = normalcolor{c.alpha, uint8_t(255 - c.red), uint8_t(255 - c.green), uint8_t(255 - c.blue)};
    }
    Anim_Add_KeyFrame(w);
    Anim_selectKey(w, 0, -1);
    w->anim.currentKey = 0;
    w->anim.frameCount = 50;
    w->anim.frameRate = 25;
}

// The same two keys over an hour: a play that no Escape comes too late for.
void two_keys_over_an_hour(sfuncSystem* w) {
    two_keys(w);
    w->anim.frameCount = 25 * 3600;
}

TEST_F(EditorKeyframes, SpacePlaysTheKeysToTheLast) {
    open(document("play.korv", two_keys), "play.korv");
    const Probe first = rendered();
    // While it plays the view changes. Space is given once: given again
    // while the play was still starting, it would stop it.
    const Picture still = view(first);
    ASSERT_TRUE(keys_counted(window_of(first), [] { xtest_key(XK_space); },
                             [&] { return probe().pending == 1 || view(first) != still; }, keys_taken()));
    EXPECT_TRUE(pump_until([&] { return view(first) != still; }));
    // It ends on the last frame: key 1's palette, the position at the end.
    const Probe ended = rendered([](const Probe& p, const Picture&) { return p.position == 1.0; });
    EXPECT_EQ(ended.position, 1.0);
    const sfuncSystem* w = saved(ended);
    EXPECT_EQ(std::memcmp(&w->tables.palette, &w->anim.keys[1].palette, sizeof(cpalette)), 0);
}

TEST_F(EditorKeyframes, EscapeStopsAPlayAtOnceAndTheWindowAnswersTheNextKey) {
    open(document("long.korv", two_keys_over_an_hour), "long.korv");
    const Probe first = rendered();
    ASSERT_TRUE(keys_counted(window_of(first), [] { xtest_key(XK_space); }, [&] { return probe().pending == 1; },
                             keys_taken()));
    // Escape, until the play has stopped and the view is rendered.
    ASSERT_TRUE(keys_until_seen(window_of(first), [] { xtest_key(XK_Escape); }, [&] { return probe().pending == 0; }));
    const Probe stopped = rendered();
    EXPECT_LT(stopped.position, 1.0);
    keys_to(stopped, [] { xtest_key(XK_k); });
    EXPECT_EQ(rendered([](const Probe& p, const Picture&) { return p.undo == 4; }).undo, 4);
}

}  // namespace
