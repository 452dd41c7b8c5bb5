// Fuzzes the recent-files block of the preferences file: any byte string
// decodes without fault into at most 24 records whose folders are absolute
// paths, and a block taken exactly as it is encodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <span>
#include <vector>

#include "platform/recent_files_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const RecentBlock block = decode_recent_block(std::span<const uint8_t>(data, size));
    if (block.count < 0 || block.count > int(kRecentRecords)) std::abort();
    for (int k = 0; k < block.count; ++k) {
        const frefinfos& f = block.records[k];
        if (f.name[0] == 0) continue;
        if (f.parent.path.empty() || f.parent.path[0] != '/' || f.parent.path.size() > kLongestRecentPath) std::abort();
        for (int c = 1; c <= f.name[0]; ++c)
            if (f.name[c] == '/') std::abort();
    }
    if (block.exact) {
        const std::vector<uint8_t> again = encode_recent_block(block.records, block.count);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    }
    return 0;
}
