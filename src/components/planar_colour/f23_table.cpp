// Component table of family f23 (two inputs, three outputs (RGB)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/planar_colour/f23_components.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "platform/math_constants.h"

namespace {


// Row order equals id, from 0 to 46. A parameter entry gives label, least value, greatest value
// and default, with a fifth `true` for a whole number. Its position is its index in
// `node->params`, so swapping two entries changes what the component computes. In " 3D plane " the
// defaults 0, −2 and 0 become params[0] to params[2], which give N = (0, 1, 0) and h = 2 × −2 =
// −4, the plane y = −4. A component that reads `work_as`, such as `f23_cube`, depends on the
// `.hook` of its row, which fills that storage at `kMsgPrepare`.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f23_colorpict),
        .handler = f23_family_handler, .name = " RGB Pict/Movie",
        .params = {{kSizeString, 0, 4, 1}, {"Contrast ", 0, 2, 1}, {"Tiling ", 0, 1, 1}},
        .hook = f23_colorpict_hook,
        .facts = kFactPictureInput,
    },
    {
        .id = 1, KV_EVAL(f23_colorpictsym),
        .handler = f23_family_handler, .name = " RGB Pict/Movie mirror",
        .params = {{kSizeString, 0, 4, 1}, {"Contrast ", 0, 2, 1}},
        .hook = f23_colorpictsym_hook,
        .facts = kFactPictureInput,
    },
    {
        .id = 2, KV_EVAL(f23_singleColor),
        .handler = f23_family_handler, .name = " RGB plain color",
        .params = {{"Red ", 0, 8, 0}, {"Green ", 0, 8, 2}, {"Blue ", 0, 8, 6}},
    },
    {
        .id = 3, KV_EVAL(f23_ColorGradient),
        .handler = f23_family_handler, .name = " RGB color gradient",
        .params = {{"Angle red ", -kPi, kPi, 0}, {"Angle green ", -kPi, kPi, 0}, {"Angle blue ", -kPi, kPi, 0}},
    },
    {
        .id = 4, KV_EVAL(f23_ColorShade),
        .handler = f23_family_handler, .name = " RGB color shade",
        .params = {{"Hue Rotate ", 0, 2 * kPi, kPi}, {"Saturation ", 0, 1, 0.5}, {"Luminance Pan x<->y ", 0, 1, 0.75}},
        .hook = f23_ColorShade_hook,
    },
    {
        .id = 5, KV_EVAL(f23_ColorKVgrad),
        .handler = f23_family_handler, .name = " RGB main gradient",
        .params = {{"Scale x ", 0, 2, 1}, {"Scale y ", 0, 2, 0}},
        .hook = f23_ColorKVgrad_hook,
    },
    {
        .id = 6, KV_EVAL(f23_packedlerp),
        .handler = f23_family_handler, .name = " Packed RGB Crossfade",
        .params = {{" Interpolate ", 0, 1, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    // No parameters: only the name and message 6 are answered.
    {
        .id = 7, KV_EVAL(f23_zcompare),
        .handler = f23_family_handler, .name = " Packed Depth sort ",
    },
    {
        .id = 8, KV_EVAL(f23_fract),
        .handler = f23_family_handler, .name = " RGB Random Fractal",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -16, 16, 0}, {kFreqString, 0, 2, 0.5}},
    },
    {
        .id = 9, KV_EVAL(f23_axono),
        .handler = f23_family_handler, .name = " 3D Axonometric",
        .params = {{"Scale X ", 0, 2, 1}, {"Scale Y ", 0, 2, 1}},
    },
    {
        .id = 10, KV_EVAL(f23_zset),
        .handler = f23_family_handler, .name = " 3D z set",
        .params = {{"Z value ", -16, 16, 1}},
        .defaults = {.outputKind = 9},
        .facts = kFactKeyframeFree3,
    },
    {
        .id = 11, KV_EVAL(f23_sphere),
        .handler = f23_family_handler, .name = " 3D sphere",
        .params = {{kOffsetXString, -16, 16, 0}, {kOffsetYString, -16, 16, 0}, {kOffsetZString, -32, 32, 0}},
        .hook = f23_sphere_hook,
        .facts = kFactKeyframeFree3,
    },
    {
        .id = 12, KV_EVAL(f23_plane),
        .handler = f23_family_handler, .name = " 3D plane ",
        .params = {{"Banking X ", -kPi / 2, kPi / 2, 0}, {"Plane Offset ", -16, 16, -2}, {"Z slope ", -kPi, kPi, 0}},
        .hook = f23_plane_hook,
    },
    {
        .id = 13, KV_EVAL(f23_tube),
        .handler = f23_family_handler, .name = " 3D tube",
        .params = {{kOffsetXString, -16, 16, 0}, {kOffsetYString, -16, 16, 0}, {kRadiusString, 0.125, 24, 2 * kPi}},
    },
    {
        .id = 14, KV_EVAL(f23_cube),
        .handler = f23_family_handler, .name = " 3D cube",
        .params = {{"Angle xy ", -2 * kPi, 2 * kPi, 0}, {"Angle zx ", -2 * kPi, 2 * kPi, 0}, {kOffsetZString, -32, 32, 0}},
        .hook = f23_cube_hook,
        .facts = kFactKeyframeFree3,
    },
    {
        .id = 15, KV_EVAL(f23_packedmul),
        .handler = f23_family_handler, .name = " Packed RGB Multiply ",
        .params = {{"A amount ", 0, 1, 1}, {"B offset ", 0, 1, 0}},
        .defaults = {.inputKind = 1},
        .hook = f23_packedmul_hook,
        .facts = kFactPackedInput,
    },
    {
        .id = 16, KV_EVAL(f23_packedadd),
        .handler = f23_family_handler, .name = " Packed RGB Add",
        .params = {{"Level in1 ", 0, 2, 1}, {"Level in2 ", 0, 2, 1}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 17, KV_EVAL(f23_room),
        .handler = f23_family_handler, .name = " 3D room",
        .params = {{kOffsetZString, -16, 16, 4}, {"Angle zx ", -2 * kPi, 2 * kPi, 0}, {"Room size ", 0, 16, 4}},
        .hook = f23_room_hook,
    },
    {
        .id = 18, KV_EVAL(f23_concentrichues),
        .handler = f23_family_handler, .name = " RGB concentric hues ",
        .params = {{"Hue Rotation ", -1, 1, 0}, {"Saturation ", 0, 1, 1}, {kFreqString, 0, 2, 1}},
        .hook = f23_concentrichues_hook,
    },
    {
        .id = 19, KV_EVAL(f23_linearhues),
        .handler = f23_family_handler, .name = " RGB linear hues",
        .params = {{"Hue Rotation ", -1, 1, 0}, {"Saturation ", 0, 1, 1}, {kFreqString, 0, 4, 1}},
        .hook = f23_linearhues_hook,
    },
    {
        .id = 20, KV_EVAL(f23_radialhues),
        .handler = f23_family_handler, .name = " RGB radial hues",
        .params = {{"Hue Rotation ", -1, 1, 0}, {"Saturation ", 0, 1, 1}},
        .hook = f23_radialhues_hook,
    },
    {
        .id = 21, KV_EVAL(f23_randomhues),
        .handler = f23_family_handler, .name = " RGB soft random hues",
        .params = {{"Hue Rotation ", -1, 1, 0}, {"Saturation ", 0, 1, 1}, {kFreqString, 0, 8, 1}},
        .hook = f23_randomhues_hook,
    },
    {
        .id = 22, KV_EVAL(f23_sphereproj),
        .handler = f23_family_handler, .name = " Spherical",
        .params = {{kRadiusString, 0, 32 * kPi, kPi}, {kOffsetXString, -kPi, kPi, 0}, {kOffsetYString, -kPi, kPi, 0}},
    },
    {
        .id = 23, KV_EVAL(f23_Pcube),
        .handler = f23_family_handler, .name = " 3D parametric cube",
        .params = {{"Angle xy ", -2 * kPi, 2 * kPi, 0}, {"Angle zx ", -2 * kPi, 2 * kPi, 0}, {kOffsetZString, -32, 32, 0}},
        .hook = f23_Pcube_hook,
        .facts = kFactKeyframeFree3,
    },
    {
        .id = 24, KV_EVAL(f23_Proom),
        .handler = f23_family_handler, .name = " 3D parametric room",
        .params = {{"Angle zy ", -2 * kPi, 2 * kPi, 0}, {"Angle zx ", -2 * kPi, 2 * kPi, 0}, {"Room size ", 0, 16, 4}},
        .hook = f23_Proom_hook,
    },
    {
        .id = 25, KV_EVAL(f23_Pface),
        .handler = f23_family_handler, .name = " 3D parametric face",
        .params = {{"Angle xy ", -2 * kPi, 2 * kPi, 0}, {"Angle zx ", -2 * kPi, 2 * kPi, 0}, {kOffsetZString, -32, 32, 0}},
        .hook = f23_Pface_hook,
        .facts = kFactKeyframeFree3,
    },
    {
        .id = 26, KV_EVAL(f23_ColorKVgradB),
        .handler = f23_family_handler, .name = " Shaded main gradient",
        .params = {{"Gradient Scale X ", 0, 2, 1}, {"Luminance Scale Y ", 0, 1, 0.5}, {"Gradient Offset ", -2, 2, 0}},
        .hook = f23_ColorKVgradB_hook,
    },
    {
        .id = 27, KV_EVAL(f23_bubbles),
        .handler = f23_family_handler, .name = " Color Bubbles",
        .params = {{"Saturation ", 0, 1, 0.5}, {"Shade ", 0, 1, 0}, {kFreqString, 0, 8, 2}},
        .hook = f23_bubbles_hook,
    },
    {
        .id = 28, KV_EVAL(f23_ColorT6),
        .handler = f23_family_handler, .name = " Color Pyramids",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -16, 16, 0}, {kFreqString, 0, 8, 1}},
    },
    {
        .id = 29, KV_EVAL(f23_strings),
        .handler = f23_family_handler, .name = " String noise",
        .params = {{"Thickness ", 0, 2, 1}, {"Hues ", 0, 1, 0.5}, {kFreqString, 0.0625, 8, 2}},
        .hook = f23_strings_hook,
    },
    {
        .id = 30, KV_EVAL(f23_techno),
        .handler = f23_family_handler, .name = " Techno boxes",
        .params = {{kAmpString, 0, 8, 4}, {"Skew ", 0, 2, 1}, {kFreqString, 0, 4, 2}},
    },
    {
        .id = 31, KV_EVAL(f23_rgbShade),
        .handler = f23_family_handler, .name = " Shaded plain color",
        .params = {{"Red ", 0, 8, 0}, {"Green ", 0, 8, 2}, {"Blue ", 0, 8, 6}},
    },
    {
        .id = 32, KV_EVAL(f23_ellipsoid),
        .handler = f23_family_handler, .name = " 3D ellipsoid",
        .params = {{kRadiusString, 0.125, 24, kPi}, {"Vertical skew ", 0, 8, 1}, {kOffsetZString, -32, 32, 0}},
    },
    {
        .id = 33, KV_EVAL(f23_cubeskew),
        .handler = f23_family_handler, .name = " 3D box",
        .params = {{"Size y ", 0.25, 4 * kPi, kPi}, {"Size zx ", 0.25, 4 * kPi, kPi}, {kOffsetZString, -32, 32, 0}},
    },
    {
        .id = 34, KV_EVAL(f23_colorpicttile),
        .handler = f23_family_handler, .name = " Pict/Movie Overlay ",
        .params = {{kSizeString, 0, 4, 1}, {"Tile X ", 0, 1, 1}, {"Tile Y ", 0, 1, 0}},
        .hook = f23_colorpicttile_hook,
        .facts = kFactPictureInput,
    },
    {
        .id = 35, KV_EVAL(f23_packedmax),
        .handler = f23_family_handler, .name = " Packed RGB Max",
        .params = {{"Level in1 ", 0, 2, 1}, {"Level in2 ", 0, 2, 1}, {"Feather % ", 0, 1, 0}},
        .defaults = {.inputKind = 5},
        .hook = f23_packedmax_hook,
        .facts = kFactPackedInput,
    },
    {
        .id = 36, KV_EVAL(f23_multiperlin),
        .handler = f23_family_handler, .name = " RGB Multi Perlin random",
        .params = {{kAmpString, -8, 8, 4}, {"Octaves ", 1, 32, 4}, {kFreqString, 0, 16, 2}},
        .hook = f23_multiperlin_hook,
    },
    {
        .id = 37, KV_EVAL(f23_multifractal),
        .handler = f23_family_handler, .name = " RGB MultiFractal",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -16, 16, 0}, {kFreqString, 0, 16, 2}},
        .hook = f23_multifractal_hook,
    },
    {
        .id = 38, KV_EVAL(f23_lunarrock),
        .handler = f23_family_handler, .name = " Lunar rocks",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .hook = f23_lunarrock_hook,
    },
    {
        .id = 39, KV_EVAL(f23_MAXtogradient),
        .handler = f23_family_handler, .name = " Max to gradient",
        .params = {{"Amplitude X ", 0, 2, 0}, {"Amplitude Y ", 0, 2, 0.5}},
        .defaults = {.inputKind = 1},
        .hook = f23_MAXtogradient_hook,
    },
    {
        .id = 40, KV_EVAL(f23_slopegrass),
        .handler = f23_family_handler, .name = " RGB grass",
        .params = {{kAmpString, 0, 1, 1}, {"Skew angle ", -kPi, kPi, 0}, {kFreqString, 1, 32, 16}},
        .hook = f23_slopegrass_hook,
    },
    {
        .id = 41, KV_EVAL(f23_foliage),
        .handler = f23_family_handler, .name = " RGB foliage",
        .params = {{"Contrast ", 0, 4, 1}, {"Hues Offset ", 0, 1, 0}, {kFreqString, 0, 32, 2}},
        .hook = f23_foliage_hook,
    },
    {
        .id = 42, KV_EVAL(f23_indexGradient),
        .handler = f23_family_handler, .name = " Indexed gradient",
        .params = {{"Gradient Scale X ", 0, 2, 1}, {"Luminance Scale Y ", 0, 1, 0}, {"Gradient Index ", 0, 37, 0, true}},
    },
    {
        .id = 43, KV_EVAL(f23_BezierGradient),
        .handler = f23_family_handler, .name = " Bezier main gradient",
        .params = {{"Input range ", 1, 64, 8}, {kOffsetString, -16, 16, 0}, {"Output range ", 1, 64, 8}},
        .hook = f23_BezierGradient_hook,
    },
    {
        .id = 44, KV_EVAL(f23_iterator),
        .handler = f23_family_handler, .name = " Looper",
        .params = {{"Iterations ", 0, 128, 0, true}, {"Count Multiplier ", 0, 4, 1}},
        .defaults = {.outputKind = 9},
        .hook = f23_iterator_hook,
        .facts = kFactLoopStarter | kFactMutationKeepsP1,
    },
    {
        .id = 45, KV_EVAL(f23_ColorKVYgrad),
        .handler = f23_family_handler, .name = " Y indexed gradient",
        .params = {{kScaleString, 0, 2, 1}, {"Gradient index mod % ", 0, 1, 0}},
        .hook = f23_ColorKVYgrad_hook,
    },
    {
        .id = 46, KV_EVAL(f23_packedmin),
        .handler = f23_family_handler, .name = " Packed RGB Min",
        .params = {{"Level in1 ", 0, 2, 1}, {"Level in2 ", 0, 2, 1}, {"Feather % ", 0, 1, 0}},
        .defaults = {.inputKind = 5},
        .hook = f23_packedmin_hook,
        .facts = kFactPackedInput,
    },
};

// The holder's name is empty; Iterations is a whole number 0..32.
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f23_recurtree),
    .handler = f23_family_handler, .name = "",
    .params = {{kScaleString, 0.0, 1.0, 1.0}, {"Iterations ", 0.0, 32.0, 0.0, true}},
    .hook = f23_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// A `uint8_t` copy of `kMenuSeparator`, so that a separator can stand among the ids in the byte
// array below. Its value has to differ from the ids 0 to 46, because an entry has nothing but its
// one byte to tell a separator from a component. This form of initialisation lets a value above
// 255 wrap modulo 256: 256 would become 0, the id of " RGB Pict/Movie". The unnamed namespace
// keeps the short name local to this translation unit and closes again before the menu array.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// Turns a menu position into a component id: position 0 holds 10 (" 3D z set"), position 1 holds 2
// (" RGB plain color") and position 53 holds 7 (" Packed Depth sort "). The 54 entries are 47 ids
// and 7 separators, and each id from 0 to 46 occurs exactly once, so moving an entry reorders the
// menu without renumbering a component. The bound is written by hand: one entry too many fails to
// compile, but one too few leaves a trailing zero, which reads as id 0 and would list " RGB
// Pict/Movie" a second time.
const uint8_t gMap_2in3out[54] = {
    10, 2, 36, 9, 31, 8, 22, 4, 37, kSep, 5, 38, 12, 26, 27, 11, 43, 29, 32, 42, 30, 13, 45, 28, 14,
    3, 40, 33, 19, 41, 17, 20, 21, kSep, 18, kSep, 25, 39, 6, 23, kSep, 15, 24, 0, 16, kSep, 1, 35, 44, 34, 46,
    kSep, kSep, 7,
};
// Pairs the array with its length, since the length is lost once the array is passed as a pointer.
// `std::size` takes the declared bound, so the count is 54, separators included, and not the 47
// components; code walking the menu has to step over the separators itself. The count follows the
// bound in the array's declaration, not the number of entries written between its braces, so a new
// menu entry needs that bound raised first. 54 is far inside the range of `int16_t`, so the cast
// loses nothing.
const MenuTable kMenu_2in3out = {gMap_2in3out, static_cast<int16_t>(std::size(gMap_2in3out))};

// Joins the rows, the holder and the menu into the one object the handler passes on. `constinit`
// makes the build fail unless every member is a constant expression, so the table is complete
// before any dynamic initialiser runs and start-up order cannot matter. `rowCount` follows `kRows`
// by itself, while `idCount` is typed by hand; both are 47 now, so a new component with id 47
// means a new row, `idCount` 48 and a new menu entry. The holder stays outside `kRows` and is
// reached through its own pointer, so neither count includes it. `defaultId` 0 names " RGB
// Pict/Movie".
constinit const FamilyTable kF23Family = {
    .shape = family_shape(kF23),
    .idCount = 47, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_2in3out,
};

// The single entry point that all 47 rows and the holder name as `.handler`. The references form a
// ring: a row points to this function, this function uses `kF23Family`, and the family points back
// to the rows. It resolves because the function is declared ahead of the rows and defined after
// the table. What differs between components therefore belongs in their rows and hooks; a special
// case written here would run for the whole family. The parameters have the same types as those of
// the hooks, such as `f23_plane_hook`, but the hooks are reached through the rows and are not
// called by name here.
void f23_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    // The family table is the one argument added; node, message and the three pointers go on as
    // they came, with no test or change at this level. No component id is passed, so the row has
    // to be worked out from the node and the table. Nothing is returned either: an answer can
    // reach the caller only through memory, such as the node or the targets of a, b and c.
    AnswerForFamily(kF23Family, node, message, a, b, c);
}
