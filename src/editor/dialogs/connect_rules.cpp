/*
 * Works out from family codes and file records what the chooser offers, and writes its choice into
 * the son. Connecting and disconnecting make their checks first and write afterwards, so a refusal
 * leaves the record as it was. Both take the inlets to write from inlets_of, which keeps them
 * within the son's inlet count.
 */
#include "editor/dialogs/connect_rules.h"

#include <algorithm>

#include "engine/core/family_shape.h"

namespace {

constexpr short kLastOutletSelector = 5;

bool known(short type) { return is_known_family(type); }

// The inlets a choice of `inputIndex` covers: one, or every inlet for an
// index past the last.
struct InletRange {
    short first, end;
};
// Expects an index of 0 or more; callers turn away negative ones. With n = 3, index 1 gives {1, 2}
// and index 3 gives {0, 3}.
InletRange inlets_of(short n, short inputIndex) {
    if (inputIndex >= n) return {0, n};
    return {inputIndex, short(inputIndex + 1)};
}

}  // namespace

// An unknown code also gets 2, so this count does not show that a type is valid; connecting and
// disconnecting test that separately.
short connect_inlet_count(short type) {
    switch (type) {
    case kF41: case kF42: case kF43: case kF44: return 4;
    case kF31: case kF32: case kF33: case kF34: return 3;
    case kF11: case kF12: case kF13: case kF14: return 1;
    default: return 2;
    }
}

short connect_outlet_count(short type) { return known(type) ? short(family_output_count(type)) : short(0); }

ConnectChoice connect_opening_choice(const filegfunc& son, const filegfunc* father) {
    ConnectChoice c{short(father ? 1 : 6), 0};
    const short n = connect_inlet_count(son.type);
    for (short k = 0; k < n; ++k) {
        // A free inlet stores −1, so a father with a negative id would otherwise match it.
        if (father && father->uid >= 0 && son.fathers[k] == father->uid) {
            c.inputIndex = k;
            c.selector = son.selectors[k];
        }
        // Moves the inlet but keeps the selector: with inlet 0 on the father's outlet 2 and inlet
        // 1 free, the dialog opens on inlet 1 with selector 2.
        if (son.selectors[k] == 0) c.inputIndex = k;
    }
    return c;
}

uint32_t connect_disabled_mask(const filegfunc* father, bool inCompiledTree, short inputCount) {
    uint32_t mask = 0;
    // A father with two outlets gives 3, so bits 3, 4 and 5 are set (0x38).
    const short firstGrey = father ? short(connect_outlet_count(father->type) + 1) : short(1);
    for (short s = std::max<short>(firstGrey, 1); s <= kLastOutletSelector; ++s) mask |= 1u << s;
    if (inCompiledTree) {
        // Two inputs give 16, greying 16 and 17. Selector 14 stays open even for a count of 0, as
        // the loop starts at 15 or later.
        const short firstMissing = short(14 + std::max<short>(inputCount, 0));
        for (short s = std::max<short>(firstMissing, 15); s <= kLastSelector; ++s) mask |= 1u << s;
    }
    return mask;
}

ConnectOutcome connect_inlet(filegfunc* son, const filegfunc* father, short s, short inputIndex) {
    if (!son) return ConnectOutcome::kBeep;
    if (inputIndex < 0) return ConnectOutcome::kIgnored;
    if (!known(son->type) || s > kLastSelector) return ConnectOutcome::kBeep;
    // Also guards the link below, which reads the father's id for selectors up to 5.
    if (!father && s <= kLastOutletSelector) return ConnectOutcome::kBeep;
    if (father && (s <= 0 || !known(father->type) || father->uid < 0)) return ConnectOutcome::kBeep;
    // A master or compiled-tree input has no father to name.
    const int16_t link = s <= kLastOutletSelector ? father->uid : int16_t(-1);
    const InletRange r = inlets_of(connect_inlet_count(son->type), inputIndex);
    for (short k = r.first; k < r.end; ++k) {
        son->fathers[k] = link;
        son->selectors[k] = s;
    }
    return ConnectOutcome::kLinked;
}

// Selector 0 is what connect_opening_choice takes as a free inlet. Success is reported as kLinked
// here too, meaning that the record was written.
ConnectOutcome disconnect_inlet(filegfunc* son, short inputIndex) {
    if (!son) return ConnectOutcome::kBeep;
    if (inputIndex < 0) return ConnectOutcome::kIgnored;
    if (!known(son->type)) return ConnectOutcome::kBeep;
    const InletRange r = inlets_of(connect_inlet_count(son->type), inputIndex);
    for (short k = r.first; k < r.end; ++k) {
        son->fathers[k] = -1;
        son->selectors[k] = 0;
    }
    return ConnectOutcome::kLinked;
}
