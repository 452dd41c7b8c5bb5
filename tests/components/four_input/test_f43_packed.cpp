// The f43 packed compositing and depth sorts: colours on packed links or as
// greys of scalars, composited by the rules each component states for empty
// colours, alpha and w.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "four_input_fixture.h"

namespace {

// Drives the packed compositing components and depth sorts through a table of rows worked by hand,
// then tests depth sorts whose inputs 3 and 4 are connected. A row fixes the component, its
// parameters, the packing of the four inputs and the outputs expected, and expect_colour_cases
// runs the whole table. The two later tests build their node themselves and mark an input
// connected by pointing its father at the node itself, a link they clear again before the node is
// destroyed.
constexpr double E = gINFINITY;
// A bare comparison cannot catch NaN, since comparing with it gives false. The rows expect a NaN
// in alpha, w or a colour channel to count as empty: NaN wA beside wB = 1 yields B, and NaN alpha
// also yields B.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Used in one row, where an infinite middle channel must empty the whole of A; with C empty too,
// only p1·B = 0.5·4 = 2 is left.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Fields run: component number, p1 to p3, packing of the four inputs, the inputs, the expected
// outputs, a label. In the *w rows of 14, 15 and 18 the weight fits 1 + p3·(w − 4)/4, in 14 held
// to 0..2: p3 = 0.5 and w = 0 give 0.5, so B = 4 comes out as 2. Rows 19 and 23 fit 1 + p3·(w − 1)
// instead: w = 3 gives 2, and the sum 2 + 0.5·4 = 4 becomes 8. Feathers mix linearly: alpha 2
// between T = 0 and F = 4 turns 2 and 6 into 4.
const ColourCase kCases[] = {
    // Packed RGB w Min: A, B, wA, wB
    {10, -1, -1, -1, {P, P, S, S}, {{1, 2, 3}, {4, 5, 6}, G(1), G(1)}, {4, 5, 6}, "equal w gives B"},
    {10, -1, -1, -1, {P, P, S, S}, {{1, 2, 3}, {4, 5, 6}, G(0), G(1)}, {1, 2, 3}, "lesser wA gives A"},
    {10, -1, -1, -1, {P, P, S, S}, {{E, 2, 3}, {4, 5, 6}, G(0), G(1)}, {4, 5, 6}, "empty A gives B whatever w"},
    {10, -1, -1, -1, {P, P, S, S}, {{E, 2, 3}, {E, 5, 6}, G(0), G(1)}, {E, E, E}, "both empty"},
    {10, -1, -1, -1, {P, P, S, S}, {{1, 2, 3}, {E, 5, 6}, G(1), G(0)}, {E, E, E}, "B is output; empty, it is the empty result"},
    {10, -1, -1, -1, {S, P, S, S}, {{1, 2, 3}, {4, 5, 6}, G(1), G(0)}, {4, 4, 4}, "scalar input 1: B is a grey too"},
    {10, -1, -1, -1, {P, P, S, S}, {{1, 2, 3}, {4, 5, 6}, G(kNaN), G(1)}, {4, 5, 6}, "NaN wA is empty, not lesser"},
    {10, -1, -1, -1, {P, P, S, S}, {{1, kNaN, 3}, {4, 5, 6}, G(0), G(1)}, {4, 5, 6}, "a NaN channel empties A"},
    // Packed RGB w Min Blend
    {22, 0.5, -1, -1, {P, P, S, S}, {{2, 2, 2}, {4, 6, 8}, G(1), G(1)}, {3, 4, 5}, "front B lets half of A through"},
    {22, 0.0, -1, -1, {P, P, S, S}, {{2, 2, 2}, {4, 6, 8}, G(1), G(1)}, {4, 6, 8}, "opaque B"},
    // Packed Alpha *w (T = 0, F = 4, p3 = 0.5)
    {14, 0, 0.5, 0.5, {P, P, S, S}, {{E, 1, 1}, G(4), G(-1), G(4)}, {0, 0, 0}, "empty A below the threshold is black"},
    {14, 0, 0.5, 0.5, {P, P, S, S}, {G(2), G(4), G(E), G(0)}, {2, 2, 2}, "empty alpha gives B, times the weight"},
    {14, 0, 0.5, 0.5, {P, P, S, S}, {G(2), G(6), G(2), G(E)}, {4, 4, 4}, "half way through the feather, w empty"},
    {14, 0, 0.5, 0.5, {P, P, S, S}, {G(2), G(6), G(-1), G(-4)}, {0, 0, 0}, "weight 0 at w = 4 − 4/p3"},
    {14, 0, 0.5, 0.5, {P, P, S, S}, {G(2), G(6), G(-1), G(1e6)}, {4, 4, 4}, "weight at most 2"},
    {14, 0, 0.5, 0.0, {P, P, S, S}, {G(2), G(6), G(-1), G(-50)}, {2, 2, 2}, "p3 = 0: weight 1"},
    {14, 0, 0.0, 0.5, {P, P, S, S}, {G(0), G(8), G(0.03125), G(4)}, {4, 4, 4}, "feather floor 0.0625"},
    {14, 0, 0.5, 0.5, {P, P, S, S}, {G(E), G(E), G(1), G(4)}, {E, E, E}, "both empty"},
    {14, 0, 0.5, 0.5, {P, P, S, S}, {G(2), G(4), G(kNaN), G(4)}, {4, 4, 4}, "NaN alpha is empty: B"},
    // Packed a*w alpha b
    {15, 0, 0.5, 0.5, {P, P, S, S}, {{E, 1, 2}, G(4), G(-1), G(0)}, {E / 2, 0.5, 1}, "empty A scaled, not black"},
    {15, 0, 0.0, 0.5, {P, P, S, S}, {G(0), G(8), G(0.0025), G(4)}, {4, 4, 4}, "feather floor 0.005"},
    {15, 0, 0.5, 0.5, {P, P, S, S}, {G(2), G(6), G(E), G(E)}, {6, 6, 6}, "empty alpha gives B"},
    // Packed (a+w) Alpha b
    {16, 0, 0.5, 0.5, {P, P, S, S}, {G(1), G(E), G(-1), G(2)}, {2, 2, 2}, "A + p3·w over an empty B"},
    {16, 0, 0.5, 0.5, {P, P, S, S}, {G(1), G(5), G(E), G(2)}, {5, 5, 5}, "empty alpha gives B"},
    {16, 0, 0.0, 0.5, {P, P, S, S}, {G(0), G(8), G(0.03125), G(0)}, {4, 4, 4}, "feather floor 0.0625"},
    // Packed Blend & Alpha (T = 8·p2, F = 8·p3)
    {17, 0.5, 0.5, 0.5, {P, P, P, S}, {G(2), G(6), G(E), G(0)}, {4, 4, 4}, "blend, C empty"},
    {17, 0.5, 0.5, 0.5, {P, P, P, S}, {G(2), G(6), G(7), G(E)}, {7, 7, 7}, "empty alpha gives C"},
    {17, 0.5, 0.5, 0.5, {P, P, P, S}, {G(E), G(6), G(E), G(0)}, {6, 6, 6}, "empty A: B"},
    {17, 0.5, 0.0, 0.0, {P, P, P, S}, {G(2), G(6), G(8), G(0.03125)}, {6, 6, 6}, "feather floor 0.0625"},
    {17, 0.5, 0.5, 0.5, {P, P, P, S}, {G(E), G(E), G(7), G(E)}, {E, E, E}, "both empty"},
    // Packed Add & Add *w
    {18, 0.5, 0.5, 0.5, {P, P, P, S}, {G(2), G(4), G(8), G(4)}, {8, 8, 8}, "A + p1·B + p2·C"},
    {18, 0.5, 0.5, 0.5, {P, P, P, S}, {G(E), G(E), G(8), G(4)}, {4, 4, 4}, "only C"},
    {18, 0.5, 0.5, 0.5, {P, P, P, S}, {G(E), G(E), G(E), G(4)}, {E, E, E}, "all empty"},
    {18, 0.5, 0.5, 0.5, {P, P, P, S}, {{1, kInf, 1}, G(4), G(E), G(E)}, {2, 2, 2}, "an infinite channel empties A"},
    // Packed Add & Blend *w
    {19, 0.5, 0.5, 0.5, {P, P, P, S}, {G(2), G(4), G(8), G(1)}, {6, 6, 6}, "sum blended towards C"},
    {19, 0.5, 0.5, 0.5, {P, P, P, S}, {G(E), G(4), G(8), G(1)}, {8, 8, 8}, "empty A: C"},
    {19, 0.5, 0.5, 0.5, {P, P, P, S}, {G(2), G(4), G(E), G(3)}, {8, 8, 8}, "plain weight"},
    // Packed Add & Mul +w
    {20, 0.5, 0.5, 0.5, {P, P, P, S}, {G(2), G(4), G(8), G(2)}, {7, 7, 7}, "times C, plus p3·w"},
    {20, 0.5, 0.5, 0.0, {P, P, P, S}, {G(E), G(E), G(8), G(2)}, {8, 8, 8}, "only C"},
    // Packed Mul & Add *w
    {21, 0.5, 0.5, 0.5, {P, P, P, S}, {G(2), G(8), G(4), G(1)}, {5, 5, 5}, "A·B, plus p2·C"},
    {21, 0.5, 0.5, 0.5, {P, P, P, S}, {G(E), G(8), G(E), G(1)}, {8, 8, 8}, "empty A: B"},
    // Packed Blend *w & Blend
    {23, 0.5, 0.5, 0.5, {P, P, P, S}, {G(2), G(6), G(8), G(2)}, {7, 7, 7}, "blend, weight, then towards C"},
    {23, 0.5, 0.5, 0.5, {P, P, P, S}, {G(E), G(6), G(E), G(E)}, {3, 3, 3}, "empty A: p1·B"},
    {23, 0.5, 0.5, 0.5, {P, P, P, S}, {G(E), G(E), G(E), G(2)}, {E, E, E}, "all empty"},
    // Packed Depth sort, inputs 3 and 4 unconnected
    {4, 1, -1, -1, {P, P, P, P}, {{1, 2, 3}, {4, 5, 3}, {7, 8, 0}, {9, 9, 0}}, {1, 2, 4}, "a tie keeps input 1; 3, 4 unread"},
    {4, 1, -1, -1, {P, P, S, S}, {{1, 2, 3}, {4, 5, 2}, G(0), G(0)}, {4, 5, 3}, "lesser depth of input 2"},
    {4, 1, -1, -1, {P, P, S, S}, {{1, 2, E}, {4, 5, E}, G(0), G(0)}, {1, 2, E}, "an empty depth gets no offset"},
    {4, 1, -1, -1, {S, S, S, S}, {G(5), G(3), G(-9), G(-9)}, {3, 3, 4}, "scalars: min, output 1 written"},
};

}  // namespace

// The 3 matches the three expected values in each row, so a row added here must state three
// outputs.
TEST(F43Packed, CasesAsTheComponentsDescribeThem) { expect_colour_cases(kF43, 3, kCases, std::size(kCases)); }

TEST(F43Packed, DepthSortReadsInputsThreeAndFourOnlyWhenConnected) {
    // Each case is evaluated on its own node, so no packing flag or connection carries over from
    // the case before.
    struct Case {
        // Packing of input 3 alone; inputs 1, 2 and 4 stay packed in every case.
        int16_t flag3;
        // Applies to inputs 3 and 4 together. When false, their depth of 2 must be ignored
        // although it is less than the 3 of input 1.
        bool connected;
        // The winner's first two channels, then its depth plus p1: input 3 wins with depth 2,
        // which gives 7, 8 and 2 + 1 = 3.
        double out[3];
    };
    // Depths 3, 3, 2, 2: input 3 wins (strictly less), input 4 does not; a
    // scalar input 3 is passed over, and input 4 then wins.
    for (Case c : {Case{P, true, {7, 8, 3}}, Case{S, true, {9, 9, 3}}, Case{P, false, {1, 2, 4}}}) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag3 << ", connected " << c.connected);
        FourInputNode n(kF43, 4);
        // p1 = 1 is the offset added to the winning depth, large enough to tell the third output
        // from a depth that was merely copied.
        n.set(1, -1, -1);
        // One row per input, with the depth in the third channel. The equal pairs 3, 3 and 2, 2
        // show that a tie keeps the earlier input.
        const double v[4][3] = {{1, 2, 3}, {4, 5, 3}, {7, 8, 2}, {9, 9, 2}};
        for (int j = 0; j < 4; ++j) {
            n.set_packing(j, j == 2 ? c.flag3 : P);
            for (int ch = 0; ch < 3; ++ch) n.set_channel(j, ch, v[j][ch]);
            // Any non-null father marks the input as connected, so the node serves as its own
            // father and no second node is needed; the values still come from set_channel.
            if (j >= 2 && c.connected) n.node->fathers[j] = n.node.get();
        }
        n.eval();
        // Exact comparison is sound because small whole numbers and their sums have no rounding
        // error in a double.
        for (int o = 0; o < 3; ++o) EXPECT_EQ(n.out(o), c.out[o]) << "output " << o + 1;
        // Clears the link to itself before n goes out of scope at the end of this pass.
        for (int j = 2; j < 4; ++j) n.node->fathers[j] = nullptr;
    }
}

TEST(F43Packed, ScalarDepthSortTakesConnectedInputsAndWritesOutputOne) {
    FourInputNode n(kF43, 4);
    n.set(0.5, -1, -1);
    // Only input 3 is connected; the father of input 4 stays unset, so its −7 would win if it were
    // read by mistake.
    n.node->fathers[2] = n.node.get();
    n.at(5, 3, -2, -7);  // input 4 unconnected: −7 unread
    EXPECT_EQ(n.out(0), -2);
    // The scalar minimum goes to output 2 as well as output 1, where the packed sort would put a
    // second channel.
    EXPECT_EQ(n.out(1), -2);
    // The least of 5, 3 and −2, plus the offset p1 = 0.5.
    EXPECT_EQ(n.out(2), -1.5);
    n.node->fathers[2] = nullptr;
}
