// Texts and file names take different roads: a text is Mac Roman, a colon
// first included; only a file name keeps letters Mac Roman lacks behind a
// leading colon. Names shown to the user are whole and always valid UTF-8.
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/mac_roman.h"
#include "text_table.h"

namespace {

std::string bytes_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::string pascal(const std::string& bytes) {
    return std::string(1, char(bytes.size())) + bytes;
}
const unsigned char* raw(const std::string& p) { return reinterpret_cast<const unsigned char*>(p.data()); }

}  // namespace

TEST(Texts, AreMacRomanBothWaysAndAColonFirstIsALetter) {
    for (const MacRomanText& r : mac_roman_texts()) {
        SCOPED_TRACE(r.kind);
        unsigned char text[256];
        EXPECT_EQ(utf8_to_mac_roman(r.utf8, text), 1);
        EXPECT_EQ(bytes_of(text), r.macRoman);
        std::string back;
        mac_roman_to_utf8(text, &back);
        EXPECT_EQ(back, r.utf8);
        bool lacked = true;
        EXPECT_EQ(mac_roman_letters(r.utf8, &lacked), r.macRoman);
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
    // A longer text is never cut silently: it ends in "…" and says so.
    unsigned char text[256];
    EXPECT_EQ(utf8_to_mac_roman(std::string(300, 'k'), text), 0);
    EXPECT_EQ(bytes_of(text), std::string(254, 'k') + "\xC9");
    EXPECT_EQ(utf8_to_mac_roman(std::string(255, 'k'), text), 1);
    EXPECT_EQ(bytes_of(text), std::string(255, 'k'));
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
    for (const UnusualText& r : texts_with_unusual_bytes()) {
        SCOPED_TRACE(r.kind);
        const std::string name = visible_name(r.bytes), text = visible_text(r.bytes);
        EXPECT_EQ(name, r.asName);
        EXPECT_TRUE(g_utf8_validate(name.data(), gssize(name.size()), nullptr)) << r.asName;
        EXPECT_EQ(text, r.inText);
        EXPECT_TRUE(g_utf8_validate(text.data(), gssize(text.size()), nullptr)) << r.inText;
        // A name shown inside a message shows the same again.
        EXPECT_EQ(visible_name(name), name);
        EXPECT_EQ(visible_text(name), name);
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

// A text too long for its room is shown by its two ends around "…": its
// escapes stay whole wherever the cut falls; a text that fits stays whole.
TEST(FileNames, ATextCutInItsMiddleKeepsItsEndsAndWholeEscapes) {
    constexpr size_t kLetters = 48;
    EXPECT_EQ(text_cut_in_middle(visible_name("a\x1B.korv"), kLetters), "a\\x1B.korv");
    EXPECT_EQ(text_cut_in_middle(std::string(48, 'a'), kLetters), std::string(48, 'a'));
    EXPECT_EQ(text_cut_in_middle(std::string(49, 'a'), kLetters), std::string(36, 'a') + "\u2026" + std::string(11, 'a'));
    for (size_t shift = 0; shift < 8; ++shift) {
        const std::string name =
            std::string(30 + shift, 'a') + "\x1B\x07" + std::string(100, 'b') + "\x01\xFF" + std::string(shift, 'c') + ".korv";
        SCOPED_TRACE(shift);
        const std::string shown = text_cut_in_middle(visible_name(name), kLetters);
        EXPECT_TRUE(g_utf8_validate(shown.data(), gssize(shown.size()), nullptr));
        EXPECT_EQ(shown.rfind(std::string(30, 'a'), 0), 0u) << shown;
        EXPECT_TRUE(shown.ends_with(".korv")) << shown;
        EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
        EXPECT_LE(g_utf8_strlen(shown.data(), gssize(shown.size())), glong(kLetters));
        for (size_t at = shown.find('\\'); at != std::string::npos; at = shown.find('\\', at + 1))
            EXPECT_TRUE(at + 3 < shown.size() && shown[at + 1] == 'x' && g_ascii_isxdigit(shown[at + 2]) &&
                        g_ascii_isxdigit(shown[at + 3]))
                << shown;
    }
}
