// Redrawing a texture box against filling a plain box of the same size,
// 900 × 600, through the item container as a hover or an update redraws one
// item. A texture box renders its texture on its first draw and only paints
// it afterwards.
//
// Target: `ui_texture_box_redraw_vs_fill` ≥ 0.5 (a kept texture costs at most
// twice a colour fill).
//
// Both boxes lie over the same rectangle of one window, so both draws write
// the same pixels of the same surface (same pages, same alignment). Each
// benchmark runs several times, its repetitions shuffled with the other's,
// and keeps its fastest run: load on a shared machine then falls on both
// alike. Drawn back to back, the fill finds much of its 2.2 MB of pixels
// still in the core's own cache from the previous fill, which the redraw
// cannot, since it also reads its kept picture (0.5 MB packed): the second
// pair measures both draws from the same state a window's redraw usually
// starts from, with other memory read since the last draw.
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "bench_ratio.h"
#include "effects/effects_startup.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/layout_file.h"

namespace {

constexpr int kW = 900, kH = 600;
constexpr short kFillBox = 0, kTextureBox = 1;
constexpr int kRepetitions = 9;

struct Window {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW + 20, kH + 20);
    cairo_t* ctx = cairo_create(surface);
    ContextOwner owner{ctx};
    uiset set;
    Window() {
        CIEffect_PreloadFiltersFrom("/nonexistent-folder");
        ParsedLayout layout;
        layout.header.count = 2;
        for (uint8_t variant : {3, 8}) {  // kFillBox, kTextureBox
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
        }
        set.Adopt(std::move(layout));
        set.owner = &owner;
        set.Drawuitem(kFillBox);
        set.Drawuitem(kTextureBox);
    }
    ~Window() {
        set.Killuiset();
        cairo_destroy(ctx);
        cairo_surface_destroy(surface);
    }
};

Window& window() {
    static Window w;
    return w;
}

// Reads memory four times the size of a core's own cache on current
// machines, pushing the window's pixels and the kept picture out of it.
void read_other_memory() {
    static const std::vector<uint8_t> other(size_t(8) << 20, 1);
    uint64_t sum = 0;
    for (size_t i = 0; i < other.size(); i += 64) sum += other[i];
    benchmark::DoNotOptimize(sum);
}

// Redraws of one box alone, as a hover or an update does.
void redraw_box(benchmark::State& state, short n, bool afterOtherMemory) {
    Window& w = window();
    for (auto _ : state) {
        if (afterOtherMemory) {
            state.PauseTiming();
            read_other_memory();
            state.ResumeTiming();
        }
        w.set.Drawuitem(n);
        cairo_surface_flush(w.surface);
        benchmark::ClobberMemory();
    }
}
void BM_fill_box(benchmark::State& state) { redraw_box(state, kFillBox, false); }
BENCHMARK(BM_fill_box)->Repetitions(kRepetitions)->MinTime(0.1);
void BM_texture_box_redraw(benchmark::State& state) { redraw_box(state, kTextureBox, false); }
BENCHMARK(BM_texture_box_redraw)->Repetitions(kRepetitions)->MinTime(0.1);
void BM_fill_box_after_other_memory(benchmark::State& state) { redraw_box(state, kFillBox, true); }
BENCHMARK(BM_fill_box_after_other_memory)->Repetitions(kRepetitions)->MinTime(0.1);
void BM_texture_box_redraw_after_other_memory(benchmark::State& state) { redraw_box(state, kTextureBox, true); }
BENCHMARK(BM_texture_box_redraw_after_other_memory)->Repetitions(kRepetitions)->MinTime(0.1);

// The first draw, for scale: what every redraw would cost without the kept texture.
void BM_texture_box_render(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) {
        w.set.items[kTextureBox]->SetResID(70);  // drops the kept texture
        w.set.Drawuitem(kTextureBox);
        cairo_surface_flush(w.surface);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_texture_box_render)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_fastest_ratios(
        argc, argv,
        {
            {"ui_texture_box_redraw_vs_fill", "BM_texture_box_redraw", "BM_fill_box"},
            {"ui_texture_box_redraw_vs_fill_after_other_memory", "BM_texture_box_redraw_after_other_memory",
             "BM_fill_box_after_other_memory"},
            {"ui_texture_box_redraw_vs_render", "BM_texture_box_redraw", "BM_texture_box_render"},
        });
}
