// A world for calling colour functions directly on one block: nodes of a
// given family with fathers, lane arrays and input arrays filled by hand,
// the new-world shading colours and a palette of the test's choice.
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>

#include "colour/colour_word.h"
#include "engine/shading/colour_functions.h"
#include "engine/core/family_shape.h"
#include "engine/world_fixture.h"
#include "engine/core/world_tables.h"

namespace shaderfix {

inline constexpr short kLane = 5;  // any lane but 0 shows lane indexing
inline constexpr uint32_t kSentinel = 0x13579BDFu;
using Block = std::array<uint32_t, kBlock>;

inline constexpr normalcolor rgb(int r, int g, int b) { return {255, uint8_t(r), uint8_t(g), uint8_t(b)}; }
inline constexpr uint32_t px(int r, int g, int b, int a = 255) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

struct ShaderWorld {
    TestWorld w;
    double inputs[kMaxNodes][kMaxInputs][kBlock] = {};  // what each node's inputs designate

    ShaderWorld() {
        arb_init_Tables(w.get());  // the table sine
        w->samplesPerCall = kBlock;
        w->keptIdA = -1;
        w->keptIdB = -1;
        std::copy(std::begin(kNewWorldShadingColours), std::end(kNewWorldShadingColours), w->shadingColours);
        palette({rgb(0, 0, 0), rgb(255, 255, 255)});
    }
    sfuncSystem* operator->() { return w.get(); }
    sfuncSystem* get() { return w.get(); }

    void palette(std::initializer_list<normalcolor> colours) {
        w->tables.palette.count = int32_t(colours.size());
        std::copy(colours.begin(), colours.end(), w->tables.palette.colours);
    }

    // Appends a node of the family with its default output kind; its inputs
    // designate this fixture's arrays.
    gfunc* node(int16_t type, gfunc* f0 = nullptr, gfunc* f1 = nullptr) {
        const int i = w->count++;
        gfunc* n = &w->nodes[i];
        n->type = type;
        n->uid = int16_t(i);
        n->world = w.get();
        n->tree = w.get();
        n->fathers[0] = f0;
        n->fathers[1] = f1;
        static constexpr KindCode kinds[] = {0, 1, 8, 14, 16, 13};
        n->outputKind = kinds[family_output_count(type)];
        for (int j = 0; j < kMaxInputs; ++j) n->lanes[kLane].inputs[j] = inputs[i][j];
        return n;
    }
    // The output row starts at this node (the master) and holds `count` nodes.
    void output_row(gfunc* master, int count) {
        w->masterIndex = int16_t(master - w->nodes);
        w->outputRowCount = int16_t(count);
    }

    static void out(gfunc* n, int j, double v) { std::fill_n(n->lanes[kLane].outputs[j], kBlock, v); }
    static void outs(gfunc* n, std::initializer_list<double> values) {
        int j = 0;
        for (double v : values) out(n, j++, v);
    }
    void in(gfunc* n, int j, double v) { std::fill_n(inputs[n - w->nodes][j], kBlock, v); }

    Block colour(ColorFuncProc f, gfunc* master, uint32_t prefill = kSentinel) {
        Block b;
        b.fill(prefill);
        f(master, kLane, w.get(), b.data());
        return b;
    }
    // The first pixel of the block, after checking that all eight agree.
    uint32_t pixel(ColorFuncProc f, gfunc* master) {
        const Block b = colour(f, master);
        for (uint32_t p : b)
            if (p != b[0]) return 0xDEADBEEFu;
        return b[0];
    }
};

}  // namespace shaderfix
