// A cleared world for tests, installed as the program's world while it lives.
#pragma once

#include <memory>

#include "engine/core/world.h"

struct TestWorld {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    sfuncSystem* previous = gKorvaneWorld;
    TestWorld() { gKorvaneWorld = world.get(); }
    ~TestWorld() { gKorvaneWorld = previous; }
    sfuncSystem* operator->() { return world.get(); }
    sfuncSystem* get() { return world.get(); }
};
