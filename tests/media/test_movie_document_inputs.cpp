// The document reader opens movie inputs through the movie layer once the
// movie services are started.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/world.h"
#include "media/movie_input.h"
#include "movie_clips.h"
#include "platform/file_refs.h"
#include "platform/pascal_string.h"
#include "treefiles/document_file.h"
#include "engine/core/pm_input_services.h"

namespace {

// A file is named in two parts: the folder's path in parent and the bare name as a Pascal string.
frefinfos file_in(const std::filesystem::path& dir, const char* name) {
    frefinfos f{};
    f.parent = FSRef{dir.string()};
    pstring_from_c(f.name, name);
    return f;
}

}  // namespace

TEST(MovieDocumentInputs, AMovieFileOpensIntoItsSlotAndIsReleasedWithIt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kv_movie_inputs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const MovieInputHooks kept = gMovieInputHooks;
    const MovieReleaseProc keptRelease = gReleaseMovieHook;
    // The setter hands back the previous source, so the current one is read by swapping in null
    // and putting it straight back.
    const GetFrameProc keptSource = QZ_setFrameSource(nullptr);
    QZ_setFrameSource(keptSource);
    InitMovieToolbox();

    ASSERT_TRUE(write_video_clip((dir / "clip.mov").string(), "mov", "png", AV_PIX_FMT_RGB24, 16, 8, 5, 25));
    ASSERT_NE(gMovieInputHooks.kindOf, nullptr);
    const frefinfos movie = file_in(dir, "clip.mov");
    // No still.png is written to the folder; the hook must answer 0 for that name all the same.
    const frefinfos picture = file_in(dir, "still.png");
    EXPECT_EQ(gMovieInputHooks.kindOf(&movie), 1);
    EXPECT_EQ(gMovieInputHooks.kindOf(&picture), 0);

    auto world = std::make_unique<sfuncSystem>();
    world->anim.frameRate = 25.0;
    // Slot 3 is chosen by the last argument, and the fields checked below are those of the same
    // index in world->inputs.
    ASSERT_EQ(arb_opendirectinput(world.get(), &movie, 3), 0);
    PMinput& slot = world->inputs[3];
    EXPECT_EQ(slot.kind, kKindVideo);
    EXPECT_EQ(slot.frameCount, 5);
    EXPECT_NE(slot.movie, nullptr);
    EXPECT_NE(slot.pix.base, nullptr);
    EXPECT_EQ(slot.pix.width, 16);

    // Clearing comes before the saved hooks are restored, so the movie is released while the movie
    // layer's own release hook is still installed.
    clear_PMinput(&slot);
    EXPECT_EQ(slot.kind, 0u);
    EXPECT_EQ(slot.movie, nullptr);

    // These are process-wide globals, so later tests would otherwise run with the movie layer's
    // hooks.
    gMovieInputHooks = kept;
    gReleaseMovieHook = keptRelease;
    QZ_setFrameSource(keptSource);
    std::filesystem::remove_all(dir);
}
