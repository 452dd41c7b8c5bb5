#include "platform/mem_pool.h"

#include <cstdlib>

#include "platform/app_infos.h"
#include "platform/pascal_string.h"

// Room for the world, the palette library and the other start-up records;
// calloc'd on first use, so untouched pages cost nothing.
MemPool gMemPool = {nullptr, size_t(64) << 20, 0};

void finit(MemPool* pool, size_t size) {
    pool->used = 0;
    pool->block = nullptr;
    pool->capacity = (size + 16) & ~size_t(15);
    pool->block = static_cast<uint8_t*>(std::calloc(pool->capacity, 1));
    if (!pool->block) std::exit(EXIT_FAILURE);
}

void* AddMemObject(MemPool* pool, unsigned size) {
    const size_t need = (size_t(size) + 15) & ~size_t(15);
    if (!pool->block && pool->capacity > 0) pool->block = static_cast<uint8_t*>(std::calloc(pool->capacity, 1));
    // The top never reaches the capacity: a block that would fill the pool
    // exactly is refused as well.
    if (!pool->block || pool->used >= pool->capacity || need >= pool->capacity - pool->used) {
        unsigned char text[256];
        pstring_from_c(text, "Static Mem block too small");
        reportText(text, 0);
        std::exit(EXIT_FAILURE);
    }
    uint8_t* out = pool->block + pool->used;
    pool->used += need;
    return out;  // the pool was cleared when taken and blocks are never reused
}
