/*
 * Turns a selector parameter into a mode number and that number into a label.
 */
#include "components/shared/mode_selector.h"

#include <algorithm>

#include "components/shared/block_length.h"
#include "platform/numeric.h"
#include "platform/string_list.h"

// A p1 of -1 wraps to 65535, which selector_label then meets as a mode past the count.
uint16_t selector_mode(double p1) { return static_cast<uint16_t>(sat_trunc_i32(p1)); }

void selector_label(gfunc* node, short listId, uint16_t mode, int modeCount) {
    unsigned char label[256];
    if (mode >= modeCount || !GetIndString(label, listId, static_cast<short>(mode + 2))) {
        SetLabel(node, "Mode ");
        return;
    }
    // Byte 0 holds the length, so length + 1 bytes are copied.
    if (sfuncSystem* world = component_world(node)) std::copy(label, label + 1 + label[0], world->labelBuffer);
}
