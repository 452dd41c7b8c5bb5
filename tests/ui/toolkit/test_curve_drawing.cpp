// Curves of values drawn over a base line: thinning, fill, crosses and the
// fill colour left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "colour/cairo_probe.h"
#include "ui/toolkit/curve_drawing.h"

namespace {
constexpr uint32_t kWhitePixel = 0xFFFFFFFFu, kBlackPixel = 0xFF000000u;
const float kBlack[4] = {0, 0, 0, 1};
const float kRestore[4] = {0.25f, 0.5f, 0.75f, 1.0f};

bool rows_untouched(CairoProbe& p, int x0, int x1, int y0, int y1, uint32_t background) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (p.at(x, y) != background) return false;
    return true;
}
}  // namespace

TEST(CurveDrawing, CloseSamplesAreThinned) {
    // A comb: even samples 0, odd samples 1. In 150 pixels only every second
    // (even) sample is drawn, so nothing rises above the low line.
    std::vector<double> comb(300);
    for (size_t k = 0; k < comb.size(); ++k) comb[k] = k % 2 ? 1.0 : 0.0;
    CairoProbe p(160, 110, kWhitePixel);
    dvector_normdraw(p.cr, comb.data(), short(comb.size()), 2.0, 100.0, 0.5, 50.0, kRestore, kBlack);
    EXPECT_TRUE(rows_untouched(p, 0, 160, 0, 95, kWhitePixel));
    EXPECT_NE(p.at(80, 99), kWhitePixel);  // under the low line: the fill

    // Spaced a pixel apart, the odd samples are drawn too.
    CairoProbe wide(320, 110, kWhitePixel);
    dvector_normdraw(wide.cr, comb.data(), short(comb.size()), 2.0, 100.0, 1.0, 50.0, kRestore, kBlack);
    EXPECT_FALSE(rows_untouched(wide, 0, 320, 0, 95, kWhitePixel));
}

TEST(CurveDrawing, FillUnderThePathCrossesAndRestoredFill) {
    struct Case { int count; bool crosses; };
    for (const Case& c : {Case{10, true}, Case{16, true}, Case{17, false}}) {
        std::vector<double> flat(size_t(c.count), 0.5);
        flat[3] = std::nan("");  // drawn as 0, left as it is
        CairoProbe p(200, 110, kBlackPixel);
        dvector_normdraw(p.cr, flat.data(), short(c.count), 10.0, 100.0, 10.0, 50.0, kRestore, kBlack);
        EXPECT_TRUE(std::isnan(flat[3]));
        // Half-transparent dark blue over black under the curve.
        const uint32_t under = p.at(15, 90);
        EXPECT_EQ(under >> 16 & 255, 0u);
        EXPECT_NEAR(double(under & 255), 0.35 * 255 * 0.5, 2.0);
        EXPECT_EQ(p.at(15, 40), kBlackPixel);  // above the curve (at 100 − 0.53·50)
        // A cross on the point of sample 1 at (20, 73.5).
        bool white = false;
        for (int y = 72; y <= 75; ++y)
            for (int x = 19; x <= 21; ++x) white = white || ((p.at(x, y) >> 8 & 255) > 100);
        EXPECT_EQ(white, c.crosses) << c.count;
        double r, g, b, a;
        ASSERT_EQ(cairo_pattern_get_rgba(cairo_get_source(p.cr), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
        EXPECT_FLOAT_EQ(float(r), kRestore[0]);
        EXPECT_FLOAT_EQ(float(b), kRestore[2]);
    }
}
