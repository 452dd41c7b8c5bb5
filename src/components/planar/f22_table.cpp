// Component table of family f22 (two inputs, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    KV_STUB(0, f22_skew, f22_family_handler, " Skew"),
    KV_STUB(1, f22_Sine, f22_family_handler, " Sin x, sin y"),
    with_facts(KV_STUB(2, f22_scaleOffset, f22_family_handler, " Scale & Offset "), kFactKeyframeFree2 | kFactKeyframeFree3 | kFactShiftsViewXY),
    with_facts(KV_STUB(3, f22_rotateOffset, f22_family_handler, " Rotate A"), kFactKeyframeUnlimited | kFactMutationKeepsP23),
    KV_STUB(4, f22_xplusASine, f22_family_handler, " x+Asin y, y+Asin x"),
    KV_STUB(5, f22_waves, f22_family_handler, " Waves"),
    KV_STUB(6, f22_twirl, f22_family_handler, " Twirl"),
    KV_STUB(7, f22_sinwarp, f22_family_handler, " Sin warp"),
    KV_STUB(8, f22_hexagonalMirrors, f22_family_handler, " Hexagonal Mirrors"),
    KV_STUB(9, f22_hexasin, f22_family_handler, " Hexagonal Sin"),
    KV_STUB(10, f22_ComplexMap, f22_family_handler, " Complex Map"),
    KV_STUB(11, f22_radialstar, f22_family_handler, " Radialstar"),
    KV_STUB(12, f22_random, f22_family_handler, " Random noise"),
    KV_STUB(13, f22_complexModInvert, f22_family_handler, " Complex waves"),
    KV_STUB(14, f22_orbiters, f22_family_handler, " Orbiters"),
    KV_STUB(15, f22_complexinversion, f22_family_handler, " Complex inverse"),
    KV_STUB(16, f22_multitwirls, f22_family_handler, " Multi twirls"),
    KV_STUB(17, f22_fract, f22_family_handler, " 2D turbulence"),
    KV_STUB(18, f22_pixelprism, f22_family_handler, " Pixel prism"),
    KV_STUB(19, f22_ComplexMapB, f22_family_handler, " Complex Map 2"),
    KV_STUB(20, f22_ripples, f22_family_handler, " Ripples"),
    KV_STUB(21, f22_mirrors, f22_family_handler, " Mirrors 4"),
    KV_STUB(22, f22_mirrors6, f22_family_handler, " Mirrors 6"),
    KV_STUB(23, f22_ringspace, f22_family_handler, " Ring Space"),
    KV_STUB(24, f22_polarspace, f22_family_handler, " Polar Space"),
    KV_STUB(25, f22_lowfredRND, f22_family_handler, " Low Freq Random "),
    KV_STUB(26, f22_dirRnd, f22_family_handler, " Directional Random "),
    KV_STUB(27, f22_Bubbles, f22_family_handler, " Bubble Space"),
    KV_STUB(28, f22_DistMirror, f22_family_handler, " Distance Mirror"),
    KV_STUB(29, f22_DisplaceTile, f22_family_handler, " Tile & displace"),
    KV_STUB(30, f22_mirrors3, f22_family_handler, " Mirrors 3"),
    KV_STUB(31, f22_cristalnoise, f22_family_handler, " Crystal displace "),
    KV_STUB(32, f22_NBranch, f22_family_handler, " Branch N"),
    KV_STUB(33, f22_hexaTile, f22_family_handler, " Hexagonal tiles"),
    KV_STUB(34, f22_DiskTile, f22_family_handler, " Disc Tiling"),
    KV_STUB(35, f22_Serpiensky, f22_family_handler, " Serpiensky tiles"),
    KV_STUB(36, f22_unitinversion, f22_family_handler, " Disk Mirror"),
    KV_STUB(37, f22_scale, f22_family_handler, " Scale Ax, By"),
    KV_STUB(38, f22_fractSpace, f22_family_handler, " Random Fractal Space"),
    KV_STUB(39, f22_smoothfacetspace, f22_family_handler, " Facet space mirrors"),
    KV_STUB(40, f22_facetspace, f22_family_handler, " Facet space"),
    KV_STUB(41, f22_facetprism, f22_family_handler, " Crystallize"),
    KV_STUB(42, f22_techdisplace, f22_family_handler, " Tech displace"),
    KV_STUB(43, f22_spotdisplace, f22_family_handler, " Spots displace"),
    KV_STUB(44, f22_splitmove, f22_family_handler, " Split & Move"),
    KV_STUB(45, f22_Techquantize, f22_family_handler, " Tech quantize"),
    KV_STUB(46, f22_facetspaceRotate, f22_family_handler, " Facet space rotate"),
    KV_STUB(47, f22_PerlinNoise, f22_family_handler, " Perlin random"),
    KV_STUB(48, f22_multiperlin, f22_family_handler, " Multi Perlin random"),
    KV_STUB(49, f22_ridgedfractal, f22_family_handler, " Ridged Fractal displace"),
    KV_STUB(50, f22_timeturbulences, f22_family_handler, " Time turbulence"),
    KV_STUB(51, f22_multifract, f22_family_handler, " MultiFractal displace"),
    KV_STUB(52, f22_ChaosDisA, f22_family_handler, " Chaos displace A"),
    KV_STUB(53, f22_ChaosDisB, f22_family_handler, " Chaos displace B"),
    KV_STUB(54, f22_Mirror, f22_family_handler, " Mirror"),
    KV_STUB(55, f22_orthoMirrors, f22_family_handler, " Orthogonal Mirror tiles"),
    KV_STUB(56, f22_diskInversering, f22_family_handler, " Disk Inverse Ring"),
    KV_STUB(57, f22_infgate, f22_family_handler, " infinity disk gate"),
    KV_STUB(58, f22_Moebius, f22_family_handler, " Complex Moebius"),
};

constexpr ComponentRow kHolder = with_facts(KV_STUB(kHolderId, f22_recurtree, f22_family_handler, " Compiled tree"), kFactKeyframeFree2 | kFactMutationKeepsP23);

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_2in2out[63] = {
    0, 54, 12, 37, 30, 25, 2, 21, 47, 3, 22, 48, 4, 32, 17, 5, 11, 50, 7, 36, 51, 55, 28, 49, 8,
    56, 52, 1, 15, 53, 9, 58, 31, 33, 10, kSep, 29, 19, 38, 18, 13, kSep, 41, 23, 43, 34, 24, 26, 35, 14,
    27, 20, 6, 40, kSep, 16, 39, 44, 42, 46, 57, 45, kSep,
};
const MenuTable kMenu_2in2out = {gMap_2in2out, static_cast<int16_t>(std::size(gMap_2in2out))};

constinit const FamilyTable kF22Family = {
    .shape = family_shape(kF22),
    .idCount = 59, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_2in2out,
};

void f22_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF22Family, node, message, a, b, c);
}
