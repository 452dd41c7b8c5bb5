// Component table of family f23 (two inputs, three outputs (RGB)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/planar_colour/f23_components.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The iterator gives x, y and a uniform z (output kind 9).
constexpr ComponentRow kRows[] = {
    with_facts(stub_row(0, "f23_colorpict", "f23_colorpict_handler", f23_family_handler), kFactPictureInput),
    with_facts(stub_row(1, "f23_colorpictsym", "f23_colorpictsym_handler", f23_family_handler), kFactPictureInput),
    {
        .id = 2, .evalName = "f23_singleColor", .eval = f23_singleColor, .handlerName = "f23_singleColor_handler",
        .handler = f23_family_handler, .name = " RGB plain color",
        .params = {{"Red ", 0, 8, 0}, {"Green ", 0, 8, 2}, {"Blue ", 0, 8, 6}},
    },
    {
        .id = 3, .evalName = "f23_ColorGradient", .eval = f23_ColorGradient, .handlerName = "f23_ColorGradient_handler",
        .handler = f23_family_handler, .name = " RGB color gradient",
        .params = {{"Angle red ", -kPi, kPi, 0}, {"Angle green ", -kPi, kPi, 0}, {"Angle blue ", -kPi, kPi, 0}},
    },
    {
        .id = 4, .evalName = "f23_ColorShade", .eval = f23_ColorShade, .handlerName = "f23_ColorShade_handler",
        .handler = f23_family_handler, .name = " RGB color shade",
        .params = {{"Hue Rotate ", 0, 2 * kPi, kPi}, {"Saturation ", 0, 1, 0.5}, {"Luminance Pan x<->y ", 0, 1, 0.75}},
        .hook = f23_ColorShade_hook,
    },
    {
        .id = 5, .evalName = "f23_ColorKVgrad", .eval = f23_ColorKVgrad, .handlerName = "f23_ColorKVgrad_handler",
        .handler = f23_family_handler, .name = " RGB main gradient",
        .params = {{"Scale x ", 0, 2, 1}, {"Scale y ", 0, 2, 0}},
        .hook = f23_ColorKVgrad_hook,
    },
    with_facts(stub_row(6, "f23_packedlerp", "f23_packedlerp_handler", f23_family_handler), kFactPackedInput),
    stub_row(7, "f23_zcompare", "f23_zcompare_handler", f23_family_handler),
    stub_row(8, "f23_fract", "f23_fract_handler", f23_family_handler),
    stub_row(9, "f23_axono", "f23_axono_handler", f23_family_handler),
    with_facts(stub_row(10, "f23_zset", "f23_zset_handler", f23_family_handler), kFactKeyframeFree3),
    with_facts(stub_row(11, "f23_sphere", "f23_sphere_handler", f23_family_handler), kFactKeyframeFree3),
    stub_row(12, "f23_plane", "f23_plane_handler", f23_family_handler),
    stub_row(13, "f23_tube", "f23_tube_handler", f23_family_handler),
    with_facts(stub_row(14, "f23_cube", "f23_cube_handler", f23_family_handler), kFactKeyframeFree3),
    with_facts(stub_row(15, "f23_packedmul", "f23_packedmul_handler", f23_family_handler), kFactPackedInput),
    with_facts(stub_row(16, "f23_packedadd", "f23_packedadd_handler", f23_family_handler), kFactPackedInput),
    stub_row(17, "f23_room", "f23_room_handler", f23_family_handler),
    stub_row(18, "f23_concentrichues", "f23_concentrichues_handler", f23_family_handler),
    stub_row(19, "f23_linearhues", "f23_linearhues_handler", f23_family_handler),
    stub_row(20, "f23_radialhues", "f23_radialhues_handler", f23_family_handler),
    stub_row(21, "f23_randomhues", "f23_randomhues_handler", f23_family_handler),
    stub_row(22, "f23_sphereproj", "f23_sphereproj_handler", f23_family_handler),
    with_facts(stub_row(23, "f23_Pcube", "f23_Pcube_handler", f23_family_handler), kFactKeyframeFree3),
    stub_row(24, "f23_Proom", "f23_Proom_handler", f23_family_handler),
    with_facts(stub_row(25, "f23_Pface", "f23_Pface_handler", f23_family_handler), kFactKeyframeFree3),
    {
        .id = 26, .evalName = "f23_ColorKVgradB", .eval = f23_ColorKVgradB, .handlerName = "f23_ColorKVgradB_handler",
        .handler = f23_family_handler, .name = " Shaded main gradient",
        .params = {{"Gradient Scale X ", 0, 2, 1}, {"Luminance Scale Y ", 0, 1, 0.5}, {"Gradient Offset ", -2, 2, 0}},
        .hook = f23_ColorKVgradB_hook,
    },
    stub_row(27, "f23_bubbles", "f23_bubbles_handler", f23_family_handler),
    {
        .id = 28, .evalName = "f23_ColorT6", .eval = f23_ColorT6, .handlerName = "f23_ColorT6_handler",
        .handler = f23_family_handler, .name = " Color Pyramids",
        .params = {{kAmpString.c_str(), 0, 8, 4}, {kPhaseString.c_str(), -16, 16, 0}, {kFreqString.c_str(), 0, 8, 1}},
    },
    stub_row(29, "f23_strings", "f23_strings_handler", f23_family_handler),
    stub_row(30, "f23_techno", "f23_techno_handler", f23_family_handler),
    {
        .id = 31, .evalName = "f23_rgbShade", .eval = f23_rgbShade, .handlerName = "f23_rgbShade_handler",
        .handler = f23_family_handler, .name = " Shaded plain color",
        .params = {{"Red ", 0, 8, 0}, {"Green ", 0, 8, 2}, {"Blue ", 0, 8, 6}},
    },
    stub_row(32, "f23_ellipsoid", "f23_ellipsoid_handler", f23_family_handler),
    stub_row(33, "f23_cubeskew", "f23_cubeskew_handler", f23_family_handler),
    with_facts(stub_row(34, "f23_colorpicttile", "f23_colorpicttile_handler", f23_family_handler), kFactPictureInput),
    with_facts(stub_row(35, "f23_packedmax", "f23_packedmax_handler", f23_family_handler), kFactPackedInput),
    stub_row(36, "f23_multiperlin", "f23_multiperlin_handler", f23_family_handler),
    stub_row(37, "f23_multifractal", "f23_multifractal_handler", f23_family_handler),
    stub_row(38, "f23_lunarrock", "f23_lunarrock_handler", f23_family_handler),
    {
        .id = 39, .evalName = "f23_MAXtogradient", .eval = f23_MAXtogradient, .handlerName = "f23_MAXtogradient_handler",
        .handler = f23_family_handler, .name = " Max to gradient",
        .params = {{"Amplitude X ", 0, 2, 0}, {"Amplitude Y ", 0, 2, 0.5}},
        .defaults = {.inputKind = 1},
        .hook = f23_MAXtogradient_hook,
    },
    stub_row(40, "f23_slopegrass", "f23_slopegrass_handler", f23_family_handler),
    stub_row(41, "f23_foliage", "f23_foliage_handler", f23_family_handler),
    {
        .id = 42, .evalName = "f23_indexGradient", .eval = f23_indexGradient, .handlerName = "f23_indexGradient_handler",
        .handler = f23_family_handler, .name = " Indexed gradient",
        .params = {{"Gradient Scale X ", 0, 2, 1}, {"Luminance Scale Y ", 0, 1, 0}, {"Gradient Index ", 0, 37, 0, true}},
    },
    {
        .id = 43, .evalName = "f23_BezierGradient", .eval = f23_BezierGradient, .handlerName = "f23_BezierGradient_handler",
        .handler = f23_family_handler, .name = " Bezier main gradient",
        .params = {{"Input range ", 1, 64, 8}, {kOffsetString.c_str(), -16, 16, 0}, {"Output range ", 1, 64, 8}},
        .hook = f23_BezierGradient_hook,
    },
    with_facts(with_output_kind(stub_row(44, "f23_iterator", "f23_iterator_handler", f23_family_handler), 9), kFactLoopStarter | kFactMutationKeepsP1),
    {
        .id = 45, .evalName = "f23_ColorKVYgrad", .eval = f23_ColorKVYgrad, .handlerName = "f23_ColorKVYgrad_handler",
        .handler = f23_family_handler, .name = " Y indexed gradient",
        .params = {{kScaleString.c_str(), 0, 2, 1}, {"Gradient index mod % ", 0, 1, 0}},
        .hook = f23_ColorKVYgrad_hook,
    },
    with_facts(stub_row(46, "f23_packedmin", "f23_packedmin_handler", f23_family_handler), kFactPackedInput),
};

// The holder's name is empty; Iterations is a whole number 0..32.
constexpr ComponentRow kHolder = {
    .id = kHolderId, .evalName = "f23_recurtree", .eval = f23_recurtree, .handlerName = "f23_recurtree_handler",
    .handler = f23_family_handler, .name = "",
    .params = {{kScaleString.c_str(), 0.0, 1.0, 1.0}, {"Iterations ", 0.0, 32.0, 0.0, true}},
    .hook = f23_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_2in3out[54] = {
    10, 2, 36, 9, 31, 8, 22, 4, 37, kSep, 5, 38, 12, 26, 27, 11, 43, 29, 32, 42, 30, 13, 45, 28, 14,
    3, 40, 33, 19, 41, 17, 20, 21, kSep, 18, kSep, 25, 39, 6, 23, kSep, 15, 24, 0, 16, kSep, 1, 35, 44, 34, 46,
    kSep, kSep, 7,
};
const MenuTable kMenu_2in3out = {gMap_2in3out, static_cast<int16_t>(std::size(gMap_2in3out))};

constinit const FamilyTable kF23Family = {
    .shape = family_shape(kF23),
    .idCount = 47, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_2in3out,
};

void f23_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF23Family, node, message, a, b, c);
}
