/*
 * Passes whole trees to the shared converters in both directions, and handles the version probe
 * and the length-prefixed names itself.
 */
#include "treefiles/tree_file_form.h"

#include <algorithm>
#include <cstring>

#include "engine/editing/tree_file_bridge.h"
#include "platform/byte_stream.h"
#include "platform/file_access.h"

void arb_writeSTFileformat(smalltree* tree, filesmalltree* out, short keyCount) {
    arb_2_farb(tree, out, keyCount);
}

int arb_readSTFileformat(const filesmalltree* in, smalltree* tree, short version) {
    return rebuild_from_form(in, tree, version, FormSource::File);
}

short smalltree_getversion(const frefinfos* file) {
    const int fork = xEFile_Open(file);
    if (!fork) return 0;
    uint8_t bytes[2];
    const int32_t got = PBfFile_Read(fork, sizeof bytes, bytes, 0);
    // Closed before the count is looked at, so a short read leaves no fork open.
    PBfFile_Close(fork);
    if (got != int32_t(sizeof bytes)) return 0;
    ByteReader r(bytes);
    return r.i16();
}

void form_name_to_tree(const filesmalltree* form, smalltree* tree) {
    // Byte 0 holds the length and the text starts at byte 1. A length byte of 200 is cut to 31
    // here, which keeps the copy inside the tree's name.
    const int len = std::min<int>(form->name[0], kTreeNameMax);
    std::memset(tree->name, 0, sizeof tree->name);
    tree->name[0] = static_cast<unsigned char>(len);
    std::memcpy(tree->name + 1, form->name + 1, size_t(len));
}

void tree_name_to_form(const smalltree* tree, filesmalltree* form) {
    const int len = std::min<int>(tree->name[0], kTreeNameMax);
    std::memset(form->name, 0, sizeof form->name);
    form->name[0] = static_cast<unsigned char>(len);
    std::memcpy(form->name + 1, tree->name + 1, size_t(len));
}
