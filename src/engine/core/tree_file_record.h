// The flat file form of one tree (`filesmalltree`, 14,264 bytes, big-endian)
// and its node records (`filegfunc`, 444 bytes each): one codec that the
// document, compiled-tree and structural-edit code share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "colour/access_pix.h"
#include "engine/core/node.h"

inline constexpr size_t kFileGfuncBytes = 444;
inline constexpr size_t kFileNodesOffset = 4;
inline constexpr size_t kFileSmallTreeBytes = 14264;
inline constexpr size_t kFileTreeNameBytes = 36;
inline constexpr OSType kTreeFileTag = fourcc("zrKv");

struct filegfunc {
    int16_t type;                 // +0 family type code
    int16_t id;                   // +2 component id
    int16_t uid;                  // +4 unique id
    int16_t slot;                 // +6 picture slot or compiled-tree index
    uint8_t level;                // +8
    uint8_t column;               // +9 display column (stored as its byte)
    uint8_t paramCount;           // +10
    uint8_t lockMask;             // +11
    int16_t fathers[kMaxInputs];  // +12 father unique ids, −1 none
    int16_t selectors[kMaxInputs];  // +20
    double params[kParams];       // +28, +36, +44 (unaligned in the file)
    int16_t reserved52;           // +52, written 0
    uint8_t optionMode;           // +54
    uint8_t optionByte;           // +55 the component flag
    uint32_t evalFlag;            // +56 evaluation flag, its value in the low byte
    double keyParams[kMaxKeys][kParams];  // +60
};

struct filesmalltree {
    int16_t version;              // 0
    int16_t count;                // 2
    filegfunc nodes[kMaxNodes];   // 4 + 444·k
    int16_t keyCount;             // 14212
    int16_t keptIdA;              // 14214
    int16_t keptIdB;              // 14216, the tree's signed byte sign-extended
    uint16_t reserved14218;       // written 0, not interpreted
    OSType tag;                   // 14220 'zrKv', not interpreted
    uint8_t zero14224;            // 14224
    uint8_t outputRowIndex;       // 14225 smallest index above 0 on the output level, else 0
    int16_t zero14226;            // 14226
    uint8_t name[kFileTreeNameBytes];  // 14228 length-prefixed
};

// The block's 14,264 bytes, every field at its offset.
std::vector<uint8_t> filesmalltree_encode(const filesmalltree& block);

// Reads a block from at least 14,264 bytes; false (and out untouched) when short.
bool filesmalltree_decode(std::span<const uint8_t> bytes, filesmalltree* out);

// The index of the record whose unique id is id: the record at index id is
// tried first when 0 ≤ id < count, then records 0..count−1 in order. A miss
// gives id when 0 ≤ id < count, else −1 (no link).
short findindexbyuniqid(const filegfunc* records, short count, short id);
