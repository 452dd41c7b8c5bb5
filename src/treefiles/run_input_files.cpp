/*
 * Remembers, for the length of a run, which file each stored input name of a document was resolved
 * to. Live objects form a chain through gRun: the constructor puts itself in front and the
 * destructor puts the previous one back. The static calls go to the front object and do nothing
 * when there is none.
 */
#include "treefiles/run_input_files.h"

#include <filesystem>

namespace {

RunInputFiles* gRun = nullptr;

// One document however its path is spelt by the callers of one run.
std::string document_key(const std::string& document) {
    // A relative and an absolute spelling, or "a/../b" and "b", give the same key. If no absolute
    // path can be made, the path as given is normalized instead.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(document, ec);
    return (ec ? std::filesystem::path(document) : absolute).lexically_normal().string();
}

}  // namespace

RunInputFiles::RunInputFiles() : outer_(gRun) { gRun = this; }

// Objects must end in the reverse order of their making, or gRun would point at the wrong one.
RunInputFiles::~RunInputFiles() { gRun = outer_; }

bool RunInputFiles::decided(const std::string& document, const std::string& storedName, frefinfos* file) {
    if (!gRun || document.empty()) return false;
    const auto it = gRun->files_.find({document_key(document), storedName});
    if (it == gRun->files_.end()) return false;
    if (file) *file = it->second;
    return true;
}

void RunInputFiles::decide(const std::string& document, const std::string& storedName, const frefinfos& file) {
    if (!gRun || document.empty()) return;
    // A later decision for the same document and name replaces the earlier one.
    gRun->files_.insert_or_assign({document_key(document), storedName}, file);
}
