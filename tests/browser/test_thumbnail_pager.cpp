/*
 * Runs the thumbnail pager without a window and checks its folder model, its worker and the pixels
 * it makes. A pager is given its sizes, then init lists a folder at once while the worker renders
 * the page; take_results brings finished work into the slots and the preview on the calling
 * thread. Tests therefore settle before they look at pictures, or hold the worker at a known point
 * to test what happens in between. Expected pictures come from rendering the same document
 * separately, mostly in a second world, so that nothing is shared with the page under test.
 */
#include "browser/thumbnail_pager.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "browser_fixture.h"
#include "colour/picture_files.h"
#include "colour/pixel_buffer.h"
#include "platform/app_infos.h"
#include "platform/string_list.h"
#include "engine/core/pm_input.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world_init.h"
#include "engine/editing/tree_lifecycle.h"
#include "platform/file_refs.h"
#include "render_tool.h"
#include "test_paths.h"
#include "treefiles/document_file.h"

namespace fs = std::filesystem;
using namespace browser;
using browser_test::Bytes;

namespace {

// Small, to keep rendering quick, and four different numbers, so a width used as a height shows
// up.
constexpr int kSlotW = 24, kSlotH = 16, kPreviewW = 20, kPreviewH = 14;

// Has the same name as the class it tests, which is why that class is written
// browser::ThumbnailPager throughout.
struct ThumbnailPager : browser_test::BrowserFolder {
    std::unique_ptr<browser::ThumbnailPager> pager;

    // Not part of SetUp, because tests write their files first and some then change the sizes. The
    // sizes come before init so that the page is rendered once, at the right size; the callback is
    // empty because tests wait for the worker themselves.
    void start() {
        pager = std::make_unique<browser::ThumbnailPager>(world, [] {});
        pager->set_sizes(kSlotW, kSlotH, kPreviewW, kPreviewH);
    }
    // The worker uses the world and the files of the base fixture, so the pager goes first.
    void TearDown() override { pager.reset(); }

    // Waits for the worker and takes what it finished.
    std::vector<int> settle() {
        EXPECT_TRUE(pager->wait_idle(60)) << "the worker still worked after a minute (a guard only), with "
                                          << pager->rendered() << " of " << pager->document_count() << " rendered";
        return pager->take_results();
    }

    // The document read and rendered alone in a world of another seed.
    Picture alone(const std::string& doc, RenderKind kind) {
        auto other = make_second_world(world);
        // Another seed gives this world other random tables. Equal pixels then show that the
        // picture depends on the document and not on the world it was rendered in.
        SetRndTempTables(other.get(), 4321);
        Picture p;
        std::string why;
        EXPECT_TRUE(read_and_render(other.get(), doc, kind == RenderKind::kPreview ? kPreviewW : kSlotW,
                                    kind == RenderKind::kPreview ? kPreviewH : kSlotH, kind, nullptr, nullptr, &p, &why))
            << why;
        // The world is cleared before its owner frees it, while the picture is returned and
        // outlives both.
        Korvane_kill(other.get());
        return p;
    }
};

// The development renderer's picture of the document, as its file holds it.
std::vector<uint8_t> headless_rgb(sfuncSystem* world, const std::string& doc, const std::string& png) {
    // Takes a separate path to the same picture: a second world reads the file, the render tool
    // writes a PNG, and the PNG is loaded back as plain colour bytes.
    auto other = make_second_world(world);
    const FSRef ref{doc};
    EXPECT_EQ(arb_READ(other.get(), &ref, 1, 1, nullptr), 1);
    RenderToolOptions o;
    o.width = kSlotW;
    o.height = kSlotH;
    // Off because the result is compared byte for byte with a thumbnail, and smoothed edges would
    // differ.
    o.antialias = false;
    o.output = png;
    EXPECT_EQ(run_render_tool(o, other.get()), kExitOk);
    Korvane_kill(other.get());
    // A Pascal string: the length in the first byte, then the characters without a closing zero.
    // One byte of length means the file name may have at most 255 bytes.
    unsigned char name[256];
    const fs::path p(png);
    name[0] = uint8_t(p.filename().string().size());
    std::memcpy(name + 1, p.filename().string().data(), name[0]);
    frefinfos file{};
    const FSRef parent{p.parent_path().string()};
    xEFILE_make(&parent, name, &file);
    AccessPix pix{};
    std::vector<uint8_t> rgb;
    // A failed load returns no bytes, which can't equal a real thumbnail, so the caller's
    // comparison fails.
    if (!QZ_LoadImageToAccessPix(&pix, &file, false)) return rgb;
    for (int y = 0; y < pix.height; ++y)
        for (int x = 0; x < pix.width; ++x) {
            // Rows can be padded, so the step from row to row comes from rowBytes and not from the
            // width. With 128 bytes a row, pixel (2, 1) is at 128 / 4 + 2 = 34, even if the
            // picture is 24 wide.
            const uint32_t v = static_cast<const uint32_t*>(pix.base)[size_t(y) * size_t(pix.rowBytes) / 4 + size_t(x)];
            rgb.insert(rgb.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
        }
    QZ_DisposeAccessPix(&pix);
    return rgb;
}

// Reads a picture in memory the same way as the PNG above, leaving out the top byte and any row
// padding, so the two can be compared directly.
std::vector<uint8_t> rgb_of(const AccessPix& pix) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < pix.height; ++y)
        for (int x = 0; x < pix.width; ++x) {
            const uint32_t v = static_cast<const uint32_t*>(pix.base)[size_t(y) * size_t(pix.rowBytes) / 4 + size_t(x)];
            rgb.insert(rgb.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
        }
    return rgb;
}

TEST_F(ThumbnailPager, EachSlotIsItsDocumentRenderedAloneAndTheSecondPageHoldsTheRest) {
    // Forty documents make one full page of 32 and a second page of 8.
    documents("Colours", 40);
    start();
    pager->init(folder.path().string());
    ASSERT_EQ(pager->folders().size(), 1u);
    settle();
    ASSERT_EQ(pager->document_count(), 32);
    EXPECT_EQ(pager->rendered(), 32);
    // Every fourth of ten has a compiled tree; all carry their own permutation,
    // so a world of another seed gives the same picture.
    for (int i = 0; i < 32; ++i) {
        const Slot& s = pager->slot(i);
        ASSERT_EQ(s.state, SlotState::kDrawn) << i << " " << s.reason;
        EXPECT_TRUE(browser_test::same_pixels(s.picture.pix, alone(s.path, RenderKind::kThumbnail).pix)) << i;
    }
    EXPECT_EQ(rgb_of(pager->slot(3).picture.pix), headless_rgb(world, pager->slot(3).path, path("h3.png")));
    EXPECT_EQ(rgb_of(pager->slot(5).picture.pix), headless_rgb(world, pager->slot(5).path, path("h5.png")));
    // Two neighbours have to differ. Without this, a pager that drew the same picture everywhere
    // could agree with an equally flat comparison.
    EXPECT_FALSE(browser_test::same_pixels(pager->slot(0).picture.pix, pager->slot(1).picture.pix));
    // Making and clearing the extra worlds must leave the global pointer on the program's own
    // world.
    EXPECT_EQ(gKorvaneWorld, world);

    ASSERT_TRUE(pager->next_page());
    settle();
    ASSERT_EQ(pager->document_count(), 8);
    EXPECT_EQ(fs::path(pager->slot(0).path).filename(), "doc 33.korv");
    EXPECT_EQ(fs::path(pager->slot(7).path).filename(), "doc 40.korv");
    EXPECT_EQ(pager->rendered(), 8);
    // The first page had a drawn document in this slot, so a new page has to clear the slots it
    // does not fill.
    EXPECT_EQ(pager->slot(8).state, SlotState::kEmpty);
}

TEST_F(ThumbnailPager, FolderModel) {
    documents("Deeper/Inner", 2);
    documents("Exact", 32);
    documents("Zed", 1);
    start();
    pager->set_sizes(0, 0, 0, 0);  // the model alone: nothing rendered
    const std::string root = folder.path().string();
    pager->init(root);
    // In name order the buttons are Deeper 0, Exact 1 and Zed 2; the numbers below rely on that.
    ASSERT_EQ(pager->folders().size(), 3u);

    // A folder whose documents all lie one level down is entered.
    pager->folder_button(0);
    EXPECT_EQ(pager->current(), path("Deeper"));
    ASSERT_EQ(pager->folders().size(), 1u);
    EXPECT_EQ(pager->document_count(), 2);
    // Entering a folder moves current() and leaves root() alone, which is how the parent button
    // knows where to stop.
    EXPECT_EQ(pager->root(), root);
    // Up to the root, then the root asks for a folder.
    EXPECT_TRUE(pager->parent_folder());
    EXPECT_EQ(pager->current(), root);
    EXPECT_FALSE(pager->parent_folder());

    // Exactly 32: the next page is empty, the one after refused.
    pager->folder_button(1);
    EXPECT_EQ(pager->document_count(), 32);
    // A full page may have more after it, so the step from 0 to 32 is allowed even though nothing
    // is there. The page at 32 is not full, so the next step is refused and the start stays.
    EXPECT_TRUE(pager->next_page());
    EXPECT_EQ(pager->page_start(), 32);
    EXPECT_EQ(pager->document_count(), 0);
    EXPECT_FALSE(pager->next_page());
    EXPECT_EQ(pager->page_start(), 32);
    pager->previous_page();
    EXPECT_EQ(pager->page_start(), 0);
    // Previous at the first page lists it again.
    const uint64_t before = pager->generation();
    // Listing again raises the generation even though the page start stays 0, which sets the new
    // listing apart from results still on their way for the old one.
    pager->previous_page();
    EXPECT_EQ(pager->page_start(), 0);
    EXPECT_EQ(pager->document_count(), 32);
    EXPECT_GT(pager->generation(), before);
    // Buttons past the count do nothing.
    pager->folder_button(5);
    EXPECT_EQ(pager->selected_folder(), 1);
}

// A folder given with documents of its own shows them: it is its own first
// folder button, before its sub-folders.
TEST_F(ThumbnailPager, AFolderHoldingDocumentsShowsThem) {
    const struct {
        const char* sub;  // a sub-folder with documents too, or none
        size_t folders;
    } rows[] = {{nullptr, 1}, {"Inner", 2}};
    for (const auto& r : rows) {
        // Each row gets a folder of its own, so the sub-folder of one can't show up in the other.
        TempFolder here;
        start();
        pager->set_sizes(0, 0, 0, 0);  // the model alone
        for (int k = 0; k < 3; ++k) here.write("d" + std::to_string(k) + ".korv", document(k));
        if (r.sub) {
            fs::create_directories(here.file(r.sub));
            here.write(std::string(r.sub) + "/e.korv", document(4));
        }
        pager->init(here.path().string());
        ASSERT_EQ(pager->folders().size(), r.folders) << (r.sub ? r.sub : "");
        EXPECT_EQ(pager->folders()[0], here.path().string());
        EXPECT_EQ(pager->document_count(), 3);
        if (r.sub) {
            // Button 0 is the folder itself, so its sub-folder comes after it at 1. It holds the
            // single document e.korv, and the count goes from 3 to 1.
            pager->folder_button(1);
            EXPECT_EQ(pager->document_count(), 1);
        }
        // The worker has to be gone before the row's folder is removed at the end of the loop
        // body.
        pager.reset();
    }
}

// The thumbnail of a varied document (the default world's stripes) shows its
// picture: not one flat colour, and the same pixels as a render of it at
// the slot's size in the program's own world.
TEST_F(ThumbnailPager, AVariedDocumentsThumbnailIsItsPicture) {
    {
        // The document is built in the scratch world and reaches the pager only through its file,
        // so the pager has to read everything it shows.
        sfuncSystem* w = scratch.get();
        arb_Clear(w, 1, 1);
        arb_presetinit(w, 2, 0);
        file("V/stripes.korv", arb_write_bytes(w, nullptr));
        browser::Korvane_kill(w);
    }
    start();
    pager->init(folder.path().string());
    settle();
    ASSERT_EQ(pager->document_count(), 1);
    const Slot& s = pager->slot(0);
    ASSERT_EQ(s.state, SlotState::kDrawn) << s.reason;
    const std::vector<uint8_t> thumbnail = rgb_of(s.picture.pix);
    std::set<std::vector<uint8_t>> colours;
    // Steps through the bytes three at a time and collects the distinct colours. The bound i + 2
    // keeps the last triple inside the vector.
    for (size_t i = 0; i + 2 < thumbnail.size(); i += 3) colours.insert({thumbnail[i], thumbnail[i + 1], thumbnail[i + 2]});
    EXPECT_GT(colours.size(), 4u);
    Picture own;
    std::string why;
    // Renders in the program's world itself, which is possible here because settle has left the
    // worker idle.
    ASSERT_TRUE(read_and_render(world, s.path, kSlotW, kSlotH, RenderKind::kThumbnail, nullptr, nullptr, &own, &why)) << why;
    EXPECT_EQ(thumbnail, rgb_of(own.pix));
    // The render above read its document into the program's world, so that is cleared before the
    // fixture ends.
    Korvane_kill(world);
}

TEST_F(ThumbnailPager, BrokenDocumentsAreMarkedWithTheirReasonAndNothingShownOrSounded) {
    const Bytes doc = document(3);
    Bytes v14 = doc, v24 = doc, refused = doc;
    // The reader accepts version 20 elsewhere in these tests. 14 and 24 stand for one too old and
    // one too new, with the rest of the bytes unchanged.
    browser_test::put_u16(v14, 0, 14);
    browser_test::put_u16(v24, 0, 24);
    browser_test::put_u16(refused, 4, 99);  // record 0 of an unknown family
    const std::string png = (fs::path(resources_folder()) / "DefaultPicture.png").string();
    // A real picture under a document's name: the content decides whether it can be read, not the
    // ending.
    std::ifstream in(png, std::ios::binary);
    const Bytes picture((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(picture.empty());
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The prefixes b0 to b9, c and d fix the order in the listing, so the slot numbers checked
    // below follow from the names.
    const Case cases[] = {
        {"b0 empty.korv", {}}, {"b1 ten bytes.korv", Bytes(10, 0)}, {"b2 version 14.korv", v14},
        {"b3 version 24.korv", v24}, {"b4 refused tree.korv", refused}, {"b5 picture.korv", picture},
    };
    for (const Case& c : cases) file(std::string("B/") + c.name, c.bytes);
    dir("B/b6 folder.korv");
    // The worker must not wait on this pipe, which nobody writes to, or the rest of the page would
    // never come.
    ASSERT_EQ(mkfifo(path("B/b7 pipe.korv").c_str(), 0600), 0);
    fs::create_symlink(path("B/nowhere"), path("B/b8 gone.korv"));
    file("B/b9 gone before its turn.korv", doc);
    file("B/c good.korv", doc);
    {
        // A picture input whose file is gone: the default picture, nobody asked.
        sfuncSystem* w = scratch.get();
        arb_Clear(w, 1, 1);
        arb_presetinit(w, kF21, 30);
        w->nodes[0].slot = 1;
        w->inputs[1].kind = kKindOwnedPicture;
        const char name[] = "missing.png";
        // The name is stored with its length in front and no closing zero. The array has 12 bytes
        // for missing.png, so the length is 11.
        w->inputs[1].name[0] = sizeof name - 1;
        std::memcpy(w->inputs[1].name + 1, name, sizeof name - 1);
        file("B/d missing picture.korv", arb_write_bytes(w, nullptr));
        browser::Korvane_kill(w);
    }

    start();
    // Holds the worker before its first document. That leaves time to remove b9 after it was
    // listed and before it is read, whatever the speed of the machine.
    pager->hold_after(0);
    pager->init(folder.path().string());
    // Ten that can't be read, b0 to b9, and the two good ones, c and d.
    ASSERT_EQ(pager->document_count(), 12);
    fs::remove(path("B/b9 gone before its turn.korv"));
    pager->release();
    settle();
    for (int i = 0; i < 10; ++i) {
        const Slot& s = pager->slot(i);
        EXPECT_EQ(s.state, SlotState::kBroken) << s.path;
        EXPECT_FALSE(s.reason.empty()) << s.path;
        // The reader refused each: the one failure the slot calls too old.
        EXPECT_EQ(failure_label(s.failure), "Format too old") << s.path;
    }
    EXPECT_EQ(pager->slot(10).state, SlotState::kDrawn);
    EXPECT_EQ(pager->slot(11).state, SlotState::kDrawn) << pager->slot(11).reason;
    // Reading a bad file can beep or put up a box in the program. The worker records such calls
    // instead, and for this page there must be none.
    EXPECT_EQ(pager->recorded().beeps, 0);
    EXPECT_EQ(pager->recorded().boxes, 0);
}

TEST_F(ThumbnailPager, AHeldWorkerLeavesTheModelFreeAndAnOldPageNeverPaintsOnTheNew) {
    documents("Colours", 40);
    start();
    // The worker stops after three documents, and wait_idle counts a held worker as idle. That
    // gives a fixed moment with three results ready and none taken.
    pager->hold_after(3);
    pager->init(folder.path().string());
    ASSERT_TRUE(pager->wait_idle(60)) << "the worker still worked after a minute (a guard only), with "
                                      << pager->rendered() << " of " << pager->document_count() << " rendered";
    // Three results wait; the next page is listed before they are taken.
    ASSERT_TRUE(pager->next_page());
    EXPECT_EQ(pager->page_start(), 32);
    // The worker is still held, so the only results that could arrive are the three of the old
    // page. They belong to an earlier listing and are dropped, and so the new page counts nothing
    // as rendered.
    EXPECT_TRUE(pager->take_results().empty());
    EXPECT_EQ(pager->rendered(), 0);
    pager->release();
    settle();
    EXPECT_EQ(pager->rendered(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(browser_test::same_pixels(pager->slot(i).picture.pix, alone(pager->slot(i).path, RenderKind::kThumbnail).pix))
            << i;

    // Escape after three: they stay, the rest wait.
    pager->hold_after(3);
    pager->previous_page();
    ASSERT_TRUE(pager->wait_idle(60)) << "the worker still worked after a minute (a guard only), with "
                                      << pager->rendered() << " of " << pager->document_count() << " rendered";
    pager->take_results();
    EXPECT_EQ(pager->rendered(), 3);
    // The order matters: stop comes before release, or the worker would carry on with the rest of
    // the page once let go.
    pager->stop();
    pager->release();
    settle();
    EXPECT_EQ(pager->rendered(), 3);
    // A stopped slot goes on waiting; it is not marked as broken.
    EXPECT_EQ(pager->slot(3).state, SlotState::kWaiting);
}

TEST_F(ThumbnailPager, SelectionPreviewsOnceAndAFailedReadShowsNoOtherDocument) {
    documents("P", 3);
    file("P/doc 04.korv", Bytes(10, 0));
    start();
    pager->init(folder.path().string());
    settle();
    // The page's first document is previewed with the page.
    EXPECT_EQ(pager->selected(), 0);
    ASSERT_TRUE(pager->preview().valid);
    EXPECT_TRUE(browser_test::same_pixels(pager->preview().picture.pix, alone(pager->slot(0).path, RenderKind::kPreview).pix));
    // The preview is rendered at twice the size it was given: 20 wide gives 40 pixels.
    EXPECT_EQ(pager->preview().picture.pix.width, 2 * kPreviewW);

    EXPECT_FALSE(pager->select(0));  // again: nothing
    // True means that a new preview was asked for. The old one is dropped at once, so the window
    // can't show it under the new name while the worker is busy.
    ASSERT_TRUE(pager->select(2));
    EXPECT_FALSE(pager->preview().valid);
    EXPECT_TRUE(pager->preview().picture.empty()) << "the last document's picture stands for the new one";
    // In the list of finished work -1 stands for the preview. It comes alone, so selecting renders
    // no thumbnail again.
    EXPECT_EQ(settle(), std::vector<int>{-1});
    ASSERT_TRUE(pager->preview().valid);
    const Picture shown = alone(pager->slot(2).path, RenderKind::kPreview);
    EXPECT_TRUE(browser_test::same_pixels(pager->preview().picture.pix, shown.pix));

    // The answer is true for a document that can't be read as well, because that is found out only
    // when the worker tries.
    ASSERT_TRUE(pager->select(3));  // cannot be read
    settle();
    EXPECT_FALSE(pager->preview().valid);
    EXPECT_FALSE(pager->preview().reason.empty());
    EXPECT_TRUE(pager->preview().picture.empty()) << "the last document's picture stands for one that cannot be read";
    EXPECT_EQ(failure_label(pager->preview().failure), "Format too old");

    // 4 is the first empty slot after four documents, 31 the last one of the page, and 38 lies
    // beyond it. The selection moves there all the same, but no preview is asked for.
    for (int empty : {4, 31, 38}) {
        EXPECT_FALSE(pager->select(empty));
        EXPECT_EQ(pager->selected(), empty);
        EXPECT_FALSE(pager->holds_document(empty));
    }
    // Nothing at all arrives, so the empty slots gave the worker no work.
    EXPECT_TRUE(settle().empty());
}

TEST_F(ThumbnailPager, OnlyAResizeRendersThePageAgain) {
    documents("P", 2);
    start();
    pager->init(folder.path().string());
    settle();
    const uint64_t generation = pager->generation();
    // The window can pass its sizes on as often as it likes: the same four numbers start nothing.
    pager->set_sizes(kSlotW, kSlotH, kPreviewW, kPreviewH);
    EXPECT_EQ(pager->generation(), generation);
    EXPECT_TRUE(settle().empty());
    // The width goes from 24 to 32, which makes the existing pictures wrong and starts a new
    // generation.
    pager->set_sizes(kSlotW + 8, kSlotH, kPreviewW, kPreviewH);
    EXPECT_GT(pager->generation(), generation);
    settle();
    EXPECT_EQ(pager->slot(1).picture.pix.width, kSlotW + 8);
}

// Two windows on one folder at once: their workers share the one render
// core, take turns at it, and every document of both pages draws; none is
// marked for a render the core refused because the other ran.
TEST_F(ThumbnailPager, TwoPagersOnOneFolderEachDrawEveryDocument) {
    documents("P", 32);
    start();
    browser::ThumbnailPager second(world, [] {});
    // At 96 by 64 a thumbnail has 6144 pixels, sixteen times the usual 384 here, which gives the
    // two workers more time to get in each other's way.
    second.set_sizes(96, 64, kPreviewW, kPreviewH);
    pager->set_sizes(96, 64, kPreviewW, kPreviewH);
    pager->init(folder.path().string());
    second.init(folder.path().string());
    settle();
    ASSERT_TRUE(second.wait_idle(60)) << "the second worker still worked after a minute (a guard only), with "
                                      << second.rendered() << " rendered";
    second.take_results();
    for (const browser::ThumbnailPager* p : {pager.get(), &second})
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(p->slot(i).state, SlotState::kDrawn) << (p == &second ? "second " : "first ") << i << ": "
                                                           << p->slot(i).reason;
    // Both previews read into the one program world: it holds the last.
    EXPECT_TRUE(pager->preview().valid && second.preview().valid);
    // Comparing two bools for being unequal means that exactly one pager has its document in the
    // world. Which one depends on which finished last, so the test leaves that open.
    EXPECT_NE(pager->world_holds_selection(), second.world_holds_selection());
}

// A render on the main thread, with two windows' workers at work: every
// worker stands aside, and what they did not finish is done afterwards.
TEST_F(ThumbnailPager, APausedWorkerLeavesTheRenderToTheMainThread) {
    documents("P", 6);
    start();
    browser::ThumbnailPager other(world, [] {});
    other.set_sizes(kSlotW, kSlotH, kPreviewW, kPreviewH);
    other.init(folder.path().string());
    pager->init(folder.path().string());
    // The render below uses the program's world and the shared render core on this thread, so it
    // has to stay between pause and resume. Only this pager is told to pause, yet the other one's
    // worker has to give way too.
    pager->pause();
    Picture mine;
    std::string why;
    EXPECT_TRUE(read_and_render(world, pager->slot(5).path, kSlotW, kSlotH, RenderKind::kThumbnail, nullptr, nullptr,
                                &mine, &why))
        << why;
    // Both pages are finished after this, so the six documents of each show that paused work was
    // put off and not lost.
    pager->resume();
    settle();
    ASSERT_TRUE(other.wait_idle(60)) << "the other worker still worked after a minute (a guard only)";
    other.take_results();
    EXPECT_EQ(pager->rendered(), 6);
    EXPECT_EQ(other.rendered(), 6);
    // The picture made during the pause equals the worker's picture of the same slot, so neither
    // disturbed the other.
    EXPECT_TRUE(browser_test::same_pixels(pager->slot(5).picture.pix, mine.pix));
}

TEST_F(ThumbnailPager, DrawingNeverWritesAndOlderDocumentsAreRewrittenOnlyWhenAsked) {
    documents("P", 2);
    Bytes older = document(7);
    browser_test::put_u16(older, 0, 20);
    file("P/doc 03.korv", older);
    start();
    pager->init(folder.path().string());
    settle();
    ASSERT_EQ(pager->slot(2).state, SlotState::kDrawn);
    // The older file has been listed, read and drawn by now and is still the same byte for byte.
    EXPECT_EQ(folder.read("P/doc 03.korv"), older);
    const std::vector<std::string> asked = pager->older_documents();
    ASSERT_EQ(asked, std::vector<std::string>{pager->slot(2).path});

    // Rewriting is work for the worker, so its result is checked after settle. The new height then
    // makes the page render again, this time from the rewritten file.
    pager->rewrite(asked);
    pager->set_sizes(kSlotW, kSlotH + 8, kPreviewW, kPreviewH);
    settle();
    EXPECT_EQ(pager->rewritten(), 1);
    EXPECT_EQ(document_version(pager->slot(2).path), kLastDocumentVersion);
    EXPECT_TRUE(pager->older_documents().empty());
    // It renders as it did.
    pager->set_sizes(kSlotW, kSlotH, kPreviewW, kPreviewH);
    settle();
    const Picture before = [&] {
        auto other = make_second_world(world);
        const std::string kept = path("older copy.korv");
        // The original has been rewritten, so the old bytes are saved again under another name.
        // The unnamed stream closes at the end of the statement, which puts the bytes in the file
        // before it is read.
        std::ofstream(kept, std::ios::binary).write(reinterpret_cast<const char*>(older.data()), std::streamsize(older.size()));
        Picture p;
        std::string why;
        read_and_render(other.get(), kept, kSlotW, kSlotH, RenderKind::kThumbnail, nullptr, nullptr, &p, &why);
        Korvane_kill(other.get());
        return p;
    }();
    EXPECT_TRUE(browser_test::same_pixels(pager->slot(2).picture.pix, before.pix));
}

}  // namespace

namespace {

TEST_F(ThumbnailPager, ADocumentReadIntoTheSecondWorldPointsAtIt) {
    // The document carries one compiled tree, so the test covers the nodes inside it as well as
    // those of the main tree.
    file("d.korv", document(4, true));
    auto second = make_second_world(world);
    std::string why;
    ASSERT_TRUE(read_document(second.get(), path("d.korv"), nullptr, &why)) << why;
    // Reading into a second world must not make it the program's world.
    EXPECT_EQ(gKorvaneWorld, world);
    ASSERT_GT(second->count, 1);
    // Each node points back to its world. One that still pointed at the program's world would mix
    // the two while the worker renders.
    for (int i = 0; i < second->count; ++i) EXPECT_EQ(second->nodes[i].world, second.get()) << i;
    ASSERT_EQ(second->compiledCount, 1);
    // A compiled tree has its own array of nodes, which the loop above does not reach.
    const smalltree* inner = second->compiled[0];
    for (int i = 0; i < inner->count; ++i) EXPECT_EQ(inner->nodes[i].world, second.get()) << i;
    Korvane_kill(second.get());
}

}  // namespace

namespace {

std::string hostile_fixture(const std::string& name) {
    return std::string(KORVANE_TEST_FIXTURES) + "/hostile/" + name;
}

// A thumbnail gets a few seconds of one processor's work whatever the
// number of processors it is rendered on.
TEST(ThumbnailBudget, IsTheSameWorkOnAnyNumberOfProcessors) {
    // The work is shared among the bands, so the time is divided by their number: eight bands get
    // an eighth of it each. Zero bands count as one, which avoids a division by zero.
    struct Case { int bands; double seconds; };
    for (const Case c : {Case{1, kThumbnailWorkSeconds}, Case{2, kThumbnailWorkSeconds / 2},
                         Case{8, kThumbnailWorkSeconds / 8}, Case{0, kThumbnailWorkSeconds}}) {
        EXPECT_DOUBLE_EQ(thumbnail_seconds(c.bands), c.seconds) << c.bands;
    }
}

// A legal document whose work multiplies costs its thumbnail's budget and
// is shown as too slow to preview; the other documents of the page draw.
TEST_F(ThumbnailPager, ADocumentPastItsBudgetIsTooSlowToPreview) {
    file("M/a good.korv", document(2));
    // Stands between two good documents, so the third slot shows whether the worker carries on
    // after giving one up.
    fs::copy_file(hostile_fixture("multiplying-holders.korv"), path("M/b slow.korv"));
    file("M/c good.korv", document(4));
    // Made here and not by start(), which would set thumbnails of 24 by 16 where this test uses 96
    // by 64.
    pager = std::make_unique<browser::ThumbnailPager>(world, [] {});
    pager->set_sizes(96, 64, kPreviewW, kPreviewH);
    pager->init(folder.path().string());
    ASSERT_EQ(pager->document_count(), 3);
    settle();
    EXPECT_EQ(pager->slot(0).state, SlotState::kDrawn);
    EXPECT_EQ(pager->slot(1).state, SlotState::kBroken);
    // The reason and the short label are the same text here, which tells running out of time apart
    // from a file the reader refused.
    EXPECT_EQ(pager->slot(1).reason, kTooSlowToPreview);
    EXPECT_EQ(failure_label(pager->slot(1).failure), kTooSlowToPreview);
    EXPECT_EQ(pager->slot(2).state, SlotState::kDrawn);
}

}  // namespace
