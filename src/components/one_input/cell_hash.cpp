/*
 * Looks up a node's noise tables afresh on each call.
 */
#include "components/one_input/cell_hash.h"

#include "engine/core/world.h"

const KVtables* node_tables(const gfunc* node) {
    const sfuncSystem* world = node->world ? node->world : gKorvaneWorld;
    return &world->tables;
}
