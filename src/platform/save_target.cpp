#include "platform/save_target.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/mac_roman.h"

namespace {

// What an item that is no ordinary file is, as the user names it.
std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISCHR(mode)) return "a device (character device)";
    if (S_ISBLK(mode)) return "a device (block device)";
    if (S_ISSOCK(mode)) return "a socket";
    return "something other than a file";
}

// What the link says, as written in it: any bytes, shown as a name is.
std::string link_text(const std::string& path) {
    std::string text(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    text.resize(n > 0 ? size_t(n) : 0);
    return visible_name(text);
}

}  // namespace

SaveTarget save_target(const std::string& path) {
    SaveTarget t;
    t.file = path;
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        // Nothing there yet (or a folder that cannot be looked into, which
        // making the file then says): a new file.
        t.allowed = true;
        return t;
    }
    if (S_ISREG(own.st_mode)) {
        t.allowed = t.exists = true;
        return t;
    }
    if (!S_ISLNK(own.st_mode)) {
        t.refusal = "it is " + kind_of(own.st_mode);
        return t;
    }
    t.throughLink = true;
    // A chain of links is followed to its end; the file replaced is the
    // one the last link names, in that file's own folder.
    std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
    struct stat named {};
    if (!real || ::stat(real.get(), &named) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            t.refusal = "it is a symbolic link to \"" + link_text(path) + "\", which does not exist";
        else if (err == ELOOP)
            t.refusal = "it is a symbolic link that leads round in a loop";
        else
            t.refusal = "it is a symbolic link whose target cannot be reached (" + std::string(std::strerror(err)) + ")";
        return t;
    }
    if (!S_ISREG(named.st_mode)) {
        t.refusal = "it is a symbolic link to " + kind_of(named.st_mode);
        return t;
    }
    t.allowed = t.exists = true;
    t.file = real.get();
    return t;
}

std::string save_target_refusal_message(const std::string& path, const SaveTarget& target) {
    return "Could not save \"" + visible_name(path) + "\": " + target.refusal +
           ". Only an ordinary file is replaced; it was left as it is.";
}

std::string save_target_in_the_way(const std::string& path) {
    struct stat st {};
    // Gone meanwhile: nothing is in the way.
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
    if (S_ISLNK(st.st_mode)) return "a symbolic link to \"" + link_text(path) + "\"";
    return kind_of(st.st_mode);
}
