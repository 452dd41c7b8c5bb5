/*
 * Defines the global world pointer, null until other code sets it.
 */
#include "engine/world.h"

sfuncSystem* gKorvaneWorld = nullptr;
