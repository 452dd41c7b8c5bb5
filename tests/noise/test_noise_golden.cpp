// Fixed values of every noise and driver at a fixed seed, bit for bit, and
// the same bits from one thread or eight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "noise/accumulating_drivers.h"
#include "noise/fbm_block.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"
#include "noise_fixture.h"

namespace {

// Small basis procedures for the drivers that take the lane record.
double weighted_basis(fractalsinfos* fi, double x, double y, double param, double* weight, short octave) {
    // The weight carries half of its incoming value plus v and the octave index, so a driver that
    // skipped, repeated or reordered octaves would show up in the stored weights as well as in the
    // sum.
    const double v = fUnitPerlinNoise2D(fi->tables, x, y) + param;
    *weight = *weight * 0.5 + v + octave;
    return v;
}
double weighted_basis3(fractalsinfos* fi, double x, double y, double z, double param, double* weight, short) {
    const double v = fUnitPerlinNoise3D(fi->tables, x, y, z) + param;
    *weight = *weight * 0.5 + v;
    return v;
}
void colour_basis(const KVtables* t, double x, double y, double fade, double, double* weight, short, vec3* c) {
    // Adds to the colour and never clears it, so the caller supplies the starting value. The
    // weight is read before it shrinks: starting from 1, three calls scale by 1, 0.75 and 0.5625.
    c->x += fade * *weight * frandom2D(t, x, y);
    *weight *= 0.75;
}
int accumulating(fractalsinfos* fi, double x, double y, double z, double, double* scalar, double amp, short octave,
                 vec4* out) {
    const double v = fPerlinNoise3D(fi->tables, x, y, z) * amp;
    // An octave of 0 or less overwrites out and later ones add to it, so leftovers from an earlier
    // driver do not matter once octave 0 has run. With v = 0.4 and then 0.2, out goes from {0.4,
    // -0.4, 0.2, 1} to {0.6, -0.6, 0.3, 1}.
    if (octave <= 0) *out = {v, -v, 0.5 * v, 1.0};
    else *out = {out->x + v, out->y - v, out->z + 0.5 * v, out->w};
    *scalar = *scalar * 0.5 + v;
    return v > 0 ? 1 : 0;
}
int accumulating2(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                  short octave, vec2* out) {
    vec4 w{out->x, out->y, 0, 0};
    const int r = accumulating(fi, x, y, z, param, scalar, amp, octave, &w);
    *out = {w.x, w.y};
    return r;
}
int accumulating_scalar(fractalsinfos* fi, double x, double y, double z, double, double* scalar, double amp,
                        short octave, double* out) {
    const double v = frandom3D(fi->tables, x, y, z) * amp;
    *out = octave <= 0 ? v : *out + v;
    *scalar = *scalar + v;
    return octave & 1;
}

struct Entry {
    std::string name;
    double value;
};

// Every member once at one point, every driver once; x, y, z move the point.
std::vector<Entry> golden_values(fractalsinfos* fi, double x, double y, double z) {
    const KVtables* t = fi->tables;
    std::vector<Entry> e;
    double a, b, c;
    // The order of the add calls matters. The golden table is compared by position, and the
    // far-coordinate test takes everything before fractal1D for a member, so a new member belongs
    // above that line, with its golden row at the same place.
    auto add = [&](const char* n, double v) { e.push_back({n, v}); };
    add("frandom1D", frandom1D(t, x));
    add("frandom1D_balanced", frandom1D_balanced(t, x));
    add("frandom1D_linear", frandom1D_linear(t, x));
    add("frandom2D", frandom2D(t, x, y));
    add("frandom3D", frandom3D(t, x, y, z));
    add("frandom2DUnit", frandom2DUnit(t, x, y));
    add("frandom2DUnitgrain", frandom2DUnitgrain(t, x, y));
    add("frandom2D_Unitlinear", frandom2D_Unitlinear(t, x, y));
    add("ftrirandom2D", ftrirandom2D(t, x, y));
    add("ftrirandom3D", ftrirandom3D(t, x, y, z));
    frandom2DVector2D(t, x, y, &a, &b, 1.5);
    add("frandom2DVector2D.x", a), add("frandom2DVector2D.y", b);
    frandom2DVector3D(t, x, y, &a, &b, &c, 1.5);
    add("frandom2DVector3D.z", c);
    frandom3DVector3D(t, x, y, z, &a, &b, &c, 1.5);
    add("frandom3DVector3D.x", a), add("frandom3DVector3D.z", c);
    flinrandomVector(t, x, y, &a, &b, 1.5);
    add("flinrandomVector.y", b);
    // trunc rounds toward zero, so a negative coordinate passes a negative fraction: y = -2.61
    // gives -0.61, not 0.39.
    add("fPerlinLerp", fPerlinLerp(x - std::trunc(x), y - std::trunc(y), 0, 1, 0, 1, 1, 0, 0, 1, 1));
    add("fPerlinNoise1D", fPerlinNoise1D(t, x));
    add("fPerlinNoise2D", fPerlinNoise2D(t, x, y));
    add("fPerlinLFO", fPerlinLFO(t, x, y));
    add("fPerlinNoise2D_cubed", fPerlinNoise2D_cubed(t, x, y));
    fPerlinNoise2D_DBL(t, x, y, &a, &b, 0.5);
    add("fPerlinNoise2D_DBL.y", b);
    fPerlinNoise2DVector3D(t, x, y, &a, &b, &c);
    add("fPerlinNoise2DVector3D.z", c);
    add("fUnitPerlinNoise2D", fUnitPerlinNoise2D(t, x, y));
    fPerlinNoise2DVector2D(t, x, y, &a, &b, 0.5);
    add("fPerlinNoise2DVector2D.y", b);
    add("fPerlinNoise3D", fPerlinNoise3D(t, x, y, z));
    fPerlinNoise3DVector3D(t, x, y, z, &a, &b, &c, 0.5);
    add("fPerlinNoise3DVector3D.y", b), add("fPerlinNoise3DVector3D.z", c);
    add("fRidgedPerlinNoise2D", fRidgedPerlinNoise2D(t, x, y));
    add("fSRidgednoise", fSRidgednoise(t, x, y));
    add("fsparcePerlinNoise2D", fsparcePerlinNoise2D(t, x, y, 0.2));
    add("fPerlinDunes", fPerlinDunes(t, x, y, 0.3));
    add("fUnitPerlinSaw2D", fUnitPerlinSaw2D(t, x, y));
    add("fUnitPerlinCracks3D", fUnitPerlinCracks3D(t, x, y, z));

    add("fractal1D", fractal1D_procptr(fi, frandom1D_balanced, x, 1.0, 40.0, 1.0, 0.1, 0.5));
    // The arguments after the point are start frequency 1, band limit 40, amplitude 1, shift 0.1
    // and gain 0.5. With the default lacunarity of about 2.0944 the sixth octave has frequency
    // 2.0944^5, about 40.3, just past the limit, so the limit is met long before the lane's 16
    // octaves.
    add("fractal2D", fractal2D_procptr(fi, fPerlinNoise2D, x, y, 1.0, 40.0, 1.0, 0.1, 0.5));
    add("fractal3D", fractal3D_procptr(fi, fPerlinNoise3D, x, y, z, 1.0, 40.0, 1.0, 0.1, 0.5));
    fractal2DVector_procptr(fi, frandom2DVector2D, x, y, 1.0, 40.0, 1.0, 0.1, 0.5, &a, &b);
    add("fractal2DVector.y", b);
    fractal3DVector_procptr(fi, fPerlinNoise3DVector3D, x, y, z, 1.0, 40.0, 1.0, 0.1, 0.5, &a, &b, &c);
    add("fractal3DVector.z", c);
    vec3 v{};
    turbulence2DVector_procptr(fi, fPerlinNoise2DVector2D, x, y, 1.0, 40.0, 1.0, 0.1, 0.5, 0.7, &v);
    add("turbulence2DVector.x", v.x);
    turbulence2DVectorNr_procptr(fi, flinrandomVector, x, y, 1.0, 40.0, 1.0, 0.1, 0.5, 0.7, &v);
    add("turbulence2DVectorNr.y", v.y);
    turbulence3DVector_procptr(fi, frandom3DVector3D, x, y, z, 1.0, 40.0, 1.0, 0.1, 0.5, 0.001, &v);
    add("turbulence3DVector.z", v.z);
    add("Multifractal2D", Multifractal2D_procptr(fi, frandom2D, x, y, 1.0, 40.0, 1.0, 0.5, 0.6));
    add("Multifractal2D_unbal", Multifractal2D_unbal_procptr(fi, fRidgedPerlinNoise2D, x, y, 0.2, 1.0, 40.0, 1.0,
                                                             0.004, 0.5, 0.6));
    add("Multifractal2Dparam", Multifractal2Dparam_procptr(fi, weighted_basis, x, y, 0.2, 0.1, 1.0, 40.0, 1.0, 0.5));
    // The driver just run leaves result and weightsum in the lane record. They have to be read
    // before the next driver, which may overwrite them.
    add("Multifractal2Dparam.result", fi->result);
    add("Multifractal2Dparam.weightsum", fi->weightsum);
    add("Multifractal3Dparam",
        Multifractal3Dparam_procptr(fi, weighted_basis3, x, y, z, 0.2, 0.1, 1.0, 40.0, 1.0, 0.5));
    add("Multifractal3Dparam.result", fi->result);
    // colour_basis adds to what v already holds, so the values left by the turbulence drivers have
    // to be cleared first.
    v = {0, 0, 0};
    RGBMultifractal2Dparam_procptr(fi, colour_basis, x, y, 0.2, 0.1, 1.0, 4.0, 1.0, 0.8, &v);
    add("RGBMultifractal2Dparam.x", v.x);
    Multifractal2DVector_procptr(fi, fPerlinNoise2DVector2D, x, y, 1.0, 40.0, 1.0, 0.1, 0.5, 0.5, 1.0, &a, &b);
    add("Multifractal2DVector.x", a);
    Multifractal3DVector_procptr(fi, fPerlinNoise3DVector3D, x, y, z, 1.0, 40.0, 1.0, 0.1, 0.5, 0.5, 1.0, &v);
    add("Multifractal3DVector.z", v.z);
    vec2 v2{};
    vec4 v4{};
    double s = 0;
    MFPV2d_procptr(fi, accumulating2, x, y, z, 0.2, 0.0, 1.0, 40.0, 0.5, &v2);
    add("MFPV2d.x", v2.x);
    add("MFPV2d.result", fi->result);
    MFPV4d_procptr(fi, accumulating, x, y, z, 0.2, 0.0, 1.0, 40.0, 0.5, &v4);
    add("MFPV4d.z", v4.z);
    MFPsw_procptr(fi, accumulating, x, y, z, 1, 0.0, 1.0, 40.0, 0.5, &v4);
    add("MFPsw.y", v4.y);
    MFPswscalarA2_procptr(fi, accumulating_scalar, x, y, z, 0.0, 1.0, 40.0, 0.5, &s);
    add("MFPswscalarA2", s);
    MFPuscalar_procptr(fi, accumulating_scalar, x, y, z, 0.0, 1.0, 40.0, 0.45, &s);
    add("MFPuscalar", s);
    add("MFPuscalar.result", fi->result);
    return e;
}

struct Lane {
    NoiseTables tables{4242};
    fractalsinfos fi{};
    Lane() {
        Korvane_DefaultFractGlobals(&fi);
        // Korvane_DefaultFractGlobals leaves octaves and tables as they were, so without these two
        // lines the record would keep 0 octaves and a null pointer.
        fi.octaves = 16;
        fi.tables = &tables.world->tables;
    }
};

// Generated once from this code; a change of any bit is a change of every
// document's look. KV_PRINT_GOLDEN=1 prints the current table.
const char* const kGolden[] = {
#include "noise_golden_values.inc"
};

TEST(NoiseGolden, ValuesAtAFixedSeedStayTheSameBits) {
    Lane lane;
    const std::vector<Entry> got = golden_values(&lane.fi, 1.37, -2.61, 0.73);
    // Printing comes before the size check, so a table of a new length can still be obtained. Each
    // row is printed as a quoted literal with a comma, ready for the included list.
    if (std::getenv("KV_PRINT_GOLDEN")) {
        for (const Entry& e : got) std::printf("    \"%s %a\",\n", e.name.c_str(), e.value);
    }
    // Has to stop the test: the loop below indexes kGolden by the size of got and would read past
    // its end if the table were shorter.
    ASSERT_EQ(got.size(), std::size(kGolden));
    for (size_t n = 0; n < got.size(); ++n) {
        char line[160];
        // %a writes the exact binary value in hexadecimal, for example 0x1p-1 for 0.5, so equal
        // text leaves no room for a rounding difference, and -0 differs from 0.
        std::snprintf(line, sizeof line, "%s %a", got[n].name.c_str(), got[n].value);
        EXPECT_STREQ(line, kGolden[n]);
    }
}

// Under the sanitizers: no out-of-range conversion or overflow anywhere,
// whatever the coordinates; with every coordinate far away, the guarded
// members give 0 (the unguarded ones compute from the saturated cell).
TEST(NoiseGolden, FarCoordinatesPassEveryMemberAndDriver) {
    Lane lane;
    const std::string unguarded[] = {"frandom1D_linear", "ftrirandom2D", "ftrirandom3D", "flinrandomVector.y",
                                     "fPerlinLFO", "fPerlinLerp"};
    for (double far : kFarCoordinates) {
        const double points[][3] = {{far, 0.5, 0.5}, {0.5, far, 0.5}, {0.5, 0.5, far}, {far, far, far}};
        for (const auto& p : points) {
            const std::vector<Entry> got = golden_values(&lane.fi, p[0], p[1], p[2]);
            // Only the last point has y and z both far. The first three are run for the calls
            // alone, and their values are not compared.
            if (p[1] != far || p[2] != far) continue;
            for (const Entry& e : got) {
                if (e.name == "fractal1D") break;  // the drivers follow the members
                if (std::find(std::begin(unguarded), std::end(unguarded), e.name) != std::end(unguarded)) continue;
                EXPECT_EQ(e.value, 0.0) << e.name << " at " << far;
            }
        }
    }
}

TEST(NoiseGolden, OneThreadOrEightGiveTheSameBits) {
    Lane lane;
    constexpr int kRows = 32, kCols = 24;
    // Appends the bits of one row to out: 24 points through golden_values, then 8 block results.
    // Comparing bits keeps -0 apart from 0 and lets identical NaNs match, which comparing doubles
    // would not.
    auto row_values = [&](fractalsinfos* fi, int r, std::vector<uint64_t>* out) {
        for (int col = 0; col < kCols; ++col) {
            // All three coordinates cross zero, so negative cells are covered too: x runs from
            // -3.3 to about 3.99, y from 2.1 down to about -6.92, z between -9.2 and 1.55.
            const double x = -3.3 + col * 0.317, y = 2.1 - r * 0.291, z = 0.05 * r - 0.4 * col;
            for (const Entry& e : golden_values(fi, x, y, z)) out->push_back(bits_of(e.value));
        }
        double block[8], xs[8], ys[8], zs[8];
        for (int s = 0; s < 8; ++s) xs[s] = -2.5 + s * 0.77, ys[s] = r * 0.13, zs[s] = 1.0 - s * 0.5;
        fractal3D_block_perlin(fi, xs, ys, zs, 1.0, 40.0, 1.0, 0.1, 0.5, block);
        for (double v : block) out->push_back(bits_of(v));
    };
    // Sized before the threads start, so each thread fills its own inner vectors and the outer one
    // never moves.
    std::vector<std::vector<uint64_t>> one(kRows), eight(kRows);
    for (int r = 0; r < kRows; ++r) row_values(&lane.fi, r, &one[r]);
    std::vector<std::thread> threads;
    for (int band = 0; band < 8; ++band) {
        threads.emplace_back([&, band] {
            // The drivers write result and weightsum into the record, so sharing one would be a
            // data race. The tables behind the copied pointer stay shared.
            fractalsinfos own = lane.fi;  // each band its own lane record
            // Rows are dealt out in steps of 8: band 3 takes rows 3, 11, 19 and 27, so no row has
            // two writers.
            for (int r = band; r < kRows; r += 8) row_values(&own, r, &eight[r]);
        });
    }
    for (std::thread& th : threads) th.join();
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(one[r], eight[r]) << "row " << r;
}

}  // namespace
