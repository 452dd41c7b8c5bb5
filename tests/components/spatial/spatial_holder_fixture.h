// A spatial family's compiled-tree holder over an inner tree of one node that
// reads the holder's inputs: (x + 1, 2y, z − 1), x empty from 90 on.
// gPasses counts the inner node's passes per lane; each holder clears it.
#pragma once

#include <cstdint>
#include <memory>

#include "components/spatial/spatial_fixture.h"
#include "engine/eval_fixture.h"

namespace spatialholder {

inline int gPasses[kLanes];

inline void inner_step(gfunc* n, short lane) {
    ++gPasses[lane];
    LaneSlot& s = n->lanes[lane];
    for (int k = 0; k < kBlock; ++k) {
        const double x = s.inputs[0][k];
        s.outputs[0][k] = x >= 90.0 ? gINFINITY : x + 1.0;
        s.outputs[1][k] = 2.0 * s.inputs[1][k];
        s.outputs[2][k] = s.inputs[2][k] - 1.0;
    }
}

// Leaves the holder's option mode as the row made it.
inline constexpr int kKeepMode = -1;

struct Holder {
    std::unique_ptr<smalltree> inner = std::make_unique<smalltree>();
    SpatialNode h;
    Holder(short family, double blend, double recursion, int mode = kKeepMode)
        : h(family, kHolderId) {
        gfunc* in = evalfix::add(inner.get(), kF33, 1, 0, inner_step, 14);
        for (int i = 0; i < 3; ++i) in->selectors[i] = kSelectorFirstHolderInput + i;
        in->tree = inner.get();
        h.node->innerTree = inner.get();
        if (mode != kKeepMode) h.node->optionMode = uint8_t(mode);
        h.node->params[0] = blend;
        h.node->params[1] = recursion;
        SendHandlerMessage(h.node.get(), kMsgCompile);
        for (int& p : gPasses) p = 0;
    }
    double out(int o) const { return h.node->lanes[0].outputs[o][0]; }
};

}  // namespace spatialholder
