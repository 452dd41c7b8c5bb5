// Korvane Browser in a real window, driven through the X server as a user
// drives it: the worker held while the window keeps answering, the pages
// shown slot by slot as the headless render makes them, play and the space
// bar with a sound mixed into the probe's output, the full screen and what
// ends it, the File menu's keys, the Render menu's items and Parent at the
// top folder. The program's probe action tells its
// model, its renders and where its items stand on the screen; "hold" and
// "release" hold its worker.
#include <gtest/gtest.h>
#include <signal.h>

#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/program_startup.h"
#include "engine/core/registry.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/core/world.h"
#include "colour/pixel_buffer.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "platform/four_char_code.h"
#include "platform/temp_folder.h"
#include "ui/toolkit/app_menus.h"
#include "browser_screen.h"
#include "running_programs.h"
#include "sample_documents.h"
#include "screen_boxes.h"
#include "test_paths.h"
#include "treefiles/document_file.h"
#include "window_acts.h"
#include "xtest_input.h"

namespace {

constexpr const char* kId = "org.korvane.KorvaneBrowser";
constexpr const char* kEditorId = "org.korvane.Korvane";
// Items of the browser's layout.
constexpr int kPreview = 2, kNext = 3, kPlay = 36, kFirstFolder = 38, kParent = 60, kProgress = 62;
// The samples' folders by name: Animated, Broken, Colours, Deeper, Sound.
constexpr int kColours = 2, kDeeper = 3;

uint32_t sample_colour(int k) {
    return uint32_t(uint8_t(k * 53)) << 16 | uint32_t(uint8_t(255 - k * 29)) << 8 | uint8_t(k * 97);
}

struct Probe {
    bool read = false;
    int folder = -1, folders = 0;
    std::string current;
    int pageStart = -1, count = -1, rendered = -1;
    int selected = -1, previewSlot = -1, previewValid = 0;
    int renders = -1, playing = -1, fullScreen = -1, fullScreens = -1;
    int windowTop = 0, windowLeft = 0, canvasTop = -1, canvasLeft = -1;  // as recorded, as the screen shows it
    int soundStarts = 0, soundPeak = 0;
    unsigned slotClicks = 0, handedOff = 0;  // clicks on thumbnails taken, documents handed on
    long keyPresses = -1, buttonPresses = -1;  // presses of keys and buttons the windows took
    long soundFrames = 0;
    unsigned soundLength = 0, soundRendered = 0, soundEnd = 0;
    std::vector<int32_t> commands;
    Box slots[32];
    Box preview;
    std::map<int, Box> items;
    std::string status;
    std::string chooser, chooserFolder;  // a file chooser on the screen: its title and the folder it shows

    bool received(const char (&code)[5]) const {
        return std::count(commands.begin(), commands.end(), int32_t(fourcc(code))) > 0;
    }
};

// The headless render of the document at that size (no antialias), as RGB
// bytes: what a thumbnail slot shows.
Rgb headless(const std::string& document, int width, int height) {
    // Started once, as the browser starts (worlds come from a pool that is never given back).
    static sfuncSystem* world = Korvane_StartUp(ProgramKind::kBrowser, 0, nullptr);
    const FSRef file{document};
    Rgb out;
    if (arb_READ(world, &file, 1, 1, nullptr) != 1) return out;
    renderjob jobs[kRenderJobs] = {};
    AccessPix picture{};
    if (!Korvane_SetUpQuartzRender(nullptr, jobs, world, Rect{0, 0, int16_t(height), int16_t(width)}, width, height,
                                   &picture))
        return out;
    if (KV_MultiProcRender(jobs, 0) == kRenderFinished) {
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture.base) +
                                                                size_t(y) * size_t(picture.rowBytes));
            for (int x = 0; x < width; ++x)
                for (int shift : {16, 8, 0}) out.push_back(uint8_t(row[x] >> shift));
        }
    }
    QZ_DisposeAccessPix(&picture);
    return out;
}

// The process that owns the name on the session bus, 0 for none.
unsigned owner_pid(const char* name) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GVariant* answer = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                                   g_variant_new("(s)", name), G_VARIANT_TYPE("(u)"),
                                                   G_DBUS_CALL_FLAGS_NONE, kBusCallMs, nullptr, nullptr);
    guint32 pid = 0;
    if (answer) {
        g_variant_get(answer, "(u)", &pid);
        g_variant_unref(answer);
    }
    g_object_unref(bus);
    return pid;
}

// Holds the keys down, or lets them go (in the order given, either way).
void hold_keys(std::initializer_list<KeySym> keys, bool down) {
    Display* d = xtest_display();
    for (KeySym k : keys) XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), down ? True : False, 0);
    XFlush(d);
}

// Holds the keys down while the action runs, then lets them go.
template <class Action>
void holding(std::initializer_list<KeySym> keys, Action action) {
    hold_keys(keys, true);
    action();
    hold_keys(keys, false);
}

// An animation of 12 frames at the rate, sound made by its tree or not.
template <int FramesPerTenSeconds, bool Sound>
void animate(sfuncSystem* w) {
    w->anim.keyCount = 2;
    w->anim.keys[0].used = 1;
    w->anim.keys[1].used = 1;
    w->anim.frameCount = 12;
    w->anim.frameRate = FramesPerTenSeconds / 10.0;
    w->anim.mode = 1;
    w->soundMode = Sound ? 1 : 0;
}

// A chain of eight multifractal displacements: a full-screen render that
// lasts a second or more.
void heavy(sfuncSystem* w) {
    arb_Clear(w, 1, 1);
    arb_presetinit(w, kF22, 51);
    gfunc* last = &w->nodes[0];
    for (int k = 1; k < 8; ++k) last = add_node(w, kF22, 51, uint8_t(k), last, last);
}

struct BrowserOnScreen : ::testing::Test {
    TempFolder dir;
    std::string probeFile = dir.file("browser.probe");
    std::string editorLog = dir.file("editor.log");
    GPid pid = 0;

    void SetUp() override {
        use_xdg_homes(dir.path().string());
        set_program_env("KORVANE_BROWSER_PROBE", probeFile);
        // The editor the browser may start logs the commands it receives.
        set_program_env("KORVANE_COMMAND_LOG", editorLog);
    }
    void TearDown() override {
        xtest_button(1, false);
        if (program_running(kEditorId)) {
            activate_action(kEditorId, "quit", nullptr);
            pump_until([] { return !program_running(kEditorId); });
        }
        if (pid) {
            kill(pid, SIGKILL);
            wait_program_exit(pid);
            pump_until([] { return !program_running(kId); });
        }
        unset_program_env("KORVANE_BROWSER_PROBE");
        unset_program_env("KORVANE_COMMAND_LOG");
    }

    std::string samples() {
        const std::string folder = dir.file("samples");
        EXPECT_EQ(wait_program_exit(start_program(KORVANE_SAMPLES_BINARY, {folder})), 0);
        return folder;
    }
    // Starts the browser on the folder; once its first page is drawn.
    Probe start(const std::string& folder) {
        pid = start_program(KORVANE_BROWSER_BINARY, {folder});
        EXPECT_TRUE(pump_until([] { return window_titled("Korvane Browser"); }));
        return until([](const Probe& p) { return p.count > 0 && p.rendered == p.count; });
    }

    Probe probe() const {
        std::filesystem::remove(probeFile);
        Probe p;
        if (!activate_action(kId, "probe", nullptr)) return p;
        if (!pump_until([&] { return std::filesystem::exists(probeFile); })) return p;
        std::ifstream in(probeFile);
        p.read = true;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string key;
            words >> key;
            auto box = [&](Box* b) { words >> b->top >> b->left >> b->bottom >> b->right; };
            int n = 0;
            if (key == "folder") words >> p.folder >> p.folders;
            else if (key == "current") p.current = line.size() > 8 ? line.substr(8) : std::string();
            else if (key == "page") words >> p.pageStart >> p.count >> p.rendered;
            else if (key == "selected") words >> p.selected >> p.previewSlot >> p.previewValid;
            else if (key == "renders") words >> p.renders;
            else if (key == "playing") words >> p.playing;
            else if (key == "fullscreen") words >> p.fullScreen >> p.fullScreens;
            else if (key == "sound")
                words >> p.soundStarts >> p.soundFrames >> p.soundPeak >> p.soundLength >> p.soundRendered >> p.soundEnd;
            else if (key == "command" && (words >> n)) p.commands.push_back(n);
            else if (key == "clicks") words >> p.slotClicks >> p.handedOff;
            else if (key == "presses") words >> p.keyPresses >> p.buttonPresses;
            else if (key == "window") words >> p.windowTop >> p.windowLeft >> p.canvasTop >> p.canvasLeft;
            else if (key == "slot" && (words >> n) && n >= 0 && n < 32) box(&p.slots[n]);
            else if (key == "preview") words >> n, box(&p.preview);
            else if (key == "item") words >> n, box(&p.items[n]);
            else if (key == "status") p.status = line.size() > 7 ? line.substr(7) : std::string();
            else if (key == "chooser" && line.size() > 8) {
                const std::string rest = line.substr(8);
                const size_t tab = rest.find('\t');
                p.chooser = rest.substr(0, tab);
                p.chooserFolder = tab == std::string::npos ? std::string() : rest.substr(tab + 1);
            }
        }
        return p;
    }
    // The probe once it answers as asked (the program follows the input in its own time).
    template <class Wanted>
    Probe until(Wanted wanted) const {
        Probe p;
        const bool met = pump_until([&] {
            p = probe();
            return p.read && wanted(p);
        });
        EXPECT_TRUE(met);
        return p;
    }
    // The browser's window as the target of keys (with no window manager
    // the helper gives it the keyboard).
    static Target window() {
        Target t = x_window_target(
            [] {
                Window w = 0;
                find_window_titled("Korvane Browser", &w);
                return w;
            },
            "the browser's window");
        t.keys = true;
        return t;
    }
    // The item the probe placed at that box, found anew in the window at
    // each look; with a few pixels around it, as a flat sample shows one
    // colour only.
    static Target item(const Box& b) {
        XWindowAttributes a{};
        find_window_titled("Korvane Browser", nullptr, &a);
        Target t = window();
        t.keys = false;
        t.part = part_around(b.midX() - a.x, b.midY() - a.y, b.width() + 6, b.height() + 6);
        return t;
    }
    // The probe once it answers as wanted, the item clicked until it does.
    template <class Wanted>
    Probe click(const Box& b, Wanted wanted) const {
        Probe p;
        EXPECT_TRUE(click_until_seen(item(b), [&] {
            p = probe();
            return p.read && wanted(p);
        }));
        return p;
    }
    // The same for keys given to the window.
    template <class Keys, class Wanted>
    Probe keys(Keys given, Wanted wanted) const {
        Probe p;
        EXPECT_TRUE(keys_until_seen(window(), given, [&] {
            p = probe();
            return p.read && wanted(p);
        }));
        return p;
    }
    // A click that toggles (Play plays, a click ends a play) given once, and
    // again only where the program's count of the presses it took says it
    // did not take it; the probe once it answers as wanted.
    template <class Wanted>
    Probe click_once(const Box& b, Wanted wanted) const {
        Probe p;
        EXPECT_TRUE(act_counted(
            item(b), [](const Box& at) { xtest_click(at.midX(), at.midY()); },
            [&] {
                p = probe();
                return p.read && wanted(p);
            },
            Counted{[this] { return probe().buttonPresses; }}));
        return p;
    }
    // A toggle's key (Space plays, and stops a play) given to the window
    // once, and again only where the program's count of the keys it took
    // says it did not take it; the probe once it answers as wanted.
    template <class Keys, class Wanted>
    Probe toggle(Keys given, Wanted wanted) const {
        Probe p;
        EXPECT_TRUE(keys_counted(
            window(), given,
            [&] {
                p = probe();
                return p.read && wanted(p);
            },
            Counted{[this] { return probe().keyPresses; }}));
        return p;
    }
    void hold(int n) const { EXPECT_TRUE(activate_action(kId, "hold", g_variant_new_int32(n))); }
    void release() const { EXPECT_TRUE(activate_action(kId, "release", nullptr)); }
};

TEST_F(BrowserOnScreen, TheHeldWorkerLeavesTheWindowAnsweringAndTheOldPageNeverPaintsOnTheNew) {
    const Probe first = start(samples());
    // The first folder's one document; once it shows, the slots after it
    // show the window's ground.
    ASSERT_TRUE(pump_until([&] {
        return screen_pixel(first.slots[0].midX(), first.slots[0].midY()) == sample_colour(44);
    }));
    const uint32_t ground = screen_pixel(first.slots[8].midX(), first.slots[8].midY());
    // Below its menu bar, the window records its content where the screen shows it.
    EXPECT_EQ(first.windowTop, first.canvasTop);
    EXPECT_EQ(first.windowLeft, first.canvasLeft);
    hold(3);
    Probe p = click(first.items.at(kFirstFolder + kColours), [](const Probe& q) { return q.count == 32 && q.rendered == 3; });
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(pump_until([&] { return screen_pixel(p.slots[s].midX(), p.slots[s].midY()) == sample_colour(s); }))
            << s;
    EXPECT_EQ(screen_pixel(p.slots[3].midX(), p.slots[3].midY()), ground);
    // The progress bar reads 3 of 32.
    const Box bar = p.items.at(kProgress);
    const int filled = (bar.width() - 2) * 3 / 32;
    EXPECT_TRUE(pump_until([&] { return screen_pixel(bar.left + 1 + filled / 2, bar.midY()) == 0x3CFFC8u; }));
    EXPECT_NE(screen_pixel(bar.left + 1 + filled + 8, bar.midY()), 0x3CFFC8u);

    // Held, the next page and an arrow change the model at once.
    p = click(p.items.at(kNext), [](const Probe& q) { return q.pageStart == 32; });
    EXPECT_EQ(p.count, 8);
    EXPECT_EQ(p.rendered, 0);
    EXPECT_EQ(p.status, "colour 33.korv");
    p = keys([] { xtest_key(XK_Right); }, [](const Probe& q) { return q.selected == 1; });
    EXPECT_EQ(p.status, "colour 34.korv");
    EXPECT_EQ(p.rendered, 0);

    // Released: the second page's eight, and nothing of the first page over the rest.
    release();
    p = until([](const Probe& q) { return q.rendered == 8 && q.previewValid && q.previewSlot == 1; });
    for (int s = 0; s < 8; ++s)
        EXPECT_TRUE(pump_until([&] { return screen_pixel(p.slots[s].midX(), p.slots[s].midY()) == sample_colour(32 + s); }))
            << s;
    for (int s = 8; s < 32; ++s) EXPECT_EQ(screen_pixel(p.slots[s].midX(), p.slots[s].midY()), ground) << s;
}

TEST_F(BrowserOnScreen, EachOfFortySlotsShowsTheHeadlessRenderOfItsDocument) {
    const std::string folder = samples();
    const Probe first = start(folder);
    click(first.items.at(kFirstFolder + kColours), [](const Probe& q) { return q.pageStart == 0 && q.count == 32; });
    for (int page = 0; page < 2; ++page) {
        const int count = page == 0 ? 32 : 8;
        const Probe p = until([&](const Probe& q) {
            return q.pageStart == page * 32 && q.count == count && q.rendered == count;
        });
        ASSERT_EQ(p.count, count);
        for (int s = 0; s < p.count; ++s) {
            char name[64];
            std::snprintf(name, sizeof name, "/Colours/colour %02d.korv", page * 32 + s + 1);
            const Box& b = p.slots[s];
            const Rgb wanted = headless(folder + name, b.width(), b.height());
            ASSERT_FALSE(wanted.empty());
            EXPECT_TRUE(pump_until([&] { return screenshot(b) == wanted; })) << name;
        }
        if (page == 0) click(p.items.at(kNext), [](const Probe& q) { return q.pageStart == 32; });
    }
}

TEST_F(BrowserOnScreen, PlayAndSpacePlayUntilTheLastFrameEscapeOrAClickEndItAndASoundIsMixedToItsEnd) {
    const std::string folder = dir.file("documents/A");
    std::filesystem::create_directories(folder);
    ASSERT_FALSE(write_default_document(folder, "a long.korv", animate<5, false>).empty());  // 24 s
    ASSERT_FALSE(write_default_document(folder, "b short.korv", animate<120, false>).empty());  // 1 s
    ASSERT_FALSE(write_default_document(folder, "c sound.korv", animate<120, true>).empty());
    Probe p = start(dir.file("documents"));
    p = until([](const Probe& q) { return q.previewValid && q.previewSlot == 0; });
    const int renders = p.renders;

    // The Play button: it plays until Escape.
    click_once(p.items.at(kPlay), [](const Probe& q) { return q.playing == 1; });
    // Held as a user holds it, until the play has seen it.
    p = keys([] { xtest_hold_key(XK_Escape, true); },
             [&](const Probe& q) { return q.playing == 0 && q.renders == renders + 1; });
    xtest_hold_key(XK_Escape, false);
    // The space bar: it plays until a click.
    toggle([] { xtest_key(XK_space); }, [](const Probe& q) { return q.playing == 1; });
    p = click_once(p.preview, [&](const Probe& q) { return q.playing == 0 && q.renders == renders + 2; });
    EXPECT_EQ(p.fullScreens, 0);  // the click ended the play, nothing else

    // A second long: it ends by itself at its last frame.
    keys([] { xtest_key(XK_Right); }, [](const Probe& q) { return q.selected == 1; });
    until([](const Probe& q) { return q.previewValid && q.previewSlot == 1; });
    // A play of a second may begin and end between two looks: its end is
    // its witness too.
    toggle([] { xtest_key(XK_space); }, [&](const Probe& q) { return q.playing == 1 || q.renders == renders + 3; });
    p = until([&](const Probe& q) { return q.playing == 0 && q.renders == renders + 3; });
    EXPECT_EQ(p.soundStarts, 0);

    // A sound: mixed from its start to its end and played beside its animation.
    keys([] { xtest_key(XK_Right); }, [](const Probe& q) { return q.selected == 2; });
    until([](const Probe& q) { return q.previewValid && q.previewSlot == 2; });
    toggle([] { xtest_key(XK_space); }, [&](const Probe& q) { return q.playing == 1 || q.renders == renders + 4; });
    p = until([&](const Probe& q) { return q.playing == 0 && q.renders == renders + 4; });
    EXPECT_EQ(p.soundStarts, 1);
    EXPECT_GT(p.soundFrames, 0);
    // Mixed in whole blocks of 1,024 from 0 to its length and a block more.
    EXPECT_GT(p.soundLength, 0u);
    EXPECT_EQ(p.soundEnd, (p.soundLength / 1024 + 1) * 1024);
    EXPECT_EQ(p.soundRendered, p.soundEnd);
}

TEST_F(BrowserOnScreen, FullScreenCoversTheWorkAreaUntilAClickAndEscapeOrCtrlPeriodEndItAtOnce) {
    const std::string folder = samples();
    std::filesystem::create_directories(folder + "/Heavy");
    ASSERT_FALSE(write_default_document(folder + "/Heavy", "heavy.korv", heavy).empty());
    const Probe first = start(folder);
    Probe p = click(first.items.at(kFirstFolder + kColours), [](const Probe& q) { return q.count == 32; });
    p = until([](const Probe& q) { return q.count == 32 && q.rendered == 32; });
    click(p.slots[2], [](const Probe& q) { return q.selected == 2; });
    p = until([](const Probe& q) { return q.previewValid && q.previewSlot == 2; });
    GdkRectangle area;
    gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &area);
    auto full = [] { return browser_screen::full_screen_shown(); };

    // A click on the preview: the document over the work area until a click.
    click(p.preview, [&](const Probe& q) { return q.fullScreens == 1; });
    ASSERT_TRUE(pump_until(full));
    until([](const Probe& q) { return q.fullScreen == 2; });
    for (auto [x, y] : {std::pair{area.x + 3, area.y + 3}, {area.x + area.width / 2, area.y + area.height / 2},
                        {area.x + area.width - 4, area.y + area.height - 4}})
        EXPECT_TRUE(pump_until([&] { return screen_pixel(x, y) == sample_colour(2); })) << x << "," << y;
    EXPECT_TRUE(click_until_seen(browser_screen::full_screen_target(false), [&] { return !full(); }));
    p = until([](const Probe& q) { return q.fullScreen == 0 && q.fullScreens == 1; });

    // Escape, or Ctrl+period, pressed during the render of a document that
    // takes its time: the window goes at once, without a click.
    click(p.items.at(kFirstFolder + 4), [](const Probe& q) { return q.status == "heavy.korv"; });  // "Heavy"
    p = until([](const Probe& q) { return q.previewValid && q.status == "heavy.korv"; });
    int shown = 1;
    for (auto held : {std::initializer_list<KeySym>{XK_Escape}, std::initializer_list<KeySym>{XK_Control_L, XK_period}}) {
        ++shown;
        click(p.preview, [&](const Probe& q) { return q.fullScreens == shown && q.fullScreen == 1; });
        // Held as a user holds them, until the render has seen them.
        EXPECT_TRUE(keys_until_seen(
            browser_screen::full_screen_target(true), [&] { hold_keys(held, true); },
            [&] {
                const Probe q = probe();
                return q.read && q.fullScreens == shown && q.fullScreen == 0;
            }))
            << shown;
        hold_keys(held, false);
        EXPECT_TRUE(pump_until([&] { return !full(); })) << shown;
    }
}

TEST_F(BrowserOnScreen, CtrlOAndADoubleClickOpenInKorvaneAndTheSendToKeysOfMissingProgramsSendNothing) {
    const Probe first = start(samples());
    Probe p = click(first.items.at(kFirstFolder + kColours), [](const Probe& q) { return q.count == 32; });
    p = until([](const Probe& q) { return q.count == 32 && q.rendered == 32; });
    click(p.slots[2], [](const Probe& q) { return q.selected == 2; });
    auto opens = [](const Probe& q) { return std::count(q.commands.begin(), q.commands.end(), int32_t(fourcc("open"))); };

    // Ctrl+O: Korvane is not running, so it starts with the document.
    keys([] { xtest_chord(XK_Control_L, XK_o); }, [&](const Probe& q) { return opens(q) >= 1; });
    ASSERT_TRUE(pump_until([] { return window_titled("colour 03.korv"); }));
    ASSERT_TRUE(pump_until([] { return program_running(kEditorId); }));
    const unsigned editor = owner_pid(kEditorId);
    EXPECT_NE(editor, 0u);
    // Korvane's window goes under the browser's, which takes the clicks again.
    auto lower_korvane = [&](int slot) {
        Window korvane = 0;
        ASSERT_TRUE(find_window_titled("colour 03.korv", &korvane));
        XLowerWindow(xtest_display(), korvane);
        XFlush(xtest_display());
        ASSERT_TRUE(pump_until([&] {
            return screen_pixel(p.slots[slot].midX(), p.slots[slot].midY()) == sample_colour(slot);
        }));
    };
    lower_korvane(3);

    // Neither Lumivex nor Sequelo is installed here: Send to Lumivex is
    // greyed, so Ctrl+L sends nothing; Alt+Ctrl+O (Open with Alt, Send to
    // Sequelo) reaches the window and goes nowhere.
    click(p.slots[3], [](const Probe& q) { return q.selected == 3; });
    // Ctrl+L shows nothing: given in one act with Alt+Ctrl+O after it,
    // whose command the probe tells.
    p = keys(
        [] {
            xtest_chord(XK_Control_L, XK_l);
            holding({XK_Alt_L, XK_Control_L}, [] { xtest_key(XK_o); });
        },
        [&](const Probe& q) { return opens(q) >= 2; });
    EXPECT_EQ(opens(p), 2);
    EXPECT_FALSE(p.received("svqu"));

    // A double click selects and opens: the running Korvane shows the
    // document itself.
    lower_korvane(4);
    // Given again only when the browser took it as two clicks (a loaded
    // machine may give them further apart than the double-click time): a
    // second double click taken as one would hand Korvane the document
    // again, which the count below tells. Each try lands a few pixels from
    // the last, so that its first click never makes a double click with
    // the last try's second.
    int tries = 0;
    ASSERT_TRUE(act_counted(
        item(p.slots[4]), [&](const Box& b) { xtest_double_click(b.midX() + tries++ % 2 * 12, b.midY()); },
        [&, handed = p.handedOff] { return probe().handedOff > handed; },
        Counted{[&] { return long(probe().slotClicks); }, 2, true}));
    ASSERT_TRUE(pump_until([] { return window_titled("colour 05.korv"); }));
    EXPECT_EQ(owner_pid(kEditorId), editor);
    // It was handed two documents, the one it started with and colour 05:
    // colour 04 never reached it.
    std::ifstream log(editorLog);
    int handed = 0;
    std::string all;
    for (std::string line; std::getline(log, line);) handed += line.rfind("'ofsr'", 0) == 0, all += line + "\n";
    EXPECT_EQ(handed, 2) << all;
}

// Whether the browser's menu item of the command is sensitive, as the
// running program exports it: 1, 0, or −1 when it has no such item.
int browser_command_enabled(int32_t command) { return action_enabled(kId, command_action_name(command)); }

// The Render menu offers what the browser does: Render to Screen; Render
// Pict and Render Movie, which it does not do, are greyed. Parent goes up a
// folder, and at the folder the browser was opened on asks for another,
// its chooser opening in the folder above.
TEST_F(BrowserOnScreen, OnlyWhatTheBrowserDoesIsOfferedAndParentAtTheTopAsksFromTheFolderAbove) {
    const std::string folder = samples();
    Probe p = start(folder);
    EXPECT_TRUE(pump_until([] { return browser_command_enabled(int32_t(fourcc("rndS"))) == 1; }));
    EXPECT_EQ(browser_command_enabled(int32_t(fourcc("rndr"))), 0);
    EXPECT_EQ(browser_command_enabled(int32_t(fourcc("rndM"))), 0);
    // Into a sub-folder (one of folders only), then Parent: back at the
    // top, no question.
    p = click(p.items.at(kFirstFolder + kDeeper), [&](const Probe& q) { return q.current == folder + "/Deeper"; });
    p = click(p.items.at(kParent), [&](const Probe& q) { return q.current == folder; });
    EXPECT_EQ(p.chooser, "");
    // Parent at the top: the folder chooser, in the folder above.
    p = click(p.items.at(kParent), [](const Probe& q) { return !q.chooser.empty() && !q.chooserFolder.empty(); });
    EXPECT_EQ(p.chooser, "Set directory to browse...");
    EXPECT_EQ(p.chooserFolder, dir.path().string());
    Target chooser = x_window_target(
        [] {
            Window w = 0;
            find_window_titled("Set directory to browse...", &w);
            return w;
        },
        "the folder chooser");
    ASSERT_TRUE(keys_until_seen(chooser, [] { xtest_key(XK_Escape); }, [&] { return probe().chooser.empty(); }));
    EXPECT_EQ(probe().current, folder);
}

// A folder of documents whose work multiplies (legal, but minutes to hours
// of rendering each): every thumbnail costs a few seconds of work and says
// it is too slow to preview, and Quit during the preview of one ends the
// program at once.
struct BrowserBudget : BrowserOnScreen {};

TEST_F(BrowserBudget, AMultiplyingDocumentIsTooSlowToPreviewAndQuitStopsItsRender) {
    const std::string folder = dir.file("hostile");
    std::filesystem::create_directories(folder + "/Slow");
    ASSERT_FALSE(write_default_document(folder + "/Slow", "a good.korv").empty());
    for (const char* name : {"b slow.korv", "c slower.korv"})
        std::filesystem::copy_file(std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/hostile/" +
                                       (name[0] == 'b' ? "multiplying-holders.korv" : "multiplying-holders-octaves200.korv"),
                                   folder + "/Slow/" + name);
    const Probe first = start(folder);
    ASSERT_EQ(first.count, 3);
    const Probe slow = click(first.slots[1], [](const Probe& p) { return p.selected == 1; });
    EXPECT_NE(slow.status.find("b slow.korv: too slow to preview"), std::string::npos) << slow.status;

    // Its preview renders now (twice the size, antialiased, minutes of
    // work): Quit ends the program after the block under way, a fraction of
    // a second, several times that on a loaded machine. A Quit that waited
    // for the preview would run out the house's ceiling of the wait for the
    // end, which only guards that and says what the screen held.
    settle(500);
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_program_exit(pid), 0);
    pid = 0;
}

}  // namespace
