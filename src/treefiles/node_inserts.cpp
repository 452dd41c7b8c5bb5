// Commands that add one to three nodes next to a node and wire them in: a
// parallel branch, a transform at the top, a side branch, transforms before
// the node, a packer of its outputs and a small 3D group.
#include <memory>

#include "components/family_tables.h"
#include "engine/core/registry.h"
#include "engine/core/tree.h"
#include "treefiles/edit_commands.h"
#include "treefiles/structural_edit_rows.h"
#include "treefiles/structural_edits.h"

namespace {

// Ids of further new records follow on without gaps; farb_insertBefore relies on this when it
// anchors each companion on the id one below its own.
constexpr int16_t kSecondNewUid = kNewRecordUid + 1;
constexpr int16_t kKeptParamsUid = 75;  // a new record whose parameters survive the rebuild
constexpr int kDeepestOutputLevel = 12;  // commands that add a level refuse above it

// Component ids the insertions use.
constexpr int16_t kAffineId = 0;
constexpr int16_t kF22ScaleOffsetId = 2;
constexpr int16_t kF22RotateOffsetId = 3;
constexpr int16_t kF33ScaleId = 0;
constexpr int16_t kF33OffsetId = 1;
constexpr int16_t kF33RotateId = 2;
constexpr int16_t kF43MemAlphaId = 11;
constexpr int16_t kF31PackId = 27;
constexpr int16_t kF41PackId = 0;
constexpr int16_t kF44AlphaScaleId = 7;
constexpr int16_t kF11RcounterId = 28;
constexpr int16_t kF32ZRotateScaleId = 26;
constexpr int16_t kF32TruePerspectiveId = 12;

bool three_input_family(int16_t type) { return family_input_count(type) == 3; }

// The affine component of the family matching an input count.
int16_t affine_family_for_inputs(int inputs) { return inputs == 1 ? kF11 : inputs == 2 ? kF21 : kF31; }

// A new record that keeps the inputs it was copied with (as many as its new
// family has).
void retype_keeping_inputs(const filesmalltree* block, filegfunc& rec, int16_t type, int16_t id, int16_t uid) {
    // make_new_record rewrites the record in place, so the links are saved first to have something
    // to put back.
    filegfunc links = rec;
    make_new_record(rec, type, id, uid);
    for (int i = 0; i < kMaxInputs; ++i) link_input(rec, i, links.fathers[i], links.selectors[i]);
    free_dangling_inputs(block, rec);
}

// A record whose parameters the rebuild keeps (unique id 75): the
// component's defaults in the parameters and every keyframe, then the values
// the command states (null leaves a default).
void set_kept_parameters(filegfunc& rec, const double* stated[kParams]) {
    // The defaults come from binding a scratch node to the record's type and id, so the record
    // must have been given its component before this is called.
    auto node = std::make_unique<gfunc>();
    setFunc(node.get(), rec.type, rec.id, 0);
    for (int p = 0; p < kParams; ++p) {
        // With -0.3, null, null stated, parameter 0 becomes -0.3 and the others keep their
        // defaults. Each value goes into every keyframe too, so it stays constant over the keys.
        const double v = stated[p] ? *stated[p] : node->params[p];
        rec.params[p] = v;
        for (auto& key : rec.keyParams) key[p] = v;
    }
}

// An output row on level 12 can still move down to 13, the deepest level structural_edit_finish
// accepts; one already on 13 cannot.
bool too_deep(const smalltree* tree) { return tree->outputLevel > kDeepestOutputLevel; }

}  // namespace

// Inserts a copy beside the node and turns it into a one-output affine component on the same
// inputs. A node of four inputs gets the three-input family, so its fourth link is not carried
// over. No sons are moved, and no depth check is made because no row is added.
short farb_AddBRANCH(smalltree* tree, gfunc* node) {
    const short uid = node_record_uid(tree, node);
    if (uid < 0) return structural_edit_refuse();
    filesmalltree* block = structural_edit_begin(tree);
    filegfunc* branch = farb_insertentry(block, uid, kInsertBeside);
    if (!branch) return structural_edit_refuse();
    retype_keeping_inputs(block, *branch, affine_family_for_inputs(family_input_count(node->type)), kAffineId,
                          kNewRecordUid);
    return structural_edit_finish(block, tree, kNewRecordUid);
}

// Puts one transform above the first record and makes the inputs that read the tree's X, Y or Z
// read the transform instead. An empty tree is refused because record 0 serves as the anchor.
short farb_insertTOP(smalltree* tree, gfunc* /*node*/, short variant) {
    if (!tree || tree->count < 1 || too_deep(tree)) return structural_edit_refuse();
    // A variant that is no component of the two-input, two-output family falls back to the
    // rotation, id 3.
    if (!family_has_id(kF22Family, variant)) variant = kF22RotateOffsetId;
    filesmalltree* block = structural_edit_begin(tree);
    const short n = edit_count(block);
    // The transform gets three outputs only if the variant is not 2 and each record without a
    // father belongs to a three-input family. A single fatherless record of two inputs is enough
    // to make it two-dimensional.
    bool spatial = variant != kF22ScaleOffsetId;
    for (int k = 0; k < n && spatial; ++k) {
        const filegfunc& rec = block->nodes[k];
        bool hasFather = false;
        for (int i = 0; i < kMaxInputs; ++i) hasFather = hasFather || rec.fathers[i] >= 0;
        if (!hasFather && !three_input_family(rec.type)) spatial = false;
    }
    filegfunc* top = farb_insertentry(block, block->nodes[0].uid, kInsertAbove);
    if (!top) return structural_edit_refuse();
    // The variant numbers a two-output component, so it has to be translated for the three-output
    // family: 3 becomes the rotation, id 2, and other variants become the scale, id 0.
    if (spatial) make_new_record(*top, kF33, variant == kF22RotateOffsetId ? kF33RotateId : kF33ScaleId, kNewRecordUid);
    else make_new_record(*top, kF22, variant, kNewRecordUid);
    // A father of −1 with a selector from kSelectorFirstMaster upwards reads the tree's own input,
    // here X and Y.
    link_input(*top, 0, -1, kSelectorFirstMaster);
    link_input(*top, 1, -1, kSelectorFirstMaster + 1);
    top->column = 0;
    for (int k = 0; k < edit_count(block); ++k) {
        filegfunc& rec = block->nodes[k];
        // The new record reads X and Y itself; without this skip it would be linked to its own
        // outputs.
        if (rec.uid == kNewRecordUid) continue;
        for (int i = 0; i < record_inputs(rec); ++i) {
            if (rec.fathers[i] >= 0) continue;
            const int master = rec.selectors[i] - kSelectorFirstMaster;  // X 0, Y 1, Z 2
            // Selectors count outputs from 1, so Y, master 1, becomes output 2 of the transform. Z
            // is relinked only when the transform has a third output; other selectors stay as they
            // are.
            if (master == 0 || master == 1 || (spatial && master == 2)) link_input(rec, i, kNewRecordUid, master + 1);
        }
    }
    return structural_edit_finish(block, tree, kNewRecordUid);
}

// Adds a reader of the node's outputs in the row below. The node's existing sons are not moved, so
// the new branch runs next to them.
short farb_AddsideBRANCH(smalltree* tree, gfunc* node) {
    const short u = node_record_uid(tree, node);
    if (u < 0) return structural_edit_refuse();
    filesmalltree* block = structural_edit_begin(tree);
    const int m = family_output_count(node->type);
    filegfunc* side = farb_insertentry(block, u, kInsertRowBelow);
    if (!side) return structural_edit_refuse();
    struct Side {
        int16_t type, id;
        int outputs;
    };
    // Indexed by the node's output count, with slot 0 as filler. Five outputs are too many for one
    // record, so this entry takes outputs 1 and 2, and a second record takes the rest.
    static constexpr Side kByOutputs[6] = {
        {}, {kF11, kAffineId, 1}, {kF21, kAffineId, 2}, {kF31, kAffineId, 3}, {kF43, kF43MemAlphaId, 4},
        {kF22, kF22ScaleOffsetId, 2},
    };
    const Side& s = kByOutputs[m];
    make_new_record(*side, s.type, s.id, kNewRecordUid);
    for (int j = 0; j < s.outputs; ++j) link_input(*side, j, u, j + 1);
    if (m == 5) {
        // The first record is complete by now, because this insertion may shift it and make the
        // side pointer stale.
        filegfunc* second = farb_insertentry(block, kNewRecordUid, kInsertBeside);
        if (!second) return structural_edit_refuse();
        make_new_record(*second, kF33, kF33OffsetId, kSecondNewUid);
        // Inputs 0, 1 and 2 read outputs 3, 4 and 5 of the node.
        for (int j = 0; j < 3; ++j) link_input(*second, j, u, j + 3);
    }
    return structural_edit_finish(block, tree, kNewRecordUid);
}

// A copy of the node goes in above it and becomes the first transform, inheriting the node's old
// links. Depending on input count and kind, companions take over some of those links, and at the
// end the node is rewired to read the new records. A tree that is too deep is refused without a
// beep.
short farb_insertBefore(smalltree* tree, gfunc* node) {
    const short u = node_record_uid(tree, node);
    if (u < 0) return structural_edit_refuse();
    if (too_deep(tree)) return 0;
    filesmalltree* block = structural_edit_begin(tree);
    filegfunc* copy = farb_insertentry(block, u, kInsertAbove);
    if (!copy) return structural_edit_refuse();
    copy->uid = kNewRecordUid;
    // Level 0 has no row above it that could hold a father.
    if (copy->level == 0)
        for (int i = 0; i < kMaxInputs; ++i) copy->fathers[i] = -1;
    // Taken by value, because the copy is about to change its component and later insertions may
    // shift it, while the companions still need the old links.
    const filegfunc before = *copy;  // the node's links as they were, level-0 rule applied

    const int inputs = family_input_count(node->type);
    const KindCode kind = node->inputKind;
    // A companion record after the last new one, taking over the node's
    // former link of input i.
    int16_t nextUid = kSecondNewUid;
    // Places a one-input record beside the newest one and hands it the node's old link i as its
    // input 0. Returns its id, or −1 if the block is full; the next id advances only on success.
    const auto companion = [&](int16_t type, int16_t id, int i, bool fatherOnlyWithSelector = false) -> int16_t {
        filegfunc* rec = farb_insertentry(block, static_cast<short>(nextUid - 1), kInsertBeside);
        if (!rec) return -1;
        make_new_record(*rec, type, id, nextUid);
        const bool keepFather = !fatherOnlyWithSelector || before.selectors[i] != 0;
        link_input(*rec, 0, keepFather ? before.fathers[i] : int16_t{-1}, before.selectors[i]);
        return nextUid++;
    };
    struct Wire {
        int input;
        int16_t from;
        int output;
    };
    Wire wires[kMaxInputs];
    int wired = 0;
    // Wires are only noted here and applied after the last insertion, when the node's place in the
    // block is final. Each input may be noted once, as there are kMaxInputs slots.
    const auto wire = [&](int input, int16_t from, int output) { wires[wired++] = {input, from, output}; };
    bool clearRest = true;  // inputs the table does not wire are cleared

    filegfunc* first = &block->nodes[edit_record_index(block, kNewRecordUid)];
    if (inputs == 1) {
        retype_keeping_inputs(block, *first, kF11, kAffineId, kNewRecordUid);
        wire(0, kNewRecordUid, 1);
    } else if (inputs == 2) {
        retype_keeping_inputs(block, *first, kF22, kF22RotateOffsetId, kNewRecordUid);
        wire(0, kNewRecordUid, 1);
        wire(1, kNewRecordUid, 2);
    } else if (inputs == 3 && (kind == 1 || kind == 9 || kind == 10)) {
        // The third input may be left unwired below, and it must then keep the link it has.
        clearRest = false;
        const bool third = before.selectors[2] > 0;
        if (kind == 1) {
            retype_keeping_inputs(block, *first, kF11, kAffineId, kNewRecordUid);
            wire(0, kNewRecordUid, 1);
            // Kind 1 gives inputs 0 and 1 a separate one-input record each, while kinds 9 and 10
            // pass both through one two-input rotation.
            const int16_t second = companion(kF11, kAffineId, 1);
            if (second < 0) return structural_edit_refuse();
            wire(1, second, 1);
        } else {
            retype_keeping_inputs(block, *first, kF22, kF22RotateOffsetId, kNewRecordUid);
            wire(0, kNewRecordUid, 1);
            wire(1, kNewRecordUid, 2);
        }
        if (third) {
            // The id depends on what came before: kNewRecordUid + 2 for kind 1, which already made
            // a companion, and kNewRecordUid + 1 for kinds 9 and 10.
            const int16_t rec = companion(kF11, kAffineId, 2);
            if (rec < 0) return structural_edit_refuse();
            wire(2, rec, 1);
        }
    } else if (inputs == 3) {
        retype_keeping_inputs(block, *first, kF33, kF33ScaleId, kNewRecordUid);
        for (int i = 0; i < 3; ++i) wire(i, kNewRecordUid, i + 1);
    } else if (kind == 12) {
        // The four inputs are handled as two pairs: 0 and 1 go through a rotation, 2 and 3 through
        // a scale and offset beside it.
        retype_keeping_inputs(block, *first, kF22, kF22RotateOffsetId, kNewRecordUid);
        filegfunc* second = farb_insertentry(block, kNewRecordUid, kInsertBeside);
        if (!second) return structural_edit_refuse();
        make_new_record(*second, kF22, kF22ScaleOffsetId, kSecondNewUid);
        link_input(*second, 0, before.fathers[2], before.selectors[2]);
        // If input 3 had selector 0, it selected no output, so its father is not carried over
        // either.
        link_input(*second, 1, before.selectors[3] != 0 ? before.fathers[3] : int16_t{-1}, before.selectors[3]);
        wire(0, kNewRecordUid, 1);
        wire(1, kNewRecordUid, 2);
        wire(2, kSecondNewUid, 1);
        wire(3, kSecondNewUid, 2);
    } else if (kind == 16) {
        // The first three inputs share one scale, and the fourth gets a one-input record of its
        // own, so it is not mixed with them.
        retype_keeping_inputs(block, *first, kF33, kF33ScaleId, kNewRecordUid);
        const int16_t second = companion(kF11, kAffineId, 3);
        if (second < 0) return structural_edit_refuse();
        for (int i = 0; i < 3; ++i) wire(i, kNewRecordUid, i + 1);
        wire(3, second, 1);
    } else {
        retype_keeping_inputs(block, *first, kF44, kF44AlphaScaleId, kNewRecordUid);
        for (int i = 0; i < 4; ++i) wire(i, kNewRecordUid, i + 1);
    }

    // Found by id only now, because each insertion above may have moved the node's record.
    filegfunc& moved = block->nodes[edit_record_index(block, u)];
    // Clearing has to come before the wiring, or it would wipe the new links as well.
    if (clearRest)
        for (int i = 0; i < kMaxInputs; ++i) free_input(moved, i);
    for (int k = 0; k < wired; ++k) link_input(moved, wires[k].input, wires[k].from, wires[k].output);
    // The ids from kNewRecordUid up pick out the records added by this command.
    for (int k = 0; k < edit_count(block); ++k)
        if (block->nodes[k].uid >= kNewRecordUid) free_dangling_inputs(block, block->nodes[k]);
    free_dangling_inputs(block, moved);
    keepOutputLastlevel(block);
    return structural_edit_finish(block, tree, kNewRecordUid);
}

// Needs at least three outputs, since the packers used here take three or four inputs.
short farb_PackOUT(smalltree* tree, gfunc* node) {
    const short u = node_record_uid(tree, node);
    if (u < 0 || too_deep(tree)) return structural_edit_refuse();
    const int m = family_output_count(node->type);
    if (m < 3) return structural_edit_refuse();
    filesmalltree* block = structural_edit_begin(tree);
    filegfunc* pack = farb_insertentry(block, u, kInsertBelow);
    if (!pack) return structural_edit_refuse();
    if (m == 4) {
        make_new_record(*pack, kF41, kF41PackId, kNewRecordUid);
        for (int j = 0; j < 4; ++j) link_input(*pack, j, u, j + 1);
    } else {
        make_new_record(*pack, kF31, kF31PackId, kNewRecordUid);
        // A node of three outputs packs 1 to 3; one of five packs 3 to 5.
        for (int j = 0; j < 3; ++j) link_input(*pack, j, u, m == 5 ? j + 3 : j + 1);
    }
    // Only sons on output 1 are moved, because the packer has a single output. Sons reading other
    // outputs stay on the node.
    move_son_links(block, u, 1, kNewRecordUid, 1);
    return structural_edit_finish(block, tree, kNewRecordUid);
}

// Adds A beside the node and B a row below A. With one or two outputs, B joins the node's outputs
// with A's and takes over the node's sons. Only nodes of two or three inputs qualify, and others
// are refused silently.
short farb_ReplaceW3DGroup(smalltree* tree, gfunc* node, short variant) {
    const short u = node_record_uid(tree, node);
    if (u < 0) return structural_edit_refuse();
    const int inputs = family_input_count(node->type);
    if (too_deep(tree) || (inputs != 2 && inputs != 3)) return 0;
    const int m = family_output_count(node->type);
    filesmalltree* block = structural_edit_begin(tree);

    filegfunc* a = farb_insertentry(block, u, kInsertBeside);
    if (!a) return structural_edit_refuse();
    // A is chosen to fill the inputs B has left: a one-output node needs two more values for a
    // three-input B, a two-output node needs one.
    if (m == 2 && variant) retype_keeping_inputs(block, *a, kF11, kF11RcounterId, kNewRecordUid);
    else if (m == 1) retype_keeping_inputs(block, *a, kF22, kF22ScaleOffsetId, kNewRecordUid);
    else retype_keeping_inputs(block, *a, kF21, kAffineId, kNewRecordUid);

    filegfunc* b = farb_insertentry(block, kNewRecordUid, kInsertBelow);
    if (!b) return structural_edit_refuse();
    b->column = static_cast<uint8_t>(b->column - 1);
    if (m == 1) {
        make_new_record(*b, kF31, kAffineId, kKeptParamsUid);
        link_input(*b, 0, kNewRecordUid, 1);
        link_input(*b, 1, kNewRecordUid, 2);
        link_input(*b, 2, u, 1);
        // The table holds pointers, so the value needs an address. The first three parameters
        // become −1, and entries left null keep their defaults.
        static constexpr double kMinusOne = -1.0;
        const double* stated[kParams] = {&kMinusOne, &kMinusOne, &kMinusOne};
        set_kept_parameters(*b, stated);
        move_son_links(block, u, 1, kKeptParamsUid, 1);
    } else if (m == 2) {
        // Only the form without a variant states a parameter value, so only it takes id 75, whose
        // parameters survive the rebuild. With a variant, B is an ordinary new record.
        const int16_t bUid = variant ? kSecondNewUid : kKeptParamsUid;
        make_new_record(*b, kF32, variant ? kF32ZRotateScaleId : kF32TruePerspectiveId, bUid);
        link_input(*b, 0, u, 1);
        link_input(*b, 1, u, 2);
        link_input(*b, 2, kNewRecordUid, 1);
        if (!variant) {
            static constexpr double kPerspective = -0.3;
            const double* stated[kParams] = {&kPerspective, nullptr, nullptr};
            set_kept_parameters(*b, stated);
        }
        // Both outputs are handed over one to one, so the sons now read the joined result.
        move_son_links(block, u, 1, bUid, 1);
        move_son_links(block, u, 2, bUid, 2);
    }
    // Three or more outputs: B stays a copy of A one row below it.
    return structural_edit_finish(block, tree, kNewRecordUid);
}
