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
#include "editor/window_input.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "platform/app_infos.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/screen_devices.h"
#include "ui/toolkit/temp_window.h"

namespace {

// Modal windows have no frame.
constexpr short kFullScreenClass = 3;

std::unique_ptr<IBPopUpdlog> open_full_screen(const Edoc& window) {
    const Point centre{int16_t(window.windowTop + window.portHeight() / 2),
                       int16_t(window.windowLeft + window.portWidth() / 2)};
    const Rect area = work_area_at(current_screen_devices(), centre);
    auto pop = std::make_unique<IBPopUpdlog>(kFullScreenClass, gBlack);
    if (!pop->host) return nullptr;
    pop->SetWindowShow(nullptr, short(area.right - area.left), short(area.bottom - area.top));
    pop->moveWindow(area.left, area.top);
    pop->openContext();
    return pop;
}

// Returns at the next press of the button (or when no pointer can come).
void wait_for_click(Edoc& window) {
    Point p{};
    int kind;
    do kind = window.host->nextPointer(-1, &p);
    while (kind != 1 && kind != -1);
}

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
    sfuncSystem* w = gKorvaneWorld;
    if (!w || busy) return;
    const std::unique_ptr<IBPopUpdlog> pop = open_full_screen(*this);
    if (!pop || !pop->ctx) return;
    const short width = pop->portWidth(), height = pop->portHeight();
    ++fullScreensShown;
    gAppInfos.abortWord.store(0);
    w->structureChanged = 1;
    RenderTarget target{pop->ctx};
    renderjob jobs[kRenderJobs] = {};
    AccessPix pixels{};
    if (!Korvane_SetUpQuartzRender(&target, jobs, w, Rect{0, 0, height, width}, width, height, &pixels)) return;
    jobs[0].abortCheck = KVeventabort;
    fullScreenState = 1;
    const int result = Korvane_RenderToContext(jobs, 1, 1);
    QZ_DisposeAccessPix(&pixels);
    fullScreenState = 0;
    // Stopped by Escape: the window goes at once.
    if (result != kRenderFinished) return;
    pop->flush();
    fullScreenState = 2;
    wait_for_click(*pop);
    fullScreenState = 0;
}

void IB_MainDoc::ScreenAnimPlay() {
    sfuncSystem* w = gKorvaneWorld;
    if (!w || busy) return;
    const std::unique_ptr<IBPopUpdlog> pop = open_full_screen(*this);
    if (!pop) return;
    const Rect picture =
        centred_rect(pop->portBounds, viewRect.right - viewRect.left, viewRect.bottom - viewRect.top);
    WindowInput in(pop.get());
    FullScreenOutput out(this, pop.get(), picture);
    analog_play_keys(w, in, out, &animPosition);
    needsRender = 1;
    if (items) items->Invaluitem(kItemRenderView);
}
