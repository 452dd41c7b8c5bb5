// Gradient bands, palette swatches and the small item marks read back pixel
// by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "colour/cairo_probe.h"
#include "platform/app_infos.h"
#include "ui/toolkit/gradient_bands.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/item_marks.h"
#include "ui/toolkit/shared_item_drawing.h"

namespace {

// Pixels read from a probe are 0xAARRGGBB words, and normalcolor likewise puts alpha first, then
// red, green and blue. So {255, 255, 0, 0} is opaque red and reads back as 0xFFFF0000.
constexpr uint32_t kBlackPixel = 0xFF000000u, kWhitePixel = 0xFFFFFFFFu;
constexpr normalcolor kBlack = {255, 0, 0, 0}, kWhite = {255, 255, 255, 255};

int red_of(uint32_t p) { return int((p >> 16) & 255); }
int green_of(uint32_t p) { return int((p >> 8) & 255); }
int blue_of(uint32_t p) { return int(p & 255); }

// Takes the sides in Rect's own order: top, left, bottom, right. The casts are needed because
// braces refuse to narrow an int to int16_t.
Rect rect(int top, int left, int bottom, int right) {
    return {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

// Counts the pixels in columns x0 to x1 - 1 and rows y0 to y1 - 1 that differ at all from the
// background, so a faint antialiased edge counts as much as a solid pixel.
int ink_between(CairoProbe& p, int x0, int x1, int y0, int y1, uint32_t background) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += p.at(x, y) != background;
    return n;
}

}  // namespace

TEST(GradientBands, EachColumnOrRowTakesItsColour) {
    const normalcolor blackToWhite[2] = {{0, 0, 0, 0}, {0, 255, 255, 255}};  // drawn opaque
    CairoProbe line(40, 20, 0xFF0000FFu);
    // The band covers columns 10 to 19 and rows 5 to 8. A column's t is (x - 10) / 10 and
    // fractions are cut off: column 15 gives 127.5, read as 127, and column 19 gives 229.5, read
    // as 229.
    PAINTGRADLINE(line.cr, 10, 20, 5, 4, 2, blackToWhite);
    EXPECT_EQ(line.at(10, 6), kBlackPixel);           // t = 0: the first colour
    EXPECT_EQ(green_of(line.at(15, 6)), 127);         // t = 0.5
    EXPECT_EQ(green_of(line.at(19, 8)), 229);         // t = 0.9
    EXPECT_EQ(line.at(20, 6), 0xFF0000FFu);           // x1 not drawn
    EXPECT_EQ(line.at(15, 9), 0xFF0000FFu);           // below the band

    CairoProbe col(20, 20, 0xFF0000FFu);
    // Here t grows upwards from the bottom edge, as (10 - y) / 10. Row 0 gets 1, the pure last
    // colour, while row 9 gets 0.1, or 25.5 cut to 25.
    PAINTGRADCOL(col.cr, rect(0, 2, 10, 12), 2, blackToWhite);
    EXPECT_EQ(col.at(5, 0), kWhitePixel);             // the last colour at the top
    EXPECT_EQ(green_of(col.at(5, 9)), 25);            // t = 0.1 at the bottom row
    EXPECT_EQ(col.at(5, 10), 0xFF0000FFu);
    EXPECT_EQ(col.at(1, 5), 0xFF0000FFu);

    CairoProbe rectangle(20, 20, 0xFF0000FFu);
    // The rectangle's gradient runs from left to right: column 0 is black even in the bottom row,
    // and column 5 is halfway in the top row.
    PAINTGRADRECT(rectangle.cr, rect(0, 0, 10, 10), 2, blackToWhite);
    EXPECT_EQ(rectangle.at(0, 9), kBlackPixel);
    EXPECT_EQ(green_of(rectangle.at(5, 0)), 127);
    EXPECT_EQ(rectangle.at(10, 5), 0xFF0000FFu);
}

// The only colour passed is red, so a white centre means nothing was painted. The inverted spans
// all lie across the centre pixel, so a version that swapped their ends would paint it and fail.
// With no colours the column leaves the background alone, but the rectangle falls back to a dark
// grey.
TEST(GradientBands, EmptySpansAndCounts) {
    const normalcolor red[1] = {{255, 255, 0, 0}};
    struct Case { const char* what; void (*draw)(cairo_t*, const normalcolor*); uint32_t atCentre; };
    const Case cases[] = {
        {"line of no width", [](cairo_t* c, const normalcolor* k) { PAINTGRADLINE(c, 10, 10, 0, 20, 1, k); }, kWhitePixel},
        {"inverted line", [](cairo_t* c, const normalcolor* k) { PAINTGRADLINE(c, 12, 8, 0, 20, 1, k); }, kWhitePixel},
        {"inverted column", [](cairo_t* c, const normalcolor* k) { PAINTGRADCOL(c, rect(15, 0, 5, 20), 1, k); }, kWhitePixel},
        {"no colours", [](cairo_t* c, const normalcolor* k) { PAINTGRADCOL(c, rect(0, 0, 20, 20), 0, k); }, kWhitePixel},
        {"rectangle of no colours", [](cairo_t* c, const normalcolor* k) { PAINTGRADRECT(c, rect(0, 0, 20, 20), 0, k); }, 0xFF333333u},
        {"rectangle of one colour", [](cairo_t* c, const normalcolor* k) { PAINTGRADRECT(c, rect(0, 0, 20, 20), 1, k); }, 0xFFFF0000u},
        {"inverted rectangle", [](cairo_t* c, const normalcolor* k) { PAINTGRADRECT(c, rect(0, 15, 20, 5), 1, k); }, kWhitePixel},
    };
    for (const Case& c : cases) {
        CairoProbe p(20, 20, kWhitePixel);
        c.draw(p.cr, red);
        EXPECT_EQ(p.at(10, 10), c.atCentre) << c.what;
    }
}

TEST(GradientBands, PaletteSwatchOutlineAndInside) {
    static cpalette palettes[2] = {};
    palettes[1].count = 1000;  // more than the slots: only the 64 are read
    // Every slot gets the same green, so the inside reads 0xFF00C800 (200 is 0xC8) whichever slot
    // lands on the centre pixel.
    for (normalcolor& c : palettes[1].colours) c = {255, 0, 200, 0};
    for (bool selected : {true, false}) {
        CairoProbe p(30, 30, 0xFF0000FFu);
        draw_cpaletteitem(p.cr, palettes, 1, rect(5, 5, 25, 25), selected);
        const uint32_t edge = p.at(5, 15);
        // Half yellow over blue leaves red and green near 127, and half black leaves blue near
        // 127. The bounds of 100 and 200 allow for rounding in the blend.
        if (selected) {
            EXPECT_GT(red_of(edge), 100);   // yellow half over blue
            EXPECT_GT(green_of(edge), 100);
        } else {
            EXPECT_EQ(red_of(edge), 0);     // black half over blue
            EXPECT_LT(blue_of(edge), 200);
        }
        EXPECT_EQ(p.at(15, 15), 0xFF00C800u);
        EXPECT_EQ(p.at(1, 1), 0xFF0000FFu);
    }
}

TEST(ItemMarks, ArrowPointsByDirection) {
    struct Case { short direction; bool apexLeft; };
    const Case cases[] = {{1, true}, {3, true}, {2, false}, {0, false}};
    for (const Case& c : cases) {
        CairoProbe p(20, 20, kWhitePixel);
        DrawArrow(p.cr, rect(0, 0, 20, 20), normalcolor{0, 0, 0, 0}, c.direction);
        // A triangle has less ink on the side of its apex, so comparing the two halves tells the
        // direction without fixing the exact shape.
        const int left = ink_between(p, 0, 10, 0, 20, kWhitePixel), right = ink_between(p, 10, 20, 0, 20, kWhitePixel);
        EXPECT_EQ(left < right, c.apexLeft) << c.direction;
        EXPECT_EQ(p.at(10, 10), kBlackPixel);  // opaque despite the colour's alpha
        EXPECT_EQ(p.at(10, 0), kWhitePixel);
    }
}

TEST(ItemMarks, CrossAndHollowBoundsAndThumb) {
    // The UI colour is shared by the whole program, so it is put back once the cross has been
    // checked. The EXPECT checks in between don't leave the test when they fail, so the restoring
    // line is still reached.
    const uint8_t saved[4] = {gAppInfos.uiColour[0], gAppInfos.uiColour[1], gAppInfos.uiColour[2], gAppInfos.uiColour[3]};
    gAppInfos.uiColour[0] = 255, gAppInfos.uiColour[1] = 0, gAppInfos.uiColour[2] = 0, gAppInfos.uiColour[3] = 255;
    CairoProbe cross(20, 20, kWhitePixel);
    CrossBox(cross.cr, rect(0, 0, 20, 20));
    // Blue over white keeps the blue channel at 255 however thinly a pixel is covered; only red
    // and green fall. Green therefore shows that there is ink, and blue that it has the right
    // colour. The second diagonal is mirrored: row 3 is checked at column 16.
    for (int k : {3, 10, 16}) {
        EXPECT_LT(green_of(cross.at(k, k)), 200) << k;           // the UI colour (blue) on both diagonals
        EXPECT_EQ(blue_of(cross.at(k, k)), 255) << k;
        EXPECT_LT(green_of(cross.at(19 - k, k)), 200) << k;
    }
    EXPECT_EQ(cross.at(10, 2), kWhitePixel);
    EXPECT_EQ(cross.at(0, 0), kWhitePixel);
    std::copy(std::begin(saved), std::end(saved), gAppInfos.uiColour);

    const uiWorkColor colours = {{255, 100, 100, 100}, kBlack, kWhite, {}};
    CairoProbe hollow(30, 30, 0xFF0000FFu);
    Rect r = rect(5, 5, 25, 25);
    // The rectangle is passed by pointer and comes back one pixel smaller on each side, 5..25
    // becoming 6..24, which leaves the caller the area inside the outline. The inside is filled
    // with the first of the colours, where 100 is 0x64.
    Draw_HollowBounds(hollow.cr, &colours, &r);
    EXPECT_EQ(r.top, 6);
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.bottom, 24);
    EXPECT_EQ(r.right, 24);
    EXPECT_EQ(hollow.at(15, 15), 0xFF646464u);
    EXPECT_GT(green_of(hollow.at(5, 15)), 100);  // relief (white) on the left
    EXPECT_LT(green_of(hollow.at(25, 15)), 100); // edge (black) at the right

    struct Thumb { short variant; int firstRow, lastRow; };
    // Around the same centre, variant 0 is three rows high (9 to 11) and variant 2 four rows (10
    // to 13). The red line is looked for one row above the last, at row 10 or 12; the dark body's
    // own red is only 0x22, or 34, well under the bound of 100.
    for (const Thumb& t : {Thumb{0, 9, 11}, Thumb{2, 10, 13}}) {
        CairoProbe p(20, 20, kWhitePixel);
        DrawTinyThumb(p.cr, 10, 10, t.variant);
        EXPECT_EQ(p.at(8, t.firstRow), 0xFF222222u) << t.variant;
        EXPECT_EQ(p.at(8, t.lastRow), 0xFF222222u) << t.variant;
        EXPECT_EQ(p.at(8, t.firstRow - 1), kWhitePixel) << t.variant;
        EXPECT_EQ(p.at(8, t.lastRow + 1), kWhitePixel) << t.variant;
        EXPECT_EQ(p.at(12, t.firstRow), 0xFF222222u) << t.variant;
        EXPECT_EQ(p.at(13, t.firstRow), kWhitePixel) << t.variant;
        EXPECT_GT(red_of(p.at(10, t.lastRow - 1)), 100) << t.variant;  // the red line
    }
}
