// The blocks one program hands another over the session bus, by their
// layout: what each can hold bounds what a receiver keeps of it.
//
// - A program message ('opcd'): the command (4 bytes, big-endian), then at
//   most 320 bytes of data.
// - A file handed over by a companion program ('opcf'): a code (4), one
//   file record as the recent-files block lays it out (344), then its
//   folder as a big-endian u16 length and a UTF-8 path of at most 4,096
//   bytes.
#pragma once

#include <cstddef>

#include "platform/recent_files_block.h"

inline constexpr size_t kOpcodeBlockBytes = 324;  // command (4) + data (320)
inline constexpr size_t kOpcodeDataBytes = kOpcodeBlockBytes - 4;
inline constexpr size_t kFileRecordBytes = kRecentRecordBytes;    // 344
inline constexpr size_t kOpcodeFileBytes = 4 + kFileRecordBytes;  // 348
// The largest file block: the record and the longest folder a record keeps.
inline constexpr size_t kLargestOpcodeFileBlock = kOpcodeFileBytes + 2 + kLongestRecentPath;  // 4,446
