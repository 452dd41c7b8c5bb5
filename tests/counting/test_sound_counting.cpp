// The audio threads' work allocates nothing and takes no lock: the output
// notification (memory playback and the preview ring) and the live band
// analysis run under the audio system's own deadlines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "counting/counting_hooks.h"
#include "media/sound_analysis.h"
#include "media/sound_runtime.h"
#include "media/tree_sound.h"

TEST(SoundCounting, NotificationsRingAndAnalysisNeitherAllocateNorLock) {
    real_lock();
    IBAUgraph rt;
    rt.memLeft.reset(new float[4096]());
    rt.memRight.reset(new float[4096]());
    rt.memSize = 4096;
    rt.endSample.store(4096);
    ASSERT_TRUE(rt.ring.allocate());
    std::vector<float> left(1024, 0.5f), right(1024, -0.5f), outL(1024), outR(1024);
    rt.ring.push(left.data(), right.data(), 1024);
    initSoundRecord();
    RecordSetup& s = gAnalysisPeek->setup;
    SetAudioFormat(&s.format, 4, 1, 44100);
    std::vector<float> block(1024);
    for (int i = 0; i < 1024; ++i) block[size_t(i)] = float(std::sin(i * 0.2));
    const float* channels[2] = {block.data(), block.data()};

    gAllocations = 0;
    gLocks = 0;
    tArmed = true;
    rt.notify.store(SoundNotify::kMemory);
    IBAUgraph::output_callback(&rt, outL.data(), outR.data(), 1024);
    rt.notify.store(SoundNotify::kDisk);
    IBAUgraph::output_callback(&rt, outL.data(), outR.data(), 1024);
    MyRecordAnalysis(&s, channels, 2, 1024);
    tArmed = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(gLocks.load(), 0);
    EXPECT_EQ(outL[10], 0.5f);
    EXPECT_EQ(rt.playPosition.load(), 1024u);
}
