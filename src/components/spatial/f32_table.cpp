// Component table of family f32 (three inputs, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    KV_STUB(0, f32_zscaleoffset, f32_family_handler, " z Scale & Offset"),
    KV_STUB(1, f32_zmul, f32_family_handler, " z Weighted Multiply"),
    KV_STUB(2, f32_minmax, f32_family_handler, " Max(x y z), Min(x y z)"),
    with_facts(KV_STUB(3, f32_sinzx, f32_family_handler, " z Sin distort"), kFactKeyframeFree2),
    with_facts(KV_STUB(4, f32_zrotate, f32_family_handler, " z Rotate"), kFactKeyframeFree2),
    KV_STUB(5, f32_zwaves, f32_family_handler, " z Waves"),
    KV_STUB(6, f32_multibubbles, f32_family_handler, " Multi bubbles"),
    stub_row(7, "f32_complexinversion", "f32_complexinvert_handler", f32_family_handler, " Complex inversion"),
    KV_STUB(8, f32_perspective, f32_family_handler, " Perspective Sym"),
    KV_STUB(9, f32_multiinvert, f32_family_handler, " Multi inverse"),
    KV_STUB(10, f32_strangeweb, f32_family_handler, " Strange web"),
    KV_STUB(11, f32_xzdisplace, f32_family_handler, " z Displace"),
    KV_STUB(12, f32_truepers, f32_family_handler, " Perspective Clipped"),
    KV_STUB(13, f32_planeProj, f32_family_handler, " Parallel projection"),
    KV_STUB(14, f32_sphereProj, f32_family_handler, " Spherical projection"),
    KV_STUB(15, f32_random, f32_family_handler, " Random 3D noise"),
    KV_STUB(16, f32_fract, f32_family_handler, " Turbulence 3D "),
    KV_STUB(17, f32_rwaves, f32_family_handler, " z Random waves"),
    KV_STUB(18, f32_ripples, f32_family_handler, " z Ripples"),
    KV_STUB(19, f32_zfacetspace, f32_family_handler, " z Facet space"),
    KV_STUB(20, f32_zwipe, f32_family_handler, " z wipe"),
    KV_STUB(21, f32_max, f32_family_handler, " Max(x z), Max(y z)"),
    KV_STUB(22, f32_zmultiply, f32_family_handler, " z Multiply x*z, y*z"),
    KV_STUB(23, f32_fractSpace, f32_family_handler, " Random Fractal Space"),
    KV_STUB(24, f32_minimum, f32_family_handler, " Min(x z), Min(y z)"),
    KV_STUB(25, f32_distgate, f32_family_handler, " Gated Distance"),
    KV_STUB(26, f32_zrotate_scale, f32_family_handler, " z Rotate & Scale"),
    KV_STUB(27, f32_multiperlin, f32_family_handler, " Multi Perlin random"),
    KV_STUB(28, f32_multifractal, f32_family_handler, " MultiFractal displace"),
    KV_STUB(29, f32_silexfractdis, f32_family_handler, " Silex Fractal displace"),
    KV_STUB(30, f32_CliffChaos, f32_family_handler, " Cliff Chaos displace"),
    KV_STUB(31, f32_ridgedfractal, f32_family_handler, " Ridged Fractal displace"),
    KV_STUB(32, f32_fractBubbles, f32_family_handler, " 3D fractal Bubbles"),
    KV_STUB(33, f32_oceanfoam, f32_family_handler, " Ocean & Foam"),
    KV_STUB(34, f32_futur6, f32_family_handler, " Balanced Ridged displace"),
    KV_STUB(35, f32_zdiv, f32_family_handler, " z Divide x/z, y/z"),
    KV_STUB(36, f32_sinwarp, f32_family_handler, " z Sin warp (amp) "),
    KV_STUB(37, f32_ztwirl, f32_family_handler, " z Twirl"),
    KV_STUB(38, f32_disksphereTile, f32_family_handler, " Spherical disk Tile"),
    KV_STUB(39, f32_zmultifractal, f32_family_handler, " z MultiFractal displace"),
    KV_STUB(40, f32_futur7, f32_family_handler, " Rocky Fractal displace"),
    KV_STUB(41, f32_zmultiperlin, f32_family_handler, " z Multi Perlin random"),
    KV_STUB(42, f32_CityNoises, f32_family_handler, " City Light and Reflection #"),
    KV_STUB(43, f32_RevolutionSpace, f32_family_handler, " Revolution Space xz "),
};

constexpr ComponentRow kHolder = KV_STUB(kHolderId, f32_recurtree, f32_family_handler, "");

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_3in2out[51] = {
    0, 8, 15, 11, 12, 27, 22, 13, 16, 1, 14, 28, 35, 43, 23, 4, 38, 29, 26, 7, 30, kSep, 6, 31, 3, 9,
    34, 36, 10, 40, 5, 19, kSep, 37, kSep, 24, 17, 41, 21, 18, 39, 2, 20, 32, kSep, kSep, 33, 25, 42, kSep, kSep,
};
const MenuTable kMenu_3in2out = {gMap_3in2out, static_cast<int16_t>(std::size(gMap_3in2out))};

constinit const FamilyTable kF32Family = {
    .shape = family_shape(kF32),
    .idCount = 44, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_3in2out,
};

void f32_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF32Family, node, message, a, b, c);
}
