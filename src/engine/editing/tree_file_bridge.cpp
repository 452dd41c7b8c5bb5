/*
 * Converts between a live tree, whose nodes point at their fathers, and the flat file form, whose
 * records name fathers by unique id. Saving renumbers the ids before it writes them. Rebuilding
 * checks a copy of the form first, then releases the old component state and refills the node
 * array in order, so each father exists before its sons. Edit and file sources share this path but
 * differ in how they treat old ids and option bytes.
 */
#include "engine/editing/tree_file_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/component_memory.h"
#include "engine/editing/form_check.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr short kLastVersionOfOldHolderId = 18;
constexpr int16_t kOldHolderId = 63;
constexpr short kLastVersionWithoutOptionBytes = 22;

inline int node_count(const smalltree* tree) { return std::clamp<int>(tree->count, 0, kMaxNodes); }

// Copies a parameter from the form unless it is not a finite number, in
// which case the binding's default stays (one repair).
int take_double(double& dst, double src) {
    if (!std::isfinite(src)) return 1;
    dst = src;
    return 0;
}

}  // namespace

uint8_t form_output_row_index(const smalltree* tree) {
    const int n = node_count(tree);
    // Index 0 is not tested because 0 is also the fallback. Levels 0, 1, 2, 2 with output level 2
    // give 2.
    for (int i = 1; i < n; ++i)
        if (tree->nodes[i].level == tree->outputLevel) return static_cast<uint8_t>(i);
    return 0;
}

void arb_2_farb(smalltree* tree, filesmalltree* form, short keyCount) {
    // Saving changes the live tree: it clears this flag as well as renumbering the ids.
    tree->layoutChanged = 0;
    *form = filesmalltree{};
    // Zero is a valid id after renumbering, so an empty reference has to be −1, in unused records
    // too.
    for (filegfunc& rec : form->nodes) std::fill(std::begin(rec.fathers), std::end(rec.fathers), int16_t{-1});
    // Must come before the loop, so that the ids and father references written there agree.
    arb_resetUniqIDs(tree, 0);
    const int n = node_count(tree);
    for (int k = 0; k < n; ++k) {
        gfunc* node = &tree->nodes[k];
        filegfunc& rec = form->nodes[k];
        rec.type = node->type;
        rec.id = node->id;
        rec.uid = node->uid;
        rec.slot = node->slot;
        rec.level = node->level;
        // A negative column survives the round trip: −1 is stored as 255 and the rebuild casts it
        // back to −1.
        rec.column = static_cast<uint8_t>(node->column);
        rec.paramCount = node->paramCount;
        rec.lockMask = static_cast<uint8_t>(node->lockMask & 0xFF);
        std::copy(std::begin(node->selectors), std::end(node->selectors), rec.selectors);
        func_convertfatherRef(node, rec.fathers);
        std::copy(std::begin(node->params), std::end(node->params), rec.params);
        rec.optionMode = node->optionMode;
        rec.optionByte = node->componentFlag;
        rec.evalFlag = node->evalFlag;
        std::memcpy(rec.keyParams, node->keyParams, sizeof rec.keyParams);
    }
    form->outputRowIndex = form_output_row_index(tree);
    form->count = static_cast<int16_t>(n);
    form->keyCount = keyCount;
    form->keptIdA = tree->keptIdA;
    form->keptIdB = tree->keptIdB;  // sign-extended
    form->tag = kTreeFileTag;
    static constexpr char kMain[] = "Main";
    // The name is length-prefixed: the first byte holds 4, the letters follow, and the terminating
    // zero is not copied.
    form->name[0] = sizeof kMain - 1;
    std::memcpy(form->name + 1, kMain, sizeof kMain - 1);
    form->version = kTreeVersion;
}

int arb_rebuild(const filesmalltree* form, smalltree* tree, short version) {
    return rebuild_from_form(form, tree, version, FormSource::Edit);
}

int check_form_for_rebuild(filesmalltree* form, short version, FormSource from) {
    // Before the check, which treats holders' slots apart.
    if (from == FormSource::File && version <= kLastVersionOfOldHolderId) {
        // The count has not been checked yet, so the loop needs its own limit.
        const int n = std::clamp<int>(form->count, 0, kMaxNodes);
        for (int k = 0; k < n; ++k)
            if (form->nodes[k].id == kOldHolderId) form->nodes[k].id = kHolderId;
    }
    return check_filesmalltree(form);
}

int rebuild_from_form(const filesmalltree* source, smalltree* tree, short version, FormSource from) {
    const bool file = from == FormSource::File;
    // The check repairs in place, so a copy keeps the caller's form unchanged.
    filesmalltree form = *source;
    int repairs = check_form_for_rebuild(&form, version, from);
    if (repairs == kFormRefused) return kFormRefused;

    // Whatever a slot held belongs to the component bound there before: a
    // structural edit may put another node in it.
    for (gfunc& node : tree->nodes) release_component_state(&node);

    const int16_t keptLevel = tree->outputLevel;
    tree->count = 0;
    tree->outputLevel = 0;
    for (int k = 0; k < form.count; ++k) {
        const filegfunc& rec = form.nodes[k];
        gfunc* node = &tree->nodes[k];
        tree->outputLevel = std::max<int16_t>(tree->outputLevel, rec.level);
        // Counts this node before setFunc runs, so the binding sees a tree that ends with the node
        // being bound.
        tree->count = static_cast<int16_t>(k + 1);
        node->innerTree = nullptr;
        node->tree = tree;
        node->type = rec.type;
        node->level = rec.level;
        node->id = rec.id;
        node->column = static_cast<int8_t>(rec.column);
        node->slot = rec.slot;
        std::copy(std::begin(rec.selectors), std::end(rec.selectors), node->selectors);
        for (int i = 0; i < kMaxInputs; ++i) {
            node->fathers[i] = nullptr;
            // The check skips references of level 0 records, so they may name no record or a later
            // one and must not be looked up.
            if (rec.level == 0 || rec.fathers[i] < 0) continue;
            // The check left only references to earlier records.
            node->fathers[i] = &tree->nodes[findindexbyuniqid(form.nodes, form.count, rec.fathers[i])];
        }
        // The stored mask, flags and parameters are copied after this call, because the binding
        // sets defaults that would overwrite them.
        setFunc(node, rec.type, rec.id, 0);
        node->lockMask = rec.lockMask;
        node->evalFlag = static_cast<uint8_t>(rec.evalFlag & 0xFF);
        node->uid = rec.uid;
        const bool optionBytesStored = version > kLastVersionWithoutOptionBytes;
        // An edit form supplies the option byte whatever the version; a file does so from version
        // 23 on.
        if (!file || optionBytesStored) node->componentFlag = rec.optionByte;
        if (file) node->optionMode = optionBytesStored ? rec.optionMode : 0;
        // A record with an id of kFirstNewUid or above keeps the parameters and keys its binding
        // gave it, and in an edit its option mode too.
        if (rec.uid < kFirstNewUid) {
            for (int p = 0; p < kParams; ++p) repairs += take_double(node->params[p], rec.params[p]);
            for (int key = 0; key < kMaxKeys; ++key)
                for (int p = 0; p < kParams; ++p) repairs += take_double(node->keyParams[key][p], rec.keyParams[key][p]);
            if (!file) node->optionMode = rec.optionMode;
        }
    }
    tree->keptIdA = form.keptIdA;
    // Reverses the sign extension made when saving: −1 becomes 255 under the mask and −1 again in
    // the cast.
    tree->keptIdB = static_cast<int8_t>(form.keptIdB & 0xFF);
    tree->keyCount = form.keyCount;
    tree->layoutChanged = tree->outputLevel != keptLevel ? 1 : 0;
    // An empty tree gets −1, for which KVarb_getselection returns null.
    tree->selected = static_cast<int16_t>(tree->count - 1);
    if (file) tree->secondMarked = -1;
    return repairs;
}
