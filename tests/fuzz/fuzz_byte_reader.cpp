// Fuzzes the big-endian reader that every file reader is built on: the input
// drives which fields are read, seeks and copies, so every path of bounds
// checking is tried against every length.
#include <cstddef>
#include <cstdint>

#include "platform/byte_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader r(data, size);
    uint8_t scratch[300];
    volatile double sink = 0;
    // Seeks may go backwards, so the number of operations is bounded.
    for (size_t ops = 0; ops < 4 * size + 16 && r.ok() && r.remaining() > 0; ++ops) {
        switch (r.u8() % 9) {
            case 0: sink = sink + r.i16(); break;
            case 1: sink = sink + r.u32(); break;
            case 2: sink = sink + r.f64(); break;
            case 3: sink = sink + r.f32(); break;
            case 4: r.seek(r.u16()); break;
            case 5: r.skip(r.u8()); break;
            case 6: r.bytes(scratch, r.u8()); break;
            case 7: sink = sink + r.boolean(); break;
            case 8: sink = sink + r.i8(); break;
        }
    }
    return 0;
}
