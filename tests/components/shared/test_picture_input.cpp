// What the eight picture inputs share: the no-picture outputs, refused
// picture records, empty samples, the helper's periods, cells and
// reductions, a movie's frames at each preparation, and renders that are the
// same bytes at every band split.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "components/band_render.h"
#include "components/band_split_render.h"
#include "components/family_tables.h"
#include "components/picture_node.h"
#include "components/shared/picture_input.h"
#include "engine/eval_fixture.h"
#include "engine/lifecycle_fixture.h"
#include "media/movie_clips.h"
#include "media/movie_input.h"
#include "platform/file_refs.h"
#include "platform/pascal_string.h"
#include "treefiles/document_file.h"

namespace {

// One picture input and what it gives without a picture. The tests below run over the whole table,
// so a new row is covered by all of them.
struct PictureRow {
    short type, id;
    int outputs;
    double none;  // every output when there is no picture
};
// The f21 rows have one output, the f23 rows three and the f24 rows four. Without a picture the
// f21 rows and f23/34 give empty samples, while the others give 0.
const PictureRow kPictureRows[] = {
    {kF21, 30, 1, gINFINITY}, {kF21, 31, 1, gINFINITY}, {kF21, 34, 1, gINFINITY}, {kF23, 0, 3, 0.0},
    {kF23, 1, 3, 0.0},        {kF23, 34, 3, gINFINITY}, {kF24, 42, 4, 0.0},       {kF24, 59, 4, 0.0},
};

// Outputs 1..n of lane 0, first sample.
std::vector<double> outputs(PictureNode& n, int count) {
    // Reads only sample 0 of the block, which is enough where the test sets one point for the
    // evaluation.
    std::vector<double> o;
    for (int c = 0; c < count; ++c) o.push_back(n.node->lanes[0].outputs[c][0]);
    return o;
}

}  // namespace

TEST(PictureInputs, EveryRowIsAPictureInput) {
    for (const PictureRow& r : kPictureRows) {
        PictureNode n(r.type, r.id);
        EXPECT_TRUE(component_has(n.node.get(), kFactPictureInput)) << r.type << "/" << r.id;
    }
}

TEST(PictureInputs, WithoutAPictureEveryPresentSampleGetsTheOutsideValue) {
    // The outputs never keep what an earlier block left there, so a picture
    // does not depend on history or on the band split.
    for (const PictureRow& r : kPictureRows) {
        PictureNode n(r.type, r.id);
        // −3.5 is neither 0 nor the empty value, so an output that the evaluation skips is
        // noticed. The whole block is then checked, not just its first sample.
        for (LaneSlot& s : n.node->lanes)
            for (auto& out : s.outputs) std::fill(std::begin(out), std::end(out), -3.5);
        n.at(0.25, -0.5);
        for (int c = 0; c < r.outputs; ++c)
            for (int k = 0; k < kBlock; ++k)
                EXPECT_EQ(n.node->lanes[0].outputs[c][k], r.none) << r.type << "/" << r.id << " output " << c + 1;
    }
}

TEST(PictureInputs, RecordsThatCannotBeReadAreNoPicture) {
    struct Bad {
        const char* what;
        void (*spoil)(AccessPix&);
    };
    // Each entry spoils one field of a valid 4 × 3 picture. The short row is 4 · 4 − 1 = 15 bytes,
    // one less than its four 32-bit pixels need. Depths 8 and 32 are the ones used as readable
    // elsewhere in these tests.
    const Bad bad[] = {
        {"width 0", [](AccessPix& p) { p.width = 0; }},
        {"height 0", [](AccessPix& p) { p.height = 0; }},
        {"depth 16", [](AccessPix& p) { p.depth = 16; }},
        {"depth 24", [](AccessPix& p) { p.depth = 24; }},
        {"rows shorter than a row", [](AccessPix& p) { p.rowBytes = 4 * p.width - 1; }},
        {"negative row bytes", [](AccessPix& p) { p.rowBytes = -16; }},
    };
    for (const PictureRow& r : kPictureRows)
        for (const Bad& b : bad) {
            PictureNode n(r.type, r.id);
            PMinput& in = *put_fixture_picture(n.world.get(), 0, 4, 3);
            // The record is kept because the spoiled fields must not be in place when the picture
            // is released. It goes back only after the checks.
            const AccessPix kept = in.pix;
            b.spoil(in.pix);
            n.pixel_units(1, 0.5);
            n.at(0.1, 0.1);
            EXPECT_EQ(outputs(n, r.outputs), std::vector<double>(size_t(r.outputs), r.none))
                << r.type << "/" << r.id << ": " << b.what;
            // Since each row of the table has the picture-input fact, this comes down to the copy
            // being null: a refused picture must not leave a converted copy behind.
            EXPECT_EQ(n.copy() == nullptr || !component_has(n.node.get(), kFactPictureInput), true);
            in.pix = kept;  // released as it was made
        }
}

TEST(PictureInputs, AnEmptyXOrYEmptiesEveryOutputWhateverTheOtherHolds) {
    for (const PictureRow& r : kPictureRows) {
        PictureNode n(r.type, r.id);
        put_fixture_picture(n.world.get(), 0, 6, 5);
        n.pixel_units(1, 0.5);
        // An empty coordinate gives the empty value on every row, also on those that answer 0 when
        // there is no picture. The two cases must not be mixed up.
        const std::vector<double> empty(size_t(r.outputs), gINFINITY);
        // The pairs put the empty value in x, in y or far out in both, and NaN in x. A check of
        // one coordinate alone would let some of them through.
        for (auto [x, y] : {std::pair{gINFINITY, 0.0}, {1e300, 1e250}, {0.0, gINFINITY}, {0.5, 1e300}, {NAN, 0.0}}) {
            n.at(x, y);
            EXPECT_EQ(outputs(n, r.outputs), empty) << r.type << "/" << r.id << " at " << x << ", " << y;
        }
        // Coordinates far out but present give finite values.
        for (double x : {1e200, -1e200, 3e9}) {
            n.at(x, -x);
            for (double v : outputs(n, r.outputs)) EXPECT_TRUE(std::isfinite(v)) << r.type << "/" << r.id << " at " << x;
        }
    }
}

TEST(PictureInputs, ParametersOfAnyValueReadOnlyInsideThePicture) {
    // Values a file, a keyframe or typing may bring; the sanitizer build
    // checks that no read leaves the picture or the copy.
    const double odd[] = {NAN, INFINITY, -INFINITY, 1e300, -1e300, 0.0, -0.1875, 1000.0, 5e-324};
    for (const PictureRow& r : kPictureRows) {
        PictureNode n(r.type, r.id);
        // Rows with an odd id get an 8-bit picture and the others a 32-bit one, so both kinds of
        // reads run under the odd parameters.
        put_fixture_picture(n.world.get(), 0, 5, 4, r.id % 2 ? 8 : 32);
        for (double p1 : odd)
            for (double p2 : {odd[0], odd[3], 1.0})
                for (double p3 : odd) {
                    // Nine values of p1, three of p2 and nine of p3 at twenty points make 4860
                    // evaluations for each row. The results are not compared; the reads themselves
                    // are the test.
                    n.set(p1, p2, p3);
                    for (double x : {0.0, 0.3, -2.5, 1e6, -1e200})
                        for (double y : {0.0, -0.7, 3.5, 1e250 * 0.5}) n.at(x, y);
                }
        if (r.id == 34 && r.type == kF21) {
            // The work record still holds the last parameters set, and the blur stored there must
            // not exceed 18.
            EXPECT_LE(work_as<BlurredPictureWork>(n.node.get())->cachedBlur, 18.0);
        }
    }
}

TEST(PictureInputs, PeriodsCellsAndReductions) {
    struct Period {
        double side, p;
        uint32_t expected;
    };
    // The period is the side divided by the parameter, as a whole number: 10 / 0.5 = 20 and 10 / 3
    // becomes 3. It is at least 1, as for 10 / 1000, and at most kPictGuard, which tiny parameters
    // and NaN also give.
    for (Period c : {Period{10, 0.5, 20}, Period{10, 1, 10}, Period{10, 3, 3}, Period{10, 1000, 1}, Period{10, 1e-12, kPictGuard},
                     Period{65535, 1e-300, kPictGuard}, Period{10, NAN, kPictGuard}, Period{10, INFINITY, 1}})
        EXPECT_EQ(picture_period(c.side, c.p), c.expected) << c.side << " / " << c.p;
    struct Cell {
        double t;
        int64_t i;
        double f;
    };
    // The index and fraction add up to t unless the index saturates. Negative whole numbers belong
    // to the cell below with fraction 1: −2 gives −3 and 1, and −0.5 gives −1 and 0.5. Negative
    // zero counts as 0. Huge values stop at 2^52, or at −2^52 − 1 on the negative side.
    for (Cell c : {Cell{2.25, 2, 0.25}, Cell{-0.5, -1, 0.5}, Cell{-2, -3, 1}, Cell{0, 0, 0}, Cell{-0.0, 0, 0},
                   Cell{1e300, int64_t(1) << 52, 0}, Cell{-1e300, -(int64_t(1) << 52) - 1, 1}}) {
        const PictureCell got = picture_cell(c.t);
        EXPECT_EQ(got.i, c.i) << c.t;
        EXPECT_EQ(got.f, c.f) << c.t;
    }
    // A negative index reads width − 1 − (|i| mod width): −1 gives 3 − 1 = 2 and −4 gives 3 − 0 =
    // 3. A positive one is the plain remainder, 9 mod 4 = 1.
    EXPECT_EQ(reduce_by_period(-1, 4), 2);  // the negative side reads width − 2
    EXPECT_EQ(reduce_by_period(-4, 4), 3);
    EXPECT_EQ(reduce_by_period(9, 4), 1);
    // The lowest index that picture_cell can give, with the largest period: the same rule has to
    // hold without overflow.
    EXPECT_EQ(reduce_by_period(-(int64_t(1) << 52) - 1, kPictGuard), int64_t(kPictGuard) - 1 - ((int64_t(1) << 52) + 1) % kPictGuard);
    // The mirrored index of a saturated cell stays in the picture.
    const MirrorCell m = mirror_cell(-1e300, 7);
    EXPECT_GE(m.index, 0);
    EXPECT_LT(m.index, 7);
}

TEST(PictureInputs, SlotIsClampedAndWrittenBack) {
    for (const PictureRow& r : kPictureRows) {
        // There are eight slots, so −3 becomes 0, 12 becomes 7 and 5 stays. The node's pointer
        // must follow the corrected slot, or it would point outside the world's inputs.
        for (auto [slot, expected] : {std::pair{int16_t(-3), int16_t(0)}, {int16_t(12), int16_t(7)}, {int16_t(5), int16_t(5)}}) {
            PictureNode n(r.type, r.id);
            n.node->slot = slot;
            n.prepare();
            EXPECT_EQ(n.node->slot, expected) << r.type << "/" << r.id;
            EXPECT_EQ(n.node->pictInput, &n.world->inputs[expected]);
        }
    }
}

TEST(PictureInputs, EachPreparationTakesTheMoviesCurrentFrame) {
    // The process id in the name keeps test runs that happen at the same time out of each other's
    // clip.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kv_picture_inputs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // These hooks are global, so they are saved before the movie toolbox is initialised and put
    // back at the end. Setting the frame source returns the previous one, so it is cleared to
    // learn its value and restored at once.
    const MovieInputHooks keptHooks = gMovieInputHooks;
    const MovieReleaseProc keptRelease = gReleaseMovieHook;
    const GetFrameProc keptSource = QZ_setFrameSource(nullptr);
    QZ_setFrameSource(keptSource);
    InitMovieToolbox();
    ASSERT_TRUE(write_video_clip((dir / "clip.mkv").string(), "matroska", "ffv1", AV_PIX_FMT_BGRA, 12, 8, 6, 25));
    {
        frefinfos file{};
        file.parent = FSRef{dir.string()};
        pstring_from_c(file.name, "clip.mkv");
        PictureNode rgb(kF23, 0), blurred(kF21, 34), rgba(kF24, 59);
        for (PictureNode* n : {&rgb, &blurred, &rgba}) {
            // The world's frame rate is set to the clip's 25 before the clip is opened.
            n->world->anim.frameRate = 25.0;
            ASSERT_EQ(arb_opendirectinput(n->world.get(), &file, 0), 0);
            ASSERT_EQ(n->slot().kind, kKindVideo);
        }
        std::vector<double> reds;
        std::vector<std::vector<uint32_t>> copies;
        for (int32_t frame : {1, 4}) {
            for (PictureNode* n : {&rgb, &blurred, &rgba}) {
                // The frame is fetched into the slot first and the node prepared afterwards,
                // because preparation is when the node takes up the slot's current picture.
                QZ_getFrame(static_cast<MovieInfosRecord*>(n->slot().movie), frame, 0, nullptr);
                n->pixel_units(1, 0);
            }
            const uint32_t w = slot_word(rgb.slot(), 5, 4);
            EXPECT_EQ(work_as<pictinfos>(rgb.node.get())->movie, 1);
            EXPECT_EQ(rgb.slot().pix.alpha, 4);  // straight frames
            // Red sits in bits 16 to 23 and is scaled from 0..255 to 0..8, so a byte of 255 gives
            // 8.
            EXPECT_NEAR(rgb.at_pixel(5, 4), (w >> 16 & 0xFF) * 8.0 / 255, 1e-12);
            // The blurred colour input unpremultiplies its straight frame again.
            EXPECT_NEAR(rgba.at_pixel(6, 4) * 255 / 8, double(w >> 16 & 0xFF), 2.0);
            // The fourth output is the alpha on a scale of 0 to 4, not 0 to 8 as for the colours.
            EXPECT_NEAR(rgba.at_pixel(6, 4, 3) * 255 / 4, double(w >> 24), 1.0);
            reds.push_back(rgb.at_pixel(5, 4));
            copies.push_back(blurred.copy_words());
        }
        EXPECT_NE(reds[0], reds[1]);
        EXPECT_NE(copies[0], copies[1]);  // the grey copy was made again for the new frame
        // The slots are cleared while the movie hooks are still installed; the saved hooks go back
        // after the nodes are gone.
        for (PictureNode* n : {&rgb, &blurred, &rgba}) clear_PMinput(&n->slot());
    }
    gMovieInputHooks = keptHooks;
    gReleaseMovieHook = keptRelease;
    QZ_setFrameSource(keptSource);
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------------------
// A tree of a tiled grey input, a blurred grey input, the mirrored colour
// input fed by both and the blurred colour input fed by that renders the
// same bytes at every band split.

TEST(PictureRender, TiledMirroredAndBlurredInputsAreBitIdenticalForEverySplit) {
    const int bands = KV_RenderBands();
    TestWorld w;
    evalfix::init_world(w.get());
    prepare_component_world(w.get(), 40.0);
    SlotPictures pictures(w.get(), 23, 17);
    // The shaders are global, so they are kept here and restored after the last render for the
    // tests that follow.
    const ColourShaders shaders = gColourShaders;
    gColourShaders.directRGB = bandrender::hash_outputs;
    w->colorFunc = bandrender::hash_outputs;

    gfunc* tiled = lifefix::bind(w.get(), kF21, 30, 0);
    tiled->params[0] = 2.5;
    tiled->params[2] = 0.5;
    gfunc* blurred = lifefix::bind(w.get(), kF21, 34, 0);
    blurred->slot = 1;
    blurred->params[2] = 0.3;
    // The grey inputs become the x and y of the mirrored input, so an error in either moves the
    // pixels it reads.
    gfunc* mirrored = lifefix::bind(w.get(), kF23, 1, 1, tiled, blurred);
    mirrored->slot = 2;
    mirrored->params[0] = 3;
    gfunc* rgba = lifefix::bind(w.get(), kF24, 59, 2, mirrored, mirrored);
    // Both inputs come from the same node; this selector takes its second output for y, so x and y
    // differ.
    rgba->selectors[1] = kSelectorFirstOutput + 1;
    rgba->slot = 4;
    rgba->params[0] = 0.5;
    rgba->params[2] = 0.05;

    KV_SetRenderBands(1);
    band_split::Picture reference(101, 37);
    ASSERT_EQ(band_split::render(w.get(), &reference.p), kRenderFinished);
    const uint32_t* px = static_cast<const uint32_t*>(reference.p.base);
    const std::set<uint32_t> colours(px, px + 101 * 37);
    EXPECT_GT(colours.size(), 20u);  // every input shows through
    // The numbers are the right edges of the bands in columns, and each list ends at the width of
    // 101. The empty list leaves the division to the renderer. The others include bands one column
    // wide, such as the one from 45 to 46.
    const std::vector<std::vector<uint16_t>> splits = {{}, {33, 67, 101}, {1, 2, 45, 46, 99, 101}, {97, 101}};
    for (int n : {2, 3, 8}) {
        for (const auto& s : splits) {
            KV_SetRenderBands(n);
            band_split::Picture pic(101, 37);
            EXPECT_EQ(band_split::render(w.get(), &pic.p, s), kRenderFinished);
            EXPECT_EQ(pic.bytes(), reference.bytes()) << "bands " << n << " / " << s.size();
        }
    }
    gColourShaders = shaders;
    KV_SetRenderBands(bands);
}
