// The picture library's own reading and writing of PICT, for the tests that
// hold the program's reader and writer to what the library reads.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <span>
#include <vector>

// The picture as an RGB24 image, or null when the library refuses it or
// warns about it (which the program used to take as a refusal).
cairo_surface_t* library_read_pict(std::span<const uint8_t> bytes);

// The library's PICT of an RGB image reduced to at most `colours` colours,
// which it writes as an 8-bit pixmap with its colour table.
std::vector<uint8_t> library_write_indexed_pict(cairo_surface_t* image, size_t colours);
