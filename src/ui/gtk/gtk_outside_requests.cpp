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

// The answer for the first waiting request; a loop that ends for it is asked to.
bool front_may_run() {
    const LoopAnswer answer = inner_loop_answer_now(gWaiting.front().kind);
    if (answer == LoopAnswer::kEndLoop || answer == LoopAnswer::kAskLoop) inner_loop_ask_end();
    return answer == LoopAnswer::kRunNow;
}

void run_waiting() {
    while (!gWaiting.empty() && front_may_run()) {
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
    std::erase_if(gWaiting, [](const Waiting& w) { return w.kind == LoopRequest::kQuit; });
}

int dispatch_depth() { return g_main_depth(); }

}  // namespace

void ui_gtk_run_outside_request(LoopRequest kind, std::string foldKey, std::function<void()> request) {
    if (!foldKey.empty()) {
        const auto same = [&foldKey](const Waiting& w) { return w.key == foldKey; };
        if (std::any_of(gWaiting.begin(), gWaiting.end(), same)) return;
        if (std::find(gRunningKeys.begin(), gRunningKeys.end(), foldKey) != gRunningKeys.end()) return;
    }
    if (gWaiting.size() >= kMostWaitingRequests) return;
    gWaiting.push_back(Waiting{kind, std::move(foldKey), std::move(request)});
    if (gWaiting.size() == 1) run_waiting();
    schedule_retry();
}

size_t ui_gtk_outside_requests_waiting() { return gWaiting.size(); }

void ui_gtk_install_outside_requests() {
    gDispatchDepthHook = dispatch_depth;
    gInnerLoopEndedHook = on_loop_ended;
    gInnerLoopEndRefusedHook = on_end_refused;
    gOutsideRequestsWaiting = [] { return !gWaiting.empty(); };
}
