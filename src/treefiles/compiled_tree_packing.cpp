/*
 * Turns nodes of the main tree, or a file, into a compiled tree that one node holds, or puts a
 * file's tree in place of the main tree. Packing runs in stages: flagsubtreeList marks the nodes
 * between the two selected ones, plan_compiled_tree judges from those marks whether they can be
 * cut out, and smalltree_newCTfromSel moves them. The marks stay in the world's nodes between plan
 * and pack, so nothing may alter the tree or its marks in between. The file commands load the
 * bytes into a throwaway tree first and touch the document only when that succeeds.
 */
#include "treefiles/compiled_tree_packing.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/animation/keyframe_store.h"
#include "engine/core/compiled_tree_shape.h"
#include "engine/core/component_row.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/editing/editor_services.h"
#include "engine/editing/form_check.h"
#include "engine/editing/tree_file_bridge.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/shading/colour_functions.h"
#include "platform/app_infos.h"
#include "platform/file_names.h"
#include "platform/file_search.h"
#include "platform/mac_roman.h"
#include "platform/sys_beep.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/edit_commands.h"
#include "treefiles/structural_edits.h"
#include "treefiles/tree_file_form.h"

frefinfos gSmalltreefspec = {};
PreviewProc gCompiledTreePreview = nullptr;

namespace {

// Gives −1 for null and for a pointer outside the tree's used nodes, so callers can treat an
// unconnected input as having no father.
int node_index(const smalltree* tree, const gfunc* node) {
    const std::ptrdiff_t k = node - tree->nodes;
    return node && k >= 0 && k < tree->count ? int(k) : -1;
}

int inputs_of(const gfunc* node) { return int(family_input_count(node->type)); }

bool is_holder(const gfunc* node) { return node->id == kHolderId; }

}  // namespace

// Works on indices in two passes. With `from` 0 and `to` 3, where 1 and 2 read 0 and 3 reads 1,
// the pass down reaches 1, 2 and 3; the pass up starts at 3 and adds only 1, so 1 and 3 are marked
// and 2 is returned. `from` itself is never marked.
int flagsubtreeList(smalltree* tree, gfunc* from, gfunc* to) {
    const int n = std::clamp<int>(tree->count, 0, kMaxNodes);
    for (int k = 0; k < n; ++k) tree->nodes[k].subtreeMark = 0;
    const int a = node_index(tree, from), c = node_index(tree, to);
    if (a < 0 || c <= a) return 0;
    // Fathers always come before their sons, so one pass down finds what the
    // walk from `from` reaches (stopping at holders and at `to`) ...
    bool reached[kMaxNodes] = {};
    for (int k = a + 1; k <= c; ++k) {
        const gfunc& node = tree->nodes[k];
        if (is_holder(&node)) continue;
        for (int i = 0; i < inputs_of(&node) && !reached[k]; ++i) {
            const int f = node_index(tree, node.fathers[i]);
            // A father counts when it is `from` or was itself reached. `to` is excluded as a
            // father, so no path runs on through it.
            reached[k] = f == a || (f > a && f != c && reached[f]);
        }
    }
    // ... and one pass up keeps only the nodes that lead on to `to`.
    bool leads[kMaxNodes] = {};
    // When `to` was not reached, or is a holder, nothing leads and the pass up marks no node: the
    // result is 0.
    leads[c] = reached[c];
    int marked = 0;
    for (int k = c; k > a; --k) {
        if (!leads[k]) continue;
        tree->nodes[k].subtreeMark = 1;
        ++marked;
        const gfunc& node = tree->nodes[k];
        for (int i = 0; i < inputs_of(&node); ++i) {
            const int f = node_index(tree, node.fathers[i]);
            if (f > a && reached[f]) leads[f] = true;
        }
    }
    return marked;
}

PackPlan plan_compiled_tree(sfuncSystem* world) {
    PackPlan plan;
    const int n = std::clamp<int>(world->count, 0, kMaxNodes);
    if (n == 0) {
        plan.packable = false;
        return plan;
    }
    plan.node = std::clamp<int>(world->selected, 0, n - 1);
    // A secondMarked of −1 becomes 0, which is never above the selected index, so the plan comes
    // back packable with an empty body: the node is packed alone. A marked node that no path
    // reaches gives the same plan.
    const int e = std::clamp<int>(world->secondMarked, 0, n - 1);
    if (plan.node >= e) return plan;
    gfunc* node = &world->nodes[plan.node];
    if (flagsubtreeList(world, node, &world->nodes[e]) == 0) return plan;
    plan.marked = e;
    for (int k = 0; k < n; ++k)
        if (world->nodes[k].subtreeMark) plan.body.push_back(k);
    // Links that would cross the holder's edge in another place than its
    // inputs (the node's) and its outputs (the marked node's).
    const auto in_body = [&](int k) { return k >= 0 && world->nodes[k].subtreeMark; };
    for (int k = 0; k < n && plan.packable; ++k) {
        const gfunc& x = world->nodes[k];
        for (int i = 0; i < inputs_of(&x); ++i) {
            const int f = node_index(world, x.fathers[i]);
            if (f < 0) continue;
            // With 1 selected, 3 marked and a body of 2 and 3, node 3 reading node 0 is refused,
            // because inside the compiled tree node 0 no longer exists.
            if (in_body(k) && f != plan.node && !in_body(f)) plan.packable = false;
            // In the same example node 4 may read 3, whose output the holder takes over. It may
            // not read 2, which leaves the main tree, nor 1, whose place the holder takes with
            // another output.
            if (!in_body(k) && k != plan.node && ((in_body(f) && f != e) || f == plan.node)) plan.packable = false;
        }
    }
    return plan;
}

int smalltree_newCTfromSel(sfuncSystem* world, const PackPlan& plan, smalltree* ct) {
    if (!plan.packable || plan.node < 0 || plan.node >= world->count) return 0;
    gfunc* node = &world->nodes[plan.node];
    if (plan.body.empty()) {
        // The node alone: it keeps its family and holds a copy of itself.
        smalltree_newCT(world, node, ct);
        // The slot is the tree's index in the world's compiled table; it is carried across setFunc
        // so that the holder still names the right entry.
        const int16_t slot = node->slot;
        setFunc(node, node->type, kHolderId, 0);
        node->innerTree = ct;
        node->slot = slot;
        arb_ServiceChanges(world, 1);
        world->structureChanged = 1;
        return 1;
    }
    const gfunc* marked = &world->nodes[plan.marked];
    short family = 0;
    // The holder takes the selected node's inputs and the marked node's outputs, so a family with
    // both counts must exist. This is settled before any record is built.
    if (getTreeFTYPE(short(inputs_of(node)), short(family_output_count(marked->type)), &family, nullptr) == 0) return 0;

    filesmalltree* block = structural_edit_begin(world);
    // A copy, not a reference: this record is turned into the holder further down, while its
    // original content and uid are still needed.
    const filegfunc first = block->nodes[plan.node];
    const int16_t markedUid = block->nodes[plan.marked].uid;

    // The compiled tree: the node on the compiled-tree inputs, then the body,
    // its levels counted from the node's.
    auto form = std::make_unique<filesmalltree>();
    form->version = kTreeVersion;
    form->count = int16_t(plan.body.size() + 1);
    form->keyCount = int16_t(std::clamp<int>(world->anim.keyCount, 0, kMaxKeys));
    form->keptIdA = -1;
    form->keptIdB = -1;
    form->tag = kTreeFileTag;
    form->nodes[0] = first;
    form->nodes[0].level = 0;
    for (int i = 0; i < kMaxInputs; ++i) {
        form->nodes[0].fathers[i] = -1;
        // The first node reads the holder's inputs instead of fathers: with two inputs, its
        // selectors are kSelectorFirstHolderInput and the one after it, and the rest stay unset.
        form->nodes[0].selectors[i] = i < inputs_of(node) ? int16_t(kSelectorFirstHolderInput + i) : kSelectorUnset;
    }
    // A node that is already a holder goes in with its id cleared. As flagsubtreeList never marks
    // holders, the new tree then contains none.
    if (is_holder(node)) form->nodes[0].id = 0;
    for (size_t m = 0; m < plan.body.size(); ++m) {
        filegfunc& rec = form->nodes[m + 1];
        // Fathers in these records are uids, not indices, so links within the body and to the
        // first node survive the move to new positions.
        rec = block->nodes[plan.body[m]];
        // Subtracting the smaller of the two levels stops at 0 where the unsigned byte would wrap:
        // under a first level of 3, level 5 becomes 2 and level 2 becomes 0.
        rec.level = uint8_t(rec.level - std::min(rec.level, first.level));
    }
    unsigned char untitled[256];
    HFS_2_PSTRING("Untitled", untitled);
    std::memcpy(form->name, untitled, std::min<size_t>(sizeof form->name, size_t(untitled[0]) + 1));
    {
        // Checked before anything changes: a refused form leaves both trees as they were.
        auto probe = std::make_unique<filesmalltree>(*form);
        if (check_form_for_rebuild(probe.get(), kTreeVersion, FormSource::File) == kFormRefused) return 0;
    }

    // The main tree without the body: the node becomes the holder and
    // whatever read the marked node reads the holder.
    filegfunc& holder = block->nodes[plan.node];
    holder.type = family;
    holder.id = kHolderId;
    holder.slot = node->slot;
    int kept = 0;
    for (int k = 0; k < block->count; ++k) {
        if (world->nodes[k].subtreeMark) continue;
        filegfunc rec = block->nodes[k];
        for (int16_t& f : rec.fathers)
            if (f == markedUid) f = first.uid;
        // `kept` never passes k, so compacting in place overwrites only records already read.
        block->nodes[kept++] = rec;
    }
    const int16_t keptCount = block->count;
    block->count = int16_t(kept);
    {
        StructuralUndoBatch stored(true);
        if (ArbreRebuild(block, world, first.uid) != 1) {
            block->count = keptCount;
            return 0;
        }
    }
    // Filled only after the main tree was rebuilt: ct may be the tree the node already held, and a
    // failed rebuild must not have overwritten it.
    arb_readSTFileformat(form.get(), ct, kTreeVersion);
    for (int k = 0; k < ct->count; ++k) {
        ct->nodes[k].world = world;
        ct->nodes[k].mainTree = 0;
    }
    ct->secondMarked = -1;
    ct->keyCount = int16_t(std::clamp<int>(world->anim.keyCount, 0, kMaxKeys));
    arb_resetUniqIDs(ct, 0);
    {
        StructuralUndoBatch stored(true);
        farb_UICompact(ct, nullptr);
    }
    ct->secondMarked = -1;

    // `node` points into the tree as it was before the rebuild, so the holder is fetched again
    // through the selection.
    gfunc* h = KVarb_getselection(world);
    if (h && is_holder(h)) {
        const int16_t slot = h->slot;
        setFunc(h, family, kHolderId, 0);
        h->slot = slot;
        h->innerTree = ct;
    }
    for (int k = 0; k < world->count; ++k) world->nodes[k].subtreeMark = 0;
    // With no second mark left, the next plan packs a single node unless another is marked.
    world->secondMarked = -1;
    arb_ServiceChanges(world, 1);
    world->structureChanged = 1;
    return 1;
}

// Only the last entry can go, since removing an earlier one would shift the indices that holders
// keep in their slots. For another tree it does nothing and frees nothing. Holders let go of the
// pointer before the tree is deleted.
void release_last_compiled_tree(sfuncSystem* world, smalltree* tree) {
    const int last = world->compiledCount - 1;
    if (!tree || last < 0 || world->compiled[last] != tree) return;
    for (int k = 0; k < world->count; ++k)
        if (world->nodes[k].innerTree == tree) world->nodes[k].innerTree = nullptr;
    world->compiled[last] = nullptr;
    world->compiledCount = last;
    delete tree;
}

int KVarb_CreateNewCT(sfuncSystem* world) {
    if (!world || (gCurstree && gCurstreeEdit) || world->compiledCount >= kMaxCompiledTrees) return 0;
    const PackPlan plan = plan_compiled_tree(world);
    if (!plan.packable) return 0;
    gfunc* node = &world->nodes[plan.node];
    // Stored after the plan is accepted, so a refused selection leaves the undo record alone, and
    // before the allocation, which already changes the world.
    KVarb_storeUndo(world, 7);
    const int16_t slot = node->slot;
    // A holder's own tree is packed into again; only a tree allocated here is released when
    // packing fails.
    smalltree* ct = is_holder(node) ? node->innerTree : nullptr;
    const bool fresh = ct == nullptr;
    if (fresh) ct = smalltree_Allocate(world, node);
    if (!ct) return 0;
    if (smalltree_newCTfromSel(world, plan, ct) == 1) return 1;
    if (fresh) {
        release_last_compiled_tree(world, ct);
        node->slot = slot;
    }
    return 0;
}

bool ask_compiled_tree_file(const std::vector<OSType>& types, PreviewProc preview, frefinfos* file) {
    if (types.empty()) return false;
    SetUpNavUserDatas(types[0]);
    gFileSearch.wantedTypes = types;
    gIOdata.prompt = "Open compiled tree...";
    gIOdata.preview = preview;
    xSetDefaultLoc(&gSmalltreefspec.parent, gSmalltreefspec.name, false);
    FSRef chosen;
    const int answered = xMASTER_FILE_GET(&chosen, 0);
    // Cleared before the answer is looked at, so a cancelled dialog does not leave the preview set
    // either.
    gIOdata.preview = nullptr;
    if (answered != 1) return false;
    const std::filesystem::path path(chosen.path);
    *file = frefinfos{};
    file->parent = FSRef{path.parent_path().string()};
    HFS_2_PSTRING(path.filename().string(), file->name);
    file->type = file_type_of_ending(path.filename().string());
    gSmalltreefspec = *file;
    return true;
}

int smalltree_setcomponent(sfuncSystem* world, gfunc* node, smalltree* ct, filesmalltree* scratch) {
    if (!world || !node || world->compiledCount >= kMaxCompiledTrees) return 0;
    // The type follows from the node's input and output counts, so the files asked for fit the
    // links the node already has.
    const OSType type = getTreeFTYPE(short(inputs_of(node)), short(family_output_count(node->type)), nullptr, nullptr);
    if (type == 0) return 0;
    frefinfos file{};
    if (!ask_compiled_tree_file({type}, gCompiledTreePreview, &file)) return 0;

    smalltree* tree = ct ? ct : (is_holder(node) ? node->innerTree : nullptr);
    const bool fresh = tree == nullptr;
    // The file is loaded aside first: only a tree that loads replaces the
    // node's, and the document is kept for Undo just before it does.
    std::vector<uint8_t> bytes;
    auto aside = std::make_unique<smalltree>();
    // Both loads use the bytes read here, so a file changed on disk in the meantime cannot make
    // the second differ from the first.
    if (!read_compiled_tree_file(&file, &bytes) || smalltree_load_bytes(bytes, aside.get(), scratch, file.name) != 1) {
        if (fresh) SysBeep(1);
        return 0;
    }
    KVarb_storeUndo(world, 7);
    // A new tree joins the table, but the node takes it only once it loaded.
    if (fresh) tree = smalltree_Allocate(world, nullptr);
    if (!tree) return 0;
    if (smalltree_load_bytes(bytes, tree, scratch, file.name) != 1) {
        if (fresh) release_last_compiled_tree(world, tree);
        return 0;
    }
    // Looks up the tree's table index: the third entry gives slot 2. A tree not in the table
    // leaves the node's slot as it was.
    int16_t slot = node->slot;
    for (int k = 0; k < world->compiledCount; ++k)
        if (world->compiled[k] == tree) slot = int16_t(k);
    setFunc(node, node->type, kHolderId, gAppInfos.controlKey ? -1 : 0);
    node->innerTree = tree;
    node->slot = slot;
    world->structureChanged = 1;
    Anim_ResampleKey(world, tree);
    return 1;
}

int KVarb_DirectOpenCT(sfuncSystem* world) {
    if (!world || (gCurstree && gCurstreeEdit) || world->count <= 0) return 0;
    // The count was checked above because std::clamp needs an upper bound no lower than 0. The
    // clamped index is written back, so the selection and the loaded node agree.
    world->selected = int16_t(std::clamp<int>(world->selected, 0, world->count - 1));
    gfunc* node = &world->nodes[world->selected];
    auto scratch = std::make_unique<filesmalltree>();
    if (smalltree_setcomponent(world, node, nullptr, scratch.get()) != 1) return 0;
    arb_ServiceChanges(world, 1);
    return 1;
}

int import_compiled_tree(sfuncSystem* world, std::span<const uint8_t> bytes, const unsigned char* fileName) {
    if (!world) return 0;
    // Loaded aside first: a file that does not load leaves the document, and
    // what Undo would give back, as they were.
    auto aside = std::make_unique<smalltree>();
    auto block = std::make_unique<filesmalltree>();
    if (smalltree_load_bytes(bytes, aside.get(), block.get(), fileName) != 1) return 0;
    KVarb_storeUndo(world, 7);
    AnimationRecord& anim = world->anim;
    // Taken before the tree is replaced, because the loop below needs the old count to tell which
    // keys are new.
    const int documentKeys = std::clamp<int>(anim.keyCount, 0, kMaxKeys);
    arb_Clear(world, 1, 1);
    smalltree_load_bytes(bytes, world, block.get(), fileName);
    UnconvertCTinput(world);
    arb_ServiceChanges(world, 0);
    // The file holds the tree and its keyed values, not the document's
    // cameras, palettes or time: those stay the document's, so that its own
    // tree comes back showing what it showed at every time. Keys the tree
    // brings beyond the document's take the view.
    const int keys = std::clamp<int>(world->keyCount, 0, kMaxKeys);
    // With 3 document keys and 5 in the file, keys 3 and 4 are written. With 2 in the file the
    // loop does not run, and a current key of 2 drops to 1 below.
    for (int k = documentKeys; k < keys; ++k) Anim_Write_KeyFrameView(world, short(k));
    anim.keyCount = world->keyCount = int16_t(keys);
    // The inner max keeps the upper bound at 0 when there are no keys.
    anim.currentKey = int16_t(std::clamp<int>(anim.currentKey, 0, std::max(keys - 1, 0)));
    arb_setColorfunc(world, world->colorFuncIndex, false);
    return 1;
}
