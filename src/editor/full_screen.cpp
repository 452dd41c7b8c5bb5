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
    void preview() override {
        const int width = picture_.right - picture_.left, height = picture_.bottom - picture_.top;
        if (render_preview(gKorvaneWorld, width, height, &pixels_, gPrefs.previewReduction, nullptr) != kRenderFinished)
            return;
        pop_->openContext();
        draw_preview(pixels_, pop_->ctx, picture_);
        pop_->flush();
    }
    void beep() override { SysBeep(1); }
    void helpText(const unsigned char*) override {}
    void showTime(double t) override { doc_->ShowTimeSMPT(pop_, t); }

private:
    IB_MainDoc* doc_;
    IBPopUpdlog* pop_;
    Rect picture_;
    AccessPix pixels_ = {};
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
    WindowInput in(pop.get());
    FullScreenOutput out(this, pop.get(), picture);
    analog_play_keys(w, in, out, &animPosition);
    needsRender = 1;
    if (items) items->Invaluitem(kItemRenderView);
}
