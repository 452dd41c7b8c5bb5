// Reading and writing files by an open reference, at explicit offsets, and
// the type of an item on the disk (its name's ending, or 'fold').
//
// Whole files that a user keeps are saved through atomic_save; these calls
// serve the readers, which take what a read got and check its length.
#pragma once

#include <cstdint>

#include "platform/file_refs.h"

inline constexpr short fsRdPerm = 1;
inline constexpr short fsRdWrPerm = 3;

// Opens the file for reading (fsRdPerm) or reading and writing; returns the
// open reference (above 0), or 0 when it cannot be opened.
int PBfFile_Open(const FSRef* file, short permission);

// Reads up to count bytes at offset from the start of the file into buffer.
// Returns the bytes it got (fewer at the end of the file; the rest of the
// buffer is then zero-filled), or −1 on an error. A caller that needs count
// bytes compares the result: a short read is never a whole record.
int32_t PBfFile_Read(int fork, int32_t count, void* buffer, int32_t offset);

// Writes count bytes at offset; 0 when all were written, else −1.
int PBfFile_Write(int fork, int32_t count, const void* buffer, int32_t offset);

void PBfFile_Close(int fork);

// Opens the file the record names for reading; 0 when it is missing.
int xEFile_Open(const frefinfos* file);

// 'fold' for a folder; the type the name's ending stands for (".cp23" for
// 'st23', see file_type_of_ending); 0 when the item is missing or none applies.
OSType xFile_getType(const FSRef* ref);
