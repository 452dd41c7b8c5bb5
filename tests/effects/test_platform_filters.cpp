// The platform's filters by their pixel rules, on small pictures, and the
// catalogue on the real filters and kept instances.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect_test_helpers.h"
#include "effects/effect_catalogue.h"
#include "effects/effects_startup.h"
#include "effects/image_effects.h"
#include "effects/platform_filters.h"

namespace {

// Defaults go in first, then the input, then the case's own values, because a later set replaces
// an earlier one. set answers 1 for a key the filter knows, so a misspelt key fails the test
// instead of silently leaving the default. An unknown filter gives a null result.
EffectImageRef apply(const char* name, const EffectImageRef& in, std::initializer_list<std::pair<const char*, EffectValue>> kv) {
    auto f = platform_filter_named(name);
    EXPECT_TRUE(f) << name;
    if (!f) return nullptr;
    f->setDefaults();
    f->set("inputImage", EffectValue::of(in));
    for (const auto& [k, v] : kv) EXPECT_EQ(f->set(k, v), 1) << k;
    return f->outputImage();
}

// A speck of one opaque pixel at (cx, cy) on a transparent w × h picture.
EffectImageRef speck(int64_t w, int64_t h, int64_t cx, int64_t cy, float4 c = {1, 1, 1, 1}) {
    return picture({0, 0, w, h}, [=](int64_t i, int64_t j) { return i == cx && j == cy ? c : float4{0, 0, 0, 0}; });
}

// Samples are stored as r, g, b, a floats, so alpha starts at index 3 and recurs every 4.
double sum_alpha(const EffectPixels& px) {
    double s = 0;
    for (size_t i = 3; i < px.rgba.size(); i += 4) s += px.rgba[i];
    return s;
}

}  // namespace

// Three quiet failures that callers must check for: a null filter for an unknown name, 0 from set
// for an unknown key, and a null picture when no input was given.
TEST(PlatformFilters, UnknownNamesAndKeys) {
    EXPECT_FALSE(platform_filter_named("CINoSuchFilter"));
    auto f = platform_filter_named("CIGaussianBlur");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->set("inputNothing", EffectValue::number(1)), 0);
    EXPECT_FALSE(f->outputImage()) << "no input picture";
}

// The limits act when number() reads the value, with set accepting what it is given. For this
// radius NaN reads as the default 10, infinity as the upper limit 4096 and −3 as the lower limit
// 0.
TEST(PlatformFilters, NumbersTakeTheirRangeAtUseAndNaNTheDefault) {
    auto f = platform_filter_named("CIGaussianBlur");
    f->setDefaults();
    EXPECT_EQ(f->number("inputRadius"), 10.0f);
    f->set("inputRadius", EffectValue::number(NAN));
    EXPECT_EQ(f->number("inputRadius"), 10.0f);
    f->set("inputRadius", EffectValue::number(INFINITY));
    EXPECT_EQ(f->number("inputRadius"), 4096.0f);
    f->set("inputRadius", EffectValue::number(-3));
    EXPECT_EQ(f->number("inputRadius"), 0.0f);
    auto k = platform_filter_named("CIKaleidoscope");
    // A count this large would overflow an integer if converted directly; it reads as 64 instead.
    k->set("inputCount", EffectValue::number(1e30f));
    EXPECT_EQ(k->number("inputCount"), 64.0f);
}

// Two sizes of blur are held against a directly computed convolution, once by total coverage and
// once point by point. The tolerance of 0.01 per sample leaves room for an approximating method
// but not for a wrong width or a shifted centre.
TEST(PlatformFilters, GaussianKeepsTheSumAndFollowsTheExactConvolution) {
    for (float sigma : {5.0f, 50.0f}) {
        const int64_t W = 9, H = 7;
        // A small block of varied coverage.
        const EffectImageRef in = picture({0, 0, W, H}, [](int64_t i, int64_t j) {
            // Alpha steps through tenths in an uneven pattern, so the block has no symmetry that
            // could hide a mirrored or shifted result. Red is half of alpha and green equals it,
            // which keeps the colours premultiplied.
            const float a = float((i * 7 + j * 3) % 10) / 10.0f;
            return float4{a * 0.5f, a, 0, a};
        });
        const EffectImageRef out = apply("CIGaussianBlur", in, {{"inputRadius", EffectValue::number(sigma)}});
        ASSERT_TRUE(out);
        ASSERT_FALSE(out->extent.wholePlane);
        // The blurred extent, not the input's, is rendered in full. Summing over 9 × 7 pixels
        // would lose the coverage that has spread outwards.
        const PixelRect all = pixels_within(out->extent.rect, out->extent);
        const EffectPixels px = render(out, all);
        const EffectPixels src = render(in, {0, 0, W, H});
        EXPECT_NEAR(sum_alpha(px), sum_alpha(src), 1e-3 * sum_alpha(src)) << sigma;
        // The exact convolution, at a row through the middle and sampled columns.
        auto g = [&](double d) { return std::exp(-0.5 * d * d / (double(sigma) * sigma)); };
        double norm = 0;
        // The sum reaches 2000 pixels to each side, 40 σ for the larger σ of 50, so the cut-off
        // tails do not count. It covers one axis, which is why the two-axis sum is divided by norm
        // squared.
        for (int k = -2000; k <= 2000; ++k) norm += g(k);
        const int64_t y = H / 2;
        // Steps by a twenty-fifth of the width, but by at least 1: a width below 25 would
        // otherwise give a step of 0 and an endless loop.
        for (int64_t x = all.x; x < all.x + all.w; x += std::max<int64_t>(1, all.w / 25)) {
            double exact = 0;
            for (int64_t j = 0; j < H; ++j)
                for (int64_t i = 0; i < W; ++i) exact += double(src.at(i, j)[3]) * g(double(x - i)) * g(double(y - j));
            exact /= norm * norm;
            EXPECT_NEAR(px.at(x, y)[3], exact, 0.01) << "σ " << sigma << " x " << x;
        }
    }
}

TEST(PlatformFilters, GaussianOverPartOfItsExtentMatchesTheWhole) {
    const EffectImageRef in = speck(6, 6, 2, 3);
    const EffectImageRef out = apply("CIGaussianBlur", in, {{"inputRadius", EffectValue::number(3)}});
    const PixelRect all = pixels_within(out->extent.rect, out->extent);
    const EffectPixels whole = render(out, all);
    // Covers columns 1 to 3 and rows 2 to 3, around the speck at (2, 3). Pixels are addressed by
    // plane coordinates in both renders, so the same (i, j) is compared without an offset.
    const EffectPixels part = render(out, {1, 2, 3, 2});
    for (int64_t j = 2; j < 4; ++j)
        for (int64_t i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(part.at(i, j)[3], whole.at(i, j)[3]);
}

// The matrix and its bias act on straight colour, and the result is premultiplied again. Red takes
// the straight green: 0.4 + 0.25 = 0.65, times alpha 0.5 is 0.325. Working on the premultiplied
// 0.2 would give 0.45 instead.
TEST(PlatformFilters, ColourMatrixIsExact) {
    const EffectImageRef in = flat_picture({0, 0, 2, 2}, {0.1f, 0.2f, 0.3f, 0.5f});  // straight (0.2, 0.4, 0.6)
    const EffectImageRef out = apply("CIColorMatrix", in,
                                     {{"inputRVector", EffectValue::vector({0, 1, 0, 0})},
                                      {"inputGVector", EffectValue::vector({1, 0, 0, 0})},
                                      {"inputBVector", EffectValue::vector({0, 0, 0.5f, 0})},
                                      {"inputAVector", EffectValue::vector({0, 0, 0, 2})},
                                      {"inputBiasVector", EffectValue::vector({0.25f, 0, 0, -0.5f})}});
    const float4 p = pixel_at(render(out, {0, 0, 2, 2}), 1, 1);
    // Straight result (0.4 + 0.25, 0.2, 0.3, 2·0.5 − 0.5), premultiplied by 0.5.
    EXPECT_FLOAT_EQ(p.a, 0.5f);
    EXPECT_FLOAT_EQ(p.r, (0.4f + 0.25f) * 0.5f);
    EXPECT_FLOAT_EQ(p.g, 0.2f * 0.5f);
    EXPECT_FLOAT_EQ(p.b, 0.6f * 0.5f * 0.5f);
}

TEST(PlatformFilters, HueTurnOfTwoPiAndExposureZeroAreIdentities) {
    const EffectImageRef in = picture({0, 0, 4, 3}, [](int64_t i, int64_t j) {
        // Alpha is 0.25, 0.5 and 0.75 by row, so the identities are also tested where colour has
        // to be divided by alpha and multiplied back.
        const float a = 0.25f + 0.25f * float(j);
        return float4{a * 0.1f * float(i), a * 0.3f, a * 0.9f, a};
    });
    const EffectPixels src = render(in, {0, 0, 4, 3});
    const EffectPixels hue =
        render(apply("CIHueAdjust", in, {{"inputAngle", EffectValue::number(float(2 * M_PI))}}), {0, 0, 4, 3});
    const EffectPixels ev = render(apply("CIExposureAdjust", in, {{"inputEV", EffectValue::number(0)}}), {0, 0, 4, 3});
    for (size_t i = 0; i < src.rgba.size(); ++i) {
        EXPECT_NEAR(hue.rgba[i], src.rgba[i], 1e-5);
        EXPECT_NEAR(ev.rgba[i], src.rgba[i], 1e-6);
    }
    // Half a turn moves the colour but keeps grey and the channel sum.
    const EffectPixels half = render(apply("CIHueAdjust", in, {{"inputAngle", EffectValue::number(float(M_PI))}}), {0, 0, 4, 3});
    // At (2, 1) alpha is 0.5 and the colour (0.1, 0.15, 0.45), strongly blue, so half a turn has
    // to move blue by more than 0.1 while the sum of 0.7 stays.
    const float* a = src.at(2, 1);
    const float* b = half.at(2, 1);
    EXPECT_NEAR(a[0] + a[1] + a[2], b[0] + b[1] + b[2], 1e-5);
    EXPECT_GT(std::fabs(a[2] - b[2]), 0.1f);
}

TEST(PlatformFilters, CropCuts) {
    const EffectImageRef in = flat_picture({0, 0, 6, 6}, {0.5f, 0.5f, 0.5f, 1});
    // The crop would reach row 11, but the input ends at row 6, so the extent is the overlap: 5
    // rows from y = 1, not the 10 asked for.
    const EffectImageRef out = apply("CICrop", in, {{"inputRectangle", EffectValue::vector({2, 1, 3, 10})}});
    EXPECT_EQ(out->extent.rect.x, 2);
    EXPECT_EQ(out->extent.rect.w, 3);
    EXPECT_EQ(out->extent.rect.h, 5);
    // Renders more than the extent to check that pixels outside the crop come out transparent.
    const EffectPixels px = render(out, {0, 0, 6, 6});
    for (int64_t j = 0; j < 6; ++j)
        for (int64_t i = 0; i < 6; ++i) EXPECT_EQ(px.at(i, j)[3], (i >= 2 && i < 5 && j >= 1) ? 1.0f : 0.0f) << i << "," << j;
}

TEST(PlatformFilters, TilesRepeatWithTheirPeriod) {
    const EffectImageRef in = picture({0, 0, 4, 3}, [](int64_t i, int64_t j) {
        const float v = float(i + 4 * j) / 12.0f;
        return float4{v, v, v, 1};
    });
    // Scaled by 2: the period is 8 × 6.
    const EffectImageRef out = apply("CIAffineTile", in, {{"inputTransform", EffectValue::transform(2, 0, 0, 2, 0, 0)}});
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->extent.wholePlane);
    // Starts below zero, so the repeat is also tested for negative coordinates, where a plain
    // remainder would change sign. It ends one period beyond the loops, so i + 8 (at most 23) and
    // j + 6 (at most 17) stay inside.
    const EffectPixels px = render(out, {-16, -12, 40, 30});
    for (int64_t j = -12; j < 12; ++j)
        for (int64_t i = -16; i < 16; ++i) {
            EXPECT_EQ(px.at(i, j)[0], px.at(i + 8, j)[0]);
            EXPECT_EQ(px.at(i, j)[0], px.at(i, j + 6)[0]);
        }
    // Pixel (2, 2) reads the input at (1.25, 1.25): pixel (1, 1).
    EXPECT_EQ(px.at(2, 2)[0], float(5) / 12.0f);
}

TEST(PlatformFilters, MedianRemovesASpeck) {
    const EffectImageRef in = picture({0, 0, 5, 5}, [](int64_t i, int64_t j) {
        return i == 2 && j == 2 ? float4{1, 1, 1, 1} : float4{0.2f, 0.2f, 0.2f, 1};
    });
    // No radius or other value is given, so the filter runs on its defaults. One outlier among
    // equal neighbours cannot be the median, neither at its own place nor beside it.
    const EffectPixels px = render(apply("CIMedianFilter", in, {}), {0, 0, 5, 5});
    EXPECT_FLOAT_EQ(px.at(2, 2)[0], 0.2f);
    EXPECT_FLOAT_EQ(px.at(1, 1)[0], 0.2f);
}

TEST(PlatformFilters, GeneratorsFillTheirColours) {
    float P[3] = {0.125f, 0.25f, 0.33f};
    const EffectImageRef board = CIGenerateImage(1, P, {0, 0, 64, 32}, M_PI);
    // A null picture would stop the test here, before the extent is read through it.
    ASSERT_TRUE(board);
    EXPECT_FALSE(board->extent.wholePlane) << "cut to the rectangle";
    const EffectPixels px = render(board, {0, 0, 64, 32});
    // Squares 16 wide, grey 0.25 and 0.33, opaque; the square at the centre
    // (150, 150) is colour 0.
    EXPECT_FLOAT_EQ(px.at(150 - 144, 150 - 144)[0], 0.25f);
    // Neighbouring squares alternate. From (6, 6) one square across gives the other colour, 0.33,
    // and one more square up gives 0.25 again. The shift by 144 = 9 · 16 on both axes is 18
    // squares in total, an even number, so it keeps the colour.
    EXPECT_FLOAT_EQ(px.at(6 + 16, 6)[0], 0.33f);
    EXPECT_FLOAT_EQ(px.at(6 + 16, 6 + 16)[0], 0.25f);
    EXPECT_FLOAT_EQ(px.at(6, 6)[3], 1.0f);
    float C[4] = {0.5f, 0.25f, 1, 0.5f};
    const EffectPixels flat = render(CIGenerateImage(0, C, {0, 0, 2, 2}, 0), {0, 0, 2, 2});
    // The generator's parameters are straight colour and the rendered pixels premultiplied: 0.5 ·
    // 0.5 = 0.25.
    EXPECT_FLOAT_EQ(flat.at(1, 1)[0], 0.25f);
    EXPECT_FLOAT_EQ(flat.at(1, 1)[3], 0.5f);
}

using CatalogueLive = KeptInstancesTest;

// The kept instances are shared by all effects and hold their values between calls. An effect that
// depends on a key must therefore set it itself, or it works with whatever the previous user left.
TEST_F(CatalogueLive, KeptInstancesKeepWhatNoStepNames) {
    ASSERT_TRUE(ZRCI_Composeinstance);
    const EffectImageRef in = flat_picture({0, 0, 4, 4}, {0.5f, 0.5f, 0.5f, 1});
    // The parameters after the second are zero.
    float P[17] = {1, 0.5f};
    const EffectRectF R{0, 0, 4, 4};
    // Another user stores 1; effect 19 leaves it, effect 50 sets it back to 0.
    ZRCI_Composeinstance->set("isscrcpremul", EffectValue::number(1));
    ASSERT_TRUE(CIFilterImage(19, in, P, &R, 0));
    EXPECT_EQ(ZRCI_Composeinstance->value("isscrcpremul"), EffectValue::number(1));
    ASSERT_TRUE(CIFilterImage(50, in, P, &R, 0));
    EXPECT_EQ(ZRCI_Composeinstance->value("isscrcpremul"), EffectValue::number(0));
}

TEST_F(CatalogueLive, FilterBufferLeavesTheBufferForEffectsThatYieldNothing) {
    // 24 bytes of pixels and 8 of padding make rows of 32 bytes.
    const int W = 6, H = 4, rowBytes = 4 * W + 8;
    std::vector<uint8_t> buf(size_t(rowBytes) * H);
    // 37 is odd, so the 128 bytes of the buffer start out all different. A row or pixel written to
    // the wrong place then shows up in the comparison with kept.
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = uint8_t(i * 37 % 256) | 0x0;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) buf[size_t(r) * rowBytes + 4 * c + 3] = 0xFF;  // opaque
    const std::vector<uint8_t> kept = buf;
    const float P[17] = {0.5f, 0.5f, 0.5f, 0.5f};
    // Without its instance effect 9 yields nothing; nor do the unnumbered ones.
    ZRCI_Gamma3instance.reset();
    // Source and destination are the same buffer here, so a return of 0 must come before anything
    // is written.
    for (uint16_t e : {0, 9, 12, 53, 400}) {
        EXPECT_EQ(CIEffect_FilterBuffer(buf.data(), rowBytes, buf.data(), rowBytes, W, H, e, P), 0) << e;
        EXPECT_EQ(buf, kept) << e;
    }
    // Sides out of range, NaN, or rows shorter than the width.
    EXPECT_EQ(CIEffect_FilterBuffer(buf.data(), rowBytes, buf.data(), rowBytes, NAN, H, 1, P), 0);
    // Half a pixel is less than one whole column, so there is nothing to filter.
    EXPECT_EQ(CIEffect_FilterBuffer(buf.data(), rowBytes, buf.data(), rowBytes, 0.5f, H, 1, P), 0);
    EXPECT_EQ(CIEffect_FilterBuffer(buf.data(), rowBytes, buf.data(), rowBytes, 70000, H, 1, P), 0);
    // 20 bytes per row cannot hold 6 pixels of 4 bytes, so the last pixel of a row would run into
    // the next.
    EXPECT_EQ(CIEffect_FilterBuffer(buf.data(), 4 * W - 4, buf.data(), 4 * W - 4, W, H, 1, P), 0);
    EXPECT_EQ(buf, kept);
    // Padded rows: a colour effect reads rowBytes × height bytes exactly and
    // leaves the padding.
    const float grey[17] = {0.5f};
    // Returns 1 once the result has been written back, in place as before. The loop then compares
    // bytes 24 to 31 of each row with the copy.
    ASSERT_EQ(CIEffect_FilterBuffer(buf.data(), rowBytes, buf.data(), rowBytes, W, H, 16, grey), 1);
    for (int r = 0; r < H; ++r)
        for (int k = 4 * W; k < rowBytes; ++k) EXPECT_EQ(buf[size_t(r) * rowBytes + k], kept[size_t(r) * rowBytes + k]);
}

// Feeds each bad value to all 17 parameters of each numbered effect. An effect may refuse, by a
// null picture or a failed render, but whatever it does draw must be free of NaN, which would
// otherwise spread through later layers.
TEST_F(CatalogueLive, BadParametersDrawNoNaN) {
    const EffectImageRef in = flat_picture({0, 0, 6, 5}, {0.25f, 0.5f, 0.5f, 1});
    const EffectRectF R{0, 0, 6, 5};
    for (float bad : {NAN, INFINITY, -INFINITY, 1e30f}) {
        float P[17];
        for (float& p : P) p = bad;
        // Starts at 1 because 0 is not a numbered effect, and ends at kEffectCount, so effects
        // added below that limit are covered without a change here.
        for (uint16_t e = 1; e < kEffectCount; ++e) {
            const EffectImageRef out = CIFilterImage(e, in, P, &R, 0);
            if (!out) continue;
            EffectPixels px;
            if (!render_effect_image(out, {0, 0, 6, 5}, &px)) continue;
            for (float v : px.rgba) ASSERT_FALSE(std::isnan(v)) << "effect " << e << " P " << bad;
        }
    }
}

// With intensity 0 the result must equal the input bit for bit, not just closely. With intensity 1
// light has to reach the neighbouring pixel.
TEST(PlatformFilters, BloomOfNoIntensityIsTheInput) {
    const EffectImageRef in = speck(5, 5, 2, 2, {0.5f, 0.25f, 0, 0.5f});
    const EffectPixels src = render(in, {0, 0, 5, 5});
    const EffectPixels none =
        render(apply("CIBloom", in, {{"inputRadius", EffectValue::number(2)}, {"inputIntensity", EffectValue::number(0)}}),
               {0, 0, 5, 5});
    EXPECT_EQ(none.rgba, src.rgba);
    const EffectPixels glow =
        render(apply("CIBloom", in, {{"inputRadius", EffectValue::number(2)}, {"inputIntensity", EffectValue::number(1)}}),
               {0, 0, 5, 5});
    EXPECT_GT(glow.at(1, 2)[3], 0.0f) << "the glow spreads";
    // The speck's red equals its alpha, so added glow could push red above alpha. A premultiplied
    // pixel must not exceed its alpha.
    EXPECT_LE(glow.at(2, 2)[0], glow.at(2, 2)[3]);
}

// At angle 0 the blur works along the row. The row sum stays 1, a pixel 4 columns away receives
// some of it, and a pixel 2 rows away receives exactly 0.
TEST(PlatformFilters, MotionBlurSpreadsAlongItsAngleOnly) {
    const EffectImageRef in = speck(21, 21, 10, 10);
    const EffectImageRef out =
        apply("CIMotionBlur", in, {{"inputRadius", EffectValue::number(6)}, {"inputAngle", EffectValue::number(0)}});
    const EffectPixels px = render(out, {0, 0, 21, 21});
    double row = 0;
    for (int64_t i = 0; i < 21; ++i) row += px.at(i, 10)[3];
    EXPECT_NEAR(row, 1.0, 1e-4) << "the speck's coverage is kept along the line";
    EXPECT_GT(px.at(14, 10)[3], 0.0f);
    EXPECT_EQ(px.at(10, 12)[3], 0.0f) << "nothing across the angle";
    // Counted reads take the checked path; lines wholly on the picture
    // skip the checks: the same bits either way.
    SamplerReads reads;
    // The picture is held as read-only, so the cast is needed to attach the counter. The picture
    // keeps only a pointer to reads, which must live until the last render.
    std::const_pointer_cast<EffectImage>(out)->samplerLogs[0] = &reads;
    EXPECT_EQ(render(out, {0, 0, 21, 21}).rgba, px.rgba);
    // Shows that the counter was really used; without it the equality above could pass with both
    // renders taking the same path.
    EXPECT_GT(reads.inside.load(), 0u);
}

// A flat field has no slope, so it reads the middle of the map. In the 4 × 4 map that point lies
// between pixels 1 and 2, whose values 1/3 and 2/3 average to 0.5 on both axes.
TEST(PlatformFilters, ShadedMaterialOfAFlatFieldTakesTheMapsCentre) {
    const EffectImageRef height = flat_picture({0, 0, 6, 6}, {0.5f, 0.5f, 0.5f, 1});
    const EffectImageRef map = picture({0, 0, 4, 4}, [](int64_t i, int64_t j) {
        return float4{float(i) / 3.0f, float(j) / 3.0f, 0, 1};
    });
    const EffectPixels px = render(
        apply("CIShadedMaterial", height, {{"inputShadingImage", EffectValue::of(map)}, {"inputScale", EffectValue::number(10)}}),
        {2, 2, 2, 2});
    EXPECT_NEAR(px.at(2, 2)[0], 0.5f, 1e-5);
    EXPECT_NEAR(px.at(2, 2)[1], 0.5f, 1e-5);
    EXPECT_EQ(px.at(2, 2)[3], 1.0f);
    // Unlike a missing number, a missing shading picture has no default, so the filter yields
    // null.
    EXPECT_FALSE(apply("CIShadedMaterial", height, {})) << "no shading picture";
}

TEST_F(CatalogueLive, EveryPlatformRuleDraws) {
    const EffectImageRef in = picture({0, 0, 24, 16}, [](int64_t i, int64_t j) {
        return float4{float(i) / 24, float(j) / 16, 0.5f, 1};
    });
    const EffectRectF R{0, 0, 24, 16};
    // Moderate parameters: each effect draws something over the picture
    // (the wrap's and the hole's circles small enough to leave some).
    for (uint16_t e : {3, 5, 6, 7, 21, 23, 24, 29, 30, 31, 32, 34, 35, 45, 47}) {
        // Effects 29 and 31 get a much smaller first parameter, which is what keeps their circles
        // from swallowing the 24 × 16 picture.
        const float p0 = e == 29 || e == 31 ? 0.02f : 0.3f;
        const float P[17] = {p0, 0.5f, 0.5f, 0.5f, 0.6f, 0.5f, 0.5f, 0.5f, 0.5f};
        const EffectImageRef out = CIFilterImage(e, in, P, &R, 0);
        ASSERT_TRUE(out) << "effect " << e;
        const EffectPixels px = render(out, {0, 0, 24, 16});
        // The summed alpha shows only that something was drawn. The pixel rules themselves are not
        // tested here.
        double alpha = 0;
        for (size_t i = 3; i < px.rgba.size(); i += 4) alpha += px.rgba[i];
        EXPECT_GT(alpha, 0.0) << "effect " << e;
    }
}
