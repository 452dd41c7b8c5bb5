// File references as the engine names files: a folder and a name within it.
//
// A file's type is its name's ending ("png" is 'PNGf'); there is no separate
// type or creator stored with the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/four_char_code.h"

// The place of an existing file or folder: a UTF-8 path.
struct FSRef {
    std::string path;
};

inline constexpr int16_t kFileFound = 3;

// A file named by its folder, its name and its type.
struct frefinfos {
    OSType type;              // the file type, from the name's ending
    int16_t state;            // kFileFound when the file was found, else 0
    uint8_t flag;             // kept as read, no meaning of its own
    uint8_t folderFlag;       // 1: a folder standing for the first file of the type in it
    unsigned char name[256];  // length-prefixed, Mac Roman
    FSRef parent;             // the folder that holds it
};

// True for one name of a folder's item: not empty, ".", ".." and without
// '/' or NUL.
bool is_single_file_name(const std::string& name);

// 1 when an item with that UTF-8 name exists in the folder (out is set to
// it), else 0. Names that are not a single path component are refused.
int MakeFileFSRef(const FSRef* folder, const std::string& name, FSRef* out);

// Fills the record with the name and the folder and clears its type and
// state; when the item exists, sets the type from its ending and the state
// kFileFound and returns 1, else returns 0.
int xEFILE_make(const FSRef* folder, const unsigned char* name, frefinfos* out);

inline constexpr size_t kLongestName = 255;  // characters of a file name

// Removes an ending as xRemoveExtension does, then appends a dot and
// `length` characters of ending (length <= 0: the dot only); the name never
// grows beyond kLongestName characters.
void xConcatExtension(std::string* name, const char* ending, int length);

// The file type that the ending after a name's last dot stands for (case
// ignored); 0 when none, and for names under 5 characters.
OSType file_type_of_name(const std::string& name);

// The file type of an ending without its dot ("TIF" is 'TIFF'), 0 when none.
OSType file_type_of_extension(std::string ending);

// The usual ending of a file type ("png" for 'PNGf'), null when none.
const char* ending_of_file_type(OSType type);

// Every ending read as that file type ("tif" and "tiff" for 'TIFF'), the
// usual one first; empty when none.
std::vector<std::string> endings_of_file_type(OSType type);

// The path of the file that the record names: its folder and its name.
std::string frefinfos_path(const frefinfos* f);
