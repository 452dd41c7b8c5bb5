// Waiting for the windows to show what is queued for them.
#pragma once

#include <functional>

// Calls `then` once every shown window of the program has painted what was
// queued for it when this was called: at the end of the next frame of each
// window's frame clock, that is by GDK's own painting. A paint forced from
// here instead could run inside a paint already under way (when called
// from a loop nested in a window's drawing) and paint that window inside
// its own paint, which GDK ends with an assertion. `then` runs from the
// main loop; with no window shown, at its next turn.
void ui_gtk_after_next_paint(std::function<void()> then);
