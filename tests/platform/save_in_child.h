// A save run in a child process: it begins, writes a block and tells its
// temporary file's name, then waits to be told to finish it, or is killed
// mid-way as a crash or `kill -9` would stop it. It may run in a process id
// namespace of its own, as a sandboxed or container install of the program
// does (there it is process 1; its process id means nothing here).
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "platform/atomic_save.h"

class SaveInChild {
public:
    enum class ProcessIds { kShared, kOwn };

    explicit SaveInChild(const std::string& path, ProcessIds ids = ProcessIds::kShared) {
        int up[2], down[2], inner[2];
        if (pipe(up) != 0) return;
        if (pipe(down) != 0 || pipe(inner) != 0) {
            close(up[0]);
            close(up[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(up[0]);
            close(down[1]);
            close(inner[0]);
            if (ids == ProcessIds::kOwn) {
                // The save runs in the namespace's first process, which dies
                // with this one; this one hands on its exit status.
                // A user other than root makes it inside a user namespace
                // of its own, where it is itself.
                const uid_t uid = geteuid();
                const gid_t gid = getegid();
                if (unshare(CLONE_NEWPID | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0) _exit(4);
                if (uid != 0 && !(write_text("/proc/self/setgroups", "deny") &&
                                  write_text("/proc/self/uid_map", same_id(uid)) &&
                                  write_text("/proc/self/gid_map", same_id(gid))))
                    _exit(4);
                const pid_t saver = fork();
                if (saver < 0) _exit(4);
                if (saver > 0) {
                    close(up[1]);
                    close(down[0]);
                    if (write(inner[1], &saver, sizeof saver) != ssize_t(sizeof saver)) kill(saver, SIGKILL);
                    close(inner[1]);
                    int status = 0;
                    waitpid(saver, &status, 0);
                    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 5);
                }
                prctl(PR_SET_PDEATHSIG, SIGKILL);
            }
            close(inner[1]);
            AtomicSaveFile save;
            if (!atomic_save_begin(path, &save)) _exit(2);
            const std::vector<uint8_t> block(4096, 1);
            if (write(save.fd, block.data(), block.size()) != ssize_t(block.size())) _exit(2);
            if (write(up[1], save.temp.data(), save.temp.size()) != ssize_t(save.temp.size())) _exit(2);
            close(up[1]);
            char word = 0;
            if (read(down[0], &word, 1) != 1) _exit(3);
            _exit(atomic_save_commit(&save) ? 0 : 1);
        }
        close(up[1]);
        close(down[0]);
        close(inner[1]);
        toChild_ = down[1];
        if (read(inner[0], &inner_, sizeof inner_) != ssize_t(sizeof inner_)) inner_ = -1;
        close(inner[0]);
        // The child closes its end once the name is written, or dies.
        char buffer[512];
        for (ssize_t n; (n = read(up[0], buffer, sizeof buffer)) != 0;)
            if (n > 0) temp_.append(buffer, size_t(n));
            else if (errno != EINTR) break;
        close(up[0]);
    }
    ~SaveInChild() { kill_now(); }
    SaveInChild(const SaveInChild&) = delete;
    SaveInChild& operator=(const SaveInChild&) = delete;

    // The temporary file's path; empty when the save could not begin (or its
    // namespace could not be made).
    const std::string& temp() const { return temp_; }

    // Finishes the save; true when the child put the file in place.
    bool finish() {
        if (pid_ <= 0) return false;
        const char word = 'c';
        const bool told = write(toChild_, &word, 1) == 1;
        int status = 0;
        const bool ended = waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        close(toChild_);
        return told && ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Stops the save with SIGKILL and waits until the process that saves is
    // gone (in its own namespace, its parent there waits for it).
    void kill_now() {
        if (pid_ <= 0) return;
        kill(inner_ > 0 ? inner_ : pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        close(toChild_);
    }

private:
    // A user namespace's id map that keeps the one id as it is.
    static std::string same_id(unsigned id) { return std::to_string(id) + " " + std::to_string(id) + " 1"; }
    static bool write_text(const char* path, const std::string& text) {
        std::ofstream out(path);
        return bool(out << text << std::flush);
    }

    pid_t pid_ = -1;
    pid_t inner_ = -1;  // the saving process, when it has a namespace of its own
    int toChild_ = -1;
    std::string temp_;
};
