/*
 * Defines the program's world pointer, null until Korvane_worldinit sets it.
 */
#include "engine/core/world.h"

sfuncSystem* gKorvaneWorld = nullptr;
