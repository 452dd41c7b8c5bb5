#include "components/spatial/f32_city_light.h"

#include <cmath>

#include "components/shared/host_mask.h"
#include "components/shared/work_values.h"
#include "components/spatial/f32_block.h"
#include "components/spatial_colour/lattice/light_sampler.h"
#include "engine/core/world.h"

namespace {

// The lattice sits 0.4375 unit below the scaled point.
constexpr double kLatticeShift = 0.4375;
constexpr double kDefaultAmount = 1.0;

}  // namespace

void f32_CityNoises(gfunc* node, short lane) {
    const CityLightWork& w = *work_as<CityLightWork>(node);
    const sfuncSystem* world = component_world(node);
    const KVtables* t = &world->tables;
    const auto kernel = reinterpret_cast<LatticeProcAR>(node->procSlot);
    const double amount = std::isfinite(node->params[1]) ? node->params[1] : kDefaultAmount;
    const double s = w.s, f = w.f;
    HostMaskReader mask(world, lane, block_length(node));
    // The plot code starts at 0 once per block: the city kernels rewrite it
    // at every call, the building kernels only read it.
    int16_t code[2] = {0, 0};
    f32_loop(node, lane, [&](double x, double y, double z, double* o) {
        code[1] = mask.next_flag();
        if (!kernel) {
            o[0] = o[1] = 0.0;
            return;
        }
        const LightSample v =
            lattice_light_sample(t, x * f - kLatticeShift, y * f - kLatticeShift, z * f - kLatticeShift, kernel, s, code);
        o[0] = amount * v.light;
        o[1] = amount * v.reflection;
    });
}
