#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cairo_probe.h"
#include "colour/drawing.h"
#include "colour/font_names.h"
#include "colour/quartz_record.h"
#include "platform/pascal_string.h"

namespace {

uint32_t alpha_of(uint32_t px) { return px >> 24; }
uint32_t red_of(uint32_t px) { return (px >> 16) & 255; }
uint32_t green_of(uint32_t px) { return (px >> 8) & 255; }
uint32_t blue_of(uint32_t px) { return px & 255; }

cairo_surface_t* solid_image(int w, int h, uint32_t argb) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, red_of(argb) / 255.0, green_of(argb) / 255.0, blue_of(argb) / 255.0,
                          alpha_of(argb) / 255.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

std::vector<unsigned char> pstring_of(const std::string& s) {
    std::vector<unsigned char> out(s.size() + 1);
    out[0] = static_cast<unsigned char>(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i + 1] = static_cast<unsigned char>(s[i]);
    return out;
}

}  // namespace

TEST(Drawing, VerticalGradientIsStripsOfEightClippedToTheBox) {
    CairoProbe probe(40, 10, 0xFF000000u);
    std::vector<normalcolor> table(6);
    for (int k = 0; k < 6; ++k) table[size_t(k)] = {255, uint8_t(40 * k), 0, 0};
    QZ_fillboxGradientV(probe.cr, Rect{2, 5, 8, 25}, table.data());  // 20 wide: strips at 5, 13, 21
    for (int k = 0; k < 6; ++k)
        for (int x : {5, 12, 13, 20, 21, 24}) EXPECT_EQ(probe.at(x, 2 + k), 0xFF000000u | uint32_t(40 * k) << 16) << x;
    EXPECT_EQ(probe.at(25, 4), 0xFF000000u);  // the last strip is clipped
    EXPECT_EQ(probe.at(4, 4), 0xFF000000u);
    EXPECT_EQ(probe.at(10, 8), 0xFF000000u);

    CairoProbe h(20, 20, 0xFF000000u);
    QZ_fillboxGradientH(h.cr, Rect{0, 0, 12, 6}, table.data());  // 12 high: rows of strips at 0 and 8
    for (int y : {0, 7, 8, 11}) EXPECT_EQ(h.at(3, y), 0xFF000000u | 120u << 16) << y;
    EXPECT_EQ(h.at(3, 12), 0xFF000000u);
}

TEST(Drawing, TextOriginFollowsPlacementAndAlignment) {
    CairoProbe probe(10, 10);
    const std::vector<unsigned char> wide = pstring_of(std::string(60, 'W'));
    const auto shortText = pstring_of("ab");
    const TextStyle styles[] = {
        {12, 0, 0, 0},  // left, centred vertically
        {12, 0, 0, 1},  // centred
        {12, 0, 0, 3},  // left, at the top
        {12, 0, 0, 2},  // right
    };
    const Rect r{10, 20, 31, 120};
    double x = 0, y = 0;
    QZ_stringOrigin(probe.cr, &styles[0], shortText.data(), r, &x, &y);
    EXPECT_DOUBLE_EQ(x, 24);
    EXPECT_DOUBLE_EQ(y, 12 * 0.36 + 20);  // (10 + 31) >> 1
    QZ_stringOrigin(probe.cr, &styles[1], wide.data(), r, &x, &y);
    EXPECT_DOUBLE_EQ(x, 23);  // wider than the box: one point after left + 2
    QZ_stringOrigin(probe.cr, &styles[2], shortText.data(), r, &x, &y);
    EXPECT_DOUBLE_EQ(y, 10 + 12 * 1.25);
    QZ_stringOrigin(probe.cr, &styles[3], shortText.data(), r, &x, &y);
    EXPECT_NEAR(x, 22 + 96 - QZ_stringAdvance(probe.cr, &styles[3], shortText.data()), 1e-9);
}

TEST(Drawing, LengthByteIsReadUnsigned) {
    CairoProbe probe(10, 10);
    const TextStyle style{10, 6, 0, 0};
    const double a100 = QZ_stringAdvance(probe.cr, &style, pstring_of(std::string(100, 'i')).data());
    const double a200 = QZ_stringAdvance(probe.cr, &style, pstring_of(std::string(200, 'i')).data());
    EXPECT_GT(a100, 0);
    EXPECT_NEAR(a200, 2 * a100, a100 * 0.05);  // 200 characters are all drawn
}

TEST(Drawing, FaceAndEffectFiveIsBoldWithADropShadow) {
    // Effect 1 puts a half-black shadow 3 right and 2 below the coloured text.
    const auto count_grey = [](uint8_t faceEffect) {
        CairoProbe probe(200, 40, 0xFFFFFFFFu);
        const TextStyle style{24, 0, faceEffect, 0};
        const float red[4] = {1, 0, 0, 1};
        QZ_drawString(probe.cr, &style, pstring_of("HHHH").data(), Rect{0, 0, 40, 200}, red);
        int grey = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) {
                const uint32_t px = probe.at(x, y);
                if (red_of(px) == green_of(px) && red_of(px) < 200) ++grey;
            }
        return grey;
    };
    EXPECT_EQ(count_grey(1), 0);   // bold, plain fill
    EXPECT_GT(count_grey(5), 20);  // bold with shadow
}

TEST(Drawing, FuzzyLinePasses) {
    EXPECT_FLOAT_EQ(fuzzy_pass_alpha(16, 16), 0.03125f);
    EXPECT_FLOAT_EQ(fuzzy_pass_alpha(1, 16), 0.5f + (1.0f / 16) * (0.03125f - 0.5f));
    EXPECT_FLOAT_EQ(fuzzy_pass_alpha(2, 2), 0.25f);  // a0 capped at 1
    CairoProbe probe(20, 20, 0);
    const float colour[4] = {0, 0, 1, 0.6f};
    QZ_drawFuzzyLine(probe.cr, 2, 10.5f, 18, 10.5f, 1, colour);  // once, width 1, the colour's own alpha
    EXPECT_NEAR(alpha_of(probe.at(10, 10)), 153, 1);
    EXPECT_EQ(alpha_of(probe.at(10, 9)), 0u);
    CairoProbe spot(20, 20, 0);
    QZ_drawFuzzyLine(spot.cr, 10, 10, 10, 10, 8, colour);  // a zero-length line: a round spot
    EXPECT_GT(alpha_of(spot.at(10, 10)), alpha_of(spot.at(13, 10)));
    EXPECT_GT(alpha_of(spot.at(13, 10)), 0u);
}

TEST(Drawing, ShadowFallsRightAndBelow) {
    CairoProbe probe(60, 60, 0xFFFFFFFFu);
    const float blue[4] = {0, 0, 1, 1};
    QZ_paintShadowedRect(probe.cr, FloatRect{10, 10, 30, 30}, blue);
    EXPECT_EQ(probe.at(20, 20), 0xFF0000FFu);
    EXPECT_LT(red_of(probe.at(42, 42)), 200u);  // right and below the box: shadowed
    EXPECT_EQ(probe.at(8, 8), 0xFFFFFFFFu);     // left and above: untouched
    EXPECT_EQ(red_of(probe.at(42, 42)), green_of(probe.at(42, 42)));
}

TEST(Drawing, ImageStates) {
    cairo_surface_t* image = solid_image(10, 10, 0xFF00FF00u);
    const struct {
        ItemDisplay display;
        bool withRecord;
        uint32_t alphaMin, alphaMax;  // at the image's centre, over a transparent target
    } cases[] = {
        {{}, false, 255, 255},                          // no record: plain
        {{0, 0, 0, 0, 0, 0, 0, 1}, true, 84, 86},       // dimmed: alpha 0.333
        {{0, 255, 0, 0, 0, 0, 7, 2}, true, 255, 255},   // highlight with the half image over it
        {{0, 255, 0, 0, 0, 0, 99, 3}, true, 0, 0},      // no such mode: a transparent image
    };
    for (const auto& c : cases) {
        CairoProbe probe(20, 20, 0);
        QZdraw_image(probe.cr, image, 5, 5, c.withRecord ? &c.display : nullptr);
        const uint32_t px = probe.at(10, 10);
        EXPECT_GE(alpha_of(px), c.alphaMin) << int(c.display.state);
        EXPECT_LE(alpha_of(px), c.alphaMax) << int(c.display.state);
        EXPECT_EQ(probe.at(2, 2), 0u);
    }
    // State 2, mode 7: a red bar (tint) at rows 4-5 under the half-strength green image.
    CairoProbe probe(20, 20, 0);
    const ItemDisplay bar{0, 255, 0, 0, 0, 0, 7, 2};
    QZdraw_image(probe.cr, image, 0, 0, &bar);
    EXPECT_GT(red_of(probe.at(2, 4)), 100u);
    EXPECT_GT(green_of(probe.at(2, 4)), 100u);
    EXPECT_EQ(red_of(probe.at(2, 8)), 0u);
    cairo_surface_destroy(image);
}

TEST(Drawing, HighlightModesTintTheImage) {
    cairo_surface_t* grey = solid_image(8, 8, 0xFF808080u);
    // Mode 0: the luminosity blend keeps the grey's lightness in the tint's hue.
    const ItemDisplay lum{0, 255, 0, 0, 0, 0, 0, 3};
    cairo_surface_t* tinted = QZ_BuildHilitimage(8, 8, grey, &lum);
    ASSERT_NE(tinted, nullptr);
    cairo_surface_flush(tinted);
    const uint32_t px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(tinted))[9];
    EXPECT_GT(red_of(px), green_of(px));
    EXPECT_EQ(green_of(px), blue_of(px));
    cairo_surface_destroy(tinted);
    // Mode 2: corner brackets in the screen blend.
    const ItemDisplay corners{0, 0, 0, 1, 0, 0, 2, 3};
    cairo_surface_t* bracketed = QZ_BuildHilitimage(8, 8, grey, &corners);
    cairo_surface_flush(bracketed);
    const uint32_t* d = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(bracketed));
    EXPECT_EQ(blue_of(d[0]), 255u);          // the corner: blue byte 1 taken as full blue
    EXPECT_EQ(blue_of(d[3 * 8 + 3]), 128u);  // the middle: the image alone
    cairo_surface_destroy(bracketed);
    cairo_surface_destroy(grey);
}

TEST(Drawing, PixelHighlighting) {
    const struct {
        uint8_t mode;
        uint32_t in, out;
    } cases[] = {
        {4, 0xFF646464u, 0xFF646464u},  // mode 4 leaves greys
        // mode 4: d = 100, l = (8·200 + 9·100 + 7·100) >> 4 = 200, tint (128, 255, 0) gives
        // (100, 199, 0); the lerp a + (200·(b − a))/256 from (200, 100, 100) gives (122, 177, 22).
        {4, 0xFFC86464u, 0xFF7AB116u},
        // mode 5: e = min(400, 64) = 64; each channel + (64·tint) >> 8.
        {5, 0xFFC86464u, 0xFFE8A364u},
        // other modes: grey below 65 stays; otherwise s = 2m − 64.
        {3, 0xFF404040u, 0xFF404040u},
        {3, 0xFF646464u, 0xFF448700u},  // s = 136: (136·128 >> 8, 136·255 >> 8, 0) = (68, 135, 0)
    };
    for (const auto& c : cases) {
        const ItemDisplay d{0, 128, 255, 0, 0, 0, c.mode, 3};
        uint32_t px = c.in;
        gw_hilit(1, 1, &px, 4, reinterpret_cast<long>(&d), 32);
        EXPECT_EQ(px, c.out) << int(c.mode) << " " << std::hex << c.in;
    }
    uint32_t px = 0x80FF4002u;
    gw_alphapremul(1, 1, &px, 4, 0, 32);
    EXPECT_EQ(px, 0x807F2001u);
}

TEST(Drawing, FontTableAndShadowColour) {
    EXPECT_STREQ(gfontnames[0], "Arial");
    EXPECT_STREQ(gfontnames[4 * 3 + 2], "Futura-CondensedExtraBold");
    EXPECT_STREQ(gfontnames[4 * 4 + 1], "Helvetica-Bold");
    EXPECT_STREQ(gfontnames[31], "Neutronica");
    EXPECT_FLOAT_EQ(gQZ.shadowColor[3], 0.75f);
}

TEST(Drawing, EmbossAndPaths) {
    CairoProbe probe(20, 20, 0xFF000000u);
    cairo_rectangle(probe.cr, 5, 5, 10, 10);
    cairo_path_t* path = cairo_copy_path(probe.cr);
    cairo_new_path(probe.cr);
    const float grey[4] = {0.4f, 0.4f, 0.4f, 1};
    QZMPath_fillEmboss(probe.cr, path, grey);
    cairo_path_destroy(path);
    EXPECT_NEAR(red_of(probe.at(4, 4)), 179u, 1);   // light edge up-left: 0.4 + 0.6·0.5 = 0.7
    EXPECT_NEAR(red_of(probe.at(15, 15)), 26u, 1);  // dark edge down-right: 0.1
    EXPECT_EQ(red_of(probe.at(10, 10)), 102u);

    cairo_path_t* corners = QZMpath_RectCorners(0, 0, 10, 10, 4);
    int moves = 0;
    for (int i = 0; i < corners->num_data; i += corners->data[i].header.length)
        if (corners->data[i].header.type == CAIRO_PATH_MOVE_TO) ++moves;
    EXPECT_EQ(moves, 4);
    cairo_path_destroy(corners);

    CairoProbe arrow(20, 20, 0);
    QZpath_Arrow(arrow.cr, FloatRect{0, 0, 20, 20}, 0);
    cairo_set_source_rgba(arrow.cr, 1, 1, 1, 1);
    cairo_fill(arrow.cr);
    EXPECT_EQ(alpha_of(arrow.at(10, 17)), 255u);  // wide base at the bottom
    EXPECT_EQ(alpha_of(arrow.at(2, 3)), 0u);      // narrow tip at the top
}

// A shadow is worked out only where the clip shows it: the pixels shown are
// those of the whole shadow, and an item far larger than the window costs
// what the window shows.
TEST(Drawing, AClippedShadowShowsTheSamePixelsAsTheWholeOne) {
    const float colour[4] = {0.9f, 0.2f, 0.1f, 1};
    const FloatRect r{10.5f, 12.25f, 90, 70};  // fractional: the mask keeps its sub-pixel origin
    cairo_surface_t* whole = solid_image(128, 128, 0xFFFFFFFF);
    cairo_surface_t* clipped = solid_image(128, 128, 0xFFFFFFFF);
    cairo_t* a = cairo_create(whole);
    QZ_paintShadowedRect(a, r, colour);
    cairo_destroy(a);
    cairo_t* b = cairo_create(clipped);
    cairo_rectangle(b, 70, 60, 40, 40);  // the shadow's corner, outside the box
    cairo_clip(b);
    QZ_paintShadowedRect(b, r, colour);
    cairo_destroy(b);
    cairo_surface_flush(whole);
    cairo_surface_flush(clipped);
    const int stride = cairo_image_surface_get_stride(whole) / 4;
    const auto* pw = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(whole));
    const auto* pc = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(clipped));
    bool shadowSeen = false;
    for (int y = 60; y < 100; ++y)
        for (int x = 70; x < 110; ++x) {
            ASSERT_EQ(pw[y * stride + x], pc[y * stride + x]) << x << "," << y;
            if (x >= 101 && y >= 83 && pw[y * stride + x] != 0xFFFFFFFF) shadowSeen = true;
        }
    EXPECT_TRUE(shadowSeen);
    cairo_surface_destroy(whole);
    cairo_surface_destroy(clipped);
}

TEST(Drawing, AShadowMaskCoversOnlyWhatTheClipShows) {
    struct Case {
        const char* what;
        double x, y, w, h, cx1, cy1, cx2, cy2;
        int width, height;  // 0: nothing to work out
    };
    const Case cases[] = {
        {"unclipped: the whole box and its pad", 10, 10, 20, 30, 0, 0, 1000, 1000, 20 + 2 * 10, 30 + 2 * 10},
        {"a huge item in a small window", 0, 0, 6682, 6682, 0, 0, 64, 64, 64 + 2 * 9, 64 + 2 * 9},
        {"wholly outside the clip", 500, 500, 20, 20, 0, 0, 64, 64, 0, 0},
        {"a box of no width", 10, 10, 0, 20, 0, 0, 64, 64, 0, 0},
        {"not a number", std::nan(""), 10, 20, 20, 0, 0, 64, 64, 0, 0},
        {"an endless clip", 10, 10, 1e12, 20, 0, 0, 1e12, 64, 0, 0},
    };
    for (const Case& c : cases) {
        // pad 10, reach 9 (a blur of radius 3), no offset
        const ShadowMaskBox box = shadow_mask_box(c.x, c.y, c.w, c.h, 0, 0, 10, 9, c.cx1, c.cy1, c.cx2, c.cy2);
        EXPECT_EQ(box.width, c.width) << c.what;
        EXPECT_EQ(box.height, c.height) << c.what;
    }
}
