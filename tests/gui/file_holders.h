// Which processes hold a file open (read it), seen from outside them
// through /proc: a program reading a picture, or any process it left
// reading one.
#pragma once

#include <sys/types.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Whether the process holds the file open.
inline bool holds_open(pid_t pid, const std::filesystem::path& file) {
    std::error_code e;
    for (std::filesystem::directory_iterator fd("/proc/" + std::to_string(pid) + "/fd", e), end; !e && fd != end;
         fd.increment(e))
        if (std::filesystem::read_symlink(fd->path(), e) == file) return true;
    return false;
}

// The processes that hold the file open, of those this user may look into.
inline std::vector<pid_t> holders_of(const std::filesystem::path& file) {
    std::vector<pid_t> out;
    std::error_code e;
    for (std::filesystem::directory_iterator p("/proc", e), end; !e && p != end; p.increment(e)) {
        const std::string name = p->path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        const pid_t pid = pid_t(std::stol(name));
        if (holds_open(pid, file)) out.push_back(pid);
    }
    return out;
}
