/*
 * Drives a laid-out document window through its own entry points (Act for a press, Key, Refresh
 * after an item acted, DoDocCommand for commands) and checks the tree, the view, the undo state
 * and the modified mark afterwards. Pointer loops take their positions from a script in the
 * offscreen host, and dialogs, menus and the clipboard are replaced by hooks. The world, modifier
 * keys, undo state and hooks are globals, so a test sets them just before the call that reads them
 * and puts them back for the next one. Expected values mostly come from the engine's own functions
 * or from numbers read before the action.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "document_window_fixture.h"
#include "editor/parameter_clipboard.h"
#include "editor/parameter_panel.h"
#include "editor/undo_store.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/lifecycle_fixture.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "treefiles/document_file.h"
#include "platform/pascal_string.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "ui/toolkit/temp_window.h"
#include "ui/toolkit/window_host.h"

namespace {

// The array of five takes exactly four characters and the terminator, so a code of another length
// does not compile. That is why "cut " carries its trailing space.
int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }

// The window with its own parameter panel and an undo folder of its own.
struct EditWindow : LaidOutWindow {
    // As a member it outlives TearDown, so the folder exists for as long as undo files may be
    // written to it.
    TempFolder folder;
    void SetUp() override {
        LaidOutWindow::SetUp();
        install_parameter_panel();
        set_undo_file_folder(folder.path().string());
        // The parameter clipboard and the undo kind are global; without this reset a copy or an
        // undo stored by an earlier test would carry over.
        parameter_clipboard() = {};
        // 0 means there is nothing to undo. The tests below meet 1 for parameters, 4 for the view
        // and 7 for a document kept in the undo file.
        gUndofilled = 0;
        gPrefs.wheelOption = 1;
    }
    void TearDown() override {
        set_undo_file_folder("");
        gCopyPictureToClipboard = nullptr;
        gParameterOptionsMenu = nullptr;
        LaidOutWindow::TearDown();
    }
    // Centre of an item, computed from its box. A Point takes the vertical coordinate first.
    Point inside(short item) const {
        const Rect r = box(item);
        return Point{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
    }
    // Null when the window's host is of another class, so callers assert on it before scripting a
    // drag.
    OffscreenHost* offscreen() const { return dynamic_cast<OffscreenHost*>(doc->host.get()); }
    // Looked up at each call in whichever tree is in edit, so it stays right after a command that
    // changes the tree or the selection.
    gfunc* selected() const { return KVarb_getselection(current_edit_tree()); }
};

std::vector<double> view_of(const sfuncSystem* w) { return {w->viewX0, w->viewX1, w->viewY0, w->viewY1}; }

}  // namespace

TEST_F(EditWindow, DraggingInTheViewPansAndUndoPutsItBack) {
    OffscreenHost* host = offscreen();
    ASSERT_NE(host, nullptr);
    sfuncSystem* w = gKorvaneWorld;
    const auto before = view_of(w);
    const double width = w->viewX1 - w->viewX0;
    const Point start = inside(kItemRenderView);
    // The drag ends 64 to the right of the press. 64 / 512 is an eighth, so the left edge must
    // fall by an eighth of the view's width: by 0.5 if the width were 4.
    host->drag = {start, Point{start.v, int16_t(start.h + 32)}, Point{start.v, int16_t(start.h + 64)}};
    // Cleared so that the 1 checked below can only come from the drag.
    doc->needsRender = 0;
    doc->Act(start);
    EXPECT_DOUBLE_EQ(w->viewX0, before[0] - 64.0 / 512 * width);
    EXPECT_EQ(doc->needsRender, 1);
    EXPECT_TRUE(document_modified(doc->file.state));
    EXPECT_EQ(gUndofilled, 4);
    doc->DoDocCommand(cmd("undo"), nullptr);
    // Compared exactly, since undo has to give back the stored numbers; panning back by the same
    // distance could differ in the last bits.
    EXPECT_EQ(view_of(w), before);
    EXPECT_EQ(gUndofilled, 0);
}

// A quick click is over before its loop first looks: the loop ends at once
// instead of taking the next pointer events (later moves, the button up) for
// more of the drag. The scripted positions stand for those later events.
TEST_F(EditWindow, AQuickClickInTheViewEndsItsLoopAtOnce) {
    OffscreenHost* host = offscreen();
    ASSERT_NE(host, nullptr);
    sfuncSystem* w = gKorvaneWorld;
    const Point start = inside(kItemRenderView);
    struct Row {
        const char* what;
        bool command;
        int button;
        // Three positions are scripted, so 3 means the loop took none of them and 0 that it took
        // them all.
        size_t left;  // scripted positions the loop did not take
    } rows[] = {
        {"pan, button known up", false, 0, 3},
        {"zoom, button known up", true, 0, 3},
        {"zoom, button state not known: the positions are the drag", true, -1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts from the same view, because a zoom row leaves it changed.
        w->viewX0 = -1, w->viewX1 = 1, w->viewY0 = -1, w->viewY1 = 1;
        // 0 says the button is known to be up, -1 that its state is not known.
        host->button = r.button;
        host->drag = {start, Point{start.v, int16_t(start.h + 32)}, Point{start.v, int16_t(start.h + 64)}};
        gAppInfos.commandKey = r.command;
        doc->Act(start);
        gAppInfos.commandKey = 0;
        EXPECT_EQ(host->drag.size(), r.left);
        if (r.command && r.left == 3) {
            // The press itself still zooms once, from 1 to 0.964; a loop that went on would have
            // moved the edge further.
            EXPECT_DOUBLE_EQ(w->viewX1, 0.964);  // one step
        }
        if (!r.command) {
            EXPECT_EQ(w->viewX0, -1);  // no move
        }
    }
    host->button = -1;
    host->drag.clear();
}

TEST_F(EditWindow, WheelRows) {
    sfuncSystem* w = gKorvaneWorld;
    gfunc* node = selected();
    ASSERT_NE(node, nullptr);
    ASSERT_GE(node->paramCount, 2);
    // Loads the slider values from the selected node before the rows overwrite the first one.
    doc->UpdateUiscroller();
    struct Row {
        const char* what;
        int16_t over;
        int32_t command;
        int16_t wheelOption;
        bool viewMoves, sliderMoves;
    };
    // An item of -1 stands for no item under the pointer. Over a slider the vertical wheel must
    // not fall through to the view, so that row expects no change at all.
    const Row rows[] = {
        {"wheel switched off", -1, cmd("MWdx"), 0, false, false},
        {"horizontal over the view", kItemRenderView, cmd("MWdx"), 1, true, false},
        {"vertical elsewhere", -1, cmd("MWdy"), 1, true, false},
        {"horizontal over slider 24", kItemSlider1, cmd("MWdx"), 1, false, true},
        {"vertical over slider 25", kItemSlider1 + 1, cmd("MWdy"), 1, false, false},
        {"horizontal over slider 26", kItemSlider1 + 2, cmd("MWdx"), 1, false, false},
    };
    for (const Row& r : rows) {
        gPrefs.wheelOption = r.wheelOption;
        doc->hoverItem = r.over;
        // Reset for each row, so that the modified mark tells of this row's wheel step alone.
        doc->file.state = kDocSaved;
        doc->sliderValue[0] = 0.5;
        const auto before = view_of(w);
        // The command gets the wheel distance through its data pointer, so the variable has to
        // live until the call returns.
        long delta = 16;
        doc->DoDocCommand(r.command, reinterpret_cast<char*>(&delta));
        EXPECT_EQ(view_of(w) != before, r.viewMoves) << r.what;
        // 16 / 1024 is 0.015625, so the slider goes from 0.5 to 0.484375. These are exact binary
        // fractions, which makes the plain comparison sound.
        EXPECT_EQ(doc->sliderValue[0] == 0.5 - 16.0 / 1024, r.sliderMoves) << r.what;
        // Whatever the wheel changed must be saved or asked about.
        EXPECT_EQ(document_modified(doc->file.state), r.viewMoves || r.sliderMoves) << r.what;
    }
}

TEST_F(EditWindow, TheSlidersFollowTheSelectedNode) {
    gfunc* node = selected();
    ASSERT_NE(node, nullptr);
    for (uint8_t count : {0, 2, 3}) {
        node->paramCount = count;
        doc->UpdateUiscroller();
        for (short k = 0; k < 3; ++k) {
            // A slider value of -1 marks a slider without a parameter. With a count of 2, sliders
            // 0 and 1 hold values and have state 1, while slider 2 holds -1 and has state 0.
            EXPECT_EQ(doc->sliderValue[k] == -1.0, k >= count) << int(count) << " slider " << k;
            const bool on = k == 2 ? count == 3 : count > k;
            EXPECT_EQ(doc->items->Getuitem(short(kItemSlider1 + k))->info.state, on ? 1 : 0) << int(count) << " " << k;
        }
    }
}

TEST_F(EditWindow, ReleasingASliderWithControlResetsItsParameter) {
    gfunc* node = selected();
    ASSERT_GE(node->paramCount, 1);
    // The expected value is made by resetting a copy, so the test does not depend on which
    // function the default node has.
    gfunc fresh = *node;
    ParamReset(&fresh, 0);
    doc->UpdateUiscroller();
    // Moves the slider well away from where it was, so that a reset can be told from the slider's
    // value being applied.
    doc->sliderValue[0] = doc->sliderValue[0] > 0.5 ? 0.1 : 0.9;
    gAppInfos.controlKey = 1;
    // Refresh acts on the item named here and reads the control key during the call, so both are
    // set first.
    doc->items->lastActed = kItemSlider1;
    doc->Refresh();
    gAppInfos.controlKey = 0;
    EXPECT_EQ(node->params[0], fresh.params[0]);
    EXPECT_TRUE(document_modified(doc->file.state));
    EXPECT_EQ(doc->needsRender, 1);
}

TEST_F(EditWindow, ParameterUndoGoesBackIntoTheTreeItNames) {
    sfuncSystem* w = gKorvaneWorld;
    auto inner = std::make_unique<smalltree>();
    // Gives the compiled tree one known node, whose parameter can be told from the main tree's.
    lifefix::bind(inner.get(), kF21, 2, 0)->params[0] = 0.7;
    inner->nodes[0].world = w;
    w->compiled[0] = inner.get();
    w->compiledCount = 1;
    const double mainBefore = w->nodes[0].params[0];

    // Stored of the main tree, undone while a compiled tree is in edit.
    KVarb_storeUndo(w, 1);
    // Both globals together put the compiled tree in edit. Both trees are then changed, so an undo
    // that went to the tree in edit instead of the stored one would fail both checks.
    gCurstree = inner.get();
    gCurstreeEdit = 1;
    w->nodes[0].params[0] = mainBefore + 1;
    inner->nodes[0].params[0] = 0.25;
    doc->DoDocCommand(cmd("undo"), nullptr);
    EXPECT_EQ(w->nodes[0].params[0], mainBefore);
    EXPECT_EQ(inner->nodes[0].params[0], 0.25);

    // Editing a parameter of the compiled tree stores that tree.
    gAppInfos.commandKey = 1;  // treated as a slider change: no dialog
    doc->EditParameter(&inner->nodes[0], 0);
    gAppInfos.commandKey = 0;
    // Changed only after EditParameter has stored the tree, so undo finds the earlier 0.25.
    inner->nodes[0].params[0] = 0.5;
    doc->DoDocCommand(cmd("undo"), nullptr);
    EXPECT_EQ(inner->nodes[0].params[0], 0.25);

    // The compiled tree closed before Undo: nothing, and nothing to undo.
    KVarb_storeUndo(inner.get(), 1);
    // With a count of 0 the world no longer holds the tree, though inner keeps it in memory. The
    // test can therefore still read the node and see that 0.125 was not overwritten by the stored
    // 0.25.
    w->compiledCount = 0;
    gCurstree = nullptr;
    gCurstreeEdit = 0;
    inner->nodes[0].params[0] = 0.125;
    doc->DoDocCommand(cmd("undo"), nullptr);
    EXPECT_EQ(inner->nodes[0].params[0], 0.125);
    EXPECT_EQ(gUndofilled, 0);
    // inner frees the tree at the end of the test, so the world must not keep its pointer for
    // TearDown.
    w->compiled[0] = nullptr;
}

TEST_F(EditWindow, CopyAndPasteParametersOverTheWholeTree) {
    sfuncSystem* w = gKorvaneWorld;
    const double p = w->nodes[0].params[0];
    doc->DoDocCommand(cmd("cut "), nullptr);
    w->nodes[0].params[0] = p + 1;
    // Set after the direct edit, so that the mark checked below comes from the paste.
    doc->file.state = kDocSaved;
    doc->DoDocCommand(cmd("past"), nullptr);
    EXPECT_EQ(w->nodes[0].params[0], p);
    EXPECT_TRUE(document_modified(doc->file.state));
    EXPECT_TRUE(current_menu_facts().scrapFilled);
}

TEST_F(EditWindow, CopyPutsTheFullRenderOnTheClipboard) {
    // The hook can reach a static without capturing it. It keeps its contents between runs in one
    // process, hence the clear.
    static std::vector<uint32_t> copied;
    copied.clear();
    gCopyPictureToClipboard = [](const AccessPix* p) {
        for (uint32_t y = 0; y < p->height; ++y) {
            // Rows are stepped in bytes by rowBytes, which may be more than the width times four;
            // the padding is left out of the copy.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(p->base) + y * p->rowBytes);
            copied.insert(copied.end(), row, row + p->width);
        }
        return 1;
    };
    // Makes the view stale, so the copy has to render before it hands the picture over.
    doc->needsRender = 1;
    doc->DoDocCommand(cmd("copy"), nullptr);
    EXPECT_EQ(doc->needsRender, 0);
    ASSERT_EQ(copied.size(), size_t(doc->viewPix.width) * doc->viewPix.height);
    const auto* first = static_cast<const uint32_t*>(doc->viewPix.base);
    EXPECT_EQ(copied.front(), first[0]);
}

TEST_F(EditWindow, KindSevenReadsTheUndoFileBackAndAnUnreadableFileKeepsTheDocument) {
    sfuncSystem* w = gKorvaneWorld;
    const double p = w->nodes[0].params[0];
    // Reading the undo file must not pass for opening a document, which would leave the state at
    // kDocSaved and lose the pending change.
    doc->file.state = kDocSavedChanged;
    KVarb_storeUndo(w, 7);
    ASSERT_EQ(gUndofilled, 7);
    w->nodes[0].params[0] = p + 1;
    doc->DoDocCommand(cmd("undo"), nullptr);
    EXPECT_EQ(w->nodes[0].params[0], p);
    EXPECT_EQ(gUndofilled, 0);
    EXPECT_EQ(doc->file.state, kDocSavedChanged) << "the document keeps its name and state";

    // Created only now, so the single box counted below belongs to the failed open.
    RecordingMessageBoxes boxes;
    EXPECT_EQ(doc->DoOpenDirectST(FSRef{folder.file("missing.korv")}, nullptr, false, 3), -1);
    EXPECT_EQ(doc->file.state, kDocSavedChanged);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(EditWindow, ParameterOptionsSetTheEditOptionAndItsPicture) {
    struct Row {
        short choice;
        int16_t option, picture;
    };
    // Choices 1 to 5 stand one above the option they set: 3 gives 2. The last two rows expect the
    // 4 left by choice 5, so the order of the rows matters. Option 0 has a picture of its own.
    const Row rows[] = {{3, 2, kOptionsOtherPicture}, {1, 0, kOptionsPicture}, {5, 4, kOptionsOtherPicture},
                        {6, 4, kOptionsOtherPicture}, {0, 4, kOptionsOtherPicture}};
    static short gChoice;
    gParameterOptionsMenu = [](IB_MainDoc*, short) { return gChoice; };
    for (const Row& r : rows) {
        gChoice = r.choice;
        doc->DoDocCommand(cmd("popt"), nullptr);
        EXPECT_EQ(doc->editOption, r.option) << r.choice;
        EXPECT_EQ(doc->items->Getuitem(kItemParameterOptions)->info.resourceNumber, r.picture) << r.choice;
    }
    gfunc* node = selected();
    gfunc fresh = *node;
    ParamReset(&fresh, -1);
    node->params[0] += 1;
    // Choice 7 sets no option; it resets the selected node's parameters.
    gChoice = 7;
    doc->DoDocCommand(cmd("popt"), nullptr);
    EXPECT_EQ(node->params[0], fresh.params[0]);
}

TEST_F(EditWindow, ChoosingAModeWritesTheNodeAndEmptiesTheUndo) {
    gfunc* node = selected();
    node->modeListKind = 2;
    // A leftover view undo, there to show that choosing a mode discards it.
    gUndofilled = 4;
    doc->modeValue = 3;
    doc->items->lastActed = kItemMode;
    doc->Refresh();
    EXPECT_EQ(node->componentFlag, 3);
    EXPECT_EQ(gUndofilled, 0);
    EXPECT_EQ(doc->needsRender, 1);
}

TEST_F(EditWindow, DraggingASliderPreviewsShowsTheParameterAndUndoGivesItBack) {
    OffscreenHost* host = offscreen();
    ASSERT_NE(host, nullptr);
    gfunc* node = selected();
    // Parameters that follow the slider continuously, whatever the default node is.
    node->handler = [](gfunc* n, short message, double* a, double*, double*) {
        if (message == kMsgParam1) pstring_from_c(gKorvaneWorld->labelBuffer, "Amount ");
        if (message == kMsgParam1 && a) *a = n->params[0];
        // The slider covers 0 to 1 and the parameter 0 to 4. This and the read below must stay
        // inverses, or the slider would jump when it is loaded from the node.
        if (message == kMsgSetFromSliders && a) n->params[0] = *a * 4;
        if (message == kMsgReadSliders && a) *a = n->params[0] / 4;
    };
    node->paramCount = 1;
    node->params[0] = 1.0;
    const double before = node->params[0];
    doc->UpdateUiscroller();
    const Rect r = box(kItemSlider1);
    const int16_t v = int16_t((r.top + r.bottom) / 2);
    // A quarter of the way along, where the slider stands for the parameter's 1.0 (1.0 / 4 =
    // 0.25), so the change comes from the drag and not from the press.
    const Point start{v, int16_t(r.left + (r.right - r.left) / 4)};
    host->drag = {start, Point{v, int16_t(start.h + 20)}, Point{v, int16_t(start.h + 60)}};
    doc->needsRender = 0;
    doc->Act(start);
    EXPECT_NE(node->params[0], before);
    EXPECT_EQ(doc->previewShown, 1);
    ASSERT_NE(doc->previewPix.base, nullptr);
    EXPECT_EQ(doc->previewPix.width, doc->viewPix.width / 4);
    const unsigned char* line = doc->items->Getuitem(kItemHelpLine)->info.text;
    // Asked for after the drag, so the help line must show the parameter's last value and not one
    // from midway.
    const unsigned char* want = GetFullParamString(1, node);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line + 1), line[0]),
              std::string(reinterpret_cast<const char*>(want + 1), want[0]));
    EXPECT_EQ(doc->needsRender, 1);
    EXPECT_TRUE(document_modified(doc->file.state));
    EXPECT_EQ(gUndofilled, 1);
    doc->DoDocCommand(cmd("undo"), nullptr);
    // One undo takes back the whole drag, so the value is stored before the first movement and not
    // again at each step.
    EXPECT_EQ(node->params[0], before);
}

TEST_F(EditWindow, KeysZoomAboutTheOriginAndNothingWhileBusy) {
    sfuncSystem* w = gKorvaneWorld;
    struct Row {
        signed char key;
        int32_t busy;
        double factor;
    };
    const Row rows[] = {{'*', 0, 2.0}, {'-', 0, 2.0}, {'+', 0, 0.5}, {'/', 0, 0.5}, {'*', 1, 1.0}};
    for (const Row& r : rows) {
        // Off centre on purpose: doubling about the origin takes the right edge from 3 to 6, while
        // doubling about the centre at 1 would give 5.
        w->viewX0 = -1, w->viewX1 = 3, w->viewY0 = -2, w->viewY1 = 2;
        doc->busy = r.busy;
        doc->Key(r.key);
        doc->busy = 0;
        EXPECT_EQ(w->viewX1, 3 * r.factor) << r.key << r.busy;
        EXPECT_EQ(w->viewY0, -2 * r.factor) << r.key << r.busy;
    }
    // A zoom that would leave the doubles is refused and keeps the undo.
    gUndofilled = 0;
    // Doubling 1e308 goes past the largest double, about 1.8e308, and would leave infinite edges
    // that no later zoom could bring back.
    w->viewX0 = -1e308, w->viewX1 = 1e308;
    doc->Key('*');
    EXPECT_EQ(w->viewX1, 1e308);
    EXPECT_EQ(gUndofilled, 0);
}

TEST_F(EditWindow, ParameterCurvesRestoreTheStructureWhenTheKeyDialogIsCancelled) {
    sfuncSystem* w = gKorvaneWorld;
    gfunc* node = selected();
    ASSERT_GE(node->paramCount, 1);
    w->anim.keyCount = 2;
    const double before = node->params[0];
    static bool gConfirm;
    // Changes the node before it answers, so cancelling has something to put back.
    gKeyframeParametersDialog = [](gfunc* n, double*) {
        n->params[0] += 1;
        return gConfirm;
    };
    gConfirm = false;
    doc->DoDocCommand(cmd("pcur"), nullptr);
    EXPECT_EQ(selected()->params[0], before);
    gConfirm = true;
    doc->DoDocCommand(cmd("pcur"), nullptr);
    // One step above the start and not two, so nothing of the cancelled edit is left.
    EXPECT_EQ(selected()->params[0], before + 1);
    EXPECT_TRUE(document_modified(doc->file.state));
    // TearDown does not clear this hook, so the test does.
    gKeyframeParametersDialog = nullptr;
    w->anim.keyCount = 0;
}

TEST_F(EditWindow, MessagesGoToTheHelpLineOrWhileTheModeIsTwoToTheWindowNamed) {
    IBPopUpdlog other(3, gBlack);
    other.SetWindowShow(nullptr, 200, 60);
    // What the message line at the window's foot shows: the sum of its bytes.
    auto corner = [&] {
        // Cairo may hold drawing back; the flush has to come before the pixel memory is read
        // directly.
        cairo_surface_flush(other.port);
        const unsigned char* data = cairo_image_surface_get_data(other.port);
        const int stride = cairo_image_surface_get_stride(other.port);
        long sum = 0;
        // Covers the bottom 26 rows, at four bytes a pixel.
        for (int y = other.portHeight() - 26; y < other.portHeight(); ++y)
            for (int x = 0; x < 4 * other.portWidth(); ++x) sum += data[y * stride + x];
        return sum;
    };
    const struct {
        const char* what;
        int16_t mode;
        bool otherTarget, noTarget;
        bool helpLine, otherLine;
    } rows[] = {
        {"mode 0: the help line, whatever the target", 0, true, false, true, false},
        {"mode 0 without a target", 0, false, true, true, false},
        {"mode 2, this window", 2, false, false, true, false},
        {"mode 2, another window: its message line", 2, true, false, false, true},
        {"mode 2 without a target: nothing", 2, false, true, false, false},
    };
    for (const auto& r : rows) {
        // A Pascal string, its first byte the length. It wipes the previous row's "hello" from the
        // help line, as the repaint below does for the other window.
        const unsigned char blank[] = "\001 ";
        doc->ShowHelpText(blank);
        other.paintContent(gBlack);
        const int dark = corner();
        gAppInfos.messageMode = r.mode;
        const unsigned char text[] = "\005hello";
        doc->DoDisplayMessage(r.noTarget ? nullptr : r.otherTarget ? static_cast<Edoc*>(&other) : doc, text);
        const unsigned char* line = doc->items->Getuitem(kItemHelpLine)->info.text;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(line + 1), line[0]) == "hello", r.helpLine) << r.what;
        EXPECT_EQ(corner() != dark, r.otherLine) << r.what;
    }
    gAppInfos.messageMode = 0;
}

TEST_F(EditWindow, ReopeningADocumentsFileReloadsThePanelAndAFailureKeepsTheDocumentShown) {
    sfuncSystem* w = gKorvaneWorld;
    gfunc* node = selected();
    // Written to the file with this node, after which the world is set back to its default. The
    // mode pop-up can then reappear only if the file is really read and the panel reloaded.
    setFunc(node, kF21, 61, 0);  // a node with the mode pop-up
    frefinfos f{};
    HFS_2_PSTRING("modes.korv", f.name);
    f.parent = FSRef{folder.path().string()};
    f.type = kDocumentType;
    ASSERT_EQ(arb_WRITE(w, &f, nullptr), 1);
    arb_presetinit(w, 2, 0);
    doc->UpdateUiset(8);
    EXPECT_EQ(doc->items->Getuitem(kItemMode)->info.state, 2) << "hidden for the default node";
    doc->DoDocCommand(cmd("ofsr"), reinterpret_cast<char*>(&f));
    EXPECT_EQ(doc->file.state, kDocSaved);
    EXPECT_EQ(doc->items->Getuitem(kItemMode)->info.state, 1) << "shown for the document's node";

    RecordingMessageBoxes boxes;
    frefinfos missing = f;
    HFS_2_PSTRING("missing.korv", missing.name);
    // The document counts as changed and the question is answered with "don't save", so the
    // command goes on to the file that cannot be read. Name and state must then still be those of
    // modes.korv.
    doc->file.state = kDocSavedChanged;
    gSaveQuestion = [](const std::string&) { return SaveAnswer::kDontSave; };
    doc->DoDocCommand(cmd("ofsr"), reinterpret_cast<char*>(&missing));
    gSaveQuestion = nullptr;
    std::string name;
    PSTRING_2_HFS(doc->file.name, &name);
    EXPECT_EQ(name, "modes.korv");
    EXPECT_EQ(doc->file.state, kDocSavedChanged);
    EXPECT_EQ(boxes.shown.size(), 1u);
}
