// Decoration: layer sizes, texture presets, composite themes and lit spheres.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>

#include "colour/cairo_probe.h"
#include "colour/quartz_record.h"
#include "effect_test_helpers.h"
#include "effects/decoration.h"
#include "effects/effects_startup.h"
#include "effects/step_recorder.h"

namespace {

constexpr EffectMapping kIdentity{1, 0, 0, 1, 0, 0};

bool same(const EffectMapping& m, const EffectMapping& n) {
    return m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty;
}

// The pad's pointer offset to a light direction: the vector points from the
// pointer towards the centre.
void dxdy_to_vector(float dx, float dy, float r, float v[3]) {
    if (dx == 0 && dy == 0) {
        v[0] = v[1] = 0;
        v[2] = 1;
        return;
    }
    float d = std::sqrt(dx * dx + dy * dy);
    // The tilt grows with the distance and reaches a quarter turn at r, where z falls to 0; min()
    // holds it there beyond r. For dx = -7, dy = 7 and r = 20, d is 9.9 and a is 0.78, giving
    // about (-0.50, -0.50, 0.71).
    const float a = std::min(d, r) / r * float(M_PI / 2);
    if (d <= 0.1f) d = 0.1f;
    v[0] = std::sin(a) * dx / d;
    v[1] = std::sin(a) * -dy / d;
    v[2] = std::cos(a);
}

}  // namespace

TEST(ObjectBoundsToLayerSize, Rows) {
    struct Case {
        EffectRectF bounds;
        EffectMapping m;
        const float* clamp;
        LayerSize size;
        EffectMapping toLayer;
    };
    // The rows fit a low limit, a high limit and a factor for the longer side: 20 × 4 = 80 is cut
    // to 64, so the mapping scales by 3.2, while with raise 20 is lifted to 30 and the 10 follows
    // to 15.
    static const float clamp[3] = {1, 64, 4};
    static const float raise[3] = {30, 64, 1};
    // toLayer moves the bounds' corner to 0: -10 at scale 2 needs a shift of 20, and the mapping's
    // own shift of 5 has no part in it. The mapping that swaps the axes counts only by its lengths
    // of 3, so 10 × 20 gives 30 × 60.
    const Case cases[] = {
        {{-10, -10, 20, 20}, kIdentity, nullptr, {20, 20}, {1, 0, 0, 1, 10, 10}},
        {{-10, -10, 20, 20}, {2, 0, 0, 2, 5, 5}, nullptr, {40, 40}, {2, 0, 0, 2, 20, 20}},
        {{-10, -10, 20, 20}, kIdentity, clamp, {64, 64}, {3.2f, 0, 0, 3.2f, 32, 32}},
        {{0, 0, 20, 10}, kIdentity, raise, {30, 15}, {1.5f, 0, 0, 1.5f, 0, 0}},
        {{0, 0, 10, 20}, {0, 3, 3, 0, 0, 0}, nullptr, {30, 60}, {3, 0, 0, 3, 0, 0}},
        // A side not above 0, or not finite: no layer.
        {{0, 0, 0, 20}, kIdentity, nullptr, {0, 0}, kIdentity},
        {{0, 0, 20, -1}, kIdentity, nullptr, {0, 0}, kIdentity},
        {{0, 0, NAN, 5}, kIdentity, nullptr, {0, 0}, kIdentity},
    };
    for (const Case& c : cases) {
        // The nines make an untouched mapping fail, so the rows without a layer prove that the
        // identity is written too.
        EffectMapping t{9, 9, 9, 9, 9, 9};
        const LayerSize s = ObjectBoundsToLayerSize(c.bounds, c.m, &t, c.clamp);
        EXPECT_FLOAT_EQ(s.width, c.size.width) << c.bounds.w;
        EXPECT_FLOAT_EQ(s.height, c.size.height) << c.bounds.w;
        EXPECT_TRUE(same(t, c.toLayer)) << c.bounds.w << " " << t.a << " " << t.tx;
    }
}

TEST(TexturePresets, PlansFollowTheTable) {
    const float tint[3] = {0.25f, 0.5f, 1.0f};
    const EffectRectF ref{0, 0, 200, 50};
    const float a = 1;
    const float pi = float(M_PI);
    struct Case {
        int preset;
        std::vector<std::pair<int, float>> Pg;
        uint16_t e1, e2;
        std::vector<float> E1;
        bool hasE2, useRef;
    };
    // The tint enters entries 1 to 3, the gammas: tints 0.25, 0.5 and 1 give 2.5, 2 and 1 in
    // preset 2, which fits 3 - 2 × tint. Presets 3 and 7 fit 2 - tint, and preset 1 fits 5 - 4 ×
    // tint.
    const Case cases[] = {
        {2, {{0, 0.3f * a + 0.2f}, {1, 2.5f}, {2, 2}, {3, 1}, {4, 0.25f}, {5, 0.08f}, {6, 0}, {7, 1}, {8, 0.15f}, {9, 0}},
         0, 0, {}, false, false},
        {3, {{0, 0.4f}, {1, 1.75f}, {2, 1.5f}, {3, 1}, {4, 0.15f}, {5, 0.01f}, {6, 0}, {7, 1}, {8, 0}, {9, 0}},
         2, 48, {-0.13f + 0.33f, 2 * pi - pi}, true, true},
        {1, {{0, 0.25f}, {1, 4}, {2, 3}, {3, 1}, {4, 0.125f}, {5, 0.18f + 0.15f}, {6, 0}, {7, 1}, {8, 0}, {9, 0}},
         1, 0, {0.1f}, false, false},
        {7, {{0, 0.4f}, {1, 1.75f}, {2, 1.5f}, {3, 1}, {4, 0.15f}, {5, 0.01f}, {6, 0}, {7, 1}, {8, 0.2f}, {9, pi}},
         0, 0, {}, false, false},
    };
    for (const Case& c : cases) {
        const TexturePlan p = texture_preset_plan(c.preset, tint, ref, a);
        for (auto [i, v] : c.Pg) EXPECT_FLOAT_EQ(p.Pg[i], v) << "preset " << c.preset << " P" << i;
        for (int i = 10; i < 16; ++i) EXPECT_EQ(p.Pg[i], 0) << c.preset;
        EXPECT_EQ(p.effect1, c.e1);
        EXPECT_EQ(p.effect2, c.e2);
        EXPECT_EQ(p.hasE1, !c.E1.empty()) << c.preset;
        for (size_t i = 0; i < c.E1.size(); ++i) EXPECT_FLOAT_EQ(p.E1[i], c.E1[i]) << c.preset;
        EXPECT_EQ(p.hasE2, c.hasE2);
        EXPECT_EQ(p.useReference, c.useRef);
    }
    const TexturePlan p3 = texture_preset_plan(3, tint, ref, a);
    const float list[16] = {1.5707f, 0.25f, 1, 1, 1, 0.75f, 0.45f, 0.45f, 0.45f, 0, 0.02f, 0.01f, 0.16f, 0.5f, 0, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p3.E2[i], list[i]) << i;
}

TEST(TexturePresets, EdgeCases) {
    const EffectRectF ref{0, 0, 200, 50};
    // Any other preset with amount 3: P8 = −0.06, no motion blur.
    TexturePlan p = texture_preset_plan(7, nullptr, ref, 3);
    // The expected values fit 0.33 - 0.13 × amount. At 3 the two terms partly cancel, so rounding
    // weighs more against the small result and a fixed tolerance is used.
    EXPECT_NEAR(p.Pg[8], -0.06f, 1e-6);
    StepRecorder rec;
    // 4 is the noise generator, which adds its motion blur only when P8 calls for it; a negative
    // P8 must count as none.
    composite_themes_with(rec, 4, p.effect1, p.effect2, p.Pg, nullptr, nullptr, {0, 0, 10, 10}, nullptr);
    EXPECT_EQ(rec.log.find("CIMotionBlur"), std::string::npos);
    // Amount 1: P8 = 0.2 and the angle π.
    p = texture_preset_plan(7, nullptr, ref, 1);
    EXPECT_FLOAT_EQ(p.Pg[8], 0.2f);
    EXPECT_FLOAT_EQ(p.Pg[9], float(M_PI));
    // Preset 3 over a 200 × 50 reference: the gradient's distance is 50.
    p = texture_preset_plan(3, nullptr, ref, 1);
    StepRecorder r3;
    composite_themes_with(r3, 4, p.effect1, p.effect2, p.Pg, p.E1, p.E2, {0, 0, 10, 10}, &ref);
    // Entry 1 of the second list is 0.25, and 0.25 × 200 gives 50; the trailing space keeps 500
    // from matching. The centre is that of the reference, not of the 10 × 10 rectangle drawn.
    EXPECT_NE(r3.log.find("inputDistance=n50 "), std::string::npos) << r3.log;
    EXPECT_NE(r3.log.find("inputCenter=v(100,25,0.5)"), std::string::npos) << r3.log;
    // No tint: grey 0.5, so preset 1 has gamma (3, 3, 3).
    p = texture_preset_plan(1, nullptr, ref, 1);
    EXPECT_EQ(p.Pg[1], 3);
    EXPECT_EQ(p.Pg[2], 3);
    EXPECT_EQ(p.Pg[3], 3);
}

TEST(CompositeThemes, WithoutTheFirstListTheSecondIsNotRead) {
    StepRecorder rec;
    float Pg[16] = {1, 1, 1, 1};
    const float E2[4] = {0.5f};
    // Effect 14 has its list, yet only the two steps of generator 0 may appear, as the missing
    // first list drops both effects.
    composite_themes_with(rec, 0, 1, 14, Pg, nullptr, E2, {0, 0, 10, 10}, nullptr);
    EXPECT_EQ(rec.log, "F CIConstantColorGenerator{inputColor=c(1,1,1,1)}; F CICrop{inputImage=o1 inputRectangle=v(0,0,10,10)}");
    rec.log.clear();
    const float E1[4] = {0.1f};
    composite_themes_with(rec, 0, 1, 14, Pg, E1, E2, {0, 0, 10, 10}, nullptr);
    // Output numbers run on after the log is cleared, so the second call is checked by filter
    // names alone.
    EXPECT_NE(rec.log.find("CIGaussianBlur"), std::string::npos);
    EXPECT_NE(rec.log.find("CIExposureAdjust"), std::string::npos);
}

class Decoration : public KeptInstancesTest {
protected:
    void TearDown() override {
        // The scale is global, so a test's value would leak into the next one.
        gQZ.effectScale = 1.0;
        KeptInstancesTest::TearDown();
    }
};

TEST_F(Decoration, PresetsSetTheScaleToOneAndDraw) {
    CairoProbe probe(8, 8, 0xFF000000u);
    gQZ.effectScale = 2.0;
    const float tint[3] = {0.5f, 0.5f, 0.5f};
    CIEffect_DrawtexturesPresets(probe.cr, 2, 0, tint, 0, {0, 0, 8, 8}, {0, 0, 8, 8}, 1);
    EXPECT_EQ(gQZ.effectScale, 1.0);
}

TEST_F(Decoration, SphereSetsItsLayerAndLightsTowardsThePointer) {
    const int N = 40;
    // The pointer up and right of the centre.
    float light[3];
    dxdy_to_vector((20 - 34) * 0.5f, (20 - 6) * 0.5f, 20, light);
    // Brightness per quarter of the disc, well inside it: [lower][right].
    auto quarters = [](CairoProbe& p, double q[2][2]) {
        for (int y = 6; y < 34; ++y)
            for (int x = 6; x < 34; ++x) {
                // Keeps to radius 12 around 19.5, the middle of a 40-pixel row, so the outline and
                // the disc's rim add nothing.
                if ((x - 19.5) * (x - 19.5) + (y - 19.5) * (y - 19.5) > 12 * 12) continue;
                const uint32_t v = p.at(x, y);
                // The first index is 1 for y below 20, the upper half, so q[1][1] is the upper
                // right quarter.
                q[y < 20][x >= 20] += double((v >> 16 & 255) + (v >> 8 & 255) + (v & 255));
            }
    };
    // No colour: the light is (0.5, 0.6, 1.0, 0.0). Its fourth component
    // weights nothing, so the sphere is lit (not black), bluish, brightest
    // towards the pointer.
    CairoProbe probe(N, N, 0xFF000000u);
    CIEffect_DrawLightSphere(probe.cr, {4, 4, 32, 32}, light, nullptr, 1);
    // The instance keeps its last values after drawing, so these are read before the second sphere
    // sets its own.
    EXPECT_EQ(ZRCI_Illuminstance->value("inputColor"), EffectValue::vector({0.5f, 0.6f, 1.0f, 0.0f}));
    EXPECT_EQ(ZRCI_Composeinstance->value("isscrcpremul"), EffectValue::number(1));
    EXPECT_EQ(ZRCI_Composeinstance->value("inputTransfert"), EffectValue::vector({0, 3, 0, 0}));
    const uint32_t bright = probe.at(26, 13);
    EXPECT_GT(int(bright & 255), 128) << "blue, lit";
    EXPECT_GT(int(bright & 255), int(bright >> 8 & 255));
    EXPECT_GT(int(bright >> 8 & 255), int(bright >> 16 & 255));
    // A white light of weight 1 and the default one both light the
    // upper-right quarter most.
    const float white[4] = {1, 1, 1, 1};
    CairoProbe lit(N, N, 0xFF000000u);
    CIEffect_DrawLightSphere(lit.cr, {4, 4, 32, 32}, light, white, 1);
    for (CairoProbe* p : {&probe, &lit}) {
        double q[2][2] = {};
        quarters(*p, q);
        const double upperRight = q[1][1];
        EXPECT_GT(upperRight, q[1][0]);
        EXPECT_GT(upperRight, q[0][0]);
        EXPECT_GT(upperRight, q[0][1]);
    }
    // The outline: grey 0.1 on the circle (y = 4), 1.1 wide: row 3 is
    // partly covered, row 2 not at all.
    const int edge = int(lit.at(N / 2, 3) >> 16 & 255);
    // The stroke reaches 0.55 above y = 4 and covers 55% of row 3, about 14 of 255. Full cover
    // with grey 0.1 would be 26, the upper bound.
    EXPECT_GT(edge, 5);
    EXPECT_LE(edge, 26);
    EXPECT_EQ(lit.at(N / 2, 2), 0xFF000000u);
}

TEST_F(Decoration, SphereWithoutALayerDrawsItsOutlineOnly) {
    // Stretched 4,000 times across, the disc's layer would be 128,000
    // pixels wide: none is made. The outline still runs through the probe
    // as two thin lines (the ellipse's top and bottom); inside, nothing.
    CairoProbe probe(40, 40, 0xFF000000u);
    // Translating first puts the disc's centre, x = 0, at pixel 20 whatever the stretch, so column
    // 20 crosses the middle.
    cairo_translate(probe.cr, 20, 0);
    cairo_scale(probe.cr, 4000, 1);
    const float light[3] = {0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    CIEffect_DrawLightSphere(probe.cr, {-16, 4, 32, 32}, light, white, 1);
    EXPECT_EQ(cairo_status(probe.cr), CAIRO_STATUS_SUCCESS);
    // The outline runs at y = 4 and y = 36, so its outer halves fall in rows 3 and 36.
    const int top = int(probe.at(20, 3) >> 16 & 255), bottom = int(probe.at(20, 36) >> 16 & 255);
    EXPECT_GT(top, 5);
    EXPECT_LE(top, 26);
    EXPECT_GT(bottom, 5);
    EXPECT_LE(bottom, 26);
    for (int y = 6; y < 34; ++y) EXPECT_EQ(probe.at(20, y), 0xFF000000u) << y;
}

TEST_F(Decoration, NoLayerForAnEmptyPath) {
    CairoProbe probe(8, 8);
    cairo_new_path(probe.cr);
    cairo_path_t* empty = cairo_copy_path(probe.cr);
    EffectMapping inv;
    EXPECT_EQ(DrawPathToLayer(probe.cr, empty, kIdentity, &inv), nullptr);
    cairo_path_destroy(empty);
}
