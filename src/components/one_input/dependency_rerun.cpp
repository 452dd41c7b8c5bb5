/*
 * Measures how a node's input responds when inputs of the first node on its upstream list are
 * nudged. build_dependency_list prepares the list, copy_input takes the unmoved block, and
 * rerun_differences then evaluates the list once per moved input. The re-runs write into the same
 * lane, so the unmoved block must be copied before them.
 */
#include "components/one_input/dependency_rerun.h"

#include <algorithm>
#include <cstring>

#include "components/shared/empty_sample.h"
#include "engine/evaluation/compiled_trees.h"
#include "engine/core/component_kinds.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree.h"

namespace {

int listed(const sfuncEvalList& list) { return std::clamp<int>(list.count, 0, kMaxNodes); }

// Gives null for an index outside the tree, which callers treat as an entry to skip.
gfunc* node_at(smalltree* tree, int16_t index) { return index >= 0 && index < kMaxNodes ? &tree->nodes[index] : nullptr; }

// The lane outputs of the memory components on the list, kept across re-runs.
struct KeptMemories {
    double outputs[kMaxNodes][kMaxOutputs][kBlock];
    smalltree* tree;
    const DependencyList& deps;
    int count;

    KeptMemories(smalltree* t, const DependencyList& d, short lane)
        : tree(t), deps(d), count(std::clamp<int>(d.memoryCount, 0, kMaxNodes)) {
        // Entries without a node stay unfilled; put_back skips them by the same test.
        for (int i = 0; i < count; ++i)
            if (gfunc* g = node_at(tree, deps.memory[i])) std::memcpy(outputs[i], g->lanes[lane].outputs, sizeof outputs[i]);
    }
    void put_back(short lane) const {
        for (int i = 0; i < count; ++i)
            if (gfunc* g = node_at(tree, deps.memory[i])) std::memcpy(g->lanes[lane].outputs, outputs[i], sizeof outputs[i]);
    }
};

}  // namespace

void build_dependency_list(gfunc* node, DependencyList* deps) {
    // Cleared before the early return, so a node without a father ends with an empty list instead
    // of an old one.
    deps->list.count = 0;
    deps->memoryCount = 0;
    if (!node->fathers[0] || !node->tree) return;
    short count = 0;
    AddDependancyList(node->fathers[0], deps->list.index, &count);
    deps->list.count = count;
    for (int i = 0; i < listed(deps->list); ++i) {
        const gfunc* g = node_at(node->tree, deps->list.index[i]);
        // At most one entry is added per listed node, and listed() stops at kMaxNodes, so the
        // array cannot overflow.
        if (g && is_loop_end(g)) deps->memory[deps->memoryCount++] = deps->list.index[i];
    }
}

gfunc* first_listed(gfunc* node, const DependencyList& deps) {
    if (!node->tree || listed(deps.list) == 0) return nullptr;
    return node_at(node->tree, deps.list.index[0]);
}

void copy_input(gfunc* node, short lane, double f0[kBlock]) {
    const double* in = node->lanes[lane].inputs[0];
    for (int k = 0; k < kBlock; ++k) f0[k] = is_non_finite_sample(in[k]) ? gINFINITY : in[k];
}

void rerun_differences(gfunc* node, short lane, const DependencyList& deps, int count, const double f0[kBlock],
                       double d[][kBlock]) {
    gfunc* first = first_listed(node, deps);
    const int inputs = first ? std::min(family_input_count(first->type), kMaxInputs) : 0;
    count = std::clamp(count, 0, 3);
    // Copying f0 makes every difference d − f0 zero.
    if (inputs == 0) {
        for (int j = 0; j < count; ++j) std::copy_n(f0, kBlock, d[j]);
        return;
    }
    // Taken once, before the first re-run, so each difference starts from the same memory outputs.
    const KeptMemories memories(node->tree, deps, lane);
    for (int j = 0; j < count; ++j) {
        double* moved = j < inputs ? first->lanes[lane].inputs[j] : nullptr;
        if (!moved) {
            std::copy_n(f0, kBlock, d[j]);
            continue;
        }
        double saved[kBlock];
        KV_shift_input(moved, kDifferenceStep, saved);
        KV_run_evallist(node->tree, &deps.list, lane);
        // Read before the memories are put back: if a loop end feeds this node directly, put_back
        // would replace the block being read.
        std::copy_n(node->lanes[lane].inputs[0], kBlock, d[j]);
        KV_restore_input(moved, saved);
        memories.put_back(lane);
    }
}
