/*
 * Opens and reads regular files only, and judges whether a named file lies inside a given folder.
 * The kind is tested on the open descriptor, not on the path, so what was tested is what gets read
 * even if the path changes meanwhile. A whole-file read goes through that open, sizes its buffer
 * from the descriptor and fills it in a loop. The folder check works on paths alone and opens
 * nothing; its result selects the sentence shown to the user.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/mac_roman.h"

namespace {

// The canonical path (links, "." and ".." resolved), empty when it cannot be had.
std::string resolved(const std::string& path) {
    std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
    return real ? std::string(real.get()) : std::string();
}

}  // namespace

int open_regular_file(const std::string& path, int flags, bool* notRegular) {
    if (notRegular) *notRegular = false;
    if (path.empty()) return -1;
    // O_NONBLOCK makes opening a FIFO return at once; it is cleared again
    // once the descriptor is known to be a regular file.
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (notRegular) *notRegular = true;
        ::close(fd);
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    if (fd == 0) {
        // 0 means failure to the callers: move the file off it.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        // If the duplication failed this is −1, so the caller sees an ordinary failure.
        fd = moved;
    }
    return fd;
}

bool read_into(int fd, std::vector<uint8_t>* out, size_t from) {
    // A start past the end is clamped, so nothing is read and `out` keeps its size.
    size_t got = std::min(from, out->size());
    bool ok = true;
    while (got < out->size()) {
        const ssize_t n = ::read(fd, out->data() + got, out->size() - got);
        // A signal that interrupts the read before any byte arrives is no failure; the same read
        // is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    // Also done after a failed read, so `out` holds only the kept start and the bytes that really
    // arrived.
    out->resize(got);
    return ok;
}

bool read_regular_file(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out, bool cut) {
    const int fd = open_regular_file(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && st.st_size >= 0 && (cut || uint64_t(st.st_size) <= maxBytes);
    if (ok) {
        // The size can change while reading: read until the end or the limit.
        out->assign(std::min<uint64_t>(uint64_t(st.st_size), maxBytes), 0);
        ok = read_into(fd, out);
    }
    ::close(fd);
    return ok;
}

FileCheck check_file_in_folder(const std::string& folder, const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to nothing counts as missing.
    if (::stat(path.c_str(), &st) != 0) return FileCheck::kMissing;
    if (!S_ISREG(st.st_mode)) return FileCheck::kNotRegular;
    const std::string base = resolved(folder.empty() ? "." : folder);
    const std::string real = resolved(path);
    if (base.empty() || real.empty()) return FileCheck::kMissing;
    // The closing slash keeps sibling folders apart: "/a/doc/" does not match "/a/doc2/x.png",
    // which "/a/doc" would. The root already ends in one.
    const std::string prefix = base == "/" ? base : base + "/";
    if (real.compare(0, prefix.size(), prefix) != 0) return FileCheck::kOutsideFolder;
    return FileCheck::kReadable;
}

std::string file_check_message(FileCheck check, const std::string& name) {
    const std::string shown = visible_name(name);
    switch (check) {
        case FileCheck::kReadable: return {};
        case FileCheck::kMissing: return "The file \"" + shown + "\" cannot be found.";
        case FileCheck::kNotRegular:
            return "\"" + shown + "\" is not an ordinary file (a pipe, device or folder) and was skipped.";
        case FileCheck::kOutsideFolder:
            return "\"" + shown + "\" links to a file outside the document's folder and was not opened.";
    }
    return {};
}
