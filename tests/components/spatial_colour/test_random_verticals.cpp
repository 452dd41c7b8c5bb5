/*
 * Drives a node's message handler and checks what each message leaves behind in the node, in the
 * caller's doubles and in the world's label buffer. Every test builds its own world and node and
 * then sends messages, apart from the first, which binds the node through setFunc and reads back
 * what that stored. The world is declared before the node because the node holds a raw pointer to
 * it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "components/spatial_colour/f34_random_verticals.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/world_fixture.h"

namespace {

// The first byte of the buffer is the text length and the characters follow, so 3, a, b, c gives
// "abc" and no terminator is needed.
std::string label(const sfuncSystem* world) {
    return std::string(reinterpret_cast<const char*>(world->labelBuffer + 1), world->labelBuffer[0]);
}

// Sets the handler directly instead of going through setFunc, so a test has to store the
// parameters it relies on.
std::unique_ptr<gfunc> verticals(sfuncSystem* world) {
    auto node = std::make_unique<gfunc>();
    node->world = world;
    node->handler = f34_RndVLines_handler;
    return node;
}

}  // namespace

TEST(RandomVerticals, BindsAsF34Id4) {
    TestWorld world;
    auto node = std::make_unique<gfunc>();
    node->world = world.get();
    setFunc(node.get(), kF34, 4, 0);
    EXPECT_EQ(node->handler, f34_RndVLines_handler);
    EXPECT_EQ(node->params[0], 0.5);
    EXPECT_EQ(node->params[1], 0.5);
    EXPECT_EQ(node->params[2], 1.0);
    EXPECT_EQ(node->paramCount, 3);
    EXPECT_EQ(node->rangeClass[0], 1);  // 0..1
    EXPECT_EQ(node->rangeClass[1], 1);
    EXPECT_EQ(node->rangeClass[2], 0);  // 0..8
}

TEST(RandomVerticals, NameAndLabels) {
    TestWorld world;
    auto node = verticals(world.get());
    node->params[0] = 0.1;
    node->params[1] = 0.2;
    node->params[2] = 6.5;
    SendHandlerMessage(node.get(), kMsgName);
    EXPECT_EQ(label(world.get()), " Random Verticals");
    struct Case { short message; const char* text; double value; } cases[] = {
        {0, "Amount ", 0.1}, {1, "Color Cycle ", 0.2}, {2, "Frequency ", 6.5},
    };
    for (const Case& c : cases) {
        // No case has the value -1, so a handler that leaves the double untouched fails the check.
        double a = -1;
        SendHandlerMessage(node.get(), c.message, &a);
        EXPECT_EQ(label(world.get()), c.text);
        EXPECT_EQ(a, c.value);
    }
}

TEST(RandomVerticals, SlidersAndDefaults) {
    TestWorld world;
    auto node = verticals(world.get());
    double a = 0.25, b = 0.75, c = 0.5;
    SendHandlerMessage(node.get(), kMsgSetFromSliders, &a, &b, &c);
    EXPECT_EQ(node->params[0], 0.25);
    EXPECT_EQ(node->params[1], 0.75);
    EXPECT_EQ(node->params[2], 4.0);  // 8 × slider 3
    // 2 / 8 = 0.25 differs from the 0.5 sent before, so a read that left c alone would show.
    node->params[2] = 2.0;
    SendHandlerMessage(node.get(), kMsgReadSliders, &a, &b, &c);
    EXPECT_EQ(a, 0.25);
    EXPECT_EQ(b, 0.75);
    EXPECT_EQ(c, 0.25);  // parameter 3 / 8
    node->rareMutation = 1;
    SendHandlerMessage(node.get(), kMsgDefaults);
    EXPECT_EQ(node->params[0], 0.5);
    EXPECT_EQ(node->params[1], 0.5);
    EXPECT_EQ(node->params[2], 1.0);
    EXPECT_EQ(node->paramCount, 3);
    EXPECT_EQ(node->rareMutation, 0);
}

TEST(RandomVerticals, OtherMessagesDoNothing) {
    TestWorld world;
    auto node = verticals(world.get());
    node->params[0] = 0.3;
    node->outputKind = 16;
    // A non-zero pattern makes clearing or writing of the work area show up in the byte comparison
    // below.
    std::memset(node->work, 0x5a, sizeof node->work);
    world->labelBuffer[0] = 3;
    std::memcpy(world->labelBuffer + 1, "abc", 3);
    const gfunc before = *node;
    for (short m : {-32768, -2, 3, 7, 9, 10, 11, 100, 32767}) {
        double a = 1, b = 2, c = 3;
        SendHandlerMessage(node.get(), m, &a, &b, &c);
        EXPECT_EQ(std::memcmp(&before, node.get(), sizeof before), 0) << m;
        EXPECT_EQ(a + b + c, 6.0);
        EXPECT_EQ(label(world.get()), "abc");
    }
    // Message 8 builds the colour cycle (tested with the colour tables) and changes no parameter.
    SendHandlerMessage(node.get(), kMsgPrepare);
    EXPECT_EQ(std::memcmp(before.params, node->params, sizeof before.params), 0);
}
