// Multi-vector items without a window: areas, bar painting with gap fill,
// bar shapes, colour bars, the disk pad, light directions and the
// lit-sphere pad's marks; degenerate areas and ranges do nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ui/toolkit/vector_pads.h"

namespace {
bool same(Rect a, Rect b) { return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right; }
// Takes v first and then h, the order of Point's own fields, so pt(50, 45) is 50 down and 45
// across. The casts are needed because braces don't accept a narrowing int.
Point pt(int v, int h) { return {int16_t(v), int16_t(h)}; }
}  // namespace

TEST(VectorPads, Areas) {
    Rect line{};
    // With 0 as the second argument the area is the item's rectangle less one pixel on each side.
    EXPECT_TRUE(same(multivector_area({0, 0, 100, 200}, 0, &line), Rect{1, 1, 99, 199}));
    // With 5 a strip for the line is cut off the bottom: the area now ends at 83 and the line runs
    // from 86 to 100, over the item's full width.
    EXPECT_TRUE(same(multivector_area({0, 0, 100, 200}, 5, &line), Rect{1, 1, 83, 199}));
    EXPECT_TRUE(same(line, Rect{86, 0, 100, 200}));
    // An item 2 pixels high loses one at the top and one at the bottom, which leaves height 0. The
    // line pointer may be null.
    EXPECT_FALSE(multivector_area_usable(multivector_area({0, 0, 2, 200}, 0, nullptr)));
}

TEST(VectorPads, IntegerBarsIndexValueAndClamps) {
    const Rect area{0, 0, 100, 160};  // 8 bars of 20 pixels, M = 100
    struct Case { Point p; int index, value; };
    // The index is h / 20, so 45 falls in bar 2. The value counts up from the bottom, 100 - v, one
    // unit a pixel here. Both are clamped, so a drag that leaves the area still gives a usable bar
    // and value.
    const Case cases[] = {
        {pt(50, 45), 2, 50},   {pt(120, 45), 2, 0},    // below the bottom: 0
        {pt(-30, 45), 2, 100}, {pt(50, -5), 0, 50},    // above the top: M; left: the first
        {pt(50, 400), 7, 50},  {pt(0, 159), 7, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(intbar_index(area, 8, c.p.h), c.index) << c.p.h;
        EXPECT_EQ(intbar_value(area, 100, c.p.v), c.value) << c.p.v;
    }
    EXPECT_TRUE(intbar_click_inside(area, pt(0, 0)));
    // The top and left edges belong to the area, the bottom and right edges do not: v 100 and h
    // 160 are already outside.
    EXPECT_FALSE(intbar_click_inside(area, pt(100, 10)));
    EXPECT_FALSE(intbar_click_inside(area, pt(10, 160)));
}

TEST(VectorPads, IntegerBarsFillTheGapOfAFastDrag) {
    const Rect area{0, 0, 100, 160};
    int16_t v[8] = {};
    // The -1 means that no bar has been set yet in this drag. The step keeps its state in these
    // two ints, so the same variables must be passed for the whole drag.
    int previous = -1, index = -1;
    bool changed = false;
    BarSpan span = intbars_step(v, 8, 100, area, pt(90, 25), &previous, &index, &changed);  // element 1 = 10
    EXPECT_EQ(span.first, 1);
    EXPECT_EQ(span.last, 1);
    EXPECT_TRUE(changed);
    // The pointer jumps from bar 1 to bar 6. The bars between are set on a straight line from 10
    // to 60, that is 10 more for each bar, while bars 0 and 7 stay as they were.
    span = intbars_step(v, 8, 100, area, pt(40, 125), &previous, &index, &changed);  // element 6 = 60
    EXPECT_EQ(index, 6);
    EXPECT_EQ(span.first, 1);
    EXPECT_EQ(span.last, 6);
    const int16_t expected[8] = {0, 10, 20, 30, 40, 50, 60, 0};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(v[k], expected[k]) << k;
    intbars_step(v, 8, 100, area, pt(40, 125), &previous, &index, &changed);
    EXPECT_FALSE(changed);  // the same value again
    // M below 1, or an area without height: nothing.
    int16_t w[2] = {5, 5};
    // Starts a new drag; otherwise the 6 left by the last one would be taken as an earlier bar of
    // this two-bar array.
    previous = -1;
    span = intbars_step(w, 2, 0, area, pt(10, 10), &previous, &index, &changed);
    // A span whose first is greater than its last is the empty one, so a loop from first to last
    // does nothing.
    EXPECT_GT(span.first, span.last);
    span = intbars_step(w, 2, 100, Rect{10, 0, 10, 160}, pt(10, 10), &previous, &index, &changed);
    EXPECT_GT(span.first, span.last);
    EXPECT_EQ(w[0], 5);
}

TEST(VectorPads, RealBars) {
    // The area is 1024 high and 40 wide, so each of the 4 bars is 10 wide and values are the
    // height above the bottom as a fraction: v 768 gives 256 / 1024 = 0.25.
    const Rect area{0, 0, 1024, 40};
    double v[4] = {0, 0, 0, 0};
    int previous = -1, index = -1;
    realbars_step(v, 4, area, pt(768, 5), &previous, &index);
    // From bar 0 at 0.25 to bar 3 at 1.0, the two bars skipped get 0.5 and 0.75.
    realbars_step(v, 4, area, pt(0, 35), &previous, &index);
    EXPECT_EQ(index, 3);
    EXPECT_DOUBLE_EQ(v[0], 0.25);
    EXPECT_DOUBLE_EQ(v[1], 0.5);
    EXPECT_DOUBLE_EQ(v[2], 0.75);
    EXPECT_DOUBLE_EQ(v[3], 1.0);
}

TEST(VectorPads, BarShapes) {
    const Rect area{10, 0, 110, 160};
    // The value runs to 1023 here. Bar 2 of 8 starts at 2 × 20 = 40 and is 19 wide, one pixel less
    // than its share, which keeps neighbours apart.
    BarShape s = bar_shape(area, 1023, 2, 8);
    EXPECT_DOUBLE_EQ(s.x, 40);
    EXPECT_DOUBLE_EQ(s.width, 19);
    EXPECT_DOUBLE_EQ(s.bottom, 109.5);
    EXPECT_DOUBLE_EQ(s.top, 10);  // a full bar stops at the area's top
    // Value 0 puts the top on the bottom, at 109.5, so the bar has no height.
    s = bar_shape(area, 0, 0, 8);
    EXPECT_DOUBLE_EQ(s.top, 109.5);
    // Three pixels shared by 8 bars is less than one each, and taking off the gap would make the
    // width negative.
    s = bar_shape(Rect{0, 0, 10, 3}, 512, 1, 8);
    EXPECT_DOUBLE_EQ(s.width, 1);  // at least one pixel
    const int divisions[] = {0, 0, 0, 4, 4, 4, 4, 8, 8};
    for (int scheme = 0; scheme <= 8; ++scheme) EXPECT_EQ(bar_guide_divisions(scheme), divisions[scheme]);
}

TEST(VectorPads, ColourBars) {
    int16_t bars[3];
    // A colour byte is multiplied by 4 to reach the bar's range: 255 gives 1020 and 128 gives 512.
    // The first byte, alpha, has no bar.
    colour_bar_values(normalcolor{9, 255, 0, 128}, bars);
    EXPECT_EQ(bars[0], 1020);
    EXPECT_EQ(bars[2], 512);
    normalcolor c{9, 0, 0, 0};
    const int16_t wild[3] = {-40, 2000, 1023};
    // The way back divides by 4: 2000 would give 500 and is held at 255, and 1023 gives 255. Alpha
    // keeps its 9.
    colour_bar_bytes(wild, &c);
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.green, 255);  // clamped to a byte, not wrapped
    EXPECT_EQ(c.blue, 255);
    EXPECT_EQ(c.alpha, 9);
    float rgba[4];
    const float expected[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The fourth index shows that the colours repeat after three: 3 is red again.
    for (short i = 0; i < 4; ++i) {
        RGBArrayColorProc(nullptr, rgba, i, nullptr);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(rgba[k], expected[i % 3][k]);
        EXPECT_EQ(rgba[3], 1);
    }
}

TEST(VectorPads, DiskPad) {
    const Rect area{0, 0, 100, 100};  // centre (50, 50), half-width 50
    struct Case { Point p; float x, y; };
    // Right is positive x and up is positive y, though v grows downwards. The rim stands for
    // length 2, so h 75 is 25 / 50 × 2 = 1.
    const Case cases[] = {
        {pt(50, 100), 2, 0}, {pt(50, 75), 1, 0}, {pt(50, 50), 0, 0},
        {pt(0, 50), 0, 2},   {pt(50, -400), -2, 0},  // beyond the rim: kept in the disk
    };
    for (const Case& c : cases) {
        // The 9s are marks: they show whether the call wrote its result.
        float v[2] = {9, 9};
        ASSERT_TRUE(disk_vector(area, c.p, 2.0, v));
        EXPECT_NEAR(v[0], c.x, 1e-6) << c.p.h;
        EXPECT_NEAR(v[1], c.y, 1e-6);
    }
    float v[2] = {9, 9};
    EXPECT_FALSE(disk_vector(Rect{0, 5, 100, 5}, pt(1, 1), 2.0, v));  // width 0: nothing
    EXPECT_EQ(v[0], 9);
    double x, y;
    const float full[2] = {2, 0};
    // The vector of length 2 at 25 pixels a unit reaches 50 pixels, and the arm is drawn to 0.85
    // of that, x = 92.5.
    disk_arm_end(pt(50, 50), 25.0, full, &x, &y);
    EXPECT_DOUBLE_EQ(x, 50 + 0.85 * 50);
    const float bad[2] = {NAN, 1};
    // A component that is not a number leaves the arm's end at the centre, so no NaN gets into the
    // drawing coordinates.
    disk_arm_end(pt(50, 50), 25.0, bad, &x, &y);
    EXPECT_DOUBLE_EQ(x, 50);
}

TEST(VectorPads, PointerOffsetToDirection) {
    float v[3] = {5, 5, 5};
    // No offset points straight at the viewer, (0, 0, 1).
    uDXDY2Vector(0, 0, v, 40, false);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[2], 1);
    uDXDY2Vector(80, 0, v, 40, false);  // two radii: flat
    EXPECT_NEAR(v[0], 1, 1e-6);
    EXPECT_NEAR(v[2], 0, 1e-6);
    // Half the radius tilts the direction by half of 90 degrees, hence the sine of 45. An offset
    // past the radius stays at 90, as the 80 above shows.
    uDXDY2Vector(0, 20, v, 40, false);  // pointer above the centre: y negative
    EXPECT_NEAR(v[1], -std::sin(std::numbers::pi / 4), 1e-6);
    float o[3] = {0, 0, 1};
    // The old direction (0, 0, 1) keeps four fifths and the new one (1, 0, 0) adds one fifth. The
    // sum (0.2, 0, 0.8) is not brought back to length 1.
    uDXDY2Vector(80, 0, o, 40, true);  // Option: a fifth of the way
    EXPECT_NEAR(o[0], 0.2, 1e-6);
    EXPECT_NEAR(o[2], 0.8, 1e-6);
    float z[3] = {1, 2, 3};
    uDXDY2Vector(3, 4, z, 0, false);  // no radius: untouched
    EXPECT_EQ(z[0], 1);
}

TEST(VectorPads, LitSpherePad) {
    const Point c = pt(50, 50);
    struct Case { Point click; LitSpherePart part; };
    // The corners lie about 68 pixels from the centre, outside the radius of 40. Top right is
    // colour, bottom right brillance, top left specular, and bottom left has no mark.
    const Case cases[] = {
        {pt(50, 50), LitSpherePart::Sphere},   {pt(2, 98), LitSpherePart::Colour},
        {pt(98, 98), LitSpherePart::Brillance}, {pt(2, 2), LitSpherePart::Specular},
        {pt(98, 2), LitSpherePart::None},
    };
    for (const Case& k : cases) EXPECT_EQ(lit_sphere_part(k.click, c, 40), k.part) << k.click.v << "," << k.click.h;
    // The arguments are the value at the start, the v at the start and the v now. Moving 32 pixels
    // up takes 10 to 20; long drags stop at 1 and 40, and a NaN start gives the lower limit.
    EXPECT_DOUBLE_EQ(brillance_drag(10, 100, 68), 20);
    EXPECT_DOUBLE_EQ(brillance_drag(10, 100, 300), 1);
    EXPECT_DOUBLE_EQ(brillance_drag(10, 100, -900), 40);
    EXPECT_DOUBLE_EQ(brillance_drag(NAN, 0, 0), 1);
    // Upwards raises this value too, but the limits are 0 and 1. Moving 32 pixels down takes 0.5
    // to 0.25.
    EXPECT_DOUBLE_EQ(specular_drag(0.5, 100, 36), 1);
    EXPECT_DOUBLE_EQ(specular_drag(0.5, 100, 132), 0.25);
    EXPECT_DOUBLE_EQ(specular_drag(NAN, 100, 300), 0);
}
