// A generation of the mutations dialog against its preview renders alone.
//
// Prints `ratio mutation_generation`: the time of the 35 preview renders of
// one generation (the 128 × 128 square and 34 cells of 64 × 64, each tree
// put in place from its record) over the time of breeding that generation
// (the same trees: same seed, same start), which adds the mutations and the
// 35 snapshots. Target: at least 0.9 (breeding costs little beside the renders).
#include <memory>

#include "bench_ratio.h"
#include "colour/pixel_buffer.h"
#include "editor/dialogs/mutation_breeding.h"
#include "engine/core/program_startup.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "platform/c_random.h"

namespace {

constexpr uint32_t kSeed = 4242;

struct Fixture {
    sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
    std::unique_ptr<MutantGrid> grid = std::make_unique<MutantGrid>();
    AccessPix pictures[kMutantCells] = {};
    MutationSettings settings{};
    Fixture() {
        // One f21 Fractal noise node (id 12) with its default parameters.
        arb_presetinit(world, kF21, 12);
        KV_SetRenderBands(1);
        for (int cell = 0; cell < kMutantCells; ++cell) {
            const int side = cell == 0 ? 128 : 64;
            QZ_AllocateRenderBuffer(&pictures[cell], side, side, 32);
        }
        settings.colours = 1;
        breed();
    }
    void breed() {
        KV_srandom(kSeed);
        breed_generation(world, grid.get(), settings, false, true, engine_mutation_steps(), render_cell, this);
    }
    static bool render_cell(void* data, int cell, sfuncSystem* world) {
        auto* f = static_cast<Fixture*>(data);
        Korvane_PreviewToImage(nullptr, world, mutant_cell_rect(cell, 70, 70), 1.0f, &f->pictures[cell]);
        return true;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_Generation(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.breed();
}
BENCHMARK(BM_Generation)->Unit(benchmark::kMillisecond);

void BM_GenerationRendersAlone(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.world->structureChanged = 1;
        Fixture::render_cell(&f, 0, f.world);
        for (int cell = 1; cell < kMutantCells; ++cell) {
            arb_RestorefromUndoCTree(f.world, &f.grid->records[cell], 1);
            f.world->structureChanged = 1;
            Fixture::render_cell(&f, cell, f.world);
        }
        arb_RestorefromUndoCTree(f.world, &f.grid->current, 1);
    }
}
BENCHMARK(BM_GenerationRendersAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv,
                                 {{"mutation_generation", "BM_Generation", "BM_GenerationRendersAlone"}});
}
