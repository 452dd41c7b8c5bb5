// The colour functions, the passes after them and the colour tables
// allocate nothing and take no lock while they colour many blocks.
#include <gtest/gtest.h>

#include "counting/counting_hooks.h"
#include "colour/colour_tables.h"
#include "engine/shader_fixture.h"

using namespace shaderfix;

// Everything the loop needs is built before arming: the palette, the nodes and the output row may
// allocate freely, while the pixel, vector and table buffers are plain arrays on the stack.
TEST(ShaderCounting, ColouringManyBlocksNeitherAllocatesNorLocks) {
    real_lock();
    ShaderWorld w;
    w.palette({rgb(0, 0, 0), rgb(250, 10, 90), rgb(255, 255, 255)});
    gfunc* g = w.node(kF22);
    gfunc* f0 = w.node(kF22, g);
    gfunc* f1 = w.node(kF21);
    gfunc* master = w.node(kF21, f0, f1);
    gfunc* colour = w.node(kF24);
    gfunc* layer = w.node(kF24);
    w.output_row(colour, 2);
    w->shadeNode = g;
    w->depthNode = f0;
    const ColorFuncProc functions[] = {
        cfunc_Color_Clut1,    cfunc_Color_Clut2,     cfunc_Color_ClutlogA,   cfunc_Color_proclog,
        cfunc_Color_proclogB, cfunc_Color_proclogC,  cfunc_Color_proclogD,   cfunc_Color_proclogE,
        cfunc_Color_proclogF, cfunc_Color_multiproG, cfunc_Color_multiprocH, cfunc_Color_multiprocHDF,
        cfunc_Color_linz,     cfunc_Color_ClutlogB,
    };
    uint32_t pixels[kBlock];
    vec3 three[4];
    uint32_t table[16];
    gAllocations = 0;
    gLocks = 0;
    tArmed = true;
    for (int block = 0; block < 2000; ++block) {
        // v climbs from -5 at block 0 to 20.987 at block 1999 and changes sign between block 384
        // (-0.008) and block 385 (0.005), so both signs and a range of sizes reach the functions.
        const double v = block * 0.013 - 5.0;
        // The braced list is a plain array and not a heap container, so walking it while armed
        // adds nothing to the counts.
        for (gfunc* n : {g, f0, f1, master, colour, layer}) {
            ShaderWorld::outs(n, {v, -v, v * 0.5, v * 0.25, v + 1});
            for (int j = 0; j < kMaxInputs; ++j) w.in(n, j, v * (j + 1));
        }
        for (ColorFuncProc f : functions) f(master, kLane, w.get(), pixels);
        // The index is changed in the world between calls and stays at 16 after this loop.
        for (int16_t index : {12, 13, 16}) {
            w->colorFuncIndex = index;
            cfunc_Color_DirectRGB(colour, kLane, w.get(), pixels);
        }
        cfunc_Color_Geographic(master->lanes[kLane].outputs[0], pixels);
        cfunc_ColorGlobalShade(w.get(), kLane, pixels);
        cfunc_ColordepthCue(w.get(), kLane, pixels, 1.0);
        GetParam1DColorTable(table, v, 15);
        // block & 1 alternates the last argument between 0 and 1.
        GetTripleColorCycle(three, v, block & 1);
        GetQuadrupleColorCycle(three, v);
        GetParam1DColor(table, v, three);
    }
    // Disarmed before the checks, so that memory gtest takes for a failure report is not counted.
    tArmed = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(gLocks.load(), 0);
}
