// The preview shown while dragging against the full view render.
//
// Prints `ratio view_vs_preview_r4`: the time of a full 896 × 504 render of
// the view over the time of a reduction-4 preview and its scaled drawing
// over the view, on a one-node f21 Fractal noise tree. Target: at least 8
// (the preview has a sixteenth of the pixels). Both render on one band.
#include <cairo.h>

#include "bench_ratio.h"
#include "colour/pixel_buffer.h"
#include "editor/preview_render.h"
#include "engine/core/program_startup.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/render_job.h"

namespace {

constexpr int kViewWidth = 896, kViewHeight = 504;

struct Fixture {
    sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
    AccessPix view{};
    AccessPix preview{};
    cairo_surface_t* port = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kViewWidth, kViewHeight);
    cairo_t* ctx = cairo_create(port);
    Fixture() {
        // One f21 Fractal noise node (id 12) with its default parameters.
        arb_presetinit(world, kF21, 12);
        // One band for both: on a shared machine the waits for band threads
        // would otherwise swamp the small preview's work.
        KV_SetRenderBands(1);
        QZ_AllocateRenderBuffer(&view, kViewWidth, kViewHeight, 32);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ViewRender(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(render_picture(f.world, &f.view, nullptr));
}
BENCHMARK(BM_ViewRender)->Unit(benchmark::kMillisecond);

void BM_PreviewR4(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(render_preview(f.world, f.view, &f.preview, 4, nullptr));
        draw_preview(f.preview, f.view, f.ctx, Rect{0, 0, kViewHeight, kViewWidth});
        cairo_surface_flush(f.port);
    }
}
BENCHMARK(BM_PreviewR4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv, {{"view_vs_preview_r4", "BM_PreviewR4", "BM_ViewRender"}});
}
