// The default world rendered through the multiprocessor render: " Ax+By+C"
// at its defaults under the sine palette mapping, then node 0 rebound to
// " RGB plain color" and " RGB main gradient" through the direct RGB shader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "colour/colour_gradient.h"
#include "colour/palette.h"
#include "colour/palette_library.h"
#include "colour/pixel_buffer.h"
#include "components/family_tables.h"
#include "engine/registry.h"
#include "engine/render_job.h"
#include "engine/tree_lifecycle.h"
#include "engine/tree_traversal.h"
#include "engine/world_fixture.h"
#include "noise/kv_tables.h"

namespace {

constexpr int kSide = 64;  // the view −π..π over 64 pixels: x + y = (column − row)·π/32

// A world set up as the start-up sets the default one: blocks of 8, the
// palette library, the default tree (one f21 id 0 node), the random tables.
struct DefaultLikeWorld : TestWorld {
    std::unique_ptr<cpalettelib> lib = std::make_unique<cpalettelib>();
    AccessPix picture{};
    DefaultLikeWorld() {
        sfuncSystem* w = get();
        init_cpalettelib(lib.get());
        w->paletteLib = lib.get();
        w->samplesPerCall = kBlock;
        arb_Init(w);
        arb_presetinit(w, kF21, 0);
        arb_init_Tables(w);
        QZ_AllocateRenderBuffer(&picture, kSide, kSide, 32);
    }
    ~DefaultLikeWorld() { QZ_DisposeAccessPix(&picture); }
    void render() {
        renderjob jobs[kRenderJobs] = {};
        SetUpRender(get(), &jobs[0], nullptr, nullptr, nullptr);
        jobs[0].picture = &picture;
        findRenderMetrics(&jobs[0], 1);
        get()->structureChanged = 1;
        ASSERT_EQ(KV_MultiProcRender(jobs, 0), kRenderFinished);
    }
    uint32_t at(int col, int row) const { return static_cast<const uint32_t*>(picture.base)[row * kSide + col]; }
    // Rebinds node 0 of the main tree.
    void rebind(short type, short id) {
        setFunc(&get()->nodes[0], type, id, 0);
        get()->structureChanged = 1;
    }
};

int channel(uint32_t c, int shift) { return int(c >> shift & 255); }
// Each of red, green and blue within `levels` of the other colour's.
bool near(uint32_t a, uint32_t b, int levels = 1) {
    for (int s : {16, 8, 0})
        if (std::abs(channel(a, s) - channel(b, s)) > levels) return false;
    return true;
}
uint32_t rgb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// The palette colour at t by the gradient rule, worked out from the palette's entries.
uint32_t palette_colour(const cpalette& p, double t) {
    if (t <= 0 || p.count <= 1) return rgb(p.colours[0].red, p.colours[0].green, p.colours[0].blue);
    const double x = (p.count - 1) * t;
    const int i = int(x);
    const double f = x - i;
    const normalcolor a = p.colours[i], b = p.colours[i + 1];
    return rgb(a.red + int(f * (b.red - a.red)), a.green + int(f * (b.green - a.green)),
               a.blue + int(f * (b.blue - a.blue)));
}

}  // namespace

TEST(PlanarRender, DefaultWorldShowsXPlusYUnderTheSineMapping) {
    DefaultLikeWorld w;
    ASSERT_EQ(w->count, 1);
    w.render();
    const cpalette& p = w->tables.palette;
    const normalcolor last = p.colours[p.count - 1];
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            // Constant along x + y (y up): a pixel matches its down-right neighbour.
            if (r + 1 < kSide && c + 1 < kSide) {
                EXPECT_TRUE(near(w.at(c, r), w.at(c + 1, r + 1))) << c << ", " << r;
            }
            // Period 2π: half the side right and half the side up adds 2π.
            if (c + kSide / 2 < kSide && r >= kSide / 2) {
                EXPECT_TRUE(near(w.at(c, r), w.at(c + kSide / 2, r - kSide / 2))) << c << ", " << r;
            }
            EXPECT_NE(w.at(c, r) & 0xFFFFFF, rgb(last.red, last.green, last.blue) & 0xFFFFFF) << c << ", " << r;
        }
    // x + y = 0, π/2, π, −π/2: t = (sin v + 1)·0.49 = 0.49, 0.98, 0.49, 0.
    struct Case { int diagonal; double t; };
    for (Case k : {Case{0, 0.49}, Case{16, 0.98}, Case{32, 0.49}, Case{-16, 0.0}}) {
        const int c = std::max(0, k.diagonal), r = c - k.diagonal;
        EXPECT_TRUE(near(w.at(c, r), palette_colour(p, k.t))) << "x + y at diagonal " << k.diagonal << ": "
                                                              << std::hex << w.at(c, r);
    }
}

TEST(PlanarRender, PlainColourAndMainGradientThroughTheDirectShader) {
    DefaultLikeWorld w;
    w.rebind(kF23, 2);
    w.render();
    // Defaults 0, 2, 6: bytes trunc(v·31.875).
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) ASSERT_EQ(w.at(c, r), rgb(0, 63, 191)) << c << ", " << r;

    w.rebind(kF23, 5);
    w.render();
    const cpalette& p = w->tables.palette;
    const double step = 2 * M_PI / kSide;
    for (int c = 0; c < kSide; ++c) {
        for (int r = 1; r < kSide; ++r) ASSERT_EQ(w.at(c, r), w.at(c, 0)) << c << ", " << r;  // constant down a column
        const double x = (c - kSide / 2) * step;
        double f[3];
        fcolorgradient(p.colours, p.count, x / 8, &f[0], &f[1], &f[2]);
        auto byte = [](double v) { return std::clamp(int(v * 0.03137254901960784 * 31.875), 0, 255); };
        const uint32_t expected = x <= 0 ? rgb(p.colours[0].red, p.colours[0].green, p.colours[0].blue)
                                         : rgb(byte(f[0]), byte(f[1]), byte(f[2]));
        EXPECT_TRUE(near(w.at(c, 0), expected)) << "column " << c << std::hex << ": " << w.at(c, 0) << " vs " << expected;
    }
}
