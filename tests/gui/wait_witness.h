// What a GUI test saw when one of its waits ran out: the wait's place in
// the test, how long it waited, the windows on the screen from the bottom
// of the stack to the top (title, place, size, which has the keyboard), and
// what each witness the test set up tells (a program's dialogs, help line,
// document, a knob's place). A failure on a loaded machine is then told
// from a fault of the program by the log alone.
//
// Only the outermost wait reports: the waits a helper runs inside another
// wait (a try of a retry, a probe's own wait) are that wait's business.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <functional>
#include <list>
#include <source_location>
#include <string>
#include <utility>

namespace wait_witness_detail {

using Tell = std::function<std::string()>;

inline std::list<std::pair<int, Tell>>& witnesses() {
    static std::list<std::pair<int, Tell>> all;
    return all;
}

inline int& depth() {
    static int waits = 0;
    return waits;
}

inline std::string title_of(Display* d, Window w) {
    char* name = nullptr;
    std::string out;
    if (XFetchName(d, w, &name) && name) out = name;
    if (name) XFree(name);
    return out;
}

// The title of the client window at w or under it (a window manager's
// frame holds its client a level or two down).
inline std::string client_title(Display* d, Window w, int depth) {
    std::string title = title_of(d, w);
    if (!title.empty() || depth >= 3) return title;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return title;
    for (unsigned k = count; k-- > 0 && title.empty();) title = client_title(d, children[k], depth + 1);
    if (children) XFree(children);
    return title;
}

inline bool holds(Display* d, Window w, Window focus) {
    for (Window at = focus; at && at != DefaultRootWindow(d);) {
        if (at == w) return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, at, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        at = parent;
    }
    return false;
}

}  // namespace wait_witness_detail

// The viewable top-level windows from the bottom of the stack to the top:
// "title" at x,y w×h, the one with the keyboard marked.
inline std::string screen_seen() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return "no display";
    Display* d = GDK_DISPLAY_XDISPLAY(display);
    std::string out;
    gdk_x11_display_error_trap_push(display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned k = 0; k < count; ++k) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, children[k], &a) || a.map_state != IsViewable) continue;
            const std::string title = wait_witness_detail::client_title(d, children[k], 0);
            if (title.empty() && a.override_redirect) continue;  // menus' and tooltips' own windows
            if (!out.empty()) out += "; ";
            out += '"' + title + "\" " + std::to_string(a.x) + "," + std::to_string(a.y) + " " +
                   std::to_string(a.width) + "x" + std::to_string(a.height);
            if (wait_witness_detail::holds(d, children[k], focus)) out += " (keyboard)";
        }
    }
    if (children) XFree(children);
    // A pointer or keyboard grab another client holds takes every click or
    // key the test sends (a menu left open, a drag never released).
    for (const bool pointer : {true, false}) {
        const int grabbed = pointer ? XGrabPointer(d, DefaultRootWindow(d), False, 0, GrabModeAsync, GrabModeAsync,
                                                   None, None, CurrentTime)
                                    : XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync,
                                                    CurrentTime);
        if (grabbed == AlreadyGrabbed) out += pointer ? "; the pointer is grabbed" : "; the keyboard is grabbed";
        else if (grabbed == GrabSuccess && pointer) XUngrabPointer(d, CurrentTime);
        else if (grabbed == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
    }
    XSync(d, False);
    gdk_x11_display_error_trap_pop_ignored(display);
    return out.empty() ? "no window" : out;
}

// The title of the window the screen shows at that point, pop-ups over it
// aside (a menu, a field's completions: a click closes them): a dialog's
// button covered by another window is not there to click. Empty for none.
inline std::string title_on_top_at(int x, int y) {
    GdkDisplay* display = gdk_display_get_default();
    Display* d = GDK_DISPLAY_XDISPLAY(display);
    gdk_x11_display_error_trap_push(display);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::string title;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned k = count; k-- > 0;) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, children[k], &a) || a.map_state != IsViewable || a.override_redirect) continue;
            if (x < a.x || y < a.y || x >= a.x + a.width || y >= a.y + a.height) continue;
            title = wait_witness_detail::client_title(d, children[k], 0);
            break;
        }
    }
    if (children) XFree(children);
    gdk_x11_display_error_trap_pop_ignored(display);
    return title;
}

// Adds what `tell` says to every report of a wait run out while it lives.
class WaitWitness {
public:
    explicit WaitWitness(wait_witness_detail::Tell tell) {
        static int next = 0;
        id_ = ++next;
        wait_witness_detail::witnesses().emplace_back(id_, std::move(tell));
    }
    ~WaitWitness() {
        wait_witness_detail::witnesses().remove_if([this](const auto& w) { return w.first == id_; });
    }
    WaitWitness(const WaitWitness&) = delete;
    WaitWitness& operator=(const WaitWitness&) = delete;

private:
    int id_ = 0;
};

// Counts a wait as running while it lives: only the outermost reports.
struct WaitDepth {
    WaitDepth() { ++wait_witness_detail::depth(); }
    ~WaitDepth() { --wait_witness_detail::depth(); }
    bool outermost() const { return wait_witness_detail::depth() == 1; }
};

// What every witness saw, on the lines after the wait's place and length.
inline std::string what_was_seen() {
    std::string out = "  screen (bottom to top): " + screen_seen() + "\n";
    // A witness may wait itself (a probe): those waits are its own.
    const WaitDepth inner;
    for (const auto& [id, tell] : wait_witness_detail::witnesses()) out += "  " + tell() + "\n";
    return out;
}

inline void report_wait_ran_out(const std::source_location& at, double seconds) {
    std::string file = at.file_name();
    if (const size_t slash = file.rfind("/tests/"); slash != std::string::npos) file = file.substr(slash + 1);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "no test";
    const std::string seen = what_was_seen();
    std::printf("[ WAIT RAN OUT ] %s:%u in %s, after %.1f s; it saw:\n%s", file.c_str(), unsigned(at.line()),
                name.c_str(), seconds, seen.c_str());
    std::fflush(stdout);
}
