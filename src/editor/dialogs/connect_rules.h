// What the connection chooser does to the son's file record, without a
// window: the inlet and selector it opens on, the selectors it greys, and
// connecting and disconnecting an inlet. Selectors: 1..5 an outlet of the
// father, 6..13 a master input, 14..17 an input of the compiled tree under
// edit; 0 an unconnected inlet.
#pragma once

#include <cstdint>

#include "engine/core/tree_file_record.h"

inline constexpr short kConnectMainList = 167;      // selector names in the main tree
inline constexpr short kConnectCompiledList = 166;  // ... inside a compiled tree
inline constexpr short kLastSelector = 17;

// Inlets by family code: 4 for f41..f44, 3 for f31..f34, 1 for f11..f14, else 2.
short connect_inlet_count(short type);
// Outlets by family code: 1..5; 0 for a code that names no family.
short connect_outlet_count(short type);

struct ConnectChoice {
    short selector;
    short inputIndex;
};
// Selector 1 with a father, else 6, on inlet 0; then, inlet by inlet, an
// inlet linked to the father takes its selector and an unconnected inlet is
// chosen (the last that matches wins).
ConnectChoice connect_opening_choice(const filegfunc& son, const filegfunc* father);

// The selector entries to grey (bit n = selector n): no father 1..5; a
// father of m outlets m + 1..5; inside a compiled tree of 1, 2, 3 inputs
// also 15..17, 16..17, 17.
uint32_t connect_disabled_mask(const filegfunc* father, bool inCompiledTree, short inputCount);
inline short connect_string_list(bool inCompiledTree) {
    return inCompiledTree ? kConnectCompiledList : kConnectMainList;
}

enum class ConnectOutcome : uint8_t {
    kLinked,   // the record changed
    kBeep,     // refused with one beep, the record unchanged
    kIgnored,  // nothing to do (an inlet index below 0)
};

// Links inlet `inputIndex` (an index past the son's last inlet: every inlet)
// to selector s: an outlet of the father when s is 1..5, else a master or
// compiled-tree input (father link −1). Refused: no father and s ≤ 5, a
// father and s ≤ 0, s above 17, a son or father of no family, a father
// without a unique id. Nothing is ever written past the four inlets.
ConnectOutcome connect_inlet(filegfunc* son, const filegfunc* father, short selector, short inputIndex);

// Frees inlet `inputIndex` (past the last: every inlet): link −1, selector 0.
ConnectOutcome disconnect_inlet(filegfunc* son, short inputIndex);
