/*
 * Exercises the platform layer's file names, types, forks and save dialog through small tables of
 * inputs and wanted results. Names travel in two forms: byte strings with their length in front,
 * as the file record holds them, and UTF-8 strings, as paths and the dialog use them. The disk
 * tests work in a TempFolder and reach its items through an FSRef built from a path. The dialog
 * test queues an answer before a call, then compares the return value, the record and the last
 * error. Its steps share one record, so their order matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/error_report.h"
#include "platform/file_access.h"
#include "platform/file_dialog.h"
#include "platform/file_names.h"
#include "platform/file_refs.h"
#include "platform/fake_file_dialogs.h"
#include "platform/file_name_table.h"
#include "platform/temp_folder.h"

namespace {

// Takes the length from p[0] and the characters from p[1] on. The bytes come back unconverted, so
// a Mac Roman é reads as \x8E here.
std::string text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// s may have at most 255 characters: the count is a single byte and the buffers hold 256. No
// terminator is written.
void set(unsigned char* p, const std::string& s) {
    p[0] = static_cast<unsigned char>(s.size());
    for (size_t i = 0; i < s.size(); ++i) p[1 + i] = static_cast<unsigned char>(s[i]);
}

}  // namespace

TEST(FileNames, ConcatExtensionAppendsOnceAndNeverOverflows) {
    struct Case { std::string name; const char* code; short n; std::string want; };
    // "Tree.cp2" gains an ending because its last four characters, ".cp2", differ from "cp23". An
    // empty name stays empty.
    const Case cases[] = {
        {"Tree", "cp23", 4, "Tree.cp23"}, {"Tree.cp23", "cp23", 4, "Tree.cp23"},
        {"Tree.cp2", "cp23", 4, "Tree.cp2.cp23"}, {"a", "png ", 3, "a.png"},
        // The last n characters are compared, no dot needed; places before a
        // short name's first character match, case counts.
        {"movie", "vie ", 3, "movie"}, {"A.TIF", "tif ", 3, "A.TIF.tif"}, {"ie", "mie ", 3, "ie"},
        {"", "cp11", 4, ""}, {"x.cp", "cp  ", 2, "x.cp"}, {"x.pc", "cp  ", 2, "x.pc.cp"},
    };
    for (const Case& c : cases) {
        unsigned char name[256] = {};
        set(name, c.name);
        // The cast gives the pointer back its array type of four characters and a terminator, so
        // every code in the table must be exactly four long. That is why "png" carries a space,
        // which n = 3 leaves out.
        ConcatExtension(name, fourcc(*reinterpret_cast<const char(*)[5]>(c.code)), c.n);
        EXPECT_EQ(text(name), c.want) << c.name;
    }
    // 253 characters leave room for two more, so only the dot and the "c" of ".cp23" fit and the
    // count stops at 255.
    unsigned char full[256] = {};
    set(full, std::string(253, 'x'));
    ConcatExtension(full, fourcc("cp23"), 4);
    EXPECT_EQ(full[0], 255);
    EXPECT_EQ(text(full).substr(253), ".c");
}

TEST(FileNames, RemoveExtensionByCountOrByTheDotsPlace) {
    struct Case { std::string name; short n; std::string want; };
    // With -1 the dot is searched for, and one to four characters may follow it; the five of
    // "abcde" are too many. With a count, the dot must stand right before that many last
    // characters: 4 finds it in "Foo.cp21", 3 meets the "c" instead, and "cp21" has no room for
    // one.
    const Case cases[] = {
        {"Foo.cp21", -1, "Foo"}, {"Foo.png", -1, "Foo"}, {"Foo.ab", -1, "Foo"}, {"Foo.a", -1, "Foo"},
        {"Foo.abcde", -1, "Foo.abcde"}, {"Foo", -1, "Foo"}, {".cp21", -1, ""}, {"a.b.cp21", -1, "a.b"},
        {"Foo.cp21", 4, "Foo"}, {"Foo.cp21", 3, "Foo.cp21"}, {"cp21", 4, "cp21"},
    };
    for (const Case& c : cases) {
        unsigned char name[256] = {};
        set(name, c.name);
        RemoveExtension(name, c.n);
        EXPECT_EQ(text(name), c.want) << c.name << " " << c.n;
    }
}

TEST(FileNames, UnicodeNamesLoseEndingsOfOneToSixCharacters) {
    struct Case { std::string name, want; };
    // Unlike RemoveExtension, which turns ".cp21" into an empty name, this one leaves ".ab" whole.
    const Case cases[] = {
        {"Foo.cp21", "Foo"}, {"a.b", "a"}, {"ab", "ab"}, {"Foo.abcdefg", "Foo.abcdefg"},
        {"Foo.\xC3\xA9t\xC3\xA9", "Foo"}, {"Foo.", "Foo."}, {"Foo", "Foo"},
        {".ab", ".ab"}, {"ab.", "ab."}, {"n.abcdef", "n"},  // a leading dot starts no ending
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        xRemoveExtension(&name);
        EXPECT_EQ(name, c.want) << c.name;
    }
}

TEST(FileNames, TheEndingCarriesTheType) {
    for (const char* code : {"st11", "st14", "st23", "st25", "st44"}) {
        const OSType type = fourcc(*reinterpret_cast<const char(*)[5]>(code));
        const std::string ending = ending_of_type(type);
        // code + 2 skips the "st", so "st23" must give "cp23", and the next check leads back from
        // the ending to the type.
        EXPECT_EQ(ending, std::string("cp") + (code + 2));
        EXPECT_EQ(file_type_of_ending("Name." + ending), type);
    }
    // Case is ignored when an ending is read. An unknown ending gives type 0, and a type without
    // an ending gives an empty string.
    EXPECT_EQ(file_type_of_ending("Name.CP21"), fourcc("st21"));
    EXPECT_EQ(file_type_of_ending("Name.cp51"), 0u);
    EXPECT_EQ(file_type_of_ending("Name.cp2"), 0u);
    EXPECT_EQ(file_type_of_ending("Name.png"), fourcc("PNGf"));
    EXPECT_EQ(ending_of_type(fourcc("st05")), "");
    EXPECT_EQ(ending_of_type(fourcc("zrKv")), "");
}

TEST(FileAccess, TypesOfItemsOnTheDisk) {
    TempFolder folder;
    folder.write("Tree.cp23", {1});
    folder.write("plain", {1});
    const FSRef dir{folder.path().string()}, tree{folder.file("Tree.cp23")}, plain{folder.file("plain")},
        missing{folder.file("none.cp23")};
    // The missing file yields 0 although its name ends in .cp23, so the ending alone does not
    // decide. 0 also stands for an existing file with no known ending.
    EXPECT_EQ(xFile_getType(&dir), fourcc("fold"));
    EXPECT_EQ(xFile_getType(&tree), fourcc("st23"));
    EXPECT_EQ(xFile_getType(&plain), 0u);
    EXPECT_EQ(xFile_getType(&missing), 0u);
}

TEST(FileAccess, AReadAtAnOffsetReturnsTheCountItGot) {
    TempFolder folder;
    folder.write("f", {1, 2, 3, 4, 5});
    const FSRef ref{folder.file("f")}, missing{folder.file("g")}, dir{folder.path().string()};
    // 0 means that nothing was opened, for a missing file as for a folder; a usable fork is above
    // 0.
    EXPECT_EQ(PBfFile_Open(&missing, fsRdPerm), 0);
    EXPECT_EQ(PBfFile_Open(&dir, fsRdPerm), 0);
    const int fork = PBfFile_Open(&ref, fsRdPerm);
    ASSERT_GT(fork, 0);
    uint8_t buffer[4] = {9, 9, 9, 9};
    // Four bytes are asked for at offset 3 of a five-byte file, so only 4 and 5 arrive. buffer[2]
    // held 9 before, so the 0 found there shows that the read clears it.
    EXPECT_EQ(PBfFile_Read(fork, 4, buffer, 3), 2);  // the end of the file comes first
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[1], 5);
    EXPECT_EQ(buffer[2], 0);
    EXPECT_EQ(PBfFile_Read(fork, 4, buffer, 0), 4);
    EXPECT_EQ(buffer[3], 4);
    // Starting past the end is an empty read, 0, while a negative offset is an error, -1.
    EXPECT_EQ(PBfFile_Read(fork, 4, buffer, 9), 0);
    EXPECT_EQ(PBfFile_Read(fork, 4, buffer, -1), -1);
    PBfFile_Close(fork);

    const int rw = PBfFile_Open(&ref, fsRdWrPerm);
    const uint8_t more[2] = {7, 8};
    // Success is 0 here, not a byte count as in the read. Offset 5 is the file's end, so the two
    // bytes extend it to seven.
    EXPECT_EQ(PBfFile_Write(rw, 2, more, 5), 0);
    PBfFile_Close(rw);
    EXPECT_EQ(folder.read("f"), (std::vector<uint8_t>{1, 2, 3, 4, 5, 7, 8}));
}

TEST(FileDialogs, SaveDialogForAFileRecord) {
    TempFolder folder;
    FakeFileDialogs dialogs;
    frefinfos file{};
    set(file.name, "Tree.cp23");

    // No answer has been queued yet, which counts as a cancel: the record keeps its name, but the
    // request is still logged in asked.
    EXPECT_EQ(xEFILE_PUT(&file, "Save Compiled tree as ...", fourcc("st23")), 0);  // cancelled
    EXPECT_EQ(text(file.name), "Tree.cp23");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].prompt, "Save Compiled tree as ...");
    EXPECT_EQ(dialogs.asked[0].extensions, std::vector<std::string>{"cp23"});
    EXPECT_EQ(dialogs.asked[0].defaultName, "Tree.cp23");

    // The answer lacks the ending, so .cp23 is added. The two UTF-8 bytes of é become one byte in
    // the record, and frefinfos_path turns it back into UTF-8.
    dialogs.answer(folder.file("Caf\xC3\xA9"));
    EXPECT_EQ(xEFILE_PUT(&file, "Save Compiled tree as ...", fourcc("st23")), 1);
    EXPECT_EQ(text(file.name), "Caf\x8E.cp23");  // Mac Roman é
    EXPECT_EQ(file.parent.path, folder.path().string());
    EXPECT_EQ(file.type, fourcc("st23"));
    EXPECT_EQ(frefinfos_path(&file), folder.file("Caf\xC3\xA9.cp23"));

    dialogs.answer(folder.file("\xE4\xB8\xAD.cp23"));  // no Mac Roman character: kept as its own bytes
    EXPECT_EQ(xEFILE_PUT(&file, "Save Compiled tree as ...", fourcc("st23")), 1);
    EXPECT_EQ(frefinfos_path(&file), folder.file("\xE4\xB8\xAD.cp23"));

    std::string tooLong;  // 255 bytes with letters Mac Roman lacks: refused with a reason
    // 83 letters of three bytes make 249, and "x.cp23" brings the name to 255.
    for (int k = 0; k < 83; ++k) tooLong += "\xE4\xB8\xAD";
    dialogs.answer(folder.file(tooLong + "x.cp23"));
    // Cleared first, so that the message found below can only come from this call.
    KV_clear_error();
    EXPECT_EQ(xEFILE_PUT(&file, "Save Compiled tree as ...", fourcc("st23")), 0);
    EXPECT_NE(KV_last_error().find("too long"), std::string::npos);
    EXPECT_EQ(frefinfos_path(&file), folder.file("\xE4\xB8\xAD.cp23"));

    // Names past the limit, typed with or without the ending the dialog
    // adds: refused, the record as it was, never a name cut to fit.
    for (const TooLongFileName& row : file_names_past_the_limit("cp23"))
        for (const std::string& typed : {row.name, row.name.substr(0, row.name.size() - 5)}) {
            if (typed != row.name && typed.ends_with(".cp23")) continue;  // a whole name at the limit
            SCOPED_TRACE(std::string(row.kind) + (typed == row.name ? "" : ", the ending added"));
            dialogs.answer(folder.file(typed));
            KV_clear_error();
            EXPECT_EQ(xEFILE_PUT(&file, "Save Compiled tree as ...", fourcc("st23")), 0);
            EXPECT_NE(KV_last_error().find("too long"), std::string::npos);
            // Still the name from the last accepted save, so none of the refused ones has touched
            // the record.
            EXPECT_EQ(frefinfos_path(&file), folder.file("\xE4\xB8\xAD.cp23"));
        }
}
