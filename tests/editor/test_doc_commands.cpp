// The document window's table of commands, headless: results, undo
// records, the state word, and the dialogs reached through their stand-ins.
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "colour/pixel_buffer.h"
#include "document_window_fixture.h"
#include "sent_messages.h"
#include "editor/analog_commands.h"
#include "editor/anim_commands.h"
#include "editor/doc_commands.h"
#include "editor/doc_files.h"
#include "editor/editor_menus.h"
#include "editor/undo_store.h"
#include "engine/animation/camera_path.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/editing/editor_services.h"
#include "engine/evaluation/render_entry.h"
#include "engine/shading/colour_functions.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "ui/toolkit/recording_programs.h"
#include "treefiles/compiled_tree_packing.h"
#include "treefiles/document_file.h"

namespace {

// Turns a four-character code into the integer form of a command. The parameter is an array of
// five, four characters and the closing zero, so a literal of another length does not compile.
constexpr int32_t c(const char (&code)[5]) { return int32_t(fourcc(code)); }

int gDialogCalls = 0;
bool gDialogAnswer = false;
short gPreferencesAnswer = 0;

// A laid-out document window with its own undo folder, recorded message boxes and recorded
// messages to other programs. Dialogs start out uninstalled, and each test installs the ones it
// needs.
struct CommandWindow : LaidOutWindow {
    TempFolder folder;
    RecordingMessageBoxes boxes;
    sfuncSystem* w = nullptr;

    void SetUp() override {
        LaidOutWindow::SetUp();
        // Taken after the base SetUp, which has to run first for the world and the window to
        // exist.
        w = gKorvaneWorld;
        // Some commands write the document to an undo file and read it back, so the file goes into
        // this test's temporary folder.
        set_undo_file_folder(folder.path().string());
        record_sent_messages();
        gDialogCalls = 0;
        gDialogAnswer = false;
        gDocumentDialogs = {};
        gUndofilled = 0;
    }
    void TearDown() override {
        gDocumentDialogs = {};
        gSendAppOpcode = nullptr;
        // Modifier keys are process-wide and change what many commands do, so none may stay down
        // for the next test.
        gAppInfos.commandKey = gAppInfos.optionKey = gAppInfos.controlKey = 0;
        set_undo_file_folder("");
        LaidOutWindow::TearDown();
    }
    // Sends a command the way the window receives it and returns its result. data points to
    // whatever the command reads, such as the int16_t selector of an input cell, and is null for
    // commands without an argument.
    long send(int32_t command, char* data = nullptr) { return IB_MainDoc_Command(doc, command, data); }
};

TEST_F(CommandWindow, CommandsNoTableKnowsAreNotHandled) {
    // 888000 + 24 is one past the last recent-file command, so the range check must refuse it.
    for (int32_t command : {0, c("zoom"), 4242, 888000 + 24, c("xyzw")})
        EXPECT_EQ(send(command), kEventNotHandled) << command;
    // This code is known but does nothing visible, and 0 tells it apart from a code that is not
    // handled.
    EXPECT_EQ(send('"'), 0);
}

// With Option the number of outputs follows the family, for example 4 for kF34 and 1 for kF11.
// Without Option it is 0, and so it is for a null node. Type 0 with Option gives 5.
TEST_F(CommandWindow, NineInsertsAsManyOutputsAsTheFamilyWithOption) {
    struct Row {
        int16_t type;
        bool option;
        int outputs;
    };
    const Row rows[] = {{kF34, true, 4}, {kF25, true, 5}, {kF34, false, 0}, {kF11, true, 1},
                        {kF22, true, 2}, {kF43, true, 3}, {0, true, 5}};
    for (const Row& r : rows) {
        gfunc node{};
        node.type = r.type;
        EXPECT_EQ(insert_after_outputs(&node, r.option), r.outputs) << r.type << " " << r.option;
    }
    EXPECT_EQ(insert_after_outputs(nullptr, true), 0);
}

TEST_F(CommandWindow, EditingACompiledTreeIsLeftOffOnANodeThatHoldsNone) {
    // A stale current tree must be cleared when the selected node holds none. The edit flag stays
    // off and the undo state is emptied from 4 to 0.
    gCurstree = w;  // whatever was shown before
    gCurstreeEdit = 0;
    gUndofilled = 4;
    ASSERT_NE(w->nodes[0].id, kHolderId);
    EXPECT_EQ(send('e'), 0);
    EXPECT_EQ(gCurstree, nullptr);
    EXPECT_EQ(gCurstreeEdit, 0);
    EXPECT_EQ(gUndofilled, 0);
}

TEST_F(CommandWindow, MasterInputCellsConnectWithCommandAndOpenTheDialogWithout) {
    gfunc* node = KVarb_getselection(w);
    ASSERT_NE(node, nullptr);
    ASSERT_GE(family_input_count(node->type), 1);
    struct Row {
        int16_t selector;
        bool command, data;
        bool touched;
    };
    // Selectors 6 to 13 are accepted, so the rows test both ends and the values just outside, 5
    // and 14, as well as -1. The last row has a valid selector but sends no data, and nothing may
    // be changed.
    const Row rows[] = {
        {6, true, true, true},    {13, true, true, true},  {5, true, true, false},
        {14, true, true, false},  {-1, true, true, false}, {6, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "selector " << r.selector << (r.data ? "" : " without data"));
        doc->treeTouched = 0;
        gAppInfos.commandKey = r.command;
        int16_t selector = r.selector;
        EXPECT_EQ(send(c("mtxH"), r.data ? reinterpret_cast<char*>(&selector) : nullptr), 0);
        EXPECT_EQ(doc->treeTouched, r.touched ? 1 : 0);
        // The selected node is looked up again after the command instead of relying on the earlier
        // pointer.
        node = KVarb_getselection(w);
        if (r.touched) {
            EXPECT_EQ(node->selectors[0], r.selector);
        }
    }
    // Without Command: the master-input dialog; its OK redoes the tree.
    gAppInfos.commandKey = 0;
    gDocumentDialogs.masterInputs = [](sfuncSystem*) {
        ++gDialogCalls;
        return gDialogAnswer;
    };
    // A document that was never saved keeps that fact: after OK it becomes kDocNewChanged and not
    // kDocSavedChanged. Cancel leaves the state alone.
    doc->file.state = kDocNew;
    int16_t selector = 7;
    send(c("mtxH"), reinterpret_cast<char*>(&selector));
    EXPECT_EQ(gDialogCalls, 1);
    EXPECT_EQ(doc->file.state, kDocNew);
    gDialogAnswer = true;
    send(c("mtxH"), reinterpret_cast<char*>(&selector));
    EXPECT_EQ(gDialogCalls, 2);
    EXPECT_EQ(doc->file.state, kDocNewChanged);
}

// Edit > Reconnect Node opens the link dialog on the selected node, as
// Command-Option on the input matrix does; Cancel leaves the document as it was.
TEST_F(CommandWindow, ReconnectNodeOpensTheLinkDialogOfTheSelectedNode) {
    // Static so that the hook, a lambda without captures, can reach them. They outlive one run of
    // the test and are therefore set again at the start.
    static int calls;
    static short answer;
    calls = 0;
    // The setter returns the previous hook, which the end of the test puts back.
    const ConnectDialogProc before = SetConnectDialogHook([](filegfunc*, filegfunc*, short, short) {
        ++calls;
        return answer;
    });
    for (const short a : {short(0), short(1)}) {
        SCOPED_TRACE(a ? "OK" : "Cancel");
        answer = a;
        doc->file.state = kDocSaved;
        EXPECT_EQ(send(kReconnectCommand), 0);
        EXPECT_EQ(doc->file.state, a ? kDocSavedChanged : kDocSaved);
    }
    EXPECT_EQ(calls, 2);
    SetConnectDialogHook(before);
}

TEST_F(CommandWindow, PreferencesResultsDecideWhatIsRedone) {
    struct Row {
        short result;
        bool previewFreed, modified;
        int remixes;
    };
    // Results 1, 2 and 3 free the preview, and 2 also marks the document as changed and remixes a
    // second time. A result outside the known ones, such as -5, acts like 0: one remix and nothing
    // else.
    const Row rows[] = {{0, false, false, 1}, {1, true, false, 1}, {2, true, true, 2}, {3, true, false, 1},
                        {-5, false, false, 1}};
    gDocumentDialogs.preferences = [](IB_MainDoc*) { return gPreferencesAnswer; };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.result);
        gPreferencesAnswer = r.result;
        // A row that freed the preview leaves no buffer, so one is made again. Otherwise the next
        // row could not tell a freed preview from one that was never there.
        if (!doc->previewPix.base) QZ_AllocateRenderBuffer(&doc->previewPix, 8, 8, 32);
        doc->file.state = kDocSaved;
        gHookCalls = {};
        EXPECT_EQ(send(c("pref")), 0);
        EXPECT_EQ(doc->previewPix.base == nullptr, r.previewFreed);
        EXPECT_EQ(doc->file.state, r.modified ? kDocSavedChanged : kDocSaved);
        EXPECT_EQ(gHookCalls.remix, r.remixes);
    }
}

TEST_F(CommandWindow, SendToSequeloNeedsASavedDocument) {
    HFS_2_PSTRING("piece.korv", doc->file.name);
    // Each of these states has changes or a name that the disk does not know, so each attempt
    // gives one warning box and sends nothing.
    for (int16_t state : {kDocNew, kDocNewChanged, kDocSavedChanged}) {
        doc->file.state = state;
        send(c("svtr"));
    }
    EXPECT_TRUE(gSent.empty());
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].layout, kWarningLayout);
    doc->file.state = kDocSaved;
    send(c("svtr"));
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].creator, fourcc("VudI"));
    ASSERT_EQ(gSent[0].bytes.size(), kSendToMessageBytes);
    EXPECT_EQ(std::memcmp(gSent[0].bytes.data(), "liil", 4), 0);
    // The name travels as a Pascal string: byte 10 holds its length, 10 for "piece.korv", and the
    // characters follow from byte 11.
    EXPECT_EQ(gSent[0].bytes[10], 10);
    EXPECT_EQ(std::memcmp(gSent[0].bytes.data() + 11, "piece.korv", 10), 0);
}

TEST_F(CommandWindow, ACancelledMutationBringsTheDocumentBackFromTheUndoFile) {
    // The whole tree as bytes, so that a single value left unrestored shows in the comparison.
    const std::vector<uint8_t> before = arb_write_bytes(w, nullptr);
    // Changes the live world before it answers, as a dialog with a running preview would.
    // Cancelling therefore has to undo real changes, both in the view and in a node's parameters.
    gDocumentDialogs.mutations = [](IB_MainDoc*, sfuncSystem* world) {
        ++gDialogCalls;
        world->viewX0 = -40.0;
        world->nodes[0].params[0] += 0.5;
        return gDialogAnswer;
    };
    send(c("evol"));
    EXPECT_EQ(gDialogCalls, 1);
    EXPECT_EQ(arb_write_bytes(w, nullptr), before);
    gDialogAnswer = true;
    // The state is set back to saved so that the change recorded below comes from the confirmed
    // dialog.
    doc->file.state = kDocSaved;
    send(c("evol"));
    EXPECT_EQ(w->viewX0, -40.0);
    EXPECT_EQ(doc->file.state, kDocSavedChanged);
    EXPECT_EQ(doc->needsRender, 1);
}

TEST_F(CommandWindow, RandomiseWithControlOpensAPresetElseRandomisesTheTree) {
    // The count followed by each node's type and id. Parameters are left out, so two trees of the
    // same structure compare equal whatever their values.
    auto shape = [&] {
        std::vector<int> s{w->count};
        for (int n = 0; n < w->count; ++n) s.insert(s.end(), {w->nodes[n].type, w->nodes[n].id});
        return s;
    };
    const std::vector<int> defaultTree = shape();
    doc->file.state = kDocSaved;
    EXPECT_EQ(send('r'), 0);
    EXPECT_EQ(gUndofilled, 7);
    EXPECT_EQ(doc->file.state, kDocSavedChanged);
    // No presets here: the preset opened is the default tree, not a changed one.
    gAppInfos.controlKey = 1;
    doc->file.state = kDocSaved;
    // Cleared so that the 7 below shows that opening a preset stores its own undo record, even
    // though the document does not count as changed.
    gUndofilled = 0;
    send('r');
    EXPECT_EQ(gUndofilled, 7);
    EXPECT_EQ(shape(), defaultTree);
    EXPECT_EQ(doc->file.state, kDocSaved);
}

TEST_F(CommandWindow, ViewResetAndColourFunctionSteps) {
    // Keys follow the reset view with Shift.
    set_view_from_camera(w, keycam{2.0, 3.0, 0.5});
    // Both keyframes are added while the view is off centre, so finding them centred later proves
    // that the reset reached them.
    Anim_Add_KeyFrame(w);
    Anim_Add_KeyFrame(w);
    gAppInfos.shiftKey = 1;
    send(c("rset"));
    gAppInfos.shiftKey = 0;
    EXPECT_EQ(w->viewX0, -std::numbers::pi);
    EXPECT_EQ(w->viewY1, std::numbers::pi);
    EXPECT_EQ(gUndofilled, 4);
    // The reset view runs from -pi to pi, which a keyframe keeps as centre 0 and half width pi.
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(w->anim.keys[j].centreX, 0.0);
        EXPECT_EQ(w->anim.keys[j].halfWidth, std::numbers::pi);
    }
    gAppInfos.shiftKey = 1;
    KVAnim_deleteKey(doc, w, 0);
    gAppInfos.shiftKey = 0;

    // Each key steps by one: 5 goes to 6, then back over 5 to 4. The steps empty the undo state,
    // so the 4 left by the view reset becomes 0.
    arb_setColorfunc(w, 5, true);
    send(']');
    EXPECT_EQ(w->colorFuncIndex, 6);
    send('[');
    send('[');
    EXPECT_EQ(w->colorFuncIndex, 4);
    EXPECT_EQ(gUndofilled, 0);
}

}  // namespace

namespace {

TEST_F(CommandWindow, PaletteRandomPathAndOtherSmallRows) {
    // Checks just that these codes are known and answer 0, without looking at their effects.
    for (int32_t command : {c("dupl"), c("sall"), c("clea"), c("dall"), c("wsiz"), c("r115"), 504})
        EXPECT_EQ(send(command), 0) << command;
    w->randomPathTime = 12.0;
    send(c("r114"));
    EXPECT_EQ(w->randomPathTime, 0.0);
    EXPECT_EQ(doc->needsRender, 1);
    // A node that holds no compiled tree: none is named.
    gCurstree = w;
    send(c("rnCT"));
    EXPECT_EQ(gCurstree, nullptr);
    // A palette chosen with Shift goes into every keyframe.
    set_view_from_camera(w, keycam{0.0, 0.0, 1.0});
    Anim_Add_KeyFrame(w);
    Anim_Add_KeyFrame(w);
    // Stands in for the palette dialog by changing the palette it is handed. A count of 5 makes
    // index 4 the last colour, so both ends of the copied structure get values worth comparing.
    gDocumentDialogs.choosePalette = [](IB_MainDoc*, cpalette* p) {
        p->count = 5;
        p->colours[4] = normalcolor{255, 1, 2, 3};
        return true;
    };
    gAppInfos.shiftKey = 1;
    send(c("o119"));
    gAppInfos.shiftKey = 0;
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(w->anim.keys[j].palette.count, 5);
        // Compares the full structure byte by byte, so a keyframe that took over the count but not
        // the colours would fail.
        EXPECT_EQ(std::memcmp(&w->anim.keys[j].palette, &w->tables.palette, sizeof(cpalette)), 0);
    }
    gAppInfos.shiftKey = 1;
    KVAnim_deleteKey(doc, w, 0);
    gAppInfos.shiftKey = 0;
}

}  // namespace

namespace {

// The undo records a command asks for, by kind (no file is written for kind 7).
std::vector<short> gStoredKinds;
// Notes the kind and ignores the tree. Tests that also need the tree use record_undo_tree.
void record_undo(smalltree*, short kind) { gStoredKinds.push_back(kind); }

// Every code of the window's own tables once, in an order that leaves each
// row something to act on: its result, the undo record it stores, whether
// the document becomes modified, whether the view is rendered and the sound
// re-mixed, and whether the dialog it opens was reached.
TEST_F(CommandWindow, OneTableOverEveryCode) {
    constexpr int kNone = -1;
    // emptied means that the command sets the undo state to 0, which is different from storing
    // nothing. The rows run in one document without a reset between them, so moving or removing
    // one can change what a later keyframe row finds and returns.
    struct Row {
        int32_t command;
        long result;
        int stored;  // the undo kind stored, kNone for none
        bool emptied, modified, render, remix, dialog;
    };
    // A selector inside the accepted range. Command is not held in this test, so mtxH opens the
    // master-input dialog instead of connecting the cell.
    static int16_t selector = 7;
    const Row rows[] = {
        {0, kEventNotHandled, kNone, false, false, false, false, false},
        {c("zoom"), kEventNotHandled, kNone, false, false, false, false, false},
        {4242, kEventNotHandled, kNone, false, false, false, false, false},
        {888000 + 24, kEventNotHandled, kNone, false, false, false, false, false},
        {'"', 0, kNone, false, false, false, false, false},
        {c("MWdx"), 0, kNone, false, false, false, false, false},
        {504, 0, kNone, false, false, false, false, false},
        {c("wsiz"), 0, kNone, false, false, false, false, false},
        {c("svtr"), 0, kNone, false, false, false, false, false},
        {c("svqu"), 0, kNone, false, false, false, false, false},
        {'k', 0, 4, false, true, true, true, false},
        {'j', 0, 4, false, true, true, true, false},
        {c("rset"), 0, 4, false, true, true, true, false},
        {c("o135"), 0, 2, false, true, true, true, false},
        {c("o136"), 0, 5, false, true, true, true, false},
        {c("o125"), 0, 5, false, false, true, false, true},
        {c("o119"), 0, kNone, false, false, true, false, true},
        {'[', 0, kNone, true, true, true, true, false},
        {']', 0, kNone, true, true, true, true, false},
        {'d', 0, 3, false, true, true, true, false},
        {'s', 0, 3, false, true, true, true, false},
        {c("r114"), 0, kNone, false, false, true, false, false},
        {c("r115"), 0, kNone, false, false, true, false, false},
        {c("mtxH"), 0, kNone, false, true, true, true, true},
        {1169, 0, kNone, true, true, true, true, true},
        {1176, 0, kNone, false, true, true, true, true},
        {c("pref"), 0, kNone, false, true, true, true, true},
        {c("evol"), 0, 7, false, true, true, false, true},
        {c("kf40"), 2, 7, false, true, false, true, false},
        {c("kf42"), 1, 7, false, true, false, true, false},
        {kStripLeft, 2, kNone, false, true, false, true, false},
        {kCopyCameraPath, 0, kNone, false, false, false, false, false},
        {c("kf41"), 2, 7, false, true, false, true, false},
        {'e', 0, kNone, true, false, false, false, false},
        {c("rnCT"), 0, kNone, false, false, false, false, false},
        {'r', 0, 7, false, true, true, true, false},
    };
    const UndoStoreProc previousUndo = SetUndoStoreHook(record_undo);
    // Answers 2, the result that marks the document as changed, which is why the pref row expects
    // modified.
    gDocumentDialogs.preferences = [](IB_MainDoc*) { ++gDialogCalls; return short(2); };
    // The comma operator counts the call and then answers true, so this dialog and those below act
    // as confirmed.
    gDocumentDialogs.masterInputs = [](sfuncSystem*) { return ++gDialogCalls, true; };
    gDocumentDialogs.mutations = [](IB_MainDoc*, sfuncSystem*) { return ++gDialogCalls, true; };
    gDocumentDialogs.animationSetup = [](sfuncSystem*) { return ++gDialogCalls, true; };
    gDocumentDialogs.inputMovieSetup = [](sfuncSystem*) { return ++gDialogCalls, true; };
    gDocumentDialogs.choosePalette = [](IB_MainDoc*, cpalette*) { return ++gDialogCalls, true; };
    gDocumentDialogs.gradientEditor = [](cpalette*) { return ++gDialogCalls, true; };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "command " << r.command);
        gStoredKinds.clear();
        // Any value but 0 would do: it lets a row marked emptied show that the command cleared it.
        gUndofilled = 4;
        gDialogCalls = 0;
        gHookCalls = {};
        doc->needsRender = 0;
        doc->file.state = kDocSaved;
        EXPECT_EQ(send(r.command, r.command == c("mtxH") ? reinterpret_cast<char*>(&selector) : nullptr), r.result);
        // The first kind stored is compared, and the next line makes sure that there was no second
        // one.
        EXPECT_EQ(gStoredKinds.empty() ? kNone : gStoredKinds.front(), r.stored);
        EXPECT_LE(gStoredKinds.size(), 1u);
        if (r.emptied) {
            EXPECT_EQ(gUndofilled, 0);
        }
        EXPECT_EQ(doc->file.state, r.modified ? kDocSavedChanged : kDocSaved);
        EXPECT_EQ(doc->needsRender != 0, r.render);
        EXPECT_EQ(gHookCalls.remix > 0, r.remix);
        EXPECT_EQ(gDialogCalls, r.dialog ? 1 : 0);
    }
    SetUndoStoreHook(previousUndo);
}

TEST_F(CommandWindow, ShadingNodesAreNamedInTheMainTreeAndRaiseTheShading) {
    gfunc* node = KVarb_getselection(w);
    ASSERT_NE(node, nullptr);
    w->depthCueMode = 0;
    w->globalShading = 0;
    // -1 means that no node is named, so a match below can come only from the command.
    w->keptIdA = w->keptIdB = -1;
    send('d');
    EXPECT_EQ(w->keptIdA, node->uid);
    EXPECT_EQ(w->depthCueMode, 1);
    // Set above the minimum to show that the second use keeps a stronger setting.
    w->depthCueMode = 3;
    send('d');
    EXPECT_EQ(w->depthCueMode, 3);  // raised to at least 1, never lowered
    send('s');
    // The uid is narrowed to int8_t before the comparison, as a larger one would not compare equal
    // to a name kept in a byte.
    EXPECT_EQ(w->keptIdB, int8_t(node->uid));
    EXPECT_EQ(w->globalShading, 1);
    // Undo puts the tree's names back.
    send(c("undo"));
    EXPECT_EQ(w->keptIdB, -1);
}

// The two trees number their nodes separately, so the same choice is named twice: the compiled
// tree keeps its own node, uid 0, and the main tree keeps the holder, uid 5. The uids differ so
// that a mix-up of the two would show.
TEST_F(CommandWindow, ACompiledTreeNamesItsShadingNodeAndItsHolderInTheMainTree) {
    gfunc holder{};
    holder.uid = 5;
    auto inner = std::make_unique<smalltree>();
    inner->count = 1;
    inner->nodes[0].uid = 0;
    // The node points back to its tree.
    inner->nodes[0].tree = inner.get();
    inner->selected = 0;
    inner->keptIdA = -1;
    gCurstree = inner.get();
    gCurstreeEdit = 1;
    gCurstreefather = &holder;
    w->keptIdA = -1;
    send('d');
    EXPECT_EQ(inner->keptIdA, 0);
    EXPECT_EQ(w->keptIdA, 5);
    // The globals point at locals of this test, so they are cleared before those go out of scope.
    gCurstreeEdit = 0;
    gCurstree = nullptr;
    gCurstreefather = nullptr;
}

TEST_F(CommandWindow, ANameLongerThanATreeKeepsIsCutToFit) {
    gfunc* node = KVarb_getselection(w);
    ASSERT_NE(node, nullptr);
    auto inner = std::make_unique<smalltree>();
    // The selected node is turned into a holder for the length of the test. Its id and inner tree
    // are kept so that the document does not end up pointing at a tree that has been freed.
    const int16_t keptId = node->id;
    smalltree* keptInner = node->innerTree;
    node->id = kHolderId;
    node->innerTree = inner.get();
    struct Row {
        bool ok;
        std::string typed, kept;
    };
    static std::string gTyped;
    static bool gOk;
    auto text = [](const unsigned char* p) {
        std::string s;
        PSTRING_2_HFS(p, &s);
        return s;
    };
    gDocumentDialogs.editName = [](unsigned char* name, int capacity) {
        // 256 bytes hold a Pascal string of full length: one length byte and up to 255 characters.
        // The typed name may thus be longer than the tree can keep, and the cut has to happen
        // after the dialog.
        EXPECT_EQ(capacity, 256);
        EXPECT_EQ(name[0], 3);
        if (gOk) HFS_2_PSTRING(gTyped, name);
        return gOk;
    };
    const std::string longName(200, 'n');
    // A cancelled dialog keeps "Old" whatever was typed. A confirmed one stores the first
    // kTreeNameMax of the 200 characters.
    for (const Row& r : {Row{false, "Other", "Old"}, Row{true, longName, longName.substr(0, kTreeNameMax)}}) {
        gOk = r.ok;
        gTyped = r.typed;
        // Writes the length byte 3 and the three letters. An octal escape ends after three digits,
        // so the O that follows is not taken into it.
        std::memcpy(inner->name, "\003Old", 4);
        send(c("rnCT"));
        // The current tree becomes the holder's inner tree whether or not the name was changed.
        EXPECT_EQ(gCurstree, inner.get());
        EXPECT_EQ(text(inner->name), r.kept);
    }
    node->id = keptId;
    node->innerTree = keptInner;
    gCurstree = nullptr;
}

}  // namespace

namespace {

TEST_F(CommandWindow, MutatingParametersAndPaletteAndEditingThePalette) {
    // Parameters by 0.15: some change, Undo (kind 2) brings them back.
    std::vector<double> before;
    // Takes the first three parameters of every node, enough to see a change and its return.
    for (int n = 0; n < w->count; ++n) before.insert(before.end(), w->nodes[n].params, w->nodes[n].params + 3);
    auto params = [&] {
        std::vector<double> p;
        for (int n = 0; n < w->count; ++n) p.insert(p.end(), w->nodes[n].params, w->nodes[n].params + 3);
        return p;
    };
    send(c("o135"));
    EXPECT_NE(params(), before);
    send(c("undo"));
    EXPECT_EQ(params(), before);
    // The palette by 0.5: it changes, Undo (kind 5) brings it back.
    const cpalette palette = w->tables.palette;
    send(c("o136"));
    EXPECT_NE(std::memcmp(&w->tables.palette, &palette, sizeof palette), 0);
    send(c("undo"));
    EXPECT_EQ(std::memcmp(&w->tables.palette, &palette, sizeof palette), 0);
    // The gradient editor cancelled: the palette stays, nothing is rendered;
    // confirmed: the edited palette is rendered.
    gDocumentDialogs.gradientEditor = [](cpalette* p) {
        ++gDialogCalls;
        if (gDialogAnswer) p->colours[0] = normalcolor{255, 9, 8, 7};
        return gDialogAnswer;
    };
    // Cancel comes first because the confirmed round leaves the new colour behind, which would
    // hide a mistake in a later cancelled one.
    for (bool ok : {false, true}) {
        gDialogAnswer = ok;
        doc->needsRender = 0;
        send(c("o125"));
        // The record is made before the editor opens, so it is there after Cancel too.
        EXPECT_EQ(gUndofilled, 5);
        EXPECT_EQ(doc->needsRender, ok ? 1 : 0);
        EXPECT_EQ(w->tables.palette.colours[0].red == 9, ok);
    }
    EXPECT_EQ(gDialogCalls, 2);
}

TEST_F(CommandWindow, CancelledSetUpDialogsChangeNothing) {
    gDocumentDialogs.animationSetup = [](sfuncSystem*) { return ++gDialogCalls, false; };
    gDocumentDialogs.inputMovieSetup = [](sfuncSystem*) { return ++gDialogCalls, false; };
    // Both commands must leave the saved state, the picture and the sound alone when their dialog
    // answers false.
    for (int32_t command : {1169, 1176}) {
        doc->file.state = kDocSaved;
        doc->needsRender = 0;
        gHookCalls = {};
        EXPECT_EQ(send(command), 0);
        EXPECT_EQ(doc->file.state, kDocSaved);
        EXPECT_EQ(doc->needsRender, 0);
        EXPECT_EQ(gHookCalls.remix, 0);
    }
    EXPECT_EQ(gDialogCalls, 2);
    // Without the dialogs the commands act as cancelled.
    gDocumentDialogs = {};
    send(1169);
    send(1176);
    EXPECT_EQ(doc->file.state, kDocSaved);
}

TEST_F(CommandWindow, SendToLumivexHandsTheFileOnlyToARunningLumivex) {
    RecordingPrograms programs;
    // The recording launcher answers which programs run and notes each request, so nothing is
    // really started. The previous launcher is put back at the end.
    ProgramLauncher* before = SetProgramLauncher(&programs);
    HFS_2_PSTRING("piece.korv", doc->file.name);
    doc->file.parent = FSRef{folder.path().string()};
    doc->file.state = kDocSaved;
    send(c("svqu"));
    // A target that is not running gets nothing, and the command neither starts it nor falls back
    // to opening the file with the default program.
    EXPECT_TRUE(programs.launched.empty());
    EXPECT_EQ(programs.defaultOpens, 0);
    EXPECT_TRUE(programs.sentFiles.empty());
    // The same command with the target now listed as running hands over the file once, still
    // without a launch.
    programs.running.insert(fourcc("lmVx"));
    send(c("svqu"));
    ASSERT_EQ(programs.sentFiles.size(), 1u);
    EXPECT_EQ(programs.sentFiles[0], fourcc("lmVx"));
    EXPECT_TRUE(programs.launched.empty());
    SetProgramLauncher(before);
}

}  // namespace

namespace {

// Set to 0 before each play, so the clock starts again from its first frame.
int gClockLooks = 0;

TEST_F(CommandWindow, TheMoviePreviewPlaysTheAnimationOnceInTheView) {
    const MillisecondClockProc clock = gPlayerClock;
    // Each look at the clock is a frame later.
    gPlayerClock = [] { return 40.0 * ++gClockLooks; };
    // At 25 frames a second one frame lasts 40 ms, exactly one step of the scripted clock. Six
    // frames thus need at least six looks, and the play must reach frame 6.
    w->anim.frameCount = 6;
    w->anim.frameRate = 25;
    w->anim.mode = 1;
    struct Row {
        int32_t command;
        bool option;
    };
    // Plain kply stores undo kind 2, but with Option held it is a preview like the other two,
    // which is what the check for an untouched undo state relies on.
    for (const Row& r : {Row{'h', false}, Row{1175, false}, Row{c("kply"), true}}) {
        SCOPED_TRACE(r.command);
        gClockLooks = 0;
        doc->needsRender = 0;
        gUndofilled = 0;
        gAppInfos.optionKey = r.option;
        EXPECT_EQ(send(r.command), 0);
        EXPECT_GE(gClockLooks, 6);
        EXPECT_GE(w->anim.currentFrame, 6.0);
        EXPECT_EQ(doc->needsRender, 1);
        EXPECT_EQ(gUndofilled, 0);  // a preview keeps no undo record
    }
    gAppInfos.optionKey = 0;
    gPlayerClock = clock;
}

}  // namespace

namespace {

TEST_F(CommandWindow, NineInsertsAfterTheSelectedNode) {
    struct Row {
        int16_t type;
        bool option;
        int added;
        int16_t newType, newId;  // the node selected after the insert; 0: any
    };
    // kF34 gets one node with or without Option and the row knows its component. kF25 with Option
    // needs two nodes, and there just the count and the connection are checked.
    const Row rows[] = {{kF34, true, 1, kF44, 7}, {kF34, false, 1, kF44, 7}, {kF25, true, 2, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << (r.option ? " with Option" : ""));
        // Every row starts from a fresh document, because the insert of the row before changed the
        // tree. The world pointer is fetched again since a start-up may replace it.
        Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
        w = gKorvaneWorld;
        gfunc* node = &w->nodes[w->masterIndex];
        setFunc(node, r.type, 0, 0);
        w->selected = w->masterIndex;
        const int count = w->count;
        gAppInfos.optionKey = r.option;
        doc->file.state = kDocSaved;
        EXPECT_EQ(send('9'), 0);
        gAppInfos.optionKey = 0;
        ASSERT_EQ(w->count, count + r.added);
        EXPECT_EQ(doc->file.state, kDocSavedChanged);
        // The inserted nodes follow the selected one: the first takes it as its input.
        const gfunc* made = KVarb_getselection(w);
        ASSERT_NE(made, nullptr);
        // A newType of 0 means that the row makes no statement about the selected node.
        if (r.newType) {
            EXPECT_EQ(made->type, r.newType);
            EXPECT_EQ(made->id, r.newId);
        }
        // After an insert of two nodes the selected one is the last of the chain. The loop climbs
        // along first inputs until the input has the original family, so it ends on the first
        // inserted node, or on a node without an input, which the assertion then reports.
        const gfunc* first = made;
        while (first->fathers[0] && first->fathers[0]->type != r.type) first = first->fathers[0];
        ASSERT_NE(first->fathers[0], nullptr);
        EXPECT_EQ(first->fathers[0]->type, r.type);
    }
}

}  // namespace

namespace {

int gReached = 0;

// The codes whose work belongs to the drags, the playing, the panel and the
// Edit menu: only that each entry point is reached, by the undo record it
// stores first or the stand-in it calls.
TEST_F(CommandWindow, EntryPointsOfTheOtherCommandsAreReached) {
    constexpr int kNone = -1;
    struct Row {
        int32_t command;
        int stored;
        bool standIn;
    };
    const Row rows[] = {
        {c("zoOM"), 4, false}, {c("o130"), 4, false}, {c("o131"), 4, false}, {c("o120"), 5, false},
        {c("o121"), 5, false}, {c("k112"), 2, false}, {c("r117"), 2, false}, {c("kply"), 2, false},
        {c("rply"), 2, false}, {1185, 1, true},       {c("pcur"), 3, true},  {c("popt"), kNone, true},
        {c("copy"), kNone, true},
    };
    const UndoStoreProc previousUndo = SetUndoStoreHook(record_undo);
    auto* copyBefore = gCopyPictureToClipboard;
    auto* valuesBefore = gParameterValuesDialog;
    auto* optionsBefore = gParameterOptionsMenu;
    gCopyPictureToClipboard = [](const AccessPix*) { return ++gReached, 1; };
    gParameterValuesDialog = [](gfunc*) { return ++gReached, false; };
    gParameterOptionsMenu = [](IB_MainDoc*, short) { return short(++gReached * 0); };
    gAppInfos.keys[kKeyEscape] = 1;  // the plays stop at their first look
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "command " << r.command);
        gStoredKinds.clear();
        gReached = 0;
        EXPECT_EQ(send(r.command), 0);
        // Compares the first record alone, since a drag or a play may store more as it goes on.
        EXPECT_EQ(gStoredKinds.empty() ? kNone : gStoredKinds.front(), r.stored);
        EXPECT_EQ(gReached, r.standIn ? 1 : 0);
    }
    gAppInfos.keys[kKeyEscape] = 0;
    gCopyPictureToClipboard = copyBefore;
    gParameterValuesDialog = valuesBefore;
    gParameterOptionsMenu = optionsBefore;
    SetUndoStoreHook(previousUndo);
}

}  // namespace

namespace {

// Each k halves the view and j doubles it: three presses take pi to pi/8, and one j brings it to
// pi/4. All four edges are checked in turn, so a zoom that moved the centre would fail.
TEST_F(CommandWindow, ZoomKeysScaleTheViewAboutTheOrigin) {
    set_world_view(w, ViewBounds{-std::numbers::pi, std::numbers::pi, -std::numbers::pi, std::numbers::pi});
    for (int k = 0; k < 3; ++k) send('k');
    EXPECT_DOUBLE_EQ(w->viewX0, -std::numbers::pi / 8);
    EXPECT_DOUBLE_EQ(w->viewY1, std::numbers::pi / 8);
    send('j');
    EXPECT_DOUBLE_EQ(w->viewX1, std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(w->viewY0, -std::numbers::pi / 4);
}

TEST_F(CommandWindow, TheLastRecentFileCommandOpensTheTwentyFourthEntry) {
    // Static because the command procedure is a lambda without captures. Cleared first, as it
    // outlives a single run.
    static std::vector<std::pair<int32_t, void*>> sent;
    sent.clear();
    const auto keptProc = gAppInfos.commandProc;
    const auto keptCount = gAppInfos.recentCount;
    const frefinfos keptLast = gAppInfos.recent[23];
    gAppInfos.commandProc = [](int32_t command, void* data) -> int32_t {
        sent.push_back({command, data});
        return 0;
    };
    // With 24 entries the last index is 23, so 888000 + 23 is the highest command with a file
    // behind it.
    gAppInfos.recentCount = 24;
    gAppInfos.recent[23] = frefinfos{};
    gAppInfos.recent[23].state = kDocSaved;
    HFS_2_PSTRING("last.korv", gAppInfos.recent[23].name);
    gAppInfos.recent[23].parent = FSRef{folder.path().string()};
    EXPECT_EQ(send(888000 + 23), 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, c("ofsr"));
    // The entry is passed by address, so the receiver reads the list itself and not a copy.
    EXPECT_EQ(sent[0].second, &gAppInfos.recent[23]);
    EXPECT_EQ(send(888000 + 24), kEventNotHandled);
    // The refused command must not have been passed on either, so the count stays at 1.
    EXPECT_EQ(sent.size(), 1u);
    gAppInfos.recent[23] = keptLast;
    gAppInfos.recentCount = keptCount;
    gAppInfos.commandProc = keptProc;
}

}  // namespace

namespace {

// Keeps the tree beside the kind, because randomising inside a compiled tree has to store that
// tree and not the main one.
std::vector<std::pair<smalltree*, short>> gStoredFor;
void record_undo_tree(smalltree* tree, short kind) { gStoredFor.push_back({tree, kind}); }

TEST_F(CommandWindow, RandomisingInACompiledTreeChangesOnlyItsComponents) {
    w->selected = 0;
    w->secondMarked = -1;
    // Packs the selected node into a new compiled tree, which gives the test a real holder and
    // inner tree to edit.
    ASSERT_EQ(KVarb_CreateNewCT(w), 1);
    smalltree* inner = w->compiled[0];
    ASSERT_NE(inner, nullptr);
    gCurstree = inner;
    gCurstreeEdit = 1;
    gCurstreefather = KVarb_getselection(w);
    auto shape = [](const smalltree* t) {
        std::vector<int> s;
        for (int n = 0; n < t->count; ++n) s.insert(s.end(), {t->nodes[n].type, t->nodes[n].id});
        return s;
    };
    // Both structures are noted after packing, so the holder is already part of the main tree's
    // shape.
    const std::vector<int> mainBefore = shape(w), innerBefore = shape(inner);
    const UndoStoreProc previousUndo = SetUndoStoreHook(record_undo_tree);
    gStoredFor.clear();
    // Each randomisation may keep every component: a few tries change one.
    bool changed = false;
    // Stops at the first change and gives up after 40 tries, so a command that never changes
    // anything fails the test instead of looping forever. The state is reset for each try, so the
    // final check belongs to the last one.
    for (int k = 0; k < 40 && !changed; ++k) {
        doc->file.state = kDocSaved;
        send('r');
        changed = shape(inner) != innerBefore;
    }
    SetUndoStoreHook(previousUndo);
    ASSERT_TRUE(changed);
    ASSERT_FALSE(gStoredFor.empty());
    // Kind 3 for the inner tree, where the same command in the main tree stores kind 7 for the
    // whole document.
    EXPECT_EQ(gStoredFor.back(), (std::pair<smalltree*, short>{inner, 3}));
    EXPECT_EQ(gUndofilled, 3);
    EXPECT_EQ(doc->file.state, kDocSavedChanged);
    // The main tree keeps its count, types and ids, the holder's among them.
    EXPECT_EQ(shape(w), mainBefore);
    // Ends the edit, so that later tests do not act on this document's compiled tree.
    gCurstree = nullptr;
    gCurstreeEdit = 0;
    gCurstreefather = nullptr;
}

}  // namespace
