// The master-input dialog's arithmetic: what each mode shows, entering the
// time cycles, the tempo, the gain and smoothing scales, and what loading
// and storing read and write in the preferences and the world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "editor/dialogs/master_input_rules.h"
#include "editor/editor_prefs.h"
#include "editor/master_inputs.h"
#include "engine/core/world.h"
#include "engine/world_fixture.h"
#include "platform/byte_stream.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The preferences are global, so they are copied when the fixture is built, before SetUp puts the
// defaults in place, and put back after the test. The tests can then overwrite single fields
// freely.
struct MasterRules : ::testing::Test {
    EditorPrefs kept = gPrefs;
    TestWorld world;
    void SetUp() override { gPrefs = default_prefs(); }
    void TearDown() override { gPrefs = kept; }
};

// A big-endian field of the preferences record at its byte offset.
uint32_t prefs_u32(size_t at) { return ByteReader(gPrefs.renderSettings + (at - 20), 4).u32(); }
// Offsets count from the start of the record, and renderSettings begins at byte 20 of it, so field
// 184 is read at renderSettings + 164. An offset below 20 would wrap around.
int16_t prefs_i16(size_t at) { return ByteReader(gPrefs.renderSettings + (at - 20), 2).i16(); }
// Writes the raw field without going through the store functions, so a test can plant an index or
// channel that is out of range.
void set_prefs_i16(size_t at, int16_t v) {
    ByteWriter w;
    w.i16(v);
    std::memcpy(gPrefs.renderSettings + (at - 20), w.data().data(), 2);
}

// Ids are one more than the index and channel counts rise by one per entry, so a value read back
// tells which entry it came from: with channels 2, entry 11 has id 12 and 13 channels.
InputDeviceList devices_of(int count, int16_t channels) {
    InputDeviceList list{};
    list.count = count;
    for (int k = 0; k < count; ++k) {
        list.ids[k] = k + 1;
        list.channels[k] = int16_t(channels + k);
    }
    return list;
}

// A null text means the item keeps what it shows; it is written as (kept) so that it differs from
// an empty text.
std::string joined(const MasterModeLook& look) {
    std::string s;
    for (const char* t : look.texts) s += std::string(t ? t : "(kept)") + "|";
    return s;
}

}  // namespace

TEST(MasterModes, EachModeShowsItsTextsStateItemsAndRanges) {
    // In mode 1 the source changes the state, 1 or 2, but not the texts. Modes 4 and 5 leave the
    // first two texts alone and give state -1. Mode 2 is the one row with the range 0..60, and
    // mode 3 the one that shows A and hides the rest.
    struct Row {
        int16_t mode, source;
        const char* texts;
        int16_t state;
        bool showA, showB, showCD;
        float lo, hi;
    } rows[] = {
        {0, 0, "time (%)|time (sec)|constant|constant|constant|constant|", 0, false, false, true, -16, 16},
        {1, 0, "time (%)|time (sec)|Audio bass|Audio medium l|Audio medium h|Audio high|", 1, false, false, true, -16,
         16},
        {1, 1, "time (%)|time (sec)|Audio bass|Audio medium l|Audio medium h|Audio high|", 2, false, false, true, -16,
         16},
        {2, 0, "time (sec)|Step 32 |Saw Cycle|Saw Cycle|Saw Cycle|Saw Cycle|", 3, false, true, true, 0, 60},
        {3, 0, "constant|time (sec)|SV Slope|SV Elevation|SV View/Sun x/Jitter rnd value|SV View/Sun y|", 0, true,
         false, false, -16, 16},
        {4, 0, "(kept)|(kept)|constant|constant|constant|constant|", -1, false, true, true, -16, 16},
        {5, 1, "(kept)|(kept)|constant|constant|constant|constant|", -1, false, true, true, -16, 16},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.mode << " " << r.source);
        const MasterModeLook look = master_mode_look(r.mode, r.source);
        EXPECT_EQ(joined(look), r.texts);
        EXPECT_EQ(look.state, r.state);
        EXPECT_EQ(look.showA, r.showA);
        EXPECT_EQ(look.showB, r.showB);
        EXPECT_EQ(look.showCD, r.showCD);
        EXPECT_EQ(look.lo, r.lo);
        EXPECT_EQ(look.hi, r.hi);
    }
}

TEST(MasterModes, TimeCyclesTurnZeroValuesIntoOneAndTheTempoScalesTheCycles) {
    // Zeros in B to F become 1, while a negative or fractional cycle is kept as entered.
    double v[6] = {0, 0, 0, -2, 0, 0.5};
    enter_time_cycles(v);
    EXPECT_EQ(v[0], 0.0);  // A is not a cycle
    for (int k = 1; k < 6; ++k) EXPECT_EQ(v[k], k == 3 ? -2.0 : k == 5 ? 0.5 : 1.0) << k;

    // B becomes tempo / 60, and C to F are scaled by new B over old B: from 2.0 to 1.0 gives 0.5.
    // If the old B is zero, negative or not finite there is no usable ratio, so B is set and the
    // others stay. A NaN tempo leaves the values as they were here.
    struct Row {
        double b, tempo;
        double expectedB, factor;  // C..F multiplied by factor
    } rows[] = {
        {1.0, 120, 2.0, 2.0},  {2.0, 60, 1.0, 0.5},   {0.0, 120, 2.0, 1.0},  {-1.0, 90, 1.5, 1.0},
        {kNaN, 120, 2.0, 1.0}, {kInf, 120, 2.0, 1.0}, {1.0, kNaN, 1.0, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.b << " " << r.tempo);
        double values[6] = {3, r.b, 1, 2, 3, 4};
        apply_tempo(values, r.tempo);
        EXPECT_EQ(values[0], 3.0);
        EXPECT_EQ(values[1], r.expectedB);
        // C to F start as 1, 2, 3 and 4, which is k - 1, so the expected value is that start times
        // the factor.
        for (int k = 2; k < 6; ++k) EXPECT_EQ(values[k], (k - 1) * r.factor) << k;
    }
}

TEST(MasterModes, GainAndSmoothingScales) {
    EXPECT_EQ(gain_of_field(100), 0.009765625);
    // The gain is the field divided by 10240, so 1.0 would be 10240 and stops at 1000, and a
    // negative gain gives 0. A gain that is not finite has no nearest end and becomes the default
    // 100.
    struct Gain {
        double gain;
        int16_t field;
    } gains[] = {{0.009765625, 100}, {kNaN, 100}, {-kInf, 100}, {1.0, 1000}, {-0.5, 0}, {0.0048828125, 50}};
    for (const Gain& g : gains) EXPECT_EQ(gain_field_of(g.gain), g.field) << g.gain;
    EXPECT_EQ(smoothing_of_percent(25), 0.25);
    // Smoothing is the percentage over 100, held to 0..99, so a full 1.0 becomes 99. NaN and
    // infinity become the default 25.
    struct Smooth {
        double smoothing;
        int16_t percent;
    } smooths[] = {{0.25, 25}, {kNaN, 25}, {kInf, 25}, {1.0, 99}, {-1.0, 0}, {0.5, 50}};
    for (const Smooth& s : smooths) EXPECT_EQ(smoothing_percent_of(s.smoothing), s.percent) << s.smoothing;
    // The number of channels offered is held to 0..16, whatever a device reports.
    EXPECT_EQ(offered_channels(20), 16);
    EXPECT_EQ(offered_channels(2), 2);
    EXPECT_EQ(offered_channels(-3), 0);
}

TEST_F(MasterRules, StoringWritesThePreferencesAndTheWorldAndLoadingReadsThemBack) {
    // The list is filled to its maximum so that entry 11 exists, well past the first few devices.
    const InputDeviceList devices = devices_of(kInputDeviceListMax, 2);
    MasterInputFields f;
    f.mode = kModeTimeCycles;
    for (int k = 0; k < 6; ++k) f.values[k] = k + 0.5;
    f.deviceIndex = 11;
    f.channelIndex = 3;
    f.audioSource = 1;
    f.smoothingPercent = 40;
    f.gainField = 100;
    store_master_fields(f, world.get(), &devices);
    EXPECT_EQ(world->masterInputMode, kModeTimeCycles);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(world->masterSettings[k], k + 0.5);
    EXPECT_EQ(prefs_audio_smoothing(), 0.4);   // 156
    EXPECT_EQ(prefs_audio_gain(), 0.009765625);  // 164
    EXPECT_EQ(prefs_i16(174), 1);
    // The store looks up the id and channel count through the index and writes them beside it, so
    // these fields and the index at 184 describe the same device.
    EXPECT_EQ(prefs_u32(176), 12u);  // the id of entry 11
    EXPECT_EQ(prefs_i16(180), 3);
    EXPECT_EQ(prefs_i16(182), 13);   // entry 11's channel count
    EXPECT_EQ(prefs_i16(184), 11);

    MasterInputFields back;
    load_master_fields(&back, world.get(), &devices);
    EXPECT_EQ(back.mode, kModeTimeCycles);
    EXPECT_EQ(back.deviceIndex, 11);
    EXPECT_EQ(back.channelIndex, 3);
    EXPECT_EQ(back.audioSource, 1);
    EXPECT_EQ(back.smoothingPercent, 40);
    EXPECT_EQ(back.gainField, 100);
    // The tempo was not set before storing; loading derives it from B, which is 1.5 here and gives
    // 90.
    EXPECT_EQ(back.tempo, 1.5 * 60);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(back.values[k], k + 0.5);
}

TEST_F(MasterRules, WithoutAListTheDeviceIdAndChannelCountKeepTheirPreferences) {
    // -1 stands for a null list and 0 for a list with no entries; both must behave alike.
    for (int count : {-1, 0}) {
        SCOPED_TRACE(count);
        gPrefs = default_prefs();
        const InputDeviceList two = devices_of(2, 2);
        // This store with two real devices puts a known id and channel count into the preferences,
        // which the second store must then leave alone.
        store_master_fields(MasterInputFields{}, world.get(), &two);
        const uint32_t id = prefs_u32(176);
        const int16_t channels = prefs_i16(182);
        MasterInputFields f;
        f.deviceIndex = 1;
        const InputDeviceList empty = devices_of(0, 2);
        store_master_fields(f, world.get(), count < 0 ? nullptr : &empty);
        EXPECT_EQ(prefs_u32(176), id);
        EXPECT_EQ(prefs_i16(182), channels);
        // The index is still written without a list, so it can name a different entry than the id
        // kept beside it.
        EXPECT_EQ(prefs_i16(184), 1);
    }
}

TEST_F(MasterRules, LoadingBringsABrokenIndexChannelGainOrSmoothingBackToItsDefault) {
    const InputDeviceList devices = devices_of(2, 2);
    // A device index outside the list falls back to 0, and a channel is checked against the
    // channel count of the entry finally chosen. A gain of 0.01 is 102.4 in field units and loads
    // as 102.
    struct Row {
        int16_t index, channel;
        double gain, smoothing;
        int16_t expectedIndex, expectedChannel, gainField, percent;
    } rows[] = {
        {1, 1, 0.01, 0.3, 1, 1, 102, 30},
        {2, 0, 0.01, 0.3, 0, 0, 102, 30},      // past the two devices
        {-4, 0, 0.01, 0.3, 0, 0, 102, 30},
        {1, 3, 0.01, 0.3, 1, 0, 102, 30},      // entry 1 has 3 channels: 0..2
        {0, -1, kNaN, kInf, 0, 0, 100, 25},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.index << " " << r.channel);
        // The fields are planted in the global preferences before loading, because the loader
        // reads the index, channel, gain and smoothing from there.
        set_prefs_i16(184, r.index);
        set_prefs_i16(180, r.channel);
        set_prefs_audio_gain(r.gain);
        set_prefs_audio_smoothing(r.smoothing);
        MasterInputFields f;
        load_master_fields(&f, world.get(), &devices);
        EXPECT_EQ(f.deviceIndex, r.expectedIndex);
        EXPECT_EQ(f.channelIndex, r.expectedChannel);
        EXPECT_EQ(f.gainField, r.gainField);
        EXPECT_EQ(f.smoothingPercent, r.percent);
    }
}
