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
