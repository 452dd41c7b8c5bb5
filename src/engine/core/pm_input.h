// A picture/movie input slot: the world keeps eight, and picture and movie
// components read their pixels from the slot their node names.
#pragma once

#include <cstdint>

#include "colour/access_pix.h"
#include "engine/core/file_ref.h"

inline constexpr int kPMInputs = 8;

struct PMinput {
    OSType fileType;
    uint8_t name[256];         // length-prefixed
    void* movie;               // the movie or picture-list state, owned by the movie code
    AccessPix pix;             // the current picture or frame
    int32_t frameStep;         // picture lists
    int32_t frameCount;        // 0 or less for a still picture
    int32_t timeScale;
    double frameRate;
    int32_t startFrame;
    OSType kind;               // 'imag' owned picture, 'xsrc' borrowed, 0 empty, else a movie or list
    int16_t depthCopy;
    uint8_t playMode;
    uint8_t deinterlace;       // de-interlace mode 0..3
    uint8_t used;              // a node of the main tree reads this slot
    FileRef file;              // the file opened into the slot; empty for none
    // The document names a file for the slot (name) that could not be had:
    // the slot shows a stand-in, and the document keeps naming the file.
    // Whatever the slot is given next (clear_PMinput) ends it.
    uint8_t namesMissingFile;
};

inline constexpr OSType kKindOwnedPicture = fourcc("imag");
inline constexpr OSType kKindBorrowedPicture = fourcc("xsrc");
