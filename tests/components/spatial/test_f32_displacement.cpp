// The f32 displacement fractals and their bases: the driver arguments of
// each member (through a recording basis in the procedure slot), the option
// mode, the conversions, the pass-through and zero cases, the lane settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "components/family_tables.h"
#include "components/render_fixture.h"
#include "engine/core/world_tables.h"
#include "noise/accumulating_drivers.h"
#include "noise/displacement_bases.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "platform/c_random.h"
#include "spatial_fixture.h"

namespace {

constexpr double E = gINFINITY;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Pair {
    double x, y;
};
// Output index 0 is passed only to reach the lane argument; both outputs are then read from the
// lane that was evaluated.
Pair eval2(SpatialNode& n, double x, double y, double z, short lane = 0) {
    n.at(x, y, z, 0, lane);
    return {n.node->lanes[lane].outputs[0][0], n.node->lanes[lane].outputs[1][0]};
}

// Recording bases: every argument leaves a trace in the result, so a
// member and a reference call agree only when all the arguments do.
int record2(fractalsinfos*, double x, double y, double z, double param, double* s, double amp, short octave,
            vec2* out) {
    // A negative octave asks the basis for its start values instead of a sample. They are non-zero
    // and unequal, so a lost or swapped start value changes the sum.
    if (octave < 0) {
        out->x = 0.5;
        out->y = -0.5;
        *s = 0.25;
        return 0;
    }
    // Each argument has its own weight, so swapping two of them changes the result. The running
    // value s enters too and grows by one per call, which makes the number and order of octaves
    // visible.
    out->x = x + 2.0 * y + 3.0 * z + 10.0 * octave + 0.1 * amp + 0.01 * *s;
    out->y = param + 0.5 * octave + amp;
    *s += 1.0;
    return 0;
}
void record3(const KVtables*, double x, double y, double z, double* ox, double* oy, double* oz, double amp) {
    *ox = (x + 2.0 * y + 3.0 * z) * amp;
    *oy = amp * (1.0 + 0.001 * x);
    // The third output is optional: the fractal sum and the single call of component 15 pass null
    // for it.
    if (oz) *oz = 0.0;
}

// The lane settings come by value, so the driver works on a private copy and one reference cannot
// influence the next.
vec2 drive2(fractalsinfos fi, double x, double y, double z, double shift, double param, double f, double limit,
            double gain) {
    vec2 o{0, 0};
    MFPV2d_procptr(&fi, record2, x, y, z, shift, param, f, limit, gain, &o);
    return o;
}
vec3 drive_multi(fractalsinfos fi, double x, double y, double z, double f, double limit, double amp, double gain,
                 double mix, double scale) {
    vec3 o{0, 0, 0};
    // The 0.0 between amp and gain is the shift, which none of the multifractal members here uses.
    Multifractal3DVector_procptr(&fi, record3, x, y, z, f, limit, amp, 0.0, gain, mix, scale, &o);
    return o;
}
vec2 drive_fbm(fractalsinfos fi, double x, double y, double z, double f, double limit, double amp, double shift,
               double gain) {
    double o1 = 0, o2 = 0;
    fractal3DVector_procptr(&fi, record3, x, y, z, f, limit, amp, shift, gain, &o1, &o2, nullptr);
    return {o1, o2};
}

// Despite its name this is a lower bound. A NaN v fails the comparison and gives the floor as
// well.
double cap(double v, double floor) { return v > floor ? v : floor; }

// The reference of one member: the Part's work values and driver arguments.
using Reference = std::function<Pair(const fractalsinfos& fi, const KVtables* t, double p1, double p2, double p3,
                                     double x, double y, double z, double L, double W)>;

// One member with its parameters, its point and the reference that works out the expected pair.
// vector must match the basis signature the member calls, because the procedure slot is filled
// through a cast.
struct Row {
    short id;
    double p1, p2, p3, x, y, z;
    bool vector;  // the recording basis of the vector drivers
    Reference ref;
};

// " Rocky Fractal displace" and " Balanced Ridged displace" differ only in their basis.
const Reference rocky_and_ridged = [](const fractalsinfos& fi, const KVtables*, double p1, double p2, double p3,
                                      double x, double y, double z, double L, double) {
    // With p1 = 1.5 and p3 = 3 this gives w1 = 3/3 = 1 and w3 = 0.75. The floor under p3 keeps the
    // division finite at p3 = 0.
    const double w1 = 2 * p1 / cap(p3, 1e-5), w3 = p3 / 4;
    const vec2 o = drive2(fi, x, y, z, 0, p2, w3, 0.5 * L, 0.55);
    return Pair{x + w1 * o.x, y + w1 * o.y};
};

// Results are compared exactly, so the order of operations in the references matters: a regrouped
// product or sum can round differently and fail. L is the pixel scale, W the value the test puts
// in master input 3.
const Row kRows[] = {
    {30, 1.5, 0.3, 3, 0.7, -0.4, 1.3, false,
     [](const fractalsinfos& fi, const KVtables*, double p1, double p2, double p3, double x, double y, double z,
        double L, double) {
         const double w1 = p1 / cap(p3, 1e-5), w3 = p3 / 4;
         const vec2 o = drive2(fi, x, y, z, 0, p2, w3, 0.4 * L, 0.5);
         return Pair{x + w1 * o.x, y + w1 * o.y};
     }},
    {40, 1.5, 0.3, 3, 0.7, -0.4, 1.3, false, rocky_and_ridged},
    {34, 1.5, 0.3, 3, 0.7, -0.4, 1.3, false, rocky_and_ridged},
    {29, 1.5, 0.3, 3, 0.7, -0.4, 1.3, false,
     [](const fractalsinfos& fi, const KVtables*, double p1, double p2, double p3, double x, double y, double z,
        double L, double) {
         // p2 moves the frequency limit from 2·w3 to a quarter of the pixel scale. At L = 40 it is
         // 1.5 + 0.3·(10 - 1.5) = 4.05.
         const double w1 = 2 * p1 / cap(p3, 1e-5), w3 = p3 / 4;
         const vec2 o = drive2(fi, x, y, z, 0, p2, w3, 2 * w3 + p2 * (0.25 * L - 2 * w3), 0.5);
         return Pair{x + w1 * o.x, y + w1 * o.y};
     }},
    {32, 1.5, 0.3, 3, 0.7, -0.4, 1.3, false,
     [](const fractalsinfos& lane, const KVtables*, double p1, double p2, double p3, double x, double y, double z,
        double L, double) {
         fractalsinfos fi = lane;
         fi.rotsin = 0.0;  // its octaves are not turned
         // p2 sets how far the octaves reach, up to the pixel limit: (15·0.3 + 1)·0.75 = 4.125
         // holds at L = 40, while L = 3 cuts it to 0.75. The result is the field without the point
         // added, with y at a quarter strength.
         const double w1 = 16 * p1, w3 = p3 / 4;
         const vec2 o = drive2(fi, x, y, z, 0, 0.75, w3, std::min((15 * p2 + 1) * w3, 0.25 * L), 0.75);
         return Pair{w1 * o.x, 0.25 * w1 * o.y};
     }},
    {39, 1.5, 0.3, 3, 0.7, -0.4, 0.5, false,
     [](const fractalsinfos& fi, const KVtables*, double p1, double p2, double p3, double x, double y, double z,
        double L, double) {
         const double w1 = 2 * p1 / cap(p3, 1e-5), w3 = p3 / 4, m = w1 * z;  // half of w1 at z = 0.5
         // z does not enter as a coordinate, which is 0 here, but as the shift; it also fades the
         // displacement in from z = 0 to 1.
         const vec2 o = drive2(fi, x, y, 0, z, p2, w3, 0.5 * L, 0.5);
         return Pair{x + m * o.x, y + m * o.y};
     }},
    {39, 1.5, 0.3, 3, 0.7, -0.4, 2.5, false,
     [](const fractalsinfos& fi, const KVtables*, double p1, double p2, double p3, double x, double y, double z,
        double L, double) {
         const double w1 = 2 * p1 / cap(p3, 1e-5), w3 = p3 / 4;  // z > 1: the whole of w1
         const vec2 o = drive2(fi, x, y, 0, z, p2, w3, 0.5 * L, 0.5);
         return Pair{x + w1 * o.x, y + w1 * o.y};
     }},
    {41, 1.5, 3, 5, 0.7, -0.4, 1.5, false,
     [](const fractalsinfos& fi, const KVtables*, double p1, double p2, double p3, double x, double y, double z,
        double L, double W) {
         // p3 = 5 gives w3 = 0.625, w2 = 1.875 and w1 = 0.375/0.625 = 0.6. Unlike component 39,
         // the strength w1·z keeps growing past z = 1, here to 0.9.
         const double w3 = cap(p3 / 8, 1e-5), w2 = p2 * w3, w1 = (p1 / 4) / w3, m = w1 * z;
         // The limit doubles with each unit of z: 1.875·2^1.5 is about 5.3, which the pixel scale
         // 3 cuts to 3.
         const double limit = std::min(w2 * std::exp2(z), L);
         const vec2 o = drive2(fi, x + W / 2, y, W / 2, z / 8, 0, w3, limit, 0.5);
         return Pair{x + m * o.x, y + m * o.y};
     }},
    {33, 3, 0.75, 2, 0.7, -0.4, 1.3, false,
     [](const fractalsinfos& fi, const KVtables* t, double p1, double p2, double p3, double x, double y, double z,
        double L, double) {
         const double w1 = p1 / 256, w2 = p2, w3 = p3, w4 = 0.4 * p3;
         double h = fPerlinNoise3D(t, w4 * x + 3.5 * z, (0.45 * y + 0.6 * x) * w4 + 3.3 * z, z) * w1;
         const double limit = 0.25 * L;
         // The low noise fades out once its frequency passes the pixel limit. At L = 3 the limit
         // is 0.75 and q = 1.25/1.0476, about 1.19, so h is 0; at L = 40 the limit is 10 and h
         // stays whole.
         if (w3 > limit) {
             const double q = (w3 - limit) / (w3 * 0.5238095238095238);
             h = q >= 1 ? 0 : h * (1 - q);
         }
         const vec2 o = drive2(fi, x, y, 0.67 * z, 0, 0.56, w3, limit, 0.4);
         const double xo = w2 * o.x + h;
         // The second output starts from the first one, not from y, so h reaches both.
         return Pair{xo, xo - 12 * o.y};
     }},
    {31, 1.5, 0.3, 3, 0.7, -0.4, 1.3, true,
     [](const fractalsinfos& fi, const KVtables*, double p1, double p2, double p3, double x, double y, double z,
        double L, double) {
         const double w1 = p1, w2 = p2 / 4, w3 = p3 / 4, w4 = 1 / p1;
         // p2 enters twice: it raises the gain, 0.075 + 0.35 = 0.425, and lowers the mix, 1 - 0.12
         // = 0.88.
         const vec3 o = drive_multi(fi, x, y, z, w3, L, w1, w2 + 0.35, 1 - 0.4 * p2, w4);
         return Pair{x + o.x, y + o.y};
     }},
    {28, 1.5, 0.3, 3, 0.7, -0.4, 1.3, true,
     [](const fractalsinfos& fi, const KVtables*, double p1, double p2, double p3, double x, double y, double z,
        double L, double) {
         const double w1 = p1 / cap(p3, 1e-5), w3 = p3 / 4, w4 = 1.2 / w1;
         // Here p2 affects only the mix, 0.7 for p2 = 0.3, and the scale 1.2/w1 = 2.4 undoes the
         // amplitude w1 = 0.5.
         const vec3 o = drive_multi(fi, x, y, z, w3, L, w1, 0.5, 1 - p2, w4);
         return Pair{x + o.x, y + o.y};
     }},
    {27, 1.5, 3, 5, 0.7, -0.4, 1.3, true,
     [](const fractalsinfos& fi, const KVtables*, double p1, double p2, double p3, double x, double y, double z,
        double L, double) {
         const double w3 = cap(p3 / 8, 1e-5), w2 = p2 * w3, w1 = p1 / w3;
         // p2 counts in multiples of the base frequency. The limit is 3·0.625 = 1.875, below all
         // three pixel scales tested.
         const vec2 o = drive_fbm(fi, x, y, z, w3, std::min(w2, L), w1, 0, 0.5);
         return Pair{x + o.x, y + o.y};
     }},
    {23, 1.5, 3, 2, 0.7, -0.4, 1.3, true,
     [](const fractalsinfos& fi, const KVtables*, double p1, double p2, double p3, double x, double y, double z,
        double L, double) {
         const double w1 = p1 / 250, w3 = p3 / 2, w4 = 0.4 + 0.11 * p1 / 4;
         // p2 goes in as the shift, and the gain depends on the amplitude parameter: 0.4 +
         // 0.11·1.5/4 = 0.44125.
         const vec2 o = drive_fbm(fi, x, y, z, w3, L, w1, p2, w4);
         return Pair{o.x, o.y};  // the field itself
     }},
    {16, 1.5, 3, 2, 0.7, -0.4, 1.3, true,
     [](const fractalsinfos& fi, const KVtables*, double p1, double p2, double p3, double x, double y, double z,
        double L, double) {
         // Dividing by the frequency makes the displacement smaller as the pattern gets finer; the
         // floor of 0.001 keeps it finite at p3 = 0.
         const double w3 = cap(p3, 0.001), w1 = (p1 / 256) / w3;
         const vec2 o = drive_fbm(fi, x, y, z, w3, L, w1, p2, 0.5);
         return Pair{x + o.x, y + o.y};
     }},
    {15, 1.5, 3, 2, 0.7, -0.4, 1.3, true,
     [](const fractalsinfos&, const KVtables* t, double p1, double p2, double p3, double x, double y, double z,
        double, double) {
         const double w1 = p1 / 256, w2 = (p2 + 2.0625) / 8;
         double o1 = 0, o2 = 0;
         // A single call without a driver, so the pixel scale has no influence. p3 shifts x only.
         record3(t, x * w2 + p3, z * w2, y * w2, &o1, &o2, nullptr, w1);  // z before y
         return Pair{x + o1, y + o2};
     }},
};

}  // namespace

TEST(F32Displacement, EachMemberHandsItsDriverThePartsArguments) {
    // The three pixel scales take the limits through both sides: 3 cuts most of them, 1e5 leaves
    // the parameters in charge.
    for (double L : {3.0, 40.0, 1e5}) {
        for (const Row& r : kRows) {
            SCOPED_TRACE(testing::Message() << "id " << r.id << " z " << r.z << " pixel scale " << L);
            SpatialNode n(kF32, r.id, L);
            // The rotation has to be non-zero, or a member that forgets to switch it off, or
            // switches it off wrongly, would give the same numbers.
            n.world->lanes[0].fractal.rotsin = 0.3;  // a turning lane
            n.world->lanes[0].fractal.rotcos = std::sqrt(1 - 0.09);
            n.world->lanes[0].masterInputs[3][0] = 0.625;
            n.set(r.p1, r.p2, r.p3);
            // The recorder replaces the bound basis, and the member's own arithmetic and driver
            // call stay in use.
            n.node->procSlot = r.vector ? reinterpret_cast<AnyProc>(record3) : reinterpret_cast<AnyProc>(record2);
            // Copied before the node runs, so the reference sees the lane as the member found it.
            const fractalsinfos lane = n.world->lanes[0].fractal;
            const Pair want = r.ref(lane, &n.world->tables, r.p1, r.p2, r.p3, r.x, r.y, r.z, L, 0.625);
            const Pair got = eval2(n, r.x, r.y, r.z);
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            // Holds for component 32 too, which has to put the rotation back after its block.
            EXPECT_EQ(n.world->lanes[0].fractal.rotsin, 0.3);
        }
    }
}

// Message 6 starts the option members in mode 0; F = p3/4 there and
// 1/(50·p3) in mode 1; message 10 rewrites p3 so F stays.
TEST(F32Displacement, OptionModeKeepsTheFrequencyAcrossModes) {
    for (short id : {short(28), short(30), short(31), short(32)}) {
        SCOPED_TRACE(id);
        SpatialNode n(kF32, id);
        // Mode 1 is set first so that the reset by the defaults message can be seen.
        n.node->optionMode = 1;
        SendHandlerMessage(n.node.get(), kMsgDefaults);
        EXPECT_EQ(n.node->optionMode, 0);
        EXPECT_EQ(n.node->optionKind, 2);
        n.set(1, 0.5, 2);  // F = 0.5
        n.node->optionMode = 1;
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        // F = 2/4 = 0.5 becomes the wavelength 1/(50·0.5) = 0.04. The way back gives 1/(50·0.04) =
        // 0.5 and p3 = 4·0.5 = 2.
        EXPECT_DOUBLE_EQ(n.node->params[2], 1.0 / (50 * 0.5));
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        n.node->optionMode = 0;
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        EXPECT_DOUBLE_EQ(n.node->params[2], 2.0);
        // A wavelength of 0.00002 or less is the frequency 1000.
        n.node->optionMode = 1;
        // 1/(50·0.00001) would be 2000; it is held at 1000, so p3 comes back as 4·1000 = 4000.
        n.set(1, 0.5, 0.00001);
        n.node->optionMode = 0;
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        EXPECT_DOUBLE_EQ(n.node->params[2], 4000.0);
    }
}

// Members that add a displacement return the point when it vanishes, while 23 and 32 return the
// field itself and so give 0.
TEST(F32Displacement, PassThroughAndZeroFieldCases) {
    struct Case {
        short id;
        double p1, x, y, z, o1, o2;
        const char* what;
    } cases[] = {
        {39, 1, 0.3, -0.7, 0, 0.3, -0.7, "z MultiFractal: z = 0 passes"},
        {39, 1, 0.3, -0.7, -2, 0.3, -0.7, "z MultiFractal: z < 0 passes"},
        {41, 2, 0.3, -0.7, 0, 0.3, -0.7, "z Multi Perlin: z = 0 passes"},
        {41, 2, 0.3, -0.7, -1, 0.3, -0.7, "z Multi Perlin: z < 0 passes"},
        {23, 0, 0.3, -0.7, 1.5, 0, 0, "Random Fractal Space, amplitude 0"},
        {32, 0, 0.3, -0.7, 1.5, 0, 0, "3D fractal Bubbles, amplitude 0"},
        {28, 1, E, 0, 0, E, E, "an empty x"},
        {33, 1, kNaN, 0, 0, E, E, "a NaN x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpatialNode n(kF32, c.id);
        // Only p1 is set; p2 and p3 keep the values the node was bound with.
        n.set(c.p1, n.node->params[1], n.node->params[2]);
        const Pair o = eval2(n, c.x, c.y, c.z);
        EXPECT_EQ(o.x, c.o1);
        EXPECT_EQ(o.y, c.o2);
    }
}

// The conversion reorders the parameters: old p3 becomes p2, half of old p2 becomes p3, and p1 is
// multiplied by that half. So (3, 5, 7) turns into (7.5, 7, 2.5).
TEST(F32Displacement, TurbulenceConvertsTreesOfVersionTwentyOrOlder) {
    for (int16_t version : {int16_t(20), int16_t(21)}) {
        SpatialNode n(kF32, 16);
        n.world->version = version;
        double* p = n.node->params;
        p[0] = 3;
        p[1] = 5;
        p[2] = 7;
        for (auto& key : n.node->keyParams) {
            key[0] = 1;
            key[1] = 0.0001;
            key[2] = 9;
        }
        SendHandlerMessage(n.node.get(), kMsgConvert);
        if (version == 21) {
            EXPECT_EQ(p[0], 3.0);
            // The last key is looked at, which also shows that a newer tree keeps its keys.
            EXPECT_EQ(n.node->keyParams[15][1], 0.0001);
            continue;
        }
        EXPECT_EQ(p[0], 3 * 2.5);
        EXPECT_EQ(p[1], 7.0);
        EXPECT_EQ(p[2], 2.5);
        for (const auto& key : n.node->keyParams) {
            // In a key, 2 is added to the first value before the product. The factor k2/2 =
            // 0.00005 is raised to 0.001 here, but the third value stores it without the floor.
            EXPECT_EQ(key[0], (1 + 2) * 0.001);  // k2/2 below the floor
            EXPECT_EQ(key[1], 9.0);
            EXPECT_EQ(key[2], 0.00005);
        }
    }
}

// " 3D fractal Bubbles" turns off its lane's octave rotation only for its
// own block: a later node on the lane renders as if it had not run.
TEST(F32Displacement, BubblesLeaveTheLaneRotationAsTheyFoundIt) {
    SpatialNode cliff(kF32, 30);
    SpatialNode bubbles(kF32, 32);
    // Both nodes read one world's lanes: the bubbles node's.
    cliff.node->world = bubbles.world.get();
    // World and tree both have to be redirected, so that the two nodes share lane 3 and a change
    // left by one would reach the other.
    cliff.node->tree = bubbles.world.get();
    const Pair alone = eval2(cliff, 0.3, 0.4, 1.1, 3);
    const Pair b1 = eval2(bubbles, 0.3, 0.4, 1.1, 3);
    const Pair after = eval2(cliff, 0.3, 0.4, 1.1, 3);
    const Pair b2 = eval2(bubbles, 0.3, 0.4, 1.1, 3);
    EXPECT_EQ(alone.x, after.x);
    EXPECT_EQ(alone.y, after.y);
    EXPECT_EQ(b1.x, b2.x);
    EXPECT_EQ(b1.y, b2.y);
    // Guards the test itself: with a rotation of 0 the comparisons above would hold even if the
    // bubbles never restored it.
    EXPECT_NE(bubbles.world->lanes[3].fractal.rotsin, 0.0);
    // The same block on another band's lane gives the same values.
    const Pair other = eval2(bubbles, 0.3, 0.4, 1.1, 7);
    EXPECT_EQ(other.x, b1.x);
    EXPECT_EQ(other.y, b1.y);
}

// A cliff evaluated before the bubbles on each lane, and a son of both: were
// the bubbles to leave the rotation off, the cliff's later blocks on a lane
// would differ from its first, and the picture with the band count and run.
TEST(F32Render, BubblesGiveOnePictureAtOneAndEightBandsAndRunAfterRun) {
    // The band count outlives the test, so it is saved here and put back at the end.
    const int bands = KV_RenderBands();
    TestWorld w;
    evalfix::init_world(w.get());
    // The seed comes before the tables are filled, so the picture rests on the same random values
    // in each run.
    KV_srandom(7778);
    arb_init_Tables(w.get());
    prepare_octave_lanes(w.get(), 64);
    gfunc* cliff = bound_component(w.get(), kF32, 30, 0, {}, {6, 7, 8});
    cliff->params[0] = 2.0;
    gfunc* bubbles = bound_component(w.get(), kF32, 32, 0, {}, {6, 7, 8});
    // Component 22 multiplies x and y by z, so the cliff supplies both factors and the bubbles the
    // third input, and a change in either shows in the picture.
    bound_component(w.get(), kF32, 22, 1, {cliff, cliff, bubbles}, {1, 2, 1});
    expect_one_picture_at_one_and_eight_bands(w.get());
    KV_SetRenderBands(bands);
}

// ---------------------------------------------------------------------------
// The bases.

TEST(DisplacementBases, StartValuesOfOctaveMinusOne) {
    // The node serves only as a source of a world with filled tables and a lane.
    SpatialNode n(kF32, 0);
    fractalsinfos& fi = n.world->lanes[0].fractal;
    struct Case {
        FPProcV2 proc;
        double x, y;
        const char* name;
    } cases[] = {
        {fp3dBubbles, 0.08, 0.08, "bubbles"},       {fpCliffChaos, 0.15, 0.15, "cliffs"},
        {fpZMFdisplace, 0, 0, "z multifractal"},    {fpSierradisplace, 0.08, 0.08, "rocky"},
        {fpBridgeddisplace, 0.08, 0.08, "ridged"},  {fpSilexdisplace, 0.08, 0.08, "silex"},
        {fpZmultiperlin, 0, 0, "z multi Perlin"},   {fpoceanwaveletsfoam, 0, 0, "ocean"},
    };
    for (const Case& c : cases) {
        // 9 is not an expected value of any basis, so one that leaves the output unwritten fails.
        vec2 out{9, 9};
        double s = 0;
        c.proc(&fi, 0.3, 0.4, 0.5, 0.5, &s, 1.0, -1, &out);
        EXPECT_EQ(out.x, c.x) << c.name;
        EXPECT_EQ(out.y, c.y) << c.name;
    }
}

TEST(DisplacementBases, BubblesAtAPointWithoutACellCountAsAtACorner) {
    SpatialNode n(kF32, 0);
    fractalsinfos& fi = n.world->lanes[0].fractal;
    // None of these can be turned into a 32-bit cell number: NaN has no value, and even -3e10 is
    // out of range.
    for (double x : {kNaN, 1e250, -3e10}) {
        vec2 out{9, 9};
        double s = 9;
        fp3dBubbles(&fi, x, 0.5, 0.5, 0.25, &s, 1.0, 0, &out);
        // With param 0.25 this is -0.0625 + 0.3 = 0.2375. s starts at 9 to show that it is really
        // written.
        EXPECT_EQ(out.x, -(0.25 * 0.25) + 0.3) << x;  // F1 = 0: g = −param²
        EXPECT_EQ(out.y, 1.0) << x;                   // h = 1
        EXPECT_EQ(s, 0.0) << x;
    }
}

TEST(DisplacementBases, CliffAmplitudeFallsByOctave) {
    SpatialNode n(kF32, 0);
    fractalsinfos& fi = n.world->lanes[0].fractal;
    // A smooth step centred on 0 that reaches -1 and 1 at c = -0.5 and 0.5 and stays there beyond.
    // For c = 0.25, t is 0.75, s is 0.84375 and the result 0.6875.
    const auto steep = [](double c) {
        const double t = c + 0.5;
        const double s = t < 0 ? 0 : t > 1 ? 1 : (3 - 2 * t) * t * t;
        return 2 * s - 1;
    };
    // The octaves sit at the steps of the amplitude: 4 up to octave 3, 3 from 4 to 6, and 2 from 7
    // on.
    struct Case {
        short octave;
        double A;
    } cases[] = {{0, 4}, {3, 4}, {4, 3}, {6, 3}, {7, 2}, {15, 2}};
    for (const Case& c : cases) {
        vec2 out{0, 0};
        double s = 1;
        fpCliffChaos(&fi, 0.3, 0.45, 0.6, 0.5, &s, 1.0, c.octave, &out);
        double u = 0, v = 0;
        // Same point and same tables as the basis, so the amplitude is the only thing the row has
        // to get right and the results can be compared exactly.
        fPerlinNoise3DVector3D(&n.world->tables, 0.3, 0.45, 0.6, &u, &v, nullptr, c.A);
        EXPECT_EQ(out.x, steep(u)) << "octave " << c.octave;
        EXPECT_EQ(out.y, steep(v)) << "octave " << c.octave;
    }
}
