// Encoding cairo images (and 16-bit height buffers) as file bytes: PNG,
// JPEG at quality 100, TIFF, PICT and one-page PDF. Every encoder returns false,
// leaving out empty, when the image cannot be encoded.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "colour/access_pix.h"
#include "platform/float_rect.h"

// The alpha-information code of an image: premultiplied first for cairo's
// ARGB32, none for RGB24.
uint8_t image_alpha_info(cairo_surface_t* image);

// PNG: straight-alpha RGBA when alpha is 2 or 4, else RGB.
bool encode_png(cairo_surface_t* image, uint8_t alpha, std::vector<uint8_t>* out);
// JPEG at quality 100 (pixels with alpha are taken as drawn over black).
bool encode_jpeg(cairo_surface_t* image, std::vector<uint8_t>* out);
// TIFF: straight-alpha RGBA when alpha is 2 or 4, else RGB; LZW compressed.
bool encode_tiff(cairo_surface_t* image, uint8_t alpha, std::vector<uint8_t>* out);
// The widest PICT written: its rows are 32-bit pixel maps, and a pixel
// map's row byte count must stay under 0x4000 (4 bytes × 4095 = 16,380).
inline constexpr int kMaxPictWidth = 4095;
// Why a width × height picture cannot be written as a PICT, empty when it
// can: wider than kMaxPictWidth, or higher than its 16-bit rectangles hold.
std::string pict_size_refusal(int64_t width, int64_t height);
// PICT version 2 without alpha (pixels with alpha are taken as drawn over
// black): an 8-bit pixmap with its colour table for a picture of at most 256
// colours, else a 32-bit one; false also when pict_size_refusal refuses the
// size or when the written file would not read back the same.
bool encode_pict(cairo_surface_t* image, std::vector<uint8_t>* out);
// A one-page PDF whose page is box's size, the image drawn to fill it.
bool encode_pdf(cairo_surface_t* image, FloatRect box, std::vector<uint8_t>* out);
// A 16-bit grey PNG of a 16-bit buffer, the samples unchanged, top row first.
bool encode_png16(const AccessPix* p, std::vector<uint8_t>* out);
// The raw height-map bytes: each row's samples big-endian, top row first.
bool encode_raw(const AccessPix* p, std::vector<uint8_t>* out);
