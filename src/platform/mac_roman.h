// Names in records and files are length-prefixed strings; file names and
// text on screen are UTF-8.
//
// A file name is kept in Mac Roman, as older documents and compiled trees
// hold it, whenever Mac Roman can hold it. Any other name (Cyrillic, CJK,
// emoji, bytes that are no UTF-8 at all) is kept as its own bytes behind a
// leading colon: a colon never stood in a Mac Roman file name (it was the
// path separator there), so a stored name that begins with one can only be
// of this form, and older names read as they always did. PSTRING_2_HFS and
// HFS_2_PSTRING are the only conversions of file names.
//
// Every other text (what items show, fields hold, the clipboard carries) is
// plain Mac Roman, a colon included: mac_roman_to_utf8 and utf8_to_mac_roman.
#pragma once

#include <string>

inline constexpr unsigned char kSystemBytesMark = ':';

// Length-prefixed name → UTF-8 (the name's own bytes for the marked form).
// A null name gives the empty name.
void PSTRING_2_HFS(const unsigned char* name, std::string* out);

// The most bytes a file name has on Linux (a folder entry's limit), and the
// most the marked form keeps (one byte goes to the mark).
inline constexpr size_t kLongestFileName = 255;
inline constexpr size_t kLongestMarkedName = 254;

// Why a file name cannot be kept whole, as the end of a sentence ("it has
// 300 bytes; …"); empty when HFS_2_PSTRING keeps it. The one rule for every
// name stored or written: never a name cut to what fits.
std::string file_name_refusal(const std::string& name);

// UTF-8 (or any file name's bytes) → length-prefixed name. Returns 1 when
// the name is kept whole: in Mac Roman, or marked with its bytes when Mac
// Roman cannot hold it. Returns 0, with the empty name in out, for a name
// file_name_refusal refuses: a caller that ignored the answer finds no name
// rather than the name of another file.
int HFS_2_PSTRING(const std::string& name, unsigned char out[256]);

// True when every character of the UTF-8 text has a Mac Roman byte: for
// texts (not file names) that are kept in Mac Roman only.
bool mac_roman_holds(const std::string& utf8);

// Length-prefixed Mac Roman text → UTF-8; every byte is a letter, so the
// result is always valid UTF-8. A null text gives the empty text.
void mac_roman_to_utf8(const unsigned char* text, std::string* out);

// UTF-8 → length-prefixed Mac Roman text. Returns 1 when every character
// was kept; otherwise each character Mac Roman lacks (or a malformed byte)
// becomes '?', a text of more than 255 characters is cut to 254 and ends
// in "…", and the result is 0.
int utf8_to_mac_roman(const std::string& utf8, unsigned char out[256]);

// The Mac Roman bytes of the characters of the UTF-8 text that Mac Roman
// holds, in order; lacked (when given) tells whether any was left out.
std::string mac_roman_letters(const std::string& utf8, bool* lacked);

// A name's bytes as they may be shown: letters as they are, each byte that
// is no UTF-8 letter (a broken sequence, NUL and other control characters,
// line breaks and tabs too) as \xHH, and the bytes of the controls that
// turn the direction of what follows (U+202E and its kin) as \xHH each, so
// a name reads in the order of its bytes. The result is whole and always
// valid UTF-8, and showing it again changes nothing. Every name that
// reaches the screen or a terminal is shown through it: window titles, the
// Recent menu, the browser, the sentences of alerts and of the tools.
std::string visible_name(const std::string& bytes);

// The same for a longer text (a message): its line breaks (\n, \r) and
// tabs stay, every other byte visible_name escapes is escaped. A name
// inside the message was shown through visible_name when the sentence was
// made, so its own line breaks show escaped.
std::string visible_text(const std::string& bytes);

// A text cut to at most `letters` letters between two of them, ending in
// "…" when it was cut; an escape (\xHH) is never split.
std::string text_cut_to_letters(const std::string& utf8, size_t letters);

// A text of more than `letters` letters cut to its beginning and its end
// around "…" (letters in all, the ellipsis counted): what a sentence says
// after a long name is still read. An escape is never split.
std::string text_cut_in_middle(const std::string& utf8, size_t letters);

// A stored file name as a Mac Roman text to show in an item: a name kept in
// Mac Roman as it is; one kept as its own bytes with
// its unusual bytes escaped and each letter Mac Roman lacks as '?'.
void file_name_as_text(const unsigned char* name, unsigned char out[256]);

// A file name for a record's field of maxLength bytes (a name the record
// only shows or looks up by, or a stand-in that makes Save ask for a name):
// as HFS_2_PSTRING when it fits, else its longest beginning that fits, cut
// between letters. Returns 1 when the name is whole. Never for a name a
// file is written under.
int HFS_2_PSTRING_in_field(const std::string& name, unsigned char out[256], int maxLength);

// Cuts a length-prefixed name to at most maxLength bytes, never inside a
// character of a name kept as its own bytes.
void pstring_cut(unsigned char* name, int maxLength);

// What the user is told when HFS_2_PSTRING cannot keep a file name: the
// name (as visible_name shows it) and why.
std::string name_not_kept_message(const std::string& name);
