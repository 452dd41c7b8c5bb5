// Every colour function colouring 1920 × 1080 samples in blocks of eight in
// one lane, against two references written here: the linear mapping with a
// plain two-neighbour palette lookup, and three saturated channel
// conversions with alpha 255. Each block's values are copied into the lane
// arrays first, by ours and by the references alike.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "engine/shading/colour_functions.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world_tables.h"
#include "platform/c_random.h"
#include "platform/numeric.h"

namespace {

// One static scene holds a small node tree, a pool of made-up sample values and a picture's worth
// of pixels. For each block, run copies pool values into the nodes' outputs and then calls a
// colouring callback on that block's pixels; the copy is timed for shaders and references alike.
// The references are registered statically, while register_all adds the shaders at run time, so
// main calls it before it reports the ratios. Since the scene is shared, a benchmark that changes
// a world setting must restore it.
constexpr int kSamples = 1920 * 1080;
// Divides evenly: 2,073,600 samples make 259,200 blocks of eight, with none left over.
constexpr int kBlocks = kSamples / kBlock;
constexpr int kPool = 4096;  // distinct blocks of values, reused round the picture
constexpr short kLane = 0;

// The nodes form a small tree: g feeds f0, and f0 and f1 feed master, while colour stands alone
// with three channels. The node pointers lead into world, and the lanes' input pointers into this
// object's own inputs array, so a Scene must stay where it was built.
struct Scene {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    std::vector<double> values;  // kPool blocks × 5 arrays × 8 samples
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kSamples);
    gfunc *g, *f0, *f1, *master, *colour;
    double inputs[kMaxNodes][kMaxInputs][kBlock] = {};

    // Takes the next free place in the world, so a father has to be created before the node that
    // names it. Each node gets its own rows of the inputs array.
    gfunc* node(int16_t type, KindCode kind, gfunc* a = nullptr, gfunc* b = nullptr) {
        const int i = world->count++;
        gfunc* n = &world->nodes[i];
        n->type = type;
        n->outputKind = kind;
        n->world = world.get();
        n->fathers[0] = a;
        n->fathers[1] = b;
        for (int j = 0; j < kMaxInputs; ++j) n->lanes[kLane].inputs[j] = inputs[i][j];
        return n;
    }

    Scene() {
        sfuncSystem* w = world.get();
        gKorvaneWorld = w;
        // A fixed seed ahead of the table set-up makes any random numbers drawn there the same
        // from run to run.
        KV_srandom(7778);
        arb_init_Tables(w);
        w->samplesPerCall = kBlock;
        std::copy(std::begin(kNewWorldShadingColours), std::end(kNewWorldShadingColours), w->shadingColours);
        // Written after the tables are initialised, so that set-up cannot replace this palette.
        // The last entry, i = 15, is {255, 240, 60, 175}.
        w->tables.palette.count = 16;
        for (int i = 0; i < 16; ++i)
            w->tables.palette.colours[i] = {255, uint8_t(i * 16), uint8_t(255 - i * 13), uint8_t((i * 97) & 255)};
        g = node(kF22, 8);
        f0 = node(kF22, 8, g);
        f1 = node(kF21, 1);
        master = node(kF21, 1, f0, f1);
        colour = node(kF23, 14);
        // The index names the colour node, not the node called master; the benchmarks pass either
        // one to a shader directly.
        w->masterIndex = int16_t(colour - w->nodes);
        w->outputRowCount = 1;
        // The global shade and depth cue calls are handed the world and no node, so the nodes have
        // to be set here.
        w->shadeNode = g;
        w->depthNode = f0;
        w->colorFuncIndex = 12;
        values.resize(size_t(kPool) * 5 * kBlock);
        // Scattered but repeatable values from -1 to just under 9; index 1 gives about 3.75. They
        // overshoot 0 to 8 at both ends, so the references' clamps are exercised too.
        for (size_t i = 0; i < values.size(); ++i) values[i] = -1.0 + 10.0 * double((i * 2654435761u) % 65536) / 65536;
        for (auto& node : inputs)
            for (auto& in : node)
                for (int k = 0; k < kBlock; ++k) in[k] = -3.0 + 0.7 * k;
    }

    // Copies block b's values into the first `arrays` outputs of every node.
    void load(int b, int arrays) {
        // Blocks wrap round the pool: block 4097 reads block 1 again. The pool keeps five arrays
        // per block, so arrays may be at most 5. All five nodes receive the same values.
        const double* v = &values[size_t(b % kPool) * 5 * kBlock];
        for (gfunc* n : {g, f0, f1, master, colour})
            for (int j = 0; j < arrays; ++j) std::copy_n(v + j * kBlock, kBlock, n->lanes[kLane].outputs[j]);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

template <typename Colour>
void run(benchmark::State& state, int arrays, Colour colour) {
    Scene& s = scene();
    for (auto _ : state) {
        for (int b = 0; b < kBlocks; ++b) {
            s.load(b, arrays);
            colour(s, &s.pixels[size_t(b) * kBlock]);
        }
        benchmark::ClobberMemory();
    }
}

// References.
inline uint32_t plain_lookup(const normalcolor* c, int count, double t) {
    int i;
    double f;
    // Written as !(t > 0) so that NaN takes the first entry too. c[i + 1] is still read below, so
    // even a palette of one colour needs a second entry in memory.
    if (count <= 1 || !(t > 0)) {
        i = 0;
        f = 0;
    } else if (t >= 1) {
        // Stops one short of the last entry with a full fraction, so that i + 1 stays inside the
        // palette.
        i = count - 2;
        f = 1;
    } else {
        // With 16 colours, t = 0.5 gives x = 7.5: entry 7 and a fraction of 0.5.
        const double x = (count - 1) * t;
        i = static_cast<int>(x);
        f = x - i;
    }
    // The scaled difference is truncated towards zero before it is added. Halfway between entries
    // 7 and 8, red goes from 112 to 120, and green from 164 by -6.5, cut to -6, to 158.
    const uint32_t r = uint32_t(c[i].red + static_cast<int>(f * (c[i + 1].red - c[i].red)));
    const uint32_t g = uint32_t(c[i].green + static_cast<int>(f * (c[i + 1].green - c[i].green)));
    const uint32_t b = uint32_t(c[i].blue + static_cast<int>(f * (c[i + 1].blue - c[i].blue)));
    return 0xFF000000u | r << 16 | g << 8 | b;
}

void BM_ReferenceLinear(benchmark::State& state) {
    run(state, 1, [](Scene& s, uint32_t* px) {
        const cpalette& p = s.world->tables.palette;
        const double* v = s.master->lanes[kLane].outputs[0];
        // A value of 8 reaches the palette's end; the pool's values give t from -0.125 to just
        // under 1.125.
        for (int k = 0; k < kBlock; ++k) px[k] = plain_lookup(p.colours, p.count, v[k] * 0.125);
    });
}
BENCHMARK(BM_ReferenceLinear);

// Converts first and clamps after: 9 becomes 286.875, then 286, then 255.
inline uint32_t byte_of(double v) { return uint32_t(std::clamp(sat_trunc_i32(v * 31.875), 0, 255)); }

void BM_ReferenceChannels(benchmark::State& state) {
    run(state, 3, [](Scene& s, uint32_t* px) {
        const LaneSlot& l = s.colour->lanes[kLane];
        for (int k = 0; k < kBlock; ++k)
            px[k] = 0xFF000000u | byte_of(l.outputs[0][k]) << 16 | byte_of(l.outputs[1][k]) << 8 | byte_of(l.outputs[2][k]);
    });
}
BENCHMARK(BM_ReferenceChannels);

struct Shader {
    const char* name;
    ColorFuncProc f;
};
// Each name serves twice, for the benchmark registered in register_all and for the ratio in main,
// so a new row here gets both.
const Shader kShaders[] = {
    {"linz", cfunc_Color_linz},           {"Clut1", cfunc_Color_Clut1},         {"Clut2", cfunc_Color_Clut2},
    {"ClutlogA", cfunc_Color_ClutlogA},   {"ClutlogB", cfunc_Color_ClutlogB},   {"proclog", cfunc_Color_proclog},
    {"proclogB", cfunc_Color_proclogB},   {"proclogC", cfunc_Color_proclogC},   {"proclogD", cfunc_Color_proclogD},
    {"proclogE", cfunc_Color_proclogE},   {"proclogF", cfunc_Color_proclogF},   {"multiproG", cfunc_Color_multiproG},
    {"multiprocH", cfunc_Color_multiprocH}, {"multiprocHDF", cfunc_Color_multiprocHDF},
};

void register_all() {
    for (const Shader& sh : kShaders)
        benchmark::RegisterBenchmark(("BM_" + std::string(sh.name)).c_str(), [f = sh.f](benchmark::State& st) {
            // One array is enough for these: load then refreshes output 0 of each node and leaves
            // the other outputs as they were.
            run(st, 1, [f](Scene& s, uint32_t* px) { f(s.master, kLane, s.world.get(), px); });
        });
    for (int16_t index : {12, 13, 16})
        benchmark::RegisterBenchmark(("BM_DirectRGB_" + std::to_string(index)).c_str(), [index](benchmark::State& st) {
            // Set before the timed loop and put back to the constructor's 12 afterwards, because
            // the other benchmarks use the same world.
            scene().world->colorFuncIndex = index;
            run(st, 3, [](Scene& s, uint32_t* px) { cfunc_Color_DirectRGB(s.colour, kLane, s.world.get(), px); });
            scene().world->colorFuncIndex = 12;
        });
    benchmark::RegisterBenchmark("BM_Geographic", [](benchmark::State& st) {
        run(st, 1, [](Scene& s, uint32_t* px) { cfunc_Color_Geographic(s.master->lanes[kLane].outputs[0], px); });
    });
    benchmark::RegisterBenchmark("BM_GlobalShade", [](benchmark::State& st) {
        run(st, 1, [](Scene& s, uint32_t* px) { cfunc_ColorGlobalShade(s.world.get(), kLane, px); });
    });
    // The pixels are not refilled beforehand: a block holds what an earlier pass left in it, or
    // the vector's initial zeros.
    benchmark::RegisterBenchmark("BM_DepthCue", [](benchmark::State& st) {
        run(st, 1, [](Scene& s, uint32_t* px) { cfunc_ColordepthCue(s.world.get(), kLane, px, 1.0); });
    });
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    std::vector<RatioSpec> ratios;
    for (const Shader& sh : kShaders)
        ratios.push_back({std::string(sh.name) + " vs linear reference", "BM_" + std::string(sh.name), "BM_ReferenceLinear"});
    // name + 3 skips "BM_", so the label reads DirectRGB_12 while the lookup keeps the full name.
    for (const char* name : {"BM_DirectRGB_12", "BM_DirectRGB_13", "BM_DirectRGB_16"})
        ratios.push_back({std::string(name + 3) + " vs channel reference", name, "BM_ReferenceChannels"});
    for (const char* name : {"BM_Geographic", "BM_GlobalShade", "BM_DepthCue"})
        ratios.push_back({std::string(name + 3) + " vs linear reference", name, "BM_ReferenceLinear"});
    return run_and_report_ratios(argc, argv, ratios);
}
