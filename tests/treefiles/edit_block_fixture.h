// Work blocks built record by record for the structural-edit tests. Each
// record's first parameter is a tag (its index when added), so a test can
// follow a record through the moves; new records are tagged 99.
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "engine/core/tree_traversal.h"
#include "engine/core/tree_file_record.h"

namespace editfix {

inline constexpr int kNewTag = 99;

struct Block {
    std::unique_ptr<filesmalltree> b = std::make_unique<filesmalltree>();
    Block() { b->version = 23; }
    filesmalltree* get() { return b.get(); }
    filesmalltree* operator->() { return b.get(); }

    // A two-input record; fathers given are linked to their output 1, a
    // record without fathers reads master inputs X and Y.
    filegfunc& add(int level, int column, int f1 = -1, int f2 = -1) {
        filegfunc& r = b->nodes[b->count];
        r = filegfunc{};
        r.type = kF21;
        r.uid = b->count;
        r.level = uint8_t(level);
        r.column = uint8_t(column);
        const int fathers[4] = {f1, f2, -1, -1};
        for (int i = 0; i < 4; ++i) {
            r.fathers[i] = int16_t(fathers[i]);
            r.selectors[i] = fathers[i] >= 0 ? 1 : (f1 < 0 && f2 < 0 && i < 2 ? int16_t(6 + i) : 0);
        }
        r.params[0] = b->count;
        ++b->count;
        return r;
    }
};

// Tag, level and signed column of one record.
struct Placed {
    int tag, level, column;
    bool operator==(const Placed&) const = default;
};

inline std::vector<Placed> layout(const filesmalltree* b) {
    std::vector<Placed> out;
    for (int k = 0; k < b->count; ++k)
        out.push_back({int(b->nodes[k].params[0]), b->nodes[k].level, int(int8_t(b->nodes[k].column))});
    return out;
}

inline std::ostream& operator<<(std::ostream& os, const Placed& p) {
    return os << "{" << p.tag << "," << p.level << "," << p.column << "}";
}

}  // namespace editfix
