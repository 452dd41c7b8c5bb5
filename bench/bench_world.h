// The world the component benchmarks evaluate in: installed as the program's
// world, tables from the usual seed, blocks of eight samples, and every lane
// set up as a render band sets it (pixel scale, 16 octaves, fractal globals).
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/core/world_tables.h"
#include "noise/octave_drivers.h"
#include "platform/c_random.h"

inline void prepare_bench_world(sfuncSystem* world, double pixelScale) {
    gKorvaneWorld = world;
    KV_srandom(7778);
    arb_init_Tables(world);
    world->samplesPerCall = kBlock;
    for (LaneRecord& lane : world->lanes) {
        lane.pixelScale = pixelScale;
        lane.fractal.octaves = 16;
        lane.fractal.tables = &world->tables;
        Korvane_DefaultFractGlobals(&lane.fractal);
    }
}

// A node of the world bound to (type, id), with p2 set when given, prepared,
// its inputs read sample by sample.
inline std::unique_ptr<gfunc> bench_node(sfuncSystem* world, short type, short id, const double* p2 = nullptr) {
    auto node = std::make_unique<gfunc>();
    node->world = world;
    node->tree = world;
    setFunc(node.get(), type, id, 0);
    if (p2) node->params[1] = *p2;
    SendHandlerMessage(node.get(), kMsgPrepare);
    node->inputModes[0] = node->inputModes[1] = kInputVarying;
    return node;
}

// A spatial node of the world bound to (type, id), with p1..p3 set, prepared,
// its three inputs read sample by sample.
inline std::unique_ptr<gfunc> bench_spatial_node(sfuncSystem* world, short type, short id, double p1, double p2,
                                                 double p3) {
    auto node = std::make_unique<gfunc>();
    node->world = world;
    node->tree = world;
    setFunc(node.get(), type, id, 0);
    node->params[0] = p1;
    node->params[1] = p2;
    node->params[2] = p3;
    SendHandlerMessage(node.get(), kMsgPrepare);
    for (int i = 0; i < 3; ++i) node->inputModes[i] = kInputVarying;
    return node;
}

// The points of the planar node-versus-inline benchmarks: kRows rows of kRow
// samples, x across −4..4 and one y per row, and the outputs kept per row.
struct PlanarBenchRows {
    static constexpr int kRow = 512;
    static constexpr int kRows = 4;
    alignas(64) double xs[kRow];
    alignas(64) double ys[kRows][kRow];
    alignas(64) double out[kMaxOutputs][kRow];
    PlanarBenchRows() {
        for (int i = 0; i < kRow; ++i) xs[i] = (i - kRow / 2) * (8.0 / kRow) + 0.001;
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) ys[r][i] = r * 0.731 - 1.3;
    }
    // formula(x, y, o) over every point, its first `outputs` outputs (of o)
    // stored into out as the node's would be.
    template <typename F>
    void inline_rows(int outputs, F&& formula) {
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                double o[kMaxOutputs];
                formula(xs[i], ys[r][i], o);
                for (int c = 0; c < outputs; ++c) out[c][i] = o[c];
            }
    }
    // The timed loops of a node and of its inline formula over the rows.
    void time_node(benchmark::State& state, gfunc* node, int outputs) {
        for (auto _ : state) {
            eval_rows(node, outputs);
            benchmark::DoNotOptimize(out);
            benchmark::ClobberMemory();
        }
    }
    template <typename F>
    void time_inline(benchmark::State& state, int outputs, F&& formula) {
        for (auto _ : state) {
            inline_rows(outputs, formula);
            benchmark::DoNotOptimize(out);
            benchmark::ClobberMemory();
        }
    }
    // The node's evaluation over every row, block by block on lane 0, its
    // first `outputs` outputs copied into out.
    void eval_rows(gfunc* node, int outputs) {
        LaneSlot& slot = node->lanes[0];
        for (int r = 0; r < kRows; ++r)
            for (int b = 0; b < kRow; b += kBlock) {
                slot.inputs[0] = xs + b;
                slot.inputs[1] = ys[r] + b;
                node->eval(node, 0);
                for (int c = 0; c < outputs; ++c) std::memcpy(out[c] + b, slot.outputs[c], sizeof slot.outputs[c]);
            }
    }
};

// The rows in a world of their own, prepared at the given pixel scale.
struct PlanarBenchWorld : PlanarBenchRows {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    explicit PlanarBenchWorld(double pixelScale) { prepare_bench_world(world.get(), pixelScale); }
};

// One long row of planar points in a world of its own at pixel scale 256:
// x across −3..3, y a slow wave around −0.8.
struct PlanarBenchLine {
    static constexpr int kRow = 4096;
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    alignas(64) double xs[kRow];
    alignas(64) double ys[kRow];
    PlanarBenchLine() {
        prepare_bench_world(world.get(), 256);
        for (int i = 0; i < kRow; ++i) {
            xs[i] = (i - kRow / 2) * (6.0 / kRow) + 0.001;
            ys[i] = 0.37 * std::sin(i * 0.01) - 0.8;
        }
    }
    // A node of the world bound to (type, id), with p1 set when given,
    // compiled and prepared, its two inputs read sample by sample.
    std::unique_ptr<gfunc> compiled_node(short type, short id, const double* p1 = nullptr) {
        auto node = std::make_unique<gfunc>();
        node->world = world.get();
        node->tree = world.get();
        setFunc(node.get(), type, id, 0);
        if (p1) node->params[0] = *p1;
        node->inputModes[0] = node->inputModes[1] = kInputVarying;
        SendHandlerMessage(node.get(), kMsgCompile);
        SendHandlerMessage(node.get(), kMsgPrepare);
        return node;
    }
};
