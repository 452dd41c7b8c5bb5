// Trees of four-input components render the same picture in one band and
// in eight, each band in its own lane: random mix, 4D Perlin noise, w
// fractal noise and Z² + C over them; and a colour tree of RGB Mix, Packed
// Alpha *w over packed colours and w Color Shift.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "noise/kv_tables.h"
#include "noise/octave_drivers.h"
#include "platform/c_random.h"
#include "components/render_fixture.h"
#include "engine/core/world_tables.h"

using namespace evalfix;

namespace {

void prepare_lanes(sfuncSystem* w) {
    init_world(w);
    KV_srandom(7778);
    arb_init_Tables(w);
    for (LaneRecord& lane : w->lanes) {
        lane.fractal.octaves = 16;
        lane.fractal.tables = &w->tables;
        Korvane_DefaultFractGlobals(&lane.fractal);
    }
}

// True when the picture is not flat: the tree really reached the pixels.
void expect_not_flat(const std::vector<uint8_t>& picture) {
    int distinct = 0;
    for (size_t i = 4; i < picture.size(); i += 4) distinct += std::memcmp(&picture[i], &picture[i - 4], 4) != 0;
    EXPECT_GT(distinct, 100);
}

}  // namespace

TEST(FourInputRender, OneAndEightBandsGiveTheSamePicture) {
    const int bands = KV_RenderBands();
    TestWorld w;
    prepare_lanes(w.get());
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
    expect_not_flat(one);
    KV_SetRenderBands(bands);
}

TEST(FourInputRender, ColourCompositingGivesTheSamePictureInOneAndEightBands) {
    const int bands = KV_RenderBands();
    TestWorld w;
    prepare_lanes(w.get());
    // Two packed colours of the master position, a palette mix, the first
    // composited over the second by the mix's alpha, then hue-turned by w.
    gfunc* packA = bound_component(w.get(), kF41, 0, 0, {}, {6, 7, 6, 7});
    gfunc* packB = bound_component(w.get(), kF41, 0, 0, {}, {7, 6, 7, 6});
    gfunc* mix = bound_component(w.get(), kF43, 0, 0, {}, {6, 7, 6, 7});
    gfunc* alpha = bound_component(w.get(), kF43, 14, 1, {packA, packB, mix, mix}, {1, 1, 1, 2});
    bound_component(w.get(), kF43, 24, 2, {alpha, alpha, alpha, mix}, {1, 2, 3, 3});
    const std::vector<uint8_t> one = render_bands(w.get(), 1);
    const std::vector<uint8_t> eight = render_bands(w.get(), 8);
    EXPECT_GE(alpha->inputModes[0], 2);  // the colours did arrive packed
    EXPECT_GE(alpha->inputModes[1], 2);
    EXPECT_EQ(one, eight);
    expect_not_flat(one);
    KV_SetRenderBands(bands);
}
