// Counting replacements of the global allocation functions, the malloc
// family and pthread_mutex_lock, shared by the counting test programs. A
// thread counts only while its tArmed is set. Built only without
// sanitizers, whose interceptors replace the same functions.
#pragma once

#include <pthread.h>

#include <atomic>

extern std::atomic<long> gAllocations;
extern std::atomic<long> gLocks;
extern thread_local bool tArmed;

using LockFn = int (*)(pthread_mutex_t*);
// The real lock, resolved on the first call: call it once before counting.
LockFn real_lock();
