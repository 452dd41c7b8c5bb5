// Small trees of test-only components for the evaluation and render tests:
// nodes are bound by hand at the (family, id) pairs the engine recognises.
#pragma once

#include <cmath>
#include <cstring>

#include "engine/evaluation/block_evaluation.h"
#include "engine/evaluation/evaluation_preparation.h"
#include "engine/core/tree_traversal.h"
#include "engine/world_fixture.h"

namespace evalfix {

// Output 1 := a non-smooth function of inputs 1 and 2 (so any change in a
// coordinate's last bit can show), outputs 2..5 := shifted copies.
inline void eval_pattern(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    for (int k = 0; k < kBlock; ++k) {
        const double x = s.inputs[0][k], y = s.inputs[1][k];
        // The first term turns a change in the last bit of x or y into a visible one.
        const double v = std::fabs(std::fmod(x * 1.0e15 + y * 0.7e15, 4.0)) +
                         std::fabs(std::fmod(x * 37.13 + y * 11.71 + std::sin(x * y * 91.0) * 3.3, 4.0));
        s.outputs[0][k] = v;
        s.outputs[1][k] = 8.0 - v;
        s.outputs[2][k] = std::fmod(v * 7.0, 8.0);
        s.outputs[3][k] = v * 0.5;
        s.outputs[4][k] = -v;
    }
}

// Output 1 := input 1 + input 2 (one-input: input 1 + 1).
inline void eval_sum(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    const bool one = n->type == 1 || n->type == 16 || n->type == 17 || n->type == 18;
    for (int k = 0; k < kBlock; ++k) s.outputs[0][k] = s.inputs[0][k] + (one ? 1.0 : s.inputs[1][k]);
}

// Every output := the node's parameter 1.
inline void eval_constant(gfunc* n, short lane) {
    for (auto& out : n->lanes[lane].outputs)
        for (double& v : out) v = n->params[0];
}

// Output 1 in 0..8 as a grey pixel.
inline void colour_grey(gfunc* master, short lane, sfuncSystem*, uint32_t* pixels) {
    for (int k = 0; k < kBlock; ++k) {
        const double v = master->lanes[lane].outputs[0][k];
        const uint32_t g = v <= 0 ? 0 : v >= 8 ? 255 : uint32_t(v * 31.875);
        pixels[k] = 0xFF000000u | g << 16 | (g ^ 0x5A) << 8 | (255 - g);
    }
}

// Outputs 1..3 (and 4 as alpha) as bytes.
inline void colour_rgb(gfunc* master, short lane, sfuncSystem*, uint32_t* pixels) {
    const LaneSlot& s = master->lanes[lane];
    auto byte = [](double v) { return v <= 0 ? 0u : v >= 8 ? 255u : uint32_t(v * 31.875); };
    for (int k = 0; k < kBlock; ++k)
        pixels[k] = 0xFF000000u | byte(s.outputs[0][k]) << 16 | byte(s.outputs[1][k]) << 8 | byte(s.outputs[2][k]);
}

// Installs the test shaders for the life of a test.
struct Shaders {
    ColourShaders previous = gColourShaders;
    Shaders() { gColourShaders.directRGB = colour_rgb; }
    ~Shaders() { gColourShaders = previous; }
};

// A world with a view, a colour function and the default lane octave state.
inline void init_world(sfuncSystem* w) {
    w->viewX0 = -M_PI;
    w->viewX1 = M_PI;
    w->viewY0 = -M_PI;
    w->viewY1 = M_PI;
    w->samplesPerCall = kBlock;
    w->colorFunc = colour_grey;
    w->structureChanged = 1;
    w->keptIdA = -1;
    w->keptIdB = -1;
    w->shadingColours[0] = {255, 255, 0, 51};
}

// Appends a node; returns it.
inline gfunc* add(smalltree* t, int16_t type, int16_t id, uint8_t level, EvalProc eval, KindCode out = 1,
                  gfunc* f1 = nullptr, gfunc* f2 = nullptr) {
    gfunc* n = &t->nodes[t->count];
    n->type = type;
    n->id = id;
    n->uid = t->count;
    n->level = level;
    n->eval = eval;
    n->outputKind = out;
    n->fathers[0] = f1;
    n->fathers[1] = f2;
    if (f1) n->selectors[0] = 1;
    if (f2) n->selectors[1] = 1;
    t->outputLevel = level;
    ++t->count;
    return n;
}

}  // namespace evalfix
