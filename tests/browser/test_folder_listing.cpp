/*
 * Checks how a folder on disk becomes the browser's lists: which sub-folders get a button, which
 * documents make up a page, and how a file name is shown. Each test builds a small tree in a
 * temporary folder, calls the listing functions directly and compares names, with no window or
 * worker involved. One test also reads and rewrites what it listed, to show that a listed path can
 * be used as it stands.
 */
#include "browser/folder_listing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "browser/browser_world.h"
#include "browser_fixture.h"
#include "platform/file_name_table.h"

namespace fs = std::filesystem;
using namespace browser;
using browser_test::BrowserFolder;

namespace {

// Drops the folder part and keeps the order, so comparing the result checks the sorting too.
std::vector<std::string> names(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const std::string& p : paths) out.push_back(fs::path(p).filename().string());
    return out;
}

using FolderListing = BrowserFolder;

TEST_F(FolderListing, ButtonsAreFoldersWithDocumentsInThemOrOneLevelDownByName) {
    const browser_test::Bytes doc = document(1);
    file("b/one.korv", doc);
    file("a/inner/two.KORV", doc);        // one level down; endings in either case
    file("c/x/y/deep.korv", doc);         // only deeper: not listed
    file("d.korv/inside.korv", doc);      // named as a document: a document, not a folder
    file("f/notes.txt", {1, 2, 3});       // no documents
    dir("e");
    // The folder b was written before a, so the expected order shows sorting by name. The limit
    // counts buttons, and zero gives none.
    EXPECT_EQ(names(list_document_folders(folder.path().string(), kFolderButtons)),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(list_document_folders(folder.path().string(), 0).empty());
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(list_document_folders(path("missing"), kFolderButtons).empty());
}

TEST_F(FolderListing, TwentyThreeFoldersGiveTheFirstTwentyTwo) {
    char name[32];
    // Written from f23 down to f01, so the order of creation can't pass for the order by name. The
    // limit has to apply after sorting: stopping at the first 22 found could drop f01 in place of
    // f23.
    for (int k = 23; k >= 1; --k) {
        std::snprintf(name, sizeof name, "f%02d/d.korv", k);
        // One byte is enough, because the listing goes by the name and does not read the document.
        file(name, {0});
    }
    const std::vector<std::string> listed = names(list_document_folders(folder.path().string(), kFolderButtons));
    ASSERT_EQ(listed.size(), 22u);
    EXPECT_EQ(listed.front(), "f01");
    EXPECT_EQ(listed.back(), "f22");
}

TEST_F(FolderListing, PagesSkipDocumentsNotOtherItems) {
    // Documents among other files and folders: the second page starts at the 33rd document.
    char name[32];
    // Makes 120 items, three for each number. Skipping 32 items in name order, not 32 documents,
    // would land on d11a and start the second page at d12.korv.
    for (int k = 1; k <= 40; ++k) {
        std::snprintf(name, sizeof name, "p/d%02d.korv", k);
        file(name, {0});
        std::snprintf(name, sizeof name, "p/d%02d.txt", k);
        file(name, {0});
        std::snprintf(name, sizeof name, "p/d%02da", k);
        dir(name);
    }
    const std::vector<std::string> first = names(list_documents(path("p"), 0, kPageSlots));
    const std::vector<std::string> second = names(list_documents(path("p"), kPageSlots, kPageSlots));
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.front(), "d01.korv");
    EXPECT_EQ(first.back(), "d32.korv");
    // 40 documents less the 32 of the first page leaves 8.
    ASSERT_EQ(second.size(), 8u);
    EXPECT_EQ(second.front(), "d33.korv");
    EXPECT_EQ(second.back(), "d40.korv");
    EXPECT_TRUE(list_documents(path("p"), 64, kPageSlots).empty());
}

TEST_F(FolderListing, HostileItemsNeitherHangNorStopTheListing) {
    file("h/a.korv", {0});
    // Opening a pipe for reading blocks until someone writes to it, so the listing must manage
    // without opening its items.
    ASSERT_EQ(mkfifo(path("h/pipe.korv").c_str(), 0600), 0);
    fs::create_directory_symlink(path("h"), path("h/loop"));   // a link loop
    fs::create_symlink(path("h/nowhere"), path("h/gone.korv"));  // leads nowhere
    file("h/\xFF\xFE.korv", {0});                                  // a name that is not UTF-8
    dir("h/locked/inner");
    file("h/locked/inner/x.korv", {0});
    // With no permissions the folder can't be read by an ordinary user. The documents in it are
    // written before this line for that reason.
    chmod(path("h/locked").c_str(), 0);
    // The four are a.korv, the pipe, the dead link and the name that is not UTF-8. An entry counts
    // by its ending even if it can't be read later; loop and locked lack the ending.
    EXPECT_EQ(list_documents(path("h"), 0, kPageSlots).size(), 4u);
    // The loop and the locked folder are looked into, to their depth, and no further.
    const std::vector<std::string> folders = names(list_document_folders(folder.path().string(), kFolderButtons));
    EXPECT_EQ(folders, (std::vector<std::string>{"h"}));
    // The result does not matter here. The call has to come back from the link loop and the locked
    // folder without throwing.
    list_document_folders(path("h"), kFolderButtons);
    // Gives the permissions back so that the temporary folder can be deleted.
    chmod(path("h/locked").c_str(), 0700);
}

// Any name the file system allows is listed, read, rewritten in place and
// shown (escaped where it is not UTF-8).
TEST_F(FolderListing, EveryKindOfNameIsListedReadAndRewritten) {
    std::vector<std::string> expected;
    for (const TestFileName& row : every_kind_of_file_name("korv")) {
        file("n/" + row.name, document(3));
        expected.push_back(row.name);
    }
    // Both lists are sorted the same way, so this checks which names are listed and not their
    // order. The table of names has to fit on one page of 32, or the listing would be cut short.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> listed = names(list_documents(path("n"), 0, kPageSlots));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
    for (const TestFileName& row : every_kind_of_file_name("korv")) {
        SCOPED_TRACE(row.kind);
        std::string why;
        ASSERT_TRUE(read_document(scratch.get(), path("n/" + row.name), nullptr, &why)) << why;
        EXPECT_TRUE(rewrite_document(scratch.get(), path("n/" + row.name), soundsettings{}));
        EXPECT_FALSE(shown_name(path("n/" + row.name)).empty());
    }
    // Counts whatever is in the folder, so a temporary file left behind by rewriting would make
    // the number too high.
    size_t count = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(path("n"))) ++count;
    EXPECT_EQ(count, expected.size());  // rewritten in place: no file beside them
}

TEST(ShownName, BytesThatAreNotUtf8AreEscaped) {
    struct Case {
        const char* path;
        const char* shown;
    };
    // The doubled backslashes in the second column are text on the screen: the two bytes FF FE
    // become the eight characters \xFF\xFE. Well-formed sequences of two and four bytes pass
    // through unchanged.
    const Case cases[] = {
        {"/x/plain.korv", "plain.korv"},
        {"/x/caf\xC3\xA9.korv", "caf\xC3\xA9.korv"},
        {"/x/\xFF\xFE.korv", "\\xFF\\xFE.korv"},
        {"/x/\xC0\xAF.korv", "\\xC0\\xAF.korv"},          // overlong
        {"/x/\xED\xA0\x80.korv", "\\xED\\xA0\\x80.korv"},  // a surrogate
        {"/x/cut\xE2\x82", "cut\\xE2\\x82"},               // cut short
        {"/x/\xF0\x9F\x8E\xA8.korv", "\xF0\x9F\x8E\xA8.korv"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown_name(c.path), c.shown) << c.path;
}

}  // namespace
