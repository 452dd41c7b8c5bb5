/*
 * Gives the command-line tools one way to start the engine, read a document and report on it. A
 * read first checks the file's opening bytes, then runs the engine's reader, prints its warnings
 * and turns its last error into a single line. Errors and warnings are kept by the engine between
 * calls, so they are emptied before each read.
 */
#include "tool_documents.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "media/movie_input.h"
#include "platform/error_report.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/regular_file.h"
#include "treefiles/document_file.h"

namespace fs = std::filesystem;

namespace {

void print_warnings(const char* tool) {
    for (const KVWarning& w : KV_take_warnings())
        tool_say(tool, "warning: " + w.message + (w.count > 1 ? " (" + std::to_string(w.count) + " times)" : ""));
}

}  // namespace

void tool_say(const char* tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", tool, visible_name(message).c_str());
}

void print_written_path(const std::string& path) {
    std::printf("%s\n", isatty(fileno(stdout)) == 1 ? visible_name(path).c_str() : path.c_str());
}

bool looks_like_document(const std::string& path) {
    // Opened without blocking: a pipe in the document's place is left to the
    // reader, which refuses it.
    std::vector<uint8_t> head;
    if (!read_regular_file(path, 2, &head, true)) return true;
    if (head.size() < 2) return false;
    // The version is big-endian and signed: 0x00 0x05 gives 5, while a PNG's 0x89 0x50 gives a
    // negative number and is refused.
    const int version = int16_t(head[0] << 8 | head[1]);
    return version >= 1 && version <= kLastDocumentVersion;
}

sfuncSystem* start_tool_world(int seed) {
    // Static because its address is handed over and must outlive this call. It is set first so
    // that messages during start-up already go to standard error.
    static StderrMessageBoxes boxes;
    SetMessageBoxes(&boxes);
    InitMovieToolbox();
    return Korvane_StartUp(ProgramKind::kKorvane, seed, nullptr);
}

bool read_tool_document(sfuncSystem* world, const std::string& path, const char* tool) {
    if (!looks_like_document(path)) {
        tool_say(tool, "cannot read '" + visible_name(path) + "': not a Korvane document");
        return false;
    }
    KV_clear_error();
    KV_take_warnings();
    const FSRef document{fs::absolute(path).string()};
    const int read = arb_READ(world, &document, 1, 1, nullptr);
    // Printed before the result is checked, so warnings appear for a failed read too.
    print_warnings(tool);
    if (read == 1) return true;
    // The reader's sentence names the file by its last part; the tool names
    // it as it was given, then the cause.
    std::string why = KV_last_error();
    const std::string opened = " cannot be opened: ";
    // Keeps only the cause: "x cannot be opened: no access" becomes "no access". A sentence
    // without that phrase is kept whole.
    if (const size_t at = why.find(opened); at != std::string::npos) why = why.substr(at + opened.size());
    tool_say(tool, "cannot read the document '" + visible_name(path) + "'" + (why.empty() ? "" : ": " + why));
    return false;
}
