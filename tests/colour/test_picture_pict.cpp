// PICT pictures: written and read back with the same pixels, told apart by
// their content before the library sees them, and damaged or oversized ones
// refused with the caller's buffer left alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"
#include "colour/picture_files.h"
#include "colour/picture_source.h"
#include "colour/pixel_buffer.h"
#include "hostile_picts.h"
#include "pict_builder.h"
#include "picture_fixture.h"
#include "platform/error_report.h"
#include "platform/temp_folder.h"
#include "test_paths.h"

namespace {

uint32_t image_pixel(cairo_surface_t* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                             y * cairo_image_surface_get_stride(s))[x];
}

std::vector<uint8_t> pict_of(int w, int h, bool alpha) {
    cairo_surface_t* image = test_image(w, h, alpha);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(encode_pict(image, &bytes));
    cairo_surface_destroy(image);
    return bytes;
}

// The calling thread's processor time: what a read costs whatever else the
// machine runs.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// What reading an ordinary picture costs the reading thread, a pixel: the
// least of a few reads of a 512 x 512 picture the program wrote.
double ordinary_seconds_a_pixel() {
    const std::vector<uint8_t> bytes = pict_of(512, 512, false);
    double least = 1e300;
    for (int k = 0; k < 3; ++k) {
        bool grey = false;
        std::string why;
        const double start = thread_seconds();
        cairo_surface_t* image = decode_pict(bytes, &grey, kMaxPicturePixels, &why);
        least = std::min(least, thread_seconds() - start);
        EXPECT_NE(image, nullptr) << why;
        if (image) cairo_surface_destroy(image);
    }
    return least / (512.0 * 512.0);
}

// The peak of resident memory, in kilobytes, of a child of this process
// that reads the PICT file at `path` from its open file, as the program
// does, and ends; -1 when it does not read it. A child starts with this
// process's pages: two children differ by what their reads hold.
long peak_kb_of_a_read(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(path.c_str(), O_RDONLY);
        struct ::stat st {};
        if (fd < 0 || fstat(fd, &st) != 0) _exit(2);
        bool grey = false;
        cairo_surface_t* image = decode_pict(PictureSource(fd, uint64_t(st.st_size)), &grey, kMaxPicturePixels);
        _exit(image ? 0 : 1);
    }
    int status = 0;
    ::rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void put16(std::vector<uint8_t>* b, size_t at, int v) {
    (*b)[at] = uint8_t(uint16_t(v) >> 8);
    (*b)[at + 1] = uint8_t(v);
}

}  // namespace

// PICT keeps no alpha: a picture with alpha comes back as drawn over black.
TEST(PictPictures, WrittenAndReadBackGiveTheSamePixels) {
    const struct {
        int w, h;
        bool alpha;
    } cases[] = {{7, 5, false}, {7, 5, true}, {3, 1, false}, {300, 2, false}, {4, 130, true},
                 // planes of 198 and 201 bytes: the first with one-byte counts, the last with words
                 {66, 2, false}, {67, 2, false},
                 // rows of 8 bytes, the shortest that are packed; rows of 4
                 // bytes, written as they are
                 {2, 4, true}, {1, 4, false}, {1, 1, true},
                 // far taller than wide
                 {4, 16000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + (c.alpha ? " alpha" : ""));
        cairo_surface_t* image = test_image(c.w, c.h, c.alpha);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(encode_pict(image, &bytes));
        EXPECT_TRUE(is_pict(bytes));
        bool grey = true;
        cairo_surface_t* back = decode_picture(bytes, &grey);
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(grey);
        ASSERT_EQ(cairo_image_surface_get_width(back), c.w);
        ASSERT_EQ(cairo_image_surface_get_height(back), c.h);
        EXPECT_EQ(cairo_image_surface_get_format(back), CAIRO_FORMAT_RGB24);
        int differ = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) differ += image_pixel(back, x, y) != (image_pixel(image, x, y) | 0xFF000000u);
        EXPECT_EQ(differ, 0);
        cairo_surface_destroy(back);
        cairo_surface_destroy(image);
    }
}

// A picture one pixel wide, which the picture library wrote so that it
// did not read back, is saved over an older file and reads back with its
// pixels; a picture too wide for a PICT is refused and leaves the file.
TEST(PictPictures, APictureOnePixelWideIsSavedAndReadsBack) {
    TempFolder dir;
    dir.write("keep.pct", {7, 7});
    const frefinfos f = file_in(dir.path().string(), "keep.pct", kTypePICT);
    cairo_surface_t* narrow = test_image(1, 4, true);
    ASSERT_EQ(Save_CGImage(&f, narrow, 0), 1);
    bool grey = true;
    cairo_surface_t* back = decode_picture(dir.read("keep.pct"), &grey);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(cairo_image_surface_get_width(back), 1);
    ASSERT_EQ(cairo_image_surface_get_height(back), 4);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(image_pixel(back, 0, y), image_pixel(narrow, 0, y) | 0xFF000000u) << y;
    cairo_surface_destroy(back);
    const std::vector<uint8_t> saved = dir.read("keep.pct");
    cairo_surface_t* wide = test_image(kMaxPictWidth + 1, 1, false);
    std::vector<uint8_t> bytes{1};
    EXPECT_FALSE(encode_pict(wide, &bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(Save_CGImage(&f, wide, 0), 0);
    EXPECT_EQ(dir.read("keep.pct"), saved);
    cairo_surface_destroy(wide);
    cairo_surface_destroy(narrow);
}

// Through the files: saved by type 'PICT', loaded by content and found by
// the ending search.
TEST(PictPictures, SavedLoadedAndFoundByTheirEnding) {
    TempFolder dir;
    cairo_surface_t* image = test_image(6, 4, false);
    const frefinfos out = file_in(dir.path().string(), "shot.pct", kTypePICT);
    ASSERT_EQ(Save_CGImage(&out, image, 0), 1);
    EXPECT_TRUE(is_pict(dir.read("shot.pct")));
    AccessPix p{};
    const frefinfos in = file_in(dir.path().string(), "shot.pct", 0);
    ASSERT_EQ(QZ_LoadImageToAccessPix(&p, &in, false), 1);
    EXPECT_EQ(p.width, 6);
    EXPECT_EQ(p.height, 4);
    QZ_DisposeAccessPix(&p);
    frefinfos bare = file_in(dir.path().string(), "shot", 0);
    cairo_surface_t* found = QZ_lookforImageFile(&bare, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(image_pixel(found, 5, 3), image_pixel(image, 5, 3));
    cairo_surface_destroy(found);
    cairo_surface_destroy(image);
}

TEST(PictPictures, OnlyAPictHeaderIsAPict) {
    const std::vector<uint8_t> good = pict_of(3, 2, false);
    std::vector<uint8_t> version1(530, 0);
    version1[522] = 0x11;
    version1[523] = 0x01;
    std::vector<uint8_t> noHeader(good.begin() + 512, good.end());  // as kept in a resource fork
    std::vector<uint8_t> wrongVersion = good;
    wrongVersion[524] = 0x03;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool pict;
    } cases[] = {
        {"our own", good, true},
        {"version 1", version1, true},
        {"without the 512 free bytes", noHeader, false},
        {"version 3", wrongVersion, false},
        {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 524), false},
        {"a PNG", png_bytes(1, 1, PNG_FORMAT_RGB, "\x10\x20\x30"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_pict(c.bytes), c.pict) << c.what;
}

TEST(PictPictures, DamagedOrOversizedPictsAreRefusedAndTheBufferStays) {
    TempFolder dir;
    const std::vector<uint8_t> good = pict_of(40, 30, false);
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> huge = good;  // frame 0, 0 .. 20000, 20000
    put16(&huge, 518, 20000);
    put16(&huge, 520, 20000);
    std::vector<uint8_t> upsideDown = good;  // bottom above top
    put16(&upsideDown, 514, 100);
    std::vector<uint8_t> scrambled = good;
    for (size_t k = 560; k < scrambled.size(); k += 7) scrambled[k] ^= 0xA5;
    std::vector<uint8_t> notPict(600, 0x41);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool mayDecode;
    } cases[] = {{"cut.pct", cut, false},
                 {"huge.pct", huge, false},
                 {"upside.pct", upsideDown, false},
                 {"scrambled.pct", scrambled, true},
                 {"text.pct", notPict, false},
                 {"header.pct", std::vector<uint8_t>(good.begin(), good.begin() + 540), false}};
    AccessPix p{};
    QZ_AllocateRenderBuffer(&p, 2, 2, 32);
    void* const kept = p.base;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(c.name, c.bytes);
        const frefinfos f = file_in(dir.path().string(), c.name, 0);
        bool grey = false;
        cairo_surface_t* image = decode_pict(c.bytes, &grey, kMaxPicturePixels);
        // A scrambled body may still decode; it never breaks the limits.
        EXPECT_TRUE(!image || c.mayDecode);
        if (image) {
            EXPECT_LE(cairo_image_surface_get_width(image), 40);
            cairo_surface_destroy(image);
            continue;
        }
        EXPECT_EQ(QZ_LoadImageToAccessPix(&p, &f, false), 0);
        EXPECT_EQ(p.base, kept);
        EXPECT_EQ(p.width, 2);
    }
    QZ_DisposeAccessPix(&p);
}

// Crafted pictures, and shapes where a reader and a decoder that read the
// opcodes two ways would part, are read or refused by what their bytes hold,
// at most at the cost of a hundred ordinary reads of a 512 x 512 picture
// (each costs a few at most; seconds and gigabytes each once), counted as
// the reading thread's processor time against an ordinary read measured in
// the same run, so a slower machine or build moves both alike. Pictures
// that draw their frame as often as pictures may get the cost of drawing it
// that often on top: many pixmaps over one frame cost what the frame is
// worth, not what the file's length could draw (a thousand of them took
// 0.9 s, some 1,700 ordinary reads). A refusal names the file and the
// cause; a picture read is whole.
TEST(PictPictures, HostilePictsAreReadOrRefusedCheaply) {
    // Four times the frame, a pixel drawn at up to ten times a pixel of an
    // ordinary read (about two and a half times, measured).
    constexpr double kOrdinaryReads = 100, kFramesDrawn = 4, kDrawnAgainstRead = 10;
    auto frame_pixels = [](const std::vector<uint8_t>& b) {
        auto at = [&](size_t k) { return double(int16_t(uint16_t(b[k] << 8 | b[k + 1]))); };
        return (at(518) - at(514)) * (at(520) - at(516));
    };
    const double aPixel = ordinary_seconds_a_pixel();
    for (const HostilePict& c : hostile_picts()) {
        SCOPED_TRACE(c.name);
        bool grey = false;
        std::string why;
        const double start = thread_seconds();
        cairo_surface_t* image = decode_pict(c.bytes, &grey, kMaxPicturePixels, &why);
        const double took = thread_seconds() - start;
        const double drawn = c.drawsFrames ? kFramesDrawn * frame_pixels(c.bytes) * kDrawnAgainstRead : 0.0;
        EXPECT_LT(took, aPixel * (kOrdinaryReads * 512 * 512 + drawn))
            << "as much as " << took / (aPixel * 512 * 512) << " ordinary reads (one: " << aPixel * 512 * 512 << " s)";
        EXPECT_EQ(image != nullptr, *c.cause == 0) << why;
        EXPECT_NE(why.find(c.cause), std::string::npos) << why;
        if (image) cairo_surface_destroy(image);
        TempFolder dir;
        dir.write(c.name, c.bytes);
        KV_take_warnings();
        AccessPix p{};
        const frefinfos f = file_in(dir.path().string(), c.name, 0);
        EXPECT_EQ(QZ_LoadImageToAccessPix(&p, &f, false), *c.cause == 0 ? 1 : 0);
        const std::vector<KVWarning> warnings = KV_take_warnings();
        if (*c.cause == 0) {
            EXPECT_TRUE(warnings.empty());
            QZ_DisposeAccessPix(&p);
            continue;
        }
        EXPECT_EQ(p.base, nullptr);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].message, "The picture \"" + c.name + "\" cannot be read: " + why + ".");
    }
}

// A picture that is one large pixmap holds at its peak its pixels and
// little more: the file's rows are read and let go one by one, never held
// whole (the bytes read grew a buffer to about twice the file's rows, 1.7
// times the pixels on top of them). Measured as a child's peak of resident
// memory against a child that reads a small picture, as a ratio to the
// pixels: noise, whose packed rows are nearly as large as its pixels.
TEST(PictPictures, ALargePixmapCostsItsPixelsAtItsPeak) {
    constexpr int kSide = 2048;
    constexpr double kPixelsHeld = 1.25;
    cairo_surface_t* noise = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_surface_flush(noise);
    uint32_t seed = 12345;
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(noise) +
                                                y * cairo_image_surface_get_stride(noise));
        for (int x = 0; x < kSide; ++x) row[x] = 0xFF000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
    }
    cairo_surface_mark_dirty(noise);
    std::vector<uint8_t> large, small;
    ASSERT_TRUE(encode_pict(noise, &large));
    cairo_surface_destroy(noise);
    small = pict_of(16, 16, false);
    TempFolder dir;
    dir.write("large.pct", large);
    dir.write("small.pct", small);
    const size_t fileBytes = large.size();
    std::vector<uint8_t>().swap(large);
    const long smallKb = peak_kb_of_a_read(dir.file("small.pct"));
    const long largeKb = peak_kb_of_a_read(dir.file("large.pct"));
    ASSERT_GT(smallKb, 0);
    ASSERT_GT(largeKb, 0);
    const double pixelKb = 4.0 * kSide * kSide / 1024;
    EXPECT_LT(double(largeKb - smallKb), kPixelsHeld * pixelKb)
        << "a read of " << fileBytes << " bytes held " << (largeKb - smallKb) / pixelKb << " times its "
        << pixelKb << " KB of pixels";
}

// A read past its deadline is cancelled and returns, refused; the next read
// has its own deadline again.
TEST(PictPictures, AReadPastItsDeadlineEndsAndReturns) {
    const std::vector<uint8_t> bytes = pict_of(64, 48, false);
    bool grey = false;
    std::string why;
    set_pict_deadline(std::chrono::milliseconds(0));
    cairo_surface_t* late = decode_pict(bytes, &grey, kMaxPicturePixels, &why);
    set_pict_deadline(std::chrono::seconds(30));
    EXPECT_EQ(late, nullptr);
    EXPECT_EQ(why, "reading it took too long");
    cairo_surface_t* image = decode_pict(bytes, &grey, kMaxPicturePixels, &why);
    ASSERT_NE(image, nullptr) << why;
    EXPECT_EQ(cairo_image_surface_get_width(image), 64);
    cairo_surface_destroy(image);
}

// The caller's pixel limit holds for every pixmap the decoder would hold, not
// only for the frame: a small frame over a large pixmap is refused too.
TEST(PictPictures, ThePixelLimitHoldsForTheFrameAndEachPixmap) {
    const std::vector<uint8_t> good = pict_of(64, 48, false);
    std::vector<uint8_t> smallFrame = good;  // frame 0, 0 .. 8, 8 over the 64 x 48 pixmap
    put16(&smallFrame, 518, 8);
    put16(&smallFrame, 520, 8);
    const struct {
        const char* what;
        const std::vector<uint8_t>& bytes;
        uint64_t maxPixels;
        const char* cause;  // empty: decoded
    } cases[] = {
        {"within the limit", good, 64 * 48, ""},
        {"a frame past the limit", good, 64 * 48 - 1, "frame of 64 x 48"},
        {"a small frame within the limit", smallFrame, 64 * 48, ""},
        {"a pixmap past the limit", smallFrame, 1000, "pixmap larger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool grey = false;
        std::string why;
        cairo_surface_t* image = decode_pict(c.bytes, &grey, c.maxPixels, &why);
        EXPECT_EQ(image != nullptr, *c.cause == 0) << why;
        EXPECT_NE(why.find(c.cause), std::string::npos) << why;
        if (image) cairo_surface_destroy(image);
    }
}

// A pixel map row holds at most 0x3FFF bytes: the widest PICT that fits is
// written with a valid row byte count, a wider one is refused before any
// render with the limit named, and the encoder itself never writes one.
TEST(PictPictures, WidthIsHeldToWhatARowByteCountCanSay) {
    // More colours than a colour table holds: 32-bit pixels, 4 bytes each.
    cairo_surface_t* many = coloured_image(kMaxPictWidth, 2, 6000, false);
    std::vector<uint8_t> widest;
    ASSERT_TRUE(encode_pict(many, &widest));
    cairo_surface_destroy(many);
    // Version 2 header (44 bytes of opcodes after the frame), then the
    // direct-bits opcode 0x009A, its 4-byte base address, then rowBytes.
    size_t at = 0;
    for (size_t k = 524; k + 8 < widest.size() && k < 800; k += 2)
        if (widest[k] == 0x00 && widest[k + 1] == 0x9A) {
            at = k + 6;
            break;
        }
    ASSERT_NE(at, 0u);
    const unsigned rowBytes = unsigned(widest[at] << 8 | widest[at + 1]);
    EXPECT_EQ(rowBytes & 0x8000u, 0x8000u) << "a pixel map";
    EXPECT_LT(rowBytes & 0x7FFFu, 0x4000u);
    EXPECT_GE(rowBytes & 0x7FFFu, 4u * kMaxPictWidth);

    for (int w : {kMaxPictWidth + 1, 8192}) {
        SCOPED_TRACE(w);
        cairo_surface_t* image = test_image(w, 2, false);
        std::vector<uint8_t> bytes{1};
        EXPECT_FALSE(encode_pict(image, &bytes));
        EXPECT_TRUE(bytes.empty());
        cairo_surface_destroy(image);
    }
    const std::string why = picture_size_refusal(kTypePICT, false, 4096, 4096);
    EXPECT_NE(why.find("4095"), std::string::npos) << why;
    EXPECT_NE(why.find("4096 x 4096"), std::string::npos) << why;
    EXPECT_EQ(picture_size_refusal(kTypePICT, false, kMaxPictWidth, 2000), "");
    EXPECT_EQ(picture_size_refusal(kTypePNG, false, 4096, 4096), "");
}
