// The connection chooser's rules on file records: the inlet and selector it
// opens on, the greyed selectors, and what connecting and disconnecting
// write (never past the four inlets, never a father id for a master input).
#include <gtest/gtest.h>

#include <array>

#include "editor/dialogs/connect_rules.h"
#include "engine/core/tree_traversal.h"

namespace {

// Builds a zeroed record and fills in what the rules read. By default each of the four slots is
// free: father -1 with selector 0. A father of -1 with another selector is a master input, not a
// free inlet.
filegfunc record(short type, short uid, std::array<int16_t, 4> fathers = {-1, -1, -1, -1},
                 std::array<int16_t, 4> selectors = {0, 0, 0, 0}) {
    filegfunc r{};
    r.type = type;
    r.uid = uid;
    for (int k = 0; k < 4; ++k) {
        r.fathers[k] = fathers[size_t(k)];
        r.selectors[k] = selectors[size_t(k)];
    }
    return r;
}

// A std::array lets EXPECT_EQ compare all four slots at once, including those past the type's own
// inlets.
std::array<int16_t, 4> fathers_of(const filegfunc& r) { return {r.fathers[0], r.fathers[1], r.fathers[2], r.fathers[3]}; }
std::array<int16_t, 4> selectors_of(const filegfunc& r) {
    return {r.selectors[0], r.selectors[1], r.selectors[2], r.selectors[3]};
}

}  // namespace

TEST(ConnectRules, OpensOnTheLastInletThatMatches) {
    const filegfunc father = record(kF21, 7);
    // The expected pair is selector, then inlet. With a father, the last inlet that is free or
    // already linked to it wins: fathers {7, 3} give inlet 0 for father 7, and {7, -1} give inlet
    // 1. Without one, the choice is selector 6 on the free inlet. In the row with fathers {3, -1}
    // and selectors {1, 8}, inlet 1 holds a master input and counts as taken, so the choice falls
    // back to inlet 0.
    struct Row {
        const char* what;
        filegfunc son;
        bool withFather;
        ConnectChoice expected;
    } rows[] = {
        {"second inlet free", record(kF22, 9, {7, -1}, {1, 0}), true, {1, 1}},
        {"both linked to the father", record(kF22, 9, {7, 7}, {1, 1}), true, {1, 1}},
        {"linked on its first inlet only", record(kF22, 9, {7, 3}, {1, 2}), true, {1, 0}},
        {"a master input on the father's inlet", record(kF31, 9, {3, 7, 3}, {2, 1, 4}), true, {1, 1}},
        {"no father, inlets taken", record(kF22, 9, {3, -1}, {1, 8}), false, {6, 0}},
        {"no father, first inlet free", record(kF41, 9, {-1, 3, 3, 3}, {0, 1, 1, 1}), false, {6, 0}},
        {"f41, third of four free", record(kF41, 9, {3, 3, -1, 3}, {1, 1, 0, 1}), false, {6, 2}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A null father stands for opening the chooser with no father picked.
        const ConnectChoice c = connect_opening_choice(r.son, r.withFather ? &father : nullptr);
        EXPECT_EQ(c.selector, r.expected.selector);
        EXPECT_EQ(c.inputIndex, r.expected.inputIndex);
    }
}

TEST(ConnectRules, GreysOutletsTheFatherLacksAndCompiledInputsTheHolderLacks) {
    const filegfunc f21 = record(kF21, 1), f22 = record(kF22, 1), f25 = record(kF25, 1), f14 = record(kF14, 1);
    // Turns a list of selectors into a mask with bit b set for selector b: {2, 3} gives 4 + 8 =
    // 12.
    auto bits = [](std::initializer_list<int> list) {
        uint32_t m = 0;
        for (int b : list) m |= 1u << b;
        return m;
    };
    // Selectors 1 to 5 are outlets, and the second digit of the father's type says how many it
    // has: f22 has two, so 3, 4 and 5 are greyed. Without a father all five are. In a compiled
    // tree, selectors 14 to 17 are the holder's inputs, so 2 inputs grey 16 and 17, and 4 or more
    // grey none. The last row shows both sets combined. Outside a compiled tree the input count
    // has no effect.
    struct Row {
        const char* what;
        const filegfunc* father;
        bool compiled;
        short inputs;
        uint32_t mask;
    } rows[] = {
        {"no father", nullptr, false, 8, bits({1, 2, 3, 4, 5})},
        {"f21 father", &f21, false, 8, bits({2, 3, 4, 5})},
        {"f22 father", &f22, false, 8, bits({3, 4, 5})},
        {"f14 father", &f14, false, 8, bits({5})},
        {"f25 father", &f25, false, 8, 0},
        {"compiled, 1 input", &f25, true, 1, bits({15, 16, 17})},
        {"compiled, 2 inputs", &f25, true, 2, bits({16, 17})},
        {"compiled, 3 inputs", &f25, true, 3, bits({17})},
        {"compiled, 4 inputs", &f25, true, 4, 0},
        {"compiled, 9 inputs", &f25, true, 9, 0},
        {"compiled without father", nullptr, true, 2, bits({1, 2, 3, 4, 5, 16, 17})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(connect_disabled_mask(r.father, r.compiled, r.inputs), r.mask);
    }
    EXPECT_EQ(connect_string_list(false), 167);
    EXPECT_EQ(connect_string_list(true), 166);
}

TEST(ConnectRules, ConnectingWritesTheChosenInletOrEveryInletAndNothingBeyond) {
    const filegfunc father = record(kF22, 7);
    // An id of -1 is also the mark for no father, so a link to this record could not be told from
    // a free inlet; the rules must refuse it.
    const filegfunc lost = record(kF22, -1);
    // The bare number 14 is a type of no family, unlike the constant kF14.
    const filegfunc strange = record(14, 7);
    // An outlet selector writes the father's id; selectors from 6 to 17 write -1 and the selector,
    // even when a father is given. An index equal to or above the type's inlet count means every
    // inlet: f31 with index 3 writes slots 0 to 2 and leaves slot 3. A negative index is ignored,
    // and refused input beeps; both leave the record unchanged. Greying is not checked here: f22
    // has two outlets, yet selector 4 is written as given.
    struct Row {
        const char* what;
        short sonType;
        const filegfunc* father;
        short selector, index;
        ConnectOutcome outcome;
        std::array<int16_t, 4> fathers, selectors;
    } rows[] = {
        {"no father, master input", kF22, nullptr, 8, 1, ConnectOutcome::kLinked, {3, -1, 3, 3}, {1, 8, 1, 1}},
        {"no father, outlet selector", kF22, nullptr, 5, 1, ConnectOutcome::kBeep, {3, 3, 3, 3}, {1, 1, 1, 1}},
        {"no father, every inlet", kF22, nullptr, 9, 2, ConnectOutcome::kLinked, {-1, -1, 3, 3}, {9, 9, 1, 1}},
        {"no father, f11 past its one inlet", kF11, nullptr, 6, 3, ConnectOutcome::kLinked, {-1, 3, 3, 3},
         {6, 1, 1, 1}},
        {"father, outlet", kF22, &father, 2, 0, ConnectOutcome::kLinked, {7, 3, 3, 3}, {2, 1, 1, 1}},
        {"father, master input", kF22, &father, 10, 1, ConnectOutcome::kLinked, {3, -1, 3, 3}, {1, 10, 1, 1}},
        {"father, selector 0", kF22, &father, 0, 0, ConnectOutcome::kBeep, {3, 3, 3, 3}, {1, 1, 1, 1}},
        {"father, selector below 0", kF22, &father, -2, 0, ConnectOutcome::kBeep, {3, 3, 3, 3}, {1, 1, 1, 1}},
        {"father, greyed outlet connects as given", kF22, &father, 4, 0, ConnectOutcome::kLinked, {7, 3, 3, 3},
         {4, 1, 1, 1}},
        {"father, every inlet of f31", kF31, &father, 2, 3, ConnectOutcome::kLinked, {7, 7, 7, 3}, {2, 2, 2, 1}},
        {"father, every inlet with a master input", kF22, &father, 12, 5, ConnectOutcome::kLinked, {-1, -1, 3, 3},
         {12, 12, 1, 1}},
        {"f44 every inlet", kF44, &father, 1, 4, ConnectOutcome::kLinked, {7, 7, 7, 7}, {1, 1, 1, 1}},
        {"inlet below 0", kF22, &father, 1, -1, ConnectOutcome::kIgnored, {3, 3, 3, 3}, {1, 1, 1, 1}},
        {"selector past 17", kF22, nullptr, 18, 0, ConnectOutcome::kBeep, {3, 3, 3, 3}, {1, 1, 1, 1}},
        {"son of no family", 14, nullptr, 8, 0, ConnectOutcome::kBeep, {3, 3, 3, 3}, {1, 1, 1, 1}},
        {"father of no family", kF22, &strange, 1, 0, ConnectOutcome::kBeep, {3, 3, 3, 3}, {1, 1, 1, 1}},
        {"father without an id", kF22, &lost, 1, 0, ConnectOutcome::kBeep, {3, 3, 3, 3}, {1, 1, 1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts from a fresh son with father 3 and selector 1 in all four slots, so a
        // slot still reading 3 and 1 was not written.
        filegfunc son = record(r.sonType, 9, {3, 3, 3, 3}, {1, 1, 1, 1});
        EXPECT_EQ(connect_inlet(&son, r.father, r.selector, r.index), r.outcome);
        EXPECT_EQ(fathers_of(son), r.fathers);
        EXPECT_EQ(selectors_of(son), r.selectors);
    }
}

TEST(ConnectRules, DisconnectingFreesOneInletOrEveryInlet) {
    // Freeing an inlet writes father -1 and selector 0, the same state record() gives by default.
    // The index follows the rule for connecting: for f22, index 1 frees the second inlet alone and
    // index 2 frees both, while for f43 index 3 is still a real inlet, so only that one is freed.
    // Type 0 belongs to no family and beeps with nothing changed.
    struct Row {
        short type, index;
        ConnectOutcome outcome;
        std::array<int16_t, 4> fathers, selectors;
    } rows[] = {
        {kF22, 1, ConnectOutcome::kLinked, {3, -1, 3, 3}, {1, 0, 1, 1}},
        {kF22, 2, ConnectOutcome::kLinked, {-1, -1, 3, 3}, {0, 0, 1, 1}},
        {kF12, 7, ConnectOutcome::kLinked, {-1, 3, 3, 3}, {0, 1, 1, 1}},
        {kF43, 3, ConnectOutcome::kLinked, {3, 3, 3, -1}, {1, 1, 1, 0}},
        {kF22, -1, ConnectOutcome::kIgnored, {3, 3, 3, 3}, {1, 1, 1, 1}},
        {0, 0, ConnectOutcome::kBeep, {3, 3, 3, 3}, {1, 1, 1, 1}},
    };
    for (const Row& r : rows) {
        // These rows carry no name, so a failure is identified by its type and index.
        SCOPED_TRACE(testing::Message() << r.type << " " << r.index);
        filegfunc son = record(r.type, 9, {3, 3, 3, 3}, {1, 1, 1, 1});
        EXPECT_EQ(disconnect_inlet(&son, r.index), r.outcome);
        EXPECT_EQ(fathers_of(son), r.fathers);
        EXPECT_EQ(selectors_of(son), r.selectors);
    }
}
