// Relief drawing read back pixel by pixel: edges at their alpha, embossed and
// shadowed boxes, clips and the pop-up arrow.
#include <gtest/gtest.h>

#include "colour/cairo_probe.h"
#include "colour/palette.h"
#include "ui/toolkit/shared_item_drawing.h"

namespace {

constexpr uint32_t kBlackPixel = 0xFF000000u, kWhitePixel = 0xFFFFFFFFu, kGreyPixel = 0xFF808080u;

int red_of(uint32_t p) { return int((p >> 16) & 255); }
int green_of(uint32_t p) { return int((p >> 8) & 255); }
int blue_of(uint32_t p) { return int(p & 255); }

// The Rect for (top, left, bottom, right).
Rect rect(int top, int left, int bottom, int right) {
    return {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

}  // namespace

TEST(ReliefDrawing, EmbossEdgesAtTheirAlpha) {
    // Over black: a white top-left edge at alpha a reads 255 × a; the red
    // bottom-right edge the same in red only.
    struct Case { bool hollow; int topLeftAlpha, bottomRightAlpha; double alpha; int wantTopLeft, wantBottomRight; };
    const Case cases[] = {
        {false, 0, 64, 0.5, 128, 128},    // the colours' own alpha is ignored
        {false, 255, 255, 1.0, 255, 255},
        {true, 128, 255, 1.0, 128, 255},  // hollow: each colour at its own alpha
        {true, 255, 51, 1.0, 255, 51},
    };
    for (const Case& c : cases) {
        CairoProbe p(40, 40, kBlackPixel);
        const normalcolor white = {uint8_t(c.topLeftAlpha), 255, 255, 255};
        const normalcolor red = {uint8_t(c.bottomRightAlpha), 255, 0, 0};
        const Rect r = rect(10, 10, 30, 30);
        if (c.hollow) cHollowEmbossRect(p.cr, 10, 10, 30, 30, white, red);
        else cEmbossRect(c.alpha, p.cr, r, red, white);
        EXPECT_NEAR(green_of(p.at(10, 20)), c.wantTopLeft, 1) << "left edge";
        EXPECT_NEAR(green_of(p.at(20, 10)), c.wantTopLeft, 1) << "top edge";
        EXPECT_NEAR(red_of(p.at(30, 20)), c.wantBottomRight, 1) << "right edge";
        EXPECT_EQ(green_of(p.at(30, 20)), 0);
        EXPECT_NEAR(red_of(p.at(20, 30)), c.wantBottomRight, 1) << "bottom edge";
        EXPECT_EQ(p.at(9, 20), kBlackPixel);
        EXPECT_EQ(p.at(11, 20), kBlackPixel);
        EXPECT_EQ(p.at(31, 20), kBlackPixel);
        EXPECT_EQ(p.at(20, 20), kBlackPixel);
    }
}

TEST(ReliefDrawing, EmbossedBoxRaisedAndSunken) {
    const normalcolor grey = {0, 128, 128, 128};  // drawn opaque
    // Raised: outer edge half way to white at top-left, to black at
    // bottom-right; inner edges a fifth of the way.
    struct Case { char sunken; int outerLeft, innerLeft, outerRight, innerRight; };
    const Case cases[] = {{0, 192, 153, 64, 102}, {1, 64, 102, 192, 153}};
    for (const Case& c : cases) {
        CairoProbe p(40, 40, kWhitePixel);
        EPaintEmbossRect(p.cr, rect(10, 10, 30, 30), grey, c.sunken);
        EXPECT_NEAR(green_of(p.at(10, 20)), c.outerLeft, 2);
        EXPECT_NEAR(green_of(p.at(11, 20)), c.innerLeft, 2);
        EXPECT_NEAR(green_of(p.at(29, 20)), c.outerRight, 2);   // outer right edge at right − 1
        EXPECT_NEAR(green_of(p.at(28, 20)), c.innerRight, 2);   // inner at right − 2
        EXPECT_NEAR(green_of(p.at(20, 29)), c.outerRight, 2);
        EXPECT_EQ(p.at(20, 20), kGreyPixel);
        EXPECT_EQ(p.at(30, 20), kWhitePixel);
        EXPECT_EQ(p.at(9, 20), kWhitePixel);
    }
    CairoProbe empty(20, 20, kWhitePixel);
    EPaintEmbossRect(empty.cr, rect(10, 10, 5, 5), grey, 0);
    EXPECT_EQ(empty.at(7, 7), kWhitePixel);
}

TEST(ReliefDrawing, ShadowedBoxReturnsItsRectangle) {
    CairoProbe p(80, 80, kWhitePixel);
    Rect out{};
    const Rect r = rect(10, 10, 40, 40);
    cShadowRect(&out, p.cr, r, normalcolor{0, 0, 0, 255});
    EXPECT_EQ(out.top, r.top);
    EXPECT_EQ(out.left, r.left);
    EXPECT_EQ(out.bottom, r.bottom);
    EXPECT_EQ(out.right, r.right);
    EXPECT_EQ(p.at(25, 25), 0xFF0000FFu);  // opaque although the colour's alpha is 0
    EXPECT_LT(green_of(p.at(42, 25)), 255);  // shadow to the right
    EXPECT_LT(green_of(p.at(25, 42)), 255);  // and below
    EXPECT_EQ(p.at(5, 25), kWhitePixel);     // none to the left
    EXPECT_EQ(p.at(25, 5), kWhitePixel);     // nor above
}

TEST(ReliefDrawing, ClipKeepsDrawingInsideAndUnpairedEndDoesNothing) {
    CairoProbe p(40, 40, kWhitePixel);
    Rect r = rect(10, 10, 20, 20);
    cairo_save(p.cr);  // the window's own state, which an unpaired end must not pop
    cairo_rectangle(p.cr, 0, 0, 30, 30);
    cairo_clip(p.cr);
    BeginClip(p.cr, &r);
    cairo_set_source_rgb(p.cr, 0, 0, 0);
    cairo_paint(p.cr);
    EndClip(p.cr);
    EXPECT_EQ(p.at(15, 15), kBlackPixel);
    EXPECT_EQ(p.at(9, 15), kWhitePixel);
    EXPECT_EQ(p.at(20, 15), kWhitePixel);
    EXPECT_EQ(p.at(15, 20), kWhitePixel);
    EndClip(p.cr);  // unpaired: the window's clip stays
    cairo_set_source_rgb(p.cr, 1, 0, 0);
    cairo_paint(p.cr);
    EXPECT_EQ(p.at(35, 35), kWhitePixel);
    EXPECT_EQ(p.at(25, 25), 0xFFFF0000u);
    cairo_restore(p.cr);
}

TEST(ReliefDrawing, DownArrowPointsDown) {
    CairoProbe p(40, 40, kWhitePixel);
    cairo_set_antialias(p.cr, CAIRO_ANTIALIAS_NONE);
    Draw_DownArrow(p.cr, rect(0, 0, 20, 30), 0, normalcolor{0, 0, 0, 255});  // box (24, 8) 5 × 5
    int top = -1, bottom = -1, topWidth = 0, bottomWidth = 0;
    for (int y = 0; y < 40; ++y) {
        int width = 0;
        for (int x = 0; x < 40; ++x) {
            if (p.at(x, y) == kWhitePixel) continue;
            EXPECT_EQ(p.at(x, y), 0xFF0000FFu);
            EXPECT_GE(x, 24);
            EXPECT_LT(x, 29);
            ++width;
        }
        if (width == 0) continue;
        if (top < 0) top = y, topWidth = width;
        bottom = y, bottomWidth = width;
    }
    EXPECT_EQ(top, 8);
    EXPECT_EQ(bottom, 12);
    EXPECT_GT(topWidth, bottomWidth);  // wide at the top, the apex below
    EXPECT_EQ(blue_of(p.at(26, 9)), 255);
}
