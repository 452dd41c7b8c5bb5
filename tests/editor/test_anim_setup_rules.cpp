// The animation and camera set-up's rules without its window: conversions
// between the keys, the view and the dialog, the envelope commands and
// drags, the display range, the length held in time, states and previews.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "editor/dialogs/anim_setup_rules.h"
#include "editor/dialogs/envelope_rules.h"
#include "editor/drag_value.h"
#include "engine/world_fixture.h"

namespace {

// Checks the rules behind the animation set-up dialog with only a test world and a set of dialog
// values. The usual path loads the values from the world, changes one as an item would, runs the
// item's follow-up and looks at the redraw mask, the values and the world. Storing then writes the
// values back. Other tests call the conversion, envelope and drag rules directly.
constexpr double kPi = std::numbers::pi;
// The redraw mask has one bit for each dialog item. Item numbers reach 39 here, so the shift must
// be done in 64 bits.
constexpr uint64_t bit(short item) { return uint64_t(1) << item; }

// Starts each test with 250 frames at rate 25, which is 10 seconds, and a view from −π to π, which
// is zoom 1 centred on 0.
struct AnimSetupRules : ::testing::Test {
    TestWorld world;
    AnimSetupValues v;
    void SetUp() override {
        world->anim.frameRate = 25;
        world->anim.frameCount = 250;
        world->timeCyclePeriod = 10;
        world->viewX0 = -kPi, world->viewX1 = kPi, world->viewY0 = -kPi, world->viewY1 = kPi;
    }
    // Makes one key for each zoom. Key k has half width z·π and centre (k, −k), so zoom and centre
    // values can't be confused. The list must not exceed the key array.
    void keys(std::initializer_list<double> zooms) {
        int k = 0;
        for (double z : zooms) {
            world->anim.keys[k].used = 1;
            world->anim.keys[k].halfWidth = z * kPi;
            world->anim.keys[k].centreX = k;
            world->anim.keys[k].centreY = -k;
            ++k;
        }
        world->anim.keyCount = int16_t(k);
    }
};

}  // namespace

TEST_F(AnimSetupRules, ZoomIsHalfWidthOverPiBothWaysAndNeverBelowTheFloor) {
    struct Row {
        // Anything below 1e-7 is stored as 1e-7·π, zero and negatives included. Not-a-number must
        // end at the floor too, though every ordered comparison with it is false. Reading the key
        // back gives the raised zoom, not the value passed in.
        double value, storedHalfWidth;
    } rows[] = {{2.0, 2.0 * kPi}, {1e-7, 1e-7 * kPi}, {1e-9, 1e-7 * kPi}, {0.0, 1e-7 * kPi}, {-0.5, 1e-7 * kPi},
                {std::numeric_limits<double>::quiet_NaN(), 1e-7 * kPi}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        Keyframe key{};
        set_key_camera_value(&key, kZoomEnvelope, r.value);
        EXPECT_DOUBLE_EQ(key.halfWidth, r.storedHalfWidth);
        EXPECT_GT(key.halfWidth, 0.0);
        EXPECT_DOUBLE_EQ(key_camera_value(key, kZoomEnvelope), r.storedHalfWidth / kPi);
    }
    Keyframe key{};
    // Centres are stored as given: no factor of π and no floor, so negative values survive.
    set_key_camera_value(&key, kCentreXEnvelope, -3.0);
    set_key_camera_value(&key, kCentreYEnvelope, -4.0);
    EXPECT_EQ(key.centreX, -3.0);
    EXPECT_EQ(key.centreY, -4.0);
}

TEST_F(AnimSetupRules, TheViewGoesToZoomAndCentreAndBackWithTheSameFloor) {
    // The width of 4π gives half width 2π and so zoom 2. The height of 2 plays no part in the
    // zoom, only in the centre y of −1.
    world->viewX0 = 1.0, world->viewX1 = 1.0 + 4 * kPi, world->viewY0 = -2.0, world->viewY1 = 0.0;
    load_camera_values(&v, world.get());
    EXPECT_DOUBLE_EQ(v.zoom, 2.0);
    EXPECT_DOUBLE_EQ(v.centreX, 1.0 + 2 * kPi);
    EXPECT_DOUBLE_EQ(v.centreY, -1.0);
    v.zoom = -1.0;
    store_view(&v, world.get());
    EXPECT_EQ(v.zoom, kSmallestZoom);  // the item shows what was stored
    // Far from 0 the sides keep what the doubles can hold of them.
    EXPECT_NEAR(world->viewX1 - world->viewX0, 2 * kPi * kSmallestZoom, 1e-14);
    // The height follows the zoom as well, so the stored view is square whatever shape it had
    // before.
    EXPECT_NEAR(world->viewY1 - world->viewY0, 2 * kPi * kSmallestZoom, 1e-14);
    EXPECT_LT(world->viewX0, world->viewX1);
}

TEST_F(AnimSetupRules, TheDisplayRangeTakesInOneAndMinusOneAndHalfAUnitMore) {
    struct Row {
        std::vector<double> values;
        // The expected ends fit a low end that starts at 1 and a high end that starts at −1, each
        // widened by 0.5. For 3, 4, 5 the low end is min(1, 3) − 0.5 = 0.5 and the high end 5.5.
        // With no values the starting ends remain, which puts the low end above the high one.
        double lo, hi;
    } rows[] = {{{3, 4, 5}, 0.5, 5.5}, {{-0.2, 0.2}, -0.7, 0.7}, {{}, 0.5, -0.5}, {{-3, 0}, -3.5, 0.5}};
    for (const Row& r : rows) {
        std::copy(r.values.begin(), r.values.end(), v.envelope);
        // Values of earlier rows stay in the array beyond the count. In the last row a 5 still
        // lies at index 2 and must not affect the range.
        find_envelope_range(&v, int(r.values.size()));
        EXPECT_DOUBLE_EQ(v.envelopeMin, r.lo);
        EXPECT_DOUBLE_EQ(v.envelopeMax, r.hi);
    }
}

TEST_F(AnimSetupRules, EnvelopeCommandsActOnTheKeysValuesAndLeaveTheRangeToTheirOwners) {
    struct Row {
        int command;
        // Command 20 draws a straight line between the end values, here in steps of 2/3. 21
        // reverses the order. 22 keeps the ends and smooths the rest from the old values: (0 + 2·4
        // + 0) / 4 = 2, then (4 + 2·0 + 4) / 4 = 2.
        std::vector<double> before, after;
    } rows[] = {
        {20, {1, 5, 2, 3}, {1, 1 + 2.0 / 3, 1 + 4.0 / 3, 3}},
        {21, {1, 5, 2}, {2, 5, 1}},
        {22, {0, 4, 0, 4}, {0, 2, 2, 4}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        std::copy(r.before.begin(), r.before.end(), v.envelope);
        // A range these values would not produce, so any recalculation by the command would show.
        v.envelopeMin = -9, v.envelopeMax = 9;
        ASSERT_TRUE(anim_envelope_command(&v, int(r.before.size()), r.command));
        for (size_t k = 0; k < r.after.size(); ++k) EXPECT_NEAR(v.envelope[k], r.after[k], 1e-12) << k;
        EXPECT_EQ(v.envelopeMin, -9);
        EXPECT_EQ(v.envelopeMax, 9);
    }
    // Setting every key to the view renews the range.
    v.centreX = 3;
    // The 4 at index 3 is left from the smoothing row. Three keys of value 3 give the low end
    // min(1, 3) − 0.5 = 0.5.
    ASSERT_TRUE(anim_envelope_command(&v, 3, 36));
    EXPECT_EQ(v.envelope[2], 3);
    EXPECT_EQ(v.envelope[3], 4);  // past the keys: untouched
    EXPECT_DOUBLE_EQ(v.envelopeMin, 0.5);
    // An unknown command is reported as not handled.
    EXPECT_FALSE(anim_envelope_command(&v, 3, 23));
}

TEST_F(AnimSetupRules, WithoutKeysTheCommandsChangeNothing) {
    for (int k = 0; k < kMaxKeys; ++k) v.envelope[k] = k + 1;
    v.envelopeMin = -9;
    // A known command counts as handled even when there are no keys for it to act on.
    for (int command : {20, 21, 22, 35, 36, 37}) EXPECT_TRUE(anim_envelope_command(&v, 0, command));
    for (int k = 0; k < kMaxKeys; ++k) EXPECT_EQ(v.envelope[k], k + 1);
    EXPECT_EQ(v.envelopeMin, -9);
    load_camera_values(&v, world.get());
    // Loading without keys clears the whole array, so the numbers set above do not remain.
    for (double e : v.envelope) EXPECT_EQ(e, 0.0);
}

TEST_F(AnimSetupRules, ScaleAndOffsetFollowTheSharedDrag) {
    EXPECT_EQ(shift_scale_factor(false), 2.0);
    EXPECT_EQ(shift_scale_factor(true), 0.5);
    const int h0 = 400;
    // Moving to 432 adds 32 to the starting 128, and 160 gives the factor 160 / 128 = 1.25 and the
    // offset (160 − 128) / 64 = 0.5.
    struct Row {
        std::vector<int> xs;  // pointer positions while the button is held
        double factor, offset;
    } rows[] = {
        {{}, 1.0, 0.0},                         // no move
        {{300, 100, 50}, 0.0, -2.0},            // far left: 0, held there
        {{300, 100, 50, 51}, 1.0 / 128, -2.0 + 1.0 / 64},  // then grows at once
        {{800}, 255.0 / 128, 127.0 / 64},       // far right
        {{432}, 160.0 / 128, 0.5},
    };
    for (const Row& r : rows) {
        // Starts at 128 with the pointer at h0 and stays within 0..255. At a limit the surplus
        // movement is forgotten: after 50 holds the value at 0, moving to 51 gives 1 at once.
        DragValue drag{128, h0, 0, 255};
        int u = 128;
        for (int x : r.xs) u = drag.at(x);
        EXPECT_DOUBLE_EQ(scale_factor(u), r.factor);
        EXPECT_DOUBLE_EQ(offset_amount(u), r.offset);
    }
}

TEST_F(AnimSetupRules, LayerStatesFollowModeAndKeys) {
    // Mode 0 gives 2 with or without keys. The other modes tried give 1 when there are keys, and
    // mode 1 without keys gives 0.
    EXPECT_EQ(anim_layer_state(0, 0), 2);
    EXPECT_EQ(anim_layer_state(0, 3), 2);
    EXPECT_EQ(anim_layer_state(1, 3), 1);
    EXPECT_EQ(anim_layer_state(2, 1), 1);
    EXPECT_EQ(anim_layer_state(1, 0), 0);
}

TEST_F(AnimSetupRules, TheFourPreviewFramesSpanTheAnimation) {
    // The middle two are one frame before a third and two thirds of 600, and the last is the frame
    // count itself. A count of 0 must give zeros, not −1.
    const std::array<int32_t, 4> expected{0, 199, 399, 600};
    EXPECT_EQ(preview_frames(600), expected);
    const std::array<int32_t, 4> none{0, 0, 0, 0};
    EXPECT_EQ(preview_frames(0), none);
}

TEST_F(AnimSetupRules, ARateChangeKeepsTheLengthInTimeAndOkStoresItsFrames) {
    world->anim.frameCount = 250;  // 0:10:00 at 25
    load_anim_setup(&v, world.get());
    EXPECT_EQ(v.length.minutes, 0);
    EXPECT_EQ(v.length.seconds, 10);
    EXPECT_EQ(v.length.frames, 0);
    v.frameRate = 50;
    // The follow-up converts the length to the new rate and asks for the frame field to be
    // redrawn.
    const AnimFollowUp f = anim_item_follow_up(&v, world.get(), kAnimRateItem);
    EXPECT_EQ(f.redraw & bit(kAnimFrameItem), bit(kAnimFrameItem));
    EXPECT_EQ(v.length.seconds, 10);
    EXPECT_EQ(v.length.frames, 0);
    store_anim_setup(&v, world.get());
    // Ten seconds at 50 a second is 500 frames, so the count changes while the time does not.
    EXPECT_EQ(world->anim.frameCount, 500);
    EXPECT_EQ(world->anim.frameRate, 50);
}

// A rate that cannot divide (0, negative, past 60, not a number) is brought
// into 1..60 before any duration is worked out.
TEST_F(AnimSetupRules, AnUnusableStoredRateNeverDividesByZero) {
    struct Row {
        // Numbers, infinity included, go to the nearer end of 1..60, but not-a-number has no
        // nearer end and becomes 25.
        double stored, used;
    } rows[] = {{0, 1}, {-5, 1}, {120, 60}, {std::numeric_limits<double>::quiet_NaN(), 25},
                {std::numeric_limits<double>::infinity(), 60}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored);
        world->anim.frameRate = r.stored;
        world->anim.frameCount = 120;
        load_anim_setup(&v, world.get());
        EXPECT_EQ(v.frameRate, r.used);
        EXPECT_TRUE(std::isfinite(v.durationMs));
        // The stored 120 frames are timed at the corrected rate: 120 seconds at 1, 4.8 at 25 and 2
        // at 60.
        EXPECT_DOUBLE_EQ(v.durationMs, 120 * 1000.0 / r.used);
        EXPECT_LE(v.length.frames, last_frame_in_second(v.frameRate) + 1);
        // The same correction must happen in the follow-up, since an item can change the rate
        // after loading.
        v.frameRate = r.stored;  // as a broken item could hold it
        anim_item_follow_up(&v, world.get(), kAnimRateItem);
        EXPECT_EQ(v.frameRate, r.used);
    }
}

// A lower rate committed by typing runs the same follow-up as a click: the
// frame field is brought within the new second.
TEST_F(AnimSetupRules, ALowerRateBringsTheFrameFieldIntoItsNewRange) {
    world->anim.frameCount = 274;  // 0:10:24 at 25
    load_anim_setup(&v, world.get());
    ASSERT_EQ(v.length.frames, 24);
    v.frameRate = 10;
    anim_item_follow_up(&v, world.get(), kAnimRateItem);
    EXPECT_LE(v.length.frames, last_frame_in_second(10));
    EXPECT_EQ(last_frame_in_second(10), 9);
    // 274 frames at 25 last 10.96 seconds, which is 109.6 frames at 10. The expected count is 110,
    // so the part frame is rounded and not cut off.
    EXPECT_EQ(length_frame_count(v.length, 10), 110);
}

TEST_F(AnimSetupRules, LengthFieldsRenewTheDuration) {
    load_anim_setup(&v, world.get());
    v.length = TimeCode{1, 2, 5};
    anim_item_follow_up(&v, world.get(), kAnimFrameItem);
    // One minute and two seconds are 62000 ms, and five frames at 25 add 5 · 40 = 200.
    EXPECT_DOUBLE_EQ(v.durationMs, 62200.0);
}

TEST_F(AnimSetupRules, SwitchingTheEnvelopeStoresTheHeldOneAndLoadsTheNext) {
    keys({1, 2, 3});
    load_anim_setup(&v, world.get());
    EXPECT_DOUBLE_EQ(v.envelope[1], 2);
    v.envelope[1] = -1;  // drawn below zero
    v.envelope[2] = 7;
    // Only the choice changes here; shownEnvelope still names the envelope whose values are held.
    // The follow-up must store those under the old name before loading the new ones, or zooms
    // would be written into the centres.
    v.envelopeChoice = kCentreXEnvelope;
    const AnimFollowUp f = anim_item_follow_up(&v, world.get(), kAnimChoiceItem);
    EXPECT_TRUE(f.renewCamera);
    EXPECT_EQ(f.redraw, bit(19) | bit(24) | bit(25));
    // The −1 drawn for key 1 is raised to the smallest zoom when it is stored.
    EXPECT_DOUBLE_EQ(world->anim.keys[1].halfWidth, kSmallestZoom * kPi);
    EXPECT_DOUBLE_EQ(world->anim.keys[2].halfWidth, 7 * kPi);
    EXPECT_EQ(v.shownEnvelope, kCentreXEnvelope);
    EXPECT_EQ(v.envelope[2], 2);  // centre x of key 2
    // The renewed range covers the centres 0, 1 and 2 with half a unit on either side.
    EXPECT_DOUBLE_EQ(v.envelopeMin, -0.5);
    EXPECT_DOUBLE_EQ(v.envelopeMax, 2.5);
}

TEST_F(AnimSetupRules, ItemsThatTouchTheWorldAndAskForPreviews) {
    keys({1, 2});
    load_anim_setup(&v, world.get());
    v.animMode = 0;
    v.timeOffset = 3;
    EXPECT_EQ(anim_item_follow_up(&v, world.get(), kAnimOffsetItem).redraw, bit(39));
    EXPECT_EQ(world->timeOffset, 3);
    // The world already holds this offset, so a second follow-up asks for no redraw.
    EXPECT_EQ(anim_item_follow_up(&v, world.get(), kAnimOffsetItem).redraw, 0u);  // unchanged
    v.animMode = 1;
    EXPECT_EQ(anim_item_follow_up(&v, world.get(), kAnimPeriodItem).redraw, 0u);
    const AnimFollowUp mode = anim_item_follow_up(&v, world.get(), kAnimModeItem);
    EXPECT_TRUE(mode.renewState);
    EXPECT_EQ(world->anim.mode, 1);
    v.zoom = 0.5;
    v.envelope[0] = 4;
    anim_item_follow_up(&v, world.get(), kAnimZoomItem);
    // Zoom 0.5 gives the width 2 · 0.5 · π = π. The same follow-up also stores the held envelope,
    // which the next check reads from key 0.
    EXPECT_DOUBLE_EQ(world->viewX1 - world->viewX0, kPi);
    EXPECT_DOUBLE_EQ(world->anim.keys[0].halfWidth, 4 * kPi);
}

TEST_F(AnimSetupRules, OkStoresOptionsByMeaningAndThePreviewSettings) {
    load_anim_setup(&v, world.get());
    v.linearPath = 1, v.constantSpeed = 0, v.smoothCamera = 1, v.timeCurve = 3;
    // The period and offset lie beyond their limits on purpose: they are stored as 32767, the
    // largest signed 16-bit value, and 1000.
    v.animMode = 2, v.period = 40000, v.timeOffset = 5000;
    store_anim_setup(&v, world.get());
    // Dialog and world name these options differently: linearPath goes to straightPath,
    // smoothCamera to follow and timeCurve to easing. The mixed values 1, 0, 1, 3 would reveal
    // most swaps.
    EXPECT_EQ(world->anim.straightPath, 1);
    EXPECT_EQ(world->anim.constantSpeed, 0);
    EXPECT_EQ(world->anim.follow, 1);
    EXPECT_EQ(world->anim.easing, 3);
    EXPECT_EQ(world->anim.mode, 2);
    EXPECT_EQ(world->timeCyclePeriod, 32767);
    EXPECT_EQ(world->timeOffset, 1000);
}
