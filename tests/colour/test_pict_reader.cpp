// The PICT reader: every pixel form comes out as QuickDraw draws it, also
// where the picture library read it wrong or not at all; and pictures whose
// bytes cannot hold what they claim are refused, naming the cause. (The
// pictures the library reads: test_pict_library_agreement.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "colour/pict_reader.h"
#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"
#include "pict_builder.h"
#include "pict_shapes.h"
#include "picture_fixture.h"
#include "test_paths.h"

namespace {

// A table's 16-bit component to the nearest 8-bit one.
uint32_t nearest(uint16_t v) { return (uint32_t(v) * 255 + 32767) / 65535; }
uint32_t table_rgb(uint32_t k) {
    uint16_t c[3];
    table_colour(int(k), c);
    return nearest(c[0]) << 16 | nearest(c[1]) << 8 | nearest(c[2]);
}
uint32_t x555_at(int x, int y) { return x == 0 ? 0x7FFF : uint32_t((x * 1111 + y * 977) & 0x7FFF); }
uint32_t five(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t rgb_of_x555(uint32_t v) { return five((v >> 10) & 31) << 16 | five((v >> 5) & 31) << 8 | five(v & 31); }

}  // namespace

// Each pixel form as QuickDraw draws it, where the picture library read it
// wrong or not at all: bitmaps (it drew nothing), rows given as they are
// (it unpacked every row of 8 bytes or more), 16-bit pixels (it left white
// grey), QuickDraw's own count bytes for rows up to 250 bytes (it refused
// them), and frames and pixmaps away from the origin (it drew them off the
// picture).
TEST(PictReader, EachPixelFormReadsAsQuickDrawDrawsIt) {
    auto bit = [](int x, int y) { return uint32_t((x + y) % 3 == 0); };
    auto bitColour = [&](int x, int y) { return bit(x, y) ? 0x000000u : 0xFFFFFFu; };
    auto indexColour = [](int depth) { return [depth](int x, int y) { return table_rgb(index_at(x, y, depth)); }; };
    auto indexPixel = [](int depth) { return [depth](int x, int y) { return index_at(x, y, depth); }; };
    auto argbColour = [](int x, int y) { return argb_at(x, y) & 0xFFFFFF; };
    auto x555Colour = [](int x, int y) { return rgb_of_x555(x555_at(x, y)); };

    PixmapShape bitsRect = indexed(1, 12, 3);
    bitsRect.described = false;
    bitsRect.op = 0x90;
    PixmapShape packedBitmap = indexed(1, 80, 3);
    packedBitmap.described = false;
    // Raw rows of 1,015 bytes, as a BitsRect gives them whatever their length.
    PixmapShape wideBitsRect = bitsRect;
    wideBitsRect.rowBytes = 1015;
    PixmapShape indexedBitsRect = indexed(8, 12, 3);
    indexedBitsRect.op = 0x91;

    // A 4 x 3 part of a 10 x 6 pixmap at (50, 60), from its column 5 and row
    // 3, drawn on a frame at (100, 200) of its size.
    Pict placed(3, 4);
    placed.set_frame(100, 200, 103, 204);
    PixmapShape part = direct(32, 0, 10, 6);
    part.top = 50;
    part.left = 60;
    const int src[4] = {53, 65, 56, 69}, dst[4] = {100, 200, 103, 204};
    std::copy(src, src + 4, part.src);
    std::copy(dst, dst + 4, part.dst);
    placed.pixmap(part, argb_at);
    // The same part drawn a row down and two columns right, over a first
    // pixmap that fills the frame: what falls off the frame is not drawn.
    Pict twoPixmaps(3, 4);
    twoPixmaps.set_frame(100, 200, 103, 204);
    PixmapShape under = direct(32, 1, 4, 3);
    under.top = 100;
    under.left = 200;
    twoPixmaps.pixmap(under, [](int, int) { return 0x00123456u; });
    const int shifted[4] = {101, 202, 104, 206};
    std::copy(shifted, shifted + 4, part.dst);
    twoPixmaps.pixmap(part, argb_at);

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<uint32_t(int, int)> colour;
    } cases[] = {
        {"a BitsRect bitmap", one(bitsRect, bit), bitColour},
        {"a BitsRect bitmap of long raw rows", one(wideBitsRect, bit), bitColour},
        {"a version 1 bitmap", one(bitsRect, bit, false), bitColour},
        {"a PackBitsRect bitmap", one(packedBitmap, bit), bitColour},
        {"an 8-bit BitsRgn, raw rows", one(indexedBitsRect, indexPixel(8)), indexColour(8)},
        {"8-bit rows of 210 bytes, count bytes", one(indexed(8, 210, 2, 0, 1), indexPixel(8)), indexColour(8)},
        {"8-bit rows of 210 bytes, count words", one(indexed(8, 210, 2, 0, 2), indexPixel(8)), indexColour(8)},
        {"16-bit packed words", one(direct(16, 0, 10, 3), x555_at), x555Colour},
        {"16-bit, 130 pixels a row", one(direct(16, 3, 130, 2), x555_at), x555Colour},
        {"16-bit rows given as they are", one(direct(16, 1, 10, 3), x555_at), x555Colour},
        {"16-bit rows of 6 bytes", one(direct(16, 3, 3, 3), x555_at), x555Colour},
        {"32-bit rows given as they are", one(direct(32, 1, 10, 3), argb_at), argbColour},
        {"32-bit rows without their pad byte", one(direct(32, 2, 10, 3), argb_at), argbColour},
        {"32-bit rows of 4 bytes", one(direct(32, 4, 1, 3), argb_at), argbColour},
        {"a part of a pixmap, away from the origin", placed.end(),
         [](int x, int y) { return argb_at(x + 5, y + 3) & 0xFFFFFF; }},
        {"a pixmap over another", twoPixmaps.end(),
         [](int x, int y) { return x < 2 || y < 1 ? 0x123456u : argb_at(x + 3, y + 2) & 0xFFFFFF; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        cairo_surface_t* image = read_pict_bytes(c.bytes, &why);
        ASSERT_NE(image, nullptr) << why;
        const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) differ += pixel_at(image, x, y) != c.colour(x, y);
        EXPECT_EQ(differ, 0);
        cairo_surface_destroy(image);
    }
    // White stays white.
    EXPECT_EQ(rgb_of_x555(0x7FFF), 0xFFFFFFu);
}

// Pictures whose rows are shorter than 8 bytes, which QuickDraw gives as they
// are and other writers pack: each reads with its source's pixels in either
// form, through every opcode that reads rows: as ImageMagick's convert wrote
// it (fixtures/hostile/narrow-packed, whose README gives the commands), and
// built with its rows packed and as they are.
TEST(PictReader, NarrowRowsReadAsTheyAreAndPacked) {
    const uint32_t W = 0xFFFFFF, B = 0x000000;
    auto shape = [](int op, int depth, int w, int h) {
        PixmapShape s = op == 0x9A || op == 0x9B ? direct(depth, 0, w, h) : indexed(depth, w, h);
        s.op = op;
        return s;
    };
    PixmapShape bitmap = shape(0x98, 1, 7, 5);
    bitmap.described = false;
    PixmapShape withAlpha = shape(0x9A, 32, 1, 1);
    withAlpha.cmpCount = 4;
    const std::vector<uint32_t> six = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, W, 0x000080};
    const std::vector<uint32_t> gradient = {W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, B, B,
                                            B, B, B, B, W, B, B, B, B, B, B, B, B, B};
    const struct {
        const char* what;
        const char* file;  // as convert wrote it; null: built only
        PixmapShape shape;
        std::vector<uint32_t> rgb;  // the source's pixels, row by row
        bool afterPattern = false;  // a colour pattern of the same rows first
        bool version1 = false;      // QuickDraw's own: rows only as they are
    } sources[] = {
        {"1 x 1, 1-bit", "d1-1x1-black.pct", shape(0x98, 1, 1, 1), {B}},
        {"1 x 1, 8-bit", "d8-1x1-teal.pct", shape(0x98, 8, 1, 1), {0x008080}},
        {"3 x 2, 8-bit", "d8-3x2-six.pct", shape(0x98, 8, 3, 2), six},
        {"7 x 5, 1-bit", "m02-d1-7x5-grad.pct", shape(0x98, 1, 7, 5), gradient},
        {"1 x 1, 32-bit", "m17-d24-1x1.pct", shape(0x9A, 32, 1, 1), {0x008080}},
        // packed, its bytes read as they are give a red pixel: both readings
        // account for them
        {"1 x 1, 32-bit, black", "d24-1x1-black.pct", shape(0x9A, 32, 1, 1), {B}},
        {"1 x 1, 32-bit with alpha", "m27-d32-1x1.pct", withAlpha, {0xFFC0CB}},
        {"1 x 17, 32-bit",
         "m19-d24-1x17-grad.pct",
         shape(0x9A, 32, 1, 17),
         {0x0000FF, 0x1010EF, 0x2020DF, 0x3030CF, 0x4040BF, 0x5050AF, 0x60609F, 0x70708F, 0x808080, 0x8F8F70,
          0x9F9F60, 0xAFAF50, 0xBFBF40, 0xCFCF30, 0xDFDF20, 0xEFEF10, 0xFFFF00}},
        {"3 x 2, 8-bit, with a mask region", nullptr, shape(0x99, 8, 3, 2), six},
        {"1 x 3, 32-bit, with a mask region", nullptr, shape(0x9B, 32, 1, 3), {0x008080, W, 0xFFC0CB}},
        {"3 x 2, 16-bit", nullptr, shape(0x9A, 16, 3, 2), {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, W, B}},
        {"7 x 5 bitmap", nullptr, bitmap, gradient},
        {"7 x 5 bitmap, version 1", nullptr, bitmap, gradient, false, true},
        {"3 x 2, 8-bit, after a colour pattern", nullptr, shape(0x98, 8, 3, 2), six, true},
    };
    for (const auto& source : sources) {
        const int w = source.shape.width, h = source.shape.height;
        PixmapShape s = source.shape;
        const bool indexedPixels = s.op != 0x9A && s.op != 0x9B;
        if (indexedPixels && s.described)
            for (uint32_t c : source.rgb)
                if (std::find(s.table.begin(), s.table.end(), c) == s.table.end()) s.table.push_back(c);
        auto pixel = [&](int x, int y) -> uint32_t {
            const uint32_t c = source.rgb[size_t(y * w + x)];
            if (!s.described) return c == B ? 1 : 0;
            if (indexedPixels) return uint32_t(std::find(s.table.begin(), s.table.end(), c) - s.table.begin());
            if (s.depth == 16) return (c >> 9 & 0x7C00) | (c >> 6 & 0x3E0) | (c >> 3 & 0x1F);
            return (s.cmpCount == 4 ? 0x99000000u : 0u) | c;
        };
        auto built = [&](bool packEveryRow) {
            Pict p(h, w, !source.version1);
            PixmapShape form = s;
            form.packEveryRow = packEveryRow;
            if (source.afterPattern) {
                PixmapShape pattern = form;
                pattern.op = 0x12;
                pattern.depth = 4;
                p.pixmap(pattern, pixel);
            }
            p.pixmap(form, pixel);
            return p.end();
        };
        std::vector<std::pair<std::string, std::vector<uint8_t>>> forms = {{"rows as they are", built(false)}};
        if (!source.version1) forms.emplace_back("rows packed", built(true));
        if (source.file)
            forms.emplace_back("as convert wrote it", bytes_of(std::filesystem::path(KORVANE_TEST_FIXTURES) /
                                                               "hostile/narrow-packed" / source.file));
        for (const auto& [form, bytes] : forms) {
            SCOPED_TRACE(std::string(source.what) + ", " + form);
            std::string why;
            cairo_surface_t* image = read_pict_bytes(bytes, &why);
            EXPECT_NE(image, nullptr) << why;
            if (!image) continue;
            ASSERT_EQ(cairo_image_surface_get_width(image), w);
            ASSERT_EQ(cairo_image_surface_get_height(image), h);
            int differ = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) differ += pixel_at(image, x, y) != source.rgb[size_t(y * w + x)];
            EXPECT_EQ(differ, 0);
            cairo_surface_destroy(image);
        }
    }
}

// Narrow rows that read both ways: rows as QuickDraw gives them whose bytes
// are also one packed row each (a count of the row's length less one, then
// runs that give exactly the row), at every depth. A picture with
// QuickDraw's marks reads them as they are, and so does one that lost any
// one of them (padded after its end as file transfers and disk images
// leave old files, its size word off by one, DefHilite or the resolution
// left out): the format never packs rows under 8 bytes. The same rows in a
// picture with the marks of a writer that packs every row (ImageMagick's
// size word of 512, a header without resolution) read packed, also where
// it lost one of its own. Every row is compared with the pixels its bytes
// hold in the form read.
TEST(PictReader, NarrowRowsThatAlsoUnpackReadAsTheirWriterGivesThem) {
    constexpr int kRows = 4;
    const uint8_t vary[kRows] = {0x00, 0x5A, 0xC3, 0xFF};
    const uint16_t words[kRows] = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
    using Bytes = std::vector<uint8_t>;
    struct Shape {
        const char* what;
        PixmapShape shape;
        // Row y as QuickDraw gives it, and what it unpacks to.
        std::function<Bytes(int)> asTheyAre, unpacked;
    };
    auto narrow = [](int op, int depth, int w, int rowBytes) {
        PixmapShape s = op == 0x9A || op == 0x9B ? direct(depth, 0, w, kRows) : indexed(depth, w, kRows, rowBytes);
        s.op = op;
        s.rowBytes = rowBytes;
        return s;
    };
    PixmapShape bitmap = narrow(0x98, 1, 24, 3);
    bitmap.described = false;
    // 02 FE v: three bytes v. 03 80 FD v: a no-op, then four bytes v.
    auto threeOf = [&](int y) { return Bytes{0x02, 0xFE, vary[y]}; };
    auto three = [&](int y) { return Bytes(3, vary[y]); };
    auto fourOf = [&](int y) { return Bytes{0x03, 0x80, 0xFD, vary[y]}; };
    auto four = [&](int y) { return Bytes(4, vary[y]); };
    const Shape shapes[] = {
        {"1-bit, 24 x 4, rows of 3 bytes", narrow(0x98, 1, 24, 3), threeOf, three},
        {"a bitmap, 24 x 4, rows of 3 bytes", bitmap, threeOf, three},
        {"2-bit, 12 x 4, rows of 3 bytes", narrow(0x98, 2, 12, 3), threeOf, three},
        {"4-bit, 6 x 4, rows of 3 bytes", narrow(0x98, 4, 6, 3), threeOf, three},
        {"4-bit, 8 x 4, rows of 4 bytes", narrow(0x98, 4, 8, 4), fourOf, four},
        {"8-bit, 3 x 4, rows of 4 bytes", narrow(0x98, 8, 3, 4), fourOf, four},
        {"8-bit, 6 x 4, rows of 6 bytes, with a mask region", narrow(0x99, 8, 6, 6),
         [&](int y) { return Bytes{0x05, 0x80, 0xFE, vary[y], 0xFE, uint8_t(~vary[y])}; },
         [&](int y) {
             const uint8_t v = vary[y], n = uint8_t(~v);
             return Bytes{v, v, v, n, n, n};
         }},
        // Cyan, then the row's own colour: the colour twice when packed.
        {"16-bit, 2 x 4, rows of 4 bytes", narrow(0x9A, 16, 2, 4),
         [&](int y) { return Bytes{0x03, 0xFF, uint8_t(words[y] >> 8), uint8_t(words[y])}; },
         [&](int y) {
             const uint8_t hi = uint8_t(words[y] >> 8), lo = uint8_t(words[y]);
             return Bytes{hi, lo, hi, lo};
         }},
        {"16-bit, 3 x 4, rows of 6 bytes, with a mask region", narrow(0x9B, 16, 3, 6),
         [&](int y) { return Bytes{0x05, 0x80, 0x80, 0xFE, uint8_t(words[y] >> 8), uint8_t(words[y])}; },
         [&](int y) {
             Bytes row;
             for (int k = 0; k < 3; ++k) row.insert(row.end(), {uint8_t(words[y] >> 8), uint8_t(words[y])});
             return row;
         }},
        // 03 80 FE v: a pad byte, then red 80, green FE and blue v; packed,
        // v in each component's plane.
        {"32-bit, 1 x 4, rows of 4 bytes", narrow(0x9A, 32, 1, 4),
         [&](int y) { return Bytes{0x03, 0x80, 0xFE, vary[y]}; }, three},
    };
    // The colour of pixel x of a row, as it is or unpacked.
    auto colour = [](const PixmapShape& s, const Bytes& row, int x, bool unpacked) -> uint32_t {
        if (s.op == 0x9A || s.op == 0x9B) {
            if (s.depth == 16) return rgb_of_x555(uint32_t(row[size_t(2 * x)] << 8 | row[size_t(2 * x + 1)]));
            const size_t w = size_t(s.width);
            const size_t at = unpacked ? size_t(x) : size_t(4 * x + 1), step = unpacked ? w : 1;
            return uint32_t(row[at]) << 16 | uint32_t(row[at + step]) << 8 | row[at + 2 * step];
        }
        const int depth = s.described ? s.depth : 1;
        const uint32_t value = (row[size_t(x * depth / 8)] >> (8 - depth - x * depth % 8)) & ((1u << depth) - 1);
        if (!s.described) return value ? 0x000000u : 0xFFFFFFu;
        return table_rgb(value);
    };

    const PictMarks quickDraw;
    PictMarks openPicture, unsized, noResolution, noHilite;
    openPicture.openPicture = true;
    unsized.sized = false;
    noResolution.resolution = false;
    noHilite.defHilite = false;
    PictMarks unhilitedUnresolved;
    unhilitedUnresolved.resolution = false;
    unhilitedUnresolved.defHilite = false;
    constexpr size_t kBlock = 512;
    // The size word as end() sets it, or one more, or ImageMagick's 512.
    enum class Size { AsSet, OneMore, FiveTwelve };
    const struct {
        const char* what;
        bool version1;
        const PictMarks* marks;  // null: none
        bool asTheyAre;          // the reading expected
        Size size = Size::AsSet;
        size_t zerosAfter = 0;   // after the end; kBlock: up to a whole 512-byte block
    } writers[] = {
        {"QuickDraw's marks", false, &quickDraw, true},
        {"QuickDraw's marks, OpenPicture's header", false, &openPicture, true},
        {"a version 1 picture", true, nullptr, true},
        {"QuickDraw's marks, a zero byte after the end", false, &quickDraw, true, Size::AsSet, 1},
        {"QuickDraw's marks, padded to a 512-byte block", false, &quickDraw, true, Size::AsSet, kBlock},
        {"QuickDraw's marks, the size word off by one", false, &quickDraw, true, Size::OneMore},
        {"QuickDraw's marks but the size word", false, &unsized, true},
        {"QuickDraw's marks but the resolution", false, &noResolution, true},
        {"QuickDraw's marks but DefHilite", false, &noHilite, true},
        {"no marks, as a packing writer gives it", false, nullptr, false},
        {"ImageMagick's marks", false, nullptr, false, Size::FiveTwelve},
        {"ImageMagick's marks, padded to a 512-byte block", false, nullptr, false, Size::FiveTwelve, kBlock},
        {"ImageMagick's marks but its size word, the length", false, &unhilitedUnresolved, false},
    };
    for (const Shape& shape : shapes) {
        const int w = shape.shape.width;
        // The two readings differ, or the shape shows nothing.
        int apart = 0;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < w; ++x)
                apart += colour(shape.shape, shape.asTheyAre(y), x, false) !=
                         colour(shape.shape, shape.unpacked(y), x, true);
        ASSERT_GT(apart, 0) << shape.what;
        for (const auto& writer : writers) {
            if (writer.version1 && shape.shape.described) continue;  // version 1 pictures hold bitmaps only
            SCOPED_TRACE(std::string(shape.what) + ", " + writer.what);
            Pict p(kRows, w, !writer.version1);
            if (writer.marks) p.marks(*writer.marks);
            PixmapShape s = shape.shape;
            s.rowBytesGiven = shape.asTheyAre;
            p.pixmap(s, [](int, int) { return 0u; });
            Bytes bytes = p.end();
            if (writer.size != Size::AsSet) {
                const unsigned word = writer.size == Size::FiveTwelve ? 512 : (bytes[512] << 8 | bytes[513]) + 1;
                bytes[512] = uint8_t(word >> 8);
                bytes[513] = uint8_t(word);
            }
            if (writer.zerosAfter == kBlock) bytes.resize((bytes.size() / kBlock + 1) * kBlock);
            else bytes.resize(bytes.size() + writer.zerosAfter);
            std::string why;
            cairo_surface_t* image = read_pict_bytes(bytes, &why);
            ASSERT_NE(image, nullptr) << why;
            for (int y = 0; y < kRows; ++y) {
                const Bytes row = writer.asTheyAre ? shape.asTheyAre(y) : shape.unpacked(y);
                int differ = 0;
                for (int x = 0; x < w; ++x) differ += pixel_at(image, x, y) != colour(s, row, x, !writer.asTheyAre);
                EXPECT_EQ(differ, 0) << "row " << y << (writer.asTheyAre ? ", as it is" : ", unpacked");
            }
            cairo_surface_destroy(image);
        }
    }
}

// Pictures whose bytes do not hold what they claim are refused, naming the
// cause; shapes and comments around the pixels are stepped over.
TEST(PictReader, RefusesWhatItsBytesCannotHoldNamingTheCause) {
    const std::vector<uint8_t> own = ours(40, 30, false);
    auto build = [](auto&& fill, int fh = 4, int fw = 6, bool v2 = true) {
        Pict p(fh, fw, v2);
        fill(p);
        return p.end();
    };
    std::vector<uint8_t> padded = build([](Pict& p) { p.direct_unpacked(4, 6); });
    padded.insert(padded.end(), 6, 0);
    std::vector<uint8_t> trailing = padded;
    trailing.back() = 7;
    std::vector<uint8_t> cutButEnded = own;  // cut inside the rows, the end opcode put back
    cutButEnded.resize(own.size() / 2);
    cutButEnded.push_back(0x00);
    cutButEnded.push_back(0xFF);
    PixmapShape outOfTable = indexed(4, 12, 2);
    outOfTable.colours = 3;
    // Pixmaps of one colour over a frame of their size, 300 x 1000 pixels:
    // four draw it as often as pictures may, and unpack to as many bytes
    // when their pixels are 32-bit with alpha; five draw it once too often.
    auto covers = [](int times, bool argb = false) {
        Pict p(300, 1000);
        PixmapShape s = argb ? direct(32, 4, 1000, 300, 4) : indexed(8, 1000, 300);
        s.colours = 2;
        for (int k = 0; k < times; ++k) p.pixmap(s, [k](int, int) { return uint32_t(k & 1); });
        return p.end();
    };

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* cause;  // a part of the refusal; empty: read
    } cases[] = {
        {"our own file", own, ""},
        {"unpacked direct rows", build([](Pict& p) { p.direct_unpacked(4, 6); }), ""},
        {"zero padding after the end", padded, ""},
        {"bytes after the end", trailing, "follow the end"},
        {"cut inside its rows, ending in FF", cutButEnded, "the file ends inside the picture"},
        {"more rows than bytes", build([](Pict& p) { p.direct_unpacked(11267, 6, 4); }),
         "a pixmap of 6 x 11267 pixels needs more bytes than the"},
        {"a frame its pixmaps do not fill", build([](Pict& p) { p.direct_unpacked(40, 60); }, 400, 600),
         "its pixmaps hold fewer pixels than its frame of 600 x 400"},
        {"a frame more than its bytes can draw", build([](Pict& p) { p.direct_unpacked(4, 6); }, 5792, 5792),
         "bytes hold fewer pixels than its frame of 5792 x 5792"},
        {"no pixmap at all", build([](Pict&) {}), "fewer pixels"},
        {"pixmaps that draw their frame four times", covers(4), ""},
        {"32-bit pixmaps with alpha that draw their frame four times", covers(4, true), ""},
        {"pixmaps that draw their frame five times", covers(5),
         "its pixmaps draw more than 1200000 pixels over its frame of 1000 x 300"},
        {"two pixmaps side by side fill the frame",
         build(
             [](Pict& p) {
                 p.direct_unpacked(4, 6);
                 p.op(0x9A);
                 p.w32(0xFF);
                 p.w16(0x8000 | 24);
                 p.rect(0, 0, 4, 6);
                 p.pixmap_fields(1, 16, 32, 3, 8);
                 p.rect(0, 0, 4, 6);
                 p.rect(0, 6, 4, 12);
                 p.w16(0x40);
                 for (int k = 0; k < 96; ++k) p.w8(k);
             },
             4, 12),
         ""},
        {"rows narrower than the pixmap", build([](Pict& p) {
             p.op(0x9A);
             p.w32(0xFF);
             p.w16(0x8000 | 160);
             p.rect(0, 0, 4, 5792);
             p.pixmap_fields(4, 16, 32, 3, 8);
         }),
         "rows of 160 bytes cannot hold its 5792 pixels"},
        // 128 unpacked bytes: one repeat (2 bytes) gives them, 1 byte cannot.
        {"a packed row its bytes can give", build([](Pict& p) { p.packed_indexed(4, 6, 128, 2); }), ""},
        {"a packed row its bytes cannot give", build([](Pict& p) { p.packed_indexed(4, 6, 128, 9, 1, -1, 1); }),
         "a packed row of 1 bytes does not unpack to its 128 bytes"},
        {"a packed row that gives too much", build([](Pict& p) { p.packed_indexed(4, 6, 128, 4); }),
         "a packed row of 4 bytes does not unpack to its 128 bytes"},
        {"two-byte row counts", one(indexed(8, 300, 4), [](int x, int y) { return index_at(x, y, 8); }), ""},
        // The end opcode is then read as a row.
        {"packed rows missing", build([](Pict& p) { p.packed_indexed(4, 6, 128, 2, 1, 3); }),
         "a packed row of 0 bytes"},
        {"a colour table of 300 colours", build([](Pict& p) { p.packed_indexed(4, 6, 8, 2, 299); }),
         "more than 256 colours"},
        {"a pixel its colour table does not name", one(outOfTable, [](int x, int) { return uint32_t(x % 5); }),
         "a pixel's colour is not in its colour table"},
        {"a 16-bit pixmap packed as planes", one(direct(16, 4, 10, 3), x555_at),
         "16-bit pixmap has an unknown packing (4)"},
        {"a 32-bit pixmap packed as words", one(direct(32, 3, 10, 3), argb_at),
         "32-bit pixmap has an unknown packing (3)"},
        {"comments, text and shapes before the pixels", build([](Pict& p) {
             p.op(0xA1);  // long comment
             p.w16(100);
             p.w16(3);
             p.w8(1);
             p.w8(2);
             p.w8(3);
             p.op(0x28);  // long text
             p.w32(0);
             p.w8(2);
             p.w8('h');
             p.w8('i');
             p.op(0x70);  // frame polygon
             p.w16(10);
             p.rect(0, 0, 1, 1);
             p.op(0x31);  // paint rectangle
             p.rect(0, 0, 2, 2);
             p.op(0x60);  // frame arc, then the same arc with new angles
             p.rect(0, 0, 2, 2);
             p.w16(0);
             p.w16(90);
             p.op(0x68);
             p.w16(90);
             p.w16(180);
             p.op(0x1A);  // foreground colour
             p.w16(1);
             p.w16(2);
             p.w16(3);
             p.direct_unpacked(4, 6);
         }),
         ""},
        {"a QuickTime picture inside", build([](Pict& p) {
             p.op(0x8200);
             p.w32(4);
             p.w32(0);
         }),
         "it holds a QuickTime image (opcode 8200), which is not read"},
        {"a reserved opcode", build([](Pict& p) { p.op(0x003F); }), "opcode 003F"},
        {"a header cut short", std::vector<uint8_t>(own.begin(), own.begin() + 530), "ends inside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        cairo_surface_t* image = read_pict_bytes(c.bytes, &why);
        EXPECT_EQ(image != nullptr, *c.cause == 0) << why;
        EXPECT_NE(why.find(c.cause), std::string::npos) << why;
        if (image) cairo_surface_destroy(image);
    }
}
