// The multiprocessor render: how it scales with the bands, and what the
// evaluation core costs over a plain loop that fills the same picture.
//
// Prints N (the bands the render uses), `ratio render_speedup` (one band's
// time over N bands' time), `ratio render_efficiency` (speedup ÷ N) and
// `ratio eval_overhead` (one-band render of a trivial tree ÷ the plain fill)
// and, to read the scaling against, `ratio machine_efficiency`: plain
// arithmetic split over N threads, its speedup ÷ N, and
// `ratio render_vs_machine_scaling`: render_efficiency ÷ machine_efficiency.
// An export's render stops within its blocks, at their nested runs: `ratio
// nested_runs_overhead` is such a render whose every block runs a one-node
// inner tree 16 times through the engine's list (as holders and loops run
// theirs, each run asking whether the render stops) ÷ the same render
// calling that node itself. Its worker runs on a thread of its own: both
// are measured in the processor time of the whole process, the fastest of
// 12 interleaved runs.
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <map>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "colour/pixel_buffer.h"
#include "engine/evaluation/block_evaluation.h"
#include "engine/evaluation/compiled_trees.h"
#include "engine/evaluation/render_job.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/core/world_tables.h"
#include "noise/lattice.h"
#include "platform/c_random.h"

namespace {

// Octave value noise over the permutation and random-vector tables: a
// stand-in load for the real noise components.
double value_noise(const KVtables* t, double x, double y) {
    const int32_t i = lattice_floor(x), j = lattice_floor(y);
    const double fx = fade_s(lattice_fraction(x, i)), fy = fade_s(lattice_fraction(y, j));
    const uint32_t h0 = lattice_h2(t, i, j, 8) & kPermMask;
    const uint32_t h1 = lattice_h2(t, i + 1, j, 8) & kPermMask;
    return blend2(t->rndvec[h0].x, t->rndvec[h1].x, t->rndvec[h0 + 1].x, t->rndvec[h1 + 1].x, fx, fy);
}

void eval_octave_noise(gfunc* n, short lane) {
    const KVtables* t = &n->world->tables;
    LaneSlot& s = n->lanes[lane];
    for (int k = 0; k < kBlock; ++k) {
        double x = s.inputs[0][k] * 4.0, y = s.inputs[1][k] * 4.0, amp = 1.0, sum = 0.0;
        for (int o = 0; o < 8; ++o) {
            sum += value_noise(t, x, y) * amp;
            x = x * 2.0943951024 + 17.0;
            y = y * 2.0943951024 - 5.0;
            amp *= 0.5;
        }
        s.outputs[0][k] = 4.0 + sum * 2.0;
    }
}

// Colour unit to byte, clamped (NaN is not produced by these trees).
inline uint32_t to_byte(double v) { return uint32_t(int32_t(std::clamp(v * 31.875, 0.0, 255.0))); }

void colour_grey(gfunc* master, short lane, sfuncSystem*, uint32_t* pixels) {
    for (int k = 0; k < kBlock; ++k) {
        const uint32_t g = to_byte(master->lanes[lane].outputs[0][k]);
        pixels[k] = 0xFF000000u | g << 16 | g << 8 | g;
    }
}

// The trivial three-output component and the direct shader of the overhead pair.
// The component reads its inputs first, as the families' block loops do, so
// the compiler knows they do not overlap its outputs and writes whole vectors.
// No channel is constant along a row: the plain loop below then converts
// three channels per pixel as the shader does, rather than hoisting one
// conversion out of its row.
void eval_rgb(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    double x[kBlock], y[kBlock];
    std::copy_n(s.inputs[0], kBlock, x);
    std::copy_n(s.inputs[1], kBlock, y);
    for (int k = 0; k < kBlock; ++k) {
        s.outputs[0][k] = x[k];
        s.outputs[1][k] = x[k] - y[k];
        s.outputs[2][k] = x[k] + y[k];
    }
}
void direct_rgb(gfunc* master, short lane, sfuncSystem*, uint32_t* pixels) {
    const LaneSlot& s = master->lanes[lane];
    for (int k = 0; k < kBlock; ++k)
        pixels[k] = 0xFF000000u | to_byte(s.outputs[0][k]) << 16 | to_byte(s.outputs[1][k]) << 8 | to_byte(s.outputs[2][k]);
}

int never_stop(renderjob*, int) { return 0; }

// A holder's shape: every block runs an inner tree of one trivial node
// kNestedRuns times, through the engine's list or by calling the node.
constexpr int kNestedRuns = 16;
struct Nesting {
    std::unique_ptr<smalltree> inner = std::make_unique<smalltree>();
    sfuncEvalList list{};
    Nesting() {
        gfunc* n = &inner->nodes[inner->count++];
        n->eval = [](gfunc* node, short lane) {
            double* out = node->lanes[lane].outputs[0];
            for (int k = 0; k < kBlock; ++k) out[k] = out[k] * 0.5 + 1.0;
        };
        list.count = 1;
    }
};
Nesting& nesting() {
    static Nesting n;
    return n;
}
void nested_result(gfunc* n, short lane) {
    const double* inner = nesting().inner->nodes[0].lanes[lane].outputs[0];
    const double* x = n->lanes[lane].inputs[0];
    LaneSlot& s = n->lanes[lane];
    for (int k = 0; k < kBlock; ++k) {
        s.outputs[0][k] = x[k];
        s.outputs[1][k] = inner[k];
        s.outputs[2][k] = x[k] + inner[k];
    }
}
void eval_nested_through_list(gfunc* n, short lane) {
    Nesting& t = nesting();
    for (int r = 0; r < kNestedRuns; ++r) KV_run_evallist(t.inner.get(), &t.list, lane);
    nested_result(n, lane);
}
void eval_nested_direct(gfunc* n, short lane) {
    gfunc* inner = &nesting().inner->nodes[0];
    for (int r = 0; r < kNestedRuns; ++r) inner->eval(inner, lane);
    nested_result(n, lane);
}

struct Scene {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    AccessPix picture{};
    Scene(int16_t type, EvalProc eval, KindCode outKind, unsigned w, unsigned h) {
        sfuncSystem* wp = world.get();
        gKorvaneWorld = wp;
        KV_srandom(7778);
        arb_init_Tables(wp);
        wp->viewX0 = wp->viewY0 = -M_PI;
        wp->viewX1 = wp->viewY1 = M_PI;
        wp->samplesPerCall = kBlock;
        wp->colorFunc = colour_grey;
        wp->keptIdA = wp->keptIdB = -1;
        gfunc* n = &wp->nodes[0];
        n->type = type;
        n->eval = eval;
        n->outputKind = outKind;
        wp->count = 1;
        QZ_AllocateRenderBuffer(&picture, w, h, 32);
    }
    ~Scene() { QZ_DisposeAccessPix(&picture); }
    // As an export's: an abort check that never stops it, looked at
    // between blocks, and the stop within the blocks.
    void render(int bands, bool exporting = false) {
        renderjob jobs[kRenderJobs] = {};
        SetUpRender(world.get(), &jobs[0], nullptr, nullptr, exporting ? never_stop : nullptr);
        jobs[0].blockChecks = exporting;
        jobs[0].stopWithinBlocks = exporting;
        jobs[0].picture = &picture;
        findRenderMetrics(&jobs[0], 1);
        world->structureChanged = 1;
        KV_SetRenderBands(bands);
        KV_MultiProcRender(jobs, 0);
    }
};

int bands_used() {
    // The render's default: the processors, at most eight.
    static const int n = std::clamp<int>(int(std::thread::hardware_concurrency()), 1, kMaxBands);
    return n;
}

Scene& noise_scene() {
    static Scene s(kF21, eval_octave_noise, 1, 1920, 1080);
    return s;
}
Scene& rgb_scene() {
    static Scene s(kF23, eval_rgb, 14, 1024, 512);
    return s;
}

void BM_NoiseOneBand(benchmark::State& state) {
    for (auto _ : state) noise_scene().render(1);
}
BENCHMARK(BM_NoiseOneBand)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_NoiseNBands(benchmark::State& state) {
    for (auto _ : state) noise_scene().render(bands_used());
}
BENCHMARK(BM_NoiseNBands)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TrivialTreeRender(benchmark::State& state) {
    gColourShaders.directRGB = direct_rgb;
    for (auto _ : state) rgb_scene().render(1);
}
BENCHMARK(BM_TrivialTreeRender)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_NestedThroughListExport(benchmark::State& state) {
    static Scene s(kF23, eval_nested_through_list, 14, 1024, 512);
    gColourShaders.directRGB = direct_rgb;
    for (auto _ : state) s.render(1, true);
}
BENCHMARK(BM_NestedThroughListExport)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Repetitions(12);

void BM_NestedDirectExport(benchmark::State& state) {
    static Scene s(kF23, eval_nested_direct, 14, 1024, 512);
    gColourShaders.directRGB = direct_rgb;
    for (auto _ : state) s.render(1, true);
}
BENCHMARK(BM_NestedDirectExport)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Repetitions(12);

// The same picture filled by one plain loop: each pixel from its column and
// row through the same conversion.
void BM_PlainFill(benchmark::State& state) {
    Scene& s = rgb_scene();
    renderjob job{};
    job.world = s.world.get();
    job.picture = &s.picture;
    findRenderMetrics(&job, 1);
    for (auto _ : state) {
        for (int r = 0; r < s.picture.height; ++r) {
            const double y = job.yOrigin - r * job.yStep;
            uint32_t* row = static_cast<uint32_t*>(s.picture.base) + size_t(r) * s.picture.width;
            for (int c = 0; c < s.picture.width; ++c) {
                const double x = job.xOrigin + double(c) * job.xStep;
                row[c] = 0xFF000000u | to_byte(x) << 16 | to_byte(x - y) << 8 | to_byte(x + y);
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainFill)->UseRealTime()->Unit(benchmark::kMillisecond);

// The machine's own scaling, for reading the render's: the same fixed
// amount of plain arithmetic on one thread and split over N threads.
void spin(long count) {
    double sum = 0;
    for (long i = 0; i < count; ++i) sum += std::sqrt(double(i) * 1e-3);
    benchmark::DoNotOptimize(sum);
}
constexpr long kSpinWork = 40000000;
void BM_SpinOneThread(benchmark::State& state) {
    for (auto _ : state) spin(kSpinWork);
}
BENCHMARK(BM_SpinOneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
void BM_SpinNThreads(benchmark::State& state) {
    const int n = bands_used();
    for (auto _ : state) {
        std::thread threads[kMaxBands];
        for (int i = 1; i < n; ++i) threads[i] = std::thread(spin, kSpinWork / n);
        spin(kSpinWork / n);
        for (int i = 1; i < n; ++i) threads[i].join();
    }
}
BENCHMARK(BM_SpinNThreads)->UseRealTime()->Unit(benchmark::kMillisecond);

// The fastest run of each benchmark by its name without the suffixes: its
// real time, or the processor time of the whole process for those measured
// so (an export's render works on threads of its own, which a loaded
// machine's waits for a processor would otherwise add to).
class FastestTimes : public PlainWhenPipedReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations <= 0 || run.run_type != Run::RT_Iteration) continue;
            const std::string full = run.benchmark_name();
            const std::string name = full.substr(0, full.find('/'));
            const bool processor = full.find("process_time") != std::string::npos;
            const double t = (processor ? run.cpu_accumulated_time : run.real_accumulated_time) / double(run.iterations);
            auto it = seconds.find(name);
            if (it == seconds.end() || t < it->second) seconds[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The nested runs' pair runs many short repetitions, interleaved: each
    // side's fastest counts, so that a loaded machine costs both alike.
    initialize_interleaved(argc, argv);
    FastestTimes collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto& t = collector.seconds;
    const int n = bands_used();
    std::printf("N: %d\n", n);
    if (!t.count("BM_NoiseOneBand") || !t.count("BM_NoiseNBands") || !t.count("BM_TrivialTreeRender") ||
        !t.count("BM_PlainFill") || !t.count("BM_NestedThroughListExport") || !t.count("BM_NestedDirectExport")) {
        std::printf("ratio render_speedup: unavailable\n");
        return 1;
    }
    const double speedup = t["BM_NoiseOneBand"] / t["BM_NoiseNBands"];
    std::printf("ratio render_speedup: %.3f\n", speedup);
    std::printf("ratio render_efficiency: %.3f\n", speedup / n);
    std::printf("ratio eval_overhead: %.3f\n", t["BM_TrivialTreeRender"] / t["BM_PlainFill"]);
    std::printf("ratio nested_runs_overhead: %.3f\n", t["BM_NestedThroughListExport"] / t["BM_NestedDirectExport"]);
    if (t.count("BM_SpinOneThread") && t.count("BM_SpinNThreads")) {
        const double machine = t["BM_SpinOneThread"] / t["BM_SpinNThreads"] / n;
        std::printf("ratio machine_efficiency: %.3f\n", machine);
        std::printf("ratio render_vs_machine_scaling: %.3f\n", speedup / n / machine);
    }
    benchmark::Shutdown();
    return 0;
}
