// PackBits, the run-length code of Macintosh pictures (PICT rows, PSD
// planes): a signed count byte n, then n + 1 units given as they are
// (n >= 0), or one unit repeated 1 - n times (n < 0); -128 is a no-op.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/byte_stream.h"

// Unpacks runs from `in` until exactly `size` bytes are out, each run's unit
// `unit` bytes long (1, or 2 for 16-bit pixels). False when the runs end
// early or a run would pass the end of the output; `in` is left after the
// last run read, so a caller can tell whether its runs were all used.
bool unpack_bits(ByteReader& in, uint8_t* out, size_t size, size_t unit = 1);

// Appends the runs of `size` bytes to `out`, a byte a unit: three or more
// equal bytes as a repeat, the rest given as they are. The runs never grow
// the bytes by more than one for each 128.
void pack_bits(const uint8_t* in, size_t size, std::vector<uint8_t>* out);
