// The browser's page of thumbnails against reading and rendering the same
// documents in a plain loop.
//
// Prints `ratio browser_page_vs_headless`: the time of 32 noise documents
// read and rendered one after another at slot size (76 × 57) and painted,
// over the time of the same page through the thumbnail pager (listing, the
// worker thread and its world, posting the results, painting them). Target:
// at least 0.9 (the worker adds little to the renders it runs).
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench_ratio.h"
#include "browser/browser_world.h"
#include "browser/thumbnail_pager.h"
#include "colour/pixel_buffer.h"
#include "engine/core/program_startup.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "treefiles/document_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSlotW = 76, kSlotH = 57, kDocuments = 32;

struct Fixture {
    sfuncSystem* world = Korvane_StartUp(ProgramKind::kBrowser, 0, nullptr);
    fs::path root = fs::temp_directory_path() / "korvane-browser-bench";
    std::vector<std::string> paths;
    std::unique_ptr<sfuncSystem> plain;
    cairo_surface_t* port = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8 * kSlotW, 4 * kSlotH);
    cairo_t* ctx = cairo_create(port);

    Fixture() {
        fs::remove_all(root);
        fs::create_directories(root / "Noise");
        auto scratch = browser::make_second_world(world);
        for (int k = 0; k < kDocuments; ++k) {
            // f21 Fractal noise, each at its own frequency.
            arb_presetinit(scratch.get(), kF21, 12);
            scratch->nodes[0].params[0] = 1.0 + 0.25 * k;
            char name[32];
            std::snprintf(name, sizeof name, "noise %02d.korv", k + 1);
            const std::vector<uint8_t> bytes = arb_write_bytes(scratch.get(), nullptr);
            const fs::path p = root / "Noise" / name;
            std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            paths.push_back(p.string());
        }
        browser::Korvane_kill(scratch.get());
        plain = browser::make_second_world(world);
    }
    ~Fixture() {
        cairo_destroy(ctx);
        cairo_surface_destroy(port);
        fs::remove_all(root);
    }
    void paint(const AccessPix& p, int slot) {
        QZ_DrawAccessPix(&p, ctx, FloatRect{float(slot % 8 * kSlotW), float(slot / 8 * kSlotH), float(kSlotW), float(kSlotH)});
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_PlainLoop(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int i = 0; i < kDocuments; ++i) {
            browser::Picture p;
            std::string why;
            if (browser::read_and_render(f.plain.get(), f.paths[size_t(i)], kSlotW, kSlotH, browser::RenderKind::kThumbnail,
                                         nullptr, nullptr, &p, &why))
                f.paint(p.pix, i);
            browser::Korvane_kill(f.plain.get());
        }
        cairo_surface_flush(f.port);
    }
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThumbnailPager(benchmark::State& state) {
    Fixture& f = fixture();
    browser::ThumbnailPager pager(f.world, [] {});
    // No preview: the page alone, as the loop renders it.
    pager.set_sizes(kSlotW, kSlotH, 0, 0);
    for (auto _ : state) {
        pager.init(f.root.string());
        pager.wait_idle(600);
        for (int slot : pager.take_results())
            if (slot >= 0 && !pager.slot(slot).picture.empty()) f.paint(pager.slot(slot).picture.pix, slot);
        cairo_surface_flush(f.port);
        if (pager.rendered() != kDocuments) state.SkipWithError("a thumbnail was not rendered");
    }
}
BENCHMARK(BM_ThumbnailPager)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv, {{"browser_page_vs_headless", "BM_ThumbnailPager/real_time", "BM_PlainLoop/real_time"}});
}
