// The document window's playing commands: the full-screen render and
// animation, playing the animation in the window, and the sound of a sound
// tree, played beside its animation or written to a file; and what reading
// a document and changing it ask of the audio graph.
#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>

#include "editor/analog_commands.h"
#include "editor/doc_files.h"
#include "editor/document_hooks.h"
#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/editor_prefs.h"
#include "editor/window_input.h"
#include "engine/animation/animation_time.h"
#include "engine/core/family_shape.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_settings.h"
#include "media/export_written.h"
#include "media/movie_export.h"
#include "media/render_reads.h"
#include "media/sound_file_writing.h"
#include "media/sound_runtime.h"
#include "media/tree_sound.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/export_progress.h"
#include "ui/toolkit/item_container.h"

namespace {

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }
// The animation in the window during the movie preview.
constexpr int32_t kMoviePreviewCommand = 1175;
// The side of the square the movie preview plays in.
constexpr int kMoviePreviewSide = 256;
// SetSoundEfileExtension's kinds.
constexpr short kMonoSound = 0, kStereoSound = 2;

IBAUgraph* sound_runtime(sfuncSystem* w) { return w ? static_cast<IBAUgraph*>(w->soundRuntime) : nullptr; }

// The sound file's progress: seconds written of the sound's length, in the
// band every export shows, opened with the first block (after the chooser).
class SoundProgress : public ExportFeedback {
public:
    explicit SoundProgress(const IBAUgraph* rt) : rt_(rt) {}
    int show(const AccessPix*, const Rect&, const unsigned char*) override {
        if (!progress_) progress_ = std::make_unique<ExportProgress>(0, 0);
        const double rate = gAppInfos.sampleRate > 0 ? gAppInfos.sampleRate : 44100.0;
        const double done = double(rt_->renderPosition.load()), total = double(rt_->endSample.load());
        char text[96];
        std::snprintf(text, sizeof text, "Rendering Audio: %.1f s of %.1f s", done / rate, total / rate);
        const int answer = progress_->show(total > 0 ? done / total : 0.0, text) ? 1 : 0;
        cancelled_ = export_stopped(answer);
        return answer;
    }
    bool cancelled() const { return cancelled_; }
    void close() { progress_.reset(); }

private:
    const IBAUgraph* rt_;
    std::unique_ptr<ExportProgress> progress_;
    bool cancelled_ = false;
};

}  // namespace

long IB_MainDoc::DoPlaybackCommand(int32_t command) {
    sfuncSystem* w = gKorvaneWorld;
    const bool option = gAppInfos.optionKey != 0;
    const bool soundTree = w && w->soundMode == 1;
    if (command == 'v' || command == cmd("rndS")) {
        if (option) ScreenAnimPlay();
        else ScreenRender();
        return 0;
    }
    if (command == 'a' || command == cmd("flpl")) {
        ScreenAnimPlay();
        return 0;
    }
    if ((command == 'x' || command == cmd("rndM")) && option && soundTree) {
        Play_Sound(w->anim.mode, 2, true);
        return 0;
    }
    // Option with Save Picture or Export Movie does this too, but window
    // managers take most Alt-clicks: the menu has it with its own key.
    if (command == cmd("sndF")) {
        if (soundTree) Play_Sound(w->anim.mode, 2, true);
        else SysBeep(1);
        return 0;
    }
    if (command == 'h' || command == kMoviePreviewCommand) {
        MoviePreview();
        return 0;
    }
    const bool keys = command == cmd("kply");
    if (!keys && command != cmd("rply")) return kEventNotHandled;
    if (keys && option) return DoDocCommand(kMoviePreviewCommand, nullptr);
    if (!w) return 0;
    w->anim.mode = keys ? 1 : 0;
    if (soundTree) Play_Sound(w->anim.mode, 0, false);
    else DoAnalogCommand(command);
    if (items && keys) {
        items->SetuitemEntries(kItemPalette, int16_t(w->tables.palette.count));
        items->Invaluitem(kItemPalette);
    }
    if (items && !keys) items->Invaluitem(kItemRandomPathTime);
    needsRender = 1;
    if (items) items->Invaluitem(kItemRenderView);
    return 0;
}

void IB_MainDoc::MoviePreview() {
    sfuncSystem* w = gKorvaneWorld;
    if (!w || busy) return;
    DChangeCursor(0);
    openContext();
    if (ctx) {
        cairo_set_source_rgb(ctx, 0, 0, 0);
        cairo_rectangle(ctx, viewRect.left, viewRect.top, viewRect.right - viewRect.left, viewRect.bottom - viewRect.top);
        cairo_fill(ctx);
        flush();
    }
    WindowInput in(this);
    Point p;
    while (in.button(&p)) in.idle();
    const Rect square = centred_rect(viewRect, kMoviePreviewSide, kMoviePreviewSide);
    const VideoFormatRecord format = render_settings_video_format(gPrefs.renderSettings);
    RenderTarget target{ctx};
    Korvane_previewMovieIO(&target, w, w->anim.mode, square, 0, w->anim.frameCount, &format);
    needsRender = 1;
    if (items) items->Invaluitem(kItemRenderView);
}

void IB_MainDoc::Play_Sound(short playMode, short action, bool askFile) {
    sfuncSystem* w = gKorvaneWorld;
    IBAUgraph* rt = sound_runtime(w);
    if (!rt) {
        SysBeep(1);
        return;
    }
    rt->sourceMode = 1;
    Korvane_SoundSetup(w, rt, prefs_sound_settings().pitch);
    sfuncSystem* own = rt->privateWorld.get();
    if (own) Anim_Start(own, playMode, 1);
    KV_soundprepare(rt);
    if (action == 2) {
        // Mono or stereo by what the tree's output gives.
        const bool master = own && own->masterIndex >= 0 && own->masterIndex < kMaxNodes;
        const int outputs = master ? family_output_count(own->nodes[own->masterIndex].type) : 1;
        rt->reRender.store(1);
        rt->soundFileFlag = 0;
        rt->outputInfos.file = file;
        rt->outputInfos.madeOf = file.name[0] && !file.parent.path.empty() ? frefinfos_path(&file) : std::string();
        SetSoundEfileExtension(&rt->outputInfos, outputs > 1 ? kStereoSound : kMonoSound);
        KV_clear_error();
        KV_take_warnings();  // what earlier work left is not this file's
        // A cancelled file says what it leaves, as every export does; a
        // failure says what stopped the file; a chooser closed without a
        // name says nothing. A file saved with something to tell (a side
        // file that could not follow it) tells it.
        SoundProgress progress(rt);
        ExportWritten written;
        const int placed = rt->MixToFile(0.0, nullptr, askFile, &progress, &written);
        progress.close();
        if (placed) {
            alert_warnings();
            return;
        }
        if (progress.cancelled()) alert_user_text(cancelled_export_message(ExportKind::kSound, written));
        else if (!KV_last_error().empty()) alert_failure("The sound could not be exported.");
        return;
    }
    WindowInput in(this);
    wait_release(in);
    const double rate = gAppInfos.sampleRate;
    rt->StartPlay(0, rate > 0 ? rt->length / (rate * 0.001) : 0);
    DoAnalogCommand(cmd("sndG"));
    rt->StopPlay();
}

int load_document_sound(sfuncSystem* w, const FSRef* document) {
    IBAUgraph* rt = sound_runtime(w);
    if (!rt || !document) return 0;
    // The sound file is looked for by its name beside the document.
    std::string name;
    PSTRING_2_HFS(prefs_sound_settings().name, &name);
    if (name.empty()) return 0;
    const size_t slash = document->path.find_last_of('/');
    const FSRef folder{slash == std::string::npos ? std::string(".") : document->path.substr(0, slash)};
    FSRef soundFile{document_sound_path(document->path, name)};
    // A file skipped (not beside the document, not a plain file, a rate no
    // sound file has) leaves the reason as the latest message: the window
    // tells it once the document has opened.
    return Korvane_SoundLoad(rt, &soundFile, &folder, animation_seconds(w->anim));
}

void install_document_sound() {
    gDocumentSoundHooks.load = load_document_sound;
    gDocumentSoundHooks.clearBuffers = [](sfuncSystem* w) {
        if (IBAUgraph* rt = sound_runtime(w)) rt->clearbuffers();
    };
    gDocumentHooks.remix = [](sfuncSystem* w) {
        if (IBAUgraph* rt = sound_runtime(w)) rt->reRender.store(1);
    };
}
