// The master inputs dialog driven on a real X server with the fake audio
// back-end: the time cycles chosen by a click (texts, mode stored at once,
// zero values made 1), the tempo scaling the cycles, a value reaching the
// world and the document live, Escape and Return, the device pop-up without
// a device, and the sound file chosen through its seam.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "editor_dialog_test.h"
#include "editor/dialogs/master_input_dialog.h"
#include "editor/doc_files.h"
#include "editor/editor_prefs.h"
#include "editor/master_inputs.h"
#include "engine/animation/animation_time.h"
#include "engine/core/world.h"
#include "engine/world_fixture.h"
#include "media/fake_audio_backend.h"
#include "media/sound_fixtures.h"
#include "media/tree_sound.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/message_boxes.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/uitem.h"

namespace {

const int32_t kRedraw = int32_t(fourcc("XPdr"));

std::string text_of(const DrivenDialog& d, short item) {
    const unsigned char* t = dynamic_cast<masterinput_dlog*>(d.frame)->items->items[size_t(item)]->info.text;
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}

Rect rect_of(const DrivenDialog& d, short item) {
    return dynamic_cast<masterinput_dlog*>(d.frame)->items->items[size_t(item)]->info.rect;
}

// The mode radio button k (of four, one column).
Point mode_button(const DrivenDialog& d, int k) {
    const Rect r = rect_of(d, 4);
    const int cell = (r.bottom - r.top - 2) / 4;
    return Point{int16_t(r.top + 1 + cell * k + cell / 2), int16_t(r.left + 24)};
}

// The alerts shown, by their text.
struct RecordedAlerts : MessageBoxes {
    std::vector<std::string> texts;
    MessageBoxes* before = SetMessageBoxes(this);
    ~RecordedAlerts() override { SetMessageBoxes(before); }
    void alert(short, const std::string& text) override { texts.push_back(text); }
    bool warning(short, const std::string&, bool) override { return true; }
};

struct MasterInputDialog : EditorDialogTest {
    TestWorld world;
    FakeAudioBackend audio;
    std::unique_ptr<RecordingCommands> commands;
    void SetUp() override {
        start_dialogs();
        audio.make_devices(2);
        world->samplesPerCall = 8;
        world->anim.frameCount = 100;
        world->anim.frameRate = 25;
        world->anim.time = 0.5;
        world->masterInputMode = 0;
        const double values[6] = {0.5, 1.0, 0.0, 2.0, 0.0, 3.0};
        std::memcpy(world->masterSettings, values, sizeof values);
        commands = std::make_unique<RecordingCommands>();
        xtest_move(0, 0);
    }
    void TearDown() override {
        commands.reset();
        end_dialogs();
        restore_prefs();
    }
    // The sound file at `path` chosen through the dialog's seam, for the
    // animation, and the dialog closed by OK; the name it showed for it.
    std::string choose_sound_file(const std::string& path) {
        static std::string chosenPath;
        chosenPath = path;
        const auto savedDialog = gMasterSoundFileDialog;
        gMasterSoundFileDialog = [](FSRef* chosen) {
            chosen->path = chosenPath;
            return 1;
        };
        soundsettings s = prefs_sound_settings();
        s.playWithDocument = 1;
        set_prefs_sound_settings(s);
        world->masterInputMode = 1;
        std::string shown;
        DialogDriver d;
        d.click(29);
        d.until([] {
            auto* m = dynamic_cast<masterinput_dlog*>(DialogDriver::find_dialog().frame);
            return m && m->items->items[28]->info.text[0] > 0;
        });
        d.then([&](const DrivenDialog& w) { shown = text_of(w, 28); });
        d.click_ok();
        d.start();
        EXPECT_EQ(do_masterinput_dlog(world.get()), 1);
        EXPECT_FALSE(d.timed_out());
        gMasterSoundFileDialog = savedDialog;
        return shown;
    }
};

}  // namespace

TEST_F(MasterInputDialog, TimeCyclesByAClickThenTheTempoScalesTheCyclesAndReturnKeepsThem) {
    std::string texts[6];
    int16_t storedMode = -1;
    double valuesAfterTempo[6] = {};
    DialogDriver d;
    d.act_until([](const DrivenDialog& w) {
        const Point p = mode_button(w, 2);
        xtest_click(w.left + p.h, w.top + p.v);
    }, [&] { return world->masterInputMode == 2; });
    d.then([&](const DrivenDialog& w) {
        storedMode = world->masterInputMode;
        const short items[6] = {5, 8, 11, 14, 17, 20};
        for (int k = 0; k < 6; ++k) texts[k] = text_of(w, items[k]);
    });
    d.click(39).type("120").key(XK_Tab);
    d.until([] {
        auto* m = dynamic_cast<masterinput_dlog*>(DialogDriver::find_dialog().frame);
        return m && m->fields.values[1] == 2.0;
    });
    d.then([&](const DrivenDialog& w) {
        std::memcpy(valuesAfterTempo, dynamic_cast<masterinput_dlog*>(w.frame)->fields.values, sizeof valuesAfterTempo);
    });
    d.key(XK_Return);
    d.start();
    EXPECT_EQ(do_masterinput_dlog(world.get()), 1);
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(storedMode, 2);
    EXPECT_EQ(texts[0], "time (sec)");
    EXPECT_EQ(texts[1], "Step 32 ");
    for (int k = 2; k < 6; ++k) EXPECT_EQ(texts[k], "Saw Cycle");
    // B..F of 0 became 1 on entering the time cycles; 120 bpm doubled them.
    const double expected[6] = {0.5, 2.0, 2.0, 4.0, 2.0, 6.0};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(valuesAfterTempo[k], expected[k]) << k;
        EXPECT_EQ(world->masterSettings[k], expected[k]) << k;
    }
    EXPECT_EQ(world->masterInputMode, 2);

    // Opened again, it shows what was stored.
    double reopened[6] = {};
    double tempo = 0;
    DialogDriver again;
    again.then([&](const DrivenDialog& w) {
        auto* m = dynamic_cast<masterinput_dlog*>(w.frame);
        std::memcpy(reopened, m->fields.values, sizeof reopened);
        tempo = m->fields.tempo;
    });
    again.key(XK_Escape);
    again.start();
    EXPECT_EQ(do_masterinput_dlog(world.get()), 0);
    EXPECT_FALSE(again.timed_out());
    for (int k = 0; k < 6; ++k) EXPECT_EQ(reopened[k], expected[k]) << k;
    EXPECT_EQ(tempo, 120.0);
}

TEST_F(MasterInputDialog, AValueReachesTheWorldAndTheDocumentAtOnceAndEscapeKeepsTheMode) {
    for (auto& lane : world->lanes)
        for (auto& input : lane.masterInputs) std::fill(std::begin(input), std::end(input), NAN);
    int redrawsInside = 0;
    double valueInside = 0;
    bool preparedAtTheAnimationTime = false;
    DialogDriver d;
    d.click(9).type("7");
    d.until([&] { return commands->count(kRedraw) > 0; });
    d.then([&](const DrivenDialog&) {
        redrawsInside = commands->count(kRedraw);
        valueInside = world->masterSettings[2];
        // What the dialog prepared equals a preparation at the animation time.
        auto prepared = std::make_unique<LaneRecord>(world->lanes[0]);
        Anim_PrepareMasterInputs(world.get(), 8, world->anim.time);
        preparedAtTheAnimationTime =
            std::memcmp(prepared->masterInputs, world->lanes[0].masterInputs, sizeof prepared->masterInputs) == 0;
    });
    d.act_until([](const DrivenDialog& w) {
        const Point p = mode_button(w, 1);
        xtest_click(w.left + p.h, w.top + p.v);
    }, [&] { return world->masterInputMode == 1; });
    d.key(XK_Escape);
    d.start();
    EXPECT_EQ(do_masterinput_dlog(world.get()), 0);
    EXPECT_FALSE(d.timed_out());
    EXPECT_GT(redrawsInside, 0);
    EXPECT_EQ(valueInside, 7.0);
    EXPECT_TRUE(preparedAtTheAnimationTime);
    // Cancel keeps the mode the click stored.
    EXPECT_EQ(world->masterInputMode, 1);
}

// Neither pop-up is an empty box: the device's reads "No driver found", the
// channel's "No channel".
TEST_F(MasterInputDialog, WithoutADeviceTheDeviceAndChannelPopUpsSaySo) {
    audio.list.clear();
    world->masterInputMode = 1;
    ScreenShot shot;
    Rect boxes[2]{};
    DialogDriver d;
    d.then([&](const DrivenDialog& w) { boxes[0] = rect_of(w, 23), boxes[1] = rect_of(w, 24); });
    d.screenshot(&shot);
    d.key(XK_Escape);
    d.start();
    EXPECT_EQ(do_masterinput_dlog(world.get()), 0);
    EXPECT_FALSE(d.timed_out());
    ASSERT_FALSE(shot.pixels.empty());
    for (const Rect& box : boxes) {
        // The closed pop-up's fill, inside its inset, beside the text.
        EXPECT_EQ(shot.at(box.right - 20, box.top + 3), 0x333333u);
        // Some ink of the text on that fill.
        bool ink = false;
        for (int v = box.top + 3; v < box.bottom - 3; ++v)
            for (int h = box.left + 3; h < box.left + 100; ++h) ink = ink || shot.at(h, v) != 0x333333u;
        EXPECT_TRUE(ink) << "pop-up at " << box.left << "," << box.top;
    }
}

TEST_F(MasterInputDialog, ASoundFileIsChosenThroughItsSeamAndAnUnreadableOneIsNamedInAnAlert) {
    const std::string path = testing::TempDir() + "/not a sound.wav";
    std::ofstream(path) << "not a sound";
    RecordedAlerts alerts;
    EXPECT_EQ(choose_sound_file(path), "not a sound.wav");
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts[0].find("not a sound.wav"), std::string::npos);
    EXPECT_EQ(master_sound_file().path, path);
    std::filesystem::remove(path);
}

TEST_F(MasterInputDialog, ALongSoundFileIsMixedForTheAnimationOnlyAndTheAlertSaysSo) {
    soundfix::Scratch scratch;
    const std::string path = scratch.path("a minute.flac");
    ASSERT_TRUE(soundfix::write_sound(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 4000, 60 * 4000,
                                      [](long, int) { return 0.0; }));
    gAppInfos.sampleRate = 44100;
    IBAUgraph graph;
    sound_runtime_init(&graph, nullptr, nullptr);
    world->audioGraph = &graph;
    RecordedAlerts alerts;
    EXPECT_EQ(choose_sound_file(path), "a minute.flac");
    graph.waitTask();
    world->audioGraph = nullptr;
    // The animation lasts four seconds: those are mixed, not the minute.
    EXPECT_EQ(graph.sourceMode, 2);
    EXPECT_GE(graph.memSize, 4 * 44100u);
    EXPECT_LE(graph.memSize, 4 * 44100u + 2 * 1024);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts[0].find("\"a minute.flac\" lasts 1 min: only its first 4 s are used"), std::string::npos)
        << alerts.texts[0];
}

TEST_F(MasterInputDialog, TheDevicePopUpOffersTwelveDevicesAndSixteenChannels) {
    audio.make_devices(14);
    audio.list[0].inputChannels = 20;
    world->masterInputMode = 1;
    int devices = -1, deviceEntries = -1, channelEntries = -1;
    long channels = -1;
    DialogDriver d;
    d.then([&](const DrivenDialog& w) {
        auto* m = dynamic_cast<masterinput_dlog*>(w.frame);
        devices = m->devices.count;
        channels = m->channelCount;
        deviceEntries = dynamic_cast<uitem_popmenu*>(m->items->Getuitem(23))->entries;
        channelEntries = dynamic_cast<uitem_popmenu*>(m->items->Getuitem(24))->entries;
    });
    d.key(XK_Escape);
    d.start();
    EXPECT_EQ(do_masterinput_dlog(world.get()), 0);
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(devices, 12);
    EXPECT_EQ(deviceEntries, 12);
    EXPECT_EQ(channels, 16);
    EXPECT_EQ(channelEntries, 16);
}

namespace {

// The device list: a mapped window other than the dialog's; its origin.
bool list_origin(int* x, int* y) {
    const GtkWindow* dialog = DialogDriver::find_dialog().window;
    GList* windows = gtk_window_list_toplevels();
    bool shown = false;
    for (GList* w = windows; w; w = w->next) {
        GtkWidget* widget = GTK_WIDGET(w->data);
        if (w->data == dialog || !gtk_widget_get_mapped(widget)) continue;
        if (x && y) gdk_window_get_origin(gtk_widget_get_window(widget), x, y);
        shown = true;
    }
    g_list_free(windows);
    return shown;
}
bool list_shown() { return list_origin(nullptr, nullptr); }

}  // namespace

// The device pop-up is a list its procedure draws: a click opens it and it
// stays open; a second click on an entry picks it, as a press, a drag and a
// release over the entry does.
TEST_F(MasterInputDialog, TheDeviceListOpensOnAClickAndASecondClickPicksAnEntry) {
    audio.make_devices(4);
    world->masterInputMode = 1;
    for (const bool drag : {false, true}) {
        SCOPED_TRACE(drag ? "press, drag and release" : "two clicks");
        int16_t picked = -1;
        bool stayedOpen = false;
        auto opened = std::make_shared<gint64>();
        DialogDriver d;
        d.then([&](const DrivenDialog& w) {
            const Rect r = rect_of(w, 23);
            const int x = w.left + (r.left + r.right) / 2, y = w.top + (r.top + r.bottom) / 2;
            if (drag) {
                xtest_move(x, y);
                xtest_button(1, true);
            } else {
                xtest_click(x, y);  // a quick release: the list stays open
            }
        });
        d.until(list_shown);
        d.then([opened](const DrivenDialog&) { *opened = g_get_monotonic_time(); });
        d.until([opened] { return g_get_monotonic_time() - *opened > 400000; });
        d.then([&](const DrivenDialog&) {
            stayedOpen = list_shown();
            int x = 0, y = 0;
            list_origin(&x, &y);
            // The third of the four entries, one below the other.
            xtest_move(x + 40, y + 5);
            if (drag) {
                xtest_move(x + 40, y + 2 * 18 + 9);
                xtest_button(1, false);
            }
        });
        if (!drag) d.then([](const DrivenDialog&) {
            int x = 0, y = 0;
            list_origin(&x, &y);
            xtest_click(x + 40, y + 2 * 18 + 9);
        });
        d.until([] { return !list_shown(); });
        d.then([&](const DrivenDialog& w) { picked = dynamic_cast<masterinput_dlog*>(w.frame)->fields.deviceIndex; });
        d.key(XK_Escape);
        d.start();
        do_masterinput_dlog(world.get());
        EXPECT_FALSE(d.timed_out());
        EXPECT_TRUE(stayedOpen) << "the list closed when the click that opened it ended";
        EXPECT_EQ(picked, 2);
    }
}
