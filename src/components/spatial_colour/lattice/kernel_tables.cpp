#include "components/spatial_colour/lattice/kernel_tables.h"

#include <iterator>

#include "components/spatial_colour/lattice/building_generators.h"
#include "components/spatial_colour/lattice/building_lights.h"
#include "components/spatial_colour/lattice/wall_kernels.h"

namespace {

#define KERNEL(fn, reads) {#fn, fn, reads}

constexpr Kernel3DEntry k3D[] = {
    KERNEL(LABTXT3D_StonesA, false),        KERNEL(LABTXT3D_StonesB, false),
    KERNEL(LABTXT3D_StonesC, false),        KERNEL(LABTXT3D_StonesD, false),
    KERNEL(LABTXT3D_bricksA, false),        KERNEL(LABTXT3D_bricksB, false),
    KERNEL(LABWALL_ConcreteA, false),       KERNEL(LABWALL_ConcreteLines, false),
    KERNEL(LABWALL_ConcreteB, false),       KERNEL(LABWALL_ConcreteMix, false),
    KERNEL(LABTXT3D_PlatesNWindow, false),  KERNEL(LABTXT3D_discreetplates, false),
    KERNEL(LABTXT3D_StonesNWindow, true),   KERNEL(LABTXT3D_WhiteNWindow, true),
    KERNEL(LABTXT3D_CeramicsA, false),      KERNEL(LABTXT3D_MotifB, false),
    KERNEL(LABTXT3D_MotifC, false),
    // The building generators read the plot code.
    KERNEL(LABTXT3D_BuildA, true),          KERNEL(LABTXT3D_BuildA4, true),
    KERNEL(LABTXT3D_BuildAalt, true),       KERNEL(LABTXT3D_BuildB, true),
    KERNEL(LABTXT3D_BuildD, true),          KERNEL(LABTXT3D_BuildE, true),
    KERNEL(LABTXT3D_BuildF, true),          KERNEL(LABTXT3D_BuildI, true),
    KERNEL(LABTXT3D_BuildV1, true),         KERNEL(LABTXT3D_BuildWA, true),
    KERNEL(LABTXT3D_BuildOthers, true),     KERNEL(LABTXT3D_BuildBGen, true),
    KERNEL(LABTXT3D_ClassicGen, true),      KERNEL(LABTXT3D_BuildComposites, true),
};

constexpr Kernel2DEntry k2D[] = {
    KERNEL(LABTXT2D_paves, false),
};

// Only the composite writes the plot code (of the twin it hands on to).
constexpr KernelAREntry kAR[] = {
    KERNEL(LABTXT3D_AR_BuildA, false),      KERNEL(LABTXT3D_AR_BuildA4, false),
    KERNEL(LABTXT3D_AR_BuildAalt, false),   KERNEL(LABTXT3D_AR_BuildB, false),
    KERNEL(LABTXT3D_AR_BuildD, false),      KERNEL(LABTXT3D_AR_BuildE, false),
    KERNEL(LABTXT3D_AR_BuildF, false),      KERNEL(LABTXT3D_AR_BuildI, false),
    KERNEL(LABTXT3D_AR_BuildV1, false),     KERNEL(LABTXT3D_AR_BuildWA, false),
    KERNEL(LABTXT3D_AR_BuildBGen, false),   KERNEL(LABTXT3D_AR_ClassicGen, false),
    KERNEL(LABTXT3D_AR_Composites, true),   KERNEL(LABTXT3D_AR_BuildVlines, false),
    KERNEL(LABTXT3D_AR_BuildBW, false),
};

#undef KERNEL

}  // namespace

std::span<const Kernel3DEntry> lattice_kernels_3d() { return k3D; }
std::span<const Kernel2DEntry> lattice_kernels_2d() { return k2D; }
std::span<const KernelAREntry> lattice_kernels_ar() { return kAR; }
