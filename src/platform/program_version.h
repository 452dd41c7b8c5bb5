// The programs' version and licence, as --version and the About box show them.
#pragma once

#include <string>

// The release, for example "0.1.0".
const char* korvane_version();

// The licence in one line, with its SPDX identifier.
const char* korvane_licence();

// The line the splash and About box show under their picture: the program,
// its version and its licence, short enough for the box's one line, in
// characters every interface font has.
std::string korvane_about_line(const char* program);
