#include "browser/browser_world.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "colour/picture_read_watch.h"
#include "colour/pixel_buffer.h"
#include "engine/core/pm_input_services.h"
#include "engine/core/world.h"
#include "engine/core/world_init.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"
#include "platform/regular_file.h"
#include "treefiles/document_file.h"

namespace fs = std::filesystem;

namespace browser {

namespace {

// The flag the calling thread's render watches (render abort checks take no data).
thread_local const std::atomic<bool>* tCancel = nullptr;

int cancel_check(renderjob*, int) {
    if (tCancel && tCancel->load(std::memory_order_relaxed)) {
        gAppInfos.abortWord.store(1);
        return 1;
    }
    return 0;
}

const char kUnreadable[] = "This file cannot be read as a Korvane document.";

}  // namespace

Picture::Picture(Picture&& other) noexcept : pix(std::exchange(other.pix, AccessPix{})) {}

Picture& Picture::operator=(Picture&& other) noexcept {
    if (this != &other) {
        if (pix.base) QZ_DisposeAccessPix(&pix);
        pix = std::exchange(other.pix, AccessPix{});
    }
    return *this;
}

Picture::~Picture() {
    if (pix.base) QZ_DisposeAccessPix(&pix);
}

void Korvane_kill(sfuncSystem* world) {
    arb_Clear(world, 1, 1);
    for (PMinput& input : world->inputs) {
        clear_PMinput(&input);
        Korvane_UseXInput(&input, &world->defaultPicture, nullptr);
    }
}

std::unique_ptr<sfuncSystem> make_second_world(sfuncSystem* from) {
    auto world = std::make_unique<sfuncSystem>();
    if (!arb_Copy(from, world.get())) return nullptr;
    // The copy covers the tree and the tables; the settings kept after them
    // are the program's too: without its samples per call a render of the
    // copy evaluates nothing and every thumbnail came out one flat colour.
    world->samplesPerCall = from->samplesPerCall;
    world->programFlag = from->programFlag;
    world->geoColourCount = from->geoColourCount;
    std::copy(std::begin(from->geoColours), std::end(from->geoColours), std::begin(world->geoColours));
    // The copy's pictures are borrowed from `from`; the default one stays valid for the program's life.
    Korvane_kill(world.get());
    return world;
}

bool read_document(sfuncSystem* world, const std::string& path, soundsettings* sound, std::string* reason) {
    Korvane_kill(world);
    KV_clear_error();
    const FSRef document{fs::absolute(path).string()};
    const int read = arb_READ(world, &document, 1, 1, sound);
    // What a reader repaired is for the editor to tell; a thumbnail shows it as it is.
    KV_take_warnings();
    if (read == 1) return true;
    if (reason) *reason = KV_last_error().empty() ? kUnreadable : KV_last_error();
    return false;
}

bool read_and_render(sfuncSystem* world, const std::string& path, int width, int height, RenderKind kind,
                     soundsettings* sound, const std::atomic<bool>* cancel, Picture* out, std::string* reason,
                     Failure* failure) {
    std::string why;
    const Failure f = [&] {
        {
            // Quitting or a new page stops the document's picture reads too.
            const PictureReadStopScope stopReads(cancel);
            // A read stopped by them says nothing of the document's format.
            if (!read_document(world, path, sound, &why))
                return cancel && cancel->load() ? Failure::kStopped : Failure::kUnreadable;
        }
        const int scale = kind == RenderKind::kPreview ? 2 : 1;
        const int w = width * scale, h = height * scale;
        Picture picture;
        renderjob jobs[kRenderJobs] = {};
        KV_clear_error();
        if (w < 1 || h < 1 ||
            !Korvane_SetUpQuartzRender(nullptr, jobs, world, Rect{0, 0, int16_t(h), int16_t(w)}, w, h, &picture.pix)) {
            why = "There is not enough memory for the picture.";
            return Failure::kNotRendered;
        }
        jobs[0].abortCheck = cancel_check;
        // Quitting, a new page or a new selection stops the render between blocks.
        jobs[0].blockChecks = true;
        const bool thumbnail = kind == RenderKind::kThumbnail;
        // The thumbnail's work seconds over the bands this picture renders
        // in: one for a picture too narrow to split.
        KV_SetRenderDeadline(&jobs[0], thumbnail ? thumbnail_seconds(KV_RenderBandsFor(w)) : kRenderSeconds);
        tCancel = cancel;
        const int result = KV_MultiProcRender(jobs, kind == RenderKind::kPreview ? 1 : 0);
        tCancel = nullptr;
        if (result == kRenderFinished) {
            *out = std::move(picture);
            return Failure::kNone;
        }
        if (cancel && cancel->load()) return Failure::kStopped;
        why = KV_last_error();
        // Another render held the core: a wait, not a fault of the document.
        if (result == kRenderRefused && KV_RenderRefusedBusy()) return Failure::kCoreBusy;
        if (result == kRenderDeadlinePassed) {
            if (thumbnail) why = kTooSlowToPreview;
            return Failure::kTooSlow;
        }
        if (why.empty()) why = "The picture could not be rendered.";
        return Failure::kNotRendered;
    }();
    if (reason) *reason = why;
    if (failure) *failure = f;
    return f == Failure::kNone;
}

std::string failure_label(Failure failure) {
    switch (failure) {
    case Failure::kUnreadable: return "Format too old";
    case Failure::kTooSlow: return kTooSlowToPreview;
    case Failure::kNotRendered: return "Not rendered";
    case Failure::kNone:
    case Failure::kCoreBusy:
    case Failure::kStopped: break;
    }
    return {};
}

double thumbnail_seconds(int bands) { return kThumbnailWorkSeconds / std::max(1, bands); }

int document_version(const std::string& path) {
    std::vector<uint8_t> head;
    if (!read_regular_file(path, 2, &head, true) || head.size() < 2) return 0;
    return int16_t(head[0] << 8 | head[1]);
}

bool rewrite_document(sfuncSystem* world, const std::string& path, const soundsettings& sound) {
    const fs::path p = fs::absolute(path);
    frefinfos file{};
    // A name Mac Roman cannot hold would be written under another name: such documents are left as they are.
    if (!HFS_2_PSTRING(p.filename().string(), file.name)) return false;
    file.parent = FSRef{p.parent_path().string()};
    file.type = kDocumentType;
    soundsettings settings = sound;
    return arb_WRITE(world, &file, &settings) == 1;
}

}  // namespace browser
