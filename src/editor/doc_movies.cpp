// Export Movie and batch movies. The movie layer writes under a temporary
// name and leaves nothing when the export is cancelled (a cancelled batch
// keeps the movies it finished, and says which); this side sets the export
// up, shows its progress and keeps files handed over meanwhile for after it.
#include "editor/doc_movies.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "colour/pixel_buffer.h"
#include "editor/animated_state.h"
#include "editor/doc_files.h"
#include "editor/doc_pictures.h"
#include "editor/document_hooks.h"
#include "editor/document_window.h"
#include "editor/editor_prefs.h"
#include "editor/master_inputs.h"
#include "engine/animation/animation_time.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_job.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "media/export_written.h"
#include "media/movie_export.h"
#include "media/picture_sequences.h"
#include "media/render_reads.h"
#include "media/sound_runtime.h"
#include "media/tree_sound.h"
#include "platform/app_infos.h"
#include "platform/derived_names.h"
#include "platform/error_report.h"
#include "platform/file_dialog.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "treefiles/run_input_files.h"
#include "ui/toolkit/export_progress.h"
#include "ui/toolkit/window_host.h"

int (*gMovieExportSetup)(sfuncSystem* world, uint8_t* renderSettings) = nullptr;

namespace {

// Where the compression settings lie in the render settings (preferences bytes 56..69).
constexpr size_t kCodecTypeAt = 36, kCodecAt = 40, kDepthAt = 44, kQualityAt = 46;
constexpr float kFadeLevel = 0.25f;

uint32_t get_u32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void put_u32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = uint8_t(v >> (24 - 8 * k));
}

VideoFormatRecord prefs_video_format() { return render_settings_video_format(gPrefs.renderSettings); }
void set_prefs_video_format(const VideoFormatRecord& f) {
    write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, f);
}

// The movie's export range: the whole animation.
void whole_animation(const sfuncSystem* w) {
    VideoFormatRecord f = prefs_video_format();
    f.firstFrame = 0;
    f.endFrame = w->anim.frameCount;
    set_prefs_video_format(f);
}

// The range set at the last export, when the animation still holds it.
void kept_or_whole_animation(const sfuncSystem* w) {
    VideoFormatRecord f = prefs_video_format();
    keep_export_range(&f, w->anim.frameCount);
    set_prefs_video_format(f);
}

// Each frame shown reduced, with its "Rendering Frame n of N" in the
// progress band under it. The band opens as the first frame begins: the
// questions asked before it (the compression) are not hidden under it,
// and a first frame that takes minutes renders under its Cancel.
class MovieProgress : public ExportFeedback {
public:
    explicit MovieProgress(const VideoFormatRecord& f) : size_(progress_size(f.width, f.height)) {}
    // The export's movie record reports to this band, and its frames look
    // at it while they render.
    void watch(MovieRender* m);
    int show(const AccessPix* frame, const Rect&, const unsigned char* text) override {
        if (!open()) return 0;
        std::string line;
        mac_roman_to_utf8(text, &line);
        if (cairo_t* c = progress_->context(); c && frame && frame->base && frame->depth == 32) draw_reduced(frame, c);
        return look(export_progress_fraction(line), line);
    }
    // A frame begins: the band says which frame renders and takes the
    // events that came. 1 when the user asked to stop (the export, and a
    // batch too, stops).
    int frameBegins(int32_t frame, int32_t end) {
        if (!open()) return 0;
        return look(end > 0 ? std::clamp(double(frame) / end, 0.0, 1.0) : 0.0, export_frame_text(frame, end));
    }
    // Between two blocks of the frame: the band as it stands, its events taken.
    int stillAsked() { return progress_ ? look(done_, text_) : 0; }
    // A cancelled export's message comes once its progress has gone.
    void close() {
        progress_.reset();
        closed_ = true;
    }

private:
    bool open() {
        if (!progress_ && !closed_) progress_ = std::make_unique<ExportProgress>(size_.width, size_.height);
        return progress_ != nullptr;
    }
    // A press of Escape or on Cancel since the band showed (or a yes to
    // Quit's question) stops the export where it is.
    int look(double done, std::string text) {
        done_ = done;
        text_ = std::move(text);
        if (!progress_->show(done_, text_)) return 0;
        KV_StopRender();
        return 1;
    }
    // The frame at the progress size, one source pixel per pixel shown: the
    // progress costs little next to the frame's render.
    void draw_reduced(const AccessPix* frame, cairo_t* c) {
        const Rect r = progress_->pictureRect();
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (w < 1 || h < 1) return;
        if (!shown_) shown_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_surface_flush(shown_);
        auto* out = cairo_image_surface_get_data(shown_);
        const int stride = cairo_image_surface_get_stride(shown_);
        if (!out) return;
        for (int y = 0; y < h; ++y) {
            const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame->base) +
                                                               size_t(y) * frame->height / h * frame->rowBytes);
            auto* row = reinterpret_cast<uint32_t*>(out + size_t(y) * stride);
            for (int x = 0; x < w; ++x) row[x] = in[size_t(x) * frame->width / w] & 0xFFFFFFu;
        }
        cairo_surface_mark_dirty(shown_);
        cairo_set_source_surface(c, shown_, r.left, r.top);
        cairo_paint(c);
    }

    ProgressSize size_;
    std::unique_ptr<ExportProgress> progress_;
    bool closed_ = false;
    cairo_surface_t* shown_ = nullptr;
    double done_ = 0;
    std::string text_;

public:
    ~MovieProgress() override {
        if (shown_) cairo_surface_destroy(shown_);
    }
};

// The band of the export whose frame renders now.
MovieProgress* gFrameBand = nullptr;

// The frames' check, between blocks and at rows: the band, then Escape as
// every long render has it.
int movie_frame_check(renderjob* job, int row) {
    if (gFrameBand && gFrameBand->stillAsked()) return 1;
    return KVeventabort(job, row);
}

void MovieProgress::watch(MovieRender* m) {
    m->feedback = this;
    m->previewrect = export_progress_picture(size_.width, size_.height);
    m->frameCheck = movie_frame_check;
}

void alert_movie_failure() {
    const std::string& why = KV_last_error();
    alert_user_text("The movie could not be written." + (why.empty() ? std::string() : " " + why));
}

// What a cancelled movie or sequence (or batch of them) leaves, said from
// what its writers told: a batch's earlier movies stay whole, a sequence's
// frames written over older ones stay.
void alert_movie_cancelled(bool sequence, const ExportWritten* written) {
    static const ExportWritten none;
    alert_user_text(cancelled_export_message(sequence ? ExportKind::kPictureSequence : ExportKind::kMovie,
                                             written ? *written : none));
}

bool recent_file_there(const frefinfos& entry, std::string* path) {
    if (entry.state != kFileFound) return false;
    *path = frefinfos_path(&entry);
    std::error_code ec;
    return !path->empty() && std::filesystem::is_regular_file(*path, ec);
}

}  // namespace

void keep_export_range(VideoFormatRecord* f, int32_t frameCount) {
    const bool held = f->firstFrame >= 0 && f->firstFrame < f->endFrame && f->endFrame <= frameCount;
    if (held) return;
    f->firstFrame = 0;
    f->endFrame = frameCount;
}

double export_progress_fraction(const std::string& text) {
    const size_t frameAt = text.find("Frame "), ofAt = text.find(" of ");
    if (frameAt == std::string::npos || ofAt == std::string::npos || ofAt < frameAt) return 0.0;
    const double n = std::atof(text.c_str() + frameAt + 6), total = std::atof(text.c_str() + ofAt + 4);
    if (!(total > 0)) return 0.0;
    // Frame n is done when it is shown: frames count from 0.
    return std::clamp((n + 1) / total, 0.0, 1.0);
}

Rect movie_progress_window(int w, int h) {
    const ProgressSize p = progress_size(w, h);
    return export_progress_window(p.width, p.height);
}

int16_t movie_display_width(int16_t stdIndex) {
    switch (stdIndex) {
        case 7: return 640;
        case 9: return 768;
        case 10: return 864;
        case 11: return 1024;
        default: return 0;
    }
}

CompressionSettings prefs_compression_settings(const uint8_t* r) {
    CompressionSettings s;
    s.codecType = get_u32(r + kCodecTypeAt);
    s.codec = int32_t(get_u32(r + kCodecAt));
    s.depth = int16_t(uint16_t(r[kDepthAt] << 8 | r[kDepthAt + 1]));
    s.spatialQuality = int32_t(get_u32(r + kQualityAt));
    return s;
}

void set_prefs_compression_settings(uint8_t* r, const CompressionSettings& s) {
    put_u32(r + kCodecTypeAt, s.codecType);
    put_u32(r + kCodecAt, uint32_t(s.codec));
    r[kDepthAt] = uint8_t(uint16_t(s.depth) >> 8);
    r[kDepthAt + 1] = uint8_t(s.depth);
    put_u32(r + kQualityAt, uint32_t(s.spatialQuality));
}

void QT_AddMovieframe(MovieRender* m, int32_t frame) {
    if (!m) return;
    m->antialias = 1;
    // The audio master inputs follow the sound at the frame's time.
    const double rate = m->format ? m->format->frameRate : 0.0;
    if (m->world && rate > 0 && std::isfinite(rate)) KVAnim_readMasterInputs(m->world, frame / rate, false);
    auto* band = dynamic_cast<MovieProgress*>(m->feedback);
    if (band && band->frameBegins(frame, m->format ? m->format->endFrame : 0)) return;
    MovieProgress* const outer = std::exchange(gFrameBand, band);
    render_movie_frame(m, frame);
    gFrameBand = outer;
}

namespace {

// The set-up and rendering of one export: the records QZ_CreateMVR keeps
// pointers to live here for the export's length, with what it (or a batch)
// has written.
struct MovieRun {
    VideoFormatRecord format{};
    CompressionSettings compression{};
    ExportWritten written;
    MovieRender movie;

    void create(IB_MainDoc* doc) {
        format = prefs_video_format();
        compression = prefs_compression_settings(gPrefs.renderSettings);
        QZ_CreateMVR(&movie, &format, &compression, doc, nullptr);
        movie.written = &written;
    }
    // After the set-up dialog the settings are read again.
    void reread() {
        format = prefs_video_format();
        compression = prefs_compression_settings(gPrefs.renderSettings);
    }
    ~MovieRun() { set_prefs_compression_settings(gPrefs.renderSettings, compression); }
};

}  // namespace

long IB_MainDoc::MovieSetup(bool ask, MovieRender* m) {
    sfuncSystem* w = gKorvaneWorld;
    if (!w || !m) return 0;
    if (ask && gMovieExportSetup && gMovieExportSetup(w, gPrefs.renderSettings) != 1) return 0;
    const VideoFormatRecord f = prefs_video_format();
    if (m->format) *m->format = f;
    if (m->csettings) *m->csettings = prefs_compression_settings(gPrefs.renderSettings);
    // The movie's frame rate becomes the document's, a change a save keeps:
    // said here, where it is made, since the command's own watch is not kept
    // while the view renders, and a Quit during the export is asked before
    // the command ends.
    if (f.frameRate > 0 && std::isfinite(f.frameRate) && w->anim.frameRate != f.frameRate) {
        w->anim.frameRate = f.frameRate;
        MarkModified();
        KeepTitle();
    }
    auto* rt = static_cast<IBAUgraph*>(w->soundRuntime);
    if (f.outputKind > 0) {
        outFile.state = 0;
        m->soundproc = nullptr;
        return ask ? xGRAPHIC_FILE_PUT(&outFile, fourcc("list"), nullptr) : 1;
    }
    gIOdata.prompt = "Get Sound file..";
    if (rt && w->soundMode == 1) {
        rt->sourceMode = 1;
        rt->reRender.store(1);
        Korvane_SoundSetup(w, rt, rt->pitchNote);
        if (rt->privateWorld) Anim_Start(rt->privateWorld.get(), w->anim.mode, 2);
        KV_soundprepare(rt);
        QZ_MVRInstallSoundProc(m, OfflineAudioRender);
        m->soundruntime = rt;
    } else if (rt && rt->soundFileFlag) {
        rt->sourceMode = 2;
        QZ_MVRInstallSoundProc(m, OfflineAudioRender);
        m->soundruntime = rt;
    }
    KVAnim_StartMasterInputs(w, m);
    outFile.state = 0;
    return ask ? xGRAPHIC_FILE_PUT(&outFile, fourcc("MooV"), nullptr) : 1;
}

long IB_MainDoc::MakeMovie(MovieRender* m, frefinfos* target, renderjob* job) {
    sfuncSystem* w = gKorvaneWorld;
    if (!w || !m || !target || !m->format) return 0;
    std::memset(static_cast<void*>(job), 0, sizeof(renderjob) * kRenderJobs);
    busy = 1;
    const VideoFormatRecord f = *m->format;
    KV_clear_error();
    int result = 0;
    {
        // The frames set the world's time, view, palette and parameters: the
        // document has its own back however the export ends (finished,
        // stopped or failed), before anything is said or drawn.
        const AnimatedStateScope documentKept(w);
        SetUpRender(w, job, nullptr, nullptr, KVeventabort);
        const short mode = w->anim.mode;
        Anim_Start(w, mode, 2);
        m->world = w;
        m->animationMode = mode;
        if (f.outputKind > 0) {
            result = QZ_RenderMovieImages(m, target, f.width, f.height, QT_AddMovieframe, f.frameRate);
        } else {
            const int16_t displayWidth = movie_display_width(f.stdIndex);
            const Rect display{0, 0, f.height, displayWidth};
            m->displayrect = displayWidth > 0 ? &display : nullptr;
            result = QZ_RenderMovie(m, target, f.width, f.height, QT_AddMovieframe, f.frameRate);
            m->displayrect = nullptr;
        }
    }
    if (f.outputKind <= 0 && gDocumentHooks.remix) gDocumentHooks.remix(w);
    if (result == kMovieCancelled) {
        if (auto* progress = dynamic_cast<MovieProgress*>(m->feedback)) progress->close();
        alert_movie_cancelled(f.outputKind > 0, m->written);
    }
    else if (result != 0) alert_movie_failure();
    QZ_DisposeAccessPix(&jobPix);
    jobPix = AccessPix{};
    return 0;
}

namespace {

// The steps before an export's first frame: the movie named after the
// document (the chooser proposes its name with the movie's ending), the
// range (the one set before, or the whole animation), the set-up dialog
// and chooser, the window faded. False when the user cancelled.
bool set_up_export(IB_MainDoc* doc, sfuncSystem* w, MovieRun* run, bool whole) {
    doc->outFile = doc->file;
    if (whole) whole_animation(w);
    else kept_or_whole_animation(w);
    run->create(doc);
    KV_clear_error();
    if (doc->MovieSetup(true, &run->movie) == 0) {
        // A name that cannot be had is said; a cancel is not.
        if (!KV_last_error().empty()) alert_user_text(KV_last_error());
        return false;
    }
    run->reread();
    if (doc->items) doc->FadeUI(kFadeLevel);
    return true;
}

// A name the run took, checked again against files found to be read since:
// false, said, when it is one of them.
bool names_refuse_none(const RunNames& names, const frefinfos& target) {
    MadeName refused;
    PSTRING_2_HFS(target.name, &refused.name);
    refused.refusal = names.refusal(frefinfos_path(&target));
    if (refused.made()) return true;
    alert_user_text(made_name_message("The movie", refused));
    return false;
}

// Takes for the run the names the export of target writes (the movie, or
// each picture of a sequence) before any frame renders: false, said, when
// one is refused.
bool names_export(RunNames* names, const frefinfos& target, const VideoFormatRecord& f) {
    MadeName refused;
    if (f.outputKind > 0) {
        refused = take_picture_sequence_names(names, &target, export_first_frame(&f), f.endFrame, f.outputKind);
    } else {
        PSTRING_2_HFS(target.name, &refused.name);
        refused.refusal = names->take(frefinfos_path(&target));
    }
    if (refused.made()) return true;
    alert_user_text(made_name_message(f.outputKind > 0 ? "The picture" : "The movie", refused) + " Nothing was rendered.");
    return false;
}

}  // namespace

void IB_MainDoc::SaveMovie() {
    sfuncSystem* w = gKorvaneWorld;
    if (!w) return;
    MovieRun run;
    if (!set_up_export(this, w, &run, false)) return;
    RunNames names;
    run_reads_document(&names, frefinfos_path(&file), w);
    if (names_export(&names, outFile, run.format)) {
        MovieProgress progress(run.format);
        progress.watch(&run.movie);
        gAppInfos.abortWord.store(0);
        MakeMovie(&run.movie, &outFile, screenJob);
    }
    busy = 0;
    invalidate(portBounds);
    needsRender = 1;
    run_pending_file_command(this);
}

void IB_MainDoc::SaveBatchMovies() {
    sfuncSystem* w = gKorvaneWorld;
    gAppInfos.abortWord.store(0);
    if (!w || gAppInfos.recentCount <= 0) return;
    const std::vector<frefinfos> recent(gAppInfos.recent,
                                        gAppInfos.recent + std::clamp<int>(gAppInfos.recentCount, 0, kRecentFiles));
    std::string firstPath;
    if (!recent_file_there(recent[0], &firstPath)) return;
    // The batch replaces the document: its changes are asked about first.
    if (CheckSave() != 0) return;
    // Each document reads, until the batch ends, the inputs its first read
    // found (the first document's answers to its questions included), or
    // none: a movie the batch writes under the name of a missing input is
    // not taken for it, and the first document, read again at the end, is
    // as it was at the start.
    RunInputFiles inputs;
    if (DoOpenDirectST(FSRef{firstPath}, nullptr, false, 0) != 1) return;
    // Each document of the batch is exported whole.
    MovieRun run;
    if (!set_up_export(this, w, &run, true)) return;
    // Every movie in the container chosen for the first.
    std::string firstName;
    PSTRING_2_HFS(outFile.name, &firstName);
    std::string ending = firstName.substr(firstName.rfind('.') == std::string::npos ? firstName.size()
                                                                                      : firstName.rfind('.') + 1);
    for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
    const char* container = ending == "mp4" || ending == "m4v" ? ending.c_str() : "mov";
    // Every movie goes to the folder chosen for the first, named after its
    // document: each name is made before anything renders (a sequence's
    // pictures once its document, which sets its length, is read), and none
    // is a document of the batch, what any of their renders reads (a movie
    // made for one must not replace what a later one reads) or another file
    // of the batch.
    RunNames names;
    std::vector<frefinfos> targets(recent.size());
    std::vector<std::string> documents;
    for (const frefinfos& entry : recent)
        if (std::string path; recent_file_there(entry, &path)) documents.push_back(path);
    const bool gathered = GatherBatchReads(&names, documents);
    const bool sequences = run.format.outputKind > 0;
    if (!gathered) alert_movie_cancelled(sequences, &run.written);
    // The first as it was read, answers to its questions included.
    run_reads_render_inputs(&names, w);
    bool named = gathered && names_export(&names, outFile, run.format);
    for (size_t k = 1; named && k < recent.size(); ++k) {
        std::string path, name;
        if (!recent_file_there(recent[k], &path)) continue;
        PSTRING_2_HFS(recent[k].name, &name);
        NameParts parts{.dropEnding = true, .ending = sequences ? "" : container};
        const MadeName made = sequences ? make_name(name, parts) : names.make(outFile.parent.path, name, parts);
        named = made.made();
        if (!named) alert_user_text(made_name_message("The movie", made) + " Nothing was rendered.");
        targets[k] = outFile;
        HFS_2_PSTRING(made.name, targets[k].name);
    }
    // The documents of the batch are read asking nothing; what their reads
    // left out is listed once the batch has ended.
    std::string leftOut;
    if (named) {
        MovieProgress progress(run.format);
        progress.watch(&run.movie);
        MakeMovie(&run.movie, &outFile, screenJob);
        for (size_t k = 1; k < recent.size() && gAppInfos.abortWord.load() == 0; ++k) {
            std::string path, line;
            if (!recent_file_there(recent[k], &path)) continue;
            const int read = ReadForBatch(path, &line);
            if (!line.empty()) leftOut += (leftOut.empty() ? "" : "\n") + line;
            if (read != 1) continue;
            outFile = targets[k];
            whole_animation(w);
            // The compression chosen for the first movie serves the batch:
            // the set-up takes its settings from the preferences.
            set_prefs_compression_settings(gPrefs.renderSettings, run.compression);
            MovieSetup(false, &run.movie);
            run.reread();
            // Nor over what this document's render reads now (what the
            // gathering found it reads, checked again as the render reads it).
            run_reads_render_inputs(&names, w, std::filesystem::path(path).filename().string());
            if (sequences ? !names_export(&names, outFile, run.format) : !names_refuse_none(names, outFile)) continue;
            MakeMovie(&run.movie, &outFile, screenJob);
        }
        run.movie.feedback = nullptr;
        run.movie.frameCheck = nullptr;
    }
    busy = 0;
    invalidate(portBounds);
    DoOpenDirectST(FSRef{firstPath}, nullptr, false, 0);
    if (!leftOut.empty()) alert_user_text(leftOut);
    run_pending_file_command(this);
}
