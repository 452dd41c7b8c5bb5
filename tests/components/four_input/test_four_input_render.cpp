// A tree of four-input components (random mix, 4D Perlin noise, w fractal
// noise and Z² + C over them) renders the same picture in one band and in
// eight, each band in its own lane.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "noise/kv_tables.h"
#include "noise/octave_drivers.h"
#include "platform/c_random.h"
#include "components/render_fixture.h"
#include "engine/core/world_tables.h"

using namespace evalfix;

TEST(FourInputRender, OneAndEightBandsGiveTheSamePicture) {
    const int bands = KV_RenderBands();
    TestWorld w;
    init_world(w.get());
    KV_srandom(7778);
    arb_init_Tables(w.get());
    for (LaneRecord& lane : w->lanes) {
        lane.fractal.octaves = 16;
        lane.fractal.tables = &w->tables;
        Korvane_DefaultFractGlobals(&lane.fractal);
    }
    gfunc* mix = bound_component(w.get(), kF41, 4, 0, {}, {6, 7, 6, 7});
    mix->params[0] = 2.0;
    gfunc* perlin = bound_component(w.get(), kF41, 6, 0, {}, {6, 7, 7, 6});
    gfunc* fractal = bound_component(w.get(), kF41, 9, 1, {mix, perlin}, {1, 1, 6, 7});
    fractal->componentFlag = 1;
    gfunc* mandel = bound_component(w.get(), kF42, 17, 2, {fractal, perlin, mix}, {1, 1, 1, 7});
    mandel->params[0] = 12;
    const std::vector<uint8_t> one = render_bands(w.get(), 1);
    const std::vector<uint8_t> eight = render_bands(w.get(), 8);
    EXPECT_EQ(one, eight);
    // The picture is not flat: the tree really reached the pixels.
    int distinct = 0;
    for (size_t i = 4; i < one.size(); i += 4) distinct += std::memcmp(&one[i], &one[i - 4], 4) != 0;
    EXPECT_GT(distinct, 100);
    KV_SetRenderBands(bands);
}
