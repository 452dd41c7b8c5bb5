// One-input components through their node's evaluation function, block by
// block over a row of 4,096 samples, against a plain loop of the same
// formula over the same arrays; and the table sine against the library's.
//
// Targets: table sine at least 1.5 times as fast as std::sin (ratio ≥ 1.5);
// Sin x, Gaussian and Power sin at most 1.2 times slower than their plain
// loops (ratio ≥ 0.83); Clip at most 2 times slower (ratio ≥ 0.5).
#include <cmath>
#include <cstring>
#include <memory>

#include "bench_ratio.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/core/world_tables.h"
#include "platform/c_random.h"

namespace {

constexpr int kRow = 4096;
constexpr double kPi = 3.141592653589793;

struct Fixture {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    alignas(64) double args[kRow];  // |x| ≤ 1000, for the sines
    alignas(64) double row[kRow];   // a row of coordinates, −4..4
    alignas(64) double out[kRow];
    Fixture() {
        gKorvaneWorld = world.get();
        KV_srandom(7778);
        arb_init_Tables(world.get());
        for (int i = 0; i < kRow; ++i) {
            args[i] = (i - kRow / 2) * (1000.0 / (kRow / 2)) + 0.37;
            row[i] = (i - kRow / 2) * (4.0 / (kRow / 2)) + 0.001;
        }
    }
};
Fixture& fixture() {
    static Fixture f;
    return f;
}

std::unique_ptr<gfunc> node_of(short id) {
    Fixture& f = fixture();
    auto node = std::make_unique<gfunc>();
    node->world = f.world.get();
    node->tree = f.world.get();
    setFunc(node.get(), kF11, id, 0);
    SendHandlerMessage(node.get(), kMsgPrepare);
    node->inputModes[0] = kInputVarying;
    return node;
}

// The row evaluated eight samples at a time through the node, as the block
// evaluation does, each block's output copied into the row's output array.
void run_node(benchmark::State& state, short id) {
    Fixture& f = fixture();
    auto node = node_of(id);
    LaneSlot& slot = node->lanes[0];
    for (auto _ : state) {
        for (int b = 0; b < kRow; b += kBlock) {
            slot.inputs[0] = f.row + b;
            node->eval(node.get(), 0);
            std::memcpy(f.out + b, slot.outputs[0], sizeof slot.outputs[0]);
        }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

template <typename F>
void run_plain(benchmark::State& state, F formula) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int i = 0; i < kRow; ++i) f.out[i] = formula(f.row[i]);
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

void BM_TableSin(benchmark::State& state) {
    Fixture& f = fixture();
    const KVtables* tables = &f.world->tables;
    for (auto _ : state) {
        for (int i = 0; i < kRow; ++i) f.out[i] = TableSin(tables, f.args[i]);
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}
void BM_StdSin(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int i = 0; i < kRow; ++i) f.out[i] = std::sin(f.args[i]);
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

// Defaults of each component, as message 6 sets them.
void BM_SinNode(benchmark::State& state) { run_node(state, 1); }
// The plain loops take the same parameter values from a bound node, so the
// compiler folds nothing it could not fold in the component.
void BM_SinPlain(benchmark::State& state) {
    auto node = node_of(1);
    const double freq = node->params[0], phase = node->params[1], amp = node->params[2];
    run_plain(state, [=](double x) { return amp * std::sin(freq * x + phase); });
}

void BM_GaussianNode(benchmark::State& state) { run_node(state, 8); }
void BM_GaussianPlain(benchmark::State& state) {
    auto node = node_of(8);
    const double k = node->params[0], phase = node->params[1], amp = node->params[2];
    run_plain(state, [=](double x) {
        const double d = x + phase;
        return amp * std::exp(-(d * d) * k);
    });
}

void BM_PowerSinNode(benchmark::State& state) { run_node(state, 7); }
void BM_PowerSinPlain(benchmark::State& state) {
    const KVtables* tables = &fixture().world->tables;
    auto node = node_of(7);
    const double freq = node->params[0], k = node->params[1] * kPi, power = node->params[2];
    run_plain(state, [=](double x) {
        const double s = TableSin(tables, freq * x + k);
        if (s > 0.0) return 2.0 * std::exp(std::log(s) * power);
        if (s < 0.0) return -2.0 * std::exp(std::log(-s) * power);
        return 0.0;
    });
}

void BM_ClipNode(benchmark::State& state) { run_node(state, 10); }
void BM_ClipPlain(benchmark::State& state) {
    auto node = node_of(10);
    const double contrast = node->params[0], offset = node->params[1], cutoff = node->params[2];
    run_plain(state, [=](double x) {
        const double v = (x + offset) * contrast;
        return v > cutoff ? cutoff : (v < 0.0 ? 0.0 : v);
    });
}

BENCHMARK(BM_TableSin);
BENCHMARK(BM_StdSin);
BENCHMARK(BM_SinNode);
BENCHMARK(BM_SinPlain);
BENCHMARK(BM_GaussianNode);
BENCHMARK(BM_GaussianPlain);
BENCHMARK(BM_PowerSinNode);
BENCHMARK(BM_PowerSinPlain);
BENCHMARK(BM_ClipNode);
BENCHMARK(BM_ClipPlain);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv,
                                 {{"tablesin_vs_std_sin", "BM_TableSin", "BM_StdSin"},
                                  {"sin_x_node_vs_plain_loop", "BM_SinNode", "BM_SinPlain"},
                                  {"gaussian_node_vs_plain_loop", "BM_GaussianNode", "BM_GaussianPlain"},
                                  {"power_sin_node_vs_plain_loop", "BM_PowerSinNode", "BM_PowerSinPlain"},
                                  {"clip_node_vs_plain_loop", "BM_ClipNode", "BM_ClipPlain"}});
}
