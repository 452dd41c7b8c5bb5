// The renders the user waits on in the document window, without a display:
// the view's full render is left to the event loop's top-level idle turn,
// a command that comes while one of them runs stops it and runs after it,
// and the drag preview and the full-screen picture take their abort check
// between blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "colour/pixel_buffer.h"
#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/editor_commands.h"
#include "editor/editor_prefs.h"
#include "editor/key_icons_later.h"
#include "editor/view_render.h"
#include "test_paths.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_job.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/temp_folder.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/program_messages.h"
#include "ui/toolkit/window_host.h"

namespace {

constexpr int32_t c(const char (&code)[5]) { return int32_t(fourcc(code)); }

std::vector<void (*)()> gIdleTasks;
int gEnded = 0;

void run_idle_tasks() {
    while (!gIdleTasks.empty()) {
        std::vector<void (*)()> tasks;
        tasks.swap(gIdleTasks);
        for (auto* t : tasks) t();
    }
}

struct ViewRender : ::testing::Test {
    TempFolder folder;
    IB_MainDoc* doc = nullptr;
    void SetUp() override {
        Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
        gPrefs = default_prefs();
        settle_prefs(&gPrefs);
        gAppInfos.singleDocument = 1;
        gCurDoc = nullptr;
        std::fill(std::begin(gAppInfos.documents), std::end(gAppInfos.documents), nullptr);
        gIdleTasks.clear();
        gEnded = 0;
        gTopLevelIdleHook = [](void (*task)()) { gIdleTasks.push_back(task); };
        gEndEventLoop = [] { ++gEnded; };
        gLastWindowClosed = nullptr;
        gSaveQuestion = nullptr;
        doc = new IB_MainDoc(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
        gCurDoc = doc;
        gAppInfos.abortWord.store(0);
    }
    void TearDown() override {
        run_idle_tasks();
        if (gCurDoc == doc) delete doc;
        Edoc_RunDeferredDeletes();
        gTopLevelIdleHook = nullptr;
        gEndEventLoop = nullptr;
        gFetchEventsHook = nullptr;
        gCurDoc = nullptr;
        gAppInfos.abortWord.store(0);
    }
    std::string title() const {
        std::string name;
        PSTRING_2_HFS(doc->file.name, &name);
        return name;
    }
};

// What arrives while the window renders: answered at once (no stop), or
// stopped and kept; what a kept command did shows only once the event loop
// is back at its top level.
TEST_F(ViewRender, ACommandThatComesWhileTheWindowRendersStopsItAndRunsAfter) {
    frefinfos handed{};
    {
        IB_MainDoc saver(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
        HFS_2_PSTRING("handed.korv", saver.file.name);
        saver.file.parent = FSRef{folder.path().string()};
        saver.file.state = kDocSavedChanged;  // saved in place, no dialog
        ASSERT_EQ(saver.DoSave(), 1);
        handed = saver.file;
        gCurDoc = doc;
    }
    int16_t menu = 1;
    struct Row {
        const char* name;
        int32_t (*send)(IB_MainDoc* doc, void* data);
        void* data;
        int32_t answer;
        bool kept;
        bool (*doneAfter)(const ViewRender& t);
    };
    const Row rows[] = {
        {"the close box", [](IB_MainDoc* d, void*) { return int32_t(IB_MainDoc_Command(d, c("clos"), nullptr)); },
         nullptr, 2, true, [](const ViewRender&) { return gCurDoc == nullptr; }},
        {"Quit", [](IB_MainDoc*, void*) { return DoGeneralCommand(c("quit"), nullptr); }, nullptr, 0, true,
         [](const ViewRender&) { return gEnded == 1; }},
        {"a file handed over", [](IB_MainDoc*, void* f) { return DoGeneralCommand(kCommandOpenFile, f); }, &handed, 0,
         true, [](const ViewRender& t) { return t.title() == "handed.korv"; }},
        {"Quit sent in a message (its block's data with it)",
         [](IB_MainDoc*, void*) {
             gAppInfos.commandProc = DoGeneralCommand;
             const uint8_t block[] = {'q', 'u', 'i', 't'};
             return int32_t(HandleOpcodeBlock(block));
         },
         nullptr, 0, true, [](const ViewRender&) { return gEnded == 1; }},
        {"a menu being shown", [](IB_MainDoc*, void* m) { return DoGeneralCommand(c("madj"), m); }, &menu, 0, false,
         nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (!gCurDoc) {
            doc = new IB_MainDoc(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
            gCurDoc = doc;
        }
        gEnded = 0;
        gAppInfos.abortWord.store(0);
        const std::string before = title();
        {
            const WindowRenderScope scope(doc, WindowRenderKind::kView);
            EXPECT_EQ(r.send(doc, r.data), r.answer);
            EXPECT_EQ(gAppInfos.abortWord.load() != 0, r.kept);
            EXPECT_EQ(scope.stopped_by_command(), r.kept);
        }
        // Nothing happened yet: the window is open, the program runs.
        EXPECT_EQ(gCurDoc, doc);
        EXPECT_EQ(gEnded, 0);
        EXPECT_EQ(title(), before);
        run_idle_tasks();
        if (r.doneAfter) {
            EXPECT_TRUE(r.doneAfter(*this));
        }
        Edoc_RunDeferredDeletes();
    }
    // No render running: commands run at once.
    gAppInfos.abortWord.store(0);
    EXPECT_FALSE(keep_command_for_after_render(c("quit"), nullptr, true));
    EXPECT_EQ(gAppInfos.abortWord.load(), 0);
}

// A window whose renders take events renders its view at the top-level idle
// turn, not while it draws; the picture is the one rendered at once.
TEST_F(ViewRender, TheViewRendersAtIdleNotWhileItDraws) {
    IB_MainDoc alike(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
    gCurDoc = doc;
    ASSERT_EQ(alike.RenderView(), kRenderFinished);
    doc->renderAbortCheck = window_render_abort;
    ASSERT_TRUE(doc->viewPix.base);
    ASSERT_EQ(doc->needsRender, 1);
    std::memset(doc->viewPix.base, 0x5A, size_t(doc->viewPix.rowBytes) * doc->viewPix.height);
    doc->Draw();
    EXPECT_EQ(doc->needsRender, 1);
    EXPECT_EQ(static_cast<uint8_t*>(doc->viewPix.base)[0], 0x5A);
    ASSERT_FALSE(gIdleTasks.empty());
    run_idle_tasks();
    EXPECT_EQ(doc->needsRender, 0);
    for (int y = 0; y < alike.viewPix.height; ++y)
        ASSERT_EQ(0, std::memcmp(static_cast<uint8_t*>(doc->viewPix.base) + size_t(y) * doc->viewPix.rowBytes,
                                 static_cast<uint8_t*>(alike.viewPix.base) + size_t(y) * alike.viewPix.rowBytes,
                                 size_t(alike.viewPix.width) * 4))
            << "row " << y;
}

// A window that goes leaves nothing of it in the renders: a window made
// later at the same address is not taken for it (its view render is not
// held as stopped by Escape in the one before).
TEST_F(ViewRender, AWindowThatGoesIsForgottenByTheRenders) {
    gCurDoc = nullptr;
    delete doc;
    doc = nullptr;
    alignas(IB_MainDoc) static unsigned char place[sizeof(IB_MainDoc)];
    auto* first = new (place) IB_MainDoc(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
    gCurDoc = first;
    first->renderAbortCheck = [](renderjob*, int) {
        gAppInfos.abortWord.store(1);
        return 1;
    };
    ASSERT_EQ(first->needsRender, 1);
    schedule_view_render(first);
    run_idle_tasks();
    ASSERT_EQ(first->needsRender, 1);  // stopped as by Escape: waits for the user
    schedule_view_render(first);
    EXPECT_TRUE(gIdleTasks.empty());
    gAppInfos.abortWord.store(0);
    // Its keyframe icons are due when it goes.
    first->renderAbortCheck = window_render_abort;
    ASSERT_TRUE(render_key_icons_later(first, gKorvaneWorld, -1));
    gIdleTasks.clear();
    gCurDoc = nullptr;
    first->~IB_MainDoc();
    EXPECT_FALSE(key_icons_due());
    auto* second = new (place) IB_MainDoc(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
    gCurDoc = second;
    second->renderAbortCheck = window_render_abort;
    schedule_view_render(second);
    EXPECT_FALSE(gIdleTasks.empty());
    run_idle_tasks();
    EXPECT_EQ(second->needsRender, 0);
    gCurDoc = nullptr;
    second->~IB_MainDoc();
}

bool gRunningAtCheck = false;
int gChecksBetweenBlocks = 0;
int stop_at_once(renderjob*, int row) {
    gRunningAtCheck = window_render_running();
    if (row == kCheckBetweenBlocks) ++gChecksBetweenBlocks;
    gAppInfos.abortWord.store(1);
    return 1;
}

// A document whose every block takes a long time (minutes for the whole
// view): a render of it meets its abort check between blocks, however
// busy the machine.
void read_multiplying_document() {
    const FSRef where{std::string(KORVANE_TEST_FIXTURES) + "/hostile/multiplying-holders.korv"};
    ASSERT_EQ(arb_READ(gKorvaneWorld, &where, 1, 1, nullptr), 1);
}

// The drag preview takes the window's abort check between blocks, as a
// render of the window: stopped, it is not drawn, the view stays due and
// the window shows its last whole picture (not the half-written preview
// over the last one).
TEST_F(ViewRender, TheDragPreviewStopsBetweenBlocks) {
    read_multiplying_document();
    doc->renderAbortCheck = stop_at_once;
    doc->needsRender = 0;
    doc->previewShown = 1;  // the last preview was whole
    gRunningAtCheck = false;
    gChecksBetweenBlocks = 0;
    doc->PreviewRender();
    EXPECT_TRUE(gRunningAtCheck);
    EXPECT_GE(gChecksBetweenBlocks, 1);
    EXPECT_FALSE(window_render_running());
    EXPECT_EQ(doc->needsRender, 1);
    EXPECT_EQ(doc->previewShown, 0);
}

// What the window's own abort check answered during a drag preview once
// it looked at the pointer (past its quiet start). Once it has answered "go
// on" a few times, the pointer moves on: the row's preview then ends too.
// A preview that goes on once the pointer has moved on or the button is up
// would take minutes: the test counts that answer and ends it itself.
struct PreviewAnswers {
    OffscreenHost* host = nullptr;
    int answers = 0;
    bool firstStopped = false;
    int wentOnAfterTheMove = 0;
};
PreviewAnswers gPreviewAnswers;
int watched_abort(renderjob* job, int row) {
    PreviewAnswers& a = gPreviewAnswers;
    const int polls = a.host->polls;
    const bool moved = a.host->movedOn || !a.host->polledDown;
    const bool stop = window_render_abort(job, row) != 0;
    if (a.host->polls > polls) {
        if (a.answers++ == 0) a.firstStopped = stop;
        if (!stop && moved) ++a.wentOnAfterTheMove;
        if (!stop && a.answers >= 3) a.host->movedOn = true;
    }
    if (!stop && a.wentOnAfterTheMove > 0) gAppInfos.abortWord.store(1);
    return stop || a.wentOnAfterTheMove > 0;
}

// A drag's preview shows the place the pointer was: it runs on while the
// button is held there, and stops once the pointer has moved on or the
// button is up, so that the drag looks again at once. It ran on until the
// release: the knob stood still for a preview's length (minutes for a slow
// document on a loaded machine) while the pointer moved.
TEST_F(ViewRender, TheDragPreviewStopsOnceThePointerHasMovedOnOrTheButtonIsUp) {
    read_multiplying_document();
    auto* host = static_cast<OffscreenHost*>(doc->host.get());
    ASSERT_NE(host, nullptr);
    struct Row {
        const char* what;
        bool down, movedOn, stops;
    } rows[] = {
        {"held where the drag last saw it", true, false, false},
        {"moved on, the button still down", true, true, true},
        {"released", false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        host->polledDown = r.down;
        host->movedOn = r.movedOn;
        gPreviewAnswers = {host, 0, false};
        doc->renderAbortCheck = watched_abort;
        doc->PreviewRender();
        EXPECT_GE(gPreviewAnswers.answers, 1);
        EXPECT_EQ(gPreviewAnswers.firstStopped, r.stops);
        EXPECT_EQ(gPreviewAnswers.wentOnAfterTheMove, 0)
            << "the preview went on once the pointer had moved on or the button was up";
        EXPECT_EQ(doc->previewShown, 0);  // stopped either way: the last whole picture stays
        EXPECT_FALSE(window_render_running());
    }
    host->polledDown = host->movedOn = false;
}

// The full-screen render fetches events between blocks; a command that
// comes then (Quit) stops it, the window goes without waiting for a
// click, and the command runs once the event loop is back at its top level.
TEST_F(ViewRender, TheFullScreenRenderFetchesEventsBetweenBlocksAndACommandStopsIt) {
    gChecksBetweenBlocks = 0;
    gFetchEventsHook = [] {
        ++gChecksBetweenBlocks;
        if (gChecksBetweenBlocks == 1) DoGeneralCommand(c("quit"), nullptr);
    };
    doc->ScreenRender();
    gFetchEventsHook = nullptr;
    EXPECT_GE(gChecksBetweenBlocks, 1);
    EXPECT_EQ(doc->fullScreen.state, 0);
    EXPECT_EQ(doc->fullScreen.shown, 1u);
    EXPECT_EQ(gEnded, 0);
    run_idle_tasks();
    EXPECT_EQ(gEnded, 1);
}

}  // namespace
