// The one-input components as the component library lists them (names,
// labels, slider ranges, defaults, integer parameters, range classes, what
// message 6 sets), checked through the handler messages. Each family's test
// types its own table from the component descriptions, never from the code.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "one_input_fixture.h"

inline constexpr double kNone = -1.0;  // Paraminit's mark of an absent parameter
inline constexpr int kClassByRange = -1;  // range class left to the binding's rule

struct ExpectedParam {
    const char* label;  // null: the component lacks it
    double lo, hi, def;
    bool integer;
    int rangeClass;  // what binding classifies
};

struct ExpectedRow {
    short id;
    const char* name;
    ExpectedParam p[3];
    int optionKind;    // option count after message 6
    int modeListKind;  // second component flag
};

// The binding's classes: 1 for 0..1, 3 for a top of 16 or more, 2 for π or 2π.
inline int class_by_range(double lo, double hi) {
    if (lo == 0.0 && hi == 1.0) return 1;
    if (hi >= 16.0) return 3;
    if (hi == 2 * 3.141592653589793 || hi == 3.141592653589793) return 2;
    return 0;
}

inline void expect_rows_as_listed(short type, const ExpectedRow* rows, size_t count) {
    for (size_t r = 0; r < count; ++r) {
        const ExpectedRow& e = rows[r];
        SCOPED_TRACE(e.name);
        OneInputNode n(type, e.id, false);  // as bound, before any message 8
        gfunc* node = n.node.get();
        EXPECT_EQ(n.label(kMsgName), e.name);
        EXPECT_EQ(node->optionKind, e.optionKind);
        EXPECT_EQ(node->optionMode, 0);
        EXPECT_EQ(node->modeListKind, e.modeListKind);
        EXPECT_EQ(bound_row(node)->flags, 0) << "still a stub";
        int params = 0;
        for (int k = 0; k < kParams; ++k)
            if (e.p[k].label) params = k + 1;
        EXPECT_EQ(node->paramCount, params);
        double min[kParams], max[kParams];
        arb_findparamrange(node, min, max);
        for (short k = 0; k < kParams; ++k) {
            SCOPED_TRACE(k + 1);
            const ExpectedParam& p = e.p[k];
            if (!p.label) {
                // An absent parameter: −1 from message 6, and its messages do nothing.
                EXPECT_EQ(node->params[k], kNone);
                n.world->labelBuffer[0] = 3;
                double a = 42.0;
                SendHandlerMessage(node, k, &a);
                EXPECT_EQ(n.world->labelBuffer[0], 3);
                EXPECT_EQ(a, 42.0);
                continue;
            }
            EXPECT_EQ(node->params[k], p.def);
            double a = 0;
            SendHandlerMessage(node, k, &a);
            const uint8_t* b = n.world->labelBuffer;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1), b[0]), p.label);
            EXPECT_EQ(a, p.def);
            EXPECT_EQ(min[k], p.lo);
            EXPECT_DOUBLE_EQ(max[k], p.hi);
            EXPECT_EQ(node->rangeClass[k], p.rangeClass == kClassByRange ? class_by_range(p.lo, p.hi) : p.rangeClass);
            // Slider 0.53: linear, truncated toward zero for an integer parameter.
            double s[kParams] = {0.53, 0.53, 0.53};
            double kept[kParams];
            std::copy(node->params, node->params + kParams, kept);
            SendHandlerMessage(node, kMsgSetFromSliders, &s[0], &s[1], &s[2]);
            const double v = p.lo + 0.53 * (p.hi - p.lo);
            EXPECT_DOUBLE_EQ(node->params[k], p.integer ? std::trunc(v) : v);
            double back[kParams] = {-1, -1, -1};
            SendHandlerMessage(node, kMsgReadSliders, &back[0], &back[1], &back[2]);
            EXPECT_NEAR(back[k], (node->params[k] - p.lo) / (p.hi - p.lo), 1e-15);
            std::copy(kept, kept + kParams, node->params);
        }
        // Unknown messages change nothing.
        double before[kParams];
        std::copy(node->params, node->params + kParams, before);
        double a = 0.25, b = 0.5, c = 0.75;
        SendHandlerMessage(node, 3, &a, &b, &c);
        SendHandlerMessage(node, 11, &a, &b, &c);
        SendHandlerMessage(node, 99, &a, &b, &c);
        for (int k = 0; k < kParams; ++k) EXPECT_EQ(node->params[k], before[k]);
        EXPECT_EQ(a, 0.25);
    }
}
