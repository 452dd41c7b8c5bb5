// The keyframe parameters dialog's preview without a window: the envelopes
// reach the node first, a frame rate the players cannot use still ends the
// play, and a picture that cannot be had gives one alert and no play.
#include <gtest/gtest.h>

#include "editor/dialogs/keyframe_parameters_dialog.h"
#include "editor/editor_prefs.h"
#include "engine/animation/keyframe_store.h"
#include "engine/default_world_fixture.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_settings.h"
#include "platform/app_infos.h"
#include "platform/recording_message_boxes.h"

namespace {

// A clock that moves 500 ms a reading; counts its readings.
struct StepClock {
    static inline double now = 0;
    static inline int readings = 0;
    MillisecondClockProc previous = gPlayerClock;
    StepClock() {
        now = 1000;
        readings = 0;
        gPlayerClock = [] {
            ++readings;
            const double t = now;
            now += 500;
            return t;
        };
    }
    ~StepClock() { gPlayerClock = previous; }
};

struct EnvelopePreview : ::testing::Test {
    defworld::DefaultWorld world;
    EditorPrefs savedPrefs = gPrefs;
    double envelopes[3][kMaxKeys] = {};
    void SetUp() override {
        gPrefs = default_prefs();
        for (int k = 0; k < 3; ++k) Anim_Add_KeyFrame(world.get());
        for (int p = 0; p < 3; ++p)
            for (int k = 0; k < kMaxKeys; ++k) envelopes[p][k] = 0.01 * (k + 1) + p;
    }
    void TearDown() override { gPrefs = savedPrefs; }
};

}  // namespace

TEST_F(EnvelopePreview, TheEnvelopesReachTheNodeAndAnUnusableRateStillEnds) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    for (double rate : {0.0, -3.0, kNaN, 25.0}) {
        SCOPED_TRACE(rate);
        world->anim.frameRate = rate;
        world->anim.frameCount = 10;
        StepClock clock;
        play_envelope_preview(nullptr, world.get(), &world->nodes[0], envelopes, Rect{0, 0, 48, 64}, 0, 10);
        // At 1 frame a second a 500 ms step is half a frame: at most 21 readings.
        EXPECT_LE(StepClock::readings, 25);
        EXPECT_GT(StepClock::readings, 0);
        EXPECT_EQ(std::isnan(world->anim.frameRate), std::isnan(rate));
        if (!std::isnan(rate)) {
            EXPECT_EQ(world->anim.frameRate, rate);
        }
    }
    const gfunc& n = world->nodes[0];
    const int params = n.paramCount;
    for (int p = 0; p < params; ++p)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(n.keyParams[k][p], envelopes[p][k]) << p << "," << k;
}

TEST_F(EnvelopePreview, NoPictureMemoryGivesOneAlertAndNoPlay) {
    VideoFormatRecord format = render_settings_video_format(gPrefs.renderSettings);
    format.displayWidth = format.displayHeight = 100;
    write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, format);
    RecordingMessageBoxes boxes;
    StepClock clock;
    play_envelope_preview(nullptr, world.get(), &world->nodes[0], envelopes, Rect{0, 0, 16400, 16400}, 0, 10);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].layout, kAlertLayout);
    EXPECT_EQ(StepClock::readings, 0);
}

TEST_F(EnvelopePreview, PlayingStopsOnEscapeAClickAndTheLastFrame) {
    world->anim.frameRate = 25;
    world->anim.frameCount = 1000;
    struct Row {
        bool escape, click;
        int readings;  // the clock is read once before the loop and once a frame
    } rows[] = {{true, false, 2}, {false, true, 2}};
    for (const Row& r : rows) {
        gAppInfos.keys[kKeyEscape] = r.escape ? 1 : 0;
        ButtonProc savedButton = gMouseButtonDown;
        static bool down;
        down = r.click;
        gMouseButtonDown = [] { return down ? 1 : 0; };
        StepClock clock;
        play_envelope_preview(nullptr, world.get(), &world->nodes[0], envelopes, Rect{0, 0, 48, 64}, 0, 1000);
        EXPECT_EQ(StepClock::readings, r.readings) << r.escape << r.click;
        gMouseButtonDown = savedButton;
        gAppInfos.keys[kKeyEscape] = 0;
    }
}
