// The f34 packed operators: the fourth channel each gives a packed
// three-channel input, the edge cases of their descriptions, the soft
// maximum's continuity, the memory's passes, and the faults mended.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "components/spatial/spatial_fixture.h"

namespace {

using Four = std::array<double, 4>;
constexpr double E = gINFINITY;
const Four kEmpty{E, E, E, E};

struct Packed3 {
    SpatialNode n;
    Packed3(short id) : n(kF34, id) {}
    // Input i as a packed link (flag 2: R, G, B; flag 3: also the fourth) or plain.
    void in(int i, int flag, Four v) {
        n.node->inputModes[i] = static_cast<int16_t>(flag);
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < kBlock; ++k) n.in[i][c][k] = flag >= 2 ? v[c] : v[0];
    }
    Four run(short lane = 0) {
        n.node->eval(n.node.get(), lane);
        Four r;
        for (int c = 0; c < 4; ++c) r[c] = n.node->lanes[lane].outputs[c][0];
        return r;
    }
    void set(double p1, double p2, double p3) { n.set(p1, p2, p3); }
};

void expect_four(const Four& got, const Four& want, const char* what) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], 1e-12) << what << " channel " << c;
}

}  // namespace

// The fourth channel of a packed three-channel input, operator by operator
// and input by input: the operator's result with that input alone present
// (or with the others neutral) shows it.
TEST(F34Packed, PackedThreeVectorsTakeTheirOperatorsFourthChannel) {
    struct Case {
        short id;
        int input;
        double fourth;
    } cases[] = {
        {16, 0, 4.0}, {16, 1, 4.0}, {48, 0, 4.0}, {48, 1, 4.0}, {15, 0, 4.0}, {15, 1, 4.0},
        {13, 0, 4.0}, {14, 0, 4.0}, {14, 1, 4.0}, {42, 0, 4.0}, {29, 0, 1.0},
        {47, 0, 0.0}, {46, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Packed3 p(c.id);
        p.set(0, 0, 0);
        for (int i = 0; i < 3; ++i) p.in(i, 1, kEmpty);
        p.in(c.input, 2, {1, 2, 3, 99});
        const Four r = p.run();
        EXPECT_EQ(r[3], c.fourth) << "input " << c.input + 1;
        EXPECT_EQ(r[0], 1.0);
    }
    // " Packed add & mul": B adds nothing to the fourth channel, C leaves it unmultiplied.
    Packed3 am(42);
    am.set(1, 1, 0);
    am.in(0, 3, {1, 1, 1, 2.5});
    am.in(1, 2, {1, 1, 1, 99});
    am.in(2, 2, {4, 4, 4, 99});
    EXPECT_EQ(am.run()[3], 2.5);
    // " Packed mul & add": B multiplies by 0 and C adds 0 on the fourth channel.
    Packed3 ma(29);
    ma.set(0, 1, 0);
    ma.in(0, 3, {1, 1, 1, 2.5});
    ma.in(1, 1, kEmpty);
    ma.in(2, 2, {1, 1, 1, 99});
    EXPECT_EQ(ma.run()[3], 2.5);
    // " Packed Alpha Compose": input 1's coverage 1, input 2's its channel 0.
    Packed3 ac(17);
    ac.set(1, 1, 0.28);
    ac.in(0, 2, {2, 2, 2, 99});
    ac.in(1, 1, kEmpty);
    ac.in(2, 1, kEmpty);
    EXPECT_NEAR(ac.run()[3], 4.0 * (3 - 2 * 0.25) * 0.0625, 1e-12);
    ac.in(0, 1, kEmpty);
    ac.in(1, 2, {2, 2, 2, 99});
    const double t = (3 - 2 * 0.5) * 0.25;
    EXPECT_NEAR(ac.run()[3], t * 6.0, 1e-12);
}

// The edge cases of the descriptions, one row each.
TEST(F34Packed, EdgeCasesOfTheOperators) {
    struct Case {
        const char* what;
        short id;
        double p1, p2, p3;
        Four a, b, c;
        Four want;
    } cases[] = {
        {"Max, all empty", 16, 0, 0, 0.5, kEmpty, kEmpty, kEmpty, kEmpty},
        {"Max hard, the greater wins", 16, 0, 0, 0, {1, 1, 1, 1}, {2, 2, 2, 3}, kEmpty, {2, 2, 2, 3}},
        {"Max hard, a tie keeps the earlier", 16, 0, 0, 0, {1, 1, 1, 3}, {2, 2, 2, 3}, kEmpty, {1, 1, 1, 3}},
        {"Max hard, a tie keeps the earlier over C", 16, 0, 0, 0, {1, 1, 1, 3}, kEmpty, {5, 5, 5, 3}, {1, 1, 1, 3}},
        {"Alpha Min, A over B on a tie", 48, 0, 0, 0, {1, 1, 1, 2}, {2, 2, 2, 2}, kEmpty, {1, 1, 1, 2}},
        {"Alpha Min, C over both on a tie", 48, 0, 0, 0, {1, 1, 1, 2}, {2, 2, 2, 2}, {3, 3, 3, 2}, {3, 3, 3, 2}},
        {"add & mul, 1 and 2 empty", 42, 1, 1, 0, kEmpty, kEmpty, {1, 2, 3, 4}, kEmpty},
        {"mul & add, 1 and 2 empty", 29, 1, 0.5, 0, kEmpty, kEmpty, {1, 2, 3, 4}, {0.5, 1, 1.5, 2}},
        {"Crossfade, 1 and 2 empty", 15, 0.3, 0.5, 0, kEmpty, kEmpty, {1, 2, 3, 4}, {0.5, 1, 1.5, 2}},
        {"Crossfade, all empty", 15, 0.3, 0.5, 0, kEmpty, kEmpty, kEmpty, kEmpty},
        // Fault 3: inputs 1 and 2 empty, 3 rising: its colour at the blended depth.
        {"Max, only C", 16, 0, 0, 0, kEmpty, kEmpty, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"Max, only C below −4", 16, 0, 0, 0, kEmpty, kEmpty, {1, 2, 3, -5}, kEmpty},
        // Fault 4: an empty height offset counts as 0.
        {"z Max soft, empty h", 14, 0, 0.5, 0, {1, 1, 1, 1}, {2, 2, 2, 3}, kEmpty, {2, 2, 2, 3}},
        {"z Max hard", 14, 0, 0, 0, {1, 1, 1, 3}, {2, 2, 2, 1}, {0, 0, 0, 0}, {1, 1, 1, 3}},
    };
    for (const Case& c : cases) {
        Packed3 p(c.id);
        p.set(c.p1, c.p2, c.p3);
        p.in(0, 3, c.a);
        p.in(1, 3, c.b);
        p.in(2, 3, c.c);
        expect_four(p.run(), c.want, c.what);
    }
}

TEST(F34Packed, ComposeOfNothingIsTheBackgroundWithNoCoverage) {
    Packed3 p(17);
    p.set(1, 1, 0.28);
    for (int i = 0; i < 3; ++i) p.in(i, 3, kEmpty);
    const Four r = p.run();
    EXPECT_EQ(r[3], 0.0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(r[c], 0.0);
        EXPECT_LE(r[c], 8.0);
    }
    EXPECT_GT(r[0] + r[1] + r[2], 0.0);
}

// The soft maximum: value and slope continuous at both ends of the band.
TEST(F34Packed, SoftMaximumIsSmoothAtBothEnds) {
    Packed3 p(16);
    p.set(0, 0, 0.5);  // F = 4: the band is d_b − d_a in −1..1
    const auto z = [&](double db) {
        p.in(0, 3, {0, 0, 0, 0});
        p.in(1, 3, {1, 1, 1, db});
        p.in(2, 3, kEmpty);
        return p.run()[3];
    };
    const double h = 1e-6;
    for (double end : {-1.0, 1.0}) {
        EXPECT_NEAR(z(end - h), z(end + h), 4 * h) << end;
        const double inner = (z(end - h) - z(end - 2 * h)) / h, outer = (z(end + 2 * h) - z(end + h)) / h;
        EXPECT_NEAR(inner, outer, 1e-4) << end;
    }
    EXPECT_NEAR(z(0), 0.0 + 4 * 0.25 * 0.25, 1e-12);
}

// Outside a loop " Memory Packed z Blend " is " Packed z Blend " with
// four-channel input 2, input 1 plain or four-channel and a plain mask.
TEST(F34Packed, MemoryBlendOutsideALoopIsTheBlend) {
    Packed3 mem(46), blend(13);
    for (int flag1 : {1, 3}) {
        for (double m : {-1.0, 0.05, 0.2, 3.0}) {
            for (Packed3* p : {&mem, &blend}) {
                p->set(0.1, 0.3, 0);
                p->in(0, flag1, {1.5, 2, 3, 2});
                p->in(1, 3, {6, 5, 4, 3});
                p->in(2, 1, {m, m, m, m});
            }
            const Four a = mem.run(), b = blend.run();
            for (int c = 0; c < 4; ++c) EXPECT_EQ(a[c], b[c]) << flag1 << " " << m << " " << c;
        }
    }
}

// The memory restarts from input 1 at counter 0; later passes skip input 1
// and leave a sample with an empty input 2 as it was.
TEST(F34Packed, MemoryBlendRestartsAtCounterZero) {
    Packed3 p(46);
    p.set(0.1, 2, 0);  // mask 0 → t = S(2) = 1: input 2 taken whole
    p.in(0, 3, {1, 1, 1, 1});
    p.in(1, 3, {4, 4, 4, 2});
    p.in(2, 1, {0, 0, 0, 0});
    p.n.world->loopCounters[0] = 0;
    expect_four(p.run(), {4, 4, 4, 2}, "pass 0");
    p.n.world->loopCounters[0] = 1;
    p.in(0, 3, {7, 7, 7, 7});
    p.in(1, 3, kEmpty);
    expect_four(p.run(), {4, 4, 4, 2}, "pass 1 keeps");
    p.n.world->loopCounters[0] = 0;
    expect_four(p.run(), {7, 7, 7, 7}, "restart");
}
