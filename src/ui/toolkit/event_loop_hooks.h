// What a long task on the main thread needs of the event loop to stay
// answerable: a task run once the loop is idle at its top level, the counts
// of button presses and of Escape presses the windows have seen, and the
// input held for the windows while a render polls. Set by the interface
// library; null without an event loop.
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
// The presses of any key seen so far (no repeats), handed to a window or
// not, and the Mac code of the last one in *lastCode when asked: a loop
// that reads the key table learns of a tap it ended before looking.
extern unsigned (*gKeyPressesSeen)(short* lastCode);
// Called on as a render that holds input starts and off as it ends: while
// it is the innermost loop (the loops' rule, platform/inner_loops.h), its
// polls hold the clicks and keys meant for the windows instead of dropping
// them: the press, its drag and release and the keys reach the windows in
// order once it has ended, as if nothing had polled. Escape and
// Command-period go through.
extern void (*gHoldInputHook)(bool on);
// The presses and keys held so far: comparing two counts tells of input
// meant for a window meanwhile.
extern unsigned (*gInputHeld)();
// True while held input waits to reach the windows: nothing that holds
// again may start before it has.
extern bool (*gInputWaiting)();
