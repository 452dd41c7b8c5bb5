#include <gtest/gtest.h>

#include <vector>

#include "engine/core/tree_file_record.h"

TEST(TreeFileRecord, BytesSurviveARoundTripExactly) {
    std::vector<uint8_t> bytes(kFileSmallTreeBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 7 + (i >> 8));
    filesmalltree block{};
    ASSERT_TRUE(filesmalltree_decode(bytes, &block));
    EXPECT_EQ(filesmalltree_encode(block), bytes);
}

TEST(TreeFileRecord, FieldsSitAtTheirOffsets) {
    filesmalltree b{};
    b.version = 23;
    b.count = 2;
    b.nodes[1].type = 0x0102;
    b.nodes[1].params[0] = 1.0;          // unaligned double at record +28
    b.nodes[1].optionByte = 0x55;
    b.nodes[1].evalFlag = 1;             // a u32 whose low byte is at +59
    b.nodes[1].keyParams[15][2] = -2.0;  // last keyframe value: +60 + 24·15 + 16
    b.keyCount = 3;
    b.keptIdB = -1;
    b.tag = kTreeFileTag;
    b.outputRowIndex = 1;
    b.name[0] = 4;
    b.name[1] = 'M';
    const std::vector<uint8_t> out = filesmalltree_encode(b);
    ASSERT_EQ(out.size(), kFileSmallTreeBytes);
    const size_t r1 = 4 + 444;
    EXPECT_EQ(out[1], 23);
    EXPECT_EQ(out[3], 2);
    EXPECT_EQ(out[r1], 0x01);
    EXPECT_EQ(out[r1 + 1], 0x02);
    EXPECT_EQ(out[r1 + 28], 0x3F);
    EXPECT_EQ(out[r1 + 29], 0xF0);
    EXPECT_EQ(out[r1 + 55], 0x55);
    EXPECT_EQ(out[r1 + 56], 0);
    EXPECT_EQ(out[r1 + 59], 1);
    EXPECT_EQ(out[r1 + 60 + 24 * 15 + 16], 0xC0);
    EXPECT_EQ(out[14213], 3);
    EXPECT_EQ(out[14216], 0xFF);
    EXPECT_EQ(out[14217], 0xFF);
    EXPECT_EQ(out[14220], 'z');
    EXPECT_EQ(out[14223], 'v');
    EXPECT_EQ(out[14225], 1);
    EXPECT_EQ(out[14228], 4);
    EXPECT_EQ(out[14229], 'M');
}

TEST(TreeFileRecord, ShortBlockIsRefusedAndLeavesTheRecord) {
    std::vector<uint8_t> bytes(kFileSmallTreeBytes - 1, 0xAB);
    filesmalltree block{};
    block.version = 7;
    EXPECT_FALSE(filesmalltree_decode(bytes, &block));
    EXPECT_EQ(block.version, 7);
}

TEST(TreeFileRecord, FindIndexByUniqueIdIsBounded) {
    filegfunc r[kMaxNodes]{};
    for (int i = 0; i < 4; ++i) r[i].uid = static_cast<int16_t>(10 + i);
    r[2].uid = 2;
    struct Case { short count, id, expect; };
    const Case cases[] = {
        {4, 2, 2},     // the record at index id matches
        {4, 12, -1},   // uid 12 was replaced: a miss with id ≥ count
        {4, 11, 1},    // found by the search
        {4, 3, 3},     // a miss inside 0..count−1 gives the id
        {4, 40, -1},   // a miss outside gives −1, no record is read past the array
        {4, -5, -1},
        {0, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(findindexbyuniqid(r, c.count, c.id), c.expect) << c.id;
}
