// The render tool on the default world: " Ax+By+C" at its defaults under the
// sine palette mapping, then node 0 rebound to " RGB plain color" and
// " RGB main gradient" through the direct RGB shader. The pictures are
// checked by decoding the files the tool writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "colour/colour_gradient.h"
#include "colour/png_decoding.h"
#include "engine/core/program_startup.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "platform/temp_folder.h"
#include "render_tool.h"

namespace {

constexpr int kSide = 64;  // the view −π..π over 64 pixels: x + y = (column − row)·π/32

struct Rgb {
    int r, g, b;
};

// Renders the started world through the tool, without antialiasing, at 64 × 64.
struct ToolPicture {
    TempFolder folder;
    pngtest::Decoded d;
    explicit ToolPicture(sfuncSystem* world) {
        const std::string path = folder.file("p.png");
        RenderToolOptions o;
        std::string error;
        EXPECT_TRUE(parse_render_tool_args({"--size", "64x64", "--aa", "0", "-o", path}, &o, &error)) << error;
        EXPECT_EQ(run_render_tool(o, world), kExitOk);
        d = pngtest::decode_png(path);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.width, unsigned(kSide));
        EXPECT_EQ(d.height, unsigned(kSide));
    }
    Rgb at(int col, int row) const {
        const uint8_t* p = &d.rows[row][3 * col];
        return {p[0], p[1], p[2]};
    }
};

bool near(Rgb a, Rgb b, int levels = 1) {
    return std::abs(a.r - b.r) <= levels && std::abs(a.g - b.g) <= levels && std::abs(a.b - b.b) <= levels;
}
bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
Rgb of(normalcolor c) { return {c.red, c.green, c.blue}; }

// The palette colour at t by the gradient rule, worked out from the palette's entries.
Rgb palette_colour(const cpalette& p, double t) {
    if (t <= 0 || p.count <= 1) return of(p.colours[0]);
    const double x = (p.count - 1) * t;
    const int i = int(x);
    const double f = x - i;
    const normalcolor a = p.colours[i], b = p.colours[i + 1];
    return {a.red + int(f * (b.red - a.red)), a.green + int(f * (b.green - a.green)), a.blue + int(f * (b.blue - a.blue))};
}

sfuncSystem* default_world() { return Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr); }

}  // namespace

TEST(PlanarRender, DefaultWorldShowsXPlusYUnderTheSineMapping) {
    sfuncSystem* w = default_world();
    ASSERT_EQ(w->count, 1);
    ASSERT_EQ(w->nodes[0].type, kF21);
    ASSERT_EQ(w->nodes[0].id, 0);
    ToolPicture pic(w);
    ASSERT_TRUE(pic.d.ok);
    const cpalette& p = w->tables.palette;
    const Rgb last = of(p.colours[p.count - 1]);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            // Constant along x + y (y up): a pixel matches its down-right neighbour.
            if (r + 1 < kSide && c + 1 < kSide) {
                ASSERT_TRUE(near(pic.at(c, r), pic.at(c + 1, r + 1))) << c << ", " << r;
            }
            // Period 2π: half the side right and half the side up adds 2π.
            if (c + kSide / 2 < kSide && r >= kSide / 2) {
                ASSERT_TRUE(near(pic.at(c, r), pic.at(c + kSide / 2, r - kSide / 2))) << c << ", " << r;
            }
            ASSERT_FALSE(same(pic.at(c, r), last)) << c << ", " << r;
        }
    // x + y = 0, π/2, π, −π/2: t = (sin v + 1)·0.49 = 0.49, 0.98, 0.49, 0.
    struct Case { int diagonal; double t; };
    for (Case k : {Case{0, 0.49}, Case{16, 0.98}, Case{32, 0.49}, Case{-16, 0.0}}) {
        const int c = std::max(0, k.diagonal), r = c - k.diagonal;
        const Rgb got = pic.at(c, r), want = palette_colour(p, k.t);
        EXPECT_TRUE(near(got, want)) << "column − row " << k.diagonal << ": " << got.r << " " << got.g << " "
                                     << got.b << " vs " << want.r << " " << want.g << " " << want.b;
    }
}

TEST(PlanarRender, PlainColourThroughTheDirectShader) {
    sfuncSystem* w = default_world();
    setFunc(&w->nodes[0], kF23, 2, 0);
    w->structureChanged = 1;
    ToolPicture pic(w);
    ASSERT_TRUE(pic.d.ok);
    // Defaults 0, 2, 6: bytes trunc(v·31.875).
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) ASSERT_TRUE(same(pic.at(c, r), Rgb{0, 63, 191})) << c << ", " << r;
}

TEST(PlanarRender, MainGradientIsConstantDownEachColumn) {
    sfuncSystem* w = default_world();
    setFunc(&w->nodes[0], kF23, 5, 0);
    w->structureChanged = 1;
    ToolPicture pic(w);
    ASSERT_TRUE(pic.d.ok);
    const cpalette& p = w->tables.palette;
    const double step = 2 * M_PI / kSide;
    auto byte = [](double v) { return std::clamp(int(v * 0.03137254901960784 * 31.875), 0, 255); };
    for (int c = 0; c < kSide; ++c) {
        for (int r = 1; r < kSide; ++r) ASSERT_TRUE(same(pic.at(c, r), pic.at(c, 0))) << c << ", " << r;
        // The palette's first colour left of x = 0, the palette at t = x/8 right of it.
        const double x = (c - kSide / 2) * step;
        double f[3];
        fcolorgradient(p.colours, p.count, x / 8, &f[0], &f[1], &f[2]);
        const Rgb want = x <= 0 ? of(p.colours[0]) : Rgb{byte(f[0]), byte(f[1]), byte(f[2])};
        EXPECT_TRUE(near(pic.at(c, 0), want)) << "column " << c;
    }
}
