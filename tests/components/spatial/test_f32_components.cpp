// The f32 components (x, y, z in; x', y' out): binding, the arithmetic, the
// z maps, the projections and the holder.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/family_tables.h"
#include "components/planar/planar_names.h"
#include "components/spatial/f32_components.h"
#include "engine/evaluation/compiled_trees.h"
#include "engine/eval_fixture.h"
#include "noise/facet_spaces.h"
#include "spatial_fixture.h"

namespace {

// Marks an empty sample, both as an input x and as an expected output.
constexpr double E = gINFINITY;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Both outputs of the first sample at (x, y, z).
struct Pair {
    double x, y;
};
// Reads sample 0 of lane 0 once at() has run the node. The values are copied out, so a test can
// call this twice on one node and compare the two results.
Pair eval2(SpatialNode& n, double x, double y, double z) {
    n.at(x, y, z);
    return {n.node->lanes[0].outputs[0][0], n.node->lanes[0].outputs[1][0]};
}

}  // namespace

TEST(F32Family, UnknownIdsBindScaleAndOffsetAndKeepTheirId) {
    // Id 0 is the scale and offset component itself; the other three must bind to the same
    // function, and the negative one shows that an id below the table is handled too.
    expect_unknown_ids_bind_as(kF32, {0, 44, 126, -3}, " z Scale & Offset", 10, 8, f32_zscaleoffset);
    // The names in a row are plain text and do not depend on the function a node is bound to. They
    // are compared as strings, and the bound function is compared by address on a real node.
    const ComponentRow& inversion = family_row(kF32Family, 7);
    EXPECT_STREQ(inversion.evalName, "f32_complexinversion");
    EXPECT_STREQ(inversion.handlerName, "f32_complexinvert_handler");
    EXPECT_EQ(SpatialNode(kF32, 7).node->eval, f32_complexinversion);
    // The holder is recognised by three separate things: the lock mask, the holder mark and the
    // recursion kernel. Each is checked, since a node with only some of them would be treated as a
    // holder in one place and not in another.
    SpatialNode holder(kF32, kHolderId);
    EXPECT_EQ(holder.node->lockMask, 2);
    EXPECT_TRUE(has_holder_mark(holder.node.get()));
    EXPECT_EQ(holder.node->eval, f32_recurtree);
    // The city component has its own kernels and names.
    const ComponentRow& city = family_row(kF32Family, 42);
    // The stub flag must be clear, otherwise the row would count as one without a kernel of its
    // own.
    EXPECT_EQ(city.flags & kRowStubEval, 0);
    EXPECT_STREQ(city.evalName, "f32_CityNoises");
    EXPECT_STREQ(city.handlerName, "f32_CityNoises_handler");
}

// One row per (component, parameters, point): the formulas, their guarded
// cases and the empty-x exceptions.
TEST(F32Components, FormulasAndEdgeCases) {
    // p1 to p3 are the parameters, (x, y, z) the point, o1 and o2 the expected outputs; -1 also
    // fills parameters a formula does not use. The first row is 1·2^1 + 1·1 = 3 and 1·2^1 + 2·1 =
    // 4. In the wipe rows the scale moves from k to 1 across a band of width |p2|: at z = 0.25 it
    // is 0.625 + 0.75·0.375 = 0.90625, which times x/p3 = 2 gives 1.8125.
    struct Case {
        short id;
        double p1, p2, p3, x, y, z, o1, o2;
        const char* what;
    } cases[] = {
        {0, 1, 2, 2, 1, 1, 1, 3, 4, "scale 2^z, offsets p1·z, p2·z"},
        {0, 0, 0, 0.5, 4, 8, 2, 1, 2, "p3 < 1: 1/((1/p3)^z)"},
        {0, 0, 0, 1, E, 1, 1, E, E, "empty x"},
        {1, 1, 2, 4, 2, 3, 1, 6, 12, "weighted multiply, w1 = p3/4"},
        {22, -1, -1, -1, 2, 3, 4, 8, 12, "x·z, y·z"},
        {22, -1, -1, -1, 1e200, 1, 1e200, E, 1e200, "an overflowed product is empty"},
        {35, -1, -1, -1, 6, 3, 2, 3, 1.5, "x/z, y/z"},
        {35, -1, -1, -1, 6, 3, 0, E, E, "z = 0 empties both"},
        {2, -1, -1, -1, 1, 5, 3, 5, 1, "max and min of the three"},
        {24, -1, -1, -1, 1, 9, 3, 1, 3, "min(x, z), min(y, z)"},
        {24, -1, -1, -1, E, 2, 7, 7, 7, "empty x: z in both"},
        {24, -1, -1, -1, kNaN, 2, 7, 7, 7, "NaN x: z in both"},
        {24, -1, -1, -1, E, kNaN, 7, E, E, "a NaN y still empties"},
        {21, 1, 2, 3, 0, 10, 1, 4, 12, "max(x + p1, z + p3), max(y + p2, z + p3)"},
        {7, 1.999, -0.125, -1, 1, 1, 0, 0.5, -0.5, "inversion, w1 = w2 = 1"},
        {7, 1.999, -0.125, -1, 0, 0, 0, 0, 0, "d = 0 gives (0, 0)"},
        {11, 1, 2, 3, 1, 1, 1, 4, 7, "x + p3·p1·(2z − 1)"},
        {43, 1, -1, -1, 3, 5, 4, 4, 5, "√(x² + z²) − p1, y"},
        {25, 8, 2, 3, 3, 4, 5, 10, 0, "gated: d < p1"},
        {25, 8, 2, 3, 6, 8, 5, 0, 15, "gated: d ≥ p1"},
        {25, 8, 2, 3, E, 1, 5, 0, 15, "gated: an empty x lies beyond the threshold"},
        {25, 8, 2, 3, 1, 1, kNaN, E, E, "gated: a NaN z empties"},
        {18, 1, 0.25, 0, 0.3, 0.4, 0, 0.3, 0.4, "ripples pass for z = 0"},
        {18, 1, 0.25, 0, 0.3, 0.4, -1, 0.3, 0.4, "ripples pass for z < 0"},
        {17, 1, 0.25, 0, 0.3, 0.4, -2, 0.3, 0.4, "random waves pass for z ≤ 0"},
        {20, 2, 0.5, 2, 4, 6, -0.1, E, E, "wipe: t < 0 is wiped"},
        {20, 2, 0.5, 2, 4, 6, 0, 1.25, 1.875, "wipe: scale k = 0.625 at the threshold"},
        {20, 2, 0.5, 2, 4, 6, 0.25, 1.8125, 2.71875, "wipe: half-way through the band"},
        {20, 2, 0.5, 2, 4, 6, 0.5, 2, 3, "wipe: 1 at the band's far edge"},
        {20, 2, 0.5, 0, 1, 2, 1, 1e5, 2e5, "wipe: p3 = 0 divides by 1e−5"},
        {20, 2, -0.5, 2, 4, 6, 0.25, 2.5, 3.75, "wipe: p2 < 0 starts at scale k = 2"},
        {12, 1, -1, -1, 1, 2, 0.005, 200, 400, "clipped: d < 0.01 gives 200"},
        {12, 1, -1, -1, 1, 2, 0.5, 4, 8, "clipped: 2/d"},
        {8, -2, -1, -1, 1, 2, 9, 1, 2, "sym: d = 14"},
        {8, -1, -1, -1, 1, 2, 3, 3.5, 7, "sym: d = 4"},
        {8, -1, -1, -1, 11, 0, 4, 14, 0, "sym: d = −4 mirrored to 11"},
        {13, 0, 0, -1, 1, 2, 3, 1, 2, "parallel projection at angle 0"},
        {13, kPi / 2, kPi / 2, -1, 1, 2, 3, -3, 1, "parallel projection turned by π/2 twice"},
        {37, 0.5, 1, 2, -1, -2, 1, -1, -2, "twirl at its centre: the point passes"},
        {38, 1, 0, 0, 0, 1, 0, 0, 0, "disk tile: the upper pole"},
        {38, 1, 0, 0, 0, -1, 0, 0, 0, "disk tile: the lower pole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new node for each row keeps parameters and outputs of one component from reaching the
        // next.
        SpatialNode n(kF32, c.id);
        n.set(c.p1, c.p2, c.p3);
        // In the gated rows, for example, (3, 4) has d = 5 < 8, so z·p2 = 10 goes to x' and y' is
        // 0, while (6, 8) has d = 10, so x' is 0 and z·p3 = 15 goes to y'.
        const Pair o = eval2(n, c.x, c.y, c.z);
        // The tolerance is absolute up to an expected size of 1 and relative above it, so 2e5 is
        // allowed an error of 2e-7 and an expected 0 still only 1e-12.
        EXPECT_NEAR(o.x, c.o1, 1e-12 * std::max(1.0, std::fabs(c.o1)));
        EXPECT_NEAR(o.y, c.o2, 1e-12 * std::max(1.0, std::fabs(c.o2)));
    }
}

// The kept range is 1/16 to 4 with both ends included. The two sides differ: too large a value is
// clamped to 4, but one that is too small, negative or NaN goes back to 1, not to 1/16.
TEST(F32Components, ScaleAndOffsetBringsP3IntoRangeOnMessagesSevenAndEight) {
    struct Case {
        double p3, kept;
    } cases[] = {{0.05, 1}, {5, 4}, {0.0625, 0.0625}, {4, 4}, {3.5, 3.5}, {-2, 1}, {kNaN, 1}};
    for (short message : {kMsgCompile, kMsgPrepare})
        for (const Case& c : cases) {
            SpatialNode n(kF32, 0);
            // p3 is written straight into the node, so the message sent next is what corrects it.
            // The node is new each time because the handler overwrites the value under test.
            n.node->params[2] = c.p3;
            SendHandlerMessage(n.node.get(), message);
            EXPECT_EQ(n.node->params[2], c.kept) << c.p3 << " on message " << message;
        }
}

// A block z (one value, packing flag 0) and the same z in every sample give
// the same results: bit for bit where both forms use the library, within the
// table sine's error for " z Rotate".
TEST(F32Components, BlockZAgreesWithPerSampleZ) {
    // A tolerance of 0 selects the exact comparison below; any other value is the absolute error
    // allowed.
    struct Case {
        short id;
        double p1, p2, p3, tolerance;
    } cases[] = {
        {0, 3, -2, 1, 0}, {0, 3, -2, 0.3, 0}, {0, 3, -2, 2.5, 0}, {26, 2.5, 0.7, 3, 0}, {4, 2.5, 1, -1, 1e-6},
    };
    for (const Case& c : cases)
        for (double z : {0.0, 0.37, -1.5, 2.0}) {
            SCOPED_TRACE(testing::Message() << "id " << c.id << " p3 " << c.p3 << " z " << z);
            SpatialNode n(kF32, c.id);
            n.set(c.p1, c.p2, c.p3);
            // Only the input mode changes between the two evaluations of the same node, so a
            // difference can come only from the way z is read.
            n.node->inputModes[2] = kInputUniform;
            const Pair block = eval2(n, 1.25, -0.75, z);
            n.node->inputModes[2] = kInputVarying;
            const Pair each = eval2(n, 1.25, -0.75, z);
            if (c.tolerance == 0) {
                EXPECT_EQ(block.x, each.x);
                EXPECT_EQ(block.y, each.y);
            } else {
                EXPECT_NEAR(block.x, each.x, c.tolerance);
                EXPECT_NEAR(block.y, each.y, c.tolerance);
            }
        }
}

TEST(F32Components, BlockZReadsTheFirstSampleOnly) {
    SpatialNode n(kF32, 0);
    // With p3 = 2 and no offsets the result is x·2^z, so each sample shows directly which z it
    // used.
    n.set(0, 0, 2);
    n.node->inputModes[2] = kInputUniform;
    for (auto& c : n.in[0]) std::fill(std::begin(c), std::end(c), 1.0);
    for (auto& c : n.in[1]) std::fill(std::begin(c), std::end(c), 1.0);
    for (auto& c : n.in[2]) std::fill(std::begin(c), std::end(c), 3.0);
    // Sample 0 gets a z that differs from the rest of the block. Sample 5 then gives 2^1 = 2 if
    // the block value is used and 2^3 = 8 if its own z is read.
    n.in[2][0][0] = 1.0;
    // The kernel is called directly because the inputs were filled by hand for the whole block.
    n.node->eval(n.node.get(), 0);
    EXPECT_EQ(n.node->lanes[0].outputs[0][5], 2.0);  // 2^1 from sample 0's z
}

TEST(F32Components, PerspectivesLeaveTheirFactorInOutputThree) {
    // k is the factor that multiplies x and y. For component 8 it is 14/d, so d = 4 gives 3.5 and
    // the mirrored d = 11 gives 14/11; for component 12 it is 2/d with the clipped value 200.
    struct Case {
        short id;
        double p1, x, z, k;
    } cases[] = {
        {8, -1, 1, 3, 3.5}, {8, -1, 1, 4, 14.0 / 11.0}, {12, 1, 1, 0.005, 200}, {12, 1, 1, 0.5, 4},
        {8, -1, E, 3, E},   // an empty x empties output 3 too
        {12, 1, kNaN, 0.5, E},
    };
    for (const Case& c : cases) {
        SpatialNode n(kF32, c.id);
        n.set(c.p1, -1, -1);
        // The last argument is the zero-based output index, so 2 asks for output 3.
        EXPECT_DOUBLE_EQ(n.at(c.x, 2, c.z, 2), c.k) << c.id << " at z " << c.z;
    }
}

TEST(F32Components, SphericalProjectionVariantsAndTheOrigin) {
    // r is the distance of the points (±1, 2, 1) from the origin, √(1 + 4 + 1). The row with x = 0
    // has its own distance, √5.
    const double w1 = 1.0, r = std::sqrt(6.0);
    // The flag selects the variant. Variant 2 adds 2.5e-5 to x before dividing, and variant 3
    // divides by 0.0078125 when x is 0; the expected angles include both, and at 1e-12 the
    // comparison notices if either is dropped.
    struct Case {
        int flag;
        double x, y, z, o1, o2;
    } cases[] = {
        {0, 1, 2, 1, 3 * kPi / 4, std::asin(2 / r) * w1},
        {0, -1, 2, 1, kPi / 2 - (std::atan(1.0) + kPi), std::asin(2 / r) * w1},
        {0, 0, 2, 1, 0, std::asin(2 / std::sqrt(5.0)) * w1},
        {1, -1, 2, 1, 7 * kPi / 4, std::asin(2 / r) * w1},
        {2, 1, 2, 1, std::atan(1 / (1 + 2.5e-5)) + 1.5 * kPi, 1},
        {2, -1, 2, 1, std::atan(1 / (-1 + 2.5e-5)) + kPi / 2, 1},
        {3, -1, 2, 1, 7 * kPi / 4, 1},
        {3, 0, 2, 1, std::atan(1 / 0.0078125) + 1.5 * kPi, 1},
        // At the origin the undefined angles are 0 and the point passes on.
        {0, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 1.5 * kPi, 0},
        {2, 0, 0, 0, 1.5 * kPi, 0},
        // A flag outside 0..3 writes the empty sample, never stale values.
        {4, 1, 2, 1, E, E},
        {255, 1, 2, 1, E, E},
    };
    for (const Case& c : cases) {
        SpatialNode n(kF32, 14);
        n.set(1, 0.5, -1);
        // The flag is a byte, so 255 is the largest value a node can hold and 4 the first one past
        // the valid range.
        n.node->componentFlag = static_cast<uint8_t>(c.flag);
        const Pair o = eval2(n, c.x, c.y, c.z);
        EXPECT_NEAR(o.x, c.o1, 1e-12) << "variant " << c.flag << " at " << c.x << ", " << c.y << ", " << c.z;
        EXPECT_NEAR(o.y, c.o2, 1e-12) << "variant " << c.flag << " at " << c.x << ", " << c.y << ", " << c.z;
    }
}

// Message 9 converts trees of the named version or older, and only those.
TEST(F32Components, OldTreesAreConvertedOnMessageNine) {
    // param is the one parameter the conversion may change and to its new value. The versions sit
    // on both sides of each limit: 15 and 16 for component 14, 10 and 11 for component 4.
    struct Case {
        short id;
        int16_t version;
        int param;
        double to;
        bool converted;
    } cases[] = {
        {14, 15, 1, 1.0, true}, {14, 3, 1, 1.0, true}, {14, 16, 1, 1.0, false},
        {4, 10, 2, 0.0, true},  {4, 11, 2, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " version " << c.version);
        SpatialNode n(kF32, c.id);
        n.world->version = c.version;
        // 0.375 and 0.625 differ from each other and from both converted values, 1 and 0, so a
        // slot that was skipped or wrongly overwritten is recognised.
        for (double& p : n.node->params) p = 0.375;
        for (auto& key : n.node->keyParams)
            for (double& v : key) v = 0.625;
        SendHandlerMessage(n.node.get(), kMsgConvert);
        // Checks every parameter of the node and of all its keys, because a conversion that missed
        // the keys would make an animated tree jump away from its still picture.
        for (int k = 0; k < kParams; ++k) {
            const bool hit = c.converted && k == c.param;
            EXPECT_EQ(n.node->params[k], hit ? c.to : 0.375) << k;
            for (const auto& key : n.node->keyParams) EXPECT_EQ(key[k], hit ? c.to : 0.625) << k;
        }
    }
}

TEST(F32Components, FacetSpaceKeepsItsFrequencyAtLeast125e8) {
    SpatialNode n(kF32, 19);
    // p3 = 0 would give the frequency 0 and a division by zero in the output scale; the floor of
    // 1.25e-6 takes its place.
    n.set(1, 3, 0);
    const Pair o = eval2(n, 1e5, 2e5, 0);
    const double w3 = 1.25e-6, w1 = 2 * kPi / w3;
    double ox = 0, oy = 0;
    // The reference uses the node's own tables, since the jitter depends on them. The floor maps
    // the point to 1e5·1.25e-6 = 0.125 and 2e5·1.25e-6 = 0.25, and p2 = 3 is handed on as the last
    // argument.
    Jitter_FacetSpace(&n.world->tables, 1e5 * w3, 2e5 * w3, &ox, &oy, 3);
    EXPECT_EQ(o.x, w1 * ox);
    EXPECT_EQ(o.y, w1 * oy);
}

TEST(F32Components, DiskTileGivesZeroBetweenTheDisks) {
    SpatialNode n(kF32, 38);
    n.set(0.01, 0, 0);  // small disks: most directions lie in none
    const Pair o = eval2(n, 1, 0.5, 0.3);
    EXPECT_EQ(o.x, 0.0);
    EXPECT_EQ(o.y, 0.0);
    // Near a pole the direction lands on the pole disk, scaled by π/√R.
    n.set(1, 0, 0);
    // y is the polar axis, so near the upper pole the outputs follow x/len and z/len. With len =
    // √1.05 and π/√R about 5.975, the point (0.1, 1, 0.2) gives about 0.583 and 1.166.
    const double R = 0.27646015351590175;
    const double len = std::sqrt(0.01 + 1 + 0.04);
    const Pair p = eval2(n, 0.1, 1, 0.2);
    EXPECT_NEAR(p.x, 0.1 / len * kPi / std::sqrt(R), 1e-12);
    EXPECT_NEAR(p.y, 0.2 / len * kPi / std::sqrt(R), 1e-12);
    // Huge and tiny points keep their direction (no overflow to a pole).
    for (double scale : {1e200, 1e-200}) {
        // The square of 1e200 overflows and that of 1e-200 becomes 0, so a length taken from plain
        // squares would lose the direction. The result must match the unscaled point.
        const Pair q = eval2(n, 0.1 * scale, scale, 0.2 * scale);
        EXPECT_NEAR(q.x, p.x, 1e-12) << scale;
        EXPECT_NEAR(q.y, p.y, 1e-12) << scale;
    }
}

// ---------------------------------------------------------------------------
// The holder, with an inner tree built in memory that reads the holder's
// inputs: output 1 = x + 1, output 2 = 2·y.

namespace {

// Runs of the inner tree, counted per lane. Whoever evaluates a holder has to zero them first, or
// earlier runs are included.
int gPasses[kLanes];
// Loop counter seen on each run. 40 slots hold the longest run, 33 passes, without wrapping.
int16_t gCounters[kLanes][40];

// Stands in for a compiled component and runs once per block, so the pass count rises by one
// however many samples there are.
void inner_step(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    gCounters[lane][gPasses[lane]++ % 40] = n->tree->loopCounters[lane];
    for (int k = 0; k < kBlock; ++k) {
        const double x = s.inputs[0][k];
        // From 90 upwards output 1 is empty while output 2 stays valid, which lets a test reach
        // the case of an empty x beside a usable y.
        s.outputs[0][k] = x >= 90.0 ? gINFINITY : x + 1.0;
        s.outputs[1][k] = 2.0 * s.inputs[1][k];
    }
}

std::unique_ptr<smalltree> stepping_tree() {
    auto t = std::make_unique<smalltree>();
    gfunc* in = evalfix::add(t.get(), kF32, 1, 0, inner_step, 8);
    for (int i = 0; i < 3; ++i) in->selectors[i] = kSelectorFirstHolderInput + i;
    // The step reads the loop counter through this pointer. The tree lives on the heap, so its
    // address stays the same when the unique_ptr is returned.
    in->tree = t.get();
    return t;
}

// inner is declared before h, so it is built first and destroyed last, and the raw pointer in the
// holder's node never outlives the tree.
struct Holder {
    std::unique_ptr<smalltree> inner = stepping_tree();
    SpatialNode h{kF32, kHolderId};
    Holder(double blend, double recursion) {
        h.node->innerTree = inner.get();
        h.node->params[0] = blend;
        h.node->params[1] = recursion;
        // The message comes after the tree and the parameters are in place, since compiling clamps
        // Blend and Recursion and marks the inner tree.
        SendHandlerMessage(h.node.get(), kMsgCompile);
        for (int& p : gPasses) p = 0;
    }
};

}  // namespace

// With Blend 1 and Recursion 2 the point goes (3, 5), (4, 10), (5, 20), (6, 40). Blend 0.5 gives 3
// + 0.5·(4 - 3) = 3.5 and 4 + 0.5·(8 - 4) = 6; with x = 95 the inner x is empty and y' is 8, not
// the blended 6.
TEST(F32Holder, FeedsItsResultBackForRecursionPlusOnePasses) {
    struct Case {
        double blend, recursion, x, y, o1, o2;
        int passes;
        const char* what;
    } cases[] = {
        {1, 0, 3, 5, 4, 10, 1, "Recursion 0 runs once"},
        {1, 2, 3, 5, 6, 40, 3, "three passes, each on the previous result"},
        {0, 2, 3, 5, 3, 5, 3, "Blend 0 keeps the inputs"},
        {0.5, 0, 3, 4, 3.5, 6, 1, "half-way towards the inner result"},
        {0.5, 0, 95, 4, E, 8, 1, "an empty inner x: x' empty, y' the inner y unblended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Holder hd(c.blend, c.recursion);
        EXPECT_EQ(hd.h.node->inputKind, 14);
        EXPECT_EQ(hd.inner->holderFeedFlag, 1);
        const Pair o = eval2(hd.h, c.x, c.y, 0.5);
        EXPECT_EQ(o.x, c.o1);
        EXPECT_EQ(o.y, c.o2);
        EXPECT_EQ(gPasses[0], c.passes);
        // The counter starts at 0 in the first pass and goes up by one, so the inner tree can tell
        // its passes apart.
        for (int16_t r = 0; r < c.passes; ++r) EXPECT_EQ(gCounters[0][r], r);
    }
}

TEST(F32Holder, BlendAndRecursionAreClampedOnCompileAndAtUse) {
    struct Case {
        double p1, p2, s1, s2;
    } cases[] = {{-1, -4, 0, 0}, {40, 40, 32, 32}, {kNaN, kNaN, 0, 0}, {0.25, 7.5, 0.25, 7.5}};
    for (const Case& c : cases) {
        Holder hd(c.p1, c.p2);
        EXPECT_EQ(hd.h.node->params[0], c.s1) << c.p1;
        EXPECT_EQ(hd.h.node->params[1], c.s2) << c.p2;
    }
    // Typed after message 7 (message 8 only): Blend at most 32, NaN 0;
    // Recursion at most 32, NaN and negatives one pass.
    Holder hd(1, 0);
    // Writing the parameters without a new message leaves the limits at evaluation as the only
    // guard against an almost endless loop.
    hd.h.node->params[0] = 1e300;
    hd.h.node->params[1] = 1e300;
    // The start at -1e9 keeps x far below 90, where the inner tree turns empty, through all 33
    // passes.
    const Pair big = eval2(hd.h, -1e9, 1, 0);
    EXPECT_EQ(gPasses[0], 33);
    EXPECT_EQ(big.x, -1e9 + 33 * 32);  // each pass: x + 32·((x + 1) − x)
    // NaN counts as Blend 0, so x stays 2, and the negative Recursion still gives one pass.
    hd.h.node->params[0] = kNaN;
    hd.h.node->params[1] = -5;
    for (int& p : gPasses) p = 0;
    const Pair none = eval2(hd.h, 2, 1, 0);
    EXPECT_EQ(gPasses[0], 1);
    EXPECT_EQ(none.x, 2.0);
}

TEST(F32Holder, WithoutInnerTreePassesThePointThrough) {
    SpatialNode h(kF32, kHolderId);
    EXPECT_EQ(h.label(kMsgName), "");
    // A NaN z has no effect here, because without an inner tree only x and y are passed on.
    const Pair o = eval2(h, 2e250, -7, kNaN);
    EXPECT_EQ(o.x, 2e250);  // no empty test
    EXPECT_EQ(o.y, -7.0);
    // A NaN x is the exception to the plain copy and becomes empty.
    EXPECT_EQ(eval2(h, kNaN, 1, 1).x, E);
    double s1 = 0.25, s2 = 0.99, s3 = 0;
    // The second slider is scaled and cut to a whole number: 32·0.99 = 31.68 gives 31. The first
    // is stored as it is.
    SendHandlerMessage(h.node.get(), kMsgSetFromSliders, &s1, &s2, &s3);
    EXPECT_EQ(h.node->params[0], 0.25);
    EXPECT_EQ(h.node->params[1], 31.0);  // trunc(32b)
}
