/*
 * Checks the helpers that talk to a component through its handler messages, and the tree visitors
 * that copy parameters and set owners. A probe handler notes the messages it gets in the node's
 * work area, so a test can compare both the effect on the node and the exact order of messages.
 * Nodes have to start zeroed, since the log's count is read before anything sets it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/handler_messages.h"
#include "engine/core/tree_traversal.h"
#include "engine/world_fixture.h"

namespace {

// A component with defaults 10, 20, 30, sliders mapped to −50..50, and a
// record of the messages it received (in its work area).
struct Log {
    int count;
    short messages[32];
    // The node's tree as it was when the convert message came, which shows whether the owner was
    // set before or after.
    smalltree* treeOnConvert;
};

void probe_handler(gfunc* node, short msg, double* a, double* b, double* c) {
    Log* log = work_as<Log>(node);
    // Messages beyond the 32nd are dropped, so that a long run cannot write past the array.
    if (log->count < 32) log->messages[log->count++] = msg;
    switch (msg) {
        case kMsgDefaults:
            Paraminit(node, 10, 20, 30);
            // 99 and 7 are markers for effects of the defaults message other than the parameters.
            node->outputKind = 99;
            node->optionMode = 7;
            break;
        case kMsgSetFromSliders:
            // Slider 0 gives −50 and slider 1 gives 50.
            node->params[0] = *a * 100 - 50;
            node->params[1] = *b * 100 - 50;
            node->params[2] = *c * 100 - 50;
            break;
        case kMsgConvert:
            log->treeOnConvert = node->tree;
            break;
    }
}

std::vector<short> messages(gfunc* node) {
    const Log* log = work_as<Log>(node);
    return {log->messages, log->messages + log->count};
}

gfunc probe_node(double p1, double p2, double p3) {
    gfunc node{};
    node.handler = probe_handler;
    node.params[0] = p1;
    node.params[1] = p2;
    node.params[2] = p3;
    node.paramCount = 3;
    return node;
}

}  // namespace

// A −1 means unused only if nothing but −1 follows: {2, −1, −1} counts 1, but {−1, −1, 4} counts
// 3. The values are stored even when they are not counted.
TEST(Paraminit, OnlyATrailingRunOfMinusOneLowersTheCount) {
    struct Case { double p1, p2, p3; int count; } cases[] = {
        {1, -1, 0.5, 3}, {-1, -1, -1, 0}, {2, -1, -1, 1}, {2, 3, -1, 2}, {-1, -1, 4, 3}, {-1, 5, -1, 2},
    };
    for (const Case& c : cases) {
        gfunc node{};
        node.rareMutation = 1;
        EXPECT_EQ(Paraminit(&node, c.p1, c.p2, c.p3), &node);
        EXPECT_EQ(node.paramCount, c.count) << c.p1 << " " << c.p2 << " " << c.p3;
        EXPECT_EQ(node.params[2], c.p3);
        EXPECT_EQ(node.rareMutation, 0);
    }
}

// The defaults message writes all three parameters, so the others must be put back: k = 1 turns 1,
// 2, 3 into 1, 20, 3. With −1 all defaults stay, and with 5 none do.
TEST(ParamReset, ResetsOnlyTheNamedParameter) {
    struct Case { short k; double p1, p2, p3; } cases[] = {
        {1, 1, 20, 3}, {-1, 10, 20, 30}, {5, 1, 2, 3}, {0, 10, 2, 3}, {2, 1, 2, 30},
    };
    for (const Case& c : cases) {
        gfunc node = probe_node(1, 2, 3);
        ParamReset(&node, c.k);
        EXPECT_EQ(node.params[0], c.p1) << "k " << c.k;
        EXPECT_EQ(node.params[1], c.p2) << "k " << c.k;
        EXPECT_EQ(node.params[2], c.p3) << "k " << c.k;
        // Message 6's other effects stay, and message 8 comes last, whatever k.
        EXPECT_EQ(node.outputKind, 99);
        EXPECT_EQ(node.optionMode, 7);
        EXPECT_EQ(messages(&node), (std::vector<short>{6, 8}));
    }
}

TEST(FindParamRange, ProbesBothEndsAndRestoresParametersBitForBit) {
    // −0.0 equals 0.0 in a comparison, so only the memcmp below can show that its sign survived.
    gfunc node = probe_node(0.1, -0.0, 1e-300);
    double before[3];
    std::memcpy(before, node.params, sizeof before);
    double mn[3], mx[3];
    arb_findparamrange(&node, mn, mx);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mn[i], -50.0);
        EXPECT_EQ(mx[i], 50.0);
    }
    EXPECT_EQ(std::memcmp(before, node.params, sizeof before), 0);
    EXPECT_EQ(messages(&node), (std::vector<short>{4, 4}));
}

TEST(ParamListVisitors, GetSkipsNodesWithoutParametersAndCounts) {
    TestWorld w;
    w->count = 3;
    w->nodes[0].paramCount = 2;
    w->nodes[0].params[0] = 1.5;
    w->nodes[1].paramCount = 0;
    w->nodes[2].paramCount = 3;
    w->nodes[2].params[2] = 9.0;
    double triples[4][3] = {};
    // The last field, the number of available triples, is 0 here and yet two are written: reading
    // ignores it, so the caller must provide enough room. A first pass with a null array, as
    // below, gives the number needed.
    ParamList list{triples, 0, 0};
    arb_TraverseST(w.get(), arb_TP_getcurparams, &list);
    EXPECT_EQ(list.index, 2);
    EXPECT_EQ(triples[0][0], 1.5);
    EXPECT_EQ(triples[1][2], 9.0);

    ParamList counting{nullptr, 0, 0};
    arb_TraverseST(w.get(), arb_TP_getcurparams, &counting);
    EXPECT_EQ(counting.index, 2);
}

TEST(ParamListVisitors, SetStopsAtTheAvailableTriplesButKeepsCounting) {
    TestWorld w;
    w->count = 3;
    for (int i = 0; i < 3; ++i) {
        w->nodes[i].paramCount = 1;
        w->nodes[i].params[0] = -7.0;
    }
    double triples[1][3] = {{4.0, 5.0, 6.0}};
    ParamList list{triples, 0, 1};
    arb_TraverseST(w.get(), arb_TP_setcurparams, &list);
    EXPECT_EQ(list.index, 3);
    // The whole triple is copied although paramCount is 1.
    EXPECT_EQ(w->nodes[0].params[1], 5.0);
    EXPECT_EQ(w->nodes[1].params[0], -7.0);  // list exhausted: unchanged
    EXPECT_EQ(w->nodes[2].params[0], -7.0);
}

TEST(CompatibilityProc, SetsOwnersAndSendsConvert) {
    TestWorld w;
    auto inner = std::make_unique<smalltree>();
    inner->count = 1;
    inner->nodes[0].handler = probe_handler;
    w->count = 2;
    w->nodes[0].handler = probe_handler;
    w->nodes[1].id = kHolderId;
    w->nodes[1].innerTree = inner.get();
    arb_TraverseAll(w.get(), arb_TP_compatibilityproc, w.get());

    EXPECT_EQ(w->nodes[0].tree, static_cast<smalltree*>(w.get()));
    EXPECT_EQ(w->nodes[0].world, w.get());
    // The handler already saw the right tree, so the owners are set before the convert message is
    // sent.
    EXPECT_EQ(work_as<Log>(&w->nodes[0])->treeOnConvert, static_cast<smalltree*>(w.get()));
    // A node of a compiled tree belongs to the inner tree but to the same world.
    EXPECT_EQ(inner->nodes[0].tree, inner.get());
    EXPECT_EQ(inner->nodes[0].world, w.get());
    EXPECT_EQ(messages(&inner->nodes[0]), (std::vector<short>{9}));
}
