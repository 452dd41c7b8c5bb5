// Hostile documents rendered: any document the reader accepts renders a
// small picture on two bands, finishes within the per-input time limit and
// frees everything it took.
#include <cstdint>

#include "engine/core/program_startup.h"
#include "render_check.h"
#include "treefiles/document_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
    gKorvaneWorld = world;
    const FSRef nowhere{"/nonexistent-korvane-folder"};
    if (arb_read_bytes(world, {data, size}, &nowhere, 1, 1, nullptr) != 1) return 0;
    render_small_picture(world);
    return 0;
}
