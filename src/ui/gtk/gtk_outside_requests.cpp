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
int gQuitsRunning = 0;                  // Quits and closes running now (their questions open)
guint gRetrySource = 0, gEndedSource = 0, gOpenedSource = 0;

// How often the waiting requests look again whether the loops have ended:
// not at every idle turn, which would keep the processor busy while a
// dialog is open.
constexpr guint kOutsideRetryMilliseconds = 50;

void run_one(Waiting w) {
    // A Quit that runs may end without quitting (its save question
    // answered Cancel): one that comes meanwhile (a log-out) is another
    // Quit, never folded into it, and waits for the question's answer.
    const bool quits = is_quit_request(w.kind);
    const bool folds = !w.key.empty() && w.kind != LoopRequest::kQuit;
    if (folds) gRunningKeys.push_back(w.key);
    if (quits) ++gQuitsRunning;
    w.run();  // may open a loop of its own: the rest wait for it
    if (quits) --gQuitsRunning;
    if (folds) gRunningKeys.erase(std::find(gRunningKeys.begin(), gRunningKeys.end(), w.key));
}

bool quit_waiting() {
    return std::any_of(gWaiting.begin(), gWaiting.end(), [](const Waiting& w) { return is_quit_request(w.kind); });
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

// Each look is a source of its own: a request run from one may open a loop
// (a dialog, the file chooser of the file it opens), and the requests that
// come meanwhile must still be looked at inside it, which a source being
// dispatched never is.
gboolean retry(gpointer);

void schedule_retry() {
    if (!gRetrySource && !gWaiting.empty()) gRetrySource = g_timeout_add(kOutsideRetryMilliseconds, retry, nullptr);
}

gboolean retry(gpointer) {
    gRetrySource = 0;
    run_waiting();
    schedule_retry();
    return G_SOURCE_REMOVE;
}

// A loop opened while a Quit waits: the Quit answers it as soon as it runs
// (before the requests that flood the main loop), not at the next look.
void on_loop_opened() {
    if (gOpenedSource || !quit_waiting()) return;
    gOpenedSource = g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer) -> gboolean {
            gOpenedSource = 0;
            answer_first_quit();
            return G_SOURCE_REMOVE;
        },
        nullptr, nullptr);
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

// The user kept the loop that a Quit (or a window's close) asked to end:
// that request is dropped, and no other. A Quit that came while the
// question stood (a log-out) asks in its turn.
void on_end_refused(LoopRequest asked) {
    const auto asker =
        std::find_if(gWaiting.begin(), gWaiting.end(), [asked](const Waiting& w) { return w.kind == asked; });
    if (asker != gWaiting.end()) gWaiting.erase(asker);
    answer_first_quit();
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
    gQuitRunningHook = [] { return gQuitsRunning > 0; };
    gInnerLoopOpenedHook = on_loop_opened;
    gInnerLoopEndedHook = on_loop_ended;
    gInnerLoopEndRefusedHook = on_end_refused;
    gOutsideRequestsWaiting = [] { return !gWaiting.empty(); };
}
