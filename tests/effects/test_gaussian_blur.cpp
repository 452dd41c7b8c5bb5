// Image effect 1, the Gaussian blur, on premultiplied 32-bit pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/gaussian_blur.h"
#include "effects/image_effects.h"

namespace {

// A W × H picture whose columns left of `edge` are opaque white and the
// rest transparent.
std::vector<uint32_t> half_white(int W, int H, int edge) {
    // Widened before multiplying, so the pixel count is computed in size_t and not in int.
    std::vector<uint32_t> p(size_t(W) * H);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) p[size_t(r) * W + c] = c < edge ? 0xFFFFFFFFu : 0u;
    return p;
}

// The cumulative normal distribution: 0.5 at 0, rising to 1. A step edge blurred by a Gaussian
// takes exactly this shape.
double Phi(double t) { return 0.5 * std::erfc(-t / std::sqrt(2.0)); }

}  // namespace

TEST(GaussianBlur, StandardDeviationIsFiftyPixelsPerUnitOfP0) {
    // 0.1f is slightly more than 0.1, so the expected product widens the same float first; the
    // next check allows for that small excess over 5.
    EXPECT_DOUBLE_EQ(gaussian_blur_sigma(0.1f), 50.0 * double(0.1f));
    EXPECT_NEAR(gaussian_blur_sigma(0.1f), 5.0, 1e-6);
    EXPECT_EQ(gaussian_blur_sigma(0.0f), 0.0);
}

TEST(GaussianBlur, AnEdgeFollowsTheNormalCurveOfItsDeviation) {
    // Sampled kernel (σ 1.5) and recursive filter (σ 5, 12): across an edge the
    // coverage follows 255·Φ(d/σ) within two levels, far from the other sides.
    for (float P0 : {0.03f, 0.1f, 0.24f}) {
        const double sigma = gaussian_blur_sigma(P0);
        // The widest blur has σ 12, and its checked range ends at most 36 columns from the edge.
        // That leaves 84 columns, seven deviations, to either side of the picture.
        const int W = 240, H = 200, edge = 120;
        std::vector<uint32_t> p = half_white(W, H, edge);
        ASSERT_EQ(CIEffect_FilterBuffer(p.data(), 4 * W, p.data(), 4 * W, W, H, kEffectGaussianBlur, &P0), 1);
        for (int c = edge - int(3 * sigma); c <= edge + int(3 * sigma); ++c) {
            const uint32_t v = p[size_t(H / 2) * W + c];
            // The centre of column c is at c + 0.5, hence the half. At σ 5, column 119 lies 0.1
            // deviations inside the white and expects about 137.6; column 120 mirrors it with
            // 117.4.
            const double expected = 255.0 * Phi((edge - 0.5 - c) / sigma);
            EXPECT_NEAR(double(v >> 24), expected, 2.0) << "σ " << sigma << " column " << c;
            EXPECT_EQ(v >> 16 & 0xFF, v >> 24);  // white stays white: colour equals coverage
        }
    }
}

TEST(GaussianBlur, ZeroBlurLeavesThePixelsAndCopiesIntoAnotherBuffer) {
    const int W = 5, H = 3;
    std::vector<uint32_t> src(W * H);
    // Every pixel is different, so one that is shifted or swapped is noticed.
    for (int i = 0; i < W * H; ++i) src[i] = 0x80402010u + uint32_t(i);
    const std::vector<uint32_t> kept = src;
    // A negative amount has to behave like zero: the call succeeds and changes nothing.
    const float zero = 0.0f, negative = -1.0f;
    ASSERT_EQ(CIEffect_FilterBuffer(src.data(), 4 * W, src.data(), 4 * W, W, H, 1, &zero), 1);
    EXPECT_EQ(src, kept);
    ASSERT_EQ(CIEffect_FilterBuffer(src.data(), 4 * W, src.data(), 4 * W, W, H, 1, &negative), 1);
    EXPECT_EQ(src, kept);
    // Into a buffer with longer rows: the pixels land row by row, the rest stays.
    std::vector<uint32_t> dst(8 * H, 7u);
    ASSERT_EQ(CIEffect_FilterBuffer(dst.data(), 32, src.data(), 4 * W, W, H, 1, &zero), 1);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(dst[size_t(r) * 8 + c], c < W ? kept[size_t(r) * W + c] : 7u);
}

TEST(GaussianBlur, RefusedCallsLeaveTheBuffer) {
    std::vector<uint32_t> p = half_white(4, 4, 2);
    const std::vector<uint32_t> kept = p;
    const float P = 0.5f;
    struct Case {
        const char* what;
        float w, h;
        int32_t rowBytes;
        uint16_t effect;
        const float* params;
    };
    // A 4 by 4 picture needs 16 bytes a row, so 15 is one short. Sizes arrive as floats, which is
    // why fractions and not-a-number have to be turned down too.
    const Case cases[] = {
        {"unknown effect", 4, 4, 16, 0, &P},     {"effect 53", 4, 4, 16, 53, &P},
        {"no parameters", 4, 4, 16, 1, nullptr}, {"short rows", 4, 4, 15, 1, &P},
        {"zero width", 0, 4, 16, 1, &P},         {"fractional height", 4, 3.5f, 16, 1, &P},
        {"NaN width", NAN, 4, 16, 1, &P},        {"side beyond 65,535", 70000, 1, 16, 1, &P},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CIEffect_FilterBuffer(p.data(), c.rowBytes, p.data(), c.rowBytes, c.w, c.h, c.effect, c.params), 0)
            << c.what;
        EXPECT_EQ(p, kept) << c.what;
    }
}

TEST(GaussianBlur, PremultipliedColoursNeverExceedTheirCoverage) {
    const int W = 31, H = 17;
    std::vector<uint32_t> p(W * H);
    for (int i = 0; i < W * H; ++i) {
        // 37 is odd, so the first 256 pixels run through every alpha once. Each colour is either 0
        // or equal to alpha, its upper limit, where a rounding error of one level already breaks
        // the rule.
        const uint32_t a = uint32_t(i * 37 % 256);
        p[i] = a << 24 | (a * (i % 3 == 0)) << 16 | (a * (i % 5 == 0)) << 8 | a;
    }
    // From under one pixel to a deviation wider than the whole 31 by 17 picture. Each pass blurs
    // its own copy of the source.
    for (double sigma : {0.7, 3.0, 40.0}) {
        std::vector<uint32_t> q = p;
        ASSERT_TRUE(gaussian_blur_argb(q.data(), 4 * W, W, H, sigma));
        for (uint32_t v : q) {
            ASSERT_LE(v >> 16 & 0xFF, v >> 24);
            ASSERT_LE(v >> 8 & 0xFF, v >> 24);
            ASSERT_LE(v & 0xFF, v >> 24);
        }
    }
}
