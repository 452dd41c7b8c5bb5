// The command line of the windowed programs, answered before the window
// system starts: --help and --version print and end the program without a
// display, and an option the program does not know ends it as a usage
// error instead of reaching the toolkit's own parser.
#pragma once

#include <cstdio>
#include <string>

struct ProgramCommandLine {
    const char* name;   // the program's command, for example "korvane"
    const char* usage;  // "usage: korvane [DOCUMENT...]"
    const char* help;   // what --help prints after the usage line
};

// Exit statuses of the command-line answers.
inline constexpr int kCommandLineGoOn = -1;
inline constexpr int kCommandLineUsage = 2;

// Answers --help (or -h) on `out` and --version on `out` with 0, an unknown
// option on `err` with kCommandLineUsage; kCommandLineGoOn when the program
// is to start. Arguments after "--" are names, whatever they begin with.
int answer_program_command_line(const ProgramCommandLine& program, int argc, char** argv, std::FILE* out,
                                std::FILE* err);

// Every program answers a bad command line the same way: "NAME: WHY", the
// usage line and "Try 'NAME --help'." on err, the text escaped as names
// are shown (a name or option given may hold any bytes). Returns
// kCommandLineUsage.
int answer_usage_error(const ProgramCommandLine& program, const std::string& why, std::FILE* err);

// The reason given for an option the program does not know, the option
// quoted and escaped.
std::string unknown_option_reason(const std::string& option);

// What --version prints: the program, its version and its licence.
void print_program_version(const char* name, std::FILE* out);
