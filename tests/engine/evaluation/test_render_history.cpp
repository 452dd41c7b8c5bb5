// A document is its picture whatever the process rendered before: document
// A rendered, then every registry row as a one-node document and every
// shipped sample, with previews and keyframe icons between, then A again
// gives the same bytes, and the same bytes as the render tool gives for A
// alone in a fresh process. Every row renders alike after any other row,
// and a render reads nothing the lanes held before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "colour/pixel_buffer.h"
#include "components/family_tables.h"
#include "engine/core/program_startup.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"
#include "platform/temp_folder.h"
#include "sample_documents.h"
#include "tools/render_tool_picture.h"
#include "treefiles/document_file.h"

namespace {

constexpr int kSeed = 7778;
constexpr int kWidth = 64, kHeight = 24;

// The world's picture at that size, no antialias, in every band the
// machine allows (at most eight): 0xAARRGGBB, top row first.
std::vector<uint32_t> render(sfuncSystem* world, int width, int height) {
    renderjob jobs[kRenderJobs] = {};
    AccessPix picture{};
    const Rect destination{0, 0, int16_t(height), int16_t(width)};
    std::vector<uint32_t> out;
    if (!Korvane_SetUpQuartzRender(nullptr, jobs, world, destination, width, height, &picture)) return out;
    if (KV_MultiProcRender(jobs, 0) == kRenderFinished) {
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture.base) +
                                                                size_t(y) * picture.rowBytes);
            out.insert(out.end(), row, row + width);
        }
    }
    QZ_DisposeAccessPix(&picture);
    return out;
}

bool read_document(sfuncSystem* world, const std::string& path) {
    const FSRef file{path};
    return arb_READ(world, &file, 1, 1, nullptr) == 1;
}

bool write_document(sfuncSystem* world, const std::string& path) {
    const std::filesystem::path p(path);
    frefinfos file{};
    HFS_2_PSTRING(p.filename().string(), file.name);
    file.parent = FSRef{p.parent_path().string()};
    file.type = kDocumentType;
    return arb_WRITE(world, &file, nullptr) == 1;
}

// The documents A: one-node presets whose evaluation reads the lane's
// octave settings, its scratch or its host array.
struct DocumentA {
    const char* what;
    short type, id;
};
const DocumentA kDocumentsA[] = {
    {"3D Stratified noise", kF31, 29}, {"3D Crystal noise", kF31, 28}, {"3D Walls", kF34, 50},
    {"RGB grass", kF23, 40},
};

// Everything a process may render between two renders of A: each registry
// row as a one-node document, each sample of the browser's folder, with a
// preview and a keyframe icon of some of them.
void sweep(sfuncSystem* world, const std::string& folder) {
    int k = 0;
    for (short type = 1; type <= 18; ++type) {
        const FamilyTable* f = family_table(type);
        if (!f) continue;
        for (int i = 0; i < f->rowCount; ++i) {
            arb_presetinit(world, type, f->rows[i].id);
            render(world, 32, 2);
            if (++k % 16 == 0) {
                AccessPix preview{};
                if (QZ_AllocateRenderBuffer(&preview, 48, 8, 32)) {
                    Korvane_GetPreviewImage(nullptr, world, Rect{0, 0, 8, 48}, &preview);
                    QZ_DisposeAccessPix(&preview);
                }
            }
        }
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || !read_document(world, entry.path().string())) continue;
        render(world, 32, 2);
        Anim_buildKeyframeIcon(nullptr, world, 0);
    }
}

// The documents A written and rendered, the sweep, and A read and rendered again.
struct History {
    TempFolder folder;
    sfuncSystem* world = nullptr;
    std::vector<std::vector<uint32_t>> first, again;
    std::vector<bool> alpha;  // the picture has an alpha channel (its file too)

    std::string path_of(const DocumentA& a) const { return folder.file(std::string(a.what) + ".korv"); }

    void run() {
        world = Korvane_StartUp(ProgramKind::kKorvane, kSeed, nullptr);
        ASSERT_NE(world, nullptr);
        ASSERT_TRUE(write_sample_folder(world, folder.file("samples")));
        world = Korvane_StartUp(ProgramKind::kKorvane, kSeed, nullptr);
        for (const DocumentA& a : kDocumentsA) {
            arb_presetinit(world, a.type, a.id);
            ASSERT_TRUE(write_document(world, path_of(a))) << a.what;
            ASSERT_TRUE(read_document(world, path_of(a))) << a.what;
            first.push_back(render(world, kWidth, kHeight));
            ASSERT_EQ(first.back().size(), size_t(kWidth * kHeight)) << a.what;
        }
        sweep(world, folder.file("samples"));
        for (const DocumentA& a : kDocumentsA) {
            ASSERT_TRUE(read_document(world, path_of(a))) << a.what;
            again.push_back(render(world, kWidth, kHeight));
            alpha.push_back(world->alphaOutput != 0);
        }
    }
};

}  // namespace

TEST(RenderHistory, EveryDocumentRendersAlikeWhateverRanBefore) {
    History h;
    ASSERT_NO_FATAL_FAILURE(h.run());
    for (size_t i = 0; i < std::size(kDocumentsA); ++i)
        EXPECT_TRUE(h.again[i] == h.first[i]) << kDocumentsA[i].what << ": the picture after the sweep differs from the first";
}

// Whatever the lanes hold when a render starts (octave settings a block
// left changed, per-sample scratch, another octave count on some lanes, a
// colour record, block-empty marks), the render prepares them itself.
TEST(RenderHistory, ARenderReadsNothingTheLanesHeldBeforeIt) {
    sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, kSeed, nullptr);
    ASSERT_NE(world, nullptr);
    static double record[64] = {};
    for (const DocumentA& a : kDocumentsA) {
        SCOPED_TRACE(a.what);
        arb_presetinit(world, a.type, a.id);
        const std::vector<uint32_t> clean = render(world, kWidth, kHeight);
        for (int lane = 0; lane < kLanes; ++lane) {
            fractalsinfos& f = world->lanes[lane].fractal;
            f.flag = 1;
            if (lane > 0) f.octaves = 3;
            f.shiftmul = 0.25;
            f.rotsin = 0.9;
            f.rotcos = -0.3;
            std::fill(std::begin(f.scratch), std::end(f.scratch), 7.5);
            f.weightsum = 3.0;
            f.result = -2.0;
            f.lacunarity = 3.5;
            f.bandlimit = 0.9;
            f.colors = record;
            world->nodes[0].lanes[lane].recursion = 1;
        }
        EXPECT_TRUE(render(world, kWidth, kHeight) == clean) << "the render read what the lanes held before it";
    }
}

// Every registry row as a one-node document, rendered in registry order
// and then again in the reverse order: each picture the same both times,
// though the document rendered just before it differs.
TEST(RenderHistory, EveryRowRendersAlikeAfterAnyOtherRow) {
    sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, kSeed, nullptr);
    ASSERT_NE(world, nullptr);
    struct Row {
        short type, id;
        std::vector<uint8_t> document;
        std::vector<uint32_t> picture;
    };
    std::vector<Row> rows;
    for (short type = 1; type <= 18; ++type) {
        const FamilyTable* f = family_table(type);
        if (!f) continue;
        for (int i = 0; i < f->rowCount; ++i) {
            arb_presetinit(world, type, f->rows[i].id);
            Row r{type, f->rows[i].id, arb_write_bytes(world, nullptr), {}};
            ASSERT_EQ(arb_read_bytes(world, r.document, nullptr, 1, 1, nullptr), 1) << type << " " << r.id;
            r.picture = render(world, 32, 4);
            rows.push_back(std::move(r));
        }
    }
    ASSERT_GT(rows.size(), 500u);
    int differing = 0;
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
        ASSERT_EQ(arb_read_bytes(world, r->document, nullptr, 1, 1, nullptr), 1);
        const bool same = render(world, 32, 4) == r->picture;
        differing += !same;
        EXPECT_TRUE(same) << "family " << r->type << " id " << r->id << " renders otherwise after another row";
    }
    EXPECT_EQ(differing, 0);
}

// The render tool started on A alone gives the bytes A gave in the process
// that rendered everything else between.
TEST(RenderHistoryTool, ADocumentAfterTheSweepIsThePictureTheRenderToolMakesOfItAlone) {
    History h;
    ASSERT_NO_FATAL_FAILURE(h.run());
    for (size_t i = 0; i < std::size(kDocumentsA); ++i) {
        const std::vector<uint32_t> alone = render_tool_picture(h.path_of(kDocumentsA[i]), kWidth, kHeight, kSeed, KV_RenderBands());
        ASSERT_EQ(alone.size(), size_t(kWidth * kHeight)) << kDocumentsA[i].what << ": the render tool gave no picture";
        EXPECT_TRUE(same_as_render_tool(h.again[i], alone, h.alpha[i]))
            << kDocumentsA[i].what << ": the render tool alone gives other pixels";
    }
}
