// What each kernel promises of its pixels: identities, the compositing
// table, keying, lighting and the generators' variants; and that no stored
// value, however bad, writes anything but finite channels in 0..1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "effect_test_helpers.h"
#include "effects/filter_classes.h"

namespace {

EffectValue N(float x) { return EffectValue::number(x); }
EffectValue V(std::initializer_list<float> c) { return EffectValue::vector(c); }

// Varied premultiplied pixels, some of them partly transparent.
EffectImageRef varied(PixelRect r = {0, 0, 9, 7}) {
    // Each colour is alpha times a fraction below 1 inside the default 9 by 7 area, so no channel
    // exceeds its alpha. Pixel (1, 0) gets alpha 0.35 and red 0.35/9; pixel (0, 0) is opaque
    // because its index sum divides by 3.
    return picture(r, [](int64_t i, int64_t j) {
        const float a = (i + j) % 3 == 0 ? 1.0f : 0.25f + 0.1f * float(i % 5);
        return float4{a * float(i) / 9.0f, a * float(j) / 7.0f, a * 0.5f, a};
    });
}

// Renders one filter by its registered name. Defaults are not applied here, so a setup that leaves
// inputs unset must call setDefaults itself, and before its own values. An unknown name records a
// test failure and returns empty pixels instead of dereferencing null.
EffectPixels apply(const char* name, const std::function<void(EffectFilter&)>& setup, PixelRect r) {
    auto f = filter_with_name(name);
    EXPECT_NE(f, nullptr) << name;
    if (!f) return {};
    setup(*f);
    return render(f->outputImage(), r);
}

// Bitwise equality, stricter than comparing floats: 0 and −0 count as different. The size test
// comes first so that memcmp never reads past the shorter buffer, and the 4 turns a count of
// floats into bytes.
bool same_pixels(const EffectPixels& a, const EffectPixels& b) {
    return a.rgba.size() == b.rgba.size() && std::memcmp(a.rgba.data(), b.rgba.data(), a.rgba.size() * 4) == 0;
}

// The largest gap over all channels, alpha included. The loop runs to the size of a, so both
// renders must cover the same rectangle.
float largest_difference(const EffectPixels& a, const EffectPixels& b) {
    float d = 0.0f;
    for (size_t k = 0; k < a.rgba.size(); ++k) d = std::max(d, std::fabs(a.rgba[k] - b.rgba[k]));
    return d;
}

// For filters tested on a flat 1 by 1 picture: renders only pixel (0, 0) and returns its four
// channels.
float4 single(const char* name, const std::function<void(EffectFilter&)>& setup) {
    return pixel_at(apply(name, setup, {0, 0, 1, 1}), 0, 0);
}

}  // namespace

class FilterPixels : public EffectTest {};

// The identity half compares bits, not near values, so even a round trip through straight colour
// that changes a last digit fails on the partly transparent pixels.
TEST_F(FilterPixels, AtTheirIdentityValuesGammaAndRemapLeaveAPictureUnchanged) {
    const EffectImageRef in = varied();
    const EffectPixels original = render(in, {0, 0, 9, 7});
    const EffectPixels gamma = apply("ZRCI_Gamma3", [&](EffectFilter& f) {
        f.set("inputImage", EffectValue::of(in));
        f.set("inputIntensity", N(1));
        f.set("inputGamma", V({1, 1, 1}));
    }, {0, 0, 9, 7});
    EXPECT_TRUE(same_pixels(gamma, original));
    const EffectPixels remap = apply("ZRCI_Remap3", [&](EffectFilter& f) {
        // Defaults fill the colours this test does not name; they have to come first or they would
        // overwrite the values below. Red as the first colour would show at once if an intensity
        // of 0 let anything through.
        f.setDefaults();
        f.set("inputImage", EffectValue::of(in));
        f.set("inputColorA", EffectValue::colour(1, 0, 0, 1));
        f.set("inputIntensity", N(0));
        f.set("inputOffset", N(0));
    }, {0, 0, 9, 7});
    EXPECT_TRUE(same_pixels(remap, original));
    // Away from the identity they change it: gamma 2 darkens, remap moves to its colours.
    const float4 darker = single("ZRCI_Gamma3", [&](EffectFilter& f) {
        f.set("inputImage", EffectValue::of(flat_picture({0, 0, 1, 1}, {0.25f, 0.25f, 0.25f, 0.5f})));
        f.set("inputIntensity", N(1));
        // One exponent per channel, applied to the straight colour. All three start at 0.25 / 0.5
        // = 0.5: exponent 2 darkens red, 1 keeps green at 0.25, and 0.5 brightens blue to about
        // 0.354 after alpha is multiplied back.
        f.set("inputGamma", V({2, 1, 0.5f}));
    });
    EXPECT_FLOAT_EQ(darker.r, 0.125f);  // straight 0.5 → 0.25, times alpha 0.5
    EXPECT_FLOAT_EQ(darker.g, 0.25f);
    EXPECT_NEAR(darker.b, std::sqrt(0.5f) * 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(darker.a, 0.5f);
    const float4 black = single("ZRCI_Remap3", [&](EffectFilter& f) {
        f.set("inputImage", EffectValue::of(flat_picture({0, 0, 1, 1}, {1, 1, 1, 1})));
        // With A and B both black, green can only come from C, so a green of 1 proves that white
        // was mapped all the way to the last colour.
        f.set("inputColorA", EffectValue::colour(0, 0, 0, 1));
        f.set("inputColorB", EffectValue::colour(0, 0, 0, 1));
        f.set("inputColorC", EffectValue::colour(0, 1, 0, 1));  // white indexes C
        f.set("inputIntensity", N(1));
        f.set("inputOffset", N(0));
    });
    EXPECT_FLOAT_EQ(black.r, 0.0f);
    EXPECT_FLOAT_EQ(black.g, 1.0f);
}

// Each row pairs a code vector with the operation and strength it must select. The expected pixel
// is worked out here from the formulas below, independently of the filter, and compared on all
// four channels.
TEST_F(FilterPixels, TheComposerNamesOneOperationForEveryCodeItsCallersPass) {
    // Both are premultiplied: F is half covered and O opaque. The formulas read F.a and O.a
    // directly, since an operation receives just one channel of each picture at a time.
    const float4 F{0.2f, 0.4f, 0.1f, 0.5f}, O{0.3f, 0.6f, 0.9f, 1.0f};
    using Op = std::function<float(float, float)>;  // per channel, alphas F.a, O.a
    const Op replace = [](float f, float) { return f; };
    const Op over = [&](float f, float o) { return f + o * (1 - F.a); };
    // The sum is clamped before the strength is applied. At strength 0.5 alpha becomes min(1.5, 1)
    // = 1 and stays 1 after mixing, while red goes from 0.3 towards 0.5 and ends at 0.4.
    const Op add = [](float f, float o) { return std::min(f + o, 1.0f); };
    // Where both pictures cover, the colours multiply; where only one covers, it shows through
    // unchanged. For red this gives 0.06 + 0 + 0.15 = 0.21.
    const Op multiply = [&](float f, float o) { return f * o + f * (1 - O.a) + o * (1 - F.a); };
    const Op atop = [&](float f, float o) { return f * O.a + o * (1 - F.a); };
    const Op screen = [](float f, float o) { return f + o - f * o; };
    struct Row {
        const char* what;
        EffectValue transfert;
        // Passed to the filter as isscrcpremul. It has no part in the expected value, so a row's
        // result must follow from its codes alone.
        float premul;
        const Op* op;  // null: the filtered image itself
        float strength;
    };
    // In the rows that name an operation, a first component of 1 takes the strength straight from
    // the fourth component, and 0 takes one minus it: (1, 5, 1, 0.4) gives 0.4 but (0, 5, 8, 0.9)
    // gives 0.1. The second component picks the operation. The third varies from row to row
    // without changing what is expected.
    const std::vector<Row> rows = {
        {"effect 50, P0 > 0: screen by P1", V({1, 5, 1, 0.4f}), 0, &screen, 0.4f},
        {"effect 50, P0 < 0: multiply by −P1", V({1, 3, 1, 0.7f}), 0, &multiply, 0.7f},
        {"effects 42, 43: over", V({1, 1, 4, 1}), 0, &over, 1.0f},
        {"layer transfer 9: replace, 1 − opacity", V({1, 0, 2, 0.75f}), 2, &replace, 0.75f},
        {"layer transfer 10: screen", V({1, 5, 3, 0.5f}), 2, &screen, 0.5f},
        {"layer transfer 11: multiply", V({1, 3, 0, 1}), 2, &multiply, 1.0f},
        {"layer transfer 12: over", V({1, 1, 1, 0.2f}), 2, &over, 0.2f},
        {"layers 0–8, blend 0: replace by 1 − opacity", V({0, 0, 4, 0.25f}), 1, &replace, 0.75f},
        {"layers, blend 1: over", V({0, 1, 2, 0}), 1, &over, 1.0f},
        {"layers, blend 2: add", V({0, 2, 5, 0.5f}), 1, &add, 0.5f},
        {"lit sphere, transfer 3: multiply", V({0, 3, 0, 0}), 1, &multiply, 1.0f},
        {"layers, blend 4: atop", V({0, 4, 1, 0}), 1, &atop, 1.0f},
        {"layers, blend 5: screen", V({0, 5, 8, 0.9f}), 1, &screen, 0.1f},
        {"unknown first code", V({2, 1, 1, 1}), 0, nullptr, 0},
        {"unknown operation", V({1, 6, 1, 1}), 2, nullptr, 0},
        {"negative blend", V({0, -3, 1, 0}), 1, nullptr, 0},
        {"fractional operation", V({1, 1.5f, 1, 1}), 0, nullptr, 0},
        {"non-finite amount", V({1, 1, 1, NAN}), 0, nullptr, 0},
        {"a number for a vector: (0, 0, 0, 0) replaces fully", N(0), 0, &replace, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const float4 got = single("ZRCI_Composer", [&](EffectFilter& f) {
            f.setDefaults();
            f.set("filteredImage", EffectValue::of(flat_picture({0, 0, 1, 1}, F)));
            f.set("originalImage", EffectValue::of(flat_picture({0, 0, 1, 1}, O)));
            f.set("inputTransfert", row.transfert);
            f.set("isscrcpremul", N(row.premul));
        });
        const float fc[4] = {F.r, F.g, F.b, F.a}, oc[4] = {O.r, O.g, O.b, O.a}, gc[4] = {got.r, got.g, got.b, got.a};
        for (int c = 0; c < 4; ++c) {
            // Strength moves the original towards the operation's result. In the first row red
            // screens to 0.2 + 0.3 − 0.06 = 0.44, and 0.3 + 0.4 × 0.14 gives 0.356. A null
            // operation expects F untouched, so the original must leave no trace.
            const float want = row.op ? oc[c] + row.strength * ((*row.op)(fc[c], oc[c]) - oc[c]) : fc[c];
            EXPECT_NEAR(gc[c], want, 1e-6) << "channel " << c;
        }
    }
}

TEST_F(FilterPixels, TheKeyerClearsTheKeyKeepsFarColoursAndFollowsToleranceAndContrast) {
    const float key[3] = {0.1f, 0.8f, 0.2f};
    // Sets every input explicitly instead of starting from defaults, so each call below differs
    // from the others just in its arguments.
    auto keyed = [&](float4 px, float mode, float tolerance, float contrast, EffectValue lumRange) {
        return single("ZRCI_AlphaKeyer", [&](EffectFilter& f) {
            f.set("inputImage", EffectValue::of(flat_picture({0, 0, 1, 1}, px)));
            f.set("inputColorA", V({key[0], key[1], key[2]}));
            f.set("inputColorB", V({0, 0, 1}));
            f.set("inputLumRange", lumRange);
            f.set("inputTolerence", N(tolerance));
            f.set("inputContrast", N(contrast));
            f.set("inputMode", N(mode));
        });
    };
    // A band from 0 to 0 could match nothing brighter than black, and no pixel tested with it is
    // black, so only the colour keys decide the result.
    const EffectValue noBand = V({0, 0, 0});
    // Four settings one apart, each midway between whole numbers. The first colour has to key in
    // all of them; what differs between modes is checked after the loop.
    for (float mode : {-0.5f, 0.5f, 1.5f, 2.5f}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(keyed({key[0], key[1], key[2], 1}, mode, 0, 1, noBand).a, 0.0f);
        EXPECT_EQ(keyed({0.9f, 0.1f, 0.6f, 1}, mode, 0, 1, noBand).a, 1.0f);
        // Tolerance widens: a near colour kept at 0 is keyed at 0.3.
        EXPECT_EQ(keyed({0.3f, 0.8f, 0.2f, 1}, mode, 0, 1, noBand).a, 1.0f);
        EXPECT_EQ(keyed({0.3f, 0.8f, 0.2f, 1}, mode, 0.3f, 1, noBand).a, 0.0f);
        // Contrast sharpens: just past the key, more of the colour stays.
        const float soft = keyed({0.15f, 0.8f, 0.2f, 1}, mode, 0, 0, noBand).a;
        const float sharp = keyed({0.15f, 0.8f, 0.2f, 1}, mode, 0, 4, noBand).a;
        EXPECT_GT(soft, 0.0f);
        EXPECT_LT(soft, 0.5f);
        EXPECT_EQ(sharp, 1.0f);
    }
    // The second colour keys from mode 0.5 on; the luminance band in modes 0.5 and 2.5.
    EXPECT_EQ(keyed({0, 0, 1, 1}, -0.5f, 0, 1, noBand).a, 1.0f);
    EXPECT_EQ(keyed({0, 0, 1, 1}, 1.5f, 0, 1, noBand).a, 0.0f);
    // A grey with equal channels has luminance 0.5 under any weights that add up to one, which
    // puts it inside the band from 0.4 to 0.6. It is also well away from both key colours, so only
    // the band can remove it.
    const float4 mid{0.5f, 0.5f, 0.5f, 1};
    const EffectValue band = V({0.4f, 0.6f, 0});
    EXPECT_EQ(keyed(mid, 0.5f, 0, 1, band).a, 0.0f);
    EXPECT_EQ(keyed(mid, 2.5f, 0, 1, band).a, 0.0f);
    EXPECT_EQ(keyed(mid, 1.5f, 0, 1, band).a, 1.0f);
    EXPECT_EQ(keyed(mid, -0.5f, 0, 1, band).a, 1.0f);
    // The keyed pixel stays premultiplied: its colour goes with its coverage.
    const float4 half = keyed({0.15f, 0.8f, 0.2f, 1}, -0.5f, 0, 0, noBand);
    EXPECT_NEAR(half.g, 0.8f * half.a, 1e-6);
}

TEST_F(FilterPixels, PremulModeZeroMultipliesTheColourByAlpha) {
    auto premul = [](float mode) {
        return single("ZRCI_premul", [mode](EffectFilter& f) {
            f.set("inputImage", EffectValue::of(flat_picture({0, 0, 1, 1}, {0.4f, 0.2f, 0.1f, 0.5f})));
            f.set("inputMode", N(mode));
        });
    };
    const float4 m = premul(0);
    EXPECT_FLOAT_EQ(m.r, 0.2f);
    EXPECT_FLOAT_EQ(m.b, 0.05f);
    EXPECT_FLOAT_EQ(m.a, 0.5f);
    // Mode 1 divides by alpha instead: 0.4 / 0.5 = 0.8.
    EXPECT_FLOAT_EQ(premul(1).r, 0.8f);  // the other way
}

TEST_F(FilterPixels, LightsShadeHeightsFlatPicturesEvenlyAndTheSphereOnThePointersSide) {
    // (0, 0, 1) lights a flat picture evenly, in the light's colour.
    const EffectPixels flat = apply("ZRCI_Illum1", [](EffectFilter& f) {
        // The picture's grey of 0.3 must not reach the result: the lamp's colour comes out in
        // full, because the picture serves as a height map. The loop below includes the border
        // pixels, so the drop to nothing outside the picture must not be shaded as a slope.
        f.set("inputImage", EffectValue::of(flat_picture({0, 0, 6, 5}, {0.3f, 0.3f, 0.3f, 1})));
        f.set("inputLight", V({0, 0, 1, 1}));
        f.set("inputColor", V({1, 0.5f, 0.25f, 1}));
        f.set("inputZlevel", N(0.125f));
    }, {0, 0, 6, 5});
    for (int64_t j = 0; j < 5; ++j)
        for (int64_t i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(pixel_at(flat, i, j).r, 1.0f);
            EXPECT_FLOAT_EQ(pixel_at(flat, i, j).g, 0.5f);
            EXPECT_FLOAT_EQ(pixel_at(flat, i, j).a, 1.0f);
        }

    // A dome of heights, lit as the interface's lit sphere lights it: the
    // pointer's vector (x grows left of the centre, y below it), passed
    // with y negated.
    const EffectImageRef dome = picture({0, 0, 41, 41}, [](int64_t i, int64_t j) {
        // A half sphere of radius 20 around pixel (20, 20). Pixel (8, 20) has dx = −0.6 and height
        // 0.8. Beyond the rim the height is 0, and the test on r2 keeps the square root's argument
        // positive.
        const double dx = (double(i) - 20) / 20, dy = (double(j) - 20) / 20, r2 = dx * dx + dy * dy;
        const float h = float(r2 < 1 ? std::sqrt(1 - r2) : 0.0);
        return float4{h, h, h, 1};
    });
    auto lit = [&](float vx, float vy) {
        // Completes the pointer's offset to a unit vector: 0.7 on one axis leaves about 0.714 for
        // z. The maximum keeps the root real when the offset is longer than 1.
        const float vz = std::sqrt(std::max(0.0f, 1 - vx * vx - vy * vy));
        return apply("ZRCI_Illum1", [&](EffectFilter& f) {
            f.set("inputImage", EffectValue::of(dome));
            f.set("inputLight", V({vx, -vy, vz, 1}));
            f.set("inputColor", V({1, 1, 1, 1}));
            f.set("inputZlevel", N(0.05f));
        }, {0, 0, 41, 41});
    };
    const EffectPixels left = lit(0.7f, 0);   // pointer left of the centre
    // Pixels 8 and 32 lie 12 on either side of the centre at equal heights, so the difference in
    // brightness comes from the direction of the light alone.
    EXPECT_GT(pixel_at(left, 8, 20).r, pixel_at(left, 32, 20).r + 0.2f);
    const EffectPixels below = lit(0, 0.7f);  // pointer below the centre: y-up, small y
    EXPECT_GT(pixel_at(below, 20, 8).r, pixel_at(below, 20, 32).r + 0.2f);

    // Two lights add; the second filter's output covers the whole plane.
    auto two = filter_with_name("ZRCI_Illum2");
    two->set("inputImage", EffectValue::of(flat_picture({0, 0, 2, 2}, {0.5f, 0.5f, 0.5f, 1})));
    // The fourth component is the light's strength. Both lights face the flat picture squarely, so
    // red is 0.25 + 0.5 = 0.75, while green gets 0.25 from the white light and nothing from the
    // red one.
    two->set("inputLightA", V({0, 0, 1, 0.25f}));
    two->set("inputColorA", V({1, 1, 1, 1}));
    two->set("inputLightB", V({0, 0, 1, 0.5f}));
    two->set("inputColorB", V({1, 0, 0, 1}));
    two->set("inputZlevel", N(0.125f));
    const EffectPixels px = render(two->outputImage(), {-1, 0, 3, 1});
    EXPECT_FLOAT_EQ(pixel_at(px, 0, 0).r, 0.75f);
    EXPECT_FLOAT_EQ(pixel_at(px, 0, 0).g, 0.25f);
    EXPECT_FLOAT_EQ(pixel_at(px, -1, 0).a, 0.0f);  // nothing to light outside the picture
}

TEST_F(FilterPixels, GeneratorsMoveSmoothlyWithTimeAndTheirVariantsDiffer) {
    const PixelRect r{0, 0, 24, 16};
    for (const char* name : {"ZRCI_Noise", "ZRCI_FractNoise", "ZRCI_CloudsNoise"}) {
        SCOPED_TRACE(name);
        auto at_time = [&](float t) {
            return apply(name, [&](EffectFilter& f) {
                f.setDefaults();
                f.set("inputCSize", N(0.25f));
                f.set("inputIntensity", N(2));
                // Each at its middle grey: the noise's bias is raised by 0.5.
                const std::string n = name;
                f.set("inputBias", N(n == "ZRCI_Noise" ? 0.5f : n == "ZRCI_CloudsNoise" ? 1.0f : 0.0f));
                f.set("inputTime", N(t));
            }, r);
        };
        // A step of 0.001 in time must change something, yet no channel by 0.02 or more; a step of
        // 0.5 must change some channel by more than 0.05. Together these rule out a frozen pattern
        // and one that jumps from frame to frame.
        const EffectPixels a = at_time(0.3f), b = at_time(0.301f), c = at_time(0.8f);
        EXPECT_GT(largest_difference(a, b), 0.0f);
        EXPECT_LT(largest_difference(a, b), 0.02f);
        EXPECT_GT(largest_difference(a, c), 0.05f);
    }
    auto fract = [&](float sw) {
        return apply("ZRCI_FractNoise", [&](EffectFilter& f) {
            f.setDefaults();
            f.set("noiseSwitch", N(sw));
        }, r);
    };
    // A negative switch selects another variant, and 0 falls on the same side as 0.5, so the
    // change happens above −0.5 and no later than 0.
    EXPECT_GT(largest_difference(fract(-0.5f), fract(0.5f)), 0.1f);
    EXPECT_TRUE(same_pixels(fract(0.5f), fract(0.0f)));

    // Stars twinkle with time and lie on black.
    auto stars = [&](float t) {
        return apply("ZRCI_StarNoise", [&](EffectFilter& f) {
            f.setDefaults();
            f.set("inputCenter", V({0, 0}));
            f.set("inputTime", N(t));
        }, r);
    };
    const EffectPixels s0 = stars(0), s1 = stars(1.5f);
    EXPECT_GT(largest_difference(s0, s1), 0.0f);
    int dark = 0;
    // Steps over whole pixels of four channels and counts those whose red is exactly 0, the
    // background between the stars.
    for (size_t k = 0; k < s0.rgba.size(); k += 4) dark += s0.rgba[k] == 0.0f;
    EXPECT_GT(dark, 0);
}

TEST_F(FilterPixels, GradientModesRampBetweenTheThreeColours) {
    auto grad = [](float mode, float randomize) {
        return apply("ZRCI_Grad3", [&](EffectFilter& f) {
            f.setDefaults();
            f.set("inputMode", N(mode));
            f.set("inputColorA", EffectValue::colour(1, 0, 0, 1));
            f.set("inputColorB", EffectValue::colour(0, 1, 0, 1));
            f.set("inputColorC", EffectValue::colour(0, 0, 1, 1));
            f.set("inputCenter", V({10.5f, 5.5f, 0}));  // the centre of pixel (10, 5)
            f.set("inputDistance", N(8));
            f.set("inputRandomize", N(randomize));
        }, {0, 0, 21, 11});
    };
    const EffectPixels linear = grad(1, 0);
    EXPECT_FLOAT_EQ(pixel_at(linear, 0, 5).r, 1.0f);       // before the centre: A
    // Positions are taken at pixel centres: 14.5 − 10.5 = 4, half of the distance 8. Pixel 20 is
    // 10 past the centre, beyond the full distance, and must hold the last colour instead of
    // running on.
    EXPECT_NEAR(pixel_at(linear, 14, 5).g, 1.0f, 1e-6);    // half the distance on: B
    EXPECT_FLOAT_EQ(pixel_at(linear, 20, 5).b, 1.0f);      // a distance on: C
    const EffectPixels mirrored = grad(-1, 0), radial = grad(2, 0);
    EXPECT_NEAR(pixel_at(mirrored, 6, 5).g, 1.0f, 1e-6);   // half the distance back: B again
    // This pixel is 4 above or below the centre in the same column, where a ramp along x alone
    // would still give A.
    EXPECT_NEAR(pixel_at(radial, 10, 1).g, 1.0f, 1e-6);    // half the distance away, any direction
    EXPECT_FLOAT_EQ(pixel_at(radial, 10, 5).r, 1.0f);      // at the centre: A
    EXPECT_FALSE(same_pixels(grad(3, 0), linear));
    EXPECT_FALSE(same_pixels(grad(1, 2), linear));          // randomize dithers
    EXPECT_TRUE(same_pixels(grad(7, 0), linear));           // other modes: linear
}

TEST_F(FilterPixels, FeedbacksBlendByTheirModes) {
    CapturedDiagnostics quiet;
    const float4 grey{0.2f, 0.2f, 0.2f, 0.4f};
    // The feedback of a pixel is itself (no turn, scale 1), tinted blue at
    // half its coverage: (0, 0, 0.1, 0.2).
    auto feedback = [&](float blend, float mode, float4 px) {
        return single("ZRCI_AffineFeedBack", [&](EffectFilter& f) {
            f.setDefaults();
            f.set("inputImage", EffectValue::of(flat_picture({0, 0, 1, 1}, px)));
            f.set("inputColor", V({0, 0, 1, 0.5f}));
            // The centre of the single pixel, so that the feedback samples the pixel itself.
            f.set("inputCenter", V({0.5f, 0.5f}));
            f.set("BlendMode", N(blend));
            f.set("inputMode", N(mode));
        });
    };
    // The sign of the mode decides which layer is on top. Behind: blue 0.2 + 0.1 × 0.6 = 0.26 and
    // alpha 0.4 + 0.2 × 0.6 = 0.52. In front: blue 0.1 + 0.2 × 0.8 is 0.26 again, so red, 0.2
    // against 0.16, is what tells the two orders apart.
    const float4 behind = feedback(0, 0.5f, grey), in_front = feedback(0, -0.5f, grey);
    EXPECT_FLOAT_EQ(behind.r, 0.2f);  // the pixel over its feedback
    EXPECT_FLOAT_EQ(behind.b, 0.26f);
    EXPECT_FLOAT_EQ(behind.a, 0.52f);
    EXPECT_FLOAT_EQ(in_front.r, 0.16f);  // the feedback over the pixel
    EXPECT_FLOAT_EQ(in_front.b, 0.26f);
    // Blend 1 sums the layers: 0.2 + 0.1 in blue and 0.4 + 0.2 in alpha. Blend 2 keeps the larger
    // value of each channel, which here is the pixel's own.
    const float4 added = feedback(1, 0.5f, grey), larger = feedback(2, -0.5f, grey);
    EXPECT_FLOAT_EQ(added.b, 0.3f);
    EXPECT_FLOAT_EQ(added.a, 0.6f);
    EXPECT_FLOAT_EQ(larger.b, 0.2f);
    EXPECT_FLOAT_EQ(larger.a, 0.4f);
}

TEST_F(FilterPixels, NoStoredValueWritesAnythingButFiniteChannelsWithinZeroToOne) {
    // The list mixes not-a-number, infinities and huge values with values of the wrong kind and an
    // empty one. Every entry goes to every input that is not an image, so numbers also land in
    // vector inputs and vectors in number inputs.
    const std::vector<EffectValue> bad = {N(NAN), N(INFINITY), N(-INFINITY), N(1e30f), N(-1e30f), N(0),
                                          V({NAN, 1e30f, -1e30f, INFINITY}), EffectValue::colour(NAN, 2, -1, 1e30f),
                                          EffectValue{}};
    const EffectImageRef in = varied({0, 0, 6, 4});
    CapturedDiagnostics quiet;
    for (int c = 0; c < kFilterClassCount; ++c) {
        const FilterClassRow& row = filter_class_rows()[c];
        for (int k = 0; k < row.inputCount; ++k) {
            if (row.inputs[k].kind == InputKind::Image) continue;
            for (const EffectValue& v : bad) {
                // A new filter for each value, so that a bad one cannot linger into the next case.
                auto f = filter_with_name(row.registeredName);
                f->setDefaults();
                // All three image keys are set on every class, whether or not it has them. The bad
                // value goes in last, over good defaults, so one input at a time is wrong.
                for (const char* key : {"inputImage", "filteredImage", "originalImage"}) f->set(key, EffectValue::of(in));
                f->set(row.inputs[k].key, v);
                EffectPixels px;
                // The area starts one pixel outside the picture at the top left, so transparent
                // surroundings are checked along with the picture. Rendering itself must succeed
                // as well; a refusal is not an accepted answer to a bad value.
                ASSERT_TRUE(render_effect_image(f->outputImage(), {-1, -1, 7, 5}, &px));
                for (float ch : px.rgba) {
                    // Written as a range that must hold, because every comparison with
                    // not-a-number is false and so it fails here too.
                    ASSERT_TRUE(ch >= 0.0f && ch <= 1.0f) << row.registeredName << " " << row.inputs[k].key << " " << ch;
                }
            }
        }
    }
}
