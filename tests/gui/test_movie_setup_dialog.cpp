// The movie export set-up driven on a real X server: a standard format from
// the pop-up, what Escape and "OK without rendering" leave in the
// preferences and the world, and a start refused while the sound track pins
// the range.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "colour/drawn_texts.h"
#include "dialog_driver.h"
#include "editor_dialog_test.h"
#include "editor/dialogs/movie_setup_dialog.h"
#include "editor/doc_files.h"
#include "editor/doc_movies.h"
#include "editor/editor_prefs.h"
#include "engine/default_world_fixture.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "media/codec_settings.h"
#include "media/sound_runtime.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/recording_message_boxes.h"
#include "platform/sys_beep.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/item_container.h"

namespace {

int gBeeps = 0;

// The world starts with 250 frames at 25 per second, or 10 seconds, and the tests' numbers are
// worked out from that. The dialog is reached through the gMovieExportSetup hook, which TearDown
// clears again. The preferences are restored because several tests write to them.
struct MovieSetupDialog : EditorDialogTest {
    defworld::DefaultWorld world;
    BeepHook savedBeep = nullptr;
    void SetUp() override {
        start_dialogs();
        world->anim.frameRate = 25;
        world->anim.frameCount = 250;
        gMovieExportSetup = do_QTsetup_dlog;
        gBeeps = 0;
        savedBeep = SetBeepHook([](short) { ++gBeeps; });
        xtest_move(0, 0);
    }
    void TearDown() override {
        SetBeepHook(savedBeep);
        gMovieExportSetup = nullptr;
        end_dialogs();
        restore_prefs();
    }
    // Copies the raw bytes of the stored record, so comparing two copies also catches a change in
    // a field that no test reads by name.
    std::vector<uint8_t> video_record() const {
        const uint8_t* r = gPrefs.renderSettings + kRenderSettingsVideoFormat;
        return std::vector<uint8_t>(r, r + kVideoFormatBytes);
    }
};

// Null for no dialog or another kind of frame, so predicates check it before reading values.
QTsetup_dlog* dialog_of(const DrivenDialog& d) { return dynamic_cast<QTsetup_dlog*>(d.frame); }

}  // namespace

TEST_F(MovieSetupDialog, AStandardFormatFillsTheItemsAndEscapeLeavesTheRecordAsItWas) {
    const std::vector<uint8_t> before = video_record();
    int16_t width = 0, height = 0;
    double rate = 0;
    DialogDriver d;
    // Format 16 (1920 x 1080 at 25) is the seventeenth entry.
    d.click(kMovieFormatItem).until_menu_open();
    // The first Down lands on the first entry, so 17 presses reach the seventeenth, whose index is
    // 16.
    for (int k = 0; k < 17; ++k) d.key(XK_Down);
    d.key(XK_Return);
    d.until([] {
        const QTsetup_dlog* p = dialog_of(DialogDriver::find_dialog());
        return p && p->values.format.stdIndex == 16;
    });
    // The values are copied out while the dialog is open; after Escape there is no dialog left to
    // ask.
    d.then([&](const DrivenDialog& w) {
        width = dialog_of(w)->values.format.width;
        height = dialog_of(w)->values.format.height;
        rate = dialog_of(w)->values.format.frameRate;
    });
    d.key(XK_Escape);
    d.start();
    EXPECT_EQ(gMovieExportSetup(world.get(), gPrefs.renderSettings), 0);
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_EQ(rate, 25);
    // The chosen format lived in the dialog's own values, so Escape leaves the stored bytes
    // untouched.
    EXPECT_EQ(video_record(), before);
    EXPECT_EQ(world->anim.frameCount, 250);
}

TEST_F(MovieSetupDialog, OkWithoutRenderingStoresTheRecordAndTheFramesAndAsksForNoFile) {
    DialogDriver d;
    // The keypad Enter commits the field and leaves the dialog open, so the next steps can still
    // act on it.
    d.click(kMovieRateItem).type("50").key(XK_KP_Enter);
    d.until([] {
        const QTsetup_dlog* p = dialog_of(DialogDriver::find_dialog());
        return p && p->values.format.frameRate == 50;
    });
    d.click(kMovieOkNoRenderItem);
    d.start();
    // The result is 0 here, as it is for Escape, because nothing is to be rendered. What tells the
    // two apart is the stored record and the world's new rate.
    EXPECT_EQ(gMovieExportSetup(world.get(), gPrefs.renderSettings), 0);
    EXPECT_FALSE(d.timed_out());
    const VideoFormatRecord stored = render_settings_video_format(gPrefs.renderSettings);
    EXPECT_EQ(stored.frameRate, 50);
    EXPECT_EQ(world->anim.frameRate, 50);
    // Doubling the rate turns 250 into 2 × 250 + 1 = 501. The Play test below follows the same
    // pattern, with 2 becoming 5.
    EXPECT_EQ(world->anim.frameCount, 501);  // the same length: 10.02 s
}

TEST_F(MovieSetupDialog, WithTheSoundTrackATypedStartBeepsAndStaysAtZero) {
    // The starting values are ones the dialog should not produce, so the zeros checked at the end
    // must have been read from it.
    TimeCode start{-1, -1, -1};
    int32_t first = -1;
    unsigned char state = 9;
    DialogDriver d;
    d.click(kMovieSoundItem);
    // The start is typed only once the sound box has taken effect, because the refusal depends on
    // it.
    d.until([] {
        const QTsetup_dlog* p = dialog_of(DialogDriver::find_dialog());
        return p && p->state == 1;
    });
    d.click(kMovieStartSecItem).type("5").key(XK_KP_Enter);
    d.until([] { return gBeeps > 0; });
    d.then([&](const DrivenDialog& w) {
        start = dialog_of(w)->values.startTime;
        first = dialog_of(w)->values.format.firstFrame;
        state = dialog_of(w)->state;
    });
    d.key(XK_Escape);
    d.start();
    EXPECT_EQ(gMovieExportSetup(world.get(), gPrefs.renderSettings), 0);
    EXPECT_FALSE(d.timed_out());
    // Exactly one beep: the refused entry is reported once, and leaving by Escape adds none.
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(start.minutes, 0);
    EXPECT_EQ(start.seconds, 0);
    EXPECT_EQ(start.frames, 0);
    EXPECT_EQ(first, 0);
}

TEST_F(MovieSetupDialog, ASoundFileThatCannotBeReadOnOkIsSaidAndTheMovieHasNoTrack) {
    // This lives on the stack while the world points at it, so the pointer is set back to null
    // after the dialog returns and before the test ends.
    IBAUgraph rt;
    rt.soundFileFlag = 1;  // a file was playing: the sound box starts ticked
    world->soundRuntime = &rt;
    soundsettings s = prefs_sound_settings();
    HFS_2_PSTRING("gone.aiff", s.name);
    set_prefs_sound_settings(s);
    gMovieSoundTrack = FSRef{};
    // Collects the messages for the checks below, so no box has to be answered while the steps
    // run.
    RecordingMessageBoxes boxes;
    unsigned char state = 9;
    DialogDriver d;
    d.then([&](const DrivenDialog& w) { state = dialog_of(w)->state; });
    d.click(kMovieOkItem);
    d.start();
    // The result is 1 although the sound file could not be read: the export goes ahead, and the
    // cleared soundFileFlag shows that it does so without a track.
    EXPECT_EQ(gMovieExportSetup(world.get(), gPrefs.renderSettings), 1);
    world->soundRuntime = nullptr;
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(state, 1);
    EXPECT_EQ(rt.soundFileFlag, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("gone.aiff"), std::string::npos);
    EXPECT_EQ(world->anim.frameCount, 250);
}

TEST_F(MovieSetupDialog, PlayStoresTheLengthAndRateAsOkDoesAndCancelKeepsThem) {
    world->anim.frameCount = 2;  // 0.1 s at 25
    const std::vector<uint8_t> before = video_record();
    bool played = false;
    DialogDriver d;
    d.click(kMovieRateItem).type("50").key(XK_KP_Enter);
    d.until([] {
        const QTsetup_dlog* p = dialog_of(DialogDriver::find_dialog());
        return p && p->values.format.frameRate == 50;
    });
    d.click(kMoviePlayItem);
    // Waits for Play to write the new rate to the world; the frame count is then sampled while the
    // dialog is still open, which shows that Play stored it and not the way out.
    d.until([&] { return world->anim.frameRate == 50; });
    d.then([&](const DrivenDialog&) { played = world->anim.frameCount == 5; });
    d.key(XK_Escape);
    d.start();
    EXPECT_EQ(gMovieExportSetup(world.get(), gPrefs.renderSettings), 0);
    EXPECT_FALSE(d.timed_out());
    EXPECT_TRUE(played);
    // Escape does not undo what Play stored in the world, yet the video record in the preferences
    // is back to its earlier bytes.
    EXPECT_EQ(world->anim.frameCount, 5);
    EXPECT_EQ(world->anim.frameRate, 50);
    EXPECT_EQ(video_record(), before);
}

// The compression dialog answering with the JPEG codec.
struct ChoosingJpeg : CompressionDialog {
    int shown = 0;
    // Returning true stands for OK, so the caller takes the codec. The counter lets a step wait
    // until this has run.
    bool run(CompressionSettings* s) override {
        ++shown;
        s->codecType = fourcc("jpeg");
        return true;
    }
};

TEST_F(MovieSetupDialog, CancelPutsTheRecordBackAndKeepsTheChosenCodec) {
    const std::vector<uint8_t> before = video_record();
    ChoosingJpeg jpeg;
    CompressionDialog* saved = SetCompressionDialog(&jpeg);
    DialogDriver d;
    // The typed width gives Escape a change to throw away; without it, equal records would prove
    // little.
    d.click(kMovieWidthItem).type("640").key(XK_KP_Enter);
    d.click(kMovieCodecItem);
    d.until([&] { return jpeg.shown > 0; });
    d.key(XK_Escape);
    d.start();
    EXPECT_EQ(gMovieExportSetup(world.get(), gPrefs.renderSettings), 0);
    // The local object must not stay installed after the test, so the earlier dialog goes back in
    // as soon as the modal call returns.
    SetCompressionDialog(saved);
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(video_record(), before);
    // The codec is kept outside the video format record, which is how it can survive while the
    // record is put back.
    EXPECT_EQ(prefs_compression_settings(gPrefs.renderSettings).codecType, fourcc("jpeg"));
}

// However the keyboard leaves a typed end time (Tab, a click in another
// field, Enter), the last frame and the total duration follow it at once.
TEST_F(MovieSetupDialog, AnEndTimeLeftAnyWayMovesTheLastFrameAndTheTotalDuration) {
    struct Row {
        const char* how;
        std::function<void(DialogDriver&)> leave;
    };
    // The three ways differ in what takes the focus from the field; the steps before and after are
    // shared, so all must give the same result.
    const Row rows[] = {{"Tab", [](DialogDriver& d) { d.key(XK_Tab); }},
                        {"a click in another field", [](DialogDriver& d) { d.click(kMovieStartSecItem); }},
                        {"Enter", [](DialogDriver& d) { d.key(XK_KP_Enter); }}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        // Each pass ends by storing end frame 100, so the record is set back to 250 first.
        // Otherwise the wait for 100 in the next pass could succeed before anything was typed.
        VideoFormatRecord f = render_settings_video_format(gPrefs.renderSettings);
        f.firstFrame = 0;
        f.endFrame = 250;  // the whole 10 s
        write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, f);
        int32_t last = -1;
        std::string duration;
        DialogDriver d;
        // 4 seconds at 25 frames per second put the end at frame 100, and the duration reads
        // 0:04:00.
        d.click(kMovieEndSecItem).type("4");
        r.leave(d);
        d.until([] {
            const QTsetup_dlog* p = dialog_of(DialogDriver::find_dialog());
            return p && p->values.format.endFrame == 100;
        });
        d.then([&](const DrivenDialog& w) {
            last = dialog_of(w)->values.format.endFrame;
            PSTRING_2_HFS(dialog_of(w)->items->Getuitem(kMovieDurationItem)->info.text, &duration);
        });
        d.click(kMovieOkNoRenderItem);
        d.start();
        EXPECT_EQ(gMovieExportSetup(world.get(), gPrefs.renderSettings), 0);
        EXPECT_FALSE(d.timed_out());
        EXPECT_EQ(last, 100);
        EXPECT_EQ(duration, "Total duration : 0:04:00");
        // Kept for the next opening.
        EXPECT_EQ(render_settings_video_format(gPrefs.renderSettings).endFrame, 100);
    }
}

// A field being typed into shows its value and its ".." whole, at the
// largest values the fields take.
TEST_F(MovieSetupDialog, AFieldBeingTypedIntoShowsItsValueWhole) {
    // 90000 / 25 = 3600 seconds. The world has to be this long for the first and last frames typed
    // below to be within its range.
    world->anim.frameCount = 90000;  // an hour at 25
    struct Row {
        short item;
        const char* typed;
    };
    const Row rows[] = {{kMovieWidthItem, "1280"}, {kMovieHeightItem, "4096"}, {kMovieRateItem, "29.97"},
                        {kMovieFirstItem, "45000"}, {kMovieLastItem, "90000"}};
    std::vector<std::string> seen, cut;
    DialogDriver d;
    for (const Row& r : rows) {
        d.click(r.item);
        // Recording is switched on for one field at a time, after the click that opens it and
        // before the typing.
        d.then([](const DrivenDialog&) { record_drawn_texts(true); });
        d.type(r.typed);
        // The field draws what was typed when the window next paints, later
        // on a loaded machine than the next step.
        d.until([typed = std::string(r.typed)] {
            const std::vector<DrawnText> drawn = drawn_texts();
            return std::any_of(drawn.begin(), drawn.end(), [&](const DrawnText& t) { return t.text == typed + ".."; });
        });
        // Each row once, however often the window painted the field meanwhile
        // (a loaded machine may paint it twice).
        d.then([&, typed = std::string(r.typed)](const DrivenDialog&) {
            bool drawn = false;
            for (const DrawnText& t : drawn_texts()) {
                if (t.text != typed + "..") continue;
                drawn = true;
                // A text wider than its space is noted here, so the failure message can name it.
                if (t.overflows()) cut.push_back(t.text);
            }
            if (drawn) seen.push_back(typed);
            record_drawn_texts(false);
        });
        // Commits the field, so the next click starts from a settled dialog.
        d.key(XK_KP_Enter);
    }
    d.key(XK_Escape);
    d.start();
    gMovieExportSetup(world.get(), gPrefs.renderSettings);
    EXPECT_FALSE(d.timed_out());
    // One entry per row proves that each value was really drawn; an empty list of cut texts alone
    // would also pass if nothing had been painted.
    EXPECT_EQ(seen.size(), std::size(rows));
    // The message after << is evaluated only when the check fails, and then the list has a first
    // element.
    EXPECT_TRUE(cut.empty()) << cut.front();
}
