// While a picture file is read past a moment (a document's picture input,
// a picture chosen for a slot), the program answers as it does while its
// view renders: the events are fetched, Quit and a window's close stop the
// read and run after it, Escape (or Command-period) stops it, and clicks,
// keys, files and commands wait for it. A stopped picture is not had: the
// reader says so as for any picture it could not read.
#pragma once

// Installs the answers for the reads of the calling (main) thread.
void install_picture_read_answers();
