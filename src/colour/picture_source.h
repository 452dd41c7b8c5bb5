// The bytes of a picture as its decoder reads them: an open file, read where
// the decoder asks and no further, or bytes already in memory. A decoder
// that reads through a source costs what its reading takes, not the file's
// length: a file that only begins as a picture is refused at the cost of
// the bytes that show it is none.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

class PictureSource {
public:
    // Bytes in memory, which must outlive the source.
    explicit PictureSource(std::span<const uint8_t> bytes) : memory_(bytes), size_(bytes.size()) {}
    // An open file of `size` bytes (its size when it was looked at), read
    // with pread: the descriptor is the caller's, and stays open while the
    // source is used.
    PictureSource(int fd, uint64_t size) : fd_(fd), size_(size) {}

    uint64_t size() const { return size_; }

    // Once *stop is set the source gives no more bytes, as at its end: a
    // read given up ends at its decoder's next read. The word outlives the source.
    void stop_when(const std::atomic<bool>* stop) { stop_ = stop; }
    bool stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

    // Up to n bytes from offset on into out: the count read, fewer than n
    // only at the end (or where the file has shrunk or cannot be read).
    size_t read(uint64_t offset, void* out, size_t n) const;

    // The first place from offset on where the file holds data: past a hole
    // (what a sparse file leaves unwritten, which reads as zeros), else
    // offset itself; the size when only a hole follows. It moves the
    // descriptor's own position, which reading by pread never uses.
    uint64_t data_from(uint64_t offset) const;

    // The bytes, when the source is in memory; empty for a file.
    std::span<const uint8_t> memory() const { return memory_; }
    // The open file, or −1 for bytes in memory.
    int file() const { return fd_; }

private:
    std::span<const uint8_t> memory_;
    int fd_ = -1;
    uint64_t size_ = 0;
    const std::atomic<bool>* stop_ = nullptr;
};
