// Colour tables of the cell-pattern components.
#include <gtest/gtest.h>

#include <cmath>

#include "colour/colour_models.h"
#include "noise/cell_colour_cycles.h"

namespace {

// The cycle of p at position t, read through Get8ColorCycle's second colour.
void cycle_at(double p, double t, float out[3]) {
    float table[8][3];
    Get8ColorCycle(table, p, t, 0, 0);
    for (int n = 0; n < 3; ++n) out[n] = table[1][n];
}

void expect_colour(const float* got, const float* want, const char* what) {
    for (int n = 0; n < 3; ++n) EXPECT_EQ(got[n], want[n]) << what << " channel " << n;
}

TEST(CellColourCycles, TripleSharesFirstAndThirdColours) {
    // The last argument must not affect entries 0 and 2; entry 1 is not compared.
    for (double p : {0.0, 0.37, 0.8}) {
        float a[3][3], b[3][3];
        GetTripleFColorCycle(a, p, 0);
        GetTripleFColorCycle(b, p, 1);
        expect_colour(a[0], b[0], "first");
        expect_colour(a[2], b[2], "third");
        float third[3];
        // 0.6666, not two thirds: the comparison is exact, so even a slightly different position
        // could miss.
        cycle_at(p, 0.6666, third);
        expect_colour(a[2], third, "position");
    }
}

TEST(CellColourCycles, EightColoursAndGreys) {
    float t[8][3];
    Get8ColorCycle(t, 0.42, 0.0, 255.0, 0.3);
    // With a step of 0 the four colours share one position.
    for (int n = 1; n < 4; ++n) expect_colour(t[n], t[0], "step 0");
    // The greys start at (255 − range) × offset and rise by a third of the range. A range of 255
    // leaves no room for the offset 0.3, hence 0, 85, 170, 255.
    const float greys255[4] = {0, 85, 170, 255};
    for (int n = 0; n < 4; ++n)
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(t[4 + n][c], greys255[n]);
    Get8ColorCycle(t, 0.42, 0.1, 90.0, 0.5);
    // (255 − 90) × 0.5 = 82.5, then steps of 90 / 3 = 30.
    const float greys90[4] = {82.5f, 112.5f, 142.5f, 172.5f};
    for (int n = 0; n < 4; ++n)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(t[4 + n][c], greys90[n]);
}

TEST(CellColourCycles, SixteenColourRunsStartWhereTold) {
    float t[16][3];
    Get16ColorCycle(t, 0.6, 0.05, 1.25, 0.5, 1.75);
    // The first run starts at 0 without an argument of its own. Starts of 1.25 and 1.75 read as
    // 0.25 and 0.75, one cycle lower.
    const double starts[4] = {0.0, 0.25, 0.5, 0.75};
    for (int r = 0; r < 4; ++r) {
        float want[3];
        cycle_at(0.6, starts[r], want);
        expect_colour(t[4 * r], want, "run start");
        cycle_at(0.6, starts[r] + 0.05, want);
        expect_colour(t[4 * r + 1], want, "run step");
    }
    // A start of 2.5 reads 1.5: entry 15, the colour of entry 0.
    Get16ColorCycle(t, 0.6, 0.3, 2.5, 0.0, 0.0);
    // The step of 0.3 has no effect out there: the whole run shows one colour.
    for (int n = 4; n < 8; ++n) expect_colour(t[n], t[0], "beyond the end");
}

TEST(CellColourCycles, HslPathHuesStayInACircle) {
    auto hsl = [](double hue, double s, double l, float out[3]) {
        double rgb[3] = {0, 0, 0};
        doubleHSLtoRGB(hue, s, l, rgb);
        for (int n = 0; n < 3; ++n) out[n] = float(rgb[n]);
    };
    float t[4][3], want[3];
    // A phase of 0.5 leaves the path's first hue at 10.
    Get4ProcColorCycle(t, 0.5, HSLPath{10, 120, 200, -30, 5, -10});
    hsl(10, 200, 120, want);
    expect_colour(t[0], want, "first hue 10");
    // 10 − 30 = −20 wraps to 340; likewise 200 − 10 = 190 and 120 + 5 = 125.
    hsl(340, 190, 125, want);
    expect_colour(t[1], want, "second hue 340");
    // 360, huge and non-finite hues: a defined colour, as hue 0 where not finite.
    struct Case {
        float hue;
        double phase;
        // 0 asks for the colour of hue 0, −1 only for finite channels.
        double expected;
    } cases[] = {{360.0f, 0.0, 0.0}, {0.0f, 0.5, 0.0}, {0.0f, -1e300, -1.0}, {0.0f, NAN, 0.0}, {INFINITY, 0.0, 0.0}};
    for (const Case& c : cases) {
        float out[4][3];
        // A channel left unwritten stays NaN and fails the check below.
        for (auto& colour : out)
            for (float& ch : colour) ch = NAN;
        Get4ProcColorCycle(out, c.phase, HSLPath{c.hue, 128, 255, 45, 0, 0});
        for (auto& colour : out)
            for (float ch : colour) EXPECT_TRUE(std::isfinite(ch)) << c.hue << " " << c.phase;
        if (c.expected == 0.0) {
            hsl(0, 255, 128, want);
            expect_colour(out[0], want, "hue 0");
        }
    }
}

}  // namespace
