// Whether sound can play here, found at start in a child process: the
// child loads the sound library and opens the default output as a play
// does, so the program says "Sound is off" from what can be opened, loads
// no sound library itself until a play sounds, and a library that crashes
// there takes the child, not the program.
#pragma once

#include <string>

struct SoundProbe {
    int pid = -1;
    int fd = -1;  // readable once the child has answered or ended
};

// Starts the child. Called while the program has a single thread: the
// child runs the sound library in a copy of it (fork) without exec.
SoundProbe start_sound_probe();

// The child's answer once its descriptor is readable: empty when sound can
// play, else why not. A child that ended without answering (a crash in the
// sound library) keeps the library out of the program for the run. Closes
// the descriptor and reaps the child.
std::string finish_sound_probe(SoundProbe* probe);
