// The f11 steps, pulses, noises and random values: the pulse levels, what
// message 8 prepares, the edge cases of the component descriptions and the
// faults mended (each named where it is tested).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/one_input/cell_hash.h"
#include "components/one_input/pulse_levels.h"
#include "components/shared/work_values.h"
#include "engine/core/world.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"
#include "one_input_fixture.h"

namespace {


constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Expected values are built from the node's own tables through the same hash the components use,
// so the tests hold for whatever numbers the tables contain. The callers centre the result
// themselves, for example h / 512 − 1, where a hash of 512 becomes 0.
double h(OneInputNode& n, int32_t i) { return cell_hash(&n.world->tables, i); }
// The pointer comes without a length, so callers mask an index with 1023, or with a smaller mask,
// before they use it.
const uint32_t* perm(OneInputNode& n) { return n.world->tables.perm; }

// Sets up the lane octave settings the render gives every lane.
void default_octaves(OneInputNode& n, double pixelScale) {
    // The driver calls in the fractal test read these settings from lane 0, and so does the node,
    // so this has to run before either is evaluated. The lane just points at the world's tables
    // and does not own them.
    for (LaneRecord& lane : n.world->lanes) {
        lane.fractal.octaves = 16;
        lane.fractal.tables = &n.world->tables;
        Korvane_DefaultFractGlobals(&lane.fractal);
        lane.pixelScale = pixelScale;
    }
}

}  // namespace

TEST(F11Pulses, FixedLevelsOverCellsNegativeOnesIncluded) {
    // Entry k of level belongs to cell k − 4, so the first four entries are the negative cells.
    // They check that a pattern carries on unbroken below 0: Saw gives −1 at cell −4 just as at
    // cell 0, with no mirroring around zero.
    struct Case {
        PulseProc P;
        const char* name;
        double level[8];  // cells −4 .. 3
    } cases[] = {
        {TW_pulsA, "A", {-1, 1, -1, 1, -1, 1, -1, 1}},
        {TW_pulsB, "B", {0, 1, 0, -1, 0, 1, 0, -1}},
        {TW_pulsSaw, "Saw", {-1, -0.33333333, 0.33333333, 1, -1, -0.33333333, 0.33333333, 1}},
        {TW_pulsC, "C", {-1, 0, 0, 0, 1, 0, 0, 0}},
        {TW_pulsSP, "SP",
         {-0.06666666666666667, -0.06666666666666667, -0.06666666666666667, -0.06666666666666667, 1,
          -0.06666666666666667, -0.06666666666666667, -0.06666666666666667}},
        {TW_pulsAlt, "Alt", {-0.5, -0.25, -0.5, -0.5, -0.5, -0.25, -0.5, -0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed pulses get no tables and an x of 0, since their level follows from the cell
        // number alone.
        for (int32_t i = -4; i < 4; ++i) EXPECT_EQ(c.P(nullptr, i, 0.0), c.level[i + 4]) << "cell " << i;
    }
    // Alt's high run: cells 8, 9, 10 of every 16, −8 .. −6 too.
    for (int32_t i : {8, 9, 10, -8, -7, -6}) EXPECT_EQ(TW_pulsAlt(nullptr, i, 0.0), 1.0) << i;
    // These cells check the period beyond the eight listed ones. Cell 13 is −3 moved by 16 and
    // gives Alt's −0.25 again, −16 is 0 moved by 16 and gives SP's peak, and −12 is −4 moved by 8
    // and gives C's −1.
    EXPECT_EQ(TW_pulsAlt(nullptr, 13, 0.0), -0.25);
    EXPECT_EQ(TW_pulsSP(nullptr, -16, 0.0), 1.0);
    EXPECT_EQ(TW_pulsC(nullptr, -12, 0.0), -1.0);
}

TEST(F11Pulses, RandomLevelsFollowThePermutation) {
    OneInputNode n(kF11, 56);
    const KVtables* t = &n.world->tables;
    const uint32_t* p = perm(n);
    // The list has negative cells, cells on both sides of a group border and both ends of the
    // 32-bit range. Masks and arithmetic shifts keep the negative ones in step: −9 & 7 is 7, and
    // −9 >> 3 is −2, which masks to 1022.
    for (int32_t i : {-1025, -9, -8, -1, 0, 5, 1023, 70000, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TW_pulsRPeriodic8(t, i, 0.0), p[p[i & 7] & 1023] / 512.0 - 1.0);
        EXPECT_EQ(TW_pulsRPeriodic16(t, i, 0.0), p[p[i & 15] & 1023] / 512.0 - 1.0);
        EXPECT_EQ(TW_pulsRnd(t, i, 0.0), h(n, i) / 512.0 - 1.0);
        // The choice r depends on i >> 3 and higher bits, so all eight cells of a group share it.
        // Without the i >> 11 term the choices would repeat every 8192 cells. The cast makes the
        // sum unsigned, so a negative cell wraps before the mask.
        const uint32_t r = p[(uint32_t(i >> 11) + p[(i >> 3) & 1023]) & 1023] & 7;
        // The choice sets how wide a step is: one cell, two, four or eight. For cell 5 the eight
        // entries are 5, 4, 4, 4, 4, 4, 0, 0.
        const double step[] = {double(i), double(i & ~1), double(i & ~1), double(i & ~3),
                               double(i & ~3), double(i & ~3), double(i & ~7), double(i & ~7)};
        EXPECT_EQ(TW_pulsRStep(t, i, 0.0), step[r]);
        // Here some steps are shifted as well, and choice 7 returns the x argument itself. For
        // cell 5 the entries are 5, 0, 4, 4.37, 2.85, 4, 5.37 and 123.25.
        const double stepB[] = {double(i),          double(i & ~7),  double(i & ~1), (i & ~1) + 0.37,
                                (i & ~3) - 1.15, double(i & ~3), (i & ~3) + 1.37, 123.25};
        EXPECT_EQ(TW_pulsRStepB(t, i, 123.25), stepB[r]);
        const uint32_t a = p[(i >> 2) & 1023];
        // The value is made signed because 512 is subtracted from it below; as an unsigned number
        // anything under 512 would wrap to a huge offset.
        const int32_t v = int32_t(p[(uint32_t(i >> 10) + a) & 1023]);
        const double c = (i & ~3) + (v - 512) / 256.0;
        const double alt = (i & ~1) + 0.5 * (v - 512) / 256.0;
        // An even v keeps the four-cell step, an odd one takes the lower of the two candidates.
        // With v = 513, cell 5 compares 4 + 1/256 with 4 + 0.5/256 and takes the second, while
        // cell 6 compares 4 + 1/256 with 6 + 0.5/256 and takes the first.
        EXPECT_EQ(TW_pulsRStepC(t, i, 0.0), v % 2 == 0 ? c : std::min(c, alt));
    }
}

// What message 8 writes back and prepares.
TEST(F11StepsNoises, MessageEightPrepares) {
    {
        // Random: a negative Frequency turns positive, and the slider shows it.
        OneInputNode n(kF11, 5);
        n.set(1, -4, 0);
        EXPECT_EQ(n.node->params[1], 4.0);
        double a = 0, b = 0, c = 0;
        SendHandlerMessage(n.node.get(), kMsgReadSliders, &a, &b, &c);
        // Frequency runs from 0 to 16, so the corrected value 4 reads back as 4/16.
        EXPECT_EQ(b, 0.25);
    }
    {
        // Quantize raises Smoothing and the keyframe Frequencies to at least 0.
        OneInputNode n(kF11, 32);
        // The keyframe values have to be in place before set, which is what triggers the
        // preparation. The first index is the keyframe and the second the parameter, so [3][0] is
        // a Frequency and [4][2] a Smoothing.
        n.node->keyParams[3][0] = -2;
        n.node->keyParams[15][0] = kNaN;
        n.node->keyParams[4][2] = -1;  // not a Frequency: left alone
        n.set(1, 1, -0.5);
        EXPECT_EQ(n.node->params[2], 0.0);
        EXPECT_EQ(n.node->keyParams[3][0], 0.0);
        EXPECT_EQ(n.node->keyParams[15][0], 0.0);
        EXPECT_EQ(n.node->keyParams[4][2], -1.0);
    }
    {
        // Tech Waves #: the procedure by m/3 and S by m mod 3; −1 and 27 up are TW_pulsA, S = 8.
        struct Case {
            // The number is cut to a whole one first: 9.9 becomes 9, so 9/3 = 3 selects TW_pulsC
            // and 9 mod 3 = 0 gives S = 8. 65536 + 4 acts like 4, which is TW_pulsB with S = 4.
            // 1e12 and NaN end up at the fallback.
            double p1;
            PulseProc P;
            double S;
        } cases[] = {{0, TW_pulsA, 8},         {1, TW_pulsA, 4},          {5, TW_pulsB, 2},     {9.9, TW_pulsC, 8},
                     {14, TW_pulsSP, 2},       {17, TW_pulsAlt, 2},       {18, TW_pulsRPeriodic8, 8},
                     {22, TW_pulsRPeriodic16, 4}, {26, TW_pulsRnd, 2},    {27, TW_pulsA, 8},    {-1, TW_pulsA, 8},
                     {65536 + 4, TW_pulsB, 4}, {1e12, TW_pulsA, 8},       {kNaN, TW_pulsA, 8}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.p1);
            OneInputNode n(kF11, 56);
            n.set(c.p1, 2, 1);
            EXPECT_EQ(reinterpret_cast<PulseProc>(n.node->procSlot), c.P);
            EXPECT_EQ(work_values(n.node.get()).k[1], c.S);
        }
    }
}

TEST(F11StepsNoises, TechWavesAndVariableStepsLabels) {
    struct Case {
        short id;
        double p1;
        const char* label;
    } cases[] = {
        {56, 0, " Square sharp #"},     {56, 4, " Pulse med #"},       {56, 8, " Saw steps soft #"},
        {56, 26, " Random soft #"},     {56, 27, " sharp #"},          {56, -1, " sharp #"},
        {57, 0, " Random Steps hard #"}, {57, 5, " Random Steps B soft #"}, {57, 7, " Randomized Steps C soft #"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        OneInputNode n(kF11, c.id);
        // The parameter is written without message 8, so the label has to come from the parameter
        // itself and not from the prepared procedure. Modes 27 and −1 have no wave name, which
        // leaves just the sharpness.
        n.node->params[0] = c.p1;
        EXPECT_EQ(n.label(kMsgParam1), c.label);
    }
    // Any other style leaves the label buffer as it was.
    OneInputNode n(kF11, 57);
    // Asking for the name first puts a known text into the buffer, which the last check then
    // expects to find unchanged.
    n.label(kMsgName);
    n.node->params[0] = 8;
    EXPECT_EQ(n.label(kMsgParam1), " Variable Steps #");
}

// The edge cases of the component descriptions, and the faults mended.
TEST(F11StepsNoises, EdgeCases) {
    OneInputNode probe(kF11, 5);
    // The hash is read from a separate node, so the exact comparison in the first case relies on
    // every new node getting the same tables.
    const double h3 = h(probe, 3);
    // Tech Waves rises from its own cell's level to the next cell's within the first 1/S of the
    // cell. In mode 2, S is 2, so x = 0.2 gives t = 0.4 and t²·(3 − 2t) = 0.352. At −0.5 the riser
    // of cell −1 is over, so the level is that of cell 0, −1 times Amplitude 3. Quantize at
    // Frequency 0.125 floors 2.7·0.125 = 0.3375 to 0.
    struct Case {
        const char* what;
        short id;
        double p1, p2, p3;
        double x;
        double expected;
        double tolerance;
    } cases[] = {
        {"Random at a whole x", 5, 1, 1, 0, 3.0, (h3 - 511.5) / 512, 0},
        {"Quantize 2.7", 32, 1, 1, 0, 2.7, 2, 0},
        {"Quantize −2.3", 32, 1, 1, 0, -2.3, -3, 0},
        {"Quantize 2.7, Amount 0.5", 32, 1, 0.5, 0, 2.7, 2.35, 1e-15},
        {"Tech Waves mode 0 after its 1/8 riser", 56, 0, 1, 1, 0.2, 1, 0},
        {"Tech Waves mode 0 on its riser", 56, 0, 1, 1, 0.0625, -1 + 2 * 0.5, 1e-15},
        {"Tech Waves mode 2 still rising at 0.2", 56, 2, 1, 1, 0.2, -1 + 2 * (0.16 * 2.2), 1e-15},
        {"Tech Waves mode 2 at half the cell", 56, 2, 1, 1, 0.5, 1, 0},
        {"Tech Waves below 0", 56, 0, 3, 1, -0.5, -3, 0},
        // Fault: Frequency 0 made A = ∞ and the output NaN; no steps instead.
        {"Variable Steps at Frequency 0", 57, 2, 1, 0, 0.7, 0, 0},
        // Fault: Frequency 0 (and NaN) divided by 0; the slider's low end instead.
        {"Quantize at Frequency 0 is at 0.125", 32, 0, 1, 0, 2.7, 0, 0},
        {"Quantize at Frequency NaN is at 0.125", 32, kNaN, 1, 0, 2.7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneInputNode n(kF11, c.id);
        n.set(c.p1, c.p2, c.p3);
        const double y = n.at(c.x);
        // A tolerance of 0 asks for the exact double.
        if (c.tolerance == 0)
            EXPECT_EQ(y, c.expected);
        else
            EXPECT_NEAR(y, c.expected, c.tolerance);
    }
}

TEST(F11StepsNoises, RandomIsContinuousAcrossWholeX) {
    OneInputNode n(kF11, 5);
    n.set(1, 1, 0);
    for (double x : {-2.0, 0.0, 3.0, 17.0}) {
        SCOPED_TRACE(x);
        // Just below a whole x the sample falls in the previous cell, so this compares the end of
        // one cell with the start of the next; a jump there would exceed the tolerance.
        EXPECT_NEAR(n.at(x - 1e-9), n.at(x), 1e-9);
        EXPECT_NEAR(n.at(x + 1e-9), n.at(x), 1e-9);
    }
}

TEST(F11StepsNoises, DiscreteRandomIsConstantOverEachCell) {
    OneInputNode n(kF11, 41);
    n.set(4, 2, 0.3);
    for (int i = -3; i < 3; ++i) {
        // Cell i covers the x for which 2x + 0.3 lies between i and i + 1. For i = 0 that is −0.15
        // to 0.35. The samples stay 1e-9 away from the borders, where rounding could put them in
        // either cell.
        const double start = (i - 0.3) / 2, end = (i + 1 - 0.3) / 2;
        const double level = n.at(start + 1e-9);
        EXPECT_EQ(level, 4.0 / 512 * (h(n, i) - 512)) << i;
        EXPECT_EQ(n.at(start + 0.2), level) << i;
        EXPECT_EQ(n.at(end - 1e-9), level) << i;
        EXPECT_NE(n.at(end + 1e-9), level) << i;
    }
}

// Where the step choice of a cell is 7, TW_pulsRStepB follows x: a ramp.
TEST(F11StepsNoises, VariableStepsBFollowsXWhereTheChoiceIsSeven) {
    OneInputNode n(kF11, 57);
    const uint32_t* p = perm(n);
    int32_t cell = -1;
    // A cell at the end of its group of eight is skipped, because the next cell would then have
    // its own choice. Inside the group both share choice 7, so the riser runs between two equal
    // values and the ramp stays exact at 0.1 too.
    for (int32_t i = 0; i < 4096 && cell < 0; ++i)
        if (i % 8 != 7 && (p[(uint32_t(i >> 11) + p[(i >> 3) & 1023]) & 1023] & 7) == 7) cell = i;
    ASSERT_GE(cell, 0);
    n.set(3, 2, 1);  // style 3: TW_pulsRStepB, S = 4; A = 2
    for (double f : {0.1, 0.5, 0.9}) EXPECT_EQ(n.at(cell + f), 2 * (cell + f)) << f;
}

TEST(F11StepsNoises, FractalSumsCallTheDriverWithTheLaneSettings) {
    // One scale lies below the limit of 1 used for Multi Perlin noise and one far above it, so the
    // minimum is taken from either side.
    for (double scale : {0.5, 100.0}) {
        SCOPED_TRACE(scale);
        {
            OneInputNode n(kF11, 35);
            default_octaves(n, scale);
            n.set(4, -3, 0.25);
            fractalsinfos* fi = &n.world->lanes[0].fractal;
            for (double x : {-1.3, 0.0, 2.71}) {
                // Frequency −3 reaches the driver as 3/4, so its sign is dropped. The pixel scale
                // is passed on unclamped here.
                const double expected = fractal1D_procptr(fi, frandom1D_balanced, x, 0.75, scale, 4.0 / 256, 0.25, 0.5);
                EXPECT_EQ(n.at(x), expected) << x;
            }
        }
        {
            // 1 octave at Frequency 4, mode 0: K3 = 1, K2 = 1, the limit at most 1.
            OneInputNode n(kF11, 44);
            default_octaves(n, scale);
            n.set(4, 1, 4);
            fractalsinfos* fi = &n.world->lanes[0].fractal;
            for (double x : {-1.3, 0.0, 2.71}) {
                const double expected = fractal1D_procptr(fi, fPerlinNoise1D, x, 1.0, std::min(scale, 1.0), 4.0 / 80, 0.0, 0.5);
                EXPECT_EQ(n.at(x), expected) << x;
            }
            // Wavelength mode: Frequency 2 is 1/100, up to 4 octaves.
            n.node->optionMode = 1;
            // The mode has to be set before this call, because the preparation it triggers depends
            // on it. The limit is octaves times frequency, 4 · 0.01 = 0.04, which is below both
            // scales.
            n.set(4, 4, 2);
            for (double x : {-1.3, 2.71}) {
                const double expected = fractal1D_procptr(fi, fPerlinNoise1D, x, 0.01, std::min(scale, 0.04), 0.05, 0.0, 0.5);
                EXPECT_EQ(n.at(x), expected) << x;
            }
        }
    }
}

TEST(F11StepsNoises, MultiPerlinFrequencySliderFollowsTheMode) {
    OneInputNode n(kF11, 44);
    for (uint8_t mode : {0, 1}) {
        n.node->optionMode = mode;
        double min[kParams], max[kParams];
        arb_findparamrange(n.node.get(), min, max);
        EXPECT_EQ(min[2], 0.0);
        EXPECT_EQ(max[2], mode == 0 ? 32.0 : 100.0);
        n.node->params[2] = 25;
        double a = 0, b = 0, c = 0;
        SendHandlerMessage(n.node.get(), kMsgReadSliders, &a, &b, &c);
        EXPECT_EQ(c, mode == 0 ? 25.0 / 32 : 0.25);
    }
}

TEST(F11StepsNoises, PeriodicRandomConvertsVersionsUpToFifteen) {
    // The versions lie on both sides of the limit. In 14 and 15 a Frequency of 2 becomes π and a
    // keyframe's 3 becomes 3π/2; in 16 both stay as they are.
    for (int16_t version : {14, 15, 16}) {
        SCOPED_TRACE(version);
        OneInputNode n(kF11, 37);
        n.world->version = version;
        n.node->params[0] = 2;
        for (auto& key : n.node->keyParams) key[0] = 3;
        SendHandlerMessage(n.node.get(), kMsgConvert);
        const double f = version <= 15 ? kPi / 2 : 1.0;
        EXPECT_EQ(n.node->params[0], 2 * f);
        EXPECT_EQ(n.node->keyParams[9][0], 3 * f);
    }
}

TEST(F11StepsNoises, PeriodicRandomRepeatsEveryPeriod) {
    OneInputNode n(kF11, 37);
    n.set(2 * kPi, 0.5, 4);  // period 1
    for (double x : {0.1, 0.37, 0.8}) EXPECT_NEAR(n.at(x), n.at(x + 3), 1e-9) << x;
}

// Fault: a cell plus a constant overflowed 32 bits at the top cell (Random,
// Smooth Steps, the pulses' next cell); it wraps to the bottom cell.
TEST(F11StepsNoises, TheTopCellWrapsToTheBottomOne) {
    // This double is exact: cell INT32_MAX, halfway to its neighbour. The weight at the middle is
    // 0.5, so the result is the mean of the top and bottom cells' hashes, rescaled.
    const double top = 2147483647.5;
    {
        OneInputNode n(kF11, 5);
        n.set(1, 1, 0);
        const double expected = (h(n, INT32_MAX) + (h(n, INT32_MIN) - h(n, INT32_MAX)) * 0.5 - 511.5) / 512;
        EXPECT_EQ(n.at(top), expected);
    }
    EXPECT_EQ(next_cell(INT32_MAX), INT32_MIN);
    EXPECT_EQ(next_cell(INT32_MAX - 772, 773), INT32_MIN);
    EXPECT_EQ(next_cell(-5, 3), -2);
    for (short id : {45, 56, 57}) {
        SCOPED_TRACE(id);
        OneInputNode n(kF11, id);
        n.set(id == 45 ? 0.9 : 1, 1, 1);
        // These x lie in the top cell, just below the bottom one and well outside 32 bits on both
        // sides. Just a finite result is required, not a particular value.
        for (double x : {top, -top - 1, 3e9, -3e9}) EXPECT_TRUE(std::isfinite(n.at(x))) << x;
    }
}

// Fault: Frequency 0 or NaN (below the slider's low end) divided by 0.
TEST(F11StepsNoises, SmoothStepsTakesTheLowestFrequencyForZero) {
    OneInputNode n(kF11, 45);
    n.set(0.9, 1, 0.0625);
    const double low = n.at(1.3);
    for (double f : {0.0, kNaN, 0.01}) {
        n.set(0.9, 1, f);
        EXPECT_EQ(n.at(1.3), low) << f;
    }
    n.set(0.9, 1, -0.01);
    n.node->params[2] = -0.0625;
    // The comma runs set before the sample is taken. A small negative Frequency is expected to
    // move out to −0.0625, so the sign is kept while the size is raised to the slider's low end.
    const double negative = (n.set(0.9, 1, -0.0625), n.at(1.3));
    n.set(0.9, 1, -0.01);
    EXPECT_EQ(n.at(1.3), negative);
}
