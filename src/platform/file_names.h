// Name helpers for length-prefixed (Mac Roman) and Unicode file names, and
// the file types that live in a name's ending.
#pragma once

#include <cstdint>
#include <string>

#include "platform/four_char_code.h"

// Appends a dot and the first n characters of code unless the name's last n
// characters are those (no dot needed: "movie" with 'vie ' and 3 stays;
// places before a short name's first character match). The name never
// grows beyond 255 characters.
void ConcatExtension(unsigned char* name, OSType code, short n);

// With n above 0: removes a dot and n characters when the dot is there.
// Otherwise (−1): cuts the name before a dot that is the 5th, 4th, 3rd or
// 2nd character from the end, tried in that order.
void RemoveExtension(unsigned char* name, short n);

// The characters of a UTF-8 text (continuation bytes not counted).
size_t utf8_character_count(const std::string& s);

// Removes an ending of 1 to 6 characters after the last dot from a UTF-8
// name of at least 3 characters; a dot that starts the name is no ending.
void xRemoveExtension(std::string* name);

// The ending that stands for a file type, without the dot: "cpNM" for a
// compiled-tree type 'stNM', the picture endings, empty when none.
std::string ending_of_type(OSType type);

// The file type of a UTF-8 name's ending: ".cpNM" gives 'stNM', the picture
// endings their types; 0 when none.
OSType file_type_of_ending(const std::string& name);
