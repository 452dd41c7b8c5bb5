/*
 * Checks how a holder node runs a compiled inner tree: wiring its inputs into the tree, collecting
 * output channels, listing the nodes to run, and redirecting inputs for a while. A small holder
 * built here prepares its tree on the compile message and stores the evaluation list in its own
 * work area, which its evaluation reads later, so preparation has to come first. Other tests call
 * the preparation functions directly on hand-made nodes and compare lane pointers, since wiring
 * means pointing one node's input at another's array. Limits get their own cases: empty or
 * overfull trees, self-nesting, deep chains and a full list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/evaluation/compiled_trees.h"
#include "engine/eval_fixture.h"
#include "engine/core/handler_messages.h"
#include "engine/evaluation/node_services.h"

using namespace evalfix;

namespace {

// A test holder of two inputs: prepares its inner tree on message 7 and runs
// its list on evaluation, passing channel 0 out.
void holder_handler(gfunc* n, short msg, double*, double*, double*) {
    // Other messages are ignored. On this one the inner tree is wired to the holder, and the list
    // is written into the holder's work area, where holder_eval finds it. A tree with holders of
    // its own is prepared the same way, one level down.
    if (msg != kMsgCompile) return;
    prepareCTin2(n->world, n->innerTree, n, 0);
    prepareCTout(n->innerTree, n);
    prepare_evallist(n->innerTree, work_as<sfuncEvalList>(n));
}
void holder_eval(gfunc* n, short lane) {
    const sfuncEvalList* list = work_as<sfuncEvalList>(n);
    // An empty list means there is no inner tree to run, as with self-nesting or too deep a chain.
    // Input 1 then passes straight through, so output 1 is still defined and the recursion ends
    // here.
    if (list->count == 0) {
        for (int k = 0; k < kBlock; ++k) n->lanes[lane].outputs[0][k] = n->lanes[lane].inputs[0][k];
        return;
    }
    KV_run_evallist(n->innerTree, list, lane);
    // Channels are pointers to lane arrays of the inner nodes, so they hold this block's values
    // only once the list has run.
    for (int k = 0; k < kBlock; ++k) n->lanes[lane].outputs[0][k] = n->innerTree->channels[lane][0][k];
}

// The holder keeps a plain pointer to the inner tree and does not own it; the caller must keep the
// tree alive for as long as the world is evaluated.
gfunc* add_holder(smalltree* t, int16_t type, uint8_t level, smalltree* inner) {
    gfunc* h = add(t, type, kHolderId, level, holder_eval);
    h->handler = holder_handler;
    h->innerTree = inner;
    return h;
}

// One kF21 node on level 0 reads the holder's inputs 1 and 2 through selectors 14 and 15. Each
// listed type becomes a node on level 1 fed by it, so the output row starts at node 1.
std::unique_ptr<smalltree> inner_tree(std::initializer_list<int16_t> outputRow) {
    auto t = std::make_unique<smalltree>();
    gfunc* in = add(t.get(), kF21, 1, 0, eval_sum);
    in->selectors[0] = 14;
    in->selectors[1] = 15;
    for (int16_t type : outputRow) add(t.get(), type, 1, 1, eval_pattern, 1, in);
    return t;
}

}  // namespace

TEST(CompiledTrees, OutputChannelsAndHolderKinds) {
    struct Case { std::initializer_list<int16_t> row; int16_t holderType; int channels; KindCode holderKind; };
    // Channels add up over the output row: kF21 gives one, kF22 two and kF23 three. For example,
    // {kF21, kF22} gives 1 + 2 = 3 channels and turns a kF23 holder's kind from 14 to 10, while a
    // single kF23 gives the same 3 channels but leaves the kF21 holder at kind 1.
    const Case cases[] = {
        {{kF23}, kF21, 3, 1},
        {{kF21}, kF23, 1, 14},           // channel 0 repeated for outputs 2 and 3
        {{kF22, kF22}, kF24, 4, 12},
        {{kF21, kF22}, kF23, 3, 10},
        {{kF21, kF23}, kF24, 4, 16},
        {{kF23, kF22}, kF25, 5, 13},
    };
    for (const Case& c : cases) {
        TestWorld w;
        auto inner = inner_tree(c.row);
        gfunc holder{};
        holder.type = c.holderType;
        holder.id = kHolderId;
        holder.outputKind = c.holderType == kF23 ? 14 : 1;
        prepareCTout(inner.get(), &holder);
        EXPECT_EQ(inner->channelCount, c.channels);
        EXPECT_EQ(holder.outputKind, c.holderKind);
        if (c.channels == 1) {
            // The repeats are the same pointer and not copies of the values, so a reader of
            // channels 1 and 2 gets valid arrays.
            for (int ch = 1; ch < 3; ++ch) EXPECT_EQ(inner->channels[4][ch], inner->channels[4][0]);
        }
    }
    // No nodes, or more than a tree holds: no inner tree, nothing read or written.
    for (int16_t count : {0, 33}) {
        auto t = std::make_unique<smalltree>();
        // A tree holds at most 32 nodes, so 33 is the first count that must be refused; reading
        // that many would run past the node array.
        t->count = count;
        gfunc holder{};
        holder.type = kF23;
        holder.outputKind = 14;
        prepareCTout(t.get(), &holder);
        EXPECT_EQ(t->channels[0][0], nullptr);
        EXPECT_EQ(holder.outputKind, 14);
        sfuncEvalList list{};
        // A stale count shows that prepare_evallist resets the list even when it turns the tree
        // down.
        list.count = 5;
        prepare_evallist(t.get(), &list);
        EXPECT_EQ(list.count, 0);
    }
}

TEST(CompiledTrees, IterationsStartsNoLoopInsideACompiledTree) {
    TestWorld w;
    auto inner = std::make_unique<smalltree>();
    add(inner.get(), kF11, 28, 0, eval_sum)->selectors[0] = 14;
    add(inner.get(), kF11, 1, 1, eval_sum, 1, &inner->nodes[0]);
    gfunc* holder = add(w.get(), kF11, kHolderId, 0, holder_eval);
    holder->innerTree = inner.get();
    prepareCTin1(w.get(), inner.get(), holder, 0);
    sfuncEvalList list{};
    prepare_evallist(inner.get(), &list);
    // Both nodes land on the ordinary list and no loop is registered, so the node with id 28 is
    // run once per pass like its neighbour.
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(inner->nodes[0].loopIndex, 0);
    EXPECT_EQ(inner->hasLoops, 0);
    EXPECT_EQ(inner->nodes[1].mainTree, 0);
    EXPECT_EQ(inner->nodes[1].tree, inner.get());
}

TEST(CompiledTrees, FeedingFromTheHolderOutputs) {
    TestWorld w;
    auto inner = std::make_unique<smalltree>();
    gfunc* a = add(inner.get(), kF21, 1, 0, eval_sum);
    a->selectors[0] = 15;  // reads holder input 2
    a->selectors[1] = 14;  // reads holder input 1, which is packed
    gfunc holder{};
    holder.type = kF22;
    holder.id = kHolderId;
    holder.inputModes[0] = kInputPacked3;
    holder.inputModes[1] = kInputVarying;
    for (int L = 0; L < kLanes; ++L) {
        holder.lanes[L].inputs[0] = w->lanes[L].masterInputs[0];
        holder.lanes[L].inputs[1] = w->lanes[L].masterInputs[1];
    }
    // With 1 as the last argument, inner nodes read the holder's output arrays in place of its
    // varying inputs. Node input 1 selects holder input 2 and so ends on outputs[1]; the packed
    // input stays on the master array.
    prepareCTin2(w.get(), inner.get(), &holder, 1);
    for (int L = 0; L < kLanes; ++L) {
        EXPECT_EQ(a->lanes[L].inputs[0], holder.lanes[L].outputs[1]);
        EXPECT_EQ(a->lanes[L].inputs[1], w->lanes[L].masterInputs[0]);  // packed: not moved
    }
    EXPECT_EQ(a->inputModes[1], kInputPacked3);
    EXPECT_EQ(inner->holderFeedFlag, 1);

    // Both holder inputs on one array: output 1 wins.
    holder.inputModes[0] = kInputVarying;
    for (int L = 0; L < kLanes; ++L) holder.lanes[L].inputs[1] = holder.lanes[L].inputs[0];
    prepareCTin2(w.get(), inner.get(), &holder, 1);
    // Selector 15 asks for holder input 2, but the array is now shared with input 1 and the match
    // with input 1 counts, hence outputs[0] and not outputs[1].
    EXPECT_EQ(a->lanes[3].inputs[0], holder.lanes[3].outputs[0]);
}

TEST(CompiledTrees, SelfNestingAndDeepHoldersCountAsEmpty) {
    Shaders shaders;
    TestWorld w;
    init_world(w.get());
    // A self-nesting inner tree: its own holder names it.
    auto a = inner_tree({kF21});
    gfunc* self = add_holder(a.get(), kF21, 1, a.get());
    self->fathers[0] = &a->nodes[0];
    self->selectors[0] = 1;
    a->nodes[1].level = 1;
    add_holder(w.get(), kF21, 0, a.get());
    KV_prepare_evaluation(w.get(), 1);
    // The outer holder lists the three nodes of the tree, the self-holder among them. The
    // self-holder's own list must stay empty, or holder_eval would call itself without end.
    EXPECT_EQ(work_as<sfuncEvalList>(&w->nodes[0])->count, 3);
    EXPECT_EQ(work_as<sfuncEvalList>(self)->count, 0);
    uint32_t px[kBlock];
    KVcolor_evaluate(w.get(), 0, 0, 0.1, 0, px);  // terminates

    // A chain of ten nested holders: the trees below the eighth are not prepared.
    TestWorld w2;
    init_world(w2.get());
    std::vector<std::unique_ptr<smalltree>> chain;
    for (int i = 0; i < 10; ++i) chain.push_back(inner_tree({kF21}));
    // Links each tree to the next, giving nine holders; the one added to w2 below makes ten. With
    // w2 as the first tree on the path, chain[6] is the eighth and chain[7] the ninth.
    for (int i = 0; i + 1 < 10; ++i) {
        gfunc* h = add_holder(chain[i].get(), kF21, 1, chain[i + 1].get());
        h->fathers[0] = &chain[i]->nodes[0];
        h->selectors[0] = 1;
    }
    add_holder(w2.get(), kF21, 0, chain[0].get());
    KV_prepare_evaluation(w2.get(), 1);
    EXPECT_EQ(chain[6]->nodes[0].tree, chain[6].get());  // the eighth tree on the path
    EXPECT_EQ(chain[7]->nodes[0].tree, nullptr);
    KVcolor_evaluate(w2.get(), 0, 0, 0.1, 0, px);
}

TEST(CompiledTrees, RedirectAndRestore) {
    gfunc node{};
    node.type = kF21;
    double a[kBlock], b[kBlock], x[kBlock], y[kBlock];
    node.lanes[2].inputs[0] = x;
    node.lanes[2].inputs[1] = y;
    double* saved[3] = {};
    // The old pointers go into saved before a and b take their place; the restore call reads them
    // back from there.
    Set2inNewInputsTo(2, &node, a, b, saved);
    EXPECT_EQ(node.lanes[2].inputs[0], a);
    Restore2inInputs(2, &node, saved);
    EXPECT_EQ(node.lanes[2].inputs[0], x);
    EXPECT_EQ(node.lanes[2].inputs[1], y);
    Restore2inInputs(2, &node, nullptr);  // no saved array: nothing happens
    double* zeroed[3] = {};
    RestoreInputs(nullptr, 2, &node, zeroed);  // null entries are never written
    EXPECT_EQ(node.lanes[2].inputs[0], x);

    // A holder redirects its inner first row and puts back its own inputs.
    TestWorld w;
    auto inner = inner_tree({kF21});
    gfunc holder{};
    holder.type = kF21;
    holder.id = kHolderId;
    holder.innerTree = inner.get();
    holder.lanes[2].inputs[0] = x;
    holder.lanes[2].inputs[1] = y;
    prepareCTin2(w.get(), inner.get(), &holder, 0);
    LaneSlot slot{};
    // No saved array is passed, because the holder's own lane inputs x and y still hold what the
    // inner first row has to return to. The mark for lane 2 records the redirection until
    // RestoreInputs clears it.
    Set3inNewInputsTo(2, &holder, &slot, nullptr);
    EXPECT_EQ(inner->redirectMarks[2], 1);
    EXPECT_EQ(inner->nodes[0].lanes[2].inputs[0], slot.outputs[0]);
    EXPECT_EQ(inner->nodes[0].lanes[2].inputs[1], slot.outputs[1]);
    RestoreInputs(inner.get(), 2, &holder, nullptr);
    EXPECT_EQ(inner->redirectMarks[2], 0);
    EXPECT_EQ(inner->nodes[0].lanes[2].inputs[0], x);
    EXPECT_EQ(inner->nodes[0].lanes[2].inputs[1], y);
}

TEST(CompiledTrees, DependencyListStopsAtLoopers) {
    TestWorld w;
    gfunc* looper = add(w.get(), kF23, 44, 0, eval_pattern, 14);
    gfunc* x = add(w.get(), kF11, 1, 0, eval_sum);
    gfunc* s = add(w.get(), kF21, 1, 1, eval_sum, 1, x, looper);
    gfunc* d = add(w.get(), kF21, 1, 2, eval_sum, 1, s, x);
    // The nodes are used without any preparation, so their tree pointer is set by hand.
    for (int i = 0; i < 4; ++i) w->nodes[i].tree = w.get();
    int16_t list[kMaxNodes];
    short count = 0;
    AddDependancyList(d, list, &count);
    // The looper, node 0, is left out. Node 1 is reached both through node 2 and directly from
    // node 3, yet appears once, and fathers come before the nodes that read them.
    EXPECT_EQ(std::vector<int16_t>(list, list + count), (std::vector<int16_t>{1, 2, 3}));
    (void)looper;
}

TEST(CompiledTrees, ShiftedInputsComeBackExactly) {
    double xs[kBlock], saved[kBlock];
    for (int k = 0; k < kBlock; ++k) xs[k] = 0.1 * (k + 1);
    const double h = 0.2;
    // In doubles 0.1 + 0.2 gives slightly more than 0.3, and taking 0.2 away again does not return
    // to 0.1. The restore therefore copies the saved values back.
    EXPECT_NE(0.1 + h - h, 0.1);  // where subtracting the step fails
    KV_shift_input(xs, h, saved);
    EXPECT_EQ(xs[0], 0.1 + h);
    KV_restore_input(xs, saved);
    for (int k = 0; k < kBlock; ++k) EXPECT_EQ(xs[k], 0.1 * (k + 1));
}

TEST(CompiledTrees, AFullListKeepsTheNextField) {
    // Places a field right behind the list, as a looper's work area would. Anything written after
    // the last index entry could land in next and change 42.5.
    struct LooperWork {
        sfuncEvalList list;
        double next;
    };
    gfunc node{};
    auto* work = work_as<LooperWork>(&node);
    work->next = 42.5;
    auto t = std::make_unique<smalltree>();
    // Fills the tree to its limit, eight nodes to a level on levels 0 to 3.
    for (int i = 0; i < kMaxNodes; ++i) add(t.get(), kF11, 1, uint8_t(i / 8), eval_sum);
    prepare_evallist(t.get(), &work->list);
    EXPECT_EQ(work->list.count, 32);
    EXPECT_EQ(work->list.index[31], 31);
    EXPECT_EQ(work->next, 42.5);
}
