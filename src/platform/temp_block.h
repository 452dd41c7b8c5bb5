// Temporary work blocks for helpers that must not throw.
//
// Helpers that need scratch memory keep a defined fallback when it cannot be
// had (usually: leave the data unchanged). Blocks are zero-filled and come
// from a nothrow allocation; a test can make the next blocks fail to reach
// those fallbacks.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

// Number of upcoming temp_block requests on this thread that fail (tests only).
inline thread_local int tTempBlockFailures = 0;

// A zero-filled block of n values, or null when memory is short.
template <class T>
std::unique_ptr<T[]> temp_block(size_t n) {
    if (tTempBlockFailures > 0) {
        --tTempBlockFailures;
        return nullptr;
    }
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]());
}
