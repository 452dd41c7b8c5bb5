// Overlapping regions: for each sample, the drivers find the regions of
// several shifted lattices that cover it and call the component's region
// procedure once per covering region, in a fixed order, so the regions
// composite on top of each other.
#pragma once

#include <cstdint>

#include "noise/fractals_info.h"
#include "platform/vec.h"

// Paints one region into out. (u, v) is the sample's position in the region
// (−1..1 on both axes), hash 0..1023 identifies the region, colours and out
// are the caller's, passed on unchanged. The drivers ignore the result.
using RegionProc = int32_t (*)(fractalsinfos* fi, double u, double v, double param, int32_t hash, vec3* colours,
                               vec4* out);

// The colour-record doubles the jittered drivers use (the record is a flat
// array of doubles): the region size written by fregionJitterOverlap1, and
// the size factor read by fregionJitterOverlap4.
inline double& region_size_slot(vec3* colours) { return colours[4].x; }     // double 12
inline double region_factor_slot(const vec3* colours) { return colours[7].z; }  // double 23

// Every lattice cell is a region; two lattices (mode 2 or 4) or four.
void fregionOverlap(fractalsinfos* fi, double x, double y, double param, RegionProc proc, vec3* colours, vec4* out,
                    int16_t mode);
// One jittered square region per cell; its size is stored in double 12 of
// colours before the call. The record is written: each render band passes
// its own copy.
void fregionJitterOverlap1(fractalsinfos* fi, double x, double y, double param, RegionProc proc, vec3* colours,
                           vec4* out);
// Four shifted jittered lattices; size factor from double 23 of colours, or
// 0.5 when colours is null (then handed on as null).
void fregionJitterOverlap4(fractalsinfos* fi, double x, double y, double param, RegionProc proc, vec3* colours,
                           vec4* out);
// Eight shifted jittered lattices, size factor 0.5.
void fregionJitterOverlap8(fractalsinfos* fi, double x, double y, double param, RegionProc proc, vec3* colours,
                           vec4* out);
