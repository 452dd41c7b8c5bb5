// Movies of the document: one movie or numbered picture sequence (Export
// Movie), and one of each recent document (batch movies), shown growing in
// a progress window whose Cancel (or Escape) stops the export between
// frames, leaving nothing.
#pragma once

#include <cstdint>
#include <string>

#include "media/codec_settings.h"
#include "engine/evaluation/video_format.h"
#include "platform/geometry.h"

struct MovieRender;
struct sfuncSystem;

// The movie export set-up dialog over the render settings: 1 on OK. Until
// the dialog is installed the settings stand as they are (OK).
extern int (*gMovieExportSetup)(sfuncSystem* world, uint8_t* renderSettings);

// The display width of standard formats 7, 9, 10 and 11 (640, 768, 864,
// 1024); 0 for every other format (no display size).
int16_t movie_display_width(int16_t stdIndex);

// The progress window of a w × h export: the progress size with a
// 26-pixel text line under it.
Rect movie_progress_window(int w, int h);

// The export range an opening of Export Movie offers: the one set before
// while it is a range of the animation's frameCount frames, else the whole
// animation.
void keep_export_range(VideoFormatRecord* f, int32_t frameCount);

// How far an export is, 0..1, from its feedback text ("Rendering Frame n of
// N", frames counted from 0); 0 for a text without those numbers.
double export_progress_fraction(const std::string& text);

// The compression settings kept in the render settings of the preferences.
CompressionSettings prefs_compression_settings(const uint8_t* renderSettings);
void set_prefs_compression_settings(uint8_t* renderSettings, const CompressionSettings& s);

// The frame procedure of the document's exports: the movie's frame rendered
// with antialias by the render the movie layer uses for every export.
void QT_AddMovieframe(MovieRender* movie, int32_t frame);
