// The item container: bad item numbers, bounds, hits and clicks, keys and
// focus, the redraw pass, resizing and the setters.
#include <gtest/gtest.h>

#include <functional>

#include "colour/colour_word.h"
#include "effects/decoration.h"
#include "effects/effect_drawing.h"
#include "effects/effects_startup.h"
#include "platform/app_infos.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/toolkit_fixture.h"

namespace {

// Sets the modifier keys for a scope. The destructor clears all three instead of restoring them,
// so no later test sees a held key.
struct Modifiers {
    Modifiers(int option, int command, uint32_t control) {
        gAppInfos.optionKey = option;
        gAppInfos.commandKey = command;
        gAppInfos.controlKey = control;
    }
    ~Modifiers() { gAppInfos.optionKey = gAppInfos.commandKey = 0, gAppInfos.controlKey = 0; }
};

// An owner whose content rectangle is its probe's, as a window's port.
struct ContentOwner : FakeOwner {
    // A Rect is top, left, bottom, right, so the height goes in before the width. The member stays
    // public so that a test can change the window's size between drawings.
    ContentOwner(int w, int h) : FakeOwner(w, h), content{0, 0, int16_t(h), int16_t(w)} {}
    Rect contentRect() override { return content; }
    Rect content;
};

// Takes the record by value and returns the changed copy. In these tests 1 and -1 are active, 0 is
// inactive and 2 is hidden.
e_uiallinfos with_state(e_uiallinfos r, int8_t state) {
    r.info.state = state;
    return r;
}

}  // namespace

TEST(ItemContainer, PerItemOperationsIgnoreBadNumbers) {
    // Each entry calls one operation with an item number that is out of range. Enableuitem and
    // Invaluitem skip negative numbers because -1 is a valid request there, meaning all items of
    // certain kinds, as KindWideSetters shows.
    const std::vector<std::pair<const char*, std::function<void(uiset&, short)>>> ops = {
        {"SetuitemBox", [](uiset& s, short n) { s.SetuitemBox(n, Rect{1, 1, 5, 5}); }},
        {"SetOpcode", [](uiset& s, short n) { s.SetOpcode(n, 7); }},
        {"SetOpcodeNptr", [](uiset& s, short n) { s.SetOpcodeNptr(n, 7, nullptr); }},
        {"SetuitemDataPointer", [](uiset& s, short n) { s.SetuitemDataPointer(n, nullptr); }},
        {"SetCustomProc", [](uiset& s, short n) { s.SetCustomProc(n, [](e_uiteminfos*, char*, short, Point*) {}); }},
        {"Setminmax", [](uiset& s, short n) { s.Setminmax(n, 0, 1); }},
        {"SetuitemEntries", [](uiset& s, short n) { s.SetuitemEntries(n, 4); }},
        {"SetuitemResID", [](uiset& s, short n) { s.SetuitemResID(n, 99); }},
        {"SetuitemKind", [](uiset& s, short n) { s.SetuitemKind(n, 3); }},
        {"SetuitemAltStyle", [](uiset& s, short n) { s.SetuitemAltStyle(n, 6); }},
        {"SetuitemColors", [](uiset& s, short n) { normalcolor c{1, 2, 3, 4}; s.SetuitemColors(n, &c, &c); }},
        {"SetuitemNameNR", [](uiset& s, short n) { s.SetuitemNameNR(n, reinterpret_cast<const unsigned char*>("\002ab")); }},
        {"SetuitemName", [](uiset& s, short n) { s.SetuitemName(n, reinterpret_cast<const unsigned char*>("\002ab")); }},
        {"SetuitemResName", [](uiset& s, short n) { s.SetuitemResName(n, 128, 1); }},
        {"Hideuitem", [](uiset& s, short n) { s.Hideuitem(n, false); }},
        {"Enableuitem", [](uiset& s, short n) { if (n >= 0) s.Enableuitem(n, 0); }},
        {"Invaluitem", [](uiset& s, short n) { if (n >= 0) s.Invaluitem(n); }},
        {"Drawuitem", [](uiset& s, short n) { s.Drawuitem(n); }},
        {"IdleHit", [](uiset& s, short n) { EXPECT_EQ(s.IdleHit(Point{1, 1}, n), 0); }},
        {"Getuitem", [](uiset& s, short n) { EXPECT_EQ(s.Getuitem(n), nullptr); }},
        {"GetuitemBox", [](uiset& s, short n) { EXPECT_TRUE(same_rect(s.GetuitemBox(n), Rect{})); }},
        {"uitemchanged", [](uiset& s, short n) { EXPECT_EQ(s.uitemchanged(n), 0); }},
    };
    for (const auto& [name, op] : ops) {
        // With no items the count is 0, so the number set.count also tries item 0 on an empty
        // container.
        for (int filled : {1, 0}) {
            FakeOwner owner;
            uiset set;
            std::vector<e_uiallinfos> records;
            if (filled)
                for (int k = 0; k < 3; ++k) records.push_back(item_record(kItemCustom, Rect{0, 0, 10, 10}));
            fill_container(&set, records, &owner);
            use_probe_items(&set);
            // One below the range, the first number past it, one further out and the smallest
            // short, which would go wrong if it were negated or used as an index before the check.
            for (short n : {short(-1), set.count, short(set.count + 5), short(-32768)}) {
                op(set, n);
                EXPECT_TRUE(gProbeLog.calls.empty()) << name << " item " << n;
                EXPECT_TRUE(owner.invalidated.empty()) << name << " item " << n;
                EXPECT_EQ(owner.flushes, 0) << name << " item " << n;
                for (auto& item : set.items) {
                    EXPECT_TRUE(same_rect(item->info.rect, Rect{0, 0, 10, 10})) << name;
                    EXPECT_EQ(item->info.state, 1) << name;
                }
            }
        }
    }
}

TEST(ItemContainer, BoundsSkipHiddenFillingAndOtherLayerItems) {
    uiset set;
    auto filling = item_record(kItemBox, Rect{-50, -50, 900, 900});
    // Rule 12 ties an item to the whole window, so counting it would make the bounds follow the
    // window instead of the contents.
    filling.info.resizeRule = 12;
    fill_container(&set, {item_record(kItemBox, Rect{10, 20, 30, 40}), item_record(kItemText, Rect{5, 30, 25, 60}),
                          with_state(item_record(kItemBox, Rect{0, 0, 500, 500}), 2), filling,
                          item_record(kItemBox, Rect{-9, -9, 600, 600}, 4)});
    set.layered = 1;
    set.CompTotalBox();
    // The union of the first two items: top min(10, 5) = 5, left min(20, 30) = 20, bottom max(30,
    // 25) = 30, right max(40, 60) = 60.
    EXPECT_TRUE(same_rect(set.bounds, Rect{5, 20, 30, 60}));
    set.items[0]->info.state = 2;
    set.items[1]->info.state = 2;
    set.CompTotalBox();
    // With nothing visible the bounds stay at the inverted extremes that a minimum and maximum
    // search starts from, so callers have to expect a rectangle that is not a real area.
    EXPECT_TRUE(same_rect(set.bounds, Rect{32767, 32767, -32767, -32767}));
}

// A control wins over boxes and texts even when they have higher numbers and cover it. Without a
// control the lowest-numbered item at the point is returned, with a null pointer. Act goes further
// and answers -1 for anything that is not a control.
TEST(ItemContainer, HitsTakeHalfOpenRectanglesFromTheLastItem) {
    uiset set;
    fill_container(&set, {item_record(kItemBox, Rect{0, 0, 100, 100}), item_record(kItemText, Rect{10, 10, 50, 50}),
                          item_record(kItemTextButton, Rect{20, 20, 40, 40}),
                          item_record(kItemBox, Rect{15, 15, 45, 45}),
                          with_state(item_record(kItemTextButton, Rect{60, 60, 80, 80}), 2),
                          with_state(item_record(kItemTextButton, Rect{60, 0, 80, 20}), 0),
                          with_state(item_record(kItemCheckbox, Rect{85, 85, 95, 95}), -1)});
    struct Row {
        Point p;
        short hit;
        bool control;
    };
    const Row rows[] = {
        {{30, 30}, 2, true},   // a control under a higher-numbered box
        {{12, 12}, 0, false},  // a box and a text: the lower number
        {{5, 5}, 0, false},    {{200, 200}, -1, false},
        {{39, 39}, 2, true},   {{40, 30}, 0, false},  // the bottom edge is outside
        {{30, 40}, 0, false},  // so is the right edge
        {{20, 20}, 2, true},   {{70, 70}, 0, false},  // hidden
        {{70, 10}, 0, false},  // inactive
        {{90, 90}, 6, true},   // state −1 is active
    };
    for (const Row& row : rows) {
        // Starts as a non-null marker that is never dereferenced, so a null afterwards proves that
        // GetHit wrote the pointer.
        uitem* out = reinterpret_cast<uitem*>(&set);
        EXPECT_EQ(set.GetHit(row.p, &out), row.hit) << row.p.v << "," << row.p.h;
        EXPECT_EQ(out, row.control ? set.items[size_t(row.hit)].get() : nullptr) << row.p.v << "," << row.p.h;
        EXPECT_EQ(set.Act(row.p), row.control ? row.hit : -1) << row.p.v << "," << row.p.h;
    }
}

TEST(ItemContainer, OptionClickNeedsOptionWithoutCommandOrControl) {
    // Records the container's optionClick while Act runs, because the container sets it back to 0
    // before its own Act returns. The start value -1 would show that the item was never reached.
    struct Seen : ProbeItem {
        using ProbeItem::ProbeItem;
        void Act(uiset* set, Point) override { optionClick = set->optionClick; }
        int optionClick = -1;
    };
    struct Row {
        int option, command;
        uint32_t control;
        int want;
    };
    const Row rows[] = {{1, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 1, 0}, {0, 1, 1, 0}};
    for (const Row& row : rows) {
        FakeOwner owner;
        uiset set;
        fill_container(&set, {item_record(kItemCheckbox, Rect{0, 0, 10, 10})}, &owner);
        auto seen = std::make_unique<Seen>(set.items[0]->record);
        // The raw pointer is taken before the move. It stays valid because the container then owns
        // the same object.
        Seen* item = seen.get();
        set.items[0] = std::move(seen);
        Modifiers m(row.option, row.command, row.control);
        EXPECT_EQ(set.Act(Point{5, 5}), 0);
        EXPECT_EQ(item->optionClick, row.want) << row.option << row.command << row.control;
        EXPECT_EQ(set.optionClick, 0);
        EXPECT_EQ(set.lastActed, 0);
        EXPECT_EQ(owner.fontResets, 1);
    }
}

// A script in which every step goes on from the state the step before left behind. The refresh
// counts are running totals, not one step's share.
TEST(ItemContainer, KeysFocusAndTypingScript) {
    FakeOwner owner;
    uiset set;
    fill_container(&set, {item_record(kItemEditText, Rect{0, 0, 10, 10}), item_record(kItemTextButton, Rect{0, 20, 10, 30}),
                          item_record(kItemNumber, Rect{0, 40, 10, 50}), item_record(kItemEditText, Rect{0, 60, 10, 70}, 9),
                          with_state(item_record(kItemNumber, Rect{0, 80, 10, 90}), 0)},
                   &owner);
    set.layered = 1;  // state 0's mask holds layer 0 only
    use_probe_items(&set);
    struct Step {
        signed char key;
        int result, focus;
        int highlight0, highlight2;
        int refreshes;
    };
    const Step script[] = {
        {'5', 0, -1, 0, 0, 0},  // nothing has the focus
        {9, 1, 0, 1, 0, 0},     // Tab: the first field
        {9, 1, 2, 0, 1, 1},     // Tab: the next one; the first takes what was typed and is deselected
        {9, 1, 0, 1, 0, 2},     // Tab wraps past the other layer and the inactive field
        {'a', 1, 0, 1, 0, 2},   // typed into the focused field
        {3, 1, 0, 1, 0, 3},     // Enter keeps highlight and focus
        {13, 1, -1, 0, 0, 4},   // Return ends both
        {13, 1, -1, 0, 0, 4},   // Return with no focus
        {'a', 0, -1, 0, 0, 4},
    };
    for (const Step& s : script) {
        // The buffer is refilled before each key, so it can be told whether that key emptied it.
        set.typingLength = 2;
        set.typingBuffer[0] = 2;
        // Read before the key is handled, since Return itself ends the focus and the checks below
        // depend on how things stood before.
        const bool hadFocus = set.focus >= 0;
        const int result = set.Key(s.key);
        EXPECT_EQ(result, s.result) << int(s.key);
        EXPECT_EQ(set.focus, s.focus) << int(s.key);
        EXPECT_EQ(set.items[0]->info.highlight, s.highlight0) << int(s.key);
        EXPECT_EQ(set.items[2]->info.highlight, s.highlight2) << int(s.key);
        EXPECT_EQ(owner.refreshes, s.refreshes) << int(s.key);
        // Tab empties the buffer in every case, but Return and Enter do so only when a field had
        // the focus. Without one they still report the key as taken and leave the buffer alone.
        if (s.key == 9 || ((s.key == 13 || s.key == 3) && hadFocus)) { EXPECT_EQ(set.typingLength, 0) << int(s.key); }
        if ((s.key == 13 || s.key == 3) && !hadFocus) { EXPECT_EQ(set.typingLength, 2) << int(s.key); }
        // The letter goes on to the focused field; 97 is the code of 'a'.
        if (s.key == 'a' && s.result) { EXPECT_EQ(gProbeLog.calls.back(), "0 Key 97"); }
    }
}

// Tab reports 0 when there is no field to move to, yet the typed characters are dropped all the
// same. The search for the next field answers -1 both for a lone button and for an empty
// container.
TEST(ItemContainer, TabWithoutFieldsOrItemsOnlyEmptiesTheBuffer) {
    for (int withItems : {1, 0}) {
        uiset set;
        std::vector<e_uiallinfos> records;
        if (withItems) records.push_back(item_record(kItemTextButton, Rect{0, 0, 10, 10}));
        fill_container(&set, records);
        set.typingLength = 3;
        EXPECT_EQ(set.Key(9), 0);
        EXPECT_EQ(set.typingLength, 0);
        EXPECT_EQ(set.focus, -1);
        uitem* out = nullptr;
        EXPECT_EQ(set.GetNextNumberItem(&out), -1);
    }
}

TEST(ItemContainer, EditorsTakeTabAndReturnThemselves) {
    FakeOwner owner;
    uiset set;
    fill_container(&set, {item_record(kItemEditor, Rect{0, 0, 10, 10}), item_record(kItemEditText, Rect{0, 20, 10, 30})},
                   &owner);
    use_probe_items(&set);
    EXPECT_EQ(set.Act(Point{5, 5}), 0);
    EXPECT_EQ(set.focus, 0);
    // A click selects the editor before it acts on it, so the item already has the focus when its
    // Act runs.
    EXPECT_EQ(gProbeLog.calls, (std::vector<std::string>{"0 select", "0 Act"}));
    gProbeLog.calls.clear();
    set.typingLength = 2;
    // In an ordinary field Return would end the focus and Tab would move it. Here both keys reach
    // the item itself and the focus stays on 0.
    EXPECT_EQ(set.Key(13), 1);
    EXPECT_EQ(set.typingLength, 2);  // an editor's Return keeps the buffer
    EXPECT_EQ(set.Key(9), 1);
    EXPECT_EQ(gProbeLog.calls, (std::vector<std::string>{"0 Key 13", "0 Key 9"}));
    EXPECT_EQ(set.focus, 0);
}

// Every editable field is deselected, not just the one with the focus: item 0 loses its highlight
// although the focus was on item 1. The button is passed over and keeps its own.
TEST(ItemContainer, UnselectallVisitsEveryFieldFromItem0) {
    FakeOwner owner;
    uiset set;
    fill_container(&set, {item_record(kItemEditText, Rect{0, 0, 10, 10}), item_record(kItemNumber, Rect{0, 20, 10, 30}),
                          item_record(kItemTextButton, Rect{0, 40, 10, 50})},
                   &owner);
    for (auto& item : set.items) item->info.highlight = 1;
    set.focus = 1;
    set.Unselectall();
    EXPECT_EQ(set.items[0]->info.highlight, 0);
    EXPECT_EQ(set.items[1]->info.highlight, 0);
    EXPECT_EQ(set.items[2]->info.highlight, 1);  // not a field
    EXPECT_EQ(set.focus, -1);
}

TEST(ItemContainer, OptionClickOnAFieldRunsTheStringDialog) {
    uiset set;
    fill_container(&set, {item_record(kItemEditText, Rect{0, 0, 10, 10})});
    std::memcpy(set.items[0]->info.text, "\003abc", 4);
    // Stands in for the dialog: it checks that the field's present text was handed over, then
    // answers with 100 characters. The buffer it receives must therefore hold more than an item's
    // text does, and the container has to cut the answer before storing it.
    gStringDialogHook = [](unsigned char* text) {
        EXPECT_EQ(std::memcmp(text, "\003abc", 4), 0);
        text[0] = 100;
        std::memset(text + 1, 'z', 100);
        return 1;
    };
    Modifiers m(1, 0, 0);
    EXPECT_EQ(set.Act(Point{5, 5}), 0);
    // The hook is global, so it is taken out again before another test could run into it.
    gStringDialogHook = nullptr;
    // The 100 characters are cut to 63, the length byte is corrected to match, and the last place
    // still holds a character of the answer.
    EXPECT_EQ(set.items[0]->info.text[0], 63);
    EXPECT_EQ(set.items[0]->info.text[63], 'z');
}

TEST(ItemContainer, RedrawPassPaintsBackgroundThenItemsOfTheLayersMeetingR) {
    FakeOwner owner(100, 100);
    uiset set;
    // The other three records are copies of this one and differ in position, state or layer, so
    // the colour of a spot tells which of them was drawn.
    auto red = item_record(kItemBox, Rect{10, 10, 30, 30});
    red.info.frameStyle = 7;
    red.info.colourScheme = 2;
    red.info.colour1 = {255, 200, 0, 0};
    auto hidden = red;
    hidden.info.rect = {40, 10, 60, 30};
    hidden.info.state = 2;
    auto otherLayer = red;
    otherLayer.info.rect = {10, 40, 30, 60};
    otherLayer.info.layer = 3;
    auto outside = red;
    outside.info.rect = {70, 70, 90, 90};
    fill_container(&set, {red, hidden, otherLayer, outside}, &owner);
    set.layered = 1;
    const Rect r = {0, 0, 65, 65};
    set.Draw(&r);
    EXPECT_EQ(rgb_at(owner.probe, 5, 5), 0x0A0A0Au);    // colour 0
    EXPECT_EQ(rgb_at(owner.probe, 20, 20), 0xC80000u);  // the item
    EXPECT_EQ(rgb_at(owner.probe, 20, 50), 0x0A0A0Au);  // hidden
    EXPECT_EQ(rgb_at(owner.probe, 50, 20), 0x0A0A0Au);  // another layer
    // The fourth item does not meet r, and the background is painted over r alone, so this pixel
    // keeps the probe's black.
    EXPECT_EQ(rgb_at(owner.probe, 80, 80), 0x000000u);  // outside r
    EXPECT_TRUE(same_rect(set.redrawRect, r));
    // Without a rectangle no background: only the items.
    FakeOwner bare(100, 100);
    // A new black probe is needed to see that no background is painted; the old one already has
    // it.
    set.owner = &bare;
    set.Draw(nullptr);
    EXPECT_EQ(rgb_at(bare.probe, 5, 5), 0x000000u);
    // Without a rectangle the item that lay outside r is drawn too.
    EXPECT_EQ(rgb_at(bare.probe, 80, 80), 0xC80000u);
}

// Items are drawn in ascending order, and item 1 is skipped because its top of 50 lies below r,
// which ends at 30. The button pictures obey the same rectangle: Cancel at top 0 is inside it and
// OK at top 100 is not.
TEST(ItemContainer, RedrawPassOrderAndButtonPictures) {
    FakeOwner owner;
    uiset set;
    fill_container(&set, {item_record(kItemBox, Rect{0, 0, 10, 10}), item_record(kItemBox, Rect{50, 50, 60, 60}),
                          item_record(kItemBox, Rect{5, 5, 20, 20})},
                   &owner);
    use_probe_items(&set);
    set.okRect = {100, 100, 120, 140};
    set.cancelRect = {0, 100, 20, 140};
    set.buttonLayout = 1;
    record_drawing_helpers(true);
    const Rect r = {0, 0, 30, 150};
    set.Draw(&r);
    EXPECT_EQ(gProbeLog.calls, (std::vector<std::string>{"0 Draw", "2 Draw"}));
    ASSERT_EQ(drawing_helper_calls().size(), 1u);
    EXPECT_EQ(drawing_helper_calls()[0].helper, "EDraw_PictItem");
    EXPECT_EQ(drawing_helper_calls()[0].values[0], -6);
    // Begins a new recording, so the counts below belong to the next drawing alone.
    record_drawing_helpers(true);
    set.Draw(nullptr);
    ASSERT_EQ(drawing_helper_calls().size(), 2u);
    // With no rectangle both pictures are drawn, first -4 for OK and then -6 for Cancel.
    EXPECT_EQ(drawing_helper_calls()[0].values[0], -4);
    EXPECT_EQ(drawing_helper_calls()[1].values[0], -6);
}

TEST(ItemContainer, TexturedBackgroundsDrawTheirPresetTintedByColour0) {
    // Preset p above 0: texture group (p − 1) / 32 at amount ((p − 1) mod 32) / 32,
    // tinted by colour 0, over the window's content; groups above 3 and
    // preset 0 fill with colour 0.
    forget_effects_startup();
    // The folder does not exist, so no filter files can come from it. The container's drawing and
    // the expected picture below both start from this same state.
    CIEffect_PreloadFiltersFrom("/nonexistent-folder");
    for (int preset : {0, 1, 40, 70, 128, 129, 5000}) {
        ContentOwner owner(40, 30);
        uiset set;
        fill_container(&set, {}, &owner);
        set.texturePreset = int16_t(preset);
        record_drawing_helpers(true);
        const Rect r = {0, 0, 30, 40};
        set.Draw(&r);
        // Preset 40 gives group 39 / 32 = 1 at amount 7 / 32. Preset 128 is the last textured one,
        // group 3 at 31 / 32, and 129 falls into group 4 and is filled. The guard for 0 is needed
        // because -1 / 32 is 0 in C++ and would pass for a texture.
        const int group = preset > 0 ? (preset - 1) / 32 : -1;
        const bool textured = group >= 0 && group <= 3;
        ASSERT_EQ(drawing_helper_calls().size(), textured ? 1u : 0u) << preset;
        CairoProbe want(40, 30, 0xFF000000u);
        if (textured) {
            EXPECT_EQ(drawing_helper_calls()[0].values[0], group);
            EXPECT_FLOAT_EQ(float(drawing_helper_calls()[0].alpha), float((preset - 1) % 32) / 32.0f);
            const float tint[4] = {10 / 255.0f, 10 / 255.0f, 10 / 255.0f, 1.0f};
            // The expected picture comes from calling the effect directly with the same group,
            // tint and amount. Its rectangles are x, y, width, height, unlike Rect.
            CIEffect_DrawtexturesPresets(want.cr, group, 0, tint, 0, EffectRectF{0, 0, 40, 30},
                                         EffectRectF{0, 0, 40, 30}, float((preset - 1) % 32) / 32.0f);
        } else {
            cairo_set_source_rgb(want.cr, 10 / 255.0, 10 / 255.0, 10 / 255.0);
            cairo_paint(want.cr);
        }
        int differing = 0;
        // Whole pixels are compared, alpha included, so the texture has to match everywhere and
        // not just at sample points.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) differing += owner.probe.at(x, y) != want.at(x, y);
        EXPECT_EQ(differing, 0) << preset;
    }
    forget_effects_startup();
}

TEST(ItemContainer, TexturedBackgroundIsKeptUntilPresetTintOrSizeChanges) {
    forget_effects_startup();
    CIEffect_PreloadFiltersFrom("/nonexistent-folder");
    ContentOwner owner(40, 30);
    uiset set;
    fill_container(&set, {}, &owner);
    set.texturePreset = 70;
    const Rect all = {0, 0, 30, 40}, part = {5, 5, 10, 20};
    // Draws the area r and returns how many recorded helper calls it took: 1 when the texture was
    // rendered, 0 when the kept picture was enough.
    auto renders = [&](const Rect& r) {
        record_drawing_helpers(true);
        set.Draw(&r);
        return drawing_helper_calls().size();
    };
    EXPECT_EQ(renders(all), 1u);
    const uint32_t shown = owner.probe.at(12, 7);
    // Paints everything green, so the next drawing has to bring the texture back itself. Inside
    // part, the pixel at x 12, y 7 does come back; outside it, the one at x 30, y 20 stays green.
    fill_rect(owner.probe.cr, all, normalcolor{255, 0, 255, 0});
    EXPECT_EQ(renders(part), 0u);  // painted from the kept picture, only the area asked
    EXPECT_EQ(owner.probe.at(12, 7), shown);
    EXPECT_EQ(owner.probe.at(30, 20), 0xFF00FF00u);
    // From here the tint, the preset and the window's width change one at a time, and each change
    // costs exactly one new rendering.
    set.uiColours[0] = normalcolor{255, 200, 10, 10};
    EXPECT_EQ(renders(part), 1u);
    set.texturePreset = 71;
    EXPECT_EQ(renders(part), 1u);
    owner.content.right = 36;  // the window narrower
    EXPECT_EQ(renders(part), 1u);
    // Nothing changed since the last call, so the picture made for the narrower window is now the
    // kept one.
    EXPECT_EQ(renders(part), 0u);
    forget_effects_startup();
}

TEST(ItemContainer, DrawuitemAloneWhenOpaqueElseAPassOverItsRectangle) {
    FakeOwner owner;
    uiset set;
    fill_container(&set, {item_record(kItemBox, Rect{0, 0, 10, 10}), item_record(kItemBox, Rect{5, 5, 20, 20})}, &owner);
    use_probe_items(&set);
    // An opaque item covers whatever lies behind it, so it can be drawn without its neighbours.
    set.Drawuitem(1);
    EXPECT_EQ(gProbeLog.calls, (std::vector<std::string>{"1 Draw"}));
    EXPECT_EQ(set.drawMode, 0);
    EXPECT_EQ(owner.flushes, 1);
    gProbeLog.calls.clear();
    // Once item 1 lets the background through, the items under its rectangle must be drawn first.
    // Item 0 overlaps it between 5 and 10, so both are drawn in order, still with a single flush.
    probe_at(&set, 1)->opaque = false;
    set.Drawuitem(1);
    EXPECT_EQ(gProbeLog.calls, (std::vector<std::string>{"0 Draw", "1 Draw"}));
    EXPECT_EQ(set.drawMode, 1);
    EXPECT_EQ(owner.flushes, 2);
    // Without a drawing context nothing is drawn.
    FakeOwner blind(10, 10, false);
    set.owner = &blind;
    gProbeLog.calls.clear();
    set.Drawuitem(1);
    EXPECT_TRUE(gProbeLog.calls.empty());
}

namespace {
struct Resized {
    Rect rect;
};
// Resizes a container of two items from layout L to r and returns the second rectangle measured
// from the corner of the first. An item left at (10, 20, 30, 60) therefore comes back as (5, 15,
// 25, 55), after subtracting 5 throughout.
Resized resize_one(int rule, short mode, Rect itemRect = Rect{10, 20, 30, 60}, Rect L = Rect{0, 0, 100, 200},
                   Rect r = Rect{0, 0, 150, 260}) {
    uiset set;
    auto prev = item_record(kItemBox, Rect{5, 5, 15, 15});
    auto item = item_record(kItemBox, itemRect);
    item.info.resizeRule = int8_t(rule);
    fill_container(&set, {prev, item});
    // The old layout must be set before the resize, because the rules work from the difference
    // between it and r.
    set.layoutRect = L;
    set.ResizeUI(r, mode, nullptr);
    const Rect p = set.items[0]->info.rect, x = set.items[1]->info.rect;
    // Relative to the first item, so that centring (modes 0 and 2) cancels out.
    return {Rect{int16_t(x.top - p.top), int16_t(x.left - p.left), int16_t(x.bottom - p.top), int16_t(x.right - p.left)}};
}
}  // namespace

TEST(ItemContainer, ResizeRulesInEveryMode) {
    // L = (0, 0, 100, 200) to r = (0, 0, 150, 260): dv = 50, dh = 60; the
    // item (10, 20, 30, 60) after (5, 5, 15, 15). Results relative to that first item.
    struct Row {
        int rule;
        Rect after;
    };
    const Rect same = {5, 15, 25, 55};
    // Rule 7 takes top and bottom from the first item and lets the right edge grow by 60. Rule 8
    // takes its left and right, starts 2 below it (10 + 2 = 12) and lets the bottom grow by 50.
    // Rule 12 is r drawn in by 2: 150 - 2 - 5 = 143. Rules 13 to 15 scale by 260 / 200 = 1.3: rule
    // 13 moves left from 20 to 26, rule 14 moves right from 60 to 78, and rule 15 pairs the scaled
    // left with a right edge moved by 60.
    const Row rows[] = {
        {0, same},
        {1, {5, 75, 25, 115}},
        {2, {55, 15, 75, 55}},
        {3, {55, 75, 75, 115}},
        {4, {5, 15, 25, 115}},
        {5, {5, 15, 75, 55}},
        {6, {5, 15, 75, 115}},
        {7, {0, 15, 10, 115}},
        {8, {12, 0, 75, 10}},
        {9, {55, 15, 75, 115}},
        {10, {5, 45, 25, 85}},
        {11, {55, 45, 75, 85}},
        {12, {-3, -3, 143, 253}},
        {13, {5, 21, 25, 61}},
        {14, {5, 15, 25, 73}},
        {15, {5, 21, 25, 115}},
        {16, same},
        {-1, same},
    };
    for (const Row& row : rows) {
        for (short mode : {0, 1, 2, 3}) {
            const Rect got = resize_one(row.rule, mode).rect;
            // The rules act in modes 1 and 2. Modes 0 and 3 must leave the items as they stand to
            // each other.
            const Rect want = mode == 1 || mode == 2 ? row.after : same;
            EXPECT_TRUE(same_rect(got, want)) << "rule " << row.rule << " mode " << mode << ": " << got.top << ","
                                              << got.left << "," << got.bottom << "," << got.right;
        }
    }
}

TEST(ItemContainer, ResizeCentresAndKeepsTheTopAtMinus4) {
    uiset set;
    fill_container(&set, {item_record(kItemBox, Rect{10, 10, 110, 210})});
    set.CompTotalBox();
    set.ResizeUI(Rect{0, 0, 500, 700}, 0, nullptr);
    // The contents are 100 high and 200 wide, so the top becomes (500 - 100) / 2 = 200 and the
    // left (700 - 200) / 2 = 250.
    EXPECT_TRUE(same_rect(set.items[0]->info.rect, Rect{200, 250, 300, 450}));
    EXPECT_TRUE(same_rect(set.layoutRect, Rect{0, 0, 500, 700}));
    uiset tall;
    fill_container(&tall, {item_record(kItemBox, Rect{0, 0, 900, 900})});
    tall.ResizeUI(Rect{0, 0, 100, 100}, 0, nullptr);
    // Centring 900 in 100 would put the corner at -400. It is held at -4 both ways, so the start
    // of contents too large for the window stays in view.
    EXPECT_TRUE(same_rect(tall.items[0]->info.rect, Rect{-4, -4, 896, 896}));
}

TEST(ItemContainer, ResizeProcedureChangesCarryToLaterItems) {
    uiset set;
    std::vector<e_uiallinfos> records;
    for (int k = 0; k < 3; ++k) {
        auto rec = item_record(kItemBox, Rect{0, 0, 10, 10});
        rec.info.resizeRule = 1;
        records.push_back(rec);
    }
    fill_container(&set, records);
    set.layoutRect = {0, 0, 100, 100};
    // Static because the procedure is a lambda without captures. It is cleared in case the test
    // runs more than once in a process.
    static std::vector<short> called;
    called.clear();
    // The procedure is not called for item 0. It may change dh before its item is moved, and the
    // changed value stays: 60 for item 0, then 65 for item 1 and still 65 for item 2.
    set.ResizeUI(Rect{0, 0, 100, 160}, 1, [](uiset*, short n, short* dh, short*) {
        called.push_back(n);
        if (n == 1) *dh = short(*dh + 5);
    });
    EXPECT_EQ(called, (std::vector<short>{1, 2}));
    EXPECT_EQ(set.items[0]->info.rect.left, 60);
    EXPECT_EQ(set.items[1]->info.rect.left, 65);
    EXPECT_EQ(set.items[2]->info.rect.left, 65);
}

// Rules 7 and 8 read the rectangle of the item before, which item 0 does not have. It must be left
// as it is instead of reading in front of the array.
TEST(ItemContainer, RulesThatCopyFromTheItemBeforeLeaveItem0) {
    for (int rule : {7, 8}) {
        uiset set;
        auto first = item_record(kItemBox, Rect{10, 20, 30, 60});
        first.info.resizeRule = int8_t(rule);
        fill_container(&set, {first});
        set.layoutRect = {0, 0, 100, 200};
        set.ResizeUI(Rect{0, 0, 150, 260}, 1, nullptr);
        EXPECT_TRUE(same_rect(set.items[0]->info.rect, Rect{10, 20, 30, 60})) << rule;
    }
}

TEST(ItemContainer, ProportionalRulesGuardAnEmptyLayoutAndSaturate) {
    for (int rule : {13, 14, 15}) {
        // The old layout is 0 wide, so the scale would be a division by zero. The rule then leaves
        // the item where it was.
        const Rect got = resize_one(rule, 1, Rect{10, 20, 30, 60}, Rect{0, 0, 100, 0}).rect;
        EXPECT_TRUE(same_rect(got, Rect{5, 15, 25, 55})) << rule;
    }
    // Scaling 32000 by 32767 / 1 goes far beyond a short, so the edge must stop at 32767 instead
    // of wrapping to a negative number. The 5 added below undoes the offset taken off by
    // resize_one.
    const Rect wide = resize_one(14, 1, Rect{10, 20, 30, 32000}, Rect{0, 0, 100, 1}, Rect{0, 0, 100, 32767}).rect;
    EXPECT_EQ(wide.right + 5, 32767);
}

// With equal layouts both differences are 0, so repeated resizes to the same size cannot make the
// items drift.
TEST(ItemContainer, SameSizeWindowLeavesRules1To9Alone) {
    for (int rule = 1; rule <= 9; ++rule) {
        if (rule == 7 || rule == 8) continue;  // these copy from the item before
        const Rect got = resize_one(rule, 1, Rect{10, 20, 30, 60}, Rect{0, 0, 100, 200}, Rect{0, 0, 100, 200}).rect;
        EXPECT_TRUE(same_rect(got, Rect{5, 15, 25, 55})) << rule;
    }
}

TEST(ItemContainer, SwitchStateShowsItemsOfTheNewLayers) {
    uiset set;
    fill_container(&set, {item_record(kItemBox, Rect{0, 0, 10, 10}, 6)});
    // Without layers the switch is refused with 0 and the current state stays as it was.
    EXPECT_EQ(set.SwitchState(9), 0);
    EXPECT_EQ(set.currentState, 0);
    set.layered = 1;
    set.Hideuitem(0, false);
    EXPECT_EQ(set.items[0]->info.state, 2);
    EXPECT_EQ(set.SwitchState(9), 1);
    // The state asked for, 9, is held at the last one, 7.
    EXPECT_EQ(set.currentState, 7);
    EXPECT_EQ(set.items[0]->info.state, 2);  // mask 7 is (0, 8, 255, 255)
    EXPECT_EQ(set.SwitchState(5), 1);        // mask 5 is (0, 6, 255, 255)
    // The item was hidden by hand, yet entering a state whose mask names its layer, 6, makes it
    // active again. State 7 did not name that layer and left it hidden.
    EXPECT_EQ(set.items[0]->info.state, 1);
}

TEST(ItemContainer, TextSetters) {
    FakeOwner owner;
    uiset set;
    auto sixth = item_record(kItemText, Rect{0, 0, 10, 10});
    sixth.info.colourScheme = 6;
    fill_container(&set, {item_record(kItemText, Rect{0, 0, 10, 10}), sixth,
                          with_state(item_record(kItemText, Rect{0, 0, 10, 10}), 2)},
                   &owner);
    use_probe_items(&set);
    const auto* same = reinterpret_cast<const unsigned char*>("\000");
    const auto* text = reinterpret_cast<const unsigned char*>("\002hi");
    // Giving an item the text it already has costs neither a drawing nor an invalidation.
    set.SetuitemName(0, same);
    EXPECT_TRUE(gProbeLog.calls.empty());
    EXPECT_TRUE(owner.invalidated.empty());
    set.SetuitemName(0, text);
    EXPECT_EQ(gProbeLog.calls, (std::vector<std::string>{"0 Draw"}));
    EXPECT_EQ(owner.flushes, 1);
    gProbeLog.calls.clear();
    set.SetuitemName(1, text);  // scheme 6: only invalidated
    EXPECT_TRUE(gProbeLog.calls.empty());
    EXPECT_EQ(owner.invalidated.size(), 1u);
    set.SetuitemName(2, text);  // hidden: stored, not drawn
    EXPECT_TRUE(gProbeLog.calls.empty());
    EXPECT_EQ(std::memcmp(set.items[2]->info.text, "\002hi", 3), 0);
    normalcolor c1 = {255, 1, 2, 3};
    const normalcolor before = set.items[0]->info.colour2;
    // A null colour means "leave this one alone", so one of the two can be changed without knowing
    // the other.
    set.SetuitemColors(0, &c1, nullptr);
    EXPECT_EQ(set.items[0]->info.colour1.green, 2);
    EXPECT_EQ(colour_word(set.items[0]->info.colour2), colour_word(before));
}

TEST(ItemContainer, KilluisetEndsEveryItem) {
    uiset set;
    fill_container(&set, {item_record(kItemBox, Rect{}), item_record(kItemText, Rect{})});
    use_probe_items(&set);
    // The items are told to end in ascending order and are then removed. The log can still be read
    // because it lives outside them.
    set.Killuiset();
    EXPECT_EQ(gProbeLog.calls, (std::vector<std::string>{"0 Killuitem", "1 Killuitem"}));
    EXPECT_EQ(set.count, 0);
    EXPECT_TRUE(set.items.empty());
}

TEST(ItemContainer, KindWideSetters) {
    FakeOwner owner;
    uiset set;
    std::vector<e_uiallinfos> records;
    // Each item's left edge equals its kind, so the rectangles recorded further down can be read
    // back as kinds.
    for (int k = 0; k < kItemKinds; ++k) records.push_back(item_record(uint8_t(k), Rect{0, int16_t(k), 5, int16_t(k + 1)}));
    fill_container(&set, records, &owner);
    // Here -1 is not a bad number but stands for every item of certain kinds: 3, 8, 9 and 11 when
    // enabling.
    set.Enableuitem(-1, 0);
    for (int k = 0; k < kItemKinds; ++k)
        EXPECT_EQ(set.items[size_t(k)]->info.state, k == 3 || k == 11 || k == 8 || k == 9 ? 0 : 1) << k;
    EXPECT_EQ(owner.invalidated.size(), 4u);
    owner.invalidated.clear();
    set.Invaluitem(-1);
    std::vector<int16_t> lefts;
    for (Rect r : owner.invalidated) lefts.push_back(r.left);
    // Invalidating with -1 covers a slightly different group, with kind 12 in it and kind 9 left
    // out.
    EXPECT_EQ(lefts, (std::vector<int16_t>{3, 8, 11, 12}));
}

TEST(ItemContainer, CustomProceduresAreCalledAtOnceWithMinus1) {
    // Uses a static list because it has no captures, as the plain procedure type requires.
    static std::vector<int> messages;
    messages.clear();
    ItemProc proc = [](e_uiteminfos*, char*, short message, Point* p) {
        messages.push_back(message);
        EXPECT_EQ(p, nullptr);
    };
    uiset set;
    fill_container(&set, {item_record(kItemCustom, Rect{}), item_record(kItemScroller, Rect{}),
                          item_record(kItemText, Rect{})});
    set.SetCustomProc(0, proc);
    set.SetCustomProc(1, proc);
    set.SetCustomProc(2, proc);
    // Three calls lead to a single message, sent at once with -1 and no point. The custom and the
    // scroller item both store the procedure, while the text item refuses it.
    EXPECT_EQ(messages, (std::vector<int>{-1}));
    EXPECT_EQ(set.items[0]->procedure, proc);
    EXPECT_EQ(set.items[1]->procedure, proc);
    EXPECT_EQ(set.items[2]->procedure, nullptr);
}

TEST(ItemContainer, ResourceNumbersChangeOnlyWhenDifferent) {
    FakeOwner owner;
    uiset set;
    fill_container(&set, {item_record(kItemBox, Rect{})}, &owner);
    use_probe_items(&set);
    // The number is already 0, so the item is not told and nothing is invalidated. A real change
    // tells the item first and then invalidates it, without drawing at once.
    set.SetuitemResID(0, 0);
    EXPECT_TRUE(gProbeLog.calls.empty());
    set.SetuitemResID(0, 12);
    EXPECT_EQ(gProbeLog.calls, (std::vector<std::string>{"0 SetResID"}));
    EXPECT_EQ(set.items[0]->info.resourceNumber, 12);
    EXPECT_EQ(owner.invalidated.size(), 1u);
}

TEST(ItemContainer, OkAndCancelTracking) {
    // The drag lists where the pointer goes while the button is held; its last point is the
    // release and decides the result. The value of which alone does not identify Cancel, because
    // leaving OK also gives 2, so it has to be read together with the result.
    struct Row {
        Point press;
        std::vector<Point> drag;
        int result, which;
    };
    const Row rows[] = {
        {{5, 5}, {{6, 6}, {5, 5}}, 1, 1},             // press and release on OK
        {{5, 5}, {{6, 6}, {50, 50}}, 0, 2},           // dragged out of OK
        {{5, 5}, {{50, 50}, {6, 6}}, 1, 1},           // out and back in
        {{5, 25}, {{5, 26}}, 1, 2},                   // Cancel
        {{5, 25}, {{50, 50}}, 0, 2},
        {{50, 50}, {}, 0, 0},                         // neither
    };
    for (const Row& row : rows) {
        FakeOwner owner;
        uiset set;
        fill_container(&set, {}, &owner);
        set.okRect = {0, 0, 10, 20};
        set.cancelRect = {0, 20, 10, 40};
        owner.drag = row.drag;
        // A start value that no row expects, so even an answer of 0 must have been written by the
        // call.
        short which = -9;
        EXPECT_EQ(set.ActokCancel(row.press, &which), row.result) << row.press.v << "," << row.press.h;
        EXPECT_EQ(which, row.which) << row.press.v << "," << row.press.h;
    }
}

TEST(ItemContainer, HoverHighlightsButtonsAndEndsOffThem) {
    FakeOwner owner;
    uiset set;
    auto quiet = item_record(kItemTextButton, Rect{0, 40, 10, 50});
    quiet.info.colourScheme = 1;
    fill_container(&set, {item_record(kItemTextButton, Rect{0, 0, 10, 10}), item_record(kItemBox, Rect{0, 20, 10, 30}),
                          quiet},
                   &owner);
    use_probe_items(&set);
    set.PreHilite(Point{5, 5});
    EXPECT_EQ(set.hovered, 0);
    EXPECT_EQ(gProbeLog.calls, (std::vector<std::string>{"0 PreHilite"}));
    set.PreHilite(Point{5, 5});  // already hovered
    EXPECT_EQ(gProbeLog.calls.size(), 1u);
    // Set by hand because the probe items only log their calls. Leaving the button must bring the
    // highlight back to 0.
    set.items[0]->info.highlight = 2;
    set.PreHilite(Point{5, 25});
    // The two numbers part here: hover is the item under the pointer, whatever its kind, while
    // hovered is the button that took the highlight, or -1.
    EXPECT_EQ(set.hover, 1);
    EXPECT_EQ(set.hovered, -1);
    EXPECT_EQ(set.items[0]->info.highlight, 0);
    set.PreHilite(Point{5, 45});  // scheme 1 takes no hover
    EXPECT_EQ(set.hovered, -1);
    EXPECT_EQ(set.hover, 2);
}
