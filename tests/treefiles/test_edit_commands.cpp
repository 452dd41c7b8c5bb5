/*
 * Checks the structural edit commands of a node tree: moving, relinking, deleting, inserting and
 * splitting nodes. The larger tests hand run_cases a table of small trees, each with a command
 * name, its arguments, the expected return value and beep count, and often a lambda that compares
 * the nodes left behind. The others drive an EditSession or the command list directly, for
 * instance to set kept ids or read the undo store. Nodes are compared by their position after the
 * edit, so the renumbering a command causes is part of what is tested. The dialog hook, the Option
 * key, the beep counter and the undo store are shared between tests, so a test that changes one
 * puts it back or resets it before relying on it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "platform/app_infos.h"
#include "treefiles/edit_command_fixture.h"
#include "treefiles/structural_edits.h"

using namespace editcmd;

namespace {

// Two masters, a node fed by both, the output fed by it.
const std::vector<Row> kPlanar = {
    {kF21, 0, 0, 0, {kX, kY}},
    {kF21, 0, 0, 2, {kX, kY}},
    {kF21, 0, 1, 0, {out(0, 1), out(1, 1)}},
    {kF21, 0, 2, 0, {out(2, 1), kY}},
};

// A chain whose second node sits two levels below its father, and a node
// without sons beside the chain.
const std::vector<Row> kGap = {
    {kF21, 0, 0, 0, {kX, kY}},
    {kF21, 0, 1, 0, {out(0, 1), kY}},
    {kF21, 0, 1, 2, {out(0, 1), kY}},
    {kF21, 0, 3, 0, {out(1, 1), kY}},
};

}  // namespace

// A link has to run from a lower level number to a higher one, and the moves here are limited by
// that. Node 2 of kPlanar sits on level 1 with its fathers on level 0, so sendUp has no room and
// is refused. Node 3 of kGap sits on level 3 with its father on level 1, so it can rise to level
// 2. In this table a refused command returns 0 with one beep, and an accepted one returns 1 with
// none.
TEST(EditCommands, MovingRelinkingAndDeleting) {
    // After the tree and the command name come the node index, the father index, the value, the
    // expected result and the expected beeps; -1 stands for no node, and 40 lies past the end of
    // the tree. sendLR uses just the sign of its value: 5 moves column 2 to 3, not to 7. In the
    // four-input Changefather case X and Y stay on inputs 1 and 2, while the free inputs 3 and 4
    // take outputs 1 and 2 of the new father.
    run_cases({
        {"sendUp: father one level up", kPlanar, "farb_sendUp", 2, -1, 0, 0, 1},
        {"sendUp: level 0", kPlanar, "farb_sendUp", 0, -1, 0, 0, 1},
        {"sendUp: a level free above", kGap, "farb_sendUp", 3, -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 3).level, 2); }},
        {"sendDown: a son one level below", kGap, "farb_sendDown", 0, -1, 0, 0, 1},
        {"sendDown: level 0 in the main tree", kPlanar, "farb_sendDown", 1, -1, 0, 0, 1},
        {"sendDown: no sons, steps toward the output row", kGap, "farb_sendDown", 2, -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(s.world()->nodes[s.world()->selected].level, 2); }},
        {"sendDown: on the output row", kPlanar, "farb_sendDown", 3, -1, 0, 0, 1},
        {"sendmainout: a node with sons", kPlanar, "farb_sendmainout", 2, -1, 0, 0, 1},
        {"sendLR: the step's sign", kPlanar, "farb_sendLR", 1, -1, 5, 1, 0,
         [](EditSession& s) { EXPECT_EQ(s.world()->nodes[s.world()->selected].column, 3); }},
        {"sendLR: the column saturates", {{kF21, 0, 0, 127, {kX, kY}}}, "farb_sendLR", 0, -1, 1, 1, 0,
         [](EditSession& s) { EXPECT_EQ(s.world()->nodes[0].column, 127); }},
        {"ChangeMasterInput: four inputs from 12 in the main tree",
         {{kF41, 4, 0, 0, {kX, kY, kFree, kFree}}}, "farb_ChangeMasterInput", 0, -1, 12, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 0), (Rec{kF41, 4, 0, {-1, -1, -1, -1}, {12, 13, 13, 13}})); }},
        {"ChangeMasterInput: first selector below the masters", {{kF21, 0, 0, 0, {kX, kY}}},
         "farb_ChangeMasterInput", 0, -1, -40, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 0), (Rec{kF21, 0, 0, {-1, -1, -1, -1}, {6, 7, 0, 0}})); }},
        {"Disconnect: X, Y and level 0", kPlanar, "farb_Disconnect", 3, -1, 0, 1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             bool found = false;
             for (const Rec& x : r)
                 if (x.level == 0 && x.selectors[0] == 6 && x.fathers[0] == -1 && r.size() == 4) found = true;
             EXPECT_TRUE(found);
         }},
        {"UICompact without a node selects the first", kGap, "farb_UICompact", -1, -1, 0, 1, 0,
         [](EditSession& s) {
             // Asked for no node (-1), the command still has to leave a valid selection, here node
             // 0.
             EXPECT_EQ(s.world()->selected, 0);
             // The rows of kGap use levels 0, 1, 1 and 3. Closing the unused level 2 moves the
             // output row from 3 to 2.
             EXPECT_EQ(s.world()->outputLevel, 2);
         }},
        {"Delete: the son takes the node's first input", kPlanar, "farb_DeleteComp", 2, -1, 0, 1, 0,
         [](EditSession& s) {
             EXPECT_EQ(records(s.world()).size(), 3u);
             // A Rec holds type, id, level, four father indices and four selectors. The son read
             // output 1 of the deleted node, whose first input was output 1 of node 0, so it now
             // reads {0, 1}. Its second input, master Y (selector 7), is untouched, and its level
             // stays 2.
             EXPECT_EQ(rec_at(s, 2), (Rec{kF21, 0, 2, {0, -1, -1, -1}, {1, 7, 0, 0}}));
             // The son was node 3 and slides down to index 2 once the deleted record is gone; the
             // selection ends on it.
             EXPECT_EQ(s.world()->selected, 2);
         }},
        {"Delete: output 3 of a three-output node takes its input 3",
         {{kF33, 0, 0, 0, {kX, kY, kZ}}, {kF21, 0, 1, 0, {out(0, 3), out(0, 1)}}}, "farb_DeleteComp", 0, -1, 0, 1,
         0, [](EditSession& s) { EXPECT_EQ(rec_at(s, 0), (Rec{kF21, 0, 0, {-1, -1, -1, -1}, {8, 6, 0, 0}})); }},
        {"Delete: a bridge to an input the node lacks is freed",
         {{kF13, 0, 0, 0, {kX}}, {kF21, 0, 1, 0, {out(0, 2), out(0, 1)}}}, "farb_DeleteComp", 0, -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 0), (Rec{kF21, 0, 0, {-1, -1, -1, -1}, {0, 6, 0, 0}})); }},
        {"Delete: the only node", {{kF21, 0, 0, 0, {kX, kY}}}, "farb_DeleteComp", 0, -1, 0, 0, 1},
        {"Changefather: a free last input takes output 1",
         {{kF21, 0, 0, 0, {kX, kY}}, {kF21, 0, 0, 2, {kX, kY}}, {kF21, 0, 1, 0, {out(0, 1), kFree}}},
         "farb_Changefather", 2, 1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 2), (Rec{kF21, 0, 1, {0, 1, -1, -1}, {1, 1, 0, 0}})); }},
        {"Changefather: output 1 taken, a one-input son gets output 2",
         {{kF22, 0, 0, 0, {kX, kY}}, {kF11, 0, 1, 0, {out(0, 1)}}, {kF11, 0, 1, 2, {kX}}}, "farb_Changefather", 2,
         0, 0, 1, 0, [](EditSession& s) { EXPECT_EQ(rec_at(s, 2), (Rec{kF11, 0, 1, {0, -1, -1, -1}, {2, 0, 0, 0}})); }},
        {"Changefather: three inputs on five outputs take 3, 4, 5",
         {{kF25, 0, 0, 0, {kX, kY}}, {kF31, 0, 0, 2, {kX, kY, kZ}}}, "farb_Changefather", 1, 0, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 1), (Rec{kF31, 0, 1, {0, 0, 0, -1}, {3, 4, 5, 0}})); }},
        {"Changefather: four inputs, input 3 free, two outputs",
         {{kF22, 0, 0, 0, {kX, kY}}, {kF41, 4, 0, 2, {kX, kY, kFree, kFree}}}, "farb_Changefather", 1, 0, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 1), (Rec{kF41, 4, 1, {-1, -1, 0, 0}, {6, 7, 1, 2}})); }},
        {"Changefather: two inputs on two outputs", {{kF22, 0, 0, 0, {kX, kY}}, {kF21, 0, 0, 2, {kX, kY}}},
         "farb_Changefather", 1, 0, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 1), (Rec{kF21, 0, 1, {0, 0, -1, -1}, {1, 2, 0, 0}})); }},
        {"Changefather: the father lies below the son", kPlanar, "farb_Changefather", 0, 2, 0, 0, 1},
        {"Changefather onto itself", kGap, "farb_Changefather", 1, 1, 0, 0, 1},
        {"Changefather: no father", kPlanar, "farb_Changefather", 2, -1, 0, 0, 1},
        {"a node of no tree", kPlanar, "farb_sendUp", 40, -1, 0, 0, 1},
    });
}

// Removing with a bridge counts the node's inputs, so a son of a node with
// more outputs than inputs always keeps a link.
TEST(EditCommands, RemoveBridgeTakesTheInputModuloTheInputCount) {
    // The bridged input is (output − 1) mod input count. For the f13, output 2 gives (2 − 1) mod 1
    // = 0, its X. For the f25, output 4 gives 3 mod 2 = 1, its Y, selector 7. The f33 has as many
    // inputs as outputs, so the modulo changes nothing and output 3 maps to Z, as with
    // farb_DeleteComp. In each of these the son ends on level 0, since it reads masters alone.
    run_cases({
        {"f13 output 2: its only input", {{kF13, 0, 0, 0, {kX}}, {kF21, 0, 1, 0, {out(0, 2), out(0, 1)}}},
         "farb_RemoveBridge", 0, -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 0), (Rec{kF21, 0, 0, {-1, -1, -1, -1}, {6, 6, 0, 0}})); }},
        {"f25 output 4: input (4 − 1) mod 2", {{kF25, 0, 0, 0, {kX, kY}}, {kF21, 0, 1, 0, {out(0, 4), out(0, 1)}}},
         "farb_RemoveBridge", 0, -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 0), (Rec{kF21, 0, 0, {-1, -1, -1, -1}, {7, 6, 0, 0}})); }},
        {"f33 output 3 as farb_DeleteComp", {{kF33, 0, 0, 0, {kX, kY, kZ}}, {kF21, 0, 1, 0, {out(0, 3), out(0, 1)}}},
         "farb_RemoveBridge", 0, -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 0), (Rec{kF21, 0, 0, {-1, -1, -1, -1}, {8, 6, 0, 0}})); }},
        {"the only node", {{kF21, 0, 0, 0, {kX, kY}}}, "farb_RemoveBridge", 0, -1, 0, 0, 1},
        {"a node of no tree", kPlanar, "farb_RemoveBridge", 40, -1, 0, 0, 1},
        {"ReplaceOUTtype on a node of no tree", kPlanar, "farb_ReplaceOUTtype", 40, -1, 6, 0, 1},
        {"ReplaceINtype on no node", kPlanar, "farb_ReplaceINtype", -1, -1, 12, 0, 1},
    });
}

namespace {
// Read by scripted_dialog at each call: nonzero plays OK, 0 plays Cancel. A test has to set it
// before the command runs.
short gDialogAnswer = 1;
// Stands in for the connect dialog. It writes links straight into the son, some of them
// deliberately invalid, so that the cases can check how the command tidies up after OK. On Cancel
// it leaves the son alone.
short scripted_dialog(filegfunc* son, filegfunc* father, short, short masters) {
    // Eight masters fit the selectors seen elsewhere in the main tree, where 6 is the lowest and 6
    // + 8 − 1 = 13 the highest. The check has to be an EXPECT, because a fatal ASSERT cannot be
    // used in a function that returns a value.
    EXPECT_EQ(masters, 8);
    if (gDialogAnswer && father) {
        son->fathers[0] = father->uid;
        son->selectors[0] = 2;
        son->fathers[1] = father->uid;
        son->selectors[1] = 5;  // an output the father lacks: freed
    } else if (gDialogAnswer) {
        son->selectors[1] = 3;  // an output of nobody: freed
    }
    return gDialogAnswer;
}
}  // namespace

// The steps depend on order, since hook, answer and key state are globals: OK first, then Cancel,
// then no hook at all, then a drag with Option held.
TEST(EditCommands, ConnectDialog) {
    // SetConnectDialogHook returns the hook it replaces; it is kept so that the last line can put
    // it back for later tests.
    const ConnectDialogProc previous = SetConnectDialogHook(scripted_dialog);
    const std::vector<Row> tree = {{kF22, 0, 0, 0, {kX, kY}}, {kF21, 0, 1, 0, {out(0, 1), kY}}};
    gDialogAnswer = 1;
    // With a father, the script links both inputs to the f22. Output 2 exists and stays, while
    // output 5 does not, so the second input ends with father -1 and selector 0. Without a father,
    // the script writes selector 3 into an input that has no father, and that input is freed as
    // well, while X on the first input survives.
    run_cases({
        {"OK", tree, "farb_RecConnectfather", 1, 0, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 1), (Rec{kF21, 0, 1, {0, -1, -1, -1}, {2, 0, 0, 0}})); }},
        {"no father: the inputs left on outputs are freed", {{kF21, 0, 0, 0, {kX, kY}}}, "farb_RecConnectfather", 0,
         -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 0), (Rec{kF21, 0, 0, {-1, -1, -1, -1}, {6, 0, 0, 0}})); }},
    });
    gDialogAnswer = 0;
    // The answer 0 makes the command itself return 0 and beep, just like a refused edit.
    run_cases({{"Cancel", tree, "farb_RecConnectfather", 1, 0, 0, 0, 1}});
    SetConnectDialogHook(nullptr);
    // gDialogAnswer is still 0 here, but it plays no part: with the hook cleared there is no
    // script to read it, and the command takes the Cancel path by itself.
    run_cases({{"no dialog installed answers Cancel", tree, "farb_RecConnectfather", 1, 0, 0, 0, 1}});
    // Option held: a drag runs the dialog instead of the rules.
    SetConnectDialogHook(scripted_dialog);
    gDialogAnswer = 1;
    // Key 58 is the Option key as farb_Changefather reads it. The state is global and outlives the
    // case, so it is cleared again below.
    gAppInfos.keys[58] = 1;
    // Selector 2 on the first input proves that the script ran. In the earlier case of an f21
    // dropped on an f22 the plain rules gave that input output 1.
    run_cases({{"Option drag", tree, "farb_Changefather", 1, 0, 0, 1, 0,
                [](EditSession& s) { EXPECT_EQ(rec_at(s, 1).selectors[0], 2); }}});
    gAppInfos.keys[58] = 0;
    SetConnectDialogHook(previous);
}

// The same f41 and start value 12 as in the main-tree case, which stopped at 13 and gave 12, 13,
// 13, 13. Inside a compiled tree the inputs of the holder can be selected beyond the masters, so
// the upper limit moves.
TEST(EditCommands, ChangeMasterInputInACompiledTreeEndsAtTheHolderInputs) {
    EditSession s;
    s.build({{kF41, 4, 0, 0, {kX, kY, kFree, kFree}}});
    gfunc holder{};
    // The type of the holder matters here: an f21 has two inputs, which makes room for the two
    // selectors 14 and 15 after the last master, 13.
    setFunc(&holder, kF21, kHolderId, 0);
    // These three globals tell the command that the tree being edited is the inside of a holder,
    // and which one. They have to be set before the call, or the main-tree limit of 13 would
    // apply.
    gCurstree = s.world();
    gCurstreeEdit = 1;
    gCurstreefather = &holder;
    EXPECT_EQ(farb_ChangeMasterInput(s.world(), s.node(0), 1, 12), 1);
    // Input 4 counts up from the start value: 12 + 3 = 15, the second holder input. Input 3 gets
    // 14, the first.
    EXPECT_EQ(rec_at(s, 0).selectors[3], 15);
    EXPECT_EQ(rec_at(s, 0).selectors[2], 14);
}

// A kept id is an index into the nodes, so a deletion must either clear it, when its own node
// goes, or shift it, when a node before it goes. Removing node 2 does both: A pointed at it, and B
// pointed at node 3 behind it.
TEST(EditCommands, DeletingTheDepthCueNodeClearsItsId) {
    EditSession s;
    s.build(kPlanar);
    s.world()->keptIdA = 2;
    s.world()->keptIdB = 3;
    EXPECT_EQ(s.run("farb_DeleteComp", 2), 1);
    EXPECT_EQ(s.world()->keptIdA, -1);
    EXPECT_EQ(s.world()->keptIdB, 2);  // the output node, renumbered
}

TEST(EditCommands, InsertingAroundANode) {
    // The second node reads Y and Z from the masters although it lies on level 1, which shows
    // whether insertTOP reroutes master reads below the top row too.
    const std::vector<Row> spatialTops = {{kF31, 0, 0, 0, {kX, kY, kZ}}, {kF31, 0, 1, 0, {out(0, 1), kY, kZ}}};
    run_cases({
        {"insertTOP 3 over three-input tops", spatialTops, "farb_insertTOP", -1, -1, 3, 1, 0,
         [](EditSession& s) {
             // The new top reads X and Y, and its third input is left free (selector 0), although
             // its three outputs now feed the nodes below.
             EXPECT_EQ(rec_at(s, 0), (Rec{kF33, 2, 0, {-1, -1, -1, -1}, {6, 7, 0, 0}}));
             EXPECT_EQ(rec_at(s, 1), (Rec{kF31, 0, 1, {0, 0, 0, -1}, {1, 2, 3, 0}}));
             // Y and Z of the lower node went straight to the masters and now pass through outputs
             // 2 and 3 of the new top. Its first link still follows the old top, which moved from
             // index 0 to 1, and each old node is one level deeper.
             EXPECT_EQ(rec_at(s, 2), (Rec{kF31, 0, 2, {1, 0, 0, -1}, {1, 2, 3, 0}}));
         }},
        {"insertTOP 3 over a two-input top", kPlanar, "farb_insertTOP", -1, -1, 3, 1, 0,
         [](EditSession& s) {
             // The two-input top gets an f22 instead of the f33 of the case above, with the same
             // value 3.
             EXPECT_EQ(rec_at(s, 0), (Rec{kF22, 3, 0, {-1, -1, -1, -1}, {6, 7, 0, 0}}));
             EXPECT_EQ(rec_at(s, 1), (Rec{kF21, 0, 1, {0, 0, -1, -1}, {1, 2, 0, 0}}));
         }},
        {"insertTOP 2 always scales", spatialTops, "farb_insertTOP", -1, -1, 2, 1, 0,
         [](EditSession& s) {
             EXPECT_EQ(rec_at(s, 0).type, kF22);
             EXPECT_EQ(rec_at(s, 0).id, 2);
             // An f22 has two outputs, so there is nothing to carry Z: the third input keeps
             // reading master 8 directly.
             EXPECT_EQ(rec_at(s, 1).selectors[2], 8);  // Z not rerouted
         }},
        {"insertTOP: a variant f22 lacks acts as 3", kPlanar, "farb_insertTOP", -1, -1, 500, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 0).id, 3); }},
        {"insertTOP: output level 13", {{kF21, 0, 0, 0, {kX, kY}}, {kF21, 0, 13, 0, {out(0, 1), kY}}},
         "farb_insertTOP", -1, -1, 3, 0, 1},
        {"AddBRANCH: a one-input node", {{kF11, 3, 0, 0, {kX}}}, "farb_AddBRANCH", 0, -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 1), (Rec{kF11, 0, 0, {-1, -1, -1, -1}, {6, 0, 0, 0}})); }},
        {"AddBRANCH: a four-input node gets an f31", {{kF41, 4, 0, 0, {kX, kY, kZ, {-1, 9}}}}, "farb_AddBRANCH", 0, -1,
         0, 1, 0, [](EditSession& s) { EXPECT_EQ(rec_at(s, 1), (Rec{kF31, 0, 0, {-1, -1, -1, -1}, {6, 7, 8, 0}})); }},
        {"AddsideBRANCH: five outputs add two records", {{kF25, 0, 0, 0, {kX, kY}}}, "farb_AddsideBRANCH", 0, -1, 0,
         1, 0,
         [](EditSession& s) {
             // Five outputs are too many for one side node, so they are divided: outputs 1 and 2
             // go to an f22, and 3, 4 and 5 to an f33. Both land on the level just below the node.
             EXPECT_EQ(rec_at(s, 1), (Rec{kF22, 2, 1, {0, 0, -1, -1}, {1, 2, 0, 0}}));
             EXPECT_EQ(rec_at(s, 2), (Rec{kF33, 1, 1, {0, 0, 0, -1}, {3, 4, 5, 0}}));
         }},
        {"AddsideBRANCH: four outputs", {{kF24, 0, 0, 0, {kX, kY}}}, "farb_AddsideBRANCH", 0, -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 1), (Rec{kF43, 11, 1, {0, 0, 0, 0}, {1, 2, 3, 4}})); }},
        {"AddsideBRANCH below level 13 is refused",
         {{kF21, 0, 0, 0, {kX, kY}}, {kF21, 0, 13, 0, {out(0, 1), kY}}}, "farb_AddsideBRANCH", 1, -1, 0, 0, 1},
        {"insertBefore: one input", {{kF11, 3, 0, 0, {kX}}, {kF11, 3, 1, 0, {out(0, 1)}}}, "farb_insertBefore", 1, -1,
         0, 1, 0,
         [](EditSession& s) {
             // The new node takes over the level and the input of the old one. The old node moves
             // one level down and reads output 1 of the new node.
             EXPECT_EQ(rec_at(s, 1), (Rec{kF11, 0, 1, {0, -1, -1, -1}, {1, 0, 0, 0}}));
             EXPECT_EQ(rec_at(s, 2), (Rec{kF11, 3, 2, {1, -1, -1, -1}, {1, 0, 0, 0}}));
         }},
        {"insertBefore: two inputs", kPlanar, "farb_insertBefore", 3, -1, 0, 1, 0,
         [](EditSession& s) {
             // The f22 inherits both inputs as they were, output 1 of node 2 and master Y. The old
             // node then reads outputs 1 and 2 of the f22, one level further down.
             EXPECT_EQ(rec_at(s, 3), (Rec{kF22, 3, 2, {2, -1, -1, -1}, {1, 7, 0, 0}}));
             EXPECT_EQ(rec_at(s, 4), (Rec{kF21, 0, 3, {3, 3, -1, -1}, {1, 2, 0, 0}}));
         }},
        {"insertBefore: a level-0 copy reads the masters", {{kF21, 0, 0, 0, {kX, kY}}}, "farb_insertBefore", 0, -1, 0,
         1, 0,
         [](EditSession& s) {
             EXPECT_EQ(rec_at(s, 0), (Rec{kF22, 3, 0, {-1, -1, -1, -1}, {6, 7, 0, 0}}));
             EXPECT_EQ(rec_at(s, 1), (Rec{kF21, 0, 1, {0, 0, -1, -1}, {1, 2, 0, 0}}));
         }},
        {"insertBefore: output level 13, no beep",
         {{kF21, 0, 0, 0, {kX, kY}}, {kF21, 0, 13, 0, {out(0, 1), kY}}}, "farb_insertBefore", 1, -1, 0, 0, 0},
        {"insertBefore: three inputs of another kind", {{kF33, 0, 0, 0, {kX, kY, kZ}}}, "farb_insertBefore", 0, -1, 0,
         1, 0,
         [](EditSession& s) {
             EXPECT_EQ(rec_at(s, 0).type, kF33);
             EXPECT_EQ(rec_at(s, 1), (Rec{kF33, 0, 1, {0, 0, 0, -1}, {1, 2, 3, 0}}));
         }},
        {"PackOUT: two outputs", {{kF22, 0, 0, 0, {kX, kY}}}, "farb_PackOUT", 0, -1, 0, 0, 1},
        {"PackOUT: four outputs, only output-1 links move",
         {{kF24, 0, 0, 0, {kX, kY}}, {kF21, 0, 1, 0, {out(0, 1), out(0, 2)}}}, "farb_PackOUT", 0, -1, 0, 1, 0,
         [](EditSession& s) {
             // The pack node collects all four outputs, in order, on the level below its father.
             EXPECT_EQ(rec_at(s, 1), (Rec{kF41, 0, 1, {0, 0, 0, 0}, {1, 2, 3, 4}}));
             // The son read outputs 1 and 2. Its output-1 link now goes to the pack node, the
             // output-2 link stays on the f24, and the son drops to level 2 to remain below both.
             EXPECT_EQ(rec_at(s, 2), (Rec{kF21, 0, 2, {1, 0, -1, -1}, {1, 2, 0, 0}}));
         }},
        {"PackOUT: five outputs pack 3, 4, 5", {{kF25, 0, 0, 0, {kX, kY}}}, "farb_PackOUT", 0, -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(rec_at(s, 1), (Rec{kF31, 27, 1, {0, 0, 0, -1}, {3, 4, 5, 0}})); }},
        {"W3DGroup: a one-input node, no beep", {{kF11, 0, 0, 0, {kX}}}, "farb_ReplaceW3DGroup", 0, -1, 0, 0, 0},
        {"W3DGroup: a one-output node", {{kF21, 0, 0, 0, {kX, kY}}, {kF11, 3, 1, 0, {out(0, 1)}}},
         "farb_ReplaceW3DGroup", 0, -1, 0, 1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             // The lines below index up to r[3], so a wrong count must end the lambda here rather
             // than read past the vector.
             ASSERT_EQ(r.size(), 4u);
             // A helper is added beside the original on level 0, reading the same masters X and Y.
             EXPECT_EQ(r[1], (Rec{kF22, 2, 0, {-1, -1, -1, -1}, {6, 7, 0, 0}}));
             // The group node takes its first two inputs from outputs 1 and 2 of the helper and
             // its third from output 1 of the original node.
             EXPECT_EQ(r[2], (Rec{kF31, 0, 1, {1, 1, 0, -1}, {1, 2, 1, 0}}));
             // The old son now hangs on the group node instead of the original, which pushes it
             // from level 1 to 2.
             EXPECT_EQ(r[3], (Rec{kF11, 3, 2, {2, -1, -1, -1}, {1, 0, 0, 0}}));
             const gfunc& group = s.world()->nodes[2];
             // The first three parameters must hold -1.0 in the live values and in the key rows
             // alike; row 15 is sampled to show that the value went beyond the first row.
             for (int p = 0; p < 3; ++p) {
                 EXPECT_EQ(group.params[p], -1.0);
                 EXPECT_EQ(group.keyParams[15][p], -1.0);
             }
         }},
        {"W3DGroup: two outputs, no variant: a perspective that keeps its -0.3",
         {{kF22, 0, 0, 0, {kX, kY}}, {kF21, 0, 1, 0, {out(0, 1), out(0, 2)}}}, "farb_ReplaceW3DGroup", 0, -1, 0, 1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             ASSERT_EQ(r.size(), 4u);
             EXPECT_EQ(r[1], (Rec{kF21, 0, 0, {-1, -1, -1, -1}, {6, 7, 0, 0}}));
             // The wiring is the mirror of the one-output case: the two outputs of the original
             // fill inputs 1 and 2, and the added f21 supplies input 3.
             EXPECT_EQ(r[2], (Rec{kF32, 12, 1, {0, 0, 1, -1}, {1, 2, 1, 0}}));
             // The node has two outputs here, so both links of the son move to the group node,
             // output for output.
             EXPECT_EQ(r[3], (Rec{kF21, 0, 2, {2, 2, -1, -1}, {1, 2, 0, 0}}));
             // The perspective keeps its own -0.3 in the live value and in the key row sampled,
             // instead of the -1.0 that the f31 group gets.
             EXPECT_EQ(s.world()->nodes[2].params[0], -0.3);
             EXPECT_EQ(s.world()->nodes[2].keyParams[9][0], -0.3);
         }},
        {"W3DGroup: two outputs with the variant", {{kF22, 0, 0, 0, {kX, kY}}}, "farb_ReplaceW3DGroup", 0, -1, 1, 1, 0,
         [](EditSession& s) {
             // The value 1 picks the variant: the helper becomes an f11 reading X alone, and the
             // group node an f32 with id 26 instead of 12.
             EXPECT_EQ(rec_at(s, 1), (Rec{kF11, 28, 0, {-1, -1, -1, -1}, {6, 0, 0, 0}}));
             EXPECT_EQ(rec_at(s, 2), (Rec{kF32, 26, 1, {0, 0, 1, -1}, {1, 2, 1, 0}}));
         }},
        {"insertBefore: three inputs of kind 1, third selector 0: two new records",
         {{kF31, 0, 0, 0, {kX, kY, kFree}, 1}}, "farb_insertBefore", 0, -1, 0, 1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             ASSERT_EQ(r.size(), 3u);
             // With kind 1, X and Y each get an f11 of their own, both on level 0, instead of
             // sharing one f22 or f33.
             EXPECT_EQ(r[0], (Rec{kF11, 0, 0, {-1, -1, -1, -1}, {6, 0, 0, 0}}));
             EXPECT_EQ(r[1], (Rec{kF11, 0, 0, {-1, -1, -1, -1}, {7, 0, 0, 0}}));
             // The node reads output 1 of each f11. Its third input was free, so no third f11 is
             // made and it stays free.
             EXPECT_EQ(r[2], (Rec{kF31, 0, 1, {0, 1, -1, -1}, {1, 1, 0, 0}}));
         }},
        {"insertBefore: four inputs of kind 16", {{kF44, 0, 0, 0, {kX, kY, kZ, {-1, 9}}, 16}}, "farb_insertBefore", 0,
         -1, 0, 1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             ASSERT_EQ(r.size(), 3u);
             // With kind 16 the first three inputs go through an f33 and the fourth through an
             // f11, so the alpha stays apart from the colour.
             EXPECT_EQ(r[0], (Rec{kF33, 0, 0, {-1, -1, -1, -1}, {6, 7, 8, 0}}));
             EXPECT_EQ(r[1], (Rec{kF11, 0, 0, {-1, -1, -1, -1}, {9, 0, 0, 0}}));
             EXPECT_EQ(r[2], (Rec{kF44, 0, 1, {0, 0, 0, 1}, {1, 2, 3, 1}}));
         }},
        {"W3DGroup: three outputs leave two copies, the later selected", {{kF23, 0, 0, 0, {kX, kY}}},
         "farb_ReplaceW3DGroup", 0, -1, 0, 1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             ASSERT_EQ(r.size(), 3u);
             EXPECT_EQ(r[1].type, kF21);
             EXPECT_EQ(r[2].type, kF21);
             // Both copies sit behind the original, at indices 1 and 2, and the selection goes to
             // the later one.
             EXPECT_EQ(s.world()->selected, 2);
         }},
    });
}

// Each of these commands needs at least one more record. In a tree already at kMaxNodes it has to
// return 0 and beep once, including insertBefore, which stays silent when refused for output level
// 13.
TEST(EditCommands, FullTreesBeep) {
    std::vector<Row> full;
    // No node feeds another, so links cannot be the cause of a refusal; the trees differ from an
    // ordinary one in their count.
    for (int k = 0; k < kMaxNodes; ++k) full.push_back({kF21, 0, 0, 2 * k, {kX, kY}});
    for (const char* command : {"farb_AddBRANCH", "farb_insertTOP", "farb_AddsideBRANCH", "farb_insertBefore",
                                "farb_ReplaceW3DGroup", "farb_Split"})
        run_cases({{command, full, command, 3, -1, 3, 0, 1}});
}

TEST(EditCommands, Split) {
    // A son reading the alpha and one reading output 1 of an RGBa node.
    const std::vector<Row> rgba = {{kF44, 0, 0, 0, {kX, kY, kZ, {-1, 9}}},
                                   {kF11, 3, 1, 0, {out(0, 4)}},
                                   {kF11, 3, 1, 2, {out(0, 1)}}};
    run_cases({
        {"f44 RGBa: f33_offset on three inputs, f11_affine on the fourth", rgba, "farb_Split", 0, -1, 0, 1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             // The split node becomes the first half in place and keeps inputs 1 to 3; the second
             // half is inserted right after it with the fourth input.
             EXPECT_EQ(r[0], (Rec{kF33, 1, 0, {-1, -1, -1, -1}, {6, 7, 8, 0}}));
             EXPECT_EQ(r[1], (Rec{kF11, 0, 0, {-1, -1, -1, -1}, {9, 0, 0, 0}}));
             // This son read output 4 of the f44, which is now output 1 of the second half, so
             // both the father and the selector change. The other son read output 1 and keeps its
             // link to index 0.
             EXPECT_EQ(r[2], (Rec{kF11, 3, 1, {1, -1, -1, -1}, {1, 0, 0, 0}}));
             EXPECT_EQ(r[3], (Rec{kF11, 3, 1, {0, -1, -1, -1}, {1, 0, 0, 0}}));
             EXPECT_EQ(s.world()->selected, 1);
         }},
        {"f22: two f11_affine, output 2 moves", {{kF22, 0, 0, 0, {kX, kY}}, {kF21, 0, 1, 0, {out(0, 1), out(0, 2)}}},
         "farb_Split", 0, -1, 0, 1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             EXPECT_EQ(r[0], (Rec{kF11, 0, 0, {-1, -1, -1, -1}, {6, 0, 0, 0}}));
             EXPECT_EQ(r[1], (Rec{kF11, 0, 0, {-1, -1, -1, -1}, {7, 0, 0, 0}}));
             // Output 2 of the f22 has become output 1 of the second f11, hence father 1 with
             // selector 1.
             EXPECT_EQ(r[2], (Rec{kF21, 0, 1, {0, 1, -1, -1}, {1, 1, 0, 0}}));
         }},
        {"f24 RGBa: a colour picture and a random noise for the alpha", {{kF24, 4, 0, 0, {kX, kFree}}}, "farb_Split",
         0, -1, 0, 1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             // The free second input stays free, and both halves read X alone.
             EXPECT_EQ(r[0], (Rec{kF23, 0, 0, {-1, -1, -1, -1}, {6, 0, 0, 0}}));
             EXPECT_EQ(r[1], (Rec{kF21, 11, 0, {-1, -1, -1, -1}, {6, 0, 0, 0}}));
         }},
        {"f25: a son of output 5 is freed", {{kF25, 0, 0, 0, {kX, kY}}, {kF11, 3, 1, 0, {out(0, 5)}}}, "farb_Split", 0,
         -1, 0, 1, 0, [](EditSession& s) { EXPECT_EQ(rec_at(s, 2).selectors[0], 0); }},
        {"a one-input node", {{kF13, 0, 0, 0, {kX}}}, "farb_Split", 0, -1, 0, 0, 1},
        {"a holder split gives up its slot", {{kF22, kHolderId, 0, 0, {kX, kY}, 0, 5}}, "farb_Split", 0, -1, 0, 1, 0,
         [](EditSession& s) {
             // The slot, 5 before the split, must be 0 in both halves, since neither is the holder
             // any more.
             EXPECT_EQ(s.world()->nodes[0].slot, 0);
             EXPECT_EQ(s.world()->nodes[1].slot, 0);
         }},
        {"f41 has no row", {{kF41, 4, 0, 0, {kX, kY, kZ, kFree}}}, "farb_Split", 0, -1, 0, 0, 1},
    });
}

// Splitting the f22 leaves two f11 nodes, so the type alone would not tell which one the kept id
// follows. The first half keeps input 1, fed by node 0, while the second reads master Y and has no
// father; the father check therefore picks out the retyped node.
TEST(EditCommands, SplitCarriesTheKeptIdsToTheRetypedNode) {
    EditSession s;
    s.build({{kF21, 0, 0, 0, {kX, kY}}, {kF22, 0, 1, 0, {out(0, 1), kY}}, {kF21, 0, 2, 0, {out(1, 1), out(1, 2)}}});
    s.world()->keptIdA = 1;
    EXPECT_EQ(s.run("farb_Split", 1), 1);
    const gfunc& kept = s.world()->nodes[s.world()->keptIdA];
    EXPECT_EQ(kept.type, kF11);
    EXPECT_EQ(kept.fathers[0], &s.world()->nodes[0]);
}

// The undo is stored when a replacement goes through, not when it is tried. A refused value must
// leave the store empty, so that undo never returns to a state equal to the present one.
TEST(EditCommands, ReplacingTheFamilyStoresTheUndoOnceAccepted) {
    EditSession s;
    s.build({{kF25, 0, 0, 0, {kX, kY}}});
    EXPECT_EQ(farb_ReplaceINtype(s.world(), s.node(0), 10), 0);
    EXPECT_FALSE(structural_undo_store().stored);
    EXPECT_EQ(farb_ReplaceINtype(s.world(), s.node(0), 11), 1);
    EXPECT_TRUE(structural_undo_store().stored);
}

// An editor action may run several commands. Within a StructuralUndoBatch the first one stores the
// undo and the later ones leave it, so one undo takes back the whole action.
TEST(EditCommands, OneUndoPerEditorAction) {
    EditSession s;
    s.build(kPlanar);
    {
        StructuralUndoBatch batch;
        // The bytes are taken before the first command. Had the second command stored its own
        // state, the comparison below would show the tree with the top already inserted.
        const std::vector<uint8_t> before = form_bytes(s.world());
        EXPECT_EQ(s.run("farb_insertTOP", -1, -1, 3), 1);
        EXPECT_EQ(s.run("farb_ReplaceW3DGroup", 0), 1);
        EXPECT_EQ(filesmalltree_encode(structural_undo_store().block), before);
    }
    // The block above left an undo stored; without this reset the next check would find that one.
    structural_undo_store() = StructuralUndo{};
    {
        // With true, the batch keeps the commands inside from storing an undo at all, even though
        // farb_UICompact succeeds.
        StructuralUndoBatch batch(true);
        EXPECT_EQ(s.run("farb_UICompact", 0), 1);
        EXPECT_FALSE(structural_undo_store().stored);
    }
}

// The components the commands insert, by the names their tables give.
TEST(EditCommands, InsertedComponentsAreTheNamedOnes) {
    struct Named {
        int16_t type, id;
        const char* evalName;
    };
    // The cases above compare type and id numbers. This table ties such numbers to component
    // names, so a renumbered registry shows up here instead of as an unexplained wrong node.
    const Named named[] = {
        {kF11, 0, "f11_affine"},        {kF21, 0, "f21_affine"},        {kF31, 0, "f31_affine"},
        {kF22, 2, "f22_scaleOffset"},   {kF22, 3, "f22_rotateOffset"},  {kF33, 0, "f33_scale"},
        {kF33, 1, "f33_offset"},        {kF33, 2, "f33_rotate"},        {kF43, 11, "f43_memalpha"},
        {kF31, 27, "f31_Pack"},         {kF41, 0, "f41_Pack"},          {kF44, 7, "f44_alphascale"},
        {kF11, 28, "f11_rcounter"},     {kF32, 26, "f32_zrotate_scale"}, {kF32, 12, "f32_truepers"},
        {kF23, 0, "f23_colorpict"},     {kF21, 11, "f21_random"},       {kF21, 44, "f21_crossfade"},
        {kF42, 5, "f42_lerp"},          {kF23, 6, "f23_packedlerp"},    {kF24, 14, "f24_packedlerp"},
        {kF33, 15, "f33_packedadd"},    {kF34, 15, "f34_packedlerp"},   {kF44, 3, "f44_wmul"},
        {kF43, 3, "f43_RGBlerp"},       {kF43, 14, "f43_packedalpha_mul"}, {kF43, 15, "f43_packedmul_alpha"},
        {kF43, 18, "f43_packedaddadd_mul"}, {kF43, 19, "f43_packedlerpmul"}, {kF22, 37, "f22_scale"},
        {kF23, 10, "f23_zset"},         {kF24, 0, "f24_xyza_Tiles"},    {kF32, 0, "f32_zscaleoffset"},
        {kF34, 0, "f34_PolyN"},         {kF42, 0, "f42_add"},           {kF43, 0, "f43_RGBmix"},
        {kF22, 0, "f22_skew"},
    };
    for (const Named& n : named) {
        const ComponentRow* row = registry_row(n.type, n.id);
        // A pair the registry does not have must stop the test here, since the next line reads
        // through the pointer.
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->evalName, n.evalName) << n.type << " " << n.id;
    }
}

TEST(EditCommands, EveryCommandIsFoundByName) {
    // Addresses are compared, so c must be a reference to the entry and not a copy. Two commands
    // under one name would fail too, because the lookup can return only one of them for that name.
    for (const EditCommand& c : edit_commands()) EXPECT_EQ(find_edit_command(c.name), &c);
    EXPECT_EQ(find_edit_command("farb_nothing"), nullptr);
    EXPECT_EQ(find_edit_command(nullptr), nullptr);
}

// Goes through the whole command list, so a newly added command is covered without a change here.
// Each must cope with a count of 0 and null node and father pointers.
TEST(EditCommands, AnEmptyTreeOrNullNodeBeepsWithoutACrash) {
    EditSession s;
    s.world()->count = 0;
    for (const EditCommand& c : edit_commands()) {
        // Reset for each command, since the counter would otherwise add up over the loop.
        gBeeps = 0;
        EXPECT_EQ(c.run(s.world(), nullptr, nullptr, 0), 0) << c.name;
        // At most one beep, not exactly one, as a command may also refuse silently.
        EXPECT_LE(gBeeps, 1) << c.name;
    }
}
