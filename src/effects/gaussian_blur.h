// Gaussian blur of premultiplied 32-bit pixels (0xAARRGGBB words), in place.
// Everything outside the buffer counts as transparent, so edges fade as a
// picture drawn on nothing would.
#pragma once

#include <cstdint>

// The largest standard deviation the blur honours; larger ones blur as much.
inline constexpr double kMaxBlurSigma = 4096.0;

// Blurs the width × height pixels at first (rows rowBytes apart) with a
// Gaussian of standard deviation sigma pixels, all four channels alike.
// A sigma of 0 or less (or NaN) leaves the pixels as they are. The cost per
// pixel does not grow with sigma (running-sum box passes above sigma 2).
// Returns false, with the pixels unchanged, when the sizes are invalid or
// the working memory cannot be had.
bool gaussian_blur_argb(uint32_t* first, int64_t rowBytes, int64_t width, int64_t height, double sigma);

// How far the blur of sigma spreads a pixel, in pixels: beyond it the
// result owes nothing to the pixel.
int64_t gaussian_blur_reach(double sigma);

// The same blur over a plane of width × height premultiplied float RGBA
// pixels (rows 4 × width floats apart), in place; outside counts as
// transparent.
bool gaussian_blur_rgba(float* plane, int64_t width, int64_t height, double sigma);
