// Names in records and files are length-prefixed strings; file names and
// text on screen are UTF-8. These two functions are the only conversions
// between them.
//
// A name is kept in Mac Roman, as older documents and compiled trees hold
// it, whenever Mac Roman can hold it. Any other name (Cyrillic, CJK, emoji,
// bytes that are no UTF-8 at all) is kept as its own bytes behind a leading
// colon: a colon never stood in a Mac Roman file name (it was the path
// separator there), so a stored name that begins with one can only be of
// this form, and older names read as they always did.
#pragma once

#include <string>

inline constexpr unsigned char kSystemBytesMark = ':';

// Length-prefixed name → UTF-8 (the name's own bytes for the marked form).
// A null name gives the empty name.
void PSTRING_2_HFS(const unsigned char* name, std::string* out);

// UTF-8 (or any file name's bytes) → length-prefixed name. Returns 1 when
// the name is kept exactly: in Mac Roman (cut to 255 characters), or marked
// with its bytes when Mac Roman cannot hold it. Returns 0 only for a name
// that fits neither (more than 254 bytes with a character Mac Roman lacks):
// then each such character becomes '?' so the caller can warn.
int HFS_2_PSTRING(const std::string& name, unsigned char out[256]);

// True when every character of the UTF-8 text has a Mac Roman byte: for
// texts (not file names) that are kept in Mac Roman only.
bool mac_roman_holds(const std::string& utf8);

// Cuts a length-prefixed name to at most maxLength bytes, never inside a
// character of a name kept as its own bytes.
void pstring_cut(unsigned char* name, int maxLength);

// What the user is told when HFS_2_PSTRING cannot keep a file name.
std::string name_not_kept_message(const std::string& name);
