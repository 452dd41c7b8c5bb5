// Helpers of the GUI tests that run our programs: the windows on the
// screen, whether a program owns its name on the session bus, and its
// actions called over the bus.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <source_location>
#include <string>
#include <vector>

#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "platform/mac_roman.h"
#include "treefiles/document_file.h"
#include "xtest_input.h"

// Asks about each viewable top-level window until `found` answers true;
// true when one did. Windows may go between the listing and the questions
// about them: their errors are ignored.
template <class Found>
bool any_toplevel(Found found) {
    Display* d = xtest_display();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool any = false;
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) count = 0;
    for (unsigned k = 0; k < count && !any; ++k) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[k], &a) && a.map_state == IsViewable) any = found(children[k], a);
    }
    if (children) XFree(children);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return any;
}

// The viewable top-level windows on the screen.
inline int toplevel_count() {
    int n = 0;
    any_toplevel([&](Window, const XWindowAttributes&) {
        ++n;
        return false;
    });
    return n;
}

// The viewable top-level windows on the screen.
inline std::vector<Window> viewable_windows() {
    std::vector<Window> all;
    any_toplevel([&](Window w, const XWindowAttributes&) {
        all.push_back(w);
        return false;
    });
    return all;
}

// A viewable window that was not there before (a pop-up): its place and
// size in *out when asked.
inline bool new_window(const std::vector<Window>& before, XWindowAttributes* out = nullptr) {
    return any_toplevel([&](Window w, const XWindowAttributes& a) {
        if (std::find(before.begin(), before.end(), w) != before.end()) return false;
        if (out) *out = a;
        return true;
    });
}

// A viewable top-level window (a frame, under a window manager) not among
// `before`, 0 when none; its place and size in *place when asked.
inline Window added_window(const std::vector<Window>& before, XWindowAttributes* place = nullptr) {
    Window found = 0;
    any_toplevel([&](Window w, const XWindowAttributes& a) {
        if (std::find(before.begin(), before.end(), w) != before.end()) return false;
        found = w;
        if (place) *place = a;
        return true;
    });
    return found;
}

// The place and size of window w and its top left on the screen; false
// when it is not there. Another program's window may go at any moment, a
// question just answered: an error of its going is no answer, never the
// end of the test process (GDK ends a process on an error left untrapped).
inline bool window_place(Window w, XWindowAttributes* a, int* rootX = nullptr, int* rootY = nullptr) {
    Display* d = xtest_display();
    XWindowAttributes seen{};
    int x = 0, y = 0;
    Window child = 0;
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    const bool found = w && XGetWindowAttributes(d, w, &seen) &&
                       XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    if (found && a) *a = seen;
    if (found && rootX) *rootX = x;
    if (found && rootY) *rootY = y;
    return found;
}

// The top-level window w is on the screen, viewable.
inline bool viewable(Window w) {
    return any_toplevel([&](Window v, const XWindowAttributes&) { return v == w; });
}

// The toplevel window of that title on the screen: its id and its place
// and size.
inline bool find_window_titled(const char* title, Window* id = nullptr, XWindowAttributes* attributes = nullptr) {
    return any_toplevel([&](Window w, const XWindowAttributes& a) {
        char* name = nullptr;
        const bool same = XFetchName(xtest_display(), w, &name) && name && std::string(name) == title;
        if (name) XFree(name);
        if (same && id) *id = w;
        if (same && attributes) *attributes = a;
        return same;
    });
}

// A toplevel window of that title is on the screen; its centre in *x, *y.
inline bool window_titled(const char* title, int* x = nullptr, int* y = nullptr) {
    XWindowAttributes a{};
    if (!find_window_titled(title, nullptr, &a)) return false;
    if (x) *x = a.x + a.width / 2;
    if (y) *y = a.y + a.height / 2;
    return true;
}

// True while a program owns its application id on the session bus.
inline bool program_running(const char* id) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GVariant* answer = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", id),
                                                   G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kBusCallMs, nullptr, nullptr);
    gboolean owned = FALSE;
    if (answer) {
        g_variant_get(answer, "(b)", &owned);
        g_variant_unref(answer);
    }
    g_object_unref(bus);
    return owned;
}

// Activates an action of the running program; false when the call failed
// (or took longer than `milliseconds`).
inline bool activate_action(const char* id, const char* action, GVariant* parameter, int milliseconds = kBusCallMs) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
    if (parameter) g_variant_builder_add(&args, "v", parameter);
    std::string path = "/" + std::string(id);
    for (char& c : path)
        if (c == '.') c = '/';
    GVariant* answer =
        g_dbus_connection_call_sync(bus, id, path.c_str(), "org.freedesktop.Application", "ActivateAction",
                                    g_variant_new("(sava{sv})", action, &args, nullptr), nullptr,
                                    G_DBUS_CALL_FLAGS_NO_AUTO_START, milliseconds, nullptr, nullptr);
    if (answer) g_variant_unref(answer);
    g_object_unref(bus);
    return answer != nullptr;
}

// Whether the running program's action is enabled, as it exports it (its
// menu item sensitive): 1, 0, or −1 when it has no such action.
inline int action_enabled(const char* id, const std::string& action) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    std::string path = "/" + std::string(id);
    for (char& c : path)
        if (c == '.') c = '/';
    GVariant* answer = g_dbus_connection_call_sync(bus, id, path.c_str(), "org.gtk.Actions", "Describe",
                                                   g_variant_new("(s)", action.c_str()), G_VARIANT_TYPE("((bgav))"),
                                                   G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusCallMs, nullptr, nullptr);
    g_object_unref(bus);
    if (!answer) return -1;
    gboolean enabled = FALSE;
    g_variant_get(answer, "((bg@av))", &enabled, nullptr, nullptr);
    g_variant_unref(answer);
    return enabled ? 1 : 0;
}

// Ends the programs a test started that are still running (a failed test
// may leave one), so that one test's failure does not run into the next.
inline void end_started_programs(const std::vector<GPid>& started) {
    for (GPid p : started) {
        int status = 0;
        if (waitpid(p, &status, WNOHANG) != 0) continue;  // gone, or reaped by the test
        kill(p, SIGKILL);
        waitpid(p, &status, 0);
    }
}

// Asks the running program to activate an action without waiting for it
// to end (a command that opens a modal dialog answers only once it closes).
inline void start_action(const char* id, const char* action) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return;
    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
    std::string path = "/" + std::string(id);
    for (char& c : path)
        if (c == '.') c = '/';
    g_dbus_connection_call(bus, id, path.c_str(), "org.freedesktop.Application", "ActivateAction",
                           g_variant_new("(sava{sv})", action, &args, nullptr), nullptr,
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
}

// Variables the programs a test starts find beside the test's own
// environment. That environment itself is never changed once the tests run:
// GLib's threads in this process read it at any moment (a D-Bus worker did,
// under gettext), and a change under them crashes them.
inline std::map<std::string, std::string>& program_environment() {
    static std::map<std::string, std::string> variables;
    return variables;
}
inline void set_program_env(const std::string& name, const std::string& value) { program_environment()[name] = value; }
inline void unset_program_env(const std::string& name) { program_environment().erase(name); }

// The programs started next keep their settings, data and state in the folder.
inline void use_xdg_homes(const std::string& folder) {
    set_program_env("XDG_CONFIG_HOME", folder + "/config");
    set_program_env("XDG_DATA_HOME", folder + "/data");
    set_program_env("XDG_STATE_HOME", folder + "/state");
}

// The programs the running test started: their names and process ids.
struct StartedProgram {
    std::string test, name;
    GPid pid = 0;
};
inline std::vector<StartedProgram>& started_programs() {
    static std::vector<StartedProgram> all;
    return all;
}
inline std::string current_test_name() {
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    return t ? std::string(t->test_suite_name()) + "." + t->name() : std::string();
}

// How each program the running test started stands (running, or how it
// ended), without reaping it: a program gone tells a fault apart from a
// slow machine.
inline std::string programs_seen() {
    std::string out;
    const std::string test = current_test_name();
    for (const StartedProgram& p : started_programs()) {
        if (p.test != test) continue;
        siginfo_t info{};
        std::string state;
        if (waitid(P_PID, id_t(p.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) state = "ended (its status taken)";
        else if (info.si_pid == 0) state = "running";
        else if (info.si_code == CLD_EXITED) state = "exited with status " + std::to_string(info.si_status);
        else state = "ended by signal " + std::to_string(info.si_status);
        out += (out.empty() ? "" : ", ") + p.name + " " + std::to_string(p.pid) + " " + state;
    }
    return "programs started: " + (out.empty() ? std::string("none") : out);
}
inline const WaitWitness kProgramsSeen{programs_seen};

inline std::string base_name_of(const char* path) {
    gchar* base = g_path_get_basename(path);
    std::string out = base;
    g_free(base);
    return out;
}

// Starts the program with the arguments; its process id.
inline GPid start_program(const char* binary, const std::vector<std::string>& args) {
    std::vector<const char*> argv{binary};
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    gchar** envp = g_get_environ();
    for (const auto& [name, value] : program_environment())
        envp = g_environ_setenv(envp, name.c_str(), value.c_str(), TRUE);
    GPid pid = 0;
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, const_cast<char**>(argv.data()), envp, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                       &pid, &error)) {
        ADD_FAILURE() << "could not start " << binary << ": " << (error ? error->message : "");
        g_clear_error(&error);
    }
    g_strfreev(envp);
    if (pid) started_programs().push_back({current_test_name(), base_name_of(binary), pid});
    return pid;
}

// Waits (up to kWaitMs) for the program to end; its exit status, −1 when it did not exit.
inline int wait_program_exit(GPid pid, std::source_location at = std::source_location::current()) {
    int status = -1;
    pump_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, kWaitMs, at);
    g_spawn_close_pid(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes a document of the default world into the folder, shaped by `shape`
// when given; its path, empty when it could not be written.
inline std::string write_default_document(const std::string& folder, const std::string& name,
                                          void (*shape)(sfuncSystem*) = nullptr) {
    sfuncSystem* world = Korvane_StartUp(ProgramKind::kBrowser, 1, nullptr);
    if (shape) shape(world);
    frefinfos f{};
    HFS_2_PSTRING(name, f.name);
    f.parent = FSRef{folder};
    f.type = kDocumentType;
    return arb_WRITE(world, &f, nullptr) == 1 ? folder + "/" + name : std::string();
}

// Asks the window to close, as its close box or a window manager does
// (WM_DELETE_WINDOW).
inline void ask_window_to_close(Window w) {
    Display* d = xtest_display();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

// The processor time the process has used, in seconds.
inline double processor_seconds(GPid pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    // Fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int k = 1; k <= 13 && rest >> field; ++k)
        if (k >= 12) ticks += std::stoll(field);
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// The processor time used over about a second.
inline double busy_over_a_second(GPid pid) {
    const double before = processor_seconds(pid);
    settle(1000);
    return processor_seconds(pid) - before;
}
