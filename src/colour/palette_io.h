// The 260-byte file image of a palette: a big-endian signed count, then 64
// colours of four bytes (alpha, red, green, blue). Palette libraries,
// keyframes and documents all store palettes this way.
#pragma once

#include "colour/palette.h"
#include "platform/byte_stream.h"

inline constexpr size_t kPaletteImageBytes = 260;

// Writes the count and all 64 slots, used or not.
void write_cpalette(ByteWriter& w, const cpalette& p);

// One 4-byte colour: alpha, red, green, blue.
void write_normalcolor(ByteWriter& w, const normalcolor& c);
normalcolor read_normalcolor(ByteReader& r);

// Reads one palette image into p. A count above 63 becomes 63; a count of 0
// or below is kept (an empty palette). Returns false, with p untouched, when
// the reader runs out of data.
bool read_cpalette(ByteReader& r, cpalette* p);
