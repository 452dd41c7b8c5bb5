// Pictures and movies written from the document window against the calls
// underneath, on a one-node f21 Fractal noise tree, the progress drawn off
// screen:
// - `ratio save_still_vs_render_to_file`: a 2048 × 1152 PNG by Save Picture
//   against the render set-up and Korvane_RenderToFile alone (target ≥ 0.9);
// - `ratio editor_movie_vs_export`: 30 frames of 640 × 480 by Export Movie
//   against the movie layer's export with its own frame procedure (target ≥ 0.9).
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "bench_ratio.h"
#include "colour/pixel_buffer.h"
#include "editor/doc_movies.h"
#include "editor/doc_pictures.h"
#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/editor_prefs.h"
#include "engine/core/program_startup.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "media/movie_export.h"
#include "media/movie_input.h"
#include "platform/file_dialog.h"
#include "platform/mac_roman.h"

namespace {

// The picture is exactly four times the 512 × 288 view given to the direct render, so both have
// the same 16:9 shape.
constexpr int kPictureWidth = 2048, kPictureHeight = 1152;
// One frame count sets both the document's animation length and the direct export's end frame;
// changing only one of them would make the two movies unequal work.
constexpr int kMovieWidth = 640, kMovieHeight = 480, kFrames = 30;

// Every save dialog answers with the same file.
class AnswerDialogs : public FileDialogs {
public:
    // Each benchmark sets this before its timed loop, so all its iterations are answered with the
    // same file name.
    std::string path;
    std::optional<std::string> askOpen(const std::string&, const std::vector<std::string>&) override { return path; }
    std::optional<std::string> askSave(const std::string&, const std::string&, const std::string&) override {
        return path;
    }
};

// Everything both sides share: the world, the document, the preferences and a scratch folder. The
// dialogs are held by value because SetFileDialogs is given their address, which must stay good
// until the destructor clears it.
struct Setup {
    sfuncSystem* world = nullptr;
    IB_MainDoc* doc = nullptr;
    AnswerDialogs dialogs;
    std::filesystem::path dir;
    Setup() {
        InitMovieToolbox();
        world = Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
        gPrefs = default_prefs();
        settle_prefs(&gPrefs);
        doc = new IB_MainDoc(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
        setFunc(&world->nodes[0], kF21, 12, 0);  // " Fractal noise"
        // Node 0 was given its function directly, so the tree is marked as changed before anything
        // renders it.
        world->structureChanged = 1;
        world->anim.frameCount = kFrames;
        // The process id in the name keeps two runs at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("kv_editor_export_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        doc->file.parent = FSRef{dir.string()};
        HFS_2_PSTRING("bench.korv", doc->file.name);
        SetFileDialogs(&dialogs);
        // The picture size, movie format and codec all go into the one settings block in gPrefs.
        // The direct movie export reads its format and codec back from that block, so these writes
        // must come before any benchmark runs.
        set_picture_settings(gPrefs.renderSettings, PictureSettings{0, kPictureWidth, kPictureHeight, 0});
        VideoFormatRecord f{};
        DefaultSTDVideoFormat(&f, kMovieWidth, kMovieHeight);
        write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, f);
        CompressionSettings h264;
        h264.codecType = kCodecH264;
        set_prefs_compression_settings(gPrefs.renderSettings, h264);
    }
    // Runs at program exit. The dialogs pointer is cleared first, because the object it points to
    // is a member and dies with this one.
    ~Setup() {
        SetFileDialogs(nullptr);
        std::filesystem::remove_all(dir);
    }
};

// Built at the first call and then shared. Each benchmark calls it before its loop, so start-up is
// left out of the timings.
Setup& setup() {
    static Setup s;
    return s;
}

void BM_SaveStill(benchmark::State& state) {
    Setup& s = setup();
    s.dialogs.path = (s.dir / "still.png").string();
    for (auto _ : state) s.doc->SaveStill();
}
// A fixed iteration count becomes part of the benchmark's reported name, so a change here must
// also be made in the names listed in main.
BENCHMARK(BM_SaveStill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RenderToFile(benchmark::State& state) {
    Setup& s = setup();
    frefinfos f{};
    f.parent = FSRef{s.dir.string()};
    HFS_2_PSTRING("direct.png", f.name);
    f.type = fourcc("PNGf");
    for (auto _ : state) {
        // The jobs and the picture start empty in each iteration and the picture is disposed of at
        // its end, so set-up and release are both timed and no buffer carries over.
        renderjob jobs[kRenderJobs] = {};
        AccessPix picture{};
        Korvane_SetUpQuartzRender(nullptr, jobs, s.world, Rect{0, 0, 288, 512}, kPictureWidth, kPictureHeight,
                                  &picture);
        Korvane_RenderToFile(&f, jobs, s.world, nullptr);
        QZ_DisposeAccessPix(&picture);
    }
}
BENCHMARK(BM_RenderToFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditorMovie(benchmark::State& state) {
    Setup& s = setup();
    s.dialogs.path = (s.dir / "editor.mov").string();
    for (auto _ : state) s.doc->SaveMovie();
}
BENCHMARK(BM_EditorMovie)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MovieExport(benchmark::State& state) {
    Setup& s = setup();
    VideoFormatRecord format = render_settings_video_format(gPrefs.renderSettings);
    // Frames run from 0 up to kFrames, set by hand here because the stored format was written
    // without a range.
    format.firstFrame = 0;
    format.endFrame = kFrames;
    CompressionSettings settings = prefs_compression_settings(gPrefs.renderSettings);
    frefinfos f{};
    f.parent = FSRef{s.dir.string()};
    HFS_2_PSTRING("export.mov", f.name);
    for (auto _ : state) {
        // A new render record for each pass, so no export starts with state left by the one
        // before.
        MovieRender m;
        QZ_CreateMVR(&m, &format, &settings, nullptr, nullptr);
        m.world = s.world;
        m.antialias = 1;
        QZ_RenderMovie(&m, &f, 0, 0, render_movie_frame, format.frameRate);
    }
}
BENCHMARK(BM_MovieExport)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // Each entry gives the printed name, the benchmark under test and its reference. The last two
    // must match the reported names exactly, including the iterations suffix.
    return run_and_report_ratios(argc, argv,
                                 {{"save_still_vs_render_to_file", "BM_SaveStill/iterations:3", "BM_RenderToFile/iterations:3"},
                                  {"editor_movie_vs_export", "BM_EditorMovie/iterations:2", "BM_MovieExport/iterations:2"}});
}
