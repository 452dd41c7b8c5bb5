/*
 * Checks a fixed record of 64 palettes and two state words: its byte image, parsing and saving
 * through faked dialogs, the built-in palettes, storing, deleting, normalising and conversion to
 * curves. Many tests start from a library filled with one known byte, so that a value left alone
 * can be told from one that was written. Failure paths are held to a copy taken before the call.
 * Built-ins draw from a shared generator, so a test that predicts colours seeds it and a CRandom
 * alike and then compares draws in the same order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "colour/palette_builtins.h"
#include "colour/palette_channels.h"
#include "colour/palette_library.h"
#include "palette_test_util.h"
#include "platform/c_random.h"
#include "platform/error_report.h"
#include "platform/fake_file_dialogs.h"
#include "platform/temp_folder.h"

namespace {

// Sets the raw bytes of the record, counts and state words included, so a filler such as 0x5A
// leaves implausible stale values that a reader has to overwrite.
std::unique_ptr<cpalettelib> filled_library(uint8_t byte) {
    auto lib = std::make_unique<cpalettelib>();
    std::memset(lib.get(), byte, sizeof *lib);
    return lib;
}

// Compares raw bytes, so a change to a colour past a count or to either state word also counts as
// a difference.
bool same_library(const cpalettelib& a, const cpalettelib& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A library image with the given slot counts and every colour byte 0x11
// (alpha included), state words 0x0A0B0C0D.
std::vector<uint8_t> library_bytes(std::initializer_list<int32_t> counts) {
    std::vector<uint8_t> bytes(kPaletteLibraryBytes, 0x11);
    size_t slot = 0;
    for (int32_t c : counts) {
        // Counts are stored high byte first: 100 becomes 00 00 00 64 and −5 becomes FF FF FF FB. A
        // slot takes 260 bytes, 4 for the count and 64 colours of 4 bytes.
        for (int k = 0; k < 4; ++k) bytes[260 * slot + k] = static_cast<uint8_t>(uint32_t(c) >> (24 - 8 * k));
        ++slot;
    }
    // Slots without a given count must be emptied, or the 0x11 fill would be read as a huge
    // positive count.
    for (; slot < 64; ++slot)
        for (int k = 0; k < 4; ++k) bytes[260 * slot + k] = 0;
    // The two state words follow the last slot at 64 * 260 = 16640. They are not zero here, so a
    // test can tell whether the parser takes them over.
    for (size_t k = 16640; k < 16648; ++k) bytes[k] = static_cast<uint8_t>(0x0A + (k & 3));
    return bytes;
}

}  // namespace

TEST(PaletteLibrary, FileImageMatchesTheHandMadeFixture) {
    auto lib = filled_library(0);
    // The second argument fills the slots past the count with 0, which is why the fixture expects
    // zero bytes straight after the third colour.
    lib->palettes[0] = make_palette({{255, 1, 2, 3}, {128, 4, 5, 6}, {0, 7, 8, 9}}, 0);
    // A negative count goes into the image as it stands, in two's complement, without being
    // clamped to 0.
    lib->palettes[1].count = -5;
    lib->palettes[63].count = 2;
    // The last colour of the last slot ends at byte 16639, right before the state words, so a
    // wrong slot or colour size would show up here.
    lib->palettes[63].colours[63] = {1, 2, 3, 4};
    lib->highestSlot = 38;
    lib->secondWord = 7;
    const std::vector<uint8_t> image = cpalettelib_image(*lib);
    ASSERT_EQ(image.size(), 16648u);
    struct Field { size_t offset; std::vector<uint8_t> bytes; } fixture[] = {
        {0, {0, 0, 0, 3, 255, 1, 2, 3, 128, 4, 5, 6, 0, 7, 8, 9, 0, 0}},
        {260, {0xFF, 0xFF, 0xFF, 0xFB}},
        {260 * 63, {0, 0, 0, 2}},
        {260 * 63 + 4 + 4 * 63, {1, 2, 3, 4}},
        {16640, {0, 0, 0, 0, 0, 0, 0, 0}},  // state words always written as 0
    };
    // The message gives the absolute offset in the image, which leads straight to the slot and
    // byte that differ.
    for (const Field& f : fixture)
        for (size_t k = 0; k < f.bytes.size(); ++k) EXPECT_EQ(image[f.offset + k], f.bytes[k]) << f.offset + k;
}

TEST(PaletteLibrary, SaveThenReadGivesTheSamePalettes) {
    TempFolder dir;
    FakeFileDialogs dialogs;
    // Initialising leaves the colours of empty slots as they were, so the memory is cleared first
    // to give the comparison below defined contents.
    auto lib = filled_library(0);
    KV_srandom(5);
    init_cpalettelib(lib.get());
    // The colours are opaque on purpose: reading sets the alpha of colours in use to 255, so other
    // alphas would not survive the round trip.
    lib->palettes[20] = make_palette({rgb(1, 2, 3), rgb(4, 5, 6)});
    lib->highestSlot = 20;
    // Copied before the save, because a successful save resets both state words in the library
    // itself.
    const auto saved = std::make_unique<cpalettelib>(*lib);

    // The answer has to be queued before the call that asks for it. The name has no extension, and
    // the file is found below as mine.ecpl.
    dialogs.answer(dir.file("mine"));
    ASSERT_EQ(sf_write_cpalettelib(lib.get(), fourcc("Reru")), 1);
    EXPECT_EQ(lib->highestSlot, 0u);
    EXPECT_EQ(lib->secondWord, 0u);
    EXPECT_EQ(dialogs.asked[0].prompt, "Save palette lib as ...");
    EXPECT_EQ(dialogs.asked[0].defaultName, "Palettes");
    EXPECT_EQ(dialogs.asked[0].extensions, std::vector<std::string>{"ecpl"});
    EXPECT_EQ(dir.read("mine.ecpl"), cpalettelib_image(*saved));

    // Starts from stale bytes, so that equality with the saved palettes proves they came out of
    // the file.
    auto back = filled_library(0x5A);
    std::string chosen;
    dialogs.answer(dir.file("mine.ecpl"));
    ASSERT_EQ(sf_read_cpalettelib(back.get(), &chosen), 1);
    EXPECT_EQ(chosen, dir.file("mine.ecpl"));
    EXPECT_EQ(dialogs.asked[1].prompt, "Open palette lib...");
    // Reading sets this to 1 whatever it was before the save (20 here), since the file holds zeros
    // in its place.
    EXPECT_EQ(back->highestSlot, 1u);
    EXPECT_EQ(back->secondWord, 0u);
    for (int k = 0; k < 64; ++k) EXPECT_TRUE(same_palette(back->palettes[k], saved->palettes[k])) << k;
}

TEST(PaletteLibrary, ReadingClampsCountsAndMakesColoursInUseOpaque) {
    auto lib = std::make_unique<cpalettelib>();
    const std::vector<uint8_t> bytes = library_bytes({100, 63, 0, -5});
    ASSERT_EQ(parse_cpalettelib(bytes.data(), bytes.size(), lib.get(), "x"), 1);
    // A count of 100 is cut to 63, not 64, while −5 passes through unchanged. The fifth entry
    // checks a slot that was given no count.
    const int32_t expected[] = {63, 63, 0, -5, 0};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(lib->palettes[k].count, expected[k]) << k;
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(lib->palettes[k].colours[0], (normalcolor{255, 0x11, 0x11, 0x11}));
        // With a count of 63 the last colour in use is number 62, so 62 and 63 lie on the two
        // sides of the limit.
        EXPECT_EQ(lib->palettes[k].colours[62].alpha, 255);
        EXPECT_EQ(lib->palettes[k].colours[63].alpha, 0x11);  // past the count: as stored
    }
    // Counts of 0 and −5 both mean that no colour is in use, so the stored alpha stays.
    EXPECT_EQ(lib->palettes[2].colours[0].alpha, 0x11);
    EXPECT_EQ(lib->palettes[3].colours[0].alpha, 0x11);
    EXPECT_EQ(lib->highestSlot, 1u);
    EXPECT_EQ(lib->secondWord, 0u);
}

TEST(PaletteLibrary, ShortFileIsReadAndEveryMissingByteCleared) {
    // Slot 0: count 1, colour 0 = (9, 8, 7) with its blue byte cut off by the
    // odd length; the stale 0x5A of the library must not survive anywhere.
    struct Case { std::vector<uint8_t> bytes; int32_t count0; normalcolor colour0; } cases[] = {
        {{0, 0, 0, 1, 9, 8, 7}, 1, {255, 8, 7, 0}},
        {{0, 0, 0, 2}, 2, {255, 0, 0, 0}},
        {{0, 0}, 0, {0, 0, 0, 0}},
    };
    TempFolder dir;
    // In the first case alpha 9 is replaced by 255 and the missing blue becomes 0. In the last the
    // count itself is cut short and reads as 0, so colour 0 keeps alpha 0.
    for (const Case& c : cases) {
        dir.write("short", c.bytes);
        auto lib = filled_library(0x5A);
        ASSERT_EQ(read_cpalettelib(lib.get(), dir.file("short")), 1);
        EXPECT_EQ(lib->palettes[0].count, c.count0);
        EXPECT_EQ(lib->palettes[0].colours[0], c.colour0);
        // Colour 1 lies wholly beyond the data; it is opaque black when the count of 2 covers it
        // and plain zeros otherwise.
        EXPECT_EQ(lib->palettes[0].colours[1], (normalcolor{c.count0 > 1 ? uint8_t(255) : uint8_t(0), 0, 0, 0}));
        EXPECT_EQ(lib->palettes[63].count, 0);
        EXPECT_EQ(lib->palettes[63].colours[63], (normalcolor{0, 0, 0, 0}));
        EXPECT_EQ(lib->highestSlot, 1u);
    }
}

TEST(PaletteLibrary, WhatIsNotALibraryLeavesTheBuiltIns) {
    TempFolder dir;
    dir.write("empty", {});
    // One byte more than a full image is already refused, while a shorter file is accepted as long
    // as it is not empty.
    dir.write("long", std::vector<uint8_t>(16649, 0));
    std::filesystem::create_directory(dir.file("folder"));
    struct Case { std::string name; std::string message; } cases[] = {
        {"empty", "0 bytes found, 16648 expected"},
        {"long", "16649 bytes found, 16648 expected"},
        {"missing", "Could not open"},
        {"folder", "Could not read"},
    };
    for (const Case& c : cases) {
        auto lib = filled_library(0);
        KV_srandom(3);
        init_cpalettelib(lib.get());
        const auto before = std::make_unique<cpalettelib>(*lib);
        // Clears the message of the previous case, so that the text checked below must come from
        // this call.
        KV_clear_error();
        EXPECT_EQ(read_cpalettelib(lib.get(), dir.file(c.name)), 0) << c.name;
        EXPECT_TRUE(same_library(*lib, *before)) << c.name;
        EXPECT_NE(KV_last_error().find(c.message), std::string::npos) << KV_last_error();
        EXPECT_NE(KV_last_error().find(dir.file(c.name)), std::string::npos) << KV_last_error();
    }
}

TEST(PaletteLibrary, CancelledOrFailedDialogsChangeNothing) {
    TempFolder dir;
    FakeFileDialogs dialogs;
    auto lib = filled_library(0);
    init_cpalettelib(lib.get());
    // Initialising leaves 1 here and a successful save leaves 0, so 9 shows that neither a read
    // nor a save took effect.
    lib->highestSlot = 9;
    const auto before = std::make_unique<cpalettelib>(*lib);
    std::string chosen = "unchanged";

    dialogs.answer(std::nullopt);
    EXPECT_EQ(sf_read_cpalettelib(lib.get(), &chosen), 0);
    EXPECT_EQ(chosen, "unchanged");
    dialogs.answer(std::nullopt);
    EXPECT_EQ(sf_write_cpalettelib(lib.get(), fourcc("Reru")), 0);
    // The save cannot replace a folder: it fails, the folder and the state words stay.
    std::filesystem::create_directory(dir.file("taken.ecpl"));
    // The extension is added to the chosen name, so the save runs into the folder taken.ecpl.
    dialogs.answer(dir.file("taken"));
    EXPECT_EQ(sf_write_cpalettelib(lib.get(), fourcc("Reru")), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.ecpl")));
    EXPECT_TRUE(same_library(*lib, *before));
}

TEST(PaletteBuiltins, FixedTables) {
    struct Case { short n; std::vector<normalcolor> colours; } cases[] = {
        {0, {rgb(0, 0, 0), rgb(255, 255, 255)}},
        {1, {rgb(0, 0, 0), rgb(0, 0, 255), rgb(255, 255, 255)}},
        {2, {rgb(0, 0, 0), rgb(255, 0, 0), rgb(255, 200, 0), rgb(255, 255, 255)}},
        {3, {rgb(0, 0, 0), rgb(255, 50, 0), rgb(200, 100, 100), rgb(150, 180, 200), rgb(50, 150, 100)}},
        {4, {rgb(0, 0, 0), rgb(0, 50, 0), rgb(255, 255, 50), rgb(0, 180, 100), rgb(255, 150, 250), rgb(0, 20, 200)}},
        {5, {rgb(0, 0, 0), rgb(250, 50, 0), rgb(255, 255, 50), rgb(150, 180, 100), rgb(50, 150, 250), rgb(0, 20, 200),
             rgb(0, 0, 0)}},
        {9, {rgb(255, 0, 0), rgb(255, 0, 100), rgb(255, 0, 200), rgb(250, 20, 200), rgb(200, 80, 100),
             rgb(150, 100, 200), rgb(100, 200, 255), rgb(0, 250, 150), rgb(100, 250, 0), rgb(255, 0, 0)}},
    };
    for (const Case& c : cases) {
        // An empty palette has the filler 0xA5 in its slots, which the check past the count relies
        // on.
        cpalette p = make_palette({});
        define_cpalette(&p, c.n);
        ASSERT_EQ(p.count, int32_t(c.colours.size())) << c.n;
        for (size_t i = 0; i < c.colours.size(); ++i) EXPECT_EQ(p.colours[i], c.colours[i]) << c.n << " " << i;
        EXPECT_EQ(p.colours[c.colours.size()].red, 0xA5) << c.n;  // past the count: untouched
    }
}

// The number itself picks the recipe, not its remainder: 6 gives eight colours with one drawn,
// while 70 gives 70 % 64 = 6 as count and draws colours 0 to 6.
TEST(PaletteBuiltins, RandomColoursInDrawOrder) {
    // Slot numbers drawn in order (−1 = colour 0 again, −2 = fixed, left out of the check).
    struct Case { short n; int count; std::vector<int> drawn; } cases[] = {
        {6, 8, {6}},
        {7, 9, {0, 2, 4, 5, 6, 7}},
        {8, 10, {1, 2, 4, 5, 8}},
        {70, 6, {0, 1, 2, 3, 4, 5, 6}},  // one colour beyond the count
        {64, 0, {0}},
        {10, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        KV_srandom(1234);
        CRandom reference(1234);
        cpalette p = make_palette({});
        define_cpalette(&p, c.n);
        EXPECT_EQ(p.count, c.count) << c.n;
        for (int slot : c.drawn) {
            // Separate declarators are evaluated from left to right, so red is drawn before green
            // and blue. As arguments of one call the draws would have no fixed order.
            const uint8_t r = uint8_t(reference.next()), g = uint8_t(reference.next()), b = uint8_t(reference.next());
            EXPECT_EQ(p.colours[slot], rgb(r, g, b)) << c.n << " slot " << slot;
        }
        // Both generators give the same next number only if they have advanced equally far.
        EXPECT_EQ(KV_random(), reference.next()) << c.n;  // no other draws
    }
    cpalette seven = make_palette({});
    define_cpalette(&seven, 7);
    // Palette 7 ends on the colour it began with, so colour 8 is a copy and uses up no draws.
    EXPECT_EQ(seven.colours[8], seven.colours[0]);
    EXPECT_EQ(seven.colours[1], rgb(255, 255, 0));
    EXPECT_EQ(seven.colours[3], rgb(255, 0, 100));

    // A negative remainder: the count stays negative, only colour 0 is set, nothing drawn.
    KV_srandom(77);
    CRandom reference(77);
    cpalette negative = make_palette({});
    define_cpalette(&negative, -5);
    EXPECT_EQ(negative.count, -5);
    EXPECT_EQ(negative.colours[0], rgb(0, 0, 0));
    EXPECT_EQ(negative.colours[1].red, 0xA5);
    EXPECT_EQ(KV_random(), reference.next());
}

TEST(PaletteLibrary, InitialiseFillsTheTwelveBuiltIns) {
    auto lib = filled_library(0x33);
    KV_srandom(9);
    init_cpalettelib(lib.get());
    EXPECT_EQ(lib->palettes[0].count, 2);
    EXPECT_EQ(lib->palettes[10].count, 10);
    EXPECT_EQ(lib->palettes[11].count, 11);
    // The 0x33 fill makes this count nonzero beforehand, so the 0 shows that unused slots are
    // emptied explicitly.
    EXPECT_EQ(lib->palettes[12].count, 0);
    EXPECT_EQ(lib->palettes[12].colours[0].red, 0x33);  // colours of empty slots untouched
    EXPECT_EQ(lib->highestSlot, 1u);
    EXPECT_EQ(lib->secondWord, 0u);
}

// The number is one-based: 39 means slot 38. An empty slot is preferred and its index returned;
// with none, the named slot is replaced and the result is −1. A number of 100 is held to slot 63,
// and 0 or less is refused with −2 even if a slot is empty.
TEST(PaletteLibrary, StoreAndDelete) {
    struct Case {
        short n;
        std::vector<int> empty;  // slots emptied before the store
        int result;
        int slot;                // the slot that receives the palette, −1 none
        uint32_t highest;        // starting at 10
    } cases[] = {
        {39, {}, -1, 38, 38},
        {39, {5}, 5, 5, 10},
        {39, {3, 5}, 3, 3, 10},
        {1, {}, -1, 0, 10},
        {100, {}, -1, 63, 63},
        {39, {}, -1, 38, 38},
        {0, {}, -2, -1, 10},
        {-3, {2}, -2, -1, 10},
    };
    const cpalette p = make_palette({rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9)});
    for (const Case& c : cases) {
        auto lib = filled_library(0);
        // Gives each slot a colour, so that a slot is empty only where the case asks for it.
        for (cpalette& s : lib->palettes) s = make_palette({rgb(9, 9, 9)});
        for (int e : c.empty) lib->palettes[e].count = e == 3 ? -5 : 0;  // a negative count is empty too
        lib->highestSlot = 10;
        const auto before = std::make_unique<cpalettelib>(*lib);
        EXPECT_EQ(store_cpalette(lib.get(), &p, c.n), c.result) << c.n;
        EXPECT_EQ(lib->highestSlot, c.highest) << c.n;
        for (int k = 0; k < 64; ++k) {
            // Exactly the receiving slot may change; with slot −1 no index matches and the whole
            // library must be as before.
            const cpalette& expected = k == c.slot ? p : before->palettes[k];
            EXPECT_TRUE(same_palette(lib->palettes[k], expected)) << c.n << " slot " << k;
        }
    }

    auto lib = filled_library(0);
    for (cpalette& s : lib->palettes) s = make_palette({rgb(9, 9, 9)});
    const auto before = std::make_unique<cpalettelib>(*lib);
    // Indexes just outside 0 to 63 are ignored. Unlike the number given to a store, the index here
    // is zero-based.
    delete_cpalette(lib.get(), -1);
    delete_cpalette(lib.get(), 64);
    EXPECT_TRUE(same_library(*lib, *before));
    delete_cpalette(lib.get(), 3);
    EXPECT_EQ(lib->palettes[3].count, 0);
    // Deleting resets the count and leaves the colours in place.
    EXPECT_EQ(lib->palettes[3].colours[0], rgb(9, 9, 9));
}

// One minimum and one maximum serve all three channels of the palette: with 50 and 150, green 100
// becomes 50 * 255 / 100 = 127.5, cut to 127. Alpha takes no part. A palette of a single value has
// no range to divide by and stays as it is.
TEST(PaletteChannels, Normalize) {
    struct Case { cpalette in; cpalette out; } cases[] = {
        {make_palette({{7, 50, 100, 150}, rgb(60, 70, 80)}), make_palette({{7, 0, 127, 255}, rgb(25, 51, 76)})},
        {make_palette({rgb(90, 90, 90), rgb(90, 90, 90)}), make_palette({rgb(90, 90, 90), rgb(90, 90, 90)})},
        {make_palette({}), make_palette({})},
    };
    for (Case& c : cases) {
        Normalize_cpalette(&c.in);
        EXPECT_TRUE(same_palette(c.in, c.out)) << c.in.colours[0] << c.in.colours[1];
    }
    cpalette negative = make_palette({rgb(0, 0, 0), rgb(10, 10, 10)});
    negative.count = -5;
    const cpalette before = negative;
    Normalize_cpalette(&negative);
    EXPECT_TRUE(same_palette(negative, before));
}

TEST(PaletteChannels, CurvesRoundTripAndLowBytes) {
    const cpalette p = make_palette({{0, 10, 20, 30}, rgb(255, 128, 1)});
    unsigned short r[64], g[64], b[64];
    getvec_cpalette(&p, r, g, b, 4.0);
    // Each entry is the channel times the scale: 10 * 4 = 40. Alpha is not exported, so rebuilding
    // has to supply 255.
    EXPECT_EQ(r[0], 40);
    EXPECT_EQ(g[1], 512);
    EXPECT_EQ(r[1], 1020);
    const short rs[] = {short(r[0]), short(r[1])}, gs[] = {short(g[0]), short(g[1])}, bs[] = {short(b[0]), short(b[1])};
    cpalette back = make_palette({});
    buildvec_cpalette(&back, rs, gs, bs, 2, 0.25);
    EXPECT_EQ(back.count, 2);
    EXPECT_EQ(back.colours[0], rgb(10, 20, 30));  // opaque
    EXPECT_EQ(back.colours[1], rgb(255, 128, 1));

    // The low byte of 300 is 300 − 256 = 44, and that of −1 is 255.
    const short big[] = {300, -1};
    buildvec_cpalette(&back, big, big, big, 2, 1.0);  // no clamping: low bytes
    EXPECT_EQ(back.colours[0], rgb(44, 44, 44));
    EXPECT_EQ(back.colours[1], rgb(255, 255, 255));

    // Counts out of range: nothing written for −5, at most 64 entries for 100.
    cpalette odd = make_palette({rgb(1, 1, 1)});
    odd.count = -5;
    // One entry more than a palette has slots, so that a write past the 64th can be seen.
    unsigned short out[65] = {};
    getvec_cpalette(&odd, out, out, out, 1.0);
    EXPECT_EQ(out[0], 0);
    odd.count = 100;
    for (auto& v : out) v = 7;
    getvec_cpalette(&odd, out, out, out, 1.0);
    EXPECT_EQ(out[64], 7);
}
