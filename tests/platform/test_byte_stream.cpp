#include <gtest/gtest.h>

#include "platform/byte_stream.h"

TEST(ByteStream, WritesBigEndianFieldsAndReadsThemBack) {
    ByteWriter w(16);
    w.i16(-2);
    w.u32(0x01020304);
    w.f64(1.5);
    w.seek(15);
    w.u8(0xAB);
    const std::vector<uint8_t> expected = {0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04, 0x3F, 0xF8,
                                           0, 0, 0, 0, 0, 0, 0, 0xAB};
    EXPECT_EQ(w.data(), expected);

    ByteReader r(w.data().data(), w.data().size());
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.u32(), 0x01020304u);
    EXPECT_EQ(r.f64(), 1.5);
    EXPECT_TRUE(r.seek(15));
    EXPECT_EQ(r.u8(), 0xAB);
    EXPECT_TRUE(r.ok());
}

TEST(ByteStream, UnalignedDoublesAndBooleans) {
    ByteWriter w;
    w.u8(7);
    w.f64(-0.1);  // at offset 1, as the tree records hold doubles at 28, 36, 44
    w.u8(2);
    ByteReader r(w.data().data(), w.data().size());
    r.u8();
    EXPECT_EQ(r.f64(), -0.1);
    EXPECT_EQ(r.boolean(), 1);  // any non-zero byte reads as 1
}

TEST(ByteStream, ShortReadFailsAndStaysFailed) {
    const uint8_t data[3] = {1, 2, 3};
    ByteReader r(data, sizeof data);
    EXPECT_EQ(r.u16(), 0x0102);
    EXPECT_EQ(r.u16(), 0);  // only one byte left
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0);   // still failed, even though a byte remains
    EXPECT_FALSE(r.ok());

    ByteReader s(data, sizeof data);
    EXPECT_FALSE(s.seek(4));
    EXPECT_FALSE(s.ok());

    uint8_t out[4] = {9, 9, 9, 9};
    ByteReader t(data, sizeof data);
    EXPECT_FALSE(t.bytes(out, 4));
    EXPECT_EQ(out[0], 9);  // untouched on a short read
}
