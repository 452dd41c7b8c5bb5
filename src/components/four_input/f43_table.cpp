// Component table of family f43 (four inputs, three outputs).

#include <iterator>

#include "components/family_tables.h"
#include "components/four_input/f43_components.h"
#include "engine/core/family_shape.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "platform/math_constants.h"

namespace {


// Describes the family's components as constant data, and routes every message that reaches the
// family handler through that data. A row ties an id to its evaluation function, handler, labels,
// parameter ranges with their defaults, and an optional hook for what the row cannot express. The
// rows name f43_family_handler, which passes kF43Family on, which in turn points back to these
// rows, the holder and the menu. Evaluation functions read parameters by position, so the order
// inside .params is a contract with them: the loopers take params[0] as iterations and params[1]
// as the count multiplier. Ids run from 0 to 32 and equal the row positions.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f43_RGBmix),
        .handler = f43_family_handler, .name = " RGB Mix ",
        .params = {{"A level ", 0.0, 2.0, 1.0}, {"B level ", 0.0, 2.0, 1.0}},
        .hook = f43_clear_inner_tree_hook,
    },
    {
        .id = 1, KV_EVAL(f43_RGBmul),
        .handler = f43_family_handler, .name = " RGB Multiply ",
        .params = {{"A amount ", 0.0, 1.0, 0.5}, {"B offset ", 0.0, 1.0, 0.5}},
        .hook = f43_clear_inner_tree_hook,
    },
    {
        .id = 2, KV_EVAL(f43_rgbalpha),
        .handler = f43_family_handler, .name = " RGB Alpha ",
        .params = {{"A Threshold ", -1.0, 1.0, 0.5}, {"B Feather ", 0.0, 1.0, 0.5}},
        .hook = f43_rgbalpha_hook,
    },
    {
        .id = 3, KV_EVAL(f43_RGBlerp),
        .handler = f43_family_handler, .name = " RGB Interpolate ",
        .params = {{" Interpolate ", 0.0, 1.0, 0.5}},
        .hook = f43_clear_inner_tree_hook,
    },
    {
        .id = 4, KV_EVAL(f43_zcompare),
        .handler = f43_family_handler, .name = " Packed Depth sort",
        .params = {{" z offset", -16.0, 16.0, 0.0}},
    },
    {
        .id = 5, KV_EVAL(f43_wadd),
        .handler = f43_family_handler, .name = " w Offset",
        .params = {{kOffsetXString.c_str(), -4.0, 4.0, 0.0}, {kOffsetYString.c_str(), -4.0, 4.0, 0.0}, {kOffsetZString.c_str(), -4.0, 4.0, 0.0}},
    },
    {
        .id = 6, KV_EVAL(f43_wscale),
        .handler = f43_family_handler, .name = " w Scale ",
        .params = {{" Amount ", 0.0, 1.0, 1.0}, {" Floor ", -4.0, 1.0, 0.0}, {" Roof ", 1.0, 8.0, 2.0}},
        .hook = f43_wscale_hook,
    },
    {
        .id = 7, KV_EVAL(f43_wrotate),
        .handler = f43_family_handler, .name = " w Rotate",
        .params = {{"Angle xy ", -2 * kPi, 2 * kPi, 0.0}, {"Angle xz ", -2 * kPi, 2 * kPi, 0.0}, {"Angle yz ", -2 * kPi, 2 * kPi, 0.0}},
    },
    {
        // Answers as the one-input " Memory Add", whose prepared values it shares.
        .id = 8, KV_EVAL_HANDLER(f43_memadd, f43_memadd_handler),
        .name = " Memory Add",
        .facts = kFactLoopEnd,
    },
    {
        .id = 9, KV_EVAL(f43_memmax),
        .handler = f43_family_handler, .name = " Memory Max",
        .facts = kFactLoopEnd,
    },
    {
        .id = 10, KV_EVAL(f43_packedRGBzsort),
        .handler = f43_family_handler, .name = " Packed RGB w Min",
        .defaults = {.inputKind = 1},
        .facts = kFactLoopEnd,
    },
    {
        .id = 11, KV_EVAL(f43_memalpha),
        .handler = f43_family_handler, .name = " Memory w Alpha",
        .params = {{"Start Color Red ", 0.0, 8.0, 0.0}, {"Start Color Green ", 0.0, 8.0, 2.0}, {"Start Color Blue ", 0.0, 8.0, 6.0}},
        .facts = kFactLoopEnd,
    },
    {
        .id = 12, KV_EVAL(f43_memwmin),
        .handler = f43_family_handler, .name = " Memory w Min",
        .facts = kFactLoopEnd,
    },
    {
        .id = 13, KV_EVAL(f43_memwmax),
        .handler = f43_family_handler, .name = " Memory w Max",
        .hook = f43_memwmax_hook,
        .facts = kFactLoopEnd,
    },
    {
        .id = 14, KV_EVAL(f43_packedalpha_mul),
        .handler = f43_family_handler, .name = " Packed Alpha *w",
        .params = {{"Threshold ", -1.0, 1.0, 0.0}, {"Feather ", 0.0, 1.0, 0.5}, {"Multiply w ", 0.0, 1.0, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 15, KV_EVAL(f43_packedmul_alpha),
        .handler = f43_family_handler, .name = " Packed a*w alpha b",
        .params = {{"Threshold ", -1.0, 1.0, 0.0}, {"Feather ", 0.0, 1.0, 0.5}, {"Multiply w ", 0.0, 1.0, 0.5}},
        .defaults = {.inputKind = 1},
        .hook = f43_packedmul_alpha_hook,
        .facts = kFactPackedInput,
    },
    {
        .id = 16, KV_EVAL(f43_packedalpha_add),
        .handler = f43_family_handler, .name = " Packed (a+w) Alpha b",
        .params = {{"Threshold ", -1.0, 1.0, 0.0}, {"Feather ", 0.0, 1.0, 0.5}, {"Add w ", 0.0, 1.0, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 17, KV_EVAL(f43_packedlerp_alpha),
        .handler = f43_family_handler, .name = " Packed Blend & Alpha",
        .params = {{"Blend AB ", 0.0, 1.0, 0.5}, {"Threshold ", 0.0, 1.0, 0.5}, {"Feather ", 0.0, 1.0, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 18, KV_EVAL(f43_packedaddadd_mul),
        .handler = f43_family_handler, .name = " Packed Add & Add *w",
        .params = {{"Add B ", 0.0, 1.0, 0.5}, {"Add C ", 0.0, 1.0, 0.5}, {"Multiply w ", 0.0, 1.0, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 19, KV_EVAL(f43_packedlerpmul),
        .handler = f43_family_handler, .name = " Packed Add & Blend *w",
        .params = {{"Add B ", 0.0, 1.0, 0.5}, {"Interpolate C ", 0.0, 1.0, 0.5}, {"Multiply w ", 0.0, 1.0, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 20, KV_EVAL(f43_packedaddmul_add),
        .handler = f43_family_handler, .name = " Packed Add & Mul +w",
        .params = {{"Add B ", 0.0, 1.0, 0.5}, {"Mul C ", 0.0, 1.0, 0.5}, {"Add w ", 0.0, 1.0, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 21, KV_EVAL(f43_packedmuladd_mul),
        .handler = f43_family_handler, .name = " Packed Mul & Add *w",
        .params = {{"Mul B ", 0.0, 1.0, 0.5}, {"Add C ", 0.0, 1.0, 0.5}, {"Multiply w ", 0.0, 1.0, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 22, KV_EVAL(f43_packedRGBzsortblend),
        .handler = f43_family_handler, .name = " Packed RGB w Min Blend",
        .params = {{"B transparency ", 0.0, 1.0, 0.0}},
        .defaults = {.inputKind = 1},
        .facts = kFactLoopEnd,
    },
    {
        .id = 23, KV_EVAL(f43_packedblend),
        .handler = f43_family_handler, .name = " Packed Blend *w & Blend ",
        .params = {{"Interpolate B ", 0.0, 1.0, 0.5}, {"Interpolate C ", 0.0, 1.0, 0.5}, {"Multiply w ", 0.0, 1.0, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 24, KV_EVAL(f43_wcolorshift),
        .handler = f43_family_handler, .name = " w Color Shift",
        .params = {{"Hue w shift ", -6.0, 6.0, 1.0}, {"Lightness modulation % ", 0.0, 1.0, 0.0}, {"Saturation w shift ", -6.0, 6.0, 0.0}},
        .hook = f43_wcolorshift_hook,
    },
    {
        .id = 25, KV_EVAL(f43_wcolorfade),
        .handler = f43_family_handler, .name = " w Color Fade ",
        .params = {{" Feather ", 0.0, 1.0, 0.5}, {" Amount ", -1.0, 1.0, 1.0}},
        .hook = f43_wcolorfade_hook,
    },
    {
        .id = 26, KV_EVAL(f43_iterator),
        .handler = f43_family_handler, .name = " Looper F(G)",
        .params = {{"Iterations ", 0.0, 16.0, 4.0, true}, {"Count Multiplier ", 0.0, 4.0, 1.0}},
        .defaults = {.inputKind = 12, .outputKind = 9},
        .hook = f43_looper_hook,
        .facts = kFactLoopStarter | kFactMutationKeepsP1,
    },
    {
        .id = 27, KV_EVAL(f43_iteratorB),
        .handler = f43_family_handler, .name = " Looper G(F)",
        .params = {{"Iterations ", 0.0, 16.0, 4.0, true}, {"Count Multiplier ", 0.0, 4.0, 1.0}},
        .defaults = {.inputKind = 12, .outputKind = 9},
        .hook = f43_looper_hook,
        .facts = kFactLoopStarter | kFactMutationKeepsP1,
    },
    {
        .id = 28, KV_EVAL(f43_crossiterator),
        .handler = f43_family_handler, .name = " Cross Looper ",
        .params = {{"Iterations ", 0.0, 16.0, 2.0, true}, {"Count Multiplier ", 0.0, 4.0, 1.0}},
        .defaults = {.inputKind = 12, .outputKind = 9},
        .hook = f43_looper_hook,
        .facts = kFactLoopStarter | kFactMutationKeepsP1,
    },
    {
        .id = 29, KV_EVAL(f43_wdisplaces),
        .handler = f43_family_handler, .name = " w Space Distorts #",
        // The mode's label is its name from string list 4301 (the hook).
        .params = {{"", 0.0, 8.0, 0.0, true}, {kAmountString.c_str(), -2.0, 2.0, 0.5}},
        .defaults = {.modeListKind = 1, .rangeClass = {4}},
        .hook = f43_wdisplaces_hook,
    },
    {
        // The structure type is the option byte, named by string list 4302;
        // the option mode counts segments or folds per level (list 4343).
        .id = 30, KV_EVAL(f43_wtreestruct),
        .handler = f43_family_handler, .name = " 3D Tree Structures #",
        .params = {{" N rotate ", 2.0, 20.0, 3.0, true}, {" Angle A ", 5.0, 160.0, 30.0, true}, {" Angle B / Slope % ", 0.0, 100.0, 10.0}},
        .defaults = {.optionKind = 1, .optionMode = 0, .modeListKind = 2, .componentFlag = 0, .rangeClass = {4, 4}},
        .hook = f43_wtreestruct_hook,
    },
    {
        .id = 31, KV_EVAL(f43_mul),
        .handler = f43_family_handler, .name = " w Multiply ",
    },
    {
        .id = 32, KV_EVAL(f43_div),
        .handler = f43_family_handler, .name = " w Divide ",
    },
};

// The holder stands outside kRows and is reached through the family's own holder pointer, because
// its id is kHolderId and not one of the 33 counted ids. It therefore adds nothing to rowCount and
// has no entry in the menu. It still shares the family handler, so its messages take the same path
// as those of the ordinary rows, with f43_recurtree_hook for its special answers. Its iteration
// range ends at 32, independent of the cap of 16 that the loopers apply to theirs.
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f43_recurtree),
    .handler = f43_family_handler, .name = "Compiled tree",
    .params = {{kScaleString.c_str(), 0.0, 1.0, 1.0}, {"Iterations ", 0.0, 32.0, 0.0, true}},
    .hook = f43_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// Separators sit in the same byte array as component ids, so this value must stay different from
// every id in the menu, now 0 to 32. It must also fit in a byte: the plain initialisation would
// convert a larger constant modulo 256, and the result could then coincide with an id.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// Each of the 33 ids appears exactly once, and six separators bring the total to 39. Taken three
// at a time, the entries form 13 rows: the first column holds the RGB and then the w components,
// the last the packed ones and then the loopers, and the two closing separators fill up the last
// row. Inserting a single entry shifts everything after it to another column. The bound is written
// out, so a longer list does not compile, but a shorter one does and is padded with zeros, which
// are id 0, a repeated RGB Mix.
const uint8_t gMap_4in3out[39] = {
    0, 8, 23, 1, 9, 19, 2, 11, 20, 3, 12, 21, kSep, 13, 18, 5, 4, 15, 6, 10, 16, 7, 22, 17, 31, 14, kSep,
    32, kSep, 26, kSep, 24, 27, 29, 25, 28, 30, kSep, kSep,
};
// The length is taken from the array, so it follows the bound of 39 and counts separators as well
// as components. It is a count of menu entries, and must not be confused with the family's idCount
// of 33.
const MenuTable kMenu_4in3out = {gMap_4in3out, static_cast<int16_t>(std::size(gMap_4in3out))};

// The constinit keyword makes compilation fail unless the whole table can be initialised
// statically, so code that runs during start-up in another source file cannot find it half built.
// The row count follows kRows, but idCount is a literal and has to be raised by hand. A new
// component thus needs a row with id 33, idCount 34, and, to be in the menu, an entry in
// gMap_4in3out with its bound raised to match. The default id 0 is RGB Mix, which makes that row
// more than just the first one.
constinit const FamilyTable kF43Family = {
    .shape = family_shape(kF43),
    .idCount = 33, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_4in3out,
};

// Its signature is the one hooks have too, with the three double pointers passed on untouched, so
// whatever they mean for a given message is settled further down. It lies outside the unnamed
// namespaces because the rows above already refer to it through its earlier declaration, and a
// definition inside one would be a different function.
void f43_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    // Handing over the table is all that makes this handler belong to f43; it keeps no state and
    // looks at neither the node nor the message, so behaviour peculiar to one component belongs in
    // that row's hook.
    AnswerForFamily(kF43Family, node, message, a, b, c);
}
