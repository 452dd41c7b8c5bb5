// The grey picture inputs: " Pict/Movie", " Pict/Movie SymTiled " and
// " Blurred Pict/Movie " over small in-memory pictures in slot 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "components/family_tables.h"
#include "components/picture_node.h"
#include "components/planar/f21_components.h"
#include "components/shared/picture_input.h"

namespace {

// Turns a channel value of 0..255 into an output of 0..4, so white gives 4.
constexpr double kK = 4.0 / 255.0;  // contrast 1

// The three channels are added and divided by 3 as integers, so the fraction is dropped before the
// conversion: a sum of 100 gives 33. Blending comes after this, on whole grey values.
double grey(const PMinput& in, int c, int r) {
    const uint32_t w = slot_word(in, c, r);
    return double(((w >> 16 & 0xFF) + (w >> 8 & 0xFF) + (w & 0xFF)) / 3);
}
double red(const PMinput& in, int c, int r) { return double(slot_word(in, c, r) >> 16 & 0xFF); }

// Four box passes of n words (rows, columns, rows, columns), each word the
// plain sum of its window, ends read as the first and last word of the line.
std::vector<uint32_t> naive_blur(const PMinput& in, int n) {
    const int W = in.pix.width, H = in.pix.height, h = (n - 1) / 2;
    std::vector<uint32_t> a(size_t(W) * H, 0);
    // The outermost rows and columns are skipped and stay 0, so the picture's rim darkens the blur
    // near the edges.
    for (int r = 1; r < H - 1; ++r)
        for (int c = 1; c < W - 1; ++c) {
            const uint32_t w = slot_word(in, c, r);
            a[size_t(r) * W + c] = (w >> 16 & 0xFF) + (w >> 8 & 0xFF) + (w & 0xFF);
        }
    auto pass = [&](bool rows) {
        std::vector<uint32_t> b(a.size());
        const int lines = rows ? H : W, length = rows ? W : H;
        for (int l = 0; l < lines; ++l)
            for (int i = 0; i < length; ++i) {
                // 32 bits are enough: the largest total, with n = 19, is 765·19⁴ = 99,695,565.
                uint32_t s = 0;
                for (int k = i - h; k <= i + h; ++k) {
                    // A window may be wider than the line. With length 5, h = 9 and i = 0, the
                    // first word is read 10 times, the next three once each and the last 6 times,
                    // 19 reads in all.
                    const int at = std::clamp(k, 0, length - 1);
                    s += rows ? a[size_t(l) * W + at] : a[size_t(at) * W + l];
                }
                (rows ? b[size_t(l) * W + i] : b[size_t(i) * W + l]) = s;
            }
        // Results went to b, so every sum of this pass read words of the previous one; only now do
        // they become the input of the next.
        a = b;
    };
    pass(true);
    pass(false);
    pass(true);
    pass(false);
    return a;
}

}  // namespace

// ---------------------------------------------------------------------------
// " Pict/Movie"

TEST(F21Pictures, PictMovieEdgeCases) {
    PictureNode n(kF21, 30);
    const PMinput& in = *put_fixture_picture(n.world.get(), 0, 4, 3);
    // The top left pixel's grey fills whatever lies outside the picture or between its tiles.
    const double G0 = grey(in, 0, 0);
    auto mean = [](double a, double b) { return (a + b) / 2; };
    struct Case {
        const char* what;
        double p3, px, py, expected;
    };
    // Tiles repeat every width/p3 and height/p3 pixels, so at p3 0.5 a 4×3 picture covers 0..4 of
    // every 8 columns and 0..3 of every 6 rows, and 5.5 or 4.5 falls in a gap. At p3 1, px −0.5 is
    // read as 2.5, not as the 3.5 a plain wrap would give.
    const Case cases[] = {
        {"p3 0: left of the picture", 0, -0.5, 1, G0 * kK},
        {"p3 0: right of it", 0, 4.5, 1, G0 * kK},
        {"p3 0: above it", 0, 1, -0.25, G0 * kK},
        {"p3 0: below it", 0, 1, 3.5, G0 * kK},
        {"p3 0: inside", 0, 1.5, 0, mean(grey(in, 1, 0), grey(in, 2, 0)) * kK},
        {"p3 0: the last column blends toward G0", 0, 3.5, 0, mean(grey(in, 3, 0), G0) * kK},
        {"p3 0: rows blend", 0, 2, 0.5, mean(grey(in, 2, 0), grey(in, 2, 1)) * kK},
        {"p3 0: the last row alone", 0, 2, 2.5, grey(in, 2, 2) * kK},
        {"p3 1: px just below 0 reads column width − 2", 1, -0.5, 0, mean(grey(in, 2, 0), grey(in, 3, 0)) * kK},
        {"p3 1: px just above 0 reads column 0", 1, 1e-9, 0, grey(in, 0, 0) * kK},
        {"p3 1: repeats every width", 1, 1.5 + 4, 0, mean(grey(in, 1, 0), grey(in, 2, 0)) * kK},
        {"p3 1: and every height", 1, 1.5 + 8, 0.5 + 6,
         mean(mean(grey(in, 1, 0), grey(in, 2, 0)), mean(grey(in, 1, 1), grey(in, 2, 1))) * kK},
        {"p3 0.5: repeats every 2·width", 0.5, 1.5 + 8, 0, mean(grey(in, 1, 0), grey(in, 2, 0)) * kK},
        {"p3 0.5: gap between tiles", 0.5, 5.5, 0, G0 * kK},
        {"p3 0.5: gap below a tile", 0.5, 1, 4.5, G0 * kK},
        {"p3 0.5: gap on the negative side", 0.5, -0.5, 0, G0 * kK},
    };
    for (const Case& c : cases) {
        n.pixel_units(1, c.p3);
        EXPECT_NEAR(n.at_pixel(c.px, c.py), c.expected, 1e-9) << c.what;
    }
}

TEST(F21Pictures, PictMovieStoresTilingAtMostOneAndScalesByContrast) {
    PictureNode n(kF21, 30);
    const PMinput& in = *put_fixture_picture(n.world.get(), 0, 4, 3, 8);
    n.pixel_units(2.5, 7);
    // The limit is written back to the parameter: 7 is stored as 1.
    EXPECT_EQ(n.node->params[2], 1.0);
    // Contrast multiplies the 4/255 scale, so at 2.5 a grey of 51 gives 2.
    EXPECT_NEAR(n.at_pixel(1, 1), grey(in, 1, 1) * 4 * 2.5 / 255, 1e-9);
}

// ---------------------------------------------------------------------------
// " Pict/Movie SymTiled "

TEST(F21Pictures, SymTiledMirrorsAboutTheEdgesAndReadsRedOnly) {
    PictureNode n(kF21, 31);
    const PMinput& in = *put_fixture_picture(n.world.get(), 0, 4, 3);
    n.pixel_units(1, 0);
    struct Case {
        const char* what;
        double px, py, expected;
    };
    // Beyond an edge the position is mirrored about the half pixel: −1.5 reads −1 + 1.5 = 0.5, and
    // 4.5 in a width of 4 reads 2·4 − 1 − 4.5 = 2.5.
    const Case cases[] = {
        {"px −0.5 gives column 0 exactly", -0.5, 0, red(in, 0, 0)},
        {"px −1.5 gives the mean of columns 0 and 1", -1.5, 0, (red(in, 0, 0) + red(in, 1, 0)) / 2},
        {"inside", 1.25, 0, red(in, 1, 0) + (red(in, 2, 0) - red(in, 1, 0)) * 0.25},
        {"the mirrored tile to the right reads backwards", 4.5, 0, (red(in, 3, 0) + red(in, 2, 0)) / 2},
        {"rows blend on an inner row", 0, 1.5, (red(in, 0, 1) + red(in, 0, 2)) / 2},
        {"the last row is not blended", 0, 2.5, red(in, 0, 2)},
        {"above the picture: mirrored rows", 0, -0.5, red(in, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_NEAR(n.at_pixel(c.px, c.py), c.expected * kK, 1e-9) << c.what;
    // Red alone: the picture's green and blue differ from its red.
    EXPECT_NE(red(in, 1, 0), grey(in, 1, 0));
}

// ---------------------------------------------------------------------------
// " Blurred Pict/Movie "

TEST(F21Pictures, BoxBlurEqualsThePlainSumsWordForWord) {
    struct Case {
        unsigned w, h;
        int depth, n;
    };
    // The sizes include lines shorter than the window of 19, down to 3 rows, where both ends of a
    // line fall inside one window.
    for (const Case& c : {Case{7, 5, 32, 3}, Case{23, 9, 8, 3}, Case{23, 9, 32, 19}, Case{5, 4, 8, 19}, Case{30, 3, 32, 19}}) {
        SCOPED_TRACE(testing::Message() << c.w << "×" << c.h << " depth " << c.depth << " n " << c.n);
        PictureNode n(kF21, 34);
        PMinput& in = *put_fixture_picture(n.world.get(), 0, c.w, c.h, c.depth);
        pictinfos info{};
        ASSERT_TRUE(prepare_picture_input(n.node.get(), &info));
        AccessPix copy{};
        ASSERT_TRUE(QZ_AllocateRenderBuffer(&copy, c.w, c.h, 32));
        // The blur takes n − 1, the even reach of the window, not n: 18 for a window of 19.
        ASSERT_TRUE(ConvertToscalar16(&info, &copy, short(c.n - 1), c.w, c.h));
        const std::vector<uint32_t> expected = naive_blur(in, c.n);
        for (unsigned r = 0; r < c.h; ++r)
            for (unsigned k = 0; k < c.w; ++k)
                ASSERT_EQ(static_cast<const uint32_t*>(copy.base)[r * c.w + k], expected[r * c.w + k]) << k << ", " << r;
        QZ_DisposeAccessPix(&copy);
    }
}

TEST(F21Pictures, AWhiteInteriorHolds765TimesNToTheFourth) {
    PictureNode n(kF21, 34);
    put_picture(n.world.get(), 0, 60, 60, 32, 2, [](int, int) { return 0xFFFFFFFFu; });
    for (double p3 : {0.0, 1.0}) {
        n.pixel_units(1, p3);
        // The middle word is out of the zero rim's reach: two passes in each direction with h = 9
        // reach 18 words, from 12 to 48 of 60.
        const double words = n.copy_words()[30 * 60 + 30];
        const double side = p3 == 0 ? 3 : 19;
        EXPECT_EQ(words, 765 * side * side * side * side) << p3;
        // About 7.97·p2 in a white area.
        EXPECT_NEAR(n.at_pixel(30, 30, 30, 30), 765.0 / 96, 1e-9);
    }
}

TEST(F21Pictures, BlurRadiusFollowsTheClampedBlurAmount) {
    // p3 0 blurs with n = 3, p3 1 with n = 19; a file's p3 beyond 0..1 (or NaN)
    // is clamped where it is used, so the sums stay exact and the window positive.
    struct Case {
        double p3;
        int n;
    };
    // The window is n = 3 + 16·p3 after clamping p3 to 0..1, so 0.5 gives 11. NaN falls to the
    // lower end.
    for (Case c : {Case{0, 3}, Case{1, 19}, Case{0.5, 11}, Case{1000, 19}, Case{-0.1875, 3}, Case{-1e9, 3}, Case{NAN, 3}}) {
        PictureNode n(kF21, 34);
        const PMinput& in = *put_fixture_picture(n.world.get(), 0, 9, 7, 32);
        n.pixel_units(1, c.p3);
        EXPECT_EQ(n.copy_words(), naive_blur(in, c.n)) << c.p3;
        // The cached value is n − 1, from 2 to 18, and serves to tell whether the copy still fits
        // the radius.
        EXPECT_EQ(work_as<BlurredPictureWork>(n.node.get())->cachedBlur, c.n - 1) << c.p3;
    }
}

TEST(F21Pictures, CubicInterpolationAgreesWithItsBoundedFormInside) {
    PictureNode n(kF21, 34);
    put_fixture_picture(n.world.get(), 0, 12, 10, 32);
    n.pixel_units(1, 0);
    const AccessPix* c = n.copy();
    ASSERT_NE(c, nullptr);
    const auto* base = static_cast<const uint8_t*>(c->base);
    // The ranges keep all four neighbours of a cubic inside the 12×10 copy: x below 10 reaches at
    // most column 11, y below 8 at most row 9. Only there must the unbounded form match the
    // bounded one.
    for (double x = 1.0; x < 10.0; x += 0.37)
        for (double y = 1.0; y < 8.0; y += 0.41)
            EXPECT_EQ(newPLerp(base, c->rowBytes, x, y), newPLerpBounds(base, c->rowBytes, 12, 10, x, y)) << x << ", " << y;
    // At a whole point the curve passes through the word itself.
    EXPECT_EQ(newPLerp(base, c->rowBytes, 4, 5), double(n.copy_words()[5 * 12 + 4]));
}

TEST(F21Pictures, BlurredOutputIsZeroBeyondTwoPixelsOutsideTheCopy) {
    PictureNode n(kF21, 34);
    put_picture(n.world.get(), 0, 9, 8, 32, 2, [](int, int) { return 0xFFFFFFFFu; });
    n.pixel_units(1, 0);
    const double cx = 4, cy = 4;  // trunc(width/2), trunc(height/2)
    EXPECT_GT(n.at_pixel(4, 4, cx, cy), 7.0);
    EXPECT_NE(n.at_pixel(-1.5, 4, cx, cy), 0.0);  // within two pixels: the bounded form
    // The limit is measured from the last pixel: with 9 columns and 8 rows, 10 and 9 are two
    // pixels past the end and already give 0.
    for (auto [px, py] : {std::pair{-2.5, 4.0}, {10.0, 4.0}, {4.0, -2.01}, {4.0, 9.0}, {-50.0, -50.0}})
        EXPECT_EQ(n.at_pixel(px, py, cx, cy), 0.0) << px << ", " << py;
}

TEST(F21Pictures, CopyIsRebuiltOnlyWhenRadiusSizeOrAnimationAsk) {
    PictureNode n(kF21, 34);
    PMinput& in = *put_fixture_picture(n.world.get(), 0, 8, 6, 32);
    n.pixel_units(1, 0.5);
    const std::vector<uint32_t> first = n.copy_words();
    // A changed still picture of the same size and the same radius: kept.
    put_picture(n.world.get(), 0, 8, 6, 32, 2, [](int c, int r) { return fixture_pixel(c + 1, r); });
    // Preparation runs again with nothing changed but the pixels, which alone must not trigger a
    // new blur.
    n.prepare();
    EXPECT_EQ(n.copy_words(), first);
    // Another radius: made again from the picture now in the slot.
    n.pixel_units(1, 0.75);
    // p3 0.75 gives n = 15. The reference to the slot now shows the shifted picture, so the
    // expected sums come from the new pixels.
    EXPECT_EQ(n.copy_words(), naive_blur(in, 15));
    // A picture of another height, same width: a new copy of the new size.
    PMinput& taller = *put_fixture_picture(n.world.get(), 0, 8, 7, 8);
    n.prepare();
    ASSERT_NE(n.copy(), nullptr);
    EXPECT_EQ(n.copy()->height, 7);
    EXPECT_EQ(n.copy_words(), naive_blur(taller, 15));
    // A movie's frame: made again at every preparation.
    taller.kind = fourcc("vide");
    taller.frameCount = 4;
    // One byte in row 3 is changed in place while size and radius stay the same, so only the movie
    // kind with its several frames can cause the rebuild.
    static_cast<uint8_t*>(taller.pix.base)[3 * taller.pix.rowBytes + 3] = 250;
    n.prepare();
    EXPECT_EQ(n.copy_words(), naive_blur(taller, 15));
}

TEST(F21Pictures, ReleasedCopyAsksForANewOneAndShowsNothingMeanwhile) {
    PictureNode n(kF21, 34);
    put_fixture_picture(n.world.get(), 0, 8, 6, 32);
    n.pixel_units(1, 0.5);
    ASSERT_NE(n.copy(), nullptr);
    free_component_memory(n.node.get());
    EXPECT_EQ(n.copy(), nullptr);
    // No real radius gives −1, so the next preparation cannot mistake the released copy for a
    // current one, even though p3 is unchanged.
    EXPECT_EQ(work_as<BlurredPictureWork>(n.node.get())->cachedBlur, -1.0);
    // Without a copy the node answers with the empty value, infinity, instead of reading freed
    // pixels.
    EXPECT_EQ(n.at_pixel(3, 3), gINFINITY);
    n.prepare();
    EXPECT_NE(n.copy(), nullptr);
}

TEST(F21Pictures, AnEmptiedSlotReleasesTheCopy) {
    PictureNode n(kF21, 34);
    put_fixture_picture(n.world.get(), 0, 8, 6, 32);
    n.pixel_units(1, 0.5);
    ASSERT_NE(n.copy(), nullptr);
    clear_PMinput(&n.slot());
    // The copy is let go during preparation, once the slot is found empty; the output then becomes
    // empty as well.
    n.prepare();
    EXPECT_EQ(n.copy(), nullptr);
    EXPECT_EQ(n.at(0.1, 0.2), gINFINITY);
}

TEST(F21Pictures, AFortyThousandPixelWidePictureBlursWithinItsLineBuffer) {
    PictureNode n(kF21, 34);
    // The width is beyond the range of a signed 16-bit number, and with 3 rows only the middle one
    // starts non-zero. Red runs through 0..255 again and again, so a misplaced word shows up in
    // the sums.
    const PMinput& in = *put_picture(n.world.get(), 0, 40000, 3, 8, 0, [](int c, int) { return uint32_t(c % 256) << 16; });
    n.pixel_units(1, 1);
    ASSERT_NE(n.copy(), nullptr);
    EXPECT_EQ(n.copy()->width, 40000);
    EXPECT_EQ(n.copy_words(), naive_blur(in, 19));
}
