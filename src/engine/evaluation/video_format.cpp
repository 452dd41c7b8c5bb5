/*
 * Matches video frame sizes to a table of standard formats, applies a chosen format to a record,
 * and converts the record to and from its stored bytes. A format is known by its index, counted
 * from 1, with 0 for a size outside the table. Lookup goes from sizes and rate to an index;
 * choosing goes from an index to sizes and rate.
 */
#include "engine/evaluation/video_format.h"

#include <algorithm>
#include <initializer_list>

#include "platform/byte_stream.h"

// Row order is fixed: row i − 1 holds index i, and the lookup and the anamorphic test use literal
// indices. Each row gives stored width and height, then display width and height, then the rate
// rule.
const StdVideoFormat kStdVideoFormatTable[kStdVideoFormats] = {
    {240, 180, 240, 180, FormatRate::kKept},
    {320, 240, 320, 240, FormatRate::kKept},
    {384, 288, 384, 288, FormatRate::kKept},
    {256, 256, 256, 256, FormatRate::kKept},
    {512, 512, 512, 512, FormatRate::kKept},
    {640, 480, 640, 480, FormatRate::kNtsc},
    {720, 480, 640, 480, FormatRate::kNtsc},
    {768, 576, 768, 576, FormatRate::kPal},
    {720, 576, 768, 576, FormatRate::kPal},
    {720, 480, 864, 486, FormatRate::kNtsc},
    {720, 576, 1024, 576, FormatRate::kPal},
    {1024, 576, 1024, 576, FormatRate::kPalAlsoZero},
    {960, 540, 960, 540, FormatRate::kFilmUnlessPal},
    {1280, 720, 1280, 720, FormatRate::kFilmUnlessPal},
    {1920, 1080, 1920, 1080, FormatRate::kNtsc},
    {1920, 1080, 1920, 1080, FormatRate::kPal},
    {2560, 1920, 2560, 1920, FormatRate::kKept},
    {3840, 2160, 3840, 2160, FormatRate::kKept},
};

namespace {

// The index by display size and by whether the display size is the pixel size.
short find_index(const VideoFormatRecord& f) {
    const int dw = f.displayWidth, dh = f.displayHeight;
    const bool square = dw == f.width && dh == f.height;
    auto is = [&](int w, int h) { return dw == w && dh == h; };
    // The first five rows have square pixels, so their stored size is also the display size to
    // match.
    if (square) {
        for (short i : {1, 2, 3, 4, 5})
            if (is(kStdVideoFormatTable[i - 1].width, kStdVideoFormatTable[i - 1].height)) return i;
    }
    // Display size alone is ambiguous here: 640 × 480 is 6 when stored as such, 7 when stored as
    // 720 × 480, and otherwise 0.
    if (is(640, 480)) return square ? 6 : (f.width == 720 && f.height == 480) ? 7 : 0;
    if (is(768, 576)) return square ? 8 : (f.width == 720 && f.height == 576) ? 9 : 0;
    if (is(864, 486)) return f.width == 720 ? 10 : 0;
    if (is(1024, 576)) return f.width == 720 ? 11 : square ? 12 : 0;
    if (!square) return 0;
    if (is(960, 540)) return 13;
    if (is(1280, 720)) return 14;
    if (is(2560, 1920)) return 17;
    if (is(3840, 2160)) return 18;
    // Rows 15 and 16 have the same sizes, so only the rate separates them: exactly 25 gives 16,
    // while 29.97 or 0 gives 15.
    if (is(1920, 1080)) return f.frameRate == 25.0 ? 16 : 15;
    return 0;
}

}  // namespace

short FindSTDVideoFormatIndex(VideoFormatRecord* f) {
    f->stdIndex = find_index(*f);
    return f->stdIndex;
}

void DefaultSTDVideoFormat(VideoFormatRecord* f, short width, short height) {
    f->outputKind = 0;
    f->stdIndex = 0;
    f->width = width;
    f->height = height;
    f->displayWidth = width;
    f->displayHeight = height;
    f->frameRate = 25.0;
    f->firstFrame = 0;
    f->endFrame = 0;
    // The lookup comes last because it reads the sizes and rate set above; 1920 × 1080 at 25
    // becomes 16.
    FindSTDVideoFormatIndex(f);
}

// The field order and widths must stay in step with read_video_format, or stored records are
// misread.
void write_video_format(uint8_t out[kVideoFormatBytes], const VideoFormatRecord& f) {
    ByteWriter w(kVideoFormatBytes);
    w.i16(f.outputKind);
    w.i16(f.stdIndex);
    w.i16(f.width);
    w.i16(f.height);
    w.i16(f.displayWidth);
    w.i16(f.displayHeight);
    w.f64(f.frameRate);
    w.i32(f.firstFrame);
    w.i32(f.endFrame);
    std::copy_n(w.data().data(), kVideoFormatBytes, out);
}

VideoFormatRecord read_video_format(const uint8_t in[kVideoFormatBytes]) {
    ByteReader r(in, kVideoFormatBytes);
    VideoFormatRecord f{};
    f.outputKind = r.i16();
    f.stdIndex = r.i16();
    f.width = r.i16();
    f.height = r.i16();
    f.displayWidth = r.i16();
    f.displayHeight = r.i16();
    f.frameRate = r.f64();
    f.firstFrame = r.i32();
    f.endFrame = r.i32();
    return f;
}

namespace {

// Under the NTSC and PAL rules a rate of 0 stays 0. The film rule turns 0 or 29.97 into 24 but
// leaves 25 alone.
double rate_when_chosen(FormatRate rule, double rate) {
    switch (rule) {
        case FormatRate::kKept: return rate;
        case FormatRate::kNtsc: return rate != 0 ? 29.97 : rate;
        case FormatRate::kPal: return rate != 0 ? 25.0 : rate;
        case FormatRate::kPalAlsoZero: return 25.0;
        case FormatRate::kFilmUnlessPal: return rate != 25.0 ? 24.0 : rate;
    }
    return rate;
}

bool is_anamorphic(short index) { return index == 7 || index == 9 || index == 10 || index == 11; }

}  // namespace

// Index 0 only marks the record as non-standard, keeps its sizes and rate, and returns 0. An index
// outside the table is stored too, but the record keeps its own stored size, which becomes the
// display size.
short GetSTDVideoFormatInfos(VideoFormatRecord* f, short index) {
    const bool known = index >= 1 && index <= kStdVideoFormats;
    if (known) f->frameRate = rate_when_chosen(kStdVideoFormatTable[index - 1].rate, f->frameRate);
    f->stdIndex = index;
    if (index == 0) return 0;
    if (known) {
        const StdVideoFormat& s = kStdVideoFormatTable[index - 1];
        f->width = s.width;
        f->height = s.height;
        // For these formats the display size differs from the stored one: index 9 stores 720 × 576
        // and shows 768 × 576.
        if (is_anamorphic(index)) {
            f->displayWidth = s.displayWidth;
            f->displayHeight = s.displayHeight;
            return 1;
        }
    }
    f->displayWidth = f->width;
    f->displayHeight = f->height;
    return 1;
}

short UpdateLogical(VideoFormatRecord* f) {
    if (f->stdIndex != 0) return 0;
    // Rounds to the nearest multiple of 8, halves upwards: 100 becomes 104, 99 becomes 96.
    // Standard formats never get here, so their widths stay as the table has them.
    int w = (f->width + 4) / 8 * 8;
    // Widths from 32764 up round to 32768, one more than a signed 16-bit field can hold.
    if (w > 32760) w = 32760;  // the largest multiple of 8 the field holds
    f->width = static_cast<int16_t>(w);
    f->displayWidth = f->width;
    f->displayHeight = f->height;
    return 1;
}
