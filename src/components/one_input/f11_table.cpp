// Component table of family f11 (one input, one output).

// How a built component reads in its family table (" Sin x", id 1 below,
// commented). Every field has a default, so a row names only what it needs:
//
//   {
//       .id = 1,
//       .evalName = "f11_Sine",             // the evaluation function, by its own name,
//       .eval = f11_Sine,                   // and the function itself
//       .handlerName = "f11_Sine_handler",  // the name the handler is known by
//       .handler = f11_family_handler,      // the family's generic handler answers from this row
//       .name = " Sin x",                   // display name, the leading blank kept exactly
//       .params = {
//           // label, slider 0 gives lo, slider 1 gives hi, default (, integer: truncated)
//           {kFreqString.c_str(), -8.0, 8.0, 1.0},
//           {kPhaseString.c_str(), -4 * kPi, 4 * kPi, 0.0},
//           {kAmpString.c_str(), 0.0, 16.0, kPi / 2},
//       },                                  // a parameter left out has a null label: absent, −1
//       .defaults = {},                     // message 6's writes besides the parameters (kinds, option bytes)
//       .hook = f11_Sine_hook,              // what the row cannot say: message 9 scales old frequencies by π
//   },
//
// A row whose code is not there yet is a stub_row: same names, a neutral
// evaluation, three unlabelled 0..1 parameters. Replacing it with the built
// row is all a component needs. Rows stay in id order: lookups bisect.

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/one_input/f11_components.h"
#include "components/shared/option_scaling.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

constexpr ComponentRow kRows[] = {
    {
        .id = 0, .evalName = "f11_affine", .eval = f11_affine, .handlerName = "f11_affine_handler",
        .handler = f11_family_handler, .name = " Ax+B",
        // Scaling's slider range here is option mode 0's; the hook maps the other modes.
        .params = {{"Scaling ", -16.0, 16.0, 1.0}, {kOffsetString.c_str(), -32.0, 32.0, 0.0}},
        .defaults = {.optionKind = kOptionModes, .optionMode = 0},
        .hook = f11_affine_hook,
        .facts = kFactKeyframeFree1 | kFactPassesPacking,
    },
    {
        .id = 1, .evalName = "f11_Sine", .eval = f11_Sine, .handlerName = "f11_Sine_handler",
        .handler = f11_family_handler, .name = " Sin x",
        .params = {{kFreqString.c_str(), -8.0, 8.0, 1.0},
                   {kPhaseString.c_str(), -4 * kPi, 4 * kPi, 0.0},
                   {kAmpString.c_str(), 0.0, 16.0, kPi / 2}},
        .hook = f11_Sine_hook,
    },
    {
        .id = 2, .evalName = "f11_power", .eval = f11_power, .handlerName = "f11_power_handler",
        .handler = f11_family_handler, .name = " x power A",
        .params = {{"Power ", 0.125, 16.0, 1.0}, {kScaleString.c_str(), 0.00390625, 4.0, 1.0}},
        .hook = f11_power_hook,
    },
    {
        .id = 3, .evalName = "f11_inverse", .eval = f11_inverse, .handlerName = "f11_inverse_handler",
        .handler = f11_family_handler, .name = " A - x",
        .params = {{"Level ", 0.0, 16.0, 1.0}},
    },
    {
        .id = 4, .evalName = "f11_xplusASine", .eval = f11_xplusASine, .handlerName = "f11_xplusASine_handler",
        .handler = f11_family_handler, .name = " x + A sin Bx",
        .params = {{kAmpString.c_str(), 0.0, 2.0, 1.5}, {kFreqString.c_str(), -2.0, 4.0, kPi}},
    },
    stub_row(5, "f11_random", "f11_random_handler", f11_family_handler),
    {
        .id = 6, .evalName = "f11_abs", .eval = f11_abs, .handlerName = "f11_abs_handler",
        .handler = f11_family_handler, .name = " Abs x",
    },
    {
        .id = 7, .evalName = "f11_powerSin", .eval = f11_powerSin, .handlerName = "f11_powerSin_handler",
        .handler = f11_family_handler, .name = " Power sin",
        .params = {{kFreqString.c_str(), 0.0, 4.0, 2.0},
                   {kPhaseString.c_str(), -4 * kPi, 4 * kPi, 1.0},
                   {"Power ", 0.0, 4.0, 1.0}},
        .hook = f11_powerSin_hook,
    },
    {
        .id = 8, .evalName = "f11_gauss", .eval = f11_gauss, .handlerName = "f11_gauss_handler",
        .handler = f11_family_handler, .name = " Gaussian ",
        // The same Scale range in every option mode.
        .params = {{kScaleString.c_str(), 0.0001, 128.0, 1.0},
                   {kPhaseString.c_str(), -4 * kPi, 4 * kPi, 0.0},
                   {kAmpString.c_str(), 0.0, 8.0, kPi}},
        .hook = f11_gauss_hook,
    },
    {
        .id = 9, .evalName = "f11_sawWave", .eval = f11_sawWave, .handlerName = "f11_sawWave_handler",
        .handler = f11_family_handler, .name = " Saw wave",
        .params = {{kFreqString.c_str(), -8.0, 8.0, 1.0},
                   {kPhaseString.c_str(), -4 * kPi, 4 * kPi, 0.0},
                   {kAmpString.c_str(), 0.0, 16.0, kPi / 2}},
        .hook = f11_sawWave_hook,
    },
    {
        .id = 10, .evalName = "f11_clip", .eval = f11_clip, .handlerName = "f11_clip_handler",
        .handler = f11_family_handler, .name = " Clip",
        .params = {{"Contrast ", 0.125, 8.0, 1.0}, {kOffsetString.c_str(), -8.0, 8.0, 0.0}, {"Cutoff ", 0.25, 16.0, 4.0}},
    },
    {
        .id = 11, .evalName = "f11_div", .eval = f11_div, .handlerName = "f11_div_handler",
        .handler = f11_family_handler, .name = " A/x",
        .params = {{kAmpString.c_str(), -4.0, 4.0, 1.0}},
    },
    {
        .id = 12, .evalName = "f11_inversegauss", .eval = f11_inversegauss, .handlerName = "f11_inversegauss_handler",
        .handler = f11_family_handler, .name = " A(1-exp(-x))",
        .params = {{kAmpString.c_str(), 0.25, 8.0, 1.0}},
    },
    {
        .id = 13, .evalName = "f11_log", .eval = f11_log, .handlerName = "f11_log_handler",
        .handler = f11_family_handler, .name = " C Log (Cx+B)",
        .params = {{kAmountString.c_str(), 0.0, 1.0, 1.0}, {"Offset B ", 0.0, kE, 1.0}, {"Scale C ", 0.5, 4.0, 1.0}},
        .hook = f11_log_hook,
    },
    {
        .id = 14, .evalName = "f11_div2", .eval = f11_div2, .handlerName = "f11_div2_handler",
        .handler = f11_family_handler, .name = " A/(xx+A-1)",
        .params = {{kAmpString.c_str(), 1.05, 2.0, 1.25}},
    },
    stub_row(15, "f11_Bump", "f11_Bump_handler", f11_family_handler),
    {
        .id = 16, .evalName = "f11_EnvSine", .eval = f11_EnvSine, .handlerName = "f11_EnvSine_handler",
        .handler = f11_family_handler, .name = " x(Sin x)",
        .params = {{kFreqString.c_str(), 0.125, 4.0, 2.0},
                   {kPhaseString.c_str(), -2 * kPi, 2 * kPi, 0.0},
                   {kAmpString.c_str(), 0.25, 4.0, 1.0}},
        .hook = f11_pi_frequency_hook,
    },
    {
        .id = 17, .evalName = "f11_cubicClip", .eval = f11_cubicClip, .handlerName = "f11_cubicClip_handler",
        .handler = f11_family_handler, .name = " Cubic Clip",
        .params = {{kAmpString.c_str(), 1.0, 16.0, 2.0}, {kOffsetString.c_str(), -0.5, 1.5, 0.0}},
        .hook = f11_cubicClip_hook,
    },
    {
        .id = 18, .evalName = "f11_sphere", .eval = f11_sphere, .handlerName = "f11_sphere_handler",
        .handler = f11_family_handler, .name = " Sphere",
        .params = {{kRadiusString.c_str(), 0.125, 2 * kPi, 1.0}},
    },
    {
        .id = 19, .evalName = "f11_Apwrx", .eval = f11_Apwrx, .handlerName = "f11_Apwrx_handler",
        .handler = f11_family_handler, .name = " Exp : B(A power X)",
        .params = {{" A ", 0.0625, 4.0, 1.2}, {kAmpString.c_str(), 0.0625, 2.0, 1.0}},
    },
    {
        .id = 20, .evalName = "f11_offset", .eval = f11_offset, .handlerName = "f11_offset_handler",
        .handler = f11_family_handler, .name = " x+A",
        .params = {{kOffsetString.c_str(), -64.0, 64.0, 0.0}},
        .facts = kFactKeyframeUnlimited | kFactShiftsSelectedAxis,
    },
    {
        .id = 21, .evalName = "f11_powerStep", .eval = f11_powerStep, .handlerName = "f11_powerStep_handler",
        .handler = f11_family_handler, .name = " Power slope",
        .params = {{kSizeString.c_str(), 0.25, 8.0, 4.0}, {kPhaseString.c_str(), -32.0, 32.0, -1.0}, {"Power ", 0.125, 16.0, 8.0}},
        .hook = f11_powerStep_hook,
    },
    {
        .id = 22, .evalName = "f11_iabs", .eval = f11_iabs, .handlerName = "f11_iabs_handler",
        .handler = f11_family_handler, .name = " A - Abs(x)",
        .params = {{kSizeString.c_str(), 1.0, 4.0, 2.0}, {kOffsetString.c_str(), -8.0, 8.0, 0.0}},
        .hook = f11_iabs_hook,
    },
    {
        .id = 23, .evalName = "f11_floor", .eval = f11_floor, .handlerName = "f11_floor_handler",
        .handler = f11_family_handler, .name = " Floor",
        .params = {{"Floor level ", -32.0, 0.0, 0.0}, {"Roof level ", 0.0, 64.0, 8.0}},
    },
    {
        .id = 24, .evalName = "f11_sabs", .eval = f11_sabs, .handlerName = "f11_sabs_handler",
        .handler = f11_family_handler, .name = " Smooth Abs x",
        .params = {{kAmountString.c_str(), 0.125, 2.0, 1.0}},
        .hook = f11_sabs_hook,
    },
    stub_row(25, "f11_randomize", "f11_randomize_handler", f11_family_handler),
    stub_row(26, "f11_gradient", "f11_gradient_handler", f11_family_handler),
    stub_row(27, "f11_infgate", "f11_infgate_handler", f11_family_handler),
    with_facts(stub_row(28, "f11_rcounter", "f11_rcounter_handler", f11_family_handler), kFactLoopStarterOutside | kFactNoRandomMotion),
    with_facts(stub_row(29, "f11_memmax", "f11_memmax_handler", f11_family_handler), kFactLoopEnd),
    with_facts(stub_row(30, "f11_memadd", "f11_memadd_handler", f11_family_handler), kFactLoopEnd),
    {
        .id = 31, .evalName = "f11_ArchWave", .eval = f11_ArchWave, .handlerName = "f11_ArchWave_handler",
        .handler = f11_family_handler, .name = " U wave",
        .params = {{kFreqString.c_str(), 0.0, 8.0, 1.0},
                   {kPhaseString.c_str(), -4 * kPi, 4 * kPi, 0.0},
                   {kAmpString.c_str(), 0.0, 4.0, kPi / 2}},
        .hook = f11_pi_frequency_hook,
    },
    stub_row(32, "f11_quantize", "f11_quantize_handler", f11_family_handler),
    {
        .id = 33, .evalName = "f11_sinc", .eval = f11_sinc, .handlerName = "f11_sinc_handler",
        .handler = f11_family_handler, .name = " Sin(Bx)/sin(x)",
        .params = {{kFreqString.c_str(), 0.0, 8.0, 1.0},
                   {"Harmonics ", 0.0, 16.0, 0.0, true},
                   {kAmpString.c_str(), 0.0, 2.0, kPi / 2}},
        .hook = f11_sinc_hook,
    },
    {
        .id = 34, .evalName = "f11_plateau", .eval = f11_plateau, .handlerName = "f11_plateau_handler",
        .handler = f11_family_handler, .name = " Plateau ",
        .params = {{"Slope ", 0.0625, 8.0, 4.0}, {kSizeString.c_str(), -4.0, 20.0, 4.0}, {kAmpString.c_str(), -8.0, 8.0, 4.0}},
    },
    stub_row(35, "f11_fractalnoise", "f11_fractalnoise_handler", f11_family_handler),
    {
        .id = 36, .evalName = "f11_grains", .eval = f11_grains, .handlerName = "f11_grains_handler",
        .handler = f11_family_handler, .name = " Grains",
        .params = {{kFreqString.c_str(), 0.0, 8.0, 4 / kPi}, {kSizeString.c_str(), 0.0, 1.0, 0.5}, {kAmpString.c_str(), 0.0, 16.0, 2.0}},
        .hook = f11_grains_hook,
    },
    stub_row(37, "f11_periodRnd", "f11_periodRnd_handler", f11_family_handler),
    {
        .id = 38, .evalName = "f11_tile", .eval = f11_tile, .handlerName = "f11_tile_handler",
        .handler = f11_family_handler, .name = " Tile wave",
        .params = {{kFreqString.c_str(), 0.0, 8.0, 1.0},
                   {kPhaseString.c_str(), -4 * kPi, 4 * kPi, 0.0},
                   {kAmpString.c_str(), 0.0, 16.0, kPi / 2}},
        .hook = f11_tile_hook,
    },
    {
        .id = 39, .evalName = "f11_split_stretch", .eval = f11_split_stretch, .handlerName = "f11_split_stretch_handler",
        .handler = f11_family_handler, .name = " Split & stretch",
        .params = {{kAmountString.c_str(), 0.0, 16.0, 2.0}, {kOffsetString.c_str(), -4 * kPi, 4 * kPi, 0.0}, {"Smooth ", 0.0, 1.0, 0.5}},
        .hook = f11_split_stretch_hook,
    },
    with_facts(stub_row(40, "f11_memmin", "f11_memmin_handler", f11_family_handler), kFactLoopEnd),
    stub_row(41, "f11_discretRandom", "f11_discretRandom_handler", f11_family_handler),
    {
        .id = 42, .evalName = "f11_contrast", .eval = f11_contrast, .handlerName = "f11_contrast_handler",
        .handler = f11_family_handler, .name = " Contrast",
        .params = {{"Contrast amount ", -1.0, 1.0, 0.5}, {kOffsetString.c_str(), -4.0, 4.0, 0.0}},
        .hook = f11_contrast_hook,
    },
    {
        .id = 43, .evalName = "f11_slidemirror", .eval = f11_slidemirror, .handlerName = "f11_slidemirror_handler",
        .handler = f11_family_handler, .name = " Mirror",
        .params = {{"Scaling ", 0.0, 4.0, 1.0}, {kOffsetString.c_str(), -32.0, 32.0, 1.0}, {"Smoothing ", 0.0, 1.0, 0.0}},
        .hook = f11_slidemirror_hook,
    },
    stub_row(44, "f11_multiperlin", "f11_multiperlin_handler", f11_family_handler),
    stub_row(45, "f11_smoothsteps", "f11_smoothsteps_handler", f11_family_handler),
    {
        .id = 46, .evalName = "f11_saw", .eval = f11_saw, .handlerName = "f11_saw_handler",
        .handler = f11_family_handler, .name = " Saw",
        .params = {{"Right Slope ", -64.0, 64.0, 2.0}, {kOffsetString.c_str(), -4.0, 4.0, 0.0}, {kAmpString.c_str(), 0.0, 8.0, 4.0}},
        .hook = f11_saw_hook,
    },
    stub_row(47, "f11_linrandom", "f11_linrandom_handler", f11_family_handler),
    {
        .id = 48, .evalName = "f11_squarefloor", .eval = f11_squarefloor, .handlerName = "f11_squarefloor_handler",
        .handler = f11_family_handler, .name = " x squared",
        .params = {{kAmountString.c_str(), 0.0, 1.0, 1.0}, {kScaleString.c_str(), 1.0, 32.0, 4.0}},
        .hook = f11_squarefloor_hook,
    },
    {
        .id = 49, .evalName = "f11_smoothfloor", .eval = f11_smoothfloor, .handlerName = "f11_smoothfloor_handler",
        .handler = f11_family_handler, .name = " Smooth floor",
        .params = {{"Floor level ", -32.0, 32.0, 0.0}, {"Roof level ", 0.0, 64.0, 2.0}, {"Smoothness ", 0.0, 4.0, 0.125}},
        .hook = f11_smoothfloor_hook,
    },
    with_facts(stub_row(50, "f11_memdif", "f11_memdif_handler", f11_family_handler), kFactLoopEnd),
    stub_row(51, "f11_slope", "f11_slope_handler", f11_family_handler),
    {
        .id = 52, .evalName = "f11_modulo", .eval = f11_modulo, .handlerName = "f11_modulo_handler",
        .handler = f11_family_handler, .name = " Modulo ",
        .params = {{"Period ", 0.0, 32.0, 2 * kPi}, {kPhaseString.c_str(), -8.0, 8.0, 0.0}, {kAmpString.c_str(), 0.0, 16.0, 1.0}},
        .hook = f11_modulo_hook,
    },
    {
        .id = 53, .evalName = "f11_semitonesSeq", .eval = f11_semitonesSeq, .handlerName = "f11_semitonesSeq_handler",
        .handler = f11_family_handler, .name = " Semitones Seq ",
        .params = {{"Loops ", 2.0, 32.0, 4.0, true}, {kPhaseString.c_str(), 0.0, 64.0, 32.0}, {kAmpString.c_str(), 0.0, 8.0, 1.0}},
        .hook = f11_semitonesSeq_hook,
    },
    with_facts(stub_row(54, "f11_memfractadd", "f11_memfractadd_handler", f11_family_handler), kFactLoopEnd),
    {
        .id = 55, .evalName = "f11_Mathutils", .eval = f11_Mathutils, .handlerName = "f11_Mathutils_handler",
        .handler = f11_family_handler, .name = " Math tools #",
        // The label is the operation's name, from string list 1101 (the hook).
        .params = {{"", 0.0, 16.0, 0.5, true}},
        .defaults = {.modeListKind = 1, .rangeClass = {4}},
        .hook = f11_Mathutils_hook,
    },
    stub_row(56, "f11_techWave", "f11_techWave_handler", f11_family_handler),
    stub_row(57, "f11_Vsteps", "f11_Vsteps_handler", f11_family_handler),
    {
        .id = 58, .evalName = "f11_Constant", .eval = f11_Constant, .handlerName = "f11_Constant_handler",
        .handler = f11_family_handler, .name = " Set Constant",
        .params = {{"Set constant ", -16.0, 16.0, 1.0}},
        .defaults = {.optionKind = kOptionModes, .optionMode = 0},
        .hook = f11_Constant_hook,
    },
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f11_recurtree", "f11_recurtree_handler", f11_family_handler);

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_1in1out[63] = {
    58, 1, 36, 55, 7, 41, 0, 38, 47, 20, 52, 5, 3, 9, 37, 6, 31, 44, 22, 4, 35, 43, 16, 25, 24, 33,
    kSep, 8, 56, 15, 34, kSep, 26, 2, 32, 51, 21, 45, kSep, 19, 57, 28, 13, 18, 27, 12, 17, kSep, 48, 10, 30,
    11, 23, 54, 14, 49, 29, 46, 42, 40, 39, 53, 50,
};
const MenuTable kMenu_1in1out = {gMap_1in1out, static_cast<int16_t>(std::size(gMap_1in1out))};

constinit const FamilyTable kF11Family = {
    .shape = family_shape(kF11),
    .idCount = 59, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_1in1out,
};

void f11_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF11Family, node, message, a, b, c);
}
