/*
 * Lists the lattice kernels in three constant tables, one per call signature, and pairs each
 * function pointer with its name and one flag about the code word. Nothing is computed or called
 * here: the tables are built at compile time, and three accessors hand them out as read-only
 * spans. A caller walks a span, calls the kernel through its pointer, and uses the flag to know
 * whether the code word matters on entry or, for the light and reflection form, on return. The
 * rows carry no index or key, so a kernel is identified by its name or its place in the table.
 */
#include "components/spatial_colour/lattice/kernel_tables.h"

#include <iterator>

#include "components/spatial_colour/lattice/building_generators.h"
#include "components/spatial_colour/lattice/building_lights.h"
#include "components/spatial_colour/lattice/city_districts.h"
#include "components/spatial_colour/lattice/city_lights.h"
#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/street_marks.h"
#include "components/spatial_colour/lattice/tech_cells.h"
#include "components/spatial_colour/lattice/tech_kernels.h"
#include "components/spatial_colour/lattice/tower_plots.h"
#include "components/spatial_colour/lattice/wall_kernels.h"

namespace {

// The name is the stringized argument, so it cannot drift from the function it labels:
// KERNEL(LABTXT_CityA, false) becomes {"LABTXT_CityA", LABTXT_CityA, false}. The function must
// match the pointer type of the row's struct, or the table does not compile. The last argument
// fills whichever flag that struct has, readsCode in the 3D and planar tables but writesPlotCode
// in the light table, so true means something different there.
#define KERNEL(fn, reads) {#fn, fn, reads}

// A flag is a hand-written statement about the kernel's body that the compiler cannot check. When
// a kernel starts or stops using the code word it receives, its flag here has to change with it.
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
    // The technical textures write their code first; the patchwork cities
    // take theirs from the street network.
    KERNEL(LABTXT3D_A, false),              KERNEL(LABTXT3D_CubeGrid, false),
    KERNEL(LABTXT3D_TA, false),             KERNEL(LABTXT3D_TB, false),
    KERNEL(LABTXT3D_TC, false),             KERNEL(LABTXT3D_City, false),
    KERNEL(LABTXT3D_Mayan, false),          KERNEL(LABTXT3D_ASigns, false),
    KERNEL(LABTXT3D_BSigns, false),         KERNEL(LABTXT3D_Patchwork_City1, false),
    KERNEL(LABTXT3D_Patchwork_City2, false), KERNEL(LABTXT3D_Patchwork_City3, false),
    // Grounds and districts read the plot code.
    KERNEL(LABTXT3D_groundC2, true),        KERNEL(LABTXT3D_groundC3, true),
    KERNEL(LABTexture_City1, true),         KERNEL(LABTexture_City2, true),
    KERNEL(LABTexture_City3, true),         KERNEL(LABTexture_CityClassic, true),
};

// Only functions of the exact planar form fit: LABTXT_TEK_randomEdges takes no code pointer and
// LABTXT_StreetsFlags returns an integer, so neither can be a row. The outgoing code word counts
// as part of the result: a kernel that leaves it untouched returns 5 for a seed of 5 and 9 for 9,
// hence true for LABTXT_mondrian.
constexpr Kernel2DEntry k2D[] = {
    KERNEL(LABTXT2D_paves, false),
    KERNEL(LABTXT_StreetsMarks, false),     KERNEL(LABTXT_CityA, false),
    KERNEL(LABTXT_CityB, false),            KERNEL(LABTXT_InsectCity, false),
    KERNEL(LABTXT_StreetsMask, false),      KERNEL(LABTXT_TEK_groundmarks, false),
    KERNEL(LABTXT_HighRiseCity, false),     KERNEL(LABTXT_SparceCity, false),
    KERNEL(LABTXT_subcityA, false),
    // The tower builders add to the code word they are given.
    KERNEL(LABTXT_TEK_randomsymbuild, true), KERNEL(LABTXT_TEK_symbuild32, true),
    // The cells of the planar tech noise; the Mondrian cells leave the code
    // word as they found it.
    KERNEL(LABTXT_mondrian, true),          KERNEL(LABTXT_TEK_AlienSigns, false),
    KERNEL(LABTXT_TEK_grid, false),         KERNEL(LABTXT_TEK_Maze, false),
    KERNEL(LABTXT_TEK_D, false),            KERNEL(LABTXT_TEK_sparce, false),
    KERNEL(LABTXT_TEK_corail, false),       KERNEL(LABTXT_TEK_BuildA, false),
    KERNEL(LABTXT_TEK_BuildB, false),       KERNEL(LABTXT_TEK_computerdots, false),
    KERNEL(LABTXT_StreetsNetwork, false),   KERNEL(LABTXT_TEK_lines, false),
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
    KERNEL(LABTXT3D_AR_ground, false),      KERNEL(LABTXT3D_AR_groundC, false),
    KERNEL(LABTextureAR_City1, false),      KERNEL(LABTextureAR_City2, false),
    KERNEL(LABTextureAR_City3, false),      KERNEL(LABTextureAR_CityClassic, false),
    // The city kernels write the plot code of their street network.
    KERNEL(LABTXT3D_AR_cityA, true),        KERNEL(LABTXT3D_AR_cityB, true),
    KERNEL(LABTXT3D_AR_cityC, true),
};

#undef KERNEL

}  // namespace

// The span points straight at the static array, so it stays valid for the whole run and nothing is
// copied or freed.
std::span<const Kernel3DEntry> lattice_kernels_3d() { return k3D; }
// The length comes from the array type, so an added row is seen by callers with no count to
// update.
std::span<const Kernel2DEntry> lattice_kernels_2d() { return k2D; }
std::span<const KernelAREntry> lattice_kernels_ar() { return kAR; }
