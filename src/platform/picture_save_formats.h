// The formats a picture save writes, decided here for every program that
// saves pictures: the editor's Save Picture (the endings its dialog keeps as
// typed, its series and batches) and korvane-render's -o. Each format is a
// file type, the name endings that pick it (the one written first) and
// whether it holds a 16-bit height map rather than a colour picture.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/four_char_code.h"

struct PictureSaveFormat {
    OSType type;
    const char* endings[2];  // the written one first; the second may be null
    bool heights;
};

// Every format, in the order the help and the README name them: PNG, JPEG,
// TIFF, PICT, PDF and the raw height map.
std::span<const PictureSaveFormat> picture_save_formats();

// The format of a file type; null when no picture save writes it.
const PictureSaveFormat* picture_save_format(OSType type);

// The format an ending picks (without its dot, case ignored); null when none.
const PictureSaveFormat* picture_save_format_of_ending(const std::string& ending);

// Every ending of the formats, the written ones first in each format's
// place; with colourOnly, those of the colour pictures alone.
std::vector<std::string> picture_save_endings(bool colourOnly);

// The written endings for a sentence: "png, jpg, tif, pct, pdf or raw".
std::string picture_save_endings_text();
