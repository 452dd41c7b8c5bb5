// Fixed values of the cell procedures, region drivers, mazes, techno cells,
// patterns and colour cycles at a fixed seed, bit for bit: a change of any
// bit is a change of a document's look. KV_PRINT_GOLDEN=1 prints the table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "noise/bubbles_spots_patterns.h"
#include "noise/cell_colour_cycles.h"
#include "noise/cell_procedures.h"
#include "noise/maze_lattices.h"
#include "noise/octave_drivers.h"
#include "noise/overlapping_regions.h"
#include "noise/techno_cells.h"
#include "noise_fixture.h"

namespace {

struct Entry {
    std::string name;
    double value;
};

// A region procedure that folds its arguments into out.
int32_t folding_proc(fractalsinfos*, double u, double v, double param, int32_t hash, vec3* colours, vec4* out) {
    // Halving before adding makes the sum depend on the order of calls: u = 1 then 2 ends at 2.5,
    // 2 then 1 ends at 2. A driver that visits the same regions in another order therefore shows
    // in the value.
    out->x = out->x * 0.5 + u;
    out->y = out->y * 0.5 + v;
    out->z += hash * 0.001 + param;
    // colours may be null; 0.25 is then added instead.
    out->w += colours ? colours[4].x : 0.25;
    return 1;
}
double colour_cell(const KVtables* t, int32_t i, int32_t j, vec4* c) {
    int16_t code;
    const double v = LABTXT_CityBblock(t, i, j, 0.0, &code);
    // c->w is only read, so the value the driver passes in shows up in c->z. i & 7 stays within 0
    // to 7 for negative i as well.
    c->x = code * 10.0, c->y = (i & 7) * 3.0, c->z = c->w + 1.0;
    return v * 3.0;
}
double value_cell(const KVtables* t, int32_t i, int32_t j, double param) {
    int16_t code;
    return LABTXT_omazeA(t, i, j, param, &code) + code;
}

// Some names repeat, once per procedure or setting, so an entry is identified by its position; new
// entries shift those behind them.
std::vector<Entry> pattern_values(fractalsinfos* fi, double x, double y, double z) {
    const KVtables* t = fi->tables;
    std::vector<Entry> e;
    auto add = [&](std::string n, double v) { e.push_back({std::move(n), v}); };
    float table[16][3];
    // Red rises by 16 and blue falls by 1 from entry to entry, so reading a wrong entry changes
    // the colour.
    for (int n = 0; n < 16; ++n) table[n][0] = float(n * 16), table[n][1] = 100, table[n][2] = float(255 - n);
    const vec3 three[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    vec3 colours[8] = {};
    colours[7].z = 0.7;
    for (int16_t mode : {1, 4}) {
        // Fresh for each mode, because folding_proc builds on what out already holds.
        vec4 out{};
        fregionOverlap(fi, x, y, 0.3, folding_proc, colours, &out, mode);
        // Folds the channels into one number; the different weights for y and z make a swap of
        // those two visible.
        add("fregionOverlap" + std::to_string(mode), out.x + out.y * 3 + out.z * 7 + out.w);
    }
    // One out runs through all three drivers, so the single entry below depends on each of them
    // and on their order.
    vec4 out{};
    fregionJitterOverlap1(fi, x, y, 0.3, folding_proc, colours, &out);
    fregionJitterOverlap4(fi, x, y, 0.3, folding_proc, colours, &out);
    fregionJitterOverlap8(fi, x, y, 0.3, folding_proc, colours, &out);
    add("fregionJitterOverlap", out.x + out.y * 3 + out.z * 7 + out.w);
    add("fmaze", fmaze(t, x * 3, y * 3, 0.3));
    add("fmazelerp21", fmazelerp21(t, x * 3, y * 3, 0.0, value_cell, 3.0));
    for (CellProc proc : {LABTXT_mondrianRects, LABTXT_omazeA, LABTXT_CityBblock}) {
        // The w of 0.4 is an input as well. fmazeColorOrtho then gets c as fmazeColorCubic left
        // it, so the two calls must stay in this order.
        vec4 c{0, 0, 0, 0.4};
        fmazeColorCubic(t, x * 9, y * 9, 1.0, proc, table, &c, 6.0);
        add("fmazeColorCubic", c.x + c.y * 3 + c.z * 7 + c.w);
        fmazeColorOrtho(t, x * 9, y * 9, 0.1, proc, three, &c);
        add("fmazeColorOrtho", c.x + c.w);
    }
    // Each mode starts from the same c, and the four channels carry four different weights.
    for (int16_t mode : {1, 0, -1, -2, -3, -4, -5}) {
        vec4 c{0, 0, 0, 0.4};
        const double v = fmazeColorTriangle(t, x * 9, y * 9, colour_cell, &c, mode);
        add("fmazeColorTriangle" + std::to_string(mode), v + c.x + c.y * 3 + c.z * 7 + c.w * 11);
    }
    add("TechnoNoise", TechnoNoise(t, x, y, 1));
    add("TechnoNoise1F", TechnoNoise1F(t, x, y, 1));
    vec3 rgb{};
    TechnoNoise1FColor(t, x, y, &rgb, 1);
    add("TechnoNoise1FColor", rgb.x + rgb.y * 3 + rgb.z * 7);
    uint8_t pixel[4] = {};
    add("TechnoNoise1F3DColor", TechnoNoise1F3DColor(t->perm, x, y, z, pixel, 1) + pixel[1] + pixel[2] * 3 + pixel[3] * 7);
    // The bubble procedures can lower the distance they are given, so d is set anew before each of
    // them.
    double d = 1.0;
    ColorBubble(t, x * 2, y * 2, &d, &rgb);
    add("ColorBubble", d + rgb.x + rgb.y * 3 + rgb.z * 7);
    d = 0.75;
    ColorBubble3D(t, x * 2, y * 2, z * 2, &d, &rgb);
    add("ColorBubble3D", d + rgb.x + rgb.y * 3 + rgb.z * 7);
    double acc = 0;
    // A lone sample could fall between the spots and give 0, so a grid of 20 × 20 is summed: n %
    // 20 steps x and n / 20 steps y.
    for (int n = 0; n < 400; ++n) Spots2D(t, x * 4 + (n % 20) * 0.17, y * 4 + (n / 20) * 0.19, &acc);
    add("Spots2D", acc);
    acc = 0;
    rgb = {};
    // The same in space: 8000 = 20 × 20 × 20, with n / 400 counting the steps in z. Both rgb and
    // acc gather over the samples, which is why they are cleared first.
    for (int n = 0; n < 8000; ++n)
        Spots3Dcolor(t, x * 4 + (n % 20) * 0.047, y * 4 + (n / 20 % 20) * 0.053, z * 4 + (n / 400) * 0.061, &rgb, &acc);
    add("Spots3Dcolor", acc + rgb.x + rgb.y * 3 + rgb.z * 7);
    add("Mondrian3DColor", Mondrian3DColor(t, x * 3, y * 3, z * 3, pixel, 0.3) + pixel[1] + pixel[2] * 3 + pixel[3] * 7);
    for (double smooth : {0.0, 0.3}) {
        R_patchwork(t, x, y, 1.3, 0.1, smooth, 0.35, 5, &rgb);
        add("R_patchwork", rgb.x + rgb.y * 3 + rgb.z * 7);
    }
    const vec2 p{x, y};
    // RGBdither changes the colour it is given, so it starts from black and not from the last
    // patchwork colour.
    rgb = {};
    RGBdither(t, &rgb, &p, 40.0);
    add("RGBdither", rgb.x + rgb.y * 3 + rgb.z * 7);
    return e;
}

// The arguments are constants and no noise table is passed in, so the test appends these values
// once and not per sample point.
std::vector<Entry> cycle_values() {
    std::vector<Entry> e;
    float t3[3][3], t8[8][3], t16[16][3], t4[4][3];
    GetTripleFColorCycle(t3, 0.37, 1);
    Get8ColorCycle(t8, 0.61, 0.11, 90, 0.4);
    Get16ColorCycle(t16, 0.23, 0.07, 1.3, 0.45, 0.8);
    Get4ProcColorCycle(t4, 0.3, HSLPath{40, 120, 180, 70, 10, -20});
    auto sum = [](const float (*t)[3], int n) {
        double s = 0;
        // The row number weighs the first channel, so two rows in the wrong order change the sum
        // when their first channels differ.
        for (int k = 0; k < n; ++k) s += t[k][0] * (k + 1) + t[k][1] * 3 + t[k][2] * 7;
        return s;
    };
    e.push_back({"GetTripleFColorCycle", sum(t3, 3)});
    e.push_back({"Get8ColorCycle", sum(t8, 8)});
    e.push_back({"Get16ColorCycle", sum(t16, 16)});
    e.push_back({"Get4ProcColorCycle", sum(t4, 4)});
    return e;
}

const char* const kGolden[] = {
#include "cell_pattern_golden_values.inc"
};

TEST(CellPatternGolden, ValuesAtAFixedSeedStayTheSameBits) {
    NoiseTables nt;
    fractalsinfos fi{};
    Korvane_DefaultFractGlobals(&fi);
    fi.tables = &nt.world->tables;
    // The order of collection, first point, second point, then the colour cycles, has to match
    // kGolden.
    std::vector<Entry> got = pattern_values(&fi, 1.37, -2.61, 0.73);
    for (const Entry& e : pattern_values(&fi, -4.02, 3.55, -1.9)) got.push_back(e);
    for (const Entry& e : cycle_values()) got.push_back(e);
    if (std::getenv("KV_PRINT_GOLDEN")) {
        for (const Entry& e : got) std::printf("    \"%s %a\",\n", e.name.c_str(), e.value);
    }
    // A missing or extra entry ends the test here, before the loop can index kGolden out of range.
    ASSERT_EQ(got.size(), std::size(kGolden));
    for (size_t n = 0; n < got.size(); ++n) {
        char line[160];
        // The name is part of the compared text, so a renamed or moved entry fails even where its
        // value is unchanged.
        std::snprintf(line, sizeof line, "%s %a", got[n].name.c_str(), got[n].value);
        EXPECT_STREQ(line, kGolden[n]);
    }
}

}  // namespace
