// The font table of interface text: 8 families of 4 faces (regular, bold,
// italic, bold italic), index = family · 4 + face, in 64-byte slots.
#pragma once

inline constexpr int kFontNameSlot = 64;
inline constexpr int kFontNames = 32;

extern const char gfontnames[kFontNames][kFontNameSlot];
