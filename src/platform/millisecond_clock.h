// The program's clock for timing animations and playback.
#pragma once

// Milliseconds since the program started (steady: never jumps back).
double GetMillisecondTime();

// Sleeps at least ticks sixtieths of a second; nothing for 0 or less. No
// events are handled meanwhile.
void doDelay(long ticks);
