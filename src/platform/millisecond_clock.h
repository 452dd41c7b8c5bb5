// The program's clock for timing animations and playback.
#pragma once

// Milliseconds since the program started (steady: never jumps back).
double GetMillisecondTime();
