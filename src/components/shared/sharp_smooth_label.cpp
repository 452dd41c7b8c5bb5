#include "components/shared/sharp_smooth_label.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "components/shared/block_length.h"
#include "engine/core/component_row.h"
#include "platform/numeric.h"
#include "platform/string_list.h"

namespace {

// Entry m/2 + 2 of the list followed by the suffix, cut at 255 bytes;
// "Mode " when m/2 names no entry.
void paired_label(gfunc* node, short listId, int32_t m, int kernelCount, const char* suffix) {
    unsigned char label[256];
    const int32_t pair = m / 2;
    if (pair < 0 || pair >= kernelCount || !GetIndString(label, listId, static_cast<short>(pair + 2))) {
        SetLabel(node, "Mode ");
        return;
    }
    const size_t room = 255 - label[0];
    const size_t add = std::min(std::strlen(suffix), room);
    std::memcpy(label + 1 + label[0], suffix, add);
    label[0] = static_cast<unsigned char>(label[0] + add);
    if (sfuncSystem* world = component_world(node)) std::copy(label, label + 1 + label[0], world->labelBuffer);
}

}  // namespace

void sharp_smooth_label(gfunc* node, short listId, double p1, int kernelCount) {
    const int32_t m = std::isnan(p1) ? -1 : sat_trunc_i32(p1);
    if (m < 0) {
        SetLabel(node, "Mode ");
        return;
    }
    paired_label(node, listId, m, kernelCount, m % 2 == 0 ? " Sharp #" : " Smooth #");
}

void district_edge_label(gfunc* node, short listId, double p1, int kernelCount, const char* oddSuffix) {
    if (std::isnan(p1)) {
        SetLabel(node, "Mode ");
        return;
    }
    const int32_t m = sat_trunc_i32(p1);
    paired_label(node, listId, m, kernelCount, m < 0 ? "" : m % 2 == 0 ? " Sharp #" : oddSuffix);
}
