// " w Space Distorts #" and " Trees Structures #": the nine distortions at
// a point each, the smoothing joins, the mode labels from an untrusted p1,
// and the tree structure's pass-through and slider facts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/four_input/f43_components.h"
#include "four_input_fixture.h"

namespace {

// Checks the w space distortions at single points, along with the smoothing function and the mode
// labels, and then the tree structure component's pass-through and sliders. One table serves two
// components of different families, so its row order matters: the distortion rows come first and
// the test splits the table by a fixed count. The expected turns are computed from constants
// written out separately, not taken from the component.
constexpr double E = gINFINITY;
constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The turns of modes 5, 6, 7 and 8 written out at (x, y, z) = (1, 2, 3), w = 2, A = 0.5.
const double kTheta5 = 0.5 / 4 * 2 * std::atan(3.0 / 24);
// A·π/16·w = π/16 for A = 0.5 and w = 2. Modes 7 and 8 share this angle and differ only in the
// pair of axes they turn.
const double kTheta7 = 0.5 * kPi / 16 * 2;
// Mode 6 works on the distance from the y axis, √(1² + 3²), and its full turn w·π/16 leaves A out;
// A comes in afterwards as the share of the move that is applied.
const double kR6 = std::sqrt(10.0), kT6 = 2 * kPi / 16;
// The pair (y, r) = (2, 3.162) turned by π/8 becomes about (3.058, 2.156).
const double kY16 = kR6 * std::sin(kT6) + 2 * std::cos(kT6), kR16 = kR6 * std::cos(kT6) - 2 * std::sin(kT6);
// Relative change of the radius, about −0.318. Scaling x and z by 1 + A·kQ6 ≈ 0.841 keeps their
// direction around the y axis, giving x ≈ 0.841 and z ≈ 2.523.
const double kQ6 = (kR16 - kR6) / kR6;

// With A = 0.5 and w = 2 the shift A·w is 1. Mode 3 takes it off the radius: x = 3, z = 4 lie at
// 5, move to 4, and so scale by 4/5 to 2.4 and 3.2.
const ColourCase kCases[] = {
    {29, 0, 0.5, -1, {S, S, S, S}, {G(1), G(2), G(3), G(2)}, {1, 1, 3}, "mode 0 lowers y by A·w"},
    {29, 1, 0.5, -1, {S, S, S, S}, {G(1), G(2), G(0), G(2)}, {1 - 0.0078125, 1, 0}, "mode 1 at z = 0: a = 1/128"},
    {29, 2, 0.5, -1, {S, S, S, S}, {G(0), G(2), G(1), G(2)}, {0, 1, 1 - 0.0078125}, "mode 2 at x = 0: a = 1/128"},
    {29, 3, 0.5, -1, {S, S, S, S}, {G(0), G(2), G(0), G(2)}, {0, 2, 0}, "mode 3 on the y axis"},
    {29, 3, 0.5, -1, {S, S, S, S}, {{3, 3, 3}, G(2), {4, 4, 4}, G(2)}, {2.4, 2, 3.2}, "mode 3 pulls by A·w"},
    {29, 4, 0.5, -1, {S, S, S, S}, {G(0), G(0), G(2), G(4)}, {0, 0, 0}, "mode 4 onto the origin"},
    {29, 5, 0.5, -1, {S, S, S, S}, {G(1), G(2), G(3), G(2)},
     {1, 2 * std::cos(kTheta5) + 3 * std::sin(kTheta5), 3 * std::cos(kTheta5) - 2 * std::sin(kTheta5)}, "mode 5"},
    {29, 6, 0.5, -1, {S, S, S, S}, {G(1), G(2), G(3), G(2)}, {1 + 0.5 * kQ6, 2 + 0.5 * (kY16 - 2), 3 + 0.5 * 3 * kQ6}, "mode 6"},
    {29, 7, 0.5, -1, {S, S, S, S}, {G(1), G(2), G(3), G(2)},
     {1, 2 * std::cos(kTheta7) + 3 * std::sin(kTheta7), 3 * std::cos(kTheta7) - 2 * std::sin(kTheta7)}, "mode 7"},
    {29, 8, 0.5, -1, {S, S, S, S}, {G(1), G(2), G(3), G(2)},
     {std::cos(kTheta7) - 3 * std::sin(kTheta7), 2, std::sin(kTheta7) + 3 * std::cos(kTheta7)}, "mode 8"},
    {29, 9, 0.5, -1, {S, S, S, S}, {G(1), G(2), G(3), G(2)}, {1, 2, 3}, "mode 9 passes"},
    {29, -1, 0.5, -1, {S, S, S, S}, {G(1), G(2), G(3), G(2)}, {1, 2, 3}, "a negative mode passes"},
    {29, 1e300, 0.5, -1, {S, S, S, S}, {G(1), G(2), G(3), G(2)}, {1, 2, 3}, "a huge mode passes"},
    {29, kNaN, 0.5, -1, {S, S, S, S}, {G(1), G(2), G(3), G(2)}, {1, 1, 3}, "a NaN mode is mode 0"},
    {29, 0, 0.5, -1, {S, S, S, S}, {G(E), G(2), G(3), G(2)}, {E, E, E}, "empty x"},
    {29, 0, 0.5, -1, {S, S, S, S}, {G(1), G(2), G(3), G(E)}, {E, E, E}, "empty w"},
    {29, 0, 0.5, -1, {S, S, S, S}, {G(1), G(E), G(3), G(2)}, {1, E - 1, 3}, "an empty y is a value"},
    // Trees Structures
    {18, 0, 30, 10, {S, S, S, S}, {G(1), G(E), G(E), G(5)}, {1, E, E, 0}, "passes y and z, alpha 0"},
    {18, 0, 30, 10, {S, S, S, S}, {G(E), G(2), G(3), G(5)}, {E, E, E, E}, "empty x"},
    {18, 0, 30, 10, {S, S, S, S}, {G(1), G(2), G(3), G(E)}, {E, E, E, E}, "empty w"},
};

}  // namespace

TEST(F43WDisplaces, EachModeAtOnePoint) {
    // 17 is the number of distortion rows. Adding or removing one means changing it here and in
    // both places below, or rows reach the wrong component.
    expect_colour_cases(kF43, 3, kCases, 17);
    // These rows state a fourth output, the alpha, so four are compared.
    expect_colour_cases(kF44, 4, kCases + 17, std::size(kCases) - 17);
}

TEST(F43WDisplaces, SmoothingMeetsItsPiecesAtTheJoins) {
    struct Case {
        double v, sm;
    };
    // The values 1/64 and 0.9375 bound the stretch where the input comes back unchanged. Below it
    // the result levels off at 1/128 instead of 0; above it the curve bends to reach 1 at 1.0625
    // and stays there, passing 1 − 0.0625/4 = 0.984375 at v = 1.
    for (Case c : {Case{0, 0.0078125}, Case{1.0 / 64, 1.0 / 64}, Case{0.5, 0.5}, Case{0.9375, 0.9375},
                   Case{1.0, 1.0 - 0.0625 / 4}, Case{1.0625, 1.0}, Case{5, 1.0}}) {
        EXPECT_DOUBLE_EQ(f43_wdisplaces_smooth(c.v), c.sm) << c.v;
    }
    // Continuous at the joins: just below and at each meet.
    for (double j : {1.0 / 64, 0.9375, 1.0625})
        EXPECT_NEAR(f43_wdisplaces_smooth(std::nextafter(j, 0.0)), f43_wdisplaces_smooth(j), 1e-12) << j;
}

TEST(F43WDisplaces, TheModeNumberNamesItsLabelAndAnyOtherNumberReadsNoDistortion) {
    struct Case {
        double p1;
        const char* label;
    };
    FourInputNode n(kF43, 29);
    EXPECT_EQ(n.node->rangeClass[0], 4);  // a whole-number selector
    // The fraction is cut towards zero, so 5.9 names mode 5 and −0.5 still names mode 0.
    // Converting 1e300 or an infinity straight to an integer is undefined in C++, so the range has
    // to be checked first.
    for (Case c : {Case{0, "Shift y "}, Case{5.9, "Twist by z "}, Case{8, "Rotate xz "}, Case{kNaN, "Shift y "},
                   Case{9, "No distortion "}, Case{-0.5, "Shift y "}, Case{-1, "No distortion "},
                   Case{1e300, "No distortion "}, Case{-std::numeric_limits<double>::infinity(), "No distortion "}}) {
        // Written directly into params without n.set, so the label is asked for with the raw
        // number in place.
        n.node->params[0] = c.p1;
        EXPECT_EQ(n.label(kMsgParam1), c.label) << c.p1;
    }
}

TEST(F43WDisplaces, MessageEightPreparesK5AndK7) {
    FourInputNode n(kF43, 29);
    n.set(7, 1, -1);  // K7 = π/16: at w = 8 a quarter turn in y, z
    n.at(1, 1, 0, 8);
    // A tolerance is needed because the cosine of the rounded π/2 is a tiny non-zero number.
    EXPECT_NEAR(n.out(1), 0, 1e-15);
    EXPECT_NEAR(n.out(2), -1, 1e-15);
    // The same node changes mode and amount, so a value kept from the first setting would show up
    // here.
    n.set(5, 2, -1);  // K5 = 1/2
    n.at(0, 1, 0, 4);
    // At z = 0 the arctangent takes 0.25 rather than 0, so a small turn of about 0.0208 remains.
    const double t = 0.5 * 4 * std::atan(0.25 / 24);
    EXPECT_NEAR(n.out(1), std::cos(t), 1e-15);
    EXPECT_NEAR(n.out(2), -std::sin(t), 1e-15);
}

TEST(F44Trees, SlidersWholeNumbersAndTheDefaultBelowTheRange) {
    FourInputNode n(kF44, 18);
    EXPECT_EQ(n.node->rangeClass[0], 4);
    EXPECT_EQ(n.node->rangeClass[1], 3);  // a whole-number class on p2 with a maximum of 16 or more
    double a = 0, b = 0, c = 0;
    n.node->handler(n.node.get(), kMsgReadSliders, &a, &b, &c);
    // The figures fit a range of 2 to 20 with a default of 0: (0 − 2)/18 = −1/9. The slider
    // position is reported below 0, not clamped.
    EXPECT_NEAR(a, -1.0 / 9, 1e-15);
    EXPECT_NEAR(b, 25.0 / 115, 1e-15);
    EXPECT_NEAR(c, 10.0 / 60, 1e-15);
    a = 0.5, b = 0.5, c = 0.5;
    n.node->handler(n.node.get(), kMsgSetFromSliders, &a, &b, &c);
    EXPECT_EQ(n.node->params[0], 11);
    // The middle of 5 to 120 is 62.5, which is stored as the whole number 62.
    EXPECT_EQ(n.node->params[1], 62);
    EXPECT_EQ(n.node->params[2], 30);
}
