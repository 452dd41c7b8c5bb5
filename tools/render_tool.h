// The development renderer: renders the default world to a picture or
// height-map file from the command line. The parsing and the run are here,
// apart from main, so the tests can drive them.
#pragma once

#include "tool_documents.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

struct sfuncSystem;

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitTimedOut = 124;  // the --timeout passed; nothing written
inline constexpr int kExitInterrupted = 130;

struct RenderToolOptions {
    int width = 0;           // 0: the default render settings' size
    int height = 0;
    int threads = 0;         // 0: every processor, at most 8
    bool antialias = true;
    bool timeGiven = false;
    double seconds = 0;      // animation time to prepare, in seconds
    int seed = 7778;
    bool heightMap = false;  // also implied by a .raw output
    double timeout = 0;      // seconds the render may take; 0: no limit
    std::string output = "korvane.png";
    std::string document;    // empty: the default world
    bool help = false;       // --help: print the usage and stop
    bool version = false;    // --version: print the version and stop
};

// Parses the arguments after the program name. Returns true with the options
// filled, or false with a message saying what is wrong.
bool parse_render_tool_args(const std::vector<std::string>& args, RenderToolOptions* options, std::string* error);

// The usage line.
const char* render_tool_usage();

// What --help prints: the usage line and what each option does.
std::string render_tool_help();

// What --version prints: the program's version and the document versions it reads.
std::string render_tool_version();


// Progress of a render on a stream (stderr): on a terminal one line that
// rewrites itself with a carriage return; otherwise a plain line for every
// new percentage, so a log keeps one readable line each.
class RenderProgress {
public:
    RenderProgress(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}
    void report(int percent);
    // Ends the progress: 100 % when the render finished, and the open line ended.
    void finish(bool finished);

private:
    std::FILE* out_;
    bool terminal_;
    int last_ = -1;
};

// Makes Ctrl+C stop a running render: the run then writes nothing and
// returns kExitInterrupted.
void install_render_tool_interrupt();

// Renders the world (already started up) with the options and writes the
// file; prints progress to stderr and the file's absolute path to stdout.
// A render that does not run says why; one stopped by the timeout, counted
// from started, writes nothing and returns kExitTimedOut. Returns the exit code.
int run_render_tool(const RenderToolOptions& options, sfuncSystem* world,
                    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());


// The whole tool: arguments, start-up, run. Returns the exit code.
int render_tool_main(int argc, char** argv);
