// The label of the paired sharp and smooth modes: the list entry of the
// pair with its suffix, and "Mode " for every p1 that names no entry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "components/shared/sharp_smooth_label.h"
#include "components/spatial/spatial_fixture.h"

namespace {

std::string label_of(SpatialNode& n, short list, double p1, int count) {
    sharp_smooth_label(n.node.get(), list, p1, count);
    const uint8_t* b = n.world->labelBuffer;
    return std::string(reinterpret_cast<const char*>(b + 1), b[0]);
}

TEST(SharpSmoothLabel, EntriesAndPlaceholders) {
    SpatialNode n(kF34, 0);
    struct Case {
        double p1;
        const char* label;
    };
    const Case cases[] = {
        {6, "Office Blocks Sharp #"}, {7, "Office Blocks Smooth #"}, {7.9, "Office Blocks Smooth #"},
        {0, "Recessed Blocks Sharp #"}, {29, "District City Smooth #"}, {30, "Mode "},
        {-1, "Mode "}, {-2, "Mode "}, {65536 + 6, "Mode "}, {1e300, "Mode "},
        {-1e300, "Mode "}, {NAN, "Mode "},
    };
    for (const Case& c : cases) EXPECT_EQ(label_of(n, 3402, c.p1, 15), c.label) << c.p1;
    EXPECT_EQ(label_of(n, 3201, 21, 12), "Plaza City Smooth #");
    EXPECT_EQ(label_of(n, 3201, 24, 12), "Mode ");
}

}  // namespace
