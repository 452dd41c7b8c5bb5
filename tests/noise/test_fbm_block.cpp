/*
 * Holds the eight-sample block forms of the octave noises to their scalar counterparts, down to
 * the last bit. Two generators supply the input as 24 doubles per block, eight x, then eight y,
 * then eight z, and the tests pass pointers to elements 0, 8 and 16. The driver tests work out the
 * scalar results first, then run each instruction set the machine offers, then the entry that
 * chooses for itself. The lattice step that turns coordinates into cells and fractions is checked
 * separately, as is the lookup that returns null for a basis without a block form.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "noise/fbm_block.h"
#include "noise/gradient_noise.h"
#include "noise/lattice.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"
#include "noise_fixture.h"

namespace {

// octaves and shiftmul are stored in the fractalsinfos; the other five go to the drivers as
// arguments. The rows of kSettings are filled in by position, so this field order must match them.
struct Settings {
    short octaves;
    double f, limit, amp, shift, gain, shiftmul;
};

// Blocks of eight points, each mixing ordinary points with the hard ones:
// negative whole numbers, lattice points, cell borders, far and empty samples.
std::vector<std::array<double, 24>> point_blocks() {
    // The index into this list is taken modulo 16, so its length and that modulus must change
    // together.
    const double hard[] = {-2.0, 0.0, 3.0, -1e-300, 1.0 - 1e-16, -0.5, 2147483647.5, -2147483648.0,
                           3e9, -3e9, 1e250, -1e250, std::nan(""), 1e-9, -7.0, 0.999999999};
    std::vector<std::array<double, 24>> blocks;
    for (int b = 0; b < 24; ++b) {
        std::array<double, 24> p;
        for (int s = 0; s < 8; ++s) {
            // Two blocks cover the list: for x, block 0 takes entries 0 to 7 and block 3 takes 8
            // to 15. The shifts by 5 and 11 only change where y and z start. One axis per block is
            // hard while the other two stay ordinary, so a failure points at one coordinate.
            const int h = (b * 8 + s) % 16;
            const double ordinary = (b - 12) * 0.731 + s * 0.137;
            p[s] = (b % 3 == 0) ? hard[h] : ordinary;
            p[8 + s] = (b % 3 == 1) ? hard[(h + 5) % 16] : ordinary * 0.61 - 0.2;
            p[16 + s] = (b % 3 == 2) ? hard[(h + 11) % 16] : ordinary * -1.3 + 0.4;
        }
        blocks.push_back(p);
    }
    return blocks;
}

// In the 2D test the position of a row also picks its multifractal mix, so inserting or moving a
// row changes the mix of those after it.
const Settings kSettings[] = {
    {6, 1.0, 64.0, 1.0, 0.0, 0.5, 1.33},     // six octaves, far limit
    {16, 1.0, 5.0, 1.0, 0.3, 0.5, 1.33},     // ends on a faded octave
    {16, 2.0, 2.0, 2.5, -1.0, 0.7, 0.0},     // f = limit, shift kept
    {4, 1.0, 1e9, 1.0, 0.0, 0.0, 1.33},      // gain 0
    {16, 9.0, 2.0, 1.0, 0.0, 0.5, 1.33},     // beyond the limit's reach
    {0, 1.0, 1e9, 1.0, 0.0, 0.5, 1.33},      // no octaves
    {3, 1.0, 1e9, -1.0, 0.0, -0.5, 1.33},    // negative amplitude and gain
    {5, 0.25, 1e9, 1.0, 2.0, 0.5, 1.33},     // a moving shift
    {32767, 1.0, __builtin_inf(), 1.0, 0.0, 1.0, 1.33},  // only the 200-octave bound stops it
};
const BlockIsa kIsas[] = {BlockIsa::kBaseline, BlockIsa::kAvx2, BlockIsa::kAvx512};

TEST(FbmBlock, EqualsEightScalarCallsBitForBit) {
    NoiseTables n;
    for (const Settings& st : kSettings) {
        fractalsinfos fi{};
        // The defaults go in first; filled in later they could overwrite the values taken from the
        // row.
        Korvane_DefaultFractGlobals(&fi);
        fi.octaves = st.octaves;
        fi.shiftmul = st.shiftmul;
        fi.tables = &n.world->tables;
        for (const auto& p : point_blocks()) {
            double want[8];
            for (int s = 0; s < 8; ++s)
                want[s] = fractal3D_procptr(&fi, fPerlinNoise3D, p[s], p[8 + s], p[16 + s], st.f, st.limit, st.amp,
                                            st.shift, st.gain);
            for (BlockIsa isa : kIsas) {
                // Code for an instruction set the processor lacks would stop the whole test
                // program, so that form is skipped and not counted as a failure.
                if (!block_isa_available(isa)) continue;
                double got[8];
                fractal3D_block_perlin_isa(isa, &fi, &p[0], &p[8], &p[16], st.f, st.limit, st.amp, st.shift, st.gain,
                                           got);
                // Comparing bits is stricter than ==: it tells −0 from 0, and it lets a NaN match
                // a NaN with the same bits, which == would reject.
                for (int s = 0; s < 8; ++s)
                    ASSERT_EQ(bits_of(got[s]), bits_of(want[s]))
                        << "isa " << int(isa) << " point " << p[s] << ", " << p[8 + s] << ", " << p[16 + s];
            }
            double dispatched[8];
            fractal3D_block_perlin(&fi, &p[0], &p[8], &p[16], st.f, st.limit, st.amp, st.shift, st.gain, dispatched);
            for (int s = 0; s < 8; ++s) ASSERT_EQ(bits_of(dispatched[s]), bits_of(want[s]));
        }
    }
}

// Points that stress the 2D lattice on top of the mixed blocks: whole
// numbers from −3 to 4 and cell borders (x.5, x ± 1e-16), ±2^31 and beyond.
std::vector<std::array<double, 24>> lattice_blocks() {
    std::vector<std::array<double, 24>> blocks = point_blocks();
    const double edge[] = {-3.0, -2.0, -1.0, 0.0, 1.0, 2.0, 3.0, 4.0,
                           -1.0 + 1e-16, -1e-16, 0.5, 1.0 - 1e-16, 2147483648.0, -2147483649.0, 2147483647.0, -0.0};
    for (int b = 0; b < 4; ++b) {
        std::array<double, 24> p;
        for (int s = 0; s < 8; ++s) {
            // Blocks 2 and 3 repeat the x values of blocks 0 and 1, but y steps by 5 from a start
            // that moves by 3 per block. So x = −3 meets y = −3 in block 0 and y = 3 in block 2.
            p[s] = edge[(b * 8 + s) % 16];
            p[8 + s] = edge[(b * 3 + s * 5) % 16];
            p[16 + s] = 0.0;
        }
        blocks.push_back(p);
    }
    return blocks;
}

TEST(FbmBlock, TwoDimensionalDriversEqualEightScalarCallsBitForBit) {
    NoiseTables n;
    struct Basis { const char* name; NoiseProc2D proc; };
    const Basis bases[] = {{"value", frandom2D},
                           {"triangle", ftrirandom2D},
                           {"gradient", fPerlinNoise2D},
                           {"ridged", fRidgedPerlinNoise2D},
                           {"soft ridged", fSRidgednoise}};
    const double mixes[] = {0.0, 0.35, 1.0};
    for (const Basis& basis : bases)
        for (const Settings& st : kSettings) {
            fractalsinfos fi{};
            Korvane_DefaultFractGlobals(&fi);
            fi.octaves = st.octaves;
            fi.shiftmul = st.shiftmul;
            fi.lacunarity = 2.0;
            fi.bandlimit = 0.5;
            fi.tables = &n.world->tables;
            // st must stay a reference into kSettings, because the subtraction gives its row
            // number. Rows 0, 1 and 2 get 0, 0.35 and 1, and row 3 starts again at 0.
            const double mix = mixes[(&st - kSettings) % 3];
            for (const auto& p : lattice_blocks()) {
                double fbm[8], multi[8];
                for (int s = 0; s < 8; ++s) {
                    fbm[s] = fractal2D_procptr(&fi, basis.proc, p[s], p[8 + s], st.f, st.limit, st.amp, st.shift,
                                               st.gain);
                    multi[s] = Multifractal2D_procptr(&fi, basis.proc, p[s], p[8 + s], st.f, st.limit, st.amp,
                                                      st.gain, mix);
                }
                // A failed ASSERT leaves only this lambda, so the forms after it are still
                // compared. An isa of −1 in the message marks the dispatched entry.
                auto check = [&](const char* form, const double* want, const double* got, int isa) {
                    for (int s = 0; s < 8; ++s)
                        ASSERT_EQ(bits_of(got[s]), bits_of(want[s]))
                            << basis.name << " " << form << " isa " << isa << " point " << p[s] << ", " << p[8 + s];
                };
                for (BlockIsa isa : kIsas) {
                    if (!block_isa_available(isa)) continue;
                    double got[8];
                    // The lookup returns a function that is called at once with no null test, so
                    // bases may list only procedures that have a block form.
                    fractal2D_block_for_isa(isa, basis.proc)(&fi, &p[0], &p[8], st.f, st.limit, st.amp, st.shift,
                                                             st.gain, got);
                    check("fbm", fbm, got, int(isa));
                    multifractal2D_block_for_isa(isa, basis.proc)(&fi, &p[0], &p[8], st.f, st.limit, st.amp, st.gain,
                                                                  mix, got);
                    check("multifractal", multi, got, int(isa));
                }
                double got[8];
                fractal2D_block_for(basis.proc)(&fi, &p[0], &p[8], st.f, st.limit, st.amp, st.shift, st.gain, got);
                check("dispatched fbm", fbm, got, -1);

                // Per-sample amplitudes, gains and mixes: some samples stop
                // early on a small amplitude while the others go on.
                double amps[8], gains[8], mixes8[8], unbal[8], plain[8];
                // With st.amp = 1 the amplitudes run from 0.5 to 1.2, apart from sample 3, and the
                // mixes from 0 to 0.7. No two samples share a mix, so a value taken from the wrong
                // sample can show up.
                for (int s = 0; s < 8; ++s) {
                    amps[s] = s == 3 ? 1e-8 : st.amp * (0.5 + 0.1 * s);
                    gains[s] = s == 5 ? 1e-4 : st.gain + 0.02 * s;
                    mixes8[s] = 0.1 * s;
                    // Here shift comes before f and limit, unlike in the two drivers above. All
                    // are doubles, so a swapped order would compile without complaint.
                    unbal[s] = Multifractal2D_unbal_procptr(&fi, basis.proc, p[s], p[8 + s], st.shift, st.f, st.limit,
                                                            amps[s], 1.0 / 512.0, gains[s], mixes8[s]);
                    plain[s] = basis.proc(fi.tables, p[s], p[8 + s]);
                }
                for (BlockIsa isa : kIsas) {
                    if (!block_isa_available(isa)) continue;
                    multifractal2D_unbal_block_for_isa(isa, basis.proc)(&fi, &p[0], &p[8], st.shift, st.f, st.limit,
                                                                        amps, 1.0 / 512.0, gains, mixes8, got);
                    check("unbalanced multifractal", unbal, got, int(isa));
                    // The basis alone, without octaves, helps tell an error in the noise from one
                    // in the octave loop.
                    noise2D_block_for_isa(isa, basis.proc)(fi.tables, &p[0], &p[8], got);
                    check("basis", plain, got, int(isa));
                }
            }
        }
}

// The cells of eight samples on each instruction set equal the scalar
// lattice floor and fraction, over the numbers where the forms differ most:
// negative whole numbers, the ends of the 32-bit range and beyond, NaN, −0.
TEST(FbmBlock, BlockCellsEqualTheScalarLatticeOnEveryInstructionSet) {
    std::vector<double> values = {-2.0, -1.0, -0.0, 0.0, 1.0, -0.5, 0.5, -1e-300, 1e-300, 1.0 - 1e-16, -1.0 + 1e-16,
                                  2147483646.5, 2147483647.0, 2147483647.5, 2147483648.0, -2147483647.5,
                                  -2147483648.0, -2147483648.5, -2147483649.0, 3e9, -3e9, 4503599627370495.5,
                                  -4503599627370497.0, 1e250, -1e250, __builtin_inf(), -__builtin_inf(), std::nan(""),
                                  -std::nan("")};
    // A fixed start value gives the same numbers on every run, so a failure can be repeated. The
    // product below wraps modulo 2^64, which is well defined for unsigned integers.
    uint64_t r = 0x9E3779B97F4A7C15u;
    for (int k = 0; k < 4000; ++k) {
        r = r * 6364136223846793005u + 1442695040888963407u;
        const double scale = k % 4 == 0 ? 1e10 : k % 4 == 1 ? 300.0 : k % 4 == 2 ? 2.0 : 1e-3;
        // The shift leaves 53 bits, which a double holds exactly. Dividing by 2^52 gives 0 up to
        // just below 2, and subtracting 1 gives −1 up to just below 1. At scale 1e10 most values
        // then lie outside the 32-bit range.
        values.push_back((double(int64_t(r >> 11)) / double(int64_t(1) << 52) - 1.0) * scale);
    }
    while (values.size() % kBlockSamples) values.push_back(-7.0);
    // The padding above makes the length a multiple of kBlockSamples, so the last block does not
    // read past the end of the vector.
    for (size_t b = 0; b < values.size(); b += kBlockSamples) {
        const double* v = &values[b];
        auto check = [&](const BlockCells& c, const char* isa) {
            for (int s = 0; s < kBlockSamples; ++s) {
                // NaN may land in another cell; its fraction stays NaN, which
                // the range guard refuses either way.
                if (std::isnan(v[s])) {
                    ASSERT_TRUE(std::isnan(c.f[s])) << isa;
                    continue;
                }
                const int32_t want = lattice_floor(v[s]);
                ASSERT_EQ(c.i[s], want) << isa << " value " << v[s];
                // The expected fraction is taken from the scalar cell, which the line before has
                // already shown to equal the block's cell.
                ASSERT_EQ(bits_of(c.f[s]), bits_of(lattice_fraction(v[s], want))) << isa << " value " << v[s];
            }
        };
        BlockCells c;
        block_cells<BlockIsa::kBaseline>(v, &c);
        check(c, "baseline");
#if defined(__x86_64__)
        // The template argument is fixed at compile time, so the processor has to be asked at run
        // time before the call.
        if (block_isa_available(BlockIsa::kAvx2)) {
            block_cells<BlockIsa::kAvx2>(v, &c);
            check(c, "avx2");
        }
        if (block_isa_available(BlockIsa::kAvx512)) {
            block_cells<BlockIsa::kAvx512>(v, &c);
            check(c, "avx512");
        }
#endif
    }
}

TEST(FbmBlock, OtherBasesHaveNoBlockForm) {
    EXPECT_EQ(fractal2D_block_for(fPerlinNoise2D_cubed), nullptr);
    EXPECT_EQ(multifractal2D_block_for(frandom2DUnit), nullptr);
    EXPECT_EQ(multifractal2D_unbal_block_for(frandom2DUnit), nullptr);
    EXPECT_EQ(noise2D_block_for(frandom2DUnit), nullptr);
    // One basis that does have a block form shows that the lookup does not simply return null for
    // everything.
    EXPECT_NE(fractal2D_block_for(frandom2D), nullptr);
}

}  // namespace
