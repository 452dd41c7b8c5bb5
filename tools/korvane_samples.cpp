// Writes the folder of sample documents `make browse` shows: two pages of
// colours, a folder whose documents lie one level down, an animated one, one
// that makes sound and one that cannot be read.
// Usage: korvane-samples <folder>
#include <cstdio>

#include "sample_documents.h"
#include "tool_documents.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    sfuncSystem* world = start_tool_world(7778);
    if (!write_sample_folder(world, argv[1])) {
        std::fprintf(stderr, "korvane-samples: could not write every sample into '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
