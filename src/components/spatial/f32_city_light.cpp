#include "components/spatial/f32_city_light.h"

#include <cmath>

#include "components/shared/host_mask.h"
#include "components/shared/mode_selector.h"
#include "components/shared/sharp_smooth_label.h"
#include "components/shared/work_values.h"
#include "components/spatial/f32_block.h"
#include "components/spatial_colour/lattice/building_lights.h"
#include "components/spatial_colour/lattice/city_lights.h"
#include "components/spatial_colour/lattice/light_sampler.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"

namespace {

// The lattice sits 0.4375 unit below the scaled point.
constexpr double kLatticeShift = 0.4375;
constexpr double kDefaultAmount = 1.0;
constexpr double kDefaultFrequency = 2.0;

// The kernel of each pair of modes (sharp, smooth).
constexpr LatticeProcAR kKernels[kCityLightKernels] = {
    LABTXT3D_AR_BuildA,      LABTXT3D_AR_BuildB,  LABTXT3D_AR_BuildV1, LABTXT3D_AR_BuildD,
    LABTXT3D_AR_BuildE,      LABTXT3D_AR_BuildF,  LABTXT3D_AR_BuildVlines, LABTXT3D_AR_BuildBW,
    LABTXT3D_AR_BuildI,      LABTXT3D_AR_cityA,   LABTXT3D_AR_cityB,   LABTXT3D_AR_cityC,
};
// The city modes 18..23 sample 64 lattice units per unit of p3, the others 8.
constexpr int kFirstCityMode = 18;

}  // namespace

// Message 8: a mode outside 0..23 keeps the kernel chosen before, with the
// plain scale; a node that never had a valid mode gets mode 0's kernel, so
// evaluation always has one.
void f32_CityNoises_hook(gfunc* node, short message, double*, double*, double*) {
    switch (message) {
        case kMsgParam1: sharp_smooth_label(node, kCityLightNames, node->params[0], kCityLightKernels); break;
        case kMsgPrepare: {
            CityLightWork& w = *work_as<CityLightWork>(node);
            const double p3 = std::isfinite(node->params[2]) ? node->params[2] : kDefaultFrequency;
            const uint16_t m = std::isnan(node->params[0]) ? uint16_t(0xFFFF) : selector_mode(node->params[0]);
            w.s = m % 2 != 0 ? 1.5 : 6.0;
            w.f = 8.0 * p3;
            if (m < 2 * kCityLightKernels) {
                node->procSlot = reinterpret_cast<AnyProc>(kKernels[m / 2]);
                if (m >= kFirstCityMode) w.f = 64.0 * p3;
            } else if (!node->procSlot) {
                node->procSlot = reinterpret_cast<AnyProc>(kKernels[0]);
            }
            break;
        }
        default: break;
    }
}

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
