// Files named by a document are read only when they are regular files inside
// the document's folder; pipes never block a reader.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/error_report.h"
#include "platform/file_access.h"
#include "platform/regular_file.h"
#include "hang_alarm.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

// A pipe opened for reading would wait for a writer: a test that regresses
// is stopped by the alarm instead of hanging the suite.
TEST(RegularFiles, EachKindOfPathIsCheckedWithoutOpeningIt) {
    // Declared first, so the alarm covers the whole body including the setup.
    HangAlarm guard("checking the paths");
    TempFolder outside, doc;
    outside.write("secret.png", {1, 2, 3});
    doc.write("plain.png", {4, 5});
    fs::create_directory(doc.file("sub"));
    doc.write("sub/deep.png", {6});
    ASSERT_EQ(mkfifo(doc.file("pipe.png").c_str(), 0600), 0);
    fs::create_symlink("plain.png", doc.file("near.png"));
    fs::create_symlink(outside.file("secret.png"), doc.file("far.png"));
    // A relative link is resolved from the folder that holds it, which works here because both
    // temporary folders have the same parent.
    fs::create_symlink("../" + outside.path().filename().string() + "/secret.png", doc.file("relative-far.png"));
    fs::create_symlink(doc.file("pipe.png"), doc.file("to-pipe.png"));
    fs::create_symlink(doc.file("nothing.png"), doc.file("dangling.png"));
    // The path through this link looks as if it lay inside the document's folder, so comparing the
    // text alone would accept it.
    fs::create_directory_symlink(outside.path(), doc.file("linked-folder"));
    // Links are followed before judging. near.png is fine because its target is inside, a link to
    // nothing counts as missing, and a link to a pipe is treated like the pipe.
    const struct {
        const char* name;
        FileCheck expected;
    } cases[] = {
        {"plain.png", FileCheck::kReadable},
        {"sub/deep.png", FileCheck::kReadable},
        {"near.png", FileCheck::kReadable},
        {"missing.png", FileCheck::kMissing},
        {"dangling.png", FileCheck::kMissing},
        {"sub", FileCheck::kNotRegular},
        {"pipe.png", FileCheck::kNotRegular},
        {"to-pipe.png", FileCheck::kNotRegular},
        {"far.png", FileCheck::kOutsideFolder},
        {"relative-far.png", FileCheck::kOutsideFolder},
        {"linked-folder/secret.png", FileCheck::kOutsideFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check_file_in_folder(doc.path().string(), doc.file(c.name)), c.expected);
    }
    // The folder itself reached through a link still holds its own files.
    fs::create_directory_symlink(doc.path(), outside.file("doc-link"));
    // The folder's own path has to be resolved too. Otherwise the real place of plain.png would
    // not begin with the link's path and the file would seem to be outside.
    EXPECT_EQ(check_file_in_folder(outside.file("doc-link"), outside.file("doc-link") + "/plain.png"),
              FileCheck::kReadable);
    EXPECT_NE(file_check_message(FileCheck::kOutsideFolder, "far.png").find("\"far.png\""), std::string::npos);
    EXPECT_NE(file_check_message(FileCheck::kNotRegular, "pipe.png").find("\"pipe.png\""), std::string::npos);
}

TEST(RegularFiles, PipesAreRefusedAtOnceByEveryOpen) {
    HangAlarm guard("opening a pipe");
    TempFolder doc;
    ASSERT_EQ(mkfifo(doc.file("pipe").c_str(), 0600), 0);
    bool notRegular = false;
    EXPECT_EQ(open_regular_file(doc.file("pipe"), O_RDONLY, &notRegular), -1);
    EXPECT_TRUE(notRegular);
    EXPECT_EQ(open_regular_file(doc.file("missing"), O_RDONLY, &notRegular), -1);
    // The flag was true from the pipe and must be set back to false, so a caller can reuse one
    // variable and still tell a missing file from a wrong kind.
    EXPECT_FALSE(notRegular);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(read_regular_file(doc.file("pipe"), 100, &bytes));
    // This device never ends, so reading until the end of the file would not finish.
    EXPECT_FALSE(read_regular_file("/dev/zero", 100, &bytes));
    const FSRef pipe{doc.file("pipe")};
    // PBfFile_Open reports failure as 0, whereas open_regular_file returns -1.
    EXPECT_EQ(PBfFile_Open(&pipe, fsRdPerm), 0);
    EXPECT_EQ(PBfFile_Open(&pipe, fsRdWrPerm), 0);
}

TEST(RegularFiles, ReadingRefusesOrCutsALongerFile) {
    TempFolder doc;
    doc.write("f", {1, 2, 3, 4, 5});
    std::vector<uint8_t> bytes;
    // The limit is inclusive: five bytes pass a limit of 5 and are refused at 4. With the last
    // argument true, a longer file is cut to the limit instead.
    ASSERT_TRUE(read_regular_file(doc.file("f"), 5, &bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(read_regular_file(doc.file("f"), 4, &bytes));
    ASSERT_TRUE(read_regular_file(doc.file("f"), 3, &bytes, true));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    doc.write("empty", {});
    // An empty file is a success, and the three bytes left from the read before must be cleared.
    ASSERT_TRUE(read_regular_file(doc.file("empty"), 3, &bytes));
    EXPECT_TRUE(bytes.empty());
    // A regular file opened this way reads in blocking mode.
    const int fd = open_regular_file(doc.file("f"), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A non-blocking open is what keeps a pipe from waiting, but the flag must not remain on the
    // descriptor handed to the caller.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    close(fd);
}

TEST(Warnings, AreGatheredOnceEachCountedAndTaken) {
    // Warnings are kept globally, so those of earlier tests are taken away first.
    KV_take_warnings();
    KV_report_warning("first");
    KV_report_warning("second");
    KV_report_warning("first");
    // The last error follows the latest report, even when that message was already gathered.
    EXPECT_EQ(KV_last_error(), "first");
    const std::vector<KVWarning> w = KV_take_warnings();
    ASSERT_EQ(w.size(), 2u);
    // The order is that of first appearance, so repeating "first" raises its count without moving
    // it behind "second".
    EXPECT_EQ(w[0].message, "first");
    EXPECT_EQ(w[0].count, 2);
    EXPECT_EQ(w[1].message, "second");
    EXPECT_EQ(w[1].count, 1);
    EXPECT_TRUE(KV_take_warnings().empty());
    // A file that makes endless distinct lines cannot make endless memory.
    for (int k = 0; k < 10000; ++k) KV_report_warning(std::to_string(k));
    // Of 10000 different messages at most 100 are kept.
    EXPECT_LE(KV_take_warnings().size(), 100u);
}
