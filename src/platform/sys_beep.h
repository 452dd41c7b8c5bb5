// The system beep that refused commands give. What sounds it is installed
// once (the GTK display's bell in the programs, a counter in the tests);
// with nothing installed it is silent.
#pragma once

using BeepHook = void (*)(short duration);

// Installs the hook (null: silent) and returns the one before.
BeepHook SetBeepHook(BeepHook hook);

// A hook for the calling thread only, over the installed one (a worker
// thread that must not sound records its beeps); null removes it.
BeepHook SetThreadBeepHook(BeepHook hook);

void SysBeep(short duration);
