// What a long task on the main thread needs of the event loop to stay
// answerable: a task run once the loop is idle at its top level, and the
// counts of button presses and of Escape presses the windows have seen. Set
// by the interface library; null without an event loop.
#pragma once

// Runs the task once the event loop is idle at its top level: not inside a
// modal loop, a tracked drag or a loop that polls events (a long render, an
// export).
extern void (*gTopLevelIdleHook)(void (*task)());

// The presses seen in the program's windows so far, handed to a window or
// not (a loop that polls events takes them): comparing two counts tells of
// a click meanwhile.
extern unsigned (*gPressesSeen)();

// The presses of Escape seen so far, handed to a window or not: a tap
// shorter than a poll's interval is still counted.
extern unsigned (*gEscapePressesSeen)();
