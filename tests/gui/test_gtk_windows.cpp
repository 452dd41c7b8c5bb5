// The window classes on a real X server: what the server shows of the
// status line, fades and centring, and a dialog's modal loop driven by XTest.
#include <gtest/gtest.h>

#include <optional>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/temp_folder.h"
#include "platform/inner_loops.h"
#include "platform/message_boxes.h"
#include "platform/file_dialog.h"
#include "ui/gtk/gtk_file_dialogs.h"
#include "ui/gtk/gtk_outside_requests.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/dialog_frame.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "ui/toolkit/interface_startup.h"
#include "ui/toolkit/twindow.h"
#include "ui/toolkit/plain_layout.h"
#include "ui/toolkit/temp_window.h"
#include "colour/palette.h"
#include "dialog_driver.h"
#include "test_paths.h"
#include "xtest_input.h"

namespace {

uint8_t red_of(uint32_t rgb) { return uint8_t(rgb >> 16); }
uint8_t blue_of(uint32_t rgb) { return uint8_t(rgb); }

struct GtkWindows : ::testing::Test {
    TempFolder folder;
    FSRef savedResources = gAppInfos.resourcesFolder;
    void SetUp() override {
        ui_gtk_install();
        folder.write("UI_200", plain_layout(400, 300, Rect{20, 30, 250, 370}, 255, 255, 255));
        gAppInfos.resourcesFolder = FSRef{folder.path().string()};
        // The OK and Cancel icons the dialogs draw, which a test clicks once
        // it sees them: loaded here, not left to a suite that ran before.
        load_interface_pictures(FSRef{KORVANE_SOURCE_RESOURCES});
    }
    void TearDown() override {
        settle(20);
        Edoc_RunDeferredDeletes();
        gAppInfos.resourcesFolder = savedResources;
        gWindowHostFactory = nullptr;
    }
};

void paint_white(Edoc& w) {
    w.openContext();
    cairo_set_source_rgb(w.ctx, 1, 1, 1);
    cairo_paint(w.ctx);
    w.flush();
}

// Waits until the white window stands: mapped, the screen showing it white
// at its corner and in the middle of what the screen holds of it, at the
// same place two looks apart. A click or key given before then misses on a
// loaded machine.
bool stands_white(Edoc& w) {
    GtkWidget* window = GTK_WIDGET(edoc_gtk_window(&w));
    GtkWidget* content = edoc_gtk_canvas(&w) ? edoc_gtk_canvas(&w) : window;  // under a menu bar, if any
    int lastX = -1, lastY = -1;
    return pump_until([&] {
        GdkWindow* g = gtk_widget_get_window(window);
        if (!gtk_widget_get_mapped(window) || !g) return false;
        int x = 0, y = 0, dx = 0, dy = 0;
        gdk_window_get_origin(g, &x, &y);
        if (!gtk_widget_translate_coordinates(content, window, 0, 0, &dx, &dy)) return false;
        x += dx, y += dy;
        const int right = std::min(x + gtk_widget_get_allocated_width(content), 1920);
        const int bottom = std::min(y + gtk_widget_get_allocated_height(content), 1080);
        const bool same = x == lastX && y == lastY;
        lastX = x, lastY = y;
        return same && screen_pixel(x + 1, y + 1) == 0xFFFFFFu && screen_pixel((x + right) / 2, (y + bottom) / 2) == 0xFFFFFFu;
    });
}

void show_and_wait(Edoc& w) {
    w.host->show();
    ASSERT_TRUE(stands_white(w));
}

// A dialog that ends on a chosen OK or Cancel picture, as dialogs do.
struct OkDialog : IBbasedlog {
    using IBbasedlog::IBbasedlog;
    long mouse(Point where) override {
        if (!Act(where, &answer)) return 0;
        QuitAppModalLoopForWindow();
        return 1;
    }
};

// Shows the dialog at its place over the screen, ready for its modal loop.
void show_ok_dialog(OkDialog& d) {
    ASSERT_NE(d.items, nullptr);
    d.ShowCenterOffsetDialog(600, 100);
    d.InstallHandler();
    ASSERT_TRUE(stands_white(d));
}

void click_ok(const OkDialog& d) {
    const Rect ok = d.items->okRect;
    xtest_click(d.windowLeft + (ok.left + ok.right) / 2, d.windowTop + (ok.top + ok.bottom) / 2);
}

// Runs the dialog's modal loop, its OK clicked after `delay` ms, then again
// after each wait twice the one before while the loop runs (a loaded machine
// may take a click late, never twice once it ended the loop). A dialog
// that takes no click ends after the house's ceiling, unanswered, instead
// of waiting for ever, and says what the screen held.
void run_answered_by_ok(OkDialog& d, guint delay) {
    static OkDialog* dialog;
    static guint every, clicker;
    dialog = &d;
    every = kFirstTryMs;
    static GSourceFunc click = [](gpointer) -> gboolean {
        click_ok(*dialog);
        clicker = g_timeout_add(every, click, nullptr);
        every = std::min<guint>(every * 2, kWaitMs / 4);
        return G_SOURCE_REMOVE;
    };
    clicker = g_timeout_add(delay, click, nullptr);
    const guint ceiling = g_timeout_add(guint(kWaitMs * kWaitSlack), [](gpointer) -> gboolean {
        report_wait_ran_out(std::source_location::current(), kWaitMs * kWaitSlack / 1000.0);
        dialog->QuitAppModalLoopForWindow();
        return G_SOURCE_REMOVE;
    }, nullptr);
    d.RunAppModalLoopForWindow();
    g_source_remove(clicker);
    if (d.answer == 1) g_source_remove(ceiling);
}

struct CountingWindow : TWindow {
    using TWindow::TWindow;
    int clicks = 0;
    long Act(Point) override { return ++clicks, 0; }
};

// A program message as one comes over the session bus (its block of 4
// bytes): it runs once the call that brought it has been answered.
void program_message(std::function<void()> run) {
    ui_gtk_take_bus_requests(LoopRequest::kCommand, true, {{{}, 4, std::move(run)}});
}

}  // namespace

TEST_F(GtkWindows, TheServerShowsTheStatusLineBand) {
    TWindow w(4, 0, Rect{100, 100, 300, 400}, 0, false);
    paint_white(w);
    show_and_wait(w);
    w.TextDisplay((const unsigned char*)"\x02Hi", normalcolor{255, 0, 0, 255}, normalcolor{255, 255, 255, 255});
    const int x = w.windowLeft, y = w.windowTop;
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    struct Row {
        int dx, dy;
        bool band;
    } rows[] = {{2, 174, true}, {297, 199, true}, {3, 199, true}, {1, 190, false}, {298, 190, false}, {150, 172, false}};
    auto shown = [&](const Row& r) {
        const uint32_t px = screen_pixel(x + r.dx, y + r.dy);
        return r.band ? blue_of(px) == 255 && red_of(px) == 0 : px == 0xFFFFFFu;
    };
    // Once the band is drawn (the server shows it when the window has drawn).
    pump_until([&] { return std::all_of(std::begin(rows), std::end(rows), shown); });
    for (const Row& r : rows) {
        const uint32_t px = screen_pixel(x + r.dx, y + r.dy);
        if (r.band) EXPECT_TRUE(blue_of(px) == 255 && red_of(px) == 0) << r.dx << "," << r.dy << " " << std::hex << px;
        else EXPECT_EQ(px, 0xFFFFFFu) << r.dx << "," << r.dy;
    }
}

TEST_F(GtkWindows, FadeAndCentringOnScreen) {
    TWindow w(4, 0, Rect{10, 10, 310, 410}, 0, false);
    paint_white(w);
    w.Center32Window();
    show_and_wait(w);
    EXPECT_EQ(w.windowLeft, 760);
    EXPECT_EQ(w.windowTop, 390);
    w.FadeUI(0.0f);
    const double faded = 255 * std::pow(0.82, 7);
    pump_until([&] { return std::abs(red_of(screen_pixel(760 + 200, 390 + 150)) - faded) <= 3; });
    EXPECT_NEAR(red_of(screen_pixel(760 + 200, 390 + 150)), faded, 3);
    normalcolor c{255, 0, 0, 0};
    const Point p{150, 200};
    w.FindWindowPointColor(&c, &p);
    EXPECT_EQ(c.red, red_of(screen_pixel(760 + 200, 390 + 150)));
}

TEST_F(GtkWindows, OkClickEndsTheModalLoopAndTheDocumentTakesNoClick) {
    CountingWindow doc(6, 0, Rect{0, 0, 200, 300}, 0, false);
    paint_white(doc);
    show_and_wait(doc);
    OkDialog d(200, 4, 1, 0);
    show_ok_dialog(d);
    g_timeout_add(100, [](gpointer) -> gboolean {
        // On the document window, which stands: the modal dialog keeps the
        // click, an absence the OK after it bounds.
        xtest_click(100, 100);
        return G_SOURCE_REMOVE;
    }, nullptr);
    run_answered_by_ok(d, 300);
    EXPECT_EQ(d.answer, 1);
    EXPECT_EQ(doc.clicks, 0);
    // After the loop the document takes clicks again: one click, counted, to
    // the document that stands.
    xtest_click(100, 100);
    EXPECT_TRUE(pump_until([&] { return doc.clicks == 1; }));
}

// The centre of the labelled button of a dialog of GTK's own, on the screen.
bool button_centre(GtkWidget* w, GtkWidget* top, const char* label, int* x, int* y) {
    if (GTK_IS_BUTTON(w) && gtk_button_get_label(GTK_BUTTON(w)) && std::string(gtk_button_get_label(GTK_BUTTON(w))) == label) {
        int ox = 0, oy = 0, dx = 0, dy = 0;
        gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
        gtk_widget_translate_coordinates(w, top, gtk_widget_get_allocated_width(w) / 2,
                                         gtk_widget_get_allocated_height(w) / 2, &dx, &dy);
        *x = ox + dx, *y = oy + dy;
        return true;
    }
    bool found = false;
    if (GTK_IS_CONTAINER(w)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* c = children; c && !found; c = c->next) found = button_centre(GTK_WIDGET(c->data), top, label, x, y);
        g_list_free(children);
    }
    return found;
}

// A document activated while a modal dialog waits (the pointer crossing
// it, a click on it), or a window shown meanwhile (a document read while a
// chooser asks for its input), must not come over the dialog: it covered
// the dialog's buttons and the answer could never be given. The same for
// our dialogs and for GTK's own file chooser, whose loop is not ours.
TEST_F(GtkWindows, ADocumentActivatedOrShownUnderAModalDialogLeavesTheDialogInFront) {
    enum class Modal { kOurs, kChooser };
    enum class Comes { kActivated, kShown };
    struct Row {
        const char* what;
        Modal modal;
        Comes comes;
    } rows[] = {
        {"our dialog, the document activated", Modal::kOurs, Comes::kActivated},
        {"our dialog, a window shown", Modal::kOurs, Comes::kShown},
        {"GTK's file chooser, the document activated", Modal::kChooser, Comes::kActivated},
        {"GTK's file chooser, a window shown", Modal::kChooser, Comes::kShown},
    };
    GtkFileDialogs choosers;
    FileDialogs* choosersBefore = SetFileDialogs(&choosers);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CountingWindow doc(6, 0, Rect{0, 0, 1080, 1920}, 0, false);
        paint_white(doc);
        show_and_wait(doc);
        // Over the whole screen as the document is: shown over a dialog,
        // it covers its buttons.
        CountingWindow other(6, 0, Rect{0, 0, 1080, 1920}, 0, false);
        paint_white(other);
        bool otherMapped = false;
        g_signal_connect(edoc_gtk_window(&other), "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer mapped) {
                             *static_cast<bool*>(mapped) = true;
                             return FALSE;
                         }),
                         &otherMapped);
        DialogDriver driver;
        driver.then([&](const DrivenDialog&) {
                  if (r.comes == Comes::kActivated) doc.host->takeFocus();  // what its activation does
                  else other.host->show();
              })
            .until([&] { return r.comes == Comes::kActivated || otherMapped; })
            .then([](const DrivenDialog&) { gdk_display_sync(gdk_display_get_default()); })
            .click_box([&](const DrivenDialog& shown) {
                int x = 0, y = 0;
                if (r.modal == Modal::kChooser) {
                    if (!button_centre(GTK_WIDGET(shown.window), GTK_WIDGET(shown.window), "_Cancel", &x, &y))
                        return ADD_FAILURE() << "no Cancel in the chooser", Box{};
                } else {
                    const Rect ok = shown.frame->items->okRect;
                    x = shown.left + (ok.left + ok.right) / 2, y = shown.top + (ok.top + ok.bottom) / 2;
                }
                return Box{y - 2, x - 2, y + 3, x + 3};
            });
        driver.start();
        if (r.modal == Modal::kOurs) {
            OkDialog d(200, 4, 1, 0);
            show_ok_dialog(d);
            d.RunAppModalLoopForWindow();
            EXPECT_EQ(d.answer, 1);
        } else {
            std::string path = "/stale";
            EXPECT_EQ(xMASTER_FILE_GET("Open ...", {"korv"}, &path), 0);
        }
        EXPECT_FALSE(driver.timed_out()) << "the dialog took no click on its button";
        EXPECT_EQ(doc.clicks, 0);
        EXPECT_EQ(other.clicks, 0);
        settle(50);
    }
    SetFileDialogs(choosersBefore);
}

// A menu command that comes in while a render polls the events runs inside
// the poll: its dialog must still be drawn and take its clicks (it showed
// blank and took none, and the poll waited on it).
TEST_F(GtkWindows, ADialogOpenedInsideAPollTakesItsClicks) {
    OkDialog d(200, 4, 1, 0);
    show_ok_dialog(d);
    static OkDialog* dialog;
    dialog = &d;
    g_idle_add([](gpointer) -> gboolean {
        run_answered_by_ok(*dialog, 300);
        return G_SOURCE_REMOVE;
    }, nullptr);
    ui_gtk_poll_events();  // the dialog's loop runs inside this poll
    EXPECT_EQ(d.answer, 1);
}

// A file handed over or a command from the session bus while a dialog waits
// for its answer acted on the document under the dialog (a file opened into
// it, Quit closed it): such a request waits for the dialog's end, then runs,
// in the order they came. At the top level, and in a poll no loop of its
// own recorded, it runs at once, once its call has been answered.
TEST_F(GtkWindows, RequestsFromOutsideWaitForTheDialogThenRunInOrder) {
    static std::vector<int> ran;
    static size_t ranDuringDialog;
    ran.clear();
    program_message([] { ran.push_back(0); });
    EXPECT_TRUE(ran.empty());  // its caller is answered first
    EXPECT_TRUE(pump_until([] { return ran == std::vector<int>{0}; }));
    OkDialog d(200, 4, 1, 0);
    show_ok_dialog(d);
    g_timeout_add(50, [](gpointer) -> gboolean {
        program_message([] { ran.push_back(1); });
        program_message([] { ran.push_back(2); });
        return G_SOURCE_REMOVE;
    }, nullptr);
    g_timeout_add(250, [](gpointer) -> gboolean {
        ranDuringDialog = ran.size();
        return G_SOURCE_REMOVE;
    }, nullptr);
    run_answered_by_ok(d, 400);
    EXPECT_EQ(d.answer, 1);
    EXPECT_EQ(ranDuringDialog, 1u);
    EXPECT_TRUE(pump_until([] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    g_idle_add([](gpointer) -> gboolean {
        program_message([] { ran.push_back(3); });
        return G_SOURCE_REMOVE;
    }, nullptr);
    ui_gtk_poll_events();  // the request comes in during the poll
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

// Records the alerts shown, in place of the boxes.
struct AlertRecorder : MessageBoxes {
    std::vector<std::string> alerts;
    void alert(short, const std::string& text) override { alerts.push_back(text); }
    bool warning(short, const std::string&, bool) override { return false; }
};

// Requests that wait are folded and bounded: Quit and the same file asked
// again while one waits (or runs) are asked once, so that 300 hand-overs
// cannot bring a question back 300 times; a menu command acts each time it
// was asked, up to its kind's bound; each kind is bounded on its own (a
// file after a flood of commands and messages opens): past the bound the
// rest are dropped, and once the requests have run one alert says how
// many of each. A Quit (or a close) is never dropped: one that
// comes after the bound is full waits, and runs after those before it; one
// that comes while a Quit runs (its save question open, answered Cancel)
// is another Quit, and runs once that one has ended (it was dropped as a
// repeat).
TEST_F(GtkWindows, WaitingRequestsAreFoldedAndBounded) {
    static int quits, closes, opens, commands, messages, messagesBeforeQuit, afterFlood;
    quits = closes = opens = commands = messages = afterFlood = 0;
    messagesBeforeQuit = -1;
    AlertRecorder recorder;
    MessageBoxes* const boxes = SetMessageBoxes(&recorder);
    OkDialog d(200, 4, 1, 0);
    show_ok_dialog(d);
    g_timeout_add(50, [](gpointer) -> gboolean {
        for (int k = 0; k < 300; ++k) {
            ui_gtk_run_outside_request(LoopRequest::kOpenFile, "/a.korv", [] { ++opens; });
            program_message([] { ++messages; });
            ui_gtk_run_outside_request(LoopRequest::kCommand, "cmd-same", [] { ++commands; });
        }
        for (int k = 0; k < 100; ++k)
            ui_gtk_run_outside_request(LoopRequest::kCommand, "cmd-" + std::to_string(k), [] { ++commands; });
        ui_gtk_run_outside_request(LoopRequest::kOpenFile, "/b.korv", [] { ++afterFlood; });
        return G_SOURCE_REMOVE;
    }, nullptr);
    run_answered_by_ok(d, 400);
    EXPECT_EQ(d.answer, 1);
    EXPECT_TRUE(pump_until([&] { return ui_gtk_outside_requests_waiting() == 0 && !recorder.alerts.empty(); }));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(afterFlood, 1);
    EXPECT_EQ(commands, int(kMostWaitingOfAKind));
    EXPECT_EQ(messages, int(kMostWaitingOfAKind));
    // Said once the requests have run, in one alert: the 236 messages and
    // the 336 commands past their bounds.
    ASSERT_EQ(recorder.alerts.size(), 1u);
    EXPECT_NE(recorder.alerts[0].find(": 236 messages were dropped"), std::string::npos) << recorder.alerts[0];
    EXPECT_NE(recorder.alerts[0].find(": 336 commands were dropped"), std::string::npos) << recorder.alerts[0];
    EXPECT_EQ(ui_gtk_program_messages_dropped(), 0u);
    // Once they have run, the same request runs again.
    ui_gtk_run_outside_request(LoopRequest::kCommand, "cmd-same", [] { ++commands; });
    EXPECT_EQ(commands, int(kMostWaitingOfAKind) + 1);
    // Every Quit is one Quit, whatever key it came with; so is every close
    // that names no window. They run after the messages before them.
    messages = 0;
    OkDialog flooded(200, 4, 1, 0);
    show_ok_dialog(flooded);
    g_timeout_add(50, [](gpointer) -> gboolean {
        for (int k = 0; k < 300; ++k) program_message([] { ++messages; });
        for (int k = 0; k < 300; ++k) {
            ui_gtk_run_outside_request(LoopRequest::kQuit, k % 2 ? "quit" : "", [] {
                ++quits;
                messagesBeforeQuit = messages;
            });
            ui_gtk_run_outside_request(LoopRequest::kClose, {}, [] { ++closes; });
        }
        return G_SOURCE_REMOVE;
    }, nullptr);
    run_answered_by_ok(flooded, 400);
    EXPECT_TRUE(pump_until([] { return ui_gtk_outside_requests_waiting() == 0; }));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(messagesBeforeQuit, int(kMostWaitingOfAKind));
    // Told before the Quit, which may end the program: on the standard
    // error, no alert the Quit would close unread.
    EXPECT_EQ(ui_gtk_program_messages_dropped(), 0u);
    EXPECT_EQ(recorder.alerts.size(), 1u);
    SetMessageBoxes(boxes);
    ui_gtk_run_outside_request(LoopRequest::kQuit, "quit", [] { ++quits; });
    EXPECT_EQ(quits, 2);
    // A Quit whose question is open (a dialog of its own run), and a Quit
    // asked meanwhile: the question answered, the second runs in its turn.
    static OkDialog* question;
    OkDialog asked(200, 4, 1, 0);
    show_ok_dialog(asked);
    question = &asked;
    ui_gtk_run_outside_request(LoopRequest::kQuit, {}, [] {
        ++quits;
        g_timeout_add(50, [](gpointer) -> gboolean {
            ui_gtk_run_outside_request(LoopRequest::kQuit, {}, [] { ++quits; });
            return G_SOURCE_REMOVE;
        }, nullptr);
        run_answered_by_ok(*question, 400);
    });
    EXPECT_EQ(asked.answer, 1);
    EXPECT_TRUE(pump_until([] { return ui_gtk_outside_requests_waiting() == 0; }));
    EXPECT_EQ(quits, 4);
}

// A request that waits is looked at again whatever runs: also inside a
// loop that a request run by one of those looks opened, though that look
// has not returned. The first request comes during a nesting no loop
// recorded (it waits, and a later look runs it); it nests again, and a
// command comes meanwhile (it waits too); then it plays (a loop that ends
// for a command). The command's next look asks the play to end, and it
// runs once the play has. Before, the looks were one timer repeating
// itself: while it ran the first request, the command's look was never
// made, and the play ran to its own end.
TEST_F(GtkWindows, ARequestThatWaitsIsLookedAtAgainInsideALoopThatALookOpened) {
    static bool playEndAsked, commandRan, commandRanDuringPlay;
    static bool firstRan;
    playEndAsked = commandRan = commandRanDuringPlay = firstRan = false;
    static bool playing;
    playing = false;
    // A nesting of the main loop no loop recorded, inside a dispatch: a
    // request that comes in it waits.
    static const auto nest_until = [](const std::function<bool()>& done) {
        return pump_until([&] { return done(); });
    };
    static const auto during_nesting = [](std::function<void()> request) {
        g_idle_add(
            [](gpointer p) -> gboolean {
                auto* r = static_cast<std::function<void()>*>(p);
                ui_gtk_run_outside_request(LoopRequest::kCommand, {}, std::move(*r));
                delete r;
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(request)));
        // It waits: the nesting goes on until it is seen waiting.
        const size_t before = ui_gtk_outside_requests_waiting();
        nest_until([before] { return ui_gtk_outside_requests_waiting() > before; });
    };
    g_idle_add(
        [](gpointer) -> gboolean {
            during_nesting([] {
                firstRan = true;
                during_nesting([] {
                    commandRan = true;
                    commandRanDuringPlay = playing;
                });
                // The play: a loop that a command ends, until it is asked to.
                const InnerLoopScope play(InnerLoop::kPlay, nullptr, [] { playEndAsked = true; });
                playing = true;
                EXPECT_TRUE(nest_until([] { return playEndAsked; }))
                    << "the play was never asked to end for the command waiting behind it; "
                    << ui_gtk_outside_requests_waiting() << " requests wait";
                playing = false;
            });
            return G_SOURCE_REMOVE;
        },
        nullptr);
    EXPECT_TRUE(pump_until([] { return commandRan; }));
    EXPECT_TRUE(firstRan);
    EXPECT_TRUE(playEndAsked);
    EXPECT_FALSE(commandRanDuringPlay);
    EXPECT_EQ(ui_gtk_outside_requests_waiting(), 0u);
}

TEST_F(GtkWindows, AModalLoopWhoseWindowIsDestroyedEnds) {
    OkDialog d(200, 4, 1, 0);
    d.ShowCenterOffsetDialog(100, 100);
    d.InstallHandler();
    static OkDialog* dialog;
    dialog = &d;
    g_timeout_add(50, [](gpointer) -> gboolean {
        gtk_widget_destroy(GTK_WIDGET(edoc_gtk_window(dialog)));
        return G_SOURCE_REMOVE;
    }, nullptr);
    d.RunAppModalLoopForWindow();
    EXPECT_EQ(d.answer, 2);
}

namespace {

struct InputWindow : TWindow {
    using TWindow::TWindow;
    std::vector<int> keys;
    std::vector<int> clickCounts;
    std::vector<uint32_t> controls;
    long Act(Point) override {
        clickCounts.push_back(gAppInfos.multipleClick);
        controls.push_back(gAppInfos.controlKey);
        return 0;
    }
    long Key(signed char c) override {
        keys.push_back(c);
        return 0;
    }
};

std::vector<int32_t> gInputCommands;
int16_t record_input_command(Edoc*, int32_t command, char*) {
    gInputCommands.push_back(command);
    return 0;
}

}  // namespace

TEST_F(GtkWindows, ServerInputReachesTheWindow) {
    InputWindow w(6, 0, Rect{200, 200, 400, 500}, 0, false);
    w.callback = record_input_command;
    gInputCommands.clear();
    paint_white(w);
    show_and_wait(w);
    w.host->takeFocus();
    ASSERT_TRUE(pump_until([&] { return w.host->isFront(); }));
    // Our own click counter: a quick second click counts, a third far away
    // does not. The double click goes in one request: two clicks sent one
    // by one reach the window as two single clicks when the test is
    // descheduled between them for longer than the double-click time.
    xtest_double_click(300, 300);
    xtest_click(400, 350);
    xtest_click(350, 300, 3);  // the secondary button
    ASSERT_TRUE(pump_until([&] { return w.clickCounts.size() == 4; }));
    EXPECT_EQ(w.clickCounts, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(w.controls.back(), 1u);
    // F13 is a command; a held space bar is one key.
    xtest_key(XK_F13);
    // (Activation sends 'aAct' too.)
    EXPECT_TRUE(pump_until([&] { return std::count(gInputCommands.begin(), gInputCommands.end(), 105) == 1; }));
    Display* d = xtest_display();
    const KeyCode space = XKeysymToKeycode(d, XK_space);
    XTestFakeKeyEvent(d, space, True, 0);
    XTestFakeKeyEvent(d, space, True, 0);
    XTestFakeKeyEvent(d, space, True, 0);
    XTestFakeKeyEvent(d, space, False, 0);
    XFlush(d);
    settle();
    EXPECT_EQ(w.keys, std::vector<int>{' '});
    EXPECT_EQ(gAppInfos.keys[49], 0);
}

namespace {

// Polls as a long render does, until the condition holds (false after the
// ceiling, which says what the screen held).
template <class Done>
bool poll_until(Edoc& w, Done done, std::source_location at = std::source_location::current()) {
    const WaitDepth depth;
    const gint64 begun = g_get_monotonic_time(), end = begun + gint64(kWaitMs) * kWaitSlack * 1000;
    while (g_get_monotonic_time() < end) {
        w.host->pollEvents();
        if (done()) return true;
        g_usleep(5000);
    }
    if (depth.outermost()) report_wait_ran_out(at, double(g_get_monotonic_time() - begun) / 1e6);
    return false;
}

}  // namespace

// While a render holds input, its polls keep the click and the keys meant
// for the window (Escape only goes to the key table, to stop the render);
// once holding ends they reach the window in order, as if nothing had polled.
TEST_F(GtkWindows, InputHeldWhileARenderPollsReachesTheWindowAfterwards) {
    InputWindow w(6, 0, Rect{200, 200, 400, 500}, 0, false);
    paint_white(w);
    show_and_wait(w);
    w.host->takeFocus();
    ASSERT_TRUE(pump_until([&] { return w.host->isFront(); }));
    ASSERT_TRUE(gHoldInputHook && gInputHeld && gInputWaiting);
    // A view render runs: the loops' rule has input meant for a window held.
    std::optional<InnerLoopScope> render(std::in_place, InnerLoop::kViewRender);
    gHoldInputHook(true);
    const unsigned before = gInputHeld();
    xtest_key(XK_Escape);
    EXPECT_TRUE(poll_until(w, [] { return gAppInfos.keys[kKeyEscape] != 0; }));
    EXPECT_EQ(gInputHeld(), before);
    xtest_click(300, 300);
    xtest_key(XK_a);
    xtest_key(XK_b);
    ASSERT_TRUE(poll_until(w, [&] { return gInputHeld() - before == 3; })) << gInputHeld() - before;
    EXPECT_TRUE(w.clickCounts.empty());
    EXPECT_TRUE(w.keys.empty());
    EXPECT_TRUE(gInputWaiting());
    render.reset();
    gHoldInputHook(false);
    ASSERT_TRUE(pump_until([&] { return w.clickCounts.size() == 1 && w.keys.size() == 2; })) << w.keys.size();
    EXPECT_EQ(w.keys, (std::vector<int>{'a', 'b'}));
    EXPECT_FALSE(gInputWaiting());
}

// A dialog opened while a render holds input for the window (a command
// that came in during its poll) takes its own clicks: they went behind the
// held ones, and the dialog never got its OK. The held click still waits
// for the render's end.
TEST_F(GtkWindows, ADialogOpenedAfterInputWasHeldTakesItsClicks) {
    InputWindow w(6, 0, Rect{0, 0, 200, 300}, 0, false);
    paint_white(w);
    show_and_wait(w);
    w.host->takeFocus();
    ASSERT_TRUE(pump_until([&] { return w.host->isFront(); }));
    std::optional<InnerLoopScope> render(std::in_place, InnerLoop::kViewRender);
    gHoldInputHook(true);
    const unsigned before = gInputHeld();
    xtest_click(100, 100);
    ASSERT_TRUE(poll_until(w, [&] { return gInputHeld() - before == 1; }));
    OkDialog d(200, 4, 1, 0);
    show_ok_dialog(d);
    run_answered_by_ok(d, 300);
    EXPECT_EQ(d.answer, 1);
    EXPECT_TRUE(w.clickCounts.empty());
    render.reset();
    gHoldInputHook(false);
    EXPECT_TRUE(pump_until([&] { return w.clickCounts.size() == 1; }));
}

TEST_F(GtkWindows, WaitButtonTrueWaitsForTheSecondPressAfterAQuickRelease) {
    InputWindow w(4, 0, Rect{100, 100, 300, 400}, 0, false);
    paint_white(w);
    show_and_wait(w);
    xtest_move(150, 150);
    xtest_button(1, true);  // the click that opened the pop-up
    ASSERT_TRUE(pump_until([&] { return w.host->buttonState() == 1; }));
    // Released quickly: the release is on its way when the pop-up starts to
    // wait (sent from a timer instead, a loaded machine fired the timer
    // after the quick-release time, and the pop-up rightly read a hold).
    xtest_button(1, false);
    XSync(xtest_display(), False);
    // The second press, once the wait has taken the release.
    struct Second {
        InputWindow* w;
        guint source = 0;
    } second{&w};
    second.source = g_timeout_add(20, [](gpointer data) -> gboolean {
        auto* s = static_cast<Second*>(data);
        if (s->w->host->buttonState() != 0) return G_SOURCE_CONTINUE;
        xtest_move(250, 180);
        xtest_move(260, 190);
        xtest_button(1, true);
        s->source = 0;
        return G_SOURCE_REMOVE;
    }, &second);
    Point p{};
    EXPECT_EQ(w.WaitButtonTrue(&p), &p);
    if (second.source) g_source_remove(second.source);
    EXPECT_EQ(p.h, 160);
    EXPECT_EQ(p.v, 90);
    xtest_button(1, false);
    ASSERT_TRUE(pump_until([&] { return w.host->buttonState() == 0; }));
    EXPECT_EQ(w.clickCounts.size(), 1u);  // the second press went to the pop-up, not the window
}

namespace {

// A document window that opens a small pop-up where it is clicked, placed
// from the click and the window's recorded place, as the item pop-ups are.
struct PopUpWindow : TWindow {
    using TWindow::TWindow;
    std::unique_ptr<IBPopUpdlog> pop;
    long Act(Point where) override {
        const Point global{int16_t(where.v + windowTop), int16_t(where.h + windowLeft)};
        pop = std::make_unique<IBPopUpdlog>(10, gBlack);
        pop->SetWindowShow(&global, 40, 30);
        return 0;
    }
};

// Where the screen shows the window's canvas.
bool canvas_origin(Edoc* w, int* x, int* y) {
    GtkWidget* canvas = edoc_gtk_canvas(w);
    if (!canvas || !gtk_widget_get_realized(canvas)) return false;
    gdk_window_get_origin(gtk_widget_get_window(canvas), x, y);
    return true;
}

// A running application with a menu bar: its document windows carry the bar
// above their content. Registered once for the process.
GtkApplication* application_with_menu_bar() {
    static GtkApplication* app = [] {
        GtkApplication* made = gtk_application_new("org.korvane.BoundsTest", G_APPLICATION_NON_UNIQUE);
        if (!g_application_register(G_APPLICATION(made), nullptr, nullptr)) return static_cast<GtkApplication*>(nullptr);
        GMenu* bar = g_menu_new();
        GMenu* file = g_menu_new();
        g_menu_append(file, "Nothing", "app.nothing");
        g_menu_append_submenu(bar, "File", G_MENU_MODEL(file));
        gtk_application_set_menubar(made, G_MENU_MODEL(bar));
        g_object_unref(file);
        g_object_unref(bar);
        return made;
    }();
    return app;
}

}  // namespace

// A document window opens at once with its content where asked, under a bar
// known before it is shown, and keeps within the screen with its bar. It
// never moves once on the screen: found only once shown, the bar made the
// window open a bar too low and move up, its content recorded a bar off
// until the move was told.
TEST_F(GtkWindows, ADocumentWindowOpensUnderItsBarWhereAskedAndWithinTheScreen) {
    ASSERT_NE(application_with_menu_bar(), nullptr);
    g_application_set_default(G_APPLICATION(application_with_menu_bar()));
    GdkRectangle screen;
    gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
    ASSERT_EQ(screen.y, 0);  // no window manager: the work area is the screen
    struct Content {
        int top, left, height, width;
    };
    const struct {
        const char* what;
        Rect asked;
        std::function<Content(int bar)> content;
    } rows[] = {
        {"where asked", Rect{200, 300, 500, 700}, [](int) { return Content{200, 300, 300, 400}; }},
        {"closer to the top than the bar: lower by what it lacks", Rect{14, 100, 314, 500},
         [](int bar) { return Content{bar, 100, 300, 400}; }},
        {"as tall as the screen: the bar's height less", Rect{12, 0, int16_t(screen.height + 12), 640},
         [&](int bar) { return Content{bar, 0, screen.height - bar, 640}; }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        PopUpWindow w(6, 0, r.asked, 0, false);
        // As the editor's, the window may be shorter than asked (its minimum
        // is its layout's).
        w.minHeight = 300;
        w.host->setMinimumSize(w.minWidth, w.minHeight);
        paint_white(w);
        // Where the frame stands as the window is put on the screen.
        struct Shown {
            bool mapped = false;
            int x = 0, y = 0;
        } shown;
        g_signal_connect(edoc_gtk_window(&w), "map", G_CALLBACK(+[](GtkWidget* window, Shown* s) {
            if (!s->mapped) gdk_window_get_origin(gtk_widget_get_window(window), &s->x, &s->y);
            s->mapped = true;
        }), &shown);
        show_and_wait(w);
        GtkAllocation a;
        ASSERT_TRUE(pump_until([&] {
            gtk_widget_get_allocation(edoc_gtk_canvas(&w), &a);
            return a.y > 0;  // below the bar
        }));
        int x = 0, y = 0;
        EXPECT_TRUE(pump_until([&] {
            return canvas_origin(&w, &x, &y) && w.windowLeft == x && w.windowTop == y;
        })) << w.windowLeft << "," << w.windowTop << " against " << x << "," << y;
        const Content c = r.content(a.y);
        EXPECT_EQ((std::vector<int>{y, x, a.height, a.width}), (std::vector<int>{c.top, c.left, c.height, c.width}));
        int frameX = 0, frameY = 0;
        gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(edoc_gtk_window(&w))), &frameX, &frameY);
        ASSERT_TRUE(shown.mapped);
        EXPECT_EQ((std::vector<int>{shown.x, shown.y}), (std::vector<int>{frameX, frameY}));
        EXPECT_EQ(frameY, c.top - a.y);
        EXPECT_LE(y + a.height, screen.y + screen.height);
        // The port is the content the screen shows.
        EXPECT_EQ((std::vector<int>{w.portHeight(), w.portWidth()}), (std::vector<int>{a.height, a.width}));
    }
    settle(20);
    g_application_set_default(nullptr);
}

TEST_F(GtkWindows, ADocumentWindowUnderItsMenuBarRecordsWhereItsContentIsAndPopUpsOpenAtTheClick) {
    ASSERT_NE(application_with_menu_bar(), nullptr);
    g_application_set_default(G_APPLICATION(application_with_menu_bar()));
    {
        PopUpWindow w(6, 0, Rect{200, 300, 500, 700}, 0, false);
        paint_white(w);
        show_and_wait(w);
        GtkAllocation a;
        ASSERT_TRUE(pump_until([&] {
            gtk_widget_get_allocation(edoc_gtk_canvas(&w), &a);
            return a.y > 0;  // below the bar
        }));
        // The recorded place is where the screen shows the content.
        int x = 0, y = 0;
        EXPECT_TRUE(pump_until([&] {
            return canvas_origin(&w, &x, &y) && w.windowLeft == x && w.windowTop == y;
        })) << w.windowLeft << "," << w.windowTop << " against " << x << "," << y;

        // A click 100, 60 into the content: the pop-up stands at the pointer
        // (its top 2 below), not a menu bar lower.
        xtest_click(x + 100, y + 60);
        ASSERT_TRUE(pump_until([&] { return w.pop && gtk_widget_get_mapped(GTK_WIDGET(edoc_gtk_window(w.pop.get()))); }));
        int px = 0, py = 0;
        EXPECT_TRUE(pump_until([&] {
            gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(edoc_gtk_window(w.pop.get()))), &px, &py);
            return px == x + 100 && py == y + 62;
        })) << px << "," << py << " against " << x + 100 << "," << y + 62;
        w.pop.reset();
    }
    settle(20);
    g_application_set_default(nullptr);
}
