// Component table of family f44 (four inputs, four outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/four_input/city_textures.h"
#include "components/four_input/f44_colorshift.h"
#include "components/four_input/f44_components.h"
#include "components/four_input/theme_filter.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"

namespace {

// The colour shift of f33 and f44 answers through one handler.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f44_scale),
        .handler = f44_family_handler, .name = " XYZ Scale",
        .params = {{" Scale X ", -4.0, 4.0, 1.0}, {" Scale Y ", -4.0, 4.0, 1.0}, {" Scale Z ", -4.0, 4.0, 1.0}},
        .hook = f44_background_hook,
    },
    {
        .id = 1, KV_EVAL(f44_memalpha),
        .handler = f44_family_handler, .name = " Memory w Alpha",
        .params = {{"Alpha Level ", -4.0, 4.0, 0.0}, {"Feather  ", 0.0, 2.0, 1.0}, {"Start Color ", 0.0, 1.0, 0.0}},
        .defaults = {.inputKind = 16},
        .hook = f44_memalpha_hook,
        .facts = kFactLoopEnd,
    },
    {
        .id = 2, KV_EVAL(f44_memWadd),
        .handler = f44_family_handler, .name = " Memory Weighted Add",
        .params = {{"Alpha Contrast ", 0.0, 2.0, 1.0}, {"Alpha Offset ", -2.0, 2.0, 0.0}},
        .defaults = {.inputKind = 16},
        .facts = kFactLoopEnd,
    },
    {
        .id = 3, KV_EVAL(f44_wmul),
        .handler = f44_family_handler, .name = " RGB * alpha",
        .params = {{"Alpha contrast ", 0.0, 8.0, 1.0}, {"Highlights level ", 0.0, 2.0, 0.0}, {"Alpha level ", -4.0, 2.0, 0.0}},
        .defaults = {.inputKind = 16},
        .hook = f44_wmul_hook,
    },
    {
        .id = 4, KV_EVAL(f44_wcolorfade),
        .handler = f44_family_handler, .name = " Alpha Fade ",
        .params = {{" Feather ", 0.0, 1.0, 0.5}, {" Amount ", -1.0, 1.0, 1.0}},
        .hook = f44_wcolorfade_hook,
    },
    {
        .id = 5, KV_EVAL(f44_wblend),
        .handler = f44_family_handler, .name = " Alpha Shade",
        .params = {{"Amount ", 0.0, 1.0, 0.5}, {"Alpha contrast ", 0.0, 4.0, 1.0}},
        .defaults = {.inputKind = 16},
    },
    {
        .id = 6, KV_EVAL(f44_floor),
        .handler = f44_family_handler, .name = " Smooth floor",
        .params = {{"Floor level ", -16.0, 4.0, 0.0}, {"Roof level ", 0.0, 100.0, 2.0}, {"Smoothness ", 0.0, 4.0, 0.125}},
        .hook = f44_floor_hook,
    },
    {
        .id = 7, KV_EVAL(f44_alphascale),
        .handler = f44_family_handler, .name = " Alpha scale & offset",
        .params = {{" Scale XYZ ", 0.0, 4.0, 1.0}, {" Scale w/alpha ", -4.0, 4.0, 1.0}, {" Offset w/alpha ", -4.0, 4.0, 0.0}},
        .hook = f44_background_hook,
    },
    {
        .id = 8, KV_EVAL(f44_memmax),
        .handler = f44_family_handler, .name = " Memory w Max",
        .params = {{"Level ", -1.0, 1.0, 0.0}, {"Feather ", 0.0, 4.0, 0.05}},
        .defaults = {.inputKind = 16},
        .hook = f44_memmax_hook,
        .facts = kFactLoopEnd,
    },
    {
        .id = 9, KV_EVAL(f44_offset),
        .handler = f44_family_handler, .name = " XYZ Offset",
        .params = {{kOffsetXString.c_str(), -32.0, 32.0, 0.0}, {kOffsetYString.c_str(), -32.0, 32.0, 0.0}, {kOffsetZString.c_str(), -32.0, 32.0, 0.0}},
        .hook = f44_background_hook,
    },
    colour_shift_row(10, "f44_colorshift", f44_colorshift),
    {
        .id = 11, KV_EVAL(f44_memadd),
        .handler = f44_family_handler, .name = " Memory Add",
        .params = {{"Sum Gain ", 0.0, 1.0, 1.0}},
        .defaults = {.inputKind = 16},
        .facts = kFactLoopEnd,
    },
    {
        // Answers as the one-input " Memory Fractal Add", whose prepared values it shares.
        .id = 12, KV_EVAL_HANDLER(f44_memfractadd, f44_memfractadd_handler),
        .name = " Memory Fractal Add",
        .facts = kFactLoopEnd,
    },
    {
        // Answers as the one-input " Memory Diff", whose prepared values it shares.
        .id = 13, KV_EVAL_HANDLER(f44_memdif, f44_memdif_handler),
        .name = " Memory Diff",
        .facts = kFactLoopEnd,
    },
    {
        .id = 14, KV_EVAL(f44_wgrad),
        .handler = f44_family_handler, .name = " Alpha gradient",
        .params = {{"Amount % ", 0.0, 1.0, 0.5}, {"Gradient Scale X ", 0.0, 2.0, 1.0}, {"Gradient Offset ", -2.0, 2.0, 0.0}},
        .hook = f44_wgrad_hook,
    },
    {
        .id = 15, KV_EVAL(f44_contrast),
        .handler = f44_family_handler, .name = " Contrast & offset",
        .params = {{" Color contrast % ", 0.0, 2.0, 1.0}, {" Scale w/alpha ", -4.0, 8.0, 1.0}, {" Offset w/alpha ", -4.0, 4.0, 0.0}},
        .hook = f44_contrast_hook,
    },
    {
        .id = 16, KV_EVAL(f44_CityTextures),
        .handler = f44_family_handler, .name = " City Textures # (xziy)",
        // p1 = trunc(7a): the district (p1 div 2) and the edge style (p1 mod 2).
        .params = {{"", 0.0, 7.0, 2.0, true}, {kColorCycle, 0.0, 1.0, 0.25}, {kFreqString, 0.0, 8.0, 2.0}},
        .defaults = {.inputKind = 12, .outputKind = 16, .optionKind = 5, .modeListKind = 1, .rangeClass = {4, 0, 0}},
        .hook = f44_CityTextures_hook,
    },
    {
        .id = 17, KV_EVAL(f44_ThemeFilter),
        .handler = f44_family_handler, .name = " SV Themes Filters #",
        // p1 = trunc(9a), the theme, named by the hook from string list 4402.
        .params = {{"", 0.0, 9.0, 0.0, true}, {"Level ", 0.0, 1.0, 0.5}, {kFreqString, 0.0, 8.0, 1.0}},
        .defaults = {.inputKind = 16, .outputKind = 16, .modeListKind = 1, .rangeClass = {4, 0, 0}},
        .hook = f44_ThemeFilter_hook,
    },
    {
        // Bound by id though the menu leaves it out; the variant lives in the
        // option byte, named by string list 4403.
        .id = 18, KV_EVAL(f44_trees),
        .handler = f44_family_handler, .name = " Trees Structures #",
        .params = {{" N rotate ", 2.0, 20.0, 0.0, true}, {" Angle A ", 5.0, 120.0, 30.0, true}, {" Angle B ", 0.0, 60.0, 10.0}},
        .defaults = {.optionKind = 1, .optionMode = 0, .modeListKind = 2, .componentFlag = 0, .rangeClass = {4, 4}},
    },
};

// The holder is kept out of kRows and reached through the table's own holder pointer, so it adds
// nothing to rowCount and has no place in the menu. It shares the family handler with most rows,
// while its hook and evaluation are its own. Both parameter names come from string objects through
// c_str(); because this row is constexpr, those strings must be usable in constant expressions and
// have static storage, or the row does not compile.
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f44_recurtree),
    .handler = f44_family_handler, .name = "Compiled tree",
    .params = {{kScaleString.c_str(), 0.0, 1.0, 1.0}, {kRecurseString.c_str(), 0.0, 32.0, 0.0, true}},
    .defaults = {.optionKind = 6},
    .hook = f44_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// The separator shares the byte array with the component ids, so its value must stay different
// from every id listed there.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// The entries are component ids, not positions in kRows, so reordering them changes the menu
// alone. The 21 entries are the 18 ids 0..17, once each, and three separators; id 18 is left out
// on purpose, as its row says. The bound is written out: one entry too many fails to compile, but
// one too few leaves a trailing 0, which would read as id 0 and list " XYZ Scale" a second time.
// Change the bound whenever an entry is added or removed.
const uint8_t gMap_4in4out[21] = {
    7, 3, 11, 9, 4, 12, 0, 5, 2, 15, 14, 8, 6, 10, 1, kSep, kSep, 13, 16, 17, kSep,
};
// The length is taken from the array, so it counts the separators too and gives 21, not the number
// of components. The array has to be defined above this line for std::size to see its bound.
const MenuTable kMenu_4in4out = {gMap_4in4out, static_cast<int16_t>(std::size(gMap_4in4out))};

// Ties the rows, the holder and the menu together for the shared family code. The row count
// follows kRows by itself, but idCount is written by hand: the ids run from 0 to 18, hence 19, and
// a new row with id 19 needs 20 here. The default id 0 is " XYZ Scale". With constinit the table
// is filled in before any dynamic initialisation runs, so initialisers in other source files can
// read it; it also means that each value here must be a constant expression.
constinit const FamilyTable kF44Family = {
    .shape = family_shape(kF44),
    .idCount = 19, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_4in4out,
};

// Most rows and the holder name this function as their handler, while the table it passes on
// contains those same rows. That circle works because the function is declared in a header before
// kRows takes its address. Ids 10, 12 and 13 name handlers of their own instead, so a change made
// here does not reach messages sent straight to those.
void f44_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    // Nothing is decided here: the message and its three pointers go on unchanged, and the table
    // is the only thing added. Behaviour special to one component belongs in its row or its hook,
    // which keeps this function the same for each row that names it.
    AnswerForFamily(kF44Family, node, message, a, b, c);
}
