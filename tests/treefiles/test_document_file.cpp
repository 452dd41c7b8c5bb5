/*
 * Builds small worlds, saves them as document bytes, patches those bytes at known offsets and
 * reads them back to see what the reader keeps, repairs, warns about or refuses. Most checks go
 * through arb_write_bytes and arb_read_bytes in memory; those concerning input files, missing
 * documents or saving use real files in temporary folders. Writing a world again and comparing the
 * bytes serves as the broad test that nothing stored was lost or changed. The last error, the
 * warning list, the movie hooks and the file dialogs are global, so tests clear or restore them
 * around the reads they judge.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "engine/animation/camera_path.h"
#include "engine/lifecycle_fixture.h"
#include "hang_alarm.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/core/tree_traversal.h"
#include "engine/world_fixture.h"
#include "engine/core/world_tables.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/file_dialog.h"
#include "platform/saves_among_look_alikes.h"
#include "platform/sys_beep.h"
#include "platform/temp_folder.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/document_file.h"

using namespace lifefix;

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low n bytes of v with the highest first, filling from the last byte backwards: put(b,
// 0, 23, 2) leaves 00 17 in hexadecimal. Bits above n bytes are dropped, so a negative number goes
// in as its two's complement. The buffer must already reach at + n.
void put(Bytes& b, size_t at, uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i, v >>= 8) b[at + size_t(i)] = uint8_t(v & 0xFF);
}
// Reads n bytes back, highest first, without sign extension. A negative field therefore has to be
// compared with its unsigned form: −12 kept in two bytes comes back as 65524.
uint64_t get(const Bytes& b, size_t at, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b[at + size_t(i)];
    return v;
}
// The bit pattern is copied rather than converted, so NaN, infinity and the smallest denormal
// reach the document exactly as the test wrote them.
void put_f64(Bytes& b, size_t at, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    put(b, at, bits, 8);
}

// Writes a length byte followed by the characters, with no terminator. The target needs size() + 1
// bytes; an empty string only sets the length to 0 and leaves older characters behind it.
void set(unsigned char* p, const std::string& s) {
    p[0] = static_cast<unsigned char>(s.size());
    std::memcpy(p + 1, s.data(), s.size());
}

// A world with a two-node main tree, its tables, three keyframes and the
// given number of holders; the first `filled` holders have a compiled tree.
void build(sfuncSystem* w, int holders = 0, int filled = 0) {
    // The order of the bind calls fixes the indices used later: nodes 0 and 1 come first, holder k
    // is node 2 + k, and the node joining a and b is last. So the second holder is node 3, the
    // 17th is node 18, and the count is 3 plus the holders.
    arb_Init(w);
    arb_init_Tables(w);
    gfunc* a = bind(w, kF21, 1, 0);
    gfunc* b = bind(w, kF11, 3, 0);
    for (int k = 0; k < holders; ++k) {
        gfunc* h = bind(w, kF21, kHolderId, 0);
        if (k >= filled) continue;
        smalltree* inner = smalltree_Allocate(w, h);
        bind(inner, kF21, 1, 0);
        // The value and the name both depend on k, so a tree attached to the wrong holder shows
        // up: the first holder carries 0.125, the second 0.25.
        inner->nodes[0].params[0] = 0.125 * (k + 1);
        set(inner->name, "Inner" + std::to_string(k));
    }
    bind(w, kF22, 0, 1, a, b);
    // Three keys with key 1 current give the range checks something to work against: an index past
    // the end has to fall back to 2, the last of these keys.
    w->anim.keyCount = 3;
    w->anim.currentKey = 1;
    w->anim.frameCount = 250;
    w->anim.frameRate = 25.0;
    w->anim.mode = 1;
    w->anim.easing = 3;
    for (int k = 0; k < 3; ++k) {
        w->anim.keys[k].used = 1;
        // Half widths 1, 2 and 3 are all valid, so an unpatched document reads without a keyframe
        // warning.
        w->anim.keys[k].halfWidth = 1.0 + k;
    }
    // The x and y ranges differ from each other and from the −π to π fallback, which lets a test
    // see that repairing one pair of bounds left the other alone.
    w->viewX0 = -1.5;
    w->viewX1 = 2.5;
    w->viewY0 = -1.0;
    w->viewY1 = 1.0;
    w->timeCyclePeriod = 300;
    w->lanes[0].fractal.octaves = 9;
}

// The settings lie within the limits the reader applies and differ from what a document without
// sound gives (pitch 0, first value 0.25, empty name). A check can thus tell values that were read
// from defaults, and the negative pitch also tests the sign.
soundsettings some_sound() {
    soundsettings s{};
    s.volume = 3;
    s.folderId = 77;
    set(s.name, "tune.wav");
    s.firstValue = 0.5;
    s.secondValue = 0.75;
    s.pitch = -12;
    s.playWithDocument = 1;
    return s;
}

// Clears the world's auxiliary memory on scope exit, including the early return of a failed
// ASSERT. It does not own the world, so it has to be declared after the TestWorld: destruction
// runs in reverse order and the pointer must still be valid.
struct Cleanup {
    sfuncSystem* w;
    ~Cleanup() { arb_ClearAuxMemory(w, 1); }
};

// A small document (one filled holder) to be saved as "doc.kv" in a folder.
struct SmallDocument {
    // The world stands before its Cleanup here for the same reason: members are destroyed last to
    // first, so the clearing runs while the world still exists.
    TestWorld w;
    Cleanup c{w.get()};
    frefinfos file{};

    explicit SmallDocument(const std::filesystem::path& folder) {
        build(w.get(), 1, 1);
        file.parent.path = folder.string();
        set(file.name, "doc.kv");
    }
    // Saves without sound settings. The result is 1 for a written document and 0 for a save that
    // failed.
    int save() { return arb_WRITE(w.get(), &file, nullptr); }
};

// The old (versions 15..17) layout of a current record, as old programs wrote it.
Bytes old_layout(const Bytes& doc, short version) {
    // Everything before offset 19316 is the same in both layouts. After it the current record
    // keeps eight slots and the old one four, which drops 4 option bytes, 16 bytes of start frames
    // and 280 bytes of file specifications. The rest therefore moves down by 300, from 19916 to
    // 19616.
    Bytes old(doc.begin(), doc.begin() + 19316);
    old.resize(kOldDocumentRecordBytes, 0);
    std::memcpy(&old[19316], &doc[19316], 4);            // option bytes 1..4
    std::memcpy(&old[19320], &doc[19324], 16);           // start frames 1..4
    std::memcpy(&old[19336], &doc[19356], 4 * 70);       // file specifications 1..4
    std::memcpy(&old[19616], &doc[19916], 9340);         // the rest
    // The compiled-tree blocks follow the shorter record directly, so a reader has to look for
    // them at the old record size.
    old.insert(old.end(), doc.begin() + kDocumentRecordBytes, doc.end());
    // The version is set last because the copied start still carries the current one, and the
    // version is what tells the reader which layout it has.
    put(old, 0, uint16_t(version), 2);
    return old;
}

}  // namespace

// Goes from world to bytes to a second world and back to bytes. The single field checks say what
// went wrong when something does; the closing byte comparison covers the stored fields that no
// line names.
TEST(DocumentFile, SaveReadSaveIsByteIdenticalWithEveryHolderAndItsBlock) {
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get(), 2, 2);
    soundsettings sound = some_sound();
    const Bytes first = arb_write_bytes(w.get(), &sound);
    ASSERT_EQ(first.size(), kDocumentRecordBytes + 2 * kFileSmallTreeBytes);
    EXPECT_EQ(get(first, docoff::kSoundMarker, 4), 2u);
    EXPECT_EQ(get(first, 18908, 4), 720u);

    TestWorld r;
    Cleanup cr{r.get()};
    // Unlike build, this does not call arb_init_Tables. The noise table compared further down is
    // the one carried by the document.
    arb_Init(r.get());
    soundsettings back{};
    ASSERT_EQ(arb_read_bytes(r.get(), first, nullptr, 1, 1, &back), 1);
    EXPECT_EQ(r->compiledCount, 2);
    EXPECT_DOUBLE_EQ(r->nodes[3].innerTree->nodes[0].params[0], 0.25);  // the second holder's tree
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r->nodes[3].innerTree->name + 1), 6), "Inner1");
    EXPECT_EQ(back.pitch, -12);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.name + 1), back.name[0]), "tune.wav");
    EXPECT_EQ(r->anim.keyCount, 3);
    EXPECT_EQ(r->anim.easing, 3);
    EXPECT_EQ(r->lanes[0].fractal.octaves, 9);
    EXPECT_EQ(std::memcmp(r->tables.perm, w->tables.perm, sizeof r->tables.perm), 0);
    EXPECT_EQ(arb_write_bytes(r.get(), &back), first);

    // Saving without sound settings leaves no marker behind (the record is
    // built from zeros), and reading it gives the defaults.
    const Bytes silent = arb_write_bytes(r.get(), nullptr);
    EXPECT_EQ(get(silent, docoff::kSoundMarker, 4), 0u);
    // back still holds pitch −12 and the name from the previous read, so the checks below prove
    // that the reader writes the defaults instead of leaving the caller's settings alone.
    ASSERT_EQ(arb_read_bytes(r.get(), silent, nullptr, 1, 1, &back), 1);
    EXPECT_EQ(back.pitch, 0);
    EXPECT_EQ(back.firstValue, 0.25);
    EXPECT_EQ(back.name[0], 0);
}

// Blocks are matched to holders by their order, so a holder without a tree still takes up a whole
// block in the file. Its node count of 0 tells the reader to attach nothing, and writing the
// result again must give the same bytes.
TEST(DocumentFile, HolderWithoutTreeGetsAnEmptyBlockAndStaysEmpty) {
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get(), 2, 1);  // the second holder has no tree
    const Bytes doc = arb_write_bytes(w.get(), nullptr);
    ASSERT_EQ(doc.size(), kDocumentRecordBytes + 2 * kFileSmallTreeBytes);
    // Skips the record and the first holder's block; the node count is the second 16-bit field of
    // a block.
    EXPECT_EQ(get(doc, kDocumentRecordBytes + kFileSmallTreeBytes + 2, 2), 0u);  // 0 nodes
    TestWorld r;
    Cleanup cr{r.get()};
    arb_Init(r.get());
    ASSERT_EQ(arb_read_bytes(r.get(), doc, nullptr, 1, 1, nullptr), 1);
    EXPECT_NE(r->nodes[2].innerTree, nullptr);
    EXPECT_EQ(r->nodes[3].innerTree, nullptr);
    EXPECT_EQ(arb_write_bytes(r.get(), nullptr), doc);
}

// Out-of-range settings do not make a read fail: the reader returns 1 and puts a usable value in
// place. The cases share one world, but each starts again from the unpatched bytes.
TEST(DocumentFile, SettingsEdgeCases) {
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get());
    const Bytes base = arb_write_bytes(w.get(), nullptr);
    // Captures nothing, so it can convert to the plain function pointer that the case table
    // stores.
    auto pair_zero = [](Bytes& b) { put_f64(b, 14264, 0.0); put_f64(b, 14272, 0.0); };
    struct Case {
        const char* what;
        void (*patch)(Bytes&);
        bool (*holds)(const sfuncSystem*);
    };
    // Some values are cut to the nearest limit: 20 keys become 16, and current key 9 of three
    // becomes 2. Others fall back to a fixed value: sound mode 7 becomes 0 and octaves 1 becomes
    // 4. An infinite master value becomes 0 while the mode stored beside it is still taken.
    const Case cases[] = {
        {"view of zeros", +pair_zero,
         [](const sfuncSystem* s) { return s->viewX0 == -std::numbers::pi && s->viewX1 == std::numbers::pi; }},
        {"view not finite", [](Bytes& b) { put_f64(b, 14280, NAN); },
         [](const sfuncSystem* s) { return s->viewY0 == -std::numbers::pi && s->viewY1 == std::numbers::pi; }},
        {"key count 20", [](Bytes& b) { put(b, 14298, 20, 2); }, [](const sfuncSystem* s) { return s->anim.keyCount == 16; }},
        {"current key past count", [](Bytes& b) { put(b, 14296, 9, 2); },
         [](const sfuncSystem* s) { return s->anim.currentKey == 2; }},
        {"frame count 5", [](Bytes& b) { put(b, 18916, 5, 4); }, [](const sfuncSystem* s) { return s->anim.frameCount == 10; }},
        {"frame rate 0", [](Bytes& b) { put(b, 18920, 0, 2); }, [](const sfuncSystem* s) { return s->anim.frameRate == 1.0; }},
        {"29 with flag", [](Bytes& b) { put(b, 18920, 29, 2); put(b, 18922, 1, 2); },
         [](const sfuncSystem* s) { return s->anim.frameRate == 29.97; }},
        {"free time step 0", [](Bytes& b) { put(b, 18960, 0, 2); }, [](const sfuncSystem* s) { return s->timeCyclePeriod == 300; }},
        {"free time start NaN", [](Bytes& b) { put_f64(b, 18964, NAN); }, [](const sfuncSystem* s) { return s->timeOffset == 0.0; }},
        {"palette count 100", [](Bytes& b) { put(b, 18972, 100, 4); }, [](const sfuncSystem* s) { return s->tables.palette.count == 63; }},
        {"key palette count 90", [](Bytes& b) { put(b, 14300 + 28, 90, 4); },
         [](const sfuncSystem* s) { return s->anim.keys[0].palette.count == 63; }},
        {"palette index 500", [](Bytes& b) { put(b, 19232, 500, 2); }, [](const sfuncSystem* s) { return s->paletteIndex == 63; }},
        {"octaves 1", [](Bytes& b) { put(b, 19258, 1, 2); }, [](const sfuncSystem* s) { return s->lanes[0].fractal.octaves == 4; }},
        {"master value infinite", [](Bytes& b) { put_f64(b, 19268, INFINITY); put(b, 19264, 2, 4); },
         [](const sfuncSystem* s) { return s->masterSettings[0] == 0.0 && s->masterInputMode == 2; }},
        {"sound mode 7", [](Bytes& b) { put(b, 19256, 7, 2); }, [](const sfuncSystem* s) { return s->soundMode == 0; }},
    };
    for (const Case& k : cases) {
        Bytes doc = base;
        k.patch(doc);
        ASSERT_EQ(arb_read_bytes(w.get(), doc, nullptr, 1, 1, nullptr), 1) << k.what;
        EXPECT_TRUE(k.holds(w.get())) << k.what;
    }
}

// The file has no fractional frame rate. It holds a whole number and a flag, so 29.97 is stored as
// 29 with flag 1, and 30.0 as 30 with flag 0.
TEST(DocumentFile, FrameRateIsStoredAsWholePartAndNtscFlag) {
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get());
    for (double rate : {29.97, 30.0}) {
        w->anim.frameRate = rate;
        const Bytes doc = arb_write_bytes(w.get(), nullptr);
        EXPECT_EQ(get(doc, 18920, 2), rate == 30.0 ? 30u : 29u);
        EXPECT_EQ(get(doc, 18922, 2), rate == 30.0 ? 0u : 1u);
        // A rate that neither case uses, so the expected value can only come from the document.
        w->anim.frameRate = 5.0;
        ASSERT_EQ(arb_read_bytes(w.get(), doc, nullptr, 1, 0, nullptr), 1);
        EXPECT_EQ(w->anim.frameRate, rate);
    }
}

// The world is given values that differ from the document's, such as 5 keys against 3 and 12
// frames a second against 25, so each check shows which side won. In mode 0 the frame count alone
// of the animation values checked here changes, from 999 to 250, and the input slot stays as it
// was.
TEST(DocumentFile, KeysModeZeroKeepsAnimationButReadsFrameCount) {
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get());
    const Bytes doc = arb_write_bytes(w.get(), nullptr);
    w->anim.keyCount = 5;
    w->anim.frameRate = 12.0;
    w->anim.mode = 2;
    w->anim.frameCount = 999;
    w->inputs[2].kind = kKindBorrowedPicture;
    ASSERT_EQ(arb_read_bytes(w.get(), doc, nullptr, 0, 0, nullptr), 1);
    EXPECT_EQ(w->anim.keyCount, 5);
    EXPECT_EQ(w->anim.frameRate, 12.0);
    EXPECT_EQ(w->anim.mode, 2);
    EXPECT_EQ(w->anim.frameCount, 250);
    EXPECT_EQ(w->inputs[2].kind, kKindBorrowedPicture);
    // keysMode 2: keyframes yes, frame rate and mode no.
    ASSERT_EQ(arb_read_bytes(w.get(), doc, nullptr, 2, 0, nullptr), 1);
    EXPECT_EQ(w->anim.keyCount, 3);
    EXPECT_EQ(w->anim.frameRate, 12.0);
    EXPECT_EQ(w->anim.mode, 2);
}

// A refusal must come before anything in the world is replaced. Each case therefore expects result
// 0, an error text, the old version number and a world that still saves to the original bytes.
TEST(DocumentFile, RefusedDocumentsLeaveTheWorldUnchanged) {
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get(), 1, 1);
    const Bytes doc = arb_write_bytes(w.get(), nullptr);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Versions 14 and 24 lie just outside the range in use: 15 is the oldest one the old layout
    // covers and 23 is the one written here.
    Bytes v14 = doc, v24 = doc, refusedTree = doc;
    const Bytes old = old_layout(doc, 17);
    put(v14, 0, 14, 2);
    put(v24, 0, 24, 2);
    // Node records begin at offset 4, after the version and the node count, and the family is the
    // first field of a record.
    put(refusedTree, 4, 99, 2);  // record 0 of an unknown family
    const Case cases[] = {
        {"version 14", v14},
        {"version 24", v24},
        {"one byte", Bytes(1, 0)},
        {"short record", Bytes(doc.begin(), doc.begin() + kDocumentRecordBytes - 1)},
        {"short old record", Bytes(old.begin(), old.begin() + kOldDocumentRecordBytes - 2)},
        {"refused main tree", refusedTree},
    };
    // No case carries version 11, so finding it after a refused read shows that the reader did not
    // store the document's version.
    w->version = 11;
    for (const Case& k : cases) {
        KV_clear_error();
        EXPECT_EQ(arb_read_bytes(w.get(), k.bytes, nullptr, 1, 1, nullptr), 0) << k.what;
        EXPECT_FALSE(KV_last_error().empty()) << k.what;
        EXPECT_EQ(w->version, 11) << k.what;
        EXPECT_EQ(w->compiledCount, 1) << k.what;
        // The world needs version 23 for its bytes to match doc. It goes back to 11 afterwards so
        // that the next case starts with the marker again.
        w->version = 23;
        EXPECT_EQ(arb_write_bytes(w.get(), nullptr), doc) << k.what;
        w->version = 11;
    }
    TempFolder folder;
    const FSRef missing{folder.file("none.kv")};
    // A file that cannot be opened gives −1, which keeps it apart from the 0 for a document whose
    // contents are refused.
    EXPECT_EQ(arb_READ(w.get(), &missing, 1, 1, nullptr), -1);
}

TEST(DocumentFile, PermutationTakenOnlyWhenItIsOne) {
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get());
    Bytes doc = arb_write_bytes(w.get(), nullptr);
    // The numbers 0 to 1023 in reverse order are a valid permutation, so the reader takes them.
    // Entry 1024 of the table in memory repeats entry 0, which is why both are expected to be
    // 1023.
    for (int k = 0; k < 1024; ++k) put(doc, docoff::kPermutation + 4 * size_t(k), uint32_t(1023 - k), 4);
    ASSERT_EQ(arb_read_bytes(w.get(), doc, nullptr, 1, 1, nullptr), 1);
    EXPECT_EQ(w->tables.perm[0], 1023u);
    EXPECT_EQ(w->tables.perm[1024], 1023u);
    const KVtables before = w->tables;
    // Entry 1 was 1022. Now 1023 occurs twice and 1022 is missing, so the table is no permutation.
    // The read still succeeds and reports an error, and the world keeps the tables it had.
    put(doc, docoff::kPermutation + 4, 1023, 4);  // 1023 twice
    KV_clear_error();
    ASSERT_EQ(arb_read_bytes(w.get(), doc, nullptr, 1, 1, nullptr), 1);
    EXPECT_EQ(std::memcmp(&before, &w->tables, sizeof before), 0);
    EXPECT_FALSE(KV_last_error().empty());
}

// Checks both ends of the pitch range: −100 becomes −48 and 100 becomes 48. A stored name length
// of 200 is cut to 63, and a play flag of 9 becomes plain 1.
TEST(DocumentFile, SoundSettingsAreClampedOnReading) {
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get());
    soundsettings sound = some_sound();
    Bytes doc = arb_write_bytes(w.get(), &sound);
    put(doc, docoff::kPitch, uint32_t(-100), 4);
    doc[docoff::kSoundName] = 200;
    put(doc, docoff::kPlaySound, 9, 2);
    soundsettings back{};
    ASSERT_EQ(arb_read_bytes(w.get(), doc, nullptr, 1, 1, &back), 1);
    EXPECT_EQ(back.pitch, -48);
    EXPECT_EQ(back.name[0], 63);
    EXPECT_EQ(back.playWithDocument, 1);
    put(doc, docoff::kPitch, 100, 4);
    ASSERT_EQ(arb_read_bytes(w.get(), doc, nullptr, 1, 1, &back), 1);
    EXPECT_EQ(back.pitch, 48);

    // The 92-byte record's codec.
    const Bytes image = soundsettings_encode(sound);
    ASSERT_EQ(image.size(), kSoundSettingsBytes);
    // This record keeps the pitch in two bytes, while the document has it in four, so −12 is
    // expected here as 65524.
    EXPECT_EQ(get(image, 88, 2), uint16_t(-12));
    soundsettings decoded{};
    ASSERT_TRUE(soundsettings_decode(image, &decoded));
    EXPECT_EQ(soundsettings_encode(decoded), image);
    // One byte short of the 92 is enough for the decoder to refuse the image.
    EXPECT_FALSE(soundsettings_decode(Bytes(91, 0), &decoded));
}

TEST(DocumentFile, OldLayoutIsMovedWholeAndKeepsFourSlots) {
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get(), 1, 1);
    for (int k = 0; k < kPMInputs; ++k) w->inputs[k].startFrame = 10 + k;
    // Multiplying by the odd number 7 modulo 1024 gives each value exactly once, so the reader
    // accepts the table as a permutation. Its last entry is 1020 (7 · 1023 + 3 = 7164, modulo
    // 1024) and not zero, so a record whose end was lost would fail the comparison.
    for (int k = 0; k < 1024; ++k) w->tables.perm[k] = uint32_t((k * 7 + 3) & 1023);  // its last entry ends the old record
    soundsettings sound = some_sound();
    const Bytes doc = arb_write_bytes(w.get(), &sound);
    const Bytes old = old_layout(doc, 17);
    ASSERT_EQ(old.size(), kOldDocumentRecordBytes + kFileSmallTreeBytes);

    TestWorld r;
    Cleanup cr{r.get()};
    arb_Init(r.get());
    soundsettings back{};
    ASSERT_EQ(arb_read_bytes(r.get(), old, nullptr, 1, 1, &back), 1);
    EXPECT_EQ(back.pitch, -12);  // the settings that lay 300 bytes earlier
    EXPECT_EQ(back.secondValue, 0.75);
    // Only the first 1024 entries are compared because only those were changed in w; the reader
    // derives the repeated part from what it read.
    EXPECT_EQ(std::memcmp(r->tables.perm, w->tables.perm, 1024 * sizeof(uint32_t)), 0);
    EXPECT_NE(r->nodes[2].innerTree, nullptr);  // the block after the shorter record
}

TEST(DocumentFile, TooManyAndCutOffCompiledTrees) {
    TestWorld w;
    Cleanup c{w.get()};
    // A world takes no more than 16 compiled trees, so the 17th holder is built without one and
    // its tree is added to the bytes instead.
    build(w.get(), 17, 16);
    Bytes doc = arb_write_bytes(w.get(), nullptr);
    ASSERT_EQ(doc.size(), kDocumentRecordBytes + 17 * kFileSmallTreeBytes);
    // Give the 17th holder a tree in the file as well.
    std::memcpy(&doc[kDocumentRecordBytes + 16 * kFileSmallTreeBytes], &doc[kDocumentRecordBytes], kFileSmallTreeBytes);
    TestWorld r;
    Cleanup cr{r.get()};
    arb_Init(r.get());
    KV_clear_error();
    ASSERT_EQ(arb_read_bytes(r.get(), doc, nullptr, 1, 1, nullptr), 1);
    EXPECT_EQ(r->compiledCount, 16);
    // Node 18 is the 17th holder (2 + 16). It stays empty because the 16 places are taken, yet the
    // document as a whole is still read.
    EXPECT_EQ(r->nodes[18].innerTree, nullptr);
    EXPECT_NE(KV_last_error().find("16"), std::string::npos);

    // Only the last block loses bytes. The 16th holder's block before it is complete, so node 17
    // must still receive its tree while node 18 gets none.
    doc.resize(doc.size() - 100);  // the last block is cut off
    KV_clear_error();
    ASSERT_EQ(arb_read_bytes(r.get(), doc, nullptr, 1, 1, nullptr), 1);
    EXPECT_EQ(r->nodes[18].innerTree, nullptr);
    EXPECT_NE(r->nodes[17].innerTree, nullptr);
    EXPECT_NE(KV_last_error().find("cut short"), std::string::npos);
}

// A stored name stands for one file directly in the folder and is never followed as a path. A
// slash in it matches a colon on disk, which is how "a/b.png" finds "a:b.png", while "../pic.png"
// does not reach pic.png. A directory with a picture's name does not count either.
TEST(DocumentFile, InputNamesAreOneRegularFileInTheFolder) {
    TempFolder folder;
    folder.write("pic.png", Bytes{1, 2, 3});
    folder.write("a:b.png", Bytes{1});
    std::filesystem::create_directory(folder.path() / "dir.png");
    const FSRef where{folder.path().string()};
    struct Case {
        const char* name;
        int found;
    };
    const Case cases[] = {{"pic.png", 1}, {"a/b.png", 1}, {"../pic.png", 0}, {"..", 0},
                          {".", 0},       {"dir.png", 0}, {"gone.png", 0},   {"", 0}};
    for (const Case& k : cases) {
        // Room for the length byte and up to 63 characters.
        unsigned char name[64] = {};
        set(name, k.name);
        frefinfos out{};
        EXPECT_EQ(App_resolveSFile(&where, name, InputFileKind{graphic_input_types(), ""}, &out), k.found) << k.name;
    }
}

namespace {
int gFakeInstalls = 0;
// Looks at the last character through the length byte: "clip.mov" has length 8, and name[8] is
// 'v'. An empty name reads its own length byte, 0, and is no movie.
int fake_kind(const frefinfos* f) { return f->name[f->name[0]] == 'v' ? 1 : 0; }  // "*.mov"
// Stands in for opening a movie. It counts the call and fills in the kind and frame count without
// opening anything, and 0 reports success. The counter is global, so each case resets it before
// reading.
int fake_install(sfuncSystem*, PMinput* slot, const frefinfos*) {
    ++gFakeInstalls;
    slot->kind = fourcc("MooV");
    slot->frameCount = 10;
    return 0;
}
void no_beep(short) {}
}  // namespace

TEST(DocumentFile, InputsReopenByNameWithTheFilesPlayMode) {
    TempFolder folder;
    folder.write("clip.mov", Bytes{0});
    // The hooks are global, so the previous ones are kept here and put back at the end of the
    // test.
    MovieInputHooks saved = gMovieInputHooks;
    gMovieInputHooks = {fake_kind, fake_install};
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get());
    gfunc* pic = bind(w.get(), kF21, 30, 0);
    pic->slot = 0;
    w->inputs[0].kind = fourcc("MooV");
    w->inputs[0].frameCount = 0;  // nothing open to release
    set(w->inputs[0].name, "clip.mov");
    w->inputs[0].playMode = 1;
    w->inputs[0].deinterlace = 2;
    w->inputs[0].startFrame = 42;
    w->inputs[1].kind = kKindBorrowedPicture;
    w->inputs[2].kind = kKindOwnedPicture;
    set(w->inputs[2].name, "missing.png");
    const Bytes doc = arb_write_bytes(w.get(), nullptr);
    EXPECT_EQ(doc[docoff::kSlotOptions], 1 + 2 * 2 + 16 * 1);
    EXPECT_EQ(get(doc, docoff::kFileSpecs, 2), 0u);  // volume and folder are not stored
    // File specifications are 70 bytes each with the name's length byte at offset 6, so this is
    // the length of slot 1's name.
    EXPECT_EQ(doc[docoff::kFileSpecs + 70 + 6], 0);  // a borrowed picture has no file
    w->inputs[2].kind = 0;

    struct Case {
        const char* what;
        short version;
        uint8_t editor;
        uint8_t playMode;
        OSType missingKind;
    };
    const Case cases[] = {
        {"editor", 23, 1, 1, kKindBorrowedPicture},
        {"browser", 23, 0, 1, 0},
        {"version 16: one play mode", 16, 1, 3, kKindBorrowedPicture},
    };
    for (const Case& k : cases) {
        Bytes file = doc;
        if (k.version <= 17) {
            // The old play mode lies in the part that both layouts share, so it has to be patched
            // before the conversion copies it. Version 16 has one mode for all slots, which is why
            // slot 0 is expected to show 3 instead of its own 1.
            put(file, docoff::kOldPlayMode, 3, 2);
            file = old_layout(file, k.version);
        }
        folder.write("doc.kv", file);
        TestWorld r;
        Cleanup cr{r.get()};
        arb_Init(r.get());
        r->askMissingInputs = k.editor;
        gFakeInstalls = 0;
        const FSRef path{folder.file("doc.kv")};
        ASSERT_EQ(arb_READ(r.get(), &path, 1, 1, nullptr), 1) << k.what;
        EXPECT_EQ(gFakeInstalls, 1) << k.what;
        EXPECT_EQ(r->inputs[0].playMode, k.playMode) << k.what;
        EXPECT_EQ(r->inputs[0].deinterlace, k.version <= 16 ? 0 : 2) << k.what;
        EXPECT_EQ(r->inputs[0].startFrame, 42) << k.what;
        EXPECT_EQ(r->inputs[1].kind, kKindBorrowedPicture) << k.what;  // empty name: the default picture
        // For a file that is not found the editor puts in the default picture, while the browser
        // leaves the slot empty.
        EXPECT_EQ(r->inputs[2].kind, k.missingKind) << k.what;
        // The fake hook opened no movie, so the slot is emptied before Cleanup clears the world.
        r->inputs[0].kind = 0;
    }
    gMovieInputHooks = saved;
}

TEST(DocumentFile, FailedSaveLeavesTheOldFileWhole) {
    TempFolder folder;
    SmallDocument doc(folder.path());
    ASSERT_EQ(doc.save(), 1);
    EXPECT_EQ(doc.file.type, kDocumentType);
    const Bytes old = folder.read("doc.kv");
    EXPECT_EQ(old.size(), kDocumentRecordBytes + kFileSmallTreeBytes);
    // Makes the second save differ from the first, so an old file that was overwritten, even in
    // part, would be noticed.
    doc.w->viewX0 = -7.0;
    // The file size limit and the ignored signal apply to a whole process. Setting them in a child
    // keeps them away from the remaining tests.
    const pid_t child = fork();
    if (child == 0) {
        int beeps = 0;
        // The hook has to be a plain function, so its lambda cannot capture the local counter. A
        // static pointer gives it access.
        static int* counter = &beeps;
        SetBeepHook([](short) { ++*counter; });
        // By default this signal ends the process at the size limit. When it is ignored the write
        // fails with an error instead, and the save gets to handle it.
        signal(SIGXFSZ, SIG_IGN);
        // 10000 bytes is less than the fixed record, so the write starts and then fails part of
        // the way through.
        rlimit limit{10000, 10000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int result = doc.save();
        // Leaves without running destructors or exit handlers, so the child does not delete the
        // temporary folder that the parent still needs. Code 0 means that the save reported
        // failure and beeped exactly once.
        _exit(result == 0 && beeps == 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(folder.read("doc.kv"), old);
    (void)no_beep;
}

// Saving a document removes what a killed save left beside it and nothing
// else: files named like temporary files stay as they were.
TEST(DocumentFile, SavingRemovesOnlyWhatAKilledSaveLeft) {
    KilledSaveAmongLookAlikes killed("doc.kv");
    ASSERT_TRUE(killed.began());
    SmallDocument doc(killed.folder.path());
    ASSERT_EQ(doc.save(), 1);
    killed.expect_only_the_leftover_cleared("doc.kv");
    EXPECT_EQ(killed.folder.read("doc.kv").size(), kDocumentRecordBytes + kFileSmallTreeBytes);
}

namespace {

// True when any message contains the given part. Other warnings may be present as well, so a
// caller that wants none has to check for an empty list.
bool warned(const std::vector<KVWarning>& warnings, const std::string& part) {
    for (const KVWarning& w : warnings)
        if (w.message.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// Documents the reader accepts only after a repair say so; what it cannot
// repair it refuses with the reason.
TEST(DocumentFile, RepairsAreWarnedAndWhatCannotBeRepairedIsRefused) {
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get());
    const Bytes base = arb_write_bytes(w.get(), nullptr);
    struct Case {
        const char* what;
        void (*patch)(Bytes&);
        const char* warning;  // null: read without a warning
        bool (*holds)(const sfuncSystem*);
    };
    // The view cases cover bounds that are finite and still unusable: two equal ones give no
    // width, and −1e308 to 1e308 gives 2e308, more than a double can hold. Zero is treated apart,
    // as "not set", and brings no warning. Keys start at 14300, are 288 bytes long and hold the
    // half width at offset 20; node records are 444 bytes long, so 4 + 444 · 2 lies at the third
    // node.
    const Case cases[] = {
        {"untouched", [](Bytes&) {}, nullptr, [](const sfuncSystem* s) { return s->viewX0 == -1.5; }},
        {"x bounds both 1e308", [](Bytes& b) { put_f64(b, 14264, 1e308); put_f64(b, 14272, 1e308); }, "view",
         [](const sfuncSystem* s) { return s->viewX0 == -std::numbers::pi && s->viewX1 == std::numbers::pi; }},
        {"y bounds both 1", [](Bytes& b) { put_f64(b, 14280, 1.0); put_f64(b, 14288, 1.0); }, "view",
         [](const sfuncSystem* s) { return s->viewY0 == -std::numbers::pi && s->viewX0 == -1.5; }},
        {"x width overflows", [](Bytes& b) { put_f64(b, 14264, -1e308); put_f64(b, 14272, 1e308); }, "view",
         [](const sfuncSystem* s) { return s->viewX1 == std::numbers::pi; }},
        {"view of zeros is the unset view", [](Bytes& b) { put_f64(b, 14264, 0.0); put_f64(b, 14272, 0.0); }, nullptr,
         [](const sfuncSystem* s) { return s->viewX1 == std::numbers::pi; }},
        {"half width 5e-324", [](Bytes& b) { put_f64(b, 14300 + 20, 5e-324); }, "keyframe",
         [](const sfuncSystem* s) { return s->anim.keys[0].halfWidth == kMinHalfWidth; }},
        {"half width -2", [](Bytes& b) { put_f64(b, 14300 + 288 + 20, -2.0); }, "keyframe",
         [](const sfuncSystem* s) { return s->anim.keys[1].halfWidth == kMinHalfWidth; }},
        {"half width 0 is an unset camera", [](Bytes& b) { put_f64(b, 14300 + 20, 0.0); }, nullptr,
         [](const sfuncSystem* s) { return s->anim.keys[0].halfWidth == 0.0; }},
        {"noise table damaged", [](Bytes& b) { put(b, docoff::kPermutation, 5000, 4); }, "noise table",
         [](const sfuncSystem*) { return true; }},
        {"selector out of range", [](Bytes& b) { put(b, 4 + 444 * 2 + 20, 99, 2); }, "repaired",
         [](const sfuncSystem* s) { return s->count == 3; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Bytes doc = base;
        k.patch(doc);
        // Taking the warnings also empties the list, so the second call below returns only what
        // this read added.
        KV_take_warnings();
        ASSERT_EQ(arb_read_bytes(w.get(), doc, nullptr, 1, 1, nullptr), 1);
        const std::vector<KVWarning> warnings = KV_take_warnings();
        // The streamed text is evaluated only when the expectation fails, so warnings[0] is not
        // touched on an empty list.
        if (k.warning) EXPECT_TRUE(warned(warnings, k.warning)) << (warnings.empty() ? "" : warnings[0].message);
        else EXPECT_TRUE(warnings.empty()) << warnings[0].message;
        EXPECT_TRUE(k.holds(w.get()));
    }
    // A main tree of no nodes has nothing to stand in for it.
    for (int count : {0, -3}) {
        Bytes doc = base;
        // The node count follows the version at offset 2. −3 is stored as 65533, and the reader
        // has to see it as negative instead of as a large count.
        put(doc, 2, uint16_t(count), 2);
        KV_clear_error();
        EXPECT_EQ(arb_read_bytes(w.get(), doc, nullptr, 1, 1, nullptr), 0) << count;
        EXPECT_NE(KV_last_error().find("no nodes"), std::string::npos) << count;
        EXPECT_EQ(w->count, 3) << count;
    }
}

TEST(DocumentFile, HolderFaultsAreWarnedEachOnItsOwnLine) {
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get(), 18, 16);
    Bytes doc = arb_write_bytes(w.get(), nullptr);
    // With two copies of the first block the file holds 18 trees. One is damaged next, which
    // leaves 17, still one over the limit, so a single read has to give both warnings.
    for (int k : {16, 17})
        std::memcpy(&doc[kDocumentRecordBytes + k * kFileSmallTreeBytes], &doc[kDocumentRecordBytes], kFileSmallTreeBytes);
    put(doc, kDocumentRecordBytes + kFileSmallTreeBytes + 4, 99, 2);  // the second block's node 0 names no family
    TestWorld r;
    Cleanup cr{r.get()};
    arb_Init(r.get());
    KV_take_warnings();
    ASSERT_EQ(arb_read_bytes(r.get(), doc, nullptr, 1, 1, nullptr), 1);
    const std::vector<KVWarning> warnings = KV_take_warnings();
    EXPECT_TRUE(warned(warnings, "damaged and was left out"));
    EXPECT_TRUE(warned(warnings, "more than 16"));
}

// Inputs are opened only as regular files whose real place is inside the
// document's folder; anything else is refused with a warning naming it.
TEST(DocumentFile, InputsThatArePipesOrLinkOutOfTheFolderAreRefused) {
    TempFolder folder, elsewhere;
    folder.write("pic.png", Bytes{1, 2, 3});
    elsewhere.write("secret.png", Bytes{1, 2, 3});
    // Opening a pipe for reading waits until someone writes to it, so the resolver has to refuse
    // it by its type without opening it first.
    ASSERT_EQ(mkfifo(folder.file("pipe.png").c_str(), 0600), 0);
    // A relative link whose target lies in the same folder. It is accepted, which shows that the
    // target's place decides and not the fact of being a link.
    std::filesystem::create_symlink("pic.png", folder.file("near.png"));
    std::filesystem::create_symlink(elsewhere.file("secret.png"), folder.file("link.png"));
    const FSRef where{folder.path().string()};
    const struct {
        const char* name;
        int found;
        const char* warning;
    } cases[] = {{"pic.png", 1, nullptr}, {"near.png", 1, nullptr}, {"gone.png", 0, nullptr},
                 {"pipe.png", 0, "\"pipe.png\" is not an ordinary file"},
                 {"link.png", 0, "\"link.png\" links to a file outside the document's folder"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        unsigned char name[64] = {};
        set(name, k.name);
        frefinfos out{};
        KV_take_warnings();
        EXPECT_EQ(App_resolveSFile(&where, name, InputFileKind{graphic_input_types(), ""}, &out), k.found);
        const std::vector<KVWarning> warnings = KV_take_warnings();
        if (k.warning) EXPECT_TRUE(warned(warnings, k.warning));
        else EXPECT_TRUE(warnings.empty());
    }
}

namespace {
// The editor's question "Where is …?", answered from the script.
struct AnsweringDialogs : FileDialogs {
    // Given for every open question in a case; no value means that the user cancelled.
    std::optional<std::string> answer;
    std::vector<std::string> prompts;
    std::optional<std::string> askOpen(const std::string& prompt, const std::vector<std::string>&) override {
        prompts.push_back(prompt);
        return answer;
    }
    std::optional<std::string> askSave(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
};
}  // namespace

// An input whose file moved: looked for by name under the document's
// folder, then asked for once per file however many slots name it (only in
// the editor); a cancelled question leaves the default picture and one
// warning naming the input; what is found or chosen must be a regular file,
// and a link found by the search must not lead out of the folder.
TEST(DocumentFile, AMovedInputIsLookedForThenAskedForOnce) {
    TempFolder folder, elsewhere;
    MovieInputHooks saved = gMovieInputHooks;
    gMovieInputHooks = {fake_kind, fake_install};
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get());
    gfunc* pic = bind(w.get(), kF21, 30, 0);
    pic->slot = 0;
    // Two slots name the same file. One answer must serve both, which is why the cases expect one
    // question but two installs.
    for (int slot : {0, 2}) {
        w->inputs[slot].kind = fourcc("MooV");
        w->inputs[slot].frameCount = 0;
        set(w->inputs[slot].name, "clip.mov");
    }
    const Bytes doc = arb_write_bytes(w.get(), nullptr);
    for (int slot : {0, 2}) w->inputs[slot].kind = 0;
    folder.write("doc.kv", doc);
    std::filesystem::create_directory(folder.path() / "sub");
    elsewhere.write("clip.mov", Bytes{0});
    ASSERT_EQ(mkfifo(elsewhere.file("pipe.mov").c_str(), 0600), 0);

    enum Place { kNowhere, kInSub, kLinkOutInSub };
    struct Case {
        const char* what;
        Place place;
        uint8_t editor;
        std::optional<std::string> answer;
        size_t questions;
        int installs;
        const char* warning;
    };
    // A file found by the search is used without a question. A link found there that leads outside
    // is refused, also without a question, and only a clip found nowhere is asked for. The last
    // case has both a findable clip and a ready answer, and still nothing may be installed outside
    // the editor.
    const Case cases[] = {
        {"found one folder down", kInSub, 1, std::nullopt, 0, 2, nullptr},
        {"asked once, answered", kNowhere, 1, elsewhere.file("clip.mov"), 1, 2, nullptr},
        {"asked once, cancelled", kNowhere, 1, std::nullopt, 1, 0, "The input \"clip.mov\" is missing"},
        {"a pipe chosen is refused", kNowhere, 1, elsewhere.file("pipe.mov"), 1, 0, "is not an ordinary file"},
        {"a link out of the folder", kLinkOutInSub, 1, std::nullopt, 0, 0, "links to a file outside"},
        {"the browser neither searches nor asks", kInSub, 0, elsewhere.file("clip.mov"), 0, 0, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Clears what the previous case put there. A link is removed itself and not the file it
        // points to, and a missing entry is no error.
        std::filesystem::remove(folder.path() / "sub" / "clip.mov");
        if (k.place == kInSub) folder.write("sub/clip.mov", Bytes{0});
        if (k.place == kLinkOutInSub)
            std::filesystem::create_symlink(elsewhere.file("clip.mov"), folder.path() / "sub" / "clip.mov");
        AnsweringDialogs dialogs;
        dialogs.answer = k.answer;
        FileDialogs* before = SetFileDialogs(&dialogs);
        TestWorld r;
        Cleanup cr{r.get()};
        arb_Init(r.get());
        r->askMissingInputs = k.editor;
        gFakeInstalls = 0;
        KV_take_warnings();
        const FSRef path{folder.file("doc.kv")};
        ASSERT_EQ(arb_READ(r.get(), &path, 1, 1, nullptr), 1);
        // The previous dialogs return right after the read, before the local object goes out of
        // scope and the global pointer would be left dangling.
        SetFileDialogs(before);
        const std::vector<KVWarning> warnings = KV_take_warnings();
        EXPECT_EQ(dialogs.prompts.size(), k.questions);
        if (!dialogs.prompts.empty()) {
            EXPECT_EQ(dialogs.prompts[0], "Where is clip.mov?");
        }
        EXPECT_EQ(gFakeInstalls, k.installs);
        if (k.warning) {
            std::string all;
            for (const KVWarning& one : warnings) all += one.message + "\n";
            EXPECT_TRUE(warned(warnings, k.warning)) << all;
            // Although two slots miss the same file, the warning must not be repeated for the
            // second one.
            for (const KVWarning& one : warnings) EXPECT_EQ(one.count, 1) << one.message;
        }
        if (k.editor && k.installs == 0) {
            for (int slot : {0, 2}) EXPECT_EQ(r->inputs[slot].kind, kKindBorrowedPicture) << slot;
        }
        for (int slot : {0, 2}) r->inputs[slot].kind = 0;
    }
    gMovieInputHooks = saved;
}

// A stored input name is shown whole, whatever its bytes: in the question,
// the warning and the message line, a byte that is no letter is escaped
// (never cutting the sentence at a NUL, never broken UTF-8).
TEST(DocumentFile, AnInputNameWithUnusualBytesIsShownWholeAndEscaped) {
    TempFolder folder;
    MovieInputHooks saved = gMovieInputHooks;
    gMovieInputHooks = {fake_kind, fake_install};
    struct Case {
        const char* what;
        std::string stored;    // the name's bytes in the document
        std::string prompt;    // "" when the name is refused without a question
        std::string shown;     // in the warning, UTF-8
        std::string line;      // in the message line, Mac Roman
    };
    // The byte 8E is é in Mac Roman, so the question and the warning show it as UTF-8 while the
    // message line keeps the byte. Bytes that are no letters appear as text such as \xFF, and the
    // leading colon is not shown. The name with a NUL is built with an explicit length of 8, since
    // a plain literal would end at the NUL.
    const Case cases[] = {
        {"Mac Roman", "Caf\x8E.png", "Where is Caf\u00e9.png?", "Caf\u00e9.png", "Caf\x8E.png"},
        {"a NUL", std::string(":a\0b.png", 8), "", "a\\x00b.png", "a\\x00b.png"},
        {"no UTF-8", ":raw\xFF\xFE.png", "Where is raw\\xFF\\xFE.png?", "raw\\xFF\\xFE.png", "raw\\xFF\\xFE.png"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestWorld w;
        Cleanup c{w.get()};
        build(w.get());
        gfunc* pic = bind(w.get(), kF21, 30, 0);
        pic->slot = 0;
        w->inputs[0].kind = kKindOwnedPicture;
        w->inputs[0].name[0] = uint8_t(k.stored.size());
        std::memcpy(w->inputs[0].name + 1, k.stored.data(), k.stored.size());
        const Bytes doc = arb_write_bytes(w.get(), nullptr);
        w->inputs[0].kind = 0;
        folder.write("doc.kv", doc);

        AnsweringDialogs dialogs;  // every question cancelled
        FileDialogs* before = SetFileDialogs(&dialogs);
        TestWorld r;
        Cleanup cr{r.get()};
        arb_Init(r.get());
        r->askMissingInputs = 1;
        KV_take_warnings();
        const FSRef path{folder.file("doc.kv")};
        ASSERT_EQ(arb_READ(r.get(), &path, 1, 1, nullptr), 1);
        SetFileDialogs(before);
        EXPECT_EQ(dialogs.prompts, k.prompt.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.prompt});
        const std::vector<KVWarning> warnings = KV_take_warnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].message,
                  "The input \"" + k.shown + "\" is missing: the default picture is used in its place.");
        // The message line is kept with a length byte in front, so it is copied by length; a NUL
        // inside it would not cut the comparison short.
        const std::string line(reinterpret_cast<const char*>(gAppInfos.textBuffer + 1), gAppInfos.textBuffer[0]);
        EXPECT_EQ(line, "The input \"" + k.line + "\" is missing: the default picture is used in its place.");
        EXPECT_EQ(r->inputs[0].kind, kKindBorrowedPicture);
    }
    gMovieInputHooks = saved;
}

TEST(DocumentFile, ADocumentThatIsAPipeIsRefusedAtOnce) {
    TempFolder folder;
    // Nothing ever opens the pipe for writing, so an ordinary blocking open for reading would
    // never return. The expected result is −1, the same as for a file that is missing.
    ASSERT_EQ(mkfifo(folder.file("doc.korv").c_str(), 0600), 0);
    TestWorld w;
    Cleanup c{w.get()};
    build(w.get());
    HangAlarm guard("reading a document from a pipe");  // a reader that blocks fails instead of hanging the suite
    const FSRef doc{folder.file("doc.korv")};
    EXPECT_EQ(arb_READ(w.get(), &doc, 1, 1, nullptr), -1);
}
