// The document window's full-screen render and full-screen animation: a
// black window without a frame over the work area of the window's monitor.
#include <memory>

#include "colour/palette.h"
#include "colour/pixel_buffer.h"
#include "editor/analog_commands.h"
#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/editor_prefs.h"
#include "editor/preview_render.h"
#include "editor/view_render.h"
#include "editor/window_input.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "platform/app_infos.h"
#include "platform/inner_loops.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/full_screen_render.h"

namespace {

// The previews of the full-screen animation, drawn at the view's size in
// the middle of the full-screen window, with the time on its message line.
class FullScreenOutput : public AnalogOutput {
public:
    FullScreenOutput(IB_MainDoc* doc, IBPopUpdlog* pop, Rect picture) : doc_(doc), pop_(pop), picture_(picture) {}
    ~FullScreenOutput() override { QZ_DisposeAccessPix(&pixels_); }
    // Each frame stops as the Full render does: a frame that takes seconds
    // is not waited for once the person asked the play to stop.
    void preview() override {
        const int width = picture_.right - picture_.left, height = picture_.bottom - picture_.top;
        int result;
        {
            const FullScreenRendering rendering(*pop_, height, false);
            result = render_preview(gKorvaneWorld, width, height, &pixels_, gPrefs.previewReduction, full_screen_abort);
            stopAsked_ = stopAsked_ || rendering.stopAsked();
        }
        if (result != kRenderFinished) return;
        pop_->openContext();
        draw_preview(pixels_, pop_->ctx, picture_);
        pop_->flush();
    }
    void beep() override { SysBeep(1); }
    void helpText(const unsigned char*) override {}
    void showTime(double t) override { doc_->ShowTimeSMPT(pop_, t); }
    bool stopAsked() const { return stopAsked_; }

private:
    IB_MainDoc* doc_;
    IBPopUpdlog* pop_;
    Rect picture_;
    AccessPix pixels_ = {};
    bool stopAsked_ = false;
};

// The window's keys and clicks, and a stop the frame's render took: the
// key or click that stopped it ends the play, even when it is over by the
// time the play looks.
class FullScreenInput : public WindowInput {
public:
    FullScreenInput(IBPopUpdlog* pop, const FullScreenOutput& out) : WindowInput(pop), out_(out) {}
    bool clicked() override { return out_.stopAsked() || WindowInput::clicked(); }

private:
    const FullScreenOutput& out_;
};

}  // namespace

void IB_MainDoc::ScreenRender() {
    if (!gKorvaneWorld || busy) return;
    const WindowRenderScope scope(this, WindowRenderKind::kFullScreen);
    full_screen_render(*this, gKorvaneWorld, &fullScreen);
}

void IB_MainDoc::ScreenAnimPlay() {
    sfuncSystem* w = gKorvaneWorld;
    if (!w || busy) return;
    const std::unique_ptr<IBPopUpdlog> pop = open_full_screen(*this);
    if (!pop) return;
    const InnerLoopScope loop(InnerLoop::kFullScreenPlay, this);
    const Rect picture =
        centred_rect(pop->portBounds, viewRect.right - viewRect.left, viewRect.bottom - viewRect.top);
    FullScreenOutput out(this, pop.get(), picture);
    FullScreenInput in(pop.get(), out);
    ++fullScreen.shown;
    fullScreen.state = 3;
    analog_play_keys(w, in, out, &animPosition);
    fullScreen.state = 0;
    needsRender = 1;
    if (items) items->Invaluitem(kItemRenderView);
}
