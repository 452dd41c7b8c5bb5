// Prints what the build holds today. `make run` starts it until the
// development renderer, and later the editor, can be started instead.
#include <cstdio>
#include <memory>

#include "engine/world.h"
#include "noise/kv_tables.h"
#include "platform/c_random.h"

int main() {
    auto world = std::make_unique<sfuncSystem>();
    gKorvaneWorld = world.get();
    KV_srandom(7778);
    arb_init_Tables(world.get());
    std::printf("Korvane core library built.\n");
    std::printf("Works today: world, tree and node records; noise tables (perm[0..3] = %u %u %u %u for seed 7778);\n",
                world->tables.perm[0], world->tables.perm[1], world->tables.perm[2], world->tables.perm[3]);
    std::printf("table sine (TableSin(1) = %.9f); handler messages and parameter services; tree traversal,\n",
                TableSin(1.0));
    std::printf("lookup, flags and layout.\n");
    std::printf("Not yet: components, rendering, pictures, the editor window. Run 'make test' for the test suite.\n");
    return 0;
}
