/*
 * Checks the numbered palette transforms, random mutation, blending of two palettes and resampling
 * to another count. A transform reads a source and writes a destination that may be the same
 * record, so expected values cover the colours, the alphas and the slots past the count. Source
 * and destination carry different alphas and fillers, which shows where each result byte came
 * from. Random operations are replayed on a CRandom with the same seed, and the next draw of both
 * is compared to prove that no number was used up unseen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "colour/palette_channels.h"
#include "colour/palette_operations.h"
#include "palette_test_util.h"
#include "platform/c_random.h"
#include "platform/temp_block.h"

namespace {

// Source: three colours of distinct alphas; slots past the count 0xA5.
const cpalette kSrc = make_palette({{200, 10, 100, 250}, {100, 60, 0, 128}, {50, 255, 30, 90}});
// A red and a grey, for the transforms that go through hue, lightness and saturation.
const cpalette kHls = make_palette({{200, 255, 0, 0}, {100, 90, 90, 90}});
// Destination before the call: four colours of alpha 77, slots past them 0x5A.
const cpalette kDst = make_palette({{77, 1, 2, 3}, {77, 4, 5, 6}, {77, 7, 8, 9}, {77, 11, 12, 13}}, 0x5A);

// The filler of the source; it appears in a destination when an operation copies slots past the
// source's count.
constexpr normalcolor kA5 = {0xA5, 0xA5, 0xA5, 0xA5};

// Changes the count and leaves the colours, which allows counts such as 100 or −5 that do not fit
// the 64 slots.
cpalette with_count(cpalette p, int32_t count) {
    p.count = count;
    return p;
}

// One call and the state it must leave behind. The colours listed may go beyond the count, to show
// that slots after it were kept or, for a rotation, overwritten.
struct Row {
    const char* name;
    cpalette src;
    short op;
    int amount;
    int32_t count;                     // dst's count afterwards
    std::vector<normalcolor> colours;  // dst's first colours afterwards
    uint8_t rest;                      // every byte of the slots after them
    bool noTempBlock = false;          // the temporary block cannot be had
};

}  // namespace

// Operations differ in the alpha they leave: contrast, brightness, smoothing, ramp, invert, blend
// and repeat keep the destination's, while hue, saturation, shift, rotation, reverse and the
// single-channel offsets bring the source's. Numbers without an operation still copy the count.
TEST(PaletteTransform, TableOfOperations) {
    // Contrast scales the distance from 128: at 64, 10 gives 128 − 118 / 2 = 69. Brightness adds
    // the amount less 128, so 10 at 200 gives 82. Blend moves from source to destination by amount
    // / 255: at 128, 10 towards 1 gives 5.48, cut to 5.
    const Row rows[] = {
        {"0 none", kSrc, 0, 99, 3, {{77, 1, 2, 3}, {77, 4, 5, 6}, {77, 7, 8, 9}, {77, 11, 12, 13}}, 0x5A},
        {"1 hue +85: red to green", kHls, 1, 85, 2, {{200, 1, 255, 1}, {100, 90, 90, 90}, {77, 7, 8, 9}, {77, 11, 12, 13}}, 0x5A},
        {"1 hue −171 wraps as +85", kHls, 1, -171, 2, {{200, 1, 255, 1}, {100, 90, 90, 90}, {77, 7, 8, 9}, {77, 11, 12, 13}}, 0x5A},
        {"2 contrast 128 identity", kSrc, 2, 128, 3, {{77, 10, 100, 250}, {77, 60, 0, 128}, {77, 255, 30, 90}, {77, 11, 12, 13}}, 0x5A},
        {"2 contrast 64", kSrc, 2, 64, 3, {{77, 69, 114, 189}, {77, 94, 64, 128}, {77, 191, 79, 109}, {77, 11, 12, 13}}, 0x5A},
        {"2 contrast 255 clamps", kSrc, 2, 255, 3, {{77, 0, 72, 255}, {77, 0, 0, 128}, {77, 255, 0, 52}, {77, 11, 12, 13}}, 0x5A},
        {"3 saturation 0 gives greys", kHls, 3, 0, 2, {{200, 128, 128, 128}, {100, 90, 90, 90}, {77, 7, 8, 9}, {77, 11, 12, 13}}, 0x5A},
        {"3 saturation 255", kHls, 3, 255, 2, {{200, 255, 1, 1}, {100, 180, 0, 0}, {77, 7, 8, 9}, {77, 11, 12, 13}}, 0x5A},
        {"4 brightness 128 identity", kSrc, 4, 128, 3, {{77, 10, 100, 250}, {77, 60, 0, 128}, {77, 255, 30, 90}, {77, 11, 12, 13}}, 0x5A},
        {"4 brightness 200", kSrc, 4, 200, 3, {{77, 82, 172, 255}, {77, 132, 72, 200}, {77, 255, 102, 162}, {77, 11, 12, 13}}, 0x5A},
        {"4 brightness 0", kSrc, 4, 0, 3, {{77, 0, 0, 122}, {77, 0, 0, 0}, {77, 127, 0, 0}, {77, 11, 12, 13}}, 0x5A},
        {"5 smooth 0 keeps the source", kSrc, 5, 0, 3, {{77, 10, 100, 250}, {77, 60, 0, 128}, {77, 255, 30, 90}, {77, 11, 12, 13}}, 0x5A},
        {"5 smooth 256 double pass", kSrc, 5, 256, 3, {{77, 40, 64, 201}, {77, 105, 40, 154}, {77, 178, 24, 111}, {77, 11, 12, 13}}, 0x5A},
        {"5 smooth without memory: one pass", kSrc, 5, 256, 3, {{77, 22, 75, 219}, {77, 96, 32, 149}, {77, 206, 22, 99}, {77, 11, 12, 13}}, 0x5A, true},
        {"6 shift 128 identity", kSrc, 6, 128, 3, {{200, 10, 100, 250}, {100, 60, 0, 128}, {50, 255, 30, 90}, {77, 11, 12, 13}}, 0x5A},
        {"6 shift 255", kSrc, 6, 255, 3, {{50, 255, 30, 90}, {200, 10, 100, 250}, {100, 60, 0, 128}, {77, 11, 12, 13}}, 0x5A},
        {"6 shift −1000: s = −14 (true modulo)", kSrc, 6, -1000, 3, {{100, 60, 0, 128}, {50, 255, 30, 90}, {200, 10, 100, 250}, {77, 11, 12, 13}}, 0x5A},
        {"6 shift of an empty palette", with_count(kSrc, -5), 6, 0, -5, {{77, 1, 2, 3}, {77, 4, 5, 6}, {77, 7, 8, 9}, {77, 11, 12, 13}}, 0x5A},
        {"7 ramp", kSrc, 7, 0, 3, {{77, 10, 100, 250}, {77, 132, 65, 170}, {77, 255, 30, 90}, {77, 11, 12, 13}}, 0x5A},
        {"8 rotate 0: by one slot", kSrc, 8, 0, 3, {kA5, {200, 10, 100, 250}, {100, 60, 0, 128}, {50, 255, 30, 90}, kA5}, 0xA5},
        {"8 rotate 4: by two slots", kSrc, 8, 4, 3, {kA5, kA5, {200, 10, 100, 250}, {100, 60, 0, 128}, {50, 255, 30, 90}}, 0xA5},
        {"8 rotate −1: by none", kSrc, 8, -1, 3, {{200, 10, 100, 250}, {100, 60, 0, 128}, {50, 255, 30, 90}, kA5}, 0xA5},
        {"8 rotate of an empty palette", with_count(kSrc, 0), 8, 5, 0, {{77, 1, 2, 3}, {77, 4, 5, 6}, {77, 7, 8, 9}, {77, 11, 12, 13}}, 0x5A},
        {"9 reverse", kSrc, 9, 0, 3, {{50, 255, 30, 90}, {100, 60, 0, 128}, {200, 10, 100, 250}, {77, 11, 12, 13}}, 0x5A},
        {"10 invert", kSrc, 10, 0, 3, {{77, 245, 155, 5}, {77, 195, 255, 127}, {77, 0, 225, 165}, {77, 11, 12, 13}}, 0x5A},
        {"10 invert, count 100 is 64", with_count(kSrc, 100), 10, 0, 64, {{77, 245, 155, 5}, {77, 195, 255, 127}, {77, 0, 225, 165}, {77, 0x5A, 0x5A, 0x5A}}, 0x5A},
        {"10 invert of an empty palette", with_count(kSrc, -5), 10, 0, -5, {{77, 1, 2, 3}, {77, 4, 5, 6}, {77, 7, 8, 9}, {77, 11, 12, 13}}, 0x5A},
        {"12 red offset", kSrc, 12, 200, 3, {{200, 82, 100, 250}, {100, 132, 0, 128}, {50, 255, 30, 90}, {77, 11, 12, 13}}, 0x5A},
        {"13 green offset", kSrc, 13, 0, 3, {{200, 10, 0, 250}, {100, 60, 0, 128}, {50, 255, 0, 90}, {77, 11, 12, 13}}, 0x5A},
        {"14 blue offset 128 copies", kSrc, 14, 128, 3, {{200, 10, 100, 250}, {100, 60, 0, 128}, {50, 255, 30, 90}, {77, 11, 12, 13}}, 0x5A},
        {"15 none", kSrc, 15, 99, 3, {{77, 1, 2, 3}, {77, 4, 5, 6}, {77, 7, 8, 9}, {77, 11, 12, 13}}, 0x5A},
        {"16 blend 0 gives the source", kSrc, 16, 0, 3, {{77, 10, 100, 250}, {77, 60, 0, 128}, {77, 255, 30, 90}, {77, 11, 12, 13}}, 0x5A},
        {"16 blend 128", kSrc, 16, 128, 3, {{77, 5, 50, 126}, {77, 31, 2, 66}, {77, 130, 18, 49}, {77, 11, 12, 13}}, 0x5A},
        {"16 blend 255 keeps the target", kSrc, 16, 255, 3, {{77, 1, 2, 3}, {77, 4, 5, 6}, {77, 7, 8, 9}, {77, 11, 12, 13}}, 0x5A},
        {"17 repeat", kSrc, 17, 0, 6, {{77, 1, 2, 3}, {77, 4, 5, 6}, {77, 7, 8, 9}, {77, 10, 100, 250}, {0x5A, 60, 0, 128}, {0x5A, 255, 30, 90}}, 0x5A},
        {"18 none", kSrc, 18, 99, 3, {{77, 1, 2, 3}, {77, 4, 5, 6}, {77, 7, 8, 9}, {77, 11, 12, 13}}, 0x5A},
        {"−1 none", kSrc, -1, 99, 3, {{77, 1, 2, 3}, {77, 4, 5, 6}, {77, 7, 8, 9}, {77, 11, 12, 13}}, 0x5A},
    };
    for (const Row& row : rows) {
        // A fresh destination for each row, since several operations keep part of what it held.
        cpalette dst = kDst;
        // Makes the temporary block fail, which leaves smoothing with one pass. A pass weighs
        // neighbours 1-2-1 and repeats the end colours: red 10, 60, 255 gives (3 * 10 + 60) / 4 =
        // 22, then 96 and 206. The second pass turns 22 into (3 * 22 + 96) / 4 = 40.
        tTempBlockFailures = row.noTempBlock ? 1 : 0;
        transform_cpalette(&row.src, &dst, row.op, row.amount);
        // Reset at once, so that a failure the transform did not use up cannot reach the next row.
        tTempBlockFailures = 0;
        EXPECT_EQ(dst.count, row.count) << row.name;
        for (size_t i = 0; i < row.colours.size(); ++i) EXPECT_EQ(dst.colours[i], row.colours[i]) << row.name << " colour " << i;
        const normalcolor rest = {row.rest, row.rest, row.rest, row.rest};
        // Runs through slot 63 to catch stray writes. Rotation rows expect the source's 0xA5 here,
        // because rotation moves all 64 slots and not just those in use.
        for (size_t i = row.colours.size(); i < kPaletteSlots; ++i) EXPECT_EQ(dst.colours[i], rest) << row.name << " slot " << i;
    }
}

TEST(PaletteTransform, EdgeCasesOnOtherPalettes) {
    // Invert twice restores.
    cpalette once = kDst, twice = kSrc;
    transform_cpalette(&kSrc, &once, 10, 0);
    // Inverting keeps the destination's alphas, so the second result has the source's alphas only
    // because it began as a copy of the source.
    transform_cpalette(&once, &twice, 10, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(twice.colours[i], (normalcolor{kSrc.colours[i].alpha, kSrc.colours[i].red, kSrc.colours[i].green, kSrc.colours[i].blue}));

    // Shift on four colours: amounts 0 and 128 keep the order, 255 moves colour 3 to position 0.
    const cpalette four = make_palette({rgb(1, 1, 1), rgb(2, 2, 2), rgb(3, 3, 3), rgb(4, 4, 4)});
    // With four colours 255 moves the order by one place and does not come full circle; 128 is the
    // neutral amount.
    for (int amount : {0, 128, 255}) {
        cpalette dst = kDst;
        transform_cpalette(&four, &dst, 6, amount);
        EXPECT_EQ(dst.colours[0], amount == 255 ? rgb(4, 4, 4) : rgb(1, 1, 1)) << amount;
        EXPECT_EQ(dst.colours[1], amount == 255 ? rgb(1, 1, 1) : rgb(2, 2, 2)) << amount;
    }

    // Ramp in place.
    cpalette ramp = make_palette({rgb(10, 20, 30), rgb(0, 0, 0), rgb(30, 60, 90)});
    // The ends stay and the middle is computed from them: (10 + 30) / 2 = 20. They must therefore
    // still be intact when the middle is written.
    transform_cpalette(&ramp, &ramp, 7, 0);
    EXPECT_EQ(ramp.colours[0], rgb(10, 20, 30));
    EXPECT_EQ(ramp.colours[1], rgb(20, 40, 60));
    EXPECT_EQ(ramp.colours[2], rgb(30, 60, 90));

    // Rotation in place on five colours: slot 63 to slot 0, colour 4 to slot 5 (past the count).
    cpalette five = make_palette({rgb(1, 1, 1), rgb(2, 2, 2), rgb(3, 3, 3), rgb(4, 4, 4), rgb(5, 5, 5)});
    // A recognisable colour in the last slot shows that the rotation wraps round the whole record
    // and not round the count.
    five.colours[63] = rgb(63, 63, 63);
    // With source and destination the same, a plain ascending copy would spread colour 0 over the
    // slots after it; each colour must move exactly once.
    transform_cpalette(&five, &five, 8, 0);
    EXPECT_EQ(five.count, 5);
    EXPECT_EQ(five.colours[0], rgb(63, 63, 63));
    EXPECT_EQ(five.colours[1], rgb(1, 1, 1));
    // The count stays 5, so the colour that was last is now outside the part in use.
    EXPECT_EQ(five.colours[5], rgb(5, 5, 5));
    EXPECT_EQ(five.colours[6], kA5);

    // Repeat on 40 colours: count 63, colours 0..22 copied into 40..62, slot 63 untouched.
    cpalette forty = make_palette({});
    forty.count = 40;
    // Each channel rises at its own rate, so a wrong index or swapped channels show. The largest
    // value, 3 * 39 = 117, still fits a byte.
    for (int i = 0; i < 40; ++i) forty.colours[i] = rgb(i, 2 * i, 3 * i);
    cpalette dst = kDst;
    transform_cpalette(&forty, &dst, 17, 0);
    // Doubling 40 would give 80; the cap of 63 leaves room for 23 copies.
    EXPECT_EQ(dst.count, 63);
    // The copies bring colour only, and the alpha stays the destination's filler.
    for (int i = 40; i < 63; ++i) EXPECT_EQ(dst.colours[i], (normalcolor{0x5A, uint8_t(i - 40), uint8_t(2 * (i - 40)), uint8_t(3 * (i - 40))})) << i;
    EXPECT_EQ(dst.colours[63], (normalcolor{0x5A, 0x5A, 0x5A, 0x5A}));
}

TEST(PaletteTransform, RandomNudgeDrawsRedGreenBluePerColour) {
    KV_srandom(4242);
    CRandom reference(4242);
    cpalette dst = kDst;
    transform_cpalette(&kSrc, &dst, 11, 0);
    EXPECT_EQ(dst.count, 3);
    for (int i = 0; i < 3; ++i) {
        const normalcolor& s = kSrc.colours[i];
        // Moves a channel 18 percent of the way to a random byte and cuts off the fraction: 100
        // with a draw of 140 gives 107.2, so 107.
        auto nudge = [&](int c) { return uint8_t(int(c + (int(uint8_t(reference.next())) - c) * 0.18)); };
        const uint8_t r = nudge(s.red), g = nudge(s.green), b = nudge(s.blue);
        // The result is opaque, although source and destination both have other alphas.
        EXPECT_EQ(dst.colours[i], rgb(r, g, b)) << i;
    }
    EXPECT_EQ(dst.colours[3], (normalcolor{77, 11, 12, 13}));
    EXPECT_EQ(KV_random(), reference.next());  // nine draws, no more
}

TEST(PaletteMutation, RateZeroOnlyNormalises) {
    const cpalette in = make_palette({{9, 50, 60, 70}, rgb(100, 120, 150)});
    cpalette expected = in;
    Normalize_cpalette(&expected);
    // Comparisons with NaN are false, so a rate check has to be phrased so that NaN ends up with
    // the rates that change nothing.
    for (double rate : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        KV_srandom(11);
        CRandom reference(11);
        cpalette p = in;
        rndmize_cpalette(&p, rate);
        EXPECT_TRUE(same_palette(p, expected)) << rate;
        EXPECT_EQ(KV_random(), reference.next()) << rate;  // nothing drawn
    }
}

TEST(PaletteMutation, EmptyPaletteGetsTwoToEightRandomOpaqueColours) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // A negative count is treated like 0, and both get the same colours from the same seed.
        for (int32_t count : {0, -5}) {
            KV_srandom(seed);
            CRandom reference(seed);
            cpalette p = make_palette({});
            p.count = count;
            // Even at rate 0 an empty palette is filled, so this call does draw numbers, unlike
            // one on a palette with colours.
            rndmize_cpalette(&p, 0.0);
            // Draw order: the count, then red, green, blue of each colour.
            const int n = int(2 + 6 * (reference.next() / 2147483647.0));
            cpalette expected = make_palette({});
            expected.count = n;
            for (int i = 0; i < n; ++i) {
                const uint8_t r = uint8_t(reference.next()), g = uint8_t(reference.next()), b = uint8_t(reference.next());
                expected.colours[i] = rgb(r, g, b);
            }
            // Normalising follows the filling, so the raw draws alone would not match the result.
            Normalize_cpalette(&expected);
            ASSERT_GE(p.count, 2);
            ASSERT_LE(p.count, 8);
            EXPECT_TRUE(same_palette(p, expected)) << seed;
            for (int i = 0; i < p.count; ++i) EXPECT_EQ(p.colours[i].alpha, 255);
        }
    }
}

TEST(PaletteMutation, StrongRatesStayInsideThePalette) {
    // Rate 1 and rates far outside 0..1 on a palette of 100 (taken as 64):
    // the count, the slots and the alphas stay within the record.
    for (double rate : {1.0, 0.5, 1e300}) {
        KV_srandom(3);
        cpalette p = make_palette({});
        p.count = 100;
        // Stays within a byte for all 64 slots: red ends at 252 and green at 3.
        for (int i = 0; i < 64; ++i) p.colours[i] = rgb(i * 4, 255 - i * 4, i);
        rndmize_cpalette(&p, rate);
        EXPECT_EQ(p.count, 64) << rate;
        for (int i = 0; i < 64; ++i) EXPECT_EQ(p.colours[i].alpha, 255) << rate;
    }
    // The same seed gives the same mutation.
    cpalette a = kSrc, b = kSrc;
    KV_srandom(8);
    rndmize_cpalette(&a, 0.7);
    // The first mutation has advanced the shared generator, so it needs the same seed again before
    // the second.
    KV_srandom(8);
    rndmize_cpalette(&b, 0.7);
    EXPECT_TRUE(same_palette(a, b));
}

// The shorter palette is first resampled to the longer one's count. The change is cut towards zero
// before it is added: halfway, 0 to 255 gives 127, but 255 to 0 gives 255 − 127 = 128. The result
// is opaque.
TEST(PaletteLerp, Rows) {
    const cpalette bw = make_palette({rgb(0, 0, 0), rgb(255, 255, 255)});
    const cpalette wb = make_palette({rgb(255, 255, 255), rgb(0, 0, 0)});
    const cpalette three = make_palette({{9, 0, 0, 0}, {9, 100, 200, 50}, {9, 200, 0, 250}});
    const cpalette five = make_palette({rgb(1, 1, 1), rgb(2, 2, 2), rgb(3, 3, 3), rgb(4, 4, 4), rgb(5, 5, 5)});
    // Five positions over three colours lie half a step apart, at 0, 0.5, 1, 1.5 and 2, so each
    // second entry is the mean of two neighbours.
    const std::vector<normalcolor> threeAsFive = {rgb(0, 0, 0), rgb(50, 100, 25), rgb(100, 200, 50), rgb(150, 100, 150), rgb(200, 0, 250)};
    // Colour 0 of an empty palette still takes part in the blend: halfway from 7 to 200 is 7 + 96
    // = 103.
    cpalette empty = make_palette({rgb(7, 7, 7)});
    empty.count = 0;
    struct Case { const char* name; cpalette a, b; double t; int32_t count; std::vector<normalcolor> colours; } cases[] = {
        {"equal counts at 0.5", bw, wb, 0.5, 2, {rgb(127, 127, 127), rgb(128, 128, 128)}},
        {"t beyond 1 gives b", bw, wb, 1.5, 2, {rgb(255, 255, 255), rgb(0, 0, 0)}},
        {"a resampled at t = 0", three, five, 0.0, 5, threeAsFive},
        {"b resampled at t = 1", five, three, 1.0, 5, threeAsFive},
        {"empty and one colour", empty, make_palette({rgb(200, 100, 0)}), 0.5, 1, {rgb(103, 53, 4)}},
    };
    for (const Case& c : cases) {
        cpalette out = kDst;
        lerp_cpalette(&c.a, &c.b, &out, c.t);
        EXPECT_EQ(out.count, c.count) << c.name;
        for (size_t i = 0; i < c.colours.size(); ++i) EXPECT_EQ(out.colours[i], c.colours[i]) << c.name << " " << i;
    }
    // Counts out of range: 100 is 64 (never 100 colours written), −5 is empty.
    cpalette big = make_palette({});
    big.count = 100;
    for (int i = 0; i < 64; ++i) big.colours[i] = rgb(i, i, i);
    cpalette neg = bw;
    neg.count = -5;
    cpalette out = kDst;
    // At t = 0 the result is the first palette, here with its count held to 64.
    lerp_cpalette(&big, &neg, &out, 0.0);
    EXPECT_EQ(out.count, 64);
    EXPECT_EQ(out.colours[63], rgb(63, 63, 63));
    // In place.
    cpalette a = three;
    // The output is also the three-colour input, which has to grow to five, so its colours must be
    // read before they are overwritten.
    lerp_cpalette(&a, &five, &a, 0.0);
    for (size_t i = 0; i < threeAsFive.size(); ++i) EXPECT_EQ(a.colours[i], threeAsFive[i]) << i;
}

TEST(PaletteResample, Rows) {
    const cpalette three = make_palette({{9, 0, 0, 0}, {9, 100, 200, 50}, {9, 200, 0, 250}});
    cpalette emptySrc = three;
    // Resampling an empty palette gives opaque black even though colours are still in its slots;
    // blending uses its colour 0 instead.
    emptySrc.count = -5;
    struct Case { const char* name; cpalette src; int n; int32_t count; std::vector<normalcolor> colours; } cases[] = {
        {"to 2: the ends, opaque", three, 2, 2, {rgb(0, 0, 0), rgb(200, 0, 250), {77, 7, 8, 9}}},
        {"to 1: the first colour", three, 1, 1, {rgb(0, 0, 0), {77, 4, 5, 6}}},
        {"to 5", three, 5, 5, {rgb(0, 0, 0), rgb(50, 100, 25), rgb(100, 200, 50), rgb(150, 100, 150), rgb(200, 0, 250)}},
        {"to 0", three, 0, 0, {{77, 1, 2, 3}}},
        {"to −3 is empty", three, -3, 0, {{77, 1, 2, 3}}},
        {"to 100 is 64", three, 100, 64, {rgb(0, 0, 0)}},
        {"from an empty palette", emptySrc, 3, 3, {rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), {77, 11, 12, 13}}},
    };
    for (const Case& c : cases) {
        cpalette out = kDst;
        resample_cpalette(&c.src, &out, c.n);
        EXPECT_EQ(out.count, c.count) << c.name;
        // Where a row lists one colour more than its count, that entry shows the destination
        // untouched beyond the new count.
        for (size_t i = 0; i < c.colours.size(); ++i) EXPECT_EQ(out.colours[i], c.colours[i]) << c.name << " " << i;
    }
    cpalette big = kDst;
    resample_cpalette(&three, &big, 100);
    // The last position, 63 * 2 / 63 = 2, falls exactly on the last source colour.
    EXPECT_EQ(big.colours[63], rgb(200, 0, 250));
}
