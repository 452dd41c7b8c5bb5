// The system beep that refused commands give. What sounds it is installed
// once (the GTK display's bell in the programs, a counter in the tests);
// with nothing installed it is silent.
#pragma once

using BeepHook = void (*)(short duration);

// Installs the hook (null: silent) and returns the one before.
BeepHook SetBeepHook(BeepHook hook);

void SysBeep(short duration);
