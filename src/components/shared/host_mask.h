// The host array of a lane: an array of doubles the host program hands a
// component beside its inputs (a mask of lit samples, a seed), read only
// when the world runs with program flag 0. It holds one value per sample
// that is not empty, in order, and never more than the block length.
#pragma once

#include <cstdint>

#include "components/shared/block_length.h"
#include "engine/core/world.h"

class HostMaskReader {
public:
    HostMaskReader(const sfuncSystem* world, short lane, int blockLength)
        : next_(world->programFlag == 0 ? static_cast<const double*>(world->lanes[lane].fractal.extra) : nullptr),
          left_(blockLength) {}

    bool present() const { return next_ != nullptr; }

    // The flag of the next sample that is not empty: 1 when the host's next
    // value is not 0; 0 without an array or past its last value.
    int16_t next_flag() {
        if (!next_ || left_ <= 0) return 0;
        --left_;
        return *next_++ != 0.0 ? 1 : 0;
    }

private:
    const double* next_;
    int left_;
};
