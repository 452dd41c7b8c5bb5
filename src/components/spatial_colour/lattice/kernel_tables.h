// Every lattice kernel by form, with its name: what the whole-table tests
// and the parameter sweeps walk, so a kernel listed here is covered
// without further edits.
#pragma once

#include <span>

#include "components/spatial_colour/lattice/lattice_kernel.h"

struct Kernel3DEntry {
    const char* name;
    LatticeProc3D kernel;
    bool readsCode;  // the code word on entry (a seed or a plot code) changes the result
};
struct Kernel2DEntry {
    const char* name;
    LatticeProc2D kernel;
    bool readsCode;
};
struct KernelAREntry {
    const char* name;
    LatticeProcAR kernel;
    bool writesPlotCode;  // writes code[0]; the others leave both code words alone
};

std::span<const Kernel3DEntry> lattice_kernels_3d();
std::span<const Kernel2DEntry> lattice_kernels_2d();
std::span<const KernelAREntry> lattice_kernels_ar();
