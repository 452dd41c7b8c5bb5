// Octave drivers for procedures that accumulate into the caller's output
// themselves. The driver moves the point from octave to octave, hands the
// procedure the octave's amplitude and index, blends the octave that crosses
// the frequency limit with the state before it, and, when even the first
// octave is beyond the limit, blends towards the procedure's base value
// (octave −1). The procedure's carried scalar ends in the lane's `result`.
#pragma once

#include "noise/exact_math.h"
#include "noise/fractals_info.h"
#include "platform/vec.h"

// An accumulating procedure: octave −1 writes the base value, octave 0 sets
// the output and the scalar, later octaves add to them. Returns a branch
// code that some drivers use to choose how the point moves.
using FPProcV2 = int (*)(fractalsinfos*, double x, double y, double z, double param, double* scalar, double amp,
                         short octave, vec2* out);
using FPProcV4 = int (*)(fractalsinfos*, double x, double y, double z, double param, double* scalar, double amp,
                         short octave, vec4* out);
using FPProcScalar = int (*)(fractalsinfos*, double x, double y, double z, double param, double* scalar, double amp,
                             short octave, double* out);

// With fewer than one octave these leave the output untouched and set `result` to 0.
void MFPV2d_procptr(fractalsinfos* fi, FPProcV2 proc, double x, double y, double z, double shift, double param,
                    double f, double limit, double gain, vec2* out);
void MFPV2dnr_procptr(fractalsinfos* fi, FPProcV2 proc, double x, double y, double z, double shift, double param,
                      double f, double limit, double gain, vec2* out);
void MFPV4d_procptr(fractalsinfos* fi, FPProcV4 proc, double x, double y, double z, double shift, double param,
                    double f, double limit, double gain, vec4* out);
void MFPsw_procptr(fractalsinfos* fi, FPProcV4 proc, double x, double y, double z, short mode, double param, double f,
                   double limit, double gain, vec4* out);
void MFPswscalarA2_procptr(fractalsinfos* fi, FPProcScalar proc, double x, double y, double z, double param, double f,
                           double limit, double gain, double* out);
// r is the amplitude ratio per octave; the frequency grows by 1/r.
void MFPuscalar_procptr(fractalsinfos* fi, FPProcScalar proc, double x, double y, double z, double param, double f,
                        double limit, double r, double* out);
