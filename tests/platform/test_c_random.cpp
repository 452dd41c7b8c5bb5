#include <gtest/gtest.h>

#include <vector>

#include "platform/c_random.h"

// First outputs of glibc's random() after srandom(seed), taken once from the
// C library; seed 0 follows the BSD rule (state 0 stepped as 123459876).
struct SeedCase {
    uint32_t seed;
    std::vector<int32_t> first;
};

TEST(CRandom, MatchesTheClassicSequence) {
    const SeedCase cases[] = {
        {1, {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335}},
        {2, {1505335290, 1738766719, 190686788, 260874575, 747983061, 906156498}},
        {7778, {992039042, 827164021, 1022890075, 607000249, 1836498950, 1183540797}},
        {1234567, {1595124304, 1356573642, 254066959, 1980562270, 303401250, 1735831718}},
        {4294967295u, {254925627, 1205188300, 366127624, 1401405153, 76053476, 1604170158}},
        {0, {577655601, 1248161417, 192959563, 143633695, 541917479, 1903093295}},
    };
    for (const SeedCase& c : cases) {
        CRandom g(c.seed);
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(g.next(), c.first[i]) << "seed " << c.seed << " draw " << i;
    }
}

TEST(CRandom, LongRunAndReseed) {
    CRandom g(7778);
    int32_t v = 0;
    for (int i = 0; i < 1024; ++i) v = g.next();
    EXPECT_EQ(v, 1197967070);  // the 1,024th draw: the last one the table builder makes
    g.seed(7778);
    EXPECT_EQ(g.next(), 992039042);
}

TEST(CRandom, EngineGeneratorIsOursNotTheCLibrarys) {
    KV_srandom(1);
    srandom(99);  // another library advancing the C library's generator
    (void)random();
    EXPECT_EQ(KV_random(), 1804289383);
}
