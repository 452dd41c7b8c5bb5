#include "ui/gtk/gtk_outside_requests.h"

#include <cstdio>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

#include "platform/message_boxes.h"
#include "ui/gtk/gtk_held_input.h"

namespace {

WaitingRequests gWaiting;
std::vector<std::string> gNotOpened;  // files handed over that were missing, not yet said
guint gRetrySource = 0, gEndedSource = 0, gOpenedSource = 0, gArrivedSource = 0;

// How often the waiting requests look again whether the loops have ended:
// not at every idle turn, which would keep the processor busy while a
// dialog is open.
constexpr guint kOutsideRetryMilliseconds = 50;

bool quit_waiting() { return gWaiting.quit_waiting(); }

void join(std::string* text, const std::string& sentence) {
    if (!sentence.empty()) *text += (text->empty() ? "" : " ") + sentence;
}

// Says what the requests left undone since the last time (the files that
// could not be opened, what was dropped past its bound, what was refused
// for its size), in one line on the standard error; and, but for what was
// refused (a sender's fault, which the user never asked for), in an alert
// unless a Quit waits (it would close the alert unread).
void say_undone() {
    std::string text;
    if (!gNotOpened.empty()) text = missing_files_message(std::exchange(gNotOpened, {}));
    const auto dropped = gWaiting.take_dropped();
    for (size_t bound = 0; bound < kRequestBounds; ++bound)
        join(&text, dropped_requests_sentence(RequestBound(bound), dropped[bound]));
    std::string line = text;
    const auto refused = gWaiting.take_refused();
    for (size_t carries = 0; carries < kRequestCarries; ++carries)
        join(&line, refused_requests_sentence(RequestCarries(carries), refused[carries]));
    if (line.empty()) return;
    std::fprintf(stderr, "korvane: %s\n", line.c_str());
    if (!text.empty() && !quit_waiting()) alert_user_text(text);
}

bool anything_undone() { return !gNotOpened.empty() || gWaiting.any_dropped() || gWaiting.any_refused(); }

void run_one(WaitingRequests::Request w) {
    // A Quit that runs may end without quitting (its save question
    // answered Cancel): one that comes meanwhile (a log-out) is another
    // Quit, never folded into it, and waits for the question's answer.
    const bool quits = is_quit_request(w.kind);
    w.run();  // may open a loop of its own: the rest wait for it
    gWaiting.done(w);
    // What was left undone is said once the requests have run (not after
    // a Quit, which may be ending the program: at the next time).
    if (!quits && gWaiting.empty() && anything_undone()) gWaiting.add(LoopRequest::kCommand, {}, false, say_undone);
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
    if (const auto quit = gWaiting.first_quit()) answer(*quit);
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
    while (!gWaiting.empty() && answer(gWaiting.front_kind())) {
        // What was left undone before a Quit or a close (which may end the
        // program) is told of before it runs.
        if (is_quit_request(gWaiting.front_kind())) say_undone();
        run_one(gWaiting.take());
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
    gWaiting.drop_first(asked);
    answer_first_quit();
}

int dispatch_depth() { return g_main_depth(); }

// What was refused for its size is said once the requests that wait have
// run (the last of them says it), or at the next look when none waits.
void say_refused_in_turn() {
    if (gWaiting.empty()) gWaiting.add(LoopRequest::kCommand, {}, false, say_undone);
}

// Adds the request as its rule says; true when it waits. Nothing runs yet.
bool add_request(LoopRequest kind, const std::string& subject, bool message, std::function<void()> run,
                 size_t bytes) {
    const WaitingRequests::Added added = gWaiting.add(kind, subject, message, std::move(run), bytes);
    if (added == WaitingRequests::Added::kRefused) say_refused_in_turn();
    if (added != WaitingRequests::Added::kWaits) return false;
    if (is_quit_request(kind) && gWaiting.size() > 1) answer_first_quit();
    return true;
}

// The requests just added run when the rule lets them: at once when none
// waited before them.
void look_again(size_t waitedBefore) {
    if (waitedBefore == 0 && !gWaiting.empty()) run_waiting();
    schedule_retry();
}

// Requests that came over the bus run once the call that brought them has
// been answered: one that opens a window of its own (an alert about the
// file, a dialog) would hold its caller until the user answers, and a
// caller that waits for its answer (a file manager) gives up.
void look_once_answered() {
    if (gArrivedSource || gWaiting.empty()) return;
    gArrivedSource = g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer) -> gboolean {
            gArrivedSource = 0;
            run_waiting();
            return G_SOURCE_REMOVE;
        },
        nullptr, nullptr);
}

}  // namespace

void ui_gtk_run_outside_request(LoopRequest kind, std::string subject, std::function<void()> request) {
    const size_t before = gWaiting.size();
    const size_t bytes = subject.size();
    add_request(kind, subject, false, std::move(request), bytes);
    look_again(before);
}

bool ui_gtk_refuses_outside_request(LoopRequest kind, bool message, size_t bytes) {
    if (!gWaiting.refuses(kind, message, bytes)) return false;
    say_refused_in_turn();
    look_once_answered();
    return true;
}

void ui_gtk_take_bus_requests(LoopRequest kind, bool message, std::vector<OutsideRequest> requests) {
    for (OutsideRequest& r : requests) add_request(kind, r.subject, message, std::move(r.run), r.bytes);
    look_once_answered();
}

void ui_gtk_say_file_not_opened(std::string path) { gNotOpened.push_back(std::move(path)); }

size_t ui_gtk_outside_requests_waiting() { return gWaiting.size(); }

size_t ui_gtk_program_messages_dropped() { return gWaiting.dropped(RequestBound::kMessages); }

void ui_gtk_install_outside_requests() {
    gLoopRequestHook = ui_gtk_run_outside_request;
    gDispatchDepthHook = dispatch_depth;
    gQuitRunningHook = [] { return gWaiting.quit_running(); };
    gQuitWaitingHook = quit_waiting;
    gInnerLoopOpenedHook = on_loop_opened;
    gInnerLoopEndedHook = on_loop_ended;
    gInnerLoopEndRefusedHook = on_end_refused;
    gOutsideRequestsWaiting = [] { return !gWaiting.empty(); };
}
