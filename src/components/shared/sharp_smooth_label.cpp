/*
 * Builds a length-prefixed label from a mode: p1 is truncated, its half selects a list entry and
 * its parity the suffix, then write_label joins them into the label buffer. The three entry points
 * differ in how they bound the mode and treat negative values.
 */
#include "components/shared/sharp_smooth_label.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "components/shared/block_length.h"
#include "engine/core/component_row.h"
#include "platform/numeric.h"
#include "platform/string_list.h"

namespace {

// Entry `entry` of the list followed by suffix, or "Mode " when the list
// has no such entry.
void write_label(gfunc* node, short listId, int32_t entry, const char* suffix) {
    unsigned char label[256];
    // The range test comes first because the cast to short could turn a larger entry into another
    // index.
    if (entry < 1 || entry > INT16_MAX || !GetIndString(label, listId, static_cast<short>(entry))) {
        SetLabel(node, "Mode ");
        return;
    }
    // label[0] holds the length: at 250 only 5 suffix bytes fit, so the count never wraps.
    const size_t room = 255 - label[0];
    const size_t add = std::min(std::strlen(suffix), room);
    std::memcpy(label + 1 + label[0], suffix, add);
    label[0] = static_cast<unsigned char>(label[0] + add);
    if (sfuncSystem* world = component_world(node)) std::copy(label, label + 1 + label[0], world->labelBuffer);
}

}  // namespace

void sharp_smooth_label(gfunc* node, short listId, double p1, int kernelCount) {
    const int32_t m = std::isnan(p1) ? -1 : sat_trunc_i32(p1);
    if (m < 0 || m / 2 >= kernelCount) {
        SetLabel(node, "Mode ");
        return;
    }
    // Mode 5 reads entry 4 and takes the Smooth suffix.
    write_label(node, listId, m / 2 + 2, m % 2 == 0 ? " Sharp #" : " Smooth #");
}

void mode_pair_label(gfunc* node, short listId, double p1) {
    if (std::isnan(p1)) {
        SetLabel(node, "Mode ");
        return;
    }
    const int32_t m = sat_trunc_i32(p1);
    // The division truncates toward zero; a negative odd mode has no suffix.
    const char* suffix = m % 2 == 0 ? " Sharp #" : m > 0 ? " Smooth #" : "";
    write_label(node, listId, m / 2 + 2, suffix);
}

void district_edge_label(gfunc* node, short listId, double p1, int districtCount, const char* oddSuffix) {
    // INT32_MIN halves to a negative number, so NaN fails the next test, whereas −1 halves to 0.
    const int32_t m = std::isnan(p1) ? INT32_MIN : sat_trunc_i32(p1);
    if (m / 2 < 0 || m / 2 >= districtCount) {
        SetLabel(node, "Mode ");
        return;
    }
    write_label(node, listId, m / 2 + 2, m < 0 ? "" : m % 2 == 0 ? " Sharp #" : oddSuffix);
}
