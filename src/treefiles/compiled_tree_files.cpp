/*
 * Makes compiled trees in memory and carries them to and from their file block. Saving settles the
 * file type, asks for the file, fills the block and only then writes it. Loading reads at most one
 * block, rejects a bad length, version or content, and then brings the tree up to date in steps
 * that depend on the file's version. Level-0 inputs are numbered differently in a main tree (6..9)
 * and a compiled one (14..17), so main_tree_compiled_form() and the loading of old files shift
 * them up, and UnconvertCTinput() shifts them back.
 */
#include "treefiles/compiled_tree_files.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/family_shape.h"
#include "engine/editing/form_check.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "platform/atomic_save.h"
#include "platform/error_report.h"
#include "platform/file_access.h"
#include "platform/file_dialog.h"
#include "platform/file_names.h"
#include "platform/sys_beep.h"
#include "engine/core/compiled_tree_shape.h"
#include "treefiles/tree_file_form.h"

namespace {

constexpr char kUntitled[] = "Untitled";
constexpr int kLoadedNameMax = 30;  // characters of a file name kept as a loaded tree's name
constexpr short kLastVersionWithMasterInputsAtLevel0 = 19;
constexpr short kLastVersionWithoutBalancedColumns = 15;
constexpr int16_t kHolderInputOffset = kSelectorFirstHolderInput - kSelectorFirstMaster;  // 8

// Keeps loops inside the node array when the stored count is out of range: -1 gives 0 and 40 gives
// 32.
int node_count(const smalltree* tree) { return std::clamp<int>(tree->count, 0, kMaxNodes); }

void set_name(smalltree* tree, const char* text) {
    const size_t len = std::min<size_t>(std::strlen(text), kTreeNameMax);
    std::memset(tree->name, 0, sizeof tree->name);
    tree->name[0] = static_cast<unsigned char>(len);
    std::memcpy(tree->name + 1, text, len);
}

// Master inputs X, Y, Z, W (6..9) become compiled-tree inputs 1..4 (14..17).
void master_to_holder_inputs(int16_t* selectors) {
    // Selectors outside 6..9 stay as they are, so 7 becomes 15 and a second pass leaves that 15
    // alone.
    for (int i = 0; i < kMaxInputs; ++i)
        if (selectors[i] >= kSelectorFirstMaster && selectors[i] <= kSelectorFirstMaster + 3)
            selectors[i] = static_cast<int16_t>(selectors[i] + kHolderInputOffset);
}

// The option bytes and the two that follow them travel together.
void copy_option_bytes(const gfunc* from, gfunc* to) {
    to->componentFlag = from->componentFlag;
    to->optionMode = from->optionMode;
    to->optionKind = from->optionKind;
    to->modeListKind = from->modeListKind;
}

void copy_parameters(const gfunc* from, gfunc* to) {
    std::copy(std::begin(from->params), std::end(from->params), to->params);
    std::memcpy(to->keyParams, from->keyParams, sizeof to->keyParams);
}

// Input i reads compiled-tree input i. Inputs the family lacks read nothing
// (as binding leaves them), so they neither count as tree inputs nor change
// when the tree is saved and read again.
void set_holder_inputs(gfunc* node) {
    const int inputs = family_input_count(node->type);
    for (int i = 0; i < kMaxInputs; ++i)
        node->selectors[i] = i < inputs ? static_cast<int16_t>(kSelectorFirstHolderInput + i) : kSelectorUnset;
}

// Writes the block as the whole file the record names; a failure beeps and
// leaves the old file.
int write_block(const filesmalltree* block, const frefinfos* file) {
    const std::vector<uint8_t> bytes = filesmalltree_encode(*block);
    if (atomic_save(frefinfos_path(file), bytes)) return 1;
    SysBeep(1);
    return 0;
}

}  // namespace

smalltree* smalltree_Allocate(sfuncSystem* world, gfunc* holder) {
    // The old count serves as index and slot: with 3 trees present the new one goes to
    // compiled[3], the holder's slot is 3 and the count becomes 4. The world is changed only after
    // the allocation succeeds.
    const int count = world->compiledCount;
    if (count < 0 || count >= kMaxCompiledTrees) return nullptr;
    smalltree* tree = new (std::nothrow) smalltree{};
    if (!tree) return nullptr;
    world->compiled[count] = tree;
    world->compiledCount = count + 1;
    if (holder) {
        holder->innerTree = tree;
        holder->slot = static_cast<int16_t>(count);
    }
    return tree;
}

void smalltree_new(smalltree* tree, short /*inputs*/, short /*outputs*/, short nodeCount) {
    *tree = smalltree{};
    tree->count = static_cast<int16_t>(std::clamp<int>(nodeCount, 0, kMaxNodes));
    tree->version = kTreeVersion;
    tree->outputLevel = 1;
    set_name(tree, kUntitled);
}

void smalltree_newCT(sfuncSystem* world, gfunc* node, smalltree* tree) {
    // node must lie outside tree, because the tree is cleared before the node is copied.
    smalltree_new(tree, short(family_input_count(node->type)), short(family_output_count(node->type)), 1);
    tree->secondMarked = -1;
    tree->keyCount = world->anim.keyCount;
    gfunc* first = &tree->nodes[0];
    first->tree = tree;
    first->world = world;
    setFunc(first, node->type, node->id == kHolderId ? 0 : node->id, 0);
    // Parameters and option bytes are copied after setFunc(), so the node's own values are the
    // ones that remain. A holder's inner tree is not copied.
    copy_parameters(node, first);
    set_holder_inputs(first);
    first->subtreeMark = 0;
    copy_option_bytes(node, first);
    first->uid = node->uid;
}

void smalltree_copyfunc(gfunc* firstNode, const gfunc* source, gfunc* destination) {
    setFunc(destination, source->type, source->id == kHolderId ? 0 : source->id, 0);
    // The first node is told by its address, not by its contents. It takes fresh inputs and no
    // level, column, display position or lock mask from the source; the others take their
    // selectors unchanged, with no renumbering here.
    if (destination == firstNode) {
        set_holder_inputs(destination);
    } else {
        std::copy(std::begin(source->selectors), std::end(source->selectors), destination->selectors);
        std::copy(std::begin(source->inputModes), std::end(source->inputModes), destination->inputModes);
        destination->lockMask = source->lockMask;
        destination->level = source->level;
        destination->column = source->column;
        destination->displayX = source->displayX;
        destination->displayY = source->displayY;
    }
    copy_parameters(source, destination);
    copy_option_bytes(source, destination);
    destination->uid = source->uid;
    destination->subtreeMark = 0;
}

int smalltree_save(smalltree* tree, gfunc* holder, frefinfos* file, filesmalltree* block) {
    // A holder of a family that names no component family gives no file type.
    const short inputs = is_known_family(holder->type) ? short(family_input_count(holder->type)) : 0;
    const short outputs = short(family_output_count(holder->type));
    // The type is settled before the dialog, so a holder without one beeps and never asks for a
    // file.
    const OSType type = getTreeFTYPE(inputs, outputs, nullptr, file->name);
    if (type == 0) {
        SysBeep(1);
        return 0;
    }
    if (!xEFILE_PUT(file, "Save Compiled tree as ...", type)) return 0;
    arb_writeSTFileformat(tree, block, tree->keyCount);
    // The block is written as the current version even when tree->version still holds that of an
    // older file.
    block->version = kTreeVersion;
    tree_name_to_form(tree, block);
    return write_block(block, file);
}

bool main_tree_travels_alone(const sfuncSystem* world) {
    if (world->pictureNodeCount > 0) return false;
    for (int k = 0; k < node_count(world); ++k) {
        const gfunc& node = world->nodes[k];
        // A holder whose inner tree is missing or has no nodes does not stand in the way.
        if (node.id == kHolderId && node.innerTree && node.innerTree->count > 0) return false;
    }
    return true;
}

void main_tree_compiled_form(sfuncSystem* world, filesmalltree* block) {
    arb_writeSTFileformat(world, block, std::max<short>(world->anim.keyCount, 1));
    for (int k = 0; k < std::clamp<int>(block->count, 0, kMaxNodes); ++k)
        if (block->nodes[k].level == 0) master_to_holder_inputs(block->nodes[k].selectors);
    block->version = kTreeVersion;
    tree_name_to_form(world, block);
}

int smalltree_convertsave(sfuncSystem* world, frefinfos* file, filesmalltree* block) {
    if (!main_tree_travels_alone(world)) {
        SysBeep(1);
        return 0;
    }
    short inputs = 0, outputs = 0;
    smalltree_GetInOuts(world, &inputs, &outputs, 1);
    const OSType type = getTreeFTYPE(inputs, outputs, nullptr, file->name);
    if (type == 0) {
        SysBeep(1);
        return 0;
    }
    if (!xEFILE_PUT(file, "Save compiled tree as ...", type)) return 0;
    // Filled only after the dialog is accepted, so cancelling leaves the block as it was.
    main_tree_compiled_form(world, block);
    return write_block(block, file);
}

int smalltree_load_bytes(std::span<const uint8_t> bytes, smalltree* tree, filesmalltree* block,
                         const unsigned char* fileName) {
    *block = filesmalltree{};
    // The block is cleared even when the load then fails; the tree is not touched until the length
    // and version have passed.
    if (bytes.size() < kFileSmallTreeBytes || !filesmalltree_decode(bytes, block)) {
        KV_report_error("The compiled-tree file is too short: it holds " + std::to_string(bytes.size()) +
                        " bytes of the 14264 a compiled tree needs.");
        return 0;
    }
    const short version = block->version;
    if (version < kFirstReadableVersion || version > kTreeVersion) {
        KV_report_error("The compiled-tree file has version " + std::to_string(version) +
                        "; Korvane reads versions 15 to 23.");
        return 0;
    }
    const int repairs = arb_readSTFileformat(block, tree, version);
    if (repairs == kFormRefused) return 0;

    arb_resetUniqIDs(tree, 0);
    // The file's version is kept, not raised to 23, and has to be set before the traversal near
    // the end, where parameters are converted from it.
    tree->version = version;
    form_name_to_tree(block, tree);
    if (version <= kLastVersionWithoutBalancedColumns) arb_BalancedisplayIndex(tree);
    // Files of versions 15 to 19 hold master inputs at level 0; a selector of 6 becomes 14 here.
    if (version <= kLastVersionWithMasterInputsAtLevel0) {
        for (int k = 0; k < node_count(tree); ++k)
            if (tree->nodes[k].level == 0) master_to_holder_inputs(tree->nodes[k].selectors);
    }
    if (fileName) {
        unsigned char name[256] = {};
        // The ending counts toward the 30 characters, since the cut comes before
        // RemoveExtension(). The result replaces the name just taken from the block.
        const int len = std::min<int>(fileName[0], kLoadedNameMax);
        name[0] = static_cast<unsigned char>(len);
        std::memcpy(name + 1, fileName + 1, size_t(len));
        RemoveExtension(name, -1);
        std::memset(tree->name, 0, sizeof tree->name);
        std::memcpy(tree->name, name, size_t(name[0]) + 1);
    }
    // Components convert their parameters from the tree's version.
    arb_TraverseST(tree, arb_TP_compatibilityproc, nullptr);
    // A repaired tree still counts as loaded and returns 1; only the warning tells it from an
    // intact one.
    if (repairs > 0)
        KV_report_warning("The compiled tree was damaged: " + std::to_string(repairs) +
                        " values were out of range and have been repaired. Check it before saving.");
    return 1;
}

bool read_compiled_tree_file(const frefinfos* file, std::vector<uint8_t>* bytes) {
    const int fork = xEFile_Open(file);
    if (!fork) {
        KV_report_error("The compiled-tree file cannot be opened.");
        return false;
    }
    bytes->assign(kFileSmallTreeBytes, 0);
    const int32_t got = PBfFile_Read(fork, int32_t(bytes->size()), bytes->data(), 0);
    PBfFile_Close(fork);
    // The buffer shrinks to what was read, so that smalltree_load_bytes() sees the true length of
    // a short file. A read that gives a negative count leaves zero bytes and still returns true
    // here; the loader then reports the file as too short.
    bytes->resize(size_t(std::max<int32_t>(got, 0)));
    return true;
}

int smalltree_load(smalltree* tree, const frefinfos* file, short /*flag*/, filesmalltree* block) {
    std::vector<uint8_t> bytes;
    if (!read_compiled_tree_file(file, &bytes)) return 0;
    return smalltree_load_bytes(bytes, tree, block, file->name);
}

void UnconvertCTinput(smalltree* tree) {
    for (int k = 0; k < node_count(tree); ++k) {
        gfunc& node = tree->nodes[k];
        // Other levels are skipped, as the shift up touches level 0 only. At level 0, 14 becomes 6
        // and 17 becomes 9, while 13 and below stay, so a master input already in place keeps its
        // number.
        if (node.level != 0) continue;
        for (int16_t& s : node.selectors)
            if (s > 13) s = static_cast<int16_t>(s - kHolderInputOffset);
    }
}
