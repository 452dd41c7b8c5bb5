// The connection chooser driven on a real X server: the inlet it opens on,
// a click on the son's inlet linking it at once, matrix cells hit where they
// are drawn, the port picture's fill and matrix, and Escape and Return.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "dialog_driver.h"
#include "editor/dialogs/connect_dialog.h"
#include "editor/tree_view.h"
#include "engine/core/tree_traversal.h"
#include "engine/editing/editor_services.h"
#include "engine/world_fixture.h"
#include "platform/app_infos.h"
#include "platform/sys_beep.h"
#include "test_paths.h"
#include "treefiles/edit_command_fixture.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_windows.h"

namespace {

// Beep count shared by the first three tests: SetUp installs count_beep and zeroes the count for
// each test, so a test can demand that the dialog stayed silent.
int gBeeps = 0;
void count_beep(short) { ++gBeeps; }

// Builds a link record by hand. Value-initialisation zeroes the fields not set here. An entry of
// fathers holds the uid of the linked node, -1 when the inlet is free, and selectors at the same
// index tells which output of that node feeds it.
filegfunc record(short type, short id, short uid, std::array<int16_t, 4> fathers, std::array<int16_t, 4> selectors) {
    filegfunc r{};
    r.type = type;
    r.id = id;
    r.uid = uid;
    for (int k = 0; k < 4; ++k) {
        r.fathers[k] = fathers[size_t(k)];
        r.selectors[k] = selectors[size_t(k)];
    }
    return r;
}

struct ConnectDialog : ::testing::Test {
    // Read when the fixture is constructed, before SetUp redirects the folder, so TearDown can put
    // the original back.
    FSRef savedResources = gAppInfos.resourcesFolder;
    BeepHook savedBeep = nullptr;
    TestWorld world;
    void SetUp() override {
        ui_gtk_install();
        ui_gtk_install_popups();
        gAppInfos.resourcesFolder = FSRef{KORVANE_SOURCE_RESOURCES};
        savedBeep = SetBeepHook(count_beep);
        gBeeps = 0;
        // Parks the pointer in the screen corner, so that a position left by an earlier test does
        // not touch the new dialog.
        xtest_move(0, 0);
    }
    void TearDown() override {
        settle(20);
        // Deletions the windows put off are run here, while this fixture's beep hook and resource
        // folder are still in place.
        Edoc_RunDeferredDeletes();
        SetBeepHook(savedBeep);
        gAppInfos.resourcesFolder = savedResources;
    }
};

connect_dlog* chooser(const DrivenDialog& d) { return dynamic_cast<connect_dlog*>(d.frame); }
Rect port_rect(const DrivenDialog& d) { return chooser(d)->items->items[6]->info.rect; }
// Maps a cell of the matrix's top row to dialog coordinates. Cells are 17 pixels apart and dv, dh
// count from the cell's own corner: cell 2 with 7, 7 gives top + 10 and left + 8 + 34 + 7 = left +
// 49. Point takes the vertical value first.
Point matrix_point(Rect port, int cell, int dv, int dh) {
    return Point{int16_t(port.top + 3 + dv), int16_t(port.left + 8 + 17 * cell + dh)};
}

}  // namespace

TEST_F(ConnectDialog, OpensOnTheFreeInletLinksAClickedInletAndHitsCellsWhereTheyAreDrawn) {
    // Inlet 0 is taken by uid 3, which is not the father offered below (uid 7), so the dialog has
    // to open on inlet 1, the first free one.
    filegfunc son = record(kF22, 0, 9, {3, -1, -1, -1}, {2, 0, 0, 0});
    filegfunc father = record(kF21, 5, 7, {-1, -1, -1, -1}, {0, 0, 0, 0});
    int16_t openedInlet = -1, openedSelector = -1, afterCentre = -1, afterLastPixel = -1;
    Rect port{};
    DialogDriver d;
    d.then([&](const DrivenDialog& w) {
        openedInlet = chooser(w)->inputIndex;
        openedSelector = chooser(w)->selector;
        port = port_rect(w);
    });
    // The son's first inlet: left of its centre line.
    d.act_until([&](const DrivenDialog& w) {
        // port_offset counts inlets from 1, so (2, 1) is the first of two, while fathers and
        // inputIndex count from 0.
        const int x = w.left + port.left + 8 + 15 + port_offset(2, 1);
        xtest_click(x, w.top + port.top + 78);
    }, [&] { return son.fathers[0] == 7; });
    d.act_until([&](const DrivenDialog& w) {
        const Point p = matrix_point(port, 2, 7, 7);  // cell 2's centre: selector 8
        xtest_click(w.left + p.h, w.top + p.v);
    }, [] { return chooser(DialogDriver::find_dialog())->selector == 8; });
    d.then([&](const DrivenDialog& w) { afterCentre = chooser(w)->selector; });
    d.act_until([&](const DrivenDialog& w) {
        // Offset 14 is the last pixel of a 15 pixel cell; the next cell starts at 17. A hit area
        // smaller than the drawing would miss this click.
        const Point p = matrix_point(port, 3, 14, 14);  // cell 3's last drawn pixel: selector 9
        xtest_click(w.left + p.h, w.top + p.v);
    }, [] { return chooser(DialogDriver::find_dialog())->selector == 9; });
    d.then([&](const DrivenDialog& w) { afterLastPixel = chooser(w)->selector; });
    d.key(XK_Return);
    // The driver has to be started before do_connect_dialog, which returns only once the dialog
    // closes; the steps run meanwhile, and port, filled by the first, is ready for the later ones.
    d.start();
    EXPECT_EQ(do_connect_dialog(&son, &father, 0, 8), 1);
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(openedInlet, 1);
    EXPECT_EQ(openedSelector, 1);
    EXPECT_EQ(son.fathers[0], 7);
    // The inlet ends with selector 1, the one the dialog opened with, though the chooser's own
    // selector went on to 8 and 9: neither a cell picked after the link nor Return rewrites it.
    EXPECT_EQ(son.selectors[0], 1);
    // Return must not also link the inlet the dialog opened on.
    EXPECT_EQ(son.fathers[1], -1);
    EXPECT_EQ(afterCentre, 8);
    EXPECT_EQ(afterLastPixel, 9);
    EXPECT_EQ(gBeeps, 0);
}

TEST_F(ConnectDialog, ThePortPictureShowsTheMatrixSaveForTheFourSonsWithoutOne) {
    struct Row {
        short type, id;
        bool matrix;
    } rows[] = {{kF22, 0, true}, {kF11, 28, false}, {kF11, 58, false}, {kF12, 0, false}, {kF13, 1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " " << r.id);
        filegfunc son = record(r.type, r.id, 9, {-1, -1, -1, -1}, {0, 0, 0, 0});
        ScreenShot shot;
        Rect port{};
        DialogDriver d;
        d.then([&](const DrivenDialog& w) { port = port_rect(w); });
        d.screenshot(&shot);
        d.key(XK_Escape);
        d.start();
        EXPECT_EQ(do_connect_dialog(&son, nullptr, 0, 8), 0);
        EXPECT_FALSE(d.timed_out());
        // Stops before any pixel is read when no picture was taken.
        ASSERT_FALSE(shot.pixels.empty());
        // The fill, in a corner the nodes and the matrix leave alone.
        EXPECT_EQ(shot.at(port.right - 6, port.bottom - 6), 0x444444u);
        // Cell 0's centre.
        const Point c = matrix_point(port, 0, 7, 7);
        // Compares two truths: the pixel must differ from the fill exactly when the row expects a
        // matrix. Unlike Point, at takes the horizontal value first.
        EXPECT_EQ(shot.at(c.h, c.v) != 0x444444u, r.matrix);
    }
    EXPECT_EQ(gBeeps, 0);
}

TEST_F(ConnectDialog, EscapeAnswersCancelAndTheDisconnectButtonFreesTheInlet) {
    // Both inlets are linked to uid 3, the father offered, so the result shows which one the
    // dialog chose to open on.
    filegfunc son = record(kF22, 0, 9, {3, 3, -1, -1}, {1, 2, 0, 0});
    filegfunc father = record(kF21, 5, 3, {-1, -1, -1, -1}, {0, 0, 0, 0});
    DialogDriver d;
    d.click(7);
    // Escape is sent only after the button has taken effect; otherwise the dialog could close
    // before the inlet is freed.
    d.until([&] { return son.selectors[1] == 0; });
    d.key(XK_Escape);
    d.start();
    // The answer is 0, yet the freed inlet stays freed: the dialog writes straight into the son's
    // record, and Escape does not undo it.
    EXPECT_EQ(do_connect_dialog(&son, &father, 0, 8), 0);
    EXPECT_FALSE(d.timed_out());
    // It opened on the last inlet linked to the father, the second.
    EXPECT_EQ(son.fathers[1], -1);
    EXPECT_EQ(son.fathers[0], 3);
    EXPECT_EQ(son.selectors[0], 1);
}

TEST_F(ConnectDialog, ThroughTheStructuralEditEscapeBeepsAndKeepsTheTreeAndOkLinksIt) {
    using editcmd::out;
    install_connect_dialog();
    editcmd::EditSession s;
    s.build({{kF22, 0, 0, 0, {editcmd::kX, editcmd::kY}}, {kF21, 0, 1, 0, {out(0, 1), editcmd::kY}}});
    // The whole tree as bytes, so that a change in any saved field shows, not just one in the
    // links.
    const std::vector<uint8_t> before = editcmd::form_bytes(s.world());
    {
        DialogDriver d;
        d.key(XK_Escape);
        d.start();
        EXPECT_EQ(s.run("farb_RecConnectfather", 1, 0), 0);
        EXPECT_FALSE(d.timed_out());
        // This is the edit fixture's counter, not the gBeeps of this file.
        EXPECT_EQ(editcmd::gBeeps, 1);
        EXPECT_EQ(editcmd::form_bytes(s.world()), before);
    }
    {
        Rect port{};
        DialogDriver d;
        d.then([&](const DrivenDialog& w) { port = port_rect(w); });
        // The son's second inlet: right of its centre line.
        d.act_until([&](const DrivenDialog& w) {
            // Here (2, 2) is the second inlet, index 1 in the records checked below.
            const int x = w.left + port.left + 8 + 15 + port_offset(2, 2);
            xtest_click(x, w.top + port.top + 78);
        }, [] { return chooser(DialogDriver::find_dialog())->inputIndex == 1; });
        d.key(XK_Return);
        d.start();
        // Runs on the same session, which works because the cancelled run left the tree unchanged.
        EXPECT_EQ(s.run("farb_RecConnectfather", 1, 0), 1);
        EXPECT_FALSE(d.timed_out());
        const std::vector<editcmd::Rec> recs = editcmd::records(s.world());
        ASSERT_EQ(recs.size(), 2u);
        // The link the tree was built with, on the first inlet, must survive beside the new one on
        // the second.
        EXPECT_EQ(recs[1].fathers[0], 0);
        EXPECT_EQ(recs[1].selectors[0], 1);
        EXPECT_EQ(recs[1].fathers[1], 0);
        EXPECT_EQ(recs[1].selectors[1], 1);
    }
    // Unhooks the chooser so that it does not stay installed for tests that run later in this
    // process.
    SetConnectDialogHook(nullptr);
}
