/*
 * Answers each question about a folder from a fresh directory read, sorted by name and then
 * filtered by the ending of the names or by the folder flag. Nothing is kept between calls, so two
 * calls for consecutive pages agree only while the folder stays unchanged. A folder that cannot be
 * opened gives an empty list, which callers cannot tell from a folder without documents.
 */
#include "browser/folder_listing.h"

#include <algorithm>
#include <filesystem>

#include "platform/file_refs.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"

namespace fs = std::filesystem;

namespace browser {

namespace {

constexpr OSType kDocument = fourcc("zrKv");

struct Entry {
    std::string name;
    bool folder;
};

// The folder's items in byte order of their names. Links are followed to
// tell folders from files; a link that leads nowhere is a file.
std::vector<Entry> entries_of(const std::string& folder) {
    std::vector<Entry> out;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) return out;
    for (const fs::directory_entry& e : it) {
        // Takes the error of a link that leads nowhere, so that is_directory answers false instead
        // of throwing.
        std::error_code kind;
        out.push_back({e.path().filename().string(), e.is_directory(kind)});
        if (out.size() > 1'000'000) break;  // a folder no page could ever show
    }
    // The directory iterator promises no order; the paging by skip count relies on this one.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

bool holds_document(const std::vector<Entry>& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return is_document_name(e.name); });
}

std::string join(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

}  // namespace

bool is_document_name(const std::string& name) { return file_type_of_name(name) == kDocument; }

bool folder_has_documents(const std::string& folder) {
    const std::vector<Entry> entries = entries_of(folder);
    if (holds_document(entries)) return true;
    for (const Entry& e : entries)
        if (e.folder && holds_document(entries_of(join(folder, e.name)))) return true;
    return false;
}

std::vector<std::string> list_document_folders(const std::string& folder, int max) {
    std::vector<std::string> out;
    if (max < 1) return out;
    for (const Entry& e : entries_of(folder)) {
        // A folder named as a document is left to list_documents, so no item appears in both
        // lists.
        if (!e.folder || is_document_name(e.name)) continue;
        const std::string path = join(folder, e.name);
        if (!folder_has_documents(path)) continue;
        out.push_back(path);
        // Stopping here also spares the remaining sub-folders their reads, which go two levels
        // deep.
        if (int(out.size()) == max) break;
    }
    return out;
}

std::vector<std::string> list_documents(const std::string& folder, int skip, int max) {
    std::vector<std::string> out;
    if (max < 1) return out;
    // Counts documents only: with skip 32, those numbered 0 to 31 are passed over and number 32 is
    // the first kept.
    int seen = 0;
    for (const Entry& e : entries_of(folder)) {
        if (!is_document_name(e.name)) continue;
        // The skip counts documents, so consecutive pages neither overlap nor leave any out.
        if (seen++ < skip) continue;
        out.push_back(join(folder, e.name));
        if (int(out.size()) == max) break;
    }
    return out;
}

std::string shown_name(const std::string& path) { return visible_name(fs::path(path).filename().string()); }

}  // namespace browser
