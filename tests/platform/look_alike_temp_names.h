// A folder filled with what a user or another program may keep there under
// names shaped like a save's temporary files: dated drafts, files of running
// programs (one of them named like ours), links, a hard link to a precious
// file, a folder, a pipe, a file of another user, names carrying our own
// mark that are not abandoned saves, and the user's file moved onto the name
// a save gave another file. A save or an export into the folder must leave
// every one of them as it was.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/atomic_save.h"
#include "platform/temp_folder.h"

class LookAlikeFolder {
public:
    // Fills the folder (which should exist and may hold other files) and
    // notes what each entry is.
    explicit LookAlikeFolder(const std::filesystem::path& folder) : folder_(folder) {
        // A program named like ours and one that is not, both running.
        std::filesystem::copy_file("/bin/sleep", programs_.file("korvane-sleep"));
        ourLike_ = start(programs_.file("korvane-sleep"));
        other_ = start("/bin/sleep");
        const std::string ours = std::to_string(ourLike_), theirs = std::to_string(other_);
        const struct {
            std::string name;
            std::string text;
        } files[] = {
            {".notes.tmp-2025-12", "user data"},
            {".thesis.tex.tmp-20261213-1", "user data"},
            {".draft.tmp-2024-05", "user data"},
            {".draft.odt.tmp-1-0", "user data"},
            {".doc.korv.tmp-" + theirs + "-0", "in progress"},
            {".doc.korv.tmp-" + ours + "-0", "in progress"},
            {".x.tmp-99999-0.bak", "kept"},
            {"notes.tmp-2025-12", "user data"},
            {".tmp-99999-0", "x"},
            {".big.tmp-99999-12345678901234567890", "x"},
            {".pid9.tmp-123456789-0", "x"},
            {".pid10.tmp-1234567890-0", "x"},
            {"link-target.txt", "target"},
            {"precious.txt", "precious"},
            // Our mark, but the check does not match the name: someone else's.
            {".x.png.korvane-save-0123456789abcdef-00000000", "x"},
            {"draft.png", "user data"},
        };
        for (const auto& f : files) std::ofstream(path(f.name)) << f.text << "\n";
        // Named as a save names its own file, but not hidden: someone else's.
        std::ofstream(path("made")) << "x\n";
        const std::string shown = named_as_saved("made", "shown.png", 5);
        std::filesystem::rename(path(shown), path(shown.substr(1)));
        // The user's file moved onto the name a save gave another file.
        std::ofstream(path("made")) << "user data\n";
        std::filesystem::rename(path("made"), path(atomic_save_temp_name("draft.png", 7, inode_of("draft.png"))));
        // The rest are named as a save names its own file, each for itself.
        std::filesystem::create_symlink("link-target.txt", path(".link.tmp-99999-0"));
        std::filesystem::create_symlink("link-target.txt", path("made"));
        named_as_saved("made", "link.png", 1);
        for (const std::string& dir : {std::string(".dir.tmp-99999-0"), std::string("made")}) {
            std::filesystem::create_directory(path(dir));
            std::ofstream(path(dir) + "/file") << "inside\n";
        }
        named_as_saved("made", "dir.png", 2);
        std::filesystem::create_hard_link(path("precious.txt"), path(".hard.tmp-99999-0"));
        std::filesystem::create_hard_link(path("precious.txt"), path("made"));
        named_as_saved("made", "precious.txt", 3);
        for (const std::string& fifo : {std::string(".fifo.tmp-99999-0"), std::string("made")})
            mkfifo(path(fifo).c_str(), 0600);
        named_as_saved("made", "fifo.png", 4);
        // Only root can give a file to another user.
        if (geteuid() == 0)
            for (const std::string& other : {std::string(".other.tmp-99999-0"), std::string("made")}) {
                std::ofstream(path(other)) << "other user\n";
                if (chown(path(other).c_str(), 65534, 65534) != 0) std::filesystem::remove(path(other));
                else if (other == "made") named_as_saved("made", "other.png", 6);
            }
        chmod(path(".big.tmp-99999-12345678901234567890").c_str(), 0);
        before_ = listing();
    }
    ~LookAlikeFolder() {
        for (const pid_t pid : {ourLike_, other_}) {
            if (pid <= 0) continue;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    LookAlikeFolder(const LookAlikeFolder&) = delete;
    LookAlikeFolder& operator=(const LookAlikeFolder&) = delete;

    // What differs from the listing taken after filling: every entry of
    // then, with what it was, must still be there; empty when all are.
    std::string changes() const {
        const std::map<std::string, std::string> now = listing();
        std::string text;
        for (const auto& [name, was] : before_) {
            const auto it = now.find(name);
            if (it == now.end()) text += "gone: " + name + "\n";
            else if (it->second != was) text += "changed: " + name + " (" + was + " -> " + it->second + ")\n";
        }
        return text;
    }
    // The entries that were not there after filling.
    std::vector<std::string> added() const {
        std::vector<std::string> names;
        for (const auto& [name, what] : listing())
            if (!before_.contains(name)) names.push_back(name);
        return names;
    }

private:
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    uint64_t inode_of(const std::string& name) const {
        struct stat st {};
        return lstat(path(name).c_str(), &st) == 0 ? uint64_t(st.st_ino) : 0;
    }

    // Gives what was made under `made` the temporary name a save would give
    // that very thing, for a target named `base`; returns the name.
    std::string named_as_saved(const std::string& made, const std::string& base, uint64_t unique) const {
        const std::string name = atomic_save_temp_name(base, unique, inode_of(made));
        std::filesystem::rename(path(made), path(name));
        return name;
    }

    static pid_t start(const std::string& program) {
        const pid_t pid = fork();
        if (pid == 0) {
            execl(program.c_str(), program.c_str(), "300", static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }

    // Each entry with its kind, owner, mode and content (the link's target,
    // the folder's entries).
    std::map<std::string, std::string> listing() const {
        std::map<std::string, std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            struct stat st {};
            if (lstat(entry.path().c_str(), &st) != 0) continue;
            std::string what = std::to_string(st.st_mode) + " uid " + std::to_string(st.st_uid) + " links " +
                               std::to_string(st.st_nlink) + ": ";
            if (S_ISLNK(st.st_mode)) {
                what += std::filesystem::read_symlink(entry.path()).string();
            } else if (S_ISDIR(st.st_mode)) {
                for (const auto& inner : std::filesystem::directory_iterator(entry.path()))
                    what += inner.path().filename().string() + " ";
            } else if (S_ISREG(st.st_mode)) {
                std::ifstream in(entry.path(), std::ios::binary);
                what += std::string(std::istreambuf_iterator<char>(in), {});
            }
            entries[name] = what;
        }
        return entries;
    }

    std::filesystem::path folder_;
    TempFolder programs_;
    pid_t ourLike_ = -1;
    pid_t other_ = -1;
    std::map<std::string, std::string> before_;
};
