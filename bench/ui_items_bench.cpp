// Redrawing a texture box against filling a plain box of the same size,
// 900 × 600, through the item container as a hover or an update redraws one
// item. A texture box renders its texture on its first draw and only paints
// it afterwards.
//
// Target: `ui_texture_box_redraw_vs_fill` ≥ 0.5 (a kept texture costs at most
// twice a colour fill).
#include <cairo.h>

#include "bench_ratio.h"
#include "effects/effects_startup.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/layout_file.h"

namespace {

constexpr int kW = 900, kH = 600;

// A window of one box of the display variant, drawn once.
struct OneBox {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW + 20, kH + 20);
    cairo_t* ctx = cairo_create(surface);
    ContextOwner owner{ctx};
    uiset set;
    explicit OneBox(uint8_t variant) {
        CIEffect_PreloadFiltersFrom("/nonexistent-folder");
        ParsedLayout layout;
        layout.header.count = 1;
        e_uiallinfos rec;
        rec.info.kind = kItemBox;
        rec.info.frameStyle = 0;
        rec.info.colourScheme = 3;
        rec.info.displayVariant = variant;
        rec.info.resourceNumber = 70;
        rec.info.colour1 = {255, 200, 100, 40};
        rec.info.colour2 = {255, 20, 60, 230};
        rec.info.rect = {10, 10, int16_t(10 + kH), int16_t(10 + kW)};
        layout.records.push_back(rec);
        set.Adopt(std::move(layout));
        set.owner = &owner;
        set.Drawuitem(0);
    }
    ~OneBox() {
        set.Killuiset();
        cairo_destroy(ctx);
        cairo_surface_destroy(surface);
    }
};

// Redraws of the box alone, as a hover or an update does.
void redraw_box(benchmark::State& state, uint8_t variant) {
    OneBox box(variant);
    for (auto _ : state) {
        box.set.Drawuitem(0);
        cairo_surface_flush(box.surface);
        benchmark::ClobberMemory();
    }
}
void BM_fill_box(benchmark::State& state) { redraw_box(state, 3); }
BENCHMARK(BM_fill_box);
void BM_texture_box_redraw(benchmark::State& state) { redraw_box(state, 8); }
BENCHMARK(BM_texture_box_redraw);

// The first draw, for scale: what every redraw would cost without the kept texture.
void BM_texture_box_render(benchmark::State& state) {
    OneBox box(8);
    for (auto _ : state) {
        box.set.items[0]->SetResID(70);  // drops the kept texture
        box.set.Drawuitem(0);
        cairo_surface_flush(box.surface);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_texture_box_render)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv,
                                 {
                                     {"ui_texture_box_redraw_vs_fill", "BM_texture_box_redraw", "BM_fill_box"},
                                     {"ui_texture_box_redraw_vs_render", "BM_texture_box_redraw",
                                      "BM_texture_box_render"},
                                 });
}
