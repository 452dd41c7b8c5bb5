// The additive-feedback random generator the engine draws from.
//
// Documents keep their look only if the noise tables are built from the same
// sequence of numbers for the same seed, so the engine does not use the C
// library's random(): it is shared with every other library in the process
// and may differ between C libraries. This is the classic generator of degree
// 31 and separation 3, seeded by Park-Miller steps with 310 draws discarded;
// for non-zero seeds it gives glibc's random() sequence, and a seed of 0
// follows the BSD rule (the Park-Miller step takes a state of 0 as 123459876).
#pragma once

#include <cstdint>

class CRandom {
public:
    CRandom() { seed(1); }
    explicit CRandom(uint32_t s) { seed(s); }

    void seed(uint32_t s);
    // A value in 0..2^31-1.
    int32_t next();

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    uint32_t state_[kDegree];
    int front_ = kSeparation;
    int rear_ = 0;
};

// The engine's one generator: seeded by the world initialisation and by a
// change of the noise seed, drawn by the table builder, mutation and the
// built-in random palettes. Main thread only.
CRandom& KV_generator();

// random() and srandom() as the engine calls them, on KV_generator().
int32_t KV_random();
void KV_srandom(uint32_t seed);
