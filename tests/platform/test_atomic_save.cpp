#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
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

// Names up to the longest a folder entry may hold save like any other: the
// temporary name beside them is cut to fit, never inside a UTF-8 character.
TEST(AtomicSave, NamesUpToTheLongestAFolderHoldsCanBeSaved) {
    std::string accents;
    for (int k = 0; k < 127; ++k) accents += "\xC3\xA9";  // é, 254 bytes
    const std::string names[] = {"a", std::string(200, 'n'), std::string(240, 'n'), std::string(250, 'n'),
                                 std::string(255, 'n'), accents + "z", accents};
    TempFolder dir;
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const std::vector<uint8_t> bytes(name.size() % 7 + 1, uint8_t(name.size()));
        ASSERT_TRUE(atomic_save(dir.file(name), bytes)) << KV_last_error();
        EXPECT_EQ(dir.read(name), bytes);
        EXPECT_EQ(entries(dir.path()), 1u);
        std::filesystem::remove(dir.file(name));
        for (unsigned counter : {0u, 4294967295u}) {
            const std::string temp = atomic_save_temp_name(name, 4194304, counter);
            EXPECT_LE(temp.size(), 255u);
            EXPECT_TRUE(temp.ends_with(".tmp-4194304-" + std::to_string(counter)));
            EXPECT_TRUE(g_utf8_validate(temp.data(), gssize(temp.size()), nullptr)) << temp;
        }
        EXPECT_NE(atomic_save_temp_name(name, 7, 1), atomic_save_temp_name(name, 7, 2));
    }
}

namespace {

// Waits (without a fixed sleep) until the path exists.
bool wait_for(const std::string& path) {
    for (int k = 0; k < 5000; ++k) {
        if (std::filesystem::exists(path)) return true;
        usleep(2000);
    }
    return false;
}

}  // namespace

// A save killed mid-way leaves its temporary file; the next save into the
// folder removes it, and only temporary files of processes that are gone.
TEST(AtomicSave, ASaveKilledMidWayLeavesNothingBehindOnTheNextSave) {
    TempFolder dir;
    const pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        AtomicSaveFile save;
        if (!atomic_save_begin(dir.file("big.wav"), &save)) _exit(1);
        const std::vector<uint8_t> block(4096, 1);
        if (::write(save.fd, block.data(), block.size()) < 0) _exit(1);
        std::ofstream(dir.file("ready.part")) << save.temp;
        std::filesystem::rename(dir.file("ready.part"), dir.file("ready"));
        for (;;) pause();
    }
    ASSERT_TRUE(wait_for(dir.file("ready")));
    kill(saver, SIGKILL);
    ASSERT_EQ(waitpid(saver, nullptr, 0), saver);
    std::string temp;
    std::getline(std::ifstream(dir.file("ready")), temp);
    std::filesystem::remove(dir.file("ready"));
    const std::string left = std::filesystem::path(temp).filename().string();
    ASSERT_TRUE(left.starts_with(".big.wav.tmp-" + std::to_string(saver) + "-")) << left;
    ASSERT_TRUE(std::filesystem::exists(dir.file(left)));

    // A process that runs another program now has the id of a gone one.
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int k = 0; k < 5000; ++k) {
        std::ifstream comm("/proc/" + std::to_string(other) + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "sleep") break;
        usleep(2000);
    }
    const std::string dead = std::to_string(saver), mine = std::to_string(getpid()), reused = std::to_string(other);
    struct Entry {
        std::string name;
        char kind;  // f file, d folder, l link
        bool removed;
    };
    const Entry entries_laid[] = {
        {left, 'f', true},
        {".b.kor.tmp-" + reused + "-3", 'f', true},
        {".running.kor.tmp-" + mine + "-99", 'f', false},  // a save of this program, still going
        {"shown.tmp-" + dead + "-0", 'f', false},          // not hidden: not ours
        {".c.kor.tmp-" + dead + "-0x", 'f', false},
        {".d.kor.tmp--0", 'f', false},
        {".e.kor.tmp-" + dead, 'f', false},
        {".f.kor.tmp-" + dead + "-1", 'd', false},
        {".g.kor.tmp-" + dead + "-2", 'l', false},
        {"keep.kor", 'f', false},
    };
    dir.write("target.kor", {1});
    for (const Entry& e : entries_laid) {
        if (e.kind == 'f' && e.name != left) dir.write(e.name, {5});
        if (e.kind == 'd') std::filesystem::create_directory(dir.file(e.name));
        if (e.kind == 'l') std::filesystem::create_symlink(dir.file("target.kor"), dir.file(e.name));
    }
    ASSERT_TRUE(atomic_save(dir.file("new.kor"), std::vector<uint8_t>{2}));
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    for (const Entry& e : entries_laid)
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(dir.file(e.name))), !e.removed) << e.name;
    EXPECT_EQ(dir.read("target.kor"), std::vector<uint8_t>{1});
    EXPECT_EQ(dir.read("new.kor"), std::vector<uint8_t>{2});
    // Called by itself (as at start-up) it finds nothing more to remove.
    EXPECT_EQ(remove_stale_temporaries(dir.path().string()), 0);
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
