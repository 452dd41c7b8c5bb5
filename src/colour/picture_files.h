// Picture files: loading a picture into a pixel buffer, finding pictures by
// name with a list of endings, saving images as PNG, JPEG, TIFF, PICT or PDF, and
// saving 16-bit height maps as raw files or 16-bit grey PNGs.
//
// Images are cairo image surfaces (ARGB32 with premultiplied alpha, or
// RGB24). Every save writes a temporary file beside the target and renames
// it into place, so a failed save leaves the old file as it was; the
// failure's reason is left with KV_report_error.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "colour/access_pix.h"
#include "platform/file_refs.h"

inline constexpr OSType kTypePDF = fourcc("PDF ");
inline constexpr OSType kTypePICT = fourcc("PICT");
inline constexpr OSType kTypePNG = fourcc("PNGf");
inline constexpr OSType kTypeJPEG = fourcc("JPEG");
inline constexpr OSType kTypeTIFF = fourcc("TIFF");

// The endings tried, in order, when a picture is not found under its own name.
inline constexpr const char* kPictureEndings[] = {"png", "pdf", "pct", "psd", "tif", "tiff"};

// The one place a picture file is read. Its first bytes and its size are
// looked at first: a file that begins as no picture this program reads, or
// is larger than a picture file is read (1 GB), is refused at the cost of
// those bytes, the cause in *refusal. Otherwise its decoder reads it from
// the open file as far as it needs: the picture, or null with the
// decoder's cause. A missing or not regular file gives null with no cause:
// its callers name it.
cairo_surface_t* decode_picture_file(const std::string& path, bool* greyOnly, std::string* refusal);

// Loads the file named by f into p (grey or 32-bit colour; pictures that are
// grey without alpha always load as 8-bit grey). Returns 1 when p has pixels
// afterwards; 0 when the file is missing or is not a picture this program
// reads, and then p is as it was.
int QZ_LoadImageToAccessPix(AccessPix* p, const frefinfos* f, bool grey);

// Finds the picture that f names and decodes it; null when none is found or
// it cannot be decoded. Only regular files inside f's folder are read. With
// inResources set, f's folder is first replaced by the application's
// resources folder (the caller's record changes).
cairo_surface_t* QZ_lookforImageFile(frefinfos* f, bool inResources);

// Tries f's name with each ending of kPictureEndings in turn (the name's own
// ending of 1 to 6 characters replaced) and stops at the first that exists in
// f's folder as a regular file inside it (a pipe, device or link out of the
// folder is skipped with a warning): 1 with its place in found, else 0.
int findGfileExtension(const frefinfos* f, FSRef* found);

// The largest side a colour picture file (PNG, JPEG, TIFF, PICT, PDF) can be
// written with: the image the encoders read is a cairo image surface.
inline constexpr int kMaxWrittenPictureSide = 32767;

// Why a width × height picture cannot be written as a file of the type
// (heights: a 16-bit height map, raw or PNG), empty when it can. Callers ask
// before a long render, not after it.
std::string picture_size_refusal(OSType type, bool heights, int64_t width, int64_t height);

// Writes the image to the file named by f in the format of f's type: 'PNGf'
// PNG, 'JPEG' JPEG at quality 100, 'PICT' PICT, 'PDF ' a one-page PDF, any
// other TIFF. The creator is not kept (types are name endings).
// Returns 1 when the file is written, 0 otherwise.
int Save_CGImage(const frefinfos* f, cairo_surface_t* image, OSType creator);

// Writes a one-page PDF of the image, its page the image's size; 1 when written.
int QZ_CGImagewritePdf(const std::string& path, cairo_surface_t* image);

// Writes the raw height-map file: height rows, top row first, each sample
// big-endian; the file is exactly height · rowBytes bytes. 1 when written; 0
// for a missing buffer or a failed write.
int QZ_ExportRaw16(const frefinfos* f, const AccessPix* p, OSType creator);

// Writes a 16-bit buffer as a 16-bit grey PNG with the same samples; 1 when written.
int QZ_ExportPNG16(const frefinfos* f, const AccessPix* p);
