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
