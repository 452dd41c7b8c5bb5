// Every cell procedure, region driver, maze, techno cell, pattern and colour
// cycle over far and non-number coordinates, extreme parameters and a
// foreign table whose values are not a permutation: no crash, no hang, no
// sanitizer report, and every output written.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "hand_cells_fixture.h"
#include "noise/bubbles_spots_patterns.h"
#include "noise/cell_colour_cycles.h"
#include "noise/cell_procedures.h"
#include "noise/jittered_cells.h"
#include "noise/maze_lattices.h"
#include "noise/octave_drivers.h"
#include "noise/overlapping_regions.h"
#include "noise/techno_cells.h"
#include "noise_fixture.h"

namespace {

// Each sample breaks the step from double to cell index differently: 0.37 and -2.0 are ordinary,
// ±3e9 exceed int32 (limit 2147483647), ±1e250 exceed int64 as well, and NAN and INFINITY have no
// integer value at all.
constexpr double kCoordinates[] = {0.37, -2.0, 3e9, -3e9, 1e250, -1e250, NAN, INFINITY};
constexpr double kExtremes[] = {0.0, -1.0, 0.5, 4.0, 1e300, -1e300, NAN, INFINITY, -INFINITY};

// Adds to what out already holds and never resets it, so over a run of driver calls out can grow
// to infinity or NaN and feed that back in.
int32_t painting_proc(fractalsinfos*, double u, double v, double, int32_t, vec3*, vec4* out) {
    out->x += u, out->y += v;
    return 1;
}
// Masking keeps x in 0..7 and y in 0..3 for negative cells too, since -1 & 7 is 7. The returned
// value goes through both the cell hash and a second permutation lookup, so a foreign table
// reaches both.
double colour_cell(const KVtables* t, int32_t i, int32_t j, vec4* c) {
    c->x = i & 7, c->y = j & 3, c->z = 1;
    return double(jitter_perm(t, jitter_hash(t, i, j))) / 100.0;
}
// Fits the Mondrian procedure to the four-argument callback that fmazelerp21 takes; the code it
// writes is dropped.
double value_cell(const KVtables* t, int32_t i, int32_t j, double param) {
    int16_t code;
    return LABTXT_mondrianRects(t, i, j, param, &code);
}

// Runs once per table set. Most results are discarded because reaching the end without a trap is
// the check; the few expectations cover outputs that must be written or left alone.
void sweep(KVtables* t) {
    fractalsinfos fi{};
    Korvane_DefaultFractGlobals(&fi);
    fi.tables = t;
    float table[16][3] = {};
    const vec3 three[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (double x : kCoordinates) {
        for (double y : kCoordinates) {
            const double z = -x * 0.5;
            for (double e : kExtremes) {
                vec3 colours[8] = {};
                colours[7].z = e;
                // The extreme value also enters through the data the drivers read, in the last
                // colour and in out.w, and not just through the scalar arguments.
                vec4 out{0, 0, 0, e};
                // NaN is the one value unequal to itself, so e == e picks 4 for NaN and 3 for the
                // other extremes, which runs both modes.
                fregionOverlap(&fi, x, y, e, painting_proc, colours, &out, int16_t(e == e ? 3 : 4));
                fregionJitterOverlap1(&fi, x, y, e, painting_proc, colours, &out);
                fregionJitterOverlap4(&fi, x, y, e, painting_proc, colours, &out);
                fregionJitterOverlap8(&fi, x, y, e, painting_proc, colours, &out);
                (void)fmaze(t, x, y, e);
                (void)fmazelerp21(t, x, y, e, value_cell, e);
                for (CellProc proc : {LABTXT_mondrianRects, LABTXT_omazeA, LABTXT_CityBblock}) {
                    fmazeColorCubic(t, x, y, e, proc, table, &out, e);
                    fmazeColorOrtho(t, x, y, e, proc, three, &out);
                }
                // INT16_MIN is included because its negation, 32768, does not fit in int16_t.
                for (int16_t mode : {1, 0, 7, -1, -2, -3, -4, -5, -6, INT16_MIN, INT16_MAX})
                    (void)fmazeColorTriangle(t, x, y, colour_cell, &out, mode);
                vec3 rgb{};
                // The bubble calls take d by address and may change it, so it is reloaded before
                // the 3D one. The spot calls then run on whatever the calls before them left
                // there.
                double d = e;
                ColorBubble(t, x, y, &d, &rgb);
                d = e;
                ColorBubble3D(t, x, y, z, &d, &rgb);
                Spots2D(t, x, y, &d);
                Spots3D(t, x, y, z, &d);
                Spots3Dcolor(t, x, y, z, &rgb, &d);
                uint8_t pixel[4] = {};
                (void)Mondrian3DColor(t, x, y, z, pixel, e);
                for (int32_t n : {INT_MIN, 0, 1, 5})
                    R_patchwork(t, x, y, e, -e, e, e, n, &rgb);
                R_patchwork(t, x, y, 1.3, 0.1, e, e, 5, &rgb);
                const vec2 p{x, y};
                RGBdither(t, &rgb, &p, e);
            }
            // These calls do not depend on e, so they sit outside that loop and run once per
            // coordinate pair.
            for (int32_t L : {INT_MIN, -5, 0, 1, 3, 4, 5, INT_MAX}) {
                vec3 rgb{};
                uint8_t pixel[4] = {9, 9, 9, 9};
                (void)TechnoNoise(t, x, y, L);
                (void)TechnoNoise1F(t, x, y, L);
                TechnoNoise1FColor(t, x, y, &rgb, L);
                (void)TechnoNoise1F3D(t->perm, x, y, -y, L);
                (void)TechnoNoise1F3DColor(t->perm, x, y, -y, pixel, L);
                // The 3D colour call must leave the first byte of the pixel alone at every L; the
                // preset 9 shows a stray write.
                EXPECT_EQ(pixel[0], 9);
            }
        }
    }
    // The ends of the int range catch a neighbour step or negation that overflows, while 15 and 16
    // lie on either side of a 16-cell boundary.
    for (int32_t i : {INT_MIN, INT_MIN + 1, -1, 0, 15, 16, INT_MAX}) {
        for (int32_t j : {INT_MIN, -17, 0, INT_MAX}) {
            for (double param : kExtremes) {
                // -99 is outside the valid codes, so a procedure that forgets to write its code
                // fails the range check.
                int16_t code = -99;
                (void)LABTXT_mondrianRects(t, i, j, param, &code);
                EXPECT_TRUE(code >= 0 && code <= 5);
                (void)LABTXT_omazeA(t, i, j, param, &code);
                (void)LABTXT_CityBblock(t, i, j, param, &code);
                EXPECT_TRUE(code >= 0 && code <= 6);
            }
        }
    }
}

TEST(CellPatternRobustness, FarCoordinatesAndExtremeParameters) {
    NoiseTables nt;
    sweep(&nt.world->tables);
}

TEST(CellPatternRobustness, ForeignTablesAreMaskedBeforeUse) {
    HandCells foreign(5000);
    foreign.build();
    // Leaves at most eight distinct values, 4000 to 4007, all past the last index 1023. Used as an
    // index, 4000 has to be masked first, which gives 928. The overwrite follows build() so that
    // sweep sees these values.
    for (uint32_t& p : foreign.t->perm) p = 4000 + (p & 7);
    sweep(foreign.t);
}

TEST(CellPatternRobustness, ColourCyclesOverExtremeArguments) {
    for (double a : kExtremes) {
        for (double b : kExtremes) {
            float t3[3][3], t8[8][3], t16[16][3], t4[4][3];
            GetTripleFColorCycle(t3, a, 1);
            Get8ColorCycle(t8, a, b, a, b);
            Get16ColorCycle(t16, a, b, a, b, -a);
            Get4ProcColorCycle(t4, a, HSLPath{float(b), float(a), 300.0f, float(b), 1e30f, -1e30f});
            // Every hue lands in the circle: a colour with in-range
            // lightness and saturation is always written.
            Get4ProcColorCycle(t4, a, HSLPath{float(b), 100.0f, 200.0f, float(a), 0.0f, 0.0f});
            // Only the second fill of t4 is checked, as its lightness and saturation stay in
            // range. NaN fails both comparisons, so a NaN channel is caught too.
            for (auto& c : t4)
                for (float ch : c) EXPECT_TRUE(ch >= 0.0f && ch <= 255.0f) << a << " " << b;
        }
    }
}

}  // namespace
