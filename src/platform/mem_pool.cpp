#include "platform/mem_pool.h"

#include <cstdlib>
#include <string>

#include "platform/message_boxes.h"
#include "platform/pascal_string.h"

// Room for the world, the palette library and the other start-up records;
// calloc'd on first use, so untouched pages cost nothing.
MemPool gMemPool = {nullptr, size_t(64) << 20, 0};

void* AddMemObject(MemPool* pool, unsigned size) {
    const size_t rounded = (size_t(size) + 15) & ~size_t(15);
    if (!pool->block && pool->capacity > 0) pool->block = static_cast<uint8_t*>(std::calloc(pool->capacity, 1));
    if (!pool->block || rounded > pool->capacity - pool->used) {
        unsigned char text[256];
        pstring_from_c(text, "Static Mem block too small");
        do_AlertUser_dlog(0, 0, text);
        std::exit(EXIT_FAILURE);
    }
    uint8_t* out = pool->block + pool->used;
    pool->used += rounded;
    return out;  // the pool was cleared when taken and blocks are never reused
}
