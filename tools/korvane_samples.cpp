// Writes the folder of sample documents `make browse` shows: two pages of
// colours, a folder whose documents lie one level down, an animated one, one
// that makes sound, one that cannot be read, and the showcase documents in
// "Tour". With --presets it writes only the structure presets, which ship in
// "resources/Structures Presets" (run by hand after changing them).
#include <cstdio>
#include <cstring>

#include "platform/mac_roman.h"
#include "platform/program_command_line.h"
#include "sample_documents.h"
#include "tool_documents.h"

namespace {

constexpr ProgramCommandLine kCommandLine = {
    "korvane-samples", "usage: korvane-samples [--presets] FOLDER",
    "Writes Korvane's sample documents into FOLDER: pages of colours, a folder\n"
    "of sub-folders, an animated document, one with sound, one that cannot be\n"
    "read, and the showcase documents in \"Tour\".\n"
    "\n"
    "  --presets     write only the structure presets into FOLDER\n"
    "  --help        print this help and exit\n"
    "  --version     print the version and exit\n"};

int usage_error(const char* why) { return answer_usage_error(kCommandLine, why, stderr); }

}  // namespace

int main(int argc, char** argv) {
    // --presets leads; what follows it is answered like any program's line.
    const bool presets = argc >= 2 && std::strcmp(argv[1], "--presets") == 0;
    char** args = argv + (presets ? 1 : 0);
    int count = argc - (presets ? 1 : 0);
    const int answered = answer_program_command_line(kCommandLine, count, args, stdout, stderr);
    if (answered != kCommandLineGoOn) return answered;
    if (count >= 2 && std::strcmp(args[1], "--") == 0) ++args, --count;
    if (count != 2) return usage_error(count < 2 ? "no folder named" : "one folder only");
    const char* folder = args[1];
    sfuncSystem* world = start_tool_world(7778);
    const bool written = presets ? write_showcase_folder(world, folder, true) : write_sample_folder(world, folder);
    if (!written) {
        tool_say("korvane-samples", "could not write every sample into '" + visible_name(folder) + "'");
        return 1;
    }
    return 0;
}
