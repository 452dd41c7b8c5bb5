// Texts of the kinds the program keeps and shows, each with the forms it
// takes: texts Mac Roman holds with their UTF-8, and bytes that are no
// letters with how a name and a message show them.
#pragma once

#include <string>
#include <vector>

struct MacRomanText {
    const char* kind;
    std::string utf8;
    std::string macRoman;
};

// Texts Mac Roman holds whole, a colon first included.
inline std::vector<MacRomanText> mac_roman_texts() {
    return {
        {"plain", "Spiral 2", "Spiral 2"},
        {"leading colon", ":a", ":a"},
        {"two colons", "::x:", "::x:"},
        {"high Mac Roman", "Caf\u00e9 \u2260", "Caf\x8E \xAD"},
        {"leading colon and high Mac Roman", ":Caf\u00e9 \u2260 \u221e \u2026", ":Caf\x8E \xAD \xB0 \xC9"},
        {"leading colon and the last two bytes", ":\u02c7\u02db", ":\xFF\xFE"},
        {"empty", "", ""},
    };
}

struct UnusualText {
    const char* kind;
    std::string bytes;
    std::string asName;  // every byte that is no letter escaped, controls too
    std::string inText;  // the same, line breaks and tabs kept
};

// Whole letters, broken sequences and control characters.
inline std::vector<UnusualText> texts_with_unusual_bytes() {
    return {
        {"plain", "plain.png", "plain.png", "plain.png"},
        {"leading colon", ":colon.png", ":colon.png", ":colon.png"},
        {"letters Mac Roman lacks", "\u0141\u00f3d\u017a \u6587\u66f8 \U0001F3A8",
         "\u0141\u00f3d\u017a \u6587\u66f8 \U0001F3A8", "\u0141\u00f3d\u017a \u6587\u66f8 \U0001F3A8"},
        {"no UTF-8", "raw\xFF\xFEname.png", "raw\\xFF\\xFEname.png", "raw\\xFF\\xFEname.png"},
        {"NUL", std::string("cut\0here.png", 12), "cut\\x00here.png", "cut\\x00here.png"},
        {"tab and DEL", "tab\there\x7F", "tab\\x09here\\x7F", "tab\there\\x7F"},
        // The letters after a character cut short stay.
        {"a character cut short", "\xE4\xB8" "end", "\\xE4\\xB8end", "\\xE4\\xB8end"},
        {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80", "\\xC0\\xAF\\xED\\xA0\\x80", "\\xC0\\xAF\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80"},
        {"a C1 control", "\xC2\x85", "\\xC2\\x85", "\\xC2\\x85"},
        // What would clear a terminal, ring its bell or overwrite its line.
        {"terminal controls", "a\x01\x1B[2J\x07\rb.korv", "a\\x01\\x1B[2J\\x07\\x0Db.korv", "a\\x01\\x1B[2J\\x07\rb.korv"},
        // Direction controls: "\u202Egnp.exe" would read as "exe.png".
        {"right-to-left override", "\u202Egnp.exe", "\\xE2\\x80\\xAEgnp.exe", "\\xE2\\x80\\xAEgnp.exe"},
        {"direction isolates and marks", "a\u2067b\u2069c\u200Fd\u061C",
         "a\\xE2\\x81\\xA7b\\xE2\\x81\\xA9c\\xE2\\x80\\x8Fd\\xD8\\x9C",
         "a\\xE2\\x81\\xA7b\\xE2\\x81\\xA9c\\xE2\\x80\\x8Fd\\xD8\\x9C"},
    };
}
