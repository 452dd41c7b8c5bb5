/*
 * Converts a tree's flat record to and from a fixed-size byte block. Encoding and decoding go
 * through the same field order, with write_node and read_node handling the nodes, so a change to
 * one side needs the same change on the other. A separate lookup turns a stored unique id into a
 * record index.
 */
#include "engine/core/tree_file_record.h"

#include <algorithm>

#include "platform/byte_stream.h"

namespace {

// Nothing seeks inside a record, so the order of these calls alone sets its layout: 28 bytes up to
// the parameters, 24 of parameters, 8 of options, then 16 × 3 doubles, which gives 60 + 384 = 444.
void write_node(ByteWriter& w, const filegfunc& n) {
    w.i16(n.type);
    w.i16(n.id);
    w.i16(n.uid);
    w.i16(n.slot);
    w.u8(n.level);
    w.u8(n.column);
    w.u8(n.paramCount);
    w.u8(n.lockMask);
    for (int16_t f : n.fathers) w.i16(f);
    for (int16_t s : n.selectors) w.i16(s);
    for (double p : n.params) w.f64(p);
    w.i16(n.reserved52);
    w.u8(n.optionMode);
    w.u8(n.optionByte);
    w.u32(n.evalFlag);
    for (const auto& key : n.keyParams)
        for (double p : key) w.f64(p);
}

void read_node(ByteReader& r, filegfunc& n) {
    n.type = r.i16();
    n.id = r.i16();
    n.uid = r.i16();
    n.slot = r.i16();
    n.level = r.u8();
    n.column = r.u8();
    n.paramCount = r.u8();
    n.lockMask = r.u8();
    for (int16_t& f : n.fathers) f = r.i16();
    for (int16_t& s : n.selectors) s = r.i16();
    for (double& p : n.params) p = r.f64();
    n.reserved52 = r.i16();
    n.optionMode = r.u8();
    n.optionByte = r.u8();
    n.evalFlag = r.u32();
    for (auto& key : n.keyParams)
        for (double& p : key) p = r.f64();
}

}  // namespace

std::vector<uint8_t> filesmalltree_encode(const filesmalltree& b) {
    ByteWriter w(kFileSmallTreeBytes);
    w.seek(0);
    w.i16(b.version);
    w.i16(b.count);
    // All 32 records are written whatever count says, so the fields after them start at 4 + 32 ·
    // 444 = 14212.
    for (int k = 0; k < kMaxNodes; ++k) {
        w.seek(kFileNodesOffset + kFileGfuncBytes * k);
        write_node(w, b.nodes[k]);
    }
    w.seek(14212);
    w.i16(b.keyCount);
    w.i16(b.keptIdA);
    w.i16(b.keptIdB);
    w.u16(b.reserved14218);
    w.u32(b.tag);
    w.u8(b.zero14224);
    w.u8(b.outputRowIndex);
    w.i16(b.zero14226);
    w.bytes(b.name, kFileTreeNameBytes);
    return w.take();
}

bool filesmalltree_decode(std::span<const uint8_t> bytes, filesmalltree* out) {
    if (bytes.size() < kFileSmallTreeBytes) return false;
    ByteReader r(bytes.first(kFileSmallTreeBytes));
    filesmalltree b{};
    b.version = r.i16();
    b.count = r.i16();
    for (int k = 0; k < kMaxNodes; ++k) {
        r.seek(kFileNodesOffset + kFileGfuncBytes * k);
        read_node(r, b.nodes[k]);
    }
    r.seek(14212);
    b.keyCount = r.i16();
    b.keptIdA = r.i16();
    b.keptIdB = r.i16();
    b.reserved14218 = r.u16();
    b.tag = r.u32();
    b.zero14224 = r.u8();
    b.outputRowIndex = r.u8();
    b.zero14226 = r.i16();
    r.bytes(b.name, kFileTreeNameBytes);
    // Fields are gathered in a local block, so a failed read leaves *out as it was.
    if (!r.ok()) return false;
    *out = b;
    return true;
}

short findindexbyuniqid(const filegfunc* records, short count, short id) {
    const int n = std::clamp<int>(count, 0, kMaxNodes);
    const bool inRange = id >= 0 && id < n;
    if (inRange && records[id].uid == id) return id;
    for (int i = 0; i < n; ++i)
        if (records[i].uid == id) return static_cast<short>(i);
    // With count 5, an unmatched id 3 gives 3 and an unmatched id 9 gives −1, so a non-negative
    // result does not prove a match.
    return inRange ? id : -1;
}
