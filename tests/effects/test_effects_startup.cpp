// Start-up of the effect layer: the kept instances in their order, the
// compositing filter's first values, the environment maps, and a start-up
// that runs once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "effect_test_helpers.h"
#include "effects/effects_startup.h"
#include "platform/string_list.h"
#include "platform/temp_folder.h"

namespace {

// The order here is the order in which the start-up reports its constructions. It must also line
// up index by index with globals() below, because the first test compares the row of globals()[i]
// with kOrder[i].
const std::vector<std::string> kOrder = {
    "ZRCI_Composer",    "ZRCI_Noise",      "ZRCI_Gamma3",         "ZRCI_Grad3",             "ZRCI_Remap3",
    "ZRCI_Illum1",      "ZRCI_Illum2",     "ZRCI_FractNoise",     "ZRCI_CloudsNoise",       "ZRCI_StarNoise",
    "ZRCI_Turbulences", "ZRCI_Mirrors",    "ZRCI_AffineFeedBack", "ZRCI_AffineMirFeedBack", "ZRCI_AlphaKeyer",
    "ZRCI_alphagrad",   "ZRCI_premul",
};

// Pointers to the globals rather than copies, so a list taken at one time shows what each global
// holds when it is read. The variable names do not always match the registered names:
// ZRCI_Illuminstance pairs with "ZRCI_Illum1", ZRCI_maskgradinstance with "ZRCI_alphagrad".
std::vector<KeptFilter*> globals() {
    return {&ZRCI_Composeinstance,     &ZRCI_Noiseinstance,          &ZRCI_Gamma3instance,
            &ZRCI_Gradinstance,        &ZRCI_Remap3instance,         &ZRCI_Illuminstance,
            &ZRCI_IllumBinstance,      &ZRCI_FractNoiseinstance,     &ZRCI_CloudsNoiseinstance,
            &ZRCI_StarNoiseinstance,   &ZRCI_Turbulencesinstance,    &ZRCI_Mirrorsinstance,
            &ZRCI_AffineFeedBackinstance, &ZRCI_AffineMirFeedBackinstance, &ZRCI_AlphaKeyerinstance,
            &ZRCI_maskgradinstance,    &ZRCI_premulinstance};
}

class EffectsStartup : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        // A start-up runs once, so one left over from an earlier test in the same process would
        // make the next call do nothing. Forgetting it comes before the observer is set, which
        // keeps the list to what the test itself starts.
        forget_effects_startup();
        set_filter_construction_observer([this](const char* name) { constructed.push_back(name); });
    }
    void TearDown() override {
        forget_effects_startup();
        EffectTest::TearDown();
    }
    std::vector<std::string> constructed;
};

}  // namespace

TEST_F(EffectsStartup, ConstructsTheSeventeenInOrderAndGivesTheComposerItsFirstValues) {
    CIEffect_PreloadFilters();
    EXPECT_EQ(constructed, kOrder);
    const auto g = globals();
    for (size_t i = 0; i < g.size(); ++i) {
        ASSERT_NE(*g[i], nullptr) << kOrder[i];
        EXPECT_EQ((*g[i])->row().registeredName, kOrder[i]);
    }
    EXPECT_EQ(ZRCI_Composeinstance->value("isscrcpremul"), EffectValue::number(0));
    EXPECT_EQ(ZRCI_Composeinstance->value("inputTransfert"), EffectValue::vector({0, 0, 0, 0}));
    // The attribute default of this input is 0.5, so a null value shows that setDefaults was not
    // called on the instance.
    EXPECT_TRUE(ZRCI_Gamma3instance->value("inputIntensity").is_null());  // only the compositing filter gets defaults

    // The maps: the first three from the resources, the rest empty.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(gEnvMaps[i], nullptr) << kEnvMapFiles[i];
        EXPECT_EQ(gEnvMaps[i]->extent.rect.w, 128);
        EXPECT_EQ(gEnvMaps[i]->extent.rect.h, 128);
    }
    for (int i = 3; i < kEnvMapCount; ++i) EXPECT_EQ(gEnvMaps[i], nullptr);
    // Sphere maps: sky above, ground below, black around the ball; the light
    // ball is transparent around it.
    const EffectPixels b = render(gEnvMaps[0], {0, 0, 128, 128});
    // The plane is y-up, so row 110 lies above the ball's centre and row 10 below it.
    EXPECT_GT(pixel_at(b, 64, 110).b, pixel_at(b, 64, 10).b);
    EXPECT_EQ(pixel_at(b, 1, 1).r, 0.0f);
    EXPECT_EQ(pixel_at(b, 1, 1).a, 1.0f);
    const EffectPixels ball = render(gEnvMaps[2], {0, 0, 128, 128});
    EXPECT_EQ(pixel_at(ball, 1, 126).a, 0.0f);
    EXPECT_EQ(pixel_at(ball, 64, 64).a, 1.0f);
    EXPECT_GT(pixel_at(ball, 40, 90).r, pixel_at(ball, 90, 40).r);  // lit from the upper left
}

TEST_F(EffectsStartup, ASecondStartUpDoesNothing) {
    CIEffect_PreloadFilters();
    const KeptFilter composer = ZRCI_Composeinstance;
    const EffectImageRef map = gEnvMaps[0];
    // The value 2 differs from the first value 0, so a second start-up that set the defaults again
    // would show in the last check.
    ZRCI_Composeinstance->set("isscrcpremul", EffectValue::number(2));
    constructed.clear();
    CIEffect_PreloadFilters();
    EXPECT_TRUE(constructed.empty());
    EXPECT_EQ(ZRCI_Composeinstance, composer);
    EXPECT_EQ(gEnvMaps[0], map);
    EXPECT_EQ(ZRCI_Composeinstance->value("isscrcpremul"), EffectValue::number(2));
}

TEST_F(EffectsStartup, ANoiseClassWithoutItsKernelLeavesSixteenInstances) {
    hide_filter_kernel("ZRCI_CloudsNoise", true);
    CapturedDiagnostics diag;
    CIEffect_PreloadFilters();
    // The observer is told of a class even when its construction yields no instance, so the list
    // still has seventeen names while sixteen globals are filled.
    EXPECT_EQ(constructed, kOrder);
    int kept = 0;
    for (KeptFilter* g : globals()) kept += *g != nullptr;
    EXPECT_EQ(kept, 16);
    EXPECT_EQ(ZRCI_CloudsNoiseinstance, nullptr);
    EXPECT_EQ(diag.lines.size(), 1u);
}

TEST_F(EffectsStartup, AMissingMapLeavesItsEntryEmpty) {
    TempFolder folder;
    // This is the one good file under its own name, and it fills entry 1. The other two fail in
    // different ways: a .tiff whose bytes are plain text, and a good picture saved with the ending
    // .png.
    std::filesystem::copy_file(std::string(resources_folder()) + "/SphereMapA.tif", folder.file("SphereMapA.tif"));
    folder.write("lightball.tiff", {'n', 'o', 't', ' ', 'a', ' ', 'T', 'I', 'F', 'F'});
    std::filesystem::copy_file(std::string(resources_folder()) + "/SphereMapB.tif", folder.file("SphereMapB.png"));
    CIEffect_PreloadFiltersFrom(folder.path().string());
    EXPECT_EQ(gEnvMaps[0], nullptr);  // only its own name is looked for
    EXPECT_NE(gEnvMaps[1], nullptr);
    EXPECT_EQ(gEnvMaps[2], nullptr);  // unreadable
    // The filters do not depend on the maps, so they are kept even when two maps fail.
    EXPECT_NE(ZRCI_Composeinstance, nullptr);
}
