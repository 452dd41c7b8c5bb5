// The PICT reader: one pass over a picture's QuickDraw opcodes that decodes
// each pixmap where it meets it.
//
// A PICT is a header (512 free bytes, size, frame, version) and a list of
// opcodes, each with data whose length the opcode or the data itself gives.
// The reader follows every opcode to the end of the picture; a pixmap's rows
// are unpacked and drawn into the frame as they are read, so the bytes that
// decide what a picture costs are the bytes decoded, once. Its forms:
// bitmaps and indexed pixmaps of 1, 2, 4 and 8 bits with their colour table,
// 16- and 32-bit direct pixmaps of every packing, rows given as they are or
// as PackBits. Rows under 8 bytes, which QuickDraw gives as they are and
// writers that pack every row give packed, are read in the form their bytes
// account for, and where both forms do, as they are (as the format gives
// them) unless the picture's marks weigh for a writer that packs every
// row. Opcodes whose length it does not know, and
// compressed images (QuickTime), refuse the picture rather than be guessed
// over.
//
// What a picture may cost is bounded by its bytes before anything is
// allocated or drawn: a frame more than its bytes can draw, or a pixmap
// whose rows are not there, is refused at once, naming the cause. What its
// pixmaps draw is bounded by its frame: pixmaps that would draw it more than
// a few times over are refused before they are drawn; so are the bytes of
// the opcodes that draw nothing. The bytes are read from their source as
// the opcodes come to them, so that a file costs what its opcodes read,
// whatever its length.
#pragma once

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "colour/picture_source.h"

struct PictLimits {
    // The most pixels of the frame, and of any one pixmap.
    uint64_t maxPixels = 0;
    // The reading stops there, refused, whatever it has drawn.
    std::chrono::steady_clock::time_point end = std::chrono::steady_clock::time_point::max();
};

// The picture as an opaque RGB24 image the size of its frame, or null with
// the cause, in words for the user, in *refusal. The source is read as the
// opcodes come to its bytes, never further.
cairo_surface_t* read_pict(const PictureSource& source, const PictLimits& limits, std::string* refusal);
cairo_surface_t* read_pict(std::span<const uint8_t> bytes, const PictLimits& limits, std::string* refusal);
