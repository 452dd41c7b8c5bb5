// " Tech Noise #": the message-8 table of its 38 modes, the modes outside
// it, the blend of the four cells around the point and the loop chosen per
// procedure.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "components/family_tables.h"
#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/tech_cells.h"
#include "components/spatial_colour/lattice/tower_plots.h"
#include "noise/noise_fixture.h"
#include "planar_fixture.h"

namespace {

struct TechWorkView {
    double s, f;
};
TechWorkView work_of(PlanarNode& n) {
    const double* w = work_as<double>(n.node.get());
    return {w[0], w[1]};
}
LatticeProc2D cell_of(PlanarNode& n) { return reinterpret_cast<LatticeProc2D>(n.node->procSlot); }

double constant_cell(const KVtables*, int32_t, int32_t, int16_t* code) {
    *code = 3;
    return 0.7;
}
// The same procedure behind another address: the node calls it through
// its pointer instead of the loop made for it.
LatticeProc2D gWrapped = nullptr;
double wrapped_cell(const KVtables* t, int32_t i, int32_t j, int16_t* code) { return gWrapped(t, i, j, code); }

}  // namespace

// Typed from the mode table: procedure, S and F per p3.
TEST(F21TechNoise, MessageEightTableOfTheModes) {
    struct Mode {
        LatticeProc2D cell;
        double s, fPerP3;
    };
    const Mode modes[38] = {
        {LABTXT_CityA, 8, 8},           {LABTXT_CityA, 2, 8},
        {LABTXT_mondrian, 8, 8},        {LABTXT_mondrian, 2, 8},
        {LABTXT_TEK_AlienSigns, 6, 2},  {LABTXT_TEK_AlienSigns, 2, 2},
        {LABTXT_TEK_grid, 6, 2},        {LABTXT_TEK_grid, 2, 2},
        {LABTXT_TEK_Maze, 6, 2},        {LABTXT_TEK_Maze, 2, 2},
        {LABTXT_TEK_D, 6, 2},           {LABTXT_TEK_D, 2, 2},
        {LABTXT_TEK_sparce, 6, 4},      {LABTXT_TEK_sparce, 2, 4},
        {LABTXT_TEK_corail, 7, 2},      {LABTXT_TEK_corail, 1, 2},
        {LABTXT_TEK_BuildA, 8, 2},      {LABTXT_TEK_BuildA, 2, 2},
        {LABTXT_TEK_BuildB, 2, 4},      {LABTXT_TEK_BuildB, 1, 4},
        {LABTXT_TEK_computerdots, 6, 2}, {LABTXT_TEK_computerdots, 1, 2},
        {LABTXT_StreetsNetwork, 8, 4},  {LABTXT_StreetsNetwork, 2, 4},
        {LABTXT_StreetsMask, 8, 4},     {LABTXT_StreetsMask, 1, 4},
        {LABTXT_SparceCity, 8, 8},      {LABTXT_SparceCity, 1, 8},
        {LABTXT_InsectCity, 2, 4},      {LABTXT_InsectCity, 1, 4},
        {LABTXT_HighRiseCity, 8, 8},    {LABTXT_HighRiseCity, 2, 8},
        {LABTXT_TEK_randomsymbuild, 8, 4}, {LABTXT_TEK_randomsymbuild, 2, 4},
        {LABTXT_TEK_lines, 2, 4},       {LABTXT_TEK_lines, 1, 4},
        {LABTXT_TEK_groundmarks, 4, 4}, {LABTXT_TEK_groundmarks, 1, 4},
    };
    PlanarNode n(kF21, 63);
    for (int m = 0; m < 38; ++m) {
        n.set(m + 0.75, 4, 1.5);
        EXPECT_EQ(cell_of(n), modes[m].cell) << m;
        EXPECT_EQ(work_of(n).s, modes[m].s) << m;
        EXPECT_EQ(work_of(n).f, modes[m].fPerP3 * 1.5) << m;
        // The smooth mode of a pair: the same procedure and frequency, a smaller S.
        if (m % 2 == 1) {
            EXPECT_EQ(modes[m].cell, modes[m - 1].cell);
            EXPECT_EQ(modes[m].fPerP3, modes[m - 1].fPerP3);
            EXPECT_LT(modes[m].s, modes[m - 1].s);
        }
    }
    // m = trunc(p1) as a 16-bit number: outside 0..37 the city plan with
    // S = 6 and F = 2·p3 below 22, 4·p3 from 22 on.
    struct Odd {
        double p1;
        LatticeProc2D cell;
        double s, fPerP3;
    };
    const Odd odd[] = {
        {-1, LABTXT_CityA, 6, 2},           {38, LABTXT_CityA, 6, 4},
        {-0.5, LABTXT_CityA, 8, 8},         // trunc: mode 0
        {40000, LABTXT_CityA, 6, 2},        // −25536 as a 16-bit number
        {65536 + 4, LABTXT_TEK_AlienSigns, 6, 2},  // the low 16 bits: mode 4
        {1e300, LABTXT_CityA, 6, 2},        // saturated 2^31 − 1: low bits −1
        {-1e300, LABTXT_CityA, 8, 8},       // saturated −2^31: low bits 0
        {std::nan(""), LABTXT_CityA, 8, 8},
    };
    for (const Odd& o : odd) {
        n.set(o.p1, 4, 1.5);
        EXPECT_EQ(cell_of(n), o.cell) << o.p1;
        EXPECT_EQ(work_of(n).s, o.s) << o.p1;
        EXPECT_EQ(work_of(n).f, o.fPerP3 * 1.5) << o.p1;
    }
}

TEST(F21TechNoise, EmptyInputsGiveEmpty) {
    PlanarNode n(kF21, 63);
    for (double e : {gINFINITY, 3e250, std::nan(""), -HUGE_VAL, HUGE_VAL}) {
        EXPECT_EQ(n.at(e, 0.5), gINFINITY);
        EXPECT_EQ(n.at(0.5, e), gINFINITY);
    }
}

// At a lattice point the blend weights are 0: the value is the cell's own
// times p2. p3 = 0.25 with F = 4·p3 puts lattice point (i, j) at (i, j).
TEST(F21TechNoise, LatticePointsShowTheirCell) {
    PlanarNode n(kF21, 63);
    const KVtables* t = &n.world->tables;
    for (int m : {18, 19, 22, 34, 36}) {
        n.set(m, 3.0, 0.25);
        const LatticeProc2D cell = cell_of(n);
        for (int32_t i : {0, 5, -2, 31, -33})
            for (int32_t j : {0, 7, -2}) {
                int16_t code = 0;
                // A negative whole coordinate lies in the cell below, at
                // fraction 1: the blend ends on this cell, within rounding.
                EXPECT_NEAR(n.at(i, j), 3.0 * cell(t, i, j, &code), 1e-12) << m << " at " << i << ", " << j;
            }
    }
    // BuildB: 1.0 on every column i & 31 = 0.
    n.set(18, 2.0, 0.25);
    for (int32_t j : {0, 3, -9, 77}) EXPECT_EQ(n.at(-32, j), 2.0) << j;
}

// A sample whose four cells hold the same value gets exactly that value ×
// p2, whatever the sharpness.
TEST(F21TechNoise, FourEqualCellsGiveTheirValueWhateverTheSharpness) {
    PlanarNode n(kF21, 63);
    for (int m : {0, 1, 14, 15, 36, 37}) {
        n.set(m, 2.5, 1.0);
        n.node->procSlot = reinterpret_cast<AnyProc>(constant_cell);
        for (double x : {0.1, 0.37, -5.93, 1e6}) EXPECT_EQ(n.at(x, x / 3 + 0.2), 0.7 * 2.5) << m << " at " << x;
    }
}

// The blend: weights smoothstep(S·fraction), clamped, blended in x then y.
TEST(F21TechNoise, CellsBlendWithSharpenedSmoothsteps) {
    PlanarNode n(kF21, 63);
    const KVtables* t = &n.world->tables;
    const auto weight = [](double a) { return a >= 1 ? 1.0 : a * a * (3 - 2 * a); };
    for (int m : {4, 5, 18, 19, 22}) {
        n.set(m, 1.0, 0.25);  // F = 2·0.25 or 4·0.25
        const double F = work_of(n).f, S = work_of(n).s;
        const LatticeProc2D cell = cell_of(n);
        for (double x : {3.3, -0.7, 12.9, -2.0 / F}) {
            const double y = 0.45 - x / 7;
            const double u = x * F, v = y * F;
            const int32_t i = int32_t(std::floor(u)) - (u == std::floor(u) && u < 0 ? 1 : 0);
            const int32_t j = int32_t(std::floor(v)) - (v == std::floor(v) && v < 0 ? 1 : 0);
            int16_t c = 0;
            const double c00 = cell(t, i, j, &c), c10 = cell(t, i + 1, j, &c);
            const double c01 = cell(t, i, j + 1, &c), c11 = cell(t, i + 1, j + 1, &c);
            const double wa = weight(S * (u - i)), wb = weight(S * (v - j));
            const double e0 = c00 + wa * (c10 - c00), e1 = c01 + wa * (c11 - c01);
            EXPECT_DOUBLE_EQ(n.at(x, y), e0 + wb * (e1 - e0)) << m << " at " << x;
        }
    }
}

// Frequency 0: every sample reads the cells around the origin.
TEST(F21TechNoise, FrequencyZeroIsConstant) {
    PlanarNode n(kF21, 63);
    for (int m = 0; m < 38; m += 3) {
        n.set(m, 4, 0);
        const double v = n.at(0.0, 0.0);
        for (double x : {1.5, -300.0, 1e12}) EXPECT_EQ(n.at(x, -x), v) << m;
    }
}

// The loop made for each procedure gives the bits of the plain call
// through the procedure pointer.
TEST(F21TechNoise, SpecialisedLoopsKeepThePointerCallsBits) {
    const double xs[] = {0.37, -2.0, 0.0, 4.0, -0.5, 2147483648.0, 3e9, -7.25, 1.0 - 1e-16, 1e250};
    for (int m = 0; m < 38; ++m) {
        PlanarNode fast(kF21, 63), plain(kF21, 63);
        fast.set(m, 3, 0.9);
        plain.set(m, 3, 0.9);
        gWrapped = cell_of(plain);
        plain.node->procSlot = reinterpret_cast<AnyProc>(wrapped_cell);
        for (size_t s = 0; s < std::size(xs); ++s) {
            for (int k = 0; k < kBlock; ++k) {
                fast.xs[0][k] = plain.xs[0][k] = xs[(s + k) % std::size(xs)] + 0.3 * k;
                fast.ys[0][k] = plain.ys[0][k] = xs[(s + 3 * k) % std::size(xs)] * 0.7;
            }
            fast.node->eval(fast.node.get(), 1);
            plain.node->eval(plain.node.get(), 1);
            for (int k = 0; k < kBlock; ++k)
                EXPECT_EQ(bits_of(fast.node->lanes[1].outputs[0][k]), bits_of(plain.node->lanes[1].outputs[0][k]))
                    << "mode " << m << " sample " << k;
        }
    }
}
