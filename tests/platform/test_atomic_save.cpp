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
#include "look_alike_temp_names.h"
#include "save_in_child.h"
#include "saves_among_look_alikes.h"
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
        for (const uint64_t unique : {uint64_t(0), uint64_t(0x0123456789abcdef), ~uint64_t(0)}) {
            const std::string temp = atomic_save_temp_name(name, unique, unique);
            EXPECT_LE(temp.size(), 255u);
            const size_t mark = temp.rfind(".korvane-save-");
            ASSERT_NE(mark, std::string::npos) << temp;
            // The target's name (or as much as fits) comes first, for the user.
            EXPECT_EQ(name.compare(0, mark - 1, temp, 1, mark - 1), 0) << temp;
            EXPECT_GE(mark - 1, std::min<size_t>(name.size(), 200));
            EXPECT_TRUE(g_utf8_validate(temp.data(), gssize(temp.size()), nullptr)) << temp;
        }
        EXPECT_NE(atomic_save_temp_name(name, 1, 9), atomic_save_temp_name(name, 2, 9));
    }
}

// A save killed mid-way (kill -9) leaves its temporary file; the next save
// into the folder removes it, and nothing else: not the files of a user or
// of other programs named like temporary files, nor the temporary file of a
// save still being written by another process, which then finishes.
TEST(AtomicSave, ASaveKilledMidWayLeavesNothingBehindOnTheNextSave) {
    TempFolder dir;
    LookAlikeFolder alike(dir.path());
    SaveInChild running(dir.file("running.kor"));
    ASSERT_FALSE(running.temp().empty());
    SaveInChild killed(dir.file("big.wav"));
    const std::string left = std::filesystem::path(killed.temp()).filename().string();
    ASSERT_TRUE(left.starts_with(".big.wav.korvane-save-")) << left;
    killed.kill_now();
    ASSERT_EQ(alike.added().size(), 2u);

    ASSERT_TRUE(atomic_save(dir.file("new.kor"), std::vector<uint8_t>{2})) << KV_last_error();
    EXPECT_FALSE(std::filesystem::exists(dir.file(left)));
    EXPECT_EQ(alike.changes(), "");
    const std::vector<std::string> expected = {std::filesystem::path(running.temp()).filename().string(), "new.kor"};
    EXPECT_EQ(alike.added(), expected);
    EXPECT_EQ(dir.read("new.kor"), std::vector<uint8_t>{2});

    EXPECT_TRUE(running.finish());
    EXPECT_EQ(dir.read("running.kor"), std::vector<uint8_t>(4096, 1));
    // Called by itself, as at start-up, it finds a new leftover and only that.
    SaveInChild killedAgain(dir.file("again.png"));
    killedAgain.kill_now();
    EXPECT_EQ(remove_stale_temporaries(dir.path().string()), 1);
    EXPECT_EQ(remove_stale_temporaries(dir.path().string()), 0);
    EXPECT_EQ(alike.changes(), "");
    EXPECT_EQ(alike.added(), (std::vector<std::string>{"new.kor", "running.kor"}));
}

// A copy of the program in another process id namespace (a sandboxed or
// container install) saving into the same folder: its process id means
// nothing here, and its save is neither removed while it runs nor kept once
// it was killed.
TEST(AtomicSave, ASaveInAnotherProcessIdNamespaceIsLeftToFinish) {
    TempFolder dir;
    SaveInChild boxed(dir.file("boxed.png"), SaveInChild::ProcessIds::kOwn);
    if (boxed.temp().empty()) GTEST_SKIP() << "no process id namespace can be made here";
    ASSERT_TRUE(atomic_save(dir.file("here.png"), std::vector<uint8_t>{1})) << KV_last_error();
    EXPECT_TRUE(std::filesystem::exists(boxed.temp()));
    EXPECT_TRUE(boxed.finish());
    EXPECT_EQ(dir.read("boxed.png"), std::vector<uint8_t>(4096, 1));

    SaveInChild killed(dir.file("boxed.png"), SaveInChild::ProcessIds::kOwn);
    ASSERT_FALSE(killed.temp().empty());
    killed.kill_now();
    ASSERT_TRUE(atomic_save(dir.file("here.png"), std::vector<uint8_t>{2})) << KV_last_error();
    EXPECT_FALSE(std::filesystem::exists(killed.temp()));
    EXPECT_EQ(entries(dir.path()), 2u);
}

// Saves and sweeps racing in two processes: a sweep never removes the
// temporary file of a save being written, whatever the moment.
TEST(AtomicSave, SweepsNeverRemoveASaveBeingWritten) {
    TempFolder dir;
    const pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        for (int k = 0; k < 100; ++k)
            if (!atomic_save(dir.file("busy.kor"), std::vector<uint8_t>(512, uint8_t(k)))) _exit(1);
        _exit(0);
    }
    int status = 0;
    int sweeps = 0;
    while (waitpid(saver, &status, WNOHANG) == 0) {
        remove_stale_temporaries(dir.path().string());
        ++sweeps;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a save failed after " << sweeps << " sweeps";
    EXPECT_EQ(dir.read("busy.kor"), std::vector<uint8_t>(512, uint8_t(99)));
    EXPECT_EQ(entries(dir.path()), 1u);
}

// A save that cannot be made says why, leaves nothing of its own and
// touches nothing else in the folder. Each runs in a child, which alone gets
// the limit or is held to the read-only folder's modes.
TEST(AtomicSave, ASaveThatCannotBeMadeSaysWhyAndTouchesNothing) {
    for (const SaveThatCannotBeMade& c : saves_that_cannot_be_made()) {
        SCOPED_TRACE(c.what);
        const bool readOnly = c.why == SaveRefusal::kFolderNotWritable;
        const size_t bytes = c.why == SaveRefusal::kDiskFull ? 64 * 1024 : 16;
        LookAlikesForARefusedSave place(c);
        ASSERT_TRUE(place.ready());
        const TempFolder& dir = place.folder;
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            ignore_file_size_signal();
            struct rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            if (readOnly && !hold_to_folder_modes()) _exit(2);
            std::string error;
            const bool saved = atomic_save(dir.file(c.name), std::vector<uint8_t>(bytes, 1), &error);
            if (write(pipeFds[1], error.data(), error.size()) < 0) _exit(2);
            _exit(saved ? 1 : 0);
        }
        close(pipeFds[1]);
        std::string error;
        char buffer[512];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) error.append(buffer, size_t(n));
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        place.expect_untouched(error, c.name, c.reason);
    }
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
