/*
 * Checks strings that carry their length in the first byte: comparing them, making them at compile
 * time and filling them from C strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/pascal_string.h"

TEST(MyEqualString, ComparesLengthAndBytes) {
    const unsigned char phase[] = {6, 'P', 'h', 'a', 's', 'e', ' '};
    const unsigned char phase2[] = {6, 'P', 'h', 'a', 's', 'e', ' ', 'x'};  // bytes past the length do not count
    const unsigned char shorter[] = {5, 'P', 'h', 'a', 's', 'e'};
    const unsigned char other[] = {6, 'p', 'h', 'a', 's', 'e', ' '};
    const unsigned char empty1[] = {0, 'a'};
    const unsigned char empty2[] = {0, 'b'};
    // A null is equal to nothing, not even another null, while two empty strings match whatever
    // bytes follow them.
    struct Case { const unsigned char* a; const unsigned char* b; int equal; } cases[] = {
        {phase, phase2, 1}, {phase, shorter, 0}, {phase, other, 0}, {empty1, empty2, 1},
        {empty1, phase, 0}, {phase, nullptr, 0}, {nullptr, phase, 0}, {nullptr, nullptr, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(myequalstring(c.a, c.b), c.equal);
}

TEST(PString, IsLengthPrefixedAndAlsoACString) {
    // One constant serves both kinds of caller, as the bytes hold a length in front and a
    // terminator behind.
    static constexpr PString label{"Phase "};
    EXPECT_EQ(label.p()[0], 6);
    EXPECT_STREQ(label.c_str(), "Phase ");
    const unsigned char phase[] = {6, 'P', 'h', 'a', 's', 'e', ' '};
    EXPECT_EQ(myequalstring(label.p(), phase), 1);
    unsigned char buffer[256];
    pstring_from_c(buffer, label.c_str());
    EXPECT_EQ(myequalstring(buffer, label.p()), 1);
    // 300 characters are cut to 255, the most that one length byte can count.
    std::string longText(300, 'x');
    pstring_from_c(buffer, longText.c_str());
    EXPECT_EQ(buffer[0], 255);
    pstring_from_c(buffer, nullptr);
    EXPECT_EQ(buffer[0], 0);
}
