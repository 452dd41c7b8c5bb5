// The tree-file block codec: any input decodes or is refused, and a decoded
// block encodes back to exactly the bytes it came from.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/tree_file_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    filesmalltree block{};
    if (!filesmalltree_decode({data, size}, &block)) return 0;
    const std::vector<uint8_t> again = filesmalltree_encode(block);
    if (std::memcmp(again.data(), data, kFileSmallTreeBytes) != 0) std::abort();
    (void)findindexbyuniqid(block.nodes, block.count, block.nodes[0].uid);
    return 0;
}
