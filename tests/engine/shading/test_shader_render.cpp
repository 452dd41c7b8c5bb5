// The real shaders reached through the evaluator: small pictures rendered
// end to end by KV_MultiProcRender with every colour function index.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "colour/colour_gradient.h"
#include "colour/colour_word.h"
#include "colour/pixel_buffer.h"
#include "engine/shading/colour_functions.h"
#include "engine/eval_fixture.h"
#include "engine/shading/geographic_colours.h"
#include "engine/evaluation/render_job.h"
#include "engine/core/world_tables.h"

using namespace evalfix;

namespace {

constexpr int kWidth = 45, kHeight = 7;

// Owns one 32-bit buffer from construction to destruction. Results leave it as a copied vector, so
// they remain valid after the buffer is gone.
struct Picture {
    AccessPix p{};
    Picture() {
        QZ_AllocateRenderBuffer(&p, kWidth, kHeight, 32);
        // The top byte 0x13 is not 255, so a pixel the renderer skipped fails the opaque checks.
        std::fill_n(static_cast<uint32_t*>(p.base), kWidth * kHeight, 0x13579BDFu);
    }
    ~Picture() { QZ_DisposeAccessPix(&p); }
    // rowBytes counts bytes and a pixel takes four, so the division gives the step between rows in
    // pixels, which may be larger than kWidth.
    uint32_t at(int x, int y) const { return static_cast<const uint32_t*>(p.base)[y * (p.rowBytes / 4) + x]; }
    std::vector<uint32_t> all() const {
        std::vector<uint32_t> v;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) v.push_back(at(x, y));
        return v;
    }
};

// The band count outlives a single test. It is saved before the test body starts and restored in
// the destructor, which also runs when an ASSERT ends the body early.
struct ShaderRender : ::testing::Test {
    int bands = KV_RenderBands();
    ~ShaderRender() override { KV_SetRenderBands(bands); }
};

void new_world(sfuncSystem* w) {
    init_world(w);
    arb_init_Tables(w);
    std::copy(std::begin(kNewWorldShadingColours), std::end(kNewWorldShadingColours), w->shadingColours);
    // The palette is set after arb_init_Tables so that these two colours stand whatever the table
    // setup wrote. They are black and white; the leading 255 is not a colour channel.
    w->tables.palette.count = 2;
    w->tables.palette.colours[0] = {255, 0, 0, 0};
    w->tables.palette.colours[1] = {255, 255, 255, 255};
    write_geographic_colours(w);
}

std::vector<uint32_t> render(sfuncSystem* w, int bands) {
    KV_SetRenderBands(bands);
    Picture pic;
    renderjob jobs[kRenderJobs] = {};
    SetUpRender(w, &jobs[0], nullptr, nullptr, nullptr);
    jobs[0].picture = &pic.p;
    findRenderMetrics(&jobs[0], 1);
    w->structureChanged = 1;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_EQ(KV_MultiProcRender(jobs, 0), kRenderFinished);
    return pic.all();
}

// Stands in for a real node evaluator and fills a whole block of one lane. At 255 / 8 per unit, 8,
// 4 and 0 become 255, 127 and 0, the word 0xFFFF7F00.
void eval_orange(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    for (int k = 0; k < kBlock; ++k) {
        s.outputs[0][k] = 8.0;
        s.outputs[1][k] = 4.0;
        s.outputs[2][k] = 0.0;
    }
}

}  // namespace

TEST_F(ShaderRender, ConstantTreesGiveTheShadersColours) {
    {
        TestWorld w;
        new_world(w.get());
        add(w.get(), kF21, 1, 0, eval_constant)->params[0] = 4.0;
        arb_setColorfunc(w.get(), 12, true);
        for (uint32_t p : render(w.get(), 3)) ASSERT_EQ(p, 0xFF7F7F7Fu);  // linear: mid grey
        arb_setColorfunc(w.get(), 14, true);  // relief: flat ground scaled by 0.78
        // Height 0 stands for elevation 400, the case where red is kept, so the expected colour
        // comes from that point of the table.
        w->nodes[0].params[0] = 0.0;
        const normalcolor c = colorgradient(kGeographicColours, kGeoColours, 400.0 / 4600.0);
        const uint32_t expect = 0xFF000000u | uint32_t(c.red * 0.78) << 16 | uint32_t(c.green * 0.78) << 8 |
                                uint32_t(c.blue * 0.78);
        for (uint32_t p : render(w.get(), 2)) ASSERT_EQ(p, expect);
    }
    {
        TestWorld w;
        new_world(w.get());
        add(w.get(), kF23, 1, 0, eval_orange, 14);
        arb_setColorfunc(w.get(), 3, true);  // a colour master takes the direct RGB shader whatever the index
        for (uint32_t p : render(w.get(), 4)) ASSERT_EQ(p, 0xFFFF7F00u);
    }
    {
        TestWorld w;  // the global shade by a node at −1: black
        new_world(w.get());
        gfunc* shade = add(w.get(), kF21, 1, 0, eval_constant);
        shade->params[0] = -1.0;
        // The shade node is added first because the master takes it as its father. The constant 4
        // would give mid grey on its own, so black can only come from the shade.
        add(w.get(), kF21, 1, 1, eval_constant, 1, shade)->params[0] = 4.0;
        // Index 10 also turns global shading on, without which the shade node would have no
        // effect.
        arb_setColorfunc(w.get(), 10, true);
        w->keptIdB = shade->uid;  // the preparation's search picks the shade node by its id
        for (uint32_t p : render(w.get(), 2)) ASSERT_EQ(p, 0xFF000000u);
    }
}

TEST_F(ShaderRender, EveryIndexRendersTheSameAtEveryBandCount) {
    std::set<std::vector<uint32_t>> pictures;
    for (short index = 0; index <= 16; ++index) {
        TestWorld w;
        new_world(w.get());
        gfunc* a = add(w.get(), kF22, 1, 0, eval_pattern, 8);
        gfunc* b = add(w.get(), kF21, 1, 0, eval_pattern);
        add(w.get(), kF21, 2, 1, eval_pattern, 1, a, b);
        arb_setColorfunc(w.get(), 3, true);  // 15 and 16 keep this one
        arb_setColorfunc(w.get(), index, true);
        // Both settings must follow the arb_setColorfunc calls, which clear them. Odd indexes then
        // render with the global shade and even ones without it.
        w->depthCueMode = 3;  // the preparation picks the shade and depth nodes
        w->globalShading = index & 1;
        // The single-band picture is the reference. The later runs split the same 7 rows into 3
        // bands and then ask for 8, more than there are rows, and must match it pixel for pixel.
        const std::vector<uint32_t> one = render(w.get(), 1);
        for (uint32_t p : one) ASSERT_EQ(p >> 24, 255u) << index;
        EXPECT_EQ(render(w.get(), 3), one) << index;
        EXPECT_EQ(render(w.get(), 8), one) << index;
        pictures.insert(one);
    }
    // Indexes 12 and 14 share linz, 15 and 16 keep proclog (3) here: the
    // rest give pictures of their own.
    EXPECT_GE(pictures.size(), 14u);
}
