// Export Movie and batch movies from the document window: movies read back
// frame by frame against the movie layer's own frame procedure.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "colour/pixel_buffer.h"
#include "document_window_fixture.h"
#include "media/export_fixtures.h"
#include "media/fake_audio_backend.h"
#include "editor/doc_files.h"
#include "editor/doc_movies.h"
#include "editor/doc_pictures.h"
#include "editor/editor_prefs.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/evaluation/render_job.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "media/movie_export.h"
#include "media/movie_input.h"
#include "media/picture_sequences.h"
#include "media/sound_runtime.h"
#include "media/tree_sound.h"
#include "platform/fake_file_dialogs.h"
#include "platform/four_char_code.h"
#include "platform/inner_loops.h"
#include "platform/mac_roman.h"
#include "platform/recent_files.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "ui/toolkit/export_progress.h"

namespace {

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }
constexpr int kW = 32, kH = 24;

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(MovieDisplay, TheProgressWindowHasATextLineUnderTheFrame) {
    struct Row {
        int w, h, width, height;
    };
    for (const Row& r : {Row{640, 480, 640, 506}, Row{1280, 720, 640, 386}, Row{720, 576, 720, 602}}) {
        const Rect p = movie_progress_window(r.w, r.h);
        EXPECT_EQ(p.right - p.left, r.width) << r.w;
        EXPECT_EQ(p.bottom - p.top, r.height) << r.w;
    }
}

TEST(MovieDisplay, TheProgressBarFollowsTheFrameShown) {
    const struct {
        const char* text;
        double done;
    } rows[] = {{"Rendering Frame 0 of 100", 0.01}, {"Rendering Frame 36 of 100", 0.37},
                {"Rendering Frame 99 of 100", 1.0}, {"Rendering Frame 150 of 100", 1.0},
                {"Rendering Frame 3 of 0", 0.0},    {"Writing the sound", 0.0}};
    for (const auto& r : rows) EXPECT_DOUBLE_EQ(export_progress_fraction(r.text), r.done) << r.text;
}

TEST(MovieDisplay, AnOpeningKeepsTheRangeSetBeforeWhileTheAnimationHoldsIt) {
    struct Row {
        int32_t first, end, frames, wantFirst, wantEnd;
    };
    const Row rows[] = {{10, 40, 100, 10, 40},  {0, 100, 100, 0, 100}, {10, 40, 30, 0, 30},
                        {0, 0, 100, 0, 100},    {50, 20, 100, 0, 100}, {-5, 20, 100, 0, 100}};
    for (const Row& r : rows) {
        VideoFormatRecord f{};
        f.firstFrame = r.first;
        f.endFrame = r.end;
        keep_export_range(&f, r.frames);
        EXPECT_EQ(f.firstFrame, r.wantFirst) << r.first << ".." << r.end << " of " << r.frames;
        EXPECT_EQ(f.endFrame, r.wantEnd) << r.first << ".." << r.end << " of " << r.frames;
    }
}

TEST(MovieDisplay, StandardFormatsWithADisplayWidth) {
    struct Row {
        int16_t format, width;
    };
    for (const Row& r : {Row{7, 640}, Row{9, 768}, Row{10, 864}, Row{11, 1024}, Row{0, 0}, Row{8, 0}, Row{12, 0}})
        EXPECT_EQ(movie_display_width(r.format), r.width) << r.format;
}

struct MovieWindow : LaidOutWindow {
    TempFolder folder;
    FakeFileDialogs dialogs;
    RecordingMessageBoxes boxes;

    void SetUp() override {
        LaidOutWindow::SetUp();
        InitMovieToolbox();
        App_Initfrefinfos();
        doc->file.parent = FSRef{folder.path().string()};
        HFS_2_PSTRING("doc.korv", doc->file.name);
        // A noise animated over three keys, 10 frames at 25 fps.
        sfuncSystem* w = gKorvaneWorld;
        setFunc(&w->nodes[0], kF21, 12, 0);
        w->structureChanged = 1;
        for (int k = 0; k < 3; ++k) {
            w->viewX0 = -1.0 - k;
            w->viewX1 = 1.0 + k;
            Anim_Add_KeyFrame(w);
        }
        w->anim.mode = 1;
        w->anim.frameCount = 10;
        format(0, 10);
        CompressionSettings png;
        png.codecType = kCodecPng;
        png.depth = 24;
        set_prefs_compression_settings(gPrefs.renderSettings, png);
        gAppInfos.abortWord.store(0);
    }
    void TearDown() override {
        gFetchEventsHook = nullptr;
        gAppInfos.keys[kKeyEscape] = 0;
        gAppInfos.abortWord.store(0);
        LaidOutWindow::TearDown();
    }
    // The world written as each document in the folder, listed in the
    // recent files in turn (the last the latest).
    void recent_documents(const std::vector<const char*>& names) {
        for (const char* name : names) {
            frefinfos f{};
            f.parent = FSRef{folder.path().string()};
            HFS_2_PSTRING(name, f.name);
            ASSERT_EQ(arb_WRITE(gKorvaneWorld, &f, nullptr), 1);
            f.state = kFileFound;
            f.type = kDocumentType;
            App_setupfrefinfos(nullptr, &f);
        }
    }
    void format(int16_t outputKind, int frames) {
        VideoFormatRecord f = render_settings_video_format(gPrefs.renderSettings);
        f.outputKind = outputKind;
        f.stdIndex = 0;
        f.width = f.displayWidth = kW;
        f.height = f.displayHeight = kH;
        f.frameRate = 25;
        write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, f);
        gKorvaneWorld->anim.frameCount = frames;
    }
};

// A typed .mp4 (or .m4v) is an MP4 file of that name with every codec the
// compression dialog offers; .mov a QuickTime movie.
TEST_F(MovieWindow, TheTypedContainerIsWrittenUnderTheTypedName) {
    format(0, 3);
    for (const CodecInfo& codec : kCodecList) {
        CompressionSettings cs;
        cs.codecType = codec.type;
        set_prefs_compression_settings(gPrefs.renderSettings, cs);
        for (const char* name : {"x.mp4", "x.m4v", "x.mov"}) {
            SCOPED_TRACE(std::string(codec.label) + " " + name);
            dialogs.answer(folder.file(name));
            IB_MainDoc_Command(doc, 'x', nullptr);
            EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? "" : boxes.shown[0].text);
            boxes.shown.clear();
            const std::vector<uint8_t> bytes = folder.read(name);
            ASSERT_GT(bytes.size(), 12u);
            // The file type box: QuickTime's brand, or an MP4 one.
            EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "ftyp");
            const std::string brand(bytes.begin() + 8, bytes.begin() + 12);
            if (std::string(name) == "x.mov") {
                EXPECT_EQ(brand, "qt  ");
            } else {
                EXPECT_NE(brand, "qt  ");
            }
            MovieInfosRecord in;
            const FSRef ref{folder.file(name)};
            ASSERT_EQ(QZ_installMovie(&in, &ref, nullptr, false, true), 0);
            EXPECT_EQ(in.framecount, 3);
            QZ_releaseMovie(&in);
            std::filesystem::remove(folder.file(name));
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("x.mp4.mov")));
}

TEST_F(MovieWindow, EachFrameIsTheMovieLayersFrameOfTheDocument) {
    dialogs.answer(folder.file("a.mov"));
    IB_MainDoc_Command(doc, 'x', nullptr);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].prompt, "Save Movie as...");
    EXPECT_EQ(doc->busy, 0);
    EXPECT_TRUE(boxes.shown.empty());
    MovieInfosRecord in;
    const FSRef ref{folder.file("a.mov")};
    ASSERT_EQ(QZ_installMovie(&in, &ref, nullptr, false, true), 0);
    EXPECT_EQ(in.framecount, 10);
    // The reference: the movie layer's frame procedure over the same world.
    VideoFormatRecord f = render_settings_video_format(gPrefs.renderSettings);
    MovieRender again;
    QZ_CreateMVR(&again, &f, nullptr, nullptr, nullptr);
    again.world = gKorvaneWorld;
    again.animationMode = 1;
    again.antialias = 1;
    ASSERT_TRUE(export_begin(&again, kW, kH, 25));
    uint32_t firstPixel[2] = {};
    for (int k = 0; k < 10; ++k) {
        render_movie_frame(&again, k);
        QZ_getMovieFrame(&in, k, 0, nullptr);
        int differing = 0;
        const auto* want = static_cast<const uint32_t*>(again.pixbuf.base);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                differing += (static_cast<const uint32_t*>(in.pix.base)[y * (in.pix.rowBytes / 4) + x] & 0xFFFFFF) !=
                             (want[y * (again.pixbuf.rowBytes / 4) + x] & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << "frame " << k;
        if (k == 0 || k == 9) firstPixel[k == 9] = want[kW * kH / 2];
    }
    EXPECT_NE(firstPixel[0], firstPixel[1]) << "the frames move through the keys";
    QZ_releaseMovie(&in);
    export_end(&again);
}

// The range set at an export is the one the next export offers and writes.
TEST_F(MovieWindow, TheRangeSetBeforeIsWhatTheNextExportWrites) {
    VideoFormatRecord f = render_settings_video_format(gPrefs.renderSettings);
    f.firstFrame = 2;
    f.endFrame = 5;
    write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, f);
    dialogs.answer(folder.file("part.mov"));
    IB_MainDoc_Command(doc, 'x', nullptr);
    MovieInfosRecord in;
    const FSRef ref{folder.file("part.mov")};
    ASSERT_EQ(QZ_installMovie(&in, &ref, nullptr, false, true), 0);
    EXPECT_EQ(in.framecount, 3);
    QZ_releaseMovie(&in);
    const VideoFormatRecord kept = render_settings_video_format(gPrefs.renderSettings);
    EXPECT_EQ(kept.firstFrame, 2);
    EXPECT_EQ(kept.endFrame, 5);
}

TEST_F(MovieWindow, ASoundTreeGivesTheMovieASoundTrack) {
    FakeAudioBackend fake;
    gAppInfos.sampleRate = 44100;
    IBAUgraph rt;
    sound_runtime_init(&rt, nullptr, nullptr);
    sfuncSystem* w = gKorvaneWorld;
    w->soundRuntime = &rt;
    w->soundMode = 1;
    format(0, 3);
    dialogs.answer(folder.file("sound.mov"));
    IB_MainDoc_Command(doc, 'x', nullptr);
    w->soundRuntime = nullptr;
    w->soundMode = 0;
    const exportfix::Probe p = exportfix::probe(folder.file("sound.mov"));
    ASSERT_TRUE(p.opened);
    EXPECT_GE(p.videoIndex, 0);
    EXPECT_GE(p.audioIndex, 0);
    EXPECT_EQ(rt.sourceMode, 1);
}

std::atomic<int> gSoundBlocks{0};

TEST_F(MovieWindow, AudioMasterInputsFollowTheDocumentsSoundMixedOnce) {
    FakeAudioBackend fake;
    gAppInfos.sampleRate = 44100;
    IBAUgraph rt;
    rt.Create(nullptr, nullptr);
    rt.ready = 1;
    rt.length = 44100 / 10;
    rt.render = [](IBAUgraph* g, long frames, float* left, float* right) {
        ++gSoundBlocks;
        const uint32_t p = g->renderPosition.load();
        for (long i = 0; i < frames; ++i) left[i] = right[i] = float(std::sin(0.05 * double(p + uint32_t(i))));
        g->renderPosition.store(p + uint32_t(frames));
    };
    rt.reRender.store(1);
    sfuncSystem* w = gKorvaneWorld;
    w->audioGraph = &rt;
    w->masterInputMode = 1;
    soundsettings sound = prefs_sound_settings();
    sound.playWithDocument = 1;
    set_prefs_sound_settings(sound);
    gSoundBlocks = 0;
    for (double& b : w->soundBands) b = -1.0;
    format(0, 3);
    dialogs.answer(folder.file("bands.mov"));
    IB_MainDoc_Command(doc, 'x', nullptr);
    const int mixed = gSoundBlocks.load();
    EXPECT_GE(mixed, 4);  // the whole tenth of a second, in blocks of 1,024
    EXPECT_GE(rt.memSize, uint32_t(rt.length));
    // The frames read the sound: the bands were cleared, then follow the tone.
    for (double b : w->soundBands) EXPECT_GE(b, 0.0);
    double sum = 0;
    for (double b : w->soundBands) sum += b;
    EXPECT_GT(sum, 0.0);
    // A second export of the same sound mixes nothing again.
    dialogs.answer(folder.file("again.mov"));
    IB_MainDoc_Command(doc, 'x', nullptr);
    EXPECT_EQ(gSoundBlocks.load(), mixed);
    w->audioGraph = nullptr;
    w->masterInputMode = 0;
}

TEST_F(MovieWindow, APictureSequenceIsOneNumberedPicturePerFrame) {
    format(1, 10);
    dialogs.answer(folder.file("seq"));
    IB_MainDoc_Command(doc, cmd("rndM"), nullptr);
    ASSERT_TRUE(std::filesystem::is_directory(folder.file("seq#")));
    const std::vector<std::string> pictures = names_in(folder.file("seq#"));
    EXPECT_EQ(pictures.size(), 10u);
    for (const std::string& p : pictures) EXPECT_EQ(p.substr(p.size() - 4), ".png");
}

TEST_F(MovieWindow, EscapeCancelsTheExportLeavingNothingAndSaysSo) {
    format(0, 200);
    static int frames;
    frames = 0;
    gFetchEventsHook = [] {
        if (++frames == 3) gAppInfos.keys[kKeyEscape] = 1;
    };
    gAppInfos.appActive = 1;
    dialogs.answer(folder.file("stop.mov"));
    IB_MainDoc_Command(doc, 'x', nullptr);
    EXPECT_TRUE(names_in(folder.path()).empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("cancelled"), std::string::npos) << boxes.shown[0].text;
}

// A picture sequence cancelled at its fourth frame removes the frames it
// made, and its folder when nothing else is left there; a frame that was
// there before stays.
TEST_F(MovieWindow, ACancelledPictureSequenceRemovesOnlyTheFramesItMade) {
    struct Row {
        bool olderFrame;
        std::vector<std::string> left;
    };
    frefinfos base{};
    base.parent = FSRef{folder.file("seq#")};
    HFS_2_PSTRING("seq", base.name);
    frefinfos first{};
    picture_sequence_name(&base, 0, 1, &first);
    frefinfos second{};
    picture_sequence_name(&base, 1, 1, &second);
    std::string secondName;
    PSTRING_2_HFS(second.name, &secondName);
    // Escape once the first frame stands in place: a count of looks at the
    // events would fall inside the first frame on a slow machine, whose
    // frames look more often.
    static std::string firstPath;
    std::string firstName;
    PSTRING_2_HFS(first.name, &firstName);
    firstPath = folder.file("seq#/" + firstName);
    const Row rows[] = {{false, {}}, {true, {secondName}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.olderFrame ? "a frame was there" : "a new folder");
        std::filesystem::remove_all(folder.file("seq#"));
        if (r.olderFrame) {
            std::filesystem::create_directories(folder.file("seq#"));
            folder.write("seq#/" + secondName, {1, 2, 3});
        }
        boxes.shown.clear();
        format(1, 200);
        gFetchEventsHook = [] {
            if (std::filesystem::exists(firstPath)) gAppInfos.keys[kKeyEscape] = 1;
        };
        gAppInfos.appActive = 1;
        gAppInfos.keys[kKeyEscape] = 0;
        dialogs.answer(folder.file("seq"));
        IB_MainDoc_Command(doc, cmd("rndM"), nullptr);
        gFetchEventsHook = nullptr;
        gAppInfos.keys[kKeyEscape] = 0;
        if (r.left.empty()) EXPECT_FALSE(std::filesystem::exists(folder.file("seq#")));
        else EXPECT_EQ(names_in(folder.file("seq#")), r.left);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text,
                  "The picture sequence export was cancelled: the frames it had written were removed.");
    }
}

TEST_F(MovieWindow, AFileHandedOverDuringAnExportOpensAfterIt) {
    sfuncSystem* w = gKorvaneWorld;
    frefinfos b{};
    b.parent = FSRef{folder.path().string()};
    HFS_2_PSTRING("b.korv", b.name);
    ASSERT_EQ(arb_WRITE(w, &b, nullptr), 1);
    b.state = kFileFound;
    format(0, 3);
    static IB_MainDoc* window;
    static frefinfos* handed;
    static int calls;
    window = doc;
    handed = &b;
    calls = 0;
    // The file arrives while the first frame is shown.
    gFetchEventsHook = [] {
        if (++calls == 1) IB_MainDoc_Command(window, int32_t(fourcc("ofsr")), reinterpret_cast<char*>(handed));
    };
    dialogs.answer(folder.file("m.mov"));
    IB_MainDoc_Command(doc, 'x', nullptr);
    std::string name;
    PSTRING_2_HFS(doc->file.name, &name);
    EXPECT_EQ(name, "b.korv");
    EXPECT_TRUE(std::filesystem::exists(folder.file("m.mov")));
}

TEST_F(MovieWindow, BatchMoviesGoToTheFirstFolderAndEndOnTheFirstDocument) {
    format(0, 2);
    TempFolder elsewhere;
    // The list holds a, then b.
    recent_documents({"b.korv", "a.korv"});
    dialogs.answer(elsewhere.file("a.mov"));
    IB_MainDoc_Command(doc, cmd("an63"), nullptr);
    EXPECT_EQ(names_in(elsewhere.path()), (std::vector<std::string>{"a.mov", "b.mov"}));
    std::string name;
    PSTRING_2_HFS(doc->file.name, &name);
    EXPECT_EQ(name, "a.korv");
}

// The compression asked for the batch's first movie serves the whole batch:
// an unattended batch of movies is not held at every document by the same
// question.
TEST_F(MovieWindow, BatchMoviesAskTheirCompressionOnce) {
    struct Choosing : CompressionDialog {
        int calls = 0;
        bool run(CompressionSettings* s) override {
            ++calls;
            s->codecType = kCodecPng;
            return true;
        }
    } choosing;
    set_prefs_compression_settings(gPrefs.renderSettings, CompressionSettings{});  // none chosen yet
    CompressionDialog* before = SetCompressionDialog(&choosing);
    format(0, 2);
    recent_documents({"c.korv", "b.korv", "a.korv"});
    dialogs.answer(folder.file("a.mov"));
    IB_MainDoc_Command(doc, cmd("an63"), nullptr);
    SetCompressionDialog(before);
    EXPECT_EQ(choosing.calls, 1);
    for (const char* movie : {"a.mov", "b.mov", "c.mov"}) EXPECT_TRUE(std::filesystem::exists(folder.file(movie))) << movie;
    EXPECT_EQ(prefs_compression_settings(gPrefs.renderSettings).codecType, kCodecPng);
}

// Either batch reads every document before it writes anything, under a band
// that names the one it reads: Escape there stops the batch with nothing
// written, and says so.
TEST_F(MovieWindow, ABatchStoppedWhileItReadsItsDocumentsWritesNothing) {
    struct Row {
        const char* batch;
        int32_t command;
        const char* said;
    };
    const Row rows[] = {{"Batch Save Picture", 1191, "The picture export was cancelled: nothing was written."},
                        {"batch movies", cmd("an63"), "The movie export was cancelled: nothing was written."}};
    format(0, 2);
    set_picture_settings(gPrefs.renderSettings, PictureSettings{0, kW, kH, 0});
    recent_documents({"b.korv", "a.korv"});
    static std::vector<std::string> bands;
    static unsigned escapes;
    gEscapePressesSeen = [] { return escapes; };
    // Escape once the band reads the second document.
    gFetchEventsHook = [] {
        const std::string& text = export_progress_shown().text;
        if (bands.empty() || bands.back() != text) bands.push_back(text);
        if (text.rfind("Reading \"b.korv\"", 0) == 0) escapes = 1;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.batch);
        bands.clear();
        escapes = 0;
        boxes.shown.clear();
        dialogs.answer(folder.file("a.mov"));
        IB_MainDoc_Command(doc, r.command, nullptr);
        EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"a.korv", "b.korv"}));
        std::vector<std::string> said;
        for (const auto& box : boxes.shown) said.push_back(box.text);
        EXPECT_EQ(said, std::vector<std::string>{r.said});
        EXPECT_EQ(bands, (std::vector<std::string>{"Reading \"a.korv\" (1 of 2)", "Reading \"b.korv\" (2 of 2)"}));
    }
    gEscapePressesSeen = nullptr;
}

}  // namespace

namespace {

// The files under a folder but the documents, by their paths in it.
std::vector<std::string> files_under(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() != ".korv")
            out.push_back(std::filesystem::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// What a file there before the export holds: no picture, movie or sound.
const std::vector<uint8_t> kOlderBytes = {1, 2, 3};

// The stage of an export row: the folder emptied but for the files there
// first (older bytes), the movie's kind, one picture a keyframe or not, and
// for a batch the recent documents.
void stage_export(MovieWindow& t, int16_t movieKind, bool perKeyframe, bool batch,
                  const std::vector<std::string>& before) {
    for (const auto& e : std::filesystem::directory_iterator(t.folder.path())) std::filesystem::remove_all(e.path());
    App_Initfrefinfos();
    t.format(movieKind, 10);
    set_picture_settings(gPrefs.renderSettings, PictureSettings{0, kW, kH, int16_t(perKeyframe ? 1 : 0)});
    if (batch) t.recent_documents({"b.korv", "a.korv"});
    for (const std::string& f : before) {
        std::filesystem::create_directories((t.folder.path() / f).parent_path());
        t.folder.write(f, kOlderBytes);
    }
}

// The document's tree heard while it lives, where a row asks for sound.
struct HeardTree {
    FakeAudioBackend fake;
    IBAUgraph rt;
    explicit HeardTree(bool heard) {
        if (!heard) return;
        gAppInfos.sampleRate = 44100;
        sound_runtime_init(&rt, nullptr, nullptr);
        gKorvaneWorld->soundRuntime = &rt;
        gKorvaneWorld->soundMode = 1;
    }
    ~HeardTree() {
        gKorvaneWorld->soundRuntime = nullptr;
        gKorvaneWorld->soundMode = 0;
    }
};

}  // namespace

// Every export cancelled where it has written something (or nothing) says
// what it leaves: the pictures, frames and movies that stay by name (the
// first few and a count), those written over files of their names said
// apart, and what it had made and removed; "nothing was written" only when
// nothing it wrote stays. Each row cancels at the file its Escape waits for.
TEST_F(MovieWindow, ACancelledExportSaysWhatItLeavesWritten) {
    struct Row {
        const char* name;
        int32_t command;
        int16_t movieKind;         // movies: 0 a movie file, 1 a PNG sequence
        bool perKeyframe;          // Save Picture: one picture a keyframe
        bool batch;                // the recent list holds a.korv, then b.korv
        bool sound;                // the document's tree is heard
        std::vector<std::string> before;  // files there first
        const char* chosen;        // the chooser's answer
        const char* escapeOnce;    // Escape once this file holds what the export wrote ...
        const char* escapeAt;      // ... and the band reads this
        std::vector<std::string> untouched, replaced, made;
        const char* said;
    };
    const Row rows[] = {
        {"Save Picture", cmd("rndr"), 0, false, false, false, {"p.png"}, "p.png", nullptr, "Rendering Row ",
         {"p.png"}, {}, {}, "The picture export was cancelled: nothing was written."},
        {"Save Picture per keyframe", cmd("rndr"), 0, true, false, false, {"shot#/shot1.png"}, "shot",
         "shot#/shot2.png", nullptr, {}, {"shot#/shot1.png"}, {},
         "The picture export was cancelled: \"shot1.png\" was written over the file of that name and stays; the "
         "pictures it had made were removed."},
        {"Batch Save Picture", 1191, 0, false, true, false, {"a.png"}, nullptr, "a.png", nullptr, {}, {"a.png"}, {},
         "The picture export was cancelled: \"a.png\" was written over the file of that name and stays."},
        {"Export Movie", cmd("rndM"), 0, false, false, false, {"m.mov"}, "m.mov", nullptr, "Rendering Frame 2 ",
         {"m.mov"}, {}, {}, "The movie export was cancelled: nothing was written."},
        {"picture sequence", cmd("rndM"), 1, false, false, false, {"seq#/seq0000.png", "seq#/seq0001.png"}, "seq",
         "seq#/seq0003.png", nullptr, {}, {"seq#/seq0000.png", "seq#/seq0001.png"}, {},
         "The picture sequence export was cancelled: \"seq0000.png\", \"seq0001.png\" were written over the files of "
         "those names and stay; the frames it had made were removed."},
        {"batch movies", cmd("an63"), 0, false, true, false, {}, "a.mov", "a.mov", "Rendering Frame ", {}, {},
         {"a.mov"}, "The movie export was cancelled: \"a.mov\" was written and stays."},
        {"batch movies over a movie", cmd("an63"), 0, false, true, false, {"a.mov"}, "a.mov", "a.mov",
         "Rendering Frame ", {}, {"a.mov"}, {},
         "The movie export was cancelled: \"a.mov\" was written over the file of that name and stays."},
        {"batch picture sequences", cmd("an63"), 1, false, true, false, {}, "a", "a#/b0000.png", nullptr, {}, {},
         {"a#/a0000.png", "a#/a0001.png", "a#/a0002.png", "a#/a0003.png", "a#/a0004.png", "a#/a0005.png",
          "a#/a0006.png", "a#/a0007.png", "a#/a0008.png", "a#/a0009.png"},
         "The picture sequence export was cancelled: \"a0000.png\", \"a0001.png\", \"a0002.png\", \"a0003.png\" and "
         "6 more were written and stay; the frames it had made were removed."},
        {"sound file", cmd("sndF"), 0, false, false, true, {"s.aif"}, "s.aif", nullptr, "Rendering Audio",
         {"s.aif"}, {}, {}, "The sound export was cancelled: nothing was written."},
    };
    static const Row* row;
    static std::filesystem::path root;
    static unsigned escapes;
    root = folder.path();
    gEscapePressesSeen = [] { return escapes; };
    gFetchEventsHook = [] {
        if (escapes) return;
        if (row->escapeOnce) {
            std::ifstream in(root / row->escapeOnce, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            if (bytes.empty() || bytes == kOlderBytes) return;
        }
        if (row->escapeAt && export_progress_shown().text.rfind(row->escapeAt, 0) != 0) return;
        escapes = 1;
    };
    set_picture_settings(gPrefs.renderSettings, PictureSettings{0, kW, kH, 0});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        row = &r;
        escapes = 0;
        stage_export(*this, r.movieKind, r.perKeyframe, r.batch, r.before);
        FakeFileDialogs chooser;
        if (r.chosen) chooser.answer(folder.file(r.chosen));
        boxes.shown.clear();
        gAppInfos.abortWord.store(0);
        {
            const HeardTree heard(r.sound);
            IB_MainDoc_Command(doc, r.command, nullptr);
        }
        EXPECT_EQ(escapes, 1u) << "no Escape: the export ran to its end";
        std::vector<std::string> said;
        for (const auto& box : boxes.shown) said.push_back(box.text);
        EXPECT_EQ(said, std::vector<std::string>{r.said});
        std::vector<std::string> want = r.untouched;
        want.insert(want.end(), r.replaced.begin(), r.replaced.end());
        want.insert(want.end(), r.made.begin(), r.made.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(files_under(folder.path()), want);
        for (const std::string& f : r.untouched) EXPECT_EQ(folder.read(f), kOlderBytes) << f << " was written over";
        for (const std::string& f : r.replaced) EXPECT_NE(folder.read(f), kOlderBytes) << f << " was not written";
    }
    gFetchEventsHook = nullptr;
    gEscapePressesSeen = nullptr;
}

// No export begins while a Quit (or a window's close) waits: the Quit that
// ended what stood before it (the export's settings, its chooser, the
// compression asked at the movie's start) was the user's answer, and the
// export ends at its band's first look as its Cancel would, asking
// nothing, rendering nothing and leaving every file as it was; what its
// Cancel says is said (the Quit ends that notice). The Quit waits in a
// stand-in for the interface library's queue, which asks every loop that
// opens meanwhile to end, as that queue does. Before, each export began
// and asked "Stop the export and quit?".
TEST_F(MovieWindow, NoExportBeginsWhileAQuitWaits) {
    struct Row {
        const char* name;
        int32_t command;
        int16_t movieKind;  // movies: 0 a movie file, 1 a PNG sequence
        bool perKeyframe;   // Save Picture: one picture a keyframe
        bool batch;         // the recent list holds a.korv, then b.korv
        bool sound;         // the document's tree is heard
        bool compression;   // no codec chosen: the movie asks its compression, where the Quit comes
        std::vector<std::string> before;  // files there first
        const char* chosen;               // the chooser's answer
        const char* said;
    };
    const Row rows[] = {
        {"Save Picture", cmd("rndr"), 0, false, false, false, false, {"p.png"}, "p.png",
         "The picture export was cancelled: nothing was written."},
        {"Save Picture per keyframe", cmd("rndr"), 0, true, false, false, false, {"shot#/shot1.png"}, "shot",
         "The picture export was cancelled: nothing was written."},
        {"Batch Save Picture", 1191, 0, false, true, false, false, {"a.png"}, nullptr,
         "The picture export was cancelled: nothing was written."},
        {"Export Movie", cmd("rndM"), 0, false, false, false, false, {"m.mov"}, "m.mov",
         "The movie export was cancelled: nothing was written."},
        {"Export Movie, the Quit ends its compression", cmd("rndM"), 0, false, false, false, true, {"m.mov"}, "m.mov",
         "The movie export was cancelled: nothing was written."},
        {"picture sequence", cmd("rndM"), 1, false, false, false, false, {"seq#/seq0001.png"}, "seq",
         "The picture sequence export was cancelled: nothing was written."},
        {"batch movies", cmd("an63"), 0, false, true, false, false, {"a.mov"}, "a.mov",
         "The movie export was cancelled: nothing was written."},
        {"batch movies, the Quit ends their compression", cmd("an63"), 0, false, true, false, true, {}, "a.mov",
         "The movie export was cancelled: nothing was written."},
        {"batch picture sequences", cmd("an63"), 1, false, true, false, false, {}, "a",
         "The picture sequence export was cancelled: nothing was written."},
        {"sound file", cmd("sndF"), 0, false, false, true, false, {"s.aif"}, "s.aif",
         "The sound export was cancelled: nothing was written."},
    };
    static bool quitWaits;
    static int looks;
    gQuitWaitingHook = [] { return quitWaits; };
    gInnerLoopOpenedHook = [] {
        const LoopAnswer a = inner_loop_answer_now(LoopRequest::kQuit);
        if (quitWaits && (a == LoopAnswer::kEndLoop || a == LoopAnswer::kAskLoop)) inner_loop_ask_end(LoopRequest::kQuit);
    };
    // Every look a band takes at the events once the Quit waits: none when
    // no export begins (a batch's reading band looks before it comes).
    gFetchEventsHook = [] { looks += quitWaits ? 1 : 0; };
    // The compression asked at the movie's start: a Quit comes and ends it
    // as its Cancel would.
    struct EndedByAQuit : CompressionDialog {
        int asked = 0;
        bool run(CompressionSettings*) override {
            ++asked;
            quitWaits = true;
            return false;
        }
    } compressionDialog;
    CompressionDialog* const savedDialog = SetCompressionDialog(&compressionDialog);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        stage_export(*this, r.movieKind, r.perKeyframe, r.batch, r.before);
        CompressionSettings codec;
        if (!r.compression) codec.codecType = kCodecPng, codec.depth = 24;
        set_prefs_compression_settings(gPrefs.renderSettings, codec);
        FakeFileDialogs chooser;
        if (r.chosen) chooser.answer(folder.file(r.chosen));
        boxes.shown.clear();
        gAppInfos.abortWord.store(0);
        looks = 0;
        compressionDialog.asked = 0;
        quitWaits = !r.compression;
        {
            const HeardTree heard(r.sound);
            IB_MainDoc_Command(doc, r.command, nullptr);
        }
        quitWaits = false;
        EXPECT_EQ(compressionDialog.asked, r.compression ? 1 : 0);
        std::vector<std::string> said;
        for (const auto& box : boxes.shown) said.push_back((box.warning ? "asked: " : "") + box.text);
        EXPECT_EQ(said, std::vector<std::string>{r.said});
        EXPECT_EQ(looks, 0) << "the export's band showed";
        std::vector<std::string> want = r.before;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(files_under(folder.path()), want);
        for (const std::string& f : r.before) EXPECT_EQ(folder.read(f), kOlderBytes) << f << " was written over";
    }
    SetCompressionDialog(savedDialog);
    gFetchEventsHook = nullptr;
    gInnerLoopOpenedHook = nullptr;
    gQuitWaitingHook = nullptr;
}

namespace {

// What a save writes for the name chosen in its chooser: that file, or for
// a list its numbered pictures in the folder NAME#; a document's Save As
// writes its file, the document itself where the name is kept.
enum class Writes { kFile, kList, kTheDocument };

// Why the save would meet in the folder, under the name proposed, something
// it does not write (empty: nothing): the document, a folder or a pipe
// where a file goes, for a list any file of the name itself or a file where
// its folder goes.
std::string left_alone(const std::filesystem::path& folder, const std::string& name, Writes writes,
                       const std::filesystem::path& document) {
    std::error_code ec;
    const std::filesystem::path at = folder / name;
    if (writes != Writes::kTheDocument && std::filesystem::equivalent(at, document, ec)) return "the document itself";
    if (writes == Writes::kList) {
        if (std::filesystem::exists(at, ec)) return "a file the list does not write";
        const std::filesystem::path list = folder / (name + "#");
        if (std::filesystem::exists(list, ec) && !std::filesystem::is_directory(list, ec)) return "a file where its folder goes";
        return {};
    }
    if (std::filesystem::exists(at, ec) && !std::filesystem::is_regular_file(at, ec)) return "no file it can write";
    return {};
}

}  // namespace

// Every chooser the document window opens proposes a name that is neither
// the document nor anything else the save would meet there and not write:
// the chooser asks before it hands over the name of a file that is there,
// and Return would answer for a file the save leaves alone. Such a name is
// numbered before its ending. A document's Save As keeps proposing the
// document's own name: that file is the one it writes. Before, One picture per keyframe proposed
// the document's own name ("twirl.korv", from the "twirl.korv.png" its
// picture would be named), a list made of a document without an ending its
// name, and every save a folder of the name it proposed.
TEST_F(MovieWindow, EveryChooserProposesANameItsSaveWritesNeverTheDocument) {
    struct Caller {
        const char* what;
        int32_t command;
        int16_t pictureFormat;  // Save Picture's format (4 a height map)
        bool perKeyframe;
        int16_t movieKind;      // Export Movie: 0 a movie, 1 a picture sequence
        bool sound;             // the document's tree is heard
        Writes writes;
    };
    const Caller callers[] = {
        {"Save Picture", cmd("rndr"), 0, false, 0, false, Writes::kFile},
        {"Save Picture as a height map", cmd("rndr"), 4, false, 0, false, Writes::kFile},
        {"Save Picture, one picture per keyframe", cmd("rndr"), 0, true, 0, false, Writes::kList},
        {"Export Movie", cmd("rndM"), 0, false, 0, false, Writes::kFile},
        {"Export Movie as a picture sequence", cmd("rndM"), 0, false, 1, false, Writes::kList},
        {"Batch Export Movies", cmd("an63"), 0, false, 0, false, Writes::kFile},
        {"Batch Export Movies as picture sequences", cmd("an63"), 0, false, 1, false, Writes::kList},
        {"Save Sound File", cmd("sndF"), 0, false, 0, true, Writes::kFile},
        {"Save As", cmd("sava"), 0, false, 0, false, Writes::kTheDocument},
        {"Save Compiled As", cmd("svCT"), 0, false, 0, false, Writes::kFile},
    };
    struct Folder {
        const char* what;
        const char* document;
        std::vector<std::string> files, folders;  // there besides it
        // What each caller proposes, in the order above.
        std::vector<std::string> proposed;
    };
    const Folder folders[] = {
        {"the document alone", "twirl.korv", {}, {},
         {"twirl.png", "twirl.raw", "twirl", "twirl.mov", "twirl", "twirl.mov", "twirl", "twirl.aif", "twirl.korv",
          "twirl.cp21"}},
        {"a document without an ending", "twirl", {}, {},
         {"twirl.png", "twirl.raw", "twirl 2", "twirl.mov", "twirl 2", "twirl.mov", "twirl 2", "twirl.aif", "twirl.korv",
          "twirl.cp21"}},
        {"files and folders of the names", "twirl.korv", {"twirl", "twirl 2#"},
         {"twirl.png", "twirl.raw", "twirl.mov", "twirl.aif", "twirl.cp21"},
         {"twirl 2.png", "twirl 2.raw", "twirl 3", "twirl 2.mov", "twirl 3", "twirl 2.mov", "twirl 3", "twirl 2.aif",
          "twirl.korv", "twirl 2.cp21"}},
    };
    for (const Folder& f : folders) {
        ASSERT_EQ(f.proposed.size(), std::size(callers));
        for (size_t k = 0; k < std::size(callers); ++k) {
            const Caller& c = callers[k];
            SCOPED_TRACE(std::string(f.what) + ", " + c.what);
            for (const auto& e : std::filesystem::directory_iterator(folder.path())) std::filesystem::remove_all(e.path());
            App_Initfrefinfos();
            recent_documents({f.document});
            for (const std::string& name : f.files) folder.write(name, {1});
            for (const std::string& name : f.folders) std::filesystem::create_directory(folder.path() / name);
            doc->file.parent = FSRef{folder.path().string()};
            HFS_2_PSTRING(f.document, doc->file.name);
            doc->file.state = kDocSaved;
            set_picture_settings(gPrefs.renderSettings, PictureSettings{c.pictureFormat, kW, kH, int16_t(c.perKeyframe ? 1 : 0)});
            format(c.movieKind, 10);
            IBAUgraph rt;
            sfuncSystem* w = gKorvaneWorld;
            if (c.sound) {
                gAppInfos.sampleRate = 44100;
                sound_runtime_init(&rt, nullptr, nullptr);
                w->soundRuntime = &rt;
                w->soundMode = 1;
            }
            // The chooser is cancelled: only its proposal is looked at.
            FakeFileDialogs chooser;
            IB_MainDoc_Command(doc, c.command, nullptr);
            w->soundRuntime = nullptr;
            w->soundMode = 0;
            ASSERT_EQ(chooser.asked.size(), 1u);
            const FakeFileDialogs::Question& q = chooser.asked[0];
            EXPECT_EQ(q.folder, folder.path().string());
            EXPECT_EQ(q.defaultName, f.proposed[k]);
            const std::string why = left_alone(q.folder, q.defaultName, c.writes, folder.path() / f.document);
            EXPECT_EQ(why, "") << "\"" << q.defaultName << "\" is " << why;
        }
    }
}
