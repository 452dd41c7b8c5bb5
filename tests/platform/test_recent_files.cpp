/*
 * Exercises the list of recently opened files from its stored bytes to its menu. Records go into
 * the global gAppInfos.recent, newest first, and the tests read the list, the menu marks and the
 * desktop notifications back from there and from two fakes. Block tests encode and decode the
 * table without the global list, while the fixture tests start from freshly reset globals, because
 * the list, modifier keys and command callback are shared state. Opening an entry sends a command
 * through gAppInfos.commandProc, which the tests replace to see what would be opened.
 */
#include "platform/recent_files.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/byte_stream.h"
#include "platform/error_report.h"
#include "platform/fake_file_dialogs.h"
#include "platform/file_access.h"
#include "platform/file_search.h"
#include "platform/mac_roman.h"
#include "platform/recent_files_block.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "platform/file_name_table.h"

namespace {

// The remaining fields start at zero, so a test sets just what it needs. The name is copied after
// its length byte and must not exceed 255 bytes.
frefinfos record(const std::string& folder, const std::string& name, OSType type = fourcc("zrKv"), int16_t state = 3) {
    frefinfos f{};
    f.type = type;
    f.state = state;
    f.name[0] = static_cast<unsigned char>(name.size());
    std::memcpy(f.name + 1, name.data(), name.size());
    f.parent = FSRef{folder};
    return f;
}

// The record goes in at the front of the list, so a test that wants a given order has to add its
// entries backwards. A null menu leaves out the menu side.
void remember(RecentMenu* menu, const frefinfos& f) { App_setupfrefinfos(menu, &f); }

std::string name_of(const frefinfos& f) { return std::string(reinterpret_cast<const char*>(f.name + 1), f.name[0]); }

std::vector<std::string> list_names() {
    std::vector<std::string> out;
    for (int k = 0; k < gAppInfos.recentCount; ++k) out.push_back(name_of(gAppInfos.recent[k]));
    return out;
}

// Counts calls and keeps the commands marked since the last rebuild, since a rebuilt menu starts
// without marks.
class FakeMenu : public RecentMenu {
public:
    int rebuilds = 0, redraws = 0;
    std::vector<int32_t> marked;
    void rebuild() override {
        ++rebuilds;
        marked.clear();
    }
    void setMark(int32_t command, bool on) override {
        if (on) marked.push_back(command);
    }
    void redrawMenuBar() override { ++redraws; }
};

// Installs itself for its own lifetime and puts the former sink back on destruction, so no later
// test reports to a dead object.
class FakeSink : public RecentSink {
public:
    FakeSink() { before_ = SetRecentSink(this); }
    ~FakeSink() override { SetRecentSink(before_); }
    std::vector<std::string> added, removed, types;
    void add(const std::string& path, const std::string& mime) override {
        added.push_back(path);
        types.push_back(mime);
    }
    void remove(const std::string& path) override { removed.push_back(path); }

private:
    RecentSink* before_;
};

class RecentFiles : public testing::Test {
protected:
    // The list must be emptied after the globals are set up, and the file search is reset as well
    // because opening an entry changes its wanted types.
    void SetUp() override {
        initAppGlobals(nullptr, 0, fourcc("Reru"));
        App_Initfrefinfos();
        gFileSearch = FileSearch{};
    }
    // Clears the callback and modifier keys that a test may have left set, so they cannot reach
    // the next one.
    void TearDown() override { initAppGlobals(nullptr, 0, fourcc("Reru")); }
    TempFolder dir;
};

// Writes the stored layout by hand instead of through encode_recent_block, so that paths and names
// the encoder might refuse can still be fed to the decoder. The folder paths follow the fixed
// table, each behind a 16-bit length.
std::vector<uint8_t> block_with_trailer(const std::vector<std::pair<std::string, std::string>>& entries) {
    ByteWriter w;
    for (size_t k = 0; k < kRecentRecords; ++k) {
        if (k >= entries.size()) {
            w.zeros(kRecentRecordBytes);
            continue;
        }
        const std::string& name = entries[k].first;
        w.u32(fourcc("zrKv"));
        w.i16(3);
        w.u8(0);
        w.u8(0);
        w.u8(uint8_t(name.size()));
        w.bytes(name.data(), name.size());
        // The name is padded to 255 bytes and 80 further bytes follow. With the 9 bytes before the
        // name that makes 344 for a record.
        w.zeros(255 - name.size() + 80);
    }
    for (const auto& e : entries) {
        w.u16(uint16_t(e.second.size()));
        w.bytes(e.second.data(), e.second.size());
    }
    return w.take();
}

}  // namespace

TEST(RecentBlock, FieldsAtTheirOffsetsAndPathsAfterTheTable) {
    // An empty list still writes its full table, 24 records of 344 bytes, and no paths after it.
    EXPECT_EQ(encode_recent_block(nullptr, 0), std::vector<uint8_t>(8256, 0));

    frefinfos list[2] = {record("/home/u/art", "Sky.korv", fourcc("zrKv"), 3), record("/tmp", "t.cp23", fourcc("st23"), 2)};
    list[0].flag = 1;
    list[1].folderFlag = 1;
    std::memset(list[0].name + 1 + list[0].name[0], 'Z', 10);  // stale bytes after the name are not written
    const std::vector<uint8_t> bytes = encode_recent_block(list, 2);
    // The two folder paths take 11 and 4 bytes, with two length bytes in front of each.
    ASSERT_EQ(bytes.size(), 8256u + 2 + 11 + 2 + 4);
    // The type comes first, then the state with its high byte first, the two flags at 6 and 7, and
    // the name's length at 8. The closing zero is the byte after the name, where a stale Z would
    // appear.
    const uint8_t head[] = {'z', 'r', 'K', 'v', 0, 3, 1, 0, 8, 'S', 'k', 'y', '.', 'k', 'o', 'r', 'v', 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 18), std::vector<uint8_t>(head, head + 18));
    EXPECT_EQ(bytes[344 + 7], 1);
    // The low byte of the second record's state, at offset 5 within the record.
    EXPECT_EQ(bytes[344 + 4 + 1], 2);
    for (size_t k = 264; k < 344; ++k) EXPECT_EQ(bytes[k], 0) << k;  // no folder reference bytes
    for (size_t k = 2 * 344; k < 8256; ++k) ASSERT_EQ(bytes[k], 0) << k;
    // The explicit length of 19 is needed because the literal begins with a NUL, which would
    // otherwise end the string at once.
    EXPECT_EQ(std::string(bytes.begin() + 8256, bytes.end()), std::string("\0\x0b/home/u/art\0\x04/tmp", 19));

    const RecentBlock back = decode_recent_block(bytes);
    EXPECT_TRUE(back.exact);
    ASSERT_EQ(back.count, 2);
    EXPECT_EQ(name_of(back.records[1]), "t.cp23");
    EXPECT_EQ(back.records[1].parent.path, "/tmp");
    EXPECT_EQ(back.records[0].flag, 1);
    // Encoding the decoded records again must give the same bytes, which catches a field lost in
    // either direction.
    EXPECT_EQ(encode_recent_block(back.records, back.count), bytes);

    // A folder too long to read back is written empty and dropped on reading.
    frefinfos tooLong = record("/" + std::string(4096, 'p'), "a.korv");
    const std::vector<uint8_t> cut = encode_recent_block(&tooLong, 1);
    EXPECT_EQ(cut.size(), 8256u + 2);
    EXPECT_EQ(decode_recent_block(cut).count, 0);
}

// Damaged input is judged entry by entry: a bad one is dropped, and sound entries beside it
// survive.
TEST(RecentBlock, UntrustedBlocksKeepOnlyWhatIsSound) {
    const std::string longPath = "/" + std::string(4096, 'p');
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> kept;  // names, in place order
    };
    std::vector<uint8_t> cutTrailer = block_with_trailer({{"a.korv", "/a"}, {"b.korv", "/bbbb"}});
    // Two bytes fewer leave the second path with three of its promised five, so b.korv is lost
    // while a.korv, read before it, stays.
    cutTrailer.resize(cutTrailer.size() - 2);
    std::vector<uint8_t> cutTable = block_with_trailer({{"a.korv", "/a"}});
    // 300 bytes do not fill even the first record of 344.
    cutTable.resize(300);
    // A bad entry ahead of a good one leaves an empty place, hence the "" before b.korv, while bad
    // entries at the end lower the count. The overlong case spells a slash as two bytes. A slash
    // in a name is turned into a colon, which keeps the entry but still makes the block inexact.
    const Case cases[] = {
        {"sound", block_with_trailer({{"a.korv", "/a"}, {"b.korv", "/b"}}), {"a.korv", "b.korv"}},
        {"trailer cut off", cutTrailer, {"a.korv"}},
        {"table cut off", cutTable, {}},
        {"relative folder", block_with_trailer({{"a.korv", "a"}, {"b.korv", "/b"}}), {"", "b.korv"}},
        {"dot-dot in the folder", block_with_trailer({{"a.korv", "/x/../etc"}}), {}},
        {"dot in the folder", block_with_trailer({{"a.korv", "/x/./y"}}), {}},
        {"NUL in the folder", block_with_trailer({{"a.korv", std::string("/x\0y", 4)}}), {}},
        {"broken UTF-8", block_with_trailer({{"a.korv", "/x\xC3"}}), {}},
        {"overlong UTF-8", block_with_trailer({{"a.korv", "/\xC0\xAF"}}), {}},
        {"folder too long", block_with_trailer({{"a.korv", longPath}}), {}},
        {"name dot-dot", block_with_trailer({{"..", "/a"}}), {}},
        {"slash in the name", block_with_trailer({{"a/b.korv", "/a"}}), {"a:b.korv"}},
    };
    for (const Case& c : cases) {
        const RecentBlock b = decode_recent_block(c.bytes);
        std::vector<std::string> kept;
        for (int k = 0; k < b.count; ++k) kept.push_back(name_of(b.records[k]));
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_EQ(b.exact, std::string(c.what) == "sound") << c.what;
        // Places past the count must be blank, so nothing of a rejected record remains there.
        for (int k = b.count; k < int(kRecentRecords); ++k) EXPECT_EQ(b.records[k].name[0], 0) << c.what;
    }
}

// one.korv is recorded but never created on disk, so reading the list back must drop it and close
// the gap.
TEST_F(RecentFiles, ReadKeepsTheFilesThatExistInOrder) {
    dir.write("zero.korv", {1});
    dir.write("two.png", {1});
    const std::string folder = dir.path().string();
    frefinfos list[3] = {record(folder, "zero.korv", 0, 0), record(folder, "one.korv"), record(folder, "two.png", 0, 2)};
    const FSRef prefs{dir.file("prefs")};
    {
        const FSRef where{folder};
        const int fork = xFile_Create(&where, "prefs", 0, 0, nullptr);
        ASSERT_GT(fork, 0);
        // These bytes in front of the block make it start at 604, so a write that ignored its
        // position would be noticed.
        const std::vector<uint8_t> head(604, 7);
        PBfFile_Write(fork, 604, head.data(), 0);
        std::copy(std::begin(list), std::end(list), gAppInfos.recent);
        gAppInfos.recentCount = 3;
        // The result is the end position in the file: the start, the fixed table, and for each of
        // the three entries a two-byte length and the folder path.
        EXPECT_EQ(App_frefinfosWrite(fork, 604), int32_t(604 + 8256 + 3 * (2 + folder.size())));
        ASSERT_EQ(PBfFile_Close(fork), 0);
    }
    // Empties the list in memory, so that what is found afterwards can only have come from the
    // file.
    App_Initfrefinfos();
    const int fork = PBfFile_Open(&prefs, fsRdPerm);
    App_frefinfosRead(fork, 604);
    PBfFile_Close(fork);
    EXPECT_EQ(list_names(), (std::vector<std::string>{"zero.korv", "two.png"}));
    // This entry was written with state 0 and is raised to 3 on reading.
    EXPECT_EQ(gAppInfos.recent[0].state, 3);
    EXPECT_EQ(gAppInfos.recent[0].type, fourcc("zrKv"));  // taken anew from the file
    EXPECT_EQ(gAppInfos.recent[1].type, fourcc("PNGf"));
    EXPECT_EQ(gAppInfos.recent[1].parent.path, folder);
}

TEST_F(RecentFiles, RecordingMatchesFolderAndName) {
    FakeMenu menu;
    FakeSink sink;
    remember(&menu, record("/a", "x.korv"));
    remember(&menu, record("/a", "y.korv"));
    // The same name in another folder is another file: a new entry.
    remember(&menu, record("/b", "x.korv"));
    EXPECT_EQ(list_names(), (std::vector<std::string>{"x.korv", "y.korv", "x.korv"}));
    EXPECT_EQ(gAppInfos.recent[0].parent.path, "/b");
    // A single mark remains after three recordings, on the newest entry's command.
    EXPECT_EQ(menu.marked, (std::vector<int32_t>{888000}));
    EXPECT_EQ(menu.redraws, 3);
    // The same folder and name: moved first, the most recent, the others
    // in their order after it.
    frefinfos again = record("/a", "x.korv", fourcc("zrKv"), 4);
    App_setupfrefinfos(&menu, &again);
    EXPECT_EQ(gAppInfos.recentCount, 3);
    EXPECT_EQ(gAppInfos.recent[0].parent.path, "/a");
    // The entry takes the state of the new record, not the one it had in the list.
    EXPECT_EQ(gAppInfos.recent[0].state, 4);
    EXPECT_EQ(gAppInfos.recent[1].parent.path, "/b");
    EXPECT_EQ(list_names(), (std::vector<std::string>{"x.korv", "x.korv", "y.korv"}));
    EXPECT_EQ(menu.marked, (std::vector<int32_t>{888000}));
    EXPECT_EQ(sink.added.back(), "/a/x.korv");
    EXPECT_EQ(sink.types.back(), "application/x-korvane-document");

    // A new entry is raised to state 3; a full list drops entry 23.
    App_Initfrefinfos();
    // The names go in from n0 to n23, so n23 ends up first and n0 last, in line to be dropped by
    // the next new file.
    for (int k = 0; k < 24; ++k) remember(nullptr, record("/f", "n" + std::to_string(k), 0, 1));
    EXPECT_EQ(gAppInfos.recent[0].state, 3);
    remember(nullptr, record("/f", "new"));
    EXPECT_EQ(gAppInfos.recentCount, 24);
    EXPECT_EQ(name_of(gAppInfos.recent[0]), "new");
    EXPECT_EQ(name_of(gAppInfos.recent[23]), "n1");  // n0 fell off
    // The last of a full list opened again: first, and nothing falls off.
    remember(nullptr, record("/f", "n1"));
    EXPECT_EQ(gAppInfos.recentCount, 24);
    EXPECT_EQ(name_of(gAppInfos.recent[0]), "n1");
    EXPECT_EQ(name_of(gAppInfos.recent[1]), "new");
    // n1 left the last place when it moved to the front, so n2 slid down into it.
    EXPECT_EQ(name_of(gAppInfos.recent[23]), "n2");
}

TEST_F(RecentFiles, OpeningSendsTheEntryAndOptionRemoves) {
    // The callback lambda captures nothing and needs static storage to write to, which is why the
    // vector is cleared before use.
    static std::vector<std::pair<int32_t, void*>> sent;
    sent.clear();
    gAppInfos.commandProc = [](int32_t command, void* data) -> int32_t {
        sent.push_back({command, data});
        return 0;
    };
    FakeMenu menu;
    FakeSink sink;
    // Added backwards, so that e0 stands at index 0 and a name's number matches its place.
    for (const char* n : {"e5", "e4", "e3", "e2", "e1", "e0"}) remember(nullptr, record("/d", n));
    gAppInfos.recent[1].state = 1;

    App_Openfrefinfos(1, &menu);  // state below 2: nothing
    App_Openfrefinfos(40, &menu);  // outside the list: nothing
    EXPECT_TRUE(sent.empty());
    gAppInfos.recent[2].type = fourcc("PNGf");
    App_Openfrefinfos(2, &menu);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, int32_t(fourcc("ofsr")));
    // The command receives the address of the list entry itself, so the entry has to stay in place
    // while the command runs.
    EXPECT_EQ(sent[0].second, &gAppInfos.recent[2]);
    // Opening also makes the entry's type the first one that the file search wants.
    EXPECT_EQ(gFileSearch.wantedTypes.at(0), fourcc("PNGf"));

    struct Case {
        const char* what;
        bool shift;
        std::vector<std::string> left;
    };
    // With Option the chosen entry alone goes. With Shift as well, everything from the chosen
    // entry to the end goes, so choosing 3 leaves three entries.
    for (const Case& c : {Case{"Option removes entry 3", false, {"e0", "e1", "e2", "e4", "e5"}},
                          Case{"Option-Shift keeps entries 0 to 2", true, {"e0", "e1", "e2"}}}) {
        App_Initfrefinfos();
        for (const char* n : {"e5", "e4", "e3", "e2", "e1", "e0"}) remember(nullptr, record("/d", n));
        sink.removed.clear();
        gAppInfos.optionKey = 1;
        gAppInfos.shiftKey = c.shift ? 1 : 0;
        App_Openfrefinfos(3, &menu);
        EXPECT_EQ(list_names(), c.left) << c.what;
        EXPECT_TRUE(menu.marked.empty()) << c.what;
        EXPECT_EQ(sink.removed.front(), "/d/e3") << c.what;
    }
    // The count is still the one from the plain opening above: removing an entry sends no command.
    EXPECT_EQ(sent.size(), 1u);
}

// A menu item carries its file's path: whatever the list holds when it is
// chosen, it opens that file or says it is gone, never another entry.
TEST_F(RecentFiles, AnItemOpensTheFileItNamesWhateverTheListHoldsNow) {
    static std::vector<std::string> sent;  // the names of the files sent to open
    gAppInfos.commandProc = [](int32_t command, void* data) -> int32_t {
        if (command == int32_t(fourcc("ofsr"))) sent.push_back(name_of(*static_cast<frefinfos*>(data)));
        return 0;
    };
    const std::string folder = dir.path().string();
    // gone.korv is left out on purpose, so it can be listed without existing, while off.korv
    // exists without being listed.
    for (const char* n : {"a.korv", "b.korv", "c.korv", "off.korv"}) dir.write(n, {1});
    struct Case {
        const char* what;
        const char* name;
        bool option;
        std::vector<std::string> opened;
        bool alert;
        std::vector<std::string> left;
    };
    // Opening leaves the order alone, since the replaced callback records nothing in the list. A
    // missing file keeps its entry after the alert and goes only when Option is held.
    const Case cases[] = {
        {"an entry moved down since", "b.korv", false, {"b.korv"}, false, {"c.korv", "gone.korv", "b.korv", "a.korv"}},
        {"a file gone since", "gone.korv", false, {}, true, {"c.korv", "gone.korv", "b.korv", "a.korv"}},
        {"a file no longer listed", "off.korv", false, {"off.korv"}, false, {"c.korv", "gone.korv", "b.korv", "a.korv"}},
        {"Option removes the entry", "b.korv", true, {}, false, {"c.korv", "gone.korv", "a.korv"}},
        {"Option removes a gone one quietly", "gone.korv", true, {}, false, {"c.korv", "b.korv", "a.korv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        App_Initfrefinfos();
        sent.clear();
        gAppInfos.optionKey = 0;
        for (const char* n : {"a.korv", "b.korv", "gone.korv"}) remember(nullptr, record(folder, n));
        // The item was built here; a file opened since moves the others down.
        const std::string path = folder + "/" + c.name;
        // The list becomes c, gone, b, a. b.korv was at index 1 and is now at 2, so a menu item
        // that remembered its index would reach gone.korv instead.
        remember(nullptr, record(folder, "c.korv"));
        RecordingMessageBoxes boxes;
        FakeMenu menu;
        gAppInfos.optionKey = c.option ? 1 : 0;
        App_OpenRecentFile(path, &menu);
        EXPECT_EQ(sent, c.opened);
        // This has to stop the test on a mismatch, because the next check reads shown[0].
        ASSERT_EQ(boxes.shown.size(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(boxes.shown[0].text, "The file \"" + path + "\" could not be opened: there is no such file.");
        }
        EXPECT_EQ(list_names(), c.left);
    }
    gAppInfos.optionKey = 0;
}

// The path of each Recent command's entry, empty past the list.
TEST_F(RecentFiles, EachRecentCommandNamesItsEntrysPath) {
    // The folder is named after the file's first letter, so a path pairing one entry's folder with
    // another's name would be caught.
    for (const char* n : {"b.korv", "a.korv"}) remember(nullptr, record("/d/" + std::string(n, 1), n));
    EXPECT_EQ(recent_command_path(kRecentFileCommand), "/d/a/a.korv");
    EXPECT_EQ(recent_command_path(kRecentFileCommand + 1), "/d/b/b.korv");
    EXPECT_EQ(recent_command_path(kRecentFileCommand + 2), "");
    // The command just below the first is as invalid as one past the list and must not index
    // before the array.
    EXPECT_EQ(recent_command_path(kRecentFileCommand - 1), "");
}

TEST(RecentFilesTypes, MimeTypesOfOurFiles) {
    EXPECT_EQ(mime_type_of_file_type(fourcc("zrKv")), "application/x-korvane-document");
    EXPECT_EQ(mime_type_of_file_type(fourcc("st45")), "application/x-korvane-compiled-tree");
    // st51 has no name of its own and falls back to the general binary type.
    EXPECT_EQ(mime_type_of_file_type(fourcc("st51")), "application/octet-stream");
    EXPECT_EQ(mime_type_of_file_type(fourcc("ecpl")), "application/x-korvane-palettes");
}

TEST_F(RecentFiles, MenuNamesStopAt63Characters) {
    remember(nullptr, record("/d", std::string(70, 'm')));
    remember(nullptr, record("/d", "short"));
    unsigned char name[256];
    ASSERT_EQ(App_Getfrefinfos_Name(1, name), 1);
    EXPECT_EQ(name[0], 63);
    // The call also leaves the shortened name in the shared text buffer, besides the caller's
    // array.
    EXPECT_EQ(gAppInfos.textBuffer[0], 63);
    App_Getfrefinfos_Name(0, name);
    EXPECT_EQ(name_of(gAppInfos.recent[0]), "short");
    EXPECT_EQ(name[0], 5);
    // Index 24 is one past the last of the 24 places.
    EXPECT_EQ(App_Getfrefinfos_Name(24, name), 0);
}

// The Recent menu shows each file's name as every name is shown, whatever
// form the record keeps it in: ":colon.korv" is not "::colon.korv", a
// Cyrillic name no Mac Roman bytes, a byte that is no UTF-8 escaped; a
// name past 63 letters ends in "…".
TEST_F(RecentFiles, TheMenuShowsEveryKindOfNameAsItIs) {
    for (const TestFileName& row : every_kind_of_file_name("korv")) {
        SCOPED_TRACE(row.kind);
        App_Initfrefinfos();
        frefinfos f{};
        ASSERT_EQ(recent_record_of_path("/home/u/" + row.name, &f), 1);
        remember(nullptr, f);
        const std::string shown = visible_name(row.name);
        const std::string label = recent_menu_label(0);
        EXPECT_TRUE(g_utf8_validate(label.data(), gssize(label.size()), nullptr));
        // Counts characters rather than bytes, so a Cyrillic name is not cut earlier than a Latin
        // one.
        const glong letters = g_utf8_strlen(shown.c_str(), -1);
        if (letters <= 63) {
            EXPECT_EQ(label, shown);
        } else {
            EXPECT_EQ(g_utf8_strlen(label.c_str(), -1), 63);
            // The ellipsis takes three bytes in UTF-8, so removing them leaves the 62 letters that
            // must match the start of the full name.
            EXPECT_EQ(label, shown.substr(0, label.size() - 3) + "\u2026");
        }
    }
    // The list holds a single entry here, so the second label is empty.
    EXPECT_EQ(recent_menu_label(1), "");
}

TEST_F(RecentFiles, EveryKindOfNameMakesARecordOnlyATooLongOneDoesNot) {
    for (const TestFileName& row : every_kind_of_file_name("korv")) {
        SCOPED_TRACE(row.kind);
        frefinfos f{};
        ASSERT_EQ(recent_record_of_path("/home/u/" + row.name, &f), 1);
        EXPECT_EQ(f.parent.path, "/home/u");
        std::string kept;
        // Converting the stored name back must give the original file name byte for byte, since
        // the file is later found by it.
        PSTRING_2_HFS(f.name, &kept);
        EXPECT_EQ(kept, row.name);
        EXPECT_EQ(f.type, 0u);  // the file does not exist
    }
    frefinfos f{};
    KV_clear_error();
    std::string tooLong;
    // Each character takes three bytes, so 84 of them and ".korv" come to 257 bytes although the
    // name has just 89 characters.
    for (int k = 0; k < 84; ++k) tooLong += "\xE6\x97\xA5";
    EXPECT_EQ(recent_record_of_path("/home/u/" + tooLong + ".korv", &f), 0);
    EXPECT_NE(KV_last_error().find("too long"), std::string::npos);
    for (const TooLongFileName& row : file_names_past_the_limit("korv")) {
        SCOPED_TRACE(row.kind);
        // Cleared before each call, so the message found afterwards belongs to this name and not
        // to the one before.
        KV_clear_error();
        EXPECT_EQ(recent_record_of_path("/home/u/" + row.name, &f), 0);
        EXPECT_NE(KV_last_error().find("too long"), std::string::npos);
    }
    // A path without a leading slash is refused, as its folder could not be stored as an absolute
    // one.
    EXPECT_EQ(recent_record_of_path("relative.korv", &f), 0);
}

TEST_F(RecentFiles, ResolvingAMovedFileTellsTheUserAndSearchesTheProgramsFolder) {
    static std::vector<int32_t> sent;
    sent.clear();
    gAppInfos.commandProc = [](int32_t command, void*) -> int32_t {
        sent.push_back(command);
        return 0;
    };
    // The document's folder stays empty, so the file can be found only below the application
    // folder, one level down in lib.
    std::filesystem::create_directories(dir.file("doc"));
    std::filesystem::create_directories(dir.file("app/lib"));
    dir.write("app/lib/Moved.korv", {1});
    gAppInfos.applicationFolder = FSRef{dir.file("app")};
    gFileSearch.wantedTypes = {fourcc("zrKv")};
    gFileSearch.searchedName = "Moved.korv";
    FakeFileDialogs dialogs;
    FSRef found;
    const FSRef doc{dir.file("doc")};
    EXPECT_EQ(App_resolveFile(&found, &doc, 1, 2), 1);
    EXPECT_EQ(found.path, dir.file("app/lib/Moved.korv"));
    // One command is sent for the search, and its text waits in the shared buffer checked next.
    EXPECT_EQ(sent, (std::vector<int32_t>{504}));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(gAppInfos.textBuffer + 1), gAppInfos.textBuffer[0]),
              "Searching for file...");

    gFileSearch.searchedName = "Gone.korv";
    // The last argument decides what follows a failed search: with 2 nobody is asked, with 0 a
    // dialog names the missing file.
    EXPECT_EQ(App_resolveFile(&found, &doc, 1, 2), 0);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(App_resolveFile(&found, &doc, 1, 0), 0);  // asked, cancelled
    EXPECT_EQ(dialogs.asked.back().prompt, "Where is Gone.korv?");
}
