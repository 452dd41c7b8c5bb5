#include "engine/core/component_memory.h"

#include <cstdlib>
#include <cstring>

#include "colour/pixel_buffer.h"
#include "engine/core/registry.h"

void free_component_memory(gfunc* node) {
    switch (component_memory(node->type, node->id)) {
        case kOwnsHeapBlock:
            std::free(node->auxMemory);
            node->auxMemory = nullptr;
            break;
        case kOwnsBlurBuffer: {
            if (auto* copy = static_cast<AccessPix*>(node->auxMemory)) {
                QZ_DisposeAccessPix(copy);
                delete copy;
            }
            node->auxMemory = nullptr;
            work_as<BlurredPictureWork>(node)->cachedBlur = -1.0;
            break;
        }
        case kNoMemory: break;
    }
}

void release_component_state(gfunc* node) {
    // Cleared first, so a blurred-picture node keeps the −1.0 that asks for a new copy.
    std::memset(node->work, 0, sizeof node->work);
    free_component_memory(node);
    node->auxMemory = nullptr;
    // The kernel or basis the old component chose: a component that never
    // chooses one would otherwise run the old one's.
    node->procSlot = nullptr;
}

int arb_TP_deletegfuncauxmem(smalltree*, gfunc* node, void*) {
    free_component_memory(node);
    return 0;
}
