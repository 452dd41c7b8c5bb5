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

gfunc* listed_node(smalltree* tree, const sfuncEvalList& list, int i) {
    const int index = list.index[i];
    return index >= 0 && index < kMaxNodes ? &tree->nodes[index] : nullptr;
}

// The lane outputs of the memory components on the list, kept across re-runs.
struct KeptMemories {
    gfunc* node[kMaxNodes];
    double outputs[kMaxNodes][kMaxOutputs][kBlock];
    int count = 0;

    KeptMemories(smalltree* tree, const sfuncEvalList& list, short lane) {
        const int n = listed(list);
        for (int i = 0; i < n; ++i) {
            gfunc* g = listed_node(tree, list, i);
            if (!g || !is_loop_end(g)) continue;
            node[count] = g;
            std::memcpy(outputs[count], g->lanes[lane].outputs, sizeof outputs[count]);
            ++count;
        }
    }
    void put_back(short lane) const {
        for (int i = 0; i < count; ++i) std::memcpy(node[i]->lanes[lane].outputs, outputs[i], sizeof outputs[i]);
    }
};

}  // namespace

void build_dependency_list(gfunc* node, sfuncEvalList* list) {
    list->count = 0;
    if (!node->fathers[0]) return;
    short count = 0;
    AddDependancyList(node->fathers[0], list->index, &count);
    list->count = count;
}

gfunc* first_listed(gfunc* node, const sfuncEvalList& list) {
    if (!node->tree || listed(list) == 0) return nullptr;
    return listed_node(node->tree, list, 0);
}

void copy_input(gfunc* node, short lane, double f0[kBlock]) {
    const double* in = node->lanes[lane].inputs[0];
    for (int k = 0; k < kBlock; ++k) f0[k] = is_non_finite_sample(in[k]) ? gINFINITY : in[k];
}

void rerun_differences(gfunc* node, short lane, const sfuncEvalList& list, int count, const double f0[kBlock],
                       double d[][kBlock]) {
    gfunc* first = first_listed(node, list);
    const int inputs = first ? std::min(family_input_count(first->type), kMaxInputs) : 0;
    count = std::clamp(count, 0, 3);
    if (inputs == 0) {
        for (int j = 0; j < count; ++j) std::copy_n(f0, kBlock, d[j]);
        return;
    }
    const KeptMemories memories(node->tree, list, lane);
    for (int j = 0; j < count; ++j) {
        double* moved = j < inputs ? first->lanes[lane].inputs[j] : nullptr;
        if (!moved) {
            std::copy_n(f0, kBlock, d[j]);
            continue;
        }
        double saved[kBlock];
        KV_shift_input(moved, kDifferenceStep, saved);
        KV_run_evallist(node->tree, &list, lane);
        std::copy_n(node->lanes[lane].inputs[0], kBlock, d[j]);
        KV_restore_input(moved, saved);
        memories.put_back(lane);
    }
}
