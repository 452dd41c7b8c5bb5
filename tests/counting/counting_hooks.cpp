/*
 * Puts counting versions in place of the C allocation functions, the C++ new and delete operators
 * and pthread_mutex_lock. Each first adds to a shared atomic counter if the calling thread is
 * armed, then passes the work on. The operators go straight to the __libc_ entry points, not
 * through malloc or free, so one new or delete counts once. Releases count as well as requests, so
 * a malloc and free pair adds 2.
 */
#include "counting/counting_hooks.h"

#include <dlfcn.h>

#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

std::atomic<long> gAllocations{0};
std::atomic<long> gLocks{0};
thread_local bool tArmed = false;

LockFn real_lock() {
    // RTLD_NEXT searches the objects loaded after this one, so it finds the library's function and
    // not the hook below, which would otherwise call itself without end.
    static LockFn fn = reinterpret_cast<LockFn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    return fn;
}

namespace {
inline void note_allocation() {
    if (tArmed) gAllocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* malloc(size_t n) {
    note_allocation();
    return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
    note_allocation();
    return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
    note_allocation();
    return __libc_realloc(p, n);
}
void free(void* p) {
    note_allocation();
    __libc_free(p);
}
void* memalign(size_t a, size_t n) {
    note_allocation();
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
    note_allocation();
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
    note_allocation();
    *out = __libc_memalign(a, n);
    return *out ? 0 : 12;
}
int pthread_mutex_lock(pthread_mutex_t* m) {
    if (tArmed) gLocks.fetch_add(1, std::memory_order_relaxed);
    return real_lock()(m);
}
}

void* operator new(size_t n) {
    note_allocation();
    // malloc(0) may return null, which would be taken here for exhausted memory, so an empty
    // request asks for one byte.
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    note_allocation();
    return __libc_malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept {
    note_allocation();
    __libc_free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
