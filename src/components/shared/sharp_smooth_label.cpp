#include "components/shared/sharp_smooth_label.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "components/shared/block_length.h"
#include "engine/core/component_row.h"
#include "platform/numeric.h"
#include "platform/string_list.h"

void sharp_smooth_label(gfunc* node, short listId, double p1, int kernelCount) {
    const int32_t m = std::isnan(p1) ? -1 : sat_trunc_i32(p1);
    unsigned char label[256];
    if (m < 0 || m / 2 >= kernelCount || !GetIndString(label, listId, static_cast<short>(m / 2 + 2))) {
        SetLabel(node, "Mode ");
        return;
    }
    const char* suffix = m % 2 == 0 ? " Sharp #" : " Smooth #";
    const size_t room = 255 - label[0];
    const size_t add = std::min(std::strlen(suffix), room);
    std::memcpy(label + 1 + label[0], suffix, add);
    label[0] = static_cast<unsigned char>(label[0] + add);
    if (sfuncSystem* world = component_world(node)) std::copy(label, label + 1 + label[0], world->labelBuffer);
}
