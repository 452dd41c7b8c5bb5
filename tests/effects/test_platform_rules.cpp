// The pixel rules of the platform's blurs, stylising filters, distortions
// and tiles, each pinned by a few cases worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "effect_test_helpers.h"
#include "effects/platform_filters.h"

namespace {

using KVs = std::vector<std::pair<const char*, EffectValue>>;
// N and V2 keep the case tables short enough to hold one case per line.
EffectValue N(float x) { return EffectValue::number(x); }
EffectValue V2(float x, float y) { return EffectValue::vector({x, y}); }

// Takes the keys as a vector so that table rows can store them. The defaults are set before the
// case's values, which would otherwise be lost, and set must answer 1, so a wrong key is reported
// with the filter's name.
EffectImageRef apply(const char* name, const EffectImageRef& in, const KVs& kv) {
    auto f = platform_filter_named(name);
    EXPECT_TRUE(f) << name;
    if (!f) return nullptr;
    f->setDefaults();
    f->set("inputImage", EffectValue::of(in));
    for (const auto& [k, v] : kv) EXPECT_EQ(f->set(k, v), 1) << name << " " << k;
    return f->outputImage();
}

// A 64 × 64 opaque ramp: red = i/64, green = j/64. Read bilinearly inside
// it, the point (x, y) gives red (x − 0.5)/64 and green (y − 0.5)/64, so a
// warped pixel tells where it was read.
EffectImageRef ramp() {
    return picture({0, 0, 64, 64}, [](int64_t i, int64_t j) { return float4{float(i) / 64, float(j) / 64, 0, 1}; });
}

// The 11 × 11 picture leaves 5 transparent pixels on each side of a speck at (5, 5), more than the
// blurs below reach.
EffectImageRef speck(int64_t cx, int64_t cy) {
    return picture({0, 0, 11, 11}, [=](int64_t i, int64_t j) {
        return i == cx && j == cy ? float4{1, 1, 1, 1} : float4{0, 0, 0, 0};
    });
}

// Renders a rectangle of a single pixel, so each case also tests drawing a small part of a
// picture. For a null picture it returns NaN, which fails each later comparison without stopping
// the test.
float4 one_pixel(const EffectImageRef& img, int64_t i, int64_t j) {
    EXPECT_TRUE(img);
    if (!img) return {NAN, NAN, NAN, NAN};
    return pixel_at(render(img, {i, j, 1, 1}), i, j);
}

constexpr float kPi = 3.14159265358979f;

}  // namespace

// Each case names a pixel and the point the filter should read for it, and the ramp turns that
// point into a colour. Because the ramp is linear, the mean of several samples equals the value at
// their mean point. Zoom 50 thus runs from 42.5 halfway to the centre, 37.5, and reads as 40; zoom
// −50 runs out to 47.5 and reads as 45.
TEST(PlatformRules, WarpsReadWhereTheirRulesSay) {
    struct Case {
        const char* what;
        const char* filter;
        KVs kv;
        int64_t i, j;
        // Marks pixels that must come out empty. The point read has no meaning for them and is
        // left at 0.
        bool transparent;
        double sx, sy;  // the point read
    };
    // The centre of pixel (32, 32), so offsets are whole numbers. For the twirl, pixel (37, 32) is
    // 5 from it, half of the radius 10, and turns by 90° · (1 − 5/10) = 45°. For the hole,
    // distance 8 reads 8 − 16/8 = 6, and the rim at 4 reads 4 − 16/4 = 0, the centre itself.
    const EffectValue c = V2(32.5f, 32.5f);
    // Wrap: the distance beyond the circle becomes height and the arc at radius 8 becomes width.
    // Pixel (19, 16) is 12 from the centre, so it reads 12 − 8 = 4 above it, and a quarter turn is
    // 8 · π/2 = 4π to the side. Parallelogram: 22.5 lies 14 from the corner at 8.5, and folding at
    // 10 gives 20 − 14 = 6, hence 14.5; 30.5 lies 22 away and returns to 2, hence 10.5.
    const std::vector<Case> cases = {
        // Zoom: the mean of the samples from p towards (or away from) the centre.
        {"zoom 50 halfway in", "CIZoomBlur", {{"inputCenter", c}, {"inputAmount", N(50)}}, 42, 32, false, 40.0, 32.5},
        {"zoom −50 runs outward", "CIZoomBlur", {{"inputCenter", c}, {"inputAmount", N(-50)}}, 42, 32, false, 45.0, 32.5},
        {"zoom 0 keeps the pixel", "CIZoomBlur", {{"inputCenter", c}, {"inputAmount", N(0)}}, 42, 32, false, 42.5, 32.5},
        // Circular wrap about (31.5, 16.5), radius 8: the circle is empty,
        // the row through the centre wraps round it from the top.
        {"wrap: inside the circle", "CICircularWrap", {{"inputCenter", V2(31.5f, 16.5f)}, {"inputRadius", N(8)}}, 32, 20, true, 0, 0},
        {"wrap: straight above", "CICircularWrap", {{"inputCenter", V2(31.5f, 16.5f)}, {"inputRadius", N(8)}}, 31, 30, false, 31.5, 22.5},
        {"wrap: left, a quarter turn", "CICircularWrap", {{"inputCenter", V2(31.5f, 16.5f)}, {"inputRadius", N(8)}}, 19, 16, false, 31.5 - 4 * M_PI, 20.5},
        {"wrap: right", "CICircularWrap", {{"inputCenter", V2(31.5f, 16.5f)}, {"inputRadius", N(8)}}, 43, 16, false, 31.5 + 4 * M_PI, 20.5},
        // Twirl of a quarter turn, radius 10: halfway out it turns an eighth.
        {"twirl halfway", "CITwirlDistortion", {{"inputCenter", c}, {"inputRadius", N(10)}, {"inputAngle", N(kPi / 2)}}, 37, 32, false, 32.5 + 5 / M_SQRT2, 32.5 - 5 / M_SQRT2},
        {"twirl outside the radius", "CITwirlDistortion", {{"inputCenter", c}, {"inputRadius", N(10)}, {"inputAngle", N(kPi / 2)}}, 44, 32, false, 44.5, 32.5},
        // Hole of radius 4: empty inside, pushed out by 16/ρ beyond.
        {"hole inside", "CIHoleDistortion", {{"inputCenter", c}, {"inputRadius", N(4)}}, 34, 32, true, 0, 0},
        {"hole at the rim reads the centre", "CIHoleDistortion", {{"inputCenter", c}, {"inputRadius", N(4)}}, 36, 32, false, 32.5, 32.5},
        {"hole at 8 reads 6", "CIHoleDistortion", {{"inputCenter", c}, {"inputRadius", N(4)}}, 40, 32, false, 38.5, 32.5},
        // Kaleidoscope of count 2 (2.4 rounds to 2): four wedges of 90°.
        {"kaleidoscope: first wedge", "CIKaleidoscope", {{"inputCenter", c}, {"inputCount", N(2.4f)}}, 36, 36, false, 36.5, 36.5},
        {"kaleidoscope: mirrored wedge", "CIKaleidoscope", {{"inputCenter", c}, {"inputCount", N(2)}}, 28, 36, false, 36.5, 36.5},
        {"kaleidoscope: opposite", "CIKaleidoscope", {{"inputCenter", c}, {"inputCount", N(2)}}, 28, 32, false, 36.5, 32.5},
        {"kaleidoscope: below", "CIKaleidoscope", {{"inputCenter", c}, {"inputCount", N(2)}}, 32, 28, false, 32.5, 36.5},
        // Parallelogram (here a square of 10 at (8.5, 8.5)), reflected.
        {"parallelogram: the cell itself", "CIParallelogramTile", {{"inputCenter", V2(8.5f, 8.5f)}, {"inputWidth", N(10)}}, 12, 12, false, 12.5, 12.5},
        {"parallelogram: reflected right", "CIParallelogramTile", {{"inputCenter", V2(8.5f, 8.5f)}, {"inputWidth", N(10)}}, 22, 12, false, 14.5, 12.5},
        {"parallelogram: two cells on", "CIParallelogramTile", {{"inputCenter", V2(8.5f, 8.5f)}, {"inputWidth", N(10)}}, 30, 12, false, 10.5, 12.5},
        {"parallelogram: reflected left", "CIParallelogramTile", {{"inputCenter", V2(8.5f, 8.5f)}, {"inputWidth", N(10)}}, 4, 12, false, 12.5, 12.5},
        {"parallelogram: acute 0 is a right angle", "CIParallelogramTile", {{"inputCenter", V2(8.5f, 8.5f)}, {"inputWidth", N(10)}, {"inputAcuteAngle", N(0)}}, 22, 12, false, 14.5, 12.5},
        // Triangle of side 10 at (8.5, 8.5).
        {"triangle: inside", "CITriangleTile", {{"inputCenter", V2(8.5f, 8.5f)}, {"inputWidth", N(10)}}, 12, 9, false, 12.5, 9.5},
        {"triangle: one side on", "CITriangleTile", {{"inputCenter", V2(8.5f, 8.5f)}, {"inputWidth", N(10)}}, 22, 9, false, 12.5, 9.5},
        {"triangle: the rhombus's other half, turned", "CITriangleTile", {{"inputCenter", V2(8.5f, 8.5f)}, {"inputWidth", N(10)}}, 16, 15, false, 15.5, 25.660254 - 15.5},
        // Sixfold: hexagons 10 wide, mirrors every 30°.
        {"sixfold: first wedge", "CISixfoldReflectedTile", {{"inputCenter", c}, {"inputWidth", N(10)}}, 34, 33, false, 34.5, 33.5},
        {"sixfold: beyond the 30° mirror and the 60° one", "CISixfoldReflectedTile", {{"inputCenter", c}, {"inputWidth", N(10)}}, 33, 34, false, 32.5 + 2.232051, 32.5 + 0.133975},
        {"sixfold: the next hexagon", "CISixfoldReflectedTile", {{"inputCenter", c}, {"inputWidth", N(10)}}, 44, 33, false, 34.5, 33.5},
        {"sixfold: mirrored across the side", "CISixfoldReflectedTile", {{"inputCenter", c}, {"inputWidth", N(10)}}, 38, 33, false, 36.5, 33.5},
    };
    // The ramp is opaque and 64 wide, large enough for the points in the table to fall inside it,
    // where the bilinear reading is exact.
    const EffectImageRef in = ramp();
    // Sixfold, pixel (33, 34): offset (1, 2) has length 2.236 at 63.4°. The 60° mirror takes it to
    // 56.6° and the 30° one to 3.4°, giving the offset (2.232, 0.134). Triangle, pixel (16, 15):
    // the half turn about the middle of the rhombus takes 16.5 to 32 − 16.5 = 15.5 and 15.5 to
    // 25.66 − 15.5.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const float4 p = one_pixel(apply(k.filter, in, k.kv), k.i, k.j);
        // Only alpha is checked for an empty pixel, then the case ends.
        if (k.transparent) {
            EXPECT_EQ(p.a, 0.0f);
            continue;
        }
        EXPECT_NEAR(p.a, 1.0f, 1e-5);
        // Turns the expected point back into the ramp's colour; the half is the distance from a
        // pixel's edge to its centre. A tolerance of 2e-5 in colour is about a thousandth of a
        // pixel in position.
        EXPECT_NEAR(p.r, (k.sx - 0.5) / 64, 2e-5);
        EXPECT_NEAR(p.g, (k.sy - 0.5) / 64, 2e-5);
    }
}

// Each window spreads a speck of alpha 1 evenly, so one output pixel shows the size of the window
// and whether it reaches that far.
TEST(PlatformRules, BlursAverageTheirWindows) {
    struct Case {
        const char* what;
        const char* filter;
        float radius;
        int64_t i, j;
        float alpha;  // of a unit speck at (5, 5)
    };
    // A box of half-width m has (2m + 1)² pixels: 9 for 1 and 25 for 2.4, rounded to 2. The disc
    // takes the offsets whose length is within the radius, without rounding it: radius 1 leaves
    // out the diagonals at 1.414 and has 5 pixels, radius 1.5 includes them and has 9.
    const std::vector<Case> cases = {
        {"box m 1: centre", "CIBoxBlur", 1, 5, 5, 1.0f / 9},
        {"box m 1: corner", "CIBoxBlur", 1, 6, 6, 1.0f / 9},
        {"box m 1: out of reach", "CIBoxBlur", 1, 7, 5, 0},
        {"box 2.4 rounds to m 2", "CIBoxBlur", 2.4f, 7, 7, 1.0f / 25},
        {"box m 2: out of reach", "CIBoxBlur", 2.4f, 8, 5, 0},
        {"disc 1: five pixels", "CIDiscBlur", 1, 6, 5, 1.0f / 5},
        {"disc 1: no corners", "CIDiscBlur", 1, 6, 6, 0},
        {"disc 1.5: nine pixels", "CIDiscBlur", 1.5f, 6, 6, 1.0f / 9},
        {"disc 0 keeps the pixel", "CIDiscBlur", 0, 5, 5, 1},
    };
    const EffectImageRef in = speck(5, 5);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const EffectImageRef out = apply(k.filter, in, {{"inputRadius", N(k.radius)}});
        EXPECT_NEAR(one_pixel(out, k.i, k.j).a, k.alpha, 1e-6);
        // The speck's coverage is kept, within the grown extent.
        const EffectPixels all = render(out, pixels_within(out->extent.rect, out->extent));
        // Even weights must add up to 1 over the grown extent. A sum below 1 would mean that the
        // extent cuts off part of the blur.
        double sum = 0;
        for (size_t q = 3; q < all.rgba.size(); q += 4) sum += all.rgba[q];
        EXPECT_NEAR(sum, 1.0, 1e-5);
    }
    // The radius rounds to 2, so the extent grows by 2 on each side: from 0 to −2, and from 11 to
    // 11 + 4 = 15.
    const EffectImageRef box = apply("CIBoxBlur", in, {{"inputRadius", N(2.4f)}});
    EXPECT_EQ(box->extent.rect.x, -2);
    EXPECT_EQ(box->extent.rect.w, 15);
}

TEST(PlatformRules, StylisingCases) {
    // A step from black to white at column 5, opaque, 10 × 6.
    const EffectImageRef step = picture({0, 0, 10, 6}, [](int64_t i, int64_t) {
        // Both edge pixels, columns 4 and 5, have to respond equally to this step. The picture's
        // last column, 9, responds as well because white meets the transparent outside there.
        const float v = i >= 5 ? 1.0f : 0.0f;
        return float4{v, v, v, 1};
    });
    // A grey 0.5 speck on grey 0.25, opaque.
    const EffectImageRef dot = picture({0, 0, 11, 11}, [](int64_t i, int64_t j) {
        const float v = i == 5 && j == 5 ? 0.5f : 0.25f;
        return float4{v, v, v, 1};
    });
    // Premultiplied 0.25 at alpha 0.5 is a straight 0.5. Half-transparent input shows whether a
    // screen works on straight colour and then premultiplies: full white comes out as 0.5, not 1.
    const EffectImageRef grey = flat_picture({0, 0, 12, 12}, {0.25f, 0.25f, 0.25f, 0.5f});  // straight 0.5
    // Three different channels over a flat area: sharpening brightness must leave them alone
    // whatever the sharpness.
    const EffectImageRef tint = flat_picture({0, 0, 5, 5}, {0.6f, 0.3f, 0.2f, 1});
    struct Case {
        const char* what;
        const char* filter;
        EffectImageRef in;
        KVs kv;
        int64_t i, j;
        float4 want;
    };
    // The mean of the 3 × 3 neighbourhood is (8 · 0.25 + 0.5) / 9 = 0.278, so d is 0.222 and the
    // speck rises to 0.722. Its neighbour has the same mean but is darker than it, so it falls by
    // 0.25/9 = 0.028. With sharpness 10 the speck would reach 2.72 and is held at its alpha, 1.
    const float d = 0.5f - 2.5f / 9;  // the speck's luma above its neighbourhood's mean
    // The screen's period is 6 pixels, measured at pixel centres. Row 1 lies at 1.5, a quarter
    // period out, and gets level 0.5, which times alpha 0.5 is 0.25; row 7 at 7.5 repeats it. In
    // the circular screen a distance of 2 gives 0.5 + 0.25/0.6 = 0.917, times alpha 0.458.
    const std::vector<Case> cases = {
        {"edges: at the step", "CIEdges", step, {{"inputIntensity", N(1)}}, 4, 3, {0.5f, 0.5f, 0.5f, 1}},
        {"edges: across it", "CIEdges", step, {{"inputIntensity", N(1)}}, 5, 3, {0.5f, 0.5f, 0.5f, 1}},
        {"edges: flat", "CIEdges", step, {{"inputIntensity", N(1)}}, 2, 3, {0, 0, 0, 1}},
        {"edges: clamped", "CIEdges", step, {{"inputIntensity", N(4)}}, 4, 3, {1, 1, 1, 1}},
        {"edges: the picture's own border", "CIEdges", step, {{"inputIntensity", N(1)}}, 9, 3, {0.5f, 0.5f, 0.5f, 1}},
        {"sharpen: the speck rises", "CISharpenLuminance", dot, {{"inputSharpness", N(1)}}, 5, 5, {0.5f + d, 0.5f + d, 0.5f + d, 1}},
        {"sharpen: its neighbour falls", "CISharpenLuminance", dot, {{"inputSharpness", N(1)}}, 6, 5,
         {0.25f - 0.25f / 9, 0.25f - 0.25f / 9, 0.25f - 0.25f / 9, 1}},
        {"sharpen: clamped to alpha", "CISharpenLuminance", dot, {{"inputSharpness", N(10)}}, 5, 5, {1, 1, 1, 1}},
        {"sharpen: flat colour keeps its chrominance", "CISharpenLuminance", tint, {{"inputSharpness", N(3)}}, 2, 2, {0.6f, 0.3f, 0.2f, 1}},
        // Screens of width 6 through (0, 0), sharpness 0.7: the ramp is
        // 1/0.6 wide; grey 0.5 straight (alpha 0.5).
        {"line screen: on a line's crest", "CILineScreen", grey, {{"inputCenter", V2(0, 0)}}, 4, 0, {0, 0, 0, 0.5f}},
        {"line screen: at the screen's mid level", "CILineScreen", grey, {{"inputCenter", V2(0, 0)}}, 4, 1, {0.25f, 0.25f, 0.25f, 0.5f}},
        {"line screen: between lines", "CILineScreen", grey, {{"inputCenter", V2(0, 0)}}, 4, 2, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"line screen: a period on", "CILineScreen", grey, {{"inputCenter", V2(0, 0)}}, 9, 7, {0.25f, 0.25f, 0.25f, 0.5f}},
        {"line screen turned a quarter: columns", "CILineScreen", grey, {{"inputCenter", V2(0, 0)}, {"inputAngle", N(kPi / 2)}}, 1, 4,
         {0.25f, 0.25f, 0.25f, 0.5f}},
        {"circular screen: the centre", "CICircularScreen", grey, {{"inputCenter", V2(0.5f, 0.5f)}}, 0, 0, {0, 0, 0, 0.5f}},
        {"circular screen: half a period out", "CICircularScreen", grey, {{"inputCenter", V2(0.5f, 0.5f)}}, 0, 3, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"circular screen: two out", "CICircularScreen", grey, {{"inputCenter", V2(0.5f, 0.5f)}}, 2, 0,
         {0.5f * (0.5f + 0.25f / 0.6f), 0.5f * (0.5f + 0.25f / 0.6f), 0.5f * (0.5f + 0.25f / 0.6f), 0.5f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const float4 p = one_pixel(apply(k.filter, k.in, k.kv), k.i, k.j);
        EXPECT_NEAR(p.r, k.want.r, 1e-5);
        EXPECT_NEAR(p.g, k.want.g, 1e-5);
        EXPECT_NEAR(p.b, k.want.b, 1e-5);
        EXPECT_NEAR(p.a, k.want.a, 1e-6);
    }
}

// Each input pixel has its own colour, so an output colour can be traced back to the one input
// pixel it was taken from. An averaged cell would not land on a whole pixel in both channels.
TEST(PlatformRules, CrystalsTakeOneInputColourPerSeed) {
    // Every pixel a colour of its own.
    const EffectImageRef in = picture({0, 0, 32, 32}, [](int64_t i, int64_t j) {
        return float4{float(i) / 32, float(j) / 32, 0.5f, 1};
    });
    const EffectImageRef out = apply("CICrystallize", in, {{"inputRadius", N(4)}, {"inputCenter", V2(0, 0)}});
    ASSERT_TRUE(out);
    // Two radii of 4 on each side, since a seed may lie up to two cells from the pixels it
    // colours.
    EXPECT_EQ(out->extent.rect.x, -8) << "grown by two radii";
    // The window keeps 8 pixels away from each border, so seeds up to two cells off still fall on
    // the input (0 to 31) and no pixel can turn transparent.
    const EffectPixels px = render(out, {8, 8, 16, 16});
    std::set<std::pair<int, int>> colours;
    for (int64_t j = 8; j < 24; ++j)
        for (int64_t i = 8; i < 24; ++i) {
            const float* p = px.at(i, j);
            // Red is i/32 and green j/32, so multiplying by 32 and rounding gives the source
            // pixel. The comparisons that follow check that the rounding changed nothing.
            const int si = int(std::lround(p[0] * 32)), sj = int(std::lround(p[1] * 32));
            // An input pixel's own colour, from a seed at most two cells away.
            EXPECT_FLOAT_EQ(p[0], float(si) / 32);
            EXPECT_FLOAT_EQ(p[1], float(sj) / 32);
            // Two cells of 4 pixels make 8, the farthest a seed may lie along one axis.
            EXPECT_LE(std::abs(si - int(i)), 8);
            EXPECT_LE(std::abs(sj - int(j)), 8);
            colours.insert({si, sj});
        }
    // One colour per seed: the 16 × 16 pixels meet at most 6 × 6 cells' seeds,
    // and far fewer colours than pixels.
    EXPECT_LE(colours.size(), 36u);
    // The 16 pixels span 4 cells, or up to 6 with one more on each side, hence the bound of 36
    // above. The lower bound rules out a result where one colour has spread over everything.
    EXPECT_GE(colours.size(), 9u);
    // A flat picture stays flat.
    const EffectImageRef flat = apply("CICrystallize", flat_picture({0, 0, 16, 16}, {0.2f, 0.4f, 0.6f, 1}),
                                      {{"inputRadius", N(4)}, {"inputCenter", V2(0, 0)}});
    EXPECT_FLOAT_EQ(one_pixel(flat, 8, 8).g, 0.4f);
}

// Renderers rely on the extent to know where a picture may have pixels, so it has to be large
// enough for the rule without being endless when the rule is bounded.
TEST(PlatformRules, ExtentsOfTheDistortions) {
    const EffectImageRef in = ramp();
    EXPECT_TRUE(apply("CITriangleTile", in, {})->extent.wholePlane) << "tiles are endless";
    EXPECT_TRUE(apply("CIParallelogramTile", in, {})->extent.wholePlane);
    EXPECT_TRUE(apply("CISixfoldReflectedTile", in, {})->extent.wholePlane);
    const EffectImageRef hole = apply("CIHoleDistortion", in, {{"inputRadius", N(4)}});
    // The ramp starts at 0, and the hole pushes it out by the radius 4, plus one pixel for
    // interpolation.
    EXPECT_EQ(hole->extent.rect.x, -5);
    // The kaleidoscope keeps distances from its centre: (0, 0) sees the
    // ramp's far corner at 64·√2.
    const EffectImageRef k = apply("CIKaleidoscope", in, {{"inputCenter", V2(0, 0)}});
    // Turning a corner 64·√2 ≈ 90.5 away can put it in any direction, so the extent reaches that
    // far, plus one pixel, to both sides of the centre: about 183 in width.
    EXPECT_NEAR(k->extent.rect.w, 2 * (64 * M_SQRT2 + 1), 1e-3);
    // Rows at or below the wrap's centre never show: only the circle.
    const EffectImageRef wrap =
        apply("CICircularWrap", picture({0, 0, 8, 8}, [](int64_t, int64_t) { return float4{1, 1, 1, 1}; }),
              {{"inputCenter", V2(4, 100)}, {"inputRadius", N(10)}});
    // The picture ends at row 8, far below the centre at 100, so only the circle of radius 10
    // counts, plus one pixel on each side: 2 · 11 = 22.
    EXPECT_NEAR(wrap->extent.rect.w, 22, 1e-9);
    // Covers part of the circle and the area above it, and each of the 30 × 30 pixels' four
    // channels must be exactly 0.
    EXPECT_EQ(render(wrap, {0, 100, 30, 30}).rgba, std::vector<float>(4 * 30 * 30, 0.0f));
}

// The two paths may differ in speed but not in a single bit, so the values are compared as whole
// vectors without a tolerance.
TEST(PlatformRules, CheckedAndUncheckedReadsGiveTheSameBits) {
    // Reads with counts always take the checked path; without, reads wholly
    // on the picture skip the checks.
    const EffectImageRef in = ramp();
    // Centres off the pixel grid make the samples fall between pixels, so the interpolation works
    // with uneven weights in both paths.
    const KVs twirl = {{"inputCenter", V2(30.2f, 33.7f)}, {"inputRadius", N(25)}, {"inputAngle", N(2)}};
    const KVs zoom = {{"inputCenter", V2(20.3f, 41.9f)}, {"inputAmount", N(40)}};
    for (const auto& [name, kv] : std::vector<std::pair<const char*, KVs>>{{"CITwirlDistortion", twirl}, {"CIZoomBlur", zoom}}) {
        SCOPED_TRACE(name);
        const EffectImageRef out = apply(name, in, kv);
        // Goes 2 pixels beyond the ramp on each side, so some samples fall off the picture and
        // need the checks.
        const EffectPixels plain = render(out, {-2, -2, 68, 68});
        // Declared inside the loop, so each filter counts from zero. It must outlive the second
        // render, which writes to it through the pointer in the picture.
        SamplerReads reads;
        std::const_pointer_cast<EffectImage>(out)->samplerLogs[0] = &reads;
        EXPECT_EQ(render(out, {-2, -2, 68, 68}).rgba, plain.rgba);
        // Confirms that the render met reads off the picture, without which the comparison would
        // say nothing about the border.
        EXPECT_GT(reads.outside.load(), 0u) << "the border was read with checks";
    }
}
