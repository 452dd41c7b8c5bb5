// Cursors by number: 0 the arrow, the program's cursors (128 and up, by the
// kind of drag they stand for) and the platform's theme cursors (negative).
#pragma once

#include <cstdint>

// The number last given to DChangeCursor. Code that lets the system change
// the cursor behind the program's back writes kCursorUnknown into it, so
// that the next DChangeCursor acts. Kept wider than the numbers, so that
// the marker never equals one of them (−1 included).
inline constexpr int32_t kCursorUnknown = 65535;
extern int32_t gCursorID;

// Set by the platform layer: shows the cursor of that number (0 the arrow);
// false, the cursor left as it was, when there is no such cursor.
extern bool (*gCursorHook)(short number);

// Nothing when number is the current one; otherwise shows it through the
// hook. gCursorID takes the number either way.
void DChangeCursor(short number);
