// The kinds of thing a save may find under the name it was given, for a
// table of every save path: an ordinary file is replaced (its permission
// bits kept, never set-user-id, set-group-id or sticky); a link to one stays
// a link and the file it names is replaced in its own folder; anything else
// is refused, saying what it is, and the folder is left exactly as it was.
// The same holds for what a neighbour moves onto the name after the save
// began, up to the moment the save puts its file in place; and when the
// user's file is swapped onto the name as the save puts back what it took
// out from under it, the user's file stays under the name, what could not
// go back is said with where it is, and the next save sweeps neither.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_save.h"
#include "platform/neighbour_at_rename.h"
#include "platform/temp_folder.h"

enum class TargetOutcome { kReplaced, kReplacedThroughLink, kRefused };

struct SaveTargetCase {
    const char* what;
    TargetOutcome outcome;
    const char* said;       // what a refusal says the target is
    mode_t modeBefore = 0;  // of the ordinary file that is there (or linked to)
    mode_t modeAfter = 0;
    // When set, an ordinary file stands under the name as the save begins,
    // and a neighbour moves this kind of thing onto it meanwhile.
    const char* movedIn = nullptr;
    // ... and, as the save puts that thing back, the user's file is swapped
    // onto the name (where the file system can exchange two names).
    bool userFileSwappedIn = false;
};

// The file a link case names: in a folder of its own, to show that it is
// replaced there.
inline constexpr char kLinkedFolder[] = "elsewhere";

inline std::vector<SaveTargetCase> save_target_cases() {
    return {
        {"an ordinary file", TargetOutcome::kReplaced, "", 0640, 0640},
        {"a set-user-id, set-group-id, sticky file", TargetOutcome::kReplaced, "", 07755, 0755},
        {"a link to a set-user-id file", TargetOutcome::kReplacedThroughLink, "", 04750, 0750},
        {"a link to a folder", TargetOutcome::kRefused, "symbolic link to a folder"},
        {"a link to nothing", TargetOutcome::kRefused, "which does not exist"},
        {"a named pipe", TargetOutcome::kRefused, "named pipe (FIFO)"},
        {"a link to the device /dev/null", TargetOutcome::kRefused, "symbolic link to a device"},
        {"a socket", TargetOutcome::kRefused, "socket"},
        {"a folder", TargetOutcome::kRefused, "it is a folder"},
        {"a named pipe moved onto the name after the save began", TargetOutcome::kRefused,
         "was replaced by a named pipe (FIFO) while it was saved", 0640, 0, "a named pipe"},
        {"a link to a file moved onto the name after the save began", TargetOutcome::kRefused,
         "was replaced by a symbolic link to \"elsewhere/precious\" while it was saved", 0640, 0, "a link to a file"},
        {"a folder moved onto the name after the save began", TargetOutcome::kRefused,
         "was replaced by a folder while it was saved", 0640, 0, "a folder"},
        {"a named pipe moved in, then the user's file swapped onto the name before the put-back",
         TargetOutcome::kRefused, "was replaced by a named pipe (FIFO) while it was saved, which was moved to", 0640, 0,
         "a named pipe", true},
        {"a link moved in, then the user's file swapped onto the name before the put-back", TargetOutcome::kRefused,
         "was replaced by a symbolic link to \"elsewhere/precious\" while it was saved, which was moved to", 0640, 0,
         "a link to a file", true},
        {"a folder moved in, then the user's file swapped onto the name before the put-back", TargetOutcome::kRefused,
         "was replaced by a folder while it was saved, which was moved to", 0640, 0, "a folder", true},
    };
}

// Where a thing moved in late waits until the neighbour moves it, and the
// user's file swapped in after it.
inline constexpr char kMovedInName[] = "moved-in";
inline constexpr char kUsersFileName[] = "users-file";

// Every entry below a folder with what it is: kind, mode, size, identity and
// link, so that a refused save can be shown to have changed nothing at all
// (no file, no temporary, no mode).
inline std::map<std::string, std::string> entries_below(const std::filesystem::path& folder) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        const std::string p = it->path().string();
        if (::lstat(p.c_str(), &st) != 0) continue;
        std::string text = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                           std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_nsec);
        if (S_ISLNK(st.st_mode)) text += " -> " + std::filesystem::read_symlink(p, ec).string();
        entries[it->path().lexically_relative(folder).string()] = text;
    }
    return entries;
}

// A fresh folder holding one case's target under `name`, and what it must
// hold after a refused save (for a row moved in late: the thing moved in).
class SaveTargetPlace {
public:
    TempFolder folder;
    const SaveTargetCase& c;
    const std::string name;

    SaveTargetPlace(const SaveTargetCase& theCase, std::string theName) : c(theCase), name(std::move(theName)) {
        const std::string target = folder.file(name);
        std::filesystem::create_directory(folder.file(kLinkedFolder));
        const std::string linked = std::string(kLinkedFolder) + "/real-" + name;
        bool made = true;
        if (c.movedIn) {
            folder.write(name, kOld);
            made = ::chmod(target.c_str(), c.modeBefore) == 0 && make(c.movedIn, folder.file(kMovedInName));
        } else if (c.outcome == TargetOutcome::kReplaced) {
            folder.write(name, kOld);
            made = ::chmod(target.c_str(), c.modeBefore) == 0;
        } else if (c.outcome == TargetOutcome::kReplacedThroughLink) {
            folder.write(linked, kOld);
            made = ::chmod(folder.file(linked).c_str(), c.modeBefore) == 0 && ::symlink(linked.c_str(), target.c_str()) == 0;
        } else {
            made = make(c.what, target);
        }
        if (c.userFileSwappedIn) folder.write(kUsersFileName, {'u', 's', 'e', 'r'});
        EXPECT_TRUE(made) << c.what;
        before_ = snapshot();
        if (c.movedIn) {
            // Once moved, the thing stands under the name, the old file gone.
            before_[name] = before_[kMovedInName];
            before_.erase(kMovedInName);
        }
        if (c.userFileSwappedIn) {
            // ... and then the user's file, the thing under a temporary name.
            movedIn_ = before_[name];
            before_[name] = before_[kUsersFileName];
            before_.erase(kUsersFileName);
        }
    }
    ~SaveTargetPlace() {
        if (socket_ >= 0) ::close(socket_);
    }
    SaveTargetPlace(const SaveTargetPlace&) = delete;
    SaveTargetPlace& operator=(const SaveTargetPlace&) = delete;

    std::string path() const { return folder.file(name); }

    // The neighbour of a row moved in late, waiting for the save's moment.
    std::optional<NeighbourMove> neighbour(NeighbourMove::When when) const {
        if (!c.movedIn) return std::nullopt;
        NeighbourMove move{path(), false, when, folder.file(kMovedInName), path()};
        if (c.userFileSwappedIn) move.then = {NeighbourMove{path(), false, when, folder.file(kUsersFileName), path()}};
        return move;
    }

    // Once the save was tried: `saved` is whether it said it saved, `said`
    // what it told the user and `moved` whether a neighbour moved in.
    void expect(bool saved, const std::string& said, bool moved = false) const {
        const std::string target = path();
        if (c.movedIn) {
            EXPECT_TRUE(moved) << "the neighbour never moved in";
        }
        std::string stranded;
        switch (c.outcome) {
            case TargetOutcome::kRefused:
                EXPECT_FALSE(saved);
                EXPECT_NE(said.find(c.said), std::string::npos) << said;
                EXPECT_NE(said.find(name), std::string::npos) << said;
                if (c.userFileSwappedIn) {
                    stranded = expect_stranded(said);
                } else {
                    EXPECT_EQ(snapshot(), before_);
                }
                break;
            case TargetOutcome::kReplaced:
                EXPECT_TRUE(saved) << said;
                expect_new_file(target);
                break;
            case TargetOutcome::kReplacedThroughLink: {
                EXPECT_TRUE(saved) << said;
                std::error_code ec;
                EXPECT_TRUE(std::filesystem::is_symlink(target, ec)) << "the link stays a link";
                EXPECT_EQ(std::filesystem::read_symlink(target, ec).string(), std::string(kLinkedFolder) + "/real-" + name);
                expect_new_file(folder.file(std::string(kLinkedFolder) + "/real-" + name));
                break;
            }
        }
        // Nothing of the save's own stays, wherever it wrote.
        for (const auto& [entry, kind] : snapshot()) {
            if (entry != stranded) {
                EXPECT_EQ(entry.find(".korvane-save-"), std::string::npos) << entry;
            }
        }
    }

private:
    static inline const std::vector<uint8_t> kOld = {'o', 'l', 'd'};

    // Makes a thing of a kind the table names under path.
    bool make(const std::string& kind, const std::string& path) {
        if (kind == "a link to a folder") return ::symlink(kLinkedFolder, path.c_str()) == 0;
        if (kind == "a link to nothing") return ::symlink("nowhere", path.c_str()) == 0;
        if (kind == "a named pipe") return ::mkfifo(path.c_str(), 0644) == 0;
        if (kind == "a link to the device /dev/null") return ::symlink("/dev/null", path.c_str()) == 0;
        if (kind == "a socket") return make_socket(path);
        if (kind == "a folder") return ::mkdir(path.c_str(), 0755) == 0;
        if (kind == "a link to a file") {
            folder.write(std::string(kLinkedFolder) + "/precious", {'p'});
            return ::symlink((std::string(kLinkedFolder) + "/precious").c_str(), path.c_str()) == 0;
        }
        return false;
    }

    bool make_socket(const std::string& target) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (target.size() >= sizeof address.sun_path) return false;
        std::memcpy(address.sun_path, target.c_str(), target.size() + 1);
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        return socket_ >= 0 && ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }

    void expect_new_file(const std::string& file) const {
        struct stat st {};
        ASSERT_EQ(::lstat(file.c_str(), &st), 0) << file;
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_GT(st.st_size, 0);
        EXPECT_NE(folder.read(std::filesystem::path(file).lexically_relative(folder.path()).string()), kOld);
        EXPECT_EQ(st.st_mode & 07777, c.modeAfter) << std::oct << (st.st_mode & 07777);
    }

    std::map<std::string, std::string> snapshot() const { return entries_below(folder.path()); }

    // The user's file is under the name as the neighbour left it; what the
    // save took out from under the name is under a temporary name, which the
    // message gives, and the next save into the folder sweeps neither.
    // Returns that temporary name.
    std::string expect_stranded(const std::string& said) const {
        std::map<std::string, std::string> now = snapshot();
        std::string stranded;
        for (const auto& [entry, kind] : now)
            if (entry.find(".korvane-save-") != std::string::npos) stranded = entry;
        EXPECT_NE(stranded, "") << "nothing is under a temporary name";
        EXPECT_EQ(now[stranded], movedIn_) << stranded;
        EXPECT_NE(said.find("\"" + folder.file(stranded) + "\""), std::string::npos) << said;
        now.erase(stranded);
        EXPECT_EQ(now, before_);
        const std::map<std::string, std::string> left = snapshot();
        remove_stale_temporaries(folder.path().string());
        EXPECT_EQ(snapshot(), left);
        return stranded;
    }

    std::map<std::string, std::string> before_;
    std::string movedIn_;  // what the thing moved in is, for a row with the user's file swapped in after it
    int socket_ = -1;
};
