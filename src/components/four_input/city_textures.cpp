#include "components/four_input/city_textures.h"

#include <cmath>
#include <iterator>

#include "components/four_input/four_input_block.h"
#include "components/shared/host_mask.h"
#include "components/shared/sharp_smooth_label.h"
#include "components/shared/work_values.h"
#include "components/spatial_colour/lattice/city_colours.h"
#include "components/spatial_colour/lattice/city_districts.h"
#include "components/spatial_colour/lattice/light_sampler.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/cell_colour_cycles.h"
#include "platform/numeric.h"

namespace {

// The lattice sits 0.4375 cell below the scaled point.
constexpr double kLatticeShift = 0.4375;
constexpr double kSharp = 3.0;
constexpr double kSmooth = 1.25;
constexpr double kDefaultFrequency = 2.0;
constexpr double kDefaultAmount = 1.0;
constexpr double kDefaultColourValue = 0.25;
// The mode a node gets when it has never had one in 0..7.
constexpr int32_t kDefaultMode = 2;
// Below ground with a negative plot code the plane lattice moves by this
// many cells per unit of p3.
constexpr double kUndergroundShift = 15.0;

constexpr LatticeProcAR kLightKernels[kCityDistricts] = {
    LABTextureAR_City1, LABTextureAR_City2, LABTextureAR_City3, LABTextureAR_CityClassic};
constexpr LatticeProc3D kTextureKernels[kCityDistricts] = {
    LABTexture_City1, LABTexture_City2, LABTexture_City3, LABTexture_CityClassic};
// The palette step and the HSL walks of each district's colour table.
constexpr double kPaletteStep[kCityDistricts] = {0.08, 0.04, 0.06, 0.08};
const PatchworkPaths* const kDistrictPaths[kCityDistricts] = {&kPatchwork1, &kPatchwork3, &kPatchwork3,
                                                                &kPatchworkClassic};

double finite_or_default(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// The district of p1, or −1 for a mode outside 0..7 (NaN included).
int district_of(double p1) {
    if (std::isnan(p1)) return -1;
    const int32_t m = sat_trunc_i32(p1);
    return m >= 0 && m < 2 * kCityDistricts ? m / 2 : -1;
}

// Message 8 of both: the frequency, the sharpness and the district. A mode
// outside 0..7 keeps the district chosen before; a node that never had one
// gets the default mode's. Returns the district to install, or −1 to keep.
int prepare_city(gfunc* node, double amountDefault) {
    CityTextureWork& w = *work_as<CityTextureWork>(node);
    const double p1 = node->params[0];
    w.p3 = finite_or_default(node->params[2], kDefaultFrequency);
    w.f = 64.0 * w.p3;
    w.amount = finite_or_default(node->params[1], amountDefault);
    const int32_t m = std::isnan(p1) ? kDefaultMode : sat_trunc_i32(p1);
    w.s = m % 2 == 0 ? kSharp : kSmooth;
    const int district = district_of(p1);
    if (district >= 0) return district;
    if (node->procSlot) return -1;
    w.s = kSharp;
    return kDefaultMode / 2;
}

// A callable naming one kernel: the sampler inlined around it calls the
// kernel directly instead of through a pointer.
template <auto Kernel>
struct NamedKernel {
    template <typename... A>
    [[gnu::always_inline]] auto operator()(A... a) const {
        return Kernel(a...);
    }
};

// Calls body with the kernel in the slot as a NamedKernel of the district
// table K, so each district gets its own inlined block; a kernel from
// elsewhere is handed over as the pointer it is.
template <const auto& K, typename Proc, typename Body>
void with_district_kernel(Proc kernel, Body&& body) {
    static_assert(std::size(K) == kCityDistricts);
    if (kernel == K[0]) body(NamedKernel<K[0]>{});
    else if (kernel == K[1]) body(NamedKernel<K[1]>{});
    else if (kernel == K[2]) body(NamedKernel<K[2]>{});
    else if (kernel == K[3]) body(NamedKernel<K[3]>{});
    else body(kernel);
}

// A node evaluated with no kernel (bound, never prepared): every output
// empty.
template <int M, FourTest T>
void empty_block(gfunc* node, short lane) {
    four_input_loop<M, T>(node, lane, [](int, double, double, double, double, double* o) {
        for (int c = 0; c < M; ++c) o[c] = gINFINITY;
    });
}

// A present sample of the f42 test, in the loop's own terms.
inline bool light_sample_present(double x, double y, double z, double w) {
    return four_input_sample_present<kTestComplex>(x, y, z, w);
}

}  // namespace

void f42_CityTextures_hook(gfunc* node, short message, double*, double*, double*) {
    switch (message) {
        case kMsgParam1:
            district_edge_label(node, kCityLightDistrictNames, node->params[0], kCityDistricts, " Smooth #");
            break;
        case kMsgPrepare: {
            const int district = prepare_city(node, kDefaultAmount);
            if (district >= 0) node->procSlot = reinterpret_cast<AnyProc>(kLightKernels[district]);
            break;
        }
        default: break;
    }
}

void f44_CityTextures_hook(gfunc* node, short message, double*, double*, double*) {
    switch (message) {
        case kMsgParam1:
            district_edge_label(node, kCityTextureDistrictNames, node->params[0], kCityDistricts, " Soft #");
            break;
        case kMsgPrepare: {
            const int district = prepare_city(node, kDefaultColourValue);
            if (district < 0) break;
            CityTextureWork& w = *work_as<CityTextureWork>(node);
            node->procSlot = reinterpret_cast<AnyProc>(kTextureKernels[district]);
            Get8ColorCycle(reinterpret_cast<float(*)[3]>(w.table), w.amount, kPaletteStep[district], 192.0, 0.5);
            fill_patchwork_paths(w.table, *kDistrictPaths[district], w.amount);
            break;
        }
        default: break;
    }
}

// Light and reflection. Under program flag 0 the host may hand a light per
// sample: exactly 0 switches the sample's lights off; each present sample
// takes the next value, an empty one none. Without an array, or under
// program flag 1, every sample is lit.
void f42_CityTextures(gfunc* node, short lane) {
    const CityTextureWork& w = *work_as<CityTextureWork>(node);
    const sfuncSystem* world = component_world(node);
    const KVtables* t = &world->tables;
    const auto kernel = reinterpret_cast<LatticeProcAR>(node->procSlot);
    const LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    // Without an array every sample is lit; an empty one's flag is never
    // read, so only the array's values need the empty test.
    int16_t lit[kBlock];
    HostMaskReader host(world, lane, n);
    for (int k = 0; k < kBlock; ++k) lit[k] = host.present() ? 0 : 1;
    if (host.present())
        for (int k = 0; k < n; ++k)
            if (light_sample_present(slot.inputs[0][k], slot.inputs[1][k], slot.inputs[2][k], slot.inputs[3][k]))
                lit[k] = host.next_flag();
    if (!kernel) {
        empty_block<2, kTestComplex>(node, lane);
        return;
    }
    const double f = w.f, s = w.s, amount = w.amount;
    with_district_kernel<kLightKernels>(kernel, [&](auto named) {
        four_input_loop<2, kTestComplex>(node, lane, [&](int k, double x, double y, double z, double v, double* o) {
            int16_t code[2] = {sat_trunc_i16(z), lit[k]};
            const LightSample c = lattice_light_sample(t, f * x - kLatticeShift, f * v - kLatticeShift,
                                                       f * y - kLatticeShift, named, s, code);
            o[0] = amount * c.light;
            o[1] = amount * c.reflection;
        });
    });
}

// Colour and density. The lattice's second axis is the height: the kernel
// sees (plane x, height, plane y). In a relief pass only the density is
// made; the colour outputs are 0.
void f44_CityTextures(gfunc* node, short lane) {
    const CityTextureWork& w = *work_as<CityTextureWork>(node);
    const sfuncSystem* world = component_world(node);
    const KVtables* t = &world->tables;
    const auto kernel = reinterpret_cast<LatticeProc3D>(node->procSlot);
    if (!kernel) {
        empty_block<4, kNoTest>(node, lane);
        return;
    }
    const fvector3d* table = world->lanes[lane].fractal.flag != 0 ? nullptr : w.table;
    const double f = w.f, s = w.s, amount = w.amount, shift = kUndergroundShift * w.p3;
    with_district_kernel<kTextureKernels>(kernel, [&](auto named) {
        four_input_loop<4, kNoTest>(node, lane, [&](int, double x, double y, double z, double v, double* o) {
            double U = f * x - kLatticeShift, V = f * y - kLatticeShift;
            const double W = f * v - kLatticeShift;
            const int16_t code = sat_trunc_i16(z);
            if (sat_trunc_i16(W) < 0 && code < 0) {
                U += shift;
                V += shift;
            }
            LatticeSample rec{code, 0, s, 0.0, 0.0, amount};
            lattice_sample(t, U, W, V, named, table, &rec);
            o[0] = rec.red * kByteToColour;
            o[1] = rec.green * kByteToColour;
            o[2] = rec.blue * kByteToColour;
            o[3] = rec.value * 4.0;
        });
    });
}
