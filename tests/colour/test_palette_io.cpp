/*
 * Writes a palette to its byte image and reads it back, checking the layout, the limit on the
 * count and that a short image changes nothing.
 */
#include <gtest/gtest.h>

#include "colour/palette_io.h"
#include "palette_test_util.h"

TEST(PaletteImage, RoundTripClampAndShortRead) {
    cpalette p = make_palette({{0, 1, 2, 3}, {7, 4, 5, 6}});
    ByteWriter w;
    write_cpalette(w, p);
    ASSERT_EQ(w.data().size(), kPaletteImageBytes);
    // The count takes four bytes, high byte first, so 2 lands at index 3 and the four-byte colours
    // start at index 4.
    EXPECT_EQ(w.data()[3], 2);
    EXPECT_EQ(w.data()[4 + 4 + 0], 7);  // colour 1's alpha as stored

    cpalette back = make_palette({}, 0);
    ByteReader r(w.data().data(), w.data().size());
    ASSERT_TRUE(read_cpalette(r, &back));
    EXPECT_TRUE(same_palette(back, p));  // alpha is the library's business, not the image's

    // Counts above 63 come back as 63; negative ones come back unchanged.
    struct Case { int32_t stored, read; } counts[] = {{100, 63}, {64, 63}, {63, 63}, {0, 0}, {-5, -5}};
    for (const Case& c : counts) {
        p.count = c.stored;
        ByteWriter cw;
        write_cpalette(cw, p);
        ByteReader cr(cw.data().data(), cw.data().size());
        ASSERT_TRUE(read_cpalette(cr, &back));
        EXPECT_EQ(back.count, c.read) << c.stored;
    }

    // One byte short: refused, the palette untouched.
    const cpalette before = back;
    // The loop used its own writers, so w still holds the first image.
    ByteReader shortReader(w.data().data(), w.data().size() - 1);
    EXPECT_FALSE(read_cpalette(shortReader, &back));
    EXPECT_TRUE(same_palette(back, before));
}
