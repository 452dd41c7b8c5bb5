/*
 * Checks the array helpers on short inputs worked out by hand: arithmetic in place, conversion
 * between sample types, rotation, smoothing and resampling. Several checks share an array and
 * start from the result of the one before, so their order matters. The shared tTempBlockFailures
 * makes a helper's scratch allocation fail; it is set right before the call meant to use it up,
 * since a failure left over would hit a later helper.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "colour/vector_helpers.h"
#include "platform/temp_block.h"

using Values = std::vector<double>;

TEST(VectorHelpers, ElementWise) {
    Values v = {1, -2, 5};
    dvector_Scale(v.data(), 3, 2);
    EXPECT_EQ(v, (Values{2, -4, 10}));
    dvector_Add(v.data(), 3, 1);
    EXPECT_EQ(v, (Values{3, -3, 11}));
    dvector_MulAdd(v.data(), 3, 2, -1);
    EXPECT_EQ(v, (Values{5, -7, 21}));
    dvector_MinMax(v.data(), 3, 0, 10);
    EXPECT_EQ(v, (Values{5, 0, 10}));
    dvector_Set(v.data(), 2, 4);
    EXPECT_EQ(v, (Values{4, 4, 10}));
    // A count of zero or less must leave the array alone.
    dvector_Zero(v.data(), 0);
    dvector_Set(v.data(), -3, 9);
    EXPECT_EQ(v, (Values{4, 4, 10}));
    dvector_Zero(v.data(), 3);
    EXPECT_EQ(v, (Values{0, 0, 0}));

    const float f[] = {-10, 0, 10};
    const short s[] = {-10, 0, 10};
    double d[3];
    // Maps the range −10 to 10 onto 0 to 1, so 0 becomes 0.5; the dvector_2 calls below map back.
    fVector_2_dvector(f, d, 3, -10, 10);
    EXPECT_EQ(Values(d, d + 3), (Values{0, 0.5, 1}));
    sVector_2_dvector(s, d, 3, -10, 10);
    EXPECT_EQ(Values(d, d + 3), (Values{0, 0.5, 1}));
    float fo[3];
    dvector_2_fVector(d, fo, 3, -10, 10);
    EXPECT_EQ(fo[0], -10.0f);
    EXPECT_EQ(fo[2], 10.0f);
    // 0.26 × 20 − 10 is −4.8, which is cut toward zero. 1e300 is first held at the largest
    // integer, whose low 16 bits are all ones, hence −1.
    const double in[] = {0.5, 0.26, 1e300};
    short so[3];
    dvector_2_sVector(in, so, 3, -10, 10);
    EXPECT_EQ(so[0], 0);
    EXPECT_EQ(so[1], -4);  // trunc(−4.8)
    EXPECT_EQ(so[2], -1);  // saturated, then its low 16 bits
}

TEST(VectorHelpers, ZeroRotateReverse) {
    short words[5] = {1, 2, 3, 4, 5};
    sVector_Zero(words + 1, 3);
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[3], 0);
    EXPECT_EQ(words[4], 5);
    unsigned char bytes[7] = {9, 9, 9, 9, 9, 9, 9};
    // Two shorts from bytes + 1 cover bytes 1 to 4.
    sVector_Zero(bytes + 1, 5 / 2);  // a byte count halved: the odd last byte stays
    EXPECT_EQ(bytes[4], 0);
    EXPECT_EQ(bytes[5], 9);

    // A positive k moves values toward the end and wraps them round. k counts modulo the length,
    // also below zero: −9 acts as −1 and 9 as 1.
    struct Case { int k; std::vector<short> out; } cases[] = {
        {1, {4, 1, 2, 3}}, {0, {1, 2, 3, 4}}, {4, {1, 2, 3, 4}}, {-1, {2, 3, 4, 1}}, {-9, {2, 3, 4, 1}}, {9, {4, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        short v[4] = {1, 2, 3, 4};
        sVector_Offset(v, 4, c.k);
        EXPECT_EQ(std::vector<short>(v, v + 4), c.out) << c.k;
    }
    short v[4] = {1, 2, 3, 4};
    // Without its scratch block the rotation does nothing rather than leave a half-moved array.
    tTempBlockFailures = 1;
    sVector_Offset(v, 4, 1);
    EXPECT_EQ(std::vector<short>(v, v + 4), (std::vector<short>{1, 2, 3, 4}));

    Values r = {1, 2, 3};
    dvector_Reverse(r.data(), 3);
    EXPECT_EQ(r, (Values{3, 2, 1}));
    // r is already reversed, so a second reversal that worked would give {1, 2, 3}.
    tTempBlockFailures = 1;
    dvector_Reverse(r.data(), 3);
    EXPECT_EQ(r, (Values{3, 2, 1}));

    double* block = dVector_ALLOCATE(4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[3], 0.0);
    // The caller owns the block and releases it with free, so it must come from the malloc family.
    std::free(block);
    EXPECT_EQ(dVector_ALLOCATE(0), nullptr);
}

TEST(VectorHelpers, Smoothing) {
    // Radius 1 weighs 1-2-1 over 4. With wrap each end has the 4 as a neighbour and becomes 1;
    // without wrap the ends keep their 0. A radius of −7 acts as 1.
    struct Case { Values src; int radius; bool wrap; Values out; } cases[] = {
        {{0, 4, 0}, 1, false, {0, 2, 0}},
        {{0, 4, 0}, 1, true, {1, 2, 1}},
        {{0, 4, 0}, -7, false, {0, 2, 0}},
        {{5}, 1, true, {5}},  // one value: copied, wrapped or not
        {{5}, 1, false, {5}},
        {{3, 3, 3, 3}, 10, false, {3, 3, 3, 3}},
        {{3, 3, 3, 3}, 10, true, {3, 3, 3, 3}},  // radius above n with wrap: true modulo
    };
    for (const Case& c : cases) {
        // Filled with −1 so that an element left unwritten shows.
        Values dst(c.src.size(), -1);
        smoothtable(c.src.data(), dst.data(), c.radius, int(c.src.size()), c.wrap);
        for (size_t i = 0; i < dst.size(); ++i) EXPECT_NEAR(dst[i], c.out[i], 1e-12) << c.radius << " " << i;
    }
    // Radius 100 is radius 64; a wrapped Gaussian keeps the sum of a cycle.
    Values src(200);
    for (size_t i = 0; i < src.size(); ++i) src[i] = double((i * 37) % 11);
    Values a(200), b(200);
    smoothtable(src.data(), a.data(), 100, 200, false);
    smoothtable(src.data(), b.data(), 64, 200, false);
    EXPECT_EQ(a, b);
    smoothtable(src.data(), a.data(), 5, 200, true);
    double sumIn = 0, sumOut = 0;
    for (int i = 0; i < 200; ++i) sumIn += src[i], sumOut += a[i];
    EXPECT_NEAR(sumIn, sumOut, 1e-9);
    // Ends held without wrap: a step stays flat far from the edge.
    Values step(20, 0.0);
    // Were the values past the end taken as 0, held[19] would sag below 1.
    for (int i = 10; i < 20; ++i) step[i] = 1;
    Values held(20);
    smoothtable(step.data(), held.data(), 3, 20, false);
    EXPECT_NEAR(held[0], 0, 1e-12);
    EXPECT_NEAR(held[19], 1, 1e-12);
}

TEST(VectorHelpers, EnvelopeAndResample) {
    const double ramp[] = {0, 10};
    Values out(11);
    dvector_Envelope(out.data(), 11, ramp, 2);
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(out[i], i, 1e-12) << i;
    // Both ends are hit exactly: output i reads position i·2/4, so i = 3 falls at 1.5, halfway
    // from 10 to 4. With a single output that division would be by zero; the first value is
    // expected.
    const double three[] = {0, 10, 4};
    Values o5(5);
    dvector_Envelope(o5.data(), 5, three, 3);
    EXPECT_EQ(o5, (Values{0, 5, 10, 7, 4}));
    double one = -1;
    dvector_Envelope(&one, 1, three, 3);
    EXPECT_EQ(one, 0);

    // Here the step is source count over target count, unlike the envelope: {0, 10} to 4 reads
    // positions 0, 0.5, 1 and 1.5, the last held at 10. Shrinking picks values without averaging.
    struct Case { Values src; int ndst; Values out; } cases[] = {
        {{0, 10}, 4, {0, 5, 10, 10}},
        {{7}, 3, {7, 7, 7}},
        {{0, 4, 8, 12}, 2, {0, 8}},
        {{1, 2, 3}, 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Values dst(c.ndst, -1);
        dvector_resample(c.src.data(), dst.data(), int(c.src.size()), c.ndst);
        EXPECT_EQ(dst, c.out);
        // In place gives the same as through a copy.
        Values same = c.src;
        // The array must hold the larger of the two counts; the −1 filler lies beyond the source
        // count and must not be read.
        same.resize(std::max(c.src.size(), size_t(c.ndst)), -1);
        dvector_resample(same.data(), same.data(), int(c.src.size()), c.ndst);
        EXPECT_EQ(Values(same.begin(), same.begin() + c.ndst), c.out);
    }
    // Counts of 0 or less, or no memory for the in-place copy: unchanged.
    Values v = {1, 2, 3, 4};
    dvector_resample(v.data(), v.data() + 2, 0, 2);
    dvector_resample(v.data(), v.data() + 2, 2, -1);
    tTempBlockFailures = 1;
    dvector_resample(v.data(), v.data(), 4, 2);
    EXPECT_EQ(v, (Values{1, 2, 3, 4}));
}
