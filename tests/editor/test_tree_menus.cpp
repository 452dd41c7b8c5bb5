// The tree-editing menus through a scripted menu: which items each greys
// and checks, that every action row leaves the tree the edit command of its
// row leaves, the shading options, and the selection and component steps.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "editor/tree_menus.h"
#include "engine/core/registry.h"
#include "platform/app_infos.h"
#include "treefiles/edit_command_fixture.h"
#include "treefiles/structural_edits.h"

using namespace editcmd;

namespace {

// What one call asked the menu to show. In check and disable, bit n − 1 stands for item n.
struct MenuShown {
    short list, count;
    uint32_t check, disable;
};
std::vector<MenuShown> gShown;
// The item the scripted menu answers with, counted from 1; 0 means nothing was chosen.
short gAnswer = 0;

short scripted_menu(short list, short count, uint32_t check, uint32_t disable) {
    gShown.push_back({list, count, check, disable});
    return gAnswer;
}

// Puts the scripted menu in place for one test. The member saved is initialised before the
// constructor body runs, so it holds the real hooks, which the destructor puts back. The modifier
// keys are cleared because menus can depend on them.
struct ScriptedMenus {
    TreePopUps saved = gTreePopUps;
    ScriptedMenus() {
        gTreePopUps.listMenu = scripted_menu;
        gShown.clear();
        gAnswer = 0;
        gAppInfos.optionKey = gAppInfos.controlKey = gAppInfos.shiftKey = gAppInfos.commandKey = 0;
    }
    ~ScriptedMenus() {
        gTreePopUps = saved;
        gAppInfos.optionKey = gAppInfos.controlKey = 0;
    }
};

// Builds a mask from item numbers: items 5 and 21 set bits 4 and 20, giving 0x100010.
uint32_t items(std::initializer_list<int> list) {
    uint32_t m = 0;
    for (int i : list) m |= 1u << (i - 1);
    return m;
}

// A two-output node on X and Y, a node reading both its outputs, the output
// node below it.
const std::vector<Row> kChain = {
    {kF22, 0, 0, 0, {kX, kY}},
    {kF21, 0, 1, 0, {out(0, 1), out(0, 2)}},
    {kF21, 0, 2, 0, {out(1, 1), kY}},
};
// The smallest tree with a father and a son, whose last level is 1.
const std::vector<Row> kTwoNodes = {{kF21, 0, 0, 0, {kX, kY}}, {kF11, 0, 1, 0, {out(0, 1)}}};

// The session's tree as a compiled tree under edit.
void open_in_place(EditSession& s) {
    gCurstree = s.world();
    gCurstreeEdit = 1;
}

// Gives levels + 1 nodes, one on each level, each reading output 1 of the node above: deep_tree(9)
// has ten nodes and last level 9.
std::vector<Row> deep_tree(int levels) {
    std::vector<Row> rows = {{kF22, 0, 0, 0, {kX, kY}}};
    for (int l = 1; l <= levels; ++l) rows.push_back({kF21, 0, l, 0, {out(l - 1, 1), kY}});
    return rows;
}

}  // namespace

TEST(TreeMenus, InsertionMaskByShapeLevelsCountAndKeys) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        int node;
        bool compiled, option, control;
        uint32_t disabled;
    };
    // Read together, the rows show what greys each item. Item 5 needs a father. Item 20 needs
    // exactly two outputs and item 21 three, and 20 is also greyed when the last level is 9. Item
    // 6 is greyed when the last level is 1, unless the node is on it and both Option and Control
    // are held. A compiled tree greys 2, 3 and 18, and also 6 for a node on its last level,
    // whatever the keys.
    const Case cases[] = {
        {"one-output node with a father", kChain, 1, false, false, false, items({20, 21})},
        {"a top node reads no father; two outputs", kChain, 0, false, false, false, items({5, 21})},
        {"last level 1, node on it", kTwoNodes, 1, false, false, false, items({6, 20, 21})},
        {"last level 1, node on it, Option and Control", kTwoNodes, 1, false, true, true, items({20, 21})},
        {"last level 1, Option alone", kTwoNodes, 1, false, true, false, items({6, 20, 21})},
        {"last level 1, node above it", kTwoNodes, 0, false, false, false, items({5, 6, 20, 21})},
        {"compiled tree", kChain, 2, true, true, true, items({2, 3, 6, 18, 20, 21})},
        {"compiled tree, node above the last level", kChain, 1, true, false, false, items({2, 3, 18, 20, 21})},
        {"last level 9: no top groups, no colour picture", deep_tree(9), 0, false, false, false, items({2, 3, 5, 20, 21})},
        {"three outputs pack", {{kF23, 0, 0, 0, {kX, kY}}, {kF21, 0, 1, 0, {out(0, 1), kY}}}, 0, false, false, false,
         items({5, 6, 20})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditSession s;
        s.build(c.rows);
        // The tree must be marked as under edit before the mask is asked for; the mask function is
        // not told in any other way.
        if (c.compiled) open_in_place(s);
        EXPECT_EQ(insert_menu_disabled(s.world(), s.node(c.node), MenuKeys{c.option, c.control}), c.disabled);
    }
}

TEST(TreeMenus, EditAndReplacementMasks) {
    struct EditCase {
        int node;
        bool compiled, holder;
        uint32_t disabled;
    };
    // Item 4 is greyed for a node on the top level, 10 and 11 in a compiled tree. Items 12 and 13
    // are greyed for ordinary nodes and open only for a holder.
    const EditCase edits[] = {
        {1, false, false, items({12, 13})},
        {0, false, false, items({4, 12, 13})},
        {1, true, false, items({10, 11, 12, 13})},
        {1, false, true, 0},
    };
    for (const EditCase& c : edits) {
        EditSession s;
        s.build(kChain);
        gfunc* n = s.node(c.node);
        // Only the id is changed, after the build, so the node keeps its family, level and links.
        if (c.holder) n->id = kHolderId;
        EXPECT_EQ(edit_menu_disabled(s.world(), n, c.compiled), c.disabled) << c.node << c.compiled << c.holder;
    }
    struct ReplaceCase {
        int16_t family;
        uint32_t disabled;
    };
    // Each family greys its own shape: item 4 + outputs and item 9 + inputs, so kF23 greys 7 and
    // 11. kF25 has no output item of its own and greys all four input items instead. Item 15 stays
    // open only for families with two inputs.
    const ReplaceCase replaces[] = {
        {kF11, items({1, 3, 5, 10, 15})}, {kF12, items({3, 6, 10, 15})},     {kF13, items({3, 7, 10, 15})},
        {kF14, items({3, 8, 10, 15})},    {kF21, items({1, 5, 11})},          {kF22, items({6, 11})},
        {kF23, items({3, 7, 11})},        {kF24, items({8, 11})},             {kF25, items({10, 11, 12, 13})},
        {kF31, items({1, 5, 12, 15})},    {kF32, items({6, 12, 15})},         {kF33, items({3, 7, 12, 15})},
        {kF34, items({8, 12, 15})},       {kF41, items({1, 3, 5, 13, 15})},   {kF42, items({3, 6, 13, 15})},
        {kF43, items({2, 3, 7, 13, 15})}, {kF44, items({3, 8, 13, 15})},
    };
    for (const ReplaceCase& c : replaces) {
        // The mask depends on the family alone, so a zeroed node outside any tree is enough.
        gfunc n{};
        n.type = c.family;
        EXPECT_EQ(replace_menu_disabled(&n), c.disabled) << c.family;
    }
}

TEST(TreeMenus, EveryActionRowLeavesTheTreeItsCommandLeaves) {
    ScriptedMenus scripted;
    // Gives the three menus one call shape. The edit menu takes no node and works on the selected
    // one, so a small adapter drops the argument and the test selects node 1 first.
    struct Menu {
        std::span<const MenuRow> rows;
        short (*open)(smalltree* tree, gfunc* node);
    };
    const Menu menus[] = {
        {insert_menu_rows(), arbMenu_INSERT},
        {edit_menu_rows(), [](smalltree* t, gfunc*) { return arbMenu_EDIT(nullptr, t); }},
        {replace_menu_rows(), arbMenu_REPLACE},
    };
    // Two refusals also compare as equal, so the test counts the rows that did something and
    // demands at least 25 at the end.
    int accepted = 0;
    for (const Menu& m : menus)
        for (const MenuRow& row : m.rows) {
            SCOPED_TRACE(std::string(row.steps[0].command) + " item " + std::to_string(row.item));
            std::vector<Rec> viaMenu;
            short menuResult = 0;
            int menuBeeps = 0;
            {
                // The menu's run has a scope of its own, so its session is gone before the second
                // one is built. Result, beeps and records are copied out for the comparison.
                EditSession s;
                s.build(kChain);
                s.world()->selected = 1;
                gAnswer = row.item;
                menuResult = m.open(s.world(), s.node(1));
                menuBeeps = gBeeps;
                viaMenu = records(s.world());
            }
            // The reference run: the same starting tree, with the row's steps sent straight to the
            // edit commands.
            EditSession s;
            s.build(kChain);
            s.world()->selected = 1;
            short result = 0;
            {
                // The batch closes with this block, before the two trees are compared.
                StructuralUndoBatch batch;
                for (const MenuStep& step : row.steps) {
                    // A step without a command marks the end of a row with fewer steps than there
                    // is room for.
                    if (!step.command) break;
                    // Some steps act on the first node instead of the selected one, which matters
                    // once an earlier step has put a new node at the top.
                    gfunc* target = step.onFirstNode ? s.node(0) : s.node(1);
                    result = find_edit_command(step.command)->run(s.world(), target, nullptr, step.arg);
                    // A refused step ends the row, so the result compared is that of the last step
                    // tried.
                    if (!result) break;
                }
            }
            EXPECT_EQ(menuResult, result);
            // Beeps are compared too, so a refusal must sound the same through the menu as through
            // the command.
            EXPECT_EQ(menuBeeps, gBeeps);
            EXPECT_EQ(viaMenu, records(s.world()));
            accepted += result != 0;
        }
    // The fixture is one most rows accept.
    EXPECT_GE(accepted, 25);
}

TEST(TreeMenus, InsertAtTopCentresTheNewNodeOnTheViewAndGroupsStoreOneUndo) {
    ScriptedMenus scripted;
    EditSession s;
    s.build(kChain);
    // The centre of this view is ((−2 + 4) / 2, (1 + 3) / 2) = (1, 2), the values expected in
    // params 1 and 2 of the new first node.
    s.world()->viewX0 = -2, s.world()->viewX1 = 4, s.world()->viewY0 = 1, s.world()->viewY1 = 3;
    const std::vector<uint8_t> before = form_bytes(s.world());
    gAnswer = 1;
    ASSERT_EQ(arbMenu_INSERT(s.world(), s.node(1)), 1);
    EXPECT_EQ(s.world()->nodes[0].params[1], 1.0);
    EXPECT_EQ(s.world()->nodes[0].params[2], 2.0);
    // Items 2 and 3 run two edits; the undo holds the tree before the first.
    EditSession t;
    t.build(kChain);
    const std::vector<uint8_t> start = form_bytes(t.world());
    gAnswer = 2;
    ASSERT_EQ(arbMenu_INSERT(t.world(), t.node(1)), 1);
    // Had the second edit stored its own undo, the block would hold the tree after the first edit
    // and the bytes would differ.
    EXPECT_EQ(filesmalltree_encode(structural_undo_store().block), start);
    (void)before;
    // Two menus were opened, one in each session.
    ASSERT_EQ(gShown.size(), 2u);
    EXPECT_EQ(gShown[0].list, kInsertMenuList);
    EXPECT_EQ(gShown[0].count, kInsertMenuItems);
}

TEST(TreeMenus, OwnEditItemsAsRecords) {
    ScriptedMenus scripted;
    struct Case {
        const char* what;
        std::vector<Row> rows;
        int node;
        bool compiled;
        short item, result;
        std::vector<Rec> after;
    };
    // In the expected records, a father of −1 means the input is a coordinate, with 6 for X and 7
    // for Y; otherwise the second group holds the output number read. Removing the f25 sends
    // output 5 to input index 4 mod 2 = 0, X, and output 4 to index 3 mod 2 = 1, Y. In the
    // compiled tree the moved node changes places with its neighbour, so the son's fathers turn
    // from 0, 1 into 1, 0. Refused items return 0 and must leave the records as built.
    const Case cases[] = {
        {"remove an f33 whose son reads output 2: its input 2",
         {{kF33, 0, 0, 0, {kX, kY, kZ}}, {kF21, 0, 1, 0, {out(0, 2), kY}}}, 0, false, 1, 1,
         {{kF21, 0, 0, {-1, -1, -1, -1}, {7, 7, 0, 0}}}},
        {"remove an f14 whose son reads output 3: its only input",
         {{kF14, 0, 0, 0, {kX}}, {kF21, 0, 1, 0, {out(0, 3), out(0, 4)}}}, 0, false, 1, 1,
         {{kF21, 0, 0, {-1, -1, -1, -1}, {6, 6, 0, 0}}}},
        {"remove an f25 whose son reads output 5: input (5 − 1) mod 2",
         {{kF25, 0, 0, 0, {kX, kY}}, {kF21, 0, 1, 0, {out(0, 5), out(0, 4)}}}, 0, false, 1, 1,
         {{kF21, 0, 0, {-1, -1, -1, -1}, {6, 7, 0, 0}}}},
        {"remove the only node", {{kF21, 0, 0, 0, {kX, kY}}}, 0, false, 1, 0, {{kF21, 0, 0, {-1, -1, -1, -1}, {6, 7, 0, 0}}}},
        {"move a level-0 node down in the main tree", kTwoNodes, 0, false, 3, 0,
         {{kF21, 0, 0, {-1, -1, -1, -1}, {6, 7, 0, 0}}, {kF11, 0, 1, {0, -1, -1, -1}, {1, 0, 0, 0}}}},
        {"move up a node whose father is one level above", kTwoNodes, 1, false, 4, 0,
         {{kF21, 0, 0, {-1, -1, -1, -1}, {6, 7, 0, 0}}, {kF11, 0, 1, {0, -1, -1, -1}, {1, 0, 0, 0}}}},
        {"move a level-0 node down in a compiled tree under edit",
         {{kF22, 0, 0, 0, {kX, kY}}, {kF22, 0, 0, 2, {kX, kY}}, {kF21, 0, 2, 0, {out(0, 1), out(1, 1)}}}, 0, true, 3,
         1,
         {{kF22, 0, 0, {-1, -1, -1, -1}, {6, 7, 0, 0}},
          {kF22, 0, 1, {-1, -1, -1, -1}, {6, 7, 0, 0}},
          {kF21, 0, 2, {1, 0, -1, -1}, {1, 1, 0, 0}}}},
        {"a separator does nothing", kTwoNodes, 1, false, 5, 0,
         {{kF21, 0, 0, {-1, -1, -1, -1}, {6, 7, 0, 0}}, {kF11, 0, 1, {0, -1, -1, -1}, {1, 0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditSession s;
        s.build(c.rows);
        if (c.compiled) open_in_place(s);
        s.world()->selected = int16_t(c.node);
        gAnswer = c.item;
        // Cleared for each case, so that exactly one menu is expected and index 0 is the one just
        // opened.
        gShown.clear();
        EXPECT_EQ(arbMenu_EDIT(nullptr, s.world()), c.result);
        EXPECT_EQ(records(s.world()), c.after);
        ASSERT_EQ(gShown.size(), 1u);
        EXPECT_EQ(gShown[0].list, kEditMenuList);
        EXPECT_EQ((gShown[0].disable & items({10, 11})) != 0, c.compiled);
    }
}

TEST(TreeMenus, ShadingOptions) {
    ScriptedMenus scripted;
    struct Case {
        int16_t mode;
        uint8_t multi;
        int16_t idA;
        int8_t idB;
        uint8_t evalFlag;
        uint32_t checked, disabled;
    };
    // The node has unique id 1.
    const Case cases[] = {
        {0, 0, -1, -1, 0, items({1, 6, 13}), items({9, 10})},
        {2, 1, 1, 0, 1, items({3, 7, 9, 11}), 0},
        {3, 0, 0, 1, 0, items({4, 6, 10}), items({10})},
    };
    for (const Case& c : cases) {
        EditSession s;
        s.build(kTwoNodes);
        sfuncSystem* w = s.world();
        w->selected = 1;
        w->depthCueMode = c.mode;
        w->globalShading = c.multi;
        w->keptIdA = c.idA;
        w->keptIdB = c.idB;
        w->nodes[1].evalFlag = c.evalFlag;
        gShown.clear();
        // Nothing is chosen in this half: only the marks are looked at, and the call returns 0.
        gAnswer = 0;
        EXPECT_EQ(arbMenu_ShaderOptions(w), 0);
        ASSERT_EQ(gShown.size(), 1u);
        EXPECT_EQ(gShown[0].check, c.checked) << c.mode;
        EXPECT_EQ(gShown[0].disable, c.disabled) << c.mode;
    }
    // The last five fields are the state expected after the choice. Items 6 and 13 ask for what is
    // already set and still return 1, so the result means that an item was acted on, not that
    // something changed. Items 5 and 12 and an empty choice return 0.
    struct Action {
        short item, result;
        int16_t mode;
        uint8_t multi;
        int16_t idA;
        int8_t idB;
        uint8_t evalFlag;
    };
    // From mode 1, single pass, ids −1, flag 0.
    const Action actions[] = {
        {1, 1, 0, 0, -1, -1, 0}, {4, 1, 3, 0, -1, -1, 0}, {7, 1, 1, 1, -1, -1, 0}, {6, 1, 1, 0, -1, -1, 0},
        {9, 1, 1, 0, 1, -1, 0},  {10, 1, 1, 0, -1, 1, 0}, {11, 1, 1, 0, -1, -1, 1}, {13, 1, 1, 0, -1, -1, 0},
        {5, 0, 1, 0, -1, -1, 0}, {12, 0, 1, 0, -1, -1, 0}, {0, 0, 1, 0, -1, -1, 0},
    };
    for (const Action& a : actions) {
        EditSession s;
        s.build(kTwoNodes);
        sfuncSystem* w = s.world();
        w->selected = 1;
        w->depthCueMode = 1;
        w->globalShading = 0;
        w->keptIdA = -1;
        w->keptIdB = -1;
        // The starting mode 1 differs from what items 1 and 4 set, so both must really write it.
        gAnswer = a.item;
        EXPECT_EQ(arbMenu_ShaderOptions(w), a.result) << a.item;
        EXPECT_EQ(w->depthCueMode, a.mode) << a.item;
        EXPECT_EQ(w->globalShading, a.multi) << a.item;
        EXPECT_EQ(w->keptIdA, a.idA) << a.item;
        EXPECT_EQ(w->keptIdB, a.idB) << a.item;
        EXPECT_EQ(w->nodes[1].evalFlag, a.evalFlag) << a.item;
    }
}

TEST(TreeMenus, AMissingListShowsNumberedItemsAndActsTheSame) {
    ScriptedMenus scripted;
    // Without this hook the menus are built as pop-up records and go to the runner set below. The
    // real hook comes back when scripted is destroyed.
    gTreePopUps.listMenu = nullptr;
    std::vector<PopMenuRecord> shown;
    // The runner has no captures, so it reaches the test's vector through this static pointer.
    static std::vector<PopMenuRecord>* record = nullptr;
    record = &shown;
    set_popup_menu_runner([](const PopMenuRecord& m) -> int32_t {
        PopMenuRecord copy;
        // Entries are rebuilt with their last field left empty; the checks below read only the
        // text and the greyed mark.
        for (const auto& e : m.entries) copy.entries.push_back(PopMenuEntry{e.text, e.checked, e.greyed, e.code, {}});
        record->push_back(std::move(copy));
        // The same answer serves both menus: 16 is past the end of the replacement list but a real
        // item of the insertion list.
        return 16;
    });
    StringListReader& lists = popup_string_lists();
    const StringListReader saved = lists;
    // Assigning through the reference swaps the reader the menus use. Returning false for every
    // list but the insertion one makes the replacement menu fall back to plain numbers.
    lists = [](short list, short index, std::string* out) {
        if (list != kInsertMenuList) return false;
        *out = "entry " + std::to_string(index);
        return true;
    };
    EditSession s;
    s.build(kChain);
    s.world()->selected = 1;
    EXPECT_EQ(arbMenu_REPLACE(s.world(), s.node(1)), 0);  // item 16 of a 15-item list: nothing
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].entries.size(), size_t(kReplaceMenuItems));
    // Entries count from 0 and items from 1, so entry 4 is item 5.
    EXPECT_EQ(shown[0].entries[4].text, "5");
    EXPECT_TRUE(shown[0].entries[4].greyed);  // one output: "one output" greyed
    EXPECT_FALSE(shown[0].entries[5].greyed);
    EXPECT_EQ(arbMenu_INSERT(s.world(), s.node(1)), 1);  // item 16 of the named list: a side branch
    EXPECT_EQ(shown[1].entries[15].text, "entry 16");
    lists = saved;
    set_popup_menu_runner(nullptr);
}

TEST(TreeMenus, SelectionAndComponentSteps) {
    EditSession s;
    s.build(kChain);
    sfuncSystem* w = s.world();
    struct Step {
        int16_t from, to;
    };
    // With three nodes, 2 steps round to 0, and the unset selection −1 steps to the first node.
    const Step steps[] = {{0, 1}, {2, 0}, {-1, 0}};
    for (const Step& st : steps) {
        w->selected = st.from;
        KVarb_incrementSelection(w);
        EXPECT_EQ(w->selected, st.to) << st.from;
    }
    // No nodes: nothing to step, nothing divided by zero.
    const int16_t count = w->count;
    // Only the count is emptied and it is restored below, because the nodes are needed again for
    // the component steps.
    w->count = 0;
    w->selected = 3;
    KVarb_incrementSelection(w);
    EXPECT_EQ(w->selected, 3);
    EXPECT_EQ(KVarb_incrementFunction(w, 1), 0);
    w->count = count;
    // Components wrap within the family and take their defaults.
    const short n = getTypedFuncEntries(kF21);
    struct Function {
        int16_t id;
        short step;
        int16_t to;
    };
    // With n entries, −1 from 0 goes to n − 1 and +1 from n − 1 goes to 0; the third row is a
    // plain step inside the family.
    const Function functions[] = {{0, -1, int16_t(n - 1)}, {int16_t(n - 1), 1, 0}, {3, 1, 4}};
    for (const Function& f : functions) {
        w->selected = 1;
        setFunc(&w->nodes[1], kF21, f.id, 0);
        // A marker that must be gone after the step, which shows that the parameters were loaded
        // anew and not carried over.
        w->nodes[1].params[0] = 12345.0;
        EXPECT_EQ(KVarb_incrementFunction(w, f.step), 1);
        EXPECT_EQ(w->nodes[1].type, kF21);
        EXPECT_EQ(w->nodes[1].id, f.to) << f.id << " " << f.step;
        EXPECT_NE(w->nodes[1].params[0], 12345.0);
    }
}
