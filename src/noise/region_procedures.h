// Region procedures of the region noises (each a `RegionProc` handed to the
// drivers of overlapping_regions.h): crossing sticks, slanted discs and
// circular stars, one shape per region, composited into a `vec4`
// accumulator (R, G, B on the 0..255 scale, and a height or coverage in w).
// Each returns 1 when its shape covers the point, else 0.
#pragma once

#include <cstdint>

#include "noise/fractals_info.h"
#include "platform/vec.h"

// The record the region noises hand the drivers: eight `vec3`. The sticks
// read their base colour in entry 0 and (colour variation, orientation) in
// entry 1; the stars (k1, k2), the two stars' colour variations, in entry
// 0; the four-lattice driver reads its size factor in entry 7's third value.
inline constexpr int kRegionRecordEntries = 8;

// Two sticks crossing in the region's disc, their height merged into acc.
int32_t f2dregionSticks(fractalsinfos* lane, double u, double v, double param, int32_t h, vec3* record, vec4* acc);
// A disc cut by a dome and a plane slanted by param, merged into acc.
int32_t f2dregionArcNoise(fractalsinfos* lane, double u, double v, double param, int32_t h, vec3* record,
                          vec4* acc);
// Two circular stars, added into acc without occlusion.
int32_t f2dregionStars(fractalsinfos* lane, double u, double v, double param, int32_t h, vec3* record, vec4* acc);

// The height merge of the sticks and the slanted discs: a shape of height
// height blends smoothly over lower ones and disappears under higher ones,
// its colour weighted by the merged height; a relief pass (relief true)
// merges the height and leaves the colour alone.
void region_height_merge(vec4* acc, double height, const vec3& colour, bool relief);
