// The gradient editor's rules without a window: the count buttons, the
// curves, the one-channel variant, the grey blend, the dragged amounts, the
// resample choices and the library pop-up.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "colour/palette_library.h"
#include "colour/palette_operations.h"
#include "editor/dialogs/gradient_edit_rules.h"
#include "platform/four_char_code.h"

namespace {

// The slots are filled whatever the count, and the three channels follow different formulas, so a
// swapped channel or a shifted index shows up in a comparison.
cpalette numbered(int count) {
    cpalette p{};
    p.count = count;
    for (int i = 0; i < kPaletteSlots; ++i) p.colours[i] = {255, uint8_t(i * 3), uint8_t(200 - i), uint8_t(i * 2 + 1)};
    return p;
}

// The counts must agree first; after that just the colours within the count are compared, so
// leftovers in later slots do not matter.
bool same_colours(const cpalette& a, const cpalette& b) {
    if (a.count != b.count) return false;
    return std::memcmp(a.colours, b.colours, sizeof(normalcolor) * size_t(palette_count(a.count))) == 0;
}

}  // namespace

TEST(GradientEditRules, CountButtonsAndOpeningCount) {
    // The count stays within 2..63. A count of 90 is first brought down to 63, so one fewer gives
    // 62 and not 89.
    struct Row {
        int before;
        bool more;
        int after;
    } rows[] = {{3, false, 2}, {2, false, 2}, {63, true, 63}, {2, true, 3}, {10, true, 11}, {90, false, 62}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before);
        cpalette p = numbered(r.before);
        const cpalette was = p;
        r.more ? gradient_one_more(&p) : gradient_one_fewer(&p);
        EXPECT_EQ(p.count, r.after);
        // At 63 the count cannot grow, but the press still writes: slot 62 then holds what slot 61
        // held before.
        if (r.more) {
            // The new last colour repeats the one before it.
            EXPECT_EQ(std::memcmp(&p.colours[r.after - 1], &was.colours[r.after - 2], sizeof(normalcolor)), 0);
        }
    }
    // The opening count is clamped to the same 2..63 that the buttons keep.
    for (auto [count, opened] : {std::pair{-5, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 3}, {63, 63}, {64, 63}, {900, 63}})
        EXPECT_EQ(gradient_count(count), opened) << count;
}

TEST(GradientEditRules, CurvesRoundTripAndClampBeforeTheRebuild) {
    cpalette p = numbered(5);
    GradientCurves c{};
    curves_from_palette(&p, &c);
    // A curve holds four times the channel value, so colour 2 with red 6 is stored as 24, and the
    // full range is 0..1020.
    EXPECT_EQ(c.red[2], 4 * 6);
    EXPECT_EQ(c.green[2], 4 * 198);
    cpalette back = p;
    palette_from_curves(&back, &c);
    EXPECT_TRUE(same_colours(back, p));
    // Values past the curve's range would wrap in the byte: they stop at the ends.
    c.red[0] = 1400;
    c.green[1] = -30;
    // 1400 / 4 is 350, which a byte would turn into 94. The clamp comes first and is written back
    // into the curves too, so the red entry reads 1020 afterwards.
    palette_from_curves(&back, &c);
    EXPECT_EQ(back.colours[0].red, 255);
    EXPECT_EQ(back.colours[1].green, 0);
    EXPECT_EQ(c.red[0], 1020);
    // A count above 63 is read as 63 before the curves.
    cpalette wide = numbered(64);
    // White in slot 63 would give 1020 if it were copied. The curves start zeroed, so a 0 there
    // proves that entry 63 was left alone.
    wide.colours[63] = {255, 255, 255, 255};
    GradientCurves w{};
    curves_from_palette(&wide, &w);
    EXPECT_EQ(w.red[63], 0);
}

TEST(GradientEditRules, OptionKeepsOnlyTheLastEditedChannel) {
    const cpalette before = numbered(8);
    cpalette working = before;
    transform_cpalette(&before, &working, kPaletteBrightness, 200);
    // This copy keeps the result of the full transform, since the next call puts two of the
    // channels back in the working palette.
    const cpalette changed = working;
    // Channel 1 is green: it keeps its new value while red and blue return to the values before
    // the edit.
    keep_one_channel(&before, &working, 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(working.colours[i].red, before.colours[i].red);
        EXPECT_EQ(working.colours[i].green, changed.colours[i].green);
        EXPECT_EQ(working.colours[i].blue, before.colours[i].blue);
    }
    // Without this check the loop above would also pass for a transform that changed nothing.
    EXPECT_NE(std::memcmp(&changed, &before, sizeof before), 0);
}

TEST(GradientEditRules, CommandsAndWhatTheyDo) {
    // Control matters for command 2, which turns from an amount drag into the grey blend, but not
    // for 3. Command 32 is the grey blend without Control, and commands with no special handling,
    // 0 among them, run once.
    struct Row {
        int32_t command;
        bool control;
        GradientAction action;
    } rows[] = {
        {1, false, GradientAction::kAmountDrag},  {6, false, GradientAction::kAmountDrag},
        {12, false, GradientAction::kAmountDrag}, {14, false, GradientAction::kAmountDrag},
        {2, false, GradientAction::kAmountDrag},  {2, true, GradientAction::kGreyBlend},
        {32, false, GradientAction::kGreyBlend},  {3, true, GradientAction::kAmountDrag},
        {24, false, GradientAction::kResample},   {int32_t(fourcc("ok  ")), false, GradientAction::kEnd},
        {7, false, GradientAction::kOnce},        {11, false, GradientAction::kOnce},
        {17, false, GradientAction::kOnce},       {0, false, GradientAction::kOnce},
    };
    for (const Row& r : rows) EXPECT_EQ(r.action, gradient_action(r.command, r.control)) << r.command;
    // The grey blend starts from black to white over the palette's count.
    const cpalette p = numbered(5);
    cpalette ramp{};
    // The ramp takes its count from the first palette, not its colours.
    grey_ramp(&p, &ramp);
    EXPECT_EQ(ramp.count, 5);
    EXPECT_EQ(ramp.colours[0].red, 0);
    EXPECT_EQ(ramp.colours[4].blue, 255);
    EXPECT_EQ(ramp.colours[2].green, ramp.colours[2].red);
}

TEST(GradientEditRules, DraggedAmountTracksAndReanchors) {
    const cpalette source = numbered(6);
    cpalette target = source;
    AmountDrag d{};
    // The amount starts at 128 for the press position, and each pixel of movement changes it by
    // one.
    d.begin(500, kPaletteHue, &target);
    // The first move computes even at an unchanged 128; a repeat does not. At a limit the anchor
    // moves along: x -400 stops at 0, and going back 10 pixels gives 10 at once instead of first
    // making up the overshoot. The same holds at 255.
    struct Step {
        int x;
        int amount;
        bool recomputed;
    } steps[] = {{500, 128, true}, {500, 128, false}, {-400, 0, true}, {-390, 10, true}, {2000, 255, true}, {1990, 245, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        EXPECT_EQ(d.move(s.x, &source, &target), s.recomputed);
        EXPECT_EQ(d.value, s.amount);
        cpalette expected = source;
        // The expected palette is made from the source in one transform, so amounts must not build
        // up from step to step.
        transform_cpalette(&source, &expected, kPaletteHue, s.amount);
        EXPECT_TRUE(same_colours(target, expected));
    }
    // The blend starts over from the palette at the press each time.
    cpalette ramp{};
    grey_ramp(&source, &ramp);
    cpalette working = source;
    // The blend reads its target as well as the ramp, so begin has to keep the palette as it was
    // at the press. Moving to 40 and then to -10 must equal a single blend at 128 - 10 = 118.
    d.begin(0, kPaletteBlend, &working);
    d.move(40, &ramp, &working);
    d.move(-10, &ramp, &working);
    cpalette expected = source;
    transform_cpalette(&ramp, &expected, kPaletteBlend, 118);
    EXPECT_TRUE(same_colours(working, expected));
}

TEST(GradientEditRules, ResampleChoices) {
    // The number of listed choices is held to 1..7, matching the seven sizes below.
    for (auto [listed, count] : {std::pair{7, 7}, {0, 1}, {-3, 1}, {99, 7}, {4, 4}})
        EXPECT_EQ(resample_choice_count(listed), count) << listed;
    // Choices 1 to 7 give a size; 0 and 8 lie outside the list and give 0.
    const int sizes[] = {0, 3, 5, 7, 9, 12, 16, 24, 0};
    for (int choice = 0; choice <= 8; ++choice) EXPECT_EQ(resample_colours(choice), sizes[choice]) << choice;
    // Resampling to 24 and back to 3 is two resamples of what each left.
    const cpalette p = numbered(10);
    cpalette working = p, once{}, twice{};
    resample_cpalette(&p, &working, resample_colours(7));
    resample_cpalette(&p, &once, 24);
    EXPECT_TRUE(same_colours(working, once));
    // The copy keeps the source apart from the palette being written.
    const cpalette copy = working;
    resample_cpalette(&copy, &working, resample_colours(1));
    resample_cpalette(&once, &twice, 3);
    EXPECT_TRUE(same_colours(working, twice));
}

TEST(GradientEditRules, LibraryPopUp) {
    auto lib = std::make_unique<cpalettelib>();
    init_cpalettelib(lib.get());
    cpalette working = numbered(9);
    // An empty slot is one whose count is not positive. Clearing slot 4 makes it the place where
    // the first store must land.
    lib->palettes[4].count = 0;
    // Store: the first empty slot.
    EXPECT_EQ(library_pick(lib.get(), &working, 0, false), LibraryPick::kStored);
    EXPECT_TRUE(same_colours(lib->palettes[4], working));
    // An empty slot beeps and changes nothing.
    const cpalette was = working;
    // Pick 0 stores and pick n means slot n - 1, so 13 looks at slot 12, and the picks of 2 and 1
    // below reach slots 1 and 0.
    EXPECT_EQ(library_pick(lib.get(), &working, 13, false), LibraryPick::kEmpty);
    EXPECT_TRUE(same_colours(working, was));
    // Option empties the slot.
    EXPECT_EQ(library_pick(lib.get(), &working, 2, true), LibraryPick::kEmptied);
    EXPECT_LE(lib->palettes[1].count, 0);
    // A slot in use is picked.
    EXPECT_EQ(library_pick(lib.get(), &working, 1, false), LibraryPick::kPicked);
    EXPECT_TRUE(same_colours(working, lib->palettes[0]));
    EXPECT_EQ(library_pick(lib.get(), &working, -1, false), LibraryPick::kNothing);
    // Pick 40 would be slot 39, which the pop-up does not reach; the last usable pick is 39 for
    // slot 38.
    EXPECT_EQ(library_pick(lib.get(), &working, 40, false), LibraryPick::kNothing);
    // Slots 0..38 all in use: the store goes into 38.
    for (int s = 0; s < 39; ++s) lib->palettes[s] = numbered(4);
    working = numbered(17);
    // With no empty slot left, the store overwrites slot 38 and leaves slot 39 empty.
    EXPECT_EQ(library_pick(lib.get(), &working, 0, false), LibraryPick::kStored);
    EXPECT_TRUE(same_colours(lib->palettes[38], working));
    EXPECT_LE(lib->palettes[39].count, 0);
}
