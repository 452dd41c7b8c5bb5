// The program's own PICT writer: every size from one pixel to rows of 2,000
// reads back with its pixels (drawn over black where they have alpha), in
// the form QuickDraw records: an 8-bit pixmap for at most 256 colours, else
// a 32-bit one; rows under 8 bytes as they are, longer rows packed, each
// led by a count that is a word past 250 bytes. Where the picture
// library's rules for rows differ from QuickDraw's, the writer takes the
// form both read alike (the library's reading of every size:
// test_pict_library_agreement.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colour/packbits.h"
#include "colour/pict_reader.h"
#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"
#include "pict_shapes.h"
#include "picture_fixture.h"

namespace {

// The one pixmap of a picture the writer made, as QuickDraw's rules read
// it, without the program's reader (which also takes the forms other
// writers use).
struct Form {
    unsigned op = 0;         // 0x90 BitsRect, 0x98 PackBitsRect, 0x9A DirectBitsRect
    unsigned rowBytes = 0;
    unsigned packType = 0;
    unsigned pixelSize = 0;
    unsigned cmpCount = 0;
    bool sizeSaid = false;   // the header's size word is the picture's
    bool rowsToTheEnd = false;  // row after row leads to the end opcode, the file's last bytes
};

Form form_of(const std::vector<uint8_t>& b) {
    Form f;
    bool inside = true;
    auto u16 = [&](size_t at) {
        inside = inside && at + 2 <= b.size();
        return inside ? unsigned(b[at] << 8 | b[at + 1]) : 0u;
    };
    f.sizeSaid = u16(512) == ((b.size() - 512) & 0xFFFF);
    // After the free bytes, the size, the frame, the version, the extended
    // header, the default highlight and the clip.
    size_t at = 566;
    f.op = u16(at);
    at += f.op == 0x9A ? 6 : 2;
    f.rowBytes = u16(at) & 0x7FFF;
    const unsigned height = u16(at + 6) - u16(at + 2);
    f.packType = u16(at + 12);
    f.pixelSize = u16(at + 28);
    f.cmpCount = u16(at + 30);
    at += 2 + 8 + 36;
    if (f.op != 0x9A) at += 8 + 8 * size_t(u16(at + 6) + 1);  // the colour table
    at += 18;  // source, destination, mode
    for (unsigned y = 0; y < height && inside; ++y) {
        if (f.rowBytes < 8) {
            at += f.rowBytes;
        } else if (f.rowBytes > 250) {
            at += 2 + size_t(u16(at));
        } else {
            inside = at < b.size();
            at += 1 + size_t(inside ? b[at] : 0);
        }
    }
    at += at & 1;
    f.rowsToTheEnd = inside && u16(at) == 0x00FF && at + 2 == b.size();
    return f;
}

}  // namespace

TEST(PictWriter, EverySizeReadsBackWithItsPixelsInTheFormQuickDrawRecords) {
    // ImageMagick reads rows as they are under 8 bytes and makes a count a
    // word past 200 by the bytes a row unpacks to, QuickDraw by rowBytes
    // (under 8, past 250): the writer pads 8-bit rows of 202 to 250 bytes to
    // 252, and gives 32-bit rows an opaque alpha plane where three planes
    // would be read apart.
    const struct {
        int w, h, colours;
        bool alpha;
        unsigned op, packType, rowBytes, cmpCount;
    } cases[] = {
        {1, 1, 1, false, 0x90, 0, 2, 1},
        {1, 17, 17, true, 0x90, 0, 2, 1},       // one pixel wide: rows of 2 bytes as they are
        {3, 2, 6, false, 0x90, 0, 4, 1},
        {6, 3, 18, true, 0x90, 0, 6, 1},        // rows of 6 bytes, the longest given as they are
        {7, 5, 35, false, 0x98, 0, 8, 1},       // rows of 8 bytes, the shortest packed
        {16, 16, 256, false, 0x98, 0, 16, 1},   // as many colours as a table holds
        {17, 16, 257, false, 0x9A, 4, 68, 3},   // one more
        {1, 300, 300, false, 0x9A, 1, 4, 4},    // one pixel wide, 32 bits: rows of 4 bytes as they are
        {1, 600, 600, true, 0x9A, 1, 4, 4},
        {2, 400, 800, true, 0x9A, 4, 8, 4},     // rows of 8 bytes, the shortest packed
        {3, 100, 300, false, 0x9A, 4, 12, 3},
        {62, 5, 310, false, 0x9A, 4, 248, 3},   // rows of 248 bytes: count bytes
        {63, 5, 315, false, 0x9A, 4, 252, 4},   // rows of 252 bytes: count words
        {64, 64, 4096, false, 0x9A, 4, 256, 4},
        {66, 5, 330, false, 0x9A, 4, 264, 4},
        {67, 5, 335, false, 0x9A, 4, 268, 3},   // three planes of 67 bytes: count words for both
        {200, 3, 100, false, 0x98, 0, 200, 1},  // rows of 200 bytes: count bytes
        {201, 3, 100, false, 0x98, 0, 252, 1},  // rows of 202 bytes padded to 252: count words
        {250, 3, 100, false, 0x98, 0, 252, 1},
        {251, 3, 100, true, 0x98, 0, 252, 1},   // rows of 252 bytes: count words
        {2000, 3, 100, true, 0x98, 0, 2000, 1},
        {2000, 3, 6000, false, 0x9A, 4, 8000, 3},
        {2000, 3, 6000, true, 0x9A, 4, 8000, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + ", " + std::to_string(c.colours) +
                     " colours" + (c.alpha ? ", alpha" : ""));
        cairo_surface_t* image = coloured_image(c.w, c.h, c.colours, c.alpha);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(encode_pict(image, &bytes));
        const Form form = form_of(bytes);
        EXPECT_EQ(form.op, c.op);
        EXPECT_EQ(form.pixelSize, c.op == 0x9A ? 32u : 8u);
        EXPECT_EQ(form.packType, c.packType);
        EXPECT_EQ(form.rowBytes, c.rowBytes);
        EXPECT_EQ(form.cmpCount, c.cmpCount);
        EXPECT_TRUE(form.sizeSaid);
        EXPECT_TRUE(form.rowsToTheEnd);
        std::string why;
        cairo_surface_t* back = read_pict(bytes, {kMaxPicturePixels}, &why);
        EXPECT_EQ(differing(image, back), 0) << why;
        for (cairo_surface_t* s : {back, image})
            if (s) cairo_surface_destroy(s);
    }
}

// Rows of every shape pack to runs that give back exactly the row, and
// never grow it by more than a byte for each 128.
TEST(PictWriter, PackedRowsUnpackToThemselves) {
    auto run = [](size_t n, uint8_t v) { return std::vector<uint8_t>(n, v); };
    auto join = [](std::vector<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    std::vector<uint8_t> ramp(16380);
    for (size_t k = 0; k < ramp.size(); ++k) ramp[k] = uint8_t(k * 7 + k / 3);
    const struct {
        const char* what;
        std::vector<uint8_t> row;
    } rows[] = {
        {"one byte", {9}},
        {"two equal", run(2, 4)},
        {"three equal", run(3, 4)},
        {"a run of 128", run(128, 1)},
        {"a run of 129", run(129, 1)},
        {"a run of 300", run(300, 1)},
        {"pairs between others", {1, 2, 2, 3, 4, 4, 5, 6, 6, 7}},
        {"given bytes, then a run, then given bytes", join({{1, 2, 3}, run(5, 9), {4, 5}})},
        {"129 bytes all apart", std::vector<uint8_t>(ramp.begin(), ramp.begin() + 129)},
        {"16,380 bytes all apart", ramp},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<uint8_t> packed;
        pack_bits(r.row.data(), r.row.size(), &packed);
        EXPECT_LE(packed.size(), r.row.size() + (r.row.size() + 127) / 128);
        std::vector<uint8_t> back(r.row.size());
        ByteReader in(packed);
        EXPECT_TRUE(unpack_bits(in, back.data(), back.size()));
        EXPECT_EQ(in.remaining(), 0u);
        EXPECT_EQ(back, r.row);
    }
}
