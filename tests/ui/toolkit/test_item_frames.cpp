// Item frames and colours: working colours, frame styles and their inside
// rectangles, text colours, picture states, list frames and value rails.
#include <gtest/gtest.h>

#include "colour/colour_word.h"
#include "platform/app_infos.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/toolkit_fixture.h"

namespace {

// Each colour is alpha, red, green, blue, so {255, 70, 80, 90} reads back from colour_word as
// 0xFF46505A. The components are all different, which lets a single expected word show which
// palette entry, or which mix of entries, a result came from.
const normalcolor kColours[5] = {{255, 10, 20, 30}, {255, 40, 50, 60}, {255, 70, 80, 90}, {255, 100, 110, 120},
                                 {255, 130, 140, 150}};

// One drawing surface, one set wired to it and one item, built fresh for each case so that no
// pixels or item settings carry over. The set reaches its context through owner: switching
// owner.hasContext off changes what drauibounds returns. Keep the two together, since a copied
// Framed could leave its set tied to the first one's owner.
struct Framed {
    FakeOwner owner{100, 100};
    uiset set;
    e_uiteminfos item;
    Framed() {
        fill_container(&set, {}, &owner);
        // Written after fill_container, so the expected words depend on kColours whatever that
        // call left in the palette.
        std::copy(std::begin(kColours), std::end(kColours), set.uiColours);
        item.kind = kItemTextButton;
        item.colourScheme = 3;
        // Alpha 200 here and 100 below are not opaque on purpose: a result with alpha 0x64 is
        // colour 2 passed through as it is, while faces taken from colour 1 come out with alpha
        // 0xFF.
        item.colour1 = {200, 160, 170, 180};
        item.colour2 = {100, 190, 200, 210};
        // gAppInfos is global, so these values outlive the object. They are the target that the
        // faces of highlighted schemes 7, 8, 9 and 12 move towards.
        gAppInfos.uiColour[0] = 255, gAppInfos.uiColour[1] = gAppInfos.uiColour[2] = gAppInfos.uiColour[3] = 250;
    }
    // Takes x before y, while Rect and Point put the vertical value first. A pixel nothing has
    // drawn on reads 0xFF000000, opaque black.
    uint32_t at(int x, int y) { return owner.probe.at(x, y); }
};

// The order is top, left, bottom, right: 60 pixels wide and 40 high. Right and bottom are
// exclusive, so the last pixel inside is (79, 49).
constexpr Rect kR = {10, 20, 50, 80};

}  // namespace

// Covers how scheme, state and highlight pick the three working colours. Highlighted schemes 3 to
// 5 subtract 32 from the face and 16 from the relief: 70 becomes 38 (0x26) and 130 becomes 114
// (0x72). Highlighted schemes 7 to 9 move the face a quarter of the way to the application colour:
// 70 + (250 - 70) / 4 = 115 (0x73).
TEST(ItemFrames, WorkingColours) {
    struct Row {
        // State 0 overrides highlight: kind 14 with scheme 4 gives the same face as an inactive
        // item that is not highlighted. Kinds 3 and 11 take their face from c3, or 0x00007F when
        // highlighted and active, whatever the scheme.
        int kind, scheme, state, highlight;
        // Inactive edges fade as faces do, one quarter of the active colour plus three quarters of
        // c2: 100 / 4 + 70 * 3 / 4 = 77.5, cut to 77 (0x4D). Inactive relief is c3 in place of c4.
        uint32_t face, edge, relief;
    };
    // Colours c0..c4 as kColours; item colours (200, 160, 170, 180) and
    // (100, 190, 200, 210); the application colour (255, 250, 250, 250).
    const Row rows[] = {
        {14, 0, 1, 0, 0xFF46505Au, 0xFF46505Au, 0xFF828C96u},
        {14, 0, 1, 1, 0xFF46505Au, 0x64BEC8D2u, 0xFF828C96u},
        {2, 0, 1, 1, 0xFF46505Au, 0xFF646E78u, 0xFF828C96u},
        {2, 0, 0, 0, 0xFF46505Au, 0xFF4D5761u, 0xFF646E78u},
        {14, 1, 1, 0, 0xFF555F69u, 0xFF646E78u, 0xFF828C96u},
        {14, 1, 1, 1, 0xFF555F69u, 0xFF646E78u, 0xFF828C96u},
        {2, 1, 1, 1, 0xFF555F69u, 0xFF646E78u, 0xFF828C96u},
        {2, 1, 0, 0, 0xFF49535Du, 0xFF4D5761u, 0xFF646E78u},
        {14, 2, 1, 0, 0xFFA0AAB4u, 0x64BEC8D2u, 0xFF828C96u},
        {14, 2, 1, 1, 0xFFA0AAB4u, 0x64BEC8D2u, 0xFF828C96u},
        {2, 2, 1, 1, 0xFFA0AAB4u, 0x64BEC8D2u, 0xFF828C96u},
        {2, 2, 0, 0, 0xFF5C6670u, 0xFF646E78u, 0xFF646E78u},
        {14, 3, 1, 0, 0xFF46505Au, 0xFF646E78u, 0xFF828C96u},
        {14, 3, 1, 1, 0xFF26303Au, 0xFF646E78u, 0xFF727C86u},
        {2, 3, 1, 1, 0xFF26303Au, 0xFF646E78u, 0xFF727C86u},
        {2, 3, 0, 0, 0xFF46505Au, 0xFF4D5761u, 0xFF646E78u},
        {14, 4, 1, 0, 0xFF555F69u, 0xFF646E78u, 0xFF828C96u},
        {14, 4, 1, 1, 0xFF353F49u, 0xFF646E78u, 0xFF727C86u},
        {2, 4, 1, 1, 0xFF353F49u, 0xFF646E78u, 0xFF727C86u},
        {2, 4, 0, 0, 0xFF49535Du, 0xFF4D5761u, 0xFF646E78u},
        {14, 5, 1, 0, 0xFFA0AAB4u, 0x64BEC8D2u, 0xFF828C96u},
        {14, 5, 1, 1, 0xFF808A94u, 0x64BEC8D2u, 0xFF727C86u},
        {2, 5, 1, 1, 0xFF808A94u, 0x64BEC8D2u, 0xFF727C86u},
        {2, 5, 0, 0, 0xFF5C6670u, 0xFF646E78u, 0xFF646E78u},
        {14, 6, 1, 0, 0xFF46505Au, 0xFF37414Bu, 0xFF828C96u},
        {14, 6, 1, 1, 0xFF46505Au, 0xFF37414Bu, 0xFF828C96u},
        {2, 6, 1, 1, 0xFF46505Au, 0xFF37414Bu, 0xFF828C96u},
        {2, 6, 0, 0, 0xFF46505Au, 0xFF424C56u, 0xFF646E78u},
        {14, 7, 1, 0, 0xFF46505Au, 0xFF646E78u, 0xFF828C96u},
        {14, 7, 1, 1, 0xFF737A82u, 0xFF646E78u, 0xFF828C96u},
        {2, 7, 1, 1, 0xFF737A82u, 0xFF646E78u, 0xFF828C96u},
        {2, 7, 0, 0, 0xFF46505Au, 0xFF4D5761u, 0xFF646E78u},
        {14, 8, 1, 0, 0xFF555F69u, 0xFF646E78u, 0xFF828C96u},
        {14, 8, 1, 1, 0xFF7E858Du, 0xFF646E78u, 0xFF828C96u},
        {2, 8, 1, 1, 0xFF7E858Du, 0xFF646E78u, 0xFF828C96u},
        {2, 8, 0, 0, 0xFF49535Du, 0xFF4D5761u, 0xFF646E78u},
        {14, 9, 1, 0, 0xFFA0AAB4u, 0x64BEC8D2u, 0xFF828C96u},
        {14, 9, 1, 1, 0xFFB6BEC5u, 0x64BEC8D2u, 0xFF828C96u},
        {2, 9, 1, 1, 0xFFB6BEC5u, 0x64BEC8D2u, 0xFF828C96u},
        {2, 9, 0, 0, 0xFF5C6670u, 0xFF646E78u, 0xFF646E78u},
        {14, 12, 1, 0, 0xFF46505Au, 0xFF646E78u, 0xFF828C96u},
        {14, 12, 1, 1, 0xFF737A82u, 0xFF646E78u, 0xFF828C96u},
        {2, 12, 1, 1, 0xFF737A82u, 0xFF646E78u, 0xFF828C96u},
        {2, 12, 0, 0, 0xFF46505Au, 0xFF4D5761u, 0xFF646E78u},
        {3, 5, 1, 0, 0xFF646E78u, 0xFF646E78u, 0xFF828C96u},
        {3, 5, 1, 1, 0xFF00007Fu, 0xFF646E78u, 0xFF828C96u},
        {3, 5, 0, 1, 0xFF4D5761u, 0xFF4D5761u, 0xFF646E78u},
        {11, 9, 1, 1, 0xFF00007Fu, 0xFF646E78u, 0xFF828C96u},
        {11, 0, 0, 0, 0xFF4D5761u, 0xFF4D5761u, 0xFF646E78u},
        {14, 4, 0, 1, 0xFF49535Du, 0xFF4D5761u, 0xFF646E78u},
        {3, -1, 1, 0, 0xFF646E78u, 0xFF646E78u, 0xFF828C96u},
        {2, -1, 1, 1, 0xFF46505Au, 0xFF646E78u, 0xFF828C96u},
    };
    // A new Framed per row keeps the colours worked out for one row from standing in for the next.
    for (const Row& row : rows) {
        Framed f;
        f.item.kind = uint8_t(row.kind);
        f.item.colourScheme = int8_t(row.scheme);
        f.item.state = int8_t(row.state);
        f.item.highlight = uint8_t(row.highlight);
        f.set.getmaincolors(&f.item);
        const uiWorkColor& w = f.set.workColours;
        // The loop runs many rows through the same three checks, so the message has to name the
        // row that failed.
        const std::string what = "kind " + std::to_string(row.kind) + " scheme " + std::to_string(row.scheme) +
                                 " state " + std::to_string(row.state) + " highlight " + std::to_string(row.highlight);
        EXPECT_EQ(colour_word(w.face), row.face) << what;
        EXPECT_EQ(colour_word(w.edge), row.edge) << what;
        EXPECT_EQ(colour_word(w.relief), row.relief) << what;
    }
}

// Pins the rounding and the lower limit, which the table above cannot show. White faded towards
// black gives 255 / 4 = 63.75 and must come out as 63 (0x3F), so fractions are cut off, not
// rounded.
TEST(ItemFrames, InactiveFacesFadeThreeQuartersToColour2) {
    Framed f;
    f.item.state = 0;
    f.set.uiColours[2] = {255, 0, 0, 0};
    f.item.colourScheme = 2;
    f.item.colour1 = {255, 255, 255, 255};
    f.set.getmaincolors(&f.item);
    EXPECT_EQ(colour_word(f.set.workColours.face), 0xFF3F3F3Fu);
    // Fading colour 2 towards itself changes nothing, so the face stays pure black even though the
    // item is inactive.
    f.item.colourScheme = 3;  // face is colour 2 itself
    f.set.getmaincolors(&f.item);
    EXPECT_EQ(colour_word(f.set.workColours.face), 0xFF000000u);
    // A highlighted button of scheme 4 darkens its face by 32 and its relief by 16.
    Framed g;
    g.set.uiColours[0] = {255, 0, 0, 0};
    g.item.colourScheme = 4;
    // The palette entry averaged with colour 1 is c0, set to black just above. After the average,
    // subtracting 32 must stop at zero: 20 becomes 0 and does not wrap, 127 becomes 95 (0x5F) and
    // 100 becomes 68 (0x44).
    g.item.colour1 = {255, 40, 255, 200};  // averaged with black: (20, 127, 100)
    g.item.highlight = 1;
    g.set.getmaincolors(&g.item);
    EXPECT_EQ(colour_word(g.set.workColours.face), 0xFF005F44u);
    EXPECT_EQ(colour_word(g.set.workColours.relief), 0xFF727C86u);
}

// Compares the inside rectangle that drauibounds returns after drawing with the one getuibounds
// gives for the same style. They differ on purpose for several styles: style 0 keeps all of r when
// drawn but is inset by 2 in the plain table.
TEST(ItemFrames, InsideRectangles) {
    struct Row {
        int style;
        Rect drawn, plain;
    };
    const Rect r = kR, in1 = {11, 21, 49, 79}, in2 = {12, 22, 48, 78};
    const Row rows[] = {
        {0, r, in2},
        {1, in1, {10, 20, 49, 79}},
        {2, {13, 23, 48, 78}, in2},
        {3, {12, 22, 49, 79}, {12, 22, 49, 79}},
        {4, in2, in2},
        {5, in2, in2},
        {6, {11, 21, 48, 78}, {11, 21, 48, 78}},
        {7, in1, in1},
        {8, in2, in2},
        {9, r, in2},
        {10, in1, in1},
        {11, in2, in1},
        {12, in2, in2},
        {13, {12, 22, 49, 79}, in2},  // the plain table gives style 13 no row of its own
        {14, r, in2},
        {-1, r, in2},
    };
    for (const Row& row : rows) {
        Framed f;
        EXPECT_TRUE(same_rect(f.set.drauibounds(&f.item, r, short(row.style)), row.drawn)) << row.style;
        EXPECT_TRUE(same_rect(f.set.getuibounds(&f.item, r, short(row.style)), row.plain)) << row.style;
        // With no context to draw on, drauibounds hands r back without the style's inset. This
        // check comes last because the flag stays off for this f.
        f.owner.hasContext = false;
        EXPECT_TRUE(same_rect(f.set.drauibounds(&f.item, r, short(row.style)), r)) << row.style;
    }
    // Empty and upside-down rectangles draw nothing and leave the same inside.
    for (const Row& row : rows) {
        // In order: bottom above top, right before left, and zero height.
        for (Rect bad : {Rect{50, 20, 10, 80}, Rect{10, 80, 50, 20}, Rect{10, 20, 10, 80}}) {
            Framed f;
            // Recording starts with an empty log here, so an empty list afterwards means that this
            // one call reached no helper.
            record_drawing_helpers(true);
            const Rect inside = f.set.drauibounds(&f.item, bad, short(row.style));
            // Moves each side of the bad rectangle by the same amount as the good one. Style 2
            // changes kR by +3, +3, -2, -2, so {10, 20, 10, 80} must give {13, 23, 8, 78}. The
            // casts are needed because the sums are int, and narrowing inside braces does not
            // compile.
            const Rect want = {int16_t(bad.top + row.drawn.top - r.top), int16_t(bad.left + row.drawn.left - r.left),
                               int16_t(bad.bottom + row.drawn.bottom - r.bottom),
                               int16_t(bad.right + row.drawn.right - r.right)};
            EXPECT_TRUE(same_rect(inside, want)) << row.style;
            EXPECT_TRUE(drawing_helper_calls().empty()) << row.style;
            // Helpers are only part of the drawing, so the surface is sampled too, on a 7 pixel
            // grid, to catch direct painting.
            for (int y = 0; y < 100; y += 7)
                for (int x = 0; x < 100; x += 7) EXPECT_EQ(f.at(x, y), 0xFF000000u) << row.style;
        }
    }
    // The recording switch belongs to no object, so it would stay on after the last Framed is
    // gone.
    record_drawing_helpers(false);
    // A custom item's shadowed frame keeps the whole rectangle.
    Framed custom;
    // Other kinds get {11, 21, 48, 78} for style 6. The kind 10 row of the helper test shows the
    // shadow itself also being given the whole rectangle.
    custom.item.kind = kItemCustom;
    EXPECT_TRUE(same_rect(custom.set.drauibounds(&custom.item, r, 6), r));
}

// Compares exact pixel colours, which works only while these lines and fills are drawn without
// antialiasing; a blended edge would match neither face nor background. The mode must be back at
// its default afterwards, or later drawing on the same context would lose its smoothing.
TEST(ItemFrames, CrispOutlinesAndFills) {
    const uint32_t background = 0xFF000000u;
    {
        Framed f;  // style 1: an outline in face, antialiasing back on after
        // Nothing calls getmaincolors first, yet the outline has the face colour of scheme 3, so
        // drauibounds works out the colours itself.
        f.set.drauibounds(&f.item, kR, 1);
        EXPECT_EQ(f.at(kR.left, kR.top), 0xFF46505Au);
        EXPECT_EQ(f.at(kR.right - 1, kR.bottom - 1), 0xFF46505Au);
        EXPECT_EQ(f.at(50, kR.top), 0xFF46505Au);
        EXPECT_EQ(f.at(kR.left + 1, kR.top + 1), background);
        // Right and bottom are exclusive, so this pixel is one step past the outline diagonally
        // and must be untouched.
        EXPECT_EQ(f.at(kR.right, kR.bottom), background);
        EXPECT_EQ(cairo_get_antialias(f.owner.probe.cr), CAIRO_ANTIALIAS_DEFAULT);
    }
    {
        Framed f;  // style 10: the outline in edge, the inside in face
        f.set.drauibounds(&f.item, kR, 10);
        EXPECT_EQ(f.at(kR.left, 30), 0xFF646E78u);
        EXPECT_EQ(f.at(kR.left + 1, kR.top + 1), 0xFF46505Au);
        EXPECT_EQ(f.at(kR.right - 2, kR.bottom - 2), 0xFF46505Au);
        EXPECT_EQ(cairo_get_antialias(f.owner.probe.cr), CAIRO_ANTIALIAS_DEFAULT);
    }
    {
        Framed f;  // style 7 fills r
        f.set.drauibounds(&f.item, kR, 7);
        // Point takes v first, so these are the top left pixel, the last pixel inside and one in
        // the middle. The two checks after them lie one pixel outside on the left and on the
        // right.
        for (Point p : {Point{10, 20}, Point{49, 79}, Point{30, 50}}) EXPECT_EQ(f.at(p.h, p.v), 0xFF46505Au);
        EXPECT_EQ(f.at(19, 10), background);
        EXPECT_EQ(f.at(80, 49), background);
    }
}

// Style 5 only outlines, style 8 only fills and style 11 does both, so each condition leaves out
// the style that lacks that part. The corner pixel of the rectangle must stay black for all three,
// which a square fill or outline would break.
TEST(ItemFrames, RoundStylesLeaveTheirCornersAlone) {
    for (int style : {5, 8, 11}) {
        Framed f;
        f.set.drauibounds(&f.item, kR, short(style));
        EXPECT_EQ(f.at(kR.left, kR.top), 0xFF000000u) << style;
        if (style != 5) { EXPECT_EQ(f.at(50, 30), 0xFF46505Au) << style; }   // filled with face
        // Tests only that something was drawn, since a round outline may be blended with the
        // background and have no exact colour.
        if (style != 8) { EXPECT_NE(f.at(50, kR.top), 0xFF000000u) << style; }  // outlined
        if (style == 5) { EXPECT_EQ(f.at(50, 30), 0xFF000000u); }
    }
}

// The gradient runs from colour 1 on the first row to face on the last, and both ends must be
// exact. Equal pixels at the left and right ends of a row show that colour changes only from row
// to row.
TEST(ItemFrames, GradientStyleOneColourPerRow) {
    Framed f;
    f.item.colour1 = {255, 255, 0, 0};
    f.item.colourScheme = 3;  // face (70, 80, 90)
    f.set.drauibounds(&f.item, kR, 9);
    EXPECT_EQ(f.at(kR.left, kR.top), 0xFFFF0000u);
    EXPECT_EQ(f.at(kR.right - 1, kR.bottom - 1), 0xFF46505Au);
    for (int y = kR.top; y < kR.bottom; ++y) EXPECT_EQ(f.at(kR.left, y), f.at(kR.right - 1, y)) << y;
    EXPECT_NE(f.at(30, 20), f.at(30, 40));
    // No rows: nothing drawn, r returned; a rectangle taller than any map
    // (and than the surface) draws its visible rows.
    Framed empty;
    // The pixels read below lie where a mistaken fill would show: row 30 for the flat rectangle,
    // and row 35 between the swapped edges 30 and 40 of the other.
    const Rect flat = {30, 20, 30, 80}, upside = {40, 20, 30, 80};
    EXPECT_TRUE(same_rect(empty.set.drauibounds(&empty.item, flat, 9), flat));
    EXPECT_TRUE(same_rect(empty.set.drauibounds(&empty.item, upside, 9), upside));
    EXPECT_EQ(empty.at(50, 30), 0xFF000000u);
    EXPECT_EQ(empty.at(50, 35), 0xFF000000u);
    Framed tall;
    // 30000 rows, of which the surface shows 100. Row 50 is about halfway down, so a visible mix
    // of colour 1 and face is expected there.
    tall.set.drauibounds(&tall.item, Rect{-15000, 0, 15000, 10}, 9);
    EXPECT_NE(tall.at(5, 50), 0xFF000000u);
    Framed tallest;
    // The largest height a Rect can hold: 32767 + 32768 = 65535 rows. Kept in 16 signed bits that
    // would become -1 and look like an empty rectangle.
    const Rect most = {-32768, 0, 32767, 10};
    EXPECT_TRUE(same_rect(tallest.set.drauibounds(&tallest.item, most, 9), most));
}

// Checks which helpers a style calls, in what order, and with which rectangle, strength and colour
// pair. Style 3 passes the same two colours as style 2 in the opposite order.
TEST(ItemFrames, EmbossedAndShadowedStylesCallTheirHelpers) {
    struct Call {
        const char* helper;
        Rect r;
        double alpha;
        uint32_t first, second;
    };
    struct Row {
        // State mostly lowers the alpha, as in style 3 going from 0.75 to 0.4. Style 13 keeps 0.75
        // even when inactive, which is all that separates its row from that of style 3.
        int style, kind, state;
        std::vector<Call> calls;
    };
    // c3 and edge are equal while the item is active, so the active style 4 row cannot tell them
    // apart. The inactive row can, because edge fades to 0x4D5761 and c3 does not.
    const uint32_t c3 = 0xFF646E78u, relief = 0xFF828C96u, edge = 0xFF646E78u, face = 0xFF46505Au;
    const Rect in1 = {11, 21, 49, 79}, in2 = {12, 22, 48, 78};
    const uint32_t inactiveRelief = 0xFF646E78u, inactiveEdge = 0xFF4D5761u;
    const Row rows[] = {
        {2, 2, 1, {{"cEmbossRect", in1, 0.75, relief, c3}, {"cEmbossRect", in2, 0.4, relief, c3}}},
        {2, 2, 0, {{"cEmbossRect", in1, 0.4, inactiveRelief, c3}, {"cEmbossRect", in2, 0.2, inactiveRelief, c3}}},
        {3, 2, 1, {{"cEmbossRect", in1, 0.75, c3, relief}}},
        {3, 2, 0, {{"cEmbossRect", in1, 0.4, c3, inactiveRelief}}},
        {4, 2, 1, {{"cEmbossRect", in1, 1.0, relief, edge}, {"cEmbossRect", in2, 0.75, relief, c3}}},
        {4, 2, 0, {{"cEmbossRect", in1, 0.4, inactiveRelief, inactiveEdge}, {"cEmbossRect", in2, 0.4, inactiveRelief, c3}}},
        {6, 2, 1, {{"cShadowRect", {11, 21, 48, 78}, 1.0, face, face}}},
        {6, 10, 1, {{"cShadowRect", kR, 1.0, face, face}}},
        {12, 2, 1, {{"EPaintEmbossRect", kR, 1.0, face, face}}},
        {13, 2, 0, {{"cEmbossRect", in1, 0.75, c3, inactiveRelief}}},
    };
    for (const Row& row : rows) {
        Framed f;
        f.item.kind = uint8_t(row.kind);
        f.item.state = int8_t(row.state);
        record_drawing_helpers(true);
        f.set.drauibounds(&f.item, kR, short(row.style));
        const auto& got = drawing_helper_calls();
        // Must stop the test on a mismatch: the loop is bounded by the recorded calls but also
        // indexes row.calls, and would run past its end.
        ASSERT_EQ(got.size(), row.calls.size()) << row.style;
        for (size_t k = 0; k < got.size(); ++k) {
            const std::string what = "style " + std::to_string(row.style) + " state " + std::to_string(row.state);
            EXPECT_EQ(got[k].helper, row.calls[k].helper) << what;
            EXPECT_TRUE(same_rect(got[k].r, row.calls[k].r)) << what;
            EXPECT_DOUBLE_EQ(got[k].alpha, row.calls[k].alpha) << what;
            EXPECT_EQ(colour_word(got[k].colours[0]), row.calls[k].first) << what;
            EXPECT_EQ(colour_word(got[k].colours[1]), row.calls[k].second) << what;
        }
    }
}

// White needs all three of highlight, state 1 and kind 2, 3 or 11, and does not need a set. State
// 0 fades the text even when highlighted, but only with a set, because the fade mixes in c0.
// Otherwise the item's colour 2 is returned, alpha included.
TEST(ItemFrames, TextColours) {
    struct Row {
        int kind, state, highlight;
        bool withSet;
        uint32_t colour;
    };
    // The fade is a plain average made opaque: (190 + 10) / 2 = 100 (0x64), and likewise 110 and
    // 120.
    const uint32_t own = 0x64BEC8D2u, white = 0xFFFFFFFFu, faded = 0xFF646E78u;  // (190,200,210) with c0
    const Row rows[] = {
        {2, 1, 1, true, white}, {3, 1, 1, true, white}, {11, 1, 1, false, white}, {1, 1, 1, true, own},
        {2, -1, 1, true, own},  {2, 0, 1, true, faded}, {1, 0, 0, true, faded},   {1, 0, 0, false, own},
        {3, 1, 0, true, own},
    };
    for (const Row& row : rows) {
        Framed f;
        f.item.kind = uint8_t(row.kind);
        f.item.state = int8_t(row.state);
        f.item.highlight = uint8_t(row.highlight);
        normalcolor out;
        GetTextColor(&out, row.withSet ? &f.set : nullptr, &f.item);
        EXPECT_EQ(colour_word(out), row.colour) << row.kind << " " << row.state << " " << row.highlight;
    }
}

// Pressed 1 on an active item gives result 3 and maps the scheme to an effect; note that the order
// is not even, with 5 giving 4 and 7 giving 3. Schemes without an effect of their own, such as 0,
// 12 and -3, give 0. State -1 counts as active here, while GetTextColor gives no highlight for it.
TEST(ItemFrames, PictureStates) {
    struct Row {
        int pressed, scheme, state;
        int result, shadow, effect;  // effect −1: left as it was
    };
    const Row rows[] = {
        {1, 2, 0, 1, 9, -1},   // inactive: nothing else changes
        {0, 5, 1, 0, 0, -1},   {2, 1, 1, 0, 0, -1},  {2, 2, 1, 2, 1, 0},  {1, 3, 1, 3, 0, 1},
        {1, 4, 1, 3, 0, 2},    {1, 5, 1, 3, 0, 4},   {1, 6, 1, 3, 0, 5},  {1, 7, 1, 3, 0, 3},
        {1, 8, 1, 3, 0, 6},    {1, 9, 1, 3, 0, 7},   {1, 0, 1, 3, 0, 0},  {1, 12, 1, 3, 0, 0},
        {1, -3, -1, 3, 0, 0},
    };
    for (const Row& row : rows) {
        Framed f;
        // 9 and 99 are values that no row expects as a result, so finding them afterwards proves
        // that the call left the field alone.
        f.set.pictStyle.shadowFlag = 9;
        f.set.pictStyle.hilitMode = 99;
        EXPECT_EQ(f.set.GetAltHilit(short(row.pressed), short(row.scheme), short(row.state)), row.result)
            << row.pressed << " " << row.scheme << " " << row.state;
        EXPECT_EQ(f.set.pictStyle.shadowFlag, row.shadow) << row.scheme;
        EXPECT_EQ(f.set.pictStyle.hilitMode, row.effect < 0 ? 99 : row.effect) << row.scheme;
    }
}

// The inside rectangle and helper calls must be the same for both values of app, which changes
// only where the line colour comes from.
TEST(ItemFrames, ListFrames) {
    struct Row {
        int style;
        Rect inside;
        const char* helper;  // the recorded helper, or null
    };
    const Rect in1 = {11, 21, 49, 79}, in2 = {12, 22, 48, 78};
    const Row rows[] = {
        {0, in1, nullptr}, {1, in2, nullptr},       {2, {13, 23, 48, 78}, "cEmbossRect"},
        {3, {13, 23, 48, 78}, "cEmbossRect"},       {4, {13, 23, 48, 78}, "cEmbossRect"},
        {5, in2, nullptr}, {6, in2, nullptr},       {-2, in2, nullptr},
    };
    for (const Row& row : rows) {
        for (bool app : {false, true}) {
            Framed f;
            f.item.frameStyle = int8_t(row.style);
            // None of these colours occur in the set's palette, so the helper checks prove that
            // the colours passed in are used, not those of f.set.
            uiWorkColor colours = {{255, 1, 1, 1}, {255, 2, 2, 2}, {255, 3, 3, 3}, {}};
            record_drawing_helpers(true);
            EXPECT_TRUE(same_rect(Draw_ArrayBounds(&f.owner, &f.item, &colours, kR, app), row.inside)) << row.style;
            EXPECT_EQ(drawing_helper_calls().size(), row.helper ? 1u : 0u) << row.style;
            if (row.helper) {
                EXPECT_TRUE(same_rect(drawing_helper_calls()[0].r, Rect{12, 22, 49, 79}));
                EXPECT_EQ(drawing_helper_calls()[0].alpha, 1.0);
                EXPECT_EQ(colour_word(drawing_helper_calls()[0].colours[0]), 0xFF020202u);  // edge
                EXPECT_EQ(colour_word(drawing_helper_calls()[0].colours[1]), 0xFF030303u);  // relief
            }
            if (row.style == 1 || row.style == 6) {
                const uint32_t line = app ? 0xFFFAFAFAu : 0xFFBEC8D2u;  // colour 2 over black at alpha 100
                if (app) {
                    EXPECT_EQ(f.at(kR.left + 1, 30), line) << row.style;
                } else {
                    // Colour 2 has alpha 100 and is blended over black, roughly 190 * 100 / 255 =
                    // 75 for red. The exact rounding is left open, so the test asks only for a
                    // change.
                    EXPECT_NE(f.at(kR.left + 1, 30), 0xFF000000u) << row.style;
                }
                // The line is one pixel wide and sits one pixel in from the rectangle, which is
                // why the inside returned for these styles starts two pixels in.
                EXPECT_EQ(f.at(kR.left + 2, 30), 0xFF000000u);
            }
            EXPECT_EQ(cairo_get_antialias(f.owner.probe.cr), CAIRO_ANTIALIAS_DEFAULT);
        }
    }
}

// The bar is drawn for states 1 and -1, the thumb only for state 1, and neither for state 0.
// Styles -4 and 9 give the same red as style 0.
TEST(ItemFrames, ValueRails) {
    const Rect r = {10, 10, 30, 90};
    struct Row {
        int style, variant;
        signed char state;
        uint32_t bar;  // the bar's colour left of the position; 0 for none
    };
    const Row rows[] = {
        {0, 0, 1, 0xFFFF0000u}, {7, 0, 1, 0xFF00FF00u}, {8, 3, 1, 0xFF0000FFu}, {9, 3, -1, 0xFFFF0000u},
        {-4, 0, 1, 0xFFFF0000u}, {0, 0, 0, 0}, {5, 3, -1, 0xFF444444u}, {5, 3, 0, 0},
    };
    for (const Row& row : rows) {
        Framed f;
        record_drawing_helpers(true);
        f.set.DrawRedRailBox(f.owner.probe.cr, r, &f.set.workColours, 50, short(row.variant), short(row.style), row.state);
        // Works out the bar's rows from the bottom of r. Variant 3 gives t = 3 and y0 = 30 - 2 - 3
        // = 25, so rows 25 to 27; variant 0 gives the single row 27.
        const int t = row.variant > 2 ? 3 : 1, y0 = r.bottom - 2 - t;
        const std::string what = "style " + std::to_string(row.style) + " state " + std::to_string(row.state);
        for (int y = y0; y < y0 + t; ++y) {
            if (row.bar) {
                // x = 20 is left of position 50 and x = 70 is right of it, so the pair shows where
                // the bar's colour stops. Style 5 is left out of the right-hand check.
                EXPECT_EQ(f.at(20, y), row.bar) << what << " row " << y;
                if (row.style != 5) { EXPECT_EQ(f.at(70, y), 0xFF101010u) << what << " row " << y; }
            } else {
                EXPECT_EQ(f.at(20, y), 0xFF000000u) << what;
            }
        }
        if (row.bar) { EXPECT_NE(f.at(20, y0 + t), row.bar) << what; }  // t rows thick
        bool thumb = false;
        for (const auto& call : drawing_helper_calls()) thumb |= call.helper == "DrawTinyThumb";
        EXPECT_EQ(thumb, row.state == 1) << what;
    }
    // Gradient styles by their bands; nothing at all for state 2.
    struct Gradient {
        int style, count;
        uint32_t first, last;
    };
    const Gradient gradients[] = {{1, 3, 0xFFFF0000u, 0xFF00FF00u}, {2, 2, 0xFF000000u, 0xFFFFFFFFu},
                                  {3, 2, 0xFF111111u, 0xFF444444u}, {4, 3, 0xFF000000u, 0xFFFF0000u}};
    for (const Gradient& g : gradients) {
        Framed f;
        record_drawing_helpers(true);
        f.set.DrawRedRailBox(f.owner.probe.cr, r, &f.set.workColours, 50, 3, short(g.style), 1);
        // Stops here on a wrong count, since the next line takes the second call by index.
        ASSERT_EQ(drawing_helper_calls().size(), 3u) << g.style;
        const auto& band = drawing_helper_calls()[1];
        EXPECT_EQ(band.helper, "PAINTGRADLINE");
        // The band covers rows 25 to 27, the same three rows worked out for variant 3 above.
        EXPECT_TRUE(same_rect(band.r, Rect{25, 11, 28, 90})) << g.style;
        // Only the count and the two end colours are compared; a middle colour, as in the rows
        // with count 3, is not checked.
        EXPECT_EQ(band.values[0], g.count);
        EXPECT_EQ(colour_word(band.colours[0]), g.first);
        EXPECT_EQ(colour_word(band.colours[1]), g.last);
    }
    Framed hidden;
    record_drawing_helpers(true);
    // State 2 must draw neither helper parts nor the bar. Row 26, read below, lies in the middle
    // of where variant 3 would put it.
    hidden.set.DrawRedRailBox(hidden.owner.probe.cr, r, &hidden.set.workColours, 50, 3, 0, 2);
    EXPECT_TRUE(drawing_helper_calls().empty());
    EXPECT_EQ(hidden.at(20, 26), 0xFF000000u);
}

// The picture number moves away from zero as the index grows: a negative base subtracts it (-10 -
// 2 = -12) and a positive one adds it (100 + 2 = 102).
TEST(ItemFrames, PicturePopUpRows) {
    struct Row {
        short base, index;
        int picture;
    };
    const Row rows[] = {{-10, 2, -12}, {100, 2, 102}, {0, 0, 0}};
    for (const Row& row : rows) {
        Framed f;
        // Set to 1 so that the later check for 0 shows that the call itself clears the item's
        // highlight, although it is asked to draw a highlighted row.
        f.item.highlight = 1;
        e_uitextinfos style = {12, 1, 0, 1};
        record_drawing_helpers(true);
        Draw_PictnTextItem(&f.owner, &f.item, &f.set, Rect{0, 0, 20, 90}, &style, row.base, row.index, true);
        // The first and last entries are read next, which is not valid on an empty log.
        ASSERT_FALSE(drawing_helper_calls().empty());
        EXPECT_EQ(drawing_helper_calls()[0].helper, "EDraw_PictItem");
        EXPECT_EQ(drawing_helper_calls()[0].values[0], row.picture);
        EXPECT_EQ(drawing_helper_calls().back().helper, "EDrawText");
        EXPECT_EQ(f.item.highlight, 0);
        // Highlighted: the text area is the dark blue of a chosen entry.
        EXPECT_EQ(f.at(80, 10), 0xFF101040u);
    }
}
