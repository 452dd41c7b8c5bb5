// Every built component of every family, found in the family tables, run
// through its node's evaluation function over the same input blocks, against
// a plain copy of the inputs to the outputs of the same family shape,
// measured in the same run. A component needs no code here: its row is
// enough, so a slow one shows the day it lands.
//
// Prints, per family, the slowest rows as
// `ratio <family>_<component>_vs_copy: <value>` (copy time ÷ ours), slowest
// first; --all_rows prints every row. A ratio is far below 1 by nature (a
// component does much more than a copy): what matters is a row far below its
// neighbours, or one that drops between runs.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_world.h"
#include "engine/core/component_memory.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"

namespace {

constexpr int kRow = 1024;                  // samples per timed pass
constexpr int kBlocks = kRow / kBlock;
constexpr int kSlowestPerFamily = 5;
constexpr double kMinSeconds = 0.1;         // per benchmark: ~150 rows stay within a minute

struct Fixture {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    // Each block of each input laid out like a father's outputs, so packed
    // and multi-channel reads stay inside it.
    alignas(64) double inputs[kBlocks][kMaxInputs][kMaxOutputs][kBlock];
    alignas(64) double out[kMaxOutputs][kRow];
    Fixture() {
        prepare_bench_world(world.get(), 256.0);
        // Coordinates across a few units, each input and channel its own slope and offset.
        for (int b = 0; b < kBlocks; ++b)
            for (int i = 0; i < kMaxInputs; ++i)
                for (int ch = 0; ch < kMaxOutputs; ++ch)
                    for (int k = 0; k < kBlock; ++k) {
                        const double s = b * kBlock + k - kRow / 2;
                        inputs[b][i][ch][k] = s * (4.0 + i - 0.5 * ch) / kRow + 0.37 * i - 0.11 * ch + 0.001;
                    }
    }
};
Fixture& fixture() {
    static Fixture f;
    return f;
}

std::vector<const FamilyTable*> families() {
    std::vector<const FamilyTable*> out;
    for (short type = 1; type <= 18; ++type)
        if (const FamilyTable* f = family_table(type)) out.push_back(f);
    return out;
}

// The row evaluated block by block through a bound, prepared node, as the
// block evaluation does, each block's outputs copied out.
void run_row(benchmark::State& state, const FamilyTable* family, int16_t id) {
    Fixture& f = fixture();
    auto node = std::make_unique<gfunc>();
    node->world = f.world.get();
    node->tree = f.world.get();
    setFunc(node.get(), family->shape->type, id, 0);
    SendHandlerMessage(node.get(), kMsgPrepare);
    for (int i = 0; i < family->shape->inputs; ++i) node->inputModes[i] = kInputVarying;
    LaneSlot& slot = node->lanes[0];
    for (auto _ : state) {
        for (int b = 0; b < kBlocks; ++b) {
            for (int i = 0; i < family->shape->inputs; ++i) slot.inputs[i] = f.inputs[b][i][0];
            node->eval(node.get(), 0);
            for (int o = 0; o < family->shape->outputs; ++o)
                std::memcpy(f.out[o] + b * kBlock, slot.outputs[o], sizeof slot.outputs[o]);
        }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
    free_component_memory(node.get());  // the rings' circle tables
}

// The reference: each output block copied from an input block, nothing computed.
void run_copy(benchmark::State& state, const FamilyTable* family) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int b = 0; b < kBlocks; ++b)
            for (int o = 0; o < family->shape->outputs; ++o)
                std::memcpy(f.out[o] + b * kBlock, f.inputs[b][o % family->shape->inputs][0], sizeof f.inputs[b][0][0]);
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

std::string copy_name(const FamilyTable* family) { return std::string(family->shape->name) + "_copy"; }

// Rows whose evaluation is built; the holders run inner trees, not themselves.
std::vector<const ComponentRow*> built_rows(const FamilyTable* family) {
    std::vector<const ComponentRow*> out;
    for (int i = 0; i < family->rowCount; ++i)
        if (!(family->rows[i].flags & kRowStubEval)) out.push_back(&family->rows[i]);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    bool allRows = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--all_rows") == 0)
            allRows = true;
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    for (const FamilyTable* family : families()) {
        const std::vector<const ComponentRow*> rows = built_rows(family);
        if (rows.empty()) continue;
        benchmark::RegisterBenchmark(copy_name(family).c_str(), run_copy, family)->MinTime(kMinSeconds);
        for (const ComponentRow* row : rows)
            benchmark::RegisterBenchmark(row->evalName, run_row, family, row->id)->MinTime(kMinSeconds);
    }

    TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // Keyed by the registered name, without the "/min_time:…" the library appends.
    std::map<std::string, double> seconds;
    for (const auto& [name, value] : collector.seconds_per_iteration) seconds[name.substr(0, name.find('/'))] = value;
    std::printf("\n");  // the console table may leave its colour reset on an open line
    for (const FamilyTable* family : families()) {
        auto copy = seconds.find(copy_name(family));
        if (copy == seconds.end()) continue;  // no built row, or filtered out
        std::vector<std::pair<double, std::string>> ratios;
        for (const ComponentRow* row : built_rows(family)) {
            auto ours = seconds.find(row->evalName);
            if (ours == seconds.end() || ours->second <= 0) continue;
            ratios.emplace_back(copy->second / ours->second, row->evalName);
        }
        std::sort(ratios.begin(), ratios.end());
        const size_t shown = allRows ? ratios.size() : std::min<size_t>(ratios.size(), kSlowestPerFamily);
        for (size_t k = 0; k < shown; ++k)
            std::printf("ratio %s_vs_copy: %.3f\n", ratios[k].second.c_str(), ratios[k].first);
    }
    benchmark::Shutdown();
    return 0;
}
