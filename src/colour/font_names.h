// The font table of interface text: 8 families of 4 faces (regular, bold,
// italic, bold italic), index = family · 4 + face, in 64-byte slots.
#pragma once

inline constexpr int kFontNames = 32;
inline constexpr int kFontNameSlot = 64;

// The names kept as the fonts' identities (PostScript names).
extern const char gfontnames[kFontNames][kFontNameSlot];

// The fontconfig family that stands for each slot on this system; weight and
// slant come from the face bits of the index.
extern const char* const gfontfamilies[kFontNames];

// The slot of a table name (PostScript name), or -1 when the table has none.
int font_slot_named(const char* name);
