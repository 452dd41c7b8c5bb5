/*
 * Fills entries 4 to 15 of a 16-colour table with three walks of four colours, each built from a
 * constant recipe and the colour value p2; entries 0 to 3 stay as the caller left them.
 */
#include "components/spatial_colour/lattice/city_colours.h"

#include "noise/cell_colour_cycles.h"

constinit const PatchworkPaths kPatchwork1 = {
    {1, 60, 50, -30, 10, 30, 20, 55, 0},
    {1, 180, 32, 188, 170, 0, 20, 0, 0},
    {1, 0, 200, -125, 65, 0, 10, -25, 5},
};
constinit const PatchworkPaths kPatchwork2 = {
    {1, 60, 80, -40, 15, 15, 20, 40, 0},
    {2, 148, 64, 176, 90, 0, 10, 0, 0},
    {2, 28, 180, -96, 30, 0, 10, -20, 4},
};
constinit const PatchworkPaths kPatchwork3 = {
    {1, 60, 80, -40, 15, 15, 20, 36, 0},
    {2, 148, 64, 176, 90, 0, 10, 0, 0},
    {2, 28, 180, -96, 30, 0, 10, -20, 4},
};
// The classic city's walks hold still but for the hue of the first two.
constinit const PatchworkPaths kPatchworkClassic = {
    {1, 50, 50, 0, 10, 0, 20, 36, 0},
    {0.5, 148, 150, 0, 20, 0, 10, 0, 0},
    {0, 28, 120, 0, 35, 0, 10, -20, 4},
};

void fill_patchwork_paths(fvector3d* table, const PatchworkPaths& paths, double p2) {
    // Relies on fvector3d being three packed floats.
    auto* entries = reinterpret_cast<float(*)[3]>(table);
    for (int k = 0; k < 3; ++k) {
        const PathRecipe& r = paths[k];
        // For kPatchwork1's first walk, p2 = 0.5 gives lightness 50 - 30 · 0.5 = 35 and saturation
        // 10 + 30 · 0.5 = 25.
        const HSLPath path{r.hue, float(r.l0 + r.l1 * p2), float(r.s0 + r.s1 * p2), r.hueStep, r.lightnessStep,
                           r.saturationStep};
        Get4ProcColorCycle(entries + 4 * (k + 1), r.phaseScale * p2, path);
    }
}
