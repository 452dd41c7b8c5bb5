// Decoding picture bytes into cairo images, by content: PNG (libpng), JPEG
// (libjpeg-turbo), TIFF (libtiff), PDF page 1 (poppler), the flattened
// image of a PSD and PICT (our own readers).
//
// Picture bytes come from outside and are untrusted: the sides are read from
// the header and checked before anything is decoded, every codec reports its
// failures by result, and a picture that cannot be decoded gives null with
// its cause. Each decoder reads its bytes from a PictureSource through its
// own reading (libpng's, libjpeg's and libtiff's read procedures, poppler's
// file stream, the PSD and PICT readers' own), as far as what it decodes
// goes: a file is never read whole before its decoder has looked at it.
#pragma once

#include <cairo.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "colour/picture_source.h"

// The largest picture decoded: the pixel-buffer rules (sides up to 65,535,
// not both above 16,000) and cairo's own side limit of 32,767.
inline constexpr unsigned kMaxPictureSide = 32767;
inline constexpr uint64_t kMaxPicturePixels = uint64_t(32767) * 16000;

// True when the sides can be decoded: both at least 1, neither above
// kMaxPictureSide, not both above 16,000, and at most maxPixels pixels.
bool picture_size_allowed(uint64_t width, uint64_t height, uint64_t maxPixels);

// The cause given for a picture whose sides picture_size_allowed refuses.
std::string picture_size_cause(uint64_t width, uint64_t height);

// The formats decode_picture reads, told apart by their first bytes.
enum class PictureFormat { kNone, kPNG, kJPEG, kTIFF, kPDF, kPSD, kPICT };

// The first bytes of a file that tell its format: a PICT's version follows
// 512 free bytes, its size and its frame.
inline constexpr size_t kPictureHeadBytes = 526;

// The format the bytes begin as (the first kPictureHeadBytes are enough);
// kNone when they begin as no picture this program reads.
PictureFormat picture_format(std::span<const uint8_t> head);

// The decoded picture: an ARGB32 image (premultiplied, as cairo keeps it)
// when the picture has alpha, else RGB24; null when the bytes are not a
// picture this program reads or break a limit. *greyOnly is set when the
// picture is grey without alpha (1-bit and grey pictures), which loads as an
// 8-bit grey buffer whatever the caller asked. When refusal is given, a
// refused picture leaves its cause there, in words for the user after "cannot
// be read: " (empty when the picture is read).
cairo_surface_t* decode_picture(const PictureSource& source, bool* greyOnly, uint64_t maxPixels = kMaxPicturePixels,
                                std::string* refusal = nullptr);
cairo_surface_t* decode_picture(std::span<const uint8_t> bytes, bool* greyOnly,
                                uint64_t maxPixels = kMaxPicturePixels, std::string* refusal = nullptr);

// The PDF decoder (colour/picture_pdf.cpp): the first page, drawn by a
// process of its own whose processor time is limited and which is killed
// once the source is stopped; its cause when it is not drawn.
cairo_surface_t* decode_pdf(const PictureSource& source, bool* greyOnly, uint64_t maxPixels,
                            std::string* refusal);

// The PSD decoder: grey or RGB, 8 or 16 bits, raw or RLE planes, optional
// alpha. It reads the header, steps over the sections before the merged
// image by their lengths, and reads only the planes it uses.
cairo_surface_t* decode_psd(const PictureSource& source, bool* greyOnly, uint64_t maxPixels,
                            std::string* refusal = nullptr);
cairo_surface_t* decode_psd(std::span<const uint8_t> bytes, bool* greyOnly, uint64_t maxPixels);

// True when the bytes have a PICT's header: 512 free bytes, size, frame and
// the version 1 or 2 opcode. Nothing else reaches the PICT decoder.
bool is_pict(std::span<const uint8_t> bytes);

// The PICT decoder (colour/pict_reader.h): the frame's size is checked
// against the limits and the bytes, and each pixmap's rows against the bytes
// left, before anything is allocated or drawn. A picture that does not read
// whole is refused, the cause in *refusal when given.
cairo_surface_t* decode_pict(const PictureSource& source, bool* greyOnly, uint64_t maxPixels,
                             std::string* refusal = nullptr);
cairo_surface_t* decode_pict(std::span<const uint8_t> bytes, bool* greyOnly, uint64_t maxPixels,
                             std::string* refusal = nullptr);

// The time one PICT read may take before it is cancelled (30 s).
void set_pict_deadline(std::chrono::milliseconds deadline);

// A point no PICT read runs past, whatever its own deadline: a program that
// promises to end by then (a --timeout) sets it. The clock's epoch, the
// default, sets none.
void set_pict_end(std::chrono::steady_clock::time_point end);
