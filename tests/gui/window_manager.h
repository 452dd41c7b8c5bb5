// A window manager (openbox) on the tests' display, and the client windows
// it frames: under it a program's windows are children of frames, not of
// the root, and stand in the order it stacks them.
#pragma once

#include <X11/Xatom.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <algorithm>
#include <memory>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "running_programs.h"
#include "window_acts.h"
#include "xtest_input.h"

inline bool client_titled_as(Window w, const char* title) {
    char* name = nullptr;
    const bool same = XFetchName(xtest_display(), w, &name) && name && std::string(name) == title;
    if (name) XFree(name);
    return same;
}

// The viewable client window of that title, looked for under the frames.
inline Window client_under(Window under, const char* title, int depth) {
    Display* d = xtest_display();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, under, &root, &parent, &children, &count)) return 0;
    for (unsigned k = 0; k < count && !found; ++k) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[k], &a) || a.map_state != IsViewable) continue;
        if (client_titled_as(children[k], title)) found = children[k];
        else if (depth < 3) found = client_under(children[k], title, depth + 1);
    }
    if (children) XFree(children);
    return found;
}

// Windows may go while they are looked at: their errors are ignored.
inline Window client_titled(const char* title) {
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    const Window w = client_under(DefaultRootWindow(xtest_display()), title, 0);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return w;
}

// The window of the document of that file name, whether or not its title
// bears the mark of a changed document ("*name"): a drag or a key changes
// it while the test still acts on the window.
inline Window document_client(const std::string& name) {
    const Window w = client_titled(name.c_str());
    return w ? w : client_titled(("*" + name).c_str());
}

// The window of that title (the client under its frame under a window
// manager) as the target of keys: found by its title until it shows, then
// that X window only. A second window of the same title (the next
// question) is never taken for it, and a window whose title changes (a
// document marked as changed) stays the target.
inline Target titled_target(const char* title) {
    auto found = std::make_shared<Window>(0);
    Target t = x_window_target(
        [name = std::string(title), found] {
            if (!*found) *found = client_titled(name.c_str());
            return *found;
        },
        title);
    t.keys = true;
    return t;
}

// The keys given to the window of that title once it stands with the
// keyboard, again until `done` holds: for keys whose repeat changes nothing
// once they have had their effect (a typed field, a command that opens a
// window). A toggle or a counted key goes through `keys_counted`.
template <class Keys, class Done>
bool keys_to(const char* title, Keys keys, Done done, std::source_location at = std::source_location::current()) {
    return keys_until_seen(titled_target(title), keys, done, at);
}

// Answers the window of that title (Return, Escape), once it shows, with
// the key, again while that window stands with the keyboard, until
// `answered`, the answer's own effect (the next window shown, the file
// written, the command logged; `gone` where the window's going is all its
// answer does, as an alert's), holds; it is given the window found. The
// effect may show before the key, from another hand: it ends the wait
// then too. False when the ceiling ran out, after printing what it saw.
// `keys` sends a chord where a key is not enough (Alt+O).
template <class Keys, class Answered>
bool answer_keys(const char* title, Keys keys, Answered answered,
                 std::source_location at = std::source_location::current()) {
    if (!pump_until([&] { return client_titled(title) != 0; }, kWaitMs, at)) return false;
    const Window w = client_titled(title);
    Target target = x_window_target([w] { return w; }, title);
    target.effectMayPrecede = true;
    return keys_until_seen(target, keys, [&] { return answered(w); }, at);
}
template <class Answered>
bool answer(const char* title, KeySym key, Answered answered,
            std::source_location at = std::source_location::current()) {
    return answer_keys(title, [key] { xtest_key(key); }, answered, at);
}

// The window w, at any depth, is on the screen.
inline bool on_screen(Window w) {
    XWindowAttributes a{};
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    const bool shown = w && XGetWindowAttributes(xtest_display(), w, &a) && a.map_state == IsViewable;
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return shown;
}
// The answer of a window whose going is all it does (an alert, About).
inline bool gone(Window w) { return !on_screen(w); }
// The answer of a window that opens the window of that title: the window
// answered has gone and that one stands (it may have stood before, behind
// the question, as a document's window behind the question its reading asks).
inline auto opens(const char* title) {
    return [name = std::string(title)](Window w) { return gone(w) && client_titled(name.c_str()) != 0; };
}

// The window a program made under the top-level window w: the one that
// bears WM_STATE, which a window manager sets on each window it frames; w
// itself when unframed.
inline Window client_of(Window w) {
    Display* d = xtest_display();
    const Atom state = XInternAtom(d, "WM_STATE", False);
    Window found = 0;
    std::vector<Window> level{w};
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    for (int depth = 0; depth < 4 && !found && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (Window at : level) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(d, at, state, 0, 0, False, AnyPropertyType, &type, &format, &items, &left, &data) ==
                    Success &&
                type != None)
                found = at;
            if (data) XFree(data);
            if (found) break;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(d, at, &root, &parent, &children, &count)) next.insert(next.end(), children, children + count);
            if (children) XFree(children);
        }
        level = std::move(next);
    }
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return found ? found : w;
}

// The question come up since `before`, found anew at each call: the
// program's window (the client, which stays what it is where the window
// manager frames it anew) of a top-level window not among `before` that is
// not a pop-up (menus, tool tips and pop-ups are drawn unframed over the
// rest and go by themselves: a question is never one), the one holding the
// keyboard where one does, else the top one; 0 when none stands.
inline Window question_since(const std::vector<Window>& before) {
    Display* d = xtest_display();
    Window focus = 0, top = 0, keyed = 0;
    int revert = 0;
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    XGetInputFocus(d, &focus, &revert);
    any_toplevel([&](Window w, const XWindowAttributes& a) {
        if (a.override_redirect || std::find(before.begin(), before.end(), w) != before.end()) return false;
        top = w;
        if (focus && wait_witness_detail::holds(d, w, focus)) keyed = w;
        return false;
    });
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    const Window frame = keyed ? keyed : top;
    return frame ? client_of(frame) : 0;
}

// The question come up since `before` as the target of keys: found anew
// at each look until one holds the keyboard (a window shown just before
// it, a tool tip, is never taken for it), then that window only, which
// *held names.
inline Target window_since(const std::vector<Window>& before,
                           std::shared_ptr<Window> held = std::make_shared<Window>(0)) {
    Target t = x_window_target([before, held] { return *held ? *held : question_since(before); }, "the window come up");
    t.keys = true;
    t.look = [look = t.look, held] {
        Stand s = look();
        if (!*held && s.shown && s.keyboard) *held = s.window;
        return s;
    };
    return t;
}

// Keys to the question come up since `before`, again while that question
// stands with the keyboard, until `answered` (the answer's own effect; it
// is given the question's window) holds.
template <class Keys, class Answered>
bool answer_question(const std::vector<Window>& before, Keys keys, Answered answered,
                     std::source_location at = std::source_location::current()) {
    auto held = std::make_shared<Window>(0);
    return keys_until_seen(window_since(before, held), keys, [&] { return *held && answered(*held); }, at);
}


// Starts openbox on the display; 0 when there is none to start (the test
// is then skipped).
inline GPid start_window_manager() {
    gchar* openbox = g_find_program_in_path("openbox");
    if (!openbox) return 0;
    const GPid wm = start_program(openbox, {"--sm-disable"});
    g_free(openbox);
    return wm;
}

inline void stop_window_manager(GPid wm) {
    if (!wm) return;
    kill(wm, SIGTERM);
    wait_program_exit(wm);
    // Openbox leaves its mark on the root: gone, the next test's manager is
    // known by the mark it sets itself.
    Display* d = xtest_display();
    XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False));
    XSync(d, False);
}

// A window test's fixture under a window manager (openbox) started on the
// display: windows are framed, placed, stacked and given the keyboard as on
// a desktop. The test's own tools install openbox, so a manager that does
// not start fails the test rather than passing it unseen.
template <class Base>
struct UnderWindowManager : Base {
    GPid wm = 0;

    void SetUp() override {
        Base::SetUp();
        wm = start_window_manager();
        ASSERT_TRUE(wm) << "no window manager (openbox) to frame the windows";
        ASSERT_TRUE(pump_until(window_manager_running));
    }
    void TearDown() override {
        Base::TearDown();
        stop_window_manager(wm);
    }
};

// The window directly under the root (a frame) that holds w.
inline Window frame_of(Window w) {
    Display* d = xtest_display();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    while (w && XQueryTree(d, w, &root, &parent, &children, &count) && parent != root) {
        if (children) XFree(children);
        children = nullptr;
        w = parent;
    }
    if (children) XFree(children);
    return w;
}

// The root's viewable children from the bottom of the stack to the top.
inline std::vector<std::pair<Window, XWindowAttributes>> stacked_frames() {
    std::vector<std::pair<Window, XWindowAttributes>> out;
    any_toplevel([&](Window w, const XWindowAttributes& a) {
        out.emplace_back(w, a);
        return false;
    });
    return out;
}

// The top pop-up menu on the screen (an unframed window of ours larger
// than a tool tip), found anew at each look.
inline Target top_popup_menu() {
    return x_window_target(
        [] {
            Window found = 0;
            any_toplevel([&](Window w, const XWindowAttributes& a) {
                if (a.override_redirect && a.width > 40 && a.height > 40) found = w;
                return false;
            });
            return found;
        },
        "the menu");
}
