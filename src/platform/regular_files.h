// Opening the files a document names (pictures, list frames, movies,
// compiled trees) without ever blocking and without following a link out of
// the folder they were named in.
//
// A FIFO or a device opened for reading blocks or never ends, so every such
// open is non-blocking and checked with fstat before anything is read; and a
// document only reaches files inside its own folder, so a symbolic link in
// that folder cannot pull any other file of the machine into a render.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Opens path for reading when it is a regular file (links followed). The open
// itself never blocks. Returns the descriptor (blocking mode restored), or −1;
// notRegular, when not null, tells whether the path exists but is not a
// regular file.
int open_regular_file(const std::string& path, bool* notRegular = nullptr);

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

// The sentence for a file that was refused, naming it by name.
std::string file_check_message(FileCheck check, const std::string& name);
