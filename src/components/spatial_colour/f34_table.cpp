// Component table of family f34 (three inputs, four outputs (RGBa or RGB and depth)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/planar_colour/f24_components.h"
#include "components/spatial/f33_components.h"
#include "components/shared/frequency_option.h"
#include "components/spatial_colour/f34_components.h"
#include "components/spatial_colour/f34_lights.h"
#include "components/spatial_colour/f34_painters.h"
#include "components/spatial_colour/f34_random_verticals.h"
#include "components/spatial_colour/f34_textures.h"
#include "components/spatial_colour/f34_tech_noise.h"
#include "components/spatial_colour/f34_walls.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "platform/math_constants.h"

namespace {


// The id of each row equals its index, 0 to 54, so a new component goes at the end and saved
// positions stay put. A parameter lists label, low bound, high bound, default and, when true, a
// whole-number flag. Members follow the declaration order of ComponentRow, as C++ designated
// initialisers demand, and a member left out takes its default: rows 15, 29, 42 and 48 have no
// hook. Hooks may be shared, so a change to f34_packedzBlend_hook reaches rows 13 and 46, and one
// to f34_OMaze_hook reaches rows 5 and 18. Rows 4, 47 and 48 name a handler other than the
// family's.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f34_PolyN),
        .handler = f34_family_handler, .name = " Color Polygon N ",
        .params = {{" Sides ", 2.0, 22.0, 5.0, true}, {kRadiusString, 0.0, 16.0, 2.0}, {kColorCycle, 0.0, 1.0, 0.5}},
        .hook = f34_PolyN_hook,
    },
    {
        .id = 1, KV_EVAL(f34_Circle),
        .handler = f34_family_handler, .name = " Color Circle ",
        .params = {{kAmpString, -8.0, 8.0, 4.0}, {kRadiusString, 0.0, 24.0, 2.0}, {kColorCycle, 0.0, 1.0, 0.5}},
        .hook = f34_Circle_hook,
    },
    {
        .id = 2, KV_EVAL(f34_Line),
        .handler = f34_family_handler, .name = " Color Line ",
        .params = {{kRotateAngle, -kPi, kPi, kPi / 2}, {kSizeString, 0.0, 32.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.5}},
        .hook = f34_Line_hook,
    },
    {
        .id = 3, KV_EVAL(f34_NeonLine),
        .handler = f34_family_handler, .name = " Color Neon Line ",
        .params = {{kRotateAngle, -kPi, kPi, 0.0}, {kSizeString, 0.0, 32.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.5}},
        .hook = f34_NeonLine_hook,
    },
    {
        // Its handler is the f14 component's too.
        .id = 4, .evalName = "f34_RndVLines", .eval = f34_RndVLines, .handlerName = "f34_RndVLines_handler",
        .handler = f34_RndVLines_handler, .name = " Random Verticals",
        .params = {{kAmountString, 0.0, 1.0, 0.5}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 8.0, 1.0}},
        .hook = f34_RndVLines_hook,
    },
    {
        .id = 5, KV_EVAL(f34_OLinesMaze),
        .handler = f34_family_handler, .name = " L Maze",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 16.0, 2.0}},
        .hook = f34_OMaze_hook,
    },
    {
        .id = 6, KV_EVAL(f34_litLedround),
        .handler = f34_family_handler, .name = " z LED Array",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {"Style ", 0.0, 1.0, 0.5}, {kFreqString, 0.0, 16.0, 4.0}},
        .hook = f34_litLedround_hook,
    },
    {
        .id = 7, KV_EVAL(f34_mondrian),
        .handler = f34_family_handler, .name = " Mondrian ",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 16.0, 4.0}},
        .hook = f34_mondrian_hook,
    },
    {
        .id = 8, KV_EVAL(f34_zmultifractal),
        .handler = f34_family_handler, .name = " z Multifractal",
        .params = {{kAmpString, 0, 8, 4}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 8, 1}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f34_zmultifractal_hook,
    },
    {
        .id = 9, KV_EVAL(f34_zgreenbushes),
        .handler = f34_family_handler, .name = " z Green Bushes",
        .params = {{kAmpString, 0, 8, 1}, {kAmountString, 0, 1, 0.5}, {kFreqString, 0, 8, 2}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f34_zgreenbushes_hook,
    },
    {
        .id = 10, KV_EVAL(f34_zfiberrock),
        .handler = f34_family_handler, .name = " z Sulfur Fiberrock",
        .params = {{kAmpString, 0, 4, 1}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 8, 2}},
        .defaults = {.rareMutation = true},
        .hook = f34_zfiberrock_hook,
    },
    {
        .id = 11, KV_EVAL(f34_zgrainrock),
        .handler = f34_family_handler, .name = " z Granular rock",
        .params = {{kAmpString, 0, 4, 1}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 8, 2}},
        .defaults = {.rareMutation = true},
        .hook = f34_zgrainrock_hook,
    },
    {
        .id = 12, KV_EVAL(f34_colorpatches),
        .handler = f34_family_handler, .name = " 3D Color Patchwork",
        .params = {{kAmpString, 0, 8, 2}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 8, 2}},
        .defaults = {.rareMutation = true},
        .hook = f34_colorpatches_hook,
    },
    {
        .id = 13, KV_EVAL(f34_packedzBlend),
        .handler = f34_family_handler, .name = " Packed z Blend ",
        .params = {{"Feather ", 0.0, 4.0, 0.1}, {kOffsetString, -2.0, 2.0, 0.0}},
        .defaults = {.inputKind = 1},
        .hook = f34_packedzBlend_hook,
        .facts = kFactPackedInput,
    },
    {
        .id = 14, KV_EVAL(f34_packedzMax),
        .handler = f34_family_handler, .name = " Packed z Max",
        .params = {{"z level ", -2.0, 2.0, 0.0}, {"Feather % ", 0.0, 1.0, 0.0}},
        .defaults = {.inputKind = 1},
        .hook = f34_packedzMax_hook,
        .facts = kFactPackedInput,
    },
    {
        .id = 15, KV_EVAL(f34_packedlerp),
        .handler = f34_family_handler, .name = " Packed Crossfade",
        .params = {{"Interpolate AB ", 0.0, 1.0, 0.5}, {"Interpolate C ", 0.0, 1.0, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 16, KV_EVAL(f34_packedmax),
        .handler = f34_family_handler, .name = " Packed Max",
        .params = {{"Level in1:in2 balance ", -1.0, 1.0, 0.0}, {"Level in3 ", -2.0, 2.0, 0.0}, {"Feather % ", 0.0, 1.0, 0.5}},
        .defaults = {.inputKind = 1},
        .hook = f34_packedmax_hook,
        .facts = kFactPackedInput,
    },
    {
        .id = 17, KV_EVAL(f34_packedacomp),
        .handler = f34_family_handler, .name = " Packed Alpha Compose",
        .params = {{"Feather A & B ", 0.0, 2.0, 1.0}, {"Feather C  ", 0.0, 2.0, 1.0}, {"Background Color ", 0.0, 1.0, 0.28}},
        .defaults = {.inputKind = 1},
        .hook = f34_packedacomp_hook,
        .facts = kFactPackedInput,
    },
    {
        .id = 18, KV_EVAL(f34_OMaze),
        .handler = f34_family_handler, .name = " O Maze",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 16.0, 2.0}},
        .hook = f34_OMaze_hook,
    },
    {
        .id = 19, KV_EVAL(f34_multifractal),
        .handler = f34_family_handler, .name = " 3D MultiFractal noise ",
        .params = {{kAmpString, 0, 16, 4}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 8, 1}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f34_multifractal_hook,
    },
    {
        .id = 20, KV_EVAL(f34_paintstrokes),
        .handler = f34_family_handler, .name = " z Paint strokes",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 16.0, 2.0}},
        .hook = f34_paintstrokes_hook,
    },
    {
        .id = 21, KV_EVAL(f34_litLedsquare),
        .handler = f34_family_handler, .name = " z Square LEDs",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 16.0, 2.0}},
        .hook = f34_litLedsquare_hook,
    },
    {
        .id = 22, KV_EVAL(f34_citylights),
        .handler = f34_family_handler, .name = " z matrix lights ",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 16.0, 4.0}},
        .hook = f34_citylights_hook,
    },
    {
        .id = 23, KV_EVAL(f34_linesNetwork),
        .handler = f34_family_handler, .name = " z Line network",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 8.0, 1.0}},
        .hook = f34_linesNetwork_hook,
    },
    {
        .id = 24, KV_EVAL(f34_zdisktiles),
        .handler = f34_family_handler, .name = " z Disk Tiles",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.444}, {kFreqString, 0.0, 16.0, 2.0}},
        .hook = f34_zdisktiles_hook,
    },
    {
        .id = 25, KV_EVAL(f34_zstrokes),
        .handler = f34_family_handler, .name = " z Strokes",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 16.0, 2.0}},
        .hook = f34_zstrokes_hook,
    },
    {
        .id = 26, KV_EVAL(f34_Cmaze),
        .handler = f34_family_handler, .name = " R Maze",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 16.0, 2.0}},
        .hook = f34_Cmaze_hook,
    },
    {
        .id = 27, KV_EVAL(f34_colordots),
        .handler = f34_family_handler, .name = " 3D Color Dots ",
        .params = {{kAmpString, 0.0, 8.0, 2.0}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 16.0, 2.0}},
        .defaults = {.inputKind = 14},
        .hook = f34_colordots_hook,
    },
    {
        .id = 28, KV_EVAL(f34_zicecracks),
        .handler = f34_family_handler, .name = " 3D ice cracks ",
        .params = {{kAmpString, 0, 8, 2}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 8, 1}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f34_zicecracks_hook,
    },
    {
        .id = 29, KV_EVAL(f34_packedmuladd),
        .handler = f34_family_handler, .name = " Packed mul & add",
        .params = {{"A * B level ", 0.0, 1.0, 1.0}, {"Add C level ", 0.0, 1.0, 1.0}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 30, KV_EVAL(f34_granitrocks),
        .handler = f34_family_handler, .name = " 3D granit rocks",
        .params = {{kAmpString, 0, 8, 3}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 8, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f34_granitrocks_hook,
    },
    {
        .id = 31, KV_EVAL(f34_noiseG),
        .handler = f34_family_handler, .name = " 3D Random Rects",
        .params = {{kAmpString, 0, 8, 2}, {kRoughness, 0, 1, 0.25}, {kFreqString, 0, 8, 1}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f34_noiseG_hook,
    },
    {
        .id = 32, KV_EVAL(f34_starfield),
        .handler = f34_family_handler, .name = " 3D Color Star Field",
        .params = {{kAmpString, 0.0, 4.0, 2.0}, {kPhaseString, -32.0, 32.0, 0.0}, {kFreqString, 0.0, 32.0, 2.0}},
        .defaults = {.inputKind = 14},
        .hook = f34_starfield_hook,
    },
    {
        .id = 33, KV_EVAL(f34_lunarrock),
        .handler = f34_family_handler, .name = " 3D Lunar rocks",
        .params = {{kAmpString, -16, 16, 2}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 8, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f34_lunarrock_hook,
    },
    {
        .id = 34, KV_EVAL(f34_voron3d),
        .handler = f34_family_handler, .name = " 3D Cellular",
        .params = {{kAmpString, 0.0, 8.0, 2.0}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 16.0, 2.0}},
        .defaults = {.inputKind = 14},
        .hook = f34_voron3d_hook,
    },
    {
        .id = 35, KV_EVAL(f34_multibubbles),
        .handler = f34_family_handler, .name = " 3D Multi Bubbles",
        .params = {{kAmpString, -8, 8, 4}, {kColorCycle, 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14},
        .hook = f34_multibubbles_hook,
    },
    {
        .id = 36, KV_EVAL(f34_ridgedfractal),
        .handler = f34_family_handler, .name = " 3D Ridged Fractal",
        .params = {{kAmpString, -16, 16, 1}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 8, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f34_ridgedfractal_hook,
    },
    {
        .id = 37, KV_EVAL(f34_greenmarble),
        .handler = f34_family_handler, .name = " 3D Green Marble",
        .params = {{kAmpString, -16, 16, 1}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 8, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f34_greenmarble_hook,
    },
    {
        .id = 38, KV_EVAL(f34_PolyB),
        .handler = f34_family_handler, .name = " z Random Polygons",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 16.0, 2.0}},
        .hook = f34_PolyB_hook,
    },
    {
        .id = 39, KV_EVAL(f34_gaussian),
        .handler = f34_family_handler, .name = " Gaussian Dot ",
        .params = {{kAmpString, 0.0, 8.0, 2.0}, {kRadiusString, 0.0, 24.0, 4.0}, {kColorCycle, 0.0, 1.0, 0.5}},
        .hook = f34_gaussian_hook,
    },
    {
        .id = 40, KV_EVAL(f34_fractalbubbles),
        .handler = f34_family_handler, .name = " 3D Lava Bubbles",
        .params = {{kAmpString, 0, 8, 4}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 8, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f34_fractalbubbles_hook,
    },
    {
        .id = 41, KV_EVAL(f34_facetrocks),
        .handler = f34_family_handler, .name = " 3D Facet Rocks",
        .params = {{kAmpString, 0, 8, 1}, {kRoughness, 0, 1, 0.25}, {kFreqString, 0, 8, 1}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f34_facetrocks_hook,
    },
    {
        .id = 42, KV_EVAL(f34_packedaddmul),
        .handler = f34_family_handler, .name = " Packed add & mul",
        .params = {{"Add B level ", 0.0, 1.0, 1.0}, {"Mul C level ", 0.0, 1.0, 1.0}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 43, KV_EVAL(f34_Silexnoise),
        .handler = f34_family_handler, .name = " 3D Fractal Silex noise",
        .params = {{kAmpString, -16, 16, 4}, {kRoughness, 0, 1, 0.25}, {kFreqString, 0, 8, 1}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f34_Silexnoise_hook,
    },
    {
        .id = 44, KV_EVAL(f34_Technoid),
        .handler = f34_family_handler, .name = " z R-patchwork",
        .params = {{kAmpString, 0.0, 1.0, 0.25}, {"Sharpness % ", 0.0, 1.0, 0.25}, {kFreqString, 0.0, 8.0, 1.0}},
        .defaults = {.optionKind = kFrequencyModes},
        .hook = f34_Technoid_hook,
    },
    {
        .id = 45, KV_EVAL(f34_futurB),
        .handler = f34_family_handler, .name = " 3D fractured rocks ",
        .params = {{kAmpString, 0, 8, 2}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 8, 1}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f34_futurB_hook,
    },
    {
        .id = 46, KV_EVAL(f34_memPackzBlend),
        .handler = f34_family_handler, .name = " Memory Packed z Blend ",
        .params = {{"Feather ", 0.0, 4.0, 0.1}, {kOffsetString, -2.0, 2.0, 0.0}},
        .defaults = {.inputKind = 1},
        .hook = f34_packedzBlend_hook,
        .facts = kFactLoopEnd,
    },
    {
        .id = 47, KV_EVAL_HANDLER(f34_packedRndMix, f33_packedRndMix_handler), .name = " Packed random Mix",
        .params = {{kAmountString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .hook = f33_packedRndMix_hook,
        .facts = kFactPackedInput,
    },
    {
        .id = 48, KV_EVAL_HANDLER(f34_packedMIN, f24_packedMIN_handler), .name = " Packed Alpha Min",
        .facts = kFactPackedInput,
    },
    {
        .id = 49, KV_EVAL(f34_procTechNoises),
        .handler = f34_family_handler, .name = " 3D Tech Noise #",
        // p1 = trunc(29a), a whole mode named by the hook from its string list.
        .params = {{"", 0.0, 29.0, 4.0, true}, {kColorCycle, 0.0, 1.0, 0.25}, {kFreqString, 0.0, 64.0, 2.0}},
        .defaults = {.inputKind = 14, .outputKind = 16, .optionKind = 5, .modeListKind = 1, .rangeClass = {4, 0, 0}},
        .hook = f34_procTechNoises_hook,
    },
    {
        .id = 50, KV_EVAL(f34_procWalls),
        .handler = f34_family_handler, .name = " 3D Walls & Concrete #",
        // p1 = trunc(15a), a whole mode named by the hook from its string list.
        .params = {{"", 0.0, 15.0, 4.0, true}, {kColorCycle, 0.0, 1.0, 0.045}, {kFreqString, 0.0, 32.0, 2.0}},
        .defaults = {.inputKind = 14, .outputKind = 16, .modeListKind = 1, .rangeClass = {4, 0, 0}},
        .hook = f34_procWalls_hook,
    },
    {
        .id = 51, KV_EVAL(f34_Jitter),
        .handler = f34_family_handler, .name = " Jitter Tile xz #",
        .params = {{"Scale ", 1, 1024, 2 * kPi}, {"Jitter % ", 0, 1, 0.5}, {"Clip radius % ", 0, 1, 0}},
        .defaults = {.inputKind = 14, .optionKind = 1},
        .hook = f34_Jitter_hook,
    },
    {
        .id = 52, KV_EVAL(f34_iterator),
        .handler = f34_family_handler, .name = " 3D Looper",
        .params = {{"Iterations ", 0.0, 128.0, 0.0, true}, {"Count Multiplier ", 0.0, 4.0, 1.0}},
        .defaults = {.inputKind = 14, .outputKind = 16},
        .hook = f34_iterator_hook,
        .facts = kFactLoopStarter | kFactMutationKeepsP1,
    },
    {
        .id = 53, KV_EVAL(f34_leaves),
        .handler = f34_family_handler, .name = " 3D leaves #",
        .params = {{" Period / scale ", 0, 1, 0.5}, {" Bending amount ", 0, 1, 45}, {" Shape ", 0, 1, 0}},
        .defaults = {.inputKind = 14, .optionKind = 1, .modeListKind = 2, .componentFlag = 0},
        .hook = f34_leaves_hook,
    },
    {
        .id = 54, KV_EVAL(f34_JitterGrass),
        .handler = f34_family_handler, .name = " Color Grass field #",
        .params = {{"Modulation scale % ", 0, 1, 0.5}, {"Modulation amount % ", 0, 1, 0.5}, {"Contrast % ", 0, 1, 0.25}},
        .defaults = {.inputKind = 14, .optionKind = 1},
        .hook = f34_JitterGrass_hook,
    },
};

// The holder: Recursion is a whole number 0..32 (trunc(32b)).
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f34_recurtree),
    .handler = f34_family_handler, .name = " Compiled tree",
    .params = {{"Blend ", 0.0, 1.0, 1.0}, {kRecurseString, 0.0, 32.0, 0.0, true}},
    .hook = f34_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// The separator travels in the same bytes as the component ids, so its value has to stay outside
// the ids in use, now 0 to 54. An id equal to it could not be told from a line in the menu.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// Every id from 0 to 54 stands here exactly once, and eight separators bring the 55 ids to 63
// entries. A new row in kRows therefore needs its id added here and the array bound raised with
// it. Taken three at a time the entries make 21 triples, and from the eleventh to the twentieth
// the third place holds the packed components: 13, 14, 47, 15, 29, 42, 16, 48, 17 and 46.
// Inserting a single entry moves all the later ones by one place within their triples, so add or
// remove entries with that grouping in mind.
const uint8_t gMap_3in4out[63] = {
    0, 24, 19, 1, 20, 36, 2, 25, 43, 3, 23, 12, 39, 44, 31, kSep, kSep, 33, 4, 34, 41, 7, 35, 30, 38, 40,
    45, 5, 37, kSep, 18, 27, 13, 26, 32, 14, 22, 28, 47, 6, kSep, 15, 21, 8, 29, 51, 10, 42, kSep, 11, 16,
    49, 9, 48, 50, kSep, 17, kSep, 53, 46, 52, 54, kSep,
};
// The count comes from the array itself and includes the separators, so it is 63 and not the 55 of
// the family's idCount. The menu only points at gMap_3in4out, which has static storage and so
// outlives any reader.
const MenuTable kMenu_3in4out = {gMap_3in4out, static_cast<int16_t>(std::size(gMap_3in4out))};

// Ties rows, holder and menu into the one object the handler passes on. idCount is written by hand
// while rowCount is measured, so adding a row means raising idCount too: the last id is 54, hence
// 55. The holder has its own id, kHolderId, and is reached by its own pointer, so it counts in
// neither number. The default id 7 is the f34_mondrian row. constinit makes the compiler reject
// any initialiser that needs run-time work, so the table is already filled when dynamic
// initialisation of other files starts, and family_shape has to remain usable in constant
// expressions.
constinit const FamilyTable kF34Family = {
    .shape = family_shape(kF34),
    .idCount = 55, .defaultId = 7, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_3in4out,
};

// One handler serves the holder and all the rows but 4, 47 and 48. Its arguments carry no
// component id, so the component has to be found through the node, with kF34Family supplying the
// data for it. The rows store this function's address and the function refers to the table built
// from those rows; the circle closes because the header declares the handler before kRows is
// defined. Behaviour that belongs to a single component goes in the hook of its row, since a
// special case put here would be run for every component that shares the handler.
void f34_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    // The message and the three pointers go through unchanged, so this function keeps no state of
    // its own between calls.
    AnswerForFamily(kF34Family, node, message, a, b, c);
}
