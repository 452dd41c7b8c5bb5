// The host array of a lane: an array of doubles the host program hands a
// component beside its inputs (a mask of lit samples, a window seed), read
// only when the world runs with program flag 0. It holds one value per
// sample that is not empty, in order, and never more than the block length:
// an empty sample takes no value, so the values after it pair with the
// samples that follow. Every reader of the array goes through this class,
// so they all pair values with samples alike.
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

    // The value of the next sample that is not empty: the host's next
    // value, or `absent` without an array or past its last value.
    double next_value(double absent) {
        if (!next_ || left_ <= 0) return absent;
        --left_;
        return *next_++;
    }

    // The flag of the next sample that is not empty: 1 when the host's next
    // value is not 0; 0 without an array or past its last value.
    int16_t next_flag() { return next_value(0.0) != 0.0 ? 1 : 0; }

private:
    const double* next_;
    int left_;
};
