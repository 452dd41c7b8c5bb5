// Save Picture and batch pictures, with their progress and Cancel. A
// cancelled picture writes nothing (the render entry point keeps an older
// file as it was); a cancelled series stops there and removes the pictures
// it had made, and a per-keyframe series leaves the world showing what it
// showed before.
#include "editor/doc_pictures.h"

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "colour/picture_files.h"
#include "colour/pixel_buffer.h"
#include "editor/animated_state.h"
#include "editor/batch_reads.h"
#include "editor/document_window.h"
#include "editor/editor_prefs.h"
#include "engine/animation/animation_time.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "media/export_written.h"
#include "media/render_reads.h"
#include "platform/app_infos.h"
#include "platform/derived_names.h"
#include "platform/error_report.h"
#include "platform/file_access.h"
#include "platform/file_dialog.h"
#include "platform/file_names.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/sys_beep.h"
#include "treefiles/run_input_files.h"
#include "ui/toolkit/export_progress.h"

int (*gSavePictureSetup)(sfuncSystem* world, uint8_t* renderSettings) = nullptr;

namespace {

// Where the picture settings lie in the render settings (preferences bytes 72..76, 188).
constexpr size_t kFormatAt = 52, kWidthAt = 54, kHeightAt = 56, kPerKeyAt = 168;
constexpr float kFadeLevel = 0.25f;

int16_t get_i16(const uint8_t* p) { return int16_t(uint16_t(p[0] << 8 | p[1])); }
void put_i16(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v) >> 8);
    p[1] = uint8_t(v);
}

void alert_text(const std::string& text) { alert_user_text(text); }

std::string file_name_of(const frefinfos& f) {
    std::string name;
    PSTRING_2_HFS(f.name, &name);
    return name;
}

// The picture growing while it renders, with its row count in the
// progress band and a Cancel button.
class PictureProgress {
public:
    PictureProgress(int w, int h) : progress_(progress_size(w, h).width, progress_size(w, h).height) {
        target_.context = progress_.context();
    }
    RenderTarget* target() { return target_.context ? &target_ : nullptr; }
    Rect destination() const { return progress_.pictureRect(); }
    // "Picture 2 of 5: " before the rows of a series.
    void setSeries(int index, int count) {
        series_ = count > 1 ? "Picture " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " : "";
    }
    // The band full while the file is written; true when the user asked to stop.
    bool writing(const std::string& name) { return show(1.0, series_ + "Writing \"" + visible_name(name) + "\""); }
    // True when the user asked to stop.
    bool rowDone(int row, int rows) {
        row = std::clamp(row, 0, std::max(rows, 0));
        const double done = rows > 0 ? double(row) / rows : 0.0;
        return show(done, series_ + "Rendering Row " + std::to_string(row) + " of " + std::to_string(rows));
    }
    // The band as it stands, looked at between two blocks: a row of a
    // document whose work multiplies takes seconds, and Cancel must not
    // wait for it.
    bool stillAsked() { return progress_.show(done_, text_); }

private:
    ExportProgress progress_;
    RenderTarget target_{};
    std::string series_;
    double done_ = 0;
    std::string text_;

    bool show(double done, const std::string& text) {
        done_ = done, text_ = text;
        return progress_.show(done, text);
    }
};

PictureProgress* gPictureProgress = nullptr;

// The render's abort check, between two blocks as well as at the rows: the
// band brought up to the row, which takes the events that came and sees a
// Cancel, then Escape as every long render has it.
int picture_progress_check(renderjob* job, int row) {
    const bool band = gPictureProgress && job && job->picture;
    const bool cancel = band && (row == kCheckBetweenBlocks ? gPictureProgress->stillAsked()
                                                            : row >= 0 && gPictureProgress->rowDone(row, job->picture->height));
    if (KVeventabort(job, row)) return 1;
    if (!cancel) return 0;
    KV_StopRender();
    return 1;
}

// A series' pictures take the format of a picture ending typed for it
// (not for height maps), else the settings' format.
OSType series_picture_type(const frefinfos& list, short format) {
    std::string name;
    PSTRING_2_HFS(list.name, &name);
    const OSType typed = file_type_of_name(name);
    return is_picture_type(typed) && !is_height_map_format(format) ? typed : picture_format_type(format);
}

}  // namespace

ProgressSize progress_size(int w, int h) {
    const int d = w > 8192 ? 16 : w > 3072 ? 8 : w > 1536 ? 4 : w > 768 ? 2 : 1;
    return ProgressSize{w / d, h / d};
}

Rect progress_popup_rect(int w, int h) {
    const ProgressSize p = progress_size(w, h);
    return export_progress_window(p.width, p.height);
}

PictureSettings picture_settings(const uint8_t* r) {
    return PictureSettings{get_i16(r + kFormatAt), get_i16(r + kWidthAt), get_i16(r + kHeightAt),
                           get_i16(r + kPerKeyAt)};
}

void set_picture_settings(uint8_t* r, const PictureSettings& s) {
    put_i16(r + kFormatAt, s.format);
    put_i16(r + kWidthAt, s.width);
    put_i16(r + kHeightAt, s.height);
    put_i16(r + kPerKeyAt, s.perKeyframe);
}

namespace {

// The steps every picture command shares: the set-up dialog, then the
// rendering with its pop-up, the job ready for the pictures.
struct PictureRun {
    PictureRun(IB_MainDoc* d, sfuncSystem* w) : doc(d), world(w) {}
    IB_MainDoc* doc;
    sfuncSystem* world;
    PictureSettings settings{};
    std::unique_ptr<PictureProgress> popUp;
    // Every picture it wrote, made or written over a file of its name: a
    // cancel removes those it made.
    ExportWritten written;
    bool cancelled = false;
    // What the run reads and the names it gave: no picture goes over either.
    RunNames names;

    bool setUp() {
        if (gSavePictureSetup && gSavePictureSetup(world, gPrefs.renderSettings) != 1) return false;
        settings = picture_settings(gPrefs.renderSettings);
        return true;
    }
    // Before any render: a size the format cannot hold is said at once.
    bool sizeFits(OSType type, const frefinfos& file) const {
        const std::string why =
            picture_size_refusal(type, is_height_map_format(settings.format), settings.width, settings.height);
        if (why.empty()) return true;
        std::string name;
        PSTRING_2_HFS(file.name, &name);
        alert_text("The picture \"" + visible_name(name) + "\" could not be written: " + why + ".");
        return false;
    }
    // The picture named `from` with the parts, in from's folder: false (said,
    // nothing rendered) when the name is refused.
    bool names_picture(const frefinfos& from, const NameParts& parts, OSType type, frefinfos* picture) {
        std::string name;
        PSTRING_2_HFS(from.name, &name);
        const MadeName made = names.make(from.parent.path, name, parts);
        if (!made.made()) {
            alert_text(made_name_message("The picture", made) + " Nothing was rendered.");
            return false;
        }
        *picture = from;
        HFS_2_PSTRING(made.name, picture->name);
        picture->type = type;
        picture->state = 0;
        return true;
    }
    // Fade, pop-up and the job of the settings' size; false when the
    // picture buffer cannot be had (said by the render set-up).
    bool start() {
        if (doc->items) doc->FadeUI(kFadeLevel);
        // Events are fetched while the pictures render: the window takes no
        // command meanwhile.
        doc->busy = 1;
        popUp = std::make_unique<PictureProgress>(settings.width, settings.height);
        gPictureProgress = popUp.get();
        gAppInfos.abortWord.store(0);
        std::memset(static_cast<void*>(doc->screenJob), 0, sizeof doc->screenJob);
        const bool heights = is_height_map_format(settings.format);
        const Rect d = popUp->destination();
        const int ready =
            heights ? Korvane_SetUpHMRender(popUp->target(), doc->screenJob, world, d, settings.width,
                                            settings.height, &doc->jobPix)
                    : Korvane_SetUpQuartzRender(popUp->target(), doc->screenJob, world, d, settings.width,
                                                settings.height, &doc->jobPix);
        if (!ready || !doc->jobPix.base) return false;
        doc->screenJob[0].abortCheck = picture_progress_check;
        // Cancel answers at once, whatever one row of the document costs,
        // or one block: a stopped picture is never written.
        doc->screenJob[0].blockChecks = true;
        doc->screenJob[0].stopWithinBlocks = true;
        return true;
    }
    // Renders and writes one picture: true unless the user stopped it.
    bool write(const frefinfos& file) {
        KV_clear_error();
        bool wrote = false;
        const std::string path = frefinfos_path(&file);
        std::error_code ec;
        const bool existed = std::filesystem::exists(path, ec);
        // The render, then a last look at the band (a Cancel clicked as the
        // last rows finished still counts), then the file: only a whole
        // picture replaces one that may be there.
        const int result = KV_MultiProcRender(doc->screenJob, 1);
        if (result == kRenderFinished && popUp) {
            std::string name;
            PSTRING_2_HFS(file.name, &name);
            if (popUp->writing(name)) KV_StopRender();
        }
        if (result == kRenderFinished && gAppInfos.abortWord.load() == 0)
            wrote = Korvane_WritePicture(&file, doc->screenJob[0].picture, world);
        if (wrote) written.placed(path, existed);
        if (gAppInfos.abortWord.load() != 0) {
            cancel();
            return false;
        }
        if (!wrote && result == kRenderFinished) {
            std::string name;
            PSTRING_2_HFS(file.name, &name);
            const std::string& why = KV_last_error();
            alert_text("The picture \"" + visible_name(name) + "\" could not be written." + (why.empty() ? "" : " " + why));
        }
        return true;
    }
    // The pictures the run leaves written: all it wrote, less those a
    // cancel removed.
    std::vector<std::string> left() const { return written.staying(); }
    // A cancelled run leaves none of the pictures it made (files that were
    // there before stay) and says so once the progress is gone.
    void cancel() {
        cancelled = true;
        for (const std::string& p : written.made()) {
            std::error_code ec;
            if (std::filesystem::remove(p, ec)) written.removed(p);
        }
    }
    ~PictureRun() {
        if (gPictureProgress == popUp.get()) gPictureProgress = nullptr;
        QZ_DisposeAccessPix(&doc->jobPix);
        doc->jobPix = AccessPix{};
        popUp.reset();
        doc->busy = 0;
        doc->invalidate(doc->portBounds);
        if (cancelled) alert_text(cancelled_export_message(ExportKind::kPicture, written));
    }
};

// What a batch of pictures did, told once its band has gone (made before
// the run, it ends after it): the help line names the pictures written and
// the document the window holds now, and the program's alert lists the
// documents whose read left something out (a moved input, which took the
// default picture with no question standing over the batch; a file that
// could not be read).
struct BatchReport {
    explicit BatchReport(IB_MainDoc* d) : doc(d) {}
    BatchReport(const BatchReport&) = delete;
    BatchReport& operator=(const BatchReport&) = delete;
    IB_MainDoc* doc;
    bool begun = false, cancelled = false;
    std::vector<std::string> pictures;  // the pictures the batch leaves
    std::string leftOut;                // a line a document

    void read(const std::string& line) {
        if (!line.empty()) leftOut += (leftOut.empty() ? "" : "\n") + line;
    }
    ~BatchReport() {
        if (!begun) return;
        std::string names;
        for (const std::string& p : pictures)
            names += (names.empty() ? "" : ", ") + visible_name(std::filesystem::path(p).filename().string());
        std::string held;
        PSTRING_2_HFS(doc->file.name, &held);
        const std::string line = std::string(cancelled ? "Batch Save Picture was cancelled: " : "Batch Save Picture: ") +
                                 (names.empty() ? "no picture written" : names + " written") + "; the window holds " +
                                 visible_name(held) + ".";
        unsigned char text[256];
        utf8_to_mac_roman(line, text);
        doc->ShowMessage(text);
        // Now, not once the window is idle: the view of the document held
        // may take minutes to render.
        if (!leftOut.empty()) alert_text(leftOut);
    }
};

}  // namespace

void IB_MainDoc::SaveStill() {
    sfuncSystem* w = gKorvaneWorld;
    std::memset(static_cast<void*>(screenJob), 0, sizeof screenJob);
    if (!w || file.name[0] == 0) return;
    outFile = file;
    PictureRun run(this, w);
    if (!run.setUp()) return;
    const short format = run.settings.format;
    const bool perKey = run.settings.perKeyframe != 0 && w->anim.keyCount > 0;
    // The chooser makes its proposal of the document's own name, in its folder.
    outFile.state = 0;
    KV_clear_error();
    if (!xGRAPHIC_FILE_PUT(&outFile, perKey ? fourcc("list") : picture_format_type(format), nullptr)) {
        // A name that cannot be had is said; a cancel is not.
        if (!KV_last_error().empty()) alert_text(KV_last_error());
        return;
    }
    // The format written is the one chosen, or the one a typed ending picked.
    const OSType type = perKey ? series_picture_type(outFile, format) : outFile.type;
    if (!run.sizeFits(type, outFile)) return;
    // Every picture is named before any renders; none goes over the
    // document or what its render reads.
    run_reads_document(&run.names, frefinfos_path(&file), w);
    std::vector<frefinfos> pictures;
    if (!perKey) {
        pictures.push_back(outFile);
        if (!run.names_picture(outFile, NameParts{}, type, &pictures[0])) return;
    } else {
        // One picture per keyframe, named after the chosen name: "shot1.png" ...
        NameParts parts{.dropEnding = true, .ending = picture_type_ending(type)};
        for (short k = 0; k < w->anim.keyCount; ++k) {
            parts.number = k + 1;
            pictures.emplace_back();
            if (run.names_picture(outFile, parts, type, &pictures.back())) continue;
            // Nothing was made: the list's own folder goes when it is empty.
            std::error_code ec;
            const std::filesystem::path folder = outFile.parent.path;
            if (folder.filename().string().ends_with('#') && std::filesystem::is_empty(folder, ec))
                std::filesystem::remove(folder, ec);
            return;
        }
    }
    if (!run.start()) return;
    if (!perKey) {
        run.write(pictures[0]);
        return;
    }
    const AnimatedState before = keep_animated_state(w);
    for (short k = 0; k < w->anim.keyCount; ++k) {
        Anim_selectKey(w, k, 2);
        findRenderMetrics(screenJob, 1);
        outFile = pictures[size_t(k)];
        run.popUp->setSeries(k, w->anim.keyCount);
        if (!run.write(outFile)) break;
    }
    restore_animated_state(w, before);
}

void IB_MainDoc::BatchSaveStill() {
    sfuncSystem* w = gKorvaneWorld;
    std::memset(static_cast<void*>(screenJob), 0, sizeof screenJob);
    if (!w || file.name[0] == 0) return;
    // The batch replaces the document: its changes are asked about first.
    if (CheckSave() != 0) return;
    BatchReport report(this);
    PictureRun run(this, w);
    if (!run.setUp()) return;
    if (is_height_map_format(run.settings.format)) {
        SysBeep(1);
        return;
    }
    // Every picture goes beside its document, named after it, in the
    // format of the settings: the set-up dialog asks all the batch uses.
    const OSType type = picture_format_type(run.settings.format);
    const std::vector<frefinfos> recent(gAppInfos.recent, gAppInfos.recent + std::clamp<int>(gAppInfos.recentCount, 0, kRecentFiles));
    std::vector<bool> there(recent.size());
    std::vector<std::string> documents;
    for (size_t k = 0; k < recent.size(); ++k) {
        const std::string path = frefinfos_path(&recent[k]);
        std::error_code ec;
        there[k] = recent[k].state == kFileFound && !path.empty() && std::filesystem::is_regular_file(path, ec);
        if (there[k]) documents.push_back(path);
    }
    // Every name is made before anything renders, and none is a document of
    // the batch, a file any of them reads or another picture of it: a
    // picture written for one document must not replace what a later one
    // reads. What the gathering finds each document reads, or finds
    // missing, is what the document reads for its picture: a picture the
    // batch writes under the name of a missing input is not taken for it,
    // the document renders as it did alone and is listed as missing its
    // input. Refusing the name instead would stop the whole batch over a
    // file that is not there.
    RunInputFiles inputs;
    if (!GatherBatchReads(&run.names, documents)) {
        run.cancel();
        return;
    }
    std::vector<frefinfos> pictures(recent.size());
    for (size_t k = 0; k < recent.size(); ++k)
        if (there[k] && !run.names_picture(recent[k], NameParts{.dropEnding = true, .ending = picture_type_ending(type)},
                                           type, &pictures[k]))
            return;
    if (const auto first = std::find(there.begin(), there.end(), true);
        first != there.end() && !run.sizeFits(type, pictures[size_t(first - there.begin())]))
        return;
    if (!run.start()) return;
    report.begun = true;
    bool opened = false;
    for (size_t k = 0; k < recent.size(); ++k) {
        run.popUp->setSeries(int(k), int(recent.size()));
        if (!there[k]) continue;
        std::string leftOut;
        const int read = ReadForBatch(frefinfos_path(&recent[k]), &leftOut);
        report.read(leftOut);
        if (read != 1) continue;
        opened = true;
        // Nor over what this document's render reads now (what the
        // gathering found it reads, checked again as the render reads it).
        run_reads_render_inputs(&run.names, w, file_name_of(recent[k]));
        outFile = pictures[k];
        if (const std::string why = run.names.refusal(frefinfos_path(&outFile)); !why.empty()) {
            // Listed with what the reads left out once the batch has ended:
            // nothing stands over the batch meanwhile.
            report.read(made_name_message("The picture", MadeName{file_name_of(outFile), why}));
            continue;
        }
        findRenderMetrics(screenJob, 1);
        if (!run.write(outFile)) break;
    }
    // A cancelled run removes the pictures it made; those it replaced stay.
    report.cancelled = run.cancelled;
    report.pictures = run.left();
    if (opened) {
        // The last document read stays open: the window shows it.
        UpdateUiset(8);
        needsRender = 1;
    }
}
