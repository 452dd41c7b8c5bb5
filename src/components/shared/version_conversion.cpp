/*
 * Rescales the frequency of nodes from old trees in place, so converting the same node twice would
 * apply the factor twice.
 */
#include "components/shared/version_conversion.h"

#include "engine/core/tree.h"

bool tree_version_at_most(const gfunc* node, int16_t lastOldVersion) {
    return node->tree && node->tree->version <= lastOldVersion;
}

void convert_old_frequency(gfunc* node, int16_t lastOldVersion, double factor) {
    if (!tree_version_at_most(node, lastOldVersion)) return;
    node->params[0] *= factor;
    for (auto& key : node->keyParams) key[0] *= factor;
}
