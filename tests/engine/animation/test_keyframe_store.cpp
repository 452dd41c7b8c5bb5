/*
 * Exercises the keyframe functions on two stores that must stay in step: the keyframes in the
 * world's animation record and the parameter triples that each node of a tree holds per key. The
 * store tests build a world, fill it with keys through the fixture, call one operation and then
 * read both stores at the same key index, often with a Holder whose inner tree must follow as
 * well. The key count is kept in the record and in the world, so tests that change it successfully
 * look at both. The image tests take a single keyframe through its byte form and back. Bad indices
 * and counts are covered by comparing the world's bytes before and after a call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/animation_fixture.h"
#include "engine/animation/keyframe_image.h"

using namespace animfix;

namespace {

// Snapshot of a world's bytes, to show that a refused call changed nothing.
std::vector<uint8_t> bytes_of(const sfuncSystem* w) {
    // The copy covers the record itself, padding included. Memory it merely points to is
    // represented by the addresses alone, so a change made behind a pointer would not show in a
    // comparison.
    const auto* p = reinterpret_cast<const uint8_t*>(w);
    return {p, p + sizeof *w};
}

}  // namespace

// The record is first filled with 0x5A bytes, so a field that Anim_Init skips keeps a value that
// fails its check. currentKey is set after the fill because it is the one field here that must
// survive.
TEST(KeyframeStore, InitGivesTheDefaultsAndKeepsTheCurrentKey) {
    AnimationRecord anim;
    std::memset(&anim, 0x5A, sizeof anim);
    anim.currentKey = 7;
    Anim_Init(&anim);
    EXPECT_EQ(anim.currentKey, 7);
    EXPECT_EQ(anim.keyCount, 0);
    EXPECT_EQ(anim.mode, 1);
    EXPECT_EQ(anim.frameCount, 600);
    EXPECT_EQ(anim.frameRate, 25.0);
    EXPECT_EQ(anim.firstVisibleKey, 0);
    // The OR is 0 only when all four settings are 0.
    EXPECT_EQ(anim.straightPath | anim.constantSpeed | anim.easing | anim.follow, 0);
    // The key count is already 0, yet the slots are checked up to kMaxKeys: unused slots must be
    // cleared too, not just left outside the count.
    for (int k = 0; k < kMaxKeys; ++k) {
        EXPECT_EQ(anim.keys[k].used, 0);
        EXPECT_EQ(anim.icons[k].base, nullptr);
    }
}

// The image is big-endian and has no padding between these fields: used and nodeCount take 2 bytes
// each, the three camera doubles start at offsets 4, 12 and 20, the palette count takes 4 bytes at
// 28, and the colours follow from 32 at 4 bytes each. So 1.5 appears as 3F F8 and six zeros, and
// the expected head is 40 bytes long.
TEST(KeyframeImage, RoundTripsByteForByteAtItsOffsets) {
    Keyframe key{};
    key.used = 1;
    key.nodeCount = 3;
    key.centreX = 1.5;
    key.centreY = -2.25;
    key.halfWidth = 0.125;
    key.palette.count = 2;
    key.palette.colours[0] = {255, 1, 2, 3};
    key.palette.colours[1] = {128, 4, 5, 6};
    ByteWriter w;
    write_keyframe(w, key);
    const std::vector<uint8_t> image = w.data();
    ASSERT_EQ(image.size(), kKeyframeImageBytes);
    const uint8_t head[] = {0, 1, 0, 3, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 0xC0, 0x02, 0, 0, 0, 0, 0, 0,
                            0x3F, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 255, 1, 2, 3, 128, 4, 5, 6};
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + sizeof head),
              std::vector<uint8_t>(head, head + sizeof head));

    // The second image is compared with the first, which covers all the stored bytes, including
    // the part after the 40 that are spelled out above.
    ByteReader r(image.data(), image.size());
    Keyframe back{};
    ASSERT_TRUE(read_keyframe(r, &back));
    ByteWriter again;
    write_keyframe(again, back);
    EXPECT_EQ(again.data(), image);

    // Short data: refused, key untouched.
    ByteReader shortReader(image.data(), image.size() - 1);
    Keyframe untouched = back;
    EXPECT_FALSE(read_keyframe(shortReader, &untouched));
    EXPECT_EQ(std::memcmp(&untouched, &back, sizeof back), 0);
}

// Each field has its own default: 0 for the centre, but pi for the half width, where 0 would leave
// a view without extent. The check is on the write and read together, so it does not say which of
// them replaces the value.
TEST(KeyframeImage, CameraThatIsNotFiniteTakesTheDefault) {
    Keyframe key{};
    key.centreX = NAN;
    key.centreY = INFINITY;
    key.halfWidth = -INFINITY;
    ByteWriter w;
    write_keyframe(w, key);
    ByteReader r(w.data().data(), w.data().size());
    Keyframe back{};
    ASSERT_TRUE(read_keyframe(r, &back));
    EXPECT_EQ(back.centreX, 0.0);
    EXPECT_EQ(back.centreY, 0.0);
    EXPECT_EQ(back.halfWidth, M_PI);
}

TEST(KeyframeStore, AddAndWriteReachInnerTrees) {
    AnimWorld w;
    Holder h(w.get(), w.get());
    w.add_key(1, 2, 3, 6, 8);
    EXPECT_EQ(w->anim.keyCount, 1);
    EXPECT_EQ(w->keyCount, 1);
    const Keyframe& key = w->anim.keys[0];
    EXPECT_EQ(key.used, 1);
    EXPECT_EQ(key.nodeCount, 3);  // a, b and the inner node; the bare node and the holder have no parameters
    EXPECT_EQ(key.centreX, 1);
    EXPECT_EQ(key.centreY, 2);
    EXPECT_EQ(key.halfWidth, 3);
    EXPECT_EQ(w.a->keyParams[0][0], 6);
    EXPECT_EQ(w.b->keyParams[0][0], 8);
    // add_key is given amounts for a and b only; the 7 is what the inner node already held. It
    // arrives in slot 0 only if the visit goes through the holder into its tree.
    EXPECT_EQ(h.innerNode->keyParams[0][0], 7);

    // Writing the view only leaves the triples.
    w.a->params[0] = 9;
    // Both the view and a's parameter now differ from key 0. The view write must take the centre 5
    // and leave the triple at 6; the full write afterwards picks up the 9.
    set_view_from_camera(w.get(), {5, 5, 1});
    ASSERT_EQ(Anim_Write_KeyFrameView(w.get(), 0), 1);
    EXPECT_EQ(w->anim.keys[0].centreX, 5);
    EXPECT_EQ(w.a->keyParams[0][0], 6);
    ASSERT_EQ(Anim_Write_KeyFrame(w.get(), 0), 1);
    EXPECT_EQ(w.a->keyParams[0][0], 9);
}

TEST(KeyframeStore, InsertShiftsKeysAndTriplesDescendingOnlyWhenAsked) {
    for (short descend : {0, 1}) {
        AnimWorld w;
        Holder h(w.get(), w.get());
        for (int i = 0; i < 3; ++i) {
            h.innerNode->params[0] = 10 + i;
            w.add_key(i, 0, 1, i, 0);
        }
        // Keys 1 and 2 move to 2 and 3, and slot 1 keeps its old content, so the centres 0, 1, 2
        // become 0, 1, 1, 2. The inner triples start as 10, 11, 12: with descend set, slot 2
        // receives 11, otherwise it still holds 12.
        ASSERT_EQ(Anim_insert_KeyFrame(w.get(), 1, descend), 1);
        EXPECT_EQ(w->anim.keyCount, 4);
        EXPECT_EQ(w->keyCount, 4);
        const double cx[] = {0, 1, 1, 2};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(w->anim.keys[k].centreX, cx[k]);
            EXPECT_EQ(w.a->keyParams[k][0], cx[k]);
        }
        EXPECT_EQ(h.innerNode->keyParams[2][0], descend ? 11 : 12);
    }
    // At k = count nothing shifts: the new key is what was stored there.
    AnimWorld w;
    // Slot 1 lies just past the single key and is filled by hand with 42 and 43. The insertion
    // only raises the count, so these values become key 1.
    w.add_key(0, 0, 1, 1, 0);
    w->anim.keys[1].centreX = 42;
    w.a->keyParams[1][0] = 43;
    ASSERT_EQ(Anim_insert_KeyFrame(w.get(), 1, 1), 1);
    EXPECT_EQ(w->anim.keyCount, 2);
    EXPECT_EQ(w->anim.keys[1].centreX, 42);
    EXPECT_EQ(w.a->keyParams[1][0], 43);
    EXPECT_EQ(w->anim.keys[0].centreX, 0);
}

TEST(KeyframeStore, DeleteShiftsDownAndClearsTheOldLast) {
    AnimWorld w;
    Holder h(w.get(), w.get());
    for (int i = 0; i < 3; ++i) {
        h.innerNode->params[0] = 10 + i;
        w.add_key(i, 0, 1, i, 0);
    }
    // Deletion takes no descend argument and still reaches the inner tree: its triples 10, 11, 12
    // become 11, 12, which puts 12 in slot 1.
    ASSERT_EQ(Anim_delete_KeyFrame(w.get(), 0), 1);
    EXPECT_EQ(w->anim.keyCount, 2);
    EXPECT_EQ(w->keyCount, 2);
    EXPECT_EQ(w->anim.keys[0].centreX, 1);
    EXPECT_EQ(w->anim.keys[1].centreX, 2);
    EXPECT_EQ(w->anim.keys[2].used, 0);
    EXPECT_EQ(w.a->keyParams[0][0], 1);
    EXPECT_EQ(h.innerNode->keyParams[1][0], 12);

    // The last remaining key may be deleted too. There is nothing to shift down, but its slot must
    // still be marked unused.
    AnimWorld one;
    one.add_key(0, 0, 1, 1, 0);
    ASSERT_EQ(Anim_delete_KeyFrame(one.get(), 0), 1);
    EXPECT_EQ(one->anim.keyCount, 0);
    EXPECT_EQ(one->anim.keys[0].used, 0);
}

TEST(KeyframeStore, GuessNextCopiesAfterTwoKeysAndExtrapolatesAfterThree) {
    AnimWorld w;
    w.add_key(0, 0, 1, 1, 0);
    w.add_key(1, 0, 2, 2, 0);
    w.a->params[0] = 5;
    set_view_from_camera(w.get(), {7, 7, 3});
    // Two keys are not extrapolated: the third is the present view and parameters, here centre 7
    // and amount 5, not a continuation of keys 0 and 1.
    ASSERT_EQ(Anim_GuessNext_KeyFrame(w.get()), 1);
    EXPECT_EQ(w->anim.keyCount, 3);
    EXPECT_EQ(w->anim.keys[2].centreX, 7);  // the current state
    EXPECT_EQ(w.a->keyParams[2][0], 5);

    // Keys 1 → 2 continue: camera 2·k2 − k1; a's amount 2·5 − 2 = 8; b's
    // amount 2·9.9 − 9 = 10.8 is cut to its slider's end 10; b's phase is free.
    w.b->keyParams[1][0] = 9;
    w.b->keyParams[2][0] = 9.9;
    w.b->keyParams[1][1] = 1;
    w.b->keyParams[2][1] = 5;
    w->paramsChanged = 0;
    ASSERT_EQ(Anim_GuessNext_KeyFrame(w.get()), 1);
    EXPECT_EQ(w->anim.keyCount, 4);
    // With k1 and k2 as the last two keys, the centre is 2·7 − 1 = 13 and the half width 2·3 − 2 =
    // 4. The phase of b follows the same rule, 2·5 − 1 = 9.
    EXPECT_EQ(w->anim.keys[3].centreX, 13);
    EXPECT_EQ(w->anim.keys[3].halfWidth, 4);
    EXPECT_EQ(w->anim.keys[3].nodeCount, w->anim.keys[2].nodeCount);
    EXPECT_EQ(w.a->keyParams[3][0], 8);
    EXPECT_DOUBLE_EQ(w.b->keyParams[3][0], 10);
    EXPECT_EQ(w.b->keyParams[3][1], 9);  // the phase is never limited
    EXPECT_EQ(w->paramsChanged, 1);
}

TEST(KeyframeStore, ResampleReconcilesTheCounts) {
    // A tree of one key in a world of four: four equal triples.
    AnimWorld w;
    for (int i = 0; i < 4; ++i) w.add_key(i, 0, 1, i, 0);
    Holder h(w.get(), w.get());
    // The tree's own key count is set by hand, which makes it disagree with the world's count;
    // that disagreement is what Anim_ResampleKey resolves.
    h.inner->keyCount = 1;
    h.innerNode->keyParams[0][0] = 3;
    h.innerNode->keyParams[0][2] = -1;
    ASSERT_EQ(Anim_ResampleKey(w.get(), h.inner.get()), 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(h.innerNode->keyParams[k][0], 3);
        EXPECT_EQ(h.innerNode->keyParams[k][2], -1);
    }
    EXPECT_EQ(h.inner->keyCount, 4);

    // A tree of two keys in a world of three: linear resampling.
    h.inner->keyCount = 2;
    h.innerNode->keyParams[0][0] = 0;
    h.innerNode->keyParams[1][0] = 3;
    w->anim.keyCount = 3;
    ASSERT_EQ(Anim_ResampleKey(w.get(), h.inner.get()), 1);
    // The result is 2, not the 1.5 that spreading the first and last key over the new range would
    // give. It fits a source position of 1·2/3 between keys 0 and 1: 0 + 3·2/3 = 2.
    EXPECT_DOUBLE_EQ(h.innerNode->keyParams[1][0], 2);

    // A tree of five keys in a world of three: the world gains copies of its
    // last keyframe, the main-tree nodes duplicate their last triple, the
    // inner tree keeps its own.
    h.inner->keyCount = 5;
    h.innerNode->keyParams[4][0] = 99;
    w->anim.currentKey = 15;
    ASSERT_EQ(Anim_ResampleKey(w.get(), h.inner.get()), 1);
    EXPECT_EQ(w->anim.keyCount, 5);
    EXPECT_EQ(w->keyCount, 5);
    for (int k = 3; k < 5; ++k) {
        // Slot 3 still held centre 3 and amount 3 from the four keys added at the start, although
        // the count was lowered to 3. Reading 2 here shows that the old content was overwritten by
        // key 2.
        EXPECT_EQ(w->anim.keys[k].centreX, 2);
        EXPECT_EQ(w->anim.keys[k].used, 1);
        EXPECT_EQ(w.a->keyParams[k][0], 2);
    }
    EXPECT_EQ(h.innerNode->keyParams[4][0], 99);
    // A current key beyond the new count is limited to the last key, so 15 becomes 4.
    EXPECT_EQ(w->anim.currentKey, 4);

    // A world without keys: its first key is the current state, never key −1.
    AnimWorld empty;
    Holder h2(empty.get(), empty.get());
    h2.inner->keyCount = 2;
    empty.a->params[0] = 6;
    empty->anim.currentKey = 3;
    ASSERT_EQ(Anim_ResampleKey(empty.get(), h2.inner.get()), 1);
    EXPECT_EQ(empty->anim.keyCount, 2);
    EXPECT_EQ(empty.a->keyParams[0][0], 6);
    EXPECT_EQ(empty.a->keyParams[1][0], 6);
    EXPECT_EQ(empty->anim.currentKey, 1);
}

// Both counts are 0, which is accepted as a valid request. Limiting to count − 1 alone would give
// −1, so the current key has to stop at 0.
TEST(KeyframeStore, CurrentKeyStaysInRangeWithoutKeys) {
    AnimWorld w;
    smalltree tree{};
    w->anim.currentKey = 9;
    ASSERT_EQ(Anim_ResampleKey(w.get(), &tree), 1);
    EXPECT_EQ(w->anim.currentKey, 0);
}

TEST(KeyframeStore, LimitParamKeepsSliderRangesOnly) {
    AnimWorld w;
    gfunc* n = w.a;  // parameter 1: 0..10, parameter 2: a phase, parameter 3: −1..1
    struct Case { int16_t type, id; double in[3]; double out[3]; };
    const Case cases[] = {
        {kF11, 5, {13, 50, -1.4}, {10, 50, -1}},     // sliders 1.3 → 1, −0.2 → 0; the phase is free
        {kF11, 5, {-2, -50, 0.5}, {0, -50, 0.5}},
        {kF11, 5, {NAN, 1, 2}, {0, 1, 1}},             // a value that is not a number goes to the slider's start
        {kF11, 20, {13, 50, -1.4}, {13, 50, -1.4}},    // components that take any value
        {kF22, 3, {13, 50, -1.4}, {13, 50, -1.4}},
        {kF33, 2, {13, 50, -1.4}, {13, 50, -1.4}},
        {kF11, 0, {13, 50, -1.4}, {13, 50, -1}},       // parameter 1 exempt
        {kF21, 16, {13, 50, 3}, {10, 50, 3}},          // parameters 2 and 3 exempt
        {kF23, 25, {13, 50, 3}, {10, 50, 3}},          // parameter 3 exempt
    };
    for (const Case& c : cases) {
        n->type = c.type;
        n->id = c.id;
        gfunc before;
        // Taken after type and id are set, so the comparison below sees only what func_limitparam
        // does. The values to limit are passed as pointers to locals and are changed there, not in
        // the node.
        std::memcpy(&before, n, sizeof before);
        double p[3] = {c.in[0], c.in[1], c.in[2]};
        func_limitparam(n, &p[0], &p[1], &p[2]);
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(p[k], c.out[k]) << c.type << "/" << c.id << " parameter " << k;
        EXPECT_EQ(std::memcmp(&before, n, sizeof before), 0) << "the node itself changed";
    }
}

// Every operation refuses a key index or a key count outside its range: the
// result is 0 and the world is exactly as it was.
TEST(KeyframeStore, OutOfRangeRequestsAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        int keys;            // keys added first
        int16_t worldCount;  // then the record's count, unless −99
        // Anim_selectKey returns a double and the other calls are converted to one, so that a
        // single signature serves the whole table.
        std::function<double(sfuncSystem*)> call;
    };
    // Lives outside the table because its lambda captures it by reference. It is not part of the
    // world's bytes, so the comparison below does not cover it.
    smalltree tree17{};
    tree17.keyCount = 17;
    const Case cases[] = {
        {"add with 16 keys", 16, -99, [](sfuncSystem* w) { return double(Anim_Add_KeyFrame(w)); }},
        {"insert with 16 keys", 16, -99, [](sfuncSystem* w) { return double(Anim_insert_KeyFrame(w, 3, 1)); }},
        {"guess-next with 16 keys", 16, -99, [](sfuncSystem* w) { return double(Anim_GuessNext_KeyFrame(w)); }},
        {"delete with 0 keys", 0, -99, [](sfuncSystem* w) { return double(Anim_delete_KeyFrame(w, 0)); }},
        {"write at 16", 2, -99, [](sfuncSystem* w) { return double(Anim_Write_KeyFrame(w, 16)); }},
        {"write at −1", 2, -99, [](sfuncSystem* w) { return double(Anim_Write_KeyFrame(w, -1)); }},
        {"write view at 16", 2, -99, [](sfuncSystem* w) { return double(Anim_Write_KeyFrameView(w, 16)); }},
        {"insert past the count", 2, -99, [](sfuncSystem* w) { return double(Anim_insert_KeyFrame(w, 3, 1)); }},
        {"insert at −1", 2, -99, [](sfuncSystem* w) { return double(Anim_insert_KeyFrame(w, -1, 1)); }},
        {"delete at the count", 2, -99, [](sfuncSystem* w) { return double(Anim_delete_KeyFrame(w, 2)); }},
        {"delete at −1", 2, -99, [](sfuncSystem* w) { return double(Anim_delete_KeyFrame(w, -1)); }},
        {"select at the count", 2, -99, [](sfuncSystem* w) { return Anim_selectKey(w, 2); }},
        {"select at −1", 2, -99, [](sfuncSystem* w) { return Anim_selectKey(w, -1); }},
        {"add with count 17", 0, 17, [](sfuncSystem* w) { return double(Anim_Add_KeyFrame(w)); }},
        {"add with count −3", 0, -3, [](sfuncSystem* w) { return double(Anim_Add_KeyFrame(w)); }},
        {"insert with count 17", 0, 17, [](sfuncSystem* w) { return double(Anim_insert_KeyFrame(w, 0, 1)); }},
        {"delete with count 17", 0, 17, [](sfuncSystem* w) { return double(Anim_delete_KeyFrame(w, 0)); }},
        {"select with count 17", 2, 17, [](sfuncSystem* w) { return Anim_selectKey(w, 1); }},
        {"guess-next with count 40", 0, 40, [](sfuncSystem* w) { return double(Anim_GuessNext_KeyFrame(w)); }},
        {"resample with world count 17", 0, 17, [](sfuncSystem* w) {
             // The tree's count of 2 is in range, which leaves the world's 17 as the only cause
             // for refusal.
             smalltree t{};
             t.keyCount = 2;
             return double(Anim_ResampleKey(w, &t));
         }},
        {"resample with tree count 17", 2, -99, [&](sfuncSystem* w) { return double(Anim_ResampleKey(w, &tree17)); }},
    };
    for (const Case& c : cases) {
        AnimWorld w;
        // i % 10 keeps a's amount inside its 0..10 slider for up to 16 keys.
        for (int i = 0; i < c.keys; ++i) w.add_key(i, 0, 1, i % 10, 0);
        // The bad count is written after the keys are added, since add_key itself needs a valid
        // one. The snapshot comes later still, so it already contains the forced count.
        if (c.worldCount != -99) w->anim.keyCount = c.worldCount;
        const std::vector<uint8_t> before = bytes_of(w.get());
        EXPECT_EQ(c.call(w.get()), 0.0) << c.what;
        EXPECT_TRUE(bytes_of(w.get()) == before) << c.what << " changed the world";
    }
}

TEST(KeyframeStore, SixteenKeysFillTheStoreAndNoMore) {
    AnimWorld w;
    for (int i = 0; i < kMaxKeys; ++i) w.add_key(i, 0, 1, i % 10, 0);
    EXPECT_EQ(w->anim.keyCount, kMaxKeys);
    EXPECT_EQ(w.a->keyParams[15][0], 5);
    // Inserting below the count moves triples up to 15 at most when the
    // visitor is given a count that would reach 16.
    KeyShiftData data{0, kMaxKeys};
    // The amounts are 0..9 and then 0..5, so slot 14 holds 4 and slot 15 holds 5. Shifting from
    // slot 0 must stop at 14 → 15: slot 15 becomes 4, its old 5 is dropped, and slot 1 takes the 0
    // of slot 0.
    Anim_TP_insertKFparam(w.get(), w.a, &data);
    EXPECT_EQ(w.a->keyParams[15][0], 4);
    EXPECT_EQ(w.a->keyParams[1][0], 0);
}
