// The document window without a display: the render view's size and place,
// its buffer and renders, the document's state word, the save question on
// closing and the window's command procedure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "colour/pixel_buffer.h"
#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/editor_prefs.h"
#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_job.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/temp_folder.h"
#include "engine/evaluation/video_format.h"
#include "ui/toolkit/window_host.h"
#include "engine/core/tree_traversal.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/render_settings.h"
#include "tools/render_tool_picture.h"
#include "treefiles/document_file.h"

namespace {

// The array of five is four characters and the closing zero, so a literal of any other length does
// not compile.
constexpr int32_t c(const char (&code)[5]) { return int32_t(fourcc(code)); }

TEST(MainViewPlacement, ViewSizeFromTheMovieSize) {
    struct Row {
        int w, h;
        int16_t viewW, viewH;
        bool square;
    };
    // 1280x720 gives 896 * 720 / 1280 = 504. A height that would pass its limit is held back:
    // 300x600 at width 384 would need 768 and gets 720. Fractions are dropped, as in 1024 * 100 /
    // 4000 = 25.6, which becomes 25. Sizes of zero, below zero or as large as 16001 fall back to
    // 896 by 504.
    const Row rows[] = {
        {1280, 720, 896, 504, false}, {720, 480, 768, 512, false}, {500, 500, 512, 512, true},
        {600, 800, 384, 512, false},  {300, 600, 384, 720, false}, {4000, 100, 1024, 25, false},
        {0, 720, 896, 504, false},    {-5, -5, 896, 504, false},   {16001, 9000, 896, 504, false},
    };
    for (const Row& r : rows) {
        const MainViewSize v = main_view_size(r.w, r.h);
        EXPECT_EQ(v.width, r.viewW) << r.w << "x" << r.h;
        EXPECT_EQ(v.height, r.viewH) << r.w << "x" << r.h;
        EXPECT_EQ(v.square, r.square) << r.w << "x" << r.h;
    }
    // The panels beside the view take 386, so 896 + 386 = 1282.
    EXPECT_EQ(main_view_min_width(main_view_size(1280, 720)), 1282);
}

// In a window of a given width the view takes no more than the window has
// beside the panels: a movie wider than the default's keeps its shape at
// the width the window has, and needs no wider window.
TEST(MainViewPlacement, TheViewTakesTheWidthTheWindowHas) {
    struct Row {
        int w, h, window;
        int16_t viewW, viewH;
    };
    // The room is the window less 386. For 3840x720 in 1282 that is 896, and 896 * 720 / 3840 =
    // 168; a window of 2000 still stops at 1024. A window of 900 leaves 514, of which the view
    // takes 512. A window of 500 leaves only 114, so the view stays at its least width, 384, with
    // 384 * 100 / 4000 = 9.6 cut to 9.
    const Row rows[] = {
        {1280, 720, 1282, 896, 504},  {3840, 720, 1282, 896, 168}, {3840, 720, 1410, 1024, 192},
        {3840, 720, 2000, 1024, 192}, {1280, 720, 900, 512, 288},  {4000, 100, 500, 384, 9},
        {600, 800, 1282, 384, 512},
    };
    for (const Row& r : rows) {
        const MainViewSize v = main_view_size(r.w, r.h, r.window);
        EXPECT_EQ(v.width, r.viewW) << r.w << "x" << r.h << " in " << r.window;
        EXPECT_EQ(v.height, r.viewH) << r.w << "x" << r.h << " in " << r.window;
        // A view cannot be narrower than 384, so a window under 386 + 384 = 770 is the one case
        // where the view may need more width than it was given.
        EXPECT_LE(main_view_min_width(v), std::max(r.window, 386 + 384));
    }
}

// The height grows by 35 a level, as (480 - 410) / 2 shows. The same line would give 375 at level
// 9, which is below the floor of 400, so the floor holds up to there.
TEST(MainViewPlacement, TreeViewHeightFromTheLevels) {
    EXPECT_EQ(tree_view_height(1), 400);
    EXPECT_EQ(tree_view_height(9), 400);
    EXPECT_EQ(tree_view_height(10), 410);
    EXPECT_EQ(tree_view_height(12), 480);
}

// A change moves a new or a saved document to its changed state, and a second change leaves it
// there. The two changed states stay apart, so it is still known whether the document came from a
// file. The bare 5 counts as modified too.
TEST(DocumentState, ChangesAndWhatCountsAsModified) {
    EXPECT_EQ(state_after_change(kDocNew), kDocNewChanged);
    EXPECT_EQ(state_after_change(kDocNewChanged), kDocNewChanged);
    EXPECT_EQ(state_after_change(kDocSaved), kDocSavedChanged);
    EXPECT_EQ(state_after_change(kDocSavedChanged), kDocSavedChanged);
    for (int16_t s : {kDocNew, kDocSaved, kDocUnreadable}) EXPECT_FALSE(document_modified(s)) << s;
    for (int16_t s : {kDocNewChanged, kDocSavedChanged, int16_t(5)}) EXPECT_TRUE(document_modified(s)) << s;
}

// The names passed to the save question, in order; an empty list shows that nothing was asked.
std::vector<std::string> gQuestions;
// The hook reads this when the question comes up, and SetUp does not reset it, so a test that can
// reach the question sets it beforehand.
SaveAnswer gAnswer = SaveAnswer::kCancel;
int gLastClosed = 0;

// Each test gets a freshly started world, default preferences and an empty document table, since
// windows read and change all three as globals. The save question and the notice that the last
// window closed are replaced by hooks that record the call, so closing runs without a dialog and
// without ending the program.
struct DocumentWindow : ::testing::Test {
    TempFolder folder;
    void SetUp() override {
        // The 7778 here is also handed to the render tool further down; the two pictures can match
        // only when both use the same number.
        Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
        // A new document here is the default tree: no structure presets.
        gKorvaneWorld->structuresPresets.clear();
        gPrefs = default_prefs();
        settle_prefs(&gPrefs);
        gAppInfos.singleDocument = 1;
        // Window names are numbered from this counter, so the first window of a test is "Untitled
        // 0".
        gdocIndex = 0;
        gCurDoc = nullptr;
        std::fill(std::begin(gAppInfos.documents), std::end(gAppInfos.documents), nullptr);
        gQuestions.clear();
        gLastClosed = 0;
        gSaveQuestion = [](const std::string& name) {
            gQuestions.push_back(name);
            return gAnswer;
        };
        gLastWindowClosed = [] { ++gLastClosed; };
    }
    void TearDown() override {
        // A window closed by command is deleted later, from a queue. Emptying the queue here keeps
        // a closed window from outliving its test.
        Edoc_RunDeferredDeletes();
        gSaveQuestion = nullptr;
        gLastWindowClosed = nullptr;
        gCurDoc = nullptr;
    }
    static std::string title(const IB_MainDoc& d) {
        std::string name;
        PSTRING_2_HFS(d.file.name, &name);
        return name;
    }
};

// The second window is made while the first still exists and takes the next number. Neither is
// closed by command, so the test deletes both itself.
TEST_F(DocumentWindow, UntitledWithAViewOfTheMovieSize) {
    auto* a = new IB_MainDoc(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
    EXPECT_EQ(title(*a), "Untitled 0");
    EXPECT_EQ(a->file.state, kDocNew);
    EXPECT_EQ(a->viewRect.right - a->viewRect.left, 896);
    EXPECT_EQ(a->viewRect.bottom - a->viewRect.top, 504);
    EXPECT_EQ(a->minWidth, 1282);
    EXPECT_GE(a->portWidth(), 1282);
    // The items centred within a pixel, with the room kept right of the tree view.
    ASSERT_NE(a->items, nullptr);
    // The content ends at the items' own right edge or 7 past the tree view, whichever is further.
    // Left plus right is twice the centre, so a difference of 1 from the port's width puts the
    // centre within half a pixel of the middle.
    const int right = std::max<int>(a->items->bounds.right, a->items->GetuitemBox(kItemTreeView).right + 7);
    EXPECT_LE(std::abs((a->items->bounds.left + right) - a->portWidth()), 1);
    auto* b = new IB_MainDoc(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
    EXPECT_EQ(title(*b), "Untitled 1");
    delete a;
    delete b;
}

TEST_F(DocumentWindow, TheViewRendersOnceAndMatchesARenderSetUpAlike) {
    IB_MainDoc d(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
    ASSERT_TRUE(d.viewPix.base);
    // A new window starts with a render due, and a finished render is what clears the flag.
    ASSERT_EQ(d.needsRender, 1);
    EXPECT_EQ(d.RenderView(), kRenderFinished);
    EXPECT_EQ(d.needsRender, 0);

    // The reference picture: a second buffer of the view's size, filled from the same world
    // through the render calls directly. Only the first job is set up by hand; SetUpRender must
    // run before its picture is assigned and its metrics are worked out.
    AccessPix alike{};
    ASSERT_TRUE(QZ_AllocateRenderBuffer(&alike, d.viewPix.width, d.viewPix.height, 32));
    renderjob jobs[kRenderJobs] = {};
    const Rect destination{0, 0, int16_t(alike.height), int16_t(alike.width)};
    SetUpRender(gKorvaneWorld, jobs, nullptr, &destination, nullptr);
    jobs[0].picture = &alike;
    findRenderMetrics(jobs, 1);
    ASSERT_EQ(KV_MultiProcRender(jobs, 0), kRenderFinished);
    // Rows are compared one at a time because the two buffers may have different row lengths in
    // memory; only width * 4 bytes of each row are pixels at 32 bits.
    for (int y = 0; y < alike.height; ++y)
        ASSERT_EQ(0, std::memcmp(static_cast<uint8_t*>(d.viewPix.base) + size_t(y) * d.viewPix.rowBytes,
                                 static_cast<uint8_t*>(alike.base) + size_t(y) * alike.rowBytes, size_t(alike.width) * 4))
            << "row " << y;
    // The buffer was allocated by hand and has to be released by hand; the window looks after its
    // own.
    QZ_DisposeAccessPix(&alike);

    // Nothing is due: a second drawing renders nothing.
    std::memset(d.viewPix.base, 0x5A, 4);
    d.Draw();
    // The 0x5A bytes were written over the first pixel; had Draw rendered again, the picture would
    // have replaced them.
    EXPECT_EQ(static_cast<uint8_t*>(d.viewPix.base)[0], 0x5A);
}

// The view's pixels are the render tool's picture of the saved document:
// the same view, size and seed, no antialias, in a process of its own. A
// wide movie size keeps the view small (the width the window has beside its
// panels, 896, by 896 / 40).
TEST_F(DocumentWindow, TheViewIsThePictureTheRenderToolMakesOfTheSavedDocument) {
    // The format goes into the preferences before any window is made, because the window works out
    // its view from them when it is built. At 4000 by 100 the height is 896 * 100 / 4000 = 22.4,
    // cut to the 22 checked below.
    VideoFormatRecord format = render_settings_video_format(gPrefs.renderSettings);
    format.width = 4000;
    format.height = 100;
    write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, format);
    const struct {
        const char* what;
        short type, id;  // 0: the default world
    } documents[] = {{"default world", 0, 0}, {"3D Stratified noise", kF31, 29}, {"3D Walls", kF34, 50}};
    for (const auto& doc : documents) {
        SCOPED_TRACE(doc.what);
        // Each document starts from a fresh world, so no preset is loaded over what the one before
        // left behind. The preset has to be in the world before the window renders it and the file
        // is written from it.
        sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
        if (doc.type) arb_presetinit(world, doc.type, doc.id);
        IB_MainDoc d(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
        ASSERT_EQ(d.RenderView(), kRenderFinished);
        const int w = d.viewPix.width, h = d.viewPix.height;
        ASSERT_EQ(w, 896);
        ASSERT_EQ(h, 22);
        // The pixels are gathered without the padding at the row ends, so that view holds exactly
        // w * h values in the same layout as the tool's picture.
        std::vector<uint32_t> view;
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(d.viewPix.base) +
                                                                size_t(y) * d.viewPix.rowBytes);
            view.insert(view.end(), row, row + w);
        }
        frefinfos file{};
        HFS_2_PSTRING("view.korv", file.name);
        file.parent = FSRef{folder.path().string()};
        file.type = kDocumentType;
        ASSERT_EQ(arb_WRITE(world, &file, nullptr), 1);
        const std::vector<uint32_t> alone = render_tool_picture(folder.file("view.korv"), w, h, 7778, KV_RenderBands());
        // An unequal size, such as an empty result, stops the test here, before pixels are
        // compared one against one.
        ASSERT_EQ(alone.size(), view.size()) << "the render tool gave no picture";
        EXPECT_TRUE(same_as_render_tool(view, alone, world->alphaOutput != 0))
            << "the view's pixels are not the render tool's";
    }
}

// An abort must leave needsRender at 1, or the view would go on showing an incomplete picture with
// nothing to redraw it. The test does not clear the abort word between the two calls, so the
// second render also has to finish in spite of the first one's abort.
TEST_F(DocumentWindow, AnAbortedRenderKeepsItDue) {
    IB_MainDoc d(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
    d.renderAbortCheck = [](renderjob*, int) {
        gAppInfos.abortWord.store(1);  // as Escape does
        return 1;
    };
    EXPECT_NE(d.RenderView(), kRenderFinished);
    EXPECT_EQ(d.needsRender, 1);
    d.renderAbortCheck = nullptr;
    EXPECT_EQ(d.RenderView(), kRenderFinished);
    EXPECT_EQ(d.needsRender, 0);
}

TEST_F(DocumentWindow, ASameSizeResizeKeepsTheViewBufferAndDropsThePreview) {
    IB_MainDoc d(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
    void* pixels = d.viewPix.base;
    // The preview gets a buffer of its own first, so that the null base checked below shows it was
    // dropped.
    QZ_AllocateRenderBuffer(&d.previewPix, 64, 64, 32);
    // The flag a new window starts with is cleared by hand; a 1 after the resize would then come
    // from the resize itself.
    d.needsRender = 0;
    d.ResizeUI(d.portBounds);
    EXPECT_EQ(d.viewPix.base, pixels);
    EXPECT_EQ(d.previewPix.base, nullptr);
    EXPECT_EQ(d.needsRender, 0);
}

TEST_F(DocumentWindow, CloseAsksAtStatesTwoAndFourUpAndCancelKeepsTheWindow) {
    struct Row {
        int16_t state;
        SaveAnswer answer;
        bool asked, closes;
    };
    // In the first two rows the answer is Cancel and the window still closes, which shows that an
    // unmodified document is closed without asking. After Don't Save the window closes with its
    // changes; after Cancel it stays.
    const Row rows[] = {
        {kDocNew, SaveAnswer::kCancel, false, true},          {kDocSaved, SaveAnswer::kCancel, false, true},
        {kDocNewChanged, SaveAnswer::kCancel, true, false},   {kDocSavedChanged, SaveAnswer::kCancel, true, false},
        {kDocSavedChanged, SaveAnswer::kDontSave, true, true}, {kDocNewChanged, SaveAnswer::kSave, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        gQuestions.clear();
        gAnswer = r.answer;
        auto* d = new IB_MainDoc(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
        d->file.state = r.state;
        // Save with no file asks for one; no file dialog here: nothing saved, nothing closed.
        const int16_t result = IB_MainDoc_Command(d, c("clos"), nullptr);
        EXPECT_EQ(gQuestions.size(), r.asked ? 1u : 0u);
        // The command returns 0 when the window closed and something else when it stayed open.
        EXPECT_EQ(result == 0, r.closes);
        // A closed window already waits in the deletion queue, so deleting it here as well would
        // free it twice. One that stayed open still belongs to the test.
        if (r.closes) {
            EXPECT_EQ(gCurDoc, nullptr);
            Edoc_RunDeferredDeletes();
        } else {
            delete d;
        }
    }
}

// With a name, a folder and the state of a document that has a file, Save can write without asking
// for a place, and the close goes through to the last-window notice.
TEST_F(DocumentWindow, SaveOnClosingWritesTheFileThenCloses) {
    auto* d = new IB_MainDoc(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
    HFS_2_PSTRING("kept.korv", d->file.name);
    d->file.parent = FSRef{folder.path().string()};
    d->file.state = kDocSavedChanged;
    gAnswer = SaveAnswer::kSave;
    EXPECT_EQ(IB_MainDoc_Command(d, c("clos"), nullptr), 0);
    EXPECT_FALSE(folder.read("kept.korv").empty());
    EXPECT_EQ(gLastClosed, 1);
    Edoc_RunDeferredDeletes();
}

TEST_F(DocumentWindow, AFileHandedToTheWindowOpensAndNamesIt) {
    IB_MainDoc d(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
    HFS_2_PSTRING("a.korv", d.file.name);
    d.file.parent = FSRef{folder.path().string()};
    d.file.state = kDocSavedChanged;
    ASSERT_EQ(d.DoSave(), 1);
    EXPECT_EQ(d.file.state, kDocSaved);
    // The copy is taken after the save, so it names a file that exists. The document is then
    // emptied and its state and render flag are reset, so the checks that follow can be met only
    // by opening the file.
    frefinfos a = d.file;
    d.NewDocument();
    d.file.state = kDocNew;
    d.needsRender = 0;
    // The command's data is a plain char pointer, and for this command it must point to a
    // frefinfos.
    EXPECT_EQ(IB_MainDoc_Command(&d, c("ofsr"), reinterpret_cast<char*>(&a)), 0);
    EXPECT_EQ(title(d), "a.korv");
    EXPECT_EQ(d.file.state, kDocSaved);
    EXPECT_EQ(d.needsRender, 1);
    frefinfos missing = a;
    HFS_2_PSTRING("missing.korv", missing.name);
    IB_MainDoc_Command(&d, c("ofsr"), reinterpret_cast<char*>(&missing));
    EXPECT_EQ(title(d), "a.korv");  // nothing read, nothing changed
}

TEST_F(DocumentWindow, ClosingKeepsTheWindowRectangleInThePreferences) {
    // Rect lists top, left, bottom, right: this one is 1600 - 200 = 1400 wide and 800 - 100 = 700
    // high, with its left edge at 200. Those are the numbers looked for in the preferences after
    // the close.
    auto* d = new IB_MainDoc(6, 31, Rect{100, 200, 800, 1600}, kDocumentLayout, false);
    d->resizePort(1400, 700);
    EXPECT_EQ(IB_MainDoc_Command(d, c("clos"), nullptr), 0);
    EXPECT_EQ(gPrefs.mainWindow.left, 200);
    EXPECT_EQ(gPrefs.mainWindow.right - gPrefs.mainWindow.left, 1400);
    EXPECT_EQ(gPrefs.mainWindow.bottom - gPrefs.mainWindow.top, 700);
    Edoc_RunDeferredDeletes();
}

// Cancel must leave the changed document as it was, while Don't Save replaces it, returns the
// state to new and makes a render due. Unknown codes, and 0, come back as kEventNotHandled, which
// is distinct from the 0 of a command the window took.
TEST_F(DocumentWindow, NewDocumentAsksFirstAndUnknownCommandsAreUnhandled) {
    IB_MainDoc d(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
    d.MarkModified();
    EXPECT_EQ(d.file.state, kDocNewChanged);
    gAnswer = SaveAnswer::kCancel;
    IB_MainDoc_Command(&d, c(" new"), nullptr);
    EXPECT_EQ(d.file.state, kDocNewChanged);
    gAnswer = SaveAnswer::kDontSave;
    IB_MainDoc_Command(&d, c(" new"), nullptr);
    EXPECT_EQ(d.file.state, kDocNew);
    EXPECT_EQ(d.needsRender, 1);
    EXPECT_EQ(IB_MainDoc_Command(&d, c("zoom"), nullptr), kEventNotHandled);
    EXPECT_EQ(IB_MainDoc_Command(&d, 0, nullptr), kEventNotHandled);
    EXPECT_EQ(IB_MainDoc_Command(&d, c("aAct"), nullptr), 0);
}

}  // namespace

TEST(DocumentWindowTitle, TheNameMarkedWhileChangesWaitForASave) {
    const struct {
        int16_t state;
        const char* title;
    } rows[] = {{kDocNew, "a.korv"},   {kDocNewChanged, "*a.korv"}, {kDocSaved, "a.korv"},
                {kDocSavedChanged, "*a.korv"}, {5, "*a.korv"},  {kDocUnreadable, "a.korv"}};
    for (const auto& r : rows) EXPECT_EQ(document_window_title("a.korv", r.state), r.title) << r.state;
    // A name's bytes reach the title escaped, as everywhere a name is shown.
    EXPECT_EQ(document_window_title("a\x01\x1B[2J\x07.korv", kDocSavedChanged), "*a\\x01\\x1B[2J\\x07.korv");
    // U+202E turns the direction of the text after it, so a shown name could read differently from
    // its real one. Its three UTF-8 bytes, E2 80 AE, are each escaped on their own.
    EXPECT_EQ(document_window_title("\u202Egnp.korv", kDocSaved), "\\xE2\\x80\\xAEgnp.korv");
    // The byte FF cannot occur in UTF-8, so it is escaped alone and the rest of the name is kept.
    EXPECT_EQ(document_window_title("raw\xFF.korv", kDocNew), "raw\\xFF.korv");
}

TEST_F(DocumentWindow, TheTitleFollowsChangesSavesAndANewDocument) {
    IB_MainDoc d(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
    // Without a display the window sits on an OffscreenHost, which keeps the title as text a test
    // can read.
    auto* host = dynamic_cast<OffscreenHost*>(d.host.get());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->title, "Untitled 0");
    // A change through a command marks the title at once.
    EXPECT_EQ(IB_MainDoc_Command(&d, c("o134"), nullptr), 0);
    ASSERT_TRUE(document_modified(d.file.state));
    EXPECT_EQ(host->title, "*Untitled 0");
    HFS_2_PSTRING("a.korv", d.file.name);
    d.file.parent = FSRef{folder.path().string()};
    d.file.state = kDocSavedChanged;
    ASSERT_EQ(d.DoSave(), 1);
    // DoSave is called directly here, not through the command procedure, so the title is brought
    // in step by an explicit call.
    d.KeepTitle();
    EXPECT_EQ(host->title, "a.korv");
    IB_MainDoc_Command(&d, c("o134"), nullptr);
    EXPECT_EQ(host->title, "*a.korv");
    // File > New: an untitled document, whatever file was open.
    gAnswer = SaveAnswer::kDontSave;
    EXPECT_EQ(IB_MainDoc_Command(&d, c(" new"), nullptr), 0);
    // A document made by command in an existing window is plain "Untitled"; the number belongs to
    // names given when a window is made.
    EXPECT_EQ(host->title, "Untitled");
    EXPECT_EQ(title(d), "Untitled");
}
