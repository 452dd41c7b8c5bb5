// Sound made from a tree: one second of sound from a Perlin noise tree
// through the render callback, against the same work written inline (per
// sub-block two time settings and preparations, two tree passes per eight
// samples, the conversion to stereo and the cross-fade).
//
// Prints `ratio tree_sound_vs_inline` (inline time ÷ callback time).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "bench_ratio.h"
#include "engine/animation/animation_time.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/core/world_init.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/block_evaluation.h"
#include "media/tree_sound.h"
#include "platform/app_infos.h"
#include "platform/string_list.h"

namespace {

// 43 × 1,024 is 44,032 samples, 68 short of a full 44,100.
constexpr int kCallbacks = 43;  // one second at 44.1 kHz in slices of 1,024

// Setup for both benchmarks. The world's address is stored in gKorvaneWorld, so the object has to
// stay alive while that global is used. left and right each hold exactly one 1,024-sample slice.
struct SoundBenchWorld {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    IBAUgraph rt;
    std::vector<float> left = std::vector<float>(1024), right = std::vector<float>(1024);
    SoundBenchWorld() {
        gAppInfos.sampleRate = 44100;
        gAppInfos.resourcesFolder = FSRef{resources_folder()};
        gKorvaneWorld = world.get();
        Korvane_worldinit(world.get(), nullptr, 0);
        arb_presetinit(world.get(), kF21, 25);
        world->anim.mode = 1;
        rt.render = KV_soundCallback;
        Korvane_SoundSetup(world.get(), &rt, 0);
        KV_soundprepare(&rt);
    }
};

// Built on the first call and then shared. Both benchmarks call it ahead of their timed loop, so
// the setup does not count in the measurement.
SoundBenchWorld& bench_world() {
    static SoundBenchWorld w;
    return w;
}

void BM_TreeSoundCallback(benchmark::State& state) {
    SoundBenchWorld& w = bench_world();
    for (auto _ : state) {
        // Position and phase return to the same start on each iteration, so every iteration
        // renders the same 43 slices. The inline form also starts at 1,024 and 0.
        w.rt.renderPosition.store(1024);
        w.rt.phase = 0;
        for (int c = 0; c < kCallbacks; ++c) KV_soundCallback(&w.rt, 1024, w.left.data(), w.right.data());
        benchmark::DoNotOptimize(w.left.data());
    }
}
BENCHMARK(BM_TreeSoundCallback)->Unit(benchmark::kMillisecond);

// The same work without the callback's structure.
void eight_samples(sfuncSystem* pw, double step, double& phase, float* l, float* r) {
    double* X = pw->lanes[0].masterInputs[0];
    double* Y = pw->lanes[0].masterInputs[1];
    const double cx = (pw->viewX0 + pw->viewX1) * 0.5, cy = (pw->viewY0 + pw->viewY1) * 0.5;
    // The sample point runs round a circle of radius π/2 about the view's centre. The quarter-turn
    // offset makes X the cosine, so phase 0 gives (cx + π/2, cy). phase is a reference and ends
    // kBlock steps further on.
    for (int i = 0; i < kBlock; ++i) {
        X[i] = cx + std::numbers::pi / 2 * TableSin(&pw->tables, phase + std::numbers::pi / 2);
        Y[i] = cy + std::numbers::pi / 2 * TableSin(&pw->tables, phase);
        phase += step;
    }
    pw->loopCounters[0] = 0;
    KV_tree_pass(pw, 0);
    fDIRECTsound(&pw->nodes[pw->masterIndex], l, r);
}

void BM_TreeSoundInline(benchmark::State& state) {
    SoundBenchWorld& w = bench_world();
    sfuncSystem* pw = w.rt.privateWorld.get();
    // r turns a sample position into a frame number: at 25 frames per second, position 44,100 is
    // frame 25.
    const double step = w.rt.step, r = pw->anim.frameRate / 44100.0;
    float work[2][128];
    for (auto _ : state) {
        uint32_t p = 1024;
        double phase = 0;
        for (int c = 0; c < kCallbacks; ++c)
            for (int k = 0; k < 8; ++k) {
                float* l = w.left.data() + 128 * k;
                float* rr = w.right.data() + 128 * k;
                Anim_SetTime_fromframe(pw, true, double(p - 128) * r);
                Anim_Paramlists(pw, 1, 1, kBlock, 0);
                // The first pass advances a copy, so the second covers the same points; only the
                // second moves phase on.
                double old = phase;
                for (int i = 0; i < 128; i += kBlock) eight_samples(pw, step, old, l + i, rr + i);
                Anim_SetTime_fromframe(pw, true, double(p) * r);
                Anim_Paramlists(pw, 1, 1, kBlock, 0);
                for (int i = 0; i < 128; i += kBlock) eight_samples(pw, step, phase, work[0] + i, work[1] + i);
                for (int i = 0; i < 128; ++i) {
                    // Smoothstep weight from the old time's sound to the new one's: i = 0 gives 0,
                    // i = 64 gives 0.5. The next sub-block's old time is this one's new time, so
                    // the fades join at the seam.
                    const double t = i / 128.0, f = (3 - 2 * t) * t * t;
                    l[i] = float(l[i] + f * (work[0][i] - l[i]));
                    rr[i] = float(rr[i] + f * (work[1][i] - rr[i]));
                }
                p += 128;
            }
        benchmark::DoNotOptimize(w.left.data());
    }
}
BENCHMARK(BM_TreeSoundInline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv, {{"tree_sound_vs_inline", "BM_TreeSoundCallback", "BM_TreeSoundInline"}});
}
