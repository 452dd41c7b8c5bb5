#include "ui/toolkit/full_screen_render.h"

#include "colour/palette.h"
#include "colour/pixel_buffer.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "platform/app_infos.h"
#include "ui/toolkit/screen_devices.h"

namespace {

// Modal windows have no frame.
constexpr short kFullScreenClass = 3;

// Returns at the next press of the button or of Escape (or when no pointer
// can come): the finished picture stays until the user dismisses it.
void wait_for_click(Edoc& window) {
    Point p{};
    int kind;
    do kind = window.host->nextPointer(-1, &p);
    while (kind != 1 && kind != 2 && kind != -1);
}

}  // namespace

namespace {

// The full-screen window whose render runs, and the presses it had when the
// render began (main thread, where the render takes its abort check).
const IBPopUpdlog* gRenderingWindow = nullptr;
unsigned gPressesBefore = 0;

// Marks the window's render for its scope.
struct RenderingScope {
    explicit RenderingScope(const IBPopUpdlog& pop) {
        gRenderingWindow = &pop;
        gPressesBefore = pop.host->pressesOn(nullptr);
    }
    ~RenderingScope() { gRenderingWindow = nullptr; }
    RenderingScope(const RenderingScope&) = delete;
    RenderingScope& operator=(const RenderingScope&) = delete;
};

}  // namespace

int full_screen_abort(renderjob* job, int row) {
    if (gFetchEventsHook) gFetchEventsHook();
    // A click on the window stops the render, as it dismisses the finished
    // picture: a document whose render takes hours goes as any other does.
    if (gRenderingWindow && gRenderingWindow->host && gRenderingWindow->host->pressesOn(nullptr) != gPressesBefore) {
        KV_StopRender();
        return 1;
    }
    return KVeventabort(job, row);
}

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

int full_screen_render(const Edoc& window, sfuncSystem* world, FullScreenShow* show) {
    if (!world) return kRenderRefused;
    const std::unique_ptr<IBPopUpdlog> pop = open_full_screen(window);
    if (!pop || !pop->ctx) return kRenderRefused;
    const short width = pop->portWidth(), height = pop->portHeight();
    ++show->shown;
    gAppInfos.abortWord.store(0);
    world->structureChanged = 1;
    RenderTarget target{pop->ctx};
    renderjob jobs[kRenderJobs] = {};
    AccessPix pixels{};
    if (!Korvane_SetUpQuartzRender(&target, jobs, world, Rect{0, 0, height, width}, width, height, &pixels))
        return kRenderRefused;
    jobs[0].abortCheck = full_screen_abort;
    jobs[0].blockChecks = true;
    show->state = 1;
    int result;
    {
        const RenderingScope rendering(*pop);
        result = Korvane_RenderToContext(jobs, 1, 1);
    }
    QZ_DisposeAccessPix(&pixels);
    show->state = 0;
    // Stopped by Escape or a click: the window goes at once.
    if (result != kRenderFinished) return result;
    pop->flush();
    show->state = 2;
    wait_for_click(*pop);
    show->state = 0;
    return result;
}
