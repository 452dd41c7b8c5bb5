/*
 * Answers questions about the picture formats from one constant table: lookup by file type or by
 * name ending, and the endings as a list or as a phrase. The lookups return pointers into that
 * table, which stay valid for the whole run.
 */
#include "platform/picture_save_formats.h"

#include <algorithm>
#include <cctype>

namespace {

// The order of the rows is the order of the ending list and phrase. The first ending must not be
// null, because picture_save_endings_text appends it unchecked.
constexpr PictureSaveFormat kFormats[] = {
    {fourcc("PNGf"), {"png", nullptr}, false}, {fourcc("JPEG"), {"jpg", "jpeg"}, false},
    {fourcc("TIFF"), {"tif", "tiff"}, false},  {fourcc("PICT"), {"pct", "pict"}, false},
    {fourcc("PDF "), {"pdf", nullptr}, false}, {fourcc("RAW "), {"raw", nullptr}, true},
};

}  // namespace

std::span<const PictureSaveFormat> picture_save_formats() { return kFormats; }

const PictureSaveFormat* picture_save_format(OSType type) {
    for (const PictureSaveFormat& f : kFormats)
        if (f.type == type) return &f;
    return nullptr;
}

const PictureSaveFormat* picture_save_format_of_ending(const std::string& ending) {
    std::string lower = ending;
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 can be.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const PictureSaveFormat& f : kFormats)
        for (const char* e : f.endings)
            if (e && lower == e) return &f;
    return nullptr;
}

std::vector<std::string> picture_save_endings(bool colourOnly) {
    std::vector<std::string> endings;
    for (const PictureSaveFormat& f : kFormats)
        if (!colourOnly || !f.heights)
            for (const char* e : f.endings)
                if (e) endings.push_back(e);
    return endings;
}

std::string picture_save_endings_text() {
    std::string text;
    const size_t n = std::size(kFormats);
    for (size_t k = 0; k < n; ++k) text += std::string(k == 0 ? "" : k + 1 == n ? " or " : ", ") + kFormats[k].endings[0];
    return text;
}
