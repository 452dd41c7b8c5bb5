// The preferences file: its record field by field, what start-up makes of
// any file (missing, bad, short, out of range), and the recent files after
// the record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "editor/editor_prefs.h"
#include "platform/app_infos.h"
#include "platform/byte_stream.h"
#include "platform/mac_roman.h"
#include "platform/recent_files.h"
#include "platform/temp_folder.h"
#include "test_paths.h"
#include "ui/toolkit/screen_devices.h"

namespace {

// Exercises the preferences file from its encoded bytes to the settled values a program start
// receives. Most tests encode the defaults, alter single bytes at known offsets, write the result
// to a temporary folder and load it, which lets them present values the encoder would not be
// given. Loading also fills the shared list of recent files, so the fixture empties that list
// before and after each test.
struct PrefsFileTest : ::testing::Test {
    TempFolder folder;
    // Needs the folder above to exist already; members are initialised in the order they are
    // declared, so the two must not be swapped.
    std::string path = folder.file("Korvane.prefs");
    void SetUp() override { App_Initfrefinfos(); }
    void TearDown() override { App_Initfrefinfos(); }

    std::vector<uint8_t> stored(const EditorPrefs& p) const { return encode_prefs(p); }
    // Writes the high byte first, as the record stores it; the unsigned cast lets negative values
    // split by their bit pattern.
    void put16(std::vector<uint8_t>* b, size_t at, int16_t v) {
        (*b)[at] = uint8_t(uint16_t(v) >> 8);
        (*b)[at + 1] = uint8_t(v & 0xFF);
    }
    // Goes through the program's own writer, so the eight bytes have the order the loader expects,
    // and NaN and infinity can be stored as well.
    void put_double(std::vector<uint8_t>* b, size_t at, double v) {
        ByteWriter w;
        w.f64(v);
        std::memcpy(b->data() + at, w.data().data(), 8);
    }
    // The offset counts from the pointer given: callers pass the render settings, so it is 20 less
    // than the offset in the whole file.
    double get_double(const uint8_t* record, size_t at) {
        ByteReader in(record + at, 8);
        return in.f64();
    }
};

TEST_F(PrefsFileTest, TheRecordLiesFieldByFieldBigEndian) {
    EditorPrefs p = default_prefs();
    p.dialogLeft = 321;
    p.kept[0] = 0xAB;
    p.kept[kPrefsKeptBytes - 1] = 0xCD;
    p.seed = 4242;
    p.wheelOption = 3;
    const std::vector<uint8_t> b = encode_prefs(p);
    ASSERT_EQ(b.size(), kPrefsRecordBytes);
    // Version 1, then the size 02 5C, which is 604. The window follows as top 60, left 40, bottom
    // 660 (02 94) and right 1064 (04 28), and the last pair, 01 41, is the dialog's left place of
    // 321.
    const std::vector<uint8_t> head = {0, 0, 0, 1, 0, 0, 0x02, 0x5C, 0, 60, 0, 40, 0x02, 0x94, 0x04, 0x28, 0x01, 0x00, 0x01, 0x41};
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 20), head);
    uint8_t render[kRenderSettingsBytes] = {};
    Korvane_DefaultPrefs(render);
    EXPECT_EQ(0, std::memcmp(b.data() + 20, render, kRenderSettingsBytes));
    // The kept bytes fill 213 to 467, 255 in all; marking the first and the last pins down both
    // ends of the block.
    EXPECT_EQ(b[213], 0xAB);
    EXPECT_EQ(b[467], 0xCD);
    EXPECT_EQ(b[470] << 8 | b[471], 4242);
    EXPECT_EQ(b[472] << 8 | b[473], 4);
    EXPECT_EQ(b[474] << 8 | b[475], 3);
    EditorPrefs back;
    ASSERT_TRUE(decode_prefs(b, &back));
    // Encoding the decoded record again compares every stored field at once, and a field that
    // decoding dropped would show up as a changed byte.
    EXPECT_EQ(encode_prefs(back), b);
}

TEST_F(PrefsFileTest, NoFileGivesTheDefaultsAndAWholeFileAtTheEnd) {
    EditorPrefs p;
    EXPECT_EQ(load_preferences(path, &p), PrefsFile::kMissing);
    EditorPrefs want = default_prefs();
    // Loading settles the defaults as it would a file's values, so the expected record has to be
    // settled before the two are compared.
    settle_prefs(&want);
    EXPECT_EQ(encode_prefs(p), encode_prefs(want));
    ASSERT_TRUE(write_preferences(path, p));
    const std::vector<uint8_t> file = folder.read("Korvane.prefs");
    // The record takes 604 bytes and the part after it 8256, which is written in full even though
    // no recent file is held.
    ASSERT_EQ(file.size(), 8860u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 2, 0x5C}));
}

TEST_F(PrefsFileTest, BadFilesAreDeletedAndTheDefaultsStay) {
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each row breaks one thing only. Bytes 6 and 7 are the low half of the size, where 02 58 is
    // 600 instead of 604; byte 3 is the low byte of the version; and 603 bytes is one short of the
    // record.
    std::vector<uint8_t> size600 = stored(default_prefs());
    size600[6] = 0x02;
    size600[7] = 0x58;
    std::vector<uint8_t> version2 = stored(default_prefs());
    version2[3] = 2;
    std::vector<uint8_t> shortFile = stored(default_prefs());
    shortFile.resize(603);
    const Row rows[] = {{"size word 600", size600}, {"version 2", version2}, {"603 bytes", shortFile}, {"empty", {}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Written anew for every row, because loading a bad file deletes it.
        folder.write("Korvane.prefs", r.bytes);
        EditorPrefs p;
        EXPECT_EQ(load_preferences(path, &p), PrefsFile::kBad);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(p.previewReduction, 4);
        EXPECT_EQ(p.seed, 77);
        EXPECT_EQ(p.size, kPrefsRecordBytes);
    }
}

TEST_F(PrefsFileTest, StartUpSettlesWhatTheFileHeld) {
    std::vector<uint8_t> b = stored(default_prefs());
    // Gives the kept bytes a running pattern, wrapping to 0 at 256, so that a shifted or shortened
    // block would not match at the end.
    for (size_t k = 213; k <= 467; ++k) b[k] = uint8_t(k);
    b[208] = 0x12;  // an audio device
    put16(&b, 470, 1234);
    struct Row {
        int16_t stored, read;
    };
    // The reduction is held between 2 and 4: 1 and -5 rise to 2, 9 falls to 4, and 3 passes
    // unchanged.
    for (const Row r : {Row{1, 2}, Row{9, 4}, Row{3, 3}, Row{-5, 2}}) {
        put16(&b, 472, r.stored);
        folder.write("Korvane.prefs", b);
        EditorPrefs p;
        ASSERT_EQ(load_preferences(path, &p), PrefsFile::kRead);
        EXPECT_EQ(p.previewReduction, r.read) << r.stored;
        // The device planted at byte 208 must not survive loading, whereas the kept bytes checked
        // below must.
        EXPECT_EQ(p.audioDevice, 0u);
        EXPECT_EQ(0, std::memcmp(p.renderSettings + kRenderCodecType, "\0\0\0\0", 4));  // byte 56
        EXPECT_EQ(p.seed, 1234);  // the program stores its new seed after this
        const std::vector<uint8_t> out = encode_prefs(p);
        // The end position is exclusive, so 468 takes in the last kept byte, 467.
        EXPECT_TRUE(std::equal(out.begin() + 213, out.begin() + 468, b.begin() + 213));
    }
}

TEST_F(PrefsFileTest, OutOfRangeFieldsTakeTheirDefaults) {
    std::vector<uint8_t> b = stored(default_prefs());
    // A top of 300 with a bottom of 100 leaves no height. Top and bottom both return to their
    // defaults, 60 and 660, rather than being swapped.
    put16(&b, 8, 300);  // top below bottom: no window
    put16(&b, 12, 100);
    // In these offsets the first 20 is where the render settings begin in the file; the rest is
    // the place inside them.
    put_double(&b, 20 + 20, std::numeric_limits<double>::quiet_NaN());  // frame rate
    put_double(&b, 20 + 136, std::numeric_limits<double>::infinity());  // first sound value
    put_double(&b, 20 + 144, std::numeric_limits<double>::quiet_NaN());  // analysis gain
    put16(&b, 20 + 64 + 88, 500);  // pitch
    folder.write("Korvane.prefs", b);
    EditorPrefs p;
    ASSERT_EQ(load_preferences(path, &p), PrefsFile::kRead);
    EXPECT_EQ(p.mainWindow.top, 60);
    EXPECT_EQ(p.mainWindow.bottom, 660);
    uint8_t defaults[kRenderSettingsBytes] = {};
    Korvane_DefaultPrefs(defaults);
    EXPECT_EQ(get_double(p.renderSettings, 20), get_double(defaults, 20));
    EXPECT_EQ(get_double(p.renderSettings, 136), 0.25);
    EXPECT_EQ(get_double(p.renderSettings, 144), 0.009765625);
    EXPECT_EQ(int16_t(p.renderSettings[64 + 88] << 8 | p.renderSettings[64 + 89]), 48);

    // The other bad values are still in the bytes; this round replaces NaN with a finite negative
    // rate, which a test for NaN and infinity alone would let through.
    put_double(&b, 20 + 20, -25.0);  // a frame rate of no use
    folder.write("Korvane.prefs", b);
    ASSERT_EQ(load_preferences(path, &p), PrefsFile::kRead);
    EXPECT_EQ(get_double(p.renderSettings, 20), get_double(defaults, 20));
}

// The crafted files ask for a window of 8000 × 8000 and of the 16-bit
// extremes: the window read fits the screen's work area, so the one written
// back at quit does too.
TEST_F(PrefsFileTest, AStoredWindowLargerThanTheScreenFitsItsWorkArea) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::string hostile = std::string(KORVANE_TEST_FIXTURES) + "/hostile/";
    auto file = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    const Case cases[] = {{"8000 x 8000", file(hostile + "prefs-window-8000.prefs")},
                          {"16-bit extremes", file(hostile + "prefs-window-huge.prefs")}};
    const auto screens = gScreenDevicesHook;
    // Stands in for the real display with a single screen 1024 wide and 768 high, so the limits
    // checked below do not depend on the machine. The hook is global and is put back at the end.
    gScreenDevicesHook = [](ScreenDevices* out) {
        out->monitors = {ScreenDevice{Rect{0, 0, 768, 1024}, 30}};
        out->main = 0;
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window occupies bytes 8 to 15, so a fixture file that could not be read, and came
        // back empty, stops the test here.
        ASSERT_GT(c.bytes.size(), 16u);
        folder.write("Korvane.prefs", c.bytes);
        EditorPrefs p;
        ASSERT_EQ(load_preferences(path, &p), PrefsFile::kRead);
        const Rect& w = p.mainWindow;
        EXPECT_GE(w.top, 30);
        EXPECT_GE(w.left, 0);
        EXPECT_LE(w.bottom, 768);
        EXPECT_LE(w.right, 1024);
        // Fitting must not shrink the window to nothing, which the four limits above would accept.
        EXPECT_GT(w.bottom - w.top, 0);
        EXPECT_GT(w.right - w.left, 0);
        ASSERT_TRUE(write_preferences(path, p));
        EditorPrefs again;
        // Loading what was just written must give the same window: a window that fits already is
        // not moved or shrunk a second time.
        ASSERT_EQ(load_preferences(path, &again), PrefsFile::kRead);
        EXPECT_EQ(std::vector<int>({again.mainWindow.top, again.mainWindow.left, again.mainWindow.bottom,
                                    again.mainWindow.right}),
                  std::vector<int>({w.top, w.left, w.bottom, w.right}));
    }
    gScreenDevicesHook = screens;
}

TEST_F(PrefsFileTest, RecentFilesFollowTheRecordAndComeBack) {
    folder.write("a.korv", {0, 23});
    frefinfos f{};
    HFS_2_PSTRING("a.korv", f.name);
    f.parent = FSRef{folder.path().string()};
    gAppInfos.recent[0] = f;
    gAppInfos.recentCount = 1;
    EditorPrefs p = default_prefs();
    p.seed = 99;
    ASSERT_TRUE(write_preferences(path, p));
    // Empties the list between writing and loading, so the entry found afterwards can only have
    // come from the file.
    App_Initfrefinfos();
    EditorPrefs back;
    ASSERT_EQ(load_preferences(path, &back), PrefsFile::kRead);
    EXPECT_EQ(back.seed, 99);
    ASSERT_EQ(gAppInfos.recentCount, 1);
    std::string name;
    PSTRING_2_HFS(gAppInfos.recent[0].name, &name);
    EXPECT_EQ(name, "a.korv");
}

TEST_F(PrefsFileTest, AFailedWriteIsReportedAndChangesNothing) {
    // The configuration folder's place is taken by a file: nothing can be written.
    folder.write("config", {7});
    // The failure is reported on standard error, which is captured both to check the message and
    // to keep it out of the test output.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(write_preferences(folder.file("config/Korvane.prefs"), default_prefs()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("preferences were not saved"), std::string::npos);
    // The file standing in the folder's place must be neither replaced nor emptied by the attempt.
    EXPECT_EQ(folder.read("config"), std::vector<uint8_t>{7});
}

TEST(PresetFavourites, TheFoldersThatExistInOrder) {
    TempFolder data;
    EXPECT_TRUE(preset_favourite_folders(data.path().string()).empty());
    // Terrains is created before Skies Textures, yet the result lists it after, so the order is
    // the function's own and not that of creation. The parent folder comes into being with its
    // subfolders and is listed ahead of them.
    for (const char* f : {"Structures Presets", "Korvane Sorvel/Terrains", "Korvane Sorvel/Skies Textures"})
        std::filesystem::create_directories(data.path() / f);
    data.write("Korvane Presets", {1});  // a file, not a folder
    const std::string d = data.path().string();
    EXPECT_EQ(preset_favourite_folders(d),
              (std::vector<std::string>{d + "/Structures Presets", d + "/Korvane Sorvel", d + "/Korvane Sorvel/Skies Textures",
                                        d + "/Korvane Sorvel/Terrains"}));
    std::filesystem::create_directories(data.path() / "Terrains");  // only inside Korvane Sorvel
    // Renaming the parent takes its subfolders out of reach too, and the Terrains folder just made
    // at the top level does not replace them, so one entry remains.
    std::filesystem::rename(data.path() / "Korvane Sorvel", data.path() / "Other");
    EXPECT_EQ(preset_favourite_folders(d), std::vector<std::string>{d + "/Structures Presets"});
}

}  // namespace
