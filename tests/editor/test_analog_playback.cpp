#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "analog_script.h"
#include "editor/analog_commands.h"
#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"

namespace {

struct PlayWorld : ::testing::Test {
    sfuncSystem* w = nullptr;
    void SetUp() override {
        w = Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
        ASSERT_NE(w, nullptr);
        w->anim.frameRate = 25;
        w->anim.frameCount = 10;
        w->masterInputMode = 0;
    }
    void three_keys() {
        w->anim.keyCount = 3;
        for (int k = 0; k < 3; ++k) {
            w->anim.keys[k].used = 1;
            w->anim.keys[k].centreX = 0, w->anim.keys[k].centreY = 0, w->anim.keys[k].halfWidth = 1;
            w->anim.keys[k].palette = w->tables.palette;
            w->anim.keys[k].palette.colours[0].red = uint8_t(10 * (k + 1));
        }
    }
    void TearDown() override { w->anim.keyCount = 0; }
};

// An input whose one key stays down for ever; the loop is asked to end
// (Quit, its window closing) at its fifth look. A wait that looks on for the
// key to go up gives up at the thousandth, and a click then stops the loop.
class HeldKeyInput : public AnalogInput {
public:
    explicit HeldKeyInput(short held) : held_(held) {}
    bool button(Point* where) override {
        *where = {};
        return false;
    }
    bool key(short k) override {
        if (++looks_ >= kGivesUp) gaveUp = true;
        return k == held_ && !gaveUp;
    }
    bool clicked() override { return gaveUp; }
    double millis() override { return clock_ += 40; }
    bool option() override { return false; }
    bool shift() override { return false; }
    bool ended() const override { return looks_ >= kEndsAt; }
    bool gaveUp = false;

private:
    static constexpr int kEndsAt = 5, kGivesUp = 1000;
    short held_;
    int looks_ = 0;
    double clock_ = 0;
};

std::vector<ScriptStep> idle(int n, std::set<short> lastKeys = {kKeyEscape}) {
    std::vector<ScriptStep> s(size_t(n), ScriptStep{false, {}});
    s.push_back({false, {}, lastKeys});
    return s;
}

}  // namespace

TEST_F(PlayWorld, PlayingWithoutFramesStopsAtOnce) {
    for (int mode : {0, 1}) {
        w->masterInputMode = int16_t(mode);
        w->anim.frameCount = 0;
        ScriptInput in(idle(3));
        RecordingOutput out;
        double position = 0.5;
        EXPECT_FALSE(analog_play_keys(w, in, out, &position)) << mode;
        EXPECT_EQ(out.previews, 0) << mode;
        EXPECT_EQ(position, 0.5);
    }
}

TEST_F(PlayWorld, KeyframePlayEndsAtTheLastFrameAndTakesTheLastPalette) {
    three_keys();
    // 40 ms a clock reading: frame 1 per reading at 25 frames a second.
    ScriptInput in(idle(200, {}));
    RecordingOutput out;
    double position = 0;
    EXPECT_TRUE(analog_play_keys(w, in, out, &position));
    EXPECT_GE(w->anim.currentFrame, 10);
    EXPECT_GE(position, 1.0);
    EXPECT_EQ(w->tables.palette.colours[0].red, 30);
    EXPECT_EQ(gUndofilled, 2);
    EXPECT_LT(out.previews, 20);
}

TEST_F(PlayWorld, KeyframePlayWithAudioInputsLoopsUntilAStopKey) {
    w->masterInputMode = 1;
    ScriptInput in(idle(40));
    RecordingOutput out;
    double position = 0;
    EXPECT_TRUE(analog_play_keys(w, in, out, &position));
    EXPECT_GT(out.previews, 30);  // far past the 10 frames
    EXPECT_LT(w->anim.currentFrame, 10);
}

TEST_F(PlayWorld, RandomPathPlayAdvancesOneFramePerPicture) {
    w->anim.currentFrame = 0;
    ScriptInput in(idle(6));
    RecordingOutput out;
    EXPECT_TRUE(analog_play_random(w, in, out));
    EXPECT_EQ(w->anim.currentFrame, out.previews);
}

TEST_F(PlayWorld, ScrubbingToTheEndsTakesTheLastOrFirstKeyPalette) {
    struct Row {
        int16_t endX;
        uint8_t red;
        double position;
    };
    const Row rows[] = {{400, 30, 1.0}, {-400, 10, 0.0}};
    for (const Row& r : rows) {
        three_keys();
        double position = 0.5;
        ScriptInput in({{true, {0, 100}}, {true, {0, r.endX}}, {false, {0, r.endX}}});
        RecordingOutput out;
        EXPECT_TRUE(analog_scrub_keys(w, in, out, Point{0, 100}, &position));
        EXPECT_EQ(w->tables.palette.colours[0].red, r.red) << r.endX;
        EXPECT_EQ(position, r.position) << r.endX;
    }
}

TEST_F(PlayWorld, RandomPathScrubNeverGoesBelowZero) {
    w->randomPathTime = 3;
    ScriptInput in({{true, {0, 100}}, {true, {0, 90}}, {true, {0, -200}}, {false, {0, -200}}});
    RecordingOutput out;
    EXPECT_TRUE(analog_scrub_random(w, in, out, Point{0, 100}));
    EXPECT_EQ(w->randomPathTime, 0.0);
    EXPECT_EQ(out.help, "0.0000");
}

TEST_F(PlayWorld, TheTimeTextShowsTheKeyPositionAndTimeCode) {
    three_keys();
    unsigned char text[256];
    time_text(w, 0.5, text);
    const std::string s(reinterpret_cast<const char*>(text + 1), text[0]);
    EXPECT_EQ(s.rfind("Key Time 1.0000 Time ", 0), 0u) << s;
    w->anim.keyCount = 0;
    time_text(w, 0.25, text);
    const std::string one(reinterpret_cast<const char*>(text + 1), text[0]);
    EXPECT_EQ(one.rfind("Key Time 0.2500 Time ", 0), 0u) << one;
}

TEST_F(PlayWorld, TheAnimationBesideTheSoundRunsByTheClockToItsEndOrAStopKey) {
    struct Row {
        const char* what;
        int16_t playMode;
        int32_t frames;
        double rate;
        std::vector<ScriptStep> script;
        bool played;
        double position;  // where it stopped, −1: below 1
    };
    const Row rows[] = {
        // 40 ms a clock reading: one frame each at 25 frames a second.
        {"keyframes to the last frame", 1, 10, 25, idle(200, {}), true, 1.0},
        {"random path to the last frame", 0, 10, 25, idle(200, {}), true, 1.0},
        {"Escape first", 1, 10, 25, idle(2), true, -1},
        {"a click", 1, 10, 25, {{false, {}}, {true, {}}}, true, -1},
        {"no frames", 1, 0, 25, idle(2), false, 0.5},
        {"no rate", 0, 10, 0, idle(2), false, 0.5},
    };
    for (const Row& r : rows) {
        w->anim.frameCount = r.frames;
        w->anim.frameRate = r.rate;
        const int16_t undo = gUndofilled = 3;
        ScriptInput in(r.script);
        RecordingOutput out;
        double position = 0.5;
        EXPECT_EQ(analog_play_beside_sound(w, in, out, r.playMode, &position), r.played) << r.what;
        if (r.position < 0) {
            EXPECT_LT(position, 1.0) << r.what;
        } else {
            EXPECT_EQ(position, r.position) << r.what;
        }
        EXPECT_EQ(out.previews > 0, r.played) << r.what;
        EXPECT_EQ(gUndofilled, undo) << r.what;  // no undo record of its own
    }
}

// Quit while a key is held (Space that began a play, an arrow of the
// continuous zoom, Command after an undo): the loop is asked to end, and
// its wait for the key to go up ends with it. The waits looked at the key
// alone, and the window's key test said "down" once the loop was asked to
// end, so that a play begun with Space held, asked to quit, waited for ever.
TEST_F(PlayWorld, ALoopAskedToEndStopsWaitingForAHeldKey) {
    struct Row {
        const char* what;
        short held;
        std::function<void(sfuncSystem*, AnalogInput&, AnalogOutput&)> run;
    } rows[] = {
        {"keyframe play, Space held", kKeySpace,
         [](sfuncSystem* w, AnalogInput& in, AnalogOutput& out) {
             double position = 0;
             analog_play_keys(w, in, out, &position);
         }},
        {"random path, Space held", kKeySpace,
         [](sfuncSystem* w, AnalogInput& in, AnalogOutput& out) { analog_play_random(w, in, out); }},
        {"continuous zoom, the arrow held", kKeyUpArrow,
         [](sfuncSystem* w, AnalogInput& in, AnalogOutput& out) { analog_zoom_continuous(w, in, out, true); }},
        {"Command held after an undo", kKeyCommand,
         [](sfuncSystem*, AnalogInput& in, AnalogOutput&) { wait_key_up(in, kKeyCommand); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        HeldKeyInput in(r.held);
        RecordingOutput out;
        r.run(w, in, out);
        EXPECT_FALSE(in.gaveUp) << "it waited on for the key";
    }
}
