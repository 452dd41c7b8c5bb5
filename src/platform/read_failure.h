// Why a file could not be read, in words the user can act on.
#pragma once

#include <string>

// Looks at path after a failed open or read (never opens it) and returns
// the cause as the rest of a sentence that begins with the file's name:
// "does not exist", "is a folder, not a file", "is not an ordinary file",
// "cannot be read: Permission denied", ...
std::string read_failure_cause(const std::string& path);

// The file's name as a sentence shows it: its last part, in quotes, shown
// as visible_name shows a name.
std::string quoted_file_name(const std::string& path);
