#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/file_names.h"

int PBfFile_Open(const FSRef* file, short permission) {
    if (!file || file->path.empty()) return 0;
    // Non-blocking, so a FIFO or device in a file's place is refused at once
    // instead of waiting for a writer for ever.
    const int flags = (permission == fsRdPerm ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(file->path.c_str(), flags);
    if (fd < 0) return 0;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return 0;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (fd == 0) {
        // 0 means failure to the callers: move the file off it.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        fd = moved < 0 ? -1 : moved;
    }
    return fd < 0 ? 0 : fd;
}

int32_t PBfFile_Read(int fork, int32_t count, void* buffer, int32_t offset) {
    if (fork <= 0 || count < 0 || offset < 0 || (count > 0 && !buffer)) return -1;
    auto* bytes = static_cast<uint8_t*>(buffer);
    int32_t got = 0;
    while (got < count) {
        const ssize_t r = ::pread(fork, bytes + got, size_t(count - got), off_t(offset) + got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        got += int32_t(r);
    }
    if (got < count) std::memset(bytes + got, 0, size_t(count - got));
    return got;
}

int PBfFile_Write(int fork, int32_t count, const void* buffer, int32_t offset) {
    if (fork <= 0 || count < 0 || offset < 0 || (count > 0 && !buffer)) return -1;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    int32_t done = 0;
    while (done < count) {
        const ssize_t w = ::pwrite(fork, bytes + done, size_t(count - done), off_t(offset) + done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += int32_t(w);
    }
    return 0;
}

void PBfFile_Close(int fork) {
    if (fork > 0) ::close(fork);
}

int xEFile_Open(const frefinfos* file) {
    if (!file) return 0;
    const FSRef ref{frefinfos_path(file)};
    return PBfFile_Open(&ref, fsRdPerm);
}

OSType xFile_getType(const FSRef* ref) {
    if (!ref || ref->path.empty()) return 0;
    std::error_code ec;
    const std::filesystem::path path(ref->path);
    if (std::filesystem::is_directory(path, ec)) return fourcc("fold");
    if (!std::filesystem::exists(path, ec)) return 0;
    return file_type_of_ending(path.filename().string());
}
