// Parameters as a component's description lists them, and the check of a
// bound node against them through its handler: the parameter count, the
// defaults (−1 for a parameter the component lacks), the labels, the slider
// ranges, and the slider mapping both ways (whole numbers truncated).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/handler_messages.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"

struct ExpectedParam {
    const char* label;  // null: the component lacks it
    double lo, hi, def;
    bool integer;
};

inline void expect_params(gfunc* node, const ExpectedParam (&e)[kParams]) {
    int count = 0;
    for (int k = 0; k < kParams; ++k)
        if (e[k].label) count = k + 1;
    EXPECT_EQ(node->paramCount, count);
    double min[kParams], max[kParams];
    arb_findparamrange(node, min, max);
    for (short k = 0; k < kParams; ++k) {
        SCOPED_TRACE(k + 1);
        const ExpectedParam& p = e[k];
        if (!p.label) {
            EXPECT_EQ(node->params[k], -1.0);
            continue;
        }
        EXPECT_EQ(node->params[k], p.def);
        double a = 0;
        SendHandlerMessage(node, k, &a);
        const uint8_t* b = node->world->labelBuffer;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1), b[0]), p.label);
        EXPECT_EQ(min[k], p.lo);
        EXPECT_DOUBLE_EQ(max[k], p.hi);
        double s[kParams] = {0.53, 0.53, 0.53};
        double kept[kParams];
        std::copy(node->params, node->params + kParams, kept);
        SendHandlerMessage(node, kMsgSetFromSliders, &s[0], &s[1], &s[2]);
        const double v = p.lo + 0.53 * (p.hi - p.lo);
        EXPECT_DOUBLE_EQ(node->params[k], p.integer ? std::trunc(v) : v);
        SendHandlerMessage(node, kMsgReadSliders, &s[0], &s[1], &s[2]);
        EXPECT_NEAR(s[k], p.integer ? (std::trunc(v) - p.lo) / (p.hi - p.lo) : 0.53, 1e-12);
        std::copy(kept, kept + kParams, node->params);
    }
}
