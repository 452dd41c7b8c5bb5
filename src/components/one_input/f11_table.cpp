// Component table of family f11 (one input, one output).

// How a built component reads in its family table (" Sin x" once its code
// exists). Every field has a default, so a row names only what it needs:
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
#include "engine/menu_tables.h"
#include "engine/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    stub_row(0, "f11_affine", "f11_affine_handler", f11_family_handler),
    stub_row(1, "f11_Sine", "f11_Sine_handler", f11_family_handler),
    stub_row(2, "f11_power", "f11_power_handler", f11_family_handler),
    stub_row(3, "f11_inverse", "f11_inverse_handler", f11_family_handler),
    stub_row(4, "f11_xplusASine", "f11_xplusASine_handler", f11_family_handler),
    stub_row(5, "f11_random", "f11_random_handler", f11_family_handler),
    stub_row(6, "f11_abs", "f11_abs_handler", f11_family_handler),
    stub_row(7, "f11_powerSin", "f11_powerSin_handler", f11_family_handler),
    stub_row(8, "f11_gauss", "f11_gauss_handler", f11_family_handler),
    stub_row(9, "f11_sawWave", "f11_sawWave_handler", f11_family_handler),
    stub_row(10, "f11_clip", "f11_clip_handler", f11_family_handler),
    stub_row(11, "f11_div", "f11_div_handler", f11_family_handler),
    stub_row(12, "f11_inversegauss", "f11_inversegauss_handler", f11_family_handler),
    stub_row(13, "f11_log", "f11_log_handler", f11_family_handler),
    stub_row(14, "f11_div2", "f11_div2_handler", f11_family_handler),
    stub_row(15, "f11_Bump", "f11_Bump_handler", f11_family_handler),
    stub_row(16, "f11_EnvSine", "f11_EnvSine_handler", f11_family_handler),
    stub_row(17, "f11_cubicClip", "f11_cubicClip_handler", f11_family_handler),
    stub_row(18, "f11_sphere", "f11_sphere_handler", f11_family_handler),
    stub_row(19, "f11_Apwrx", "f11_Apwrx_handler", f11_family_handler),
    stub_row(20, "f11_offset", "f11_offset_handler", f11_family_handler),
    stub_row(21, "f11_powerStep", "f11_powerStep_handler", f11_family_handler),
    stub_row(22, "f11_iabs", "f11_iabs_handler", f11_family_handler),
    stub_row(23, "f11_floor", "f11_floor_handler", f11_family_handler),
    stub_row(24, "f11_sabs", "f11_sabs_handler", f11_family_handler),
    stub_row(25, "f11_randomize", "f11_randomize_handler", f11_family_handler),
    stub_row(26, "f11_gradient", "f11_gradient_handler", f11_family_handler),
    stub_row(27, "f11_infgate", "f11_infgate_handler", f11_family_handler),
    stub_row(28, "f11_rcounter", "f11_rcounter_handler", f11_family_handler),
    stub_row(29, "f11_memmax", "f11_memmax_handler", f11_family_handler),
    stub_row(30, "f11_memadd", "f11_memadd_handler", f11_family_handler),
    stub_row(31, "f11_ArchWave", "f11_ArchWave_handler", f11_family_handler),
    stub_row(32, "f11_quantize", "f11_quantize_handler", f11_family_handler),
    stub_row(33, "f11_sinc", "f11_sinc_handler", f11_family_handler),
    stub_row(34, "f11_plateau", "f11_plateau_handler", f11_family_handler),
    stub_row(35, "f11_fractalnoise", "f11_fractalnoise_handler", f11_family_handler),
    stub_row(36, "f11_grains", "f11_grains_handler", f11_family_handler),
    stub_row(37, "f11_periodRnd", "f11_periodRnd_handler", f11_family_handler),
    stub_row(38, "f11_tile", "f11_tile_handler", f11_family_handler),
    stub_row(39, "f11_split_stretch", "f11_split_stretch_handler", f11_family_handler),
    stub_row(40, "f11_memmin", "f11_memmin_handler", f11_family_handler),
    stub_row(41, "f11_discretRandom", "f11_discretRandom_handler", f11_family_handler),
    stub_row(42, "f11_contrast", "f11_contrast_handler", f11_family_handler),
    stub_row(43, "f11_slidemirror", "f11_slidemirror_handler", f11_family_handler),
    stub_row(44, "f11_multiperlin", "f11_multiperlin_handler", f11_family_handler),
    stub_row(45, "f11_smoothsteps", "f11_smoothsteps_handler", f11_family_handler),
    stub_row(46, "f11_saw", "f11_saw_handler", f11_family_handler),
    stub_row(47, "f11_linrandom", "f11_linrandom_handler", f11_family_handler),
    stub_row(48, "f11_squarefloor", "f11_squarefloor_handler", f11_family_handler),
    stub_row(49, "f11_smoothfloor", "f11_smoothfloor_handler", f11_family_handler),
    stub_row(50, "f11_memdif", "f11_memdif_handler", f11_family_handler),
    stub_row(51, "f11_slope", "f11_slope_handler", f11_family_handler),
    stub_row(52, "f11_modulo", "f11_modulo_handler", f11_family_handler),
    stub_row(53, "f11_semitonesSeq", "f11_semitonesSeq_handler", f11_family_handler),
    stub_row(54, "f11_memfractadd", "f11_memfractadd_handler", f11_family_handler),
    stub_row(55, "f11_Mathutils", "f11_Mathutils_handler", f11_family_handler),
    stub_row(56, "f11_techWave", "f11_techWave_handler", f11_family_handler),
    stub_row(57, "f11_Vsteps", "f11_Vsteps_handler", f11_family_handler),
    stub_row(58, "f11_Constant", "f11_Constant_handler", f11_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f11_recurtree", "f11_recurtree_handler", f11_family_handler);

}  // namespace

constinit const FamilyTable kF11Family = {
    .type = kF11, .name = "f11", .inputs = 1, .outputs = 1, .inputKind = 1, .outputKind = 1,
    .idCount = 59, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_1in1out,
};

void f11_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF11Family, node, message, a, b, c);
}
