#include "ui/gtk/gtk_outside_requests.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

#include "platform/message_boxes.h"
#include "ui/gtk/gtk_held_input.h"

namespace {

struct Waiting {
    LoopRequest kind = LoopRequest::kCommand;
    std::string key;
    std::function<void()> run;
    bool message = false;  // a program message: bounded, and dropped past the bound
};

std::deque<Waiting> gWaiting;
std::vector<std::string> gRunningKeys;  // the keys of the requests running now
int gQuitsRunning = 0;                  // Quits and closes running now (their questions open)
size_t gDropped = 0;                    // program messages dropped, not yet told of
guint gRetrySource = 0, gEndedSource = 0, gOpenedSource = 0;

// How often the waiting requests look again whether the loops have ended:
// not at every idle turn, which would keep the processor busy while a
// dialog is open.
constexpr guint kOutsideRetryMilliseconds = 50;

constexpr const char* kSayDroppedKey = "say the messages dropped";

bool quit_waiting();

// Tells how many program messages were dropped since the last time: on
// the standard error, and in an alert unless a Quit waits (it would close
// the alert unread).
void say_dropped() {
    const size_t dropped = std::exchange(gDropped, 0);
    if (dropped == 0) return;
    const std::string text = "Other programs sent more messages than can wait while a window awaits its answer: " +
                             std::to_string(dropped) + (dropped == 1 ? " message was" : " messages were") +
                             " dropped and not carried out.";
    std::fprintf(stderr, "korvane: %s\n", text.c_str());
    if (!quit_waiting()) alert_user_text(text);
}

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
    // The messages dropped are told of once the requests have run (not
    // after a Quit, which may be ending the program: at the next time).
    if (!quits && gWaiting.empty() && gDropped > 0)
        gWaiting.push_back(Waiting{LoopRequest::kCommand, kSayDroppedKey, say_dropped});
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

// Each look is a source of its own: a request run from one may open a loop
// (a dialog, the file chooser of the file it opens), and the requests that
// come meanwhile must still be looked at inside it, which a source being
// dispatched never is.
gboolean retry(gpointer);

void schedule_retry() {
    if (!gRetrySource && !gWaiting.empty()) gRetrySource = g_timeout_add(kOutsideRetryMilliseconds, retry, nullptr);
}

void run_waiting() {
    answer_first_quit();
    while (!gWaiting.empty() && answer(gWaiting.front().kind)) {
        // Those before a Quit or a close (which may end the program) are
        // told of before it runs.
        if (is_quit_request(gWaiting.front().kind)) say_dropped();
        Waiting w = std::move(gWaiting.front());
        gWaiting.pop_front();
        run_one(std::move(w));
    }
    schedule_retry();
}

gboolean retry(gpointer) {
    gRetrySource = 0;
    run_waiting();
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

void add_request(Waiting w) {
    const bool quits = is_quit_request(w.kind);
    if (!w.key.empty()) {
        const auto same = [&w](const Waiting& other) { return other.key == w.key; };
        if (std::any_of(gWaiting.begin(), gWaiting.end(), same)) return;
        if (std::find(gRunningKeys.begin(), gRunningKeys.end(), w.key) != gRunningKeys.end()) return;
    }
    // The bound keeps a flood of program messages from piling up; what a
    // person asked is folded above, never dropped.
    if (w.message) {
        const auto messages =
            std::count_if(gWaiting.begin(), gWaiting.end(), [](const Waiting& other) { return other.message; });
        if (size_t(messages) >= kMostWaitingMessages) {
            ++gDropped;
            return;
        }
    }
    gWaiting.push_back(std::move(w));
    if (gWaiting.size() == 1) run_waiting();
    else if (quits) answer_first_quit();
    schedule_retry();
}

}  // namespace

void ui_gtk_run_outside_request(LoopRequest kind, std::string foldKey, std::function<void()> request) {
    // Every Quit is one Quit, whoever asked; a close that names no window
    // closes the current one, once.
    if (kind == LoopRequest::kQuit) foldKey = "quit";
    if (kind == LoopRequest::kClose && foldKey.empty()) foldKey = "close";
    add_request(Waiting{kind, std::move(foldKey), std::move(request), false});
}

void ui_gtk_run_program_message(LoopRequest kind, std::function<void()> request) {
    if (is_quit_request(kind)) return ui_gtk_run_outside_request(kind, {}, std::move(request));
    add_request(Waiting{kind, {}, std::move(request), true});
}

size_t ui_gtk_outside_requests_waiting() { return gWaiting.size(); }

size_t ui_gtk_program_messages_dropped() { return gDropped; }

void ui_gtk_install_outside_requests() {
    gLoopRequestHook = ui_gtk_run_outside_request;
    gDispatchDepthHook = dispatch_depth;
    gQuitRunningHook = [] { return gQuitsRunning > 0; };
    gQuitWaitingHook = quit_waiting;
    gInnerLoopOpenedHook = on_loop_opened;
    gInnerLoopEndedHook = on_loop_ended;
    gInnerLoopEndRefusedHook = on_end_refused;
    gOutsideRequestsWaiting = [] { return !gWaiting.empty(); };
}
