// Names in records and files are length-prefixed Mac Roman strings; file
// names and text on screen are UTF-8. These two functions are the only
// conversions between them.
#pragma once

#include <string>

// Mac Roman → UTF-8: the Unicode file name of a length-prefixed name.
// A null name gives the empty name.
void PSTRING_2_HFS(const unsigned char* name, std::string* out);

// UTF-8 → Mac Roman, as a length-prefixed string cut to 255 characters.
// Returns 1 when every character could be stored; otherwise each character
// that Mac Roman lacks (or a malformed byte) becomes '?' and the result is 0,
// so the caller can warn.
int HFS_2_PSTRING(const std::string& name, unsigned char out[256]);
