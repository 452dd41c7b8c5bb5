// How a window test acts on a window: a click, a key or a chord is given
// only to a target that stands (shown, ready, where two looks a moment
// apart find it in the same place with the same pixels where the act lands,
// holding the keyboard where keys are meant), its place read again before
// each try. An act whose repeat changes nothing once it has had its effect
// is repeated until that effect shows (`act_until`); a toggle or a counted
// act is given once, and again only on evidence that it was not taken
// (`act_counted`). A loaded machine shows a window before it is placed,
// drawn or given the keyboard, and takes an input late: an act given once
// before the target stands, or again at a place read once, misses for
// good; a toggle repeated on a timer undoes itself.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <utility>

#include "screen_boxes.h"
#include "wait_witness.h"
#include "xtest_input.h"

// What one look at an act's target saw.
struct Stand {
    bool shown = false;     // on the screen and ready to take the act
    Box place;              // where it is on the screen
    bool keyboard = false;  // it holds the keyboard
    uint64_t ink = 0;       // the pixels where the act lands (the whole place by default)
    int colours = 0;        // how many colours they hold (a few at most are counted)
    std::string what;       // how the look names it, for a report
    Window window = 0;      // its X window, for a target of another program
    bool operator==(const Stand& o) const {
        return shown == o.shown && window == o.window && place == o.place && keyboard == o.keyboard && ink == o.ink;
    }
};

// Something a test acts on: how to look at it, whether the act is keys
// (the target must hold the keyboard), and the part of its place the act
// lands on (a button of a window; the whole place when not given), whose
// pixels must stand drawn.
struct Target {
    std::function<Stand()> look;
    bool keys = false;
    std::function<Box(const Box& place)> part;
    // The colours the part must show to stand drawn: one where it may be a
    // flat picture.
    int colours = 2;
    // The part keeps being drawn (a picture still rendering): only its place
    // must stand, as it never gives two equal looks.
    bool live = false;
    // The effect may come before the first act, from another hand (the
    // question answered by a key given to the window before it as that one
    // went): seen then, it ends the wait too. The effect must then be the
    // act's own (the answer's result), never only that a window went.
    bool effectMayPrecede = false;
};

namespace window_acts_detail {

// The pixels of the box on the screen: a hash, and how many colours (up to
// four) they hold.
inline void ink_of(const Box& b, Stand* s) {
    s->ink = 0, s->colours = 0;
    if (b.width() <= 0 || b.height() <= 0) return;
    // The box is in the screen's pixels; the root, in a test run at a GDK
    // scale (the dialogs at scale 2), takes its own units.
    GdkWindow* root = gdk_get_default_root_window();
    const int k = std::max(1, gdk_window_get_scale_factor(root));
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, b.left / k, b.top / k, (b.right + k - 1) / k - b.left / k,
                                                 (b.bottom + k - 1) / k - b.top / k);
    if (!shot) return;
    const int w = gdk_pixbuf_get_width(shot), h = gdk_pixbuf_get_height(shot);
    const int channels = gdk_pixbuf_get_n_channels(shot), stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* px = gdk_pixbuf_get_pixels(shot);
    uint64_t hash = 1469598103934665603ull;
    uint32_t seen[4] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const guchar* p = px + y * stride + x * channels;
            const uint32_t rgb = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            hash = (hash ^ rgb) * 1099511628211ull;
            if (s->colours < 4 && std::find(seen, seen + s->colours, rgb) == seen + s->colours) seen[s->colours++] = rgb;
        }
    g_object_unref(shot);
    s->ink = hash;
}

inline std::string told(const Stand& s) {
    if (!s.shown) return s.what.empty() ? "not there" : s.what + ": not ready";
    return s.what + " at " + std::to_string(s.place.left) + "," + std::to_string(s.place.top) + " " +
           std::to_string(s.place.width()) + "x" + std::to_string(s.place.height()) +
           (s.keyboard ? " (keyboard)" : "") + ", " + std::to_string(s.colours) + (s.colours >= 4 ? "+" : "") +
           " colours where the act lands";
}

// The part of the place the act lands on, on the screen.
inline Box landing(const Target& t, const Box& place) { return t.part ? t.part(place) : place; }

}  // namespace window_acts_detail

// A window manager runs on the display (it gives the keyboard to the windows
// it frames).
inline bool window_manager_running() {
    Display* d = xtest_display();
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                        &left, &data) == Success &&
                     items == 1;
    if (data) XFree(data);
    return has;
}

// The two looks that agree are this far apart at least: a window manager
// moving a window just shown, or a program drawing it, is caught between.
inline constexpr int kStandLookMs = 60;

// Waits until the target stands: shown, two looks kStandLookMs apart the
// same (the pixels of the part a click lands on too), that part drawn (more
// than one colour, unless the target allows one), the keyboard held where keys are meant. A key target shown without the keyboard gets the pointer
// over it (with no window manager the keyboard follows the pointer). The
// last look in *seen either way.
inline bool wait_until_stands(const Target& t, Stand* seen, int milliseconds = kWaitMs,
                              std::source_location at = std::source_location::current()) {
    Stand last;
    gint64 lastAt = 0;
    const WaitWitness witness([&] { return "the target: " + window_acts_detail::told(last); });
    return pump_until(
        [&] {
            if (g_get_monotonic_time() - lastAt < gint64(kStandLookMs) * 1000) return false;
            Stand now = t.look();
            if (now.shown) window_acts_detail::ink_of(window_acts_detail::landing(t, now.place), &now);
            // Keys land on the whole window, which may change while it stands
            // (a caret blinks, a preview renders): drawn is enough there.
            if ((t.keys && !t.part) || t.live) now.ink = 0;
            // A key target shown without the keyboard gets the pointer, and,
            // with no window manager to give it the keyboard, the keyboard
            // too, as a window manager gives it to a window it frames.
            if (now.shown && t.keys && !now.keyboard) {
                xtest_move(now.place.midX(), now.place.midY());
                if (now.window && !window_manager_running()) {
                    GdkDisplay* display = gdk_display_get_default();
                    gdk_x11_display_error_trap_push(display);
                    XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), now.window, RevertToPointerRoot, CurrentTime);
                    XFlush(GDK_DISPLAY_XDISPLAY(display));
                    gdk_x11_display_error_trap_pop_ignored(display);
                }
            }
            const bool stands = now.shown && now == last && now.colours >= t.colours && (!t.keys || now.keyboard);
            last = now;
            lastAt = g_get_monotonic_time();
            *seen = now;
            return stands;
        },
        milliseconds, at);
}

// The first wait for an act's effect; each later one twice the one before
// (up to a quarter of the ceiling): a program too busy to answer within it
// must not get the act again while it is still taking it.
inline constexpr int kFirstTryMs = 3000;

// For an act whose repeat changes nothing once it has had its effect (a
// path typed into a field, a button that closes its dialog): acts on the
// target once it stands, given the part it lands on at that look, then
// again (the target looked at anew) until `done` holds; false
// when the ceiling ran out, after printing what it saw (the target's last
// look and how many acts it had). An effect seen before a retry ends it: the act is
// not repeated over its own late effect.
template <class Act, class Done>
bool act_until(const Target& target, Act act, Done done,
               std::source_location at = std::source_location::current()) {
    Stand seen;
    int tries = 0;
    const WaitWitness witness([&] {
        return "the act's target: " + window_acts_detail::told(seen) + "; acted " + std::to_string(tries) + " times";
    });
    int every = kFirstTryMs;
    return pump_until(
        [&] {
            if ((tries > 0 || target.effectMayPrecede) && done()) return true;
            // A look at a large target (a full screen) on a loaded machine
            // may take seconds: the wait for two looks grows as the wait for
            // an effect does, or a target that stands would never be seen to.
            if (!wait_until_stands(target, &seen, every)) {
                every = std::min(every * 2, kWaitMs / 4);
                return false;
            }
            act(window_acts_detail::landing(target, seen.place));
            ++tries;
            const bool held = pump_until(done, every);
            every = std::min(every * 2, kWaitMs / 4);
            return held;
        },
        kWaitMs, at);
}

// Clicks the middle of the part of the target the act lands on until
// `done` holds.
template <class Done>
bool click_until_seen(const Target& target, Done done, std::source_location at = std::source_location::current()) {
    return act_until(target, [](const Box& b) { xtest_click(b.midX(), b.midY()); }, done, at);
}

// Gives the keys (a key, a chord, typed text: `keys` sends them) to the
// target while it holds the keyboard, until `done` holds.
template <class Keys, class Done>
bool keys_until_seen(Target target, Keys keys, Done done, std::source_location at = std::source_location::current()) {
    target.keys = true;
    return act_until(target, [&](const Box&) { keys(); }, done, at);
}

// What a counted act raises in the program: its own count of the keys or
// clicks its windows took (read from its probe; below 0 while it does not
// answer), how far one act raises it, and whether the act's effect is
// decided as the program takes it (a double click opens the document as its
// second click is taken, or the program took it as two clicks) rather than
// following in the program's own time (Space counted, its play shown once
// the document is read).
struct Counted {
    std::function<long()> count;
    long per = 1;
    bool effectWithCount = false;
};

// A toggle or a counted act (Space plays and stops; Ctrl+B adds a
// keyframe; a double click opens, or is two clicks): given once, to a
// target that stands, and its effect waited for; given again only on
// evidence that the program did not take it as one act. The evidence:
// - its count: not raised by the act, or raised without the effect where
//   the effect comes with the count (a double click taken as two clicks);
// - where there is no count (a program run as a user runs it), keys given
//   while the target held the keyboard, before the act and after it, have
//   reached it: the X server hands a key to the window holding the
//   keyboard. Given while it lost the keyboard, the keys are given again
//   once it stands with it, if the effect has not shown meanwhile.
// A repeat on a timer, as `act_until` gives, would toggle back a play that
// takes longer to show than the first wait. False when the ceiling ran
// out, after printing what it saw (the target's last look, the acts, the
// count).
template <class Act, class Done>
bool act_counted(const Target& target, Act act, Done done, const Counted& counted = {},
                 std::source_location at = std::source_location::current()) {
    Stand seen;
    int tries = 0;
    bool taking = false, delivered = false;
    long before = -1, now = -1;
    gint64 actedAt = 0;
    const WaitWitness witness([&] {
        return "the act's target: " + window_acts_detail::told(seen) + "; acted " + std::to_string(tries) +
               " times" + (target.keys && delivered ? " (the last while it held the keyboard)" : "") +
               (counted.count ? "; the count it raises " + std::to_string(now) + ", " + std::to_string(before) +
                                    " before the last act"
                              : std::string());
    });
    int every = kFirstTryMs;
    return pump_until(
        [&] {
            if (taking) {
                if (done()) return true;
                if (counted.count) {
                    now = counted.count();
                    if (now >= before + counted.per) {
                        // Taken whole as something else: the act missed.
                        if (counted.effectWithCount && !done()) taking = false;
                        return false;
                    }
                }
                // Not taken yet: it was delivered, so the program takes it
                // in its own time; else it may have gone elsewhere, and is
                // given again after the wait.
                if (delivered || g_get_monotonic_time() - actedAt < gint64(every) * 1000) return false;
                every = std::min(every * 2, kWaitMs / 4);
                taking = false;
                return false;
            }
            if (!wait_until_stands(target, &seen, every)) {
                every = std::min(every * 2, kWaitMs / 4);
                return false;
            }
            if (counted.count) {
                before = now = counted.count();
                if (before < 0) return false;  // the program does not answer yet
            }
            act(window_acts_detail::landing(target, seen.place));
            ++tries;
            // Keys reach the window that holds the keyboard when the server
            // takes them: one look once it has.
            XSync(xtest_display(), False);
            const Stand after = target.look();
            delivered = !target.keys || (after.shown && after.keyboard && after.window == seen.window);
            actedAt = g_get_monotonic_time();
            taking = true;
            return false;
        },
        kWaitMs, at);
}
template <class Keys, class Done>
bool keys_counted(Target target, Keys keys, Done done, const Counted& counted = {},
                  std::source_location at = std::source_location::current()) {
    target.keys = true;
    return act_counted(target, [&](const Box&) { keys(); }, done, counted, at);
}

// Acts once, on the target once it stands, for an act whose effect the
// caller then waits for and which nothing counts (a click that opens a
// pop-up, which a second click closes).
template <class Act>
bool act_once(const Target& target, Act act, std::source_location at = std::source_location::current()) {
    return act_until(target, act, [] { return true; }, at);
}

// Moves the pointer there and waits until the server has it there: a press
// or a pop-up given after it meets the pointer where the test put it.
inline void pointer_to(int x, int y, std::source_location at = std::source_location::current()) {
    xtest_move(x, y);
    pump_until(
        [&] {
            int px = 0, py = 0;
            gdk_device_get_position(gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())),
                                    nullptr, &px, &py);
            return px == x && py == y;
        },
        kWaitMs, at);
}

// Targets.

// The top-level X window `find` names (0 while there is none; any program's,
// framed or not): shown while viewable, the keyboard held when the focus is
// in it or under it.
inline Target x_window_target(std::function<Window()> find, std::string what,
                              std::function<Box(const Box&)> part = {}) {
    Target t;
    t.part = std::move(part);
    t.look = [find = std::move(find), what = std::move(what)] {
        Stand s;
        s.what = what;
        const Window w = find();
        if (!w) return s;
        GdkDisplay* display = gdk_display_get_default();
        Display* d = GDK_DISPLAY_XDISPLAY(display);
        gdk_x11_display_error_trap_push(display);
        XWindowAttributes a{};
        int x = 0, y = 0;
        Window child = 0, focus = 0;
        int revert = 0;
        const bool found = XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable &&
                           XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
        XGetInputFocus(d, &focus, &revert);
        // With the focus at the pointer's root, or at the root itself (where
        // it reverts when a focused window goes), the window under the
        // pointer has the keys.
        if (focus == PointerRoot || focus == DefaultRootWindow(d)) {
            Window root = 0, under = 0;
            int rx = 0, ry = 0, wx = 0, wy = 0;
            unsigned mask = 0;
            XQueryPointer(d, DefaultRootWindow(d), &root, &under, &rx, &ry, &wx, &wy, &mask);
            focus = under;
        }
        const bool keys = found && focus && (focus == w || wait_witness_detail::holds(d, focus, w) ||
                                             wait_witness_detail::holds(d, w, focus));
        gdk_x11_display_error_trap_pop_ignored(display);
        if (!found) return s;
        s.shown = true;
        s.window = w;
        s.place = Box{y, x, y + a.height, x + a.width};
        s.keyboard = keys;
        return s;
    };
    return t;
}

// The top-level window on top over the screen point, pop-ups aside (a new
// window opens over the one before; with no window manager the keyboard
// follows the pointer).
inline Target window_over(int x, int y, std::string what, std::function<Box(const Box&)> part = {}) {
    return x_window_target(
        [x, y] {
            GdkDisplay* display = gdk_display_get_default();
            Display* d = GDK_DISPLAY_XDISPLAY(display);
            Window root = 0, parent = 0, *children = nullptr, top = 0;
            unsigned count = 0;
            gdk_x11_display_error_trap_push(display);
            if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
                for (unsigned k = 0; k < count; ++k) {
                    XWindowAttributes a;
                    if (XGetWindowAttributes(d, children[k], &a) && a.map_state == IsViewable && !a.override_redirect &&
                        x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height)
                        top = children[k];
                }
            if (children) XFree(children);
            gdk_x11_display_error_trap_pop_ignored(display);
            return top;
        },
        std::move(what), std::move(part));
}

// The box of that size (in window pixels) whose middle is that point of
// the window: the part of a window a click lands on.
inline std::function<Box(const Box&)> part_around(int x, int y, int width, int height) {
    return [=](const Box& place) {
        return Box{place.top + y - height / 2, place.left + x - width / 2, place.top + y + (height + 1) / 2,
                   place.left + x + (width + 1) / 2};
    };
}

// The widget of this process: shown while mapped, sensitive and on the
// screen, the keyboard held when it has the focus of a window that has the
// keyboard (or, for a menu, while it holds the grab).
inline Target widget_target(GtkWidget* widget, std::string what = "the widget") {
    Target t;
    t.look = [widget, what = std::move(what)] {
        Stand s;
        s.what = what;
        GtkWidget* top = gtk_widget_get_toplevel(widget);
        GdkWindow* g = gtk_widget_get_window(widget);
        if (!gtk_widget_get_mapped(widget) || !gtk_widget_is_sensitive(widget) || !g || !gdk_window_is_viewable(g))
            return s;
        int x = 0, y = 0, dx = 0, dy = 0;
        gdk_window_get_origin(gtk_widget_get_window(top), &x, &y);
        if (!gtk_widget_translate_coordinates(widget, top, 0, 0, &dx, &dy)) return s;
        s.shown = true;
        s.place = Box{y + dy, x + dx, y + dy + gtk_widget_get_allocated_height(widget),
                      x + dx + gtk_widget_get_allocated_width(widget)};
        const bool active = GTK_IS_WINDOW(top) && gtk_window_is_active(GTK_WINDOW(top));
        s.keyboard = GTK_IS_MENU(widget) ? gtk_grab_get_current() == widget
                                               : active && gtk_widget_has_focus(widget);
        return s;
    };
    return t;
}
