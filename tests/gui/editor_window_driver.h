// The editor's document window driven on a virtual display, as the GUI
// tests of the window use it: the program started on a document, the
// probe (the items' rectangles on the screen, the undo kind, whether the
// view waits for its full render, the keys, the world's flags, and the
// document as Save would write it), the
// view's screenshots, and the development renderer's picture of the
// document the probe saved ("matches headless": the view's size, no
// antialias, the program's seed). Dialogs and file choosers are driven by
// conditions the probe reports, never after fixed pauses: a button is
// clicked where the probe finds it at each try, and a path is typed until
// the chooser's field holds it.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <source_location>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "screen_boxes.h"
#include "test_paths.h"
#include "window_manager.h"
#include "xtest_input.h"

namespace editor_gui {

inline constexpr const char* kId = "org.korvane.Korvane";
inline constexpr int kSlider = 24, kTreeView = 47, kRenderView = 70, kModePopUp = 72;
// The panel's button that opens the gradient editor ("Edit Gradation"); in
// that dialog (layout 1031), its hue button's centre (item 15) and its
// gradient (item 1), from the dialog's top left.
inline constexpr int kEditGradation = 51;
inline constexpr int kHueH = 52, kHueV = 235;
inline constexpr int kGradientTop = 12, kGradientLeft = 12, kGradientBottom = 44, kGradientRight = 548;

struct Probe {
    int undo = -1, pending = -1, seed = -1, previewWidth = 0, previewHeight = 0;
    int fullScreen = -1, fullScreens = -1;  // the full-screen window's state, and how many were shown
    int playing = -1;                       // 1 while the window plays its animation
    long previewsBegun = -1;                // the previews (a play's frames) begun
    int keyCount = -1, currentKey = -1, firstKey = -1;
    // The presses of keys and of buttons the program's windows took: a
    // counted act's evidence that it was taken (-1 unread).
    long keyPresses = -1, buttonPresses = -1;
    int selected = -2;     // the selected node's unique id, -1 none
    double position = -1;  // the window's animation position
    int uiColour[3] = {-1, -1, -1};
    std::string flags;      // the world's derived flags and node ids, as the probe words them
    std::string help;       // the help line's whole text
    std::string timeField;  // the time field's under the view
    std::string chooserFolder;  // the folder the open file chooser shows
    std::string chooserName;    // the text of the open save chooser's name field
    std::string chooserLocation;  // the text of the open chooser's location field while it has the keyboard
    std::string chooserFocus;     // the kind of the chooser's widget that has the keyboard
    std::vector<std::string> chooserSelected;  // the paths of the files the chooser selects
    std::string notice;  // the message box of the document opened, its lines joined by spaces
    std::string sound;   // whether sound plays here: "unknown" until found, "on", or "off" and why not
    std::map<int, Box> items;
    int scale = 1;                       // screen pixels per unit of the item boxes
    int portWidth = 0, portHeight = 0;   // the pixels of the surface the window draws on
    int texts = 0;                       // texts drawn since the probe before
    std::vector<std::string> overflows;  // those that left their items: boxes, ink and text
    std::vector<std::string> dialogs;    // titles of the dialogs open
    std::map<int, Box> dialogItems;      // the items of the (last) dialog, as `items`
    Box dialogCancel, dialogOk;          // its Cancel and OK buttons
    std::map<std::string, Box> dialogButtons;  // the labelled buttons of GTK's own dialogs (a chooser)
    std::vector<std::string> faults;     // empty pop-ups and combo boxes, cut labels: window and what
    std::vector<std::string> dialogFilters;  // a file chooser's filters, the one in use first
    std::vector<std::string> dialogShows;    // the files of its folder the filter in use lists
    // The band of the export running (or of the last one): open, how far,
    // its Cancel button on the screen and its text; the message box open.
    bool exportOpen = false;
    double exportDone = -1;
    Box exportCancel;
    std::string exportText, message;
    std::string document;             // the path of the document's file, empty while it has none
    std::vector<std::string> recent;  // the recent files' paths, most recent first
    // The menus as the window shows them: each title, and each item by its
    // menu's title (its box empty while the menu is not open).
    struct MenuItem {
        std::string menu, label;
        Box box;
    };
    std::map<std::string, Box> menus;
    std::vector<MenuItem> menuItems;
    std::vector<MenuItem> itemsOf(const std::string& menu) const {
        std::vector<MenuItem> out;
        for (const MenuItem& i : menuItems)
            if (i.menu == menu) out.push_back(i);
        return out;
    }
};

// What the probe of the program writing that command log reports now
// (an empty probe when it does not answer within the time).
inline Probe probe_of(const std::string& log, int milliseconds = kWaitMs) {
    const std::string file = log + ".probe";
    std::filesystem::remove(file);
    Probe p;
    if (!activate_action(kId, "probe", nullptr, std::min(milliseconds * kWaitSlack, kBusCallMs))) return p;
    if (!pump_until([&] { return std::filesystem::exists(file); }, milliseconds)) return p;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "undo") words >> p.undo;
        else if (key == "pending") words >> p.pending;
        else if (key == "seed") words >> p.seed;
        else if (key == "preview") words >> p.previewWidth >> p.previewHeight;
        else if (key == "fullscreen") words >> p.fullScreen >> p.fullScreens;
        else if (key == "keys") words >> p.keyCount >> p.currentKey >> p.firstKey;
        else if (key == "presses") words >> p.keyPresses >> p.buttonPresses;
        else if (key == "playing") words >> p.playing;
        else if (key == "previews") words >> p.previewsBegun;
        else if (key == "selected") words >> p.selected;
        else if (key == "position") words >> p.position;
        else if (key == "uicolour") words >> p.uiColour[0] >> p.uiColour[1] >> p.uiColour[2];
        else if (key == "flags") p.flags = line.size() > 6 ? line.substr(6) : std::string();
        else if (key == "help") p.help = line.size() > 5 ? line.substr(5) : std::string();
        else if (key == "timefield") p.timeField = line.size() > 10 ? line.substr(10) : std::string();
        else if (key == "chooserfolder") p.chooserFolder = line.size() > 14 ? line.substr(14) : std::string();
        else if (key == "choosername") p.chooserName = line.size() > 12 ? line.substr(12) : std::string();
        else if (key == "chooserlocation") p.chooserLocation = line.size() > 16 ? line.substr(16) : std::string();
        else if (key == "chooserfocus") p.chooserFocus = line.size() > 13 ? line.substr(13) : std::string();
        else if (key == "chooserselected") p.chooserSelected.push_back(line.size() > 16 ? line.substr(16) : std::string());
        else if (key == "notice") p.notice = line.size() > 7 ? line.substr(7) : std::string();
        else if (key == "sound") p.sound = line.size() > 6 ? line.substr(6) : std::string();
        else if (key == "item") {
            int n = 0;
            Box b;
            words >> n >> b.top >> b.left >> b.bottom >> b.right;
            p.items[n] = b;
        } else if (key == "texts") words >> p.texts;
        else if (key == "scale") words >> p.scale;
        else if (key == "port") words >> p.portWidth >> p.portHeight;
        else if (key == "overflow") p.overflows.push_back(line.substr(9));
        else if (key == "dialog") p.dialogs.push_back(line.substr(7));
        else if (key == "dialogcancel") words >> p.dialogCancel.top >> p.dialogCancel.left >> p.dialogCancel.bottom >> p.dialogCancel.right;
        else if (key == "dialogok") words >> p.dialogOk.top >> p.dialogOk.left >> p.dialogOk.bottom >> p.dialogOk.right;
        else if (key == "dialogbutton") {
            Box b;
            std::string label;
            words >> b.top >> b.left >> b.bottom >> b.right;
            std::getline(words >> std::ws, label);
            p.dialogButtons[label] = b;
        }
        else if (key == "dialogitem") {
            int n = 0;
            Box b;
            words >> n >> b.top >> b.left >> b.bottom >> b.right;
            p.dialogItems[n] = b;
        }
        else if (key == "emptypopup" || key == "emptycombo" || key == "cutlabel") p.faults.push_back(line);
        else if (key == "dialogfilter") p.dialogFilters.push_back(line.substr(13));
        else if (key == "dialogshows") p.dialogShows.push_back(line.substr(12));
        else if (key == "export") {
            int open = 0;
            Box& b = p.exportCancel;
            words >> open >> p.exportDone >> b.top >> b.left >> b.bottom >> b.right;
            p.exportOpen = open != 0;
            std::getline(words >> std::ws, p.exportText);
        } else if (key == "message") p.message = line.size() > 8 ? line.substr(8) : std::string();
        else if (key == "document") p.document = line.size() > 9 ? line.substr(9) : std::string();
        else if (key == "recent") p.recent.push_back(line.size() > 7 ? line.substr(7) : std::string());
        else if (key == "menu" || key == "menuitem") {
            Probe::MenuItem i;
            words >> i.box.top >> i.box.left >> i.box.bottom >> i.box.right;
            std::string rest;
            std::getline(words, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            if (key == "menu") {
                p.menus[rest] = i.box;
                continue;
            }
            const size_t tab = rest.find('\t');
            i.menu = rest.substr(0, tab);
            i.label = tab == std::string::npos ? std::string() : rest.substr(tab + 1);
            p.menuItems.push_back(i);
        }
    }
    return p;
}

// What the program's probe says of its dialogs, messages, help line,
// document and file chooser, for the report of a wait that ran out.
inline std::string seen_by_probe(const std::string& log) {
    const Probe p = probe_of(log, 10000);
    if (p.undo < 0) return "program: no answer to the probe";
    std::string out = "program: dialogs " + ::testing::PrintToString(p.dialogs);
    for (const auto& [label, b] : p.dialogButtons)
        out += ", button \"" + label + "\" at " + std::to_string(b.midX()) + "," + std::to_string(b.midY()) + " under \"" +
               title_on_top_at(b.midX(), b.midY()) + '"';
    if (!p.message.empty()) out += ", message \"" + p.message + '"';
    if (!p.notice.empty()) out += ", notice \"" + p.notice + '"';
    out += ", help \"" + p.help + "\", document \"" + p.document + "\", render pending " + std::to_string(p.pending);
    if (!p.chooserFolder.empty())
        out += ", chooser in \"" + p.chooserFolder + "\" location \"" + p.chooserLocation + "\" name \"" + p.chooserName +
               "\" keyboard in " + p.chooserFocus;
    if (p.exportOpen || !p.exportText.empty()) out += ", export \"" + p.exportText + "\" " + std::to_string(p.exportDone);
    return out;
}

// Whether the dialog of that title is open.
inline bool dialog_open(const Probe& q, const std::string& title) {
    return std::find(q.dialogs.begin(), q.dialogs.end(), title) != q.dialogs.end();
}
// The button of that label in a dialog of GTK's own widgets (a chooser).
inline auto button_labelled(std::string label) {
    return [label](const Probe& q) {
        const auto it = q.dialogButtons.find(label);
        return it == q.dialogButtons.end() ? Box{} : it->second;
    };
}
// The box of the button the probe reports for the dialog of that title
// once it shows (an empty box when it does not).
template <class Button>
Box button_of(const std::string& log, const std::string& dialog, Button button,
              std::source_location at = std::source_location::current()) {
    Box b;
    pump_until(
        [&] {
            const Probe q = probe_of(log);
            if (!dialog_open(q, dialog)) return false;
            b = button(q);
            return b.width() > 0;
        },
        kWaitMs, at);
    return b;
}
// Whether a click at the point reaches the dialog of that title: no other
// window stands over it there (a pop-up over it, the name field's
// completions, is closed by the click).
inline bool dialog_shows_at(const std::string& dialog, int x, int y) {
    const std::string top = title_on_top_at(x, y);
    return top.empty() || top == dialog;
}
// The box the probe finds at each look (a dialog's button, a menu's title
// or item) as the target of a click: shown while the probe reports it and,
// for a dialog's, no other window stands over its middle there (the click
// would reach that window).
template <class BoxOf>
Target probe_target(const std::string& log, BoxOf boxOf, std::string what, std::string dialog = {}) {
    Target t;
    t.look = [log, boxOf, what = std::move(what), dialog = std::move(dialog)] {
        Stand s;
        s.what = what;
        const Box b = boxOf(probe_of(log, 10000));
        if (b.width() <= 0 || b.height() <= 0) return s;
        if (!dialog.empty() && !dialog_shows_at(dialog, b.midX(), b.midY())) return s;
        s.shown = true;
        s.place = b;
        return s;
    };
    return t;
}
// The button of the dialog of that title, where the probe finds it at each
// look, as the target of a click.
template <class Button>
Target dialog_button(const std::string& log, const std::string& dialog, Button button) {
    return probe_target(
        log, [dialog, button](const Probe& q) { return dialog_open(q, dialog) ? Box(button(q)) : Box{}; },
        "a button of \"" + dialog + '"', dialog);
}
// Clicks on the button once it stands, where the probe finds it at each
// try, until `done` holds: the window manager may still be placing a
// dialog just shown, which moves its buttons, and a click may only close
// the name field's completions.
template <class Button, class Done>
bool click_until(const std::string& log, const std::string& dialog, Button button, Done done,
                 std::source_location at = std::source_location::current()) {
    return click_until_seen(dialog_button(log, dialog, button), done, at);
}
template <class Button>
bool click_until_gone(const std::string& log, const std::string& dialog, Button button,
                      std::source_location at = std::source_location::current()) {
    return click_until(log, dialog, button, [&] { return !dialog_open(probe_of(log), dialog); }, at);
}
// The chooser of that title as the target of keys: its top strip (the name
// or location field and the folder's buttons), where the pointer rests
// while it takes them. The middle of a chooser is its file list, whose
// rows a resting pointer may pick over the name typed.
inline Target chooser_target(const std::string& chooser) {
    Target t = titled_target(chooser.c_str());
    t.look = [look = t.look] {
        Stand s = look();
        if (s.shown) s.place.bottom = std::min(s.place.bottom, s.place.top + 48);
        return s;
    };
    return t;
}
// The save chooser of that title shown, its whole name field replaced by
// the path, again until the field holds it: the chooser takes the
// keyboard only once it is framed and focused, which no pause promises.
inline bool name_in_chooser(const std::string& log, const std::string& chooser, const std::string& path,
                            std::source_location at = std::source_location::current()) {
    if (button_of(log, chooser, button_labelled("Save"), at).width() <= 0) return false;
    return keys_until_seen(
        chooser_target(chooser),
        [&] {
            chord(XK_Control_L, XK_a);
            type_text(path);
        },
        [&] { return probe_of(log).chooserName == path; }, at);
}
// The open chooser of that title shown, the path typed into its location
// field (Ctrl+L, the field's text replaced), again until that field holds
// it and has the keyboard.
inline bool path_in_chooser(const std::string& log, const std::string& chooser, const std::string& path,
                            std::source_location at = std::source_location::current()) {
    if (!pump_until([&] { return dialog_open(probe_of(log), chooser); }, kWaitMs, at)) return false;
    return keys_until_seen(
        chooser_target(chooser),
        [&] {
            chord(XK_Control_L, XK_l);
            chord(XK_Control_L, XK_a);
            type_text(path);
        },
        [&] { return probe_of(log).chooserLocation == path; }, at);
}

// Return in the chooser of that title, again while it stays: a Return
// typed while the location field shows its completions only closes them.
inline bool return_until_gone(const std::string& log, const std::string& chooser,
                              std::source_location at = std::source_location::current()) {
    return keys_until_seen(chooser_target(chooser), [] { xtest_key(XK_Return); },
                           [&] { return !dialog_open(probe_of(log), chooser); }, at);
}

using Picture = Rgb;

// The viewable top-level window covering exactly that rectangle.
inline bool window_covering(int x, int y, int w, int h) {
    return any_toplevel([&](Window, const XWindowAttributes& a) {
        return a.x == x && a.y == y && a.width == w && a.height == h;
    });
}

struct EditorView : ::testing::Test {
    TempFolder dir;
    // Apart from the documents: the probe writes its answer and the
    // document beside the log at every look, and a file chooser showing
    // that folder would change under the test's typing.
    TempFolder logFolder;
    std::string log = logFolder.file("commands.log");
    GPid pid = 0;
    // A wait that runs out says what the program's probe saw.
    WaitWitness probeSeen{[this] { return seen_by_probe(log); }};

    void SetUp() override {
        use_xdg_homes(dir.path().string());
        set_program_env("KORVANE_COMMAND_LOG", log);
    }
    // A changed document would ask before quitting: the program is ended.
    void TearDown() override {
        if (!pid) return;
        kill(pid, SIGKILL);
        wait_program_exit(pid);
        pump_until([] { return !program_running(kId); });
    }

    // A document of the default world, shaped by `shape` when given.
    std::string document(const std::string& name, void (*shape)(sfuncSystem*) = nullptr) const {
        const std::string path = write_default_document(dir.path().string(), name, shape);
        EXPECT_FALSE(path.empty());
        return path;
    }
    void open(const std::string& path, const std::string& title,
              std::source_location at = std::source_location::current()) {
        pid = start_program(KORVANE_EDITOR_BINARY, {path});
        ASSERT_TRUE(pump_until([&] { return window_titled(title.c_str()); }, kWaitMs, at)) << "no window " << title;
    }

    Probe probe() const { return probe_of(log); }
    // The program's count of the keys its windows took, for a counted act
    // (a toggle's key, a key that adds).
    Counted keys_taken(long per = 1) const {
        return Counted{[this] { return probe().keyPresses; }, per};
    }
    // The document window, the one under the view's middle, as the target
    // of an act; `part`, when given, the part of the screen that must stand
    // still and drawn (elsewhere than a view that plays).
    static Target window_of(const Probe& p, const Box& part = {}) {
        const Box v = p.items.at(kRenderView);
        std::function<Box(const Box&)> landing;
        if (part.width() > 0) landing = [part](const Box&) { return part; };
        return window_over(v.midX(), v.midY(), "the document window", landing);
    }
    // Once the probe answers and says what is asked (the last answer when
    // the wait ran out).
    template <class Wanted>
    Probe probe_until(Wanted wanted, int milliseconds = kWaitMs,
                      std::source_location at = std::source_location::current()) const {
        Probe p;
        pump_until(
            [&] {
                p = probe();
                return wanted(p);
            },
            milliseconds, at);
        return p;
    }
    // The chooser helpers above, on this test's program.
    template <class Button>
    Box button_of(const std::string& dialog, Button button,
                  std::source_location at = std::source_location::current()) const {
        return editor_gui::button_of(log, dialog, button, at);
    }
    template <class Button, class Done>
    bool click_until(const std::string& dialog, Button button, Done done,
                     std::source_location at = std::source_location::current()) const {
        return editor_gui::click_until(log, dialog, button, done, at);
    }
    template <class Button>
    bool click_until_gone(const std::string& dialog, Button button,
                          std::source_location at = std::source_location::current()) const {
        return editor_gui::click_until_gone(log, dialog, button, at);
    }
    bool name_in_chooser(const std::string& chooser, const std::string& path,
                         std::source_location at = std::source_location::current()) const {
        return editor_gui::name_in_chooser(log, chooser, path, at);
    }
    bool path_in_chooser(const std::string& chooser, const std::string& path,
                         std::source_location at = std::source_location::current()) const {
        return editor_gui::path_in_chooser(log, chooser, path, at);
    }
    // The program's alert, once it shows: its text; then its OK clicked
    // until it goes (the window manager may still be placing it).
    std::string alert_then_ok(std::source_location at = std::source_location::current()) const {
        Probe p;
        if (!pump_until(
                [&] {
                    p = probe();
                    return !p.message.empty() && p.dialogOk.width() > 0;
                },
                kWaitMs, at))
            return {};
        const std::string said = p.message;
        click_until_seen(probe_target(log, [](const Probe& q) { return q.message.empty() ? Box{} : q.dialogOk; },
                                      "the alert's OK"),
                         [&] { return probe().message.empty(); }, at);
        return said;
    }
    // The view as the program shows it now.
    Picture view(const Probe& p) const { return screenshot(p.items.at(kRenderView)); }
    // Once the view shows its full render, the items stand where the last
    // probe had them (the window manager may place the window after it has
    // drawn), and the probe and the view are as asked (the program follows
    // the keys and the mouse in its own time). Each probe counts the texts
    // drawn (and those that left their items) since the probe before: the
    // probe returned counts them over every probe of the wait, so a window
    // drawn between two of its looks is counted.
    template <class Wanted>
    Probe rendered(Wanted wanted, std::source_location at = std::source_location::current()) const {
        Probe p;
        std::map<int, Box> before;
        int texts = 0;
        std::vector<std::string> overflows;
        pump_until(
            [&] {
                p = probe();
                texts += p.texts;
                overflows.insert(overflows.end(), p.overflows.begin(), p.overflows.end());
                p.texts = texts;
                p.overflows = overflows;
                const bool still = same_boxes(p.items, before);
                before = p.items;
                return still && p.pending == 0 && wanted(p, view(p));
            },
            kWaitMs, at);
        return p;
    }
    Probe rendered(std::source_location at = std::source_location::current()) const {
        return rendered([](const Probe&, const Picture&) { return true; }, at);
    }
    // The development renderer's picture of the document the probe saved.
    Picture headless(const Probe& p) const {
        const Box& v = p.items.at(kRenderView);
        const std::string out = dir.file("headless.png");
        std::filesystem::remove(out);
        const GPid render = start_program(
            KORVANE_RENDER_BINARY, {log + ".korv", "--size", std::to_string(v.width()) + "x" + std::to_string(v.height()),
                                    "--aa", "0", "--seed", std::to_string(p.seed), "-o", out});
        EXPECT_EQ(wait_program_exit(render), 0);
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(out.c_str(), nullptr);
        Picture picture = rgb_of(pixbuf);
        if (pixbuf) g_object_unref(pixbuf);
        return picture;
    }
    // The view changes from `before` to the renderer's picture with an undo
    // record of that kind; Ctrl+Z then gives `before` back byte for byte.
    void changed_then_undone(const Picture& before, int undoKind) const {
        const Probe after = rendered([&](const Probe&, const Picture& shown) { return shown != before; });
        EXPECT_EQ(after.undo, undoKind);
        const Picture changed = view(after);
        EXPECT_NE(changed, before);
        EXPECT_EQ(changed, headless(after));
        // The undo record goes at once (the view renders in its own time):
        // Ctrl+Z is given again only where it was not taken.
        const Box v = after.items.at(kRenderView);
        ASSERT_TRUE(keys_until_seen(window_over(v.midX(), v.midY(), "the document window"),
                                    [] { xtest_chord(XK_Control_L, XK_z); }, [&] { return probe().undo == 0; }));
        const Probe undone = rendered([&](const Probe&, const Picture& shown) { return shown == before; });
        EXPECT_EQ(undone.undo, 0);
        EXPECT_EQ(view(undone), before);
    }
};

// The knob of a slider: the middle of the bright tick above its line, away
// from its arrows, in screen pixels; -1 when none shows. The tick is 7
// pixels wide: a bright band far wider is a slider not drawn yet (a window
// that a busy program has not painted), whose middle is no knob.
inline int knob_x(const Box& slider) {
    constexpr int kWidestKnob = 16;
    const Picture shot = screenshot(slider);
    const int w = slider.width();
    if (shot.size() < size_t(w) * size_t(slider.height()) * 3) return -1;
    long sum = 0, n = 0;
    int first = w, last = -1;
    for (int j = 0; j < slider.height() / 2; ++j)
        for (int i = w / 10; i < w - w / 10; ++i)
            if (shot[(size_t(j) * size_t(w) + size_t(i)) * 3] > 150) {
                sum += i, ++n;
                first = std::min(first, i), last = std::max(last, i);
            }
    return n > 0 && last - first < kWidestKnob ? slider.left + int(sum / n) : -1;
}

// Presses at the first point once the window there stands, drawn and
// still about that point (elsewhere the view may be rendering), and moves
// the pointer to the second in steps, the button held; the caller lets it
// go once the drag shows.
inline void drag(int x0, int y0, int x1, int y1, int steps) {
    Stand stands;
    EXPECT_TRUE(wait_until_stands(
        window_over(x0, y0, "the window under the press", [=](const Box&) { return Box{y0 - 8, x0 - 16, y0 + 8, x0 + 16}; }),
        &stands));
    xtest_move(x0, y0);
    settle(50);
    xtest_button(1, true);
    settle(50);
    for (int k = 1; k <= steps; ++k) {
        xtest_move(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps);
        settle(40);
    }
}

}  // namespace editor_gui
