// The development renderer's picture of a document file, made by the built
// program in a process of its own: what the view, a thumbnail or a render
// in a long-running process must equal.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "colour/colour_word.h"
#include "colour/png_decoding.h"
#include "platform/temp_folder.h"
#include "program_run_guard.h"
#include "test_paths.h"

// The picture at width × height without antialias, from the program's
// start-up with the seed, in that many bands: 0xAARRGGBB per pixel, top row
// first, the alpha 0 when the file has none; empty when the program failed
// or wrote no 8-bit colour picture.
inline std::vector<uint32_t> render_tool_picture(const std::string& document, int width, int height, int seed,
                                                 int threads) {
    TempFolder folder;
    const std::string out = folder.file("picture.png");
    const std::string command = guarded_run() + "'" + std::string(KORVANE_RENDER_BINARY) + "' '" + document + "' --size " +
                                std::to_string(width) + "x" + std::to_string(height) + " --aa 0 --seed " +
                                std::to_string(seed) + " --threads " + std::to_string(threads) + " -o '" + out +
                                "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    const pngtest::Decoded d = pngtest::decode_png(out);
    const bool alpha = d.colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    if (!d.ok || (!alpha && d.colourType != PNG_COLOR_TYPE_RGB) || d.bitDepth != 8 || int(d.width) != width ||
        int(d.height) != height)
        return {};
    const int channels = alpha ? 4 : 3;
    std::vector<uint32_t> picture;
    picture.reserve(size_t(width) * size_t(height));
    for (const auto& row : d.rows)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &row[size_t(channels) * size_t(x)];
            picture.push_back(uint32_t(alpha ? p[3] : 0) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    return picture;
}

// Whether an in-process picture (0xAARRGGBB) is the render tool's: every
// colour equal; with alpha, every pixel as the file keeps it (premultiplied:
// a straight colour under little alpha is not all kept).
inline bool same_as_render_tool(const std::vector<uint32_t>& picture, const std::vector<uint32_t>& tool, bool alpha) {
    if (picture.size() != tool.size()) return false;
    for (size_t i = 0; i < picture.size(); ++i) {
        const bool same = alpha ? premultiplied_pixel(picture[i]) == premultiplied_pixel(tool[i])
                                : (picture[i] & 0xFFFFFFu) == tool[i];
        if (!same) return false;
    }
    return true;
}
