// Text boxes: the font table's fontconfig column, style bytes to font
// specifications, alignment, one line pitch for every line, and quiet failure.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>

#include "colour/cairo_probe.h"
#include "colour/font_names.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/text_drawing.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Ink columns and rows of non-white pixels.
struct Ink {
    // The starting values are inverted so that the first inked pixel replaces all four. A surface
    // without ink keeps right at -1, which the failed conversion test relies on.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Ink ink_of(CairoProbe& p, int w, int h) {
    Ink ink;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (p.at(x, y) != kWhite) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}
bool row_has_ink(CairoProbe& p, int y, int w) {
    for (int x = 0; x < w; ++x)
        if (p.at(x, y) != kWhite) return true;
    return false;
}

// Kept at namespace scope so that the colour outlives the specification spec_for returns.
const float kBlack[4] = {0, 0, 0, 1};

fontspec spec_for(e_uitextinfos style) {
    fontspec s;
    // With a null name, the style's family byte alone chooses the font slot.
    atsu_tinfos2fontspec(&style, nullptr, &s);
    s.fillColor = kBlack;
    return s;
}

}  // namespace

TEST(FontTable, EverySlotResolvesToItsColumnsFamily) {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    for (int k = 0; k < kFontNames; ++k) {
        PangoFontDescription* want = pango_font_description_new();
        pango_font_description_set_family(want, gfontfamilies[k]);
        // Pango counts sizes in units of 1/PANGO_SCALE, and an absolute size is in device units,
        // so the screen resolution does not affect the lookup.
        pango_font_description_set_absolute_size(want, 12 * PANGO_SCALE);
        PangoFont* font = pango_font_map_load_font(map, context, want);
        ASSERT_NE(font, nullptr) << gfontnames[k];
        // Pango loads the closest match when a family is missing, so a non-null font proves
        // little. Describing the loaded font reveals a substitute by its family name.
        PangoFontDescription* got = pango_font_describe(font);
        EXPECT_STREQ(pango_font_description_get_family(got), gfontfamilies[k])
            << gfontnames[k] << ": is the font package installed (scripts/install-deps.sh)?";
        pango_font_description_free(got);
        pango_font_description_free(want);
        g_object_unref(font);
    }
    g_object_unref(context);
}

TEST(TextDrawing, StyleBytesBecomeAFontSpecification) {
    struct Row {
        e_uitextinfos style;
        const char* name;
        uint32_t slot;
        int size, bold, italic;
    } rows[] = {
        {{12, 9, 3, 0}, nullptr, 4, 12, 1, 1},            // font 9 is family 1
        {{12, 0, 1, 0}, nullptr, 0, 12, 1, 0},
        {{12, 5, 2, 0}, nullptr, 20, 12, 0, 1},
        // Bytes past 127 are read unsigned: never outside the table.
        {{-3, 0xF9, 0xFF, 0}, nullptr, 4, 1, 1, 1},
        {{0, 7, 0, 0}, nullptr, 28, 1, 0, 0},
        {{10, 0, 0, 0}, "Times-Bold", 21, 10, 0, 0},
        {{10, 0, 0, 0}, "No Such Font", kNoFontSlot, 10, 0, 0},
    };
    // The rows without a name agree with slot = (family mod 8) × 4: 9 gives 4, 5 gives 20, and
    // 0xF9, which is 249, leaves 1 and gives 4 again. In the style byte, bit 1 is bold and bit 2
    // italic. Sizes of 0 and -3 both become 1.
    for (const Row& r : rows) {
        fontspec s;
        atsu_tinfos2fontspec(&r.style, r.name, &s);
        EXPECT_EQ(s.font, r.slot) << int(r.style.family);
        EXPECT_EQ(s.size, r.size);
        EXPECT_EQ(s.bold, r.bold);
        EXPECT_EQ(s.italic, r.italic);
        EXPECT_EQ(s.mode, 0);
        EXPECT_EQ(s.dash, 1);
        EXPECT_FLOAT_EQ(s.lineWidth, 1.0f);
        // A name absent from the table is kept as the family itself, while a known slot takes its
        // family from the fontconfig column.
        EXPECT_STREQ(s.family, r.slot == kNoFontSlot ? r.name : gfontfamilies[r.slot]);
    }
}

TEST(TextDrawing, AlignmentPlacesTheLineInTheBox) {
    const unsigned char text[] = "\x02Hi";
    const FloatRect box{20, 10, 200, 40};
    struct Row {
        uint8_t alignment;
        bool rtl;
        const char* where;  // "left", "centre", "right"
    } rows[] = {{0, false, "left"}, {3, false, "left"},   {1, false, "centre"}, {4, false, "centre"},
                {2, false, "right"}, {5, false, "right"}, {7, false, "left"},   {7, true, "right"}};
    for (const Row& r : rows) {
        // The hook is set from a lambda without captures, which can read a static but not an
        // ordinary local. The value is assigned separately because a static's initialiser would
        // run only for the first row.
        static bool rtl;
        rtl = r.rtl;
        gRightToLeftHook = [] { return rtl; };
        CairoProbe p(260, 60, kWhite);
        fontspec s = spec_for({16, 0, 0, r.alignment});
        atsu_draw(p.cr, &s, text, &box);
        const Ink ink = ink_of(p, 260, 60);
        const std::string where = r.where;
        SCOPED_TRACE(int(r.alignment));
        // The box starts at x 20 and is 200 wide, so its right edge is 220 and its centre 120.
        // Only the edge the alignment fixes is compared, and the tolerance of 3 pixels leaves room
        // for the blank margins around glyphs.
        const double at = where == "left" ? ink.left : where == "right" ? ink.right : (ink.left + ink.right) / 2.0;
        EXPECT_NEAR(at, where == "left" ? 20 : where == "right" ? 220 : 120, 3);
    }
    // The hook is global, so it is cleared for the tests that follow.
    gRightToLeftHook = nullptr;
}

TEST(TextDrawing, ThreeLinesKeepOnePitchOfTheGreatestInk) {
    // "xxx xxx ÉÉÉ" in a box one word wide: the last line is taller, and
    // its ascent sets the first baseline too.
    const unsigned char text[] = "\x0Bxxx xxx \x83\x83\x83";
    const FloatRect box{10, 8, 60, 200};
    fontspec s = spec_for({20, 0, 0, 0});
    CairoProbe p(100, 220, kWhite);
    // Measured with the width of the box drawn into below, so that both calls break the text at
    // the same places.
    const TextBoxLines m = atsu_measure(p.cr, &s, text, box.width);
    ASSERT_EQ(m.count, 3);
    atsu_draw(p.cr, &s, text, &box);
    const double pitch = m.ascent + m.descent;
    // Glyphs sit on their baselines: the last ink row of a line is just above it.
    int firstBottom = -1, lastBottom = -1;
    // An inked row with a blank row under it ends a line of text. The loop stops at 218 because it
    // also reads row y + 1 of a surface 220 rows high. A gap between an accent and its letter may
    // match too, but only in the last line, where the letter's own bottom then overwrites
    // lastBottom.
    for (int y = 0; y < 219; ++y)
        if (row_has_ink(p, y, 100) && !row_has_ink(p, y + 1, 100)) {
            if (firstBottom < 0) firstBottom = y;
            lastBottom = y;
        }
    const double firstBaseline = box.y + m.ascent;
    // Row y covers the space from y to y + 1, so the lower edge of the last inked row is
    // firstBottom + 1.
    EXPECT_NEAR(firstBottom + 1, firstBaseline, 1.0);
    // The first and third baselines lie two pitches apart.
    EXPECT_NEAR(lastBottom - firstBottom, 2 * pitch, 1.0);
    // The middle line's baseline lies one pitch below the first.
    EXPECT_TRUE(row_has_ink(p, int(firstBaseline + pitch) - 1, 100));
    // The pitch is that of the tall line, not of the x lines.
    const unsigned char plain[] = "\x0Bxxx xxx xxx";
    const TextBoxLines low = atsu_measure(p.cr, &s, plain, box.width);
    EXPECT_GT(m.ascent, low.ascent + 2);
}

TEST(TextDrawing, BadColoursAreClamped) {
    CairoProbe p(120, 40, kWhite);
    // NaN and -1 must become 0 and 2 must become 1, leaving red 0, green 1 and blue 0.
    const float bad[4] = {NAN, 2.0f, -1.0f, 1.0f};  // becomes pure green
    fontspec s = spec_for({30, 0, 1, 0});
    s.fillColor = bad;
    const FloatRect box{0, 0, 120, 40};
    atsu_draw(p.cr, &s, (const unsigned char*)"\x03MMM", &box);
    bool green = false;
    // The mask drops alpha. Only a fully covered pixel is exactly 00FF00, since antialiased edges
    // blend with the white, hence the large bold letters.
    for (int y = 0; y < 40 && !green; ++y)
        for (int x = 0; x < 120 && !green; ++x) green = (p.at(x, y) & 0xFFFFFFu) == 0x00FF00u;
    EXPECT_TRUE(green);
}

TEST(TextDrawing, FailedConversionDrawsNothing) {
    CairoProbe p(100, 40, kWhite);
    fontspec s = spec_for({14, 0, 0, 0});
    const FloatRect box{0, 0, 100, 40};
    const uint16_t broken[] = {'a', 0xD800, 'b'};  // a lone surrogate
    // The letters around the surrogate are valid, yet they must not appear either: a failed
    // conversion drops the whole text.
    atsuTextBox(p.cr, broken, 3, &box, &s);
    EXPECT_EQ(ink_of(p, 100, 40).right, -1);
    const uint16_t fine[] = {'a', 'b'};
    // The same box and specification with valid text do leave ink, which shows that the blank
    // result above came from the broken string.
    atsuTextBox(p.cr, fine, 2, &box, &s);
    EXPECT_GE(ink_of(p, 100, 40).right, 0);
}

TEST(TextDrawing, TextBoxLeavesNoInkOutsideItsRectangle) {
    Edoc doc;
    ASSERT_TRUE(doc.createWindow(WindowSpec{6, 0, Rect{0, 0, 60, 120}}));
    doc.openContext();
    // The whole window is made white first, so that any stray pixel outside the rectangle shows up
    // as a change.
    cairo_set_source_rgb(doc.ctx, 1, 1, 1);
    cairo_paint(doc.ctx);
    // Size 40 in a rectangle 20 rows high and 60 columns wide makes the text overflow, so the test
    // depends on clipping.
    doc.textStyle = e_uitextinfos{40, 5, 1, 1};
    doc.textColour[0] = doc.textColour[1] = doc.textColour[2] = 0.0f;
    doc.textBackground = {255, 200, 0, 0};
    const Rect r{20, 30, 40, 90};
    Draw_TextBox(&doc, (const unsigned char*)"\x16Wide words overflowing", r);
    // Cairo may hold back drawing, so the surface is flushed before its pixels are read.
    cairo_surface_flush(doc.port);
    int inside = 0;
    for (short y = 0; y < 60; ++y)
        for (short x = 0; x < 120; ++x) {
            normalcolor c{255, 0, 0, 0};
            const Point pt{y, x};
            doc.FindWindowPointColor(&c, &pt);
            // Bottom and right are exclusive: rows 20 to 39 and columns 30 to 89 count as inside.
            const bool in = y >= r.top && y < r.bottom && x >= r.left && x < r.right;
            if (!in) ASSERT_TRUE(c.red == 255 && c.green == 255 && c.blue == 255) << x << "," << y;
            else if (c.red != 200) ++inside;
        }
    EXPECT_GT(inside, 0);  // the text was drawn
}
