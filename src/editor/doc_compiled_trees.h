// The document window's compiled-tree files: a compiled-tree file opened as
// the document, and the tree in edit (or the main tree) saved as one.
#pragma once

#include <array>

#include "platform/four_char_code.h"

// The file types the compiled-tree open dialog offers, in its order.
inline constexpr std::array<OSType, 18> kCompiledTreeTypes = {
    fourcc("st11"), fourcc("st21"), fourcc("st22"), fourcc("st23"), fourcc("st31"), fourcc("st32"),
    fourcc("st33"), fourcc("st42"), fourcc("st43"), fourcc("st24"), fourcc("st34"), fourcc("st44"),
    fourcc("st25"), fourcc("st35"), fourcc("st41"), fourcc("st12"), fourcc("st13"), fourcc("st14")};
