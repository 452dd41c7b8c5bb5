#include "media/export_written.h"

#include <filesystem>

#include "platform/mac_roman.h"

namespace {

// The most names a message lists: a sequence may leave thousands of frames,
// and the first few and a count say what a list of them would.
constexpr size_t kNamesSaid = 5;

// The files of one kind that stay: every name up to kNamesSaid, else one
// less and how many more.
struct NamesSaid {
    std::vector<std::string> first;
    size_t count = 0;

    void add(const std::string& path) {
        if (first.size() < kNamesSaid) first.push_back(std::filesystem::path(path).filename().string());
        ++count;
    }
    // "a", "b" and 3 more
    std::string text() const {
        const size_t said = count <= kNamesSaid ? count : kNamesSaid - 1;
        std::string out;
        for (size_t k = 0; k < said; ++k) out += (k ? ", \"" : "\"") + visible_name(first[k]) + "\"";
        if (said < count) out += " and " + std::to_string(count - said) + " more";
        return out;
    }
};

// How a kind of export is named, and what it writes, counted: the pictures
// of a run, the frames of a sequence.
struct ExportWords {
    const char* name;
    const char* units;
};
ExportWords words_of(ExportKind kind) {
    switch (kind) {
        case ExportKind::kPicture: return {"picture", "pictures"};
        case ExportKind::kMovie: return {"movie", "movies"};
        case ExportKind::kPictureSequence: return {"picture sequence", "frames"};
        case ExportKind::kSound: return {"sound", "sound files"};
    }
    return {"", ""};
}

}  // namespace

void ExportWritten::placed(const std::string& path, bool over) {
    const auto [it, first] = at_.emplace(path, files_.size());
    if (first) {
        files_.push_back(File{path, over, false});
        return;
    }
    // A name written twice is one file, as it was first found (made or
    // written over); written again once removed, it is there again.
    File& f = files_[it->second];
    if (f.gone) --removed_;
    f.gone = false;
}

void ExportWritten::removed(const std::string& path) {
    const auto it = at_.find(path);
    if (it == at_.end() || files_[it->second].gone) return;
    files_[it->second].gone = true;
    ++removed_;
}

std::vector<std::string> ExportWritten::staying() const {
    std::vector<std::string> out;
    for (const File& f : files_)
        if (!f.gone) out.push_back(f.path);
    return out;
}

std::vector<std::string> ExportWritten::made() const {
    std::vector<std::string> out;
    for (const File& f : files_)
        if (!f.gone && !f.over) out.push_back(f.path);
    return out;
}

std::string cancelled_export_message(ExportKind kind, const ExportWritten& written) {
    const ExportWords words = words_of(kind);
    const std::string text = std::string("The ") + words.name + " export was cancelled: ";
    NamesSaid made, over;
    for (const ExportWritten::File& f : written.placedFiles())
        if (!f.gone) (f.over ? over : made).add(f.path);
    const bool removed = written.removedCount() > 0;
    if (made.count + over.count == 0)
        return text + (removed ? std::string("the ") + words.units + " it had written were removed."
                               : std::string("nothing was written."));
    std::string stays;
    if (made.count > 0)
        stays = made.text() + (made.count == 1 ? " was written and stays" : " were written and stay");
    if (over.count > 0)
        stays += (stays.empty() ? "" : "; ") + over.text() +
                 (over.count == 1 ? " was written over the file of that name and stays"
                                  : " were written over the files of those names and stay");
    return text + stays + (removed ? std::string("; the ") + words.units + " it had made were removed." : ".");
}
