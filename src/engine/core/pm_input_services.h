// Emptying the world's picture/movie input records.
#pragma once

#include "engine/core/pm_input.h"

struct sfuncSystem;

// Releases a movie or picture list held by an input record; installed by the
// movie code (no movie support: null, and such records are only untagged).
using MovieReleaseProc = void (*)(PMinput* input);
extern MovieReleaseProc gReleaseMovieHook;

// Empties one record by its kind tag: 'imag' frees its pixels, 'xsrc' only
// forgets them (they are borrowed), another tag with frames releases the
// movie; then the tag, the file's path and a missing file's mark are
// cleared.
void clear_PMinput(PMinput* input);

// Clears the world's eight input records.
void init_PMinput(sfuncSystem* world);
