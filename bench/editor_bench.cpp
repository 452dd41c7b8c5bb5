// The key icons of the keyframe strip against plain previews.
//
// Prints `ratio key_icons_vs_previews`: the time of sixteen plain 32 × 32
// previews of the world, each at one key's view, over the time of building
// the sixteen key icons (each key applied, its icon rendered, the document
// put back), on a one-node f21 Fractal noise tree. Both sides render the
// same sixteen views: a noise's octaves, and so its cost, follow the zoom.
// Target: at least 0.8 (keeping and restoring the document costs little
// beside the renders).
#include "bench_ratio.h"
#include "colour/pixel_buffer.h"
#include "editor/anim_commands.h"
#include "engine/animation/camera_path.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/program_startup.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"

namespace {

// Each benchmark runs this often, briefly, and keeps its fastest run.
constexpr int kRepetitions = 15;

keycam key_view(int k) { return keycam{0.1 * k, -0.1 * k, 1.0 + 0.05 * k}; }

struct Fixture {
    sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
    AccessPix previews[kMaxKeys] = {};
    Fixture() {
        arb_presetinit(world, kF21, 12);
        KV_SetRenderBands(1);
        for (int k = 0; k < kMaxKeys; ++k) {
            set_view_from_camera(world, key_view(k));
            Anim_Add_KeyFrame(world);
            QZ_AllocateRenderBuffer(&previews[k], 32, 32, 32);
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_KeyIcons(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) KVAnim_buildIcons(nullptr, f.world, -1);
}
BENCHMARK(BM_KeyIcons)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(0.05);

void BM_PlainPreviews(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        for (int k = 0; k < kMaxKeys; ++k) {
            set_view_from_camera(f.world, key_view(k));
            benchmark::DoNotOptimize(Korvane_GetPreviewImage(nullptr, f.world, Rect{0, 0, 32, 32}, &f.previews[k]));
        }
}
BENCHMARK(BM_PlainPreviews)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(0.05);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_fastest_ratios(argc, argv, {{"key_icons_vs_previews", "BM_KeyIcons", "BM_PlainPreviews"}});
}
