// Messages between the programs, without a bus: what received blocks become
// in the command procedure, and how a file is handed to another program.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/file_search.h"
#include "platform/mac_roman.h"
#include "platform/recording_message_boxes.h"
#include "platform/file_name_table.h"
#include "platform/temp_folder.h"
#include "ui/toolkit/program_messages.h"

namespace {

// One command as the command procedure received it. The contents are copied, so a test can still
// check them after the handler has returned.
struct Seen {
    int32_t command;
    std::vector<uint8_t> data;  // the first 320 bytes of an 'opcd'
    std::string name;           // of an 'ofsr' record
    std::string folder;
    OSType type;
};
// Shared by all tests of the fixture: record() appends to it, SetUp empties it, and tests that run
// several rows clear it before each one.
std::vector<Seen> gSeen;

// Stands in for the program's command procedure. What data points to depends on the command: a
// frefinfos for kCommandOpenFile, otherwise a buffer of kOpcodeDataBytes. With null data only the
// command is kept.
int32_t record(int32_t command, void* data) {
    Seen s{command, {}, {}, {}, 0};
    if (command == kCommandOpenFile && data) {
        const auto* f = static_cast<const frefinfos*>(data);
        PSTRING_2_HFS(f->name, &s.name);
        s.folder = f->parent.path;
        s.type = f->type;
    } else if (data) {
        const auto* p = static_cast<const uint8_t*>(data);
        // Reads the full length whatever the sender supplied, so the caller must pass a buffer of
        // at least kOpcodeDataBytes, padded where the message was shorter.
        s.data.assign(p, p + kOpcodeDataBytes);
    }
    gSeen.push_back(s);
    return 0;
}

class ProgramMessages : public ::testing::Test {
protected:
    // Installs record() as the command procedure and empties the global lists, so no test sees
    // what an earlier one left. Tests that open paths set gAppInfos.singleDocument themselves.
    void SetUp() override {
        initAppGlobals(record, 0, fourcc("Reru"));
        gSeen.clear();
        gFileSearch.wantedTypes.clear();
    }
};

// Builds a record in memory that claims to be found. Nothing is looked up on disk, so the name and
// folder may be ones that do not exist.
frefinfos record_of(const std::string& folder, const std::string& name, OSType type) {
    frefinfos f{};
    HFS_2_PSTRING(name, f.name);
    f.parent = FSRef{folder};
    f.type = type;
    f.state = kFileFound;
    return f;
}

TEST_F(ProgramMessages, OpcodeBlocksDeliverTheCommandAndAtMost320DataBytes) {
    std::vector<uint8_t> block(500);
    // Neighbouring bytes differ and the pattern repeats only after 256, so data taken from a wrong
    // offset would not match.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + 1);
    block[0] = 'b', block[1] = 'l', block[2] = 'k', block[3] = '1';
    ASSERT_EQ(HandleOpcodeBlock(block), 0);
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].command, int32_t(fourcc("blk1")));
    // The block carries 496 bytes after its command, and the comparison covers just the 320 that
    // are delivered.
    EXPECT_TRUE(std::equal(gSeen[0].data.begin(), gSeen[0].data.end(), block.begin() + 4));

    // A short block: its bytes, then zeros (never what an earlier message left).
    const uint8_t shortBlock[] = {0, 0, 0x01, 0xF5, 9, 8};
    // The command is read with its high byte first: 0x01F5 is 501. Two data bytes follow it.
    ASSERT_EQ(HandleOpcodeBlock(shortBlock), 0);
    EXPECT_EQ(gSeen[1].command, 501);
    EXPECT_EQ(gSeen[1].data[0], 9);
    EXPECT_EQ(gSeen[1].data[1], 8);
    EXPECT_TRUE(std::all_of(gSeen[1].data.begin() + 2, gSeen[1].data.end(), [](uint8_t b) { return b == 0; }));

    // Fewer than four bytes carry no command.
    for (size_t n : {0u, 1u, 3u}) EXPECT_EQ(HandleOpcodeBlock(std::span(block.data(), n)), kErrEventNotHandled);
    // Commands whose data is a record in memory are never taken from outside.
    for (const uint8_t* code : {reinterpret_cast<const uint8_t*>("ofsr"), reinterpret_cast<const uint8_t*>("madj"),
                                reinterpret_cast<const uint8_t*>("\0\0\x01\xF6")}) {
        // Keeps the remaining 496 bytes, so the command code and not the length causes the
        // refusal. The third code is the number 502 and begins with zero bytes, which is why
        // exactly four bytes are copied by pointer.
        std::vector<uint8_t> forged(block);
        std::copy(code, code + 4, forged.begin());
        EXPECT_EQ(HandleOpcodeBlock(forged), kErrEventNotHandled);
    }
    // Still the two blocks delivered above: none of the refused ones reached record().
    EXPECT_EQ(gSeen.size(), 2u);
}

TEST_F(ProgramMessages, CommandsWhoseDataFallsShortOfWhatTheyReadAreRefused) {
    struct Row {
        const char* code;
        size_t dataBytes;
        bool delivered;
    };
    // Each command has its own least amount of data: 2 bytes for "mtxH", a whole long for "MWdx"
    // and "MWdy", none for "kf40". The rows sit on both sides of these limits.
    const Row rows[] = {{"mtxH", 0, false}, {"mtxH", 1, false}, {"mtxH", 2, true},
                        {"MWdx", sizeof(long) - 1, false}, {"MWdy", sizeof(long), true}, {"kf40", 0, true}};
    for (const Row& r : rows) {
        gSeen.clear();
        std::vector<uint8_t> block(4 + r.dataBytes, 1);
        std::copy(r.code, r.code + 4, block.begin());
        EXPECT_EQ(HandleOpcodeBlock(block), r.delivered ? 0 : kErrEventNotHandled) << r.code << " " << r.dataBytes;
        EXPECT_EQ(gSeen.size(), r.delivered ? 1u : 0u);
    }
}

TEST_F(ProgramMessages, FileBlocksDeliverOfsrAndSetTheFirstWantedType) {
    gFileSearch.wantedTypes = {fourcc("PNGf"), fourcc("TIFF")};
    const frefinfos f = record_of("/home/me/pictures", "Sky.korv", fourcc("zrKv"));
    const std::vector<uint8_t> block = encode_opcode_file_block(fourcc("ofsr"), f);
    ASSERT_EQ(HandleOpcodeFileBlock(block), 0);
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].command, kCommandOpenFile);
    EXPECT_EQ(gSeen[0].name, "Sky.korv");
    EXPECT_EQ(gSeen[0].folder, "/home/me/pictures");
    EXPECT_EQ(gSeen[0].type, fourcc("zrKv"));
    // Only the first wanted type is replaced by the type of the file; the second one stays.
    EXPECT_EQ(gFileSearch.wantedTypes, (std::vector<OSType>{fourcc("zrKv"), fourcc("TIFF")}));
}

// A document handed over by the other program or named on the command line
// arrives under its own name, whatever its letters.
TEST_F(ProgramMessages, EveryKindOfNameIsHandedOverExactly) {
    TempFolder dir;
    for (const TestFileName& row : every_kind_of_file_name("korv")) {
        SCOPED_TRACE(row.kind);
        gSeen.clear();
        // First route: the name goes through the block's encoding and back, and no file is needed.
        ASSERT_EQ(HandleOpcodeFileBlock(encode_opcode_file_block(fourcc("ofsr"), record_of("/home/me", row.name, 0))), 0);
        ASSERT_EQ(gSeen.size(), 1u);
        EXPECT_EQ(gSeen[0].name, row.name);
        gSeen.clear();
        const std::string path = dir.path().string() + "/" + row.name;
        // Second route: the path must exist here, because OpenDocumentPaths sends no open command
        // for a missing file.
        std::ofstream(path) << "x";
        // Outside single-document mode no 501 goes ahead of the file, so exactly one command is
        // expected below.
        gAppInfos.singleDocument = 0;
        OpenDocumentPaths({path});
        ASSERT_EQ(gSeen.size(), 1u);
        EXPECT_EQ(gSeen[0].name, row.name);
        EXPECT_EQ(gSeen[0].folder, dir.path().string());
    }
}

TEST_F(ProgramMessages, UntrustedFileBlocksAreRefused) {
    // The two shortened rows are cut from this complete block, so the missing bytes alone can be
    // the cause of their refusal.
    const std::vector<uint8_t> good = encode_opcode_file_block(fourcc("ofsr"), record_of("/tmp", "a.png", 0));
    std::vector<std::vector<uint8_t>> bad = {
        {},
        std::vector<uint8_t>(76, 0),                                   // the old short form has no sender here
        std::vector<uint8_t>(good.begin(), good.begin() + 348),        // no folder
        std::vector<uint8_t>(good.begin(), good.end() - 1),            // folder cut off
        encode_opcode_file_block(fourcc("ofsr"), record_of("relative/dir", "a.png", 0)),
        encode_opcode_file_block(fourcc("ofsr"), record_of("/tmp/../etc", "a.png", 0)),
        encode_opcode_file_block(fourcc("ofsr"), record_of("/tmp", "..", 0)),
        encode_opcode_file_block(fourcc("ofsr"), record_of("/tmp", "", 0)),
    };
    // The index is printed because the rows have no names of their own.
    for (size_t i = 0; i < bad.size(); ++i) EXPECT_EQ(HandleOpcodeFileBlock(bad[i]), kErrEventNotHandled) << i;
    EXPECT_TRUE(gSeen.empty());
    EXPECT_TRUE(gFileSearch.wantedTypes.empty());
}

TEST_F(ProgramMessages, OpeningFilesSendsNewWindowFirstInSingleDocumentModeAndSkipsMissingOnes) {
    TempFolder dir;
    const std::string a = dir.path().string() + "/a.png", b = dir.path().string() + "/b.korv";
    std::ofstream(a) << "x";
    std::ofstream(b) << "x";
    gAppInfos.singleDocument = 1;
    // No RecordingMessageBoxes is in place in this test, so the alert text is read from the error
    // stream.
    testing::internal::CaptureStderr();
    OpenDocumentPaths({a, dir.path().string() + "/missing.png", b});
    // The missing one is named to the user.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"" + dir.path().string() + "/missing.png\" could not be opened"), std::string::npos) << said;
    std::vector<int32_t> commands;
    for (const Seen& s : gSeen) commands.push_back(s.command);
    // In single-document mode each path sends 501 first, the missing one too, but only files that
    // exist send an open command. That gives 501 and open, 501 alone, then 501 and open, which
    // puts b.korv at index 4.
    EXPECT_EQ(commands, (std::vector<int32_t>{501, kCommandOpenFile, 501, 501, kCommandOpenFile}));
    EXPECT_EQ(gSeen[1].name, "a.png");
    EXPECT_EQ(gSeen[1].folder, dir.path().string());
    // The file holds just an "x", so the type must come from the ending of the name and not from
    // the contents.
    EXPECT_EQ(gSeen[1].type, fourcc("PNGf"));
    EXPECT_EQ(gSeen[4].name, "b.korv");

    gSeen.clear();
    gAppInfos.singleDocument = 0;
    OpenDocumentPaths({a});
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].command, kCommandOpenFile);
}

TEST_F(ProgramMessages, FilesThatAreNotThereAreNamedInOneAlertAndTheOthersStillOpen) {
    TempFolder dir;
    // The last name has no folder, so it is looked up relative to the working directory, and the
    // alert shows it just as it was given.
    const std::string a = dir.file("a.korv"), gone = dir.file("gone.korv"), typo = "typo.korv";
    std::ofstream(a) << "x";
    gAppInfos.singleDocument = 0;
    struct Case {
        std::vector<std::string> paths;
        std::vector<std::string> alerts;
    };
    const Case cases[] = {
        {{a}, {}},
        {{gone, a}, {"The file \"" + gone + "\" could not be opened: there is no such file."}},
        {{gone, a, typo}, {"These files could not be opened: there are no such files: \"" + gone + "\", \"typo.korv\"."}},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so the alerts compared below belong to this call alone.
        RecordingMessageBoxes boxes;
        gSeen.clear();
        OpenDocumentPaths(c.paths);
        ASSERT_EQ(gSeen.size(), 1u);  // the file that is there opens
        EXPECT_EQ(gSeen[0].name, "a.korv");
        std::vector<std::string> alerts;
        for (const auto& shown : boxes.shown) alerts.push_back(shown.text);
        // One missing file gets a sentence of its own. Several share one alert that lists them in
        // the order given, even when an existing file stood between them.
        EXPECT_EQ(alerts, c.alerts);
    }
}

TEST_F(ProgramMessages, QuitAndPreferencesWithAParameterDoNothing) {
    // With a parameter the message counts as handled, with result 0, yet sends no command; without
    // one, the command goes out.
    EXPECT_EQ(HandleQuitMessage(true), 0);
    EXPECT_EQ(HandlePreferencesMessage(true), 0);
    EXPECT_TRUE(gSeen.empty());
    HandleQuitMessage(false);
    HandlePreferencesMessage(false);
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].command, int32_t(fourcc("quit")));
    EXPECT_EQ(gSeen[1].command, int32_t(fourcc("pref")));
}

// Replaces the real launcher with preset results and notes each call in order, so a test can check
// which ways were tried and in what sequence.
struct FakeLauncher : ProgramLauncher {
    bool running = false;
    int launchResult = 0;
    int openResult = 0;
    std::vector<std::string> calls;
    bool present(OSType) override {
        calls.push_back("present");
        return running;
    }
    int launch(OSType, const std::string& path) override {
        calls.push_back("launch " + path);
        return launchResult;
    }
    int open_default(const std::string& path) override {
        calls.push_back("open " + path);
        return openResult;
    }
    // Feeds the block straight into the receiving handler, so a sent file ends up in gSeen and the
    // encoding is tested together with the decoding.
    int send_file(OSType, const std::vector<uint8_t>& block) override {
        calls.push_back("send");
        return HandleOpcodeFileBlock(block);  // the receiving side, in one process
    }
};

TEST_F(ProgramMessages, HandingAFileToAnotherProgram) {
    TempFolder dir;
    const std::string path = dir.path().string() + "/s.korv";
    std::ofstream(path) << "x";
    const frefinfos f = record_of(dir.path().string(), "s.korv", fourcc("zrKv"));
    // This file is never created. Its row shows that the existence check comes after the question
    // whether the program runs, but before any launch.
    const frefinfos missing = record_of(dir.path().string(), "gone.korv", fourcc("zrKv"));
    // A running program gets the file by message. Otherwise it is launched with the path, where 0
    // and -108 both count as success. After any other launch result the default opener is tried
    // and its result is returned, as in the row where -600 is followed by -43.
    const struct {
        bool running;
        int launchResult;
        int openResult;
        const frefinfos* file;
        int want;
        std::vector<std::string> calls;
        std::string alert;  // the launch failure shown, empty for none
    } rows[] = {
        {true, 0, 0, &f, 0, {"present", "send"}, ""},
        {false, 0, 0, &f, 0, {"present", "launch " + path}, ""},
        {false, -108, 0, &f, 0, {"present", "launch " + path}, ""},
        {false, -600, 0, &f, 0, {"present", "launch " + path, "open " + path}, "=\"-600\""},
        {false, -600, -43, &f, -43, {"present", "launch " + path, "open " + path}, "=\"-600\""},
        // Not installed: nothing to report, the desktop's opener tries.
        {false, kErrNoProgram, 0, &f, 0, {"present", "launch " + path, "open " + path}, ""},
        {false, 0, 0, &missing, kErrNoProgram, {"present"}, ""},
    };
    for (const auto& r : rows) {
        FakeLauncher launcher;
        launcher.running = r.running;
        launcher.launchResult = r.launchResult;
        launcher.openResult = r.openResult;
        // The launcher lives only for this row, so the previous one is kept here and put back at
        // the end of the loop; otherwise a pointer to a destroyed object would remain installed.
        ProgramLauncher* before = SetProgramLauncher(&launcher);
        RecordingMessageBoxes boxes;
        gSeen.clear();
        EXPECT_EQ(OpenEfileSelection(r.file, fourcc("Reru")), r.want);
        EXPECT_EQ(launcher.calls, r.calls);
        if (r.alert.empty()) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, r.alert);
        }
        // Only the running case reaches send_file, so only there does the receiving side record a
        // file.
        if (r.running) {
            ASSERT_EQ(gSeen.size(), 1u);
            EXPECT_EQ(gSeen[0].name, "s.korv");
            EXPECT_EQ(gSeen[0].folder, dir.path().string());
        }
        SetProgramLauncher(before);
    }
    // The launcher in place before the test is back by now, so this call no longer reaches a
    // FakeLauncher.
    EXPECT_EQ(OpenApplication(fourcc("Reru")), kErrNoProgram);  // no launcher
}

TEST(OutsidePrograms, BusNamesComeFromTheResourceText) {
    // Each line holds a four-character code, spaces and a dotted bus name. Trailing spaces, the
    // carriage return and anything from # on are not part of the name. A name with an empty part
    // or without a dot is passed over and the search goes on, so "lmVx" finds its second line.
    const std::string text =
        "# comment\n"
        "ZrAd org.example.Sorvel  \r\n"
        "lmVx org..bad\n"
        "lmVx  org.example.Sequelo # second line wins over the bad one\n"
        "VudI notdotted\n"
        "Xy org.too.short\n";
    const struct {
        OSType code;
        const char* want;
    } rows[] = {{fourcc("ZrAd"), "org.example.Sorvel"}, {fourcc("lmVx"), "org.example.Sequelo"},
                {fourcc("VudI"), ""}, {fourcc("Reru"), ""}};
    // A code with no usable line, like "VudI", gives the same empty text as a code that is not
    // listed at all, like "Reru".
    for (const auto& r : rows) EXPECT_EQ(outside_program_bus_name(text, r.code), r.want);
    EXPECT_EQ(outside_program_bus_name("", fourcc("ZrAd")), "");
}

}  // namespace
