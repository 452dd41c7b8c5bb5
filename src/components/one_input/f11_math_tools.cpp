// " Math tools #": sixteen one-input operations chosen by parameter 1, whose
// label is the operation's name from string list 1101.
#include <algorithm>
#include <cmath>

#include "components/one_input/cell_hash.h"
#include "components/one_input/f11_components.h"
#include "components/one_input/one_input_block.h"
#include "engine/core/component_row.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "platform/numeric.h"
#include "platform/string_list.h"

namespace {

constexpr short kOperationNames = 1101;
constexpr int kOperations = 16;         // 0..15; anything else passes x through
constexpr int kPassThroughItem = 18;    // the list's name of that pass-through
constexpr double kSmallest = 1.25e-6;
constexpr int16_t kEscapedCounter = 256;

// The operation of a parameter value: trunc(p1), saturated.
int32_t operation_of(double p1) { return sat_trunc_i32(p1); }

}  // namespace

void f11_Mathutils(gfunc* node, short lane) {
    switch (operation_of(node->params[0])) {
        case 0: block_loop(node, lane, [](double x) { return x * x; }); break;
        case 1: block_loop(node, lane, [](double x) { return x > 0.0 ? std::sqrt(x) : 0.0; }); break;
        case 2: {
            const double floor = std::log(kSmallest);
            block_loop(node, lane, [=](double x) { return x > kSmallest ? std::log(x) : floor; });
            break;
        }
        case 3: block_loop(node, lane, [](double x) { return std::exp(x); }); break;
        case 4: block_loop(node, lane, [](double x) { return std::exp(-(x * x)); }); break;
        case 5: block_loop(node, lane, [](double x) { return std::sin(x); }); break;
        case 6: block_loop(node, lane, [](double x) { return std::cos(x); }); break;
        case 7: block_loop(node, lane, [](double x) { return std::atan(x); }); break;
        case 8: block_loop(node, lane, [](double x) { return std::max(x, 0.0); }); break;
        case 9: block_loop(node, lane, [](double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }); break;
        case 10:
            block_loop(node, lane, [](double x) {
                if (x < 0.0) return 0.0;
                const double t = std::min(x, 1.0);
                return t * t * (3.0 - 2.0 * t);
            });
            break;
        case 11: block_loop(node, lane, [](double x) { return std::tanh(x); }); break;
        case 12: block_loop(node, lane, [](double x) { return 4.0 - std::fabs(x); }); break;
        case 13: block_loop(node, lane, [](double x) { return std::min(4.0 - std::fabs(x), 1.0); }); break;
        case 14: {
            // An escape test for iterations: a value that left −32..2 ends the
            // loop of the owning tree in this lane.
            bool escaped = false;
            block_loop(node, lane, [&](double x) {
                if (x < -32.0 || x > 2.0) escaped = true;
                return x;
            });
            if (escaped && node->tree) node->tree->loopCounters[lane] = kEscapedCounter;
            break;
        }
        case 15: block_loop(node, lane, [](double x) { return x - double(cell_index(x)); }); break;
        default:
            // Outside the sixteen operations the value passes unchanged, so the
            // outputs never keep stale data.
            block_loop(node, lane, [](double x) { return x; });
            break;
    }
}

void f11_Mathutils_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgParam1) return;
    const int32_t op = operation_of(node->params[0]);
    const short item = op >= 0 && op < kOperations ? static_cast<short>(op + 2) : kPassThroughItem;
    unsigned char label[256];
    if (!GetIndString(label, kOperationNames, item)) return;
    sfuncSystem* world = node->world ? node->world : gKorvaneWorld;
    if (world) std::copy(label, label + 1 + label[0], world->labelBuffer);
}
