#include "platform/save_proposals.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>

#include "platform/file_refs.h"

namespace {

// The most numbers tried before the name is left for the user to change.
constexpr int kLastProposalNumber = 9999;

// True when the name ends with a dot and the ending, in any case.
bool name_ends_in(const std::string& name, const std::string& ending) {
    if (ending.empty() || name.size() < ending.size() + 2 || name[name.size() - ending.size() - 1] != '.') return false;
    for (size_t i = 0; i < ending.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - ending.size() + i])) !=
            std::tolower(static_cast<unsigned char>(ending[i])))
            return false;
    return true;
}

// The same file: the same device and inode, whatever names lead to it.
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the save would meet in the folder, under the name, something it
// does not write.
bool meets_what_it_leaves(const std::string& folder, const std::string& name, const SaveProposal& p) {
    const std::string path = (std::filesystem::path(folder) / name).string();
    struct stat there {};
    if (::stat(path.c_str(), &there) != 0) {
        // Nothing there: a list still needs its folder's name free of files.
        if (p.shape != SaveShape::kList) return false;
        const MadeName folderName = list_folder_name(name);
        struct stat list {};
        return folderName.made() && ::stat((std::filesystem::path(folder) / folderName.name).c_str(), &list) == 0 &&
               !S_ISDIR(list.st_mode);
    }
    // A list writes nothing under the name itself.
    if (p.shape == SaveShape::kList) return true;
    // A file is replaced; a folder, a pipe or a device is refused.
    if (!S_ISREG(there.st_mode)) return true;
    struct stat from {};
    return !p.from.empty() && ::stat(p.from.c_str(), &from) == 0 && same_file(from, there);
}

}  // namespace

std::string save_name_after(const std::string& name, const std::string& ending) {
    std::string base = name;
    if (name_ends_in(base, ending)) base.erase(base.size() - ending.size() - 1);
    if (file_type_of_name(base) != 0) base.erase(base.rfind('.'));
    if (base.empty()) base = name;
    return make_name(base, NameParts{.ending = ending}).name;
}

MadeName list_folder_name(const std::string& chosen) { return make_name(chosen, NameParts{.suffix = "#"}); }

std::string proposed_save_name(const std::string& folder, const SaveProposal& p) {
    if (p.name.empty() || folder.empty() || !meets_what_it_leaves(folder, p.name, p)) return p.name;
    // The number goes between the name and its ending.
    const bool ended = name_ends_in(p.name, p.ending);
    const std::string base = ended ? p.name.substr(0, p.name.size() - p.ending.size() - 1) : p.name;
    const std::string ending = ended ? p.name.substr(p.name.size() - p.ending.size()) : std::string();
    for (int k = 2; k <= kLastProposalNumber; ++k) {
        const MadeName numbered = make_name(base, NameParts{.suffix = " " + std::to_string(k), .ending = ending});
        // A name that cannot take the number is left for the user to change.
        if (!numbered.made()) break;
        if (!meets_what_it_leaves(folder, numbered.name, p)) return numbered.name;
    }
    return p.name;
}
