// Every row of every family, built or not yet, answers message −1 with its
// component's display name; menus and the tree view show nothing else.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/registry_expected_names.h"
#include "engine/world_fixture.h"

namespace {

std::string name_of_bound(sfuncSystem* world, short type, short id) {
    auto node = std::make_unique<gfunc>();
    node->world = world;
    setFunc(node.get(), type, id, 0);
    SendHandlerMessage(node.get(), kMsgName);
    const uint8_t* b = world->labelBuffer;
    return std::string(reinterpret_cast<const char*>(b + 1), b[0]);
}

}  // namespace

TEST(WholeRegistry, EveryRowAnswersItsDisplayName) {
    TestWorld world;
    int families = 0;
    for (const ExpectedNames& expected : kExpectedNames) {
        SCOPED_TRACE(expected.family);
        const FamilyTable* f = family_table(expected.type);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->shape->name, expected.family);
        ++families;
        int named = 0;
        for (int id = 0; id < f->idCount; ++id) {
            const char* want = id < static_cast<int>(expected.byId.size()) ? expected.byId[id] : nullptr;
            EXPECT_EQ(family_has_id(*f, static_cast<int16_t>(id)), want != nullptr) << "id " << id;
            if (!want) continue;
            ++named;
            // The row holds the name itself, never a stand-in made from a code name.
            ASSERT_NE(family_row(*f, static_cast<int16_t>(id)).name, nullptr) << "id " << id;
            EXPECT_EQ(name_of_bound(world.get(), expected.type, static_cast<short>(id)), want) << "id " << id;
        }
        EXPECT_EQ(named, f->rowCount);
        EXPECT_EQ(static_cast<int>(expected.byId.size()), f->idCount);
        ASSERT_NE(f->holder->name, nullptr);
        EXPECT_EQ(name_of_bound(world.get(), expected.type, kHolderId), expected.holder);
    }
    EXPECT_EQ(families, 17);
}

// Display names are exact strings, blanks included: the same name is two
// components' in different families, and a trailing blank belongs to it.
TEST(WholeRegistry, DisplayNamesKeepTheirBlanks) {
    TestWorld world;
    const struct {
        short type, id;
        const char* name;
    } cases[] = {
        {kF31, 44, " 3D Ridged Fractal"}, {kF34, 36, " 3D Ridged Fractal"}, {kF11, 8, " Gaussian "},
        {kF12, 5, " Math : atan & tgt  "}, {kF11, kHolderId, " Line"},        {kF12, kHolderId, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(name_of_bound(world.get(), c.type, c.id), c.name) << c.type << " " << c.id;
}
