// File names of every kind a Linux file system holds, for the tests that
// open, save, render, export, list and remember files by name.
#pragma once

#include <string>
#include <vector>

struct TestFileName {
    const char* kind;
    std::string name;  // with the ending
};

// Every row ends in "." + ending; the long rows are exactly the longest the
// program keeps (255 bytes; 254 for a name with letters Mac Roman lacks).
inline std::vector<TestFileName> every_kind_of_file_name(const std::string& ending) {
    const std::string tail = "." + ending;
    std::string cyrillic;
    while (cyrillic.size() + 2 + tail.size() <= 254) cyrillic += "\xD0\xB4";  // д
    while (cyrillic.size() + tail.size() < 254) cyrillic += "x";
    return {
        {"ASCII", "plain-name" + tail},
        {"Latin-1", "Caf\xC3\xA9 cr\xC3\xA8me" + tail},
        {"Polish", "\xC5\x81\xC3\xB3" "d\xC5\xBA" + tail},  // Łódź
        {"Cyrillic", "\xD0\xB4\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82" + tail},  // документ
        {"CJK", "\xE6\x96\x87\xE6\x9B\xB8" + tail},                                               // 文書
        {"emoji", "\xF0\x9F\x8E\xA8 palette" + tail},
        {"spaces and quotes", "a \"quoted\" 'name' & $HOME" + tail},
        {"leading colon", ":colon" + tail},
        {"not UTF-8", "raw\xFF\xFEname" + tail},
        {"255 bytes", std::string(255 - tail.size(), 'n') + tail},
        {"254 bytes of Cyrillic", cyrillic + tail},
    };
}

// Names that cannot be kept whole: each is refused before anything is
// written, never cut to what fits. `atTheCut` is the file a cut to 255
// bytes would have written over (a test puts one there), empty when none.
struct TooLongFileName {
    const char* kind;
    std::string name;
    std::string atTheCut;
};

inline std::vector<TooLongFileName> file_names_past_the_limit(const std::string& ending) {
    const std::string tail = "." + ending;
    const std::string longest = std::string(255 - tail.size(), 'r') + tail;
    std::string cjk;  // 255 bytes: one over what the marked form keeps
    while (cjk.size() + 3 + tail.size() <= 255) cjk += "\xE6\x97\xA5";  // 日
    while (cjk.size() + tail.size() < 255) cjk += "x";
    return {
        {"256 bytes", std::string(256 - tail.size(), 'n') + tail, ""},
        {"an ending behind a name at the limit", longest + tail, longest},
        {"the limit inside a Mac Roman letter", std::string(254, 'e') + "\xC3\xA9" + tail, ""},
        {"the limit inside a letter Mac Roman lacks", std::string(253, 'j') + "\xE6\x97\xA5" + tail, ""},
        {"255 bytes with letters Mac Roman lacks", cjk + tail, ""},
        {"4 KB", std::string(4096 - tail.size(), 'k') + tail, ""},
    };
}
