// Colour items without a window: pop-up geometry and band stops, the
// opacity drag, floats through bytes, picking, squares and grid tracking.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/toolkit/colour_popup_model.h"

namespace {
bool same(Rect a, Rect b) { return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right; }
bool same(normalcolor a, normalcolor b) {
    return a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue;
}
}  // namespace

TEST(ColourPopUpModel, GeometryAroundThePicture) {
    const ColourPopUpGeometry g = colour_popup_geometry(100, 60);
    EXPECT_EQ(g.window.h, 134);
    EXPECT_EQ(g.window.v, 94);
    EXPECT_EQ(g.picture.h, 1);
    EXPECT_EQ(g.picture.v, 11);
    EXPECT_TRUE(same(g.bands[0], Rect{1, 1, 11, 100}));
    EXPECT_TRUE(same(g.bands[1], Rect{72, 1, 82, 100}));
    EXPECT_TRUE(same(g.bands[2], Rect{83, 1, 93, 100}));
    EXPECT_TRUE(same(g.columns[0], Rect{1, 101, 93, 111}));
    EXPECT_TRUE(same(g.columns[2], Rect{1, 123, 93, 133}));
    // A missing picture: the margins alone, bands and columns still there.
    const ColourPopUpGeometry m = colour_popup_geometry(0, 0);
    EXPECT_EQ(m.window.h, 34);
    EXPECT_TRUE(same(m.columns[0], Rect{1, 1, 33, 11}));
}

TEST(ColourPopUpModel, BandAndColumnStops) {
    const normalcolor c{200, 90, 30, 240};
    const ColourPopUpStops s = colour_popup_stops(c);
    EXPECT_TRUE(same(s.bands[0][0], gBlack));
    EXPECT_TRUE(same(s.bands[0][2], gWhite));
    EXPECT_TRUE(same(s.bands[1][2], normalcolor{255, 120, 120, 120}));  // (90 + 30 + 240) / 3
    EXPECT_FALSE(same(s.bands[2][0], s.bands[2][2]));                   // hue turned both ways
    EXPECT_TRUE(same(s.columns[0][0], normalcolor{255, 0, 30, 240}));
    EXPECT_TRUE(same(s.columns[1][2], normalcolor{255, 90, 255, 240}));
    EXPECT_TRUE(same(s.columns[2][1], normalcolor{255, 90, 30, 240}));
}

TEST(ColourPopUpModel, OpacityDrag) {
    struct Case { uint8_t start; int click, pointer; uint8_t alpha; int percent; };
    const Case cases[] = {
        {64, 100, 36, 191, 75},   // 0.25 up 64 pixels: 0.75
        {64, 100, 200, 0, 0},     // down past the start clamps at 0
        {200, 100, -100, 255, 100},
        {0, 50, 50, 0, 0},
        {255, 50, 50, 255, 100},
    };
    for (const Case& c : cases) {
        const OpacityDrag d = opacity_drag(c.start, c.click, c.pointer);
        EXPECT_EQ(d.alpha, c.alpha) << int(c.start) << " " << c.pointer;
        EXPECT_EQ(d.percent, c.percent);
    }
}

TEST(ColourPopUpModel, FloatsThroughBytes) {
    const float in[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    float out[4];
    colour_to_floats(colour_of_floats(in), out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
    struct Case { float f; uint8_t byte; };
    const Case cases[] = {{NAN, 0}, {-3.0f, 0}, {7.0f, 255}, {INFINITY, 255}, {1e30f, 255}, {0.999f, 254}};
    for (const Case& c : cases) EXPECT_EQ(colour_byte_of_float(c.f), c.byte) << c.f;
}

TEST(ColourPopUpModel, PickKeepsAlpha) {
    normalcolor c{77, 1, 2, 3};
    colour_take_pick(&c, normalcolor{255, 10, 20, 30});
    EXPECT_TRUE(same(c, normalcolor{77, 10, 20, 30}));
}

TEST(ColourPopUpModel, SwatchAndStrip) {
    const Rect inner{10, 10, 40, 100};
    EXPECT_TRUE(same(colour_swatch_part(inner), Rect{10, 10, 40, 87}));
    EXPECT_TRUE(same(colour_strip_part(inner), Rect{10, 88, 40, 100}));
    EXPECT_TRUE(colour_click_on_strip(inner, 88));
    EXPECT_FALSE(colour_click_on_strip(inner, 87));  // one pixel left opens the pop-up
}

TEST(ColourPopUpModel, SquaresAndHits) {
    const Rect r{0, 10, 20, 110};
    EXPECT_TRUE(same(colour_square(r, 5, 2), Rect{0, 50, 20, 70}));
    EXPECT_EQ(colour_square_hit(r, 5, Point{5, 55}), 2);  // left + 45 edits colour 2
    EXPECT_EQ(colour_square_hit(r, 5, Point{5, 110}), -1);
    EXPECT_EQ(colour_square_hit(r, 5, Point{20, 55}), -1);
    const Rect odd{0, 0, 10, 10};
    EXPECT_TRUE(same(colour_square(odd, 3, 0), Rect{0, 0, 10, 3}));  // 10/3 truncated
    EXPECT_TRUE(same(colour_square(odd, 3, 1), Rect{0, 3, 10, 6}));
    EXPECT_TRUE(same(colour_square(odd, 3, 2), Rect{0, 6, 10, 10}));
    EXPECT_EQ(colour_square_hit(odd, 0, Point{1, 1}), -1);
}

TEST(ColourPopUpModel, GridGradationTracking) {
    // From cell 1 over 2 to 3 (selection 0 at the start): 3.
    short s = 0;
    EXPECT_FALSE(gradation_track_step(0, 1, &s));
    EXPECT_FALSE(gradation_track_step(0, 2, &s));
    EXPECT_FALSE(gradation_track_step(0, -1, &s));
    EXPECT_FALSE(gradation_track_step(0, 3, &s));
    EXPECT_EQ(s, 3);
    // A click on the selected cell ends at once with the selection kept.
    s = 4;
    EXPECT_TRUE(gradation_track_step(4, 4, &s));
    EXPECT_EQ(s, 4);
}
