// Curves of values drawn over a base line: thinning, fill, crosses and the
// fill colour left behind; the curve editor driven by a scripted mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "colour/cairo_probe.h"
#include "platform/app_infos.h"
#include "ui/toolkit/curve_drawing.h"
#include "ui/toolkit/toolkit_fixture.h"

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

namespace {

// The editor's geometry for 24 values in (0, 0, 106, 234): points from 1.5,
// 231 / 23 pixels apart, 106 / 1.055 pixels a unit.
constexpr Rect kStrip{0, 0, 106, 234};
constexpr normalcolor kCurve{255, 250, 220, 40}, kBackground{255, 30, 40, 50};
const double kDx = 231.0 / 23, kScale = 106 / 1.055;
int16_t h_of(int sample) { return int16_t(std::lround(1.5 + sample * kDx)); }
double value_of(int v) { return std::clamp((106 - v) / kScale - 0.015, 0.0, 1.0); }

std::vector<double> ramp() {
    std::vector<double> v(24);
    for (size_t k = 0; k < v.size(); ++k) v[k] = 0.04 * double(k);
    return v;
}

// The values drawn without editing, as a picture.
bool same_picture(FakeOwner& edited, std::vector<double> values) {
    FakeOwner drawn(240, 110);
    dvector_normdrawEdit(&drawn, values.data(), short(values.size()), kStrip, kCurve, kBackground, nullptr);
    for (int y = 0; y < 110; ++y)
        for (int x = 0; x < 240; ++x)
            if (edited.probe.at(x, y) != drawn.probe.at(x, y)) return false;
    return true;
}

}  // namespace

TEST(CurveEditor, DrawingOnlyFillsTheBackgroundAndEditsNothing) {
    FakeOwner owner(240, 110);
    owner.drag = {Point{10, 50}};
    std::vector<double> values = ramp();
    EXPECT_EQ(dvector_normdrawEdit(&owner, values.data(), 24, kStrip, kCurve, kBackground, nullptr), 0);
    EXPECT_EQ(values, ramp());
    EXPECT_EQ(owner.drag.size(), 1u);
    EXPECT_EQ(rgb_at(owner.probe, 200, 2), 0x1E2832u);  // above the curve: the background
    EXPECT_EQ(rgb_at(owner.probe, 236, 50), 0u);        // outside r: untouched
}

TEST(CurveEditor, DragsDrawSamplesAndFillTheSkippedOnesOnTheLine) {
    const struct {
        const char* what;
        bool shift;
        Point click;
        std::vector<Point> drag;
        short answer;
        std::vector<std::pair<int, double>> set;  // samples and their new values; the rest keep theirs
        int lineFrom = -1, lineTo = -1;           // samples between these two lie on the line between them
    } rows[] = {
        {"one move from 2 to 9", false, Point{80, h_of(2)}, {Point{24, h_of(9)}}, 9, {{9, value_of(24)}}, 2, 9},
        {"below and above the strip: 0 and 1", false, Point{50, h_of(0)}, {Point{300, h_of(0)}, Point{-40, h_of(1)}}, 1,
         {{0, 0.0}, {1, 1.0}}},
        {"past the right end: the last sample", false, Point{50, 230}, {Point{30, 400}}, 23, {{23, value_of(30)}}},
        {"Shift: only the clicked sample, vertically", true, Point{50, h_of(5)},
         {Point{30, h_of(12)}, Point{30, h_of(20)}, Point{60, h_of(1)}}, 5, {{5, value_of(60)}}},
        {"a click without movement", false, Point{50, h_of(7)}, {}, 7, {}},
    };
    for (const auto& r : rows) {
        FakeOwner owner(240, 110);
        owner.drag = r.drag;
        gAppInfos.shiftKey = r.shift ? 1 : 0;
        std::vector<double> values = ramp();
        Point click = r.click;
        EXPECT_EQ(dvector_normdrawEdit(&owner, values.data(), 24, kStrip, kCurve, kBackground, &click), r.answer) << r.what;
        std::vector<double> want = ramp();
        for (const auto& [k, v] : r.set) want[size_t(k)] = v;
        const int span = r.lineTo - r.lineFrom;
        for (int t = 1; t < span; ++t) {
            const double a = want[size_t(r.lineFrom)], b = want[size_t(r.lineTo)];
            want[size_t(r.lineFrom + t)] = a + (b - a) * t / span;
        }
        for (size_t k = 0; k < want.size(); ++k) EXPECT_DOUBLE_EQ(values[k], want[k]) << r.what << " sample " << k;
        EXPECT_TRUE(same_picture(owner, values)) << r.what;
    }
    gAppInfos.shiftKey = 0;
}

TEST(CurveEditor, ABackwardDragRefillsBetweenItsEndsAndNanCountsAsZero) {
    FakeOwner owner(240, 110);
    std::vector<double> values = ramp();
    values[12] = std::nan("");
    owner.drag = {Point{20, h_of(4)}};
    Point click{20, h_of(12)};
    EXPECT_EQ(dvector_normdrawEdit(&owner, values.data(), 24, kStrip, kCurve, kBackground, &click), 4);
    EXPECT_TRUE(std::isnan(values[12]));  // the clicked sample was not edited
    const double end = value_of(20);
    for (int t = 1; t < 8; ++t) EXPECT_DOUBLE_EQ(values[size_t(4 + t)], end + (0.0 - end) * t / 8) << t;
}

TEST(CurveEditor, StripsTooSmallOrTooFewValuesShowTheBackgroundOnly) {
    const struct {
        short count;
        Rect r;
    } rows[] = {{1, kStrip}, {0, kStrip}, {-3, kStrip}, {24, Rect{0, 0, 106, 3}}, {24, Rect{50, 0, 50, 234}},
                {24, Rect{60, 0, 40, 234}}};
    for (const auto& r : rows) {
        FakeOwner owner(240, 110);
        owner.drag = {Point{30, 30}};
        std::vector<double> values = ramp();
        Point click{10, 10};
        EXPECT_EQ(dvector_normdrawEdit(&owner, values.data(), r.count, r.r, kCurve, kBackground, &click), 0);
        EXPECT_EQ(values, ramp());
        EXPECT_EQ(owner.drag.size(), 1u);
        const bool area = r.r.right > r.r.left && r.r.bottom > r.r.top;
        EXPECT_EQ(rgb_at(owner.probe, r.r.left + 1, r.r.top + 1), area ? 0x1E2832u : 0u) << r.count;
    }
    FakeOwner owner(240, 110);
    Point click{10, 10};
    EXPECT_EQ(dvector_normdrawEdit(&owner, nullptr, 24, kStrip, kCurve, kBackground, &click), 0);
    EXPECT_EQ(dvector_normdrawEdit(nullptr, nullptr, 24, kStrip, kCurve, kBackground, &click), 0);
}
