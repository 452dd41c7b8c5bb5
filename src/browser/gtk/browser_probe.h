// What the tests of the running program may ask of it. With
// KORVANE_BROWSER_PROBE naming a file, the program
// - answers the action "probe" by writing that file (the folder model, the
//   selection, the renders on the main thread, play and full-screen state,
//   the sound played, the commands received, the presses of keys and
//   buttons its windows have seen, the window's place and its
//   slots and items in root coordinates), written whole then renamed;
// - holds its windows' workers after n more thumbnails ("hold", an int32)
//   until "release";
// - plays sound into an output that plays nowhere and counts what it got.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

// True when the tests asked for the probe: its sound output is then installed.
bool browser_probe_wanted();
void browser_probe_install_sound();
// The actions, on the program.
void browser_probe_install(GtkApplication* app);
// Every command that reaches the program, for the probe's list.
void browser_probe_note_command(int32_t command);
