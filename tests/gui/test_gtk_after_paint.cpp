// Waiting for the windows to paint what is queued for them (the probe's
// answer waits so): asked from a loop nested inside a window's drawing, the
// wait paints nothing itself (a paint of a window inside its own paint ends
// the program in GDK) and answers once the draw queued before it was made.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "ui/gtk/gtk_after_paint.h"
#include "xtest_input.h"

namespace {

// A window of one drawing area that counts its draws; `during`, when set,
// runs inside its first draw.
struct CountedWindow {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* area = gtk_drawing_area_new();
    int draws = 0;
    std::function<void()> during;

    CountedWindow() {
        gtk_widget_set_size_request(area, 120, 80);
        gtk_container_add(GTK_CONTAINER(window), area);
        g_signal_connect(area, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, CountedWindow* self) -> gboolean {
                             if (++self->draws == 1 && self->during) self->during();
                             return FALSE;
                         }),
                         this);
    }
    ~CountedWindow() { gtk_widget_destroy(window); }
};

TEST(AfterNextPaint, AskedFromALoopInsideAPaintAnswersOnceTheDrawQueuedBeforeIsMade) {
    CountedWindow w;
    int drawsWhenAnswered = -1;
    w.during = [&] {
        // The first draw queues another, then a loop nested in it (a
        // render taking events) asks.
        gtk_widget_queue_draw(w.area);
        for (int n = 0; n < 20 && gtk_events_pending(); ++n) gtk_main_iteration_do(FALSE);
        ui_gtk_after_next_paint([&] { drawsWhenAnswered = w.draws; });
    };
    gtk_widget_show_all(w.window);
    ASSERT_TRUE(pump_until([&] { return drawsWhenAnswered >= 0; })) << "draws " << w.draws;
    EXPECT_GE(drawsWhenAnswered, 2);
}

TEST(AfterNextPaint, AnswersOnceWhatWasQueuedIsPaintedOrAtOnceWithNoWindowShown) {
    bool answered = false;
    ui_gtk_after_next_paint([&] { answered = true; });
    EXPECT_FALSE(answered);  // from the loop, never inside the call
    EXPECT_TRUE(pump_until([&] { return answered; }));

    CountedWindow w;
    gtk_widget_show_all(w.window);
    ASSERT_TRUE(pump_until([&] { return w.draws > 0; }));
    const int before = w.draws;
    int drawsWhenAnswered = -1;
    gtk_widget_queue_draw(w.area);
    ui_gtk_after_next_paint([&] { drawsWhenAnswered = w.draws; });
    ASSERT_TRUE(pump_until([&] { return drawsWhenAnswered >= 0; }));
    EXPECT_GT(drawsWhenAnswered, before);
}

}  // namespace
