// Opaque pictures kept three bytes a pixel: what painting one shows is what
// painting its surface shows, straight into the target's pixels where the
// target allows it (whole-pixel placement, a clip of rectangles, a group),
// through cairo otherwise; translucent pictures are not packed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "cairo_probe.h"
#include "colour/packed_rgb_picture.h"

namespace {

// An opaque picture whose every pixel differs from its neighbours.
cairo_surface_t* opaque_picture(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* d = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(d + y * cairo_image_surface_get_stride(s))[x] =
                0xFF000000u | uint32_t((x * 37 + y * 11) & 255) << 16 | uint32_t((x * 5 + y * 71) & 255) << 8 |
                uint32_t((x * y + 3) & 255);
    cairo_surface_mark_dirty(s);
    return s;
}

uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    return reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s))[x];
}

}  // namespace

TEST(PackedRgbPicture, ExpandsEveryRowLengthLikeThePlainLoop) {
    // Row lengths around the 16- and 32-pixel steps and their tails.
    std::vector<uint8_t> packed(3 * 100);
    for (size_t i = 0; i < packed.size(); ++i) packed[i] = uint8_t(i * 29 + 7);
    for (int n = 0; n <= 100; ++n) {
        std::vector<uint32_t> out(size_t(n) + 1, 0x12345678u);
        expand_packed_rgb(packed.data(), out.data(), n);
        for (int x = 0; x < n; ++x) {
            const uint8_t* p = packed.data() + 3 * x;
            ASSERT_EQ(out[size_t(x)], 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]) << n << " " << x;
        }
        EXPECT_EQ(out[size_t(n)], 0x12345678u) << n;  // nothing written past the row
    }
}

TEST(PackedRgbPicture, PaintsWhatItsSurfaceWould) {
    struct Case {
        const char* name;
        int w, h, x, y;
        std::function<void(cairo_t*)> state;
        bool straight;
        cairo_format_t format = CAIRO_FORMAT_ARGB32;
    };
    const Case cases[] = {
        {"inside", 35, 9, 3, 5, [](cairo_t*) {}, true},
        {"one pixel wide", 1, 7, 10, 2, [](cairo_t*) {}, true},
        {"beyond every edge", 70, 50, -6, -4, [](cairo_t*) {}, true},
        {"two clip rectangles",
         67, 20, 2, 2,
         [](cairo_t* c) {
             cairo_rectangle(c, 0, 0, 20, 10);
             cairo_rectangle(c, 30, 8, 15, 30);
             cairo_clip(c);
         },
         true},
        {"moved by whole pixels", 34, 12, 1, 1, [](cairo_t* c) { cairo_translate(c, 7, 3); }, true},
        {"RGB24 target", 33, 10, 4, 4, [](cairo_t*) {}, true, CAIRO_FORMAT_RGB24},
        {"round clip", 40, 30, 5, 5,
         [](cairo_t* c) {
             cairo_arc(c, 25, 20, 12, 0, 2 * M_PI);
             cairo_clip(c);
         },
         false},
        {"half a pixel over", 20, 10, 3, 3, [](cairo_t* c) { cairo_translate(c, 0.5, 0); }, false},
        {"scaled", 20, 10, 3, 3, [](cairo_t* c) { cairo_scale(c, 2, 1.5); }, false},
    };
    for (const Case& c : cases) {
        cairo_surface_t* picture = opaque_picture(c.w, c.h);
        PackedRgbPicture packed;
        ASSERT_TRUE(packed.pack(picture)) << c.name;
        EXPECT_EQ(packed.width(), c.w);
        cairo_surface_t* want = cairo_image_surface_create(c.format, 60, 40);
        cairo_surface_t* got = cairo_image_surface_create(c.format, 60, 40);
        cairo_t* w = cairo_create(want);
        cairo_t* g = cairo_create(got);
        for (cairo_t* ctx : {w, g}) {
            cairo_set_source_rgb(ctx, 0.2, 0.4, 0.6);
            cairo_paint(ctx);
            c.state(ctx);
        }
        cairo_set_operator(w, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(w, picture, c.x, c.y);
        cairo_rectangle(w, c.x, c.y, c.w, c.h);
        cairo_fill(w);
        EXPECT_EQ(packed.paintStraight(g, c.x, c.y), c.straight) << c.name;
        if (!c.straight) packed.paint(g, c.x, c.y);
        int differing = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) differing += pixel(want, x, y) != pixel(got, x, y);
        EXPECT_EQ(differing, 0) << c.name;
        cairo_destroy(w);
        cairo_destroy(g);
        cairo_surface_destroy(want);
        cairo_surface_destroy(got);
        cairo_surface_destroy(picture);
    }
}

TEST(PackedRgbPicture, PaintsIntoAGroupAtItsPlace) {
    cairo_surface_t* picture = opaque_picture(30, 20);
    PackedRgbPicture packed;
    ASSERT_TRUE(packed.pack(picture));
    CairoProbe probe(60, 40, 0xFF000000u);
    cairo_rectangle(probe.cr, 10, 5, 40, 30);
    cairo_clip(probe.cr);
    cairo_push_group(probe.cr);  // a group of the clip's extents: its own origin
    EXPECT_TRUE(packed.paintStraight(probe.cr, 12, 8));
    cairo_pop_group_to_source(probe.cr);
    cairo_paint(probe.cr);
    EXPECT_EQ(probe.at(12, 8), pixel(picture, 0, 0));
    EXPECT_EQ(probe.at(41, 27), pixel(picture, 29, 19));
    EXPECT_EQ(probe.at(11, 8), 0xFF000000u);
    EXPECT_EQ(probe.at(42, 27), 0xFF000000u);
    cairo_surface_destroy(picture);
}

TEST(PackedRgbPicture, KeepsOnlyOpaqueArgbPictures) {
    cairo_surface_t* picture = opaque_picture(8, 8);
    cairo_t* c = cairo_create(picture);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(c, 1, 0, 0, 0.5);
    cairo_rectangle(c, 7, 7, 1, 1);  // one translucent pixel
    cairo_fill(c);
    cairo_destroy(c);
    PackedRgbPicture packed;
    EXPECT_FALSE(packed.pack(picture));
    EXPECT_TRUE(packed.empty());
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    EXPECT_FALSE(packed.pack(rgb));
    EXPECT_FALSE(packed.pack(nullptr));
    CairoProbe probe(10, 10, 0xFF010203u);
    packed.paint(probe.cr, 0, 0);  // empty: nothing
    EXPECT_EQ(probe.at(5, 5), 0xFF010203u);
    cairo_surface_destroy(rgb);
    cairo_surface_destroy(picture);
}
