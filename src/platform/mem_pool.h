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

// The program's pool. Until a program opens it with finit, it is taken on
// first use with room for the world and the start-up records (the tools).
extern MemPool gMemPool;

// Opens the pool with (size + 16) rounded down to a multiple of 16 bytes,
// cleared. When the memory cannot be had the program ends at once.
void finit(MemPool* pool, size_t size);

// A cleared block of size bytes (rounded up to a multiple of 16, 16-byte
// aligned) from the pool. Never null: a block that would reach the pool's
// capacity is refused with the alert "Static Mem block too small", and the
// program ends.
void* AddMemObject(MemPool* pool, unsigned size);
