// Component table of family f11 (one input, one output).

// How a built component reads in its family table (" Sin x", id 1 below,
// commented). Every field has a default, so a row names only what it needs:
//
//   {
//       .id = 1,
//       KV_EVAL(f11_Sine),                  // the evaluation function, once: its name "f11_Sine", the
//                                           // function, and the handler name "f11_Sine_handler"
//       .handler = f11_family_handler,      // the family's generic handler answers from this row
//       .name = " Sin x",                   // display name, the leading blank kept exactly
//       .params = {
//           // label, slider 0 gives lo, slider 1 gives hi, default (, integer: truncated)
//           {kFreqString, -8.0, 8.0, 1.0},  // shared labels (engine/core/shared_labels.h) as they are
//           {kPhaseString, -4 * kPi, 4 * kPi, 0.0},
//           {kAmpString, 0.0, 16.0, kPi / 2},
//       },                                  // a parameter left out has a null label: absent, −1
//       .defaults = {},                     // message 6's writes besides the parameters (kinds, option bytes)
//       .hook = f11_Sine_hook,              // what the row cannot say: message 9 scales old frequencies by π
//   },
//
// A component whose handler has a name of its own writes
// KV_EVAL_HANDLER(f13_randomcolor, f1n_randomcolor_handler) instead of
// KV_EVAL and .handler.
//
// A row whose code is not there yet is a stub: KV_STUB(5, f11_random,
// f11_family_handler, " Random") has the same names and the display name, a
// neutral evaluation and three unlabelled 0..1 parameters. Replacing it with
// the built row is all a component needs. Rows stay in id order: lookups
// bisect.

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/one_input/f11_components.h"
#include "components/one_input/one_input_holders.h"
#include "components/shared/option_scaling.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "platform/math_constants.h"

namespace {

// Upper end of the Offset B slider in the " C Log (Cx+B)" row, id 13, whose slider runs from 0 to
// e and starts at 1. It has to be a compile-time constant because kRows is constexpr and takes the
// value straight into its initialiser.
constexpr double kE = 2.718281828459045;

// The order of a row's params is a contract with its code, which reads them by position: "
// Quantize" takes params[0] as frequency, [1] as amount and [2] as smoothing, while " Smooth
// Steps" has its frequency in [2]. Reordering a row without its functions swaps meanings silently.
// Integer ranges must also match the mode lists they index. " Tech Waves #" spans 0 to 26 for nine
// pulses times three sharpnesses: mode 13 gives 13 / 3 = 4, TW_pulsSP, and 13 % 3 = 1, sharpness
// 4. " Variable Steps #" spans 0 to 7 for the eight entries of kStepStyles.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f11_affine),
        .handler = f11_family_handler, .name = " Ax+B",
        // Scaling's slider range here is option mode 0's; the hook maps the other modes.
        .params = {{"Scaling ", -16.0, 16.0, 1.0}, {kOffsetString, -32.0, 32.0, 0.0}},
        .defaults = {.optionKind = kOptionModes, .optionMode = 0},
        .hook = f11_affine_hook,
        .facts = kFactKeyframeFree1 | kFactPassesPacking,
    },
    {
        .id = 1, KV_EVAL(f11_Sine),
        .handler = f11_family_handler, .name = " Sin x",
        .params = {{kFreqString, -8.0, 8.0, 1.0},
                   {kPhaseString, -4 * kPi, 4 * kPi, 0.0},
                   {kAmpString, 0.0, 16.0, kPi / 2}},
        .hook = f11_Sine_hook,
    },
    {
        .id = 2, KV_EVAL(f11_power),
        .handler = f11_family_handler, .name = " x power A",
        .params = {{"Power ", 0.125, 16.0, 1.0}, {kScaleString, 0.00390625, 4.0, 1.0}},
        .hook = f11_power_hook,
    },
    {
        .id = 3, KV_EVAL(f11_inverse),
        .handler = f11_family_handler, .name = " A - x",
        .params = {{"Level ", 0.0, 16.0, 1.0}},
    },
    {
        .id = 4, KV_EVAL(f11_xplusASine),
        .handler = f11_family_handler, .name = " x + A sin Bx",
        .params = {{kAmpString, 0.0, 2.0, 1.5}, {kFreqString, -2.0, 4.0, kPi}},
    },
    {
        .id = 5, KV_EVAL(f11_random),
        .handler = f11_family_handler, .name = " Random",
        .params = {{kAmpString, -8.0, 8.0, 1.0}, {kFreqString, 0.0, 16.0, 1.0}, {kPhaseString, -32.0, 32.0, 0.0}},
        .hook = f11_random_hook,
    },
    {
        .id = 6, KV_EVAL(f11_abs),
        .handler = f11_family_handler, .name = " Abs x",
    },
    {
        .id = 7, KV_EVAL(f11_powerSin),
        .handler = f11_family_handler, .name = " Power sin",
        .params = {{kFreqString, 0.0, 4.0, 2.0},
                   {kPhaseString, -4 * kPi, 4 * kPi, 1.0},
                   {"Power ", 0.0, 4.0, 1.0}},
        .hook = f11_powerSin_hook,
    },
    {
        .id = 8, KV_EVAL(f11_gauss),
        .handler = f11_family_handler, .name = " Gaussian ",
        // The same Scale range in every option mode.
        .params = {{kScaleString, 0.0001, 128.0, 1.0},
                   {kPhaseString, -4 * kPi, 4 * kPi, 0.0},
                   {kAmpString, 0.0, 8.0, kPi}},
        .hook = f11_gauss_hook,
    },
    {
        .id = 9, KV_EVAL(f11_sawWave),
        .handler = f11_family_handler, .name = " Saw wave",
        .params = {{kFreqString, -8.0, 8.0, 1.0},
                   {kPhaseString, -4 * kPi, 4 * kPi, 0.0},
                   {kAmpString, 0.0, 16.0, kPi / 2}},
        .hook = f11_sawWave_hook,
    },
    {
        .id = 10, KV_EVAL(f11_clip),
        .handler = f11_family_handler, .name = " Clip",
        .params = {{"Contrast ", 0.125, 8.0, 1.0}, {kOffsetString, -8.0, 8.0, 0.0}, {"Cutoff ", 0.25, 16.0, 4.0}},
    },
    {
        .id = 11, KV_EVAL(f11_div),
        .handler = f11_family_handler, .name = " A/x",
        .params = {{kAmpString, -4.0, 4.0, 1.0}},
    },
    {
        .id = 12, KV_EVAL(f11_inversegauss),
        .handler = f11_family_handler, .name = " A(1-exp(-x))",
        .params = {{kAmpString, 0.25, 8.0, 1.0}},
    },
    {
        .id = 13, KV_EVAL(f11_log),
        .handler = f11_family_handler, .name = " C Log (Cx+B)",
        .params = {{kAmountString, 0.0, 1.0, 1.0}, {"Offset B ", 0.0, kE, 1.0}, {"Scale C ", 0.5, 4.0, 1.0}},
        .hook = f11_log_hook,
    },
    {
        .id = 14, KV_EVAL(f11_div2),
        .handler = f11_family_handler, .name = " A/(xx+A-1)",
        .params = {{kAmpString, 1.05, 2.0, 1.25}},
    },
    {
        .id = 15, KV_EVAL(f11_Bump),
        .handler = f11_family_handler, .name = " Derivative",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kOffsetString, -2.0, 4.0, 0.0}},
        .hook = f11_Bump_hook,
    },
    {
        .id = 16, KV_EVAL(f11_EnvSine),
        .handler = f11_family_handler, .name = " x(Sin x)",
        .params = {{kFreqString, 0.125, 4.0, 2.0},
                   {kPhaseString, -2 * kPi, 2 * kPi, 0.0},
                   {kAmpString, 0.25, 4.0, 1.0}},
        .hook = f11_pi_frequency_hook,
    },
    {
        .id = 17, KV_EVAL(f11_cubicClip),
        .handler = f11_family_handler, .name = " Cubic Clip",
        .params = {{kAmpString, 1.0, 16.0, 2.0}, {kOffsetString, -0.5, 1.5, 0.0}},
        .hook = f11_cubicClip_hook,
    },
    {
        .id = 18, KV_EVAL(f11_sphere),
        .handler = f11_family_handler, .name = " Sphere",
        .params = {{kRadiusString, 0.125, 2 * kPi, 1.0}},
    },
    {
        .id = 19, KV_EVAL(f11_Apwrx),
        .handler = f11_family_handler, .name = " Exp : B(A power X)",
        .params = {{" A ", 0.0625, 4.0, 1.2}, {kAmpString, 0.0625, 2.0, 1.0}},
    },
    {
        .id = 20, KV_EVAL(f11_offset),
        .handler = f11_family_handler, .name = " x+A",
        .params = {{kOffsetString, -64.0, 64.0, 0.0}},
        .facts = kFactKeyframeUnlimited | kFactShiftsSelectedAxis,
    },
    {
        .id = 21, KV_EVAL(f11_powerStep),
        .handler = f11_family_handler, .name = " Power slope",
        .params = {{kSizeString, 0.25, 8.0, 4.0}, {kPhaseString, -32.0, 32.0, -1.0}, {"Power ", 0.125, 16.0, 8.0}},
        .hook = f11_powerStep_hook,
    },
    {
        .id = 22, KV_EVAL(f11_iabs),
        .handler = f11_family_handler, .name = " A - Abs(x)",
        .params = {{kSizeString, 1.0, 4.0, 2.0}, {kOffsetString, -8.0, 8.0, 0.0}},
        .hook = f11_iabs_hook,
    },
    {
        .id = 23, KV_EVAL(f11_floor),
        .handler = f11_family_handler, .name = " Floor",
        .params = {{"Floor level ", -32.0, 0.0, 0.0}, {"Roof level ", 0.0, 64.0, 8.0}},
    },
    {
        .id = 24, KV_EVAL(f11_sabs),
        .handler = f11_family_handler, .name = " Smooth Abs x",
        .params = {{kAmountString, 0.125, 2.0, 1.0}},
        .hook = f11_sabs_hook,
    },
    {
        .id = 25, KV_EVAL(f11_randomize),
        .handler = f11_family_handler, .name = " Randomize",
        .params = {{kAmountString, 0.0, 8.0, 1.0}, {kFreqString, 0.0, 8.0, 1.0}, {kPhaseString, -32.0, 32.0, 0.0}},
        .hook = f11_randomize_hook,
    },
    {
        .id = 26, KV_EVAL(f11_gradient),
        .handler = f11_family_handler, .name = " 2D Derivative",
        .params = {{"Light Direction dx ", -2.0, 2.0, 1.0}, {"Light Direction dy ", -2.0, 2.0, 1.0}, {kOffsetString, -2.0, 4.0, 0.0}},
        .hook = f11_gradient_hook,
    },
    {
        .id = 27, KV_EVAL(f11_infgate),
        .handler = f11_family_handler, .name = " infinity gate/mask",
        .params = {{"Maximum ", 0.0, 100.0, 16.0}, {"Minimum ", -100.0, 2.0, 0.0}, {"Invert mask ", -1.0, 1.0, 0.0, true}},
        .hook = f11_infgate_hook,
    },
    {
        .id = 28, KV_EVAL(f11_rcounter),
        .handler = f11_family_handler, .name = " Iterations",
        .params = {{"Multiplier/Value ", 0.0, 8.0, 1.0}, {"Iterations ", 0.0, 64.0, 0.0, true}},
        // Its sons read it as a uniform input.
        .defaults = {.outputKind = 0},
        .hook = f11_rcounter_hook,
        .facts = kFactLoopStarterOutside | kFactNoRandomMotion,
    },
    {
        .id = 29, KV_EVAL(f11_memmax),
        .handler = f11_family_handler, .name = " Memory Max",
        .facts = kFactLoopEnd,
    },
    {
        .id = 30, KV_EVAL_HANDLER(f11_memadd, f11_memadd_handler),
        .name = " Memory Add",
        .params = {{"Start Value ", -4.0, 2.0, 0.0}, {"Sum Gain ", 0.0, 2.0, 1.0}},
        .hook = f11_memadd_hook,
        .facts = kFactLoopEnd,
    },
    {
        .id = 31, KV_EVAL(f11_ArchWave),
        .handler = f11_family_handler, .name = " U wave",
        .params = {{kFreqString, 0.0, 8.0, 1.0},
                   {kPhaseString, -4 * kPi, 4 * kPi, 0.0},
                   {kAmpString, 0.0, 4.0, kPi / 2}},
        .hook = f11_pi_frequency_hook,
    },
    {
        .id = 32, KV_EVAL(f11_quantize),
        .handler = f11_family_handler, .name = " Quantize",
        .params = {{kFreqString, 0.125, 16.0, 1.0}, {kAmountString, 0.0, 1.0, 1.0}, {"Smoothing ", 0.0, 1.0, 0.0}},
        .hook = f11_quantize_hook,
    },
    {
        .id = 33, KV_EVAL(f11_sinc),
        .handler = f11_family_handler, .name = " Sin(Bx)/sin(x)",
        .params = {{kFreqString, 0.0, 8.0, 1.0},
                   {"Harmonics ", 0.0, 16.0, 0.0, true},
                   {kAmpString, 0.0, 2.0, kPi / 2}},
        .hook = f11_sinc_hook,
    },
    {
        .id = 34, KV_EVAL(f11_plateau),
        .handler = f11_family_handler, .name = " Plateau ",
        .params = {{"Slope ", 0.0625, 8.0, 4.0}, {kSizeString, -4.0, 20.0, 4.0}, {kAmpString, -8.0, 8.0, 4.0}},
    },
    {
        .id = 35, KV_EVAL(f11_fractalnoise),
        .handler = f11_family_handler, .name = " Fractal noise",
        .params = {{kAmpString, -8.0, 8.0, 4.0}, {kFreqString, 0.0, 16.0, 1.0}, {kPhaseString, -32.0, 32.0, 0.0}},
        .defaults = {.rareMutation = true},
        .hook = f11_fractalnoise_hook,
    },
    {
        .id = 36, KV_EVAL(f11_grains),
        .handler = f11_family_handler, .name = " Grains",
        .params = {{kFreqString, 0.0, 8.0, 4 / kPi}, {kSizeString, 0.0, 1.0, 0.5}, {kAmpString, 0.0, 16.0, 2.0}},
        .hook = f11_grains_hook,
    },
    {
        .id = 37, KV_EVAL(f11_periodRnd),
        .handler = f11_family_handler, .name = " Periodic Random",
        .params = {{kFreqString, 0.0, 8.0, 2.0}, {kPhaseString, -32.0, 32.0, 0.0}, {kAmpString, 0.0, 16.0, 4.0}},
        .hook = f11_periodRnd_hook,
    },
    {
        .id = 38, KV_EVAL(f11_tile),
        .handler = f11_family_handler, .name = " Tile wave",
        .params = {{kFreqString, 0.0, 8.0, 1.0},
                   {kPhaseString, -4 * kPi, 4 * kPi, 0.0},
                   {kAmpString, 0.0, 16.0, kPi / 2}},
        .hook = f11_tile_hook,
    },
    {
        .id = 39, KV_EVAL(f11_split_stretch),
        .handler = f11_family_handler, .name = " Split & stretch",
        .params = {{kAmountString, 0.0, 16.0, 2.0}, {kOffsetString, -4 * kPi, 4 * kPi, 0.0}, {"Smooth ", 0.0, 1.0, 0.5}},
        .hook = f11_split_stretch_hook,
    },
    {
        .id = 40, KV_EVAL(f11_memmin),
        .handler = f11_family_handler, .name = " Memory Min",
        .facts = kFactLoopEnd,
    },
    {
        .id = 41, KV_EVAL(f11_discretRandom),
        .handler = f11_family_handler, .name = " Discrete Random",
        .params = {{kAmpString, 0.0, 8.0, 4.0}, {kFreqString, 0.0, 16.0, 1.0}, {kPhaseString, -32.0, 32.0, 0.0}},
        .hook = f11_discretRandom_hook,
    },
    {
        .id = 42, KV_EVAL(f11_contrast),
        .handler = f11_family_handler, .name = " Contrast",
        .params = {{"Contrast amount ", -1.0, 1.0, 0.5}, {kOffsetString, -4.0, 4.0, 0.0}},
        .hook = f11_contrast_hook,
    },
    {
        .id = 43, KV_EVAL(f11_slidemirror),
        .handler = f11_family_handler, .name = " Mirror",
        .params = {{"Scaling ", 0.0, 4.0, 1.0}, {kOffsetString, -32.0, 32.0, 1.0}, {"Smoothing ", 0.0, 1.0, 0.0}},
        .hook = f11_slidemirror_hook,
    },
    {
        .id = 44, KV_EVAL(f11_multiperlin),
        .handler = f11_family_handler, .name = " Multi Perlin noise",
        .params = {{kAmpString, -8.0, 8.0, 4.0}, {"Octaves ", 1.0, 128.0, 4.0}, {kFreqString, 0.0, 32.0, 2.0}},
        // Frequency's slider range is option mode 0's; the hook maps the wavelength mode.
        .defaults = {.optionKind = 2, .optionMode = 0},
        .hook = f11_multiperlin_hook,
    },
    {
        .id = 45, KV_EVAL(f11_smoothsteps),
        .handler = f11_family_handler, .name = " Smooth Steps",
        .params = {{kAmpString, 0.0, 1.0, 0.9}, {"Randomness ", 0.0, 1.0, 1.0}, {kFreqString, 0.0625, 8.0, 1.0}},
        .hook = f11_smoothsteps_hook,
    },
    {
        .id = 46, KV_EVAL(f11_saw),
        .handler = f11_family_handler, .name = " Saw",
        .params = {{"Right Slope ", -64.0, 64.0, 2.0}, {kOffsetString, -4.0, 4.0, 0.0}, {kAmpString, 0.0, 8.0, 4.0}},
        .hook = f11_saw_hook,
    },
    {
        .id = 47, KV_EVAL(f11_linrandom),
        .handler = f11_family_handler, .name = " Linear Random",
        .params = {{kAmpString, -8.0, 8.0, 4.0}, {kFreqString, 0.0, 16.0, 1.0}, {kPhaseString, -32.0, 32.0, 0.0}},
        .hook = f11_linrandom_hook,
    },
    {
        .id = 48, KV_EVAL(f11_squarefloor),
        .handler = f11_family_handler, .name = " x squared",
        .params = {{kAmountString, 0.0, 1.0, 1.0}, {kScaleString, 1.0, 32.0, 4.0}},
        .hook = f11_squarefloor_hook,
    },
    {
        .id = 49, KV_EVAL(f11_smoothfloor),
        .handler = f11_family_handler, .name = " Smooth floor",
        .params = {{"Floor level ", -32.0, 32.0, 0.0}, {"Roof level ", 0.0, 64.0, 2.0}, {"Smoothness ", 0.0, 4.0, 0.125}},
        .hook = f11_smoothfloor_hook,
    },
    {
        .id = 50, KV_EVAL_HANDLER(f11_memdif, f11_memdif_handler),
        .name = " Memory Diff",
        .params = {{"Smoothness ", 0.0000001, 2.0, 0.0}},
        .hook = f11_memdif_hook,
        .facts = kFactLoopEnd,
    },
    {
        .id = 51, KV_EVAL(f11_slope),
        .handler = f11_family_handler, .name = " 2D Slope",
        .params = {{kAmpString, 0.0, 8.0, 1.0}, {kOffsetString, -1.0, 1.0, 0.0}},
        .hook = f11_slope_hook,
    },
    {
        .id = 52, KV_EVAL(f11_modulo),
        .handler = f11_family_handler, .name = " Modulo ",
        .params = {{"Period ", 0.0, 32.0, 2 * kPi}, {kPhaseString, -8.0, 8.0, 0.0}, {kAmpString, 0.0, 16.0, 1.0}},
        .hook = f11_modulo_hook,
    },
    {
        .id = 53, KV_EVAL(f11_semitonesSeq),
        .handler = f11_family_handler, .name = " Semitones Seq ",
        .params = {{"Loops ", 2.0, 32.0, 4.0, true}, {kPhaseString, 0.0, 64.0, 32.0}, {kAmpString, 0.0, 8.0, 1.0}},
        .hook = f11_semitonesSeq_hook,
    },
    {
        .id = 54, KV_EVAL_HANDLER(f11_memfractadd, f11_memfractadd_handler),
        .name = " Memory Fractal Add",
        .params = {{" Power slope ", 0.5, 2.0, 1.0}, {" Sum gain ", 0.0, 2.0, 1.0}},
        .hook = f11_memfractadd_hook,
        .facts = kFactLoopEnd,
    },
    {
        .id = 55, KV_EVAL(f11_Mathutils),
        .handler = f11_family_handler, .name = " Math tools #",
        // The label is the operation's name, from string list 1101 (the hook).
        .params = {{"", 0.0, 16.0, 0.5, true}},
        .defaults = {.modeListKind = 1, .rangeClass = {4}},
        .hook = f11_Mathutils_hook,
    },
    {
        .id = 56, KV_EVAL(f11_techWave),
        .handler = f11_family_handler, .name = " Tech Waves #",
        .params = {{"", 0.0, 26.0, 1.0, true}, {kAmpString, 0.0, 16.0, 1.0}, {kFreqString, 0.0, 32.0, 1.0}},
        // The label is the wave's name, from string list 1102 (the hook).
        .defaults = {.optionKind = 1, .modeListKind = 1, .rangeClass = {4}},
        .hook = f11_techWave_hook,
    },
    {
        .id = 57, KV_EVAL_HANDLER(f11_Vsteps, f11_Vsteps_handler),
        .name = " Variable Steps #",
        .params = {{"", 0.0, 7.0, 2.0, true}, {kAmpString, 0.0, 16.0, 1.0}, {kFreqString, 0.0, 32.0, 1.0}},
        // The label is the style's name (the handler).
        .defaults = {.rangeClass = {4}},
        .hook = f11_Vsteps_hook,
    },
    {
        .id = 58, KV_EVAL(f11_Constant),
        .handler = f11_family_handler, .name = " Set Constant",
        .params = {{"Set constant ", -16.0, 16.0, 1.0}},
        .defaults = {.optionKind = kOptionModes, .optionMode = 0},
        .hook = f11_Constant_hook,
    },
};

// Kept out of kRows because its id is kHolderId rather than the next number in the 0 to 58 run;
// kF11Family reaches it through the separate holder pointer. It therefore counts in neither
// idCount nor rowCount, and the menu does not list it. Otherwise it is an ordinary row, with an
// evaluation function, a hook and the same family handler. The second parameter is an integer one,
// so a fraction is dropped: 3.7 counts as 3.
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f11_recurtree),
    .handler = f11_family_handler, .name = " Line",
    .params = {{"Blend ", 0.0, 1.0, 1.0}, {kRecurseString, 0.0, 128.0, 0.0, true}},
    .defaults = {.optionKind = 6},
    .hook = f11_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// Gives the separator the element type of the menu array, where it stands among real ids. Its
// value must stay different from each component id, now 0 to 58, or a menu entry could be read
// both as a line and as a component.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// Each id from 0 to 58 stands here once, and four separators bring the total to 63: 26 entries in
// the first line, 25 in the second and 12 in the third. The order is free of the order in kRows,
// so entries can move without touching the rows. A new component needs its id added here and the
// bound raised. Too many entries for the bound do not compile, but too few do: the rest is filled
// with zeros, and 0 is a real id, so " Ax+B" would turn up again at the end of the menu.
const uint8_t gMap_1in1out[63] = {
    58, 1, 36, 55, 7, 41, 0, 38, 47, 20, 52, 5, 3, 9, 37, 6, 31, 44, 22, 4, 35, 43, 16, 25, 24, 33,
    kSep, 8, 56, 15, 34, kSep, 26, 2, 32, 51, 21, 45, kSep, 19, 57, 28, 13, 18, 27, 12, 17, kSep, 48, 10, 30,
    11, 23, 54, 14, 49, 29, 46, 42, 40, 39, 53, 50,
};
// The count is taken from the array, so it follows the bound by itself. It is a count of menu
// entries, 63 with the separators, not of components, which number 59; code walking the menu has
// to expect kSep among the ids. The table refers to the array instead of holding the entries,
// which works because the array lives as long as the program.
const MenuTable kMenu_1in1out = {gMap_1in1out, static_cast<int16_t>(std::size(gMap_1in1out))};

// This is the way out for kRows and kHolder, which have internal linkage and cannot be named from
// other source files. constinit makes the compiler reject the table unless its whole initialiser,
// family_shape(kF11) included, is a constant expression. The table is thus complete before any
// dynamic initialisation runs, and start-up code elsewhere can read it whatever the order of the
// source files. rowCount follows kRows, but idCount is written by hand: a row with id 59 needs
// idCount 60 as well as a place in gMap_1in1out. The default id 0 is " Ax+B".
constinit const FamilyTable kF11Family = {
    .shape = family_shape(kF11),
    .idCount = 59, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_1in1out,
};

// One function serves nearly the whole family: the rows store its address in .handler, and only
// ids 30, 50, 54 and 57 name a handler of their own. The rows use that address above this
// definition, so they rely on a declaration from an included header; the definition in turn needs
// kF11Family, which needs the rows. Having its own handler need not mean bypassing this one.
// f11_Vsteps_handler calls it for each message, and on kMsgParam1 then overwrites the label buffer
// with the style's name or puts back the contents it saved before the call.
void f11_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    // The family table is the only thing added here; the node, the message and the three pointers
    // go through unchanged, and nothing is kept between calls. Behaviour peculiar to one component
    // belongs in its row or its hook, since a change at this point would reach each row that uses
    // the handler. The hooks have the same signature and pick out their messages themselves:
    // f11_quantize_hook returns at once unless the message is kMsgPrepare, while f11_techWave_hook
    // also acts on kMsgParam1. Its label does not come back through a, b or c but is copied into
    // the world's labelBuffer.
    AnswerForFamily(kF11Family, node, message, a, b, c);
}
