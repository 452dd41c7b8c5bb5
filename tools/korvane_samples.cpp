// Writes the folder of sample documents `make browse` shows: two pages of
// colours, a folder whose documents lie one level down, an animated one, one
// that makes sound, one that cannot be read, and the showcase documents in
// "Tour". With --presets it writes only the structure presets, which ship in
// "resources/Structures Presets" (run by hand after changing them).
// Usage: korvane-samples <folder>
//        korvane-samples --presets <folder>
#include <cstdio>
#include <cstring>

#include "sample_documents.h"
#include "tool_documents.h"

int main(int argc, char** argv) {
    const bool presets = argc == 3 && std::strcmp(argv[1], "--presets") == 0;
    if (argc != 2 && !presets) {
        std::fprintf(stderr, "usage: %s <folder>\n       %s --presets <folder>\n", argv[0], argv[0]);
        return 2;
    }
    const char* folder = argv[argc - 1];
    sfuncSystem* world = start_tool_world(7778);
    const bool written = presets ? write_showcase_folder(world, folder, true) : write_sample_folder(world, folder);
    if (!written) {
        std::fprintf(stderr, "korvane-samples: could not write every sample into '%s'\n", folder);
        return 1;
    }
    return 0;
}
