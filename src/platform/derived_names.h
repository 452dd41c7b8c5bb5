// The names the program makes from another name: a picture named after its
// document, the numbered pictures of a series, a typed name given its
// ending, a list's folder, a side file. make_name is the one maker, so every
// writer keeps the same rules:
// - an ending is added after a dot, unless the name already ends with that
//   dot and ending ("Skypng" gives "Skypng.png", "Sky.PNG" stays);
// - a name that does not fit a folder entry is refused, saying why, never
//   cut to what fits;
// and, through RunNames, a run (a picture, a series, a batch, a movie, a
// render) never writes over a file it reads (its document, its picture,
// movie and sound inputs) nor twice under one name.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// What a name is made of besides the name it comes from, in this order:
// prefix, the name, number, suffix, ending.
struct NameParts {
    bool dropEnding = false;  // the name's own ending goes first (as xRemoveExtension takes it)
    std::string prefix = {};  // "._" for a side file
    // A number after the name. With numberWidth 0 it replaces up to four
    // digits the name ends in ("frame12" and 7 give "frame7"); otherwise the
    // name's digits stay, the name keeps its first kNumberedNameLetters
    // letters and the number is zero-padded to the width ("shot0007").
    std::optional<int64_t> number = {};
    int numberWidth = 0;
    std::string suffix = {};  // "#" for a list's folder
    std::string ending = {};  // without its dot; empty for none
};

inline constexpr size_t kNumberedNameLetters = 59;

// A name made, or why none was: `refusal` is the end of a sentence ("it
// has 258 bytes; a file name may have 255").
struct MadeName {
    std::string name;
    std::string refusal;
    bool made() const { return refusal.empty(); }
};

MadeName make_name(const std::string& from, const NameParts& parts);

// The sentence that tells a refused name: `what` ("The picture"), the name
// and why it cannot be written.
std::string made_name_message(const std::string& what, const MadeName& made);

// The files one run reads and the names it has written or will write. A
// name is refused when it stands for a file the run reads (by its path, a
// link to it or another name of the same file) or for a name the run gave
// already.
class RunNames {
public:
    // A file the run reads (nothing when none is there); `what` says it in
    // a refusal ("the document \"a.korv\"").
    void reads(const std::string& path, const std::string& what);
    // The name made from `from` in the folder (make_name), refused also as
    // above; a name made is the run's from then on.
    MadeName make(const std::string& folder, const std::string& from, const NameParts& parts);
    // A whole path the run is to write (a name the user typed), refused as
    // above; taken as the run's when it is not.
    std::string take(const std::string& path);
    // Why the run may not write the path, as `take` says it (empty when it
    // may), without taking it: for a name already taken, checked again
    // against files found to be read since.
    std::string refusal(const std::string& path) const;

private:
    // Where a path leads: absolute, links resolved as far as it exists, and
    // the file that is there, when one is.
    struct Place {
        std::string path;
        bool exists = false;
        std::pair<uint64_t, uint64_t> file{};  // device and inode
    };
    static Place place_of(const std::string& path);
    std::string refusal(const Place& p, bool amongWritten) const;
    // A series may have thousands of names: each is looked up, never compared in turn.
    std::unordered_map<std::string, std::string> readPaths_;
    std::map<std::pair<uint64_t, uint64_t>, std::string> readFiles_;
    std::unordered_set<std::string> writtenPaths_;
    std::set<std::pair<uint64_t, uint64_t>> writtenFiles_;
};
