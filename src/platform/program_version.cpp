#include "platform/program_version.h"

#ifndef KORVANE_VERSION
#define KORVANE_VERSION "unknown"
#endif

const char* korvane_version() { return KORVANE_VERSION; }

const char* korvane_licence() {
    return "GNU General Public License, version 3 or later (GPL-3.0-or-later)";
}

// Built in place: the sum of a temporary string and the pieces gave GCC's
// link-time optimiser a path writing the whole line into the temporary's
// short buffer.
std::string korvane_about_line(const char* program) {
    std::string line = program;
    line += ' ';
    line += korvane_version();
    line += " - GNU GPL version 3 or later";
    return line;
}
