// What a save may replace, decided once for every writer: the platform's
// two ways of writing a whole file keep the rule for each kind of target,
// whatever the file system can do, and the side file a writer makes beside
// its temporary file carries the temporary's mark, lock and sweep.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/atomic_save.h"
#include "platform/error_report.h"
#include "platform/file_access.h"
#include "platform/save_target.h"
#include "hang_alarm.h"
#include "look_alike_temp_names.h"
#include "rename_environments.h"
#include "save_target_cases.h"
#include "temp_folder.h"

namespace {

struct PlatformSavePath {
    const char* what;
    std::function<bool(const std::string& folder, const std::string& name)> save;
};

const PlatformSavePath kPlatformSavePaths[] = {
    {"atomic_save",
     [](const std::string& folder, const std::string& name) {
         return atomic_save(folder + "/" + name, std::vector<uint8_t>{'n', 'e', 'w'});
     }},
    {"xFile_Create and its close",
     [](const std::string& folder, const std::string& name) {
         const FSRef where{folder};
         const int fork = xFile_Create(&where, name, 0, 0, nullptr);
         if (fork <= 0) return false;
         const uint8_t bytes[] = {'n', 'e', 'w'};
         return PBfFile_Write(fork, 3, bytes, 0) == 0 && PBfFile_Close(fork) == 0;
     }},
};

}  // namespace

// What a neighbour moves onto the name is met where the file goes in place:
// exchanged with it and looked at, in one step, so the moment just before
// the rename is no gap; what the put-back brings back is looked at too.
// Where the file system cannot exchange, the look comes just before a plain
// rename, which still refuses what was moved in after the save began.
TEST(SaveTarget, EachKindOfTargetOnThePlatformsWholeFileWriters) {
    // Stops a save that would wait on a pipe instead of refusing it.
    HangAlarm guard("a save");
    for (const RenameEnvironment& environment : kRenameEnvironments) {
        SCOPED_TRACE(environment.what);
        const auto when = environment.refusal ? NeighbourMove::When::kCreated : NeighbourMove::When::kRenamed;
        in_rename_environment(environment, [&] {
            for (const PlatformSavePath& p : kPlatformSavePaths)
                for (const SaveTargetCase& c : save_target_cases()) {
                    // Without an exchange nothing is put back.
                    if (c.userFileSwappedIn && environment.refusal) continue;
                    SCOPED_TRACE(std::string(p.what) + ", " + c.what);
                    SaveTargetPlace place(c, "target.korv");
                    KV_clear_error();
                    bool saved = false, moved = false;
                    const auto save = [&] { saved = p.save(place.folder.path().string(), place.name); };
                    if (const auto neighbour = place.neighbour(when)) {
                        std::string why;
                        moved = save_with_neighbour(*neighbour, save, &why);
                        EXPECT_TRUE(moved) << why;
                    } else {
                        save();
                    }
                    place.expect(saved, KV_last_error(), moved);
                }
        });
    }
}

// A device is refused by looking at it: nothing is opened, made or swept
// beside it (as root, a save over /dev/null replaced the device).
TEST(SaveTarget, ADeviceIsRefusedByLookingAtItAlone) {
    for (const char* device : {"/dev/null", "/dev/zero"}) {
        SCOPED_TRACE(device);
        const SaveTarget t = save_target(device);
        EXPECT_FALSE(t.allowed);
        EXPECT_EQ(t.refusal, "it is a device (character device)");
        const std::string said = save_target_refusal_message(device, t);
        EXPECT_NE(said.find(device), std::string::npos) << said;
        EXPECT_NE(said.find("left as it is"), std::string::npos) << said;
    }
    // What may be saved over, and where the new file goes.
    TempFolder dir;
    dir.write("a.png", {1});
    std::filesystem::create_symlink("a.png", dir.file("b.png"));
    std::filesystem::create_symlink("b.png", dir.file("c.png"));
    std::filesystem::create_symlink("loop.png", dir.file("loop.png"));
    const SaveTarget plain = save_target(dir.file("a.png")), chain = save_target(dir.file("c.png")),
                     fresh = save_target(dir.file("new.png")), loop = save_target(dir.file("loop.png"));
    EXPECT_TRUE(plain.allowed && plain.exists && !plain.throughLink);
    EXPECT_EQ(plain.file, dir.file("a.png"));
    EXPECT_TRUE(chain.allowed && chain.exists && chain.throughLink);
    EXPECT_EQ(chain.file, std::filesystem::canonical(dir.file("a.png")).string());
    EXPECT_TRUE(fresh.allowed && !fresh.exists);
    EXPECT_FALSE(loop.allowed);
    EXPECT_EQ(loop.refusal, "it is a symbolic link that leads round in a loop");
}

// A writer that writes a second file by its temporary file's name (a Sound
// Designer II file's "._" resources): killed mid-way, its side file goes in
// the next sweep with the temporary; while it runs, neither is touched; on
// commit both are put in place.
TEST(SaveTarget, ASideFileIsMarkedLockedAndSweptWithTheTemporary) {
    TempFolder dir;
    LookAlikeFolder alike(dir.path());
    // Named like a side file of ours, but not ours: the check does not match.
    dir.write("._.song.korvane-save-0123456789abcdef-00000000", {7});
    const auto begin_in_child = [&](const std::string& name, pid_t* child) {
        int up[2];
        EXPECT_EQ(pipe(up), 0);
        *child = fork();
        if (*child == 0) {
            close(up[0]);
            AtomicSaveFile save;
            if (!atomic_save_begin(dir.file(name), &save) || !atomic_save_add_side_file(&save)) _exit(2);
            const std::string both = save.temp + "\n" + save.sideTemp;
            if (write(up[1], both.data(), both.size()) != ssize_t(both.size())) _exit(2);
            close(up[1]);
            pause();
            _exit(0);
        }
        close(up[1]);
        std::string both;
        char buffer[1024];
        for (ssize_t n; (n = read(up[0], buffer, sizeof buffer)) > 0;) both.append(buffer, size_t(n));
        close(up[0]);
        const size_t cut = both.find('\n');
        return cut == std::string::npos ? std::vector<std::string>{} : std::vector<std::string>{both.substr(0, cut), both.substr(cut + 1)};
    };
    pid_t running = -1, killed = -1;
    const std::vector<std::string> busy = begin_in_child("busy", &running);
    const std::vector<std::string> left = begin_in_child("song", &killed);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(busy.size(), 2u);
    EXPECT_EQ(std::filesystem::path(left[1]).filename().string(), "._" + std::filesystem::path(left[0]).filename().string());
    kill(killed, SIGKILL);
    waitpid(killed, nullptr, 0);
    ASSERT_TRUE(std::filesystem::exists(left[1]));

    ASSERT_TRUE(atomic_save(dir.file("other"), std::vector<uint8_t>{1})) << KV_last_error();
    EXPECT_FALSE(std::filesystem::exists(left[0]));
    EXPECT_FALSE(std::filesystem::exists(left[1]));
    EXPECT_TRUE(std::filesystem::exists(busy[0]));
    EXPECT_TRUE(std::filesystem::exists(busy[1]));
    EXPECT_TRUE(std::filesystem::exists(dir.file("._.song.korvane-save-0123456789abcdef-00000000")));
    EXPECT_EQ(alike.changes(), "");
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    EXPECT_EQ(remove_stale_temporaries(dir.path().string()), 2);

    // Committed, the side file is in place beside the file, under "._".
    AtomicSaveFile save;
    ASSERT_TRUE(atomic_save_begin(dir.file("song"), &save));
    ASSERT_TRUE(atomic_save_add_side_file(&save));
    ASSERT_EQ(write(save.sideFd, "rs", 2), 2);
    ASSERT_EQ(write(save.fd, "data", 4), 4);
    ASSERT_TRUE(atomic_save_commit(&save)) << KV_last_error();
    EXPECT_EQ(dir.read("song"), (std::vector<uint8_t>{'d', 'a', 't', 'a'}));
    EXPECT_EQ(dir.read("._song"), (std::vector<uint8_t>{'r', 's'}));
    EXPECT_EQ(remove_stale_temporaries(dir.path().string()), 0);
    EXPECT_EQ(alike.added(), (std::vector<std::string>{"._.song.korvane-save-0123456789abcdef-00000000", "._song",
                                                       "other", "song"}));
}
