// Reading and writing files by an open reference (a "fork"), at explicit
// offsets; creating and opening typed files; the type of an item on the disk
// (its name's ending, or 'fold').
//
// A file made by xFile_Create is written as a whole: its writes go to a
// temporary file that PBfFile_Close puts in place of the old one, so a
// failed or shorter write never leaves a mixture of old and new bytes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_refs.h"

inline constexpr short fsCurPerm = 0;  // read-write when allowed, else read-only
inline constexpr short fsRdPerm = 1;
inline constexpr short fsWrPerm = 2;
inline constexpr short fsRdWrPerm = 3;

// Opens the regular file for reading (fsRdPerm), writing or both; returns
// the open reference (above 0), or 0 when it cannot be opened. Never waits:
// FIFOs, devices and folders are refused.
int PBfFile_Open(const FSRef* file, short permission);

// Reads up to count bytes at offset from the start of the file into buffer.
// Returns the bytes it got (fewer at the end of the file; the rest of the
// buffer is then zero-filled), or −1 on an error. A caller that needs count
// bytes compares the result: a short read is never a whole record.
int32_t PBfFile_Read(int fork, int32_t count, void* buffer, int32_t offset);

// Writes count bytes at offset; 0 when all were written, else −1.
int PBfFile_Write(int fork, int32_t count, const void* buffer, int32_t offset);

// Closes the fork: 0, or −1 when it was not open or, for a file made by
// xFile_Create, when a write failed or the new file could not be put in
// place (the old file is then as it was).
int PBfFile_Close(int fork);

// Creates the file `name` (UTF-8, one name) in the folder for writing, or
// takes the existing file of that name: its content is replaced when the
// fork is closed, as atomic_save replaces a file (a link to a file stays a
// link). The type and creator are not stored (the name's ending is the
// type). outRef, when given, receives the file. 0 when the folder is
// missing, the name is not one name, or the item there may not be saved
// over (save_target).
int xFile_Create(const FSRef* folder, const std::string& name, OSType type, OSType creator, FSRef* outRef);

// Opens an existing regular file, named by a Mac Roman length-prefixed
// name, read-write in place; 0 when it does not exist.
int xFile_OpenByPName(const FSRef* folder, const unsigned char* name, FSRef* outRef);

// The path where a platform service may write the file the record names:
// the folder must exist and the name be one name, else the empty string.
// Nothing is created or deleted.
std::string xFile_CreateURL(const frefinfos* record, OSType creator);

// Opens the file the record names read-write, else read-only; 0 when it is
// missing. A record whose folder flag is 1 and that names a folder stands
// for the first file of the record's type in it (by name, not descending).
int xEFile_Open(const frefinfos* file);

// 'fold' for a folder; the type the name's ending stands for (".cp23" for
// 'st23', see file_type_of_ending); 0 when the item is missing or none applies.
OSType xFile_getType(const FSRef* ref);

// The file type a picture format writes: 1 TIFF, 2 PICT, 3 PDF, 4 and 5
// raw, 6 JPEG, else PNG.
OSType picture_format_type(short format);

// True for the types of the colour pictures a picture save writes
// (picture_save_formats: PNG, JPEG, TIFF, PICT, PDF), not the raw height maps.
bool is_picture_type(OSType type);

// Sets the record's type and gives the name the type's ending as make_name
// does (PNG for a type that is no picture format's); a name the ending does
// not fit is left as it is.
void SetImageType(frefinfos* record, OSType type);

// The ending (without its dot) a picture or height map of the type is
// written with (its picture save format's first): PNG's for a type that is
// no picture format's.
const char* picture_type_ending(OSType type);

// SetImageType with the format's type.
void SetImageFormat(frefinfos* record, short format);
