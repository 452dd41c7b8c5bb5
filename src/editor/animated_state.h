// Keeping and restoring what stepping through keyframes changes in the world
// (the time, the current key, the view, the palette and every parameter),
// so that work done key by key (pictures per keyframe, key icons) leaves the
// document showing what it showed before.
#pragma once

#include <cstdint>
#include <vector>

#include "colour/palette.h"

struct sfuncSystem;

struct AnimatedState {
    double time = 0, currentFrame = 0, randomPathTime = 0;
    int16_t currentKey = 0;
    double view[4] = {};
    cpalette palette = {};
    // Parameters 1..3 of the main tree's nodes, then of each compiled tree's.
    std::vector<double> params;
};

AnimatedState keep_animated_state(const sfuncSystem* world);
// Puts the kept state back, then brings the master inputs and the movie
// inputs to the kept time. When the trees no longer have the kept number of
// nodes, the parameters are left as they are.
void restore_animated_state(sfuncSystem* world, const AnimatedState& state);

// Keeps the state for the scope and puts it back however the scope is left
// (finished, stopped or failed): work that steps through the animation
// leaves the document's own values as they were.
class AnimatedStateScope {
public:
    explicit AnimatedStateScope(sfuncSystem* world) : world_(world), kept_(keep_animated_state(world)) {}
    ~AnimatedStateScope() { restore_animated_state(world_, kept_); }
    AnimatedStateScope(const AnimatedStateScope&) = delete;
    AnimatedStateScope& operator=(const AnimatedStateScope&) = delete;

private:
    sfuncSystem* world_;
    AnimatedState kept_;
};
