// Big-endian field-by-field reading and writing of file records.
//
// Every file Korvane reads or writes is a sequence of big-endian fields at
// fixed offsets. Records are never read or written as raw struct bytes: file
// code goes through these two classes, which check every access against the
// buffer's bounds. A reader that runs past its end fails (and keeps failing),
// so a truncated file is detected once at the end of a record instead of at
// every field.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <bit>
#include <span>
#include <vector>

// A field of n bytes as an unsigned integer of this machine, and the swap
// between it and the big-endian order of the files (none on a big-endian
// machine; the swap is its own inverse).
template <size_t n>
struct BigEndian;
template <>
struct BigEndian<1> {
    using type = uint8_t;
    static uint8_t swap(uint8_t v) { return v; }
};
template <>
struct BigEndian<2> {
    using type = uint16_t;
    static uint16_t swap(uint16_t v) { return std::endian::native == std::endian::big ? v : __builtin_bswap16(v); }
};
template <>
struct BigEndian<4> {
    using type = uint32_t;
    static uint32_t swap(uint32_t v) { return std::endian::native == std::endian::big ? v : __builtin_bswap32(v); }
};
template <>
struct BigEndian<8> {
    using type = uint64_t;
    static uint64_t swap(uint64_t v) { return std::endian::native == std::endian::big ? v : __builtin_bswap64(v); }
};

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    size_t size() const { return size_; }
    size_t offset() const { return pos_; }
    size_t remaining() const { return pos_ <= size_ ? size_ - pos_ : 0; }
    // False once any read or seek went past the end of the data.
    bool ok() const { return ok_; }

    // Moves to an absolute offset; an offset past the end marks the reader failed.
    bool seek(size_t offset) {
        if (offset > size_) return fail();
        pos_ = offset;
        return true;
    }
    bool skip(size_t n) { return n <= remaining() ? seek(pos_ + n) : fail(); }

    uint8_t u8() { return static_cast<uint8_t>(read_be<1>()); }
    int8_t i8() { return static_cast<int8_t>(read_be<1>()); }
    uint16_t u16() { return static_cast<uint16_t>(read_be<2>()); }
    int16_t i16() { return static_cast<int16_t>(read_be<2>()); }
    uint32_t u32() { return static_cast<uint32_t>(read_be<4>()); }
    int32_t i32() { return static_cast<int32_t>(read_be<4>()); }
    uint64_t u64() { return read_be<8>(); }
    // A one-byte boolean: any non-zero byte reads as 1.
    uint8_t boolean() { return u8() != 0 ? 1 : 0; }
    float f32() {
        uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    double f64() {
        uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // Copies n bytes; on a short read the destination is left untouched.
    bool bytes(void* out, size_t n) {
        if (n > remaining()) return fail();
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }

private:
    // The width is a constant of each field: one copy and one byte swap.
    template <size_t n>
    uint64_t read_be() {
        if (!ok_ || n > remaining()) {
            fail();
            return 0;
        }
        typename BigEndian<n>::type v;
        std::memcpy(&v, data_ + pos_, n);
        pos_ += n;
        return BigEndian<n>::swap(v);
    }
    bool fail() {
        ok_ = false;
        return false;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Writes big-endian fields into a growing, zero-filled buffer. Seeking past
// the end extends the buffer with zeros, so reserved ranges of a record are 0
// and saves are reproducible.
class ByteWriter {
public:
    ByteWriter() = default;
    // Starts with `size` zero bytes: the record's full size, filled in by offset.
    explicit ByteWriter(size_t size) : buf_(size, 0) {}

    const std::vector<uint8_t>& data() const { return buf_; }
    std::vector<uint8_t> take() { return std::move(buf_); }
    size_t offset() const { return pos_; }

    void seek(size_t offset) {
        if (offset > buf_.size()) buf_.resize(offset, 0);
        pos_ = offset;
    }

    void u8(uint8_t v) { write_be<1>(v); }
    void i8(int8_t v) { write_be<1>(static_cast<uint8_t>(v)); }
    void u16(uint16_t v) { write_be<2>(v); }
    void i16(int16_t v) { write_be<2>(static_cast<uint16_t>(v)); }
    void u32(uint32_t v) { write_be<4>(v); }
    void i32(int32_t v) { write_be<4>(static_cast<uint32_t>(v)); }
    void u64(uint64_t v) { write_be<8>(v); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void bytes(const void* in, size_t n) {
        const auto* p = static_cast<const uint8_t*>(in);
        put(p, p + n);
    }
    void zeros(size_t n) {
        if (pos_ + n > buf_.size()) buf_.resize(pos_ + n, 0);
        std::fill_n(buf_.begin() + pos_, n, 0);
        pos_ += n;
    }

private:
    // Bytes at the position. At the end they are appended through the
    // vector's own insert, whose bound the optimiser sees (a copy after a
    // resize looked to it like one into an empty buffer); elsewhere they
    // replace what is there, the buffer grown when they run past its end.
    void put(const uint8_t* first, const uint8_t* last) {
        const size_t n = static_cast<size_t>(last - first);
        if (pos_ == buf_.size()) {
            buf_.insert(buf_.end(), first, last);
        } else {
            if (pos_ + n > buf_.size()) buf_.resize(pos_ + n, 0);
            std::copy(first, last, buf_.begin() + static_cast<std::ptrdiff_t>(pos_));
        }
        pos_ += n;
    }
    template <size_t n>
    void write_be(uint64_t v) {
        const auto be = BigEndian<n>::swap(static_cast<typename BigEndian<n>::type>(v));
        uint8_t bytes[n];
        std::memcpy(bytes, &be, n);
        put(bytes, bytes + n);
    }

    std::vector<uint8_t> buf_;
    size_t pos_ = 0;
};
