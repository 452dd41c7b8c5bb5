#include "ui/gtk/gtk_outside_requests.h"

#include <deque>
#include <utility>

#include <gtk/gtk.h>

#include "ui/gtk/gtk_file_dialogs.h"
#include "ui/gtk/gtk_windows.h"

namespace {

std::deque<std::function<void()>> gWaitingRequests;
bool gRequestsScheduled = false;

// How often the waiting requests look again whether the loop has ended:
// not at every idle turn, which would keep the processor busy while a
// dialog is open.
constexpr guint kOutsideRetryMilliseconds = 50;

gboolean run_waiting_requests(gpointer) {
    while (!gWaitingRequests.empty() && ui_gtk_outside_request_may_run()) {
        std::function<void()> request = std::move(gWaitingRequests.front());
        gWaitingRequests.pop_front();
        request();  // may open a dialog of its own; the rest wait for it
    }
    if (!gWaitingRequests.empty()) return G_SOURCE_CONTINUE;
    gRequestsScheduled = false;
    return G_SOURCE_REMOVE;
}

}  // namespace

bool ui_gtk_outside_request_may_run() {
    // A dialog or a chooser waits whatever loop runs inside it (a preview
    // that polls); other loops of their own (message boxes, popup menus,
    // drags) are known by the depth of the dispatch.
    if (ui_gtk_modal_open() || ui_gtk_choosers_open()) return false;
    return g_main_depth() <= 1 || ui_gtk_polling();
}

void ui_gtk_run_outside_request(std::function<void()> request) {
    if (gWaitingRequests.empty() && ui_gtk_outside_request_may_run()) {
        request();
        return;
    }
    gWaitingRequests.push_back(std::move(request));
    if (gRequestsScheduled) return;
    gRequestsScheduled = true;
    g_timeout_add(kOutsideRetryMilliseconds, run_waiting_requests, nullptr);
}
