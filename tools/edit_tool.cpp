/*
 * Turns a command line into one edit of a world's node tree and writes that world to a file. The
 * parser settles what the arguments alone can show. edit_tool_main then checks both paths, starts
 * the world and reads the document into it, and only after that tests the node indexes, because
 * the node count is not known sooner. The command's own result decides whether anything is
 * written, so a refusal before that point leaves the output untouched.
 */
#include "edit_tool.h"
#include "tool_documents.h"

#include <charconv>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "media/movie_input.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/program_command_line.h"
#include "platform/save_target.h"
#include "platform/sys_beep.h"
#include "treefiles/document_file.h"
#include "treefiles/edit_commands.h"

namespace fs = std::filesystem;

namespace {

constexpr short kOptionKey = 58;
int gToolBeeps = 0;
// Installed as the beep hook around the command's run, so that a refusal can report how often the
// command beeped; the argument is ignored.
void count_beep(short) { ++gToolBeeps; }

// from_chars takes no leading space or plus sign and fails on empty or overflowing text; comparing
// p with end also refuses trailing characters. "12" and "-1" pass, while "12x" stores 12 but
// returns false, so the value must not be used after a failure.
bool parse_int(const std::string& text, int* out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && p == end;
}

}  // namespace

const char* edit_tool_usage() {
    return "usage: korvane-edit [DOCUMENT] COMMAND [--node N] [--father N] [--arg K] [--option] -o OUT "
           "[--help] [--version]";
}

std::string edit_tool_help() {
    std::string help = std::string(edit_tool_usage()) +
                       "\n"
                       "Runs one structural edit command on the main tree of a document (or, without one,\n"
                       "of the default world) and writes the result as a new document.\n"
                       "\n"
                       "  DOCUMENT      the Korvane document to edit; it is read, never written\n"
                       "  COMMAND       the edit command, by name (listed below)\n"
                       "  --node N      the node the command works on: its index in the main tree, from 0\n"
                       "  --father N    the second node: the father of a relink\n"
                       "  --arg K       the command's whole number: a step, a variant or a first selector\n"
                       "  --option      as with Alt (the Option key) held: a relink then asks the\n"
                       "                connect dialog, which the tool answers with Cancel\n"
                       "  -o OUT        the document to write\n"
                       "  --help        print this help and exit\n"
                       "  --version     print the version and exit\n"
                       "\n"
                       "Exit status: 0 edited and written, 1 refused or failed (nothing written, the\n"
                       "reason printed), 2 bad arguments.\n"
                       "\n"
                       "Commands:\n";
    std::string line = " ";
    for (const EditCommand& c : edit_commands()) {
        // The 1 is the space put before each name. A 70-character line takes a 7-letter name,
        // giving exactly 78, while an 8-letter one starts a new line.
        if (line.size() + 1 + std::strlen(c.name) > 78) {
            help += line + "\n";
            line = " ";
        }
        line += std::string(" ") + c.name;
    }
    return help + line + "\n";
}

std::string edit_tool_node_refusal(const EditToolOptions& o, int count) {
    const std::string nodes = std::to_string(count) + (count == 1 ? " node" : " nodes");
    // −1 passes because it means no node was given. With 3 nodes, 0 to 2 pass as well, and 3 or −2
    // is refused; when both indexes are wrong, the message names the node, not the father.
    for (const int index : {o.node, o.father})
        if (index >= count || index < -1)
            return "node " + std::to_string(index) + " does not exist: the tree has " + nodes;
    return {};
}

bool parse_edit_tool_args(const std::vector<std::string>& args, EditToolOptions* o, std::string* error) {
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Help and version stop the parse: nothing else is checked or run.
        if (a == "--help" || a == "-h" || a == "--version") {
            (a == "--version" ? o->version : o->help) = true;
            return true;
        }
        if (a == "--option") {
            o->option = true;
        } else if (a == "--node" || a == "--father" || a == "--arg") {
            int v = 0;
            // The next argument is taken as the value whatever it looks like, so "--node -1" reads
            // −1 instead of meeting an unknown option.
            if (!hasValue || !parse_int(args[i + 1], &v)) {
                *error = visible_name(a) + " needs a whole number";
                return false;
            }
            (a == "--node" ? o->node : a == "--father" ? o->father : o->arg) = v;
            ++i;
        } else if (a == "-o") {
            if (!hasValue) {
                *error = "-o needs a file name";
                return false;
            }
            o->output = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            *error = unknown_option_reason(a);
            return false;
        } else {
            words.push_back(a);
        }
    }
    if (words.empty() || words.size() > 2) {
        *error = words.empty() ? "no command given" : "too many arguments";
        return false;
    }
    // A single word is the command and leaves the document empty; with two, the document comes
    // first.
    if (words.size() == 2) o->document = words[0];
    o->command = words.back();
    // edit_tool_main looks the name up again and calls through the result directly, so an unknown
    // name has to stop here.
    if (!find_edit_command(o->command.c_str())) {
        *error = "no edit command is called " + visible_name(o->command);
        return false;
    }
    if (o->output.empty()) {
        *error = "no output file (-o OUT)";
        return false;
    }
    // A name is written whole or not at all, never cut to what fits: said
    // before the document is read and edited.
    if (const std::string why = file_name_refusal(fs::path(o->output).filename().string()); !why.empty()) {
        *error = "cannot write '" + visible_name(o->output) + "': the file name is too long: " + why;
        return false;
    }
    return true;
}

int edit_tool_main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 0));
    EditToolOptions o;
    std::string error;
    if (!parse_edit_tool_args(args, &o, &error)) {
        return answer_usage_error(ProgramCommandLine{"korvane-edit", edit_tool_usage(), ""}, error, stderr);
    }
    if (o.help) {
        std::fputs(edit_tool_help().c_str(), stdout);
        return kEditExitOk;
    }
    if (o.version) {
        print_program_version("korvane-edit", stdout);
        return kEditExitOk;
    }
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone passes this test and
    // is left to the reader.
    if (!o.document.empty() && !fs::exists(fs::symlink_status(o.document, ec))) {
        tool_say("korvane-edit", "cannot read '" + visible_name(o.document) + "': it does not exist");
        return kEditExitRefused;
    }
    // What may not be saved over is refused before any work, as every save refuses it.
    if (const SaveTarget target = save_target(fs::absolute(o.output, ec).string()); !target.allowed) {
        tool_say("korvane-edit", "cannot write '" + visible_name(o.output) + "': " + target.refusal + "; nothing written");
        return kEditExitRefused;
    }
    sfuncSystem* world = start_tool_world(7778);
    if (!o.document.empty() && !read_tool_document(world, o.document, "korvane-edit")) return kEditExitRefused;
    if (const std::string why = edit_tool_node_refusal(o, world->count); !why.empty()) {
        tool_say("korvane-edit", o.command + " refused: " + why + "; nothing written");
        return kEditExitRefused;
    }
    // After the check above only −1 gives null here: the command gets a null pointer for a node
    // the user left out.
    const auto node_at = [&](int index) -> gfunc* {
        return index >= 0 && index < world->count ? &world->nodes[index] : nullptr;
    };
    // The command has no parameter for the key, so its state goes in through the shared key table
    // before the run.
    gAppInfos.keys[kOptionKey] = o.option ? 1 : 0;
    const BeepHook previous = SetBeepHook(count_beep);
    const short done = find_edit_command(o.command.c_str())->run(world, node_at(o.node), node_at(o.father), o.arg);
    SetBeepHook(previous);
    if (!done) {
        tool_say("korvane-edit", o.command + " refused the edit (" + std::to_string(gToolBeeps) +
                                     (gToolBeeps == 1 ? " beep" : " beeps") + "); nothing written");
        return kEditExitRefused;
    }
    // Made absolute so that a bare name such as "out" still has a parent folder for file.parent.
    const fs::path path = fs::absolute(o.output);
    frefinfos file{};
    file.parent = FSRef{path.parent_path().string()};
    // Clears any earlier message, so that what KV_last_error gives after a failure belongs to this
    // write.
    KV_clear_error();
    // The name has to convert before the write is tried; if it does not, arb_WRITE is skipped.
    // Only a return of 1 counts as written.
    if (!HFS_2_PSTRING(path.filename().string(), file.name) || arb_WRITE(world, &file, nullptr) != 1) {
        const std::string& why = KV_last_error();
        tool_say("korvane-edit", "could not write '" + visible_name(o.output) + "'" + (why.empty() ? "" : ": " + why));
        return kEditExitRefused;
    }
    print_written_path(path.string());
    return kEditExitOk;
}
