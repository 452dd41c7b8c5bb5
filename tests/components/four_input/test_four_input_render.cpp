// A tree of four-input components (random mix, 4D Perlin noise, w fractal
// noise and Z² + C over them) renders the same picture in one band and in
// eight, each band in its own lane.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "colour/pixel_buffer.h"
#include "engine/eval_fixture.h"
#include "engine/core/registry.h"
#include "engine/evaluation/render_job.h"
#include "engine/core/world_tables.h"
#include "noise/kv_tables.h"
#include "noise/octave_drivers.h"
#include "platform/c_random.h"

using namespace evalfix;

namespace {

gfunc* component(sfuncSystem* w, short type, short id, uint8_t level, std::initializer_list<gfunc*> fathers,
                 std::initializer_list<int16_t> selectors) {
    gfunc* n = add(w, type, id, level, nullptr);
    n->world = w;
    n->tree = w;
    setFunc(n, type, id, 0);
    int i = 0;
    for (gfunc* f : fathers) n->fathers[i++] = f;
    i = 0;
    for (int16_t s : selectors) n->selectors[i++] = s;
    return n;
}

std::vector<uint8_t> render_bands(sfuncSystem* w, int bands) {
    AccessPix p{};
    QZ_AllocateRenderBuffer(&p, 96, 40, 32);
    KV_SetRenderBands(bands);
    renderjob jobs[kRenderJobs] = {};
    SetUpRender(w, &jobs[0], nullptr, nullptr, nullptr);
    jobs[0].picture = &p;
    findRenderMetrics(&jobs[0], 1);
    w->structureChanged = 1;
    EXPECT_EQ(KV_MultiProcRender(jobs, 0), kRenderFinished);
    const uint8_t* b = static_cast<const uint8_t*>(p.base);
    std::vector<uint8_t> bytes(b, b + size_t(p.rowBytes) * p.height);
    QZ_DisposeAccessPix(&p);
    return bytes;
}

}  // namespace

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
    gfunc* mix = component(w.get(), kF41, 4, 0, {}, {6, 7, 6, 7});
    mix->params[0] = 2.0;
    gfunc* perlin = component(w.get(), kF41, 6, 0, {}, {6, 7, 7, 6});
    gfunc* fractal = component(w.get(), kF41, 9, 1, {mix, perlin}, {1, 1, 6, 7});
    fractal->componentFlag = 1;
    gfunc* mandel = component(w.get(), kF42, 17, 2, {fractal, perlin, mix}, {1, 1, 1, 7});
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
