// Opaque pictures kept packed (three bytes a pixel, or differences from the
// row above in two or four bits): what painting one shows is what painting
// its surface shows, straight into the target's pixels where the target
// allows it (whole-pixel placement, a clip of rectangles, a group), through
// cairo otherwise; translucent pictures are not packed.
#include <cpuid.h>
#include <gtest/gtest.h>
#include <immintrin.h>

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

// How a row of smooth_picture differs from the row above it.
enum class Step { Pairs, Nibbles, Jump };
Step step_of(int y) {
    if (y == 37 || y == 70) return Step::Jump;  // 37: inside a run of difference rows
    return y % 5 == 1 ? Step::Nibbles : Step::Pairs;
}

// An opaque picture whose rows differ from the rows above by −2..1 (pairs),
// −8..7 with some beyond −2..1 (nibbles), or, at a jump, by 100 somewhere;
// the bytes wrap past 255 and 0.
cairo_surface_t* smooth_picture(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(d + y * stride);
        if (y == 0) {
            for (int x = 0; x < w; ++x)
                row[x] = 0xFF000000u | uint32_t(250 + x) % 256 << 16 | uint32_t(x * 37 % 256) << 8 | uint32_t(3 * x % 256);
            continue;
        }
        const uint32_t* above = row - stride / 4;
        for (int x = 0; x < w; ++x) {
            uint32_t p = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                // Hashed, so that no pixel's difference repeats another's at a fixed distance.
                const uint32_t hash = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(c) * 83492791u;
                int delta = int(hash >> 7 & 3) - 2;
                if (step_of(y) == Step::Nibbles) delta = int(hash >> 9 & 15) - 8;
                if (step_of(y) == Step::Jump && x == w / 2 && c == 1) delta = 100;
                p |= uint32_t(uint8_t((above[x] >> (8 * c)) + delta)) << (8 * c);
            }
            row[x] = p;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Whether the processor tells which register states hold something
// (XGETBV with ECX = 1) and the system saves them.
bool reports_registers_in_use() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE)) return false;
    return __get_cpuid_count(0xD, 1, &a, &b, &c, &d) && (a & 4) != 0;
}
// True while the upper halves of the 256-bit registers hold something,
// which makes every later SSE instruction of the thread pay.
[[gnu::target("xsave")]] bool upper_halves_in_use() { return (_xgetbv(1) & 4) != 0; }

uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    return reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s))[x];
}

}  // namespace

// The machine's vector loops, then the plain ones.
class PackedRgbLoops : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { packed_rgb_plain_loops_only(GetParam()); }
    void TearDown() override { packed_rgb_plain_loops_only(false); }
};
INSTANTIATE_TEST_SUITE_P(VectorAndPlain, PackedRgbLoops, ::testing::Values(false, true));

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

TEST_P(PackedRgbLoops, PaintsWhatItsSurfaceWould) {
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
    for (auto make : {opaque_picture, smooth_picture})
    for (const Case& c : cases) {
        cairo_surface_t* picture = make(c.w, c.h);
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

TEST(PackedRgbPicture, KeepsSmallDifferencesInFewerBits) {
    cairo_surface_t* picture = smooth_picture(90, 75);
    PackedRgbPicture packed;
    ASSERT_TRUE(packed.pack(picture));
    using Form = PackedRgbPicture::RowForm;
    for (int y = 0; y < 75; ++y) {
        Form want = step_of(y) == Step::Nibbles ? Form::Nibbles : Form::Pairs;
        if (y % 32 == 0 || step_of(y) == Step::Jump) want = Form::Bytes;  // a start for later rows, or too far
        EXPECT_EQ(packed.rowForm(y), want) << y;
    }
    EXPECT_LT(packed.packedBytes(), size_t(90) * 75 * 3 / 2);
    cairo_surface_destroy(picture);
}

// Every first row and column of a clipped paint, and every row length
// around the vector steps: a paint rebuilds the rows above its first from
// the nearest row kept as bytes.
TEST_P(PackedRgbLoops, PaintsAnyRectangleOfASmoothPicture) {
    auto same_as_surface = [](cairo_surface_t* picture, int left, int top, int w, int h) {
        const int pw = cairo_image_surface_get_width(picture), ph = cairo_image_surface_get_height(picture);
        PackedRgbPicture packed;
        EXPECT_TRUE(packed.pack(picture));
        CairoProbe want(pw + 4, ph + 4, 0xFF000000u), got(pw + 4, ph + 4, 0xFF000000u);
        for (cairo_t* c : {want.cr, got.cr}) {
            cairo_rectangle(c, 2 + left, 2 + top, w, h);
            cairo_clip(c);
        }
        cairo_set_source_surface(want.cr, picture, 2, 2);
        cairo_paint(want.cr);
        EXPECT_TRUE(packed.paintStraight(got.cr, 2, 2));
        int differing = 0;
        for (int y = 0; y < ph + 4; ++y)
            for (int x = 0; x < pw + 4; ++x) differing += want.at(x, y) != got.at(x, y);
        return differing;
    };
    cairo_surface_t* tall = smooth_picture(75, 80);
    for (int top = 0; top < 80; ++top)
        for (int left : {0, 1, 33})
            EXPECT_EQ(same_as_surface(tall, left, top, 75 - left - (left % 2), 80 - top), 0) << left << " " << top;
    cairo_surface_destroy(tall);
    for (int w = 1; w <= 100; ++w) {
        cairo_surface_t* wide = smooth_picture(w, 3);
        EXPECT_EQ(same_as_surface(wide, 0, 0, w, 3), 0) << w;
        cairo_surface_destroy(wide);
    }
}

// The vector loops leave the upper halves of the registers clean behind
// them: left dirty, they slowed the effects rendered after a paint (and the
// threads those started) to more than twice their time.
TEST(PackedRgbPicture, PaintingLeavesTheVectorRegistersClean) {
    if (!reports_registers_in_use()) GTEST_SKIP() << "the processor does not tell which registers are in use";
    cairo_surface_t* picture = smooth_picture(101, 40);  // rows of each form, tails after whole groups
    PackedRgbPicture packed;
    ASSERT_TRUE(packed.pack(picture));
    CairoProbe probe(110, 50, 0xFF000000u);
    cairo_rectangle(probe.cr, 3, 2, 99, 40);  // a first column inside a group
    cairo_clip(probe.cr);
    ASSERT_TRUE(packed.paintStraight(probe.cr, 2, 2));
    EXPECT_FALSE(upper_halves_in_use());
    cairo_surface_destroy(picture);
}
