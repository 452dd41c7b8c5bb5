// The component, family and colour-function pop-ups through a scripted
// pop-up: what each lists and marks, and what a choice changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/component_popups.h"
#include "editor/tree_menus.h"
#include "engine/core/menu_tables.h"
#include "engine/core/registry.h"
#include "engine/shading/colour_functions.h"
#include "platform/app_infos.h"
#include "treefiles/edit_command_fixture.h"
#include "ui/toolkit/edoc.h"

using namespace editcmd;

namespace {

// The component ids of each family's menu in menu order, as the listing
// gives them ("|" a separator).
const struct {
    // Each "|" counts as one menu entry of its own, so "4 | | 8" stands for four entries, and the
    // trailing bars of a row are entries too. A row has to match its menu in length as well as in
    // order.
    int16_t family;
    const char* ids;
} kListing[] = {
    {kF11, "58, 1, 36, 55, 7, 41, 0, 38, 47, 20, 52, 5, 3, 9, 37, 6, 31, 44, 22, 4, 35, 43, 16, 25, 24, 33 | 8, 56, 15, 34 | 26, 2, 32, 51, 21, 45 | 19, 57, 28, 13, 18, 27, 12, 17 | 48, 10, 30, 11, 23, 54, 14, 49, 29, 46, 42, 40, 39, 53, 50"},
    {kF12, "0, 1, 2, 5, 9, 3, 6, 7, 4 | | 8"},
    {kF13, "1, 6, 2, 11, 7, 4, 12, 3, 8 | 5 | 10, 9, 0 | | |"},
    {kF14, "1, 7, 2, 4, 12, 9, 3, 8, 5, 11, 13 | | 10, 6, 0 | |"},
    {kF21, "61, 13, 11, 0, 6, 21, 44, 18, 25, 33, 29, 53, 41, 15, 26, 38, 20, 12, 2, 23, 43, 3, 24, 47, 45, 63, 56, 62, 40, 39, 1, 36, 50, 7, 37, 49, 17, 48, 57, 22, 32, 54, 58, 51, 55, 10, 14, 59, 4, 27, 52, 9, 28 | 35 | 46, 8, 31, 19, 16, 34, 42, 5, 30, 60"},
    {kF22, "0, 54, 12, 37, 30, 25, 2, 21, 47, 3, 22, 48, 4, 32, 17, 5, 11, 50, 7, 36, 51, 55, 28, 49, 8, 56, 52, 1, 15, 53, 9, 58, 31, 33, 10 | 29, 19, 38, 18, 13 | 41, 23, 43, 34, 24, 26, 35, 14, 27, 20, 6, 40 | 16, 39, 44, 42, 46, 57, 45 |"},
    {kF23, "10, 2, 36, 9, 31, 8, 22, 4, 37 | 5, 38, 12, 26, 27, 11, 43, 29, 32, 42, 30, 13, 45, 28, 14, 3, 40, 33, 19, 41, 17, 20, 21 | 18 | 25, 39, 6, 23 | 15, 24, 0, 16 | 1, 35, 44, 34, 46 | | 7"},
    {kF24, "0, 4, 31, 1, 6, 39, 40, 5, 10, 41, 7, 11, 32, 8, 25, 3, 36, 12, 2, 38, 26, 9, 49, 13, 34, 50, 27, 33, 20, 30, 57, 19, 46 | 37, 48, 21, 47, 53, 22, 52 | 23, 54, 14, 24 | 44, 51, 28, 15, 43, 29, 55, 42, 17, 45, 59, 18, 16 | | 35, 58, 56, 60"},
    {kF25, "20, 9, 1, 28, 0, 19, 8, 15, 23, 11, 16 | 17, 13, 14 | 26, 5, 3 | 24, 25, 22, 4, 6, 27, 2, 12, 29 | 7, 10, 21"},
    {kF31, "0, 24, 22, 20, 5, 39, 3, 4, 43, 21, 30, 23, 32, 26, 35, 2, 25, 38, 12, 53, 44, 13 | | | 55, 57, 8 | 45, 41, 16, 46, 40, 17, 47, 42, 18, 29 | 9, 28, 56, 15, 34 | 10, 49, 6, 14, 54, 7 | 50, 11, 19, 31, 1, 36, 33 | 37, 51, 27, 48, 52 | | |"},
    {kF32, "0, 8, 15, 11, 12, 27, 22, 13, 16, 1, 14, 28, 35, 43, 23, 4, 38, 29, 26, 7, 30 | 6, 31, 3, 9, 34, 36, 10, 40, 5, 19 | 37 | 24, 17, 41, 21, 18, 39, 2, 20, 32 | | 33, 25, 42 | |"},
    {kF33, "0, 17, 3, 1, 19, 48, 2, 52, 4, 24, 21, 42, 23, 27, 43 | 22, 31, 8, 20, 18, 14 | 45, 13, 49, 46, 12, 50 | 40, 34, 55, 41, 38, 56 | 54, 57, 25, 7 | 26, 6, 9 | | 10, 35, 5, 15, 28, 37, 16, 30, 44, 33, 51, 39, 36, 29 | 47, 53, 32, 11"},
    {kF34, "0, 24, 19, 1, 20, 36, 2, 25, 43, 3, 23, 12, 39, 44, 31 | | 33, 4, 34, 41, 7, 35, 30, 38, 40, 45, 5, 37 | 18, 27, 13, 26, 32, 14, 22, 28, 47, 6 | 15, 21, 8, 29, 51, 10, 42 | 11, 16, 49, 9, 48, 50 | 17 | 53, 46, 52, 54 |"},
    {kF41, "1, 2, 4, 5, 3, 6 | 8 | 0, 7, 9"},
    {kF42, "0, 16, 15, 26, 9, 3, 1, 5, 8, 2, 10 | 29 | 12, 17, 4, 14, 18, 6, 13, 19, 20, 30, 21, 24, 27, 22, 11, 25, 7, 28, 23 | | | 31 | |"},
    {kF43, "0, 8, 23, 1, 9, 19, 2, 11, 20, 3, 12, 21 | 13, 18, 5, 4, 15, 6, 10, 16, 7, 22, 17, 31, 14 | 32 | 26 | 24, 27, 29, 25, 28, 30 | |"},
    {kF44, "7, 3, 11, 9, 4, 12, 0, 5, 2, 15, 14, 8, 6, 10, 1 | | 13, 16, 17 |"},
};

// Pads every bar with spaces and turns commas into spaces, so that stream extraction splits the
// text into bare tokens. "33 | 8, 56" becomes 33, kMenuSeparator, 8, 56. A token that is neither a
// bar nor a number makes std::stoi throw, which fails the test instead of dropping the entry.
std::vector<int> parse_listing(const std::string& text) {
    std::string spaced;
    for (char c : text) spaced += c == '|' ? std::string(" | ") : c == ',' ? std::string(" ") : std::string(1, c);
    std::istringstream in(spaced);
    std::vector<int> out;
    std::string token;
    while (in >> token) out.push_back(token == "|" ? int(kMenuSeparator) : std::stoi(token));
    return out;
}

// What the caller handed over at the moment the pop-up opened. marked is copied before any choice
// is written back, so it shows the entry ticked on opening and not the result.
struct PopUpShown {
    short entries, marked, resource;
    Rect anchor;
    PopUpListProc proc;
};
// One record per pop-up, in the order they opened. ScriptedPopUps empties it, which is why tests
// can expect a size of exactly 1.
std::vector<PopUpShown> gPopUps;
// Zero-based entry to choose. A negative value closes the pop-up without a choice.
short gChoice = -1;
// Entries the pointer passes before the choice (drawn as under the mouse).
std::vector<short> gHovered;
// Runs while the pop-up is open, with its entry count and drawing procedure.
std::function<void(short, PopUpListProc)> gWhileOpen;

// Stands in for the real pop-up and keeps a fixed order: record the arguments, run gWhileOpen,
// draw the hovered entries, then apply the choice. The callbacks therefore run while *variable
// still holds the marked entry.
int scripted_popup(uiset*, e_uiallinfos* record, char, char, Rect r, Point, int16_t* variable, PopUpListProc proc) {
    gPopUps.push_back({record->entries, *variable, record->info.resourceNumber, r, proc});
    if (gWhileOpen) gWhileOpen(record->entries, proc);
    // The procedure gets no window here, so the call can matter only through what it remembers
    // about the entry it was asked to draw.
    for (short h : gHovered) {
        Rect cell{0, 0, 18, 182};
        if (proc) proc(nullptr, nullptr, &cell, h, 6, nullptr);
    }
    // Without a choice *variable must stay as it was, so this returns before the assignment below.
    if (gChoice < 0) return 0;
    // Compared before *variable is overwritten. With entry 3 marked, choosing 3 gives 0 and
    // choosing 0 gives 1; with Option held even the marked entry gives 1.
    const bool changed = gChoice != *variable;
    *variable = gChoice;
    return changed || gAppInfos.optionKey ? 1 : 0;
}

// Installs the scripted pop-up for one scope. The two saved members are initialised before the
// constructor body runs, so they hold the hooks from before the replacement, and the destructor
// puts them back. Each table row makes its own instance, so no choice, hover list or record
// carries over to the next row.
struct ScriptedPopUps {
    TreePopUps saved = gTreePopUps;
    CompiledTreeEntryHooks savedEntries = gCompiledTreeEntries;
    ScriptedPopUps() {
        gTreePopUps.directPopUp = scripted_popup;
        gPopUps.clear();
        gHovered.clear();
        gChoice = -1;
        gAppInfos.optionKey = gAppInfos.controlKey = 0;
    }
    ~ScriptedPopUps() {
        // The callback may hold references to locals of the test, so it is dropped here and cannot
        // run in a later test.
        gWhileOpen = nullptr;
        gTreePopUps = saved;
        gCompiledTreeEntries = savedEntries;
        gAppInfos.controlKey = 0;
    }
};

// Two nodes of the same family, the second fed by the first. Most tests here act on node 1.
const std::vector<Row> kTwoNodes = {{kF21, 0, 0, 0, {kX, kY}}, {kF21, 0, 1, 0, {out(0, 1), kY}}};

// Globals because the compiled-tree hooks are lambdas without captures and have nowhere else to
// count calls or find their answer.
int gLoads = 0;
short gLoadAnswer = 0;

}  // namespace

// Compares whole menus, separators included, so a moved component, a lost separator or an extra
// entry at the end all fail. The pointers are asserted first because the next lines read through
// them.
TEST(ComponentPopUps, MenusMatchTheListing) {
    ASSERT_EQ(std::size(kListing), 17u);
    for (const auto& row : kListing) {
        const std::vector<int> expected = parse_listing(row.ids);
        const FamilyTable* family = family_table(row.family);
        ASSERT_NE(family, nullptr);
        ASSERT_NE(family->menu, nullptr);
        const std::vector<int> landed(family->menu->entries, family->menu->entries + family->menu->length);
        EXPECT_EQ(landed, expected) << family->shape->name;
    }
}

TEST(ComponentPopUps, ComponentPopUp) {
    // The list is taller than the test's screen: it takes columns, and
    // shows none of the menu's two separators.
    const short n21 = short(component_menu_length(kF21) - 2);
    // The kF21 menu has 66 entries, two of them separators, so n21 is 64. The list shown has 66
    // again once the two compiled-tree entries are added. marked follows from the menu order 61,
    // 13, 11, 0: id 0 is entry 3 and id 13 is entry 1. Entry 53 would be a separator in the menu,
    // but with separators left out it is component 35.
    struct Case {
        const char* what;
        int16_t id;
        bool compiled, control;
        short choice;
        short entries, marked, result;
        int16_t idAfter;
        int16_t undoKind;
    };
    const Case cases[] = {
        {"another component", 0, false, false, 0, short(n21 + 2), 3, 1, 61, 3},
        {"the current component again", 0, false, false, 3, short(n21 + 2), 3, 0, 0, 0},
        {"nothing chosen", 0, false, false, -1, short(n21 + 2), 3, 0, 0, 0},
        {"past the separators: the component shown there", 0, false, false, 53, short(n21 + 2), 3, 1, 35, 3},
        {"Control keeps the parameters", 0, false, true, 1, short(n21 + 2), 3, 1, 13, 3},
        {"in a compiled tree under edit: no compiled-tree entries", 13, true, false, 0, n21, 1, 1, 61, 3},
        {"a holder marks nothing", kHolderId, false, false, -1, short(n21 + 2), -1, 0, kHolderId, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPopUps scripted;
        EditSession s;
        s.build(kTwoNodes);
        sfuncSystem* w = s.world();
        gfunc* node = s.node(1);
        setFunc(node, kF21, c.id, 0);
        // A marker value: it tells whether the choice replaced the node's parameters or kept them.
        node->params[0] = 777.0;
        w->selected = 1;
        gUndofilled = 0;
        // The tree counts as a compiled tree under edit when it is the current tree and the edit
        // flag is set. In that state the list ends after its 64 components.
        if (c.compiled) {
            gCurstree = w;
            gCurstreeEdit = 1;
        }
        gAppInfos.controlKey = c.control;
        gChoice = c.choice;
        EXPECT_EQ(ChooseFuncId(nullptr, w, node, Rect{0, 0, 30, 30}, Point{5, 5}), c.result);
        ASSERT_EQ(gPopUps.size(), 1u);
        EXPECT_EQ(gPopUps[0].entries, c.entries);
        EXPECT_EQ(gPopUps[0].marked, c.marked);
        EXPECT_EQ(gPopUps[0].proc, myChooseFuncPopUp);
        EXPECT_EQ(node->id, c.idAfter);
        EXPECT_EQ(gUndofilled, c.undoKind);
        // Parameters are compared just for accepted choices. The marker must survive with Control
        // held and must be gone without it.
        if (c.result) {
            EXPECT_EQ(node->params[0] == 777.0, c.control);
        }
        // Holds in every row, also where nothing was chosen. The drawing procedure receives no
        // tree argument, so the current tree matters to it.
        EXPECT_EQ(gCurstree, w);
    }
}

// A list of several columns runs its entries across the rows: a separator
// there would be an empty cell, a component without a name. Every entry it
// shows draws a name.
TEST(ComponentPopUps, AListOfSeveralColumnsShowsNoEmptyEntry) {
    ScriptedPopUps scripted;
    EditSession s;
    s.build(kTwoNodes);
    s.world()->selected = 1;
    Edoc drawn;
    drawn.createWindow(WindowSpec{10, 0, Rect{0, 0, 40, 300}});
    drawn.openContext();
    std::vector<short> blank;
    // Draws each entry into an offscreen window while the list is open, because whether separators
    // are left out depends on the list being shown in columns.
    gWhileOpen = [&](short entries, PopUpListProc proc) {
        for (short e = 0; e < entries; ++e) {
            cairo_t* cr = drawn.context();
            // Painted black before each entry, otherwise the name drawn for the previous entry
            // would be counted for this one.
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            Rect cell{0, 0, 18, 182};
            proc(&drawn, nullptr, &cell, e, 1, nullptr);
            // Cairo may hold back drawing, so the surface is flushed before its pixels are read
            // directly.
            cairo_surface_flush(drawn.port);
            int lit = 0;
            for (int y = 0; y < 18; ++y) {
                // The stride is in bytes, so the row offset is applied to the byte pointer before
                // the cast to 32-bit pixels.
                const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(drawn.port) +
                                                                    y * cairo_image_surface_get_stride(drawn.port));
                // Counting starts 34 pixels in, so that what stands at the left edge of the cell
                // cannot pass for a name.
                for (int x = 34; x < 182; ++x)
                    lit += std::max({row[x] >> 16 & 0xFF, row[x] >> 8 & 0xFF, row[x] & 0xFF}) > 0x20 ? 1 : 0;
            }
            // Twenty or fewer bright pixels count as no name. The entry number is collected, so a
            // failure lists the blank entries.
            if (lit <= 20) blank.push_back(e);
        }
    };
    EXPECT_EQ(ChooseFuncId(nullptr, s.world(), s.node(1), Rect{}, Point{}), 0);
    ASSERT_EQ(gPopUps.size(), 1u);
    // Two separators are left out and two compiled-tree entries are added, so the total equals the
    // menu length by coincidence.
    EXPECT_EQ(gPopUps[0].entries, component_menu_length(kF21) - 2 + 2);
    EXPECT_EQ(blank, std::vector<short>{});
    // The current tree still points at this session's world, which ends with the test.
    gCurstree = nullptr;
}

// The limit is strict: 60 entries need exactly 1080 pixels and already take columns. On 768 pixels
// 42 fit in one column, so 71 stays under twice that and gives 3, while 85 is one more than twice
// that and gives 4. A screen height of 0 must still give an answer, here 6.
TEST(ComponentPopUps, ListsTallerThanTheScreenTakeColumns) {
    struct Case {
        short entries, screen, mode;
    };
    // 18-pixel entries: 59 fit on 1080 pixels, 42 on 768.
    const Case cases[] = {{59, 1080, 1}, {60, 1080, 3}, {65, 1080, 3}, {71, 768, 3}, {85, 768, 4}, {5, 0, 6}};
    for (const Case& c : cases) EXPECT_EQ(list_grid_mode(c.entries, 18, c.screen), c.mode) << c.entries << " " << c.screen;
}

// Drawing an entry as hovered must not decide the result. The component has to come from the entry
// left in the variable when the pop-up closes: entry 1 is id 13, although entry 9 was the last one
// drawn.
TEST(ComponentPopUps, TheChoiceIsTheChosenEntryNotTheLastHovered) {
    ScriptedPopUps scripted;
    EditSession s;
    s.build(kTwoNodes);
    s.world()->selected = 1;
    gCurstree = s.world();
    gHovered = {7, 9};  // ids 18 and 33 pass under the pointer
    gChoice = 1;        // then keys move the choice to id 13
    EXPECT_EQ(ChooseFuncId(nullptr, s.world(), s.node(1), Rect{}, Point{}), 1);
    EXPECT_EQ(s.node(1)->id, 13);
}

TEST(ComponentPopUps, UnofferedComponentsAndFamiliesWithoutAMenu) {
    ScriptedPopUps scripted;
    EditSession s;
    s.build({{kF25, 0, 0, 0, {kX, kY}}, {kF21, 0, 1, 0, {out(0, 1), kY}}});
    // Id 18 is missing from the kF25 menu, so the node holds a component that the list cannot
    // mark. The pop-up still opens, with -1 as its marked entry.
    s.node(0)->id = 18;
    s.world()->selected = 0;
    EXPECT_EQ(ChooseFuncId(nullptr, s.world(), s.node(0), Rect{}, Point{}), 0);
    ASSERT_EQ(gPopUps.size(), 1u);
    EXPECT_EQ(gPopUps[0].marked, -1);
    EXPECT_EQ(component_menu_position(kF25, 18), -1);
    EXPECT_EQ(component_menu_position(kF44, 18), -1);
    // A family code without a menu: no pop-up, nothing changed.
    gfunc stray{};
    // No family has code 14, so there is no menu to show. The pop-up count below stays at 1 from
    // the earlier call.
    stray.type = 14;
    EXPECT_EQ(ChooseFuncId(nullptr, s.world(), &stray, Rect{}, Point{}), 0);
    EXPECT_EQ(gPopUps.size(), 1u);
}

TEST(ComponentPopUps, OpenCompiledTreeEntry) {
    // The two entries after the components (in columns, without separators).
    const short n = short(component_menu_length(kF21) - 2);
    // The hook's answer becomes the result of ChooseFuncId, for a load that succeeded as well as
    // for one that was cancelled.
    for (short answer : {short(1), short(0)}) {
        ScriptedPopUps scripted;
        EditSession s;
        s.build(kTwoNodes);
        s.world()->selected = 1;
        // Set to 3 beforehand so that a store or a reset by ChooseFuncId itself would show.
        gUndofilled = 3;
        gLoads = 0;
        gLoadAnswer = answer;
        gCompiledTreeEntries.load = [](sfuncSystem*, gfunc* node) -> short {
            ++gLoads;
            EXPECT_EQ(node->uid, 1);
            return gLoadAnswer;
        };
        // With 64 components numbered 0 to 63, entry 64 packs a new compiled tree and entry 65
        // loads one.
        gChoice = short(n + 1);
        EXPECT_EQ(ChooseFuncId(nullptr, s.world(), s.node(1), Rect{}, Point{}), answer);
        EXPECT_EQ(gLoads, 1);
        // The load keeps the document for Undo once its file loaded; a
        // load cancelled or refused leaves the record as it was.
        EXPECT_EQ(gUndofilled, 3);
    }
    // The new-tree entry packs the selection; without the command, nothing.
    for (bool installed : {true, false}) {
        ScriptedPopUps scripted;
        EditSession s;
        s.build(kTwoNodes);
        gLoads = 0;
        // The unary plus turns the lambda into a plain function pointer, which the conditional
        // needs to find a common type with nullptr.
        gCompiledTreeEntries.pack = installed ? +[](sfuncSystem*) -> short { return short(++gLoads); } : nullptr;
        gChoice = n;
        EXPECT_EQ(ChooseFuncId(nullptr, s.world(), s.node(1), Rect{}, Point{}), installed ? 1 : 0);
        EXPECT_EQ(gLoads, installed ? 1 : 0);
    }
}

// The output family picks the row of functions. With base 48 the row has five entries and entry 0
// is function 12, so function 12 with choice 3 becomes 15, shown by icon 48 + 3 = 51. With base 32
// the row has fifteen entries and the entry is the function itself, so 14 is icon 46. Without a
// choice both the function and the undo state stay.
TEST(ComponentPopUps, ColourFunctionsByTheOutputRow) {
    struct Case {
        int16_t outputFamily;
        int16_t function;
        short choice;
        short entries, marked, base;
        int16_t after;
        short icon;
    };
    const Case cases[] = {
        {kF24, 12, 3, 5, 0, 48, 15, 51},
        {kF21, 0, 3, 15, 0, 32, 3, 35},
        {kF21, 14, -1, 15, 14, 32, 14, 46},
        {kF33, 16, 0, 5, 4, 48, 12, 48},
    };
    for (const Case& c : cases) {
        ScriptedPopUps scripted;
        EditSession s;
        s.build({{kF21, 0, 0, 0, {kX, kY}}, {c.outputFamily, 0, 1, 0, {out(0, 1), kY, kZ}}});
        sfuncSystem* w = s.world();
        arb_setColorfunc(w, c.function, true);
        // The family under test sits on node 1, so that node is made the master.
        w->masterIndex = 1;
        gUndofilled = 5;
        gChoice = c.choice;
        EXPECT_EQ(ChooseColorFuncId(nullptr, Point{40, 50}), c.choice >= 0 ? 1 : 0);
        ASSERT_EQ(gPopUps.size(), 1u);
        EXPECT_EQ(gPopUps[0].entries, c.entries);
        EXPECT_EQ(gPopUps[0].marked, c.marked);
        EXPECT_EQ(gPopUps[0].resource, c.base);
        EXPECT_EQ(gPopUps[0].anchor.bottom - gPopUps[0].anchor.top, 8);
        EXPECT_EQ(w->colorFuncIndex, c.after);
        EXPECT_EQ(gUndofilled, c.choice >= 0 ? 0 : 5);
        EXPECT_EQ(shader_icon_number(w), c.icon);
    }
    EXPECT_EQ(colour_function_text(32, 3), " Procedural A");
    EXPECT_EQ(colour_function_text(48, 3), " RGB Bump (main out)");
    EXPECT_EQ(colour_function_text(30, 1), " Direct (Linear Path)");
    // The base 32 row ends at entry 14, so 15 lies past it and gives an empty text.
    EXPECT_EQ(colour_function_text(32, 15), "");
}

TEST(ComponentPopUps, FamilyPopUp) {
    struct Case {
        short choice, result;
        int16_t family;
    };
    // Entries 4 and 19 carry no family: choosing one returns 0, keeps the type and stores no undo.
    // Nothing is marked even though the node has a family, so the scripted pop-up reports each of
    // these choices as a change and the refusal has to come from arbMenu_TypeREPLACE.
    const Case cases[] = {{18, 1, kF44}, {4, 0, kF21}, {19, 0, kF21}, {-1, 0, kF21}, {1, 1, kF12}};
    for (const Case& c : cases) {
        ScriptedPopUps scripted;
        EditSession s;
        s.build(kTwoNodes);
        gUndofilled = 0;
        gChoice = c.choice;
        EXPECT_EQ(arbMenu_TypeREPLACE(nullptr, s.world(), s.node(1), Point{40, 60}), c.result) << c.choice;
        ASSERT_EQ(gPopUps.size(), 1u);
        EXPECT_EQ(gPopUps[0].entries, 20);
        EXPECT_EQ(gPopUps[0].marked, -1);
        EXPECT_EQ(gPopUps[0].anchor.right - gPopUps[0].anchor.left, 30);
        EXPECT_EQ(s.node(1)->type, c.family);
        // The change can be undone: the structure before it is stored.
        EXPECT_EQ(gUndofilled, c.result ? 3 : 0);
        if (c.result) {
            // The stored block must hold the type from before the change. Finding the new family
            // there would mean that it was stored too late for Undo.
            EXPECT_EQ(structural_undo_store().block.nodes[1].type, kF21);
        }
    }
}

// Calls the drawing procedures directly, outside a list in columns. Entry 53 is therefore the
// menu's separator here, while the same number in the column list is component 35.
TEST(ComponentPopUps, EntriesAreDrawnWithTheirTextsAndSeparatorsBlack) {
    EditSession s;
    s.build(kTwoNodes);
    s.world()->selected = 1;
    gCurstree = s.world();
    Edoc window;
    window.createWindow(WindowSpec{10, 0, Rect{0, 0, 100, 300}});
    window.openContext();
    // Counts bright pixels inside a rectangle. The mask removes the alpha byte, which would
    // otherwise make every opaque pixel count as lit.
    auto count_lit = [&](Rect r) {
        cairo_surface_flush(window.port);
        int lit = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(window.port) +
                                                                y * cairo_image_surface_get_stride(window.port));
            for (int x = r.left; x < r.right; ++x) lit += (row[x] & 0xFFFFFF) > 0x202020 ? 1 : 0;
        }
        return lit;
    };
    struct Case {
        PopUpListProc proc;
        short entry;
        Rect cell;
        bool text;
    };
    const Case cases[] = {
        {myChooseFuncPopUp, 0, {0, 0, 18, 182}, true},    // the name of component 61
        {myChooseFuncPopUp, 53, {20, 0, 38, 182}, false}, // a separator
        {myChooseTypesPopUp, 0, {40, 0, 76, 108}, true},  // "1 In 1 Out "
        {myChooseTypesPopUp, 4, {40, 120, 76, 228}, false},
    };
    for (const Case& c : cases) {
        // The procedure takes a pointer to a non-const Rect, so it gets a copy and the case stays
        // as written.
        Rect cell = c.cell;
        c.proc(&window, nullptr, &cell, c.entry, 1, nullptr);
        // Rect lists top, left, bottom, right. The measured part begins 34 pixels into the cell,
        // past its left edge.
        const Rect text{c.cell.top, int16_t(c.cell.left + 34), c.cell.bottom, c.cell.right};
        EXPECT_EQ(count_lit(text) > 20, c.text) << c.entry;
    }
    gCurstree = nullptr;
}
