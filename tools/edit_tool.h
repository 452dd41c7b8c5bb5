// The development edit tool: runs one structural edit command on a
// document's main tree (or the default world's) and writes the result as a
// document. The parsing and the run are here, apart from main, so the tests
// can drive them.
#pragma once

#include <string>
#include <vector>

struct EditToolOptions {
    std::string document;  // empty: the default world
    std::string command;   // a command's name, as the edit commands list them
    int node = -1;         // index of the node the command works on (−1: none)
    int father = -1;       // index of the second node (a relink's father)
    int arg = 0;           // the command's integer (step, variant, first selector)
    bool option = false;   // the Option key held
    std::string output;
    bool help = false;     // --help: print the usage and the commands, and stop
    bool version = false;  // --version: print the version and stop
};

// Exit codes: 0 edited and written, 1 refused or failed (nothing written), 2 usage.
inline constexpr int kEditExitOk = 0;
inline constexpr int kEditExitRefused = 1;
inline constexpr int kEditExitUsage = 2;

bool parse_edit_tool_args(const std::vector<std::string>& args, EditToolOptions* options, std::string* error);
const char* edit_tool_usage();

// What --help prints: the usage, what each option does and every command's name.
std::string edit_tool_help();

// Why the command cannot run on a tree of `count` nodes (a node index
// outside it), or empty when it can.
std::string edit_tool_node_refusal(const EditToolOptions& options, int count);

// The whole tool: arguments, start-up, the edit, the write. Returns the exit code.
int edit_tool_main(int argc, char** argv);
