/*
 * Checks how the browser's preferences are read, repaired and written. The tests build a record
 * from default_prefs, change some fields, write its encoded bytes to a temporary folder and load
 * them again. load_prefs tells whether the file was missing, read or deleted, and fills the record
 * in each of these cases. Fields it cannot use are replaced or, for the window, fitted to the work
 * area, so the tests compare the loaded values rather than just the answer.
 */
#include "browser/browser_prefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/temp_folder.h"
#include "test_paths.h"

namespace fs = std::filesystem;
using namespace browser;

namespace {

// Rect lists top, left, bottom, right: this area is 1920 wide and 1056 high, and starts 24 below
// the screen's top.
constexpr Rect kWorkArea{24, 0, 1080, 1920};

// Turns a Rect into a vector, which gtest can compare and print side by side.
std::vector<int> sides(const Rect& r) { return {r.top, r.left, r.bottom, r.right}; }

struct BrowserPrefsFile : ::testing::Test {
    // Stays the first member: the two paths below are initialised from it, in order of
    // declaration.
    TempFolder folder;
    std::string file = folder.file("Korvane Browser.prefs");
    std::string root = folder.path().string();
};

TEST_F(BrowserPrefsFile, WithoutAFileTheDefaultsBrowseTheDefaultRoot) {
    BrowserPrefs p;
    EXPECT_EQ(load_prefs(file, root, kWorkArea, &p), PrefsFile::kMissing);
    EXPECT_EQ(sides(p.window), sides(Rect{40, 40, 520, 680}));
    // The kept rectangle is the window's size moved to the origin: 520 − 40 = 480 high and 680 −
    // 40 = 640 wide.
    EXPECT_EQ(sides(p.kept), sides(Rect{0, 0, 480, 640}));
    EXPECT_EQ(p.rootPath, root);
    EXPECT_EQ(p.version, kPrefsVersion);
    // The encoded length is fixed except for the root path, which adds its own bytes without
    // padding.
    EXPECT_EQ(encode_prefs(p).size(), kPrefsBytes + 6 + root.size());
    EXPECT_TRUE(prefs_path().ends_with("/korvane/Korvane Browser.prefs"));
}

TEST_F(BrowserPrefsFile, AShortVersionOneFileReplacesOnlyItsOwnBytes) {
    BrowserPrefs other = default_prefs(root);
    other.window = Rect{100, 120, 400, 500};
    std::memset(other.renderSettings, 0x5A, sizeof other.renderSettings);
    const std::vector<uint8_t> bytes = encode_prefs(other);
    // Cuts the record after 100 bytes, so the window is in the file and the remainder is not.
    folder.write("Korvane Browser.prefs", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
    BrowserPrefs p;
    ASSERT_EQ(load_prefs(file, root, kWorkArea, &p), PrefsFile::kRead);
    EXPECT_EQ(sides(p.window), sides(other.window));
    const BrowserPrefs defaults = default_prefs(root);
    const std::vector<uint8_t> got = encode_prefs(p), expected = encode_prefs(defaults);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 100, bytes.begin()));
    // From byte 100 on the result must match the defaults, not the 0x5A filling of the record that
    // was cut.
    EXPECT_TRUE(std::equal(got.begin() + 100, got.end(), expected.begin() + 100));
}

TEST_F(BrowserPrefsFile, AnotherVersionIsDeletedAndTheNextWriteIsVersionOne) {
    BrowserPrefs other = default_prefs(root);
    other.version = 2;
    other.window = Rect{100, 120, 400, 500};
    folder.write("Korvane Browser.prefs", encode_prefs(other));
    BrowserPrefs p;
    EXPECT_EQ(load_prefs(file, root, kWorkArea, &p), PrefsFile::kDeleted);
    EXPECT_FALSE(fs::exists(file));
    // The foreign version number stays in the loaded record although the window is back to its
    // default. The write below must therefore put its own version in the file rather than copy
    // this field.
    EXPECT_EQ(p.version, 2u);
    EXPECT_EQ(sides(p.window), sides(Rect{40, 40, 520, 680}));
    // Closed in a sub-folder: that folder is the next start's root.
    fs::create_directory(folder.file("sub"));
    set_root(&p, folder.file("sub"));
    ASSERT_TRUE(write_prefs(file, p));
    const std::vector<uint8_t> written = folder.read("Korvane Browser.prefs");
    ASSERT_EQ(written.size(), kPrefsBytes + 6 + folder.file("sub").size());
    // The last byte of the version, stored high byte first: 1, while p.version is still 2.
    EXPECT_EQ(written[3], 1);
    BrowserPrefs again;
    ASSERT_EQ(load_prefs(file, root, kWorkArea, &again), PrefsFile::kRead);
    EXPECT_EQ(again.rootPath, folder.file("sub"));
    // rootName is a Pascal string of the path's last part: length 3, then "sub".
    EXPECT_EQ(again.rootName[0], 3);
    EXPECT_EQ(std::memcmp(again.rootName + 1, "sub", 3), 0);
}

TEST_F(BrowserPrefsFile, FieldsThatCannotBeUsedTakeTheirDefaults) {
    struct Case {
        const char* what;
        // Makes one field unusable; the lambdas capture nothing, so they fit a plain function
        // pointer and get the folder passed in.
        void (*spoil)(BrowserPrefs*, const std::string& folder);
        Rect window;
        bool defaultRoot;
    };
    // A window of usable shape keeps its size where it fits and is moved inside: {3000, 5000,
    // 3300, 5400} is 300 high and 400 wide, so it ends at 1080 and 1920 and starts at 780 and
    // 1520. A side that is too long is cut to the work area: "wider only" is 2300 wide, becomes 0
    // to 1920 and keeps its top and bottom. Flat or inverted windows take the default instead. The
    // 16-bit extremes span 65535, more than a short can hold.
    const Case cases[] = {
        {"kept", [](BrowserPrefs* p, const std::string& f) { set_root(p, f + "/kept"); }, {100, 120, 400, 500}, false},
        {"name over 63", [](BrowserPrefs* p, const std::string& f) { set_root(p, f + "/kept"); p->rootName[0] = 64; },
         {100, 120, 400, 500}, true},
        {"gone", [](BrowserPrefs* p, const std::string& f) { set_root(p, f + "/gone"); }, {100, 120, 400, 500}, true},
        {"a file", [](BrowserPrefs* p, const std::string& f) { set_root(p, f + "/Korvane Browser.prefs"); },
         {100, 120, 400, 500}, true},
        {"relative", [](BrowserPrefs* p, const std::string&) { set_root(p, "kept"); }, {100, 120, 400, 500}, true},
        {"no path", [](BrowserPrefs* p, const std::string&) { p->rootPath.clear(); }, {100, 120, 400, 500}, true},
        {"flat", [](BrowserPrefs* p, const std::string&) { p->window = Rect{100, 120, 100, 500}; }, {40, 40, 520, 680}, false},
        {"upside down", [](BrowserPrefs* p, const std::string&) { p->window = Rect{400, 500, 100, 120}; }, {40, 40, 520, 680}, false},
        {"far right and below", [](BrowserPrefs* p, const std::string&) { p->window = Rect{3000, 5000, 3300, 5400}; },
         {780, 1520, 1080, 1920}, false},
        {"above and left", [](BrowserPrefs* p, const std::string&) { p->window = Rect{-900, -700, -600, -300}; },
         {24, 0, 324, 400}, false},
        {"under the top bar", [](BrowserPrefs* p, const std::string&) { p->window = Rect{0, 10, 300, 410}; },
         {24, 10, 324, 410}, false},
        {"larger than the screen", [](BrowserPrefs* p, const std::string&) { p->window = Rect{-10, -10, 2000, 3000}; },
         {24, 0, 1080, 1920}, false},
        {"8000 x 8000", [](BrowserPrefs* p, const std::string&) { p->window = Rect{100, 100, 8100, 8100}; },
         {24, 0, 1080, 1920}, false},
        {"the 16-bit extremes", [](BrowserPrefs* p, const std::string&) { p->window = Rect{-32768, -32768, 32767, 32767}; },
         {24, 0, 1080, 1920}, false},
        {"wider only", [](BrowserPrefs* p, const std::string&) { p->window = Rect{100, 300, 400, 2600}; },
         {100, 0, 400, 1920}, false},
    };
    // Only "kept" is created, so "gone" names a folder that does not exist.
    fs::create_directory(folder.file("kept"));
    for (const Case& c : cases) {
        BrowserPrefs written = default_prefs(root);
        written.window = Rect{100, 120, 400, 500};
        set_root(&written, folder.file("kept"));
        // Runs after the usable window and root are set, so what differs from them comes from this
        // case alone.
        c.spoil(&written, root);
        // Also gives the "a file" case its target: that root path names this very file, which
        // exists but is no folder.
        folder.write("Korvane Browser.prefs", encode_prefs(written));
        BrowserPrefs p;
        ASSERT_EQ(load_prefs(file, root, kWorkArea, &p), PrefsFile::kRead) << c.what;
        EXPECT_EQ(sides(p.window), sides(c.window)) << c.what;
        EXPECT_EQ(p.rootPath, c.defaultRoot ? root : folder.file("kept")) << c.what;
        // The length byte stays below the field's size, so the last character it counts is still
        // inside the array.
        EXPECT_LT(p.rootName[0], kRootNameBytes) << c.what;
    }
}

TEST_F(BrowserPrefsFile, TheCraftedWindowOf8000By8000OpensWithinTheWorkArea) {
    // copy_file refuses to overwrite, so no preferences file may be in the folder yet.
    fs::copy_file(std::string(KORVANE_TEST_FIXTURES) + "/hostile/browser-prefs-window-8000.prefs", file);
    BrowserPrefs p;
    ASSERT_EQ(load_prefs(file, root, kWorkArea, &p), PrefsFile::kRead);
    EXPECT_EQ(sides(p.window), sides(Rect{24, 0, 1080, 1920}));
}

TEST_F(BrowserPrefsFile, TheFileIsWrittenWholeOrNotAtAll) {
    // A longer file before: nothing of it is left after the record.
    folder.write("Korvane Browser.prefs", std::vector<uint8_t>(2000, 0xEE));
    const BrowserPrefs p = default_prefs(root);
    ASSERT_TRUE(write_prefs(file, p));
    EXPECT_EQ(folder.read("Korvane Browser.prefs"), encode_prefs(p));
    // The configuration folder's place is taken by a file: nothing is written, and it is said.
    folder.write("config", {7});
    // Capturing starts before the write, so that its message is caught; GetCapturedStderr ends it.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(write_prefs(folder.file("config/Korvane Browser.prefs"), p));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("preferences were not saved"), std::string::npos);
    // The file in the way still holds its one byte: the failed write did not replace it with a
    // folder.
    EXPECT_EQ(folder.read("config"), std::vector<uint8_t>{7});
}

}  // namespace
