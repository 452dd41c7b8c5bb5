/*
 * Builds output file names from a source name and keeps one run from writing over its own inputs
 * or outputs. make_name assembles and checks the text of a name; RunNames::make then claims the
 * resulting path through take. RunNames knows files both by resolved path and by device and inode,
 * and an empty refusal means the name may be used. Inputs must be recorded with reads before names
 * are taken, as a claim is checked just against what is recorded by then.
 */
#include "platform/derived_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/file_names.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"

namespace {

constexpr size_t kReplacedDigits = 4;

// A dot that starts the name starts no ending: ".png" is a name.
bool ends_with_ending(const std::string& name, const std::string& ending) {
    // The 2 stands for the dot and at least one byte before it: for "png", "a.png" has the 5 bytes
    // needed and ".png" has 4.
    if (name.size() < ending.size() + 2 || name[name.size() - ending.size() - 1] != '.') return false;
    return std::equal(ending.begin(), ending.end(), name.end() - long(ending.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// The first `letters` letters of a UTF-8 name, never cutting one.
std::string leading_letters(const std::string& name, size_t letters) {
    size_t end = 0, seen = 0;
    // Bytes of the form 10xxxxxx continue a letter and are not counted; the loop stops at the
    // first byte of the letter after the last one wanted.
    for (; end < name.size(); ++end)
        if ((static_cast<unsigned char>(name[end]) & 0xC0) != 0x80 && seen++ == letters) break;
    return name.substr(0, end);
}

// With a width, the base is cut and the number padded, the sign not counted: "clip", -7 and width
// 4 give "clip-0007". Without one, the number replaces up to four trailing digits: "take0012" and
// 13 give "take13".
std::string numbered(std::string base, int64_t n, int width) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (width > 0) {
        base = leading_letters(base, kNumberedNameLetters);
        if (digits.size() < size_t(width)) digits.insert(0, size_t(width) - digits.size(), '0');
    } else {
        for (size_t k = 0; k < kReplacedDigits && !base.empty() && std::isdigit(static_cast<unsigned char>(base.back())); ++k)
            base.pop_back();
    }
    return base + (n < 0 ? "-" : "") + digits;
}

}  // namespace

MadeName make_name(const std::string& from, const NameParts& parts) {
    std::string base = from;
    // The ending goes first so that numbered sees the digits at the end of the stem.
    if (parts.dropEnding) xRemoveExtension(&base);
    if (parts.number) base = numbered(base, *parts.number, parts.numberWidth);
    MadeName made;
    made.name = parts.prefix + base + parts.suffix;
    // No name gets an ending of its own: an ending alone names nothing.
    if (made.name.empty()) made.refusal = "it is no name of a file";
    else if (!parts.ending.empty() && !ends_with_ending(made.name, parts.ending)) made.name += "." + parts.ending;
    if (!made.made()) return made;
    if (!is_single_file_name(made.name)) made.refusal = "it is no name of a file";
    else if (const std::string why = file_name_refusal(made.name); !why.empty())
        made.refusal = "its name is too long: " + why;
    return made;
}

std::string made_name_message(const std::string& what, const MadeName& made) {
    return what + " \"" + visible_name(made.name) + "\" cannot be written: " + made.refusal + ".";
}

RunNames::Place RunNames::place_of(const std::string& path) {
    Place p;
    std::error_code ec;
    std::filesystem::path where = std::filesystem::absolute(path, ec);
    if (ec) where = path;
    // A link is the file it leads to: writing through it replaces that file.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(where, ec);
    p.path = (ec ? where : resolved).lexically_normal().string();
    struct stat st {};
    // stat follows links, so a link and its target share one identity. A file not there yet has
    // its path alone.
    if (::stat(path.c_str(), &st) == 0) {
        p.exists = true;
        p.file = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    }
    return p;
}

void RunNames::reads(const std::string& path, const std::string& what) {
    if (path.empty()) return;
    const Place p = place_of(path);
    // Only a file that is there is read.
    if (!p.exists) return;
    readPaths_.emplace(p.path, what);
    // Another name of the same file (a hard link) is the same file too.
    readFiles_.emplace(p.file, what);
}

// Inputs are looked up first, so a path both read and written is reported as an input.
std::string RunNames::refusal(const Place& p, bool amongWritten) const {
    if (const auto found = readPaths_.find(p.path); found != readPaths_.end()) return "it would replace " + found->second;
    if (p.exists)
        if (const auto found = readFiles_.find(p.file); found != readFiles_.end())
            return "it would replace " + found->second;
    if (amongWritten && (writtenPaths_.count(p.path) || (p.exists && writtenFiles_.count(p.file))))
        return "another file this run writes has that name";
    return {};
}

std::string RunNames::refusal(const std::string& path) const { return refusal(place_of(path), false); }

// Records the path only when it is accepted; taking the same path again is then refused.
std::string RunNames::take(const std::string& path) {
    const Place p = place_of(path);
    std::string why = refusal(p, true);
    if (!why.empty()) return why;
    writtenPaths_.insert(p.path);
    if (p.exists) writtenFiles_.insert(p.file);
    return {};
}

// A name that make_name refuses claims nothing. An empty folder means the current one.
MadeName RunNames::make(const std::string& folder, const std::string& from, const NameParts& parts) {
    MadeName made = make_name(from, parts);
    if (made.made()) made.refusal = take((std::filesystem::path(folder.empty() ? "." : folder) / made.name).string());
    return made;
}
