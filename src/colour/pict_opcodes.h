// The walk over a PICT's opcodes that comes before any decoder sees it.
//
// A PICT is a header (512 free bytes, size, frame, version) and a list of
// QuickDraw opcodes, each with data whose length the opcode or the data
// itself gives. The walk follows every opcode to the end of the picture and
// checks each pixmap's bounds, row length, pixel size, colour table and rows
// against the bytes left, so that what a decoder may allocate and compute is
// bounded by the bytes of the file. Opcodes it does not know the length of,
// and those that would hand data to other decoders (QuickTime), refuse the
// picture rather than be guessed over.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A pixmap a drawing opcode hands to the decoder, which unpacks it whole
// whatever part of it is drawn.
struct PictPixmap {
    int64_t width = 0, height = 0;
    bool direct = false;  // 16- or 32-bit pixels rather than indexed or 1-bit
};

struct PictWalk {
    bool ok = false;
    // Why the picture is refused, in words for the user; empty when ok.
    std::string refusal;
    int version = 0;
    int64_t frameWidth = 0, frameHeight = 0;
    int pixmaps = 0;
    // The frame's pixels the pixmaps draw, each counted at most once per
    // pixmap and never more than the pixmap holds.
    uint64_t drawnPixels = 0;
    // The pixels of the largest pixmap, which the decoder holds whole.
    uint64_t largestPixmap = 0;
    // Every pixmap the drawing opcodes unpack, in order (not the small
    // pixmaps of colour patterns, which are only stepped over).
    std::vector<PictPixmap> unpacked;
};

PictWalk walk_pict(std::span<const uint8_t> bytes);
