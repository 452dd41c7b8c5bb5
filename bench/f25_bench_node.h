// The world and nodes of the f25 benchmarks: one render-like world, and a
// bound node whose circle table is freed with it.
#pragma once

#include <memory>

#include "bench_world.h"
#include "engine/core/component_memory.h"
#include "engine/core/handler_messages.h"

inline PlanarBenchWorld& f25_bench_world() {
    static PlanarBenchWorld f(256.0);
    return f;
}

struct F25BenchNode {
    std::unique_ptr<gfunc> node;
    // At the row's defaults.
    explicit F25BenchNode(short id) : node(bench_node(f25_bench_world().world.get(), kF25, id)) {}
    // With the given parameters, prepared again.
    F25BenchNode(short id, double p1, double p2, double p3) : F25BenchNode(id) {
        node->params[0] = p1;
        node->params[1] = p2;
        node->params[2] = p3;
        SendHandlerMessage(node.get(), kMsgPrepare);
    }
    ~F25BenchNode() { free_component_memory(node.get()); }
    F25BenchNode(const F25BenchNode&) = delete;
    F25BenchNode& operator=(const F25BenchNode&) = delete;
};
