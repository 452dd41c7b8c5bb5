// The f33 packed RGB compositing and memory components: colours read from
// packed links or plain values, one case table per operator, the memories
// outside and across the passes of a loop.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "components/planar/planar_names.h"
#include "noise/gradient_noise.h"
#include "spatial_fixture.h"

namespace {

// Marks an empty sample, both as a test input and as an expected output. It is an ordinary number
// to the arithmetic, so a channel holding it can pass through a sum at level 1 and still compare
// equal to E.
constexpr double E = gINFINITY;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One input: a packed colour (three channels, or four when a is given) or a
// plain value; absent is the empty plain value.
struct In {
    double r, g, b;
    bool packed;
    // NaN here means that there is no fourth channel: put_input tests it with isnan to choose
    // between the three- and four-channel flags. A four-channel link whose fourth value is itself
    // NaN therefore can't be expressed.
    double a = kNaN;  // a fourth channel: the link carries four
};
In rgb(double r, double g, double b) { return {r, g, b, true}; }
In rgba(double r, double g, double b, double a) { return {r, g, b, true, a}; }
In grey(double v) { return {v, v, v, false}; }
const In kEmpty = {E, E, E, false};

struct Rgb {
    double r, g, b;
};

// The father a packed link comes from (only its presence is read).
gfunc gColourFather;

// Sets input i of the node to the colour for every sample; a packed colour
// arrives from a father, as in a tree.
void put_input(SpatialNode& n, int i, const In& c) {
    // Written on every call, null included, so that a node reused with a plain value doesn't keep
    // the father of an earlier packed colour.
    n.node->fathers[i] = c.packed ? &gColourFather : nullptr;
    const double ch[4] = {c.r, c.g, c.b, c.a};
    // A plain value fills channel 0 and leaves zeros in the other three. grey(2.5) can thus give
    // (2.5, 2.5, 2.5) only if the node spreads channel 0 itself. A three-channel colour leaves NaN
    // in the fourth channel, so a node that read it would show it.
    for (int k = 0; k < 4; ++k) std::fill(std::begin(n.in[i][k]), std::end(n.in[i][k]), c.packed || k == 0 ? ch[k] : 0.0);
    packing_flag(n.node.get(), i) = c.packed ? (std::isnan(c.a) ? kInputPacked3 : kInputPacked4) : kInputVarying;
}

// Replaces all three inputs, evaluates one block and returns its first sample. Because the inputs
// are constant over the block, sample 0 stands for the rest, except where a node also depends on
// the pixel, as id 47 does; that test reads the lane's outputs directly.
Rgb run(SpatialNode& n, const In& a, const In& b, const In& c, short lane = 0) {
    put_input(n, 0, a);
    put_input(n, 1, b);
    put_input(n, 2, c);
    n.node->eval(n.node.get(), lane);
    const LaneSlot& s = n.node->lanes[lane];
    return {s.outputs[0][0], s.outputs[1][0], s.outputs[2][0]};
}

// The comparison allows a few units in the last place, and a NaN result fails against any expected
// value.
void expect_rgb(const Rgb& got, const Rgb& want) {
    EXPECT_DOUBLE_EQ(got.r, want.r);
    EXPECT_DOUBLE_EQ(got.g, want.g);
    EXPECT_DOUBLE_EQ(got.b, want.b);
}

struct Case {
    double p1, p2, p3;
    In a, b, c;
    Rgb out;
    const char* what;
};

void run_cases(short id, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new node for each case keeps parameters, links and running values from leaking into
        // the next one.
        SpatialNode n(kF33, id);
        n.set(c.p1, c.p2, c.p3);
        expect_rgb(run(n, c.a, c.b, c.c), c.out);
    }
}

}  // namespace

// In the fourth case input 1 is skipped as a whole although its later channels hold 2 and 3, so
// the result is the grey 1 alone. In the last case one NaN channel empties all three outputs, not
// just its own.
TEST(F33Packed, ColourReadingPackedScalarAndFourChannelLinks) {
    // " Packed RGB Add" at levels 1, 1, 1 shows what each input reads.
    run_cases(15, {
        {1, 1, 1, rgb(1, 2, 3), kEmpty, kEmpty, {1, 2, 3}, "a packed link: channel c is 8c doubles on"},
        {1, 1, 1, grey(2.5), kEmpty, kEmpty, {2.5, 2.5, 2.5}, "a plain value is the grey (v, v, v)"},
        {1, 1, 1, rgba(1, 2, 3, 7), kEmpty, kEmpty, {1, 2, 3}, "a four-channel link loses its fourth"},
        {1, 1, 1, rgb(E, 2, 3), grey(1), kEmpty, {1, 1, 1}, "only channel 0 tests empty"},
        {1, 1, 1, rgb(1, E, 3), kEmpty, kEmpty, {1, E, 3}, "a later channel at 1e250 enters the sum"},
        {1, 1, 1, rgb(1, kNaN, 3), grey(1), kEmpty, {E, E, E}, "a NaN channel never reaches a pixel"},
    });
}

// The last case worked through: red is 2·1 + 0.5·4 + 0 = 4, green is 2·2 + 2 + 1 = 7 and blue is
// 2·3 + 2 + 0 = 8. An absent input adds nothing, and the sum is E only when no input is present.
TEST(F33Packed, AddSumsThePresentInputsByTheirLevels) {
    run_cases(15, {
        {1, 1, 1, kEmpty, kEmpty, kEmpty, {E, E, E}, "all empty: empty"},
        {1, 1, 0.5, kEmpty, kEmpty, rgb(2, 4, 6), {1, 2, 3}, "only input 3: p3 × input 3"},
        {2, 0.5, 1, rgb(1, 2, 3), grey(4), rgb(0, 1, 0), {4, 7, 8}, "p1·a + p2·b + p3·c"},
    });
}

// Crosses the eight packed/plain patterns with the eight present/empty patterns, 64 runs in all,
// and checks each against a direct loop over the inputs.
TEST(F33Packed, AddsEightBodiesAllEqualThePlainRule) {
    const double vals[3][3] = {{0.1, 2.3, -4.5}, {1.7, 3.3e-3, 6.25}, {-0.7, 5.5, 1e-9}};
    const double levels[3] = {0.3, 1.7, 0.9};
    for (int mask = 0; mask < 8; ++mask)
        for (int present = 0; present < 8; ++present) {
            SpatialNode n(kF33, 15);
            n.set(levels[0], levels[1], levels[2]);
            In in[3];
            for (int i = 0; i < 3; ++i) {
                // Bit i of mask makes input i packed, while bit i of present, tested below, keeps
                // it from being empty. With mask 5, inputs 1 and 3 are packed and input 2 is
                // plain.
                const bool packed = mask & (1 << i);
                in[i] = packed ? rgb(vals[i][0], vals[i][1], vals[i][2]) : grey(vals[i][0]);
                // Only channel 0 becomes empty. The later channels of a packed input keep real
                // values, so adding them by mistake would change the result.
                if (!(present & (1 << i))) in[i].r = E;
            }
            const Rgb got = run(n, in[0], in[1], in[2]);
            double want[3];
            for (int c = 0; c < 3; ++c) {
                // The terms are added in input order, starting from zero. Rounding depends on that
                // order, and the comparison below is bit for bit, so reordering this loop could
                // break the test.
                double s = 0.0;
                for (int i = 0; i < 3; ++i) {
                    if (!(present & (1 << i))) continue;
                    const double v = (mask & (1 << i)) ? vals[i][c] : vals[i][0];
                    s += levels[i] * v;
                }
                want[c] = present ? s : E;
            }
            // Rgb and want are both three consecutive doubles, so their bytes can be compared
            // directly. This is stricter than expect_rgb: a difference in the last bit, or −0
            // against 0, fails.
            EXPECT_EQ(std::memcmp(&got, want, sizeof want), 0) << "packed " << mask << " present " << present;
        }
}

// An empty input counts as 0 once another input has a value in that channel, which is why −3 alone
// gives 0. In the third case red is max(1, 2·1) = 2, green is 2 from input 2 alone, and blue is
// max(3, 2) = 3.
TEST(F33Packed, MaxTakesTheGreatestTermChannelByChannel) {
    run_cases(16, {
        {1, 1, 1, grey(-3), kEmpty, kEmpty, {0, 0, 0}, "−3 with inputs 2, 3 empty: 0, not −3"},
        {1, 1, 1, kEmpty, kEmpty, kEmpty, {E, E, E}, "all empty: input 1's channels as read"},
        {1, 2, 1, rgb(1, E, 3), grey(1), kEmpty, {2, 2, 3}, "channel 1 of input 1 alone is empty"},
        {1, 1, 1, rgb(E, 5, E), kEmpty, kEmpty, {E, 5, E}, "a channel empty in all three is input 1's"},
    });
}

// The fade towards c comes second and uses p2. In the last case a stands in for the first fade, so
// red is 1 + 0.5·(5 − 1) = 3, green is 2 + 0.5·3 = 3.5 and blue is 3 + 0.5·2 = 4.
TEST(F33Packed, CrossfadeCases) {
    run_cases(9, {
        {0.5, 0.5, -1, rgb(0, 2, 4), rgb(2, 2, 0), kEmpty, {1, 2, 2}, "a + p1·(b − a)"},
        {0.5, 0.25, -1, kEmpty, kEmpty, rgb(4, 8, 0), {1, 2, 0}, "a and b empty, c present: p2 × c"},
        {0.5, 0.5, -1, kEmpty, kEmpty, kEmpty, {E, E, E}, "all empty"},
        {0.5, 0.5, -1, kEmpty, rgb(1, 2, 3), kEmpty, {1, 2, 3}, "a empty: b"},
        {0.5, 0.5, -1, rgb(1, 2, 3), kEmpty, grey(5), {3, 3.5, 4}, "b empty: a, then towards c"},
    });
}

// With these defaults a mask of 2 is halfway up the ramp from 0 to 4, so black and 4 mix to 2. In
// the last case the ramp is 0.005 wide in mask units: 0.0025 / 0.005 = 0.5, which again gives 2.
TEST(F33Packed, AlphaCases) {
    // Defaults: threshold 0, feather 0.5: w0 = 0, w1 = 4, w2 = 4.
    run_cases(10, {
        {0, 0.5, -1, rgb(1, 2, 3), rgb(5, 6, 7), kEmpty, {1, 2, 3}, "an empty mask passes input 1"},
        {0, 0.5, -1, kEmpty, rgb(5, 6, 7), kEmpty, {E, E, E}, "an empty mask passes an empty input 1"},
        {0, 0.5, -1, kEmpty, kEmpty, grey(2), {0, 0, 0}, "1 and 2 empty with a mask: black"},
        {0, 0.5, -1, kEmpty, kEmpty, kEmpty, {E, E, E}, "all empty"},
        {0, 0.5, -1, kEmpty, rgb(4, 4, 4), grey(2), {2, 2, 2}, "an empty input 1 counts as black"},
        {0, 0.5, -1, rgb(1, 2, 3), kEmpty, grey(2), {1, 2, 3}, "b empty: a"},
        {0, 0.5, -1, rgb(0, 0, 0), rgb(4, 4, 4), rgb(-1, 2, 5), {0, 2, 4}, "per channel: below, between, above"},
        {0, 0, -1, rgb(0, 0, 0), rgb(4, 4, 4), grey(0.0025), {2, 2, 2}, "the feather is at least 0.005"},
    });
}

TEST(F33Packed, AddMulAndMulAddCases) {
    run_cases(33, {
        {0.5, 0.5, 0.5, rgb(2, 4, 6), kEmpty, kEmpty, {2, 4, 6}, "b empty: a unscaled by Level A"},
        {0.5, 0.5, 0.5, kEmpty, kEmpty, rgb(1, 2, 3), {1, 2, 3}, "only input 3: input 3"},
        {0.5, 0.5, 0.5, kEmpty, kEmpty, kEmpty, {E, E, E}, "all empty"},
        {0.5, 0.5, 1, rgb(2, 4, 6), rgb(2, 0, 2), grey(2), {1, 1, 2}, "(p1·a + p2·b)·c/4 at p3 = 1"},
        {0.5, 1, 0, kEmpty, grey(2), grey(8), {2, 2, 2}, "a empty: p2·b; p3 = 0 ignores c"},
    });
    // Here the product comes first: red is 2·2/4 = 1, and adding 0.5·2 gives 2. A lone input 3 is
    // scaled by p3, whereas id 33 above passes it unscaled.
    run_cases(36, {
        {0.5, 0.5, 0.5, rgb(2, 4, 6), kEmpty, kEmpty, {2, 4, 6}, "b empty: a unscaled by Level A"},
        {0.5, 0.5, 0.5, kEmpty, kEmpty, kEmpty, {E, E, E}, "all empty"},
        {1, 1, 0.5, rgb(2, 4, 6), grey(2), grey(2), {2, 3, 4}, "a·b/4 at p2 = 1, then + p3·c"},
        {1, 1, 0.5, kEmpty, kEmpty, grey(2), {1, 1, 1}, "a and b empty: p3·c"},
        {1, 1, 0.5, kEmpty, rgb(1, 2, 3), kEmpty, {1, 2, 3}, "a empty: b as read"},
    });
}

// The third channel is the depth, and the smaller one wins. Plain inputs give the minimum in the
// first two outputs and the minimum plus p1 in the third: min(3, 1) = 1 and 1 + 2 = 3. The −9 on
// input 3 would win if it were read.
TEST(F33Packed, DepthSortPackedAndPlain) {
    run_cases(11, {
        {0.5, -1, -1, rgb(1, 2, 3), rgb(4, 5, 2), kEmpty, {4, 5, 2.5}, "the nearer link, p1 added to its depth"},
        {0, -1, -1, rgb(1, 2, 3), rgb(4, 5, 3), kEmpty, {1, 2, 3}, "a tie takes input 1"},
        {0, -1, -1, rgb(1, 2, 3), rgb(4, 5, 2), rgb(7, 8, 1), {7, 8, 1}, "a packed input 3 nearer still"},
        {0, -1, -1, rgb(1, 2, E), rgb(4, 5, E), kEmpty, {1, 2, E}, "an empty depth gets no offset"},
        {2, -1, -1, grey(3), grey(1), grey(-9), {1, 1, 3}, "plain: m = min(in1, in2); input 3 unconnected"},
        {2, -1, -1, kEmpty, kEmpty, kEmpty, {E, E, E}, "plain, all empty"},
    });
}

TEST(F33Packed, RandomMixWeightsFollowThePixelOnly) {
    SpatialNode n(kF33, 47);
    n.set(2, 0, 16);  // Amount 2: w0 = 0, w1 = 0.0075, w2 = 1/8
    LaneRecord& lane = n.world->lanes[0];
    for (int k = 0; k < kBlock; ++k) {
        // The coordinates differ at every sample, so the noise, and with it the weight, varies
        // across the block.
        lane.masterInputs[0][k] = 0.37 + 3.1 * k;
        lane.masterInputs[1][k] = -1.9 + 0.7 * k;
    }
    // With black on input 1 and white (8) on input 2 and 3, each output
    // sample is 8 × the weight of input 2 or 3: the weights alone.
    const In inputs[][3] = {{rgb(0, 0, 0), grey(8), grey(8)}, {grey(0), rgb(8, 8, 8), rgb(8, 8, 8)}};
    double first[kBlock] = {};
    // The second round swaps which inputs are packed and which are plain. The weights must stay
    // the same, so output 0 is compared exactly with the first round.
    for (int j = 0; j < 2; ++j) {
        run(n, inputs[j][0], inputs[j][1], inputs[j][2]);
        for (int k = 0; k < kBlock; ++k) {
            const double noise = fPerlinNoise2D(&n.world->tables, lane.masterInputs[0][k] / 8, lane.masterInputs[1][k] / 8);
            const double t = std::fabs(noise) * 0.0075;
            EXPECT_DOUBLE_EQ(n.node->lanes[0].outputs[1][k], t >= 1 ? 8.0 : 8.0 * t) << k;
            if (j == 0) first[k] = n.node->lanes[0].outputs[0][k];
            else EXPECT_EQ(n.node->lanes[0].outputs[0][k], first[k]);
        }
    }
    // If the noise were zero everywhere, the checks above would pass with nothing but zeros. The
    // expected samples are not negative, so they can't cancel in this sum.
    double shown = 0;
    for (double v : n.node->lanes[0].outputs[1]) shown += v;
    EXPECT_GT(shown, 0.0);  // some pixel shows input 2 or 3
    expect_rgb(run(n, kEmpty, grey(1), grey(1)), {E, E, E});
}

// ---------------------------------------------------------------------------
// Memories: pass 0 restarts, later passes accumulate.

namespace {

// Runs the node for passes 0..n−1 of the lane's loop counter over inputs.
Rgb passes(SpatialNode& n, const std::vector<std::array<In, 3>>& inputs) {
    Rgb out{};
    for (size_t p = 0; p < inputs.size(); ++p) {
        // The counter must be set before the evaluation, because a memory node takes from it
        // whether to restart or to accumulate.
        n.world->loopCounters[0] = static_cast<int16_t>(p);
        out = run(n, inputs[p][0], inputs[p][1], inputs[p][2]);
    }
    // Leaves the node at pass 0, so a following run or passes call starts afresh.
    n.world->loopCounters[0] = 0;
    return out;
}

}  // namespace

// Add over two passes gives 1 + 2·(1 + 1) = 5 in the first output. For Diff, pass 0 leaves (1, 2,
// 3), and pass 1 turns it into |4 − 1|, |0 − 2| and |3 − 3|.
TEST(F33Memories, OutsideLoopsAndAcrossPasses) {
    struct MemCase {
        short id;
        double p1, p2;
        // One entry per pass, each holding the node's three inputs.
        std::vector<std::array<In, 3>> inputs;
        Rgb out;
        const char* what;
    } cases[] = {
        {30, 1, 2, {{grey(1), grey(2), grey(3)}}, {3, 5, 7}, "Add outside loops: p1 + p2·in"},
        {30, 1, 2, {{grey(1), grey(2), grey(3)}, {grey(1), grey(1), grey(1)}}, {5, 7, 9}, "Add over two passes"},
        {28, -1, -1, {{grey(-100), grey(3), grey(-70)}}, {-64, 3, -64}, "Max outside loops: at least −64"},
        {28, -1, -1, {{grey(1), grey(5), grey(0)}, {grey(4), grey(2), grey(-1)}}, {4, 5, 0}, "Max over passes"},
        {35, -1, -1, {{grey(600), grey(3), grey(512)}}, {512, 3, 512}, "Min outside loops: at most 512"},
        {51, -1, -1, {{grey(-2), grey(3), grey(0)}}, {2, 3, 0}, "Diff outside loops: |in|"},
        {51, -1, -1, {{grey(1), grey(2), grey(3)}, {grey(4), grey(0), grey(3)}}, {3, 2, 0}, "Diff over passes"},
        {29, -1, -1, {{grey(1), grey(2), grey(3)}}, {1, 2, 3}, "Depth sort outside loops: its inputs"},
        {29, -1, -1, {{grey(1), grey(2), grey(3)}, {grey(4), grey(5), grey(3)}}, {4, 5, 3}, "equal depths: the newer"},
        {29, -1, -1, {{grey(1), grey(2), grey(3)}, {grey(4), grey(5), grey(6)}}, {1, 2, 3}, "a deeper sample is dropped"},
        {30, 1, 2, {{grey(1), grey(2), grey(3)}, {kEmpty, grey(1), grey(1)}}, {3, 5, 7}, "an empty input 1 keeps the value"},
        {28, -1, -1, {{kEmpty, grey(1), grey(1)}}, {-64, -64, -64}, "the first pass restarts, even when empty"},
    };
    for (const MemCase& c : cases) {
        SCOPED_TRACE(c.what);
        SpatialNode n(kF33, c.id);
        n.set(c.p1, c.p2, -1);
        expect_rgb(passes(n, c.inputs), c.out);
    }
}

// Nothing is evaluated here: the start values must already be in the outputs once the node is
// constructed.
TEST(F33Memories, MessageEightPresetsAllEightLanes) {
    const struct {
        short id;
        double start;
    } cases[] = {{28, -64}, {35, 512}, {29, E}};
    for (const auto& c : cases) {
        SpatialNode n(kF33, c.id);
        for (const LaneSlot& slot : n.node->lanes)
            for (int o = 0; o < 3; ++o)
                for (double v : slot.outputs[o]) EXPECT_EQ(v, c.start) << c.id;
    }
}

TEST(F33Memories, PackedAlphaStartsFromInputOneAndCompositesEachPass) {
    SpatialNode n(kF33, 53);
    // Pass 0: input 1 (1, 2, 3), then b (4, 4, 4) over it by mask 2 (half).
    EXPECT_EQ(n.node->inputKind, 1);
    const Rgb first = passes(n, {{rgb(1, 2, 3), rgb(4, 4, 4), grey(2)}});
    expect_rgb(first, {2.5, 3, 3.5});
    // Pass 1 reads the running value, not input 1.
    const Rgb second = passes(n, {{rgb(1, 2, 3), rgb(4, 4, 4), grey(2)}, {rgb(0, 0, 0), rgb(4, 4, 4), grey(2)}});
    expect_rgb(second, {3.25, 3.5, 3.75});
    // Outside loops: the alpha rule on its three inputs.
    SpatialNode alpha(kF33, 10);
    // Neither node has had set called, so this also relies on ids 53 and 10 starting with matching
    // parameters.
    expect_rgb(passes(n, {{rgb(1, 2, 3), rgb(4, 4, 4), grey(2)}}), run(alpha, rgb(1, 2, 3), rgb(4, 4, 4), grey(2)));
}
