// Every fact the engine asks of a component, typed here independently of the
// family tables, for every (family, id) of the registry: a fact lost or set
// on the wrong row when a row is rebuilt fails here.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "engine/core/family_shape.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"

namespace {

// One expectation: the full set of facts for a family and id. A pair without a row is expected to
// have no facts, so the table lists just the exceptions.
struct ExpectedFacts {
    int16_t type, id;
    // Facts are single bits joined with |, and the whole mask is compared, so a surplus bit fails
    // just as a lost one does.
    uint32_t facts;
};

// Typed by hand on purpose: filling it from the family tables would make the test compare them
// with themselves. When a component gains or loses a fact, its row here must change too. For
// example, kF23 id 44 must have the loop starter and the P1 mutation fact and no other.
constexpr ExpectedFacts kExpected[] = {
    {kF11, 0, kFactKeyframeFree1 | kFactPassesPacking},
    {kF11, 20, kFactKeyframeUnlimited | kFactShiftsSelectedAxis},
    {kF11, 28, kFactLoopStarterOutside | kFactNoRandomMotion},
    {kF11, 29, kFactLoopEnd},
    {kF11, 30, kFactLoopEnd},
    {kF11, 40, kFactLoopEnd},
    {kF11, 50, kFactLoopEnd},
    {kF11, 54, kFactLoopEnd},
    {kF13, 0, kFactUnpacker},
    {kF14, 0, kFactUnpacker},
    {kF21, 3, kFactRandomMotionP1},
    {kF21, 16, kFactKeyframeFree2 | kFactKeyframeFree3},
    {kF21, 30, kFactPictureInput},
    {kF21, 31, kFactPictureInput},
    {kF21, 34, kFactPictureInput},
    {kF22, 2, kFactKeyframeFree2 | kFactKeyframeFree3 | kFactShiftsViewXY},
    {kF22, 3, kFactKeyframeUnlimited | kFactMutationKeepsP23},
    {kF22, kHolderId, kFactKeyframeFree2 | kFactMutationKeepsP23},
    {kF23, 0, kFactPictureInput},
    {kF23, 1, kFactPictureInput},
    {kF23, 6, kFactPackedInput},
    {kF23, 10, kFactKeyframeFree3},
    {kF23, 11, kFactKeyframeFree3},
    {kF23, 14, kFactKeyframeFree3},
    {kF23, 15, kFactPackedInput},
    {kF23, 16, kFactPackedInput},
    {kF23, 23, kFactKeyframeFree3},
    {kF23, 25, kFactKeyframeFree3},
    {kF23, 34, kFactPictureInput},
    {kF23, 35, kFactPackedInput},
    {kF23, 44, kFactLoopStarter | kFactMutationKeepsP1},
    {kF23, 46, kFactPackedInput},
    {kF24, 14, kFactPackedInput},
    {kF24, 15, kFactPackedInput},
    {kF24, 16, kFactPackedInput},
    {kF24, 35, kFactPackedInput},
    {kF24, 42, kFactPictureInput},
    {kF24, 44, kFactPackedInput},
    {kF24, 45, kFactPackedInput},
    {kF24, 55, kFactPackedInput},
    {kF24, 59, kFactPictureInput},
    {kF32, 3, kFactKeyframeFree2},
    {kF32, 4, kFactKeyframeFree2},
    {kF33, 1, kFactKeyframeUnlimited | kFactKeyframeFree3 | kFactShiftsViewXYZ},
    {kF33, 2, kFactKeyframeUnlimited},
    {kF33, 9, kFactPackedInput},
    {kF33, 10, kFactPackedInput},
    {kF33, 13, kFactKeyframeFree2},
    {kF33, 14, kFactKeyframeFree3},
    {kF33, 15, kFactPackedInput},
    {kF33, 16, kFactPackedInput},
    {kF33, 23, kFactFieldOrDerivative},
    {kF33, 25, kFactOffsetsFromInput1 | kFactFieldOrDerivative},
    {kF33, 26, kFactOffsetsFromInput1 | kFactFieldOrDerivative},
    {kF33, 28, kFactLoopEnd},
    {kF33, 29, kFactLoopEnd},
    {kF33, 30, kFactLoopEnd},
    {kF33, 33, kFactPackedInput},
    {kF33, 35, kFactLoopEnd},
    {kF33, 36, kFactPackedInput},
    {kF33, 51, kFactLoopEnd},
    {kF33, 53, kFactLoopEnd},
    {kF33, kHolderId, kFactMutationKeepsP23},
    {kF34, 13, kFactPackedInput},
    {kF34, 14, kFactPackedInput},
    {kF34, 15, kFactPackedInput},
    {kF34, 16, kFactPackedInput},
    {kF34, 17, kFactPackedInput},
    {kF34, 29, kFactPackedInput},
    {kF34, 42, kFactPackedInput},
    {kF34, 46, kFactLoopEnd},
    {kF34, 47, kFactPackedInput},
    {kF34, 48, kFactPackedInput},
    {kF34, 52, kFactLoopStarter | kFactMutationKeepsP1},
    {kF42, 11, kFactKeyframeFree2},
    {kF42, 17, kFactKeyframeFree1},
    {kF42, 18, kFactKeyframeFree1},
    {kF42, 19, kFactKeyframeFree1},
    {kF42, 24, kFactKeyframeFree2},
    {kF43, 8, kFactLoopEnd},
    {kF43, 9, kFactLoopEnd},
    {kF43, 10, kFactLoopEnd},
    {kF43, 11, kFactLoopEnd},
    {kF43, 12, kFactLoopEnd},
    {kF43, 13, kFactLoopEnd},
    {kF43, 14, kFactPackedInput},
    {kF43, 15, kFactPackedInput},
    {kF43, 16, kFactPackedInput},
    {kF43, 17, kFactPackedInput},
    {kF43, 18, kFactPackedInput},
    {kF43, 19, kFactPackedInput},
    {kF43, 20, kFactPackedInput},
    {kF43, 21, kFactPackedInput},
    {kF43, 22, kFactLoopEnd},
    {kF43, 23, kFactPackedInput},
    {kF43, 26, kFactLoopStarter | kFactMutationKeepsP1},
    {kF43, 27, kFactLoopStarter | kFactMutationKeepsP1},
    {kF43, 28, kFactLoopStarter | kFactMutationKeepsP1},
    {kF44, 1, kFactLoopEnd},
    {kF44, 2, kFactLoopEnd},
    {kF44, 8, kFactLoopEnd},
    {kF44, 11, kFactLoopEnd},
    {kF44, 12, kFactLoopEnd},
    {kF44, 13, kFactLoopEnd},
};

// The families that are visited. A row in kExpected is reached only if its type is listed here, so
// a new family needs an entry. kF12, kF25, kF31 and kF41 have no rows, which means that their
// components must have no facts.
constexpr int16_t kTypes[] = {kF11, kF12, kF13, kF14, kF21, kF22, kF23, kF24, kF25,
                              kF31, kF32, kF33, kF34, kF41, kF42, kF43, kF44};

// Walks the ids of each listed family from 0 up to idCount and then asks for the holder id. An
// expected row is therefore checked only if its id lies in that range or is kHolderId.
TEST(ComponentFacts, EveryRowHasExactlyTheExpectedFacts) {
    std::map<std::pair<int, int>, uint32_t> expected;
    // A new key starts with mask 0, so |= stores the first row and merges a second row for the
    // same pair instead of replacing it.
    for (const ExpectedFacts& e : kExpected) expected[{e.type, e.id}] |= e.facts;
    int checked = 0;
    for (int16_t type : kTypes) {
        // The pointer is used right below, so a missing family has to end the test here and not
        // just be reported.
        const FamilyTable* family = family_table(type);
        ASSERT_NE(family, nullptr) << type;
        for (int16_t id = 0; id < family->idCount; ++id) {
            // Looks up with find, since [] would insert an empty entry for each id that has no
            // row.
            auto it = expected.find({type, id});
            EXPECT_EQ(component_facts(type, id), it == expected.end() ? 0u : it->second) << family->shape->name << " id " << id;
            ++checked;
        }
        // The holder id is asked for separately in each family. Rows exist for it in kF22 and
        // kF33; elsewhere the answer must be 0.
        auto it = expected.find({type, kHolderId});
        EXPECT_EQ(component_facts(type, kHolderId), it == expected.end() ? 0u : it->second) << family->shape->name << " holder";
    }
    // Guards against passing on empty tables: with idCount 0 everywhere the loops would compare
    // almost nothing and still succeed. Holder lookups are not counted.
    EXPECT_GT(checked, 500);
}

TEST(ComponentFacts, IdsThatNameNoComponentHaveNone) {
    // An unknown id binds the family default, but is not that component.
    EXPECT_EQ(component_facts(kF11, 999), 0u);
    // A negative id must be turned down before it can serve as an index.
    EXPECT_EQ(component_facts(kF11, -1), 0u);
    EXPECT_EQ(component_facts(kF25, 18), 0u);
    // Here the type itself names no family. The plain number 14 is not the constant kF14, whose id
    // 0 does have a fact in the table above.
    EXPECT_EQ(component_facts(14, 0), 0u);
    EXPECT_EQ(component_facts(0, 0), 0u);
}

}  // namespace

