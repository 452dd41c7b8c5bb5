/*
 * Scans the arguments from left to right and lets the first deciding one settle the answer, so
 * "--help --bad" prints the help and "--bad --help" is a usage error. Usage errors go through
 * answer_usage_error, which returns the exit status along with printing the text.
 */
#include "platform/program_command_line.h"

#include <cstring>

#include "platform/mac_roman.h"
#include "platform/program_version.h"

void print_program_version(const char* name, std::FILE* out) {
    std::fprintf(out, "%s %s\nLicence: %s\n", name, korvane_version(), korvane_licence());
}

int answer_usage_error(const ProgramCommandLine& program, const std::string& why, std::FILE* err) {
    std::fprintf(err, "%s: %s\n%s\nTry '%s --help'.\n", program.name, visible_name(why).c_str(), program.usage,
                 program.name);
    return kCommandLineUsage;
}

std::string unknown_option_reason(const std::string& option) { return "unknown option '" + visible_name(option) + "'"; }

int answer_program_command_line(const ProgramCommandLine& program, int argc, char** argv, std::FILE* out,
                                std::FILE* err) {
    for (int k = 1; k < argc; ++k) {
        const char* a = argv[k];
        // Must come before the option test below, which would report "--" as unknown.
        if (std::strcmp(a, "--") == 0) break;
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            std::fprintf(out, "%s\n%s", program.usage, program.help);
            return 0;
        }
        if (std::strcmp(a, "--version") == 0) {
            print_program_version(program.name, out);
            return 0;
        }
        // A lone "-" has no second character and passes as a name.
        if (a[0] == '-' && a[1] != 0) return answer_usage_error(program, unknown_option_reason(a), err);
    }
    return kCommandLineGoOn;
}
