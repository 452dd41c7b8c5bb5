// The tree view in the document window: clicks on nodes and cells, the
// hold-to-pick pop-ups, the shader icon, and the document commands that
// open the tree menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "document_window_fixture.h"
#include "editor/component_popups.h"
#include "editor/tree_menus.h"
#include "editor/tree_view.h"
#include "editor/tree_view_item.h"
#include "engine/core/menu_tables.h"
#include "engine/core/registry.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/shading/colour_functions.h"
#include "platform/four_char_code.h"
#include "platform/sys_beep.h"
#include "treefiles/edit_commands.h"

namespace {

// One command as the document's callback received it; selector is -1 when no data came with the
// command.
struct Sent {
    int32_t command;
    int16_t selector;
};
std::vector<Sent> gSent;
// Takes the place of the document's own callback, so a command is noted and not carried out. The
// data is read as one int16_t and copied at once, so gSent keeps no pointer into the sender's
// memory. It suits only commands whose data starts with such a value.
int16_t record_command(Edoc*, int32_t command, char* data) {
    gSent.push_back({command, data ? *reinterpret_cast<int16_t*>(data) : int16_t(-1)});
    return 0;
}

// What the pop-up hooks answer and what they record. The hooks capture nothing, so this lives at
// namespace scope; it outlasts a test, and SetUp resets it.
bool gHeld = false;
std::vector<short> gLists;
short gListAnswer = 0;
std::vector<short> gPopUpEntries;
// Negative dismisses the pop-up: the hook returns 0 and leaves the variable alone. Zero or more is
// written to the variable as the entry picked.
short gPopUpChoice = -1;
int gBeeps = 0;

// The hooks are copied when the fixture is constructed, before SetUp replaces their members, so
// TearDown can put the real ones back.
struct TreeViewWindow : LaidOutWindow {
    TreePopUps saved = gTreePopUps;
    BeepHook savedBeep = nullptr;
    void SetUp() override {
        LaidOutWindow::SetUp();
        install_tree_view();
        gTreePopUps.buttonHeld = [] { return gHeld; };
        gTreePopUps.listMenu = [](short list, short, uint32_t, uint32_t) {
            gLists.push_back(list);
            return gListAnswer;
        };
        gTreePopUps.directPopUp = [](uiset*, e_uiallinfos* rec, char, char, Rect, Point, int16_t* v, PopUpListProc) {
            gPopUpEntries.push_back(rec->entries);
            if (gPopUpChoice < 0) return 0;
            *v = gPopUpChoice;
            return 1;
        };
        savedBeep = SetBeepHook([](short) { ++gBeeps; });
        gHeld = false, gLists.clear(), gListAnswer = 0, gPopUpEntries.clear(), gPopUpChoice = -1, gSent.clear();
        gBeeps = 0;
        // Two nodes: an f21 on X and Y, an f11 below it reading it; the f11 selected.
        sfuncSystem* w = gKorvaneWorld;
        w->count = 2;
        setFunc(&w->nodes[0], kF21, 0, 0);
        setFunc(&w->nodes[1], kF11, 0, 0);
        w->nodes[0].level = 0, w->nodes[1].level = 1;
        w->nodes[0].column = w->nodes[1].column = 0;
        // No father and a selector from 6 up means a master input: 6 is X and 7 is Y. With a
        // father, as for the f11 below, the selector names one of that father's outputs, counted
        // from 1.
        w->nodes[0].fathers[0] = w->nodes[0].fathers[1] = nullptr;
        w->nodes[0].selectors[0] = 6, w->nodes[0].selectors[1] = 7;
        w->nodes[1].fathers[0] = &w->nodes[0];
        w->nodes[1].selectors[0] = 1;
        w->outputLevel = 1;
        arb_ServiceChanges(w, 1);
        w->selected = 1;
        // Emptied once the tree is built, so that a record found later in a test comes from what
        // the test did.
        gUndofilled = 0;
        structural_undo_store() = StructuralUndo{};
        // Drawing gives the nodes their displayX and displayY, which on_node reads; a click aimed
        // before it would use positions not yet laid out.
        draw();
    }
    void TearDown() override {
        gTreePopUps = saved;
        SetBeepHook(savedBeep);
        gAppInfos.commandKey = gAppInfos.controlKey = gAppInfos.optionKey = 0;
        LaidOutWindow::TearDown();
    }
    e_uiteminfos view() { return doc->items->Getuitem(kItemTreeView)->info; }
    void draw() {
        // The 1 asks the procedure to draw and needs no point; click passes 0 together with the
        // point.
        e_uiteminfos item = view();
        tree_view_proc(&item, reinterpret_cast<char*>(doc), 1, nullptr);
    }
    void click(Point p) {
        e_uiteminfos item = view();
        tree_view_proc(&item, reinterpret_cast<char*>(doc), 0, &p);
    }
    // A point ten pixels inside the node's icon, vertical coordinate first: a node drawn at x 132,
    // y 95 gives v 105, h 142.
    Point on_node(int k) {
        const gfunc& n = gKorvaneWorld->nodes[k];
        return Point{int16_t(n.displayY + 10), int16_t(n.displayX + 10)};
    }
};

// The array of five is four characters and the closing null, so a literal of another length does
// not compile.
constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }

}  // namespace

// The steps share one window, and each starts from the selection and flags the step before left,
// unless it sets them itself.
TEST_F(TreeViewWindow, ClicksSelectRelinkAndReachTheCells) {
    sfuncSystem* w = gKorvaneWorld;
    // A click on the other node selects it and changes nothing.
    click(on_node(0));
    EXPECT_EQ(w->selected, 0);
    EXPECT_EQ(doc->treeTouched, 0);
    // Shift in the main tree marks a second node; held, it answers 1.
    gAppInfos.shiftKey = 1;
    gHeld = true;
    click(on_node(1));
    EXPECT_EQ(w->selected, 0);
    EXPECT_EQ(w->secondMarked, 1);
    EXPECT_EQ(doc->treeTouched, 1);
    gAppInfos.shiftKey = 0;
    gHeld = false;
    // Command-click relinking a father below its son is refused: a beep,
    // the tree and the undo as they were.
    w->selected = 0;
    // Node 0, selected, is at level 0; node 1, the one clicked, is at level 1 and already reads
    // node 0.
    gAppInfos.commandKey = 1;
    click(on_node(1));
    EXPECT_EQ(gBeeps, 1);
    // The Shift click left this at 1, so 0 shows that the refused click wrote it anew.
    EXPECT_EQ(doc->treeTouched, 0);
    EXPECT_EQ(gUndofilled, 0);
    EXPECT_EQ(w->nodes[1].fathers[0], &w->nodes[0]);
    // The click itself clears the Command flag; the clicks that follow count on being plain ones.
    EXPECT_EQ(gAppInfos.commandKey, 0);
    // A matrix cell sends 'mtxH' with its selector and nothing else.
    doc->callback = record_command;
    const Point origin = tree_matrix_origin(view().rect);
    w->selected = 1;
    // Cells are 17 pixels apart, so 17 * 2 + 5 = 39 falls in cell 2, and in the main tree its
    // selector is 6 + 2 = 8.
    click(Point{int16_t(origin.v + 5), int16_t(origin.h + 17 * 2 + 5)});
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].command, cmd("mtxH"));
    EXPECT_EQ(gSent[0].selector, 8);
    EXPECT_EQ(w->selected, 1);
    doc->callback = IB_MainDoc_Command;
    // Hovering the cell writes its help text.
    EXPECT_EQ(tree_view_hover(doc, Point{int16_t(origin.v + 5), int16_t(origin.h + 5)}), "Constant Input Mode : X");
    EXPECT_EQ(tree_view_hover(doc, on_node(1)), "");
}

TEST_F(TreeViewWindow, AClickOffTheNodesRederivesTheCompiledTreeOfTheSelection) {
    sfuncSystem* w = gKorvaneWorld;
    smalltree inner{};
    // The selected node becomes a holder by its id together with an inner tree; the click itself
    // lands on no node.
    w->nodes[1].id = kHolderId;
    w->nodes[1].innerTree = &inner;
    click(Point{int16_t(view().rect.bottom - 2), int16_t(view().rect.left + 2)});
    EXPECT_EQ(gCurstree, &inner);
    EXPECT_EQ(gCurstreefather, &w->nodes[1]);
    // The holder must be undone and the view clicked again before the test returns: inner is on
    // the stack, and gCurstree would go on pointing at it.
    w->nodes[1].id = 0;
    w->nodes[1].innerTree = nullptr;
    click(Point{int16_t(view().rect.bottom - 2), int16_t(view().rect.left + 2)});
    EXPECT_EQ(gCurstree, nullptr);
}

TEST_F(TreeViewWindow, HoldingOnTheSelectedNode) {
    sfuncSystem* w = gKorvaneWorld;
    struct Case {
        const char* what;
        bool held, control, option;
        size_t popUps, lists;
    };
    const Case cases[] = {
        {"released at once: nothing", false, false, false, 0, 0},
        {"held: the component list", true, false, false, 1, 0},
        {"held with Control: the families", true, true, false, 1, 0},
        {"held with Option: the replacement menu", true, false, true, 0, 1},
    };
    // Nothing is picked in these rows (gPopUpChoice is -1, gListAnswer 0), so each one finds the
    // same f11 still selected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gPopUpEntries.clear();
        gLists.clear();
        gHeld = c.held;
        gAppInfos.controlKey = c.control;
        gAppInfos.optionKey = c.option;
        click(on_node(1));
        EXPECT_EQ(gPopUpEntries.size(), c.popUps);
        EXPECT_EQ(gLists.size(), c.lists);
        if (c.popUps) {
            // The component list, taller than the screen, takes columns and
            // shows no separators; the two compiled-tree entries follow.
            const MenuTable& menu = *family_table(kF11)->menu;
            const long components = std::count_if(menu.entries, menu.entries + menu.length,
                                                   [](uint8_t e) { return e != kMenuSeparator; });
            // With Control the list holds the 20 families. Otherwise separators are left out and
            // two entries added: a menu of 30 entries with 4 separators would show 26 + 2 = 28.
            EXPECT_EQ(gPopUpEntries[0], c.control ? 20 : components + 2);
        }
        if (c.lists) {
            EXPECT_EQ(gLists[0], kReplaceMenuList);
        }
    }
    // Picking another component rebinds the node and the window re-renders.
    gAppInfos.controlKey = gAppInfos.optionKey = 0;
    gHeld = true;
    gPopUpChoice = 0;
    click(on_node(1));
    // The pop-up answers with a position in the menu, not a component id: position 0 of the f11
    // list is component 58.
    EXPECT_EQ(w->nodes[1].id, 58);
    EXPECT_EQ(doc->treeTouched, 1);
    EXPECT_EQ(gUndofilled, 3);
}

TEST_F(TreeViewWindow, CommandsOpenTheMenus) {
    sfuncSystem* w = gKorvaneWorld;
    struct Case {
        int32_t command;
        short list;
    };
    const Case cases[] = {{cmd("stis"), kInsertMenuList}, {cmd("sted"), kEditMenuList}, {1171, kReplaceMenuList},
                          {'6', kShadingMenuList}};
    // The list answers 0, so each menu opens and changes nothing, and the tree still has two nodes
    // when the insertion below counts three.
    for (const Case& c : cases) {
        gLists.clear();
        EXPECT_EQ(doc->DoDocCommand(c.command, nullptr), 0);
        ASSERT_EQ(gLists.size(), 1u);
        EXPECT_EQ(gLists[0], c.list);
    }
    // Insert after (item 9) through the menu: the records farb_InsertAfter gives.
    gListAnswer = 9;
    doc->DoDocCommand(cmd("stis"), nullptr);
    EXPECT_EQ(w->count, 3);
    EXPECT_TRUE(document_modified(doc->file.state));
    EXPECT_EQ(gUndofilled, 3);
    // Tab steps the selection; the arrows step the component.
    w->selected = 0;
    EXPECT_EQ(doc->DoDocCommand(9, nullptr), 0);
    EXPECT_EQ(w->selected, 1);
    EXPECT_EQ(doc->DoDocCommand(cmd("k115"), nullptr), 0);
    EXPECT_EQ(w->selected, 2);
    const int16_t id = w->nodes[2].id;
    const short n = getTypedFuncEntries(w->nodes[2].type);
    EXPECT_EQ(doc->DoDocCommand(29, nullptr), 0);
    // The step wraps round: from the last component, n - 1, it goes to 0. The command 28 then
    // steps back to where it began.
    EXPECT_EQ(w->nodes[2].id, (id + 1) % n);
    EXPECT_EQ(doc->DoDocCommand(28, nullptr), 0);
    EXPECT_EQ(w->nodes[2].id, id);
    // '6' empties the undo first.
    gListAnswer = 0;
    // Filled by hand so that the emptying shows; the menu answers 0, so it happens even though
    // nothing is picked.
    gUndofilled = 3;
    doc->DoDocCommand('6', nullptr);
    EXPECT_EQ(gUndofilled, 0);
    // '7' opens the slot list.
    gPopUpEntries.clear();
    doc->DoDocCommand('7', nullptr);
    ASSERT_EQ(gPopUpEntries.size(), 1u);
    EXPECT_EQ(gPopUpEntries[0], 8);
}

TEST_F(TreeViewWindow, ShaderIcon) {
    sfuncSystem* w = gKorvaneWorld;
    e_uiteminfos icon = doc->items->Getuitem(kItemShaderIcons)->info;
    Point p{int16_t(icon.rect.top + 2), int16_t(icon.rect.left + 2)};
    // A sound tree lists its two options.
    w->soundMode = 1;
    w->soundModeInput = 0;
    gPopUpChoice = 1;
    gUndofilled = 4;
    // The pick, entry 1, becomes the new soundModeInput, and the undo record planted above is
    // emptied.
    myArbreShaderproc(&icon, reinterpret_cast<char*>(doc), 0, &p);
    ASSERT_EQ(gPopUpEntries.size(), 1u);
    EXPECT_EQ(gPopUpEntries[0], 2);
    EXPECT_EQ(w->soundModeInput, 1);
    EXPECT_EQ(gUndofilled, 0);
    EXPECT_EQ(doc->treeTouched, 1);
    // Otherwise the colour functions: " Procedural A" is function 3.
    w->soundMode = 0;
    gPopUpChoice = 3;
    myArbreShaderproc(&icon, reinterpret_cast<char*>(doc), 0, &p);
    ASSERT_EQ(gPopUpEntries.size(), 2u);
    EXPECT_EQ(gPopUpEntries[1], 15);
    // Here the position in the pop-up is the function's index itself, unlike the component list,
    // where the menu table lies between.
    EXPECT_EQ(w->colorFuncIndex, 3);
    EXPECT_EQ(gUndofilled, 0);
    EXPECT_EQ(doc->treeTouched, 1);
    gPopUpChoice = -1;
    // Dismissed this time: treeTouched falls back from the 1 of the last pick to 0, and an undo
    // record of kind 5 remains where a pick leaves none.
    myArbreShaderproc(&icon, reinterpret_cast<char*>(doc), 0, &p);
    EXPECT_EQ(doc->treeTouched, 0);
    EXPECT_EQ(gUndofilled, 5);
}
