// Component table of family f23 (two inputs, three outputs (RGB)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/menu_tables.h"
#include "engine/tree_traversal.h"

namespace {

// The iterator gives x, y and a uniform z (output kind 9).
constexpr ComponentRow kRows[] = {
    stub_row(0, "f23_colorpict", "f23_colorpict_handler", f23_family_handler),
    stub_row(1, "f23_colorpictsym", "f23_colorpictsym_handler", f23_family_handler),
    stub_row(2, "f23_singleColor", "f23_singleColor_handler", f23_family_handler),
    stub_row(3, "f23_ColorGradient", "f23_ColorGradient_handler", f23_family_handler),
    stub_row(4, "f23_ColorShade", "f23_ColorShade_handler", f23_family_handler),
    stub_row(5, "f23_ColorKVgrad", "f23_ColorKVgrad_handler", f23_family_handler),
    stub_row(6, "f23_packedlerp", "f23_packedlerp_handler", f23_family_handler),
    stub_row(7, "f23_zcompare", "f23_zcompare_handler", f23_family_handler),
    stub_row(8, "f23_fract", "f23_fract_handler", f23_family_handler),
    stub_row(9, "f23_axono", "f23_axono_handler", f23_family_handler),
    stub_row(10, "f23_zset", "f23_zset_handler", f23_family_handler),
    stub_row(11, "f23_sphere", "f23_sphere_handler", f23_family_handler),
    stub_row(12, "f23_plane", "f23_plane_handler", f23_family_handler),
    stub_row(13, "f23_tube", "f23_tube_handler", f23_family_handler),
    stub_row(14, "f23_cube", "f23_cube_handler", f23_family_handler),
    stub_row(15, "f23_packedmul", "f23_packedmul_handler", f23_family_handler),
    stub_row(16, "f23_packedadd", "f23_packedadd_handler", f23_family_handler),
    stub_row(17, "f23_room", "f23_room_handler", f23_family_handler),
    stub_row(18, "f23_concentrichues", "f23_concentrichues_handler", f23_family_handler),
    stub_row(19, "f23_linearhues", "f23_linearhues_handler", f23_family_handler),
    stub_row(20, "f23_radialhues", "f23_radialhues_handler", f23_family_handler),
    stub_row(21, "f23_randomhues", "f23_randomhues_handler", f23_family_handler),
    stub_row(22, "f23_sphereproj", "f23_sphereproj_handler", f23_family_handler),
    stub_row(23, "f23_Pcube", "f23_Pcube_handler", f23_family_handler),
    stub_row(24, "f23_Proom", "f23_Proom_handler", f23_family_handler),
    stub_row(25, "f23_Pface", "f23_Pface_handler", f23_family_handler),
    stub_row(26, "f23_ColorKVgradB", "f23_ColorKVgradB_handler", f23_family_handler),
    stub_row(27, "f23_bubbles", "f23_bubbles_handler", f23_family_handler),
    stub_row(28, "f23_ColorT6", "f23_ColorT6_handler", f23_family_handler),
    stub_row(29, "f23_strings", "f23_strings_handler", f23_family_handler),
    stub_row(30, "f23_techno", "f23_techno_handler", f23_family_handler),
    stub_row(31, "f23_rgbShade", "f23_rgbShade_handler", f23_family_handler),
    stub_row(32, "f23_ellipsoid", "f23_ellipsoid_handler", f23_family_handler),
    stub_row(33, "f23_cubeskew", "f23_cubeskew_handler", f23_family_handler),
    stub_row(34, "f23_colorpicttile", "f23_colorpicttile_handler", f23_family_handler),
    stub_row(35, "f23_packedmax", "f23_packedmax_handler", f23_family_handler),
    stub_row(36, "f23_multiperlin", "f23_multiperlin_handler", f23_family_handler),
    stub_row(37, "f23_multifractal", "f23_multifractal_handler", f23_family_handler),
    stub_row(38, "f23_lunarrock", "f23_lunarrock_handler", f23_family_handler),
    stub_row(39, "f23_MAXtogradient", "f23_MAXtogradient_handler", f23_family_handler),
    stub_row(40, "f23_slopegrass", "f23_slopegrass_handler", f23_family_handler),
    stub_row(41, "f23_foliage", "f23_foliage_handler", f23_family_handler),
    stub_row(42, "f23_indexGradient", "f23_indexGradient_handler", f23_family_handler),
    stub_row(43, "f23_BezierGradient", "f23_BezierGradient_handler", f23_family_handler),
    with_output_kind(stub_row(44, "f23_iterator", "f23_iterator_handler", f23_family_handler), 9),
    stub_row(45, "f23_ColorKVYgrad", "f23_ColorKVYgrad_handler", f23_family_handler),
    stub_row(46, "f23_packedmin", "f23_packedmin_handler", f23_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f23_recurtree", "f23_recurtree_handler", f23_family_handler);

}  // namespace

constinit const FamilyTable kF23Family = {
    .type = kF23, .name = "f23", .inputs = 2, .outputs = 3, .inputKind = 8, .outputKind = 14,
    .idCount = 47, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_2in3out,
};

void f23_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF23Family, node, message, a, b, c);
}
