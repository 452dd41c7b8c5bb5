// The recent-files block of the preferences file (and of messages between
// the programs): 24 file records of 344 bytes, then, for every named record
// in order, a big-endian u16 length and the UTF-8 path of its folder.
//
// Record layout: type (4) at 0, state (2) at 4, two flag bytes at 6 and 7,
// the length-prefixed Mac Roman name (256) at 8, 80 bytes at 264 that
// another system kept a folder reference in (always 0 here). Records past
// the count are all zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/file_refs.h"

inline constexpr size_t kRecentRecordBytes = 344;
inline constexpr size_t kRecentRecords = 24;
inline constexpr size_t kRecentTableBytes = kRecentRecordBytes * kRecentRecords;  // 8,256
inline constexpr size_t kLongestRecentPath = 4096;
// The most a block can take, trailer included.
inline constexpr size_t kLargestRecentBlock = kRecentTableBytes + kRecentRecords * (2 + kLongestRecentPath);

// The block of the first `count` records (at most 24; the rest written as zeros).
std::vector<uint8_t> encode_recent_block(const frefinfos* records, int count);

struct RecentBlock {
    frefinfos records[kRecentRecords] = {};
    int count = 0;  // 1 + the last record kept with a name
    // True when the bytes were taken as they are: nothing was cut off,
    // repaired or dropped, and no byte the layout keeps at 0 was set. Such
    // a block encodes back to the same bytes.
    bool exact = true;
};

// Reads a block from untrusted bytes. A short table reads as zeros; a
// trailer that is cut off drops the record it belongs to and all later ones;
// a folder that is not an absolute, clean UTF-8 path of at most 4,096 bytes
// drops its record; a '/' in a name is read as ':'. Records without a name
// carry no path.
RecentBlock decode_recent_block(std::span<const uint8_t> bytes);
