// The program's PICT reader and writer held to the picture library's own
// reading (ImageMagick's MagickWand, which the tests alone link, and only
// where the configure found it): every picture the library reads, the
// reader reads with the same pixels, and the library reads the writer's
// files with their pixels at every size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "colour/pict_reader.h"
#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"
#include "pict_builder.h"
#include "pict_library_read.h"
#include "pict_shapes.h"
#include "picture_fixture.h"
#include "test_paths.h"

namespace {

// An RGB picture of many colours, for the library to reduce to a palette.
std::vector<uint8_t> library_indexed(int w, int h, size_t colours) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(image);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image) +
                                        ptrdiff_t(y) * cairo_image_surface_get_stride(image))[x] =
                uint32_t((x * 7 + y * 40) % 256) << 16 | uint32_t((x * 3) % 256) << 8 | uint32_t((y * 50) % 256);
    cairo_surface_mark_dirty(image);
    std::vector<uint8_t> bytes = library_write_indexed_pict(image, colours);
    cairo_surface_destroy(image);
    EXPECT_FALSE(bytes.empty());
    return bytes;
}

}  // namespace

// Every picture that the picture library read reads with the same pixels:
// this program's own files at sizes around each change of row form, the
// library's own 8-bit files, the fuzzer's seeds, and crafted pixmaps of every
// depth in the forms the library read right.
TEST(PictReader, PicturesTheLibraryReadKeepTheirPixels) {
    const std::filesystem::path seeds = std::filesystem::path(KORVANE_SOURCE_DIR) / "tests/fuzz/seeds/pict";
    auto crafted = [](const PixmapShape& s) { return one(s, [&](int x, int y) { return index_at(x, y, s.depth); }); };
    PixmapShape withRegion = indexed(8, 12, 5);
    withRegion.op = 0x99;
    PixmapShape deviceTable = indexed(4, 12, 5);
    deviceTable.deviceTable = true;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"ours 3 x 1", ours(3, 1, false)},
        {"ours 7 x 5 with alpha", ours(7, 5, true)},
        // The program's own files at widths around each change of row form
        // and count size.
        {"ours 62 x 2", ours(62, 2, false)},
        {"ours 63 x 3", ours(63, 3, false)},
        {"ours 66 x 2", ours(66, 2, false)},
        {"ours 67 x 2", ours(67, 2, false)},
        {"ours 4 x 130 with alpha", ours(4, 130, true)},
        {"ours 300 x 2", ours(300, 2, false)},
        {"ours 640 x 480", ours(640, 480, false)},
        {"the library's 8-bit 20 x 3", library_indexed(20, 3, 16)},
        {"the library's 8-bit 210 x 4, count words", library_indexed(210, 4, 200)},
        {"the library's 8-bit 301 x 40", library_indexed(301, 40, 256)},
        {"seed opaque.pct", bytes_of(seeds / "opaque.pct")},
        {"seed alpha.pct", bytes_of(seeds / "alpha.pct")},
        {"1-bit pixmap", crafted(indexed(1, 80, 3))},
        {"2-bit pixmap", crafted(indexed(2, 40, 3))},
        {"4-bit pixmap", crafted(indexed(4, 20, 3))},
        {"4-bit pixmap, a device's table", crafted(deviceTable)},
        {"8-bit pixmap", crafted(indexed(8, 10, 3))},
        {"8-bit rows of 6 bytes, unpacked", crafted(indexed(8, 6, 3))},
        {"8-bit pixmap with a mask region", crafted(withRegion)},
        {"8-bit rows of 400 bytes", crafted(indexed(8, 400, 3))},
        {"32-bit planes", one(direct(32, 0, 10, 3), argb_at)},
        {"32-bit planes with alpha", one(direct(32, 4, 10, 3, 4), argb_at)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cairo_surface_t* library = library_read_pict(c.bytes);
        ASSERT_NE(library, nullptr);
        std::string why;
        cairo_surface_t* image = read_pict_bytes(c.bytes, &why);
        ASSERT_NE(image, nullptr) << why;
        const int w = cairo_image_surface_get_width(library), h = cairo_image_surface_get_height(library);
        ASSERT_EQ(cairo_image_surface_get_width(image), w);
        ASSERT_EQ(cairo_image_surface_get_height(image), h);
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) differ += pixel_at(image, x, y) != pixel_at(library, x, y);
        EXPECT_EQ(differ, 0);
        cairo_surface_destroy(image);
        cairo_surface_destroy(library);
    }
}

// The writer's files at every size read in the picture library with their
// pixels (drawn over black where they have alpha). The library's rules for
// rows differ from QuickDraw's (it decides by the bytes a row unpacks to:
// rows under 8 as they are, a count a word past 200; narrow 32-bit rows
// read as planes), and where they do the writer takes the form both read
// alike: 8-bit rows of 202 to 250 bytes padded to 252, an opaque alpha
// plane for 32-bit rows of one, two and 63 to 66 pixels.
TEST(PictWriter, TheLibraryReadsItsFilesWithTheirPixels) {
    const struct {
        int w, h, colours;
        bool alpha;
    } cases[] = {
        {1, 1, 1, false},      {1, 17, 17, true},      {3, 2, 6, false},       {6, 3, 18, true},
        {7, 5, 35, false},     {16, 16, 256, false},   {17, 16, 257, false},   {1, 300, 300, false},
        {1, 600, 600, true},   {2, 400, 800, true},    {3, 100, 300, false},   {62, 5, 310, false},
        {63, 5, 315, false},   {64, 64, 4096, false},  {66, 5, 330, false},    {67, 5, 335, false},
        {200, 3, 100, false},  {201, 3, 100, false},   {250, 3, 100, false},   {251, 3, 100, true},
        {2000, 3, 100, true},  {2000, 3, 6000, false}, {2000, 3, 6000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + ", " + std::to_string(c.colours) +
                     " colours" + (c.alpha ? ", alpha" : ""));
        cairo_surface_t* image = coloured_image(c.w, c.h, c.colours, c.alpha);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(encode_pict(image, &bytes));
        cairo_surface_t* library = library_read_pict(bytes);
        EXPECT_EQ(differing(image, library), 0);
        if (library) cairo_surface_destroy(library);
        cairo_surface_destroy(image);
    }
}
