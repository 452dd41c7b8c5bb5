// The colour picture inputs: " RGB Pict/Movie", " RGB Pict/Movie mirror",
// " Pict/Movie Overlay ", " RGBa Pict/Movie" and " RGBa Blurred Pict/Movie "
// over small in-memory pictures in slot 0.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "components/family_tables.h"
#include "components/picture_node.h"
#include "components/planar_colour/f24_components.h"
#include "components/shared/picture_input.h"

namespace {

// Scales a channel byte to colour units, so 255 becomes 8.
constexpr double kK = 8.0 / 255.0;  // contrast 1
// Alpha has its own scale, on which byte 255 becomes 4. The 8 expected from a picture without
// alpha therefore can't be confused with an opaque pixel.
constexpr double kA = 4.0 / 255.0;

unsigned ch(uint32_t w, int shift) { return w >> shift & 0xFF; }

// Outputs 1..n at picture point (px, py).
std::vector<double> outputs_at(PictureNode& n, double px, double py, int count) {
    // A single evaluation at the point fills every output, so the loop only reads sample 0 of lane
    // 0. The count must not exceed the outputs the node's family has: the tests pass 3 for kF23
    // and 4 for kF24.
    std::vector<double> o;
    n.at_pixel(px, py);
    for (int c = 0; c < count; ++c) o.push_back(n.node->lanes[0].outputs[c][0]);
    return o;
}

// A filter that records what it is asked and changes nothing.
struct Recorded {
    int calls = 0;
    uint16_t effect = 0;
    // None of the clamped amounts expected below is negative, so -1 still standing here means the
    // filter was not called.
    float P0 = -1;
    bool inPlace = false;
    float width = 0, height = 0;
    // Returned to the caller as the filter's result. Setting it to 0 plays a filter that fails.
    int answer = 1;
};
// Global because the filter is installed as a plain function, which has no object of its own to
// record into.
Recorded gRecorded;
int recording_filter(void* dst, int32_t, const void* src, int32_t, float w, float h, uint16_t effect, const float* P) {
    ++gRecorded.calls;
    gRecorded.effect = effect;
    gRecorded.P0 = P[0];
    gRecorded.inPlace = dst == src;
    gRecorded.width = w;
    gRecorded.height = h;
    return gRecorded.answer;
}
// Installs the recording filter for one scope with a fresh record, and puts the previous one back
// on leaving, even when an ASSERT returns early. Without that, later tests would blur through the
// recorder.
struct RecordingFilter {
    PictureBlurFilter previous;
    RecordingFilter() : previous(set_picture_blur_filter(recording_filter)) { gRecorded = Recorded{}; }
    ~RecordingFilter() { set_picture_blur_filter(previous); }
};

void expect_near(const std::vector<double>& a, const std::vector<double>& b, const char* what) {
    // The size check comes first because the loop indexes b by the length of a. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << what << " output " << i + 1;
}

}  // namespace

TEST(ColourPictures, RgbTilingIsClampedToOneAndTilesSeamlessly) {
    PictureNode n(kF23, 0);
    const PMinput& in = *put_fixture_picture(n.world.get(), 0, 4, 3);
    n.pixel_units(1, 2);
    // The 2 passed for p3 is stored back as 1, so the tiling period is the picture itself, 4 by 3.
    EXPECT_EQ(n.node->params[2], 1.0);
    EXPECT_EQ(outputs_at(n, 1.5, 0.5, 3), outputs_at(n, 1.5 + 4, 0.5 + 3, 3));
    const uint32_t a = slot_word(in, 1, 0), b = slot_word(in, 2, 0);
    // Whole coordinates hit a pixel exactly and fractions interpolate, so 1.5 in row 0 is the
    // plain mean of columns 1 and 2.
    EXPECT_NEAR(n.at_pixel(1.5, 0), (ch(a, 16) + ch(b, 16)) / 2.0 * kK, 1e-12);
    // Outside an untiled picture and in the gaps between tiles: black.
    n.pixel_units(1, 0);
    EXPECT_EQ(outputs_at(n, -0.5, 1, 3), (std::vector<double>{0, 0, 0}));
    // At 0.5 the period is 4 / 0.5 = 8 across and 3 / 0.5 = 6 down. The picture fills the first 4
    // columns, so 5.5 falls in the gap.
    n.pixel_units(1, 0.5);
    EXPECT_EQ(outputs_at(n, 5.5, 1, 3), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(outputs_at(n, 1.5, 0.5, 3), outputs_at(n, 1.5 + 8, 0.5 + 6, 3));
}

TEST(ColourPictures, RgbaTilingAboveOneShowsTheTopLeftPartInEachTile) {
    PictureNode n(kF24, 42);
    put_fixture_picture(n.world.get(), 0, 4, 4);
    n.pixel_units(1, 2);
    EXPECT_EQ(n.node->params[2], 2.0);
    // Period 2: column 2 reads column 0, row 3 reads row 1.
    EXPECT_EQ(outputs_at(n, 2.25, 3.5, 4), outputs_at(n, 0.25, 1.5, 4));
    // An unclamped p3 far above 1 gives period 1, not 0.
    n.pixel_units(1, 1000);
    expect_near(outputs_at(n, 7.25, 9.25, 4), outputs_at(n, 0.25, 0.25, 4), "period 1");
}

TEST(ColourPictures, AlphaByTheCodesThePicturesCarry) {
    struct Case {
        const char* what;
        uint32_t pixel;
        uint8_t code;
        double r, g, b, alpha;  // expected outputs of " RGBa Pict/Movie"
    };
    // Undoes premultiplication by alpha byte 128: a stored red of 100 comes back as 100 * 255 /
    // 128, about 199.2.
    const double half = 255.0 / 128;
    // Code 0 ignores the top byte, code 2 divides the colour by its alpha, and code 4 takes the
    // colour as it stands. With code 2 and alpha 0 there is nothing to divide by, and the colour
    // bytes are expected unchanged.
    const Case cases[] = {
        {"no alpha: coverage 8", 0x55C86432, 0, 200 * kK, 100 * kK, 50 * kK, 8},
        {"an opaque pixel with alpha: 4", 0xFFC86432, 2, 200 * kK, 100 * kK, 50 * kK, 4},
        {"premultiplied, half covered", 0x80643219, 2, 100 * half * kK, 50 * half * kK, 25 * half * kK, 128 * kA},
        {"straight (movie frames), half covered", 0x80C86432, 4, 200 * kK, 100 * kK, 50 * kK, 128 * kA},
        {"premultiplied with alpha 0", 0x00C86432, 2, 200 * kK, 100 * kK, 50 * kK, 0},
    };
    for (const Case& c : cases) {
        PictureNode n(kF24, 42);
        put_picture(n.world.get(), 0, 1, 1, 32, c.code, [&](int, int) { return c.pixel; });
        n.pixel_units(1, 1);
        const std::vector<double> o = outputs_at(n, 0.5, 0.5, 4);
        EXPECT_NEAR(o[0], c.r, 1e-12) << c.what;
        EXPECT_NEAR(o[1], c.g, 1e-12) << c.what;
        EXPECT_NEAR(o[2], c.b, 1e-12) << c.what;
        EXPECT_NEAR(o[3], c.alpha, 1e-12) << c.what;
        // The RGB input reads the bytes as they are, whatever the code.
        PictureNode rgb(kF23, 0);
        put_picture(rgb.world.get(), 0, 1, 1, 32, c.code, [&](int, int) { return c.pixel; });
        rgb.pixel_units(1, 1);
        EXPECT_NEAR(rgb.at_pixel(0.5, 0.5), ch(c.pixel, 16) * kK, 1e-12) << c.what;
    }
}

TEST(ColourPictures, AGreyPictureIsItsByteInRedGreenAndBlueWithoutAlpha) {
    PictureNode n(kF24, 42);
    // The callback returns a 32-bit word even at depth 8. The grey expected below is its byte at
    // bits 16 to 23.
    put_picture(n.world.get(), 0, 1, 1, 8, 0, [](int, int) { return 0x00970000u; });
    n.pixel_units(1, 1);
    EXPECT_EQ(outputs_at(n, 0.5, 0.5, 4), (std::vector<double>{0x97 * kK, 0x97 * kK, 0x97 * kK, 8}));
}

TEST(ColourPictures, OverlayIsEmptyWhereItShowsNoPicture) {
    PictureNode n(kF23, 34);
    const PMinput& in = *put_fixture_picture(n.world.get(), 0, 4, 3);
    // The overlay marks a missing picture with gINFINITY on each output, where the tiling input
    // gives black.
    const std::vector<double> empty{gINFINITY, gINFINITY, gINFINITY};
    n.pixel_units(0, 0);
    for (auto [px, py] : {std::pair{-0.5, 1.0}, {4.5, 1.0}, {1.0, -0.5}, {1.0, 3.5}, {-9.0, -9.0}})
        EXPECT_EQ(outputs_at(n, px, py, 3), empty) << px << ", " << py;
    EXPECT_NEAR(n.at_pixel(1, 1), ch(slot_word(in, 1, 1), 16) * kK, 1e-12);  // no contrast
    // Tiled across only: beside the picture it repeats, above it is empty.
    n.pixel_units(1, 0);
    EXPECT_EQ(outputs_at(n, 1.25 + 4, 1, 3), outputs_at(n, 1.25, 1, 3));
    EXPECT_EQ(outputs_at(n, 1.25, -0.5, 3), empty);
    // Tiled at half size: the gaps are empty.
    n.pixel_units(0.5, 0.5);
    EXPECT_EQ(outputs_at(n, 5.5, 1, 3), empty);
    // Periods clamped to one pixel, however far p2 and p3 go.
    n.pixel_units(1e12, 1e300);
    expect_near(outputs_at(n, 3.25, 2.25, 3), outputs_at(n, 0.25, 0.25, 3), "period 1");
}

TEST(ColourPictures, MirrorGivesWholeMultiplesOfContrast) {
    PictureNode n(kF23, 1);
    const PMinput& in = *put_fixture_picture(n.world.get(), 0, 5, 4);
    n.pixel_units(0.7, 0);
    const double K = 0.7 * kK;
    for (double px = -7.3; px < 12; px += 0.37)
        for (double py = -5.1; py < 9; py += 0.53)
            for (int c = 0; c < 3; ++c) {
                // Dividing by the scaled contrast gives back the byte level. A whole number at
                // these fractional positions shows that the interpolated value is cut to a whole
                // level before the contrast is applied.
                const double v = n.at_pixel(px, py, c) / K;
                ASSERT_NEAR(v, std::round(v), 1e-9) << px << ", " << py << " channel " << c;
            }
    // px −1.5: the truncated mean of columns 0 and 1 on every channel.
    for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        // The signed type matters, since b - a may be negative and would wrap in unsigned
        // arithmetic. With a = 10 and b = 13 the mean 11.5 is cut to 11.
        const int a = ch(slot_word(in, 0, 0), shift), b = ch(slot_word(in, 1, 0), shift);
        EXPECT_NEAR(n.at_pixel(-1.5, 0, c), std::trunc(a + (b - a) * 0.5) * K, 1e-12);
    }
}

TEST(ColourPictures, BlurredAsksTheEffectForTheClampedAmount) {
    struct Case {
        double p3;
        float P0;
    };
    for (Case c : {Case{0, 0}, Case{0.5, 0.5}, Case{1, 1}, Case{1000, 1}, Case{-0.25, 0}, Case{NAN, 0}}) {
        // Must stand before the node's preparation, which is what calls the filter. Declared
        // first, it also outlives the node.
        RecordingFilter recording;
        PictureNode n(kF24, 59);
        put_fixture_picture(n.world.get(), 0, 6, 5);
        n.pixel_units(1, c.p3);
        EXPECT_GE(gRecorded.calls, 1);
        EXPECT_EQ(gRecorded.effect, kEffectGaussianBlur);
        EXPECT_EQ(gRecorded.P0, c.P0) << c.p3;
        EXPECT_TRUE(gRecorded.inPlace);
        EXPECT_EQ(gRecorded.width, 6);
        EXPECT_EQ(gRecorded.height, 5);
        // The node's copy is marked premultiplied.
        EXPECT_EQ(work_as<BlurredPictureWork>(n.node.get())->info.alpha, 2);
    }
}

TEST(ColourPictures, BlurredCopyIsThePremultipliedPictureAtBlurZero) {
    for (uint8_t code : {uint8_t(2), uint8_t(4), uint8_t(0)}) {
        PictureNode n(kF24, 59);
        const PMinput& in = *put_picture(n.world.get(), 0, 3, 2, 32, code,
                                         [](int c, int r) { return (fixture_pixel(c, r) & 0xFFFFFF) | 0x80000000u; });
        n.pixel_units(1, 0);
        const std::vector<uint32_t> words = n.copy_words();
        ASSERT_EQ(words.size(), 6u);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                const uint32_t p = slot_word(in, c, r);
                // Straight pixels are premultiplied with rounding to the nearest level: 200 gives
                // (200 * 128 + 127) / 255 = 100. The other codes keep their bytes.
                auto pm = [&](int shift) { return code == 4 ? (ch(p, shift) * 128 + 127) / 255 : ch(p, shift); };
                // A picture without alpha becomes opaque in the copy, whatever its top byte held.
                const uint32_t alpha = code == 0 ? 255 : 128;
                EXPECT_EQ(words[size_t(r) * 3 + c], alpha << 24 | pm(16) << 16 | pm(8) << 8 | pm(0)) << int(code);
            }
        // The half-covered straight pixel comes back as its colour, within a level.
        if (code == 4) {
            // Rounding to a byte loses up to half a level, which the division by 128 / 255 nearly
            // doubles, hence the tolerance of one level.
            EXPECT_NEAR(n.at_pixel(1e-9, 1e-9) / kK, ch(slot_word(in, 0, 0), 16), 1.0);
            EXPECT_NEAR(n.at_pixel(1e-9, 1e-9, 3), 128 * kA, 1e-6);
        }
    }
}

TEST(ColourPictures, BlurredIsRedrawnAtEveryPreparationAndTransparentOutside) {
    PictureNode n(kF24, 59);
    // Both halves are opaque, so at column 20 the blur mixes only white and black, while near the
    // sides it also draws in transparency.
    put_picture(n.world.get(), 0, 40, 30, 32, 2, [](int c, int) { return c < 20 ? 0xFFFFFFFFu : 0xFF000000u; });
    n.pixel_units(1, 0.1);  // standard deviation 5 pixels
    const double edge = n.at_pixel(20, 15);
    EXPECT_GT(edge, 1.0);
    EXPECT_LT(edge, 7.0);
    // Near the picture's side the white fades into the transparent outside:
    // less coverage, the colour still white once unpremultiplied.
    EXPECT_NEAR(n.at_pixel(2, 15), 8.0, 0.1);
    EXPECT_LT(n.at_pixel(2, 15, 3), 3.5);
    EXPECT_EQ(outputs_at(n, -0.5, 15, 4), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(outputs_at(n, 20, 30.5, 4), (std::vector<double>{0, 0, 0, 0}));
    // The same still picture with other pixels: drawn again at once.
    put_picture(n.world.get(), 0, 40, 30, 32, 2, [](int, int) { return 0xFF000000u; });
    // The copy is redrawn only by a preparation. The new picture is black throughout, so any white
    // left over from the old copy would show.
    n.prepare();
    EXPECT_EQ(n.at_pixel(20, 15), 0.0);
}

TEST(ColourPictures, BlurredWithoutCopyShowsNothingAndAnEmptiedSlotDropsIt) {
    PictureNode n(kF24, 59);
    put_fixture_picture(n.world.get(), 0, 6, 5);
    n.pixel_units(1, 0.5);
    // Proves there was a copy to drop, as otherwise the null check after clearing the slot would
    // mean nothing.
    ASSERT_NE(n.copy(), nullptr);
    clear_PMinput(&n.slot());
    n.prepare();
    EXPECT_EQ(n.copy(), nullptr);
    EXPECT_EQ(outputs_at(n, 1, 1, 4), (std::vector<double>{0, 0, 0, 0}));
    // A filter that fails leaves no copy either.
    RecordingFilter recording;
    // Set after the recorder is built, because its constructor resets the record and with it the
    // answer to 1.
    gRecorded.answer = 0;
    put_fixture_picture(n.world.get(), 0, 6, 5);
    n.prepare();
    EXPECT_EQ(n.copy(), nullptr);
    EXPECT_EQ(outputs_at(n, 1, 1, 4), (std::vector<double>{0, 0, 0, 0}));
}
