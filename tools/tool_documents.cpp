#include "tool_documents.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "media/movie_input.h"
#include "platform/error_report.h"
#include "platform/file_refs.h"
#include "platform/message_boxes.h"
#include "platform/regular_file.h"
#include "treefiles/document_file.h"

namespace fs = std::filesystem;

namespace {

void print_warnings(const char* tool) {
    for (const KVWarning& w : KV_take_warnings()) {
        if (w.count > 1) std::fprintf(stderr, "%s: warning: %s (%d times)\n", tool, w.message.c_str(), w.count);
        else std::fprintf(stderr, "%s: warning: %s\n", tool, w.message.c_str());
    }
}

}  // namespace

bool looks_like_document(const std::string& path) {
    // Opened without blocking: a pipe in the document's place is left to the
    // reader, which refuses it.
    std::vector<uint8_t> head;
    if (!read_regular_file(path, 2, &head, true)) return true;
    if (head.size() < 2) return false;
    const int version = int16_t(head[0] << 8 | head[1]);
    return version >= 1 && version <= kLastDocumentVersion;
}

sfuncSystem* start_tool_world(int seed) {
    static StderrMessageBoxes boxes;
    SetMessageBoxes(&boxes);
    InitMovieToolbox();
    return Korvane_StartUp(ProgramKind::kKorvane, seed, nullptr);
}

bool read_tool_document(sfuncSystem* world, const std::string& path, const char* tool) {
    if (!looks_like_document(path)) {
        std::fprintf(stderr, "%s: cannot read '%s': not a Korvane document\n", tool, path.c_str());
        return false;
    }
    KV_clear_error();
    KV_take_warnings();
    const FSRef document{fs::absolute(path).string()};
    const int read = arb_READ(world, &document, 1, 1, nullptr);
    print_warnings(tool);
    if (read == 1) return true;
    // The reader's sentence names the file by its last part; the tool names
    // it as it was given, then the cause.
    std::string why = KV_last_error();
    const std::string opened = " cannot be opened: ";
    if (const size_t at = why.find(opened); at != std::string::npos) why = why.substr(at + opened.size());
    std::fprintf(stderr, "%s: cannot read the document '%s'%s%s\n", tool, path.c_str(), why.empty() ? "" : ": ",
                 why.c_str());
    return false;
}
