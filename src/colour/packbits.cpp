#include "colour/packbits.h"

#include <cstring>

bool unpack_bits(ByteReader& in, uint8_t* out, size_t size, size_t unit) {
    if (unit != 1 && unit != 2) return false;
    size_t done = 0;
    while (done < size) {
        const int n = in.i8();
        if (!in.ok()) return false;
        if (n == -128) continue;
        if (n >= 0) {
            const size_t count = (size_t(n) + 1) * unit;
            if (count > size - done || !in.bytes(out + done, count)) return false;
            done += count;
            continue;
        }
        const size_t count = size_t(1 - n) * unit;
        uint8_t value[2];
        if (count > size - done || !in.bytes(value, unit)) return false;
        if (unit == 1) {
            std::memset(out + done, value[0], count);
        } else {
            for (size_t k = 0; k < count; k += 2) {
                out[done + k] = value[0];
                out[done + k + 1] = value[1];
            }
        }
        done += count;
    }
    return true;
}

void pack_bits(const uint8_t* in, size_t size, std::vector<uint8_t>* out) {
    constexpr size_t kLongestRun = 128;
    // The equal bytes from `at` on, at most a run's worth.
    const auto repeats = [&](size_t at) {
        size_t n = 1;
        while (at + n < size && n < kLongestRun && in[at + n] == in[at]) ++n;
        return n;
    };
    size_t k = 0;
    while (k < size) {
        const size_t run = repeats(k);
        // Two equal bytes among bytes given as they are cost two bytes; as a
        // repeat they cost two and a count after them: three or more start one.
        if (run >= 3) {
            out->push_back(uint8_t(1 - int(run)));
            out->push_back(in[k]);
            k += run;
            continue;
        }
        size_t n = run;
        while (k + n < size && n < kLongestRun && repeats(k + n) < 3) ++n;
        out->push_back(uint8_t(n - 1));
        out->insert(out->end(), in + k, in + k + n);
        k += n;
    }
}
