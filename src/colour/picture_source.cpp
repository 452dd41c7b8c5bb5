/*
 * Serves bounded reads from memory or a descriptor, and finds where a sparse file's data resumes.
 */
#include "colour/picture_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

size_t PictureSource::read(uint64_t offset, void* out, size_t n) const {
    if (offset >= size_ || stopped()) return 0;
    n = size_t(std::min<uint64_t>(n, size_ - offset));
    if (fd_ < 0) {
        std::memcpy(out, memory_.data() + offset, n);
        return n;
    }
    size_t got = 0;
    while (got < n) {
        // pread may return less than asked, so each pass continues at offset + got.
        const ssize_t r = ::pread(fd_, static_cast<uint8_t*>(out) + got, n - got, off_t(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += size_t(r);
    }
    return got;
}

uint64_t PictureSource::data_from(uint64_t offset) const {
    if (fd_ < 0 || offset >= size_) return std::min(offset, size_);
    const off_t data = ::lseek(fd_, off_t(offset), SEEK_DATA);
    // ENXIO means no data follows; after other errors offset itself stands, so the caller simply
    // reads there.
    if (data < 0) return errno == ENXIO ? size_ : offset;
    return std::min(uint64_t(data), size_);
}
