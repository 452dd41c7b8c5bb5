#include "ui/gtk/gtk_timers.h"

#include <glib.h>

#include <algorithm>

#include "ui/toolkit/event_loop_timers.h"

namespace {

struct GtkTimer {
    guint source = 0;
    guint intervalMs = 1000;
    bool first = true;     // the source is the first delay, not the interval
    bool firing = false;
    bool removed = false;  // removed from inside its own procedure
    EventLoopTimerProc proc = nullptr;
    void* data = nullptr;
};

guint to_ms(double seconds) { return guint(std::clamp(seconds, 0.0, 86400.0) * 1000.0 + 0.5); }

gboolean fire(gpointer p) {
    auto* t = static_cast<GtkTimer*>(p);
    t->firing = true;
    t->proc(t, t->data);
    t->firing = false;
    if (t->removed) {
        delete t;
        return G_SOURCE_REMOVE;
    }
    if (t->first) {
        // From now on at every interval.
        t->first = false;
        t->source = g_timeout_add(t->intervalMs, fire, t);
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

void* install(double firstDelay, double interval, EventLoopTimerProc proc, void* data) {
    if (!proc) return nullptr;
    auto* t = new GtkTimer;
    t->intervalMs = std::max<guint>(to_ms(interval), 1);
    t->proc = proc;
    t->data = data;
    t->source = g_timeout_add(to_ms(firstDelay), fire, t);
    return t;
}

void remove(void* timer) {
    auto* t = static_cast<GtkTimer*>(timer);
    if (t->firing) {
        t->removed = true;  // fire() lets it go once the procedure returns
        return;
    }
    g_source_remove(t->source);
    delete t;
}

}  // namespace

void ui_gtk_install_timers() {
    gEventLoopTimers.install = install;
    gEventLoopTimers.remove = remove;
}
