#include "ui/gtk/gtk_after_paint.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// One wait: the frame clocks still to end a frame, and what runs once none
// is. It runs from the loop, never inside the frame clock's signal or the
// destruction of a window whose clock ended the wait.
struct PaintWait {
    std::function<void()> then;
    int left = 0;
    void done() {
        if (--left != 0 || !then) return;
        auto* call = new std::function<void()>(std::exchange(then, nullptr));
        g_idle_add_full(
            G_PRIORITY_HIGH_IDLE,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            call, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }
};

// One clock of a wait: the frame it was asked in. Only a frame begun after
// that one paints everything queued when asked (a frame under way paints
// what was queued before it began).
struct ClockWait {
    std::shared_ptr<PaintWait> wait;
    gint64 askedIn = 0;
    gulong handler = 0;
};

void on_after_paint(GdkFrameClock* clock, gpointer data) {
    auto* c = static_cast<ClockWait*>(data);
    if (gdk_frame_clock_get_frame_counter(clock) <= c->askedIn) {
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
        return;
    }
    g_signal_handler_disconnect(clock, c->handler);  // ends this clock's part
}

// The handler's data goes with its connection, once: when it is
// disconnected above, or when the clock goes with its window. Either ends
// this clock's part of the wait.
void end_clock_wait(gpointer data, GClosure*) {
    auto* c = static_cast<ClockWait*>(data);
    c->wait->done();
    delete c;
}

}  // namespace

void ui_gtk_after_next_paint(std::function<void()> then) {
    auto wait = std::make_shared<PaintWait>();
    wait->then = std::move(then);
    wait->left = 1;  // held until every clock is asked
    GList* windows = gtk_window_list_toplevels();
    std::vector<GdkFrameClock*> clocks;
    for (GList* l = windows; l; l = l->next) {
        GtkWidget* w = GTK_WIDGET(l->data);
        if (!gtk_widget_get_mapped(w)) continue;
        GdkFrameClock* clock = gtk_widget_get_frame_clock(w);
        if (!clock) continue;
        bool seen = false;
        for (GdkFrameClock* c : clocks) seen = seen || c == clock;
        if (!seen) clocks.push_back(clock);
    }
    g_list_free(windows);
    for (GdkFrameClock* clock : clocks) {
        auto* c = new ClockWait{wait, gdk_frame_clock_get_frame_counter(clock), 0};
        ++wait->left;
        c->handler = g_signal_connect_data(clock, "after-paint", G_CALLBACK(on_after_paint), c, end_clock_wait,
                                           GConnectFlags(0));
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    }
    wait->done();
}
