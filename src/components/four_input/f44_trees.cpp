// " Trees Structures #": its parameters describe a branching tree, yet it
// draws nothing of it: the point passes through with alpha 0.
#include "components/four_input/f44_components.h"
#include "components/four_input/four_input_block.h"

void f44_trees(gfunc* node, short lane) {
    four_input_loop<4, kTestXW>(node, lane, [](int, double x, double y, double z, double, double* o) {
        o[0] = x;
        o[1] = y;
        o[2] = z;
        o[3] = 0.0;
    });
}
