#include "ui/toolkit/full_screen_render.h"

#include "colour/palette.h"
#include "colour/pixel_buffer.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "platform/app_infos.h"
#include "ui/toolkit/screen_devices.h"
#include "ui/toolkit/text_drawing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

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

// The full-screen window whose render runs, the presses it had when the
// render began, whether it shows its progress line and whether the person
// stopped it (main thread, where the render takes its abort check).
IBPopUpdlog* gRenderingWindow = nullptr;
unsigned gPressesBefore = 0;
bool gShowsProgress = false;
bool gStopAsked = false;

// The line the window shows while its render runs: a document whose rows
// take minutes shows no row for as long, and a black screen with no sign
// of work reads as a hang.
struct ProgressLine {
    std::chrono::steady_clock::time_point start;
    int rows = 0;      // the picture's
    int rowsDone = 0;  // the furthest row the render reported
    std::string shown;
};
ProgressLine gLine;

constexpr int kLineHeight = 22, kLineMargin = 8;
constexpr float kLineInk[4] = {0.8f, 0.8f, 0.8f, 1.0f};

// Says what runs, how far it is and what stops it, at the window's foot,
// once a second (and at once): the rows finished so far stand above it.
void show_progress_line(IBPopUpdlog& pop, int row) {
    if (!pop.ctx) return;
    gLine.rowsDone = std::max(gLine.rowsDone, row + 1);
    const int percent = gLine.rows > 0 ? std::clamp(gLine.rowsDone * 100 / gLine.rows, 0, 100) : 0;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - gLine.start);
    char text[128];
    std::snprintf(text, sizeof text, "Rendering to the screen: %d %% after %d s (Escape, a click or Quit stops it)",
                  percent, int(seconds.count()));
    if (gLine.shown == text) return;
    gLine.shown = text;
    const int width = pop.portWidth(), height = pop.portHeight();
    const FloatRect box{float(kLineMargin), float(height - kLineHeight), float(width - 2 * kLineMargin),
                        float(kLineHeight)};
    cairo_save(pop.ctx);
    cairo_rectangle(pop.ctx, 0, height - kLineHeight, width, kLineHeight);
    cairo_set_source_rgb(pop.ctx, 0, 0, 0);
    cairo_fill(pop.ctx);
    fontspec spec;
    atsu_tinfos2fontspec(&pop.textStyle, nullptr, &spec);
    spec.fillColor = kLineInk;
    atsu_draw_utf8(pop.ctx, &spec, gLine.shown, &box);
    cairo_restore(pop.ctx);
    pop.flush();
}

}  // namespace

FullScreenRendering::FullScreenRendering(IBPopUpdlog& pop, int rows, bool progress) {
    gRenderingWindow = &pop;
    gPressesBefore = pop.host ? pop.host->pressesOn(nullptr) : 0;
    gShowsProgress = progress;
    gStopAsked = false;
    gLine = ProgressLine{std::chrono::steady_clock::now(), rows, 0, {}};
}

FullScreenRendering::~FullScreenRendering() { gRenderingWindow = nullptr; }

bool FullScreenRendering::stopAsked() const { return gStopAsked; }

int full_screen_abort(renderjob* job, int row) {
    if (gFetchEventsHook) gFetchEventsHook();
    if (gRenderingWindow && gShowsProgress) show_progress_line(*gRenderingWindow, row);
    // A click on the window stops the render, as it dismisses the finished
    // picture: a document whose render takes hours goes as any other does.
    if (gRenderingWindow && gRenderingWindow->host && gRenderingWindow->host->pressesOn(nullptr) != gPressesBefore) {
        KV_StopRender();
        gStopAsked = true;
        return 1;
    }
    if (!KVeventabort(job, row)) return 0;
    gStopAsked = true;
    return 1;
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
        const FullScreenRendering rendering(*pop, height, true);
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
