// Image effects applied to 32-bit pixel buffers (0xAARRGGBB words,
// premultiplied). Effects are numbered; parameters are a list of floats.
#pragma once

#include <cstdint>

// Effect 1: Gaussian blur whose standard deviation is P0 × (45·S + 5)
// pixels, S being gQZ's effect scale.
inline constexpr uint16_t kEffectGaussianBlur = 1;

// Applies effect `effect` (through the effect catalogue, reference rectangle
// (0, 0, width, height), time 0) with parameters P to the width × height pixels at
// src (rows srcRowBytes apart) and leaves the result in dst (rows
// dstRowBytes apart); works in place when src == dst. Returns 1 when dst
// holds the result. Returns 0, with dst unchanged, for an effect that yields
// no picture (0, 12, 53 and above, a missing kept instance, a platform filter
// without a pixel rule), a null buffer or parameter list, sizes that are not
// whole numbers in 1..65,535, rows shorter than 4 × width bytes, or when the
// working memory runs short. Each buffer is read as rowBytes × height bytes.
int CIEffect_FilterBuffer(void* dst, int32_t dstRowBytes, const void* src, int32_t srcRowBytes, float width,
                          float height, uint16_t effect, const float* P);

// The standard deviation in pixels of effect 1 for parameter P0.
double gaussian_blur_sigma(float P0);
