/*
 * Opens real browser windows on a temporary folder, sends them commands and keys, and checks
 * selection, status text, pixels and what leaves the program. The fixture puts recorders in place
 * of the process-wide hooks for launching programs, showing boxes, sending opcodes and reporting
 * the last closed window, and takes them out again afterwards. Folder lists and counts are there
 * as soon as a command returns, but thumbnails and previews come from a worker, so a test calls
 * settle before it looks at those. Modifier keys are global state that a test sets just before a
 * command and clears just after it.
 */
#include "browser/browser_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "browser/browser_commands.h"
#include "browser/browser_prefs.h"
#include "browser_fixture.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/message_boxes.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/edoc.h"
#include "engine/evaluation/render_entry.h"
#include "ui/toolkit/program_messages.h"
#include "ui/toolkit/recording_programs.h"
#include "ui/toolkit/uitem.h"

namespace fs = std::filesystem;
using namespace browser;

namespace {

// The array of five holds four characters and the closing zero, so a literal of another length
// does not compile. The cast gives the signed type that commands use.
int32_t code(const char (&c)[5]) { return int32_t(fourcc(c)); }

using Programs = RecordingPrograms;

// Answers in place of real message boxes, so no test waits for a click. A question gets the
// prepared answer, which is false (Cancel) unless a test changes it.
struct Boxes : MessageBoxes {
    int warnings = 0;
    bool answer = false;
    std::string text;
    bool withCancel = false;
    int alerts = 0;
    std::string alerted;
    void alert(short, const std::string& t) override {
        ++alerts;
        alerted = t;
    }
    bool warning(short, const std::string& t, bool cancel) override {
        text = t;
        withCancel = cancel;
        // The comma counts the question first and then returns the prepared answer.
        return ++warnings, answer;
    }
};

// A copy of the last block handed to the opcode hook. It lives at file scope because the hook is a
// lambda without captures and can reach nothing of the fixture.
struct Sent {
    std::vector<uint8_t> block;
    OSType to = 0;
};
Sent gSent;
int gLastClosed = 0;

struct BrowserWindow : browser_test::BrowserFolder {
    std::vector<IB_MainDoc*> windows;
    Programs programs;
    Boxes boxes;
    ProgramLauncher* launcherBefore = nullptr;
    MessageBoxes* boxesBefore = nullptr;

    void SetUp() override {
        BrowserFolder::SetUp();
        // These globals outlive a test, so each test starts from no modifier keys, single clicks
        // and no current window.
        gAppInfos.singleDocument = 0;
        gAppInfos.optionKey = gAppInfos.commandKey = gAppInfos.shiftKey = gAppInfos.controlKey = 0;
        gAppInfos.multipleClick = 0;
        gCurDoc = nullptr;
        // Must be set before open(), which takes the window's place from gPrefs. The root is the
        // temporary folder, so the browser lists just what the test wrote.
        gPrefs = default_prefs(folder.path().string());
        // The setter returns the launcher it replaces, which TearDown needs to put back. The same
        // goes for the boxes below.
        launcherBefore = SetProgramLauncher(&programs);
        boxesBefore = SetMessageBoxes(&boxes);
        gSent = {};
        gLastClosed = 0;
        gSendOpcode = [](const void* data, long size, OSType to) {
            // Sequelo is the one receiver that answers here. For any other the hook reports an
            // error and leaves gSent as it was, so a wrong address shows up as an empty block.
            if (to != fourcc("VudI")) return kErrNoProgram;
            // The bytes are copied because the test compares them after the sender has returned.
            gSent.block.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            gSent.to = to;
            return 0;
        };
        gLastBrowserClosed = [] { ++gLastClosed; };
    }
    void TearDown() override {
        // A window that a test closed by command is already waiting for its deferred delete, and
        // deleting it here as well would free it twice. The deferred deletes run after the loop
        // because the loop still asks about each pointer. The recorders stay in place until the
        // windows are gone.
        for (IB_MainDoc* w : windows)
            if (!Edoc_DeletePending(w)) delete w;
        Edoc_RunDeferredDeletes();
        SetProgramLauncher(launcherBefore);
        SetMessageBoxes(boxesBefore);
        gSendOpcode = nullptr;
        gLastBrowserClosed = nullptr;
        gAppInfos.optionKey = 0;
        gCurDoc = nullptr;
    }
    IB_MainDoc* open() {
        auto* w = new IB_MainDoc(6, 31, gPrefs.window, kBrowserLayout, false);
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_NE(w->items, nullptr);
        windows.push_back(w);
        return w;
    }
    // Waits for the worker, then takes its results on this thread, which is what updates the
    // slots, the preview and the status. A timeout leaves this function only; the calling test
    // goes on.
    void settle(IB_MainDoc* w) {
        ASSERT_TRUE(w->pager->wait_idle(60)) << "the worker still worked after a minute (a guard only), with "
                                             << w->pager->rendered() << " of " << w->pager->document_count()
                                             << " rendered";
        w->TakeResults();
    }
};

TEST_F(BrowserWindow, TheFirstFolderAndItsFirstDocumentShow) {
    documents("A", 3);
    documents("B", 2);
    IB_MainDoc* w = open();
    settle(w);
    ASSERT_EQ(w->pager->folders().size(), 2u);
    EXPECT_EQ(w->pager->document_count(), 3);
    // Nobody has clicked yet: the first document of the page is selected by the listing itself.
    EXPECT_EQ(w->status, "doc 01.korv");
    EXPECT_EQ(w->pager->rendered(), 3);
    EXPECT_TRUE(w->pager->preview().valid);
    // Exposes draw what is there and render nothing.
    const uint64_t generation = w->pager->generation();
    // The flag is set again before the second Draw, so both calls are asked for a full redraw.
    w->redraw = true;
    w->Draw();
    w->redraw = true;
    w->Draw();
    EXPECT_EQ(w->pager->generation(), generation);
    EXPECT_TRUE(w->pager->take_results().empty());
    // Counts renders on the main thread. The page and its preview came from the worker, so it is
    // still zero.
    EXPECT_EQ(w->mainRenders, 0);
    // Keys: the arrows select, Escape stops the page.
    w->Key(29);
    EXPECT_EQ(w->pager->selected(), 1);
    // From slot 1 the first press goes back to 0 and the second has nowhere to go, so the
    // selection stays at 0 and does not wrap or turn negative.
    w->Key(28);
    w->Key(28);
    EXPECT_EQ(w->pager->selected(), 0);
    // The selected folder's button in its own colour.
    auto second_colour = [&](int b) {
        // Folder buttons are consecutive items, so button b is kItemFirstFolder + b. The parts are
        // widened to int so that a failed comparison prints numbers and not characters.
        const normalcolor c = w->items->Getuitem(short(kItemFirstFolder + b))->info.colour2;
        return std::vector<int>{c.alpha, c.red, c.green, c.blue};
    };
    EXPECT_EQ(second_colour(0), (std::vector<int>{255, 60, 255, 200}));
    EXPECT_EQ(second_colour(1), (std::vector<int>{255, 204, 204, 204}));
    // The count is read without settle because listing the folder happens inside the command; only
    // the pictures come later.
    w->DoDocCommand(kCmdFirstFolder + 1, nullptr);
    EXPECT_EQ(w->pager->document_count(), 2);
    EXPECT_EQ(second_colour(0), (std::vector<int>{255, 204, 204, 204}));
    EXPECT_EQ(second_colour(1), (std::vector<int>{255, 60, 255, 200}));
}

TEST_F(BrowserWindow, ClosingTheCurrentOfTwoWindowsMakesTheOtherCurrentAndKeepsItsFolder) {
    documents("Deeper/Inner", 2);
    IB_MainDoc* a = open();
    IB_MainDoc* b = open();
    EXPECT_EQ(gCurDoc, b);
    a->DoDocCommand(kCmdFirstFolder, nullptr);  // entered: its documents lie one level down
    EXPECT_EQ(a->pager->current(), path("Deeper"));
    // The close command returns while the window object still exists, pending its deferred delete,
    // so b stays in the fixture's list for TearDown to sort out.
    EXPECT_EQ(IB_MainDoc_Command(b, code("clos"), nullptr), 0);
    EXPECT_EQ(gCurDoc, a);
    // One window is still open. The callback belongs to the last one and runs once, after a
    // closes.
    EXPECT_EQ(gLastClosed, 0);
    EXPECT_EQ(IB_MainDoc_Command(a, code("clos"), nullptr), 0);
    EXPECT_EQ(gCurDoc, nullptr);
    EXPECT_EQ(gLastClosed, 1);
    // The next start browses the folder the last window showed.
    EXPECT_EQ(gPrefs.rootPath, path("Deeper"));
}

TEST_F(BrowserWindow, AnEmptySlotTakesNoCommands) {
    documents("A", 2);
    IB_MainDoc* w = open();
    settle(w);
    // Folder A has two documents, so slot 20 is an empty place on the page, and 35 lies past the
    // 32 slots that a page has.
    for (int32_t command : {kCmdFirstSlot + 20, kCmdFirstSlot + 35}) {
        w->DoDocCommand(command, nullptr);
        // Each of these acts on the selection. After a click on an empty slot they must not fall
        // back to the document that was selected before it.
        for (int32_t then : {kCmdPlay, code("open"), code("svtr"), code("svqu")}) w->DoDocCommand(then, nullptr);
    }
    EXPECT_EQ(w->mainRenders, 0);
    EXPECT_TRUE(programs.sentFiles.empty());
    EXPECT_TRUE(programs.launched.empty());
    EXPECT_EQ(programs.defaultOpens, 0);
    EXPECT_TRUE(gSent.block.empty());
    EXPECT_EQ(w->status, "doc 01.korv");
}

TEST_F(BrowserWindow, ABrokenDocumentShowsItsNameAndWhy) {
    documents("A", 1);
    // The ending gets it listed, but ten zero bytes are refused by the reader, so the slot is
    // there and broken.
    file("A/doc 02.korv", browser_test::Bytes(10, 0));
    IB_MainDoc* w = open();
    settle(w);
    ASSERT_EQ(w->pager->slot(1).state, SlotState::kBroken);
    w->DoDocCommand(kCmdFirstSlot + 1, nullptr);
    // The first settle covered the page. This one covers the preview that the click asked for,
    // whose failure puts the reason in the status line.
    settle(w);
    EXPECT_EQ(w->status, "doc 02.korv: " + w->pager->slot(1).reason);
    EXPECT_FALSE(w->pager->preview().valid);
    // Drawn as a grey box (a third of full red, green and blue) with its words.
    w->redraw = true;
    w->Draw();
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(w->port);
    const Rect r = w->thumbnailRects[1];
    // Looks at the pixel one step in from the box's top left corner, away from the edge and the
    // words. The stride is in bytes, so it is added before the cast to 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(w->port) +
                                                        size_t(r.top + 1) * size_t(cairo_image_surface_get_stride(w->port)));
    // The mask drops the top byte, leaving red, green and blue: 255 / 3 = 85 = 0x55 for each.
    EXPECT_EQ(row[r.left + 1] & 0xFFFFFF, 0x555555u);
}

// Render to Screen is offered exactly where it renders, and says why
// when the document cannot be read: the menu item and the command follow
// one test. A selection whose preview is not drawn (still rendering, or
// given up as too slow) renders as any other; before, the command rendered
// only from a drawn preview and did nothing, silently, however enabled.
TEST_F(BrowserWindow, RenderToScreenIsOfferedWhereItRendersAndSaysWhyWhereItCannot) {
    documents("A", 2);
    file("A/doc 03.korv", browser_test::Bytes(10, 0));
    IB_MainDoc* w = open();
    settle(w);
    ASSERT_EQ(w->pager->slot(2).state, SlotState::kBroken);
    // One row for each kind of selection. The last two columns differ in just one row, the
    // unreadable document, where the command is offered and has to explain itself.
    const struct {
        const char* what;
        int slot;
        bool previewDrawn;  // the worker's results taken before the command
        bool offered, renders;
    } rows[] = {
        {"a drawn preview", 0, true, true, true},
        {"a preview not drawn yet", 1, false, true, true},
        {"a document that cannot be read", 2, true, true, false},
        {"an empty slot", 20, true, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        w->DoDocCommand(kCmdFirstSlot + r.slot, nullptr);
        // Skipping settle leaves the new preview's result untaken, so the window has no drawn
        // preview when the command arrives.
        if (r.previewDrawn) settle(w);
        bool offered = false;
        // Turns true if an enabled entry with this command is in the menu, wherever it stands.
        for (const MenuFlag& f : menu_flags(kRenderMenu, w)) offered = offered || (f.command == code("rndS") && f.enabled);
        EXPECT_EQ(offered, r.offered);
        // Both counters run on across the rows, so each row checks the difference from here.
        const int renders = w->mainRenders, alerts = boxes.alerts;
        IB_MainDoc_Command(w, code("rndS"), nullptr);
        EXPECT_EQ(w->mainRenders, renders + (r.renders ? 1 : 0));
        // The full-screen state is back at zero once the command has returned, whether or not it
        // rendered.
        EXPECT_EQ(w->fullScreen.state, 0);
        // Offered, it renders or tells why: never nothing.
        EXPECT_EQ(boxes.alerts, alerts + (r.offered && !r.renders ? 1 : 0));
        if (r.offered && !r.renders) {
            EXPECT_NE(boxes.alerted.find("doc 03.korv"), std::string::npos) << boxes.alerted;
        }
    }
}

TEST_F(BrowserWindow, OptionClickPreviewsThenPlays) {
    file("A/animated.korv", sample_document_bytes(scratch.get(), {9, false, true}));
    documents("A", 1);
    IB_MainDoc* w = open();
    settle(w);
    // The player clock is global and TearDown does not restore it, so the test keeps the old one
    // and puts it back itself.
    MillisecondClockProc clock = gPlayerClock;
    // Each look at the clock is a second later: the twelve frames play at once.
    gPlayerClock = [] {
        // Static, so time keeps moving forward across both plays.
        static double t = 0;
        return t += 1000;
    };
    gAppInfos.optionKey = 1;
    w->DoDocCommand(kCmdFirstSlot + 1, nullptr);
    gAppInfos.optionKey = 0;
    // The click has not played anything yet: playing waits for the preview, and it is settle's
    // TakeResults that brings the one render counted below.
    EXPECT_EQ(w->mainRenders, 0);
    settle(w);
    EXPECT_EQ(w->mainRenders, 1);
    // Play on the selection plays again; the worker went on afterwards.
    w->DoDocCommand(kCmdPlay, nullptr);
    EXPECT_EQ(w->mainRenders, 2);
    gPlayerClock = clock;
    // Picks another document after two renders on the main thread, to show that the worker takes
    // up work again.
    w->DoDocCommand(kCmdFirstSlot, nullptr);
    settle(w);
    EXPECT_TRUE(w->pager->preview().valid);
}

TEST_F(BrowserWindow, TheParentButtonAtTheRootAsksAndACancelKeepsTheRoot) {
    documents("A", 1);
    // No settle is needed: the root and the folder buttons are known once the window is open.
    IB_MainDoc* w = open();
    const std::string root = w->pager->root();
    w->DoDocCommand(kCmdParent, nullptr);  // no folder chooser: cancelled
    EXPECT_EQ(w->pager->root(), root);
    EXPECT_EQ(w->pager->folders().size(), 1u);
}

TEST_F(BrowserWindow, HandOffGoesToRunningProgramsOnly) {
    documents("A", 1);
    IB_MainDoc* w = open();
    settle(w);
    // Korvane not running: it is started with the document.
    w->DoDocCommand(code("open"), nullptr);
    EXPECT_EQ(programs.launched, std::vector<OSType>{fourcc("Reru")});
    // From here on the recorder reports this program as running, so the same command sends the
    // file and does not launch.
    programs.running.insert(fourcc("Reru"));
    w->DoDocCommand(code("open"), nullptr);
    EXPECT_EQ(programs.sentFiles, std::vector<OSType>{fourcc("Reru")});
    // Lumivex not running: nothing sent, nothing launched, no default opener.
    w->DoDocCommand(code("svqu"), nullptr);
    // Still the one launch from the first Open.
    EXPECT_EQ(programs.launched.size(), 1u);
    EXPECT_EQ(programs.defaultOpens, 0);
    programs.running.insert(fourcc("lmVx"));
    w->DoDocCommand(code("svqu"), nullptr);
    EXPECT_EQ(programs.sentFiles.back(), fourcc("lmVx"));
    // Option turns Open into Send to Sequelo.
    gAppInfos.optionKey = 1;
    w->DoDocCommand(code("open"), nullptr);
    gAppInfos.optionKey = 0;
    EXPECT_EQ(gSent.to, fourcc("VudI"));
    // The block is built from the absolute path, so the receiver does not depend on this program's
    // working directory.
    EXPECT_EQ(gSent.block, sequelo_block(fs::absolute(w->pager->slot(0).path).string()));
    // Still two, one for each running program above: the Option route sends an opcode block and no
    // file.
    EXPECT_EQ(programs.sentFiles.size(), 2u);
}

TEST_F(BrowserWindow, OptionOnAListingClickAsksOnceToRewriteOlderDocuments) {
    documents("A", 1);
    browser_test::Bytes older = document(5);
    // Overwrites the version at the start of the file with 20 and leaves the rest, which gives a
    // document that still reads but counts as older.
    browser_test::put_u16(older, 0, 20);
    file("A/doc 02.korv", older);
    file("A/doc 03.korv", older);
    IB_MainDoc* w = open();
    settle(w);
    // Opening and drawing a folder with older documents asks nothing; the question needs the
    // Option key.
    EXPECT_EQ(boxes.warnings, 0);
    // Cancel: nothing written.
    gAppInfos.optionKey = 1;
    // On the first page Previous lists the same page again, so it serves as a listing click that
    // changes nothing else.
    w->DoDocCommand(kCmdPrevious, nullptr);
    gAppInfos.optionKey = 0;
    settle(w);
    EXPECT_EQ(boxes.warnings, 1);
    EXPECT_TRUE(boxes.withCancel);
    EXPECT_NE(boxes.text.find("older version"), std::string::npos) << boxes.text;
    // Compares the whole file, so a partial write would show as well.
    EXPECT_EQ(folder.read("A/doc 02.korv"), older);
    // OK: both written in the current format.
    boxes.answer = true;
    gAppInfos.optionKey = 1;
    // A folder button is a listing click too. The two older files bring one question between them,
    // so the count goes from 1 to 2.
    w->DoDocCommand(kCmdFirstFolder, nullptr);
    gAppInfos.optionKey = 0;
    settle(w);
    EXPECT_EQ(boxes.warnings, 2);
    EXPECT_EQ(w->pager->rewritten(), 2);
    EXPECT_EQ(document_version(path("A/doc 02.korv")), kLastDocumentVersion);
    EXPECT_EQ(document_version(path("A/doc 03.korv")), kLastDocumentVersion);
    // With nothing older left, no question.
    gAppInfos.optionKey = 1;
    w->DoDocCommand(kCmdPrevious, nullptr);
    gAppInfos.optionKey = 0;
    EXPECT_EQ(boxes.warnings, 2);
}

}  // namespace
