// Texts and file names take different roads: a text is Mac Roman, a colon
// first included; only a file name keeps letters Mac Roman lacks behind a
// leading colon. Names shown to the user are whole and always valid UTF-8.
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/mac_roman.h"

namespace {

std::string bytes_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::string pascal(const std::string& bytes) {
    return std::string(1, char(bytes.size())) + bytes;
}
const unsigned char* raw(const std::string& p) { return reinterpret_cast<const unsigned char*>(p.data()); }

}  // namespace

TEST(Texts, AreMacRomanBothWaysAndAColonFirstIsALetter) {
    struct Row {
        const char* kind;
        std::string utf8;
        std::string stored;  // the Mac Roman bytes
    } rows[] = {
        {"plain", "Spiral 2", "Spiral 2"},
        {"leading colon", ":a", ":a"},
        {"two colons", "::x:", "::x:"},
        {"high Mac Roman", ":Caf\u00e9 \u2260 \u221e \u2026", ":Caf\x8E \xAD \xB0 \xC9"},
        {"empty", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        unsigned char text[256];
        EXPECT_EQ(utf8_to_mac_roman(r.utf8, text), 1);
        EXPECT_EQ(bytes_of(text), r.stored);
        std::string back;
        mac_roman_to_utf8(text, &back);
        EXPECT_EQ(back, r.utf8);
        bool lacked = true;
        EXPECT_EQ(mac_roman_letters(r.utf8, &lacked), r.stored);
        EXPECT_FALSE(lacked);
    }
}

TEST(Texts, LettersMacRomanLacksAreLeftOutOrMarked) {
    struct Row {
        std::string utf8;
        std::string letters;  // what a paste keeps
        std::string stored;   // a text set from it
    } rows[] = {
        {"\u0141\u00f3d\u017a", "\x97" "d", "?\x97" "d?"},        // Łódź
        {":abc\u0416", ":abc", ":abc?"},                           // Cyrillic Zhe
        {"a\xFF" "b", "ab", "a?b"},                                // no UTF-8
        {"\xE0\x80\xAF", "", "?"},                                 // an overlong '/'
        {"\xED\xA0\x80" "x", "x", "?x"},                           // a lone surrogate
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.letters);
        bool lacked = false;
        EXPECT_EQ(mac_roman_letters(r.utf8, &lacked), r.letters);
        EXPECT_TRUE(lacked);
        unsigned char text[256];
        EXPECT_EQ(utf8_to_mac_roman(r.utf8, text), 0);
        EXPECT_EQ(bytes_of(text), r.stored);
    }
    unsigned char text[256];
    EXPECT_EQ(utf8_to_mac_roman(std::string(300, 'k'), text), 1);
    EXPECT_EQ(text[0], 255);
}

TEST(Texts, AStoredTextBeginningWithAColonReadsAsItsMacRomanLetters) {
    // Every byte is a letter: what older documents hold reads whole and is
    // always valid UTF-8, whatever follows the colon.
    for (const std::string& bytes : {std::string(":a"), std::string(":\xFF\xFE"), std::string(":\xD0\xB4")}) {
        std::string utf8;
        mac_roman_to_utf8(raw(pascal(bytes)), &utf8);
        EXPECT_TRUE(g_utf8_validate(utf8.data(), gssize(utf8.size()), nullptr)) << bytes;
        unsigned char again[256];
        utf8_to_mac_roman(utf8, again);
        EXPECT_EQ(bytes_of(again), bytes);
    }
    std::string utf8;
    mac_roman_to_utf8(raw(pascal(":\xFF")), &utf8);
    EXPECT_EQ(utf8, ":\u02c7");
    mac_roman_to_utf8(nullptr, &utf8);
    EXPECT_EQ(utf8, "");
}

TEST(FileNames, AreShownWholeWithTheirUnusualBytesEscaped) {
    struct Row {
        std::string name, shown;
    } rows[] = {
        {"plain.png", "plain.png"},
        {"\u0141\u00f3d\u017a \u6587\u66f8 \U0001F3A8", "\u0141\u00f3d\u017a \u6587\u66f8 \U0001F3A8"},
        {"raw\xFF\xFEname.png", "raw\\xFF\\xFEname.png"},
        {std::string("cut\0here.png", 12), "cut\\x00here.png"},
        {"tab\there\x7F", "tab\\x09here\\x7F"},
        {"\xE4\xB8" "end", "\\xE4\\xB8end"},      // a character cut short: the letters after it stay
        {"\xC0\xAF\xED\xA0\x80", "\\xC0\\xAF\\xED\\xA0\\x80"},  // overlong, surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},          // past U+10FFFF
        {"\xC2\x85", "\\xC2\\x85"},                              // a C1 control
    };
    for (const Row& r : rows) {
        const std::string shown = visible_name(r.name);
        EXPECT_EQ(shown, r.shown);
        EXPECT_TRUE(g_utf8_validate(shown.data(), gssize(shown.size()), nullptr)) << r.shown;
    }
    // A message keeps its lines; only what is no UTF-8 is escaped.
    EXPECT_EQ(visible_text(std::string("a\nb\t\xFF\0", 6)), "a\nb\t\\xFF\\x00");
}

TEST(FileNames, AStoredNameShownInAnItemIsAMacRomanText) {
    struct Row {
        std::string name;
        std::string text;  // the item's Mac Roman bytes
    } rows[] = {
        {"Caf\u00e9.png", "Caf\x8E.png"},
        {":colon.png", ":colon.png"},
        {"\u0141\u00f3d\u017a.png", "?\x97" "d?.png"},
        {"raw\xFF.png", "raw\\xFF.png"},
    };
    for (const Row& r : rows) {
        unsigned char stored[256], text[256];
        ASSERT_EQ(HFS_2_PSTRING(r.name, stored), 1);
        file_name_as_text(stored, text);
        EXPECT_EQ(bytes_of(text), r.text) << r.name;
    }
}
