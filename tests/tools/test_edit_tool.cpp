/*
 * Tests korvane-edit in two ways: its argument parser called in this process, and the built
 * program run through the shell. The parser test needs no files; the program test judges a run by
 * its exit code and by whether the output file exists. Its runs form a chain, as the document
 * written by the first is the input of the second, so a failure in the first can show up again in
 * the second.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "edit_tool.h"
#include "platform/temp_folder.h"
#include "test_paths.h"

namespace {

// The arguments go to the shell unquoted, so a path in them must hold no space or shell character.
// A real exit code is 0 to 255, so -1 can equal none of them.
int run_edit(const std::string& args) {
    const std::string command = std::string(KORVANE_EDIT_BINARY) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(EditTool, ParsesTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    const Case cases[] = {
        {{"farb_Split", "--node", "0", "-o", "out.korv"}, true},
        {{"doc.korv", "farb_Changefather", "--node", "2", "--father", "1", "--option", "-o", "o.korv"}, true},
        {{"farb_Split", "--node"}, false},
        {{"farb_Split", "--node", "x", "-o", "o.korv"}, false},
        {{"farb_nothing", "-o", "o.korv"}, false},
        {{"farb_Split"}, false},
        {{"a", "b", "farb_Split", "-o", "o"}, false},
        {{"farb_Split", "--frobnicate", "-o", "o"}, false},
    };
    for (const Case& c : cases) {
        // Fresh options for each row, so nothing an earlier row parsed can carry over.
        EditToolOptions o;
        std::string error;
        EXPECT_EQ(parse_edit_tool_args(c.args, &o, &error), c.ok) << c.args[0] << " " << error;
    }
    EditToolOptions o;
    std::string error;
    ASSERT_TRUE(parse_edit_tool_args({"d.korv", "farb_insertTOP", "--arg", "2", "--node", "3", "-o", "x"}, &o, &error));
    EXPECT_EQ(o.document, "d.korv");
    EXPECT_EQ(o.command, "farb_insertTOP");
    EXPECT_EQ(o.arg, 2);
    EXPECT_EQ(o.node, 3);
    EXPECT_EQ(o.output, "x");
}

TEST(EditTool, EditsWritesAndRefuses) {
    TempFolder folder;
    const std::string out = folder.file("edited.korv");
    EXPECT_EQ(run_edit("farb_insertTOP --arg 3 -o " + out), kEditExitOk);
    EXPECT_TRUE(std::filesystem::exists(out));
    // The written document is edited again: its new top node splits in two.
    const std::string again = folder.file("again.korv");
    EXPECT_EQ(run_edit(out + " farb_Split --node 0 -o " + again), kEditExitOk);
    EXPECT_TRUE(std::filesystem::exists(again));
    // The default world's one node cannot be deleted: refused, nothing written.
    const std::string refused = folder.file("refused.korv");
    EXPECT_EQ(run_edit("farb_DeleteComp --node 0 -o " + refused), kEditExitRefused);
    EXPECT_FALSE(std::filesystem::exists(refused));
    // Without -o there is nowhere to write, which counts as a usage error and not as a refused
    // edit.
    EXPECT_EQ(run_edit("farb_Split"), kEditExitUsage);
}
