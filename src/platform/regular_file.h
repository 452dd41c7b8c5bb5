// Opening a path that must be an ordinary file. A name read from a document
// or a preferences file may point anywhere: at a FIFO (an open that would
// wait forever for a writer), a device or a folder. Only regular files open.
#pragma once

#include <string>

// Opens the path with the open(2) flags (O_RDONLY, O_RDWR, ...) when it is a
// regular file, never waiting on a FIFO or a device. Returns the descriptor,
// never 0 (0 is "no file" to the callers), or −1.
int open_regular_file(const std::string& path, int flags);
