// The first page of a PDF drawn by a process of its own (the program
// korvane-pdf-page), for a program that reads the PDF as a picture.
//
// Poppler draws a page without a word that stops it or a count that bounds
// it: a page whose forms draw forms draws as often as they multiply, which
// in a few kilobytes is longer than anyone waits. So the page is drawn
// where its cost can be bounded and its reading ended at once: a process
// that limits its own processor time (as desktop thumbnailers read files
// from anyone), and that the reading program kills when its read is
// stopped. What a PDF makes poppler do, a crash included, ends there.
//
// The drawing process reads the PDF from descriptor 3 and tells the
// reading program on its standard output, a line at a time:
//   "seconds N W H"    the processor time it gives the page of W x H
//                      pixels it is about to draw (its limit)
//   "page W H"         followed by W x H pixels, 4 bytes each, as cairo's
//                      ARGB32 (premultiplied) keeps them, row after row
//   "unreadable TEXT"  poppler cannot read the file (its own words)
//   "no-page"          the file has no page
//   "size W x H"       the first page is W x H points, no size read at
//   "no-memory"        the page's pixels cannot be had
// A process ended by its processor-time limit tells nothing more.
#pragma once

#include <cstdint>

// The processor time a page of width x height pixels may take to draw: a
// detailed page (a map of a million fills, 15 s on a loaded machine) is
// drawn with room to spare, and a larger page has time to fill its pixels.
unsigned pdf_page_seconds(uint64_t width, uint64_t height);

// Draws the first page of the PDF open on `in` (which it closes) and writes
// what it made of it to `out`, as above, a page at most maxPixels. The
// process's processor time is limited first: the page's reading counts.
// Returns the process's exit status: 0 when everything was told.
int draw_pdf_page(int in, int out, uint64_t maxPixels);

// The name of the drawing program, installed in libexec/korvane under the
// prefix of the programs that read PDFs.
inline constexpr const char* kPdfPageProgram = "korvane-pdf-page";
