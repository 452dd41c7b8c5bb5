/*
 * Exercises the sound of a function tree, from single output samples to whole mixes, and the
 * loading of sound files in its place. Korvane_SoundSetup gives the runtime a private copy of the
 * world with its step and length, and KV_soundprepare follows before samples are asked for. Blocks
 * are then computed by direct calls, or MixToMemory fills memLeft and memRight in a background
 * task. Korvane_SoundLoad attaches a file and leads to such a mix too, so waitTask has to come
 * before the mixed samples are read. The sample rate, the last error and the pending warnings are
 * global and outlive a test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "colour/pixel_buffer.h"
#include "engine/animation/animation_time.h"
#include "engine/core/world.h"
#include "engine/default_world_fixture.h"
#include "engine/core/pm_input_services.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/eval_fixture.h"
#include "engine/evaluation/block_evaluation.h"
#include "engine/evaluation/render_entry.h"
#include "fake_audio_backend.h"
#include "media/tree_sound.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/mac_roman.h"
#include "platform/recording_message_boxes.h"
#include "sound_fixtures.h"
#include "test_paths.h"
#include "treefiles/document_file.h"

namespace {

// A document world with a tree, its sound runtime on the fake hardware.
struct SoundWorld {
    // Members are destroyed in reverse order, so the runtime goes first, while the world, the
    // message boxes and the fake backend declared before it still exist.
    FakeAudioBackend fake;
    RecordingMessageBoxes boxes;
    defworld::DefaultWorld world;
    IBAUgraph rt;
    SoundWorld() {
        // Global, so it is set again for each SoundWorld: another test lowers it to 4000. It is in
        // place before the runtime is initialised.
        gAppInfos.sampleRate = 44100;
        sound_runtime_init(&rt, nullptr, nullptr);
        world->anim.mode = 1;  // keyframes: with no keys nothing moves
        // 600 frames at 25 fps last 24 s, which at 44,100 Hz makes the 1,058,400 samples expected
        // below.
        world->anim.frameCount = 600;
        world->anim.frameRate = 25;
        world->viewX0 = -2;
        world->viewX1 = 2;
    }
    // Makes the tree's one node output the constant c.
    void constant(double c) {
        // With the first two parameters at 0 the output no longer depends on the position, and the
        // third alone gives its value.
        gfunc& n = world->nodes[world->masterIndex];
        n.params[0] = 0;
        n.params[1] = 0;
        n.params[2] = c;
    }
};

}  // namespace

TEST(TreeSound, SetUpGivesTheStepTheLengthAndTheMasterInputs) {
    SoundWorld w;
    w.world->masterInputMode = 0;
    w.world->masterSettings[1] = 0;
    w.world->masterSettings[3] = 0.5;
    Korvane_SoundSetup(w.world.get(), &w.rt, 0);
    // The view is 4 wide, from −2 to 2, and note 0 crosses it 110 times a second, so each sample
    // moves 440 / 44100, about 0.00998.
    EXPECT_NEAR(w.rt.step, 4.0 * 110 / 44100, 1e-15);
    EXPECT_EQ(w.rt.length, 1058400u);
    EXPECT_EQ(w.rt.endSample.load(), 1058400u);
    EXPECT_EQ(w.rt.sourceMode, 1);
    EXPECT_EQ(w.world->masterInputMode, 2);
    EXPECT_EQ(w.world->masterSettings[0], 0.0);
    // Setting 1 was 0 and is raised to 1, but setting 3 keeps its 0.5: the set-up does not
    // overwrite a usable value.
    for (int i : {1, 2, 4, 5}) EXPECT_EQ(w.world->masterSettings[i], 1.0);
    EXPECT_EQ(w.world->masterSettings[3], 0.5);
    const double note0 = w.rt.step;
    // Notes count in semitones, so 12 more is an octave up: twice the frequency and twice the
    // step.
    Korvane_SoundSetup(w.world.get(), &w.rt, 12);
    EXPECT_NEAR(w.rt.step, 2 * note0, 1e-15);
    // The private world is a copy of the tree.
    ASSERT_TRUE(w.rt.privateWorld);
    EXPECT_EQ(w.rt.privateWorld->count, w.world->count);
    EXPECT_NE(&w.rt.privateWorld->nodes[0], &w.world->nodes[0]);
}

TEST(TreeSound, ACallbackWorksInEightEqualSubBlocks) {
    SoundWorld w;
    w.constant(0.5);
    Korvane_SoundSetup(w.world.get(), &w.rt, 0);
    KV_soundprepare(&w.rt);
    // Set after the preparation and away from 0, so that no fade-in touches the samples and even
    // the first has the full value 0.5 × 0.0975 = 0.04875.
    w.rt.renderPosition.store(5000);
    std::vector<float> left(1024, 9.0f), right(1024, 9.0f);
    // 1020 / 8 gives sub-blocks of 127 frames, 1016 in all. The four frames left over are neither
    // written nor counted in renderPosition, and the 9.0 filling shows it.
    KV_soundCallback(&w.rt, 1020, left.data(), right.data());
    EXPECT_EQ(w.rt.renderPosition.load(), 5000u + 1016);
    for (int i = 0; i < 1016; ++i) ASSERT_EQ(left[size_t(i)], float(0.5 * 0.0975)) << i;
    for (int i = 1016; i < 1024; ++i) EXPECT_EQ(left[size_t(i)], 9.0f);
}

TEST(TreeSound, AConstantTreeSoundsConstantAfterTheFirstFadeIn) {
    SoundWorld w;
    w.constant(0.5);
    Korvane_SoundSetup(w.world.get(), &w.rt, 0);
    KV_soundprepare(&w.rt);
    std::vector<float> left(4096), right(4096);
    // The position carries over between calls, so the four blocks form one continuous run of 4096
    // samples.
    for (int b = 0; b < 4; ++b) KV_soundCallback(&w.rt, 1024, left.data() + 1024 * b, right.data() + 1024 * b);
    const float c = float(0.5 * 0.0975);
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_LT(left[64], c);
    EXPECT_GT(left[64], 0.0f);
    // The fade-in covers at most the first sub-block, 1024 / 8 = 128 samples. A later sample that
    // differs would mean a fade or a gap at a block boundary.
    for (size_t i = 128; i < 4096; ++i) {
        ASSERT_EQ(left[i], c) << i;
        ASSERT_EQ(right[i], c) << i;
    }
}

TEST(TreeSound, ASubBlockOfAnyLengthWritesItsOwnSamplesAndKeepsThePhase) {
    SoundWorld w;
    Korvane_SoundSetup(w.world.get(), &w.rt, 0);
    KV_soundprepare(&w.rt);
    // 127 and 3 are not multiples of eight, and 3 is below eight, so a routine that computes in
    // groups must cut its last group short.
    for (long n : {127L, 8L, 3L}) {
        SCOPED_TRACE(n);
        w.rt.renderPosition.store(1000);
        w.rt.phase = 0.25;
        std::vector<float> left(size_t(n) + 8, 9.0f), right(size_t(n) + 8, 9.0f);
        NewSoundprocStereo(&w.rt, n, left.data(), right.data());
        // The phase moves by the samples asked for, not by a rounded-up count: for 127 samples it
        // goes from 0.25 to about 1.517. Rounding up would shift the pitch at every sub-block.
        EXPECT_EQ(w.rt.phase, 0.25 + double(n) * w.rt.step);
        for (long i = n; i < n + 8; ++i) EXPECT_EQ(left[size_t(i)], 9.0f);
        EXPECT_EQ(w.rt.renderPosition.load(), 1000u + uint32_t(n));
    }
}

TEST(TreeSound, AnEndlessViewGivesSilence) {
    SoundWorld w;
    w.constant(0.5);
    // An infinite right edge makes the view's width infinite, so no finite step per sample can be
    // derived from it.
    w.world->viewX1 = INFINITY;
    Korvane_SoundSetup(w.world.get(), &w.rt, 0);
    KV_soundprepare(&w.rt);
    w.rt.renderPosition.store(4096);
    std::vector<float> left(1024, 9.0f), right(1024, 9.0f);
    KV_soundCallback(&w.rt, 1024, left.data(), right.data());
    // The buffer was filled with 9.0, so zeros prove that silence was written rather than the
    // block skipped.
    for (float v : left) ASSERT_EQ(v, 0.0f);
}

TEST(TreeSound, OutputsOfEachFamilyGroupBecomeStereo) {
    struct Row {
        std::vector<int16_t> codes;
        float left, right;
    };
    // o1 = 4, o2 = −2, o3 = 1, o4 = 3.
    const Row rows[] = {
        {{13, 14}, float(1 * 0.0975), float(3 * 0.0975)},
        {{10, 11, 12, 18}, float((4 - (1 - 3)) * 0.024375), float((-2 - (1 - 3)) * 0.024375)},
        {{7, 8, 9, 17}, float((4 - 0.75) * 0.04875), float((-2 - 0.75) * 0.04875)},
        {{16, 3, 5, 6}, float(4 * 0.0975), float(-2 * 0.0975)},
        {{1, 2, 4, 15}, float(4 * 0.0975), float(4 * 0.0975)},
    };
    for (const Row& row : rows)
        for (int16_t code : row.codes) {
            SCOPED_TRACE(code);
            gfunc node{};
            node.type = code;
            // Four different values show which outputs a family uses. For code 10 the left side is
            // (4 − (1 − 3)) × 0.024375 = 0.14625, and the right side is (−2 + 2) × 0.024375 = 0.
            const double outs[4] = {4, -2, 1, 3};
            for (int o = 0; o < 4; ++o) std::fill_n(node.lanes[0].outputs[o], kBlock, outs[o]);
            float left[8], right[8];
            fDIRECTsound(&node, left, right);
            for (int k = 0; k < kBlock; ++k) {
                EXPECT_EQ(left[k], row.left);
                EXPECT_EQ(right[k], row.right);
            }
        }
    gfunc node{};
    node.type = 1;
    // Samples are limited to −1..1 after scaling: 100 × 0.0975 = 9.75 becomes 1, while 1 stays
    // 0.0975. Infinities go to the limit of their sign and NaN becomes 0, so neither reaches the
    // output.
    const double values[8] = {gINFINITY, NAN, 100, -100, -INFINITY, 0, 1, -1};
    std::copy_n(values, 8, node.lanes[0].outputs[0]);
    float left[8], right[8];
    fDIRECTsound(&node, left, right);
    const float expected[8] = {1, 0, 1, -1, -1, 0, float(0.0975), float(-0.0975)};
    for (int k = 0; k < kBlock; ++k) EXPECT_EQ(left[k], expected[k]) << k;
}

namespace {

// Global because record_order receives only the node and a short, with no room for a context. It
// has to be cleared before a pass.
std::vector<int> gOrder;
void record_order(gfunc* n, short) { gOrder.push_back(n->uid); }

}  // namespace

TEST(TreeSound, TheTreePassRunsLoopMembersAfterTheOthersAndThenTheOutputRow) {
    TestWorld w;
    evalfix::init_world(w.get());
    // Nodes 0 to 3 share row 0, and node 4, later made the master, stands alone in row 1.
    for (int i = 0; i < 5; ++i) evalfix::add(w.get(), kF11, 0, uint8_t(i < 4 ? 0 : 1), record_order);
    w->nodes[0].loopFlags = 1;
    w->nodes[1].loopFlags = 0;
    w->nodes[2].loopFlags = 3;  // run by its looper only
    w->nodes[3].loopFlags = 0;
    w->masterIndex = 4;
    w->hasLoops = 1;
    gOrder.clear();
    KV_tree_pass(w.get(), 0);
    // Nodes 1 and 3 have no loop flags and run first, then loop member 0, then the output node 4.
    // Node 2 is absent, as the pass itself must not run it.
    EXPECT_EQ(gOrder, (std::vector<int>{1, 3, 0, 4}));
}

TEST(TreeSound, TheSoundSetUpOwnsACopyOfEachInputFrame) {
    SoundWorld w;
    PMinput& in = w.world->inputs[0];
    clear_PMinput(&in);
    ASSERT_TRUE(QZ_AllocateRenderBuffer(&in.pix, 4, 4, 32));
    in.kind = kKindOwnedPicture;
    auto* px = static_cast<uint32_t*>(in.pix.base);
    // Each pixel holds its own index, so a copy with shifted pixels would show as well as a shared
    // one.
    for (int i = 0; i < 16; ++i) px[i] = 0xFF000000u + uint32_t(i);
    Korvane_SoundSetup(w.world.get(), &w.rt, 0);
    const PMinput& copy = w.rt.privateWorld->inputs[0];
    EXPECT_EQ(copy.kind, kKindOwnedPicture);
    ASSERT_TRUE(copy.pix.base);
    EXPECT_NE(copy.pix.base, in.pix.base);
    px[5] = 0;  // the main world's frame changes; the sound's stays
    EXPECT_EQ(static_cast<const uint32_t*>(copy.pix.base)[5], 0xFF000005u);
    // A second set-up replaces the copy without leaking it.
    Korvane_SoundSetup(w.world.get(), &w.rt, 0);
    // The 0 written into px[5] after the first set-up is now in the copy, so the frame was taken
    // anew and not reused.
    EXPECT_EQ(static_cast<const uint32_t*>(w.rt.privateWorld->inputs[0].pix.base)[5], 0u);
    clear_PMinput(&in);
}

TEST(TreeSound, ASoundFileStopsAtItsEnd) {
    soundfix::Scratch scratch;
    const std::string path = scratch.path("five.wav");
    // The two channels have opposite signs, so swapped or merged channels would fail the checks
    // below.
    ASSERT_TRUE(soundfix::write_sound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 5000,
                                      [](long, int c) { return c ? -1000.0 : 1000.0; }));
    SoundWorld w;
    FSRef file{path};
    // Empties the global list, so that a warning left by an earlier test is not counted here.
    KV_take_warnings();
    ASSERT_EQ(Korvane_SoundLoad(&w.rt, &file, nullptr, animation_seconds(w.world->anim)), 1);
    // The mix runs in the background; until it has ended, memLeft and memRight may be incomplete.
    w.rt.waitTask();
    EXPECT_TRUE(KV_take_warnings().empty());  // shorter than the animation: all of it is used
    EXPECT_EQ(w.rt.sourceMode, 2);
    EXPECT_EQ(w.rt.reRender.load(), 0);
    ASSERT_TRUE(w.rt.memLeft);
    // File samples are scaled by 1 / 32767 only; the factor 0.0975 of the tree's outputs does not
    // apply to them.
    EXPECT_EQ(w.rt.memLeft[0], float(1000.0 / 32767));
    EXPECT_EQ(w.rt.memRight[4999], float(-1000.0 / 32767));
    // The mix is longer than the file's 5000 frames, and what follows the last of them must be
    // silence, not old memory or a repeat.
    for (uint32_t i = 5000; i < w.rt.endSample.load(); ++i) {
        ASSERT_EQ(w.rt.memLeft[i], 0.0f) << i;
        ASSERT_EQ(w.rt.memRight[i], 0.0f) << i;
    }
    // A file that cannot be read is not attached.
    FSRef missing{scratch.path("missing.wav")};
    // Put back to the tree's mode, so that a failed load that still switched the source to 2 would
    // show.
    w.rt.sourceMode = 1;
    EXPECT_EQ(Korvane_SoundLoad(&w.rt, &missing, nullptr, animation_seconds(w.world->anim)), 0);
    EXPECT_EQ(w.rt.sourceMode, 1);
}

// A file of a few kilobytes may claim hours of silence: only what the
// animation plays is read and mixed, never more than the stated bound, and
// the user is told which file was cut and to what.
TEST(TreeSound, ALongSoundFileIsMixedOnlyAsFarAsItIsPlayed) {
    soundfix::Scratch scratch;
    const std::string path = scratch.path("long.flac");
    // Eleven minutes of silence at the lowest rate read, mono: about 100 KB.
    constexpr int kRate = 4000;
    // 2,640,000 frames, one minute more than the ten-minute bound, so the file is cut even where
    // the animation is longer or has no length.
    constexpr long kFrames = 11L * 60 * kRate;
    ASSERT_TRUE(soundfix::write_sound(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, kRate, kFrames,
                                      [](long, int) { return 0.0; }));
    ASSERT_LT(std::filesystem::file_size(path), 200u * 1024);
    const struct {
        const char* what;
        int32_t frameCount;
        double frameRate;
        double usedSeconds;
        const char* message;
    } rows[] = {
        {"a two-second animation", 50, 25, 2, "\"long.flac\" lasts 11 min: only its first 2 s are used, the length of the animation."},
        {"an animation of 2 min 5.5 s", 3138, 25, 125.52, "only its first 2 min 5.5 s are used, the length of the animation."},
        {"an animation longer than the bound", 30 * 60 * 25, 25, kMaxSoundFileSeconds,
         "only its first 10 min are used, the longest part of a sound file that is mixed."},
        {"an animation without a frame rate", 50, 0, kMaxSoundFileSeconds, "only its first 10 min are used"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        SoundWorld w;
        // Has to follow the construction of w, whose constructor sets 44100.
        gAppInfos.sampleRate = kRate;  // the mix at the file's rate keeps the bound's rows small
        w.world->anim.frameCount = r.frameCount;
        w.world->anim.frameRate = r.frameRate;
        FSRef file{path};
        KV_take_warnings();
        ASSERT_EQ(Korvane_SoundLoad(&w.rt, &file, nullptr, animation_seconds(w.world->anim)), 1);
        w.rt.waitTask();
        EXPECT_EQ(w.rt.reRender.load(), 0);
        // The mix holds the part used and at most two blocks more.
        const double used = r.usedSeconds * kRate;
        EXPECT_GE(double(w.rt.memSize), used);
        // Mixing goes by whole blocks, so the size may pass the part used: two seconds are 8000
        // samples, and up to 10,048 are accepted.
        EXPECT_LE(double(w.rt.memSize), used + 2 * 1024);
        EXPECT_EQ(w.rt.endSample.load(), w.rt.memSize);
        const std::vector<KVWarning> warnings = KV_take_warnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].message.find(r.message), std::string::npos) << warnings[0].message;
        EXPECT_NE(warnings[0].message.find("\"long.flac\""), std::string::npos) << warnings[0].message;
    }
}

// The crafted documents each name a sound file; what the name reaches is laid
// out around a copy of the document, as a hostile folder would be.
TEST(TreeSound, ADocumentsSoundFileIsReadOnlyAsARegularFileInsideItsFolder) {
    const std::string hostile = std::string(KORVANE_TEST_FIXTURES) + "/hostile/";
    namespace fs = std::filesystem;
    // Creates the folders on the way, so a case can place a sound outside the document's folder as
    // easily as beside it.
    auto sound = [](const fs::path& p) {
        fs::create_directories(p.parent_path());
        return soundfix::write_sound(p.string(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 500,
                                     [](long, int) { return 100.0; });
    };
    struct Case {
        const char* what;
        const char* fixture;  // the document, below the fixtures
        std::function<bool(const fs::path& folder)> lay_out;
        bool loaded;
        const char* message;  // part of the message naming the file
    };
    // Several cases share one document and differ only in what stands at the stored name. In the
    // refused cases the file really exists somewhere, so a refusal does not come from an empty
    // disk. The FIFO has no writer, so simply opening it for reading would block the test.
    const Case cases[] = {
        {"beside the document", "sound-fifo/doc.korv", [&](const fs::path& d) { return sound(d / "tune.wav"); },
         true, ""},
        {"a FIFO", "sound-fifo/doc.korv",
         [](const fs::path& d) { return ::mkfifo((d / "tune.wav").c_str(), 0600) == 0; }, false,
         "\"tune.wav\" is not an ordinary file"},
        {"a link out of the folder", "sound-fifo/doc.korv",
         [&](const fs::path& d) {
             std::error_code ec;
             // A link may be made before its target exists; the next line writes the target, so
             // the link does not dangle when the load meets it.
             fs::create_symlink(d.parent_path() / "outside.wav", d / "tune.wav", ec);
             return sound(d.parent_path() / "outside.wav") && !ec;
         },
         false, "\"tune.wav\" links to a file outside"},
        {"../ in the stored name", "sound-dotdot/doc.korv",
         [&](const fs::path& d) { return sound(d / "../../elsewhere/secret.wav"); }, false,
         "../../elsewhere/secret.wav"},
        {"only in the parent folder", "sound-parent-search/docs/doc.korv",
         [&](const fs::path& d) { return sound(d.parent_path() / "private.wav") && sound(d / "sub/private.wav"); },
         false, "\"private.wav\" cannot be found"},
        {"at 1 Hz", "sound-huge/doc.korv",
         [&](const fs::path& d) {
             std::error_code ec;
             fs::copy_file(hostile + "sound-huge/huge.wav", d / "huge.wav", ec);
             return !ec;
         },
         false, "sample rate of 1 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        soundfix::Scratch scratch;
        // Three levels deep, so that a stored name beginning with ../../ still ends inside the
        // scratch directory, at a/elsewhere.
        const fs::path folder = scratch.dir / "a" / "b" / "docs";
        fs::create_directories(folder);
        fs::copy_file(hostile + c.fixture, folder / "doc.korv");
        ASSERT_TRUE(c.lay_out(folder));
        SoundWorld w;
        // The documents hold compiled trees, which the world owns: freed at
        // the end of each case.
        struct ReleaseCompiledTrees {
            sfuncSystem* world;
            // Runs before w is destroyed, since release is declared after it, and also when a
            // failed ASSERT leaves the test early.
            ~ReleaseCompiledTrees() { arb_ClearAuxMemory(world, 1); }
        } release{w.world.get()};
        soundsettings stored{};
        const FSRef document{(folder / "doc.korv").string()};
        // Also fills stored with the document's sound settings, whose name is a length-prefixed
        // string and is converted before it can become part of a path.
        ASSERT_EQ(arb_READ(w.world.get(), &document, 1, 1, &stored), 1);
        std::string name;
        PSTRING_2_HFS(stored.name, &name);
        ASSERT_FALSE(name.empty());
        // As the editor asks for it: the stored name below the document's folder.
        const FSRef where{folder.string()};
        FSRef file{folder.string() + "/" + name};
        // Clears the global error, so the text examined below can only come from this load.
        KV_clear_error();
        EXPECT_EQ(Korvane_SoundLoad(&w.rt, &file, &where, animation_seconds(w.world->anim)), c.loaded ? 1 : 0);
        w.rt.waitTask();
        if (c.loaded) {
            EXPECT_EQ(w.rt.sourceMode, 2);
            EXPECT_EQ(w.rt.sourceInfos.length, 500);
            continue;
        }
        EXPECT_NE(w.rt.sourceMode, 2);
        // A refused file must not leave a mix behind, so no sample memory may have been allocated.
        EXPECT_FALSE(w.rt.memLeft);
        EXPECT_NE(KV_last_error().find(c.message), std::string::npos) << KV_last_error();
    }
}

// A sound file whose name is longer than a document keeps is found again by
// the beginning the document kept, as a picture input is: only among the
// files a sound can be, never the document beside it named the same way.
TEST(TreeSound, ALongSoundFileNameIsFoundAgainOnlyAmongSounds) {
    namespace fs = std::filesystem;
    // The document keeps 63 characters of a 70-character name, so the path asked for lacks the
    // last seven letters and the ending, and no file has exactly that name.
    const std::string beginning(63, 'a'), name = std::string(70, 'a');
    const struct {
        const char* what;
        std::vector<std::string> there;  // beside the document, named `name` and this
        bool loaded;
    } rows[] = {
        {"the sound and the document named like it", {".wav", " notes.korv"}, true},
        {"only a file no sound can be", {".txt"}, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        soundfix::Scratch scratch;
        for (const std::string& ending : r.there) {
            if (ending == ".wav") {
                ASSERT_TRUE(soundfix::write_sound(scratch.path(name + ending), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
                                                  44100, 500, [](long, int) { return 1000.0; }));
            } else {
                std::ofstream(scratch.path(name + ending)) << "not a sound";
            }
        }
        SoundWorld w;
        const FSRef where{scratch.dir.string()};
        FSRef file{scratch.path(beginning)};
        KV_clear_error();
        KV_take_warnings();
        EXPECT_EQ(Korvane_SoundLoad(&w.rt, &file, &where, animation_seconds(w.world->anim)), r.loaded ? 1 : 0);
        w.rt.waitTask();
        if (r.loaded) {
            // The load writes the path it found back into file, so the caller then holds the full
            // name.
            EXPECT_EQ(file.path, scratch.path(name + ".wav"));
        } else {
            EXPECT_NE(KV_last_error().find("cannot be found beside the document"), std::string::npos)
                << KV_last_error();
            // The .txt file begins with the same 63 letters, but it must not even be mentioned as
            // a match.
            for (const KVWarning& warning : KV_take_warnings())
                EXPECT_EQ(warning.message.find("begins so"), std::string::npos) << warning.message;
        }
    }
}

TEST(TreeSound, AMixDuringARenderOfTheMainWorldLeavesThePictureAlone) {
    SoundWorld w;
    arb_presetinit(w.world.get(), kF21, 25);
    AccessPix before{}, during{};
    ASSERT_TRUE(QZ_AllocateRenderBuffer(&before, 64, 48, 32));
    ASSERT_TRUE(QZ_AllocateRenderBuffer(&during, 64, 48, 32));
    // Rendered before any sound work, as the reference. The world has no keys and so does not
    // move, which makes a later picture comparable byte for byte.
    ASSERT_EQ(Korvane_GetPreviewImage(nullptr, w.world.get(), Rect{0, 0, 48, 64}, &before), kRenderFinished);
    Korvane_SoundSetup(w.world.get(), &w.rt, 0);
    KV_soundprepare(&w.rt);
    // Returns while the mix is still running, so the next render of the main world overlaps it.
    // The mix evaluates the private copy, which keeps the two apart.
    w.rt.MixToMemory(0, 300);
    EXPECT_EQ(Korvane_GetPreviewImage(nullptr, w.world.get(), Rect{0, 0, 48, 64}, &during), kRenderFinished);
    w.rt.waitTask();
    EXPECT_EQ(std::memcmp(before.base, during.base, size_t(before.rowBytes) * 48), 0);
    // The tree sounds.
    float peak = 0;
    // Read only after waitTask. A peak above 0 shows that the mix did real work, as a silent one
    // would leave the picture alone too.
    for (uint32_t i = 0; i < w.rt.endSample.load(); ++i) peak = std::max(peak, std::abs(w.rt.memLeft[i]));
    EXPECT_GT(peak, 0.0f);
    QZ_DisposeAccessPix(&before);
    QZ_DisposeAccessPix(&during);
}

TEST(TreeSound, AMixFromATimeBetweenSubBlocksEnds) {
    SoundWorld w;
    w.constant(0.5);
    Korvane_SoundSetup(w.world.get(), &w.rt, 0);
    KV_soundprepare(&w.rt);
    // 100.1 ms is 4,414.41 samples: the last slice leaves fewer frames than
    // the eight sub-blocks can share, and the mix must end there.
    w.rt.MixToMemory(100.1, 300);
    w.rt.waitTask();
    EXPECT_FALSE(w.rt.taskRunning());
    EXPECT_EQ(w.rt.reRender.load(), 0);
    // Samples before the start time stay 0, and 200 samples after it the 128-sample fade-in is
    // over, so the full 0.04875 is expected there.
    EXPECT_EQ(w.rt.memLeft[4413], 0.0f);
    EXPECT_EQ(w.rt.memLeft[4414 + 200], float(0.5 * 0.0975));
}
