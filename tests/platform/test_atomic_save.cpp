#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/atomic_save.h"
#include "platform/error_report.h"
#include "platform/file_dialog.h"
#include "temp_folder.h"
#include "fake_file_dialogs.h"

namespace {

size_t entries(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace

TEST(AtomicSave, ANewFileGetsTheUmaskedPermissions) {
    TempFolder dir;
    const mode_t old = umask(027);
    const std::vector<uint8_t> bytes = {1, 2, 3};
    const bool saved = atomic_save(dir.file("a.bin"), bytes);
    umask(old);
    ASSERT_TRUE(saved);
    EXPECT_EQ(dir.read("a.bin"), bytes);
    struct stat st;
    ASSERT_EQ(stat(dir.file("a.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(dir.path()), 1u);  // no temporary file left
}

TEST(AtomicSave, SavingOverAFileKeepsItsPermissionsAndGroup) {
    TempFolder dir;
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0604), mode_t(0755)}) {
        SCOPED_TRACE(mode);
        dir.write("a.bin", {9, 9, 9, 9, 9, 9});
        ASSERT_EQ(chmod(dir.file("a.bin").c_str(), mode), 0);
        struct stat before;
        ASSERT_EQ(stat(dir.file("a.bin").c_str(), &before), 0);
        const mode_t old = umask(022);
        const bool saved = atomic_save(dir.file("a.bin"), std::vector<uint8_t>{1, 2, 3});
        umask(old);
        ASSERT_TRUE(saved);
        EXPECT_EQ(dir.read("a.bin"), (std::vector<uint8_t>{1, 2, 3}));
        struct stat after;
        ASSERT_EQ(stat(dir.file("a.bin").c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(entries(dir.path()), 1u);
    }
    // A group of the user's other than the one new files get, where there is one.
    std::vector<gid_t> groups(size_t(std::max(getgroups(0, nullptr), 0)));
    groups.resize(size_t(std::max(getgroups(int(groups.size()), groups.data()), 0)));
    for (const gid_t g : groups) {
        if (g == getegid()) continue;
        ASSERT_EQ(chown(dir.file("a.bin").c_str(), uid_t(-1), g), 0);
        ASSERT_TRUE(atomic_save(dir.file("a.bin"), std::vector<uint8_t>{4}));
        struct stat after;
        ASSERT_EQ(stat(dir.file("a.bin").c_str(), &after), 0);
        EXPECT_EQ(after.st_gid, g);
        break;
    }
}

// A save past the file-size limit: with the signal ignored, as the programs
// do, the write fails, the temporary file goes and the old file stays. Run
// in a child, which alone gets the small limit.
TEST(AtomicSave, TheFileSizeLimitFailsTheSaveCleanly) {
    TempFolder dir;
    dir.write("a.bin", std::vector<uint8_t>(100, 7));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ignore_file_size_signal();
        struct rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool saved = atomic_save(dir.file("a.bin"), std::vector<uint8_t>(64 * 1024, 1), &error);
        _exit(!saved && error.find("File too large") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("a.bin"), std::vector<uint8_t>(100, 7));
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicSave, FailureLeavesTheOldContentAndNoTemporaryFile) {
    TempFolder dir;
    // A folder in the way of the rename: the write succeeds, the replacement fails.
    std::filesystem::create_directory(dir.file("taken"));
    dir.write("taken/inside", {7});
    std::string error;
    EXPECT_FALSE(atomic_save(dir.file("taken"), std::vector<uint8_t>{1, 2}, &error));
    EXPECT_NE(error.find("taken"), std::string::npos);
    EXPECT_EQ(error, KV_last_error());
    EXPECT_EQ(dir.read("taken/inside"), std::vector<uint8_t>{7});
    EXPECT_EQ(entries(dir.path()), 1u);
    // A folder that does not exist: nothing can be created.
    EXPECT_FALSE(atomic_save(dir.file("missing/x.bin"), std::vector<uint8_t>{1}));
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(FileDialog, CancelWithoutDialogsAndTheSaveExtension) {
    std::string path = "unchanged";
    EXPECT_EQ(xMASTER_FILE_GET("Open", {"ecpl"}, &path), 0);
    EXPECT_EQ(xMASTER_FILE_PUT("Save", "ecpl", "Palettes", &path), 0);
    EXPECT_EQ(path, "unchanged");

    FakeFileDialogs fake;
    struct Case { std::optional<std::string> chosen; int result; std::string path; } cases[] = {
        {"/tmp/lib", 1, "/tmp/lib.ecpl"},
        {"/tmp/lib.ecpl", 1, "/tmp/lib.ecpl"},
        {"/tmp/lib.ECPL", 1, "/tmp/lib.ECPL"},
        {"/tmp/libecpl", 1, "/tmp/libecpl.ecpl"},
        {std::nullopt, 0, "unchanged"},
    };
    for (const Case& c : cases) {
        path = "unchanged";
        fake.answer(c.chosen);
        EXPECT_EQ(xMASTER_FILE_PUT("Save palette lib as ...", "ecpl", "Palettes", &path), c.result);
        EXPECT_EQ(path, c.path);
    }
    ASSERT_EQ(fake.asked.size(), 5u);
    EXPECT_EQ(fake.asked[0].defaultName, "Palettes");
}
