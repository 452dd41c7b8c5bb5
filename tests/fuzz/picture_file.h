// A fuzzer's input as a file: the picture decoders read a file through its
// descriptor, where they ask, and bytes in memory as they are; a file in
// memory (memfd) lets a target read each input both ways.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// An open file holding the bytes, closed with the object.
class InputFile {
public:
    InputFile(const uint8_t* data, size_t size) : fd_(memfd_create("fuzz-input", MFD_CLOEXEC)) {
        if (fd_ < 0) std::abort();
        for (size_t at = 0; at < size;) {
            const ssize_t n = ::write(fd_, data + at, size - at);
            if (n <= 0) std::abort();
            at += size_t(n);
        }
    }
    ~InputFile() { ::close(fd_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};
