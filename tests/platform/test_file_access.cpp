/*
 * Exercises the file layer on real files in a temporary folder. Creating a file gives a positive
 * fork number to write through, and the target changes when the fork is closed; opening an
 * existing file by name writes straight into it. Calls that open or create return 0 when they
 * fail, while writing and closing return 0 when they succeed. Further tests cover which file a
 * record or folder leads to, and how types and name endings map to one another.
 */
#include "platform/file_access.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/temp_folder.h"

namespace {

// Counts the direct entries, hidden ones included, without going into subfolders. Comparing with
// an exact number therefore also reveals a leftover temporary file.
size_t entries(const std::filesystem::path& folder) {
    return size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// The name is stored as a Pascal string: a length byte, then the characters with no terminator, so
// it may have 255 bytes at most. The other fields start as zero, which leaves folderFlag off until
// a test sets it.
frefinfos record_of(const std::string& folder, const std::string& name, OSType type = 0) {
    frefinfos f{};
    f.type = type;
    f.name[0] = static_cast<unsigned char>(name.size());
    std::memcpy(f.name + 1, name.data(), name.size());
    f.parent = FSRef{folder};
    return f;
}

// In a child: files above 1,000 bytes cannot be written, so the write of the
// new content fails. Exits 0 when the write and the close both report it.
void write_past_the_size_limit(const std::string& path) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With the signal ignored, a write beyond the limit returns an error instead of ending the
    // process. The limit stays in force for the rest of the process, which is why this runs in a
    // child.
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const FSRef folder{path};
    const int fork = xFile_Create(&folder, "doc.korv", 0, 0, nullptr);
    const std::vector<uint8_t> big(4000, 1);
    const bool failed = PBfFile_Write(fork, 4000, big.data(), 0) != 0;
    const bool refused = PBfFile_Close(fork) != 0;
    // The fork number is part of the test because a failed create would make the write and the
    // close fail too, and the child would then report success for the wrong reason. _Exit leaves
    // without running exit handlers or destructors copied from the parent.
    std::_Exit(fork > 0 && failed && refused ? 0 : 1);
}

std::string pname(const frefinfos& f) { return std::string(reinterpret_cast<const char*>(f.name + 1), f.name[0]); }

}  // namespace

TEST(FileAccess, CreateReplacesTheWholeFileOnCloseAndKeepsItsMode) {
    TempFolder dir;
    // The old content is longer than the new, so writing over it in place would leave {1, 2, 3, 9,
    // ...} and be noticed.
    dir.write("doc.korv", std::vector<uint8_t>(10, 9));
    ::chmod(dir.file("doc.korv").c_str(), 0604);
    const FSRef folder{dir.path().string()};
    FSRef made;
    const int fork = xFile_Create(&folder, "doc.korv", fourcc("zrKv"), fourcc("Reru"), &made);
    ASSERT_GT(fork, 0);
    EXPECT_EQ(made.path, dir.file("doc.korv"));
    const uint8_t bytes[] = {1, 2, 3};
    ASSERT_EQ(PBfFile_Write(fork, 3, bytes, 0), 0);
    EXPECT_EQ(dir.read("doc.korv"), std::vector<uint8_t>(10, 9));  // the old file until the close
    ASSERT_EQ(PBfFile_Close(fork), 0);
    EXPECT_EQ(dir.read("doc.korv"), (std::vector<uint8_t>{1, 2, 3}));  // no stale tail
    struct stat st{};
    ASSERT_EQ(stat(dir.file("doc.korv").c_str(), &st), 0);
    // 0604 lets others read but not the group, a mode that a usual umask would not give a new
    // file, so a match means it was carried over from the old one.
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(entries(dir.path()), 1u);

    // A new file, written at offsets.
    const int fresh = xFile_Create(&folder, "new.korv", 0, 0, nullptr);
    ASSERT_GT(fresh, 0);
    // One byte is written at offset 2, so the two skipped bytes must read back as zeros and the
    // file is three bytes long.
    ASSERT_EQ(PBfFile_Write(fresh, 1, bytes, 2), 0);
    ASSERT_EQ(PBfFile_Close(fresh), 0);
    EXPECT_EQ(dir.read("new.korv"), (std::vector<uint8_t>{0, 0, 1}));
    EXPECT_EQ(PBfFile_Close(fresh), -1);  // closed already
}

TEST(FileAccess, CreateRefusesWhatIsNotAFileName) {
    TempFolder dir;
    std::filesystem::create_directory(dir.file("sub"));
    const FSRef folder{dir.path().string()}, missing{dir.file("none")};
    for (const char* name : {"sub", "", ".", "..", "a/b"}) EXPECT_EQ(xFile_Create(&folder, name, 0, 0, nullptr), 0) << name;
    EXPECT_EQ(xFile_Create(&missing, "a.korv", 0, 0, nullptr), 0);
    // The one entry is "sub" itself: the refused names left neither a file nor a temporary file
    // behind.
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(FileAccessDeathTest, AFailedWriteLeavesTheOldFileAndTheCloseFails) {
    TempFolder dir;
    const std::vector<uint8_t> old(100, 7);
    dir.write("doc.korv", old);
    const std::string path = dir.path().string();
    // The statement runs in a child process, so the size limit does not reach the test program.
    // The old file is then inspected from the parent, once the child has ended.
    EXPECT_EXIT(write_past_the_size_limit(path), testing::ExitedWithCode(0), "");
    EXPECT_EQ(dir.read("doc.korv"), old);
    EXPECT_EQ(entries(dir.path()), 1u);  // no temporary file left
}

TEST(FileAccess, OpenByNameWritesInPlace) {
    TempFolder dir;
    dir.write("prefs", std::vector<uint8_t>(6, 5));
    const FSRef folder{dir.path().string()};
    const unsigned char name[] = "\x05prefs", none[] = "\x04none";
    FSRef opened;
    const int fork = xFile_OpenByPName(&folder, name, &opened);
    ASSERT_GT(fork, 0);
    EXPECT_EQ(opened.path, dir.file("prefs"));
    const uint8_t one = 1;
    // Unlike a created file, an opened one keeps the bytes that are not written: one byte at
    // offset 1 turns six fives into {5, 1, 5, 5, 5, 5}.
    ASSERT_EQ(PBfFile_Write(fork, 1, &one, 1), 0);
    EXPECT_EQ(PBfFile_Close(fork), 0);
    EXPECT_EQ(dir.read("prefs"), (std::vector<uint8_t>{5, 1, 5, 5, 5, 5}));
    EXPECT_EQ(xFile_OpenByPName(&folder, none, nullptr), 0);
}

TEST(FileAccess, CreateURLNamesThePlaceAndLeavesTheUsersFile) {
    TempFolder dir;
    dir.write("movie.mov", {1, 2});
    const frefinfos existing = record_of(dir.path().string(), "movie.mov");
    EXPECT_EQ(xFile_CreateURL(&existing, 0), dir.file("movie.mov"));
    EXPECT_EQ(dir.read("movie.mov"), (std::vector<uint8_t>{1, 2}));
    const frefinfos fresh = record_of(dir.path().string(), "new.mov");
    EXPECT_EQ(xFile_CreateURL(&fresh, 0), dir.file("new.mov"));
    // The call works out a path without creating anything. When the parent folder is missing, as
    // below, the result is an empty string.
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.mov")));
    const frefinfos nowhere = record_of(dir.file("none"), "new.mov");
    EXPECT_EQ(xFile_CreateURL(&nowhere, 0), "");
}

TEST(FileAccess, OpenNeverWaitsOnAFifoAndFallsBackToReadOnly) {
    TempFolder dir;
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so an
    // open that waited would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(dir.file("pipe.korv").c_str(), 0600), 0);
    const FSRef pipe{dir.file("pipe.korv")};
    EXPECT_EQ(PBfFile_Open(&pipe, fsRdPerm), 0);
    const frefinfos pipeRecord = record_of(dir.path().string(), "pipe.korv");
    EXPECT_EQ(xEFile_Open(&pipeRecord), 0);

    dir.write("locked.korv", {4});
    ::chmod(dir.file("locked.korv").c_str(), 0400);
    const frefinfos locked = record_of(dir.path().string(), "locked.korv");
    const int fork = xEFile_Open(&locked);
    ASSERT_GT(fork, 0);
    uint8_t byte = 0;
    // Reading returns the number of bytes read, whereas writing returns 0 for success.
    EXPECT_EQ(PBfFile_Read(fork, 1, &byte, 0), 1);
    EXPECT_EQ(byte, 4);
    PBfFile_Close(fork);
}

// The first byte of each file tells which one was opened. For the document type that is "b.korv"
// with 2: "deeper/a.korv" would sort earlier, but subfolders are not searched. Without folderFlag
// the same folder is not opened at all.
TEST(FileAccess, AFolderRecordOpensItsFirstFileOfTheType) {
    TempFolder dir;
    std::filesystem::create_directories(dir.file("set/deeper"));
    dir.write("set/b.korv", {2});
    dir.write("set/a.png", {9});
    dir.write("set/c.korv", {3});
    dir.write("set/deeper/a.korv", {1});
    struct Case {
        uint8_t folderFlag;
        OSType type;
        int firstByte;  // -1: not opened
    };
    for (const Case& c : {Case{1, fourcc("zrKv"), 2}, Case{1, fourcc("PNGf"), 9}, Case{1, fourcc("TIFF"), -1},
                          Case{0, fourcc("zrKv"), -1}}) {
        frefinfos f = record_of(dir.path().string(), "set", c.type);
        f.folderFlag = c.folderFlag;
        const int fork = xEFile_Open(&f);
        if (c.firstByte < 0) {
            EXPECT_EQ(fork, 0);
            continue;
        }
        ASSERT_GT(fork, 0);
        uint8_t byte = 0;
        PBfFile_Read(fork, 1, &byte, 0);
        EXPECT_EQ(byte, c.firstByte);
        PBfFile_Close(fork);
    }
}

TEST(FileAccess, TypeFromTheEndingAfterTheLastDot) {
    TempFolder dir;
    struct Case {
        const char* name;
        OSType type;
    };
    const Case cases[] = {
        {"x.tif", fourcc("TIFF")},  {"PHOTO.TIF", fourcc("TIFF")}, {"a.gif", fourcc("GIFf")},
        {"tiff", 0},                {".png", 0},                   {"x.elev", fourcc("zrKv")},
        {"x.korv", fourcc("zrKv")}, {"pic.jpeg", fourcc("JPEG")},  {"layers.psd", fourcc("8BPS")},
        {"t.cp23", fourcc("st23")}, {"lib.ecpl", fourcc("ecpl")},  {"song.AIFF", fourcc("AIFF")},
        {"clip.mpeg", fourcc("MPEG")}, {"beat.mid", fourcc("Midi")}, {"film.m4v", fourcc("mpg4")},
        {"res.rsrc", fourcc("rsrc")}, {"scale.scl", fourcc("TEXT")}, {"old.pic", fourcc("PICT")},
        {"a.png.txt", fourcc("TEXT")}, {"nothing.xyz", 0},
    };
    for (const Case& c : cases) {
        dir.write(c.name, {1});
        const FSRef item{dir.file(c.name)};
        EXPECT_EQ(xFile_getType(&item), c.type) << c.name;
    }
    // Being a folder outweighs the ending: "folder.png" is reported as a folder, not as a picture.
    std::filesystem::create_directory(dir.file("folder.png"));
    const FSRef folder{dir.file("folder.png")};
    EXPECT_EQ(xFile_getType(&folder), fourcc("fold"));
}

// Format 9 has no entry of its own and comes out as PNG. An ending that already fits is not
// doubled: "pic.raw" stays as it is, while "pic" grows from three to seven bytes as "pic.png",
// with its length byte updated.
TEST(FileAccess, ImageFormatSetsTypeAndEnding) {
    struct Case {
        short format;
        const char* name;
        OSType type;
        const char* expected;
    };
    const Case cases[] = {
        {0, "pic", fourcc("PNGf"), "pic.png"},   {1, "pic", fourcc("TIFF"), "pic.tif"},
        {2, "pic", fourcc("PICT"), "pic.pct"},   {3, "pic", fourcc("PDF "), "pic.pdf"},
        {4, "pic", fourcc("RAW "), "pic.raw"},   {5, "pic.raw", fourcc("RAW "), "pic.raw"},
        {9, "pic.png", fourcc("PNGf"), "pic.png"},
    };
    for (const Case& c : cases) {
        frefinfos f = record_of("/tmp", c.name);
        SetImageFormat(&f, c.format);
        EXPECT_EQ(f.type, c.type) << c.format;
        EXPECT_EQ(pname(f), c.expected) << c.format;
    }
}
