// Crafted documents that once hung or exhausted a render: each is read,
// repaired where a value is out of range, and renders in bounded time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/world_tables.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/world_fixture.h"
#include "platform/error_report.h"
#include "platform/temp_folder.h"
#include "render_tool.h"
#include "test_paths.h"
#include "treefiles/document_file.h"

namespace {

std::string fixture(const std::string& name) { return std::string(KORVANE_TEST_FIXTURES) + "/hostile/" + name; }

std::vector<uint8_t> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// A lane octave count of 32,767 with frequency 0 and no pixel-scale father:
// only the count stops the octave loops.
TEST(HostileDocuments, HugeOctaveCountIsRepairedTo200AndCounted) {
    const std::vector<uint8_t> doc = bytes_of(fixture("octaves-32767-frequency-0.korv"));
    ASSERT_GT(doc.size(), 19260u);
    EXPECT_EQ(doc[19258] << 8 | doc[19259], 32767);
    TestWorld w;
    arb_Init(w.get());
    arb_init_Tables(w.get());
    KV_clear_error();
    ASSERT_EQ(arb_read_bytes(w.get(), doc, nullptr, 1, 1, nullptr), 1);
    EXPECT_EQ(w->lanes[0].fractal.octaves, 200);
    EXPECT_NE(KV_last_error().find("1 values were out of range"), std::string::npos) << KV_last_error();

    // Stored counts: in range kept, out of range repaired into 4..200.
    struct Case { uint16_t stored; int16_t read; bool repaired; };
    for (Case c : {Case{200, 200, false}, Case{4, 4, false}, Case{201, 200, true}, Case{3, 4, true},
                   Case{0, 4, true}, Case{65535, 200, true}}) {
        std::vector<uint8_t> d = doc;
        d[19258] = uint8_t(c.stored >> 8);
        d[19259] = uint8_t(c.stored);
        KV_clear_error();
        ASSERT_EQ(arb_read_bytes(w.get(), d, nullptr, 1, 1, nullptr), 1);
        EXPECT_EQ(w->lanes[0].fractal.octaves, c.read) << c.stored;
        EXPECT_EQ(!KV_last_error().empty(), c.repaired) << c.stored << ": " << KV_last_error();
    }
}

// A view no render can show (found by the render fuzz target: both ends of x
// at 9.6e281) becomes −π..π and counts as a repair; zeros, the old default, do not.
TEST(HostileDocuments, EmptyOrNonFiniteViewsAreRepaired) {
    std::vector<uint8_t> doc = bytes_of(fixture("octaves-32767-frequency-0.korv"));
    ASSERT_GT(doc.size(), 19260u);
    doc[19258] = 0, doc[19259] = 16;
    auto put = [&](size_t at, double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i) doc[at + size_t(i)] = uint8_t(bits >> (56 - 8 * i));
    };
    struct Case { double x0, x1; bool repaired; double got0, got1; };
    for (Case c : {Case{9.6e281, 9.6e281, true, -M_PI, M_PI}, Case{2, 2, true, -M_PI, M_PI},
                   Case{0, 0, false, -M_PI, M_PI}, Case{NAN, 1, true, -M_PI, M_PI}, Case{1, INFINITY, true, -M_PI, M_PI},
                   Case{-1, 3, false, -1, 3}, Case{3, -1, false, 3, -1}}) {
        put(14264, c.x0);
        put(14272, c.x1);
        TestWorld w;
        arb_Init(w.get());
        arb_init_Tables(w.get());
        KV_clear_error();
        ASSERT_EQ(arb_read_bytes(w.get(), doc, nullptr, 1, 1, nullptr), 1);
        EXPECT_EQ(w->viewX0, c.got0) << c.x0 << " " << c.x1;
        EXPECT_EQ(w->viewX1, c.got1) << c.x0 << " " << c.x1;
        EXPECT_EQ(!KV_last_error().empty(), c.repaired) << c.x0 << " " << c.x1 << ": " << KV_last_error();
    }
}

TEST(HostileDocuments, HugeOctaveCountRendersA64By64Picture) {
    TempFolder dir;
    const std::string out = dir.file("p.png");
    std::vector<std::string> args = {"korvane-render", fixture("octaves-32767-frequency-0.korv"),
                                     "--size", "64x64", "--aa", "0", "-o", out};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    EXPECT_EQ(render_tool_main(int(argv.size()), argv.data()), kExitOk);
    EXPECT_GT(dir.read("p.png").size(), 0u);
}
