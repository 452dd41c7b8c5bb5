// The wall kernels on points worked by hand over the affine permutation,
// one row per rule where results differ, placed where rule order decides.
#include <gtest/gtest.h>

#include <cstdint>

#include "components/spatial_colour/lattice/wall_kernels.h"
#include "lattice_fixture.h"

namespace {

struct Case {
    const char* what;
    LatticeProc3D kernel;
    int32_t x, y, z;
    int16_t seed;
    double value;
    int16_t code;
};

}  // namespace

TEST(WallKernels, HandWorkedPoints) {
    AffinePerm fx;
    const Case cases[] = {
        // Stones A: course 0 has no shift (P(P(0)) = 18, 18 mod 6 = 0); h = H3(0, 0, 0) = 93, bevel 5 (x and y).
        {"stones A mortar", LABTXT3D_StonesA, 5, 0, 5, 1, 0.0, -70},
        {"stones A vertical joint", LABTXT3D_StonesA, 0, 5, 5, 1, 0.0, -70},
        {"stones A sunken y band", LABTXT3D_StonesA, 5, 1, 5, 1, 0.0, -80},
        {"stones A face, g = 868", LABTXT3D_StonesA, 5, 5, 5, 1, 1.0 + 868 / 16384.0, -(160 + 11 + 6)},
        // Course 1: +8 then shift P(P(1)) mod 6 = 1, so x = z = 14; h = H3(1, 0, 0) = 218, bevel 2 (z).
        {"stones A odd course face", LABTXT3D_StonesA, 5, 20, 5, 1, 1.0 + 365 / 16384.0, -(160 + 27 + 2)},
        {"stones A odd course sunken z", LABTXT3D_StonesA, 5, 20, 6, 1, 0.0, -80},
        // Stones C: u = 18 & 3 = 2, x = z = 7; h = 93, split 1 (at b = 8).
        {"stones C face", LABTXT3D_StonesC, 5, 5, 5, 1, 1.0 + 104 / 16384.0, 11},
        {"stones C split line", LABTXT3D_StonesC, 5, 8, 5, 1, 0.0, -80},
        {"stones C mortar", LABTXT3D_StonesC, 5, 16, 5, 1, 0.0, -90},
        // Stones D: h = 93, relief 5 (0 at b = 17, else 1), grain 3 (none).
        {"stones D block", LABTXT3D_StonesD, 5, 5, 5, 1, 1.0, 11},
        {"stones D groove", LABTXT3D_StonesD, 5, 17, 5, 1, 0.0, -100},
        // Bricks A: h = 93: relief 0.9 (h & 3 = 1), code 11.
        {"bricks A brick", LABTXT3D_bricksA, 1, 1, 1, 1, 0.9, 11},
        {"bricks A bed joint", LABTXT3D_bricksA, 1, 4, 1, 1, 0.0, -50},
        {"bricks A moved head joint", LABTXT3D_bricksA, 4, 5, 1, 1, 0.0, -50},
        {"bricks A floor is concrete A", LABTXT3D_bricksA, 1, 0, 1, 1, 0.0, -100},
        // Concrete A: h = H2(0, 0) = 18 (panel 2), g = H3(1, 1, 5) = 268.
        {"concrete A panel", LABWALL_ConcreteA, 1, 2, 5, 1, 0.6 + 0.33 * ((268 / 2048.0) * (268 / 2048.0)), -124},
        {"concrete A seam", LABWALL_ConcreteA, 1, 127, 5, 1, 0.0, -100},
        {"concrete A z edge", LABWALL_ConcreteA, 1, 2, 254, 1, 0.0, -100},
        // Concrete B: smooth bay g = H3(1, 5, 1) = 348; rough bay g = H3(130, 5, 1) = 89.
        {"concrete B smooth bay", LABWALL_ConcreteB, 1, 5, 1, 1, 0.5, -128},
        {"concrete B rough bay", LABWALL_ConcreteB, 130, 5, 1, 1, 0.125, 11},
        {"concrete B bay line", LABWALL_ConcreteB, 128, 5, 1, 1, 0.0, -70},
        // Concrete lines: band level (P(P(0)) & 15)/16 = 2/16; code −130 − (H3(1, 0, 1) & 31).
        {"concrete lines band", LABWALL_ConcreteLines, 1, 5, 1, 1, 0.125, -161},
        {"concrete lines pour line", LABWALL_ConcreteLines, 1, 128, 1, 1, 0.0, -70},
        // Floor: x2 = z2 = 2, h = H2(0, 0) = 18 (relief h/4096, grain 2), g = H2(2, 2) = 78.
        {"concrete floor", LABWALL_ConcreteLines, 5, -3, 5, 1, 18 / 4096.0 + 0.03 * 78 / 1024.0, -152},
        {"concrete floor joint", LABWALL_ConcreteB, 1, -3, 5, 1, 0.0, -100},
        // Mix: the pour-line band of ((y >> 7) & 3) = 2 comes before the plates.
        // P(P(2)) = 68: level 4/16; code −130 − (H3(1, 2, 5) & 31) = −135.
        {"concrete mix pour band", LABWALL_ConcreteMix, 1, 261, 5, 1, 0.25, -135},
        {"concrete mix z edge", LABWALL_ConcreteMix, 1, 261, 1, 1, 0.0, -70},
        // Plates: cell (0, 2, 3) has h = 158 (kind 6, h & 8 set): a window.
        {"plates window", LABTXT3D_PlatesNWindow, 20, 74, 116, 1, -2.0, -1},
        {"plates window cross", LABTXT3D_PlatesNWindow, 16, 74, 116, 1, 0.0, -100},
        // Discreet plates: h = 93 (split on b), m3 = 6, F = −141, g = 868.
        {"discreet plate", LABTXT3D_discreetplates, 5, 5, 5, 1, 6 / 40.0 + 0.3 + 0.03 * (868 / 1024.0), -141},
        // Window kernels: cell (0, 2, 1) has h = 148 (kind 4: windows where a > 16, w ≤ 15).
        {"stone window", LABTXT3D_StonesNWindow, 20, 74, 37, 1, -2.0, -1},
        {"white window", LABTXT3D_WhiteNWindow, 20, 74, 37, 1, -2.0, -1},
        // Seed 0: no window; discreet plates at (80, 296, 148) → moved (92, 296, 160): h = 593, F = −140, g = 337.
        {"stone wall, seed 0", LABTXT3D_StonesNWindow, 20, 74, 37, 0, 5 / 40.0 + 0.3 + 0.03 * (337 / 1024.0) + 0.2,
         -140},
        {"white wall, seed 0", LABTXT3D_WhiteNWindow, 20, 74, 37, 0, 1.0 + 0.03 * 532 / 1024.0, -178},
        // Ceramics: floor tile H2(0, 0) = 18, g = H2(5, 5) = 168; wall tile h = 93 (split 1), g = 868.
        {"ceramic floor tile", LABTXT3D_CeramicsA, 5, 0, 5, 1, 2 / 40.0 + 0.4, -92},
        {"ceramic floor joint", LABTXT3D_CeramicsA, 0, 0, 5, 1, -0.1 * 43 / 1024.0, -90},
        {"ceramic wall tile", LABTXT3D_CeramicsA, 5, 5, 5, 1, 3 / 40.0 + 0.6, 13},
        // Motif B: h = 93 (k = 11), g = 868: q = 1 below e = 5.
        {"motif B boss", LABTXT3D_MotifB, 5, 5, 5, 1,
         0.75 + 0.125 * ((3 + 0.25 * (868 / 1024.0)) / 12.0 + 0.0625) + 0.25 * 1, 14},
        {"motif B rim", LABTXT3D_MotifB, 1, 5, 5, 1, 0.09 * (368 / 1024.0), 12},
        // Motif C: R = 0 (e = 0, j cleared); R = 1 on the face; R = 1 inside the boss (q = 25 > e = 8).
        {"motif C base", LABTXT3D_MotifC, 5, 5, 5, 1, 0.0, 6},
        {"motif C panel", LABTXT3D_MotifC, 40, 70, 40, 1, 0.25, 7},
        {"motif C boss", LABTXT3D_MotifC, 40, 104, 40, 1, 0.625, -143},
    };
    for (const Case& c : cases) {
        int16_t code = c.seed;
        const double v = c.kernel(fx.t, c.x, c.y, c.z, &code);
        EXPECT_EQ(v, c.value) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
    }
}

TEST(WallKernels, PavesInThePlane) {
    AffinePerm fx;
    // h = H2(0, 0) = 18 (kind 2: b 0 and 7 are joints), m = 5, k = 2.
    struct {
        int32_t x, y;
        double value;
        int16_t code;
    } const cases[] = {
        {5, 5, 5 / 40.0 + 0.6 + 0.02 * 168 / 1024.0, -122},
        {5, 7, 5 / 40.0 + 0.1 + 0.02 * 178 / 1024.0, -82},
    };
    for (const auto& c : cases) {
        int16_t code = 0;
        EXPECT_EQ(LABTXT2D_paves(fx.t, c.x, c.y, &code), c.value) << c.x << "," << c.y;
        EXPECT_EQ(code, c.code);
    }
}

// The mix hands every point of its plain panels to the kernel that
// (x >> 6) & 3 names, and its z & 256 bays to the bays of concrete B.
TEST(WallKernels, ConcreteMixIsTheKernelItNames) {
    AffinePerm fx;
    NoiseTables seeded;
    for (const KVtables* t : {fx.t, seeded.t})
        for (int32_t x = -300; x < 300; x += 7)
            for (int32_t y = 1; y < 700; y += 13)
                for (int32_t z = -600; z < 600; z += 29) {
                    if ((y & 127) == 0 || (x & 63) == 0 || (z & 255) < 3 || (z & 255) > 253) continue;
                    if (((y >> 7) & 3) == 2) continue;
                    const LatticeProc3D named = (z & 256)                  ? LABWALL_ConcreteB
                                                : ((x >> 6) & 3) == 1 ? LABTXT3D_discreetplates
                                                : ((x >> 6) & 3) == 3 ? LABTXT3D_PlatesNWindow
                                                                      : LABWALL_ConcreteA;
                    int16_t c1 = 5, c2 = 5;
                    ASSERT_EQ(LABWALL_ConcreteMix(t, x, y, z, &c1), named(t, x, y, z, &c2)) << x << "," << y << "," << z;
                    ASSERT_EQ(c1, c2);
                }
}

// The window kernels with seed 0 never show a window; with seed 1 some do.
TEST(WallKernels, WindowsOnlyWhereTheSeedIsNotZero) {
    NoiseTables seeded;
    AffinePerm fx;
    for (LatticeProc3D k : {LABTXT3D_StonesNWindow, LABTXT3D_WhiteNWindow}) {
        int windows = 0;
        for (const KVtables* t : {fx.t, seeded.t})
            for (int32_t x = -100; x < 200; x += 3)
                for (int32_t y = -40; y < 300; y += 5)
                    for (int32_t z = -100; z < 200; z += 7) {
                        int16_t off = 0, on = 1;
                        ASSERT_NE(k(t, x, y, z, &off), -2.0);
                        ASSERT_NE(off, -1);
                        windows += k(t, x, y, z, &on) == -2.0;
                    }
        EXPECT_GT(windows, 0);
    }
}
