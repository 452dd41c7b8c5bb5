#include "ui/gtk/gtk_held_input.h"

#include <gtk/gtk.h>

#include <deque>

#include "platform/inner_loops.h"
#include "ui/gtk/gtk_program_start.h"
#include "ui/gtk/gtk_windows.h"

namespace {

struct HeldInput {
    std::deque<GdkEvent*> events;
    unsigned presses = 0;
    guint source = 0;  // the turn that hands the next held event over
    // Held by a render inside a dialog (its still): the input is the
    // dialog's, and reaches it once the render has ended.
    bool forDialog = false;
};
HeldInput gHeld;

bool is_input(GdkEventType type) {
    switch (type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_SCROLL: return true;
    default: return false;
    }
}

// An event meant for a window (not one that only stops the render or
// moves the pointer): the first of these starts holding. Inside a dialog
// Escape is the dialog's Cancel: held for it too.
bool meant_for_a_window(const GdkEvent* e) {
    switch (e->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_SCROLL: return true;
    case GDK_KEY_PRESS: {
        const GdkEventKey& k = e->key;
        if (k.is_modifier) return false;
        if (k.keyval == GDK_KEY_Escape) return inner_loop_has_own_windows();
        return !(k.keyval == GDK_KEY_period && (k.state & GDK_CONTROL_MASK));
    }
    default: return false;
    }
}

bool counts_as_press(const GdkEvent* e) {
    return e->type == GDK_BUTTON_PRESS || e->type == GDK_SCROLL || (e->type == GDK_KEY_PRESS && !e->key.is_modifier);
}

void schedule_next();

// Held input goes to the windows it was meant for once no loop holds it
// (a view render) and no dialog of its own stands over them (unless it was
// held inside that dialog, by its still); the drag its press starts takes
// the rest.
bool may_hand() {
    return inner_loop_answer_now(LoopRequest::kInput) == LoopAnswer::kRunNow &&
           (gHeld.forDialog || !inner_loop_has_own_windows());
}

gboolean hand_next(gpointer) {
    gHeld.source = 0;
    // A render that holds runs again: its end hands the rest over.
    if (gHeld.events.empty() || !may_hand()) return G_SOURCE_REMOVE;
    GdkEvent* e = gHeld.events.front();
    gHeld.events.pop_front();
    if (gHeld.events.empty()) gHeld.forDialog = false;
    // The next one is due before this one is handled: a press starts a
    // loop that follows the pointer and waits for its drag and release.
    schedule_next();
    gtk_main_do_event(e);
    gdk_event_free(e);
    return G_SOURCE_REMOVE;
}

void schedule_next() {
    if (gHeld.source || gHeld.events.empty()) return;
    gHeld.source = g_idle_add_full(GDK_PRIORITY_EVENTS, hand_next, nullptr, nullptr);
}

void handle_event(GdkEvent* e, gpointer) {
    // In place of the program's own handler: what it takes is taken here.
    if (ui_gtk_take_event(e)) return;
    if (is_input(e->type)) {
        // The rule of the loops: a view render stops for input meant for a
        // window and holds it; a dialog, a chooser or a pop-up opened
        // meanwhile takes its own at once.
        const LoopAnswer answer = inner_loop_answer_now(LoopRequest::kInput);
        const bool holds = answer == LoopAnswer::kEndLoop && ui_gtk_polling();
        const bool behind = !gHeld.events.empty() && (gHeld.forDialog || !inner_loop_has_own_windows());
        // Once one is held, the rest follow it in order.
        if (behind || (holds && meant_for_a_window(e))) {
            if (gHeld.events.empty()) gHeld.forDialog = inner_loop_has_own_windows();
            if (counts_as_press(e)) ++gHeld.presses;
            gHeld.events.push_back(gdk_event_copy(e));
            schedule_next();
            return;
        }
    }
    gtk_main_do_event(e);
}

}  // namespace

void ui_gtk_hold_input(bool on) {
    // Every time: another handler may have been set since the last render.
    if (on) gdk_event_handler_set(handle_event, nullptr, nullptr);
    // Whether input is held is the loops' rule; the end of a render hands it over.
    if (!on) schedule_next();
}

unsigned ui_gtk_input_held() { return gHeld.presses; }

bool ui_gtk_input_waiting() { return !gHeld.events.empty(); }

void ui_gtk_hand_held_input() { schedule_next(); }
