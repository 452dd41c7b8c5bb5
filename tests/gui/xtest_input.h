// Input for the UI tests through the XTest extension, as a user gives it:
// pointer moves, clicks and keys on the X server, and a look at what the
// server shows (the root window).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <source_location>
#include <string>

#include "wait_witness.h"

inline Display* xtest_display() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

inline void xtest_move(int x, int y) {
    XTestFakeMotionEvent(xtest_display(), -1, x, y, 0);
    XFlush(xtest_display());
}

inline void xtest_button(int button, bool down) {
    XTestFakeButtonEvent(xtest_display(), unsigned(button), down ? True : False, 0);
    XFlush(xtest_display());
}

// The move, press and release go to the server in one request: given one
// by one, a test descheduled between press and release on a loaded machine
// would give a hold, which a pop-up reads as such (released after its
// quick-release time, it closes instead of staying open).
inline void xtest_click(int x, int y, int button = 1) {
    Display* d = xtest_display();
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XTestFakeButtonEvent(d, unsigned(button), True, 0);
    XTestFakeButtonEvent(d, unsigned(button), False, 0);
    XFlush(d);
}

// A double click, its two clicks in one request; the second `gapMs` after
// the first as the server stamps it (a gap longer than the double-click
// time gives two clicks, as a loaded machine may).
inline void xtest_double_click(int x, int y, unsigned gapMs = 0) {
    Display* d = xtest_display();
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XTestFakeButtonEvent(d, 1, True, gapMs);
    XTestFakeButtonEvent(d, 1, False, 0);
    XFlush(d);
}

// Presses and releases the key; a key the keyboard map lacks (F13 to F15 on
// most maps) gets a spare key code first.
inline void xtest_key(KeySym sym) {
    Display* d = xtest_display();
    KeyCode code = XKeysymToKeycode(d, sym);
    if (code == 0) {
        int low = 0, high = 0;
        XDisplayKeycodes(d, &low, &high);
        code = KeyCode(high - 1);
        XChangeKeyboardMapping(d, code, 1, &sym, 1);
        XSync(d, False);
    }
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    XFlush(d);
}

// Holds a key down, or lets it go (a modifier held over a click).
inline void xtest_hold_key(KeySym sym, bool down) {
    Display* d = xtest_display();
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down ? True : False, 0);
    XFlush(d);
}

// Under AddressSanitizer the programs run several times slower: the waits
// for them stretch.
#ifdef __SANITIZE_ADDRESS__
inline constexpr int kWaitSlack = 3;
#else
inline constexpr int kWaitSlack = 1;
#endif

// The ceiling of every wait for something a test expects (a window, a log
// line, a file, what a click or a key does): a guard against a hang only.
// A machine running every core at a quarter of its speed (the whole suite
// beside other builds, `make test-busy BUSY=machine`) stretches a right
// program's slowest answer, a start with its first render or a short
// export, four times over; the ceiling stands far above that. A wait ends
// as soon as its condition holds, so a passing test takes no longer: only a
// failing one waits it out.
inline constexpr int kWaitMs = 120000;

// The same ceiling for a call over the session bus (a program that is busy
// answers late, the bus itself too on a loaded machine).
inline constexpr int kBusCallMs = kWaitMs * kWaitSlack;

// Runs the main loop until the condition holds or the time (stretched by
// kWaitSlack) is up. A wait that runs out, outside any other, prints what
// it saw and where it was (the caller's place, which a helper hands on).
template <class Condition>
inline bool pump_until(Condition done, int milliseconds = kWaitMs,
                       std::source_location at = std::source_location::current()) {
    const WaitDepth depth;
    const gint64 begun = g_get_monotonic_time();
    const gint64 end = begun + gint64(milliseconds) * kWaitSlack * 1000;
    while (!done()) {
        // A look after the last events, however late a busy machine let the
        // test come back to them.
        const bool last = g_get_monotonic_time() > end;
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        if (done()) break;
        if (last) {
            if (depth.outermost()) report_wait_ran_out(at, double(g_get_monotonic_time() - begun) / 1e6);
            return false;
        }
        g_usleep(2000);
    }
    return true;
}

// Does the action, then again every `every` milliseconds, until the
// condition holds or kWaitMs is up: for an input a busy program may not
// take the first time (a key before its window has the keyboard).
// Each try waits twice as long as the one before: a program too busy to
// take the input within `every` must not have it sent again while it is
// still taking it.
template <class Action, class Condition>
inline bool retry_until(Action act, Condition done, int every,
                        std::source_location at = std::source_location::current()) {
    return pump_until(
        [&] {
            act();
            const bool held = pump_until(done, every);
            every = std::min(every * 2, kWaitMs / 4);
            return held;
        },
        kWaitMs, at);
}

// Lets the server and the windows settle: pending events handled, frames drawn.
// At least one round runs, however late a busy machine lets the test look:
// what the server took before the call has been answered and handled.
inline void settle(int milliseconds = 150) {
    const gint64 end = g_get_monotonic_time() + gint64(milliseconds) * 1000;
    do {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        gdk_display_sync(gdk_display_get_default());
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        g_usleep(5000);
    } while (g_get_monotonic_time() < end);
}

// Holds the modifier while the key is pressed and released; sent only, for
// steps that run inside a dialog's own loop.
inline void xtest_chord(KeySym modifier, KeySym key) {
    Display* d = xtest_display();
    const KeyCode m = XKeysymToKeycode(d, modifier), k = XKeysymToKeycode(d, key);
    XTestFakeKeyEvent(d, m, True, 0);
    XTestFakeKeyEvent(d, k, True, 0);
    XTestFakeKeyEvent(d, k, False, 0);
    XTestFakeKeyEvent(d, m, False, 0);
    XFlush(d);
}

// The same, then the windows settle.
inline void chord(KeySym modifier, KeySym key) {
    xtest_chord(modifier, key);
    settle(100);
}

// The pixel the X server shows at the screen point, 0xRRGGBB.
inline uint32_t screen_pixel(int x, int y) {
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
    if (!shot) return 0xFFFFFFFFu;
    const guchar* p = gdk_pixbuf_get_pixels(shot);
    const uint32_t rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    g_object_unref(shot);
    return rgb;
}

// Types the text into the focused field, Shift held for capitals.
inline void type_text(const std::string& text) {
    Display* d = xtest_display();
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    for (char c : text) {
        const std::string one(1, c);
        const KeySym sym = c == '/' ? XK_slash : c == '-' ? XK_minus : c == '.' ? XK_period : c == '_' ? XK_underscore
                                                                                      : XStringToKeysym(one.c_str());
        const bool shifted = std::isupper(static_cast<unsigned char>(c)) || c == '_';
        if (shifted) XTestFakeKeyEvent(d, shift, True, 0);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), True, 0);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), False, 0);
        if (shifted) XTestFakeKeyEvent(d, shift, False, 0);
    }
    XFlush(d);
    settle(100);
}
