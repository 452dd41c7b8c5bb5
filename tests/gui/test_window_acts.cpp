// The act of the window tests (window_acts.h) against windows of this
// process made to miss an act given once: a window that moves after it is
// mapped and takes no click before, a menu that maps seconds after its
// click, a field that takes the keyboard a while after its window shows, a
// question that a pop-up comes before, a window answered by another hand
// before it ever took the keyboard, a second question of the first's title,
// a double click taken as two clicks, a play that shows seconds after its
// Space.
// Each act passes through the helper; an act given once at the place first
// read, or on a fixed timer, misses every time.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>

#include "running_programs.h"
#include "window_acts.h"
#include "window_manager.h"
#include "xtest_input.h"

namespace {

// Runs `fn` once after `ms` milliseconds.
template <class Fn>
void later(guint ms, Fn fn) {
    auto* held = new Fn(std::move(fn));
    g_timeout_add(ms, [](gpointer p) -> gboolean {
        auto* f = static_cast<Fn*>(p);
        (*f)();
        delete f;
        return G_SOURCE_REMOVE;
    }, held);
}

// Runs `fn` once, when the widget is first mapped on the screen.
void once_mapped(GtkWidget* w, std::function<void()> fn) {
    g_signal_connect_data(w, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer p) -> gboolean {
                              auto* f = static_cast<std::function<void()>*>(p);
                              if (*f) std::exchange(*f, nullptr)();
                              return FALSE;
                          }),
                          new std::function<void()>(std::move(fn)),
                          [](gpointer p, GClosure*) { delete static_cast<std::function<void()>*>(p); },
                          GConnectFlags(0));
}

std::string clipboard_text() {
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

struct WindowActs : ::testing::Test {
    GtkWidget* window = nullptr;
    GtkWidget* menu = nullptr;
    // A menu left open (a failed test) would hold the pointer and keyboard
    // for the tests after.
    void TearDown() override {
        if (menu) gtk_widget_destroy(menu);
        if (window) gtk_widget_destroy(window);
        settle(20);
    }
    GtkWidget* make_window(int x, int y, GtkWidget* content) {
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_move(GTK_WINDOW(window), x, y);
        gtk_window_set_default_size(GTK_WINDOW(window), 240, 120);
        gtk_container_add(GTK_CONTAINER(window), content);
        return window;
    }
};

// The window is mapped at one place, takes no click there (its program
// still busy), then moves and takes clicks at the new place, as a window
// manager places a window a loaded program has just shown. The click read
// at the first place, however often repeated, never reaches it.
TEST_F(WindowActs, AClickFollowsAWindowThatMovesAfterItIsMapped) {
    GtkWidget* button = gtk_button_new_with_label("Cancel");
    make_window(100, 100, button);
    static bool taking;
    static int clicks;
    taking = false, clicks = 0;
    g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer) { clicks += taking; }), nullptr);
    GtkWidget* w = window;
    once_mapped(window, [w] {
        later(400, [w] {
            gtk_window_move(GTK_WINDOW(w), 700, 500);
            taking = true;
        });
    });
    gtk_widget_show_all(window);
    EXPECT_TRUE(click_until_seen(widget_target(button, "Cancel"), [] { return clicks > 0; }));
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
    EXPECT_EQ(x, 700);
    EXPECT_EQ(y, 500);
}

// A button whose menu maps two seconds after the click, holding the
// keyboard: Escape is given once the menu stands, and closes it. Escape on
// a timer that started with the click goes to the window before the menu
// is there, and the menu stays open.
TEST_F(WindowActs, EscapeWaitsForAMenuThatMapsSecondsLate) {
    GtkWidget* button = gtk_button_new_with_label("File");
    make_window(100, 400, button);
    menu = gtk_menu_new();
    for (const char* label : {"New", "Open", "Close"})
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_menu_item_new_with_label(label));
    gtk_widget_show_all(menu);
    gtk_menu_attach_to_widget(GTK_MENU(menu), button, nullptr);
    g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer m) {
                         later(2000, [b, m] {
                             gtk_menu_popup_at_widget(GTK_MENU(m), GTK_WIDGET(b), GDK_GRAVITY_SOUTH_WEST,
                                                      GDK_GRAVITY_NORTH_WEST, nullptr);
                         });
                     }),
                     menu);
    gtk_widget_show_all(window);
    const auto open = [m = menu] { return gtk_widget_get_mapped(m) != 0; };
    ASSERT_TRUE(click_until_seen(widget_target(button, "File"), open));
    EXPECT_TRUE(keys_until_seen(widget_target(menu, "the menu"), [] { xtest_key(XK_Escape); },
                                [&] { return !open(); }));
}

// A window whose field takes the keyboard a second and a half after the
// window shows (another field has it first): Ctrl+A, Ctrl+C copy that
// field once it holds the keyboard. Keys pressed once a moment after the
// window showed copy the other field.
TEST_F(WindowActs, KeysWaitForAFieldThatTakesTheKeyboardLate) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    GtkWidget* first = gtk_entry_new();
    GtkWidget* field = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(first), "7");
    gtk_entry_set_text(GTK_ENTRY(field), "42");
    gtk_container_add(GTK_CONTAINER(box), first);
    gtk_container_add(GTK_CONTAINER(box), field);
    make_window(500, 100, box);
    gtk_widget_grab_focus(first);
    once_mapped(window, [field] { later(1500, [field] { gtk_widget_grab_focus(field); }); });
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "", -1);
    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
    EXPECT_TRUE(keys_until_seen(
        widget_target(field, "the field"),
        [] {
            xtest_chord(XK_Control_L, XK_a);
            xtest_chord(XK_Control_L, XK_c);
        },
        [] { return clipboard_text() == "42"; }));
}

// A question answered by Return, as the editor's are, found anew at each
// try among the windows that came up, pop-ups aside: a window taken once
// as what first came up (a tool tip shown just before the question) is
// looked at to the ceiling after it has gone, while the question stands.
TEST_F(WindowActs, ReturnReachesTheQuestionNotAPopUpThatCameBeforeIt) {
    static int answered;
    answered = 0;
    const std::vector<Window> before = viewable_windows();
    GtkWidget* popup = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_move(GTK_WINDOW(popup), 300, 300);
    gtk_window_set_default_size(GTK_WINDOW(popup), 120, 24);
    gtk_widget_show_all(popup);
    ASSERT_TRUE(pump_until([&] { return added_window(before) != 0; }));
    make_window(600, 400, gtk_label_new("Stop the export?"));
    g_signal_connect(window, "key-press-event", G_CALLBACK(+[](GtkWidget* w, GdkEventKey* e, gpointer) -> gboolean {
                         if (e->keyval != GDK_KEY_Return) return FALSE;
                         ++answered;
                         gtk_widget_hide(w);
                         return TRUE;
                     }),
                     nullptr);
    once_mapped(window, [popup] { later(300, [popup] { gtk_widget_destroy(popup); }); });
    gtk_widget_show_all(window);
    EXPECT_TRUE(answer_question(before, [] { xtest_key(XK_Return); }, [](Window) { return answered > 0; }));
    EXPECT_EQ(answered, 1);
}

// A window seen to show, then answered by another hand before it ever took
// the keyboard (a Return repeated for the dialog before it, given as that
// one went): the answer's effect, seen then, ends the wait. Waiting for it
// to stand before looking for the effect looks to the ceiling.
TEST_F(WindowActs, AnAnswerEndsWhenAnotherHandAnsweredTheWindowFirst) {
    const char* title = "Answered elsewhere";
    static bool answered;
    answered = false;
    // One flat colour: it never stands drawn, so no key is ever given to it.
    make_window(500, 300, gtk_drawing_area_new());
    gtk_window_set_title(GTK_WINDOW(window), title);
    gtk_widget_show_all(window);
    ASSERT_TRUE(pump_until([&] { return client_titled(title) != 0; }));
    later(1000, [w = window] {
        answered = true;
        gtk_widget_hide(w);
    });
    EXPECT_TRUE(answer(title, XK_Return, [](Window) { return answered; }));
    EXPECT_EQ(client_titled(title), Window(0));
}

// Two questions of one title, the second shown as the first is answered:
// Return goes to the first until its own answer shows, and never to the
// second. Keys given by the title until no window of it stood answered
// the second too.
TEST_F(WindowActs, AnAnswerGoesOnlyToTheWindowItWasMeantFor) {
    const char* title = "Stop the export?";
    static int firstAnswers, secondAnswers;
    firstAnswers = secondAnswers = 0;
    static GtkWidget* second;
    second = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(second), title);
    gtk_window_move(GTK_WINDOW(second), 520, 320);
    gtk_window_set_default_size(GTK_WINDOW(second), 240, 120);
    gtk_container_add(GTK_CONTAINER(second), gtk_label_new("And quit?"));
    g_signal_connect(second, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* e, gpointer) -> gboolean {
                         secondAnswers += e->keyval == GDK_KEY_Return;
                         return TRUE;
                     }),
                     nullptr);
    // The first takes its Return as a busy program does, seconds late: the
    // helper gives it again meanwhile, to it alone.
    make_window(500, 300, gtk_label_new("Stop the export?"));
    gtk_window_set_title(GTK_WINDOW(window), title);
    g_signal_connect(window, "key-press-event", G_CALLBACK(+[](GtkWidget* w, GdkEventKey* e, gpointer) -> gboolean {
                         if (e->keyval != GDK_KEY_Return || firstAnswers++ > 0) return TRUE;
                         later(guint(kFirstTryMs + 1000), [w] {
                             gtk_widget_hide(w);
                             gtk_widget_show_all(second);
                         });
                         return TRUE;
                     }),
                     nullptr);
    gtk_widget_show_all(window);
    const Window first = [&] {
        Window w = 0;
        pump_until([&] { return (w = client_titled(title)) != 0; });
        return w;
    }();
    EXPECT_TRUE(answer(title, XK_Return, [](Window) { return gtk_widget_get_mapped(second) != 0; }));
    EXPECT_EQ(client_titled(title), GDK_WINDOW_XID(gtk_widget_get_window(second)));
    EXPECT_NE(client_titled(title), first);
    // A look after: nothing reaches the second.
    settle(500);
    EXPECT_GE(firstAnswers, 1);
    EXPECT_EQ(secondAnswers, 0);
    gtk_widget_destroy(second);
}

// A play that shows seconds after its Space (its document read first), a
// second Space stopping it: Space through the counted act, the
// window's count of the keys it took its evidence, starts it once. The
// repeating act gives Space again after its first wait, and the play
// starts and stops.
TEST_F(WindowActs, SpaceStartsAPlayThatShowsLateOnceWhereARepeatedKeyStopsIt) {
    struct Row {
        const char* name;
        bool counted;
    };
    const Row rows[] = {{"the counted act", true}, {"the repeating act", false}};
    // Late past the repeating act's first wait and the two looks at the
    // window that its second Space waits for: those looks read the window's
    // pixels and take seconds under the sanitizers on a loaded machine
    // (five and eight seconds late left the repeat after the play had shown).
    static constexpr int kLateMs = 20000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        static unsigned presses, shown;
        static bool playing;
        presses = shown = 0, playing = false;
        make_window(400, 300, gtk_label_new("Space plays"));
        g_signal_connect(window, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* e, gpointer) -> gboolean {
                             if (e->keyval != GDK_KEY_space) return FALSE;
                             ++presses;
                             later(kLateMs, [] { playing = !playing, ++shown; });
                             return TRUE;
                         }),
                         nullptr);
        gtk_widget_show_all(window);
        GtkWidget* w = window;
        Target player = x_window_target(
            [w] { return gtk_widget_get_realized(w) ? GDK_WINDOW_XID(gtk_widget_get_window(w)) : Window(0); },
            "the player");
        const auto space = [] { xtest_key(XK_space); };
        if (row.counted)
            EXPECT_TRUE(keys_counted(player, space, [] { return playing; }, Counted{[] { return long(presses); }}));
        else
            EXPECT_TRUE(keys_until_seen(player, space, [] { return playing; }));
        // Every Space given has shown.
        EXPECT_TRUE(pump_until([] { return shown == presses; }));
        if (row.counted) {
            EXPECT_EQ(presses, 1u);
            EXPECT_TRUE(playing);
        } else {
            // Given again before the play showed: it started and stopped
            // (a third Space, given while the wait goes on, starts it anew).
            EXPECT_GE(presses, 2u);
        }
        gtk_widget_destroy(window);
        window = nullptr;
    }
}

// A double click whose two clicks reach the window further apart than the
// double-click time is two clicks: given again once the window has taken
// both, it is seen once. One the window takes slowly (after the first
// try's wait) is given once: a retry on a timer would give a second. Given
// once, the first row's is never seen.
TEST_F(WindowActs, ADoubleClickIsGivenAgainOnlyWhenTheWindowTookItAsTwoClicks) {
    struct Row {
        const char* name;
        unsigned firstGapMs;  // between the clicks of the first try
        guint takeMs;         // how long the window takes a click
        int acts;
    };
    const Row rows[] = {
        {"its clicks apart the first time", 700, 0, 2},
        {"taken slowly", 0, guint(kFirstTryMs + 1000), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clicks taken, double clicks seen: each click is taken when its
        // button goes up (a double click's press comes before that).
        static unsigned clicks, pendingDoubles, doubles;
        static guint takeMs;
        clicks = pendingDoubles = doubles = 0, takeMs = row.takeMs;
        GtkWidget* box = gtk_event_box_new();
        gtk_container_add(GTK_CONTAINER(box), gtk_label_new("Open me with a double click"));
        g_signal_connect(box, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton* e, gpointer) -> gboolean {
                             pendingDoubles += e->type == GDK_2BUTTON_PRESS;
                             return TRUE;
                         }),
                         nullptr);
        g_signal_connect(box, "button-release-event",
                         G_CALLBACK(+[](GtkWidget*, GdkEventButton*, gpointer) -> gboolean {
                             later(takeMs, [seen = pendingDoubles] { ++clicks, doubles = seen; });
                             return TRUE;
                         }),
                         nullptr);
        make_window(300, 200, box);
        gtk_widget_show_all(window);
        int acts = 0;
        EXPECT_TRUE(act_counted(
            widget_target(box, "the item"),
            [&](const Box& b) { xtest_double_click(b.midX(), b.midY(), acts++ == 0 ? row.firstGapMs : 0); },
            [] { return doubles > 0; }, Counted{[] { return long(clicks); }, 2, true}));
        EXPECT_EQ(acts, row.acts);
        EXPECT_EQ(doubles, 1u);
        gtk_widget_destroy(window);
        window = nullptr;
    }
}

}  // namespace
