/*
 * Finds the cause of a failed read by asking the file system again, from the broadest question to
 * the narrowest: can the path be reached, is it an ordinary file, may it be read. The answer
 * describes the path at the time of the call.
 */
#include "platform/read_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/mac_roman.h"

std::string read_failure_cause(const std::string& path) {
    if (path.empty()) return "has no name";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int e = errno;
        if (e == ENOENT) {
            // A dangling link exists as a name but has nothing behind it.
            struct stat link {};
            // stat follows links and lstat does not, so lstat succeeding here means the link
            // itself is present.
            return ::lstat(path.c_str(), &link) == 0 ? "is a link to a file that does not exist" : "does not exist";
        }
        if (e == ENOTDIR) return "does not exist: a part of its path is not a folder";
        return std::string("cannot be reached: ") + std::strerror(e);
    }
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "is not an ordinary file";
    if (::access(path.c_str(), R_OK) != 0) return std::string("cannot be read: ") + std::strerror(errno);
    // Reached when these checks find nothing wrong, so no cause is given.
    return "cannot be read";
}

std::string quoted_file_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return "\"" + visible_name(slash == std::string::npos ? path : path.substr(slash + 1)) + "\"";
}
