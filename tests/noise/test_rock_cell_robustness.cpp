// The rock bases, fp bases and cell patterns under far coordinates, bad
// parameters and several render bands at once.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "noise/accumulating_drivers.h"
#include "noise/crystal_circle_maps.h"
#include "noise/facet_spaces.h"
#include "noise/fp_bases.h"
#include "noise/jittered_cells.h"
#include "noise/octave_drivers.h"
#include "noise/rock_bases.h"
#include "noise_fixture.h"

namespace {

// The record points into its own Lane: tables through nt, colors at the array below. A copied Lane
// would still point at the first one's colours, and a copied fi is good only while the Lane it
// came from lives.
struct Lane {
    NoiseTables nt;
    fractalsinfos fi{};
    double colours[6] = {12, 40, 200, 250, 90, 3};
    Lane() {
        // The defaults come first so that the settings below stand over them.
        Korvane_DefaultFractGlobals(&fi);
        fi.octaves = 16;
        fi.tables = &nt.world->tables;
        fi.colors = colours;
        fi.param1() = 1.3;  // the crack gain of the fractured rock
        KVtables& t = nt.world->tables;
        // The count has to agree with the entries filled in below. The palette is written here
        // only, before a thread starts, so the lanes can share it without a lock.
        t.palette.count = 3;
        t.palette.colours[0] = {255, 10, 20, 30};
        t.palette.colours[1] = {255, 250, 128, 0};
        t.palette.colours[2] = {255, 0, 255, 99};
    }
};

const FpnoiseProc2D kRocks[] = {fpnoise_sparcefractale, fpnoise_bubblerock2D, fpnoise_lunarrock2D,
                                fpnoise_stonescluster,  fpnoise_sharpdrock,   fpnoise_fridgedtomfe};

// Every driver output of the bases at one point, as bits.
void basis_bits(fractalsinfos* fi, double x, double y, double z, std::vector<uint64_t>* out) {
    for (FpnoiseProc2D rock : kRocks) {
        out->push_back(bits_of(Multifractal2Dparam_procptr(fi, rock, x, y, 0.3, 0.45, 1.0, 3000.0, 1.0, 0.55)));
        // Read straight after its own driver call, since the next driver reports through the same
        // field.
        out->push_back(bits_of(fi->result));
    }
    for (FPProcV4 proc : {fp4futur, fpssharpminnoise}) {
        vec4 v{};
        MFPV4d_procptr(fi, proc, x, y, z, 0.2, 0.6, 1.0, 3000.0, 0.5, &v);
        for (double c : {v.x, v.y, v.z, v.w, fi->result}) out->push_back(bits_of(c));
    }
    vec4 v{};
    MFPsw_procptr(fi, fp1fracturedrocks_v4, x, y, z, 2, 0.7, 1.0, 3000.0, 0.5, &v);
    out->push_back(bits_of(v.x));
    out->push_back(bits_of(fi->result));
    double s = 0;
    MFPswscalarA2_procptr(fi, fp1fracturedrocks, x, y, z, 0.7, 1.0, 3000.0, 0.5, &s);
    out->push_back(bits_of(s));
}

// The bases keep octave-0 values in the lane's own record only: a grid
// rendered on one lane or on eight, each with its own record, is the same.
TEST(RockCellLanes, OneThreadOrEightGiveTheSameBits) {
    Lane lane;
    constexpr int kRows = 16, kCols = 12;
    auto row = [&](fractalsinfos* fi, int r, std::vector<uint64_t>* out) {
        // A row's points follow from r and c alone (row 0 starts at x = −2.3, y = 1.9), so the
        // order in which rows are rendered cannot change what they should hold.
        for (int c = 0; c < kCols; ++c) basis_bits(fi, -2.3 + c * 0.41, 1.9 - r * 0.27, 0.1 * r - 0.3 * c, out);
    };
    // Both outer vectors get their full size before the threads start. Each thread then appends
    // only to the inner vectors of its own rows, so no lock is needed.
    std::vector<std::vector<uint64_t>> one(kRows), eight(kRows);
    for (int r = 0; r < kRows; ++r) row(&lane.fi, r, &one[r]);
    std::vector<std::thread> threads;
    for (int band = 0; band < 8; ++band)
        threads.emplace_back([&, band] {
            // The copy is taken after the one-lane pass, when nothing writes lane.fi any more. It
            // starts with the scratch doubles left by the last row, so a basis that read them
            // without setting them at octave 0 could give other bits here. The band number is
            // captured by value because the loop variable moves on while the thread runs.
            fractalsinfos own = lane.fi;
            // Band 3, for example, renders rows 3 and 11; the step must equal the number of bands,
            // or rows would be left out or written by two threads.
            for (int r = band; r < kRows; r += 8) row(&own, r, &eight[r]);
        });
    // The comparison may start only after every join: until then the rows are still being written,
    // and the threads hold references to locals of this test.
    for (std::thread& t : threads) t.join();
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(one[r], eight[r]) << "row " << r;
}

// Every cell pattern once at one point with the given parameters.
struct CellCall {
    std::string name;
    // Every output of a pattern goes into one vector, so that the callers can treat patterns of
    // different signatures alike.
    std::function<std::vector<double>(const KVtables*, double, double)> call;
};

// The lambdas capture a and b by value, so the calls stay usable after this function returns.
// Patterns without a parameter ignore both.
std::vector<CellCall> cell_calls(double a, double b) {
    return {
        {"Jitter_Voron",
         [](const KVtables* t, double x, double y) { return std::vector<double>{Jitter_Voron(t, x, y)}; }},
        {"Jitter_Circle",
         [](const KVtables* t, double x, double y) { return std::vector<double>{Jitter_Circle(t, x, y)}; }},
        {"Jitter_SmoothVoronXYA",
         [](const KVtables* t, double x, double y) {
             vec3 o{};
             const double v = Jitter_SmoothVoronXYA(t, x, y, &o);
             return std::vector<double>{v, o.x, o.y, o.z};
         }},
        {"Jitter_Cones",
         [a](const KVtables* t, double x, double y) {
             double h = 0.1;
             Jitter_Cones(t, x, y, &h, a);
             return std::vector<double>{h};
         }},
        {"Jitter_VecBubble",
         [a](const KVtables* t, double x, double y) {
             double dx = 0, dy = 0;
             Jitter_VecBubble(t, x, y, &dx, &dy, a);
             return std::vector<double>{dx, dy};
         }},
        {"Jitter_Twirl",
         [a](const KVtables* t, double x, double y) {
             double dx = 0, dy = 0;
             Jitter_Twirl(t, x, y, &dx, &dy, a);
             return std::vector<double>{dx, dy};
         }},
        {"Jitter_FacetSpace",
         [a](const KVtables* t, double x, double y) {
             // ox and oy go in unset, so the function has to write both on every path, far and NaN
             // coordinates included; otherwise the return reads an indeterminate value.
             double ox, oy;
             Jitter_FacetSpace(t, x, y, &ox, &oy, a);
             return std::vector<double>{ox, oy};
         }},
        {"Jitter_FacetSpaceMirror",
         [a](const KVtables* t, double x, double y) {
             double ox = 2, oy = 2;
             Jitter_FacetSpaceMirror(t, x, y, &ox, &oy, a);
             return std::vector<double>{ox, oy};
         }},
        {"Jitter_FacetSpaceRotate",
         [a, b](const KVtables* t, double x, double y) {
             double ox, oy;
             Jitter_FacetSpaceRotate(t, x, y, &ox, &oy, a, b);
             return std::vector<double>{ox, oy};
         }},
        {"Jitter_CTFacetSpace",
         [](const KVtables* t, double x, double y) {
             int32_t i, j;
             Jitter_CTFacetSpace(t, x, y, &i, &j);
             return std::vector<double>{double(i), double(j)};
         }},
        {"Jitter_SparceSpotXYA",
         [a](const KVtables* t, double x, double y) {
             vec3 o{};
             // This parameter is an integer. A plain cast of values such as 3e9 or 1e150, which
             // the tests pass, would be undefined behaviour, hence the helper.
             const double v = Jitter_SparceSpotXYA(t, x, y, sat_trunc_i32(a), &o);
             return std::vector<double>{v, o.x, o.y, o.z};
         }},
        {"Jitter_Cristal",
         [a, b](const KVtables* t, double x, double y) { return std::vector<double>{Jitter_Cristal(t, x, y, a, b)}; }},
        {"CristalMap",
         [a](const KVtables* t, double x, double y) {
             double ox, oy;
             const double v = CristalMap(t, x, y, &ox, &oy, a);
             return std::vector<double>{v, ox, oy};
         }},
        {"jitteredCircleMap",
         [a](const KVtables* t, double x, double y) {
             double ox, oy;
             jitteredCircleMap(t, x, y, &ox, &oy, a);
             return std::vector<double>{ox, oy};
         }},
        {"jitteredCircleInverts",
         [a, b](const KVtables* t, double x, double y) {
             double ox, oy;
             // The 1.5 stands for k, which stays fixed here; a negative k has its own loop in the
             // last test.
             jitteredCircleInverts(t, x, y, &ox, &oy, 1.5, a, b);
             return std::vector<double>{ox, oy};
         }},
    };
}

// Under the sanitizers: saturated cells, their neighbours and hashes, and
// NaN pass every cell pattern and every basis without a report.
TEST(RockCellFar, FarCoordinatesPassEveryFunction) {
    Lane lane;
    for (double far : kFarCoordinates) {
        // Each far value is tried in one coordinate alone, in both, and with opposite signs, so
        // that the two cell indices leave their range separately and together.
        const double points[][2] = {{far, 0.5}, {0.5, far}, {far, far}, {-far, far}};
        for (const auto& p : points) {
            // The results are dropped: this test judges only that the calls return and the
            // sanitizers stay silent.
            for (const CellCall& c : cell_calls(0.7, 0.4)) c.call(lane.fi.tables, p[0], p[1]);
            std::vector<uint64_t> bits;
            basis_bits(&lane.fi, p[0], p[1], far, &bits);
            // The octaves are also called one by one, so each meets the far point however many a
            // driver runs. The weight is not reset, so a rock starts with what the rock before it
            // left.
            double w = 0.3;
            for (FpnoiseProc2D rock : kRocks)
                for (short oct = 0; oct < 16; ++oct) rock(&lane.fi, p[0], p[1], 0.5, &w, oct);
        }
    }
}

// Degenerate and huge parameters: no crash, no hang, no report, and finite
// results for finite input wherever the formulas themselves stay in range.
TEST(RockCellBadInput, ParametersOutOfTheirRangesGiveFiniteResults) {
    Lane lane;
    // The pairs are a and b. Squaring 1e150 gives 1e300, still finite, while squaring 1e-300
    // underflows to 0, so a division by such a square would show up as a result that is not
    // finite. 3e9 lies above the 32-bit range.
    const double params[][2] = {{0.0, 0.0},       {-0.0, 1.0},        {-3.5, -2.0},     {1e9, 1e9},
                                {-1e9, -1e9},     {1e150, 1e150},     {-1e150, -1e150}, {1e-300, 1e-300},
                                {3e9, INT32_MAX}, {INT32_MIN, 1024.0}};
    for (const auto& pr : params) {
        for (const CellCall& c : cell_calls(pr[0], pr[1])) {
            // The steps give 5 · 7 = 35 points for each pattern and pair, on both sides of zero
            // and at varying places within the cells.
            for (double y = -1.7; y < 2.0; y += 0.83)
                for (double x = -2.1; x < 2.0; x += 0.61)
                    for (double v : c.call(lane.fi.tables, x, y))
                        EXPECT_TRUE(std::isfinite(v))
                            << c.name << " (" << pr[0] << ", " << pr[1] << ") at " << x << ", " << y;
        }
    }
    // A negative k reaches every point; (1 − q)⁴ stays in range for a
    // lattice of ordinary scale.
    for (double y = -1.7; y < 2.0; y += 0.83) {
        double ox, oy;
        jitteredCircleInverts(lane.fi.tables, 0.3, y, &ox, &oy, -5.0, 1e3, 0.5);
        EXPECT_TRUE(std::isfinite(ox) && std::isfinite(oy));
    }
}

}  // namespace
