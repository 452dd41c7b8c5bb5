// Untrusted documents through the reader: a refused document leaves the
// world as it was; an accepted one saves, reads back and saves again to the
// same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/editing/tree_lifecycle.h"
#include "engine/core/world.h"
#include "engine/core/world_tables.h"
#include "treefiles/document_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sfuncSystem* world = [] {
        auto* w = new sfuncSystem{};
        gKorvaneWorld = w;
        arb_Init(w);
        arb_init_Tables(w);
        return w;
    }();
    gKorvaneWorld = world;
    const FSRef nowhere{"/nonexistent-korvane-folder"};
    const std::vector<uint8_t> before = arb_write_bytes(world, nullptr);
    soundsettings sound{};
    if (arb_read_bytes(world, {data, size}, &nowhere, 1, 1, &sound) != 1) {
        if (arb_write_bytes(world, nullptr) != before) std::abort();
        return 0;
    }
    const std::vector<uint8_t> saved = arb_write_bytes(world, &sound);
    if (arb_read_bytes(world, saved, &nowhere, 1, 1, &sound) != 1) std::abort();
    if (arb_write_bytes(world, &sound) != saved) std::abort();
    return 0;
}
