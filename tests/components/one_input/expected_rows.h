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

#include "components/expected_params.h"
#include "one_input_fixture.h"

inline constexpr int kClassByRange = -1;  // range class left to the binding's rule

// A parameter as listed, with the range class binding gives it.
struct OneInputParam {
    const char* label;  // null: the component lacks it
    double lo, hi, def;
    bool integer;
    int rangeClass;  // what binding classifies
};

struct OneInputRow {
    short id;
    const char* name;
    OneInputParam p[3];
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

inline void expect_rows_as_listed(short type, const OneInputRow* rows, size_t count) {
    for (size_t r = 0; r < count; ++r) {
        const OneInputRow& e = rows[r];
        SCOPED_TRACE(e.name);
        OneInputNode n(type, e.id, false);  // as bound, before any message 8
        gfunc* node = n.node.get();
        EXPECT_EQ(n.label(kMsgName), e.name);
        EXPECT_EQ(node->optionKind, e.optionKind);
        EXPECT_EQ(node->optionMode, 0);
        EXPECT_EQ(node->modeListKind, e.modeListKind);
        EXPECT_EQ(bound_row(node)->flags, 0) << "still a stub";
        // Count, defaults, labels, ranges and the slider mapping both ways.
        ExpectedParam listed[kParams];
        for (int k = 0; k < kParams; ++k)
            listed[k] = {e.p[k].label, e.p[k].lo, e.p[k].hi, e.p[k].def, e.p[k].integer};
        expect_params(node, listed);
        for (short k = 0; k < kParams; ++k) {
            SCOPED_TRACE(k + 1);
            const OneInputParam& p = e.p[k];
            n.world->labelBuffer[0] = 3;
            double a = 42.0;
            SendHandlerMessage(node, k, &a);
            if (!p.label) {
                // An absent parameter's messages do nothing.
                EXPECT_EQ(n.world->labelBuffer[0], 3);
                EXPECT_EQ(a, 42.0);
                continue;
            }
            EXPECT_EQ(a, p.def);  // the value shown beside the label
            EXPECT_EQ(node->rangeClass[k], p.rangeClass == kClassByRange ? class_by_range(p.lo, p.hi) : p.rangeClass);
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
