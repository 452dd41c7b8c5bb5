#include "editor/dialogs/dialog_previews.h"

#include <algorithm>
#include <vector>

#include "colour/pixel_buffer.h"
#include "editor/animated_state.h"
#include "editor/preview_render.h"
#include "editor/view_render.h"
#include "engine/core/world.h"
#include "platform/inner_loops.h"
#include "platform/mac_roman.h"
#include "ui/toolkit/dialog_frame.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "ui/toolkit/event_loop_timers.h"
#include "ui/toolkit/item_frames.h"

namespace {

constexpr normalcolor kPreviewGrey{255, 34, 34, 34};  // 0.1333
// The still shown first has a quarter of each side: a sixteenth of the work.
constexpr int kReduction = 4;
// How soon a still that could not render looks again.
constexpr double kRetrySeconds = 0.05;
constexpr int16_t kStoppedLineHeight = 16;

std::vector<DialogStill*>& due() {
    static std::vector<DialogStill*> stills;
    return stills;
}

bool gTaskAsked = false;

void ask_task() {
    if (gTaskAsked || !gIdleHook) return;
    gTaskAsked = true;
    gIdleHook([] {
        gTaskAsked = false;
        DialogStill::render_due();
    });
}

FloatRect float_rect(Rect r) {
    return FloatRect{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)};
}

}  // namespace

Rect preview_inset(Rect item) {
    return Rect{int16_t(item.top + 2), int16_t(item.left + 2), int16_t(item.bottom - 2), int16_t(item.right - 2)};
}

bool fill_preview_inset(Edoc* dialog, Rect item) {
    if (!dialog || !dialog->ctx) return false;
    fill_rect(dialog->ctx, preview_inset(item), kPreviewGrey);
    return true;
}

DialogStill::~DialogStill() { release(); }

void DialogStill::release() {
    std::erase(due(), this);
    RemoveEventLoopTimer(timer_);
    timer_ = nullptr;
    QZ_DisposeAccessPix(&reduced_);
    QZ_DisposeAccessPix(&whole_);
    reduced_ = whole_ = AccessPix{};
}

void DialogStill::drop() {
    // The render under way ends first (the input that changed what the
    // still shows waited for it): it is asked again once it has.
    if (state_ == State::kRendering) {
        stale_ = true;
        return;
    }
    release();
    state_ = State::kIdle;
}

void DialogStill::draw(IBbasedlog* dialog, sfuncSystem* world, Rect item, int ax, int ay) {
    if (!dialog || !dialog->ctx || !world) return;
    // A still is asked for with what it is drawn with then, and stands until
    // its owner drops it (what it shows changed).
    if (state_ == State::kIdle) dialog_ = dialog, world_ = world, item_ = item, ax_ = ax, ay_ = ay;
    paint();
    if (state_ == State::kIdle) ask();
}

void DialogStill::paint() {
    cairo_t* c = dialog_->ctx;
    const Rect inset = preview_inset(item_);
    fill_rect(c, inset, kPreviewGrey);
    const AccessPix& shown = state_ == State::kDone ? whole_ : reduced_;
    if (fits_ && shown.base) QZ_DrawAccessPix(&shown, c, float_rect(fit_.rect));
    if (state_ == State::kStopped) {
        unsigned char text[256];
        utf8_to_mac_roman("The preview was stopped.", text);
        const Rect line{int16_t(inset.bottom - kStoppedLineHeight), inset.left, inset.bottom, inset.right};
        Draw_TextBox(dialog_, text, line);
    }
}

void DialogStill::ask() {
    fits_ = fit_player_picture(preview_inset(item_), ax_, ay_, &fit_);
    // Nothing fits: the grey alone.
    if (!fits_) {
        state_ = State::kDone;
        return;
    }
    state_ = State::kDue;
    // Without an event loop it renders now, as it is drawn.
    if (!gIdleHook) return render();
    if (std::find(due().begin(), due().end(), this) == due().end()) due().push_back(this);
    ask_task();
}

void DialogStill::retry_later() {
    if (timer_) return;
    timer_ = InstallEventLoopTimer(kRetrySeconds, kRetrySeconds, [](void* timer, void* data) {
        auto* still = static_cast<DialogStill*>(data);
        RemoveEventLoopTimer(timer);
        still->timer_ = nullptr;
        if (still->state_ == State::kDue) still->ask();
    }, this);
    // Without timers it is asked again as it is drawn next.
    if (!timer_) state_ = State::kIdle;
}

void DialogStill::render_due() {
    std::vector<DialogStill*>& stills = due();
    if (stills.empty()) return;
    DialogStill* still = stills.front();
    stills.erase(stills.begin());
    still->render();
    if (!stills.empty()) ask_task();
}

void DialogStill::render() {
    if (state_ != State::kDue || !dialog_ || !world_) return;
    // Not now, but a moment later: while another render takes the events
    // (this came during its poll), input held for the windows waits to
    // reach them, a loop of its own runs over the dialog (a pop-up menu, a
    // drag), or the requests from outside that stopped it still wait (they
    // end the dialog, or run within it).
    const bool busy = window_render_running() || (gInputWaiting && gInputWaiting()) ||
                      (gIdleHook && !inner_loop_innermost_is(dialog_)) ||
                      (afterRequests_ && gOutsideRequestsWaiting && gOutsideRequestsWaiting());
    if (busy) return retry_later();
    state_ = State::kRendering;
    stale_ = false;
    afterRequests_ = false;
    const AbortCheckProc check = gIdleHook ? window_render_abort : nullptr;
    int result = kRenderFinished;
    bool again = false;
    {
        const WindowRenderScope scope(dialog_, WindowRenderKind::kDialogStill);
        // The reduced still shows while the whole one renders.
        if (!reduced_.base) {
            result = render_preview(world_, fit_.width, fit_.height, &reduced_, kReduction, check);
            // Shown at once: the dialog is not drawn again while the still takes its events.
            if (result == kRenderFinished) show_now();
            else QZ_DisposeAccessPix(&reduced_), reduced_ = AccessPix{};
        }
        if (result == kRenderFinished) {
            if (!whole_.base) QZ_AllocateRenderBuffer(&whole_, unsigned(fit_.width), unsigned(fit_.height), 32);
            result = whole_.base ? render_picture(world_, &whole_, check) : kRenderRefused;
        }
        // Stopped for the input or a request that comes first, or for the
        // dialog's end: it renders again after them.
        again = scope.stopped_by_command() || dialog_->modalEnding();
        afterRequests_ = scope.stopped_by_request();
    }
    if (result == kRenderFinished && !stale_) {
        state_ = State::kDone;
        ++finished_;
        QZ_DisposeAccessPix(&reduced_);
        reduced_ = AccessPix{};
    } else if (stale_) {
        // What it shows changed meanwhile: asked again as it is drawn.
        release();
        state_ = State::kIdle;
    } else {
        // What a stopped render left is not shown. A still that cannot be
        // rendered stays grey; one stopped by Command-period says so.
        QZ_DisposeAccessPix(&whole_);
        whole_ = AccessPix{};
        state_ = result == kRenderRefused ? State::kDone : again ? State::kIdle : State::kStopped;
    }
    dialog_->invalidate(item_);
}

void DialogStill::show_now() {
    dialog_->openContext();
    if (!dialog_->ctx) return;
    paint();
    dialog_->flush();
}

void play_preview(Edoc* dialog, sfuncSystem* world, short mode, Rect item, int first, int last,
                  const VideoFormatRecord& format) {
    if (!world || !fill_preview_inset(dialog, item)) return;
    // The click that asked for it would stop the playing at once.
    Point at = dialog->lastMouse;
    while (dialog->ButtonTrue(&at, true)) {
    }
    dialog->flush();
    const AnimatedState kept = keep_animated_state(world);
    RenderTarget target{dialog->ctx};
    Korvane_previewMovieIO(&target, world, mode, preview_inset(item), first, last, &format);
    restore_animated_state(world, kept);
}
