// The static memory pool: long-lived blocks (the world, the palette library)
// that live as long as the program. Blocks are never freed one by one.
#pragma once

#include <cstddef>
#include <cstdint>

struct MemPool {
    uint8_t* block;   // the pool's memory, taken on first use
    size_t capacity;  // bytes the pool can hand out
    size_t used;      // bytes handed out so far
};

// The program's pool.
extern MemPool gMemPool;

// A cleared block of size bytes (rounded up to a multiple of 16, 16-byte
// aligned) from the pool. Never null: when the pool cannot supply it, the
// program ends after the message "Static Mem block too small".
void* AddMemObject(MemPool* pool, unsigned size);
