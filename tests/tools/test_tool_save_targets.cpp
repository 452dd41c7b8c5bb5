// korvane-render -o and korvane-edit -o, run as a user runs them, against
// every kind of target: what may not be saved over is refused before any
// work, naming what it is, and left exactly as it was; what a neighbour
// moves onto the name as the file goes in place is refused there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "edit_tool.h"
#include "platform/save_target_cases.h"
#include "render_tool.h"
#include "program_run_guard.h"
#include "test_paths.h"

namespace {

// Runs the program under a time limit (a save that waited on a pipe fails
// instead of blocking the suite); returns its exit code and what it printed
// on standard error.
int run_tool(const std::string& binary, const std::string& args, std::string* err) {
    FILE* pipe = popen((guarded_run() + binary + " " + args + " 2>&1 >/dev/null").c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) *err += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ToolSavePath {
    const char* what;
    const char* binary;
    const char* args;  // before "-o PATH"
    const char* name;
    int refusedExit;
    int failedExit;  // when the save itself refuses, once the work is done
};

// The program's words as a user types them: its arguments, then "-o PATH".
std::vector<std::string> command_line(const ToolSavePath& p, const std::string& path) {
    std::vector<std::string> out{p.binary};
    std::istringstream in(p.args);
    for (std::string word; in >> word;) out.push_back(word);
    out.push_back("-o");
    out.push_back(path);
    return out;
}

}  // namespace

TEST(ToolSaveTargets, BothToolsKeepTheOneRuleForEachKindOfTarget) {
    const ToolSavePath paths[] = {
        {"korvane-render -o", KORVANE_RENDER_BINARY, "--size 16x12", "target.png", kExitUsage, kExitFailure},
        {"korvane-edit -o", KORVANE_EDIT_BINARY, "farb_AddSimilar --node 0", "target.korv", kEditExitRefused,
         kEditExitRefused},
    };
    for (const ToolSavePath& p : paths)
        for (const SaveTargetCase& c : save_target_cases()) {
            SCOPED_TRACE(std::string(p.what) + ", " + c.what);
            SaveTargetPlace place(c, p.name);
            std::string err;
            int code = -1;
            bool moved = false;
            if (const auto neighbour = place.neighbour(NeighbourMove::When::kRenamed)) {
                const ProgramRun run = run_with_neighbour(command_line(p, place.path()), *neighbour, 600);
                EXPECT_TRUE(run.moved) << run.why;
                ASSERT_TRUE(WIFEXITED(run.status)) << run.status << " " << run.why;
                code = WEXITSTATUS(run.status);
                err = run.err;
                moved = run.moved;
                EXPECT_EQ(code, p.failedExit) << err;
            } else {
                code = run_tool(p.binary, std::string(p.args) + " -o '" + place.path() + "'", &err);
                if (c.outcome == TargetOutcome::kRefused) {
                    EXPECT_EQ(code, p.refusedExit) << err;
                }
            }
            place.expect(code == 0, err, moved);
        }
}
