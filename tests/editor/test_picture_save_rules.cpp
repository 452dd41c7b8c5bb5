// The picture save options' rules without the window: size presets (the
// screen's through a given set of monitors), the height-map sizes and the
// picture settings in the render settings, broken ones brought into range.
#include <gtest/gtest.h>

#include <iterator>

#include "editor/dialogs/picture_save_rules.h"
#include "editor/editor_prefs.h"

namespace {

// Rect is filled as top, left, bottom, right, which is why h comes before w. workTop is the strip
// at the top that a full-screen picture leaves out: 900 rows with workTop 22 give 878.
ScreenDevices screen(int16_t w, int16_t h, int16_t workTop) {
    ScreenDevices s;
    s.monitors.push_back(ScreenDevice{Rect{0, 0, h, w}, workTop});
    return s;
}

// Stores v high byte first, the order in which the render settings hold their numbers. The cast to
// uint16_t makes the shift work on the plain bit pattern, so −4 is stored as FF FC.
void put16(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v) >> 8);
    p[1] = uint8_t(v);
}

}  // namespace

TEST(PictureSaveRules, ThePresetTable) {
    const ScreenDevices s = screen(1440, 900, 22);
    const PictureSize custom{777, 333};
    // Preset 3 is the only row that depends on the monitor, 1440 × (900 − 22), and 15 hands back
    // the custom size passed in. The last two rows lie just outside 0 to 15.
    struct Row {
        int preset;
        bool known;
        PictureSize size;
    } rows[] = {
        {0, true, {512, 512}},    {1, true, {1024, 1024}},  {2, true, {2048, 2048}},   {3, true, {1440, 878}},
        {4, true, {128, 128}},    {5, true, {256, 256}},    {6, true, {1280, 960}},    {7, true, {2560, 1920}},
        {8, true, {640, 480}},    {9, true, {720, 480}},    {10, true, {768, 576}},    {11, true, {1024, 576}},
        {12, true, {1280, 720}},  {13, true, {1920, 1080}}, {14, true, {2560, 1440}},  {15, true, {777, 333}},
        {16, false, {1, 1}},      {-1, false, {1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.preset);
        // The 1 × 1 start value shows that a refused preset leaves the output as it was.
        PictureSize out{1, 1};
        EXPECT_EQ(picture_preset_size(r.preset, s, custom, &out), r.known);
        EXPECT_EQ(out.width, r.size.width);
        EXPECT_EQ(out.height, r.size.height);
    }
    // Without monitors the main screen counts as 1920 × 1080.
    PictureSize out{};
    ASSERT_TRUE(picture_preset_size(3, ScreenDevices{}, custom, &out));
    EXPECT_EQ(out.width, 1920);
    EXPECT_EQ(out.height, 1080);
}

TEST(PictureSaveRules, HeightMapFormatsForceTheirSizes) {
    struct Row {
        int format;
        bool forced;
        int16_t side;
    } rows[] = {{0, false, 0}, {2, false, 0}, {3, false, 0}, {4, true, 1025}, {5, true, 2049}, {6, false, 0}, {9, false, 0}};
    // Only formats 4 and 5 write a size. For the others the zeroed output must stay 0 × 0, so a
    // caller can keep its own size when the result is false.
    for (const Row& r : rows) {
        PictureSize out{};
        EXPECT_EQ(height_map_size(r.format, &out), r.forced) << r.format;
        EXPECT_EQ(out.width, r.side);
        EXPECT_EQ(out.height, r.side);
    }
}

// The pop-up shows JPEG after PNG while the settings keep it as 6: every
// item stands for one format and back.
TEST(PictureSaveRules, FormatMenuItemsAndStoredFormatsMapBothWays) {
    // The index is the menu item and the value the stored format: item 1 is format 6, and formats
    // 1 to 5 each sit one item lower down.
    const int16_t shown[] = {0, 6, 1, 2, 3, 4, 5};
    for (int16_t item = 0; item < int16_t(std::size(shown)); ++item) {
        EXPECT_EQ(format_of_menu_item(item), shown[item]) << item;
        EXPECT_EQ(menu_item_of_format(shown[item]), item) << item;
    }
    // Numbers outside the table fall back to 0 in both directions instead of reading past its end.
    EXPECT_EQ(format_of_menu_item(7), 0);
    EXPECT_EQ(format_of_menu_item(-1), 0);
    EXPECT_EQ(menu_item_of_format(9), 0);
}

TEST(PictureSaveRules, TheSettingsAreReadIntoTheirRangesAndWrittenAtTheirPlaces) {
    EditorPrefs p = default_prefs();
    uint8_t* r = p.renderSettings;
    PictureSaveValues v = read_picture_values(r);
    EXPECT_EQ(v.sizePreset, 1);
    EXPECT_EQ(v.width, 1024);
    EXPECT_EQ(v.height, 1024);
    EXPECT_EQ(v.perKeyframe, 0);
    EXPECT_EQ(picture_format(r), 0);
    // The first five values are stored raw, the last five are what reading must give. Presets are
    // clamped to 0..15 and sides to 64..16000, so 32767 becomes 16000 and 63 becomes 64. A format
    // out of range is not clamped but falls back to 0, and any nonzero perKey reads as 1.
    struct Row {
        int16_t preset, width, height, format, perKey;
        int16_t readPreset, readWidth, readHeight, readFormat, readPerKey;
    } rows[] = {
        {13, 1920, 1080, 3, 1, 13, 1920, 1080, 3, 1},
        {-4, 0, -100, -1, 0, 0, 64, 64, 0, 0},
        {99, 32767, 63, 7, 7, 15, 16000, 64, 0, 1},
        {1, 512, 512, 6, 0, 1, 512, 512, 6, 0},  // JPEG
    };
    for (const Row& row : rows) {
        // Offsets count from the start of the render settings. In the encoded preferences each
        // lies 20 further on, so 50 here is byte 70 there.
        put16(r + 50, row.preset);
        put16(r + 54, row.width);
        put16(r + 56, row.height);
        put16(r + 52, row.format);
        put16(r + 168, row.perKey);
        v = read_picture_values(r);
        EXPECT_EQ(v.sizePreset, row.readPreset);
        EXPECT_EQ(v.width, row.readWidth);
        EXPECT_EQ(v.height, row.readHeight);
        EXPECT_EQ(picture_format(r), row.readFormat);
        EXPECT_EQ(v.perKeyframe, row.readPerKey);
    }
    // Preferences bytes 70, 74, 76, 188 (the record starts at byte 20).
    write_picture_values(r, PictureSaveValues{1920, 1080, 13, 1});
    // This vector keeps the encoding of this moment, so the later change of the custom size must
    // not show in it.
    const std::vector<uint8_t> bytes = encode_prefs(p);
    EXPECT_EQ(bytes[70] << 8 | bytes[71], 13);
    EXPECT_EQ(bytes[74] << 8 | bytes[75], 1920);
    EXPECT_EQ(bytes[76] << 8 | bytes[77], 1080);
    EXPECT_EQ(bytes[188] << 8 | bytes[189], 1);
    set_custom_picture_size(r, PictureSize{900, 20});
    EXPECT_EQ(bytes[80] << 8 | bytes[81], 1024);  // before: the defaults
    const std::vector<uint8_t> after = encode_prefs(p);
    // The custom size has its own place, apart from the current width and height, and stores the
    // height before the width: 78 and 80. The typed height of 20 is raised to 64 on the way in.
    EXPECT_EQ(after[80] << 8 | after[81], 900);
    EXPECT_EQ(after[78] << 8 | after[79], 64);
    EXPECT_EQ(custom_picture_size(r).width, 900);
    set_picture_format(r, 4);
    // Byte 73 is the low half of the format, 20 + 52 + 1.
    EXPECT_EQ(encode_prefs(p)[73], 4);
}

TEST(PictureSaveRules, PresetsFormatsAndTypedSizesWorkTogether) {
    EditorPrefs p = default_prefs();
    uint8_t* r = p.renderSettings;
    const ScreenDevices s = screen(1920, 1080, 0);
    PictureSaveValues v = read_picture_values(r);
    v.sizePreset = 13;
    // The caller sets sizePreset first; the call then fills in the width and height that belong to
    // it.
    ASSERT_TRUE(picture_preset_chosen(&v, r, s));
    EXPECT_EQ(v.width, 1920);
    EXPECT_EQ(v.height, 1080);
    // Picture formats change nothing; height maps force their size.
    for (int16_t f : {1, 3, 0}) EXPECT_FALSE(picture_format_chosen(&v, r, f));
    EXPECT_EQ(v.sizePreset, 13);
    // A forced size matches no fixed preset, so the preset moves to 15, custom, and the format
    // goes straight into the settings.
    EXPECT_TRUE(picture_format_chosen(&v, r, 5));
    EXPECT_EQ(v.width, 2049);
    EXPECT_EQ(v.sizePreset, 15);
    EXPECT_EQ(picture_format(r), 5);
    EXPECT_TRUE(picture_format_chosen(&v, r, 4));
    EXPECT_EQ(v.height, 1025);
    // A typed width becomes the custom size; preset 1 then 15 brings it back.
    v.width = 1500;
    // The whole pair is remembered, not just the edited side: 1500 goes in together with the 1025
    // left by the height map, and both come back below.
    ASSERT_TRUE(picture_size_edited(&v, r, false));
    EXPECT_EQ(v.sizePreset, 15);
    v.sizePreset = 1;
    picture_preset_chosen(&v, r, s);
    EXPECT_EQ(v.width, 1024);
    v.sizePreset = 15;
    picture_preset_chosen(&v, r, s);
    EXPECT_EQ(v.width, 1500);
    EXPECT_EQ(v.height, 1025);
    // Above 15 nothing changes; a sound tree's sizes are not remembered.
    v.sizePreset = 16;
    EXPECT_FALSE(picture_preset_chosen(&v, r, s));
    EXPECT_EQ(v.width, 1500);
    // With the last argument true the call returns false, the preset stays 2, and the stored
    // custom width is still 1500 rather than 700.
    v.sizePreset = 2;
    v.width = 700;
    EXPECT_FALSE(picture_size_edited(&v, r, true));
    EXPECT_EQ(v.sizePreset, 2);
    EXPECT_EQ(custom_picture_size(r).width, 1500);
}
