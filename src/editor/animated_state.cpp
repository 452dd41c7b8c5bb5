/*
 * Takes a snapshot of what stepping through keyframes alters and writes it back. The order in
 * which each_triple visits the parameters is the layout of the flat list, so keeping and restoring
 * must both go through it for the running index to meet the same node again.
 */
#include "editor/animated_state.h"

#include <cstddef>

#include "engine/animation/animation_time.h"
#include "engine/core/world.h"

namespace {

// Visits the parameter triples of the main tree, then of each compiled tree.
template <typename World, typename Visit>
void each_triple(World* w, Visit visit) {
    for (int n = 0; n < w->count && n < kMaxNodes; ++n) visit(w->nodes[n].params);
    for (int t = 0; t < w->compiledCount && t < kMaxCompiledTrees; ++t) {
        auto* tree = w->compiled[t];
        if (!tree) continue;
        for (int n = 0; n < tree->count && n < kMaxNodes; ++n) visit(tree->nodes[n].params);
    }
}

}  // namespace

AnimatedState keep_animated_state(const sfuncSystem* w) {
    AnimatedState s;
    if (!w) return s;
    s.time = w->anim.time;
    s.currentFrame = w->anim.currentFrame;
    s.randomPathTime = w->randomPathTime;
    s.currentKey = w->anim.currentKey;
    s.view[0] = w->viewX0;
    s.view[1] = w->viewX1;
    s.view[2] = w->viewY0;
    s.view[3] = w->viewY1;
    s.palette = w->tables.palette;
    each_triple(w, [&](const double* p) { s.params.insert(s.params.end(), p, p + kParams); });
    return s;
}

void restore_animated_state(sfuncSystem* w, const AnimatedState& s) {
    if (!w) return;
    std::size_t count = 0;
    each_triple(w, [&](const double*) { count += kParams; });
    // Added or removed nodes would shift later triples onto the wrong node, so the parameters go
    // back only if the total still matches: 10 nodes give 30 values.
    if (count == s.params.size()) {
        std::size_t k = 0;
        each_triple(w, [&](double* p) {
            for (int i = 0; i < kParams; ++i) p[i] = s.params[k++];
        });
    }
    w->anim.time = s.time;
    w->anim.currentFrame = s.currentFrame;
    w->randomPathTime = s.randomPathTime;
    w->anim.currentKey = s.currentKey;
    w->viewX0 = s.view[0];
    w->viewX1 = s.view[1];
    w->viewY0 = s.view[2];
    w->viewY1 = s.view[3];
    w->tables.palette = s.palette;
    // The inputs are brought to the kept time last, once the fields above hold their kept values
    // again.
    Anim_PrepareMasterInputs(w, short(kBlock), s.time);
    UpdateMoviePosition(w, s.time);
    w->paramsChanged = 1;
}
