// Save Picture and batch pictures from the document window, read back
// against pictures rendered straight through the render entry point.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"
#include "colour/pixel_buffer.h"
#include "document_window_fixture.h"
#include "editor/doc_pictures.h"
#include "editor/undo_store.h"
#include "engine/animation/animation_time.h"
#include "engine/animation/keyframe_store.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "platform/fake_file_dialogs.h"
#include "platform/file_access.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/recent_files.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "treefiles/document_file.h"
#include "test_paths.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "ui/toolkit/export_progress.h"

namespace {

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }
constexpr int kW = 48, kH = 32;

TEST(PictureProgress, SizeAtEachBoundAndOneAbove) {
    struct Row {
        int w, shown;
    };
    const Row rows[] = {{768, 768},   {769, 384},   {1536, 768}, {1537, 384}, {3072, 768},
                        {3073, 384},  {8192, 1024}, {8193, 512}, {100, 100},  {2000, 500}};
    for (const Row& r : rows) {
        EXPECT_EQ(progress_size(r.w, 2 * r.w).width, r.shown) << r.w;
        EXPECT_EQ(progress_size(r.w, 2 * r.w).height, 2 * r.w / (r.w / r.shown)) << r.w;
    }
    // The progress with its band under it, never narrower than the band needs.
    const Rect popUp = progress_popup_rect(2000, 1000);
    EXPECT_EQ(popUp.right - popUp.left, 500);
    EXPECT_EQ(popUp.bottom - popUp.top, 250 + kProgressBandHeight);
    const Rect small = progress_popup_rect(48, 32);
    EXPECT_EQ(small.right - small.left, kProgressLeastWidth);
    EXPECT_EQ(small.bottom - small.top, 32 + kProgressBandHeight);
}

struct PictureWindow : LaidOutWindow {
    TempFolder folder;
    FakeFileDialogs dialogs;
    RecordingMessageBoxes boxes;

    void SetUp() override {
        LaidOutWindow::SetUp();
        App_Initfrefinfos();
        doc->file.parent = FSRef{folder.path().string()};
        HFS_2_PSTRING("doc.korv", doc->file.name);
        gAppInfos.abortWord.store(0);
    }
    void TearDown() override {
        gAppInfos.keys[kKeyEscape] = 0;
        gAppInfos.abortWord.store(0);
        LaidOutWindow::TearDown();
    }
    void settings(short format, bool perKey = false) {
        set_picture_settings(gPrefs.renderSettings, PictureSettings{format, kW, kH, int16_t(perKey ? 1 : 0)});
    }
    // The same picture rendered straight through the render entry point.
    std::vector<uint8_t> reference(short format, const std::string& name) {
        renderjob jobs[kRenderJobs] = {};
        AccessPix picture{};
        const Rect d{0, 0, kH, kW};
        const int ready = is_height_map_format(format) ? Korvane_SetUpHMRender(nullptr, jobs, gKorvaneWorld, d, kW, kH, &picture)
                                      : Korvane_SetUpQuartzRender(nullptr, jobs, gKorvaneWorld, d, kW, kH, &picture);
        EXPECT_EQ(ready, 1);
        frefinfos f{};
        f.parent = FSRef{folder.path().string()};
        HFS_2_PSTRING(name, f.name);
        SetImageFormat(&f, format);
        bool written = false;
        Korvane_RenderToFile(&f, jobs, gKorvaneWorld, &written);
        EXPECT_TRUE(written);
        QZ_DisposeAccessPix(&picture);
        std::string full;
        PSTRING_2_HFS(f.name, &full);
        return folder.read(full);
    }
};

TEST_F(PictureWindow, OnePictureInEachFormatIsTheReference) {
    struct Row {
        short format;
        const char* chosen;
        const char* written;
        const char* prompt;
    };
    const Row rows[] = {{0, "a.png", "a.png", "Save PNG Picture as..."},
                        {1, "b.tif", "b.tif", "Save Tiff Picture as..."},
                        {4, "c.raw", "c.raw", "Save HeightMap as..."},
                        {2, "d.pct", "d.pct", "Save Picture as..."}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.chosen);
        settings(r.format);
        dialogs.asked.clear();
        dialogs.answer(folder.file(r.chosen));
        IB_MainDoc_Command(doc, cmd("rndr"), nullptr);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].prompt, r.prompt);
        const std::vector<uint8_t> file = folder.read(r.written);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(file, reference(r.format, "reference"));
        if (r.format == 4) {
            EXPECT_EQ(file.size(), size_t(kW) * kH * 2);
        }
        EXPECT_EQ(doc->busy, 0);
    }
    // Every format, PICT included, is written as chosen: nothing to say.
    EXPECT_EQ(boxes.shown.size(), 0u);
    // PDF: one page of the picture's size.
    settings(3);
    dialogs.answer(folder.file("e.pdf"));
    IB_MainDoc_Command(doc, cmd("rndr"), nullptr);
    const std::vector<uint8_t> pdf = folder.read("e.pdf");
    bool grey = false;
    cairo_surface_t* page = decode_picture(pdf, &grey);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(page), kW);
    EXPECT_EQ(cairo_image_surface_get_height(page), kH);
    cairo_surface_destroy(page);
}

// The format written is the one picked (JPEG among them) or the one a
// typed ending names, under the name typed.
TEST_F(PictureWindow, TheFormatPickedOrTypedIsWrittenUnderTheTypedName) {
    const struct {
        short format;
        const char* typed;
        const char* magic;
    } rows[] = {{6, "j.jpg", "\xFF\xD8\xFF"}, {2, "hex.pict", nullptr}, {0, "typed.jpeg", "\xFF\xD8\xFF"},
                {2, "p.png", "\x89PNG"}, {1, "t", "II*"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        settings(r.format);
        dialogs.answer(folder.file(r.typed));
        IB_MainDoc_Command(doc, cmd("rndr"), nullptr);
        const std::string written = std::string(r.typed) + (std::string(r.typed) == "t" ? ".tif" : "");
        const std::vector<uint8_t> file = folder.read(written);
        ASSERT_GT(file.size(), 16u);
        if (r.magic) {
            EXPECT_EQ(std::string(file.begin(), file.begin() + long(std::strlen(r.magic))), r.magic);
        } else {
            EXPECT_TRUE(is_pict(file));
        }
    }
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"j.jpg", "hex.pict", "typed.jpeg", "p.png", "t.tif"}));
    EXPECT_EQ(boxes.shown.size(), 0u);
}

// A PICT too wide for its rows is refused before anything renders, the
// limit said; the dialog was still shown, nothing written.
TEST_F(PictureWindow, APictTooWideIsRefusedAtOnceWithItsLimit) {
    set_picture_settings(gPrefs.renderSettings, PictureSettings{2, 4096, 4096, 0});
    dialogs.answer(folder.file("big.pct"));
    IB_MainDoc_Command(doc, cmd("rndr"), nullptr);
    EXPECT_EQ(dialogs.asked.size(), 1u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("4095"), std::string::npos) << boxes.shown[0].text;
    EXPECT_FALSE(std::filesystem::exists(folder.file("big.pct")));
    EXPECT_EQ(doc->busy, 0);
}

TEST_F(PictureWindow, OnePicturePerKeyframeAndTheWorldAsBefore) {
    sfuncSystem* w = gKorvaneWorld;
    // Three keys, each with its own view and first parameter.
    for (int k = 0; k < 3; ++k) {
        w->viewX0 = -1.0 - k;
        w->viewX1 = 1.0 + k;
        w->nodes[0].params[0] = 0.5 * k;
        Anim_Add_KeyFrame(w);
    }
    w->anim.currentKey = 1;
    w->anim.time = 0.25;
    w->viewX0 = -7;
    w->viewX1 = 7;
    w->nodes[0].params[0] = 3.0;
    w->tables.palette.colours[0].red = 17;
    settings(0, true);
    dialogs.answer(folder.file("shot"));
    IB_MainDoc_Command(doc, cmd("rndr"), nullptr);
    EXPECT_EQ(dialogs.asked[0].prompt, "Save list into...");
    std::vector<std::vector<uint8_t>> written;
    for (int k = 1; k <= 3; ++k) written.push_back(folder.read("shot#/shot" + std::to_string(k) + ".png"));
    // The world shows what it showed.
    EXPECT_EQ(w->anim.currentKey, 1);
    EXPECT_EQ(w->anim.time, 0.25);
    EXPECT_EQ(w->viewX1, 7);
    EXPECT_EQ(w->nodes[0].params[0], 3.0);
    EXPECT_EQ(w->tables.palette.colours[0].red, 17);
    for (short k = 0; k < 3; ++k) {
        Anim_selectKey(w, k, 2);
        EXPECT_EQ(written[size_t(k)], reference(0, "key")) << "key " << k;
    }
}

TEST_F(PictureWindow, AStoppedPictureLeavesTheOldFileAndNoOtherFile) {
    settings(0);
    const std::vector<uint8_t> old = {0x89, 'P', 'N', 'G'};
    folder.write("old.png", old);
    gAppInfos.appActive = 1;
    gAppInfos.keys[kKeyEscape] = 1;  // Escape held through the render
    dialogs.answer(folder.file("old.png"));
    IB_MainDoc_Command(doc, cmd("rndr"), nullptr);
    EXPECT_EQ(folder.read("old.png"), old);
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"old.png"});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "The picture export was cancelled: nothing was written.");
    // A series stops at the picture stopped, the world as it was.
    sfuncSystem* w = gKorvaneWorld;
    for (int k = 0; k < 3; ++k) {
        w->viewX1 = 1.0 + k;
        Anim_Add_KeyFrame(w);
    }
    w->viewX1 = 9;
    settings(0, true);
    gAppInfos.abortWord.store(0);
    dialogs.answer(folder.file("shot"));
    IB_MainDoc_Command(doc, cmd("rndr"), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("shot#")));
    EXPECT_EQ(w->viewX1, 9);
}

// A series cancelled at its third picture removes the second, which it
// made, and keeps the first, written over a file that was there before it,
// saying so; the band counted the pictures and their rows as it went.
TEST_F(PictureWindow, ACancelledSeriesRemovesOnlyThePicturesItMade) {
    sfuncSystem* w = gKorvaneWorld;
    for (int k = 0; k < 3; ++k) {
        w->viewX1 = 1.0 + k;
        Anim_Add_KeyFrame(w);
    }
    settings(0, true);
    std::filesystem::create_directories(folder.file("shot#"));
    folder.write("shot#/shot1.png", {0x89, 'P', 'N', 'G'});
    static std::string second;
    static std::vector<std::string> bands;
    second = folder.file("shot#/shot2.png");
    bands.clear();
    gAppInfos.appActive = 1;
    // Escape once the second picture is written.
    gFetchEventsHook = [] {
        bands.push_back(export_progress_shown().text);
        if (std::filesystem::exists(second)) gAppInfos.keys[kKeyEscape] = 1;
    };
    dialogs.answer(folder.file("shot"));
    IB_MainDoc_Command(doc, cmd("rndr"), nullptr);
    gFetchEventsHook = nullptr;
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.file("shot#"))) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"shot1.png"});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "The picture export was cancelled: \"shot1.png\" was written over the file of that "
                                   "name and stays; the pictures it had made were removed.");
    EXPECT_NE(std::find(bands.begin(), bands.end(), "Picture 1 of 3: Rendering Row 1 of 32"), bands.end());
    EXPECT_NE(std::find(bands.begin(), bands.end(), "Picture 2 of 3: Rendering Row 1 of 32"), bands.end());
}

TEST_F(PictureWindow, BatchPicturesOfTheSavedRecentDocuments) {
    sfuncSystem* w = gKorvaneWorld;
    // a.korv and b.korv differ; c.korv is listed but gone.
    const std::string names[] = {"a.korv", "b.korv", "c.korv"};
    for (int k = 0; k < 3; ++k) {
        w->nodes[0].params[0] = 0.3 * (k + 1);
        frefinfos f{};
        f.parent = FSRef{folder.path().string()};
        HFS_2_PSTRING(names[k], f.name);
        ASSERT_EQ(arb_WRITE(w, &f, nullptr), 1);
        f.state = kFileFound;
        f.type = kDocumentType;
        App_setupfrefinfos(nullptr, &f);
    }
    std::filesystem::remove(folder.file("c.korv"));
    // The list holds c, b, a (the latest first).
    settings(0);
    doc->MarkModified();
    gSaveQuestion = [](const std::string&) { return SaveAnswer::kDontSave; };
    IB_MainDoc_Command(doc, 1191, nullptr);
    gSaveQuestion = nullptr;
    EXPECT_FALSE(std::filesystem::exists(folder.file("c.png")));
    std::string shown;
    PSTRING_2_HFS(doc->file.name, &shown);
    EXPECT_EQ(shown, "a.korv") << "the last document read stays open";
    EXPECT_EQ(folder.read("a.png"), reference(0, "ra"));
    const FSRef b{folder.file("b.korv")};
    ASSERT_EQ(arb_READ(w, &b, 1, 1, nullptr), 1);
    EXPECT_EQ(folder.read("b.png"), reference(0, "rb"));

    // Height maps are refused with a beep, nothing written.
    settings(4);
    dialogs.asked.clear();
    IB_MainDoc_Command(doc, 1191, nullptr);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.file("a.raw")));
}

TEST_F(PictureWindow, BatchPicturesAskAboutAModifiedDocumentFirst) {
    doc->MarkModified();
    gSaveQuestion = [](const std::string&) { return SaveAnswer::kCancel; };
    settings(0);
    IB_MainDoc_Command(doc, 1191, nullptr);
    gSaveQuestion = nullptr;
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(doc->file.state, kDocNewChanged);
}

}  // namespace

// A batch stands waiting for no one: it asks no name (each picture goes
// beside its document, named after it); a document whose picture input has
// moved is read with the default picture in its place and no question, and
// is listed once the batch ends; the help line then says which pictures
// were written and which document the window holds. Cancelled, the batch
// writes nothing more, removes the pictures it made and keeps those it
// replaced, and its alert says so as the help line does.
TEST_F(PictureWindow, ABatchAsksNothingAndSaysWhatItWroteAndWhatItsReadsLeftOut) {
    sfuncSystem* w = gKorvaneWorld;
    frefinfos a{};
    a.parent = FSRef{folder.path().string()};
    HFS_2_PSTRING("a.korv", a.name);
    ASSERT_EQ(arb_WRITE(w, &a, nullptr), 1);
    // b.korv's input, link.png, is nowhere to be found.
    std::filesystem::copy_file(std::string(KORVANE_TEST_FIXTURES) + "/hostile/linked-input/doc.korv",
                               folder.file("b.korv"));
    for (const char* name : {"a.korv", "b.korv"}) {
        frefinfos f{};
        f.parent = FSRef{folder.path().string()};
        HFS_2_PSTRING(name, f.name);
        f.state = kFileFound;
        f.type = kDocumentType;
        App_setupfrefinfos(nullptr, &f);
    }
    // The help line's text (Mac Roman, the names here plain ASCII).
    const auto help = [&] { return doc->DocumentMessage(); };
    settings(0);

    // The list holds b, then a.
    IB_MainDoc_Command(doc, 1191, nullptr);
    for (const auto& asked : dialogs.asked) ADD_FAILURE() << "a chooser was shown: " << asked.prompt;
    EXPECT_FALSE(folder.read("b.png").empty());
    EXPECT_FALSE(folder.read("a.png").empty());
    EXPECT_EQ(help(), "Batch Save Picture: b.png, a.png written; the window holds a.korv.");
    const std::string missing = "b.korv: The input \"link.png\" is missing: the default picture is used in its place.";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, missing);

    // The list now holds a, then b. Cancelled while b renders: a.png, there
    // before, was replaced and stays; nothing more is written.
    static std::string first;
    static std::vector<uint8_t> old;
    first = folder.file("a.png");
    old = {0x89, 'P', 'N', 'G'};
    folder.write("a.png", old);
    std::filesystem::remove(folder.file("b.png"));
    boxes.shown.clear();
    dialogs.asked.clear();
    // Escape pressed once a.png is written, while b renders.
    static unsigned escapes;
    escapes = 0;
    gEscapePressesSeen = [] { return escapes; };
    gFetchEventsHook = [] {
        std::ifstream in(first, std::ios::binary);
        if (std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}) != old) escapes = 1;
    };
    IB_MainDoc_Command(doc, 1191, nullptr);
    gFetchEventsHook = nullptr;
    gEscapePressesSeen = nullptr;
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_NE(folder.read("a.png"), old);
    EXPECT_FALSE(std::filesystem::exists(folder.file("b.png")));
    EXPECT_EQ(help(), "Batch Save Picture was cancelled: a.png written; the window holds b.korv.");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text,
              "The picture export was cancelled: \"a.png\" was written over the file of that name and stays.");
    EXPECT_EQ(boxes.shown[1].text, missing);
}
