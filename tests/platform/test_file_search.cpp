/*
 * Checks the search for files and folders against real files in a temporary folder. A test lays
 * out files and links, sets gFileSearch where the filter or the lookup reads it, runs a search and
 * compares the paths written to out with the expected order. Two globals steer a search and are
 * reset by the fixture: gFileSearch, with the wanted name, types and ending rule, and the keys in
 * gAppInfos, where Escape stops it. Where a search may turn to the user, a FakeFileDialogs gives
 * the answers set beforehand and records the prompts.
 */
#include "platform/file_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/fake_file_dialogs.h"
#include "platform/temp_folder.h"

namespace {

// Names handed to record_and_accept, in the order they came. A filter receives nothing but the
// item, so the list has to live outside the tests.
std::vector<std::string> offered;

// Accepts whatever it is given, so offered shows which entries got as far as the filter, apart
// from any question of refusal.
int record_and_accept(const FSRef& item) {
    offered.push_back(std::filesystem::path(item.path).filename().string());
    return 1;
}

// Gives the first count entries as paths relative to base, such as "sub/x.korv", so expectations
// hold wherever the temporary folder lies. Entries past count are not read, since out may still
// hold those of an earlier search.
std::vector<std::string> names(const FSRef* refs, int count, const std::filesystem::path& base) {
    std::vector<std::string> out;
    for (int k = 0; k < count; ++k) out.push_back(std::filesystem::path(refs[k].path).lexically_relative(base).string());
    return out;
}

class FileSearchTest : public testing::Test {
protected:
    // Google Test builds a new fixture for each test, but these globals outlive it, so a name or
    // key set by one test would otherwise steer the next.
    void SetUp() override {
        offered.clear();
        gFileSearch = FileSearch{};
        std::fill(std::begin(gAppInfos.keys), std::end(gAppInfos.keys), 0);
    }
    // The Escape test leaves the key down, and a key still held would cut short a later search in
    // the same program.
    void TearDown() override {
        gFileSearch = FileSearch{};
        gAppInfos.keys[kKeyEscape] = 0;
    }
    // dir has to stand before root: members are initialized in the order they are declared, and
    // root takes its path from dir.
    TempFolder dir;
    FSRef root{dir.path().string()};
};

}  // namespace

TEST_F(FileSearchTest, FilesInByteOrderWithSkipDepthAndMax) {
    for (const char* f : {"e.korv", "B.korv", "a.png", "c.korv", "d.korv"}) dir.write(f, {1});
    std::filesystem::create_directories(dir.file("sub/deeper"));
    dir.write("sub/x.korv", {1});
    dir.write("sub/deeper/y.korv", {1});
    FSRef out[16];

    // Skip 3 in a folder of five files: only the 4th and 5th reach the filter.
    std::filesystem::create_directory(dir.file("five"));
    for (const char* f : {"e.korv", "B.korv", "a.png", "c.korv", "d.korv"}) dir.write(std::string("five/") + f, {1});
    const FSRef five{dir.file("five")};
    // Byte order puts capitals first: B.korv, a.png, c.korv, d.korv, e.korv. Skipping counts
    // entries before the filter sees them, so a.png uses up one of the three.
    int n = IterateFiles_searchproc(&five, record_and_accept, out, 3, 16, 0);
    EXPECT_EQ(offered, (std::vector<std::string>{"d.korv", "e.korv"}));
    EXPECT_EQ(n, 2);

    struct Case {
        const char* what;
        short max, depth;
        std::vector<std::string> found;
    };
    // Here the wanted type keeps a.png out. At depth 2 sub/deeper/y.korv comes before sub/x.korv,
    // because a folder is entered at its own place in the byte order and not after the files
    // beside it. The longest row has ten files, within the 16 places of out.
    const Case cases[] = {
        {"depth 0 stops at the folder", 16, 0, {"B.korv", "c.korv", "d.korv", "e.korv"}},
        {"depth 1", 16, 1, {"B.korv", "c.korv", "d.korv", "e.korv", "five/B.korv", "five/c.korv", "five/d.korv",
                            "five/e.korv", "sub/x.korv"}},
        {"depth 2", 16, 2, {"B.korv", "c.korv", "d.korv", "e.korv", "five/B.korv", "five/c.korv", "five/d.korv",
                            "five/e.korv", "sub/deeper/y.korv", "sub/x.korv"}},
        {"max", 2, 2, {"B.korv", "c.korv"}},
        {"max below 1", 0, 2, {}},
        {"negative depth descends nothing", 16, -1, {"B.korv", "c.korv", "d.korv", "e.korv"}},
    };
    for (const Case& c : cases) {
        n = xBuildFileList(&root, fourcc("zrKv"), out, c.max, c.depth);
        EXPECT_EQ(names(out, n, dir.path()), c.found) << c.what;
    }
}

TEST_F(FileSearchTest, FoldersDepthFirst) {
    std::filesystem::create_directories(dir.file("b/inner"));
    std::filesystem::create_directories(dir.file("a"));
    dir.write("file.korv", {1});
    FSRef out[8];
    // A null filter accepts each folder, while file.korv is left out as a file. Depth 1 adds
    // b/inner right after its parent b.
    int n = IterateFolder_searchproc(&root, nullptr, out, 8, 1);
    EXPECT_EQ(names(out, n, dir.path()), (std::vector<std::string>{"a", "b", "b/inner"}));
    n = IterateFolder_searchproc(&root, nullptr, out, 8, 0);
    EXPECT_EQ(names(out, n, dir.path()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(IterateFolder_searchproc(&root, nullptr, out, 0, 1), 0);
}

TEST_F(FileSearchTest, EscapeEndsTheSearchWithWhatWasFound) {
    for (const char* f : {"a.korv", "b.korv", "c.korv", "d.korv"}) dir.write(f, {1});
    FSRef out[8];
    // The filter presses Escape while it accepts b.korv. That item still counts, and c.korv is no
    // longer added.
    const int n = IterateFiles_searchproc(
        &root,
        [](const FSRef& item) {
            if (item.path.ends_with("b.korv")) gAppInfos.keys[kKeyEscape] = 1;
            return 1;
        },
        out, 0, 8, 0);
    EXPECT_EQ(names(out, n, dir.path()), (std::vector<std::string>{"a.korv", "b.korv"}));
}

TEST_F(FileSearchTest, LinksAreFollowedOnlyWhenTheirNameStartsLikeTheSearchedName) {
    std::filesystem::create_directories(dir.file("store/inner"));
    dir.write("store/inner/Forest.korv", {1});
    std::filesystem::create_directory(dir.file("look"));
    std::filesystem::create_directory_symlink(dir.file("store"), dir.file("look/Forest links"));
    std::filesystem::create_directory_symlink(dir.file("store"), dir.file("look/Other"));
    // The target does not exist. This link sorts before the working ones, so the search has to get
    // past it to find anything.
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("look/Forest gone"));
    // A loop: a link to its own folder, followed until the depth runs out.
    std::filesystem::create_directory_symlink(dir.file("look"), dir.file("look/Forest loop"));
    // The filter compares with these two, and the rule for links uses the same name: "Forest
    // links" begins like Forest.korv, "Other" does not, although both lead to the same folder.
    gFileSearch.wantedTypes = {fourcc("zrKv")};
    gFileSearch.searchedName = "Forest.korv";
    const FSRef look{dir.file("look")};
    FSRef out[4];
    const int n = IterateFiles_searchproc(&look, matchnametypeprocptr, out, 0, 4, 4);
    ASSERT_GE(n, 1);  // found through "Forest links", and again around the loop until the depth ends it
    // A hit is given by its resolved path, so one file can fill several places of out when the
    // loop leads to it again.
    for (int k = 0; k < n; ++k)
        EXPECT_EQ(out[k].path, std::filesystem::canonical(dir.file("store/inner/Forest.korv")).string());

    // Another filter never follows a link: "Other" is offered as an item.
    IterateFiles_searchproc(&look, record_and_accept, out, 0, 4, 4);
    // The folder has four entries and max is 4, so a followed link would bring in other names and
    // push some of these out.
    EXPECT_EQ(offered, (std::vector<std::string>{"Forest gone", "Forest links", "Forest loop", "Other"}));
}

TEST_F(FileSearchTest, NameAndTypeMatchWithTheEndingRule) {
    // Both files hold the same single byte, so the type can be told only by the ending.
    dir.write("Sky.korv", {1});
    dir.write("Sky.png", {1});
    gFileSearch.wantedTypes = {fourcc("zrKv")};
    struct Case {
        const char* searched;
        bool strip;
        const char* item;
        int accepted;
    };
    // Without stripping the whole name has to agree, so "Sky" misses Sky.korv. Sky.png agrees by
    // name but is not of a wanted type, and the comparison minds case.
    for (const Case& c : {Case{"Sky.korv", false, "Sky.korv", 1}, Case{"Sky", false, "Sky.korv", 0},
                          Case{"Sky", true, "Sky.korv", 1}, Case{"Sky.png", false, "Sky.png", 0},
                          Case{"sky.korv", false, "Sky.korv", 0}}) {
        gFileSearch.searchedName = c.searched;
        gFileSearch.stripExtensions = c.strip;
        EXPECT_EQ(matchnametypeprocptr(FSRef{dir.file(c.item)}), c.accepted) << c.searched << " " << c.item;
    }
}

TEST_F(FileSearchTest, LocateByMode) {
    std::filesystem::create_directories(dir.file("docs/one/two"));
    std::filesystem::create_directories(dir.file("other/x"));
    dir.write("docs/one/two/Deep.korv", {1});
    dir.write("other/x/Beside.korv", {1});
    gFileSearch.wantedTypes = {fourcc("zrKv")};
    const FSRef docs{dir.file("docs")};
    struct Case {
        const char* name;
        short mode;
        bool found;
    };
    // Deep.korv lies two folders below docs, too far down for mode 1, and Beside.korv in a folder
    // next to docs, which mode 4 does not reach and mode 5 does. Modes 0 and 7 find nothing.
    const Case cases[] = {
        {"Deep.korv", 1, false}, {"Deep.korv", 2, true},  {"Deep.korv", 3, true},  {"Deep.korv", 4, true},
        {"Beside.korv", 4, false}, {"Beside.korv", 5, true}, {"Deep.korv", 0, false}, {"Deep.korv", 7, false},
    };
    FakeFileDialogs dialogs;
    for (const Case& c : cases) {
        gFileSearch.searchedName = c.name;
        FSRef ref;
        EXPECT_EQ(xFile_Locate(&ref, &docs, c.mode, 2), c.found ? 1 : 0) << c.name << " mode " << c.mode;
        if (c.found) {
            EXPECT_TRUE(ref.path.ends_with(c.name));
        }
    }
    EXPECT_TRUE(dialogs.asked.empty());  // ask 2 never asks

    // Mode 6: the user's folder, named after the item in ref.
    gFileSearch.searchedName = "Beside.korv";
    dialogs.answer(dir.file("other"));
    FSRef ref{dir.file("docs")};
    EXPECT_EQ(xFile_Locate(&ref, &docs, 6, 2), 1);
    EXPECT_EQ(dialogs.asked.back().prompt, "Set directory to search docs");

    // Not found and asked: the open dialog names the file.
    dialogs.answer(dir.file("other/x/Beside.korv"));
    // Mode 1 does not find Beside.korv in docs, and an ask of 0 then opens the dialog. The chosen
    // path goes into ref and counts as found.
    EXPECT_EQ(xFile_Locate(&ref, &docs, 1, 0), 1);
    EXPECT_EQ(dialogs.asked.back().prompt, "Where is Beside.korv?");
    EXPECT_EQ(ref.path, dir.file("other/x/Beside.korv"));
    // It opened in the folder searched, not where the last dialog chose.
    EXPECT_TRUE(gIOdata.hasDefaultLocation);
    EXPECT_EQ(gIOdata.defaultLocation.path, docs.path);
    dialogs.answer(std::nullopt);
    EXPECT_EQ(App_resolveFile(&ref, &docs, 1, 0), 0);
    EXPECT_EQ(gIOdata.defaultLocation.path, docs.path);

    // The name alone is 300 bytes, so the prompt has to be cut to keep within 255.
    gFileSearch.searchedName = std::string(300, 'n');
    EXPECT_EQ(xFile_ask(&ref), 0);  // cancelled
    EXPECT_EQ(dialogs.asked.back().prompt.size(), 255u);
}

TEST_F(FileSearchTest, ACancelledFolderChoiceIsNotFound) {
    std::filesystem::create_directories(dir.file("a/Presets"));
    FakeFileDialogs dialogs;
    const std::string presets = "Presets", missing = "Missing";
    FSRef out;
    // The folder lies within depth 1, so the user is not asked although the last argument allows
    // it.
    EXPECT_EQ(xFolder_SearchByName(&root, &out, &presets, 1, true), 1);
    EXPECT_EQ(out.path, dir.file("a/Presets"));
    EXPECT_TRUE(dialogs.asked.empty());

    // The user chose a folder before; cancelling now finds nothing.
    dialogs.answer(dir.file("a"));
    EXPECT_EQ(xFolder_SearchByName(&root, &out, &missing, 1, true), 1);
    EXPECT_EQ(out.path, dir.file("a"));
    // A marker value shows that a cancel leaves out as it was. The one answer was used up by the
    // call before, so this dialog gets none.
    out.path = "unchanged";
    EXPECT_EQ(xFolder_SearchByName(&root, &out, &missing, 1, true), 0);
    EXPECT_EQ(out.path, "unchanged");
    EXPECT_EQ(xFolder_SearchByName(&root, &out, &missing, 1, false), 0);
}
