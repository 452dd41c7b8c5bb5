// The lattice kernel contract: the spatial sampler over test kernels (one
// records its calls and the seeds it is handed, one gives values and codes
// by position), the 16-colour shade table, and the lattice hashes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "components/spatial/spatial_math.h"
#include "components/spatial_colour/lattice/kernel_colours.h"
#include "components/spatial_colour/lattice/lattice_kernel.h"
#include "noise/noise_fixture.h"

namespace {

struct Call {
    int32_t x, y, z;
    int16_t seed;
};
std::vector<Call> gCalls;

// Records each call and the code word it finds; answers a code that
// differs per call, so a word reused between calls would show.
double recording_kernel(const KVtables*, int32_t x, int32_t y, int32_t z, int16_t* code) {
    gCalls.push_back({x, y, z, *code});
    *code = int16_t(100 + gCalls.size());
    return 0.0;
}

// A value that no blend of other corners gives, and the code in x.
double positional_value(int32_t x, int32_t y, int32_t z) { return 0.37 * x - 1.3 * y + 0.011 * z * z + 0.5; }
double positional_kernel(const KVtables*, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = int16_t(x);
    return positional_value(x, y, z);
}
// Codes 0 or 1 by the parity of x, or of y.
double x_parity_kernel(const KVtables*, int32_t x, int32_t, int32_t, int16_t* code) {
    *code = int16_t(x & 1);
    return 0.0;
}
double y_parity_kernel(const KVtables*, int32_t, int32_t y, int32_t, int16_t* code) {
    *code = int16_t(y & 1);
    return 0.0;
}

// Table entry i = (10i + 1, 10i + 2, 10i + 3); entry 1 = (1, 1, 1) for the blends.
struct Table {
    float c[16][3];
    Table() {
        for (int i = 0; i < 16; ++i)
            for (int k = 0; k < 3; ++k) c[i][k] = float(10 * i + k + 1);
    }
};

LatticeSample sample(const KVtables* t, double x, double y, double z, LatticeProc3D k, const fvector3d* table,
                     double s = 1.0, int16_t seed = 0, double value = 0.0) {
    LatticeSample rec{seed, 0, s, 0.0, 0.0, value};
    fmazeCityTexture(t, x, y, z, k, table, &rec);
    return rec;
}

double smooth(double f) { return (3.0 - 2.0 * f) * f * f; }

}  // namespace

TEST(LatticeSampler, CellsAreTheLatticeFloor) {
    NoiseTables nt;
    // x = −0.5: cell −1, fraction 0.5, so halfway between corners −1 and 0.
    const LatticeSample half = sample(nt.t, -0.5, 2.0, 3.0, positional_kernel, nullptr);
    EXPECT_DOUBLE_EQ(half.value, positional_value(-1, 2, 3) + 0.5 * (positional_value(0, 2, 3) - positional_value(-1, 2, 3)));
    gCalls.clear();
    sample(nt.t, -2.0, 0.0, 0.0, recording_kernel, nullptr);
    ASSERT_EQ(gCalls.size(), 8u);
    EXPECT_EQ(gCalls[0].x, -3);
    // Fraction 1 with s ≥ 1: corner −2 alone, colour and value.
    Table table;
    for (double s : {1.0, 6.0}) {
        const LatticeSample whole = sample(nt.t, -2.0, 1.0, -1.0, positional_kernel, table.c, s);
        EXPECT_EQ(whole.value, positional_value(-2, 1, -1)) << s;
        EXPECT_EQ(whole.red, 1.0) << s;  // code −2: the grey 1
        EXPECT_EQ(whole.cornerCode, -3) << s;
    }
}

TEST(LatticeSampler, ALatticePointGivesItsOwnValueAndColour) {
    NoiseTables nt;
    Table table;
    for (double s : {1.0, 1.5, 2.0, 6.0}) {
        const LatticeSample r = sample(nt.t, 7.0, -4.0, 5.0, positional_kernel, table.c, s);
        EXPECT_EQ(r.value, positional_value(7, -4, 5)) << s;
        EXPECT_EQ(r.red, 71.0) << s;
        EXPECT_EQ(r.green, 72.0) << s;
        EXPECT_EQ(r.blue, 73.0) << s;
    }
}

TEST(LatticeSampler, ANullTableSwitchesTheColourOffOnly) {
    NoiseTables nt;
    Table table;
    const LatticeSample with = sample(nt.t, 0.3, 1.7, -2.2, positional_kernel, table.c, 1.0, 0, 0.5);
    const LatticeSample without = sample(nt.t, 0.3, 1.7, -2.2, positional_kernel, nullptr, 1.0, 0, 0.5);
    EXPECT_EQ(without.value, with.value);
    EXPECT_EQ(without.red, 0.0);
    EXPECT_EQ(without.green, 0.0);
    EXPECT_EQ(without.blue, 0.0);
    EXPECT_FALSE(std::signbit(without.red));
}

// The eight calls in order, lower layer then upper, each code word set to
// the seed; the corner code is the lower layer's first corner's whatever
// the weights.
TEST(LatticeSampler, EightCallsInOrderEachWithTheSeed) {
    NoiseTables nt;
    for (double s : {1.0, 0.5, 6.0}) {
        gCalls.clear();
        const LatticeSample r = sample(nt.t, 4.9, -0.1, 10.99, recording_kernel, nullptr, s, -1234);
        const Call expected[8] = {{4, -1, 10, 0}, {5, -1, 10, 0}, {4, 0, 10, 0}, {5, 0, 10, 0},
                                  {4, -1, 11, 0}, {5, -1, 11, 0}, {4, 0, 11, 0}, {5, 0, 11, 0}};
        ASSERT_EQ(gCalls.size(), 8u);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(gCalls[k].x, expected[k].x) << k;
            EXPECT_EQ(gCalls[k].y, expected[k].y) << k;
            EXPECT_EQ(gCalls[k].z, expected[k].z) << k;
            EXPECT_EQ(gCalls[k].seed, -1234) << k;
        }
        EXPECT_EQ(r.cornerCode, 101);
    }
}

// Corner colours and x blends are single precision, the y blend double.
TEST(LatticeSampler, XBlendsAreFloatsAndTheYBlendADouble) {
    NoiseTables nt;
    Table table;
    const double f = 0.3, w = smooth(f);
    ASSERT_NE(double(float(w)), w);
    const float one = table.c[1][0] - table.c[0][0];  // 10
    const LatticeSample inX = sample(nt.t, f, 0.0, 0.0, x_parity_kernel, table.c);
    EXPECT_EQ(inX.red, double(float(table.c[0][0] + w * one)));
    EXPECT_NE(inX.red, table.c[0][0] + w * one);
    const LatticeSample inY = sample(nt.t, 0.0, f, 0.0, y_parity_kernel, table.c);
    EXPECT_EQ(inY.red, table.c[0][0] + w * one);
}

// Codes through the sampler: negative codes are greys, 0..15 the table,
// 112 and above white.
TEST(LatticeSampler, CodesBecomeColours) {
    NoiseTables nt;
    Table table;
    struct Case {
        int code;
        double rgb[3];
    } cases[] = {
        {-70, {69, 69, 69}},   {-1, {0, 0, 0}},      {-256, {255, 255, 255}}, {0, {1, 2, 3}},
        {15, {151, 152, 153}}, {112, {255, 255, 255}}, {30000, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        const LatticeSample r = sample(nt.t, c.code, 0.0, 0.0, positional_kernel, table.c);
        EXPECT_EQ(r.red, c.rgb[0]) << c.code;
        EXPECT_EQ(r.green, c.rgb[1]) << c.code;
        EXPECT_EQ(r.blue, c.rgb[2]) << c.code;
    }
}

// The template instantiation for one kernel gives the pointer form's results.
TEST(LatticeSampler, TemplateFormMatchesThePointerForm) {
    NoiseTables nt;
    Table table;
    for (double x : {0.2, -7.6, 13.01}) {
        LatticeSample a{3, 0, 1.5, 0, 0, 0.25}, b = a;
        fmazeCityTexture(nt.t, x, 0.4 * x, -x, positional_kernel, table.c, &a);
        lattice_sample(nt.t, x, 0.4 * x, -x,
                       [](const KVtables* t, int32_t i, int32_t j, int32_t k, int16_t* c) {
                           return positional_kernel(t, i, j, k, c);
                       },
                       table.c, &b);
        EXPECT_EQ(a.value, b.value);
        EXPECT_EQ(a.red, b.red);
        EXPECT_EQ(a.blue, b.blue);
        EXPECT_EQ(a.cornerCode, b.cornerCode);
    }
}

// Fault 1: the cell's next corner after a saturated cell wraps instead of
// overflowing (UBSan-clean), and far samples stay finite.
TEST(LatticeSampler, FarSamplesWrapTheirCells) {
    NoiseTables nt;
    Table table;
    for (double x : {3e9, -3e9, 1e250, -1e250}) {
        gCalls.clear();
        sample(nt.t, x, x, x, recording_kernel, nullptr);
        ASSERT_EQ(gCalls.size(), 8u);
        const bool next = int64_t(gCalls[1].x) - gCalls[0].x == 1 || (gCalls[0].x == INT32_MAX && gCalls[1].x == INT32_MIN);
        EXPECT_TRUE(next) << x;
        const LatticeSample r = sample(nt.t, x, -x, 0.5, positional_kernel, table.c);
        EXPECT_TRUE(std::isfinite(r.value)) << x;
        EXPECT_TRUE(std::isfinite(r.red)) << x;
    }
}

TEST(LatticeColours, NoSpreadNoStepFillsOneColour) {
    fvector3d out[16];
    Get16ColorsShade(out, 0.37, 0.0, 200, 100, 0);
    for (int i = 1; i < 16; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(out[i][c], out[0][c]) << i;
}

// Hue 0 with spread 0.06: anchor A at −21 degrees lies in the red sector
// extrapolated below 0 (saturation 128 and lightness 128 give m2 = 191,
// m1 = 65: green 65 − 0.35·126), not at 339 degrees (blue 109). Entry 8 is B.
TEST(LatticeColours, SmallNegativeHuesExtrapolateTheRedSector) {
    fvector3d out[16];
    Get16ColorsShade(out, 0.0, 0.06, 128, 128, 0);
    EXPECT_EQ(out[0][0], 191.0f);
    EXPECT_EQ(out[0][1], 20.0f);
    EXPECT_EQ(out[0][2], 65.0f);
    EXPECT_EQ(out[8][0], 191.0f);
    EXPECT_EQ(out[8][1], 65.0f);
    EXPECT_EQ(out[8][2], 65.0f);
}

// Fault 2: a hue of −60 degrees or below is taken a turn higher (it was left
// undefined), so −90 degrees is 270; an extrapolated channel below 0 is 0,
// and NaN or huge hues give defined colours.
TEST(LatticeColours, HuesFromMinusSixtyDownTakeATurn) {
    fvector3d low[16], high[16];
    Get16ColorsShade(low, -0.25, 0.0, 220, 120, 10);
    Get16ColorsShade(high, 0.75, 0.0, 220, 120, 10);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(low[i][c], high[i][c]) << i;
    fvector3d out[16];
    Get16ColorsShade(out, 0.0, 1.0 / 6.0 - 1e-9, 255, 128, 0);  // A at −59 degrees, full saturation
    EXPECT_EQ(out[0][1], 0.0f);
    for (double hue : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300}) {
        Get16ColorsShade(out, hue, 0.1, 300, -5, 32767);
        for (auto& c : out)
            for (float v : c) EXPECT_TRUE(v >= 0.0f && v <= 255.0f) << hue;
    }
}

// P, H2 and H3 against their definitions, with 64-bit arithmetic and
// floor division, for negative indices and near ±2^31.
TEST(LatticeHashes, MatchTheirDefinitions) {
    NoiseTables nt;
    const KVtables* t = nt.t;
    auto P = [&](int64_t n) { return int64_t(t->perm[((n % 1024) + 1024) % 1024]); };
    auto shift9 = [](int64_t i) { return i >= 0 ? i / 512 : -((-i + 511) / 512); };
    auto H2 = [&](int64_t i, int64_t j) { return P(P(i) + shift9(i) + j); };
    auto H3 = [&](int64_t i, int64_t j, int64_t k) { return P(H2(i, j) + shift9(j) + k); };
    const int32_t values[] = {0, 1, -1, -512, -513, 1023, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1};
    for (int32_t i : values)
        for (int32_t j : values) {
            EXPECT_EQ(int64_t(lattice_P(t, i)), P(i)) << i;
            EXPECT_EQ(int64_t(lattice_H2(t, i, j)), H2(i, j)) << i << " " << j;
            for (int32_t k : {0, -7, INT32_MAX, INT32_MIN})
                EXPECT_EQ(int64_t(lattice_H3(t, i, j, k)), H3(i, j, k)) << i << " " << j << " " << k;
        }
}
