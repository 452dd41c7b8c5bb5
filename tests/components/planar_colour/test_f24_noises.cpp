// The f24 fractal and rock noises: work values, the driver and basis each
// one runs, the empty rule, the height-only pass, the lane settings they
// borrow, and the edge cases of their description.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "components/family_tables.h"
#include "components/planar_colour/f24_noise_run.h"
#include "engine/lifecycle_fixture.h"
#include "engine/world_fixture.h"
#include "noise/accumulating_drivers.h"
#include "noise/gradient_noise.h"
#include "noise/lattice.h"
#include "noise/rgba_fractal_bases.h"
#include "noise/rgba_rock_bases.h"
#include "rgba_fixture.h"
#include "treefiles/tree_file_form.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const short kFractalIds[] = {10, 11, 25, 31, 39, 46, 53, 54};
const short kRockIds[] = {12, 13, 26, 27, 30, 47, 48};

std::vector<short> all_noise_ids() {
    std::vector<short> v(std::begin(kFractalIds), std::end(kFractalIds));
    v.insert(v.end(), std::begin(kRockIds), std::end(kRockIds));
    return v;
}

// Comparing bit patterns makes the reference tests exact: 0.0 and -0.0 differ, and a NaN equals
// the same NaN.
uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }

// Fills lane `lane`'s block with points (x0 + 0.37k, y0 − 0.29k) and evaluates it.
void eval_spread(RgbaNode& n, double x0, double y0, short lane = 0) {
    // The inner loops write the same points to each row of xs and ys, whichever lane is evaluated;
    // that is why a caller may read xs[0][k] after running lane 3.
    for (int k = 0; k < kBlock; ++k) {
        for (auto& c : n.xs) c[k] = x0 + 0.37 * k;
        for (auto& c : n.ys) c[k] = y0 - 0.29 * k;
    }
    n.node->eval(n.node.get(), lane);
}

// Lower bound for the start frequency: p3 = 0 gives 1e-7. The comparison is also false for NaN,
// which then gives 1e-7 too.
double sf(double f) { return f > 1e-7 ? f : 1e-7; }

// The component's outputs computed from its description: the driver, basis
// and arguments of its table, from the basis's base record.
using Ref = std::function<void(fractalsinfos*, const KVtables*, double x, double y, const double* p, double ps,
                               double w0, double* o)>;
// Calls the basis once at octave -1 and the origin, which writes the base record into r, then lets
// the driver accumulate its octaves on that record. Without the first call r would be
// uninitialised when the driver starts.
void v4(fractalsinfos* fi, FPProcV4 b, double x, double y, double param, double f, double limit, double gain,
        vec4* r) {
    double w = 0;
    b(fi, 0, 0, 0, param, &w, 1, -1, r);
    MFPV4d_procptr(fi, b, x, y, 0, 0, param, f, limit, gain, r);
}
void sw(fractalsinfos* fi, FPProcV4 b, double x, double y, short mode, double param, double f, double limit,
        vec4* r) {
    double w = 0;
    b(fi, 0, 0, 0, param, &w, 1, -1, r);
    MFPsw_procptr(fi, b, x, y, 0, mode, param, f, limit, 0.5, r);
}
void v2(fractalsinfos* fi, FPProcV2 b, double x, double y, double param, double f, double limit, double gain,
        vec2* r) {
    double w = 0;
    b(fi, 0, 0, 0, param, &w, 1, -1, r);
    MFPV2d_procptr(fi, b, x, y, 0, 0, param, f, limit, gain, r);
}
// For records with the height in x and the colour in y, z and w. A colour of 1 becomes 8, and the
// height is scaled by a and moved to the fourth output. Ids 53, 47 and 27 hold the height in w and
// so write their outputs themselves.
void standard(const vec4& r, double a, double* o) {
    o[0] = 8 * r.y;
    o[1] = 8 * r.z;
    o[2] = 8 * r.w;
    o[3] = a * r.x;
}

struct RefCase {
    short id;
    Ref ref;
};
// Each entry restates its component's formula without using the work values: p holds p1 to p3, ps
// the lane's pixel scale, w0 the W0 input. The order of the multiplications matters, since the
// results are compared bit for bit.
const RefCase kRefs[] = {
    {10, [](fractalsinfos* fi, const KVtables*, double x, double y, const double* p, double ps, double, double* o) {
         vec4 r;
         v4(fi, fp4ridgednoise, x, y, p[1], sf(0.5 * p[2]), 0.5 * ps, 0.5, &r);
         standard(r, p[0], o);
     }},
    {11, [](fractalsinfos* fi, const KVtables*, double x, double y, const double* p, double ps, double, double* o) {
         vec4 r;
         v4(fi, fp4dFacets, x, y, 7 * p[1] + 1, sf(0.25 * p[2]), 0.5 * ps, 0.5, &r);
         standard(r, 4 * p[0], o);
     }},
    {25, [](fractalsinfos* fi, const KVtables* t, double x, double y, const double* p, double ps, double, double* o) {
         const double f = sf(0.25 * p[2]);
         // The slow noise runs at 0.03 of the start frequency and is stored before the driver
         // starts, because the basis gets extra values through fi and not as an argument.
         fi->scratch[0] = 2.1333333333333333 * fUnitPerlinNoise2D(t, 0.03 * f * x, 0.03 * f * y);
         vec4 r;
         v4(fi, fp4dunes, x, y, p[1], f, 0.5 * ps, 0.5, &r);
         standard(r, 2 * p[0], o);
     }},
    {31, [](fractalsinfos* fi, const KVtables*, double x, double y, const double* p, double ps, double, double* o) {
         fi->scratch[0] = 0.03 * p[0];
         vec4 r;
         v4(fi, fp4MF2dnoise, x, y, 2.5 * p[1] + 0.5, sf(0.25 * p[2]), 0.5 * ps, 0.5, &r);
         standard(r, p[0], o);
     }},
    {39, [](fractalsinfos* fi, const KVtables*, double x, double y, const double* p, double ps, double, double* o) {
         fi->scratch[0] = p[0] * 0.02 * 0.001953125;
         vec4 r;
         v4(fi, fp4sparceMFnoise, x, y, p[1], sf(0.25 * p[2]), 0.5 * ps, 0.5, &r);
         standard(r, 2 * p[0], o);
     }},
    {46, [](fractalsinfos* fi, const KVtables* t, double x, double y, const double* p, double ps, double, double* o) {
         const double f = sf(p[2]);
         fi->scratch[1] = 0.0009090909090909091 * fPerlinLFO(t, 0.021 * f * x, 0.021 * f * y);
         vec4 r;
         sw(fi, fp4rivernoiseCD, x, y, 0, p[1], f, 0.3 * ps, &r);
         standard(r, p[0], o);
     }},
    {53, [](fractalsinfos* fi, const KVtables*, double x, double y, const double* p, double ps, double, double* o) {
         fi->scratch[0] = 0.8 + 0.30000000000000004 * (0.125 * p[0]);
         vec4 r;
         // No sf here: the frequency may be 0, unlike in the other entries.
         sw(fi, fp4rivernetworks, x, y, 2, 2 * p[1] + 0.5, 0.0625 * p[2], 0.333 * ps, &r);
         // Colours are clamped at 0 while the height in w is not, so the fourth output goes
         // negative for r.w below 0.05.
         o[0] = 8 * std::max(r.x, 0.0);
         o[1] = 8 * std::max(r.y, 0.0);
         o[2] = 8 * std::max(r.z, 0.0);
         o[3] = (r.w - 0.05) * 2 * p[0];
     }},
    {54, [](fractalsinfos* fi, const KVtables*, double x, double y, const double* p, double ps, double w0, double* o) {
         // sigma divides by p3, which is nonzero in the test that uses this table. With p1 = 2, a
         // is 0.5 and amp 3.5; with w0 = 2.5, t is 0.25.
         const double a = 0.25 * p[0], amp = 3 * a + 2, sigma = p[1] / p[2], t = 0.1 * w0, k = 1.3 * p[1];
         fi->scratch[0] = 0.65 * a - 0.25;
         vec2 r;
         double w = 0;
         fp2dclouds(fi, 0, 0, 0, sigma, &w, 1, -1, &r);
         // This driver takes a second position, shifted by 0.8·sigma in x, and accumulates two
         // values: r.x for the density and r.y for the shading. The base call above is written out
         // because v2 serves another driver.
         MFPV2dnr_procptr(fi, fp2dclouds, x + t, y, x + t - 0.8 * sigma, 0.5 * t, sigma, sf(0.25 * p[2]), 0.5 * ps,
                          0.53, &r);
         // kappa blends from sky to cloud: a density c of 0 or less gives pure sky, 1 or more
         // gives pure l. l falls as r.y grows; at p2 = 0.5 it starts from 8.25.
         const double c = amp * r.x, kappa = std::clamp(c, 0.0, 1.0), l = 9 - 1.5 * p[1] - amp * r.y;
         const double sky[3] = {6 - 4.4 * k, 7 - 3.2 * k, 8 - 1.5999999999999996 * k};
         for (int i = 0; i < 3; ++i) o[i] = sky[i] + kappa * (l - sky[i]);
         o[3] = 2 * c;
     }},
    {12, [](fractalsinfos* fi, const KVtables*, double x, double y, const double* p, double ps, double, double* o) {
         fi->scratch[0] = 0.008 * p[0] + 0.004;
         fi->scratch[1] = 1.8 + 0.40000000000000013 * p[1] - 0.25 * (1 - p[1]);
         vec4 r;
         v4(fi, fp4MFlunargranit, x, y, 0.4 * p[1] + 0.1, sf(0.25 * p[2]), 0.6 * ps, 0.5, &r);
         standard(r, 2 * p[0], o);
     }},
    {13, [](fractalsinfos* fi, const KVtables*, double x, double y, const double* p, double ps, double, double* o) {
         vec4 r;
         v4(fi, fp4dLichenRocks, x, y, p[1], sf(0.5 * p[2]), 0.5 * ps, 0.5, &r);
         standard(r, 1.5 * p[0], o);
     }},
    {26, [](fractalsinfos* fi, const KVtables*, double x, double y, const double* p, double ps, double, double* o) {
         vec4 r;
         v4(fi, fp4dirtyBubbles, x, y, p[1], sf(p[2]), 0.3 * ps, 0.5, &r);
         standard(r, p[0], o);
     }},
    {30, [](fractalsinfos* fi, const KVtables*, double x, double y, const double* p, double ps, double, double* o) {
         vec4 r;
         v4(fi, fp4domerock, x, y, p[1], sf(0.25 * p[2]), 0.5 * ps, 0.5, &r);
         standard(r, 2 * p[0], o);
     }},
    {47, [](fractalsinfos* fi, const KVtables*, double x, double y, const double* p, double ps, double, double* o) {
         // Five octaves apply to this component alone. The count is put back because the same fi
         // serves the next sample and is compared with the real lane at the end.
         const int16_t octaves = fi->octaves;
         fi->octaves = 5;
         vec4 r;
         v4(fi, fp4RandomDomes, x, y, p[1], sf(0.25 * p[2]), 0.5 * ps, 0.5, &r);
         fi->octaves = octaves;
         o[0] = 8 * r.x;
         o[1] = 8 * r.y;
         o[2] = 8 * r.z;
         o[3] = p[0] * r.w;
     }},
    {27, [](fractalsinfos* fi, const KVtables*, double x, double y, const double* p, double ps, double, double* o) {
         const double f = sf(p[2]), amount = 0.2 * p[1] + 0.01;
         vec2 d;
         v2(fi, fpbeachrockdisplace2D, x, y, amount + 0.1, 1.8 * f, 0.5 * ps, 0.495, &d);
         // The displacement of the first run reaches the second through scratch, so the two runs
         // can't be swapped. Its amount is 0.2·p2 + 0.01, for example 0.11 at p2 = 0.5.
         fi->scratch[0] = amount * d.x;
         fi->scratch[1] = amount * d.y;
         // Taken after the displacement run, which must use the lane's own settings. Just the
         // three borrowed fields are copied back, so whatever else the second run leaves in the
         // lane record stays there.
         const fractalsinfos kept = *fi;
         fi->octaves = 6;
         fi->lacunarity = 1.35;
         fi->bandlimit = 0.2592592592592593;
         vec4 r;
         // The gain is 1/1.35, the inverse of the borrowed lacunarity, so amplitude falls at the
         // rate at which frequency rises.
         v4(fi, fp4beachrocks, x, y, 1.0, f, 0.5 * ps, 0.7407407407407407, &r);
         fi->octaves = kept.octaves;
         fi->lacunarity = kept.lacunarity;
         fi->bandlimit = kept.bandlimit;
         o[0] = 8 * r.x;
         o[1] = 8 * r.y;
         o[2] = 8 * r.z;
         o[3] = (r.w - 0.05) * 0.5 * p[0];
     }},
    {48, [](fractalsinfos* fi, const KVtables* t, double x, double y, const double* p, double ps, double, double* o) {
         const double f = sf(p[2]);
         fi->scratch[1] = 0.0009090909090909091 * fPerlinLFO(t, 0.021 * f * x, 0.021 * f * y);
         vec2 d;
         v2(fi, fpMFdisplace2D, x, y, 0.3 * p[1] + 0.3, f, 0.3 * ps, 0.5, &d);
         const int16_t octaves = fi->octaves;
         // Set after the displacement run, which uses the lane's own octave count; the four
         // octaves are for the cracks.
         fi->octaves = 4;
         vec4 r;
         sw(fi, fp4earthcracks, x + 0.09 * d.x, y + 0.09 * d.y, 0, p[1], 0.25 * f, 0.3 * ps, &r);
         fi->octaves = octaves;
         standard(r, p[0], o);
     }},
};

// A basis that records each call and passes it on to the component's own.
struct Call {
    double x, y, z, param, amp;
    short octave;
};
std::vector<Call> gCalls;
FPProcV4 gRecorded = nullptr;
// Stands in the node's procSlot during a test. It logs the arguments before forwarding and hands
// back the real basis's return code, so the driver behaves as it would without the recording.
// gRecorded must be set first, and gCalls emptied by the test.
int recording(fractalsinfos* fi, double x, double y, double z, double param, double* w, double amp, short octave,
              vec4* out) {
    gCalls.push_back({x, y, z, param, amp, octave});
    return gRecorded(fi, x, y, z, param, w, amp, octave, out);
}

}  // namespace

TEST(F24Noises, EachComponentRunsItsDriverAndBasisAsItsTableSays) {
    // Pixel scales where the limit ends the run mid-way, where the first
    // octave already crosses it, and where even that one is faded out.
    for (const RefCase& c : kRefs) {
        for (double ps : {37.0, 0.3, 1e-6}) {
            SCOPED_TRACE(testing::Message() << "id " << c.id << ", pixel scale " << ps);
            RgbaNode n(c.id);
            for (LaneRecord& lane : n.world->lanes) {
                lane.pixelScale = ps;
                lane.masterInputs[3][0] = 2.5;  // W0 of the shaded clouds
            }
            const double p[3] = {n.node->params[0] * 0.75, n.node->params[1] * 0.5 + 0.1, n.node->params[2] * 1.5};
            n.set(p[0], p[1], p[2]);
            const short lane = 3;
            // Copied before the evaluation, so the reference starts from the same lane state. One
            // copy then runs through the whole block, as the lane does, and can be compared byte
            // for byte afterwards.
            fractalsinfos fi = n.world->lanes[lane].fractal;
            eval_spread(n, -2.3, 1.7, lane);
            for (int k = 0; k < kBlock; ++k) {
                double o[4];
                c.ref(&fi, &n.world->tables, n.xs[0][k], n.ys[0][k], p, ps, 2.5, o);
                for (int ch = 0; ch < 4; ++ch)
                    ASSERT_EQ(bits(n.node->lanes[lane].outputs[ch][k]), bits(o[ch])) << "sample " << k << " output " << ch + 1;
            }
            // What the lane is left with matches too (scratch, result).
            EXPECT_EQ(std::memcmp(&fi, &n.world->lanes[lane].fractal, sizeof fi), 0);
        }
    }
}

TEST(F24Noises, ARecordingBasisSeesTheBaseCallThenTheOctavesOfTheTable) {
    struct Case {
        short id;
        double param, f, gain;  // at the defaults
    };
    // The listed ids are those whose main run goes through v4 in the table above. Param and f
    // follow from the default parameters, for example 7·0.25 + 1 = 2.75 for id 11.
    const Case cases[] = {
        {10, 0.5, 0.5, 0.5}, {11, 7 * 0.25 + 1, 0.25, 0.5}, {25, 0.12, 0.5, 0.5}, {31, 2.5 * 0.5 + 0.5, 0.5, 0.5},
        {39, 0.5, 0.5, 0.5}, {12, 0.4 * 0.5 + 0.1, 0.5, 0.5}, {13, 0.5, 0.5, 0.5}, {26, 0.5, 1, 0.5},
        {30, 0, 0.5, 0.5},  {47, 0.5, 0.5, 0.5}, {27, 1.0, 2, 0.7407407407407407},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RgbaNode n(c.id, 1e12);  // no band limit: the octave count ends the run
        // Saved before the slot is overwritten; the other order would make recording forward to
        // itself without end.
        gRecorded = reinterpret_cast<FPProcV4>(n.node->procSlot);
        ASSERT_NE(gRecorded, nullptr);
        n.node->procSlot = reinterpret_cast<AnyProc>(recording);
        // With one sample per call the log holds a single run: the base call at index 0, then
        // octave n at index n + 1.
        n.world->samplesPerCall = 1;
        gCalls.clear();
        n.at(0.3, -0.6);
        ASSERT_GE(gCalls.size(), 3u);
        EXPECT_EQ(gCalls[0].octave, -1);  // the base record first
        EXPECT_EQ(gCalls[0].x, 0.0);
        EXPECT_EQ(gCalls[1].octave, 0);
        EXPECT_DOUBLE_EQ(gCalls[1].x, 0.3 * c.f);
        EXPECT_DOUBLE_EQ(gCalls[1].y, -0.6 * c.f);
        EXPECT_EQ(gCalls[1].z, 0.0);
        double amp = 1;
        for (size_t i = 1; i < gCalls.size(); ++i) {
            EXPECT_EQ(gCalls[i].param, c.param);
            EXPECT_EQ(gCalls[i].octave, short(i - 1));
            EXPECT_DOUBLE_EQ(gCalls[i].amp, amp);
            amp *= c.gain;
        }
        // Random Domes five octaves, Pebbles six, the others the lane's 16.
        const size_t octaves = c.id == 47 ? 5 : c.id == 27 ? 6 : 16;
        // One more than the octaves, for the base call. The displacement run of id 27 uses a basis
        // that isn't in the slot, so its calls don't appear.
        EXPECT_EQ(gCalls.size(), octaves + 1);
    }
}

TEST(F24Noises, WorkValuesFollowTheirTables) {
    struct Case {
        short id;
        uint8_t mode;
        double p1, p2, p3;
        double amp, f, param;
        std::vector<double> extra;
    };
    // Worked for id 54 with p1 = 2, p2 = 0.5, p3 = 2: amp is 3·0.5 + 2 = 3.5, frequency 0.25·2 =
    // 0.5, param 0.5/2 = 0.25, and extra holds the scratch value, the three sky colours and 9 -
    // 0.75 = 8.25. With p3 = 0 the ratio divides by 1e-5 instead.
    const Case cases[] = {
        {10, 0, 2, 0.25, 3, 2, 1.5, 0.25, {}},
        {10, 0, 1, 0.5, 0, 1, 1e-7, 0.5, {}},  // the start frequency is at least 1e-7
        {11, 0, 2, 0.25, 3, 8, 0.75, 2.75, {}},
        {25, 0, 2, 0.12, 2, 4, 0.5, 0.12, {}},
        {31, 0, 4, 0.5, 2, 4, 0.5, 1.75, {}},
        {31, 1, 4, 0.5, 2, 4, 0.01, 1.75, {}},  // a wavelength: 1/(50·2)
        {31, 1, 4, 0.5, 0, 4, 1000, 1.75, {}},
        {39, 0, 4, 0.5, 2, 8, 0.5, 0.5, {4 * 0.02 * 0.001953125}},
        {46, 0, 1, 0.5, 1, 1, 1, 0.5, {}},
        {53, 0, 2, 0.5, 1, 4, 0.0625, 1.5, {0.8 + 0.30000000000000004 * 0.25}},
        {53, 0, 2, 0.5, 0, 4, 0, 1.5, {0.8 + 0.30000000000000004 * 0.25}},  // no lower bound
        {54, 0, 2, 0.5, 2, 3.5, 0.5, 0.25, {0.65 * 0.5 - 0.25, 6 - 4.4 * 0.65, 7 - 3.2 * 0.65, 8 - 1.5999999999999996 * 0.65, 8.25}},
        {54, 0, 0, 0.5, 0, 2, 1e-7, 0.5 / 1e-5, {-0.25, 6 - 4.4 * 0.65, 7 - 3.2 * 0.65, 8 - 1.5999999999999996 * 0.65, 8.25}},
        {12, 0, 4, 0.5, 2, 8, 0.5, 0.3, {0.036, 1.8 + 0.40000000000000013 * 0.5 - 0.125}},
        {13, 0, 1, 0.5, 1, 1.5, 0.5, 0.5, {}},
        {26, 0, 1, 0.5, 1, 1, 1, 0.5, {}},
        {27, 0, 1, 0.5, 2, 0.5, 2, 1.0, {0.11, 3.6}},
        {30, 0, 4, 0, 2, 8, 0.5, 0, {}},
        {47, 0, 2, 0.5, 2, 2, 0.5, 0.5, {}},
        {48, 0, 1, 0.5, 1, 1, 1, 0.5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " mode " << int(c.mode) << " p3 " << c.p3);
        RgbaNode n(c.id);
        // The mode has to be in place before set(), which recomputes the work values from it: for
        // id 31, p3 = 2 means frequency 0.5 in mode 0 and 0.01 in mode 1.
        n.node->optionMode = c.mode;
        n.set(c.p1, c.p2, c.p3);
        const F24NoiseWork& w = f24_noise_work(n.node.get());
        EXPECT_DOUBLE_EQ(w.ampFactor, c.amp);
        EXPECT_DOUBLE_EQ(w.frequency, c.f);
        EXPECT_DOUBLE_EQ(w.param, c.param);
        for (size_t i = 0; i < c.extra.size(); ++i) EXPECT_DOUBLE_EQ(w.extra[i], c.extra[i]) << "extra " << i;
    }
}

TEST(F24Noises, MessageTenChangesNothingAndMultiFractalReloadsInItsMode) {
    for (short id : all_noise_ids()) {
        RgbaNode n(id);
        n.node->optionMode = id == 31 ? 1 : 0;
        n.set(0.7, 0.3, 2.5);
        const auto before = std::make_unique<gfunc>(*n.node);
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        EXPECT_EQ(std::memcmp(before.get(), n.node.get(), sizeof(gfunc)), 0) << id;
    }
    // Saved in mode 1, read back in mode 1, though message 6 gives mode 0.
    TestWorld w;
    // Binding gives mode 0, so the 1 found after reading can't come from the default; it must have
    // travelled through the saved form into the second world.
    gfunc* a = lifefix::bind(w.get(), kF24, 31, 0);
    EXPECT_EQ(a->optionMode, 0);
    a->optionMode = 1;
    auto form = std::make_unique<filesmalltree>();
    arb_writeSTFileformat(w.get(), form.get(), 2);
    TestWorld r;
    ASSERT_EQ(arb_readSTFileformat(form.get(), r.get(), 23), 0);
    EXPECT_EQ(r->nodes[0].optionMode, 1);
    EXPECT_EQ(r->nodes[0].optionKind, 2);
}

TEST(F24Noises, OncePerCallStoresHappenBeforeTheBlockLengthIsRead) {
    struct Case {
        short id;
        double scratch0;
    };
    const Case cases[] = {{31, 0.03 * 4}, {39, 4 * 0.02 * 0.001953125}, {53, 0.8 + 0.30000000000000004 * 0.25},
                          {54, 0.65 * 0.5 - 0.25}};
    for (const Case& c : cases) {
        RgbaNode n(c.id);
        // With zero samples no basis runs, so scratch[0] can change only through the store made
        // once per call. The 99 set below would survive if that store came after the length check.
        n.world->samplesPerCall = 0;
        n.world->lanes[2].fractal.scratch[0] = 99;
        n.node->eval(n.node.get(), 2);
        EXPECT_EQ(n.world->lanes[2].fractal.scratch[0], c.scratch0) << c.id;
    }
}

TEST(F24Noises, EmptyRuleXOnlyOrNothingTested) {
    const short xOnly[] = {10, 11, 25, 46, 53, 12, 13, 26, 27, 48};
    const short untested[] = {31, 39, 54, 30, 47};
    for (short id : xOnly) {
        RgbaNode n(id);
        EXPECT_TRUE(n.empty_at(gINFINITY, 0.5)) << id;
        EXPECT_TRUE(n.empty_at(3e250, 0.5)) << id;
        const auto o = n.at4(0.5, gINFINITY);  // y is not tested: no empty sample
        EXPECT_FALSE(o[0] == gINFINITY && o[3] == gINFINITY) << id;
    }
    for (short id : untested) {
        RgbaNode n(id);
        for (double v : {gINFINITY, -gINFINITY, 1e300}) {
            const auto o = n.at4(v, v);
            for (int c = 0; c < 4; ++c) {
                EXPECT_TRUE(std::isfinite(o[c])) << id;
                // 1e200 lies well below the values treated as empty, so passing means that a real
                // result was computed even though both inputs hold an extreme value.
                EXPECT_LT(std::fabs(o[c]), 1e200) << id << " at " << v;
            }
        }
    }
    for (short id : all_noise_ids()) {
        RgbaNode n(id);
        // Real infinities and NaN are handled apart from gINFINITY: in either input they empty the
        // sample, also for the ids that let gINFINITY through above.
        for (double bad : {kNaN, HUGE_VAL, -HUGE_VAL}) {
            EXPECT_TRUE(n.empty_at(bad, 0.5)) << id;
            EXPECT_TRUE(n.empty_at(0.5, bad)) << id;
        }
    }
}

TEST(F24Noises, HeightOnlyPassKeepsTheFourthOutputAndTheBaseColours) {
    // Colours at octave −1 or 0, in colour units; NaN: depends on the point;
    // "same": these bases colour in the height-only pass too.
    struct Case {
        short id;
        double r, g, b;
        bool same;
    };
    const Case cases[] = {
        {10, 8 * 0.46, 8 * 0.42, 8 * 0.39, false}, {11, 4, 4, 4, false},  {25, kNaN, kNaN, kNaN, false},
        {31, 4, 4, 4, false},                      {39, 4, 4, 4, false},  {46, 0, 0, 0, true},
        {53, 8 * 0.47, 8 * 0.47, 8 * 0.2, false},  {54, 0, 0, 0, true},   {12, 4, 4, 4, false},
        {13, kNaN, kNaN, kNaN, false},             {26, kNaN, kNaN, kNaN, false}, {27, 6.4, 6, 6, false},
        {30, kNaN, kNaN, kNaN, false},             {47, 4.8, 4.8, 4.8, false}, {48, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RgbaNode colour(c.id), relief(c.id);
        // Flag 1 asks a lane for the height alone. It is set on all lanes of the relief node,
        // which leaves the other node as the colour reference.
        for (LaneRecord& lane : relief.world->lanes) lane.fractal.flag = 1;
        eval_spread(colour, 0.3, -1.1);
        eval_spread(relief, 0.3, -1.1);
        bool differs = false;
        for (int k = 0; k < kBlock; ++k) {
            ASSERT_EQ(bits(colour.node->lanes[0].outputs[3][k]), bits(relief.node->lanes[0].outputs[3][k])) << k;
            const double want[3] = {c.r, c.g, c.b};
            for (int ch = 0; ch < 3; ++ch) {
                const double got = relief.node->lanes[0].outputs[ch][k];
                differs |= got != colour.node->lanes[0].outputs[ch][k];
                if (c.same) {
                    EXPECT_EQ(bits(got), bits(colour.node->lanes[0].outputs[ch][k]));
                } else if (!std::isnan(want[ch])) {
                    EXPECT_NEAR(got, want[ch], 1e-12) << "sample " << k << " channel " << ch;
                }
            }
        }
        if (!c.same && c.id != 54) {
            // Without this, a basis that ignored the flag could go unnoticed where the expected
            // colour is NaN and its comparison is skipped.
            EXPECT_TRUE(differs);  // colours were really skipped
        }
    }
}

TEST(F24Noises, BorrowedLaneSettingsArePutBackForTheNextNode) {
    for (short id : {27, 47, 48}) {
        SCOPED_TRACE(id);
        RgbaNode borrower(id), ridged(10), alone(10);
        for (auto* n : {&borrower, &ridged, &alone}) {
            for (LaneRecord& lane : n->world->lanes) {
                // These differ from what the components borrow (6, 5 and 4 octaves, lacunarity
                // 1.35 for id 27), so a setting that was not put back is visible.
                lane.fractal.octaves = 9;
                lane.fractal.lacunarity = 2.3;
                lane.fractal.bandlimit = 0.41;
                lane.fractal.shiftmul = 1.1;
            }
        }
        // The ridged noise runs on the lane record the borrower left.
        eval_spread(borrower, 1.2, 0.4);
        // Hands over the complete record, scratch and weight sum included, so the comparison with
        // alone also shows that the ridged noise doesn't depend on them.
        ridged.world->lanes[0].fractal = borrower.world->lanes[0].fractal;
        ridged.world->lanes[0].fractal.tables = &ridged.world->tables;
        eval_spread(ridged, 1.2, 0.4);
        eval_spread(alone, 1.2, 0.4);
        const fractalsinfos& left = borrower.world->lanes[0].fractal;
        EXPECT_EQ(left.octaves, 9);
        EXPECT_EQ(left.lacunarity, 2.3);
        EXPECT_EQ(left.bandlimit, 0.41);
        for (int ch = 0; ch < 4; ++ch)
            for (int k = 0; k < kBlock; ++k)
                EXPECT_EQ(bits(ridged.node->lanes[0].outputs[ch][k]), bits(alone.node->lanes[0].outputs[ch][k]));
    }
}

TEST(F24Noises, EveryF24RowChangesItsLaneOnlyInScratchResultAndWeightSum) {
    for (int r = 0; r < kF24Family.rowCount; ++r) {
        const ComponentRow& row = kF24Family.rows[r];
        if (row.flags & kRowStubEval) continue;
        RgbaNode n(row.id);
        fractalsinfos& fi = n.world->lanes[4].fractal;
        fi.octaves = 7;
        fi.lacunarity = 2.5;
        const fractalsinfos before = fi;
        eval_spread(n, -0.7, 2.2, 4);
        fractalsinfos after = fi;
        // The three fields an evaluation may change are overwritten with their old values, so
        // memcmp then covers the rest, including the octave count and lacunarity set above.
        std::memcpy(after.scratch, before.scratch, sizeof after.scratch);
        after.result = before.result;
        after.weightsum = before.weightsum;
        EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << row.name;
    }
}

// Samples no octave reaches, or whose basis writes nothing, show the base
// record on every lane, whatever the lane held before.
TEST(F24Noises, UnwrittenRecordsGiveTheBaseValues) {
    struct Case {
        short id;
        double o[4];  // at the defaults
    };
    const Case cases[] = {
        {10, {8 * 0.46, 8 * 0.42, 8 * 0.39, 0.5}},        {11, {4, 4, 4, 8 * 0.25}},
        {25, {8, kNaN, kNaN, 4 * 0.2}},                   {31, {4, 4, 4, 0}},
        {39, {4, 4, 4, 0}},                               {46, {8 * 0.45, 8 * 0.6, 8 * 0.45, 0.45}},
        {53, {8 * 0.47, 8 * 0.47, 8 * 0.2, 0.25 * 4}},    {12, {4, 4, 4, 0}},
        {13, {4, 4, 4, 1.5 * 0.25}},                      {26, {4, 4, 4, 0.25}},
        {30, {4.8, 4, 3.2, 8 * 0.5}},
    };  // Pebbles, Random Domes and Earth Cracks run their rock drivers with counts of their own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RgbaNode n(c.id);
        // With a count of 0 the driver runs no octave, which leaves the record as the base call
        // wrote it. For id 53 that gives (0.3 - 0.05)·2·2 = 1 as the fourth output.
        for (LaneRecord& lane : n.world->lanes) lane.fractal.octaves = 0;
        for (short lane : {0, 5}) {
            // Prefilled with a value that differs by lane, so an output left unwritten shows as
            // 123 or 128.
            for (auto& out : n.node->lanes[lane].outputs)
                for (double& v : out) v = 123.0 + lane;
            n.at(0.4, 0.9, 0, lane);
            for (int ch = 0; ch < 4; ++ch)
                if (!std::isnan(c.o[ch])) {
                    EXPECT_NEAR(n.node->lanes[lane].outputs[ch][0], c.o[ch], 1e-12) << ch;
                }
        }
    }
    // Dome Rock tests no input: a point beyond the lattice writes nothing.
    RgbaNode dome(30);
    for (short lane : {1, 6}) {
        const auto o = dome.at4(1e250, -1e250);
        (void)lane;
        // The base record of id 30 is height 0.5 and colour 0.6, 0.5, 0.4; the height factor is
        // 2·p1 = 8 at the default p1 of 4.
        EXPECT_EQ(o[0], 8 * 0.6);
        EXPECT_EQ(o[1], 8 * 0.5);
        EXPECT_EQ(o[2], 8 * 0.4);
        EXPECT_EQ(o[3], 8 * 0.5);
    }
}

TEST(F24Noises, ShadedCloudsAtFrequencyZeroAreFinite) {
    RgbaNode n(54);
    // p3 = 0 takes the frequency to its lower bound 1e-7 and would make p2/p3 infinite; the work
    // value uses 1e-5 as divisor, giving 0.5/1e-5 = 50000.
    n.set(2, 0.5, 0);
    for (double x : {0.0, 3.5, -1e5}) {
        const auto o = n.at4(x, 0.25);
        for (int c = 0; c < 4; ++c) {
            EXPECT_TRUE(std::isfinite(o[c]));
            EXPECT_LT(o[c], gINFINITY);
        }
    }
}

TEST(F24Noises, FractalEdgeCases) {
    // Fully faded: the base record alone.
    RgbaNode ridged(10, 1e-9), vein(53, 1e-9);
    // A pixel scale of 1e-9 puts the octave limit far below the first frequency, so no octave
    // contributes. The ridged height is then 3·0.5 = 1.5, and the vein's first colour 8·0.47 =
    // 3.76.
    ridged.set(3, 0.5, 1);
    vein.set(3, 0.5, 16);
    const auto r = ridged.at4(0.2, 0.7), v = vein.at4(0.2, 0.7);
    EXPECT_NEAR(r[0], 3.68, 1e-12);
    EXPECT_NEAR(r[1], 3.36, 1e-12);
    EXPECT_NEAR(r[2], 3.12, 1e-12);
    EXPECT_NEAR(r[3], 1.5, 1e-12);
    EXPECT_NEAR(v[0], 3.76, 1e-12);
    EXPECT_NEAR(v[2], 1.6, 1e-12);
    EXPECT_NEAR(v[3], (0.3 - 0.05) * 6, 1e-12);
    // Dunes ripple only from octave 6 on.
    RgbaNode dunes(25, 1e9);
    std::vector<double> heights;
    // Octaves count from 0: six of them end at octave 5 and seven reach octave 6. Equal sums for 1
    // and 6 show that octaves 1 to 5 leave the height alone, and the seventh changes it.
    for (int16_t octaves : {1, 6, 7}) {
        for (LaneRecord& lane : dunes.world->lanes) lane.fractal.octaves = octaves;
        double sum = 0;
        for (int i = 0; i < 200; ++i) sum += dunes.at(0.13 * i, 0.07 * i, 3);
        heights.push_back(sum);
    }
    EXPECT_EQ(heights[0], heights[1]);
    EXPECT_NE(heights[1], heights[2]);
    // Shaded clouds with amplitude 0: the sky where the density is not positive.
    RgbaNode clouds(54);
    clouds.set(0, 0.5, 2);
    int sky = 0;
    for (int i = 0; i < 200; ++i) {
        const auto o = clouds.at4(0.31 * i, -0.17 * i);
        if (o[3] <= 0) {
            ++sky;
            // The blend factor is 0 here, so the colour is the sky alone: 6 - 4.4·1.3·0.5 = 3.14,
            // then 4.92 and 6.96.
            EXPECT_NEAR(o[0], 6 - 5.72 * 0.5, 1e-12);
            EXPECT_NEAR(o[1], 7 - 4.16 * 0.5, 1e-12);
            EXPECT_NEAR(o[2], 8 - 2.08 * 0.5, 1e-12);
        }
    }
    EXPECT_GT(sky, 0);
    // Vein network: never a negative colour; a negative fourth output below height 0.05.
    RgbaNode veins(53);
    bool negative = false;
    for (int i = 0; i < 300; ++i) {
        const auto o = veins.at4(0.23 * i, 0.11 * i);
        for (int c = 0; c < 3; ++c) EXPECT_GE(o[c], 0.0);
        negative |= o[3] < 0;
    }
    EXPECT_TRUE(negative);
}

TEST(F24Noises, RockEdgeCases) {
    RgbaNode host(26);
    fractalsinfos* fi = &host.world->lanes[0].fractal;
    const KVtables* t = &host.world->tables;
    // Random Domes: where no dome is within reach the height and the colour are 0 at octave 0.
    int none = 0;
    for (int i = 0; i < 4000 && none < 5; ++i) {
        // Starts from 1 and -1, so the zeros found afterwards must have been written by the basis.
        vec4 r{1, 1, 1, 1};
        double w = -1;
        fp4RandomDomes(fi, 0.173 * i, -0.311 * i, 0, 0.5, &w, 1, 0, &r);
        if (r.w == 0) {
            ++none;
            EXPECT_EQ(r.x, 0.0);
            EXPECT_EQ(r.y, 0.0);
            EXPECT_EQ(r.z, 0.0);
            EXPECT_EQ(w, 0.0);
        }
    }
    EXPECT_GT(none, 0);
    // ... and leaves the record where the height already reaches a − 0.025.
    vec4 high{0.1, 0.2, 0.3, 0.5};
    double w = 0.3;
    // Amplitude 0.5 gives the threshold 0.475, which the height 0.5 already passes, so record and
    // weight must come back untouched.
    fp4RandomDomes(fi, 2.5, 3.5, 0, 0.5, &w, 0.5, 2, &high);
    EXPECT_EQ(high.w, 0.5);
    EXPECT_EQ(high.x, 0.1);
    EXPECT_EQ(w, 0.3);
    // Rocks at p2 = 0: bumps of radius² 0.0625. A point just outside that
    // radius of its nearest cell point (and farther from the others) has no bump.
    int checked = 0;
    for (int i = 0; i < 40 && checked < 3; ++i) {
        const int32_t ci = 3 * i - 50, cj = 7 - 2 * i;
        // Repeats the lattice hash to find the cell's random vector. Converting to uint32_t before
        // masking keeps the index in 0..1023 for negative ci and cj.
        const uint32_t h = (t->perm[uint32_t(ci) & 1023] + uint32_t(ci >> 9) + uint32_t(cj)) & 1023;
        const dvec3& g = t->rndvec[h];
        // Placed 0.26 to the right of the cell point: outside radius² 0.0625 but inside the
        // 0.10625 that p2 = 0.1 gives.
        const double px = ci + 0.5 + 0.375 * g.x + 0.26, py = cj + 0.5 + 0.375 * g.y;  // d² = 0.0676
        vec4 r0{}, r1{};
        double w0 = 0, w1 = 0;
        fp4dirtyBubbles(fi, px, py, 0, 0.0, &w0, 1, 0, &r0);
        fp4dirtyBubbles(fi, px, py, 0, 0.1, &w1, 1, 0, &r1);  // radius² 0.10625
        // A bump at the larger radius shows that one is within reach of the point, so its absence
        // at p2 = 0 has meaning. Cells with a small third random value are passed over.
        if (r1.x > 0 && std::fabs(g.z) > 0.1) {
            // Skip points another cell's bump reaches at radius 0.25.
            bool alone = true;
            for (int di = -1; di <= 1; ++di)
                for (int dj = -1; dj <= 1; ++dj) {
                    // Neighbours are counted from the cell that holds the point, which may be the
                    // one beside ci because of the 0.26 offset.
                    const int32_t i2 = lattice_floor(px) + di, j2 = lattice_floor(py) + dj;
                    const uint32_t h2 = (t->perm[uint32_t(i2) & 1023] + uint32_t(i2 >> 9) + uint32_t(j2)) & 1023;
                    const double dx = px - (i2 + 0.5 + 0.375 * t->rndvec[h2].x);
                    const double dy = py - (j2 + 0.5 + 0.375 * t->rndvec[h2].y);
                    if (dx * dx + dy * dy < 0.0625) alone = false;
                }
            if (!alone) continue;
            ++checked;
            EXPECT_EQ(r0.x, 0.0);
        }
    }
    EXPECT_GT(checked, 0);
    // Earth Cracks at p2 = 0.5: the dune noise × 1.25, folded four times at octave 0.
    for (double x : {0.3, 1.7, -4.2}) {
        fi->scratch[1] = 0.01;
        const double d = 1.25 * fPerlinDunes(t, x, 0.6, 0.01 + 0.35);
        // Expected value before folding. Near d = 0 a parabola replaces the line and meets it at
        // b0 = 0.01: b0 = 0 gives tt = 0.25 and b = 0.0025, and d = 0 gives tt = 0.5 and b = 0.
        double b0 = 1.02 * std::fabs(d) - 0.01, b = b0;
        if (b0 <= 0.01) {
            const double tt = (0.01 - b0) / 0.04;
            b = tt < 0.5 ? b0 + 0.04 * tt * tt : 0;
        }
        // Each pass turns b into 1 - (1 - b)², so four passes give 1 - (1 - b)^16: 0.1 becomes
        // 0.19, 0.344, 0.570 and 0.815. Values from 1 up give 1.
        for (int k = 0; k < 4; ++k) b = b < 1 ? b * (2 - b) : 1;
        vec4 r{};
        double ww = 0;
        const int code = fp4earthcracks(fi, x, 0.6, 0, 0.5, &ww, 1, 0, &r);
        EXPECT_EQ(r.x, b);
        // The return code tells the sign of the noise before folding, which the folded value no
        // longer shows.
        EXPECT_EQ(code, d >= 0 ? 1 : 0);
    }
    // Dome Rock with p2 = 0 at octaves 3 to 8 shapes with t = v − 0.25; 9 keeps v.
    vec4 a{0.5, 0.6, 0.5, 0.4}, b{0.5, 0.6, 0.5, 0.4};
    double wa = 0.5, wb = 0.5;
    // Both calls get equal records, weights and amplitudes and differ in the octave alone, so a
    // different height comes from the reshaping.
    fp4domerock(fi, 0.45, 0.55, 0, 0.0, &wa, 0.125, 3, &a);
    fp4domerock(fi, 0.45, 0.55, 0, 0.0, &wb, 0.125, 9, &b);
    EXPECT_NE(a.x, b.x);
}

TEST(F24Noises, HugeOctaveCountsAndSaturatedCellsAreSafe) {
    for (short id : all_noise_ids()) {
        RgbaNode n(id, 1e300);
        // The largest int16_t count, with a pixel scale of 1e300 so that the band limit doesn't
        // end the run.
        for (LaneRecord& lane : n.world->lanes) lane.fractal.octaves = 32767;
        // Inputs near and beyond the int32_t range: 2147483647.5 is half a step past the largest
        // index, and -v puts y on the opposite side. Empty samples are accepted, since the check
        // excludes NaN alone.
        for (double v : {3e9, -3e9, 1e250, -1e250, 2147483647.5, -2147483648.5}) {
            const auto o = n.at4(v, -v);
            for (int c = 0; c < 4; ++c) EXPECT_FALSE(std::isnan(o[c])) << id;
        }
    }
}
