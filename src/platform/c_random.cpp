#include "platform/c_random.h"

namespace {

// One step of the Park-Miller minimal standard generator, 16807·x mod (2^31 − 1),
// computed without overflow by Schrage's method.
int64_t park_miller(int64_t x) {
    if (x == 0) x = 123459876;
    int64_t hi = x / 127773;
    int64_t lo = x % 127773;
    int64_t word = 16807 * lo - 2836 * hi;
    if (word < 0) word += 2147483647;
    return word;
}

}  // namespace

void CRandom::seed(uint32_t s) {
    state_[0] = s;
    // The seed enters the Park-Miller chain as a signed 32-bit word, as the
    // C library does: seeds of 2^31 and above start from a negative word.
    int64_t word = static_cast<int32_t>(s);
    for (int i = 1; i < kDegree; ++i) {
        word = park_miller(word);
        state_[i] = static_cast<uint32_t>(word);
    }
    front_ = kSeparation;
    rear_ = 0;
    for (int i = 0; i < 10 * kDegree; ++i) next();
}

int32_t CRandom::next() {
    state_[front_] += state_[rear_];
    int32_t result = static_cast<int32_t>(state_[front_] >> 1);
    if (++front_ == kDegree) front_ = 0;
    if (++rear_ == kDegree) rear_ = 0;
    return result;
}

CRandom& KV_generator() {
    static CRandom generator;
    return generator;
}

int32_t KV_random() { return KV_generator().next(); }
void KV_srandom(uint32_t seed) { KV_generator().seed(seed); }
