#include "ui/gtk/gtk_outside_requests.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

#include "ui/gtk/gtk_held_input.h"

namespace {

struct Waiting {
    LoopRequest kind = LoopRequest::kCommand;
    std::string key;
    std::function<void()> run;
};

std::deque<Waiting> gWaiting;
std::vector<std::string> gRunningKeys;  // the keys of the requests running now
guint gRetrySource = 0, gEndedSource = 0;

// How often the waiting requests look again whether the loops have ended:
// not at every idle turn, which would keep the processor busy while a
// dialog is open.
constexpr guint kOutsideRetryMilliseconds = 50;

void run_one(Waiting w) {
    if (!w.key.empty()) gRunningKeys.push_back(w.key);
    w.run();  // may open a loop of its own: the rest wait for it
    if (!w.key.empty()) gRunningKeys.erase(std::find(gRunningKeys.begin(), gRunningKeys.end(), w.key));
}

// Asks the innermost loop to end for the request when its answer says so;
// true when the request may run now.
bool answer(LoopRequest kind) {
    const LoopAnswer a = inner_loop_answer_now(kind);
    if (a == LoopAnswer::kEndLoop || a == LoopAnswer::kAskLoop) inner_loop_ask_end(kind);
    return a == LoopAnswer::kRunNow;
}

// A Quit (or a window's close) is answered by the innermost loop as soon as
// it arrives, whatever waits before it, and by each loop that opens while
// it waits (a request before it may open one): a chooser is cancelled, an
// export asks. It runs in its turn, once the requests before it have.
void answer_first_quit() {
    const auto quit =
        std::find_if(gWaiting.begin(), gWaiting.end(), [](const Waiting& w) { return is_quit_request(w.kind); });
    if (quit != gWaiting.end()) answer(quit->kind);
}

void run_waiting() {
    answer_first_quit();
    while (!gWaiting.empty() && answer(gWaiting.front().kind)) {
        Waiting w = std::move(gWaiting.front());
        gWaiting.pop_front();
        run_one(std::move(w));
    }
}

gboolean retry(gpointer) {
    run_waiting();
    if (!gWaiting.empty()) return G_SOURCE_CONTINUE;
    gRetrySource = 0;
    return G_SOURCE_REMOVE;
}

void schedule_retry() {
    if (!gRetrySource && !gWaiting.empty()) gRetrySource = g_timeout_add(kOutsideRetryMilliseconds, retry, nullptr);
}

// A loop ended: the waiting requests look again at once (a loop asked to
// end for them may have been the last).
void on_loop_ended() {
    ui_gtk_hand_held_input();
    if (gWaiting.empty() || gEndedSource) return;
    gEndedSource = g_idle_add(
        [](gpointer) -> gboolean {
            gEndedSource = 0;
            run_waiting();
            return G_SOURCE_REMOVE;
        },
        nullptr);
}

// The user kept the loop that Quit asked to end: that Quit is dropped.
void on_end_refused() {
    std::erase_if(gWaiting, [](const Waiting& w) { return is_quit_request(w.kind); });
}

int dispatch_depth() { return g_main_depth(); }

}  // namespace

void ui_gtk_run_outside_request(LoopRequest kind, std::string foldKey, std::function<void()> request) {
    // Every Quit is one Quit, whoever asked; a close that names no window
    // closes the current one, once.
    if (kind == LoopRequest::kQuit) foldKey = "quit";
    if (kind == LoopRequest::kClose && foldKey.empty()) foldKey = "close";
    if (!foldKey.empty()) {
        const auto same = [&foldKey](const Waiting& w) { return w.key == foldKey; };
        if (std::any_of(gWaiting.begin(), gWaiting.end(), same)) return;
        if (std::find(gRunningKeys.begin(), gRunningKeys.end(), foldKey) != gRunningKeys.end()) return;
    }
    // The bound keeps a flood of requests from piling up; a Quit, folded
    // already, is never dropped by it.
    const auto counted = std::count_if(gWaiting.begin(), gWaiting.end(),
                                       [](const Waiting& w) { return !is_quit_request(w.kind); });
    if (!is_quit_request(kind) && size_t(counted) >= kMostWaitingRequests) return;
    gWaiting.push_back(Waiting{kind, std::move(foldKey), std::move(request)});
    if (gWaiting.size() == 1) run_waiting();
    else if (is_quit_request(kind)) answer_first_quit();
    schedule_retry();
}

size_t ui_gtk_outside_requests_waiting() { return gWaiting.size(); }

void ui_gtk_install_outside_requests() {
    gLoopRequestHook = ui_gtk_run_outside_request;
    gDispatchDepthHook = dispatch_depth;
    gInnerLoopEndedHook = on_loop_ended;
    gInnerLoopEndRefusedHook = on_end_refused;
    gOutsideRequestsWaiting = [] { return !gWaiting.empty(); };
}
