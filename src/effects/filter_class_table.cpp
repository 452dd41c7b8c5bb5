// The seventeen own filter classes, one row each: what every class declares
// (names, categories, output option, region rule, inputs with attributes,
// kernel arguments) lives here and nowhere else.
//
// Example row, commented:
//   {"ZRCI_Gamma3", "ZRCI_Gamma3",                    class name, registered name (kernel name too)
//    {ColourAdjustment, Video, Still}, 3,                       categories in order, their count
//    OutputOption::Definition, RoiKind::Destination,  defined where its input is; sampler = destination
//    false,                                           constructs even without its kernel
//    {image("inputImage"),                            inputs in the class's order, with attributes
//     in("inputIntensity", Number, num(0.5f), Scalar, range(0, 1), kNoRange, identity(1)),
//     in("inputGamma", Vector, vec(1, 1, 1), Position3)}, 3,
//    {S("inputImage"), I("inputGamma"), I("inputIntensity")}, 3},   kernel arguments in order
#include "effects/filter_classes.h"

#include <cstring>

namespace {

// Short names that let the rows below read as lists. The categories are named one by one because a
// using enum of FilterCategory would bring in a second Colour beside that of InputKind; here the
// category is ColourAdjustment, and a plain Colour in a row is the input kind.
constexpr FilterCategory ColourAdjustment = FilterCategory::Colour, Geometry = FilterCategory::Geometry,
                         Generator = FilterCategory::Generator, Video = FilterCategory::Video,
                         Still = FilterCategory::Still, Interlaced = FilterCategory::Interlaced,
                         NonSquare = FilterCategory::NonSquare;
using enum InputKind;
using enum AttrType;

// An optional identity value. The flag is kept apart from the number because 0 is a real identity:
// identity(0) on Remap3's inputOffset gives {true, 0}, while an input that states none gets
// {false, 0}, the same number.
struct Identity {
    bool present;
    float v;
};
constexpr Identity kNoIdentity{false, 0};
constexpr Identity identity(float v) { return {true, v}; }

// Row of an input that has attributes, which the true in third place records. The trailing
// parameters go by position: slider range, value range, identity. Setting a later one means
// writing kNoRange in the earlier places, and swapping the two ranges still compiles. Gamma3's
// inputIntensity passes range(0, 1), kNoRange, identity(1), so only its slider is bounded;
// Remap3's passes kNoRange, range(0, 2), identity(0), so only its value is.
constexpr FilterInputRow in(const char* key, InputKind kind, AttrValue d, AttrType t, FloatRange slider = kNoRange,
                            FloatRange value = kNoRange, Identity id = kNoIdentity) {
    // The row stores the identity's flag and number as separate fields, so it is split here. The
    // braces fill FilterInputRow by position: a field added or moved there has to be followed here
    // and in the two helpers below.
    return {key, kind, true, d, t, slider, value, id.present, id.v};
}
// The num(0) and Scalar only fill their positions: with the flag false they declare nothing.
// Inputs built here are the ones that S() and W() name in the argument lists.
constexpr FilterInputRow image(const char* key) { return {key, Image, false, num(0), Scalar, kNoRange, kNoRange, false, 0}; }
// An input without attributes: no entry in customAttributes, null reads 0.
constexpr FilterInputRow bare(const char* key, InputKind kind) {
    // Same shape as image(), with the kind left to the caller. Only premul's inputMode uses it;
    // the inputMode of the other classes goes through in() and so has a declared default.
    return {key, kind, false, num(0), Scalar, kNoRange, kNoRange, false, 0};
}

// A sampler over the named image input. Samplers stand before the values in each row, and
// KernelCall has places for two, so a row may list at most two.
constexpr KernelArgRow S(const char* key) { return {ArgFrom::Sampler, key}; }
// The value held by the named input. The key must match an input key of the same row letter for
// letter, odd spellings such as inputTolerence included: the compiler does not compare the
// strings.
constexpr KernelArgRow I(const char* key) { return {ArgFrom::Input, key}; }
// A value taken from the named image's extent instead of a stored input. Mirrors and the two
// feedback classes list it last; it uses up a value place although no input declares it.
constexpr KernelArgRow W(const char* key) { return {ArgFrom::ExtentWidth, key}; }
// Refers to no input, hence the null key: code walking the arguments must look at the ArgFrom
// before reading the key.
constexpr KernelArgRow kHalf{ArgFrom::Half, nullptr};

// The number after each brace list must change with the list. Inputs and arguments have separate
// orders: Gamma3 declares intensity before gamma, but its kernel takes gamma first. Their counts
// differ too: Mirrors has 5 inputs and 7 arguments, since inputImage is sampled twice and its
// width is added. Values must fit kMaxKernelValues, 12; the longest lists hold 9, in
// AffineMirFeedBack (11 arguments less 2 samplers) and Grad. Too many rows fail to compile, while
// too few leave empty ones at the end that the name lookup still visits.
constexpr FilterClassRow kRows[kFilterClassCount] = {
    {"ZRCI_Composer", "ZRCI_Composer", {ColourAdjustment, Video, Still, Interlaced, NonSquare}, 5, OutputOption::None,
     RoiKind::Destination, false,
     {image("filteredImage"), image("originalImage"), in("inputTransfert", Vector, vec(0, 0, 0, 0), Rectangle),
      in("isscrcpremul", Number, num(0), Scalar)}, 4,
     {S("filteredImage"), S("originalImage"), I("inputTransfert"), I("isscrcpremul")}, 4},
    {"ZRCI_premul", "ZRCI_premul", {ColourAdjustment, Video, Still, Interlaced, NonSquare}, 5, OutputOption::Definition,
     RoiKind::Destination, false,
     {image("inputImage"), bare("inputMode", Number)}, 2,
     {S("inputImage"), I("inputMode")}, 2},
    {"ZRCI_maskgrad", "ZRCI_alphagrad", {ColourAdjustment, Video, Still, Interlaced, NonSquare}, 5, OutputOption::Definition,
     RoiKind::Destination, false,
     {image("inputImage"), in("inputMode", Number, num(1), Scalar), in("inputDistance", Number, num(0.2f), Scalar),
      in("inputAngle", Number, num(0), Scalar), in("inputCenter", Vector, vec(200, 200), Position)}, 5,
     {S("inputImage"), I("inputMode"), I("inputAngle"), I("inputDistance"), I("inputCenter")}, 5},
    {"ZRCI_AlphaKeyer", "ZRCI_AlphaKeyer", {ColourAdjustment, Video, Still}, 3, OutputOption::Definition,
     RoiKind::Destination, false,
     {image("inputImage"), in("inputColorA", Vector, rgba(1, 1, 1, 1), Position3),
      in("inputColorB", Vector, rgba(1, 1, 1, 1), Position3), in("inputLumRange", Vector, vec(0.2f, 0.8f, 0), Position3),
      in("inputTolerence", Number, num(0.5f), Scalar), in("inputContrast", Number, num(0.5f), Scalar),
      in("inputMode", Number, num(0.5f), Scalar)}, 7,
     {S("inputImage"), I("inputColorA"), I("inputColorB"), I("inputLumRange"), I("inputTolerence"),
      I("inputContrast"), I("inputMode")}, 7},
    {"ZRCI_Gamma3", "ZRCI_Gamma3", {ColourAdjustment, Video, Still}, 3, OutputOption::Definition, RoiKind::Destination, false,
     {image("inputImage"), in("inputIntensity", Number, num(0.5f), Scalar, range(0, 1), kNoRange, identity(1)),
      in("inputGamma", Vector, vec(1, 1, 1), Position3)}, 3,
     {S("inputImage"), I("inputGamma"), I("inputIntensity")}, 3},
    {"ZRCI_Remap3", "ZRCI_Remap3", {ColourAdjustment, Video, Still, Interlaced, NonSquare}, 5, OutputOption::Definition,
     RoiKind::Destination, false,
     {image("inputImage"), in("inputColorA", Colour, rgba(1, 1, 1, 1), Position3),
      in("inputColorB", Colour, rgba(1, 1, 1, 1), Position3), in("inputColorC", Colour, rgba(1, 1, 1, 1), Position3),
      in("inputIntensity", Number, num(0.2f), Scalar, kNoRange, range(0, 2), identity(0)),
      in("inputOffset", Number, num(0.2f), Scalar, kNoRange, range(-1, 1), identity(0)),
      in("inputMode", Number, num(0.5f), Scalar)}, 7,
     {S("inputImage"), I("inputColorA"), I("inputColorB"), I("inputColorC"), I("inputIntensity"), I("inputOffset"),
      I("inputMode")}, 7},
    {"ZRCI_Illum", "ZRCI_Illum1", {ColourAdjustment, Video, Still, Interlaced, NonSquare}, 5, OutputOption::Definition,
     RoiKind::Destination, false,
     {image("inputImage"), in("inputLight", Vector, vec(1, 1, 1, 1), Rectangle),
      in("inputColor", Colour, vec(1, 1, 1, 1), Rectangle), in("inputZlevel", Number, num(0.125f), Scalar)}, 4,
     {S("inputImage"), I("inputLight"), I("inputColor"), I("inputZlevel")}, 4},
    {"ZRCI_IllumB", "ZRCI_Illum2", {ColourAdjustment, Video, Still, Interlaced, NonSquare}, 5, OutputOption::None,
     RoiKind::Destination, false,
     {image("inputImage"), in("inputLightA", Vector, vec(1, 1, 0.5f, 1), Rectangle),
      in("inputColorA", Colour, vec(1, 1, 0.5f, 1), Rectangle), in("inputLightB", Vector, vec(1, 1, 0.5f, 1), Rectangle),
      in("inputColorB", Colour, vec(1, 1, 0.5f, 1), Rectangle), in("inputZlevel", Number, num(0.125f), Scalar)}, 6,
     {S("inputImage"), I("inputLightA"), I("inputColorA"), I("inputLightB"), I("inputColorB"), I("inputZlevel")}, 6},
    {"ZRCI_Turbulences", "ZRCI_Turbulences", {Geometry, Video, Still}, 3, OutputOption::UserInfoNumber,
     RoiKind::Grown, false,
     {image("inputImage"), in("inputCSize", Number, num(1), Scalar, range(1, 20)),
      in("inputGamma", Vector, vec(1, 1, 1), Position3), in("inputBias", Number, num(0), Scalar, range(-2, 2)),
      in("inputDisplaceAmt", Number, num(1), Scalar), in("inputTime", Number, num(0), Scalar),
      in("inputMode", Number, num(0), Scalar)}, 7,
     {S("inputImage"), I("inputCSize"), I("inputGamma"), I("inputBias"), I("inputDisplaceAmt"), I("inputTime"),
      I("inputMode")}, 7},
    {"ZRCI_Mirrors", "ZRCI_Mirrors", {Geometry, Video, Still, NonSquare}, 4, OutputOption::UserInfoImage,
     RoiKind::SplitHalves, false,
     {image("inputImage"), in("inputAngleCS", Number, num(0), Scalar), in("inputAngleSN", Number, num(0), Scalar),
      in("inputOffset", Number, num(0), Scalar, range(-2, 2)), in("inputBox", Vector, vec(0, 0, 512, 512), Rectangle)}, 5,
     {S("inputImage"), S("inputImage"), I("inputAngleCS"), I("inputAngleSN"), I("inputOffset"), I("inputBox"),
      W("inputImage")}, 7},
    {"ZRCI_AffineFeedBack", "ZRCI_AffineFeedBack", {Geometry, Video, Still, NonSquare}, 4,
     OutputOption::UserInfoImage, RoiKind::SplitHalves, false,
     {image("inputImage"), in("inputAngleCS", Number, num(1), Scalar), in("inputAngleSN", Number, num(0), Scalar),
      in("inputScale", Number, num(1), Scalar), in("inputColor", Vector, vec(1, 1, 0.5f, 1), Rectangle),
      in("inputCenter", Vector, vec(512, 256), Position), in("BlendMode", Number, num(1), Scalar),
      in("inputMode", Number, num(0), Scalar)}, 8,
     {S("inputImage"), S("inputImage"), I("inputColor"), I("BlendMode"), I("inputAngleCS"), I("inputAngleSN"),
      I("inputScale"), I("inputCenter"), I("inputMode"), W("inputImage")}, 10},
    {"ZRCI_AffineMirFeedBack", "ZRCI_AffineMirFeedBack", {Geometry, Video, Still, NonSquare}, 4,
     OutputOption::UserInfoImage, RoiKind::SplitHalves, false,
     {image("inputImage"), in("inputAngleCS", Number, num(0), Scalar), in("inputAngleSN", Number, num(0), Scalar),
      in("inputScale", Number, num(1), Scalar), in("inputColor", Vector, vec(0, 0, 0.5f, 1), Rectangle),
      in("inputOffset", Vector, vec(512, 256), Position), in("inputCenter", Vector, vec(512, 256), Position),
      in("BlendMode", Number, num(0), Scalar), in("inputMode", Number, num(0), Scalar)}, 9,
     {S("inputImage"), S("inputImage"), I("inputColor"), I("BlendMode"), I("inputAngleCS"), I("inputAngleSN"),
      I("inputScale"), I("inputOffset"), I("inputCenter"), I("inputMode"), W("inputImage")}, 11},
    {"ZRCI_Noise", "ZRCI_Noise", {Generator, Video, Still}, 3, OutputOption::None, RoiKind::NoImageInput, true,
     {in("inputIntensity", Number, num(1), Scalar, range(0, 20), kNoRange, identity(1)),
      in("inputGamma", Vector, vec(1, 1, 1), Position3),
      in("inputBias", Number, num(0), Scalar, range(-4, 4), kNoRange, identity(0)),
      in("inputColorBalance", Number, num(0), Scalar, range(0, 1), kNoRange, identity(0)),
      in("inputTime", Number, num(3.1415927f), Scalar, range(0, 1000), kNoRange, identity(3.1415927f)),
      in("inputAlpha", Number, num(1), Scalar)}, 6,
     {I("inputIntensity"), I("inputGamma"), I("inputBias"), I("inputColorBalance"), I("inputTime"), I("inputAlpha")}, 6},
    {"ZRCI_FractNoise", "ZRCI_FractNoise", {Generator, Video, Still}, 3, OutputOption::None, RoiKind::NoImageInput, true,
     {in("inputIntensity", Number, num(1), Scalar, range(0, 20), kNoRange, identity(1)),
      in("inputGamma", Vector, vec(1, 1, 1), Position3), in("inputBias", Number, num(0), Scalar, range(-2, 2)),
      in("inputColorBalance", Number, num(0), Scalar, range(0, 1)), in("noiseSwitch", Number, num(0), Scalar),
      in("inputTime", Number, num(0), Scalar)}, 6,
     {I("inputIntensity"), I("inputGamma"), I("inputBias"), I("inputColorBalance"), I("noiseSwitch"), I("inputTime")}, 6},
    {"ZRCI_CloudsNoise", "ZRCI_CloudsNoise", {Generator, Video, Still}, 3, OutputOption::None, RoiKind::NoImageInput,
     true,
     {in("inputCSize", Number, num(1), Scalar, range(0, 20), kNoRange, identity(1)),
      in("inputGamma", Vector, vec(1, 1, 1), Position3), in("inputBias", Number, num(1), Scalar, range(0, 8)),
      in("inputColorBalance", Number, num(0), Scalar, range(0, 1)), in("inputCenter", Vector, vec(512, 256), Position),
      in("inputTime", Number, num(0), Scalar)}, 6,
     {I("inputCSize"), I("inputGamma"), I("inputBias"), I("inputColorBalance"), I("inputCenter"), I("inputTime")}, 6},
    {"ZRCI_StarNoise", "ZRCI_StarNoise", {Generator, Video, Still}, 3, OutputOption::None, RoiKind::NoImageInput, true,
     {in("inputCSize", Number, num(1), Scalar, range(1, 20)), in("inputGamma", Vector, vec(1, 1, 1), Position3),
      in("inputBias", Number, num(0), Scalar, range(-2, 2)), in("inputColorBalance", Number, num(0), Scalar, range(0, 1)),
      in("inputCenter", Vector, vec(512, 256), Position), in("inputTime", Number, num(0), Scalar)}, 6,
     {I("inputCSize"), I("inputGamma"), I("inputBias"), I("inputColorBalance"), I("inputCenter"), I("inputTime")}, 6},
    {"ZRCI_Grad", "ZRCI_Grad3", {Generator, Video, Still}, 3, OutputOption::None, RoiKind::NoImageInput, false,
     {in("inputMode", Number, num(1), Scalar), in("inputDistance", Number, num(1), Scalar),
      in("inputAngle", Number, num(0), Scalar), in("inputColorA", Colour, rgba(1, 1, 1, 1), Position3),
      in("inputColorB", Colour, rgba(1, 1, 1, 1), Position3), in("inputColorC", Colour, rgba(1, 1, 1, 1), Position3),
      in("inputCenter", Vector, vec(200, 200, 0), Position3), in("inputRandomize", Number, num(0), Scalar)}, 8,
     {I("inputMode"), I("inputColorA"), I("inputColorB"), I("inputColorC"), I("inputDistance"), I("inputAngle"),
      I("inputCenter"), I("inputRandomize"), kHalf}, 9},
};

}  // namespace

// Gives the first of kFilterClassCount rows, in table order. That is not start-up order: premul is
// second here and last in kStartupOrder, so an index into one list means nothing in the other. The
// rows are static data, valid for the whole run and never freed by the caller.
const FilterClassRow* filter_class_rows() { return kRows; }

// Looks for the registered name, not the class name: "ZRCI_Grad3" finds the row of ZRCI_Grad,
// while "ZRCI_Grad" finds nothing. The two names also differ for maskgrad, Illum and IllumB. The
// match is exact, case included, and the first one wins, so registered names must stay unique.
// Each entry of kStartupOrder needs a row here under the same name.
const FilterClassRow* filter_class_named(std::string_view registeredName) {
    // Taken by reference, because the address returned must be that of the table's own row; a copy
    // would end with the loop.
    for (const FilterClassRow& row : kRows)
        if (registeredName == row.registeredName) return &row;
    // Unknown and empty names end here, so a caller has to test for null.
    return nullptr;
}
