// Memory and state a component keeps in its node beyond the parameters: the
// block it allocated for itself (the registry's memory mark says which kind)
// and its work area. The tree services release them before a node is
// cleared or bound to another component, so no state of the old component
// survives into the new one.
#pragma once

#include "engine/core/node.h"
#include "engine/evaluation/node_services.h"

// Component memory of the heap-block kind is one block from std::malloc or
// std::calloc in auxMemory. The blurred-picture components keep an AccessPix
// allocated with new in auxMemory (its pixels from QZ_AllocateRenderBuffer)
// and, in their work area after their picture descriptor, the blur value the
// copy was made with: −1.0 asks the next preparation to make it again.
struct BlurredPictureWork {
    pictinfos info;
    double cachedBlur;
};

// Frees the node's component memory by its component's memory mark (holders
// own none); a blurred-picture node's cached blur becomes −1.0.
void free_component_memory(gfunc* node);

// Before a node is bound to another component: clears the whole work area,
// then frees the memory as above and clears the memory pointer and the
// procedure slot.
void release_component_state(gfunc* node);

// Tree visitor form of free_component_memory (data unused).
int arb_TP_deletegfuncauxmem(smalltree* tree, gfunc* node, void* data);
