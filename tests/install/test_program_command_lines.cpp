// Every program's --help, --version and a bad option, as a user or a
// packager's script meets them: run with no display, so the windowed
// programs must answer before their window system starts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file_name_table.h"
#include "platform/temp_folder.h"
#include "program_run_guard.h"
#include "test_paths.h"

namespace {

// What one run of a program left behind. `code` is -1 until an exit status is known, and stays -1
// when the command did not end by exiting, so it can't be mistaken for one of the expected codes
// 0, 1 or 2.
struct Ran {
    int code = -1;
    std::string out, err;
};

// Reads in binary so that the tests compare the very bytes a program wrote. A file that can't be
// opened gives an empty string, the same as an empty file.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `args` goes into the shell line as it stands: "a b" reaches the program as two arguments, and an
// empty string as none. An argument holding spaces, quotes or control bytes must go through
// quoted() first.
Ran run(const std::string& program, const std::string& args) {
    TempFolder folder;
    // Standard input is /dev/null, so a program that reads it meets the end of file instead of
    // waiting. The two streams go to separate files, since the tests check which of them a text
    // came out on.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + guarded_run() + program + " " + args + " >" +
                                folder.file("out") + " 2>" + folder.file("err") + " </dev/null";
    const int status = std::system(command.c_str());
    Ran r;
    // system() gives a wait status, not an exit code: an exit with 2 has to be unpacked by
    // WEXITSTATUS, which means something only after WIFEXITED. A system() that failed with -1 ends
    // up as -1 here too.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(folder.file("out"));
    r.err = slurp(folder.file("err"));
    return r;
}

// One word for the shell, whatever bytes it holds.
std::string quoted(const std::string& word) {
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so a quote in the word closes them, adds an
    // escaped quote and opens them again: it's becomes 'it'\''s'. All other bytes stand as they
    // are.
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Each row holds the path of the binary and the name the program must give itself in its messages.
const char* const kPrograms[][2] = {
    {KORVANE_EDITOR_BINARY, "korvane"},         {KORVANE_BROWSER_BINARY, "korvane-browser"},
    {KORVANE_RENDER_BINARY, "korvane-render"},  {KORVANE_EDIT_BINARY, "korvane-edit"},
    {KORVANE_SAMPLES_BINARY, "korvane-samples"},
};

// True when the text holds a byte that escaping should have replaced: a control character other
// than the newline (a tab or carriage return counts too), DEL, a raw 0xFF, or the right-to-left
// override.
bool has_terminal_bytes(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The unsigned value matters: as a signed char, each byte from 0x80 up would be negative
        // and pass for a control character, so a harmless accented letter would count. compare()
        // shortens its range at the end of the text, so the last two positions need no check of
        // their own.
        if ((c < 0x20 && c != '\n') || c == 0x7F || c == 0xFF || text.compare(i, 3, "\u202E") == 0) return true;
    }
    return false;
}

}  // namespace

TEST(ProgramCommandLines, HelpVersionAndABadOptionOnEveryProgram) {
    struct Row {
        const char* program;
        const char* name;
        const char* args;
        // 0 for help and version, 2 for a command line the program can't use.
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
        {KORVANE_RENDER_BINARY, "korvane-render", "--help", 0, "usage: korvane-render ",
         "output file: png, jpg, tif, pct, pdf or raw", ""},
        {KORVANE_RENDER_BINARY, "korvane-render", "-o x.bmp", 2, "", "",
         "the ending must be png, jpg, tif, pct, pdf or raw"},
        {KORVANE_RENDER_BINARY, "korvane-render", "--version", 0, "korvane-render 0.", "GPL-3.0-or-later", ""},
        {KORVANE_RENDER_BINARY, "korvane-render", "--frobnicate", 2, "", "", "korvane-render: unknown option '--frobnicate'"},
        {KORVANE_EDIT_BINARY, "korvane-edit", "--help", 0, "usage: korvane-edit ", "farb_insertTOP", ""},
        {KORVANE_EDIT_BINARY, "korvane-edit", "farb_Split --help", 0, "usage: korvane-edit ", "farb_Split", ""},
        {KORVANE_EDIT_BINARY, "korvane-edit", "--version", 0, "korvane-edit 0.", "GPL-3.0-or-later", ""},
        {KORVANE_EDIT_BINARY, "korvane-edit", "--frobnicate", 2, "", "", "korvane-edit: unknown option '--frobnicate'"},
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
        // rfind() from position 0 can only match at the very start, so this is a test for a
        // prefix. An empty outStart or outHolds matches whatever was printed.
        EXPECT_EQ(ran.out.rfind(r.outStart, 0), 0u) << ran.out;
        EXPECT_NE(ran.out.find(r.outHolds), std::string::npos) << ran.out;
        // An empty errHolds is no wildcard, unlike the two columns for standard output: it demands
        // that nothing at all was written to standard error.
        if (*r.errHolds) {
            EXPECT_NE(ran.err.find(r.errHolds), std::string::npos) << ran.err;
            // A usage error shows the usage and where the help is.
            EXPECT_NE(ran.err.find(std::string("usage: ") + r.name), std::string::npos) << ran.err;
            EXPECT_NE(ran.err.find(std::string("\nTry '") + r.name + " --help'.\n"), std::string::npos) << ran.err;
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
        // The tool runs inside the empty folder, so a relative name wrongly taken from an option
        // would show up there as a new entry. run() does not change the directory, hence the
        // command built here.
        const std::string command = "cd '" + folder.path().string() + "' && " + KORVANE_SAMPLES_BINARY + " " + args +
                                    " >/dev/null 2>&1";
        // Only a shell that could not be started fails here; the exit codes of these options are
        // checked in the table of the test above.
        EXPECT_NE(std::system(command.c_str()), -1);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
    // After "--" a name is a name, whatever it begins with.
    const std::string command =
        "cd '" + folder.path().string() + "' && " + KORVANE_SAMPLES_BINARY + " -- --odd >/dev/null 2>&1";
    // The status is 0 only when both the cd and the tool succeeded.
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "--odd" / "Tour"));
}

// These command lines are well formed but ask for an edit that can't be made, so the exit code is
// 1 and not the 2 of a usage error. The output file must not appear.
TEST(ProgramCommandLines, TheEditToolSaysWhyItRefused) {
    TempFolder folder;
    const std::string out = folder.file("out.korv");
    // A std::string, because the arguments contain the temporary folder's path, known only at run
    // time.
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
        // All rows share one output path, so a file written by one row would fail the rows after
        // it as well.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// Every program answers an option it does not know in the same words: the
// option quoted and escaped, the usage, and where the help is.
TEST(ProgramCommandLines, EveryProgramAnswersABadOptionTheSameWay) {
    for (const auto& program : kPrograms) {
        const std::string name = program[1];
        // The second option carries a byte that is never valid in UTF-8 and the escape sequence
        // that clears a terminal.
        for (const std::string& option : {std::string("--frobnicate"), std::string("--bad\xFF\x1B[2J")}) {
            SCOPED_TRACE(name + " " + option);
            const Ran ran = run(program[0], quoted(option));
            EXPECT_EQ(ran.code, 2);
            EXPECT_EQ(ran.out, "");
            // The doubled backslashes make this the visible text \xFF and \x1B: each bad byte
            // becomes four printable characters, while the printable "[2J" after it stays
            // unchanged.
            const std::string shown = option == "--frobnicate" ? option : "--bad\\xFF\\x1B[2J";
            // Matching from the first byte also proves that nothing, such as a warning, is printed
            // before the message.
            EXPECT_TRUE(ran.err.starts_with(name + ": unknown option '" + shown + "'\nusage: " + name + " ")) << ran.err;
            EXPECT_TRUE(ran.err.ends_with("\nTry '" + name + " --help'.\n")) << ran.err;
            EXPECT_FALSE(has_terminal_bytes(ran.err)) << ran.err;
        }
    }
}

// A name given on the command line reaches the terminal escaped as a name
// read from a document does: no byte of it clears the screen, rings the
// bell or turns the text's direction.
TEST(ProgramCommandLines, NamesGivenAreShownEscaped) {
    TempFolder folder;
    const std::string odd = folder.file("a\x01\x1B[2J\x07.korv");
    const std::string rlo = folder.file("\xE2\x80\xAEvrok.png");
    // An ordinary file, so that the last row, which names a folder beneath it, can't be carried
    // out. The names in `odd` and `rlo` are never created.
    folder.write("plain", std::vector<uint8_t>{'x'});
    struct Row {
        const char* program;
        std::string args;
        std::string errHolds;
    } rows[] = {
        {KORVANE_RENDER_BINARY, quoted(odd), "a\\x01\\x1B[2J\\x07.korv'"},
        {KORVANE_RENDER_BINARY, "--size " + quoted("4x\x1B[2J"), "bad size '4x\\x1B[2J'"},
        {KORVANE_RENDER_BINARY, "-o " + quoted(rlo + "\x07.gif"), "\\xE2\\x80\\xAEvrok.png\\x07.gif'"},
        {KORVANE_EDIT_BINARY, quoted(odd) + " farb_Split --node 0 -o " + folder.file("out.korv"),
         "a\\x01\\x1B[2J\\x07.korv': it does not exist"},
        {KORVANE_EDIT_BINARY, quoted("farb_\x1B[2J") + " -o " + folder.file("out.korv"), "farb_\\x1B[2J"},
        {KORVANE_SAMPLES_BINARY, quoted(folder.file("plain") + "/\x1B[2J"), "plain/\\x1B[2J'"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args);
        const Ran ran = run(r.program, r.args);
        // The rows fail for different reasons (a missing document, a bad size, an ending, an
        // unknown command), so only success is ruled out, not one exact code.
        EXPECT_NE(ran.code, 0);
        EXPECT_NE(ran.err.find(r.errHolds), std::string::npos) << ran.err;
        EXPECT_FALSE(has_terminal_bytes(ran.err)) << ran.err;
    }
}

// A name longer than the file system allows is refused before anything is
// written, saying why; above all it is never cut to its first 255 bytes
// and written over the file of that name.
TEST(ProgramCommandLines, ANameTooLongIsRefusedAndNoFileIsWritten) {
    struct Tool {
        const char* program;
        const char* ending;
        const char* args;
    } tools[] = {
        {KORVANE_EDIT_BINARY, "korv", "farb_AddSimilar --node 0 -o "},
        {KORVANE_RENDER_BINARY, "png", "--size 4x4 --threads 1 -o "},
    };
    for (const Tool& tool : tools)
        for (const TooLongFileName& row : file_names_past_the_limit(tool.ending)) {
            SCOPED_TRACE(std::string(tool.program) + ": " + row.kind);
            // A new folder for each name, so that the count of entries below starts from nothing.
            // The output files of run() lie in a folder of its own and don't add to it.
            TempFolder folder;
            const std::string mine = "the user's own";
            // Where the row gives the name that cutting would produce, a file of that name is put
            // there first, as the one an overwrite would destroy.
            if (!row.atTheCut.empty()) folder.write(row.atTheCut, std::vector<uint8_t>(mine.begin(), mine.end()));
            const Ran ran = run(tool.program, tool.args + quoted(folder.file(row.name)));
            EXPECT_EQ(ran.code, 2);
            EXPECT_EQ(ran.out, "");
            EXPECT_NE(ran.err.find("too long: it has " + std::to_string(row.name.size()) + " bytes"), std::string::npos)
                << ran.err;
            size_t entries = 0;
            for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
                ++entries;
                // The only entry allowed is the file put there above. With an empty atTheCut, any
                // entry fails here and in the count.
                EXPECT_EQ(e.path().filename().string(), row.atTheCut);
            }
            EXPECT_EQ(entries, row.atTheCut.empty() ? 0u : 1u);
            if (!row.atTheCut.empty()) {
                EXPECT_EQ(slurp(folder.file(row.atTheCut)), mine);
            }
        }
    // At the limit the name is written whole.
    for (const Tool& tool : tools) {
        TempFolder folder;
        // The 1 is for the dot: "korv" gives 250 letters, the dot and 4 more, "png" gives 251, the
        // dot and 3 more, both 255 bytes.
        const std::string name = std::string(255 - 1 - std::strlen(tool.ending), 'r') + "." + tool.ending;
        const Ran ran = run(tool.program, tool.args + quoted(folder.file(name)));
        EXPECT_EQ(ran.code, 0) << ran.err;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.file(name)));
    }
}
