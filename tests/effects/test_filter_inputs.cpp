// Each class's inputs and attributes, the arguments its kernel receives,
// the extent of its output and what its samplers supply.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "effect_test_helpers.h"
#include "effects/filter_classes.h"

namespace {

using Attrs = std::map<std::string, InputAttributes>;
using T = AttrType;

// Sets just the default and the type. The other fields keep the initial values of InputAttributes,
// which the table thereby expects for inputs without a slider, a range or an identity.
InputAttributes A(EffectValue d, AttrType t) {
    InputAttributes a;
    a.defaultValue = d;
    a.type = t;
    return a;
}
// Takes its argument by value and returns the changed copy, so the helpers nest:
// identity(slider(A(N(1), T::Scalar), 0, 20), 1) fills in the default, then the slider ends, then
// the identity.
InputAttributes slider(InputAttributes a, float lo, float hi) {
    a.sliderMin = lo;
    a.sliderMax = hi;
    return a;
}
// Sets the value limits, which are fields apart from the slider ends. In the table it is used for
// two inputs of ZRCI_Remap3.
InputAttributes range(InputAttributes a, float lo, float hi) {
    a.min = lo;
    a.max = hi;
    return a;
}
InputAttributes identity(InputAttributes a, float v) {
    a.identity = v;
    return a;
}
EffectValue N(float x) { return EffectValue::number(x); }
EffectValue V(std::initializer_list<float> c) { return EffectValue::vector(c); }
EffectValue RGBA(float r, float g, float b, float a) { return EffectValue::colour(r, g, b, a); }

// Keyed by registered name, so the entries are "ZRCI_alphagrad" and "ZRCI_Grad3" rather than the
// class names. The map is built on the first call and shared by reference afterwards. Image inputs
// have no entry, and a class without other inputs, such as ZRCI_premul, has an empty one.
const std::map<std::string, Attrs>& expected_attributes() {
    static const std::map<std::string, Attrs> table = {
        {"ZRCI_Composer", {{"inputTransfert", A(V({0, 0, 0, 0}), T::Rectangle)}, {"isscrcpremul", A(N(0), T::Scalar)}}},
        {"ZRCI_premul", {}},
        {"ZRCI_alphagrad",
         {{"inputMode", A(N(1), T::Scalar)}, {"inputDistance", A(N(0.2f), T::Scalar)}, {"inputAngle", A(N(0), T::Scalar)},
          {"inputCenter", A(V({200, 200}), T::Position)}}},
        {"ZRCI_AlphaKeyer",
         {{"inputColorA", A(RGBA(1, 1, 1, 1), T::Position3)}, {"inputColorB", A(RGBA(1, 1, 1, 1), T::Position3)},
          {"inputLumRange", A(V({0.2f, 0.8f, 0}), T::Position3)}, {"inputTolerence", A(N(0.5f), T::Scalar)},
          {"inputContrast", A(N(0.5f), T::Scalar)}, {"inputMode", A(N(0.5f), T::Scalar)}}},
        {"ZRCI_Gamma3",
         {{"inputIntensity", identity(slider(A(N(0.5f), T::Scalar), 0, 1), 1)},
          {"inputGamma", A(V({1, 1, 1}), T::Position3)}}},
        {"ZRCI_Remap3",
         {{"inputColorA", A(RGBA(1, 1, 1, 1), T::Position3)}, {"inputColorB", A(RGBA(1, 1, 1, 1), T::Position3)},
          {"inputColorC", A(RGBA(1, 1, 1, 1), T::Position3)},
          {"inputIntensity", identity(range(A(N(0.2f), T::Scalar), 0, 2), 0)},
          {"inputOffset", identity(range(A(N(0.2f), T::Scalar), -1, 1), 0)}, {"inputMode", A(N(0.5f), T::Scalar)}}},
        {"ZRCI_Illum1",
         {{"inputLight", A(V({1, 1, 1, 1}), T::Rectangle)}, {"inputColor", A(V({1, 1, 1, 1}), T::Rectangle)},
          {"inputZlevel", A(N(0.125f), T::Scalar)}}},
        {"ZRCI_Illum2",
         {{"inputLightA", A(V({1, 1, 0.5f, 1}), T::Rectangle)}, {"inputColorA", A(V({1, 1, 0.5f, 1}), T::Rectangle)},
          {"inputLightB", A(V({1, 1, 0.5f, 1}), T::Rectangle)}, {"inputColorB", A(V({1, 1, 0.5f, 1}), T::Rectangle)},
          {"inputZlevel", A(N(0.125f), T::Scalar)}}},
        {"ZRCI_Turbulences",
         {{"inputCSize", slider(A(N(1), T::Scalar), 1, 20)}, {"inputGamma", A(V({1, 1, 1}), T::Position3)},
          {"inputBias", slider(A(N(0), T::Scalar), -2, 2)}, {"inputDisplaceAmt", A(N(1), T::Scalar)},
          {"inputTime", A(N(0), T::Scalar)}, {"inputMode", A(N(0), T::Scalar)}}},
        {"ZRCI_Mirrors",
         {{"inputAngleCS", A(N(0), T::Scalar)}, {"inputAngleSN", A(N(0), T::Scalar)},
          {"inputOffset", slider(A(N(0), T::Scalar), -2, 2)}, {"inputBox", A(V({0, 0, 512, 512}), T::Rectangle)}}},
        {"ZRCI_AffineFeedBack",
         {{"inputAngleCS", A(N(1), T::Scalar)}, {"inputAngleSN", A(N(0), T::Scalar)}, {"inputScale", A(N(1), T::Scalar)},
          {"inputColor", A(V({1, 1, 0.5f, 1}), T::Rectangle)}, {"inputCenter", A(V({512, 256}), T::Position)},
          {"BlendMode", A(N(1), T::Scalar)}, {"inputMode", A(N(0), T::Scalar)}}},
        {"ZRCI_AffineMirFeedBack",
         {{"inputAngleCS", A(N(0), T::Scalar)}, {"inputAngleSN", A(N(0), T::Scalar)}, {"inputScale", A(N(1), T::Scalar)},
          {"inputColor", A(V({0, 0, 0.5f, 1}), T::Rectangle)}, {"inputOffset", A(V({512, 256}), T::Position)},
          {"inputCenter", A(V({512, 256}), T::Position)}, {"BlendMode", A(N(0), T::Scalar)},
          {"inputMode", A(N(0), T::Scalar)}}},
        {"ZRCI_Noise",
         {{"inputIntensity", identity(slider(A(N(1), T::Scalar), 0, 20), 1)}, {"inputGamma", A(V({1, 1, 1}), T::Position3)},
          {"inputBias", identity(slider(A(N(0), T::Scalar), -4, 4), 0)},
          {"inputColorBalance", identity(slider(A(N(0), T::Scalar), 0, 1), 0)},
          {"inputTime", identity(slider(A(N(3.1415927f), T::Scalar), 0, 1000), 3.1415927f)},
          {"inputAlpha", A(N(1), T::Scalar)}}},
        {"ZRCI_FractNoise",
         {{"inputIntensity", identity(slider(A(N(1), T::Scalar), 0, 20), 1)}, {"inputGamma", A(V({1, 1, 1}), T::Position3)},
          {"inputBias", slider(A(N(0), T::Scalar), -2, 2)}, {"inputColorBalance", slider(A(N(0), T::Scalar), 0, 1)},
          {"noiseSwitch", A(N(0), T::Scalar)}, {"inputTime", A(N(0), T::Scalar)}}},
        {"ZRCI_CloudsNoise",
         {{"inputCSize", identity(slider(A(N(1), T::Scalar), 0, 20), 1)}, {"inputGamma", A(V({1, 1, 1}), T::Position3)},
          {"inputBias", slider(A(N(1), T::Scalar), 0, 8)}, {"inputColorBalance", slider(A(N(0), T::Scalar), 0, 1)},
          {"inputCenter", A(V({512, 256}), T::Position)}, {"inputTime", A(N(0), T::Scalar)}}},
        {"ZRCI_StarNoise",
         {{"inputCSize", slider(A(N(1), T::Scalar), 1, 20)}, {"inputGamma", A(V({1, 1, 1}), T::Position3)},
          {"inputBias", slider(A(N(0), T::Scalar), -2, 2)}, {"inputColorBalance", slider(A(N(0), T::Scalar), 0, 1)},
          {"inputCenter", A(V({512, 256}), T::Position)}, {"inputTime", A(N(0), T::Scalar)}}},
        {"ZRCI_Grad3",
         {{"inputMode", A(N(1), T::Scalar)}, {"inputDistance", A(N(1), T::Scalar)}, {"inputAngle", A(N(0), T::Scalar)},
          {"inputColorA", A(RGBA(1, 1, 1, 1), T::Position3)}, {"inputColorB", A(RGBA(1, 1, 1, 1), T::Position3)},
          {"inputColorC", A(RGBA(1, 1, 1, 1), T::Position3)}, {"inputCenter", A(V({200, 200, 0}), T::Position3)},
          {"inputRandomize", A(N(0), T::Scalar)}}},
    };
    return table;
}

EffectImageRef small(PixelRect r = {0, 0, 4, 4}) { return flat_picture(r, {0.5f, 0.25f, 0.125f, 1}); }

// The values the recording kernel received from the class's outputImage
// rendered over r.
std::vector<EffectValue> recorded_values(EffectFilter& f, PixelRect r = {0, 0, 3, 2}) {
    // The caller must have put the recording kernel in the class's place first. Emptying the
    // shared record drops the values and regions of the previous render; the new regions stay in
    // the record after the return, so a test can read them too.
    kernel_record().clear();
    // Swallows the lines that the region rules write during the render.
    CapturedDiagnostics quiet;
    render(f.outputImage(), r);
    return kernel_record().values;
}

}  // namespace

class FilterInputs : public EffectTest {};

TEST_F(FilterInputs, CustomAttributesOfEveryClassEqualItsTable) {
    for (int i = 0; i < kFilterClassCount; ++i) {
        const char* name = filter_class_rows()[i].registeredName;
        SCOPED_TRACE(name);
        auto f = filter_with_name(name);
        ASSERT_NE(f, nullptr);
        const Attrs got = f->customAttributes();
        // at() throws for a name missing from the table, so a class added without its expected
        // attributes fails here.
        const Attrs& want = expected_attributes().at(name);
        // Equal sizes, together with each expected key being found below, mean that the two key
        // sets are the same.
        EXPECT_EQ(got.size(), want.size());
        for (const auto& [key, a] : want) {
            SCOPED_TRACE(key);
            // Without this stop, at() on the next line would throw for a missing key.
            ASSERT_TRUE(got.count(key));
            EXPECT_TRUE(got.at(key) == a);
        }
        // Image inputs are left out of the attributes, so setDefaults has no default to give them.
        EXPECT_FALSE(got.count("inputImage") || got.count("filteredImage") || got.count("originalImage"));
    }
}

TEST_F(FilterInputs, SetDefaultsOnTheComposerLeavesBothImagesEmpty) {
    auto c = filter_with_name("ZRCI_Composer");
    // This instance is given values away from the defaults, so that the end of the test can tell a
    // reset input from an image left alone.
    c->set("filteredImage", EffectValue::of(small()));
    c->set("inputTransfert", V({1, 5, 1, 0.3f}));
    auto fresh = filter_with_name("ZRCI_Composer");
    fresh->setDefaults();
    EXPECT_EQ(fresh->value("inputTransfert"), V({0, 0, 0, 0}));
    EXPECT_EQ(fresh->value("isscrcpremul"), N(0));
    EXPECT_TRUE(fresh->value("filteredImage").is_null());
    EXPECT_TRUE(fresh->value("originalImage").is_null());
    c->setDefaults();  // images are not inputs with defaults: they stay
    EXPECT_FALSE(c->value("filteredImage").is_null());
    EXPECT_EQ(c->value("inputTransfert"), V({0, 0, 0, 0}));
}

TEST_F(FilterInputs, KernelsReceiveTheirArgumentsInTheirClassesOrder) {
    // The recorder takes the place of these seven kernels, so the tests below see the arguments
    // themselves and not pixels computed from them.
    for (const char* name : {"ZRCI_Gamma3", "ZRCI_alphagrad", "ZRCI_Grad3", "ZRCI_Turbulences", "ZRCI_Mirrors",
                             "ZRCI_AffineMirFeedBack", "ZRCI_Composer"})
        replace_filter_kernel(name, &kRecordingKernel);

    auto gamma = filter_with_name("ZRCI_Gamma3");
    gamma->set("inputImage", EffectValue::of(small()));
    gamma->set("inputIntensity", N(0.7f));
    gamma->set("inputGamma", V({2, 3, 4}));
    // The vector arrives first although the intensity was set first: the class fixes the order of
    // the arguments, not the calls to set.
    EXPECT_EQ(recorded_values(*gamma), (std::vector<EffectValue>{V({2, 3, 4}), N(0.7f)}));

    auto mask = filter_with_name("ZRCI_alphagrad");
    mask->set("inputImage", EffectValue::of(small()));
    mask->set("inputAngle", N(1.5f));
    mask->set("inputDistance", N(9));
    // Unset inputs reach the kernel as their defaults; a colour stored in a
    // vector field is passed as it is.
    mask->set("inputCenter", RGBA(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(recorded_values(*mask), (std::vector<EffectValue>{N(1), N(1.5f), N(9), RGBA(0.1f, 0.2f, 0.3f, 0.4f)}));

    auto grad = filter_with_name("ZRCI_Grad3");
    // Two values of inputRandomize show that the last argument does not follow it: v[7] changes
    // from 0 to 7 while v[8] stays 0.5.
    for (float randomize : {0.0f, 7.0f}) {
        grad->set("inputRandomize", N(randomize));
        const auto v = recorded_values(*grad);
        // Mode, three colours, distance, angle, centre, randomize and the constant make nine. The
        // count is checked first because the lines below index up to 8.
        ASSERT_EQ(v.size(), 9u);
        EXPECT_EQ(v[0], N(1));  // the mode, then the three colours before distance and angle
        EXPECT_EQ(v[1], RGBA(1, 1, 1, 1));
        EXPECT_EQ(v[4], N(1));
        EXPECT_EQ(v[6], V({200, 200, 0}));
        EXPECT_EQ(v[7], N(randomize));
        EXPECT_EQ(v[8], N(0.5f));
    }

    // The split halves' last argument is the extent's width, not the destination's.
    auto mirrors = filter_with_name("ZRCI_Mirrors");
    // One pixel over the 1280 limit, so both halves are asked for and two regions are recorded.
    // The origin at 10 also tells the width 1281 from the right edge 1291.
    mirrors->set("inputImage", EffectValue::of(small({10, 0, 1281, 2})));
    const auto mv = recorded_values(*mirrors, {0, 0, 50, 2});
    ASSERT_EQ(mv.size(), 5u);
    EXPECT_EQ(mv[4], N(1281));
    EXPECT_EQ(kernel_record().regions.size(), 2u);

    auto mir = filter_with_name("ZRCI_AffineMirFeedBack");
    mir->setDefaults();
    // At 300 wide the picture is not split, yet the last argument is still the picture's width and
    // not the 20 of the destination.
    mir->set("inputImage", EffectValue::of(small({0, 0, 300, 2})));
    const auto fv = recorded_values(*mir, {0, 0, 20, 2});
    ASSERT_EQ(fv.size(), 9u);
    EXPECT_EQ(fv[0], V({0, 0, 0.5f, 1}));  // colour, blend mode, cos, sin, scale, offset, centre, mode, W
    EXPECT_EQ(fv[8], N(300));

    // Turbulences' user info is the displacement + 1: its region grows by it.
    auto turb = filter_with_name("ZRCI_Turbulences");
    turb->set("inputImage", EffectValue::of(small({0, 0, 40, 40})));
    turb->set("inputDisplaceAmt", N(2.5f));
    EXPECT_EQ(turb->outputImage()->userInfo, N(3.5f));
    // Called for the region it leaves in the record; the returned values are not needed. With 2.5
    // + 1 = 3.5 the region starts at 10 - 3.5 = 6.5 and is 5 + 2 × 3.5 = 12 wide.
    recorded_values(*turb, {10, 10, 5, 5});
    ASSERT_EQ(kernel_record().regions.size(), 1u);
    EXPECT_DOUBLE_EQ(kernel_record().regions[0].x, 6.5);
    EXPECT_DOUBLE_EQ(kernel_record().regions[0].w, 12.0);

    // A null image input makes the output null.
    auto compose = filter_with_name("ZRCI_Composer");
    // One of the two images is not enough: originalImage is still empty, so there is no output.
    compose->set("filteredImage", EffectValue::of(small()));
    EXPECT_EQ(compose->outputImage(), nullptr);
    // A number stored under an image key counts as no image, so the output stays null instead of a
    // kernel being run on it.
    compose->set("originalImage", N(3));
    EXPECT_EQ(compose->outputImage(), nullptr);
}

TEST_F(FilterInputs, OutputsAreDefinedWhereTheirInputIsOnlyWithTheDefinitionOption) {
    // Placed away from the origin, so that an extent taken from the input can be told from one
    // that merely starts at 0.
    const EffectImageRef in = small({5, 6, 7, 8});
    for (int i = 0; i < kFilterClassCount; ++i) {
        const FilterClassRow& row = filter_class_rows()[i];
        SCOPED_TRACE(row.registeredName);
        auto f = filter_with_name(row.registeredName);
        // The three image keys are set on each class alike. A key that a class does not have is
        // ignored with the answer 0, which lets one loop serve the whole table.
        f->set("inputImage", EffectValue::of(in));
        f->set("filteredImage", EffectValue::of(in));
        f->set("originalImage", EffectValue::of(in));
        EffectImageRef out = f->outputImage();
        ASSERT_NE(out, nullptr);
        const bool bounded = row.option == OutputOption::Definition;
        // Without the Definition option the output covers the whole plane, even for classes that
        // read an image, so a caller has to choose the rectangle to render.
        EXPECT_EQ(out->extent.wholePlane, !bounded);
        if (bounded) {
            EXPECT_EQ(out->extent.rect.x, 5);
        }
    }
    // The two illumination classes differ here, so a change to one row must not be copied to the
    // other.
    EXPECT_EQ(filter_class_named("ZRCI_Illum1")->option, OutputOption::Definition);
    EXPECT_EQ(filter_class_named("ZRCI_Illum2")->option, OutputOption::None);
}

TEST_F(FilterInputs, SplitHalvesReadTheLeftHalfOnlyThroughTheFirstSamplerAndTheRightThroughTheSecond) {
    // 1281 wide at x = 10: left half red, right half blue.
    const EffectImageRef in = picture({10, 0, 1281, 3}, [](int64_t i, int64_t) {
        // The function is given plane coordinates, and the colours change where the split falls.
        // The halves meet at 650.5, which is the centre of pixel 650, and that pixel belongs to
        // the right half. Columns 10 to 649 are therefore red and the rest blue.
        return i < 650 ? float4{1, 0, 0, 1} : float4{0, 0, 1, 1};
    });
    CapturedDiagnostics quiet;
    for (const char* name : {"ZRCI_Mirrors", "ZRCI_AffineFeedBack", "ZRCI_AffineMirFeedBack"}) {
        SCOPED_TRACE(name);
        auto f = filter_with_name(name);
        f->setDefaults();
        f->set("inputImage", EffectValue::of(in));
        const bool mirrored = std::string(name) == "ZRCI_AffineMirFeedBack";
        // The mirror filter's angle (0, 0) mirrors nothing; the feedbacks turn by 0.
        if (std::string(name) != "ZRCI_Mirrors") f->set("inputAngleCS", N(1));
        // The box equals the picture's extent. Classes without this key ignore it, and the same
        // goes for the feedback keys set on the mirror filter below.
        f->set("inputBox", V({10, 0, 1281, 3}));
        // The middle of the picture: 10 + 1281 / 2 = 650.5 and 3 / 2 = 1.5.
        f->set("inputCenter", V({650.5f, 1.5f}));
        f->set("inputOffset", V({0, 0}));
        f->set("BlendMode", N(0));
        SamplerReads left, right;
        // Entry 0 logs the sampler of the left half and entry 1 that of the right. The filter is
        // handed plain pointers, so both logs must live until the render is done.
        f->samplerLogs[0] = &left;
        f->samplerLogs[1] = &right;
        // Runs from 10 pixels before the picture to 9 past its last column, 1290, so the kernels
        // meet positions off both ends and still have to keep the samplers inside.
        const EffectPixels px = render(f->outputImage(), {0, 0, 1300, 3});
        EXPECT_GT(left.inside.load(), 0u);
        EXPECT_GT(right.inside.load(), 0u);
        // Zero outside reads on both sides means that a kernel picks the half before it reads,
        // rather than reading both and relying on transparent pixels beyond the edge.
        EXPECT_EQ(left.outside.load(), 0u);
        EXPECT_EQ(right.outside.load(), 0u);
        // The last column of the picture, reached through the second sampler; column 600 in the
        // next check lies in the red half.
        EXPECT_EQ(pixel_at(px, 1290, 1).b, 1.0f);
        EXPECT_EQ(pixel_at(px, 600, 1).r, 1.0f);
        // The mirrored feedback is left out, and nothing is claimed about what it draws beyond the
        // picture.
        if (!mirrored) {
            EXPECT_EQ(pixel_at(px, 5, 1).a, 0.0f);  // off the picture
        }
    }
}

TEST_F(FilterInputs, TurbulencesReadNothingOutsideItsRegion) {
    const EffectImageRef in = picture({0, 0, 64, 48}, [](int64_t i, int64_t j) {
        return float4{float(i) / 64.0f, float(j) / 48.0f, 0.5f, 1};
    });
    CapturedDiagnostics quiet;
    // The region grows by the amount plus 1, so these give margins of 1, 1.6, 4, 12.7, 0.5 and -2.
    // At 11.7 the region starts at 8 - 12.7 = -4.7, beyond the picture's edge, and at -3 it is
    // smaller than the destination. The count of outside reads must be zero in each case.
    for (float amount : {0.0f, 0.6f, 3.0f, 11.7f, -0.5f, -3.0f}) {
        SCOPED_TRACE(amount);
        auto f = filter_with_name("ZRCI_Turbulences");
        f->setDefaults();
        f->set("inputImage", EffectValue::of(in));
        f->set("inputDisplaceAmt", N(amount));
        f->set("inputCSize", N(0.5f));
        SamplerReads log;
        f->samplerLogs[0] = &log;
        render(f->outputImage(), {8, 8, 40, 30});
        EXPECT_EQ(log.outside.load(), 0u);
        // Shows that the zero above does not come from a kernel that read nothing. At -3 the
        // region is inset by 2, and no inside reads are demanded.
        if (amount > -1.0f) {
            EXPECT_GT(log.inside.load(), 0u);
        }
    }
}
