// World initialisation, reseeding, the default picture, picture inputs, the
// default render settings and the start-up order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "colour/palette_builtins.h"
#include "colour/palette_library.h"
#include "colour/pixel_buffer.h"
#include "engine/default_world_fixture.h"
#include "engine/core/program_startup.h"
#include "engine/evaluation/render_settings.h"
#include "engine/editing/tree_lifecycle.h"
#include "platform/message_boxes.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "engine/core/pm_input_services.h"

namespace {

// Compares the three seeded tables byte for byte. Other members of KVtables, such as the palette,
// stay out of the comparison because they do not tell whether two seeds agree.
bool same_tables(const KVtables& a, const KVtables& b) {
    return std::memcmp(a.perm, b.perm, sizeof a.perm) == 0 && std::memcmp(a.grad, b.grad, sizeof a.grad) == 0 &&
           std::memcmp(a.rndvec, b.rndvec, sizeof a.rndvec) == 0;
}

// Points both application folders at a folder of the test's own.
struct Folders {
    // Members are built before the constructor body runs, so before holds the old paths by the
    // time the body overwrites them. On destruction the body restores the paths first, and the
    // temporary folder goes afterwards.
    TempFolder folder;
    FSRef before[2] = {gAppInfos.resourcesFolder, gAppInfos.presetsFolder};
    Folders() {
        gAppInfos.resourcesFolder = FSRef{folder.path().string()};
        gAppInfos.presetsFolder = FSRef{folder.path().string()};
    }
    // Runs as well when a failed ASSERT leaves the test early, so later tests do not inherit a
    // folder that has been removed.
    ~Folders() {
        gAppInfos.resourcesFolder = before[0];
        gAppInfos.presetsFolder = before[1];
    }
};

}  // namespace

TEST(WorldInit, SeedsBelowOneGiveTheDefaultSeedsTables) {
    TestWorld reference, a, b, one;
    // 7778 is the seed that stands in for every value below 1. Seed 1 is the lowest one used as
    // given, hence the differing tables at the end.
    SetRndTempTables(reference.get(), 7778);
    SetRndTempTables(a.get(), 0);
    SetRndTempTables(b.get(), -5);
    SetRndTempTables(one.get(), 1);
    EXPECT_TRUE(same_tables(reference->tables, a->tables));
    EXPECT_TRUE(same_tables(reference->tables, b->tables));
    EXPECT_FALSE(same_tables(reference->tables, one->tables));
}

TEST(WorldInit, TheLastWorldInitialisedIsTheProgramsWorld) {
    Folders folders;
    RecordingMessageBoxes boxes;
    TestWorld first, second;
    Korvane_worldinit(first.get(), nullptr, 0);
    EXPECT_EQ(gKorvaneWorld, first.get());
    // A second initialisation replaces the global pointer, so code that goes through gKorvaneWorld
    // sees the newest world even while the first one still exists.
    Korvane_worldinit(second.get(), nullptr, 0);
    EXPECT_EQ(gKorvaneWorld, second.get());
}

TEST(WorldInit, SetsTheDefaultTreeAndRecords) {
    Folders folders;
    RecordingMessageBoxes boxes;
    TestWorld w;
    // Set to 1 beforehand so that the 0 expected below must come from the initialisation and not
    // from a fresh world.
    w->askMissingInputs = 1;
    Korvane_worldinit(w.get(), nullptr, 1);
    EXPECT_EQ(w->programFlag, 1);
    EXPECT_EQ(w->askMissingInputs, 0);
    EXPECT_EQ(w->samplesPerCall, 8);
    ASSERT_EQ(w->count, 1);
    EXPECT_EQ(w->nodes[0].type, 2);
    EXPECT_EQ(w->nodes[0].id, 0);
    EXPECT_EQ(w->anim.frameCount, 600);  // Anim_Init's
    EXPECT_EQ(w->anim.mode, 1);
    ASSERT_NE(w->paletteLib, nullptr);
    // Zeroed first because the memcmp below covers the whole record, including colour slots past
    // the palette's count. The temporary folder has no Palettes file, so the built-in palettes are
    // what the library must hold.
    cpalette one{};
    define_cpalette(&one, 1);
    EXPECT_EQ(std::memcmp(&w->paletteLib->palettes[1], &one, sizeof one), 0);
}

TEST(WorldInit, GeographicTable) {
    Folders folders;
    RecordingMessageBoxes boxes;
    TestWorld w;
    Korvane_worldinit(w.get(), nullptr, 0);
    // An ASSERT, since the indices below are meaningful only for a table of 48 entries, six rows
    // of eight.
    ASSERT_EQ(w->geoColourCount, 48);
    struct Entry {
        int index;
        uint8_t red, green, blue;
    };
    // Rows of the relief table, first and last of each row of eight.
    const Entry cases[] = {{0, 0, 0, 60},      {7, 100, 250, 0},    {8, 80, 235, 0},     {15, 230, 160, 90},
                           {16, 220, 155, 100}, {23, 90, 100, 90},   {24, 120, 140, 150}, {31, 230, 250, 255},
                           {32, 240, 255, 255}, {34, 255, 255, 255}, {39, 230, 170, 255}, {40, 230, 160, 255},
                           {47, 200, 20, 255}};
    for (const Entry& e : cases) {
        const normalcolor c = w->geoColours[e.index];
        EXPECT_EQ(c.alpha, 255) << e.index;
        EXPECT_EQ(c.red, e.red) << e.index;
        EXPECT_EQ(c.green, e.green) << e.index;
        EXPECT_EQ(c.blue, e.blue) << e.index;
    }
}

TEST(WorldInit, MissingPalettesIsSilentAndAPresentLibraryIsRead) {
    Folders folders;
    RecordingMessageBoxes boxes;
    {
        TestWorld w;
        Korvane_worldinit(w.get(), nullptr, 0);
        // A missing Palettes file raises no message. The recorded path stays empty and the library
        // falls back to the built-in palettes, checked here on slot 2.
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(w->palettesFile.path(), "");
        cpalette two{};
        define_cpalette(&two, 2);
        EXPECT_EQ(std::memcmp(&w->paletteLib->palettes[2], &two, sizeof two), 0);
    }
    cpalettelib lib{};
    init_cpalettelib(&lib);
    // Slot 40 gets two invented colours, so finding them after the initialisation shows that the
    // file was read.
    lib.palettes[40].count = 2;
    lib.palettes[40].colours[0] = {255, 1, 2, 3};
    lib.palettes[40].colours[1] = {255, 4, 5, 6};
    // cpalettelib_image supplies the bytes of the library file. The file has to exist before
    // Korvane_worldinit runs, because that call looks for it.
    folders.folder.write("Palettes", cpalettelib_image(lib));
    TestWorld w;
    Korvane_worldinit(w.get(), nullptr, 0);
    EXPECT_EQ(w->paletteLib->palettes[40].count, 2);
    EXPECT_EQ(w->paletteLib->palettes[40].colours[1].green, 5);
    EXPECT_EQ(w->palettesFile.path(), folders.folder.file("Palettes"));
}

TEST(WorldInit, MissingStructuresPresetsWarnsOnlyWithProgramFlagOne) {
    Folders folders;
    struct Case {
        char flag;
        bool folderThere;
        size_t warnings;
    };
    const Case cases[] = {{1, false, 1}, {0, false, 0}, {1, true, 0}, {0, true, 0}};
    for (const Case& c : cases) {
        // All cases share one temporary folder, so what an earlier case created is removed first.
        std::filesystem::remove_all(folders.folder.file("Structures Presets"));
        if (c.folderThere) std::filesystem::create_directory(folders.folder.file("Structures Presets"));
        // A new recorder for each case starts the count of shown boxes at zero.
        RecordingMessageBoxes boxes;
        TestWorld w;
        Korvane_worldinit(w.get(), nullptr, c.flag);
        // Must stop on a mismatch: the checks below read shown[0], which does not exist when no
        // box was recorded.
        ASSERT_EQ(boxes.shown.size(), c.warnings) << int(c.flag) << c.folderThere;
        if (c.warnings) {
            EXPECT_TRUE(boxes.shown[0].warning);
            EXPECT_EQ(boxes.shown[0].layout, kWarningLayout);
            EXPECT_FALSE(boxes.shown[0].withCancel);
            EXPECT_EQ(boxes.shown[0].text, warning_text(kMessagePresetsMissing));
            EXPECT_FALSE(boxes.shown[0].text.empty());
        }
        // The folder's path is recorded exactly when the folder exists, whatever the program flag;
        // the flag decides about the warning alone.
        EXPECT_EQ(!w->structuresPresets.path().empty(), c.folderThere);
    }
}

TEST(WorldInit, AnUnloadableDefaultPictureLeavesNoPixels) {
    Folders folders;
    RecordingMessageBoxes boxes;
    TestWorld w;
    Korvane_worldinit(w.get(), nullptr, 0);
    // The call names no world. The result is looked for in w because Korvane_worldinit made w the
    // program's world, so that initialisation has to come first.
    EXPECT_EQ(Korvane_opendefaultpicture(nullptr), 0);  // missing
    EXPECT_EQ(w->defaultPicture.base, nullptr);
    // The first four bytes match the PNG signature and the following ones do not, so the file is
    // found and opened but cannot be decoded. Failure must again give 0 and a null base.
    folders.folder.write("DefaultPicture.png", {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5});
    EXPECT_EQ(Korvane_opendefaultpicture(nullptr), 0);  // not a picture
    EXPECT_EQ(w->defaultPicture.base, nullptr);
}

TEST(WorldInit, TheShippedDefaultPictureLoads) {
    defworld::DefaultWorld w;
    ASSERT_EQ(Korvane_opendefaultpicture(nullptr), 1);
    EXPECT_NE(w->defaultPicture.base, nullptr);
    EXPECT_EQ(w->defaultPicture.depth, 32);
    EXPECT_GT(w->defaultPicture.width, 0);
    // The loaded pixels are released here through the pixel buffer's own dispose call, after the
    // last check that reads the picture.
    QZ_DisposeAccessPix(&w->defaultPicture);
}

TEST(WorldInit, TheShippedPalettesKeepBuiltInPaletteOne) {
    cpalettelib lib{};
    ASSERT_EQ(read_cpalettelib(&lib, std::string(resources_folder()) + "/Palettes"), 1);
    cpalette one{};
    define_cpalette(&one, 1);
    // The counts must agree before the loop, which then compares the used colours. Slots past the
    // count, and alpha, may differ in the shipped file.
    ASSERT_EQ(lib.palettes[1].count, one.count);
    for (int i = 0; i < one.count; ++i) {
        EXPECT_EQ(lib.palettes[1].colours[i].red, one.colours[i].red);
        EXPECT_EQ(lib.palettes[1].colours[i].green, one.colours[i].green);
        EXPECT_EQ(lib.palettes[1].colours[i].blue, one.colours[i].blue);
    }
}

TEST(WorldInit, UseXInputBorrowsThePixels) {
    TestWorld w;
    PMinput& input = w->inputs[3];
    // Names carry their length in the first byte, so this is the three-character name "old", a
    // leftover that the binding must clear.
    input.name[0] = 3;
    std::memcpy(input.name + 1, "old", 3);
    AccessPix picture{};
    ASSERT_NE(QZ_AllocateRenderBuffer(&picture, 4, 4, 32), nullptr);
    Korvane_UseXInput(&input, &picture, nullptr);
    EXPECT_EQ(input.kind, fourcc("xsrc"));
    // The input holds the same base pointer as the picture, not a copy of the pixels, so the
    // picture must outlive the binding.
    EXPECT_EQ(input.pix.base, picture.base);
    EXPECT_EQ(input.pix.width, 4);
    EXPECT_EQ(input.frameCount, 0);
    EXPECT_EQ(input.name[0], 3);  // a null name keeps the name clear_PMinput left
    const unsigned char name[] = {4, 'p', 'i', 'c', 't'};
    Korvane_UseXInput(&input, &picture, name);  // rebinding releases nothing
    EXPECT_EQ(std::memcmp(input.name, name, sizeof name), 0);
    // Clearing an input of kind xsrc resets the record and leaves the borrowed pixels alone.
    clear_PMinput(&input);
    EXPECT_EQ(input.kind, 0u);
    // The picture is still ours: AddressSanitizer reports a double free otherwise.
    QZ_DisposeAccessPix(&picture);
}

TEST(RenderSettings, DefaultsAreWrittenBigEndianAndTheRestIsKept) {
    uint8_t r[kRenderSettingsBytes];
    // A fill of 0xA5 makes untouched bytes recognisable, as the loop at the end relies on that
    // value.
    std::memset(r, 0xA5, sizeof r);
    // The returned pointer is the start of the video format part. The offsets in the table below
    // count from r itself, not from this pointer.
    EXPECT_EQ(Korvane_DefaultPrefs(r), r + 8);
    struct Field {
        int offset;
        std::vector<uint8_t> bytes;
    };
    const Field fields[] = {
        {0, {0, 0, 0, 0, 0x02, 0xD0, 0x05, 0x00}},                     // rect 0, 0, 720, 1280
        {8, {0, 0, 0, 14, 0x05, 0x00, 0x02, 0xD0, 0x05, 0x00, 0x02, 0xD0,  // movie, format 14, sizes
             0x40, 0x39, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},      // 25 fps, frames 0, 0
        {36, {'a', 'v', 'c', '1'}},
        {40, {0, 0, 0, 0}},
        {44, {0, 32}},
        {46, {0, 0, 0x03, 0x00}},
        {50, {0, 1}},
        {52, {0, 0}},
        {54, {0x04, 0, 0x04, 0, 0x04, 0, 0x04, 0}},
        {70, {0}},
        {136, {0x3F, 0xD0, 0, 0, 0, 0, 0, 0}},  // 0.25
        {144, {0x3F, 0x84, 0, 0, 0, 0, 0, 0}},  // 0.009765625
        {152, {0, 12}},
        {154, {0, 0}},
        {156, {0xFF, 0xFF, 0xFF, 0xFF}},
        {160, {0, 0}},
        {162, {0, 2}},
        {164, {0, 0}},
        {170, {0, 0}},
        {172, std::vector<uint8_t>(16, 0)},
    };
    // Marks the bytes the table accounts for. What stays unmarked, such as 62..69 and 71..135,
    // must still hold the fill.
    std::vector<bool> listed(kRenderSettingsBytes, false);
    for (const Field& f : fields) {
        for (size_t i = 0; i < f.bytes.size(); ++i) {
            EXPECT_EQ(r[f.offset + i], f.bytes[i]) << "byte " << f.offset + i;
            listed[f.offset + i] = true;
        }
    }
    for (int i = 0; i < kRenderSettingsBytes; ++i) {
        if (!listed[i]) {
            EXPECT_EQ(r[i], 0xA5) << "byte " << i << " changed";
        }
    }
    // Reads the bytes back through the accessors, which have to undo the big-endian order: 0x05
    // 0x00 becomes 1280 and 0x02 0xD0 becomes 720.
    const Rect rect = render_settings_rect(r);
    EXPECT_EQ(rect.bottom, 720);
    EXPECT_EQ(rect.right, 1280);
    const VideoFormatRecord video = render_settings_video_format(r);
    EXPECT_EQ(video.width, 1280);
    EXPECT_EQ(video.displayHeight, 720);
    EXPECT_EQ(video.frameRate, 25.0);
}

TEST(StartUp, KorvaneOrder) {
    RecordingMessageBoxes boxes;
    uint8_t settings[kRenderSettingsBytes] = {};
    sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, 31, settings);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(gKorvaneWorld, world);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(world) % alignof(sfuncSystem), 0u);
    EXPECT_EQ(world->programFlag, 1);
    // Korvane_worldinit leaves this flag at 0, so the start-up has to set it after the
    // initialisation. In the other order it would be lost.
    EXPECT_EQ(world->askMissingInputs, 1);
    EXPECT_TRUE(boxes.shown.empty());  // the shipped presets folder is there
    EXPECT_EQ(render_settings_rect(settings).right, 1280);
    ASSERT_NE(world->defaultPicture.base, nullptr);
    // Every input borrows the one default picture, so all of them share its base pointer and that
    // picture must stay allocated while they are bound.
    for (const PMinput& input : world->inputs) {
        EXPECT_EQ(input.kind, fourcc("xsrc"));
        EXPECT_EQ(input.pix.base, world->defaultPicture.base);
        EXPECT_EQ(input.name[0], 0);
    }
    TestWorld reference;
    // Seed 31 is the start-up's second argument. Equal tables show that this program kind reseeds
    // with it after the world's own clock-based seeding.
    SetRndTempTables(reference.get(), 31);
    EXPECT_TRUE(same_tables(world->tables, reference->tables));
    for (double v : world->soundBands) EXPECT_EQ(v, 0.0);
}

TEST(StartUp, BrowserVariantNeitherAsksNorReseeds) {
    RecordingMessageBoxes boxes;
    const SecondsClock before = gArbInitClock;
    // A fixed clock gives both starts the same seed. With the real clock two starts in different
    // seconds could draw different tables.
    gArbInitClock = [] { return int64_t(1234567); };
    sfuncSystem* a = Korvane_StartUp(ProgramKind::kBrowser, 5, nullptr);
    // The tables are copied before the second start, so the comparison does not depend on what
    // that start does to the first world.
    const auto first = std::make_unique<KVtables>(a->tables);
    sfuncSystem* b = Korvane_StartUp(ProgramKind::kBrowser, 9, nullptr);
    gArbInitClock = before;
    // This variant also runs with program flag 1, but askMissingInputs keeps the 0 from the world
    // initialisation.
    EXPECT_EQ(b->programFlag, 1);
    EXPECT_EQ(b->askMissingInputs, 0);
    EXPECT_TRUE(same_tables(*first, b->tables));  // the seed argument is not used
    EXPECT_EQ(b->inputs[7].kind, fourcc("xsrc"));
}
