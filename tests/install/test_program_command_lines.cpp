// Every program's --help, --version and a bad option, as a user or a
// packager's script meets them: run with no display, so the windowed
// programs must answer before their window system starts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/temp_folder.h"
#include "test_paths.h"

namespace {

struct Ran {
    int code = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Ran run(const std::string& program, const std::string& args) {
    TempFolder folder;
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 " + program + " " + args + " >" +
                                folder.file("out") + " 2>" + folder.file("err") + " </dev/null";
    const int status = std::system(command.c_str());
    Ran r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(folder.file("out"));
    r.err = slurp(folder.file("err"));
    return r;
}

}  // namespace

TEST(ProgramCommandLines, HelpVersionAndABadOptionOnEveryProgram) {
    struct Row {
        const char* program;
        const char* name;
        const char* args;
        int code;
        const char* outStart;  // what standard output begins with
        const char* outHolds;  // and holds somewhere
        const char* errHolds;  // what standard error holds ("" when it must be empty)
    } rows[] = {
        {KORVANE_EDITOR_BINARY, "korvane", "--help", 0, "usage: korvane [DOCUMENT...]\n", "--version", ""},
        {KORVANE_EDITOR_BINARY, "korvane", "-h", 0, "usage: korvane ", "DOCUMENT", ""},
        {KORVANE_EDITOR_BINARY, "korvane", "--version", 0, "korvane 0.", "GPL-3.0-or-later", ""},
        {KORVANE_EDITOR_BINARY, "korvane", "--frobnicate", 2, "", "", "korvane: unknown option '--frobnicate'"},
        {KORVANE_EDITOR_BINARY, "korvane", "doc.korv --display :0", 2, "", "", "unknown option '--display'"},
        {KORVANE_BROWSER_BINARY, "korvane-browser", "--help", 0, "usage: korvane-browser [FOLDER...]\n", "FOLDER", ""},
        {KORVANE_BROWSER_BINARY, "korvane-browser", "--version", 0, "korvane-browser 0.", "GPL-3.0-or-later", ""},
        {KORVANE_BROWSER_BINARY, "korvane-browser", "-x", 2, "", "", "korvane-browser: unknown option '-x'"},
        {KORVANE_RENDER_BINARY, "korvane-render", "--help", 0, "usage: korvane-render ", "--timeout", ""},
        {KORVANE_RENDER_BINARY, "korvane-render", "--version", 0, "korvane-render 0.", "GPL-3.0-or-later", ""},
        {KORVANE_RENDER_BINARY, "korvane-render", "--frobnicate", 2, "", "", "unknown option '--frobnicate'"},
        {KORVANE_EDIT_BINARY, "korvane-edit", "--help", 0, "usage: korvane-edit ", "farb_insertTOP", ""},
        {KORVANE_EDIT_BINARY, "korvane-edit", "farb_Split --help", 0, "usage: korvane-edit ", "farb_Split", ""},
        {KORVANE_EDIT_BINARY, "korvane-edit", "--version", 0, "korvane-edit 0.", "GPL-3.0-or-later", ""},
        {KORVANE_EDIT_BINARY, "korvane-edit", "--frobnicate", 2, "", "", "korvane-edit: unknown option --frobnicate"},
        {KORVANE_SAMPLES_BINARY, "korvane-samples", "--help", 0, "usage: korvane-samples ", "--presets", ""},
        {KORVANE_SAMPLES_BINARY, "korvane-samples", "--presets --help", 0, "usage: korvane-samples ", "FOLDER", ""},
        {KORVANE_SAMPLES_BINARY, "korvane-samples", "--version", 0, "korvane-samples 0.", "GPL-3.0-or-later", ""},
        {KORVANE_SAMPLES_BINARY, "korvane-samples", "-x", 2, "", "", "korvane-samples: unknown option '-x'"},
        {KORVANE_SAMPLES_BINARY, "korvane-samples", "", 2, "", "", "korvane-samples: no folder named"},
        {KORVANE_SAMPLES_BINARY, "korvane-samples", "a b", 2, "", "", "korvane-samples: one folder only"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " " + r.args);
        const Ran ran = run(r.program, r.args);
        EXPECT_EQ(ran.code, r.code) << ran.err;
        EXPECT_EQ(ran.out.rfind(r.outStart, 0), 0u) << ran.out;
        EXPECT_NE(ran.out.find(r.outHolds), std::string::npos) << ran.out;
        if (*r.errHolds) {
            EXPECT_NE(ran.err.find(r.errHolds), std::string::npos) << ran.err;
            // A usage error shows the usage and where the help is.
            EXPECT_NE(ran.err.find(std::string("usage: ") + r.name), std::string::npos) << ran.err;
        } else {
            EXPECT_EQ(ran.err, "");
        }
    }
}

// An option is never taken for the folder to write.
TEST(ProgramCommandLines, TheSamplesToolWritesNoFolderNamedAfterAnOption) {
    TempFolder folder;
    for (const char* args : {"--help", "--version", "--presets --help", "-x"}) {
        SCOPED_TRACE(args);
        const std::string command = "cd '" + folder.path().string() + "' && " + KORVANE_SAMPLES_BINARY + " " + args +
                                    " >/dev/null 2>&1";
        EXPECT_NE(std::system(command.c_str()), -1);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
    // After "--" a name is a name, whatever it begins with.
    const std::string command =
        "cd '" + folder.path().string() + "' && " + KORVANE_SAMPLES_BINARY + " -- --odd >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "--odd" / "Tour"));
}

TEST(ProgramCommandLines, TheEditToolSaysWhyItRefused) {
    TempFolder folder;
    const std::string out = folder.file("out.korv");
    struct Row {
        std::string args;
        const char* errHolds;
    } rows[] = {
        {"farb_Split --node 7 -o " + out, "node 7 does not exist: the tree has 1 node"},
        {"farb_Changefather --node 0 --father 3 -o " + out, "node 3 does not exist: the tree has 1 node"},
        {folder.file("missing.korv") + " farb_Split --node 0 -o " + out, "missing.korv': it does not exist"},
        {"farb_DeleteComp --node 0 -o " + out, "farb_DeleteComp refused the edit"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args);
        const Ran ran = run(KORVANE_EDIT_BINARY, r.args);
        EXPECT_EQ(ran.code, 1);
        EXPECT_NE(ran.err.find(r.errHolds), std::string::npos) << ran.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}
