// The keyframe parameters dialog's rules without a window: the mappings of
// an envelope onto its item, the curve, which key a click takes, the
// whole-envelope commands and drags, the duration and the guards around
// key counts and ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "colour/bezier_curves.h"
#include "editor/dialogs/envelope_rules.h"

namespace {

// The rectangle is 400 wide and 100 high with its middle at y 150; the expected positions in these
// tests follow from that.
constexpr Rect kItem{100, 20, 200, 420};  // top, left, bottom, right
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(EnvelopeRules, RangesMapTheItem) {
    // Keys are inset 10 pixels from both sides, so the width of 400 leaves a scale of 380, and the
    // left edge at 20 gives an offset of 30.
    const EnvelopeAxis axis = envelope_axis(kItem);
    EXPECT_DOUBLE_EQ(axis.scale, 380);
    EXPECT_DOUBLE_EQ(axis.offset, 30);
    // A range that is empty, reversed or not finite is drawn one unit high so that the matrix
    // stays finite: 3..3 becomes 2.5..3.5, 5..1 becomes 4.5..5.5 around its minimum, and NaN..1
    // and 0..infinity become -0.5..0.5.
    struct Row {
        double min, max;
        double drawnLo, drawnHi;  // the values at the 89 % band's edges
    } rows[] = {
        {0, 1, 0, 1}, {-2, 6, -2, 6}, {3, 3, 2.5, 3.5}, {5, 1, 4.5, 5.5}, {kNaN, 1, -0.5, 0.5}, {0, INFINITY, -0.5, 0.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.min << ".." << r.max);
        const dismatrix m = envelope_matrix(kItem, r.min, r.max);
        ASSERT_TRUE(std::isfinite(m.scale) && std::isfinite(m.offset));
        // The band is 89 of the 100 pixels, so low values sit at y 194.5 and high ones at 105.5,
        // as y grows downwards.
        EXPECT_NEAR(value_y(r.drawnLo, m), 150 + 44.5, 1e-9);
        EXPECT_NEAR(value_y(r.drawnHi, m), 150 - 44.5, 1e-9);
        // The range itself is what edits are kept in.
        if (!std::isnan(r.min)) {
            EXPECT_EQ(m.min, r.min);
        }
    }
    // Keys span the width; one key or none sits at the left end.
    EXPECT_DOUBLE_EQ(key_x(0, 3, axis), 30);
    // Key 2 of 3 lies at 30 + 380 * 2 / 2. With one key or none there is no gap to divide by,
    // which the next two checks cover.
    EXPECT_DOUBLE_EQ(key_x(2, 3, axis), 410);
    EXPECT_DOUBLE_EQ(key_x(0, 1, axis), 30);
    EXPECT_DOUBLE_EQ(key_x(0, 0, axis), 30);
}

TEST(EnvelopeRules, TheCurveMeetsTheKeysAndIsFlatBelowTwo) {
    const double env[4] = {0.2, 0.9, -0.4, 0.5};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(envelope_value(env, 4, k / 3.0), env[k], 1e-12) << k;
    // Over four keys t = 0.5 is position 1.5, halfway between keys 1 and 2, so the outer two keys
    // act as the neighbours of that segment.
    EXPECT_DOUBLE_EQ(envelope_value(env, 4, 0.5), Bezier_lerp(0.2, 0.9, -0.4, 0.5, 0.5));
    // A count of 0 still gives the first element, so the array must be readable there.
    for (int n : {0, 1})
        for (double t : {0.0, 0.3, 1.0}) EXPECT_EQ(envelope_value(env, n, t), 0.2);
}

TEST(EnvelopeRules, KeyHitsAndDragValues) {
    const EnvelopeAxis axis = envelope_axis(kItem);
    const dismatrix m = envelope_matrix(kItem, 0, 1);
    const double env[3] = {0.5, 0.5, 1.0};
    const double y = value_y(0.5, m), xMid = key_x(1, 3, axis);
    // The reach is half open on both axes: an offset of -4 still hits, while +4 misses.
    struct Row {
        double dh, dv;
        int key;
    } rows[] = {{0, 0, 1}, {-4, -4, 1}, {3.9, 3.9, 1}, {4, 0, -1}, {0, 4, -1}, {-4.1, 0, -1}};
    for (const Row& r : rows) EXPECT_EQ(envelope_key_hit(env, 3, xMid + r.dh, y + r.dv, axis, m), r.key) << r.dh << "," << r.dv;
    // Two keys within reach of the point: the lower index.
    const EnvelopeAxis narrow{4, 100};
    const double close[3] = {0.5, 0.5, 0.5};
    // The keys stand at x 100, 102 and 104. The point lies exactly on key 1, yet key 0 wins
    // because the first key within reach is taken, not the nearest.
    EXPECT_EQ(envelope_key_hit(close, 3, 102, y, narrow, m), 0);
    // Dragging beyond the item stops at the range's ends.
    EXPECT_EQ(value_at_y(-500, m), 1.0);
    EXPECT_EQ(value_at_y(900, m), 0.0);
    EXPECT_NEAR(value_at_y(value_y(0.25, m), m), 0.25, 1e-12);
}

TEST(EnvelopeRules, WholeEnvelopeCommands) {
    const dismatrix m = envelope_matrix(kItem, -1, 1);
    double ramp[5] = {0, 0.9, -0.7, 0.3, 0.8};
    // The first and last values are the ends of the ramp; what lay between them is overwritten.
    envelope_ramp(ramp, 5);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(ramp[k], 0.2 * k, 1e-12);
    double rev[3] = {1, 2, 3};
    envelope_reverse(rev, 3);
    EXPECT_EQ(rev[0], 3);
    EXPECT_EQ(rev[2], 1);
    double smooth[3] = {0, 1, 0};
    envelope_smooth(smooth, 3);
    EXPECT_DOUBLE_EQ(smooth[1], 0.5);
    // A step doubles the values, or halves them with Option, and then clamps to the matrix range:
    // 0.7 would be 1.4 and stops at 1.0.
    struct Row {
        bool option;
        double in, out;
    } rows[] = {{false, 0.3, 0.6}, {false, 0.7, 1.0}, {true, 0.3, 0.15}, {false, -0.8, -1.0}};
    for (const Row& r : rows) {
        double e[1] = {r.in};
        envelope_scale_step(e, 1, r.option, m);
        EXPECT_DOUBLE_EQ(e[0], r.out) << r.in;
    }
}

TEST(EnvelopeRules, ScaleAndOffsetDrags) {
    struct Row {
        int dx;        // from the press
        double factor;  // scale
        double amount;  // offset
    } rows[] = {{0, 1.0, 0.0}, {-1000, 0.0, -2.0}, {64, 1.5, 1.0}, {1000, 1.9921875, 1.984375}};
    for (const Row& r : rows) {
        // The drag starts at 128 for a press at x 300 and stays within 0..255. The scale is u /
        // 128 and the offset (u - 128) / 64, so 128 changes nothing and 192 gives 1.5 and 1.0.
        DragValue d{128, 300, 0, 255};
        const int u = d.at(300 + r.dx);
        EXPECT_DOUBLE_EQ(scale_factor(u), r.factor) << r.dx;
        EXPECT_DOUBLE_EQ(offset_amount(u), r.amount) << r.dx;
    }
    const dismatrix m = envelope_matrix(kItem, -1, 1);
    double e[3] = {0.5, -0.5, 0.9};
    // 0.5 - 2 and 0.9 - 2 both fall below the range and end at its minimum, so the difference
    // between the keys is lost.
    envelope_offset(e, 3, -2.0, m);
    EXPECT_EQ(e[0], -1.0);
    EXPECT_EQ(e[2], -1.0);
    double f[2] = {0.5, 0.8};
    envelope_scale(f, 2, 1.9921875, m);
    EXPECT_DOUBLE_EQ(f[0], 0.99609375);
    EXPECT_EQ(f[1], 1.0);
}

TEST(EnvelopeRules, DurationsPreviewFramesAndGuards) {
    // A rate of zero or less counts as 1, NaN as 25 and infinity as 60. Fractions of a frame are
    // dropped: 2 * 29.97 + 3 is 62.94 and gives 62.
    struct Row {
        int minutes, seconds, frames;
        double rate;
        int32_t total;
    } rows[] = {{1, 0, 0, 25, 1500}, {0, 2, 3, 29.97, 62}, {0, 10, 0, 0, 10}, {0, 10, 0, -5, 10},
                {0, 1, 0, kNaN, 25},   {0, 1, 0, INFINITY, 60}, {30, 59, 59, 60, 111599}};
    for (const Row& r : rows) EXPECT_EQ(duration_frames(r.minutes, r.seconds, r.frames, r.rate), r.total) << r.rate;
    // The limit is the largest whole frame number below the rate in use; a rate of 0 counts as 1
    // and leaves just frame 0.
    EXPECT_EQ(duration_frame_limit(25), 24);
    EXPECT_EQ(duration_frame_limit(29.97), 29);
    EXPECT_EQ(duration_frame_limit(0), 0);
    // 2000 ms at 25 frames a second is 50 frames, added to the start frame 10.
    EXPECT_DOUBLE_EQ(preview_frame(2000, 25, 10), 60);
    EXPECT_DOUBLE_EQ(preview_frame(1000, kNaN, 0), 25);
    for (auto [count, layer] : {std::pair{1, 0}, {2, 1}, {3, 2}, {0, 0}}) EXPECT_EQ(envelope_layer(count), layer);
    EXPECT_TRUE(envelope_takes_clicks(0, 1));
    EXPECT_FALSE(envelope_takes_clicks(1, 1));
    EXPECT_FALSE(envelope_takes_clicks(2, 2));
    EXPECT_TRUE(envelope_takes_clicks(2, 3));
    for (auto [keys, may] : {std::pair{2, false}, {1, false}, {3, true}, {16, true}}) EXPECT_EQ(key_may_be_deleted(keys), may);
    // The selection stays within the keys, falls to 0 when there are none, and stops at 15 even
    // for a claimed count of 40.
    for (auto [sel, keys, kept] : {std::tuple{5, 3, 2}, {2, 3, 2}, {-1, 3, 0}, {4, 0, 0}, {20, 40, 15}})
        EXPECT_EQ(clamp_selected_key(sel, keys), kept) << sel << "/" << keys;
}

TEST(EnvelopeRules, EnvelopesComeFromAndGoBackToTheKeys) {
    gfunc node{};
    node.paramCount = 2;
    // The value encodes its own indices, so 41 can only be key 4, parameter 1. The node is indexed
    // by key first, the envelopes by parameter first.
    for (int k = 0; k < kMaxKeys; ++k)
        for (int p = 0; p < kParams; ++p) node.keyParams[k][p] = k * 10 + p;
    double env[3][kMaxKeys];
    for (int p = 0; p < 3; ++p) load_envelope(&node, p, env[p]);
    EXPECT_EQ(env[1][4], 41);
    // Negating the copies makes a stored value differ from the one it replaces, so the untouched
    // entries below can be told apart.
    for (int p = 0; p < 3; ++p)
        for (double& v : env[p]) v = -v;
    store_envelopes(&node, env, 3);
    EXPECT_EQ(node.keyParams[2][1], -21);
    EXPECT_EQ(node.keyParams[3][1], 31);   // beyond the keys given
    EXPECT_EQ(node.keyParams[1][2], 12);   // a parameter the node lacks
}
