#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/file_refs.h"
#include "platform/mac_roman.h"
#include "file_name_table.h"
#include "temp_folder.h"

namespace {

std::vector<uint8_t> pstring(const std::vector<uint8_t>& chars) {
    std::vector<uint8_t> out(chars.size() + 1);
    out[0] = uint8_t(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) out[i + 1] = chars[i];
    return out;
}

}  // namespace

TEST(FileRefs, ConcatExtensionReplacesOnlyShortEndings) {
    const struct {
        const char* name;
        const char* ending;
        int length;
        const char* expected;
    } cases[] = {
        {"a.tiff", "png", 3, "a.png"},
        {"a", "png", 3, "a.png"},
        {"a.b.jpeg", "pdf", 3, "a.b.pdf"},
        {"movie.toolong", "png", 3, "movie.toolong.png"},  // seven characters: not an ending
        {"six.abcdef", "tif", 3, "six.tif"},
        {"trailing.", "png", 3, "trailing..png"},          // a dot with nothing after it stays
        {"cut", "tiffany", 4, "cut.tiff"},
        {".hidden", "png", 3, ".hidden.png"},
        {"dot", "png", 0, "dot."},
    };
    for (const auto& c : cases) {
        std::string name = c.name;
        xConcatExtension(&name, c.ending, c.length);
        EXPECT_EQ(name, c.expected) << c.name;
    }
    // The name stops at 255 characters (UTF-8 characters, not bytes).
    std::string near(253, 'x');
    xConcatExtension(&near, "png", 3);
    EXPECT_EQ(near, std::string(253, 'x') + ".p");
    std::string full(255, 'x');
    xConcatExtension(&full, "png", 3);
    EXPECT_EQ(full, std::string(255, 'x'));
    std::string accents;
    for (int k = 0; k < 251; ++k) accents += "\xC3\xA9";
    xConcatExtension(&accents, "tiff", 4);
    EXPECT_EQ(accents.substr(502), ".tif");  // 251 + 4 = 255 characters
}

TEST(FileRefs, MacRomanRoundTripsEveryByte) {
    // In names of 64 letters: all 255 together are more bytes than a file
    // name may have.
    for (int first = 1; first < 256; first += 64) {
        std::vector<uint8_t> some;
        for (int b = first; b < std::min(first + 64, 256); ++b) some.push_back(uint8_t(b));
        const std::vector<uint8_t> name = pstring(some);
        std::string utf8;
        PSTRING_2_HFS(name.data(), &utf8);
        unsigned char back[256];
        ASSERT_EQ(HFS_2_PSTRING(utf8, back), 1) << first;
        EXPECT_EQ(0, std::memcmp(back, name.data(), name.size()));
    }
}

TEST(FileRefs, MacRomanKnownCharacters) {
    const std::vector<uint8_t> name = pstring({'C', 0x8E, 0xDB, 0xF0, 0xA5});  // C é € Apple-logo •
    std::string utf8;
    PSTRING_2_HFS(name.data(), &utf8);
    EXPECT_EQ(utf8, "C\u00e9\u20ac\uf8ff\u2022");
    PSTRING_2_HFS(nullptr, &utf8);
    EXPECT_EQ(utf8, "");
}

// Any name a Linux file system allows is kept exactly; a name Mac Roman can
// hold keeps the Mac Roman form that older documents have, any other (and
// one that begins with the colon) is kept behind the colon.
TEST(FileRefs, EveryKindOfNameIsKeptExactly) {
    for (const char* ending : {"korv", "png"})
        for (const TestFileName& row : every_kind_of_file_name(ending)) {
            SCOPED_TRACE(row.kind);
            unsigned char kept[256];
            ASSERT_EQ(HFS_2_PSTRING(row.name, kept), 1);
            std::string back;
            PSTRING_2_HFS(kept, &back);
            EXPECT_EQ(back, row.name);
            const bool macRoman = mac_roman_holds(row.name) && row.name[0] != ':';
            EXPECT_EQ(kept[1] != kSystemBytesMark, macRoman);
            if (macRoman) {
                EXPECT_EQ(kept[0], row.name.size() - std::count_if(row.name.begin(), row.name.end(), [](char c) {
                                       return (uint8_t(c) & 0xC0) == 0x80;
                                   }));
            }
        }
    // Older names never begin with a colon, so they read as they always did.
    const std::vector<uint8_t> old = pstring({'S', 'k', 'y', '/', 0x8E});
    std::string utf8;
    PSTRING_2_HFS(old.data(), &utf8);
    EXPECT_EQ(utf8, "Sky/\u00e9");
}

TEST(FileRefs, ANameNeitherFormCanHoldIsReportedAndNoNameIsKept) {
    std::string tooLong;
    while (tooLong.size() < 255) tooLong += "\u65e5";  // 255 bytes of CJK
    tooLong.resize(255);
    unsigned char out[256];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(HFS_2_PSTRING(tooLong, out), 0);
    EXPECT_EQ(out[0], 0);  // never a cut name a caller could write under
    EXPECT_NE(name_not_kept_message(tooLong).find("too long"), std::string::npos);
    EXPECT_EQ(HFS_2_PSTRING(":" + std::string(254, 'a'), out), 0);  // the mark never stands for a cut name
    EXPECT_EQ(out[0], 0);
}

// No conversion cuts a name to what fits: a name past the limit is no name,
// and the user is told which and why in a sentence that reaches its end.
TEST(FileRefs, ANamePastTheLimitIsNeverCut) {
    for (const char* ending : {"korv", "png"})
        for (const TooLongFileName& row : file_names_past_the_limit(ending)) {
            SCOPED_TRACE(row.kind);
            unsigned char out[256];
            std::memset(out, 'x', sizeof out);
            EXPECT_EQ(HFS_2_PSTRING(row.name, out), 0);
            EXPECT_EQ(out[0], 0);
            EXPECT_NE(file_name_refusal(row.name).find(std::to_string(row.name.size()) + " bytes"), std::string::npos);
            const std::string message = name_not_kept_message(row.name);
            EXPECT_NE(message.find("too long"), std::string::npos) << message;
            EXPECT_TRUE(message.ends_with("Choose a shorter name.")) << message;
            // The name whole: a box that cannot hold it all cuts its middle.
            EXPECT_NE(message.find("\"" + visible_name(row.name) + "\""), std::string::npos) << message;
            EXPECT_NE(message.find("." + std::string(ending) + "\""), std::string::npos) << message;
        }
    // A record's field of fixed length takes a name's beginning, cut
    // between letters, and says so.
    struct Row {
        std::string name;
        int field;
        std::string kept;
        int whole;
    } rows[] = {
        {"short.korv", 63, "short.korv", 1},
        {std::string(62, 'a') + "\xC3\xA9" + "b", 63, std::string(62, 'a') + "\xC3\xA9", 0},  // é is one Mac Roman byte
        {std::string(61, 'a') + "\xE6\x97\xA5", 63, std::string(61, 'a'), 0},  // marked: 1 + 61, 日 left out whole
        {std::string(300, 'z'), 63, std::string(63, 'z'), 0},
    };
    for (const Row& r : rows) {
        unsigned char out[256];
        EXPECT_EQ(HFS_2_PSTRING_in_field(r.name, out, r.field), r.whole) << r.name;
        EXPECT_LE(out[0], r.field);
        std::string back;
        PSTRING_2_HFS(out, &back);
        EXPECT_EQ(back, r.kept) << r.name;
    }
}

TEST(FileRefs, MakeFileAndFileTypeFromTheEnding) {
    TempFolder dir;
    dir.write("Sky.PNG", {1});
    const FSRef folder{dir.path().string()};
    FSRef found;
    EXPECT_EQ(MakeFileFSRef(&folder, "Sky.PNG", &found), 1);
    EXPECT_EQ(found.path, dir.file("Sky.PNG"));
    EXPECT_EQ(MakeFileFSRef(&folder, "missing.png", &found), 0);
    EXPECT_EQ(MakeFileFSRef(&folder, "../etc", &found), 0);
    EXPECT_EQ(MakeFileFSRef(&folder, "", &found), 0);

    frefinfos f;
    const std::vector<uint8_t> sky = pstring({'S', 'k', 'y', '.', 'P', 'N', 'G'});
    EXPECT_EQ(xEFILE_make(&folder, sky.data(), &f), 1);
    EXPECT_EQ(f.type, fourcc("PNGf"));
    EXPECT_EQ(f.state, kFileFound);
    EXPECT_EQ(f.parent.path, folder.path);
    EXPECT_EQ(frefinfos_path(&f), dir.file("Sky.PNG"));

    const std::vector<uint8_t> none = pstring({'n', '.', 'j', 'p', 'g'});
    EXPECT_EQ(xEFILE_make(&folder, none.data(), &f), 0);
    EXPECT_EQ(f.type, 0u);
    EXPECT_EQ(f.state, 0);
    EXPECT_EQ(f.name[0], 5);

    EXPECT_EQ(file_type_of_name("a.jpeg"), fourcc("JPEG"));
    EXPECT_EQ(file_type_of_name("a.tif"), fourcc("TIFF"));
    EXPECT_EQ(file_type_of_name("a.pdf"), fourcc("PDF "));
    EXPECT_EQ(file_type_of_name("noending"), 0u);
    EXPECT_STREQ(ending_of_file_type(fourcc("PNGf")), "png");
    EXPECT_EQ(ending_of_file_type(fourcc("????")), nullptr);
}
