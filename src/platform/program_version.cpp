#include "platform/program_version.h"

#ifndef KORVANE_VERSION
#define KORVANE_VERSION "unknown"
#endif

const char* korvane_version() { return KORVANE_VERSION; }

const char* korvane_licence() {
    return "GNU General Public License, version 3 or later (GPL-3.0-or-later)";
}

std::string korvane_about_line(const char* program) {
    return std::string(program) + " " + korvane_version() + " - GNU GPL version 3 or later";
}
