// The showcase documents and the shipped structure presets: every showcase
// document reads back and renders a picture that is not one flat colour,
// the animated one has its keys and the sounding one its sound, and the
// presets folder lists documents that read.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "colour/pixel_buffer.h"
#include "editor/structure_presets.h"
#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "engine/core/world_init.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "platform/string_list.h"
#include "platform/temp_folder.h"
#include "sample_documents.h"
#include "treefiles/document_file.h"

namespace {

sfuncSystem* started_world() { return Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr); }

// How many different colours a small render of the world shows.
size_t colours_rendered(sfuncSystem* world) {
    constexpr int kW = 32, kH = 24;
    renderjob jobs[kRenderJobs] = {};
    AccessPix picture{};
    if (!Korvane_SetUpQuartzRender(nullptr, jobs, world, Rect{0, 0, kH, kW}, kW, kH, &picture)) return 0;
    std::set<uint32_t> seen;
    if (KV_MultiProcRender(jobs, 0) == kRenderFinished)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                seen.insert(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture.base) +
                                                              size_t(y) * size_t(picture.rowBytes))[x] & 0xFFFFFFu);
    QZ_DisposeAccessPix(&picture);
    return seen.size();
}

}  // namespace

TEST(SampleDocuments, EveryShowcaseDocumentRendersMoreThanAFlatColour) {
    sfuncSystem* world = started_world();
    TempFolder folder;
    int animated = 0, sounding = 0;
    for (const ShowcaseDocument& d : showcase_documents()) {
        SCOPED_TRACE(d.name);
        const std::vector<uint8_t> bytes = showcase_document_bytes(world, d);
        ASSERT_FALSE(bytes.empty());
        folder.write("doc.korv", bytes);
        const FSRef path{folder.file("doc.korv")};
        ASSERT_EQ(arb_READ(world, &path, 1, 1, nullptr), 1);
        EXPECT_GE(colours_rendered(world), 16u);
        if (world->anim.keyCount >= 2 && world->anim.mode == 1) ++animated;
        if (world->soundMode == 1) ++sounding;
    }
    EXPECT_EQ(animated, 1);
    EXPECT_EQ(sounding, 1);
}

TEST(SampleDocuments, TheSamplesFolderHasTheTourAndThePresetsFolderListsDocuments) {
    sfuncSystem* world = started_world();
    TempFolder folder;
    ASSERT_TRUE(write_sample_folder(world, folder.path().string()));
    EXPECT_EQ(preset_files(folder.file("Tour")).size(), showcase_documents().size());

    // The shipped presets are the still showcase documents, as the tool writes them.
    const std::string shipped = std::string(resources_folder()) + "/" + kStructuresPresetsName;
    const std::vector<std::string> presets = preset_files(shipped);
    size_t still = 0;
    for (const ShowcaseDocument& d : showcase_documents()) still += d.preset ? 1 : 0;
    ASSERT_EQ(presets.size(), still);
    for (const std::string& p : presets) {
        SCOPED_TRACE(p);
        const FSRef path{p};
        ASSERT_EQ(arb_READ(world, &path, 1, 1, nullptr), 1);
        EXPECT_GE(colours_rendered(world), 16u);
    }
}
