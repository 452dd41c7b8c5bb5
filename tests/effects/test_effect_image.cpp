// The effect image core: recipes that compute nothing until rendered,
// wrapped buffers read in place, the y-up plane, samplers, bands and the
// size limit of a render.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "effect_test_helpers.h"
#include "effects/effect_image.h"
#include "effects/filter_classes.h"

namespace {

std::atomic<int> gPrepares{0}, gRows{0};

void counting_prepare(const KernelCall&, KernelState*) { ++gPrepares; }
void counting_row(const KernelState&, const Sampler* const* s, float* out, int64_t x, int64_t y, int64_t n) {
    ++gRows;
    for (int64_t i = 0; i < n; ++i) {
        const float4 p = s[0] ? s[0]->pixel(x + i, y) : float4{0, 0, 0, 0};
        out[4 * i] = p.r * 0.5f;
        out[4 * i + 1] = p.g * 0.5f;
        out[4 * i + 2] = p.b * 0.5f;
        out[4 * i + 3] = p.a * 0.5f;
    }
}
const FilterKernel kCounting{"counting", counting_prepare, counting_row};

}  // namespace

class EffectImageCore : public EffectTest {};

TEST_F(EffectImageCore, BuildingAChainComputesNothingUntilItIsRendered) {
    replace_filter_kernel("ZRCI_premul", &kCounting);
    auto a = filter_with_name("ZRCI_premul");
    auto b = filter_with_name("ZRCI_premul");
    gPrepares = 0;
    gRows = 0;
    a->set("inputImage", EffectValue::of(flat_picture({0, 0, 4, 3}, {1, 1, 1, 1})));
    b->set("inputImage", a->value("outputImage"));
    EffectImageRef chain = b->outputImage();
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(gPrepares.load(), 0);
    EXPECT_EQ(gRows.load(), 0);
    // Definition: the chain is defined where the picture is.
    EXPECT_FALSE(chain->extent.wholePlane);
    EXPECT_EQ(chain->extent.rect.w, 4);
    const EffectPixels px = render(chain, {0, 0, 4, 3});
    EXPECT_EQ(gPrepares.load(), 2);  // once per node render
    EXPECT_EQ(gRows.load(), 6);      // three rows at each node
    EXPECT_FLOAT_EQ(pixel_at(px, 3, 2).a, 0.25f);
}

TEST_F(EffectImageCore, AWrappedBufferIsReadInPlaceWithItsTopRowAtTheTopOfThePlane) {
    // 3 × 2 buffer: top row red, bottom row blue (y-down as stored).
    const int W = 3, H = 2;
    std::vector<uint32_t> buf = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0x80000080u};
    EffectImageRef img = wrap_argb8(buf.data(), 4 * W, W, H, false);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->extent.rect.x, 0);
    EXPECT_EQ(img->extent.rect.h, 2);
    buf[0] = 0xFF00FF00u;  // changed after wrapping: the render sees it
    EffectPixels px = render(img, {0, 0, W, H});
    EXPECT_FLOAT_EQ(pixel_at(px, 0, 1).g, 1.0f);   // plane y = 1 is the buffer's top row
    EXPECT_FLOAT_EQ(pixel_at(px, 1, 1).r, 1.0f);
    EXPECT_FLOAT_EQ(pixel_at(px, 1, 0).b, 1.0f);   // plane y = 0 is its bottom row
    EXPECT_NEAR(pixel_at(px, 2, 0).a, 128.0f / 255.0f, 1e-7);
    // Drawn back: the same words, top row first.
    std::vector<uint32_t> out(W * H, 0);
    draw_to_argb8(px, out.data(), 4 * W, false);
    EXPECT_EQ(out, buf);
    // Straight buffers are premultiplied at the wrap and divided again at the draw.
    std::vector<uint32_t> straight = {0x80FF0000u};
    px = render(wrap_argb8(straight.data(), 4, 1, 1, true), {0, 0, 1, 1});
    EXPECT_NEAR(pixel_at(px, 0, 0).r, 128.0f / 255.0f, 1e-6);
    draw_to_argb8(px, straight.data(), 4, true);
    EXPECT_EQ(straight[0], 0x80FF0000u);
}

TEST_F(EffectImageCore, DrawingWritesNaNAsZeroAndClampsAndRounds) {
    EffectPixels px;
    px.rect = {0, 0, 4, 1};
    px.rgba = {NAN, 2.0f, -1.0f, 1.0f, 0.5f, 0.2f, 0.0f, INFINITY, 0.0f, 0.0f, 0.0f, NAN, 0.501f / 255.0f, 0, 0, 1};
    std::vector<uint32_t> out(4);
    draw_to_argb8(px, out.data(), 16, false);
    EXPECT_EQ(out[0], 0xFF00FF00u);
    EXPECT_EQ(out[1], 0xFF803300u);
    EXPECT_EQ(out[2], 0x00000000u);
    EXPECT_EQ(out[3], 0xFF010000u);
}

TEST_F(EffectImageCore, ASamplerReadsTransparentOutsideItsPixelsAndBilinearlyInside) {
    EffectImageRef img = picture({2, 3, 2, 1}, [](int64_t i, int64_t) {
        return i == 2 ? float4{0, 0, 0, 0} : float4{1, 1, 1, 1};
    });
    const EffectPixels px = render(img, {0, 0, 6, 6});
    EXPECT_EQ(pixel_at(px, 3, 3).a, 1.0f);
    EXPECT_EQ(pixel_at(px, 4, 3).a, 0.0f);
    EXPECT_EQ(pixel_at(px, 3, 4).a, 0.0f);
    Sampler s;
    s.pixels = {2, 3, 2, 1};
    s.rows = img->pixels.data();
    s.rowFloats = 8;
    s.rowsX = 2;
    s.rowsY = 3;
    SamplerReads log;
    s.log = &log;
    EXPECT_FLOAT_EQ(s.bilinear(3.0, 3.5).a, 0.5f);   // halfway between the two pixels
    EXPECT_FLOAT_EQ(s.bilinear(3.5, 3.5).a, 1.0f);   // a pixel centre
    EXPECT_FLOAT_EQ(s.bilinear(3.5, 3.0).a, 0.5f);   // half of it lies below, outside
    EXPECT_FLOAT_EQ(s.bilinear(NAN, 3.5).a, 0.0f);
    EXPECT_GT(log.outside.load(), 0u);
    log.outside = 0;
    EXPECT_FLOAT_EQ(s.bilinear_clamped(4.5, 3.0).a, 1.0f);  // neighbours kept on the pixels
    EXPECT_EQ(log.outside.load(), 0u);
}

TEST_F(EffectImageCore, PixelsWithinTakeThoseWhoseCentresLieInTheRectangle) {
    const EffectExtent e{{10, 0, 1281, 4}, false};
    const PixelRect left = pixels_within({10, 0, 640.5, 4}, e), right = pixels_within({650.5, 0, 640.5, 4}, e);
    EXPECT_EQ(left.x, 10);
    EXPECT_EQ(left.w, 640);
    EXPECT_EQ(right.x, 650);  // its centre 650.5 is in the right half
    EXPECT_EQ(right.w, 641);
    EXPECT_TRUE(pixels_within({0, 0, INFINITY, 4}, kWholePlane).empty());
    EXPECT_TRUE(pixels_within({NAN, 0, 4, 4}, kWholePlane).empty());
    EXPECT_TRUE(pixels_within({0, 0, 0.4, 4}, kWholePlane).empty());
    // Far beyond the extent on either side: empty, never converted.
    EXPECT_TRUE(pixels_within({6e30, 0, 1, 4}, e).empty());
    EXPECT_TRUE(pixels_within({-6e30, -6e30, 1, 1}, e).empty());
}

TEST_F(EffectImageCore, AWholePlaneImageIsRefusedOverAHugeRectangle) {
    auto grad = filter_with_name("ZRCI_Grad3");
    EffectImageRef img = grad->outputImage();
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(img->extent.wholePlane);
    EffectPixels px;
    for (PixelRect r : {PixelRect{0, 0, 65536, 1}, PixelRect{0, 0, 1, 65536}, PixelRect{0, 0, 20000, 20000},
                        PixelRect{0, 0, 0, 5}, PixelRect{0, 0, 5, -1}}) {
        EXPECT_FALSE(render_effect_image(img, r, &px)) << r.w << " × " << r.h;
        EXPECT_TRUE(px.rgba.empty());
    }
    EXPECT_TRUE(render_size_allowed({0, 0, 65535, 4096}));
    EXPECT_FALSE(render_size_allowed({0, 0, 65535, 4097}));
    EXPECT_FALSE(render_effect_image(nullptr, {0, 0, 1, 1}, &px));
}

TEST_F(EffectImageCore, BandsGiveTheSamePixelsAtOneAndEightThreads) {
    // Large enough for bands (above 32,768 pixels) and still cheap.
    const PixelRect r{-20, 7, 240, 150};
    CapturedDiagnostics quiet;
    auto run = [&](int threads) {
        set_effect_render_threads(threads);
        std::vector<EffectPixels> out;
        auto noise = filter_with_name("ZRCI_FractNoise");
        noise->set("inputColorBalance", EffectValue::number(0.5f));
        out.push_back(render(noise->outputImage(), r));
        auto turb = filter_with_name("ZRCI_Turbulences");
        turb->setDefaults();
        turb->set("inputImage", EffectValue::of(noise->outputImage()));
        turb->set("inputDisplaceAmt", EffectValue::number(6));
        out.push_back(render(turb->outputImage(), r));
        return out;
    };
    const auto one = run(1), eight = run(8);
    for (size_t k = 0; k < one.size(); ++k) {
        ASSERT_EQ(one[k].rgba.size(), eight[k].rgba.size());
        EXPECT_EQ(std::memcmp(one[k].rgba.data(), eight[k].rgba.data(), one[k].rgba.size() * sizeof(float)), 0) << k;
    }
}

TEST_F(EffectImageCore, RegionLinesAreWrittenOncePerNodeRenderNotPerBand) {
    set_effect_render_threads(8);
    auto turb = filter_with_name("ZRCI_Turbulences");
    turb->setDefaults();
    turb->set("inputImage", EffectValue::of(flat_picture({0, 0, 300, 200}, {1, 1, 1, 1})));
    CapturedDiagnostics diag;
    render(turb->outputImage(), {0, 0, 300, 200});
    EXPECT_EQ(diag.lines, std::vector<std::string>{" Turbulence ROI r width + height 300.000000 200.000000 \n"});
}
