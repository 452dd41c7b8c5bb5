// The movie settings of a document: the output kind, the frame size and the
// size at which the movie is shown, the frame rate and the range of frames,
// and the eighteen standard video formats the movie set-up offers.
#pragma once

#include <cstdint>

struct VideoFormatRecord {
    int16_t outputKind;     // 0 movie, 1 PNG picture sequence, other: TIFF picture sequence
    int16_t stdIndex;       // 1..18 a standard format, 0 a custom size
    int16_t width;          // pixel size rendered
    int16_t height;
    int16_t displayWidth;   // size shown; differs from the pixel size only for anamorphic formats
    int16_t displayHeight;
    double frameRate;       // frames per second
    int32_t firstFrame;
    int32_t endFrame;       // exclusive: frames first .. end − 1 are written
};

// What choosing a standard format does to the frame rate.
enum class FormatRate : uint8_t {
    kKept,             // unchanged
    kNtsc,             // 29.97 unless the rate is 0
    kPal,              // 25 unless the rate is 0
    kPalAlsoZero,      // 25, also when the rate was 0
    kFilmUnlessPal,    // 24 unless it is 25
};

struct StdVideoFormat {
    int16_t width, height;                // pixel size
    int16_t displayWidth, displayHeight;  // display size
    FormatRate rate;
};

inline constexpr int kStdVideoFormats = 18;
// Entry i is standard format index i + 1.
extern const StdVideoFormat kStdVideoFormatTable[kStdVideoFormats];

// The standard index that the record's sizes match (0 for none), also
// stored in the record.
short FindSTDVideoFormatIndex(VideoFormatRecord* f);

// Default settings for a size: a movie of width × height shown at that size,
// 25 frames per second, frames 0 to 0, and the standard index of the size.
void DefaultSTDVideoFormat(VideoFormatRecord* f, short width, short height);

inline constexpr int kVideoFormatBytes = 28;

// The record as it is stored inside the render settings: the six sizes and
// kinds (i16), the frame rate (f64), the first and end frames (i32), big-endian.
void write_video_format(uint8_t out[kVideoFormatBytes], const VideoFormatRecord& f);
VideoFormatRecord read_video_format(const uint8_t in[kVideoFormatBytes]);

// Applies standard format `index`: adjusts the frame rate as the format
// asks, stores the index and sets the pixel and display sizes. Index 0
// changes nothing else and returns 0; an index outside 1..18 reads no table
// entry and only makes the display size the pixel size. Otherwise 1.
short GetSTDVideoFormatInfos(VideoFormatRecord* f, short index);

// A custom record (index 0) gets its width rounded to the nearest multiple
// of 8 and its display size made the pixel size: 1. A standard record: 0,
// unchanged.
short UpdateLogical(VideoFormatRecord* f);
