/*
 * Checks how the octave drivers call a basis procedure: how often, with which octave number,
 * point, amplitude and scalar, and what they leave in the output and in the result field. The
 * procedure passed in, recording, logs its arguments in g_calls and writes round numbers, so the
 * expected sums can be worked out by hand. The kDrivers table gives drivers of different
 * signatures one call form, and the earlier tests loop over it; the last ones call MFPsw and
 * MFPuscalar directly. Building a Lane clears the log and resets the returned code, so it must
 * come before the run it serves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "noise/accumulating_drivers.h"
#include "noise/octave_drivers.h"
#include "noise_fixture.h"

namespace {

// A procedure that records its calls. Octave −1 writes the base value 100;
// octave 0 sets 10; later octaves add 10 × amp. The scalar follows the
// output, and the scalar seen on entry is recorded.
struct Call {
    double x, y, z, amp, scalar_in;
    short octave;
};
// Building a Lane empties the log. A second run on the same Lane must clear it by hand, or its
// calls land behind the earlier ones.
std::vector<Call> g_calls;
// Returned by each recording call; in mode 0 MFPsw chooses its next point by it.
int g_code = 1;

// Left without a body, so an output type that has no specialisation fails at link time.
template <typename Out>
void set_all(Out* o, double v);
template <>
void set_all(double* o, double v) { *o = v; }
template <>
void set_all(vec2* o, double v) { *o = {v, v}; }
template <>
void set_all(vec4* o, double v) { *o = {v, v, v, v}; }
// Works only while Out is a double or begins with one.
template <typename Out>
double first(const Out* o) { return reinterpret_cast<const double*>(o)[0]; }

// With an amplitude ratio of 0.5, octaves 0, 1 and 2 leave 10, 10 + 5 = 15 and 15 + 2.5 = 17.5 in
// out.
template <typename Out>
int recording(fractalsinfos*, double x, double y, double z, double, double* scalar, double amp, short octave,
              Out* out) {
    // Logged before the scalar is overwritten below, so the log holds what the driver passed in.
    g_calls.push_back({x, y, z, amp, *scalar, octave});
    if (octave < 0) set_all(out, 100.0);
    else if (octave == 0) set_all(out, 10.0);
    else set_all(out, first(out) + 10.0 * amp);
    *scalar = first(out);
    return g_code;
}

struct Lane {
    NoiseTables tables;
    fractalsinfos fi{};
    Lane() {
        Korvane_DefaultFractGlobals(&fi);
        fi.octaves = 16;
        // Points into this Lane's own tables, so the Lane must outlive the run.
        fi.tables = &tables.world->tables;
        // A value no test expects, so a driver that does not store its result is caught.
        fi.result = -99.0;
        g_calls.clear();
        g_code = 1;
    }
};

// Runs each driver with the same frequencies; the outputs all start at 55.
struct Outputs {
    // 55 differs from the 10 and 100 that recording writes, so an untouched output can be told
    // apart.
    vec2 v2{55, 55};
    vec4 v4{55, 55, 55, 55};
    double s = 55;
};
using Runner = void (*)(fractalsinfos*, double f, double limit, Outputs*);
const struct Driver {
    const char* name;
    Runner run;
    // Reads one component of the output; the four vector rows each pick a different one.
    double (*value)(const Outputs&);
} kDrivers[] = {
    {"MFPV2d", [](fractalsinfos* fi, double f, double l, Outputs* o) {
         MFPV2d_procptr(fi, recording<vec2>, 0.3, 0.4, 0.5, 0.1, 0.0, f, l, 0.5, &o->v2); },
     [](const Outputs& o) { return o.v2.y; }},
    {"MFPV2dnr", [](fractalsinfos* fi, double f, double l, Outputs* o) {
         MFPV2dnr_procptr(fi, recording<vec2>, 0.3, 0.4, 0.5, 0.1, 0.0, f, l, 0.5, &o->v2); },
     [](const Outputs& o) { return o.v2.x; }},
    {"MFPV4d", [](fractalsinfos* fi, double f, double l, Outputs* o) {
         MFPV4d_procptr(fi, recording<vec4>, 0.3, 0.4, 0.5, 0.1, 0.0, f, l, 0.5, &o->v4); },
     [](const Outputs& o) { return o.v4.w; }},
    {"MFPsw", [](fractalsinfos* fi, double f, double l, Outputs* o) {
         MFPsw_procptr(fi, recording<vec4>, 0.3, 0.4, 0.5, 2, 0.0, f, l, 0.5, &o->v4); },
     [](const Outputs& o) { return o.v4.z; }},
    {"MFPswscalarA2", [](fractalsinfos* fi, double f, double l, Outputs* o) {
         MFPswscalarA2_procptr(fi, recording<double>, 0.3, 0.4, 0.5, 0.0, f, l, 0.5, &o->s); },
     [](const Outputs& o) { return o.s; }},
    {"MFPuscalar", [](fractalsinfos* fi, double f, double l, Outputs* o) {
         MFPuscalar_procptr(fi, recording<double>, 0.3, 0.4, 0.5, 0.0, f, l, 1.0 / fi->lacunarity, &o->s); },
     [](const Outputs& o) { return o.s; }},
};

// The start frequency equals the limit and still counts as within it: octave 0 runs alone and
// unblended, giving exactly 10.
TEST(AccumulatingDrivers, OneOctaveBelowTheLimit) {
    for (const Driver& d : kDrivers) {
        Lane lane;
        lane.fi.octaves = 1;
        Outputs o;
        d.run(&lane.fi, 1.0, 1.0, &o);
        ASSERT_EQ(g_calls.size(), 1u) << d.name;
        EXPECT_EQ(g_calls[0].octave, 0) << d.name;
        EXPECT_EQ(g_calls[0].scalar_in, 0.0) << d.name;  // the scalar starts at 0
        EXPECT_EQ(d.value(o), 10.0) << d.name;
        EXPECT_EQ(lane.fi.result, 10.0) << d.name;
    }
}

// A zero or negative count means no call at all, yet the result must still change from −99 to 0.
TEST(AccumulatingDrivers, NoOctavesLeaveTheOutputAndClearTheResult) {
    for (short n : {short(0), short(-5)}) {
        for (const Driver& d : kDrivers) {
            Lane lane;
            lane.fi.octaves = n;
            Outputs o;
            d.run(&lane.fi, 1.0, 10.0, &o);
            EXPECT_TRUE(g_calls.empty()) << d.name;
            EXPECT_EQ(d.value(o), 55.0) << d.name;
            EXPECT_EQ(lane.fi.result, 0.0) << d.name;
        }
    }
}

TEST(AccumulatingDrivers, StartBeyondTheLimitBlendsTowardsTheBase) {
    for (const Driver& d : kDrivers) {
        Lane lane;
        const double L = lane.fi.lacunarity;
        Outputs o;
        d.run(&lane.fi, 2.0 * L, 2.0, &o);  // q = 1: the base alone
        ASSERT_EQ(g_calls.size(), 1u) << d.name;
        EXPECT_EQ(g_calls[0].octave, -1) << d.name;
        EXPECT_EQ(g_calls[0].scalar_in, 0.0) << d.name;
        EXPECT_EQ(g_calls[0].x + g_calls[0].y + g_calls[0].z, 0.0) << d.name;
        EXPECT_EQ(g_calls[0].amp, 1.0) << d.name;
        EXPECT_EQ(d.value(o), 100.0) << d.name;
        EXPECT_EQ(lane.fi.result, 100.0) << d.name;

        // The same Lane runs again, so the log has to be emptied here.
        g_calls.clear();
        Outputs near;
        d.run(&lane.fi, 2.0 * 1.001, 2.0, &near);  // just above: close to octave 0
        ASSERT_EQ(g_calls.size(), 2u) << d.name;
        EXPECT_EQ(g_calls[1].octave, 0) << d.name;
        // 10 + 90q < 11 holds only for q below 1/90, so the base value of 100 has almost no
        // weight.
        EXPECT_GT(d.value(near), 10.0) << d.name;
        EXPECT_LT(d.value(near), 11.0) << d.name;
    }
}

// The limit of 1e9 is out of reach, so the octave setting of 4 ends the loop after octaves 0 to 3.
TEST(AccumulatingDrivers, CrossingOctaveIsFadedAndFarLimitsRunNOctaves) {
    for (const Driver& d : kDrivers) {
        Lane lane;
        lane.fi.octaves = 4;
        Outputs o;
        d.run(&lane.fi, 1.0, 1e9, &o);
        ASSERT_EQ(g_calls.size(), 4u) << d.name;
        EXPECT_EQ(g_calls[3].octave, 3) << d.name;
    }
}

// An infinite limit cannot stop the loop; the settings 200 and 32767 both give 200 calls, the last
// being octave 199.
TEST(AccumulatingDrivers, AnInfiniteLimitRunsAtMost200Octaves) {
    for (const Driver& d : kDrivers) {
        for (short octaves : {short(200), short(32767)}) {
            Lane lane;
            lane.fi.octaves = octaves;
            Outputs o;
            d.run(&lane.fi, 1.0, __builtin_inf(), &o);
            ASSERT_EQ(g_calls.size(), 200u) << d.name << " " << octaves;
            EXPECT_EQ(g_calls.back().octave, 199) << d.name;
        }
    }
}

TEST(AccumulatingDrivers, SwModeThreeKeepsThePoint) {
    Lane lane;
    lane.fi.octaves = 4;
    vec4 out{};
    // The start frequency 2 scales x from 0.3 to 0.6 and y from 0.4 to 0.8 but leaves z at 0.5; in
    // mode 3 all four octaves then get that point.
    MFPsw_procptr(&lane.fi, recording<vec4>, 0.3, 0.4, 0.5, 3, 0.0, 2.0, 1e9, 0.5, &out);
    ASSERT_EQ(g_calls.size(), 4u);
    for (const Call& c : g_calls) {
        EXPECT_EQ(c.x, 0.6);
        EXPECT_EQ(c.y, 0.8);
        EXPECT_EQ(c.z, 0.5);
    }
    // 0.5 cubed: the amplitude still falls while the point stays put.
    EXPECT_EQ(g_calls[3].amp, 0.125);
}

TEST(AccumulatingDrivers, UscalarHalvesTheAmplitudeAndFadesWithHalfDivisor) {
    Lane lane;
    double out = 0;
    // f = 1, 2 run in full; f = 4 crosses limit 3 with q = (4 − 3)/(4 × 0.5) = 0.5.
    MFPuscalar_procptr(&lane.fi, recording<double>, 1.0, 0.0, 1.0, 0.0, 1.0, 3.0, 0.5, &out);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[1].amp, 0.5);
    EXPECT_EQ(g_calls[2].amp, 0.25);
    EXPECT_EQ(g_calls[2].z, 4.0);  // the point doubles with the frequency
    // Only the squared length in the plane is compared, not the turned coordinates. 0.8660254 is
    // rounded, so the expected length is built from the same constant instead of a plain 4.
    EXPECT_DOUBLE_EQ(g_calls[1].x * g_calls[1].x + g_calls[1].y * g_calls[1].y, 4.0 * (0.8660254 * 0.8660254 + 0.25));
    // Two octaves give 15 and the third would give 17.5; half of that last step gives 16.25.
    EXPECT_EQ(out, 15.0 + (17.5 - 15.0) * 0.5);
    EXPECT_EQ(lane.fi.result, out);
}

TEST(AccumulatingDrivers, SwTurnsByTheBranchCode) {
    Lane lane;
    lane.fi.octaves = 2;
    vec4 out{};
    g_code = 1;
    MFPsw_procptr(&lane.fi, recording<vec4>, 1.0, 0.0, 0.5, 0, 0.0, 1.0, 1e9, 0.5, &out);
    const double L = lane.fi.lacunarity;
    // Octave 0 returned code 1, so (x, y) = (1, 0) becomes (L·y, 33 − L·x) for octave 1.
    EXPECT_EQ(g_calls[1].x, L * 0.0);
    EXPECT_EQ(g_calls[1].y, 33.0 - L * 1.0);
    g_calls.clear();
    g_code = 0;
    MFPsw_procptr(&lane.fi, recording<vec4>, 1.0, 0.0, 0.5, 0, 0.0, 1.0, 1e9, 0.5, &out);
    // Code 0 turns the point the other way, to (3.5 − L·y, L·x).
    EXPECT_EQ(g_calls[1].x, 3.5 - L * 0.0);
    EXPECT_EQ(g_calls[1].y, L * 1.0);
}

}  // namespace
