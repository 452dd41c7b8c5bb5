// String lists: the numbered lists of short texts (mode and operation names)
// that the program ships as resources. List N is the plain text file
// strings/N.txt under the resources folder, one item per line, item 1 first.
#pragma once

#include <string>

// Copies item `index` (1-based) of string list `listId` into out as a
// length-prefixed string (at most 255 characters). Returns 1 when the item
// exists; otherwise out holds the empty string and the result is 0.
int GetIndString(unsigned char out[256], short listId, short index);

// The resources folder: "resources" beside the running program when it
// exists there, else "../share/korvane/resources" beside it (installed, or
// the build tree's link to the source tree's); empty when neither exists.
const char* resources_folder();

// The resources folder for a program in programFolder: "resources" there,
// else "../share/korvane/resources"; empty when neither exists.
std::string resources_folder_beside(const std::string& programFolder);
