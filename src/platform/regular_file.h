// Opening a path that must be an ordinary file. A name read from a document
// or a preferences file may point anywhere: at a FIFO (an open that would
// wait forever for a writer), a device or a folder. Only regular files open.
// And a document only reaches files inside its own folder, so a symbolic
// link in that folder cannot pull any other file of the machine into a render.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Opens the path with the open(2) flags (O_RDONLY, O_RDWR, ...) when it is a
// regular file, never waiting on a FIFO or a device. Returns the descriptor,
// never 0 (0 is "no file" to the callers), or −1; notRegular, when not
// null, tells whether the path exists but is not a regular file.
int open_regular_file(const std::string& path, int flags, bool* notRegular = nullptr);

// Reads from the descriptor's place into `out` from its byte `from` on, until
// `out` is full or the file ends; `out` is cut to what was read. False when a
// read fails.
bool read_into(int fd, std::vector<uint8_t>* out, size_t from = 0);

// Reads the regular file at path. A file longer than maxBytes is refused, or
// with cut set only its first maxBytes are read. False when it cannot be
// opened, is not a regular file, is refused or a read fails.
bool read_regular_file(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out, bool cut = false);

enum class FileCheck {
    kReadable,       // a regular file inside the folder
    kMissing,
    kNotRegular,     // a FIFO, device, socket or folder
    kOutsideFolder,  // a link whose target lies outside the folder
};

// What path is, as a file named from folder: never opens it.
FileCheck check_file_in_folder(const std::string& folder, const std::string& path);

// The sentence for a file that was refused, naming it by name (shown as
// visible_name shows it).
std::string file_check_message(FileCheck check, const std::string& name);
