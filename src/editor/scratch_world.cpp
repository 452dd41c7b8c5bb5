/*
 * Copies the program's world into a private one and releases what the copy holds when it is
 * destroyed. If the copy fails the pointer is null, and both the destructor and clear then do
 * nothing.
 */
#include "editor/scratch_world.h"

#include <algorithm>
#include <iterator>

#include "engine/core/pm_input_services.h"
#include "engine/core/world.h"
#include "engine/core/world_init.h"
#include "engine/editing/tree_lifecycle.h"

ScratchWorld::ScratchWorld() : world_(std::make_unique<sfuncSystem>()) {
    sfuncSystem* w = gKorvaneWorld;
    if (!w || !arb_Copy(w, world_.get())) {
        world_.reset();
        return;
    }
    sfuncSystem* s = world_.get();
    s->paletteLib = w->paletteLib;
    s->geoColourCount = w->geoColourCount;
    std::copy(std::begin(w->geoColours), std::end(w->geoColours), std::begin(s->geoColours));
    s->samplesPerCall = w->samplesPerCall;
    s->askMissingInputs = 0;
    // Null, so that this world holds no pointer to the program's sound objects.
    s->audioGraph = nullptr;
    s->soundRuntime = nullptr;
}

ScratchWorld::~ScratchWorld() {
    if (!world_) return;
    arb_ClearAuxMemory(world_.get(), 1);
    for (PMinput& input : world_->inputs) clear_PMinput(&input);
}

void ScratchWorld::clear() {
    if (!world_) return;
    arb_Clear(world_.get(), 1, 1);
    for (int k = 0; k < kPMInputs; ++k) {
        // Each input is cleared before it is pointed at the picture in the program's slot of the
        // same number.
        clear_PMinput(&world_->inputs[k]);
        Korvane_UseXInput(&world_->inputs[k], &gKorvaneWorld->inputs[k].pix, nullptr);
    }
}
