/*
 * Checks how a new file name is derived from an old one, and how a run is kept from overwriting
 * its own files. Small helpers fill a NameParts, which make_name combines with a source name into
 * either a new name or a refusal text. RunNames is tested on real files: paths are first
 * registered as read, then others are taken or made, and the order matters because the object
 * remembers what it was told.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/derived_names.h"
#include "platform/temp_folder.h"

namespace {

NameParts ending(const char* e, bool drop = false) {
    NameParts p;
    p.dropEnding = drop;
    p.ending = e;
    return p;
}
// Sets dropEnding through ending, so "Clouds.mov" loses ".mov" before the number goes on. The
// width is a minimum: 7 at width 4 gives "0007", 32769 keeps its five digits, and width 0 adds no
// zeros.
NameParts numbered(int64_t n, int width, const char* e = "") {
    NameParts p = ending(e, true);
    p.number = n;
    p.numberWidth = width;
    return p;
}
NameParts around(const char* prefix, const char* suffix) {
    NameParts p;
    p.prefix = prefix;
    p.suffix = suffix;
    return p;
}

// The count is of letters, not bytes, as one letter may be a UTF-8 sequence: 125 of a two-byte
// letter make 250 bytes.
std::string letters(int n, const char* letter) {
    std::string s;
    for (int k = 0; k < n; ++k) s += letter;
    return s;
}

}  // namespace

TEST(DerivedNames, AnEndingANumberOrAMarkIsAddedOrTheNameIsRefused) {
    struct Row {
        std::string from;
        NameParts parts;
        std::string name;     // made
        std::string refusal;  // in the refusal, when refused
    };
    const std::string cyrillic = "\xD0\x96";  // two bytes, no Mac Roman letter
    // Length limits are met from both sides: 251 bytes plus ".png" make 255 and pass, 252 make 256
    // and are refused. With four-digit numbers a long name is cut instead, by letters: 70 become
    // 59, whether a letter takes one byte or three. "12345" gives up "2345" and keeps "1", hence
    // "16".
    const Row rows[] = {
        {"Skypng", ending("png"), "Skypng.png", ""},
        {"Motif", ending("tif"), "Motif.tif", ""},
        {"Sky.PNG", ending("png"), "Sky.PNG", ""},
        {".png", ending("png"), ".png.png", ""},  // a dot that starts a name starts no ending
        {"a.korv", ending("png", true), "a.png", ""},
        {".korv", ending("png", true), ".korv.png", ""},
        {"Skypng", ending("png", true), "Skypng.png", ""},
        {"take12", numbered(3, 0, "png"), "take3.png", ""},
        {"12345", numbered(6, 0), "16", ""},  // four digits at most are replaced
        {"Clouds.mov", numbered(7, 4, "png"), "Clouds0007.png", ""},
        {"Clouds.mov", numbered(32769, 4, "tif"), "Clouds32769.tif", ""},
        {letters(70, "a") + ".mov", numbered(3, 4, "png"), letters(59, "a") + "0003.png", ""},
        {letters(70, "\xE5\xAD\x97"), numbered(3, 4, "png"), letters(59, "\xE5\xAD\x97") + "0003.png", ""},
        {"snd.LR", around("._", ""), "._snd.LR", ""},
        {"frames", around("", "#"), "frames#", ""},
        {"", ending("png"), "", "no name"},
        {letters(251, "x"), ending("png"), letters(251, "x") + ".png", ""},
        {letters(252, "x"), ending("png"), "", "its name is too long: it has 256 bytes; a file name may have 255"},
        {letters(250, "x"), numbered(10, 0, "png"), "", "it has 256 bytes"},
        {letters(254, "x"), around("", "#"), letters(254, "x") + "#", ""},
        {letters(255, "x"), around("", "#"), "", "it has 256 bytes"},
        {letters(254, "x"), around("._", ""), "", "it has 256 bytes"},
        {letters(125, cyrillic.c_str()), ending("png"), letters(125, cyrillic.c_str()) + ".png", ""},
        {letters(125, cyrillic.c_str()) + "x", ending("png"), "",
         "it has 255 bytes; a name with letters beyond Western European ones may have 254"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from.substr(0, 24) + " (" + std::to_string(r.from.size()) + " bytes)");
        const MadeName made = make_name(r.from, r.parts);
        if (r.refusal.empty()) {
            EXPECT_TRUE(made.made()) << made.refusal;
            EXPECT_EQ(made.name, r.name);
        } else {
            // The column holds a fragment, so the wording around it may change. An empty refusal
            // cannot contain it, so a name made by mistake fails the row.
            EXPECT_NE(made.refusal.find(r.refusal), std::string::npos) << made.refusal;
        }
    }
}

// A run reads a document and an input; what it may write is told by where
// a path leads, not by how it is spelt.
TEST(DerivedNames, ARunWritesNoFileItReadsAndNoNameTwice) {
    TempFolder folder;
    folder.write("doc.korv", {1});
    folder.write("in.png", {2});
    std::filesystem::create_directories(folder.file("sub"));
    std::filesystem::create_symlink(folder.file("doc.korv"), folder.file("link.png"));
    ASSERT_EQ(::link(folder.file("in.png").c_str(), folder.file("hard.png").c_str()), 0);
    RunNames names;
    names.reads(folder.file("doc.korv"), "the document");
    names.reads(folder.file("in.png"), "the input");
    names.reads(folder.file("gone.png"), "a file that is not there");
    const struct {
        std::string path;
        const char* refusal;  // empty: taken
    } rows[] = {
        {folder.file("doc.korv"), "it would replace the document"},
        {folder.file("sub/../doc.korv"), "it would replace the document"},
        {folder.file("link.png"), "it would replace the document"},
        {folder.file("hard.png"), "it would replace the input"},
        {folder.file("gone.png"), ""},
        {folder.file("out.png"), ""},
        {folder.file("sub/../out.png"), "another file this run writes has that name"},
    };
    // The rows run in order on one RunNames: "out.png" has to be taken before "sub/../out.png" can
    // collide with it. An empty result means the path is now taken.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(names.take(r.path), r.refusal);
    }
    // A name made for the run is the run's too; a name taken is checked
    // again against what is found to be read after.
    EXPECT_EQ(names.make(folder.path().string(), "out.korv", ending("png", true)).refusal,
              "another file this run writes has that name");
    EXPECT_TRUE(names.make(folder.path().string(), "other.korv", ending("png", true)).made());
    folder.write("other.png", {3});
    // The file is written first because "gone.png" showed that a registered path with no file
    // behind it refuses nothing. The answer then names the input, although the run had made this
    // name itself.
    names.reads(folder.file("other.png"), "a picture input");
    EXPECT_EQ(names.refusal(folder.file("other.png")), "it would replace a picture input");
}
