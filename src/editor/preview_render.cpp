/*
 * Renders a small picture of a world and paints it stretched over a larger area. render_preview
 * fits the buffer to the reduced size and passes it to render_picture, which sets up one job and
 * starts the renderer; draw_preview later scales the same buffer onto a cairo context. The caller
 * keeps the buffer between calls, so it is made anew only when the reduced size changes.
 */
#include "editor/preview_render.h"

#include <algorithm>

#include "colour/pixel_buffer.h"
#include "platform/app_infos.h"

namespace {
// Previews are rendered on the main thread only.
unsigned gPreviewsBegun = 0;
}  // namespace

int render_preview(sfuncSystem* world, const AccessPix& view, AccessPix* preview, int factor, AbortCheckProc abort) {
    if (!view.base) return kRenderRefused;
    return render_preview(world, int(view.width), int(view.height), preview, factor, abort);
}

int render_preview(sfuncSystem* world, int width, int height, AccessPix* preview, int factor, AbortCheckProc abort) {
    if (!world || width <= 0 || height <= 0) return kRenderRefused;
    factor = std::clamp(factor, 2, 4);
    // The division truncates, so an 801 by 3 view at factor 4 gives 200 by 1; max keeps a very
    // thin view from asking for a buffer of size zero.
    const int pw = std::max(1, width / factor), ph = std::max(1, height / factor);
    if (preview->base && (int(preview->width) != pw || int(preview->height) != ph)) QZ_DisposeAccessPix(preview);
    if (!preview->base) QZ_AllocateRenderBuffer(preview, unsigned(pw), unsigned(ph), 32);
    if (!preview->base) return kRenderRefused;
    // Counted before rendering, so a preview that is then stopped counts too.
    ++gPreviewsBegun;
    return render_picture(world, preview, abort);
}

unsigned previews_begun() { return gPreviewsBegun; }

int render_picture(sfuncSystem* world, AccessPix* picture, AbortCheckProc abort) {
    renderjob jobs[kRenderJobs] = {};
    const Rect destination{0, 0, int16_t(picture->height), int16_t(picture->width)};
    SetUpRender(world, jobs, nullptr, &destination, abort);
    // A render that can be stopped stops between blocks.
    jobs[0].blockChecks = abort != nullptr;
    jobs[0].picture = picture;
    findRenderMetrics(jobs, 1);
    // Zeroed after the setup and just before the start, so a value left by earlier work does not
    // carry into this render.
    gAppInfos.abortWord.store(0);
    return KV_MultiProcRender(jobs, 0);
}

void draw_preview(const AccessPix& preview, const AccessPix& view, cairo_t* ctx, Rect viewRect) {
    draw_preview(preview, ctx, Rect{viewRect.top, viewRect.left, int16_t(viewRect.top + view.height),
                                    int16_t(viewRect.left + view.width)});
}

void draw_preview(const AccessPix& preview, cairo_t* ctx, Rect r) {
    if (!ctx || !preview.base) return;
    QZ_DrawAccessPix(&preview, ctx,
                     FloatRect{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)});
}
