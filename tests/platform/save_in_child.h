// A save run in a child process: it begins, writes a block and tells its
// temporary file's name, then waits to be told to finish it, or is killed
// mid-way as a crash or `kill -9` would stop it.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/atomic_save.h"

class SaveInChild {
public:
    explicit SaveInChild(const std::string& path) {
        int up[2], down[2];
        if (pipe(up) != 0) return;
        if (pipe(down) != 0) {
            close(up[0]);
            close(up[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(up[0]);
            close(down[1]);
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
        toChild_ = down[1];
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

    // The temporary file's path; empty when the save could not begin.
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

    // Stops the save with SIGKILL and waits until the process is gone.
    void kill_now() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        close(toChild_);
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    std::string temp_;
};
