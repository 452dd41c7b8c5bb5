#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"
#include "colour/picture_files.h"
#include "colour/picture_read_watch.h"
#include "colour/pixel_buffer.h"
#include "platform/app_infos.h"
#include "pict_builder.h"
#include "picture_fixture.h"
#include "picture_shapes.h"
#include "png_shapes.h"
#include "platform/temp_folder.h"

namespace {

uint32_t pixel(const AccessPix& p, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(p.base) + y * p.rowBytes)[x];
}

uint32_t image_pixel(cairo_surface_t* s, int x, int y) {
    const uint8_t* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

int channel_diff(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
    return d;
}

struct LoadedPicture {
    AccessPix p{};
    int result = 0;
    ~LoadedPicture() { QZ_DisposeAccessPix(&p); }
};

void load(LoadedPicture* out, const TempFolder& dir, const std::string& name, bool grey) {
    const frefinfos f = file_in(dir.path().string(), name, 0);
    out->result = QZ_LoadImageToAccessPix(&out->p, &f, grey);
}

// A 16-bit height buffer with sample (x, y) = 1000·x + 7·y + 3 (its high byte varies).
AccessPix heights(int w, int h) {
    AccessPix p{};
    QZ_AllocateRenderBuffer(&p, unsigned(w), unsigned(h), 16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(p.base) + y * p.rowBytes)[x] =
                uint16_t(1000 * x + 7 * y + 3);
    return p;
}

}  // namespace

// Each format written is read back; a read given up (a worker's cancel, the
// program's Quit) ends at its decoder's next read of the file, saying why
// (a PDF is read by its library from the file, not through the source).
TEST(PictureFiles, EachFormatRoundTrips) {
    TempFolder dir;
    cairo_surface_t* image = test_image(7, 5, false);
    const struct {
        const char* name;
        OSType type;
        int tolerance;
        const char* magic;
        bool stops;
    } cases[] = {
        {"a.png", kTypePNG, 0, "\x89PNG", true},
        // JPEG halves the colour resolution: steps of 40 per pixel blur a little.
        {"a.jpg", kTypeJPEG, 24, "\xFF\xD8\xFF", true},
        {"a.tif", kTypeTIFF, 0, "II*", true},
        {"a.other", fourcc("????"), 0, "II*", true},  // any other type writes TIFF
        {"a.pdf", kTypePDF, 2, "%PDF", false},
    };
    for (const auto& c : cases) {
        const frefinfos f = file_in(dir.path().string(), c.name, c.type);
        ASSERT_EQ(Save_CGImage(&f, image, fourcc("Reru")), 1) << c.name;
        const std::vector<uint8_t> bytes = dir.read(c.name);
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(0, std::memcmp(bytes.data(), c.magic, std::strlen(c.magic))) << c.name;
        LoadedPicture got;
        load(&got, dir, c.name, false);
        ASSERT_EQ(got.result, 1) << c.name;
        ASSERT_EQ(got.p.width, 7);
        ASSERT_EQ(got.p.height, 5);
        EXPECT_EQ(got.p.depth, 32);
        EXPECT_EQ(got.p.context, nullptr);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const uint32_t want = 0xFF000000u | (uint32_t(40 * x) << 16) | (uint32_t(30 * y) << 8) | 200u;
                // A PDF page is drawn at its own size: its edge pixels may blend.
                if (c.type == kTypePDF && (x == 0 || y == 0 || x == 6 || y == 4)) continue;
                EXPECT_LE(channel_diff(pixel(got.p, x, y), want), c.tolerance) << c.name << " " << x << "," << y;
            }
        if (!c.stops) continue;
        const std::atomic<bool> stop{true};
        const PictureReadStopScope stopped(&stop);
        bool grey = false;
        std::string why;
        cairo_surface_t* read = decode_picture_file(dir.file(c.name), &grey, &why);
        EXPECT_EQ(read, nullptr) << c.name;
        if (read) cairo_surface_destroy(read);
        EXPECT_EQ(why, "its reading was stopped") << c.name;
    }
    cairo_surface_destroy(image);
}

TEST(PictureFiles, PngKeepsStraightAlphaOnlyForPicturesWithAlpha) {
    const struct {
        bool alpha;
        png_uint_32 format;
    } cases[] = {{true, PNG_FORMAT_RGBA}, {false, PNG_FORMAT_RGB}};
    for (const auto& c : cases) {
        cairo_surface_t* image = test_image(4, 2, c.alpha);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(encode_png(image, image_alpha_info(image), &bytes));
        png_image img;
        std::memset(&img, 0, sizeof img);
        img.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()));
        EXPECT_EQ(img.format, c.format);
        std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(img));
        img.format = c.format;
        ASSERT_TRUE(png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr));
        if (c.alpha) {
            // Column 1 at alpha 128: the colour comes back unpremultiplied.
            EXPECT_EQ(rgba[4 + 3], 128);
            EXPECT_NEAR(rgba[4 + 0], 40, 1);
            EXPECT_NEAR(rgba[4 + 2], 200, 1);
        }
        cairo_surface_destroy(image);
    }
}

TEST(PictureFiles, GreyAndOneBitPicturesLoadAsGreyPalettePicturesAsColour) {
    TempFolder dir;
    const uint8_t grey[6] = {0, 50, 100, 150, 200, 255};
    dir.write("grey.png", png_bytes(3, 2, PNG_FORMAT_GRAY, grey));
    const uint8_t map[6] = {255, 0, 0, 0, 0, 255};  // red, blue
    const uint8_t indices[6] = {0, 1, 0, 1, 0, 1};
    dir.write("palette.png", png_bytes(3, 2, PNG_FORMAT_RGB_COLORMAP, indices, map, 2));
    {
        // A 1-bit bilevel TIFF, 8 pixels: 10110000.
        TIFF* t = TIFFOpen(dir.file("bits.tif").c_str(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 8u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        uint8_t row = 0xB0;
        TIFFWriteScanline(t, &row, 0, 0);
        TIFFClose(t);
    }
    LoadedPicture g, b, pal;
    load(&g, dir, "grey.png", false);  // colour asked: grey wins
    load(&b, dir, "bits.tif", false);
    load(&pal, dir, "palette.png", true);
    ASSERT_EQ(g.result, 1);
    EXPECT_EQ(g.p.depth, 8);
    EXPECT_EQ(g.p.format, 0u);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(static_cast<uint8_t*>(g.p.base)[(i / 3) * g.p.rowBytes + i % 3], grey[i], 1);
    ASSERT_EQ(b.result, 1);
    EXPECT_EQ(b.p.depth, 8);
    EXPECT_EQ(static_cast<uint8_t*>(b.p.base)[0], 255);
    EXPECT_EQ(static_cast<uint8_t*>(b.p.base)[1], 0);
    ASSERT_EQ(pal.result, 1);  // grey asked of a palette picture: grey as asked, from colour
    EXPECT_EQ(pal.p.depth, 8);
    LoadedPicture palColour;
    load(&palColour, dir, "palette.png", false);
    ASSERT_EQ(palColour.result, 1);
    EXPECT_EQ(palColour.p.depth, 32);
    EXPECT_EQ(pixel(palColour.p, 0, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST(PictureFiles, LookupTriesTheEndingsInOrder) {
    TempFolder dir;
    cairo_surface_t* small = test_image(2, 2, false);
    cairo_surface_t* wide = test_image(5, 1, false);
    std::vector<uint8_t> png, tif;
    encode_png(small, 0, &png);
    encode_tiff(wide, 0, &tif);
    dir.write("both.png", png);
    dir.write("both.tif", tif);
    dir.write("onlytif.tif", tif);
    dir.write("old.tiff", tif);
    cairo_surface_t* narrow = test_image(3, 1, false);
    std::vector<uint8_t> pct;
    encode_pict(narrow, &pct);
    cairo_surface_destroy(narrow);
    dir.write("pict.pct", pct);
    dir.write("pict.tif", tif);
    dir.write("notapicture", {'h', 'e', 'l', 'l', 'o'});
    dir.write("notapicture.png", png);
    const struct {
        const char* name;
        int width;  // 0: not found
    } cases[] = {
        {"both", 2},         // png beats tif
        {"onlytif", 5},      // found on the fifth try
        {"old.jpg", 5},      // a missing name's ending is replaced: old.tiff
        {"pict", 3},         // the .pct comes before the .tif
        {"notapicture", 2},  // present but not a picture: the endings are tried
        {"absent", 0},
    };
    for (const auto& c : cases) {
        frefinfos f = file_in(dir.path().string(), c.name, 0);
        cairo_surface_t* image = QZ_lookforImageFile(&f, false);
        if (c.width == 0) {
            EXPECT_EQ(image, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(cairo_image_surface_get_width(image), c.width) << c.name;
        cairo_surface_destroy(image);
    }
    // In the resources folder: the default picture's folder replaces the caller's.
    dir.write("res.png", png);
    gAppInfos.resourcesFolder.path = dir.path().string();
    frefinfos f = file_in("/nonexistent", "res", 0);
    cairo_surface_t* image = QZ_lookforImageFile(&f, true);
    EXPECT_NE(image, nullptr);
    EXPECT_EQ(f.parent.path, dir.path().string());
    if (image) cairo_surface_destroy(image);
    gAppInfos.resourcesFolder.path.clear();
    cairo_surface_destroy(small);
    cairo_surface_destroy(wide);
}

TEST(PictureFiles, HostileFilesGiveZeroAndLeaveTheBufferAlone) {
    TempFolder dir;
    cairo_surface_t* image = test_image(16, 16, true);
    std::vector<uint8_t> png, jpg, tif, pdf;
    encode_png(image, 2, &png);
    encode_jpeg(image, &jpg);
    encode_tiff(image, 2, &tif);
    encode_pdf(image, {0, 0, 16, 16}, &pdf);
    cairo_surface_destroy(image);
    const auto half = [](std::vector<uint8_t> v) {
        v.resize(v.size() / 2);
        return v;
    };
    // A TIFF header claiming a width of 70,000 (beyond the record's 16 bits).
    const std::vector<uint8_t> wideTiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0,
                                           0x00, 0x01, 4, 0, 1, 0, 0, 0, 0x70, 0x11, 0x01, 0,  // width 70000
                                           0x01, 0x01, 4, 0, 1, 0, 0, 0, 1, 0, 0, 0,           // height 1
                                           0, 0, 0, 0};
    const std::vector<uint8_t> noPages = {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'};
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"half.png", half(png)}, {"half.jpg", half(jpg)}, {"half.tif", half(tif)}, {"half.pdf", half(pdf)},
        {"wide.tif", wideTiff},  {"nopages.pdf", noPages}, {"empty.png", {}},      {"psd.psd", {'8', 'B', 'P', 'S', 0, 1}},
    };
    for (const auto& [name, bytes] : cases) {
        dir.write(name, bytes);
        LoadedPicture got;
        QZ_AllocateRenderBuffer(&got.p, 3, 3, 32);
        void* before = got.p.base;
        load(&got, dir, name, false);
        EXPECT_EQ(got.result, 0) << name;
        EXPECT_EQ(got.p.base, before) << name;
        EXPECT_EQ(got.p.width, 3) << name;
    }
}

TEST(PictureFiles, DecodedSidesAreCheckedAgainstTheLimits) {
    const struct {
        uint64_t w, h, maxPixels;
        bool allowed;
    } cases[] = {
        {1, 1, kMaxPicturePixels, true},       {32767, 16000, kMaxPicturePixels, true},
        {32768, 1, kMaxPicturePixels, false},  {16001, 16001, kMaxPicturePixels, false},
        {0, 5, kMaxPicturePixels, false},      {70000, 1, kMaxPicturePixels, false},
        {2000, 2000, 1u << 20, false},         {1024, 1024, 1u << 20, true},
    };
    for (const auto& c : cases) EXPECT_EQ(picture_size_allowed(c.w, c.h, c.maxPixels), c.allowed) << c.w << "x" << c.h;
}

TEST(PictureFiles, RawHeightMapIsExactlyTheSamplesBigEndianTopRowFirst) {
    TempFolder dir;
    dir.write("h.raw", std::vector<uint8_t>(700000, 0xEE));  // a longer old file: no tail may survive
    AccessPix p = heights(640, 480);
    const frefinfos f = file_in(dir.path().string(), "h.raw", fourcc("RAWh"));
    ASSERT_EQ(QZ_ExportRaw16(&f, &p, fourcc("Reru")), 1);
    const std::vector<uint8_t> bytes = dir.read("h.raw");
    ASSERT_EQ(bytes.size(), 614400u);
    const auto sample = [&](int x, int y) { return (bytes[2 * (y * 640 + x)] << 8) | bytes[2 * (y * 640 + x) + 1]; };
    EXPECT_EQ(sample(0, 0), 3);
    EXPECT_EQ(sample(1, 0), 1003);
    EXPECT_EQ(sample(5, 479), (5000 + 7 * 479 + 3) & 0xFFFF);
    // Rows stored bottom-up are written top row first.
    p.flip = 1;
    ASSERT_EQ(QZ_ExportRaw16(&f, &p, 0), 1);
    const std::vector<uint8_t> flipped = dir.read("h.raw");
    EXPECT_EQ((flipped[0] << 8) | flipped[1], 7 * 479 + 3);
    AccessPix none{};
    EXPECT_EQ(QZ_ExportRaw16(&f, &none, 0), 0);
    QZ_DisposeAccessPix(&p);
}

TEST(PictureFiles, SixteenBitPngCarriesTheSameSamplesAsRaw) {
    TempFolder dir;
    AccessPix p = heights(9, 4);
    const frefinfos f = file_in(dir.path().string(), "h.png", kTypePNG);
    ASSERT_EQ(QZ_ExportPNG16(&f, &p), 1);
    const std::vector<uint8_t> bytes = dir.read("h.png");
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()));
    EXPECT_EQ(img.format, png_uint_32(PNG_FORMAT_LINEAR_Y));
    std::vector<uint16_t> samples(9 * 4);
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, samples.data(), 0, nullptr));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(samples[size_t(y * 9 + x)], uint16_t(1000 * x + 7 * y + 3));
    AccessPix colour{};
    QZ_AllocateRenderBuffer(&colour, 2, 2, 32);
    EXPECT_EQ(QZ_ExportPNG16(&f, &colour), 0);  // only 16-bit buffers
    QZ_DisposeAccessPix(&colour);
    QZ_DisposeAccessPix(&p);
}

TEST(PictureFiles, FailedSavesReportFailureAndKeepTheOldFile) {
    TempFolder dir;
    cairo_surface_t* image = test_image(3, 3, false);
    dir.write("keep.png", {1, 2, 3});
    const frefinfos missingFolder = file_in(dir.file("no/such/folder"), "a.png", kTypePNG);
    EXPECT_EQ(Save_CGImage(&missingFolder, image, 0), 0);
    // Not a pixel image: no PICT can be made of it.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR, nullptr);
    const frefinfos pict = file_in(dir.path().string(), "keep.png", kTypePICT);
    EXPECT_EQ(Save_CGImage(&pict, recording, 0), 0);
    cairo_surface_destroy(recording);
    const frefinfos png = file_in(dir.path().string(), "keep.png", kTypePNG);
    EXPECT_EQ(Save_CGImage(&png, nullptr, 0), 0);  // nothing to encode
    EXPECT_EQ(dir.read("keep.png"), (std::vector<uint8_t>{1, 2, 3}));
    // A folder where the file should be: the rename fails, nothing is left behind.
    std::filesystem::create_directory(dir.file("taken.tif"));
    const frefinfos taken = file_in(dir.path().string(), "taken.tif", kTypeTIFF);
    EXPECT_EQ(Save_CGImage(&taken, image, 0), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.tif")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    cairo_surface_destroy(image);
}

TEST(PictureFiles, PsdDecodes) {
    TempFolder dir;
    // A 2 × 1 RGB PSD, raw planes: (10, 20, 30) and (40, 50, 60).
    const std::vector<uint8_t> psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3,  // version, reserved, channels
                                      0, 0, 0, 1, 0, 0, 0, 2, 0, 8, 0, 3,                // height, width, depth, RGB
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                // empty sections
                                      0, 0,                                              // raw
                                      10, 40, 20, 50, 30, 60};
    dir.write("p.psd", psd);
    LoadedPicture got;
    load(&got, dir, "p.psd", false);
    ASSERT_EQ(got.result, 1);
    ASSERT_EQ(got.p.width, 2);
    EXPECT_EQ(pixel(got.p, 0, 0), 0xFF0A141Eu);
    EXPECT_EQ(pixel(got.p, 1, 0), 0xFF28323Cu);
}

// Pictures at the edges of their formats read from their files as from
// memory, each decoder reading the file as far as its pixels go: what
// follows a picture's data (junk after a JPEG's end marker, zeros in its
// place, a progressive JPEG's end marker after 2 MB of zeros, zeros after a
// PICT's, PNG's or PSD's end) leaves its pixels as they were; JPEGs with
// restart markers, version 1 PICTs, TIFFs in many strips or in tiles, and a
// PDF's incremental update (its page takes the update's size) read whole.
TEST(PictureFiles, PicturesAtTheEdgesOfTheirFormatsReadFromTheirFilesAsFromMemory) {
    using namespace picture_shapes;
    TempFolder dir;
    cairo_surface_t* image = test_image(40, 24, false);
    const Bytes jpeg = jpeg_of(image, false), progressive = jpeg_of(image, true), restarts = jpeg_of(image, false, 1);
    Bytes png, pict;
    ASSERT_TRUE(encode_png(image, image_alpha_info(image), &png));
    ASSERT_TRUE(encode_pict(image, &pict));
    Pict version1(24, 40, false);
    PixmapShape bitmap;
    bitmap.described = false;
    bitmap.width = 40;
    bitmap.height = 24;
    version1.pixmap(bitmap, [](int x, int y) { return uint32_t((x / 4 + y / 3) & 1); });
    const Bytes pictVersion1 = version1.end();
    // A 2 x 2 grey PSD with alpha, planes packed, after a resources section.
    const Bytes psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 2,  // version, reserved, channels
                       0, 0, 0, 2, 0, 0, 0, 2, 0, 8, 0, 1,                // height, width, depth, grey
                       0, 0, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4, 0, 0, 0, 0,    // colour mode, resources, layers
                       0, 1,                                              // packed
                       0, 3, 0, 3, 0, 2, 0, 2,                            // the rows' counts
                       1, 10, 200, 1, 30, 40, 0xFF, 255, 0xFF, 128};
    const Bytes zeros(2 << 20, 0);
    const struct {
        const char* name;
        Bytes bytes;
        Bytes reference;  // read from memory: the same pixels
        int width, height;
    } rows[] = {
        {"junk-after-end.jpg", joined(jpeg, Bytes(64 << 10, 0x5A)), jpeg, 40, 24},
        {"zeros-for-end.jpg", joined(without_end_marker(jpeg), zeros), jpeg, 40, 24},
        {"restarts.jpg", restarts, restarts, 40, 24},
        {"progressive.jpg", progressive, progressive, 40, 24},
        {"progressive-zeros-for-end.jpg", joined(without_end_marker(progressive), zeros), progressive, 40, 24},
        {"progressive-zeros-then-end.jpg", joined(joined(without_end_marker(progressive), zeros), {0xFF, 0xD9}),
         progressive, 40, 24},
        {"zeros-after.png", joined(png, zeros), png, 40, 24},
        {"strips.tif", tiff_of(image, dir.file("strips-made.tif"), 5), tiff_of(image, dir.file("strips-again.tif"), 5),
         40, 24},
        {"tiles.tif", tiff_of(image, dir.file("tiles-made.tif"), 0, 16),
         tiff_of(image, dir.file("tiles-again.tif"), 0, 16), 40, 24},
        {"updated.pdf", pdf_with_update(20, 10, 12, 8), pdf_with_update(20, 10, 12, 8), 12, 8},
        {"zeros-after.pct", joined(pict, zeros), pict, 40, 24},
        {"version1.pct", pictVersion1, pictVersion1, 40, 24},
        {"zeros-after.psd", joined(psd, zeros), psd, 2, 2},
    };
    cairo_surface_destroy(image);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_FALSE(r.bytes.empty());
        dir.write(r.name, r.bytes);
        bool grey = false, referenceGrey = false;
        std::string why, referenceWhy;
        cairo_surface_t* read = decode_picture_file(dir.file(r.name), &grey, &why);
        cairo_surface_t* reference = decode_picture(r.reference, &referenceGrey, kMaxPicturePixels, &referenceWhy);
        ASSERT_NE(read, nullptr) << why;
        ASSERT_NE(reference, nullptr) << referenceWhy;
        EXPECT_EQ(cairo_image_surface_get_width(read), r.width);
        EXPECT_EQ(cairo_image_surface_get_height(read), r.height);
        EXPECT_EQ(cairo_image_surface_get_width(reference), r.width);
        EXPECT_EQ(cairo_image_surface_get_height(reference), r.height);
        EXPECT_EQ(grey, referenceGrey);
        int differ = 0;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                differ += image_pixel(read, x, y) != image_pixel(reference, x, y) ? 1 : 0;
        EXPECT_EQ(differ, 0);
        cairo_surface_destroy(read);
        cairo_surface_destroy(reference);
    }
}

namespace {

// The calling thread's processor time: what a read costs whatever else the
// machine runs.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Reads the file as a document's picture is read; the processor time it took.
double timed_read(const std::string& path, cairo_surface_t** image, std::string* why) {
    bool grey = false;
    const double start = thread_seconds();
    *image = decode_picture_file(path, &grey, why);
    return thread_seconds() - start;
}

}  // namespace

// Each scan of a JPEG goes over every block of the components it holds,
// whatever its data: a progressive JPEG whose scan of a run of empty blocks
// (a few dozen bytes) is repeated 2,000 times cost forty readings of its
// picture. Scans repeated beyond what any picture needs (the coded run,
// scans without data, scans of four components at once) are refused with
// the cause at the cost of a few readings of the picture.
TEST(PictureFiles, RepeatedJpegScansAreRefusedAtTheCostOfAFewReadingsOfThePicture) {
    // Up to where they are refused, the scans cost about two and a half
    // readings of their picture, one grey: the cheapest a picture of its
    // size can be.
    constexpr double kOrdinaryReads = 5;
    TempFolder dir;
    const std::vector<picture_shapes::RepeatedScans> rows = picture_shapes::repeated_scans(1024, 2000);
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        dir.write("ordinary.jpg", r.ordinary);
        dir.write("repeated.jpg", r.bytes);
        double ordinary = 0;
        for (int k = 0; k < 3; ++k) {
            cairo_surface_t* image = nullptr;
            std::string why;
            ordinary = std::max(ordinary, timed_read(dir.file("ordinary.jpg"), &image, &why));
            ASSERT_NE(image, nullptr) << why;
            cairo_surface_destroy(image);
        }
        // A loaded machine now and then charges a read with twice its work:
        // one over the bound is measured again, and its cheapest counts.
        double cheapest = 1e300;
        std::ostringstream runs;
        for (int k = 0; k < 3 && cheapest >= kOrdinaryReads * ordinary; ++k) {
            cairo_surface_t* image = nullptr;
            std::string why;
            const double took = timed_read(dir.file("repeated.jpg"), &image, &why);
            runs << (k ? ", " : "") << took << " s";
            cheapest = std::min(cheapest, took);
            EXPECT_EQ(image, nullptr);
            if (image) cairo_surface_destroy(image);
            EXPECT_EQ(why, r.cause);
        }
        EXPECT_LT(cheapest, kOrdinaryReads * ordinary)
            << "the ordinary read took " << ordinary << " s; this one " << runs.str();
    }
}

// Bytes that are no JPEG data between two scans of a progressive picture
// (what a damaged transfer or another program leaves) are looked through
// for the next marker, as libjpeg looks through them: the picture reads as
// libjpeg reads it, every pixel, however many such bytes come between. The
// reader stopped at 1 MB of them and showed the first scans only. Fill
// bytes without end (0xFF after 0xFF) are refused with the cause, never
// shown in part.
TEST(PictureFiles, BytesBetweenProgressiveScansAreLookedThroughAsLibjpegLooksThroughThem) {
    using namespace picture_shapes;
    TempFolder dir;
    cairo_surface_t* image = coloured_image(800, 600, 5000, false);
    const Bytes progressive = jpeg_of(image, true);
    cairo_surface_destroy(image);
    const std::vector<JpegScan> scans = jpeg_scans(progressive);
    ASSERT_GE(scans.size(), 4u);
    // 1.5 MB of bytes without 0xFF, but for a stuffed 0xFF 0x00 (which
    // libjpeg looks through too) every 100,000.
    Bytes junk(3 << 19);
    for (size_t k = 0; k < junk.size(); ++k) junk[k] = uint8_t(k * 7 % 255);
    for (size_t k = 50000; k + 1 < junk.size(); k += 100000) junk[k] = 0xFF, junk[k + 1] = 0;
    const struct {
        const char* what;
        Bytes between;
        const char* cause;  // empty: read as libjpeg reads it
    } rows[] = {
        {"1.5 MB of other bytes", junk, ""},
        {"2 MB of fill bytes", Bytes(2 << 20, 0xFF),
         "its JPEG data goes on for more than 1 MB without adding to its picture"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const Bytes bytes = with_inserted(progressive, scans[3].from, r.between, 1);
        dir.write("parted.jpg", bytes);
        bool grey = false;
        std::string why;
        cairo_surface_t* read = decode_picture_file(dir.file("parted.jpg"), &grey, &why);
        if (*r.cause) {
            EXPECT_EQ(read, nullptr);
            EXPECT_EQ(why, r.cause);
            if (read) cairo_surface_destroy(read);
            continue;
        }
        ASSERT_NE(read, nullptr) << why;
        const LibjpegPicture libjpeg = libjpeg_decoded(bytes);
        ASSERT_EQ(libjpeg.width, 800);
        ASSERT_EQ(libjpeg.height, 600);
        ASSERT_EQ(cairo_image_surface_get_width(read), 800);
        ASSERT_EQ(cairo_image_surface_get_height(read), 600);
        int differ = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                differ += image_pixel(read, x, y) != libjpeg.pixels[size_t(y) * 800 + size_t(x)] ? 1 : 0;
        EXPECT_EQ(differ, 0);
        cairo_surface_destroy(read);
    }
}

namespace {

// The pixel as cairo keeps it: alpha premultiplied, rounded.
uint32_t premultiplied(uint32_t straight) {
    const uint32_t a = straight >> 24;
    const auto pm = [a](uint32_t c) { return (c * a + 127u) / 255u; };
    return a << 24 | pm(straight >> 16 & 255) << 16 | pm(straight >> 8 & 255) << 8 | pm(straight & 255);
}

// The first pixel of the image that is not the one `want` gives, as text;
// empty when all are.
template <typename Want>
std::string first_differing(cairo_surface_t* image, int w, int h, Want want) {
    int differ = 0;
    std::ostringstream first;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t wanted = want(x, y), got = image_pixel(image, x, y);
            if (got == wanted) continue;
            if (differ++ == 0)
                first << "(" << x << ", " << y << ") reads " << std::hex << got << " for " << wanted << std::dec;
        }
    if (differ > 0) first << "; " << differ << " of " << w * h << " pixels differ";
    return first.str();
}

}  // namespace

// A PNG reads as ImageMagick reads it, every depth and colour type: its
// samples as stored, 16 bits rounded to 8, whatever it says of its gamma
// or colour space. A 16-bit PNG without gamma information read too bright,
// pixel (0, 0) (248, 80, 49) where the file holds (240, 20, 7), and a file
// with a gamma other than sRGB's had its pixels converted. The same rows are
// held to ImageMagick's own reading where the tests link it
// (test_png_library_agreement.cpp).
// Adam7's passes differ in count and size from one size to another (a
// picture of one pixel has one): each kind is read at sizes where they do,
// and at one whose image data libpng reads in many pieces.
TEST(PictureFiles, PngOfEveryDepthReadsItsSamplesAsStoredWhateverItSaysOfItsColour) {
    const struct {
        int w, h;
    } sizes[] = {{13, 11}, {1, 1}, {5, 2}, {2, 9}, {160, 120}};
    for (const png_shapes::PngKind& kind : png_shapes::png_kinds()) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(kind.what) + ", " + std::to_string(size.w) + " x " + std::to_string(size.h));
            const picture_shapes::Bytes bytes = png_shapes::png_of(kind, size.w, size.h);
            ASSERT_FALSE(bytes.empty());
            bool grey = false;
            std::string why;
            cairo_surface_t* image = decode_picture(bytes, &grey, kMaxPicturePixels, &why);
            ASSERT_NE(image, nullptr) << why;
            EXPECT_EQ(grey, kind.type == PNG_COLOR_TYPE_GRAY && !kind.transparent);
            const auto stored = [&](int x, int y) { return premultiplied(png_shapes::stored_pixel(kind, x, y)); };
            EXPECT_EQ(first_differing(image, size.w, size.h, stored), "");
            cairo_surface_destroy(image);
        }
    }
}

namespace {

// A file of `head`, then `hole` bytes never written (zeros, which cost no
// disk), then `tail`.
void write_with_hole(const std::string& path, const picture_shapes::Bytes& head, uint64_t hole,
                     const picture_shapes::Bytes& tail) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
        out.seekp(std::streamoff(head.size() + hole));
        out.write(reinterpret_cast<const char*>(tail.data()), std::streamsize(tail.size()));
    }
    std::filesystem::resize_file(path, head.size() + hole + tail.size());
}

void write_file(const std::string& path, const picture_shapes::Bytes& bytes) { write_with_hole(path, bytes, 0, {}); }

// A grey 8-bit TIFF of one pixel (128), strips and all in its directory,
// with a tag of the program's own number whose `count` 32-bit values lie in
// a hole after it; none when count is 0.
void tiff_with_large_tag(const std::string& path, uint32_t count) {
    using Bytes = picture_shapes::Bytes;
    constexpr uint32_t kPixelAt = 512, kValuesAt = 4096;
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    std::vector<Entry> entries = {{256, 3, 1, 1}, {257, 3, 1, 1},        {258, 3, 1, 8}, {259, 3, 1, 1},
                                  {262, 3, 1, 1}, {273, 4, 1, kPixelAt}, {277, 3, 1, 1}, {278, 3, 1, 1},
                                  {279, 4, 1, 1}};
    if (count > 0) entries.push_back({65000, 4, count, kValuesAt});
    Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto le = [&](uint32_t v, int n) {
        for (int k = 0; k < n; ++k) b.push_back(uint8_t(v >> (8 * k)));
    };
    le(uint32_t(entries.size()), 2);
    for (const Entry& e : entries) {
        le(e.tag, 2);
        le(e.type, 2);
        le(e.count, 4);
        le(e.value, 4);
    }
    le(0, 4);
    b.resize(kPixelAt, 0);
    b.push_back(128);
    write_with_hole(path, b, count > 0 ? kValuesAt - b.size() + uint64_t(count) * 4 : 0, {});
}

}  // namespace

// The work a picture file asks for is bounded by what it yields, whatever
// it repeats: each shape a hostile writer makes of a picture reads at no
// more than five times the processor time of an ordinary file of the same
// pixels and a second, with the ordinary file's pixels, or is refused with
// its cause. Each row's cost before its bound: the zTXt flood 48 s (libpng
// inflated every text chunk), the compressed data after the rows 2.6 s (it
// inflated all of it), the TIFF tag 16 s and 1.5 GB (libtiff read it).
TEST(PictureFiles, HostileShapesReadAtTheCostOfTheirPixelsOrAreRefusedWithTheirCause) {
    using Bytes = picture_shapes::Bytes;
    constexpr double kOrdinaryReads = 5, kSecondsBeside = 1;
    const png_shapes::PngKind rgb{"8-bit RGB", 8, PNG_COLOR_TYPE_RGB};
    const Bytes png = png_shapes::png_of(rgb, 16, 16);
    ASSERT_FALSE(png.empty());
    const struct {
        const char* what;
        std::function<void(const std::string& path)> ordinary, hostile;
        std::string cause;  // empty: read, with the ordinary file's pixels
    } rows[] = {
        {"a 16 x 16 PNG with 1,000 zTXt chunks of 8 MB each before its image data",
         [&](const std::string& path) { write_file(path, png); },
         [&](const std::string& path) {
             write_file(path, png_shapes::with_chunks(png, png_shapes::ztxt_of_zeros(7900000), 1000));
         },
         ""},
        {"a 16 x 16 PNG whose compressed rows go on with a MB of data that inflates to a GB",
         [](const std::string& path) { write_file(path, png_shapes::png_with_data_after_its_rows(16, 16, 0)); },
         [](const std::string& path) { write_file(path, png_shapes::png_with_data_after_its_rows(16, 16, 1024)); },
         ""},
        {"a 16 x 16 PNG with a text chunk of 65 MB before its image data",
         [&](const std::string& path) { write_file(path, png); },
         [&](const std::string& path) {
             // The chunk's length and type, its zeros unwritten, then its
             // check sum and the rest of the picture.
             constexpr uint32_t kLength = 65u << 20;
             Bytes head(png.begin(), png.begin() + ptrdiff_t(png_shapes::kAfterHeader));
             for (int s = 24; s >= 0; s -= 8) head.push_back(uint8_t(kLength >> s));
             for (char c : std::string("tEXt")) head.push_back(uint8_t(c));
             const Bytes zeros(1 << 20, 0);
             uLong crc = crc32(0, head.data() + head.size() - 4, 4);
             for (uint32_t k = 0; k < kLength >> 20; ++k) crc = crc32(crc, zeros.data(), uInt(zeros.size()));
             Bytes tail;
             for (int s = 24; s >= 0; s -= 8) tail.push_back(uint8_t(crc >> s));
             tail.insert(tail.end(), png.begin() + ptrdiff_t(png_shapes::kAfterHeader), png.end());
             write_with_hole(path, head, kLength, tail);
         },
         "its PNG chunks before its pixels take more than 64 MB"},
        {"a 1 x 1 TIFF with a tag of 800 MB", [](const std::string& path) { tiff_with_large_tag(path, 0); },
         [](const std::string& path) { tiff_with_large_tag(path, 200000000); },
         "its TIFF tags hold over 16 MB besides its pixels, more than its 1 x 1 pixels can need"},
    };
    TempFolder dir;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string ordinaryPath = dir.file("ordinary"), hostilePath = dir.file("hostile");
        r.ordinary(ordinaryPath);
        r.hostile(hostilePath);
        double ordinary = 0;
        cairo_surface_t* reference = nullptr;
        for (int k = 0; k < 3; ++k) {
            cairo_surface_t* image = nullptr;
            std::string why;
            ordinary = std::max(ordinary, timed_read(ordinaryPath, &image, &why));
            ASSERT_NE(image, nullptr) << why;
            if (reference) cairo_surface_destroy(reference);
            reference = image;
        }
        // A loaded machine now and then charges a read with twice its work:
        // one over the bound is measured again, and its cheapest counts.
        const double bound = kOrdinaryReads * ordinary + kSecondsBeside;
        double cheapest = 1e300;
        std::ostringstream runs;
        for (int k = 0; k < 3 && cheapest >= bound; ++k) {
            cairo_surface_t* image = nullptr;
            std::string why;
            const double took = timed_read(hostilePath, &image, &why);
            runs << (k ? ", " : "") << took << " s";
            cheapest = std::min(cheapest, took);
            if (r.cause.empty()) {
                EXPECT_NE(image, nullptr) << why;
                if (image) {
                    const int w = cairo_image_surface_get_width(reference);
                    const int h = cairo_image_surface_get_height(reference);
                    EXPECT_EQ(cairo_image_surface_get_width(image), w);
                    EXPECT_EQ(cairo_image_surface_get_height(image), h);
                    EXPECT_EQ(first_differing(image, w, h, [&](int x, int y) { return image_pixel(reference, x, y); }),
                              "");
                }
            } else {
                EXPECT_EQ(image, nullptr);
                EXPECT_EQ(why, r.cause);
            }
            if (image) cairo_surface_destroy(image);
        }
        cairo_surface_destroy(reference);
        EXPECT_LT(cheapest, bound) << "the ordinary read took " << ordinary << " s; this one " << runs.str();
    }
}

// A PNG is read once its last row is decoded: nothing after it is read.
// libpng read on to inflate whatever followed the rows in their compressed
// stream; each file here ends with its rows' data (no end to the stream, no
// IEND), and reads with every pixel.
TEST(PictureFiles, PngIsReadOnceItsLastRowIsDecoded) {
    const int rgb = PNG_COLOR_TYPE_RGB, rgba = PNG_COLOR_TYPE_RGB_ALPHA, palette = PNG_COLOR_TYPE_PALETTE;
    const png_shapes::PngKind kinds[] = {
        {"16-bit RGB", 16, rgb},
        {"16-bit RGB, Adam7", 16, rgb, 0, false, false, true},
        {"8-bit RGBA, Adam7", 8, rgba, 0, false, false, true},
        {"2-bit palette, Adam7", 2, palette, 0, false, false, true},
    };
    const struct {
        int w, h;
    } sizes[] = {{160, 120}, {1, 1}, {5, 2}, {2, 9}};
    for (const png_shapes::PngKind& kind : kinds) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(kind.what) + ", " + std::to_string(size.w) + " x " + std::to_string(size.h));
            const picture_shapes::Bytes bytes =
                png_shapes::cut_after_its_rows(png_shapes::png_of(kind, size.w, size.h));
            bool grey = false;
            std::string why;
            cairo_surface_t* image = decode_picture(bytes, &grey, kMaxPicturePixels, &why);
            ASSERT_NE(image, nullptr) << why;
            const auto stored = [&](int x, int y) { return premultiplied(png_shapes::stored_pixel(kind, x, y)); };
            EXPECT_EQ(first_differing(image, size.w, size.h, stored), "");
            cairo_surface_destroy(image);
        }
    }
}
