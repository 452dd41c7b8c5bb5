// The own filter classes' common frame: the table of classes, construction
// by name and kernel loading, keys, region-of-interest rules and their
// diagnostic lines.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "effect_test_helpers.h"
#include "effects/filter_classes.h"

namespace {

using C = FilterCategory;

// One expected row of the class table. The two names differ for four classes (maskgrad, Illum,
// IllumB and Grad), and construction goes by the registered one, so both are held.
struct ClassExpectation {
    const char* className;
    const char* registeredName;
    std::vector<C> categories;
    OutputOption option;
    RoiKind roi;
};

const C kColour = C::Colour, kGeometry = C::Geometry, kGenerator = C::Generator, kVideo = C::Video, kStill = C::Still,
        kInterlaced = C::Interlaced, kNonSquare = C::NonSquare;

// Compared by index with filter_class_rows(), so the rows must stay in the table's order, which is
// not the start-up order. The generators close the list at indices 12 to 16, with ZRCI_Grad last,
// and the kernel rule in the first test counts on that.
const std::vector<ClassExpectation> kClasses = {
    {"ZRCI_Composer", "ZRCI_Composer", {kColour, kVideo, kStill, kInterlaced, kNonSquare}, OutputOption::None, RoiKind::Destination},
    {"ZRCI_premul", "ZRCI_premul", {kColour, kVideo, kStill, kInterlaced, kNonSquare}, OutputOption::Definition, RoiKind::Destination},
    {"ZRCI_maskgrad", "ZRCI_alphagrad", {kColour, kVideo, kStill, kInterlaced, kNonSquare}, OutputOption::Definition, RoiKind::Destination},
    {"ZRCI_AlphaKeyer", "ZRCI_AlphaKeyer", {kColour, kVideo, kStill}, OutputOption::Definition, RoiKind::Destination},
    {"ZRCI_Gamma3", "ZRCI_Gamma3", {kColour, kVideo, kStill}, OutputOption::Definition, RoiKind::Destination},
    {"ZRCI_Remap3", "ZRCI_Remap3", {kColour, kVideo, kStill, kInterlaced, kNonSquare}, OutputOption::Definition, RoiKind::Destination},
    {"ZRCI_Illum", "ZRCI_Illum1", {kColour, kVideo, kStill, kInterlaced, kNonSquare}, OutputOption::Definition, RoiKind::Destination},
    {"ZRCI_IllumB", "ZRCI_Illum2", {kColour, kVideo, kStill, kInterlaced, kNonSquare}, OutputOption::None, RoiKind::Destination},
    {"ZRCI_Turbulences", "ZRCI_Turbulences", {kGeometry, kVideo, kStill}, OutputOption::UserInfoNumber, RoiKind::Grown},
    {"ZRCI_Mirrors", "ZRCI_Mirrors", {kGeometry, kVideo, kStill, kNonSquare}, OutputOption::UserInfoImage, RoiKind::SplitHalves},
    {"ZRCI_AffineFeedBack", "ZRCI_AffineFeedBack", {kGeometry, kVideo, kStill, kNonSquare}, OutputOption::UserInfoImage, RoiKind::SplitHalves},
    {"ZRCI_AffineMirFeedBack", "ZRCI_AffineMirFeedBack", {kGeometry, kVideo, kStill, kNonSquare}, OutputOption::UserInfoImage, RoiKind::SplitHalves},
    {"ZRCI_Noise", "ZRCI_Noise", {kGenerator, kVideo, kStill}, OutputOption::None, RoiKind::NoImageInput},
    {"ZRCI_FractNoise", "ZRCI_FractNoise", {kGenerator, kVideo, kStill}, OutputOption::None, RoiKind::NoImageInput},
    {"ZRCI_CloudsNoise", "ZRCI_CloudsNoise", {kGenerator, kVideo, kStill}, OutputOption::None, RoiKind::NoImageInput},
    {"ZRCI_StarNoise", "ZRCI_StarNoise", {kGenerator, kVideo, kStill}, OutputOption::None, RoiKind::NoImageInput},
    {"ZRCI_Grad", "ZRCI_Grad3", {kGenerator, kVideo, kStill}, OutputOption::None, RoiKind::NoImageInput},
};

// An image standing only for its extent (the region rules read nothing else).
EffectImageRef extent_only(EffectRect r) {
    // No pixels are put behind the extent, so the image serves for calling a region rule directly
    // and not for rendering.
    auto img = std::make_shared<EffectImage>();
    img->kind = EffectImage::Kind::Pixels;
    img->extent = {r, false};
    return img;
}

// The comparison allows a few units in the last place and fails on NaN, even against NaN. A case
// that expects NaN has to use std::isnan instead.
void expect_rect(const EffectRect& r, double x, double y, double w, double h) {
    EXPECT_DOUBLE_EQ(r.x, x);
    EXPECT_DOUBLE_EQ(r.y, y);
    EXPECT_DOUBLE_EQ(r.w, w);
    EXPECT_DOUBLE_EQ(r.h, h);
}

}  // namespace

class FilterFrame : public EffectTest {};

TEST_F(FilterFrame, TheTableHoldsSeventeenClassesWithTheirNamesCategoriesOptionsAndRules) {
    // Stops the test on a mismatch, since the loop below indexes kClasses with the table's own
    // count.
    ASSERT_EQ(kClasses.size(), size_t(kFilterClassCount));
    const FilterClassRow* rows = filter_class_rows();
    for (int i = 0; i < kFilterClassCount; ++i) {
        const ClassExpectation& e = kClasses[size_t(i)];
        SCOPED_TRACE(e.className);
        EXPECT_STREQ(rows[i].className, e.className);
        EXPECT_STREQ(rows[i].registeredName, e.registeredName);
        // The counts must agree before the inner loop reads both category lists with one index.
        ASSERT_EQ(rows[i].categoryCount, int(e.categories.size()));
        for (size_t k = 0; k < e.categories.size(); ++k) EXPECT_EQ(rows[i].categories[k], e.categories[k]);
        EXPECT_EQ(rows[i].option, e.option);
        EXPECT_EQ(rows[i].roi, e.roi);
        // Four of the five generators, the noise classes at 12 to 15, refuse to construct without
        // a kernel. ZRCI_Grad at 16 has no image input either but still constructs, so it is the
        // exception written out here.
        EXPECT_EQ(rows[i].nullWithoutKernel, e.roi == RoiKind::NoImageInput && i != 16);
        // Compares addresses: the lookup hands out the table's own row, not a copy of it.
        EXPECT_EQ(filter_class_named(e.registeredName), &rows[i]);
    }
    EXPECT_STREQ(filter_category_name(C::Colour), "CICategoryColorAdjustment");
    EXPECT_STREQ(filter_category_name(C::NonSquare), "CICategoryNonSquarePixels");
}

TEST_F(FilterFrame, ClassesConstructOnlyByTheirRegisteredNames) {
    // Four class names that differ from their registered names, a system filter's name and the
    // empty string. None of them may fall through to some other class.
    for (const char* name : {"ZRCI_maskgrad", "ZRCI_Illum", "ZRCI_IllumB", "ZRCI_Grad", "CIGaussianBlur", ""})
        EXPECT_EQ(filter_with_name(name), nullptr) << name;
    auto mask = filter_with_name("ZRCI_alphagrad");
    ASSERT_NE(mask, nullptr);
    EXPECT_STREQ(mask->row().className, "ZRCI_maskgrad");
    for (const ClassExpectation& e : kClasses) EXPECT_NE(filter_with_name(e.registeredName), nullptr) << e.className;
}

TEST_F(FilterFrame, TwoConstructionsLoadTheKernelOnceAndShareIt) {
    // Needs a state in which no ZRCI_Gamma3 has been constructed yet, because the kernel stays
    // with the class once it is loaded.
    EXPECT_EQ(filter_class_kernel("ZRCI_Gamma3"), nullptr);  // empty before the first construction
    auto a = filter_with_name("ZRCI_Gamma3");
    auto b = filter_with_name("ZRCI_Gamma3");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(filter_kernel_loads("ZRCI_Gamma3"), 1);
    EXPECT_EQ(filter_class_kernel("ZRCI_Gamma3"), builtin_filter_kernel("ZRCI_Gamma3"));
    // Once kept, the kernel stays even when the source disappears.
    hide_filter_kernel("ZRCI_Gamma3", true);
    // Constructed while the source is hidden. The load count stays at 1, so the class's kept
    // kernel was used and no new load took place.
    auto c = filter_with_name("ZRCI_Gamma3");
    EXPECT_EQ(filter_kernel_loads("ZRCI_Gamma3"), 1);
    EXPECT_EQ(filter_class_kernel("ZRCI_Gamma3"), builtin_filter_kernel("ZRCI_Gamma3"));
}

TEST_F(FilterFrame, ANoiseClassWithoutItsKernelIsNullAndSaysSoOthersConstructWithoutOutput) {
    CapturedDiagnostics diag;
    hide_filter_kernel("ZRCI_FractNoise", true);
    EXPECT_EQ(filter_with_name("ZRCI_FractNoise"), nullptr);
    // Guards the index into diag.lines below, which would otherwise read an empty vector when no
    // line was written.
    ASSERT_EQ(diag.lines.size(), 1u);
    // The released instance's address as a 64-bit decimal number.
    EXPECT_TRUE(std::regex_match(diag.lines[0], std::regex(" can't find kernel  [0-9]{1,20} \n"))) << diag.lines[0];
    // The pattern above would accept a plain 0, so this check makes sure that the number belongs
    // to a real instance.
    EXPECT_NE(diag.lines[0], " can't find kernel  0 \n");

    // Any other class constructs without its kernel; its output is null.
    hide_filter_kernel("ZRCI_Grad3", true);
    hide_filter_kernel("ZRCI_Gamma3", true);
    auto grad = filter_with_name("ZRCI_Grad3");
    auto gamma = filter_with_name("ZRCI_Gamma3");
    ASSERT_TRUE(grad && gamma);
    // With an image set, a null output can come only from the missing kernel and not from a
    // missing input.
    gamma->set("inputImage", EffectValue::of(flat_picture({0, 0, 2, 2}, {1, 1, 1, 1})));
    EXPECT_EQ(grad->outputImage(), nullptr);
    EXPECT_EQ(gamma->outputImage(), nullptr);
    EXPECT_TRUE(gamma->value("outputImage").is_null());
    // Still the single line from the noise class: constructing the other two and asking for their
    // outputs wrote nothing.
    EXPECT_EQ(diag.lines.size(), 1u);

    // The next construction tries again and finds the kernel back.
    hide_filter_kernel("ZRCI_FractNoise", false);
    hide_filter_kernel("ZRCI_Grad3", false);
    EXPECT_NE(filter_with_name("ZRCI_FractNoise"), nullptr);
    EXPECT_NE(filter_with_name("ZRCI_Grad3"), nullptr);
    // This is the instance made while the kernel was hidden. It works now because the output looks
    // up the class's kernel when it is asked for, so a later construction of the same class
    // repairs earlier instances too.
    EXPECT_NE(grad->outputImage(), nullptr);  // the kernel is class-wide
    // The attempt that failed is not counted; the count holds successful loads.
    EXPECT_EQ(filter_kernel_loads("ZRCI_FractNoise"), 1);
}

TEST_F(FilterFrame, AnUnknownKeyChangesNothingAndAnswersZero) {
    auto f = filter_with_name("ZRCI_Remap3");
    f->set("inputMode", EffectValue::number(3));
    // ZRCI_Remap3 has no such key. The store answers 0 and the 7 is dropped, so reading the key
    // back gives the number 0, whereas an input of the class that was never set reads back as
    // null.
    EXPECT_EQ(f->set("inputTolerance", EffectValue::number(7)), 0);
    EXPECT_EQ(f->set("inputMode", EffectValue::number(2)), 1);
    EXPECT_EQ(f->value("inputTolerance"), EffectValue::number(0));
    EXPECT_EQ(f->value("inputMode"), EffectValue::number(2));
    EXPECT_TRUE(f->value("inputColorA").is_null());  // inputs are empty after construction
    // A stored value of another kind is kept as given.
    EXPECT_EQ(f->set("inputMode", EffectValue::colour(1, 0, 0, 1)), 1);
    EXPECT_EQ(f->value("inputMode"), EffectValue::colour(1, 0, 0, 1));
}

TEST_F(FilterFrame, RegionRulesGiveTheirRectanglesAndWriteTheirLinesExactly) {
    // The origin differs from the picture's origin (10, 20) in the cases below, so a rule that
    // returned the wrong rectangle would be noticed.
    const EffectRect dest{4, 6, 100, 50};
    // A rule is called directly with the sampler index, the destination and the output's user
    // info. For the grown rule the info is the displacement plus 1, for the split rule it is the
    // input image.
    struct Case {
        const char* what;
        EffectRect (*rule)(int, const EffectRect&, const EffectValue&);
        EffectValue info;
        int index;
        EffectRect expected;
        std::vector<std::string> lines;
    };
    // Growing by 1 turns {4, 6, 100, 50} into {3, 5, 102, 52}, and an info of -2 shrinks it to {6,
    // 8, 96, 46}. Halving starts above a width of 1280: 1281 / 2 is 640.5, so the right half
    // begins at 10 + 640.5 = 650.5. The lines print the destination's size, not the result's. With
    // halves, index 0 writes the lines and the later indices are silent; undivided, index 1 writes
    // them as well.
    const std::vector<Case> cases = {
        {"displacement 0 grows by 1", roi_grown, EffectValue::number(1), 0, {3, 5, 102, 52},
         {" Turbulence ROI r width + height 100.000000 50.000000 \n"}},
        {"displacement -3 insets by 2", roi_grown, EffectValue::number(-2), 0, {6, 8, 96, 46},
         {" Turbulence ROI r width + height 100.000000 50.000000 \n"}},
        {"1280 wide: the destination", roi_split_halves, EffectValue::of(extent_only({10, 20, 1280, 30})), 0, dest,
         {" USE 1 IMAGES  1280.000000 30.000000 \n", " regionOf r width + height 100.000000 50.000000 \n"}},
        {"1280 wide, index 1: the destination", roi_split_halves, EffectValue::of(extent_only({10, 20, 1280, 30})), 1,
         dest, {" USE 1 IMAGES  1280.000000 30.000000 \n", " regionOf r width + height 100.000000 50.000000 \n"}},
        {"1281 wide, index 0: the left half", roi_split_halves, EffectValue::of(extent_only({10, 20, 1281, 30})), 0,
         {10, 20, 640.5, 30},
         {" USE 2 IMAGES  1281.000000 30.000000 \n", " regionOf origin  4.000000 6.000000 \n",
          " regionOf width + height 100.000000 50.000000 \n"}},
        {"1281 wide, index 1: the right half from 650.5", roi_split_halves,
         EffectValue::of(extent_only({10, 20, 1281, 30})), 1, {650.5, 20, 640.5, 30}, {}},
        {"index 2: the right half", roi_split_halves, EffectValue::of(extent_only({10, 20, 1281, 30})), 2,
         {650.5, 20, 640.5, 30}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Captures anew for each case, so the lines compared belong to that one call.
        CapturedDiagnostics diag;
        const EffectRect r = c.rule(c.index, dest, c.info);
        expect_rect(r, c.expected.x, c.expected.y, c.expected.w, c.expected.h);
        EXPECT_EQ(diag.lines, c.lines);
    }
    // A width that is not a number takes the halves.
    CapturedDiagnostics diag;
    // The NaN width carries through the halving into both the origin and the width of the right
    // half.
    const EffectRect r = roi_split_halves(1, dest, EffectValue::of(extent_only({0, 0, NAN, 30})));
    EXPECT_TRUE(std::isnan(r.x) && std::isnan(r.w));
    EXPECT_TRUE(diag.lines.empty());
}

TEST_F(FilterFrame, ADisplacementIsClampedForRegionAndKernelAlike) {
    // NaN becomes 0 and anything beyond 4096 in size is cut to 4096 with its sign kept; values
    // between pass unchanged.
    EXPECT_EQ(clamped_displacement(NAN), 0.0f);
    EXPECT_EQ(clamped_displacement(INFINITY), 4096.0f);
    EXPECT_EQ(clamped_displacement(-1e30f), -4096.0f);
    EXPECT_EQ(clamped_displacement(12.5f), 12.5f);
    replace_filter_kernel("ZRCI_Turbulences", &kRecordingKernel);
    auto f = filter_with_name("ZRCI_Turbulences");
    f->set("inputImage", EffectValue::of(flat_picture({0, 0, 8, 8}, {1, 1, 1, 1})));
    CapturedDiagnostics diag;
    // NaN acts as displacement 0, giving user info 1. Infinity and 1e30 are both cut to 4096,
    // giving 4097.
    for (float amount : {NAN, INFINITY, 1e30f}) {
        f->set("inputDisplaceAmt", EffectValue::number(amount));
        EffectImageRef out = f->outputImage();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->userInfo, EffectValue::number(std::isnan(amount) ? 1.0f : 4097.0f));
        // The record is shared by every render through the recording kernel, so it is emptied to
        // leave the one region of this pass.
        kernel_record().clear();
        render(out, {0, 0, 4, 4});
        ASSERT_EQ(kernel_record().regions.size(), 1u);
        const double d = std::isnan(amount) ? 1.0 : 4097.0;
        // Four pixels grown by d on each side: from -1 and 6 wide for NaN, from -4097 and 8198
        // wide for the clamped amounts.
        expect_rect(kernel_record().regions[0], -d, -d, 4 + 2 * d, 4 + 2 * d);
        // Only the input's own pixels are rendered.
        EXPECT_EQ(kernel_record().supplied[0].w, std::isnan(amount) ? 5 : 8);
    }
}
