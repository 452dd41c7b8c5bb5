// The picture and movie input dialog's arithmetic: which slots are movies,
// start frames from time codes and positions, the animation length matched
// to a movie, the slot a selection opens on, the texts and what is stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "editor/dialogs/movie_input_rules.h"
#include "engine/core/node.h"
#include "engine/core/tree_traversal.h"
#include "media/movie_input.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A movie of `seconds` at `rate` with time scale `scale`.
PMinput movie(double seconds, double rate, int32_t scale = 600) {
    // Value initialisation leaves playMode, startFrame and deinterlace at zero, so the storing
    // test can tell its own writes from what was there.
    PMinput in{};
    in.kind = kKindVideo;
    in.frameRate = rate;
    in.timeScale = scale;
    // Rounding keeps 62.48 s at 25 frames a second at 1562 frames even if the product lands a hair
    // below the whole number.
    in.frameCount = int32_t(std::lround(seconds * rate));
    const char name[] = "clip.mov";
    // The name is a counted string: byte 0 holds the length, 8 here, and the text follows without
    // its terminating NUL.
    in.name[0] = uint8_t(sizeof name - 1);
    std::memcpy(in.name + 1, name, sizeof name - 1);
    return in;
}

}  // namespace

TEST(MovieInputRules, ASlotIsAMovieOnlyWithFramesAKindAndUsableTiming) {
    PMinput still{};
    still.kind = kKindOwnedPicture;
    PMinput borrowed{};
    borrowed.kind = kKindBorrowedPicture;
    // The rows from "no kind" on take a working movie and spoil one property, so a failure names
    // the check that let it through. The good row gives 10 s × 600 units a second = 6000.
    struct Row {
        const char* what;
        PMinput in;
        bool isMovie;
        int32_t duration;
    } rows[] = {
        {"10-s movie", movie(10, 25), true, 6000},
        {"still picture", still, false, 0},
        {"default picture", borrowed, false, 0},
        {"no kind", [] { PMinput m = movie(2, 25); m.kind = 0; return m; }(), false, 0},
        {"no time scale", movie(2, 25, 0), false, 0},
        {"negative time scale", movie(2, 25, -600), false, 0},
        {"rate not finite", [] { PMinput m = movie(2, 25); m.frameRate = kNaN; return m; }(), false, 0},
        {"rate 0", [] { PMinput m = movie(2, 25); m.frameRate = 0; return m; }(), false, 0},
        {"no frames", movie(0, 25), false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(slot_is_movie(r.in), r.isMovie);
        EXPECT_EQ(slot_duration(r.in), r.duration);
        EXPECT_FALSE(matched_frame_count(r.in, 0, 25, 0).has_value() != r.isMovie);
    }
    // The movie's own duration when its record knows it.
    MovieInfosRecord record;
    // One unit more than the 6000 that frames, rate and scale give, so the result shows which
    // source won. The slot keeps a bare pointer, so the record must outlive the call.
    record.duration = 6001;
    PMinput m = movie(10, 25);
    m.movie = &record;
    EXPECT_EQ(slot_duration(m), 6001);
}

TEST(MovieInputRules, StartFramesFromTimeCodesAndPositions) {
    // Fields are limited one by one before they are added: 75 seconds count as 59, giving 59 × 25
    // = 1475, and do not carry into minutes, while 120 minutes give 90 × 60 × 25 = 135000. At
    // 29.97 a minute is 1798.2 frames and the fraction is dropped. Negative fields and a rate that
    // is not a number give 0.
    struct Row {
        TimeCode start;
        double rate;
        int32_t frame;
    } rows[] = {
        {{1, 2, 12}, 25, 1562},   // (62 × 25) + 12
        {{0, 1, 12}, 25, 37},
        {{0, 0, 30}, 25, 24},     // frame field at most rate − 1
        {{0, 75, 0}, 25, 1475},   // seconds at most 59
        {{120, 0, 0}, 25, 135000},  // minutes at most 90
        {{-3, -1, -5}, 25, 0},
        {{1, 0, 0}, 29.97, 1798},
        {{1, 0, 0}, kNaN, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.start.minutes << ":" << r.start.seconds << ":" << r.start.frames);
        EXPECT_EQ(start_frame_of(r.start, r.rate), r.frame);
    }
    const PMinput m = movie(10, 25);
    EXPECT_EQ(start_frame_at(m, 0.5), 125);
    EXPECT_EQ(start_frame_at(m, 0.0), 0);
    EXPECT_EQ(start_frame_at(m, kNaN), 0);
    EXPECT_EQ(frame_of_start(m, 37), 37);
    // A quarter of 250 frames is 62.5, and the half frame is not rounded up.
    EXPECT_EQ(frame_of_position(m, 0.25), 62);
    EXPECT_EQ(largest_frame_field(25), 24);
    EXPECT_EQ(largest_frame_field(0.5), 0);
}

TEST(MovieInputRules, MatchingTheAnimationLength) {
    // The whole length becomes frames first and the start is subtracted after: mode 1 gives 10 s ×
    // 30 = 300, less 100 = 200. Mode 2 counts in the movie's own frames, 250 less 50 = 200. At
    // least one frame remains, but a still or a missing world rate gives an empty optional, not 0.
    struct Row {
        const char* what;
        PMinput in;
        int16_t mode;
        double worldRate;
        int32_t start;
        std::optional<int32_t> frames;
    } rows[] = {
        {"mode 1 at the world's 30 fps", movie(10, 25), 1, 30, 0, 300},
        {"mode 0 at the movie's 25 fps", movie(10, 25), 0, 30, 0, 250},
        {"mode 2 at the movie's rate, from frame 50", movie(10, 25), 2, 30, 50, 200},
        {"mode 1 from frame 100", movie(10, 25), 1, 30, 100, 200},
        {"a start past the end gives one frame", movie(2, 25), 0, 25, 400, 1},
        {"mode 1 without a world rate", movie(10, 25), 1, 0, 0, std::nullopt},
        {"a still", PMinput{}, 0, 25, 0, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(matched_frame_count(r.in, r.mode, r.worldRate, r.start), r.frames);
    }
}

TEST(MovieInputRules, TheSlotOfTheSelectionAndTheTexts) {
    // Type and id together decide whether the node's slot counts: id 30 is taken with kF21 but not
    // with kF22, which gives slot 0. An accepted slot is held within 0 to 7, so 12 becomes 7 and
    // −2 becomes 0.
    struct Row {
        short type, id, slot;
        short expected;
    } rows[] = {
        {kF21, 30, 3, 3}, {kF21, 31, 5, 5}, {kF21, 34, 2, 2}, {kF23, 0, 6, 6}, {kF23, 1, 7, 7},
        {kF23, 34, 1, 1}, {kF24, 42, 4, 4}, {kF24, 59, 2, 2}, {kF21, 29, 3, 0}, {kF22, 30, 3, 0},
        {kF21, 30, 12, 7}, {kF21, 30, -2, 0},
    };
    for (const Row& r : rows) {
        gfunc node{};
        node.type = r.type;
        node.id = r.id;
        node.slot = r.slot;
        EXPECT_EQ(slot_of_selection(&node), r.expected) << r.type << " " << r.id;
    }
    EXPECT_EQ(slot_of_selection(nullptr), 0);
    EXPECT_EQ(slot_label(0), "1:");
    EXPECT_EQ(slot_label(3), "4:");
    PMinput borrowed{};
    borrowed.kind = kKindBorrowedPicture;
    EXPECT_EQ(slot_name_text(borrowed), "Use Default ");
    EXPECT_EQ(slot_name_text(movie(2, 25)), "clip.mov");
    EXPECT_EQ(duration_label(movie(2, 25)), "(duration 0:02:00)");
    // 1562 frames are 62 × 25 + 12, so the last field counts frames, not hundredths.
    EXPECT_EQ(duration_label(movie(62.48, 25)), "(duration 1:02:12)");
    // Indexed by dialog item number, so renumbering the items means moving these texts. The loop
    // below reads entries 0 to 20.
    const char* hovers[] = {"", "", "", "", "", "Select input channel", "", "", "Set movie start time", "", "",
                            "Replace movie", "", "Delete Pict/Movie", "Match Animation time", "", "", "", "", "", ""};
    for (short item = 0; item <= 20; ++item) EXPECT_EQ(movie_input_hover(item), hovers[item]) << item;
}

TEST(MovieInputRules, StoringKeepsAStillAndWritesTheInterlaceFlagOnlyWhenChanged) {
    // The edited 9 is out of range and ends as 3; keeping its two low bits would have given 1.
    struct Row {
        uint8_t before;
        int16_t edited;
        uint8_t after;
    } rows[] = {{3, 3, 3}, {3, 0, 0}, {0, 1, 1}, {2, 2, 2}, {1, 9, 3}};
    for (const Row& r : rows) {
        PMinput m = movie(2, 25);
        m.deinterlace = r.before;
        store_movie_settings(&m, 1, 37, r.edited);
        EXPECT_EQ(m.deinterlace, r.after) << int(r.before) << " " << r.edited;
        EXPECT_EQ(m.playMode, 1);
        EXPECT_EQ(m.startFrame, 37);
    }
    PMinput still{};
    still.kind = kKindOwnedPicture;
    store_movie_settings(&still, 2, 10, 1);
    EXPECT_EQ(still.playMode, 0);
    EXPECT_EQ(still.startFrame, 0);
    EXPECT_EQ(still.deinterlace, 0);
}
