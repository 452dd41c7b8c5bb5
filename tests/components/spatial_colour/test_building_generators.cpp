// The building generators on points worked by hand over the affine
// permutation (W = H3(0, 0, 0) = 93 and H3(1, 0, 0) = 218 for the small
// window cells), and the relations their descriptions state, over the
// affine and two seeded tables.
#include <gtest/gtest.h>

#include <cstdint>

#include "components/spatial_colour/lattice/building_generators.h"
#include "lattice_fixture.h"

namespace {

// One hand-worked sample: a kernel, the plot and the point that go in, and the density and code
// that must come out.
struct Case {
    const char* what;
    LatticeProc3D kernel;
    // Signed, and negative values are used: at (5, 0, 5) the A kernel is expected to give code
    // -180 for plots 0 and 7 but -140 for plot -1.
    int16_t plot;
    int32_t x, y, z;
    // Compared with EXPECT_EQ, so it must be the very double the kernel returns, with no
    // tolerance.
    double density;
    int16_t code;
};

// Runs a kernel whose last argument works both ways: *code holds the plot on entry and the result
// code on return. Storing the plot here first lets callers pass an uninitialised variable, and
// keeps a code left by an earlier call from being taken as the plot.
double call(LatticeProc3D k, const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t plot, int16_t* code) {
    *code = plot;
    return k(t, x, y, z, code);
}

}  // namespace

TEST(BuildingGenerators, HandWorkedPoints) {
    AffinePerm fx;
    // Expected values are written out as numbers or as the hash arithmetic behind them. For the B
    // window row the hash is H3(1, 0, 0) = 125 + 93 = 218, giving 0.4 * 218 / 1024 = 0.08515625.
    // Dividing by 1024 is exact in binary, so the product 0.4 * 218 is the only step that rounds.
    const Case cases[] = {
        {"A slab, plot 0", LABTXT3D_BuildA, 0, 5, 0, 5, 0.1, -180},
        {"A slab, plot 7 is variant 0", LABTXT3D_BuildA, 7, 5, 0, 5, 0.1, -180},
        {"A wall line, plot 0", LABTXT3D_BuildA, 0, 16, 2, 5, 0.75, 6},
        {"A slab, plot -1, y32 0", LABTXT3D_BuildA, -1, 5, 0, 5, 0.1, -140},
        {"A slab, plot -1, y32 1", LABTXT3D_BuildA, -1, 5, 1, 5, 0.1, -200},
        {"A wall line, plot -1", LABTXT3D_BuildA, -1, 16, 2, 5, 0.75, 6},
        {"A variant 1 has no slab: frame", LABTXT3D_BuildA, 1, 5, 0, 5, 0.5, 4},
        {"A window, variant 0", LABTXT3D_BuildA, 0, 5, 2, 5, 0.25, 1},
        {"A room, variant 4 lower half", LABTXT3D_BuildA, 4, 5, 2, 5, 0.75, 1},
        {"A room, variant 4 upper half", LABTXT3D_BuildA, 4, 5, 10, 5, 0.4, 26},
        {"A room, variant 6", LABTXT3D_BuildA, 6, 5, 2, 5, 0.75, -157},
        {"A4 open slab then frame", LABTXT3D_BuildA4, 0, 5, 0, 5, 0.5, 5},
        {"A4 slab, variant 2", LABTXT3D_BuildA4, 2, 5, 0, 5, 0.5, -50},
        {"A4 window, variant 1", LABTXT3D_BuildA4, 1, 5, 1, 5, 0.25, -155},
        {"Aalt slab, variant 0", LABTXT3D_BuildAalt, 0, 5, 0, 5, 0.5, 7},
        {"Aalt frame, variant 2 (no slab)", LABTXT3D_BuildAalt, 2, 5, 0, 5, 0.4, 5},
        {"Aalt window, variant 2", LABTXT3D_BuildAalt, 2, 5, 5, 5, 0.25, 21},
        {"B slab, variant 0", LABTXT3D_BuildB, 0, 5, 0, 5, 1.0, 7},
        {"B pier", LABTXT3D_BuildB, 0, 1, 5, 5, 0.85, 6},
        {"B band", LABTXT3D_BuildB, 0, 5, 5, 5, 0.75, 5},
        {"B window row", LABTXT3D_BuildB, 0, 5, 10, 5, 0.4 * 218 / 1024.0, 2},
        {"D pier", LABTXT3D_BuildD, 0, 1, 5, 5, 0.75, 5},
        {"D band, variant 0", LABTXT3D_BuildD, 0, 5, 5, 5, 0.2, 7},
        {"D dark window, variant 0", LABTXT3D_BuildD, 0, 5, 10, 5, 0.0, 16},
        {"E pane, variant 0", LABTXT3D_BuildE, 0, 5, 5, 5, 0.0, 5},
        {"E mullion", LABTXT3D_BuildE, 0, 1, 5, 5, 1.0, -110},
        {"E storey line above the ground", LABTXT3D_BuildE, 0, 5, 40, 5, 1.0, -90},
        {"F open floor, variant 2", LABTXT3D_BuildF, 2, 5, 2, 5, 0.0, 32},
        {"F slab in the pier band", LABTXT3D_BuildF, 2, 1, 2, 5, 0.0, -120},
        {"F pier above the slab", LABTXT3D_BuildF, 2, 1, 40, 5, 0.5, -60},
        {"I frame, plot 2, both bits 4", LABTXT3D_BuildI, 2, 24, 2, 19, 0.5, -100},
        {"I frame, plot 2, bit 4 of x clear", LABTXT3D_BuildI, 2, 8, 2, 19, 0.5, -240},
        {"I pier", LABTXT3D_BuildI, 2, 1, 5, 5, 1.0, -100},
        {"V1 room, variant 1", LABTXT3D_BuildV1, 1, 5, 5, 5, 0.0, 25},
        {"V1 grid in the bay", LABTXT3D_BuildV1, 1, 5, 0, 5, 0.75, -120},
        {"V1 bay ring", LABTXT3D_BuildV1, 1, 1, 5, 5, 1.0, 5},
        {"WA bay line, variant 0", LABTXT3D_BuildWA, 0, 16, 5, 5, -0.75, -120},
        {"WA bay line, variant 1", LABTXT3D_BuildWA, 1, 16, 5, 5, -0.75, 57},
        {"WA bay line, variant 2", LABTXT3D_BuildWA, 2, 16, 5, 5, -0.75, -50},
        {"WA floor line, variant 0", LABTXT3D_BuildWA, 0, 5, 16, 5, -0.75, -100},
        {"WA window kind 2, variant 0", LABTXT3D_BuildWA, 0, 5, 5, 5, 0.0, 58},
        {"Others kind 7 room", LABTXT3D_BuildOthers, 7, 5, 5, 5, 0.0, 9},
        {"Others kind 3 column", LABTXT3D_BuildOthers, 3, 1, 5, 5, 0.15, -180},
        {"Classic shape 0 body", LABTXT3D_ClassicGen, 0, 5, 5, 5, 1.0, -160},
        {"BGen shape 7 interior", LABTXT3D_BuildBGen, 0, 5, 40, 5, 718 / 8192.0, 2},
        {"Composites joint band", LABTXT3D_BuildComposites, 0, 5, 0, 5, 0.0, -50},
    };
    for (const Case& c : cases) {
        int16_t code = 0;
        // The code is checked in a statement of its own because it is filled in only once call has
        // run. EXPECT rather than ASSERT lets a wrong density still report its code and the
        // remaining rows.
        EXPECT_EQ(call(c.kernel, fx.t, c.x, c.y, c.z, c.plot, &code), c.density) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
    }
}

// Relations the descriptions state, on the affine and two seeded tables.
TEST(BuildingGenerators, StatedRelations) {
    // fx owns the tables and fx.t is a raw pointer into them, so fx has to outlive the loops.
    AffinePerm fx;
    NoiseTables s1(4242), s2(77);
    // The strides 13, 7 and 29 are odd, so they share no factor with power-of-two cell sizes and
    // the samples drift through the positions within a cell; a stride of 16 would hit the same
    // column of a 16-wide cell each time. One table gets 170 * 53 * 32 = 288320 points, and ASSERT
    // stops at the first mismatch instead of flooding the log.
    for (const KVtables* t : {fx.t, s1.t, s2.t})
        for (int32_t x = -1100; x < 1100; x += 13)
            for (int32_t y = -70; y < 300; y += 7)
                for (int32_t z = -300; z < 600; z += 29) {
                    // Two variables, since the two calls inside one ASSERT_EQ may run in either
                    // order and each needs its own plot and code.
                    int16_t a, b;
                    // V1 with plot 0 and z in 256..511 is V1 with plot 1.
                    if (z >= 256 && z < 512) {
                        ASSERT_EQ(call(LABTXT3D_BuildV1, t, x, y, z, 0, &a), call(LABTXT3D_BuildV1, t, x, y, z, 1, &b));
                        ASSERT_EQ(a, b);
                    }
                    // Composites 4 with (x + 48) & 64 clear is B at x − 8 with plot 7.
                    if ((int32_t(uint32_t(x) + 48u) & 64) == 0) {
                        // For example x = 5 gives 53, whose bit 6 is clear, so plot 4 there must
                        // match B at x = -3. The z coordinate plays no part in the condition.
                        ASSERT_EQ(call(LABTXT3D_BuildComposites, t, x, y, z, 4, &a),
                                  call(LABTXT3D_BuildB, t, x - 8, y, z, 7, &b));
                        ASSERT_EQ(a, b);
                    }
                    // The classic shapes move up by one every 1024 units of x (BGen from x = 16).
                    // The part densities do not depend on the colour scheme; BGen's rooms have
                    // densities below 0.125 that hash x.
                    if (x >= 0 && x < 1024) {
                        // Stops at 6 because s + 1 is the shape compared against, so 7 is the last
                        // one reached.
                        for (int16_t s = 0; s < 7; ++s)
                            ASSERT_EQ(call(LABTXT3D_ClassicGen, t, x + 1024, y, z, s, &a),
                                      call(LABTXT3D_ClassicGen, t, x, y, z, int16_t(s + 1), &b))
                                << x << "," << y << "," << z << " s " << s;
                    }
                    // Still a full 1024 units wide, only shifted by 16: the sample x = 1032 is
                    // compared with x = 2056.
                    if (x >= 16 && x < 1040) {
                        for (int16_t s = 0; s < 7; ++s) {
                            const double moved = call(LABTXT3D_BuildBGen, t, x + 1024, y, z, s, &a);
                            const double next = call(LABTXT3D_BuildBGen, t, x, y, z, int16_t(s + 1), &b);
                            // A hash below 1024 divided by 8192, as in the hand-worked 718 / 8192,
                            // is at most 1023 / 8192, just under 0.125. Both sides must be below
                            // the limit to be skipped, so a room facing a solid part still fails;
                            // a density of 0 counts as below it too.
                            if (moved < 0.125 && next < 0.125) continue;
                            ASSERT_EQ(moved, next) << x << "," << y << "," << z << " s " << s;
                        }
                    }
                }
}

// Each branch of the composites equals the generator, plot and point it names.
TEST(BuildingGenerators, CompositesHandOnToTheGeneratorTheyName) {
    AffinePerm fx;
    NoiseTables seeded;
    // The right shift of a negative v rounds down, so the cells run on evenly through zero:
    // bit(-152, 6) shifts to -3 and yields 1.
    const auto bit = [](int32_t v, int n) { return (v >> n) & 1; };
    // True for v mod 64 in 24..63 or 0..6, which leaves out the 17 values 7..23 around each cell
    // edge. Masking with 63 gives 0..63 for negative v as well.
    const auto mid = [](int32_t v) { return ((v + 48) & 63) >= 8 && ((v + 48) & 63) <= 54; };
    for (const KVtables* t : {fx.t, seeded.t})
        for (int32_t x = -200; x < 200; x += 3)
            for (int32_t y = 0; y < 400; y += 7)
                for (int32_t z = -200; z < 200; z += 11) {
                    // Rebuilt for each point, as the conditions and gx depend on it. Rows of
                    // different plots may apply together, while the two rows for plot 5 exclude
                    // each other, splitting the plan like a chessboard. Plots 3, 7 and 11, equal
                    // modulo 4, must all hand on to V1 with plot 3.
                    struct {
                        int16_t plot;
                        // Whether the point lies where this row makes its claim. For plot 0 that
                        // is y in 130..254 or from 386 on, clear of the joint bands; for plots 3,
                        // 7 and 11 it is x and z both in 0..95 modulo 128.
                        bool applies;
                        LatticeProc3D g;
                        // The x given to the named generator; y and z are passed on unchanged.
                        int32_t gx;
                        int16_t gplot;
                    } const branches[] = {
                        {0, ((y & 127) >= 2 && (y & 127) <= 126) && (y & 128), LABTXT3D_BuildWA, x, 3},
                        {1, bit(x + 32, 5) != bit(z + 24, 6), LABTXT3D_BuildV1, x, 0},
                        {3, ((x + 32) & 96) && ((z + 32) & 96), LABTXT3D_BuildV1, x, 3},
                        {7, ((x + 32) & 96) && ((z + 32) & 96), LABTXT3D_BuildV1, x, 3},
                        {11, ((x + 32) & 96) && ((z + 32) & 96), LABTXT3D_BuildV1, x, 3},
                        {4, ((x + 48) & 64) && ((z + 48) & 64), LABTXT3D_BuildB, x, 5},
                        {5, mid(x) && mid(z) && bit(x + 48, 6) != bit(z + 48, 6), LABTXT3D_BuildAalt, x, 2},
                        {5, mid(x) && mid(z) && bit(x + 48, 6) == bit(z + 48, 6), LABTXT3D_BuildA, x - 8, 6},
                    };
                    for (const auto& b : branches) {
                        // A row that does not apply says nothing about the point, so neither
                        // kernel is called for it.
                        if (!b.applies) continue;
                        int16_t c1, c2;
                        ASSERT_EQ(call(LABTXT3D_BuildComposites, t, x, y, z, b.plot, &c1),
                                  call(b.g, t, b.gx, y, z, b.gplot, &c2))
                            << int(b.plot) << " at " << x << "," << y << "," << z;
                        // Densities such as 0.5 or 0.75 recur across generators, so an equal code
                        // is needed as well to show that the right generator and plot were used.
                        ASSERT_EQ(c1, c2);
                    }
                }
}
