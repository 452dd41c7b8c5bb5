#include "platform/inner_loops.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/four_char_code.h"

void (*gLoopRequestHook)(LoopRequest, std::string, std::function<void()>) = nullptr;
int (*gDispatchDepthHook)() = nullptr;
bool (*gQuitRunningHook)() = nullptr;
bool (*gQuitWaitingHook)() = nullptr;
void (*gInnerLoopOpenedHook)() = nullptr;
void (*gInnerLoopEndedHook)() = nullptr;
void (*gInnerLoopEndRefusedHook)(LoopRequest) = nullptr;
bool (*gOutsideRequestsWaiting)() = nullptr;

namespace {

struct Recorded {
    uint32_t id = 0;
    InnerLoop kind = InnerLoop::kUnnamed;
    Edoc* window = nullptr;
    std::function<void()> end;
    bool endAsked = false;
    LoopRequest endAskedFor = LoopRequest::kQuit;
    bool quitsOwn = false;  // opened for a Quit or a close: its question, or what that opened
    bool endedBeforeBegun = false;  // an export opened while a Quit waited or ran
};

std::vector<Recorded> gLoops;
uint32_t gNextId = 1;

Recorded* find(uint32_t id) {
    for (Recorded& r : gLoops)
        if (r.id == id) return &r;
    return nullptr;
}

// What one loop answers a request.
LoopAnswer answer_of(InnerLoop loop, LoopRequest request, bool quitsOwn) {
    using A = LoopAnswer;
    using R = LoopRequest;
    // Closing a document window ends the program with its last window.
    if (request == R::kClose) request = R::kQuit;
    // Input meant for a window: a loop with windows of its own takes it;
    // the view's render and a dialog's still stop and hold it for the
    // window, and so is it held while a picture is read (which goes on).
    if (request == R::kInput)
        return loop == InnerLoop::kViewRender || loop == InnerLoop::kDialogStill || loop == InnerLoop::kPictureRead
                   ? A::kEndLoop
                   : A::kRunNow;
    // Only the top level runs the tasks that wait for it.
    if (request == R::kIdleTask) return A::kWait;
    switch (loop) {
    case InnerLoop::kModalDialog:
    case InnerLoop::kMessageBox:
    case InnerLoop::kNotice:
    case InnerLoop::kFileChooser:
        // A Quit (a log-out) ends every window that awaits the user's
        // answer as its Cancel (a notice: its OK) would, then runs: nothing
        // the window edits is kept, and a document's changes are asked
        // about by the Quit itself. The Quit's own question (save the
        // changes? stop the export?) and what it opens wait for the user's
        // answer. A file or a command waits for the window's end: it would
        // act on the document under it.
        return request == R::kQuit && !quitsOwn ? A::kEndLoop : A::kWait;
    case InnerLoop::kUnnamed:
        // Nothing can end a nesting that no loop recorded.
        return A::kWait;
    case InnerLoop::kPopupMenu:
    case InnerLoop::kDrag:
        // Quit answers them Cancel (a drag ends where it is); a file or a
        // command waits for the user's choice.
        return request == R::kQuit ? A::kEndLoop : A::kWait;
    case InnerLoop::kPlay:
    case InnerLoop::kFullScreenPlay:
    case InnerLoop::kViewRender:
    case InnerLoop::kDialogStill:
    case InnerLoop::kOtherRender:
        // Nothing is lost by stopping them: the request runs once they have.
        return A::kEndLoop;
    case InnerLoop::kPictureRead:
        // Quit stops the read (the picture is not had; the program is
        // ending); a file or a command waits for the picture it may act on.
        return request == R::kQuit ? A::kEndLoop : A::kWait;
    case InnerLoop::kExport:
        // Stopping it loses the file being written: the user is asked, as
        // its Cancel button would; the rest waits for its end.
        return request == R::kQuit ? A::kAskLoop : A::kWait;
    }
    return A::kWait;
}

// A loop opening now is a Quit's own (or a close's) when that Quit runs
// (its save question, the chooser its Save opens), when the loop around it
// asks the user whether it may end for one (an export's question), or when
// the loop around it is one's own already.
bool opens_as_quits_own() {
    if (gQuitRunningHook && gQuitRunningHook()) return true;
    if (gLoops.empty()) return false;
    const Recorded& around = gLoops.back();
    // An export that ended before it began asked nothing: what it shows
    // then (what its Cancel says) the Quit ends.
    return around.quitsOwn || (around.endAsked && !around.endedBeforeBegun &&
                               answer_of(around.kind, LoopRequest::kQuit, false) == LoopAnswer::kAskLoop);
}

// A loop that would ask whether a Quit may end it, opening while one waits
// or runs: the Quit would ask a second time what its first answer (the
// Cancel of the window it ended) or its asking meant already.
bool ends_before_it_begins(InnerLoop kind) {
    return answer_of(kind, LoopRequest::kQuit, false) == LoopAnswer::kAskLoop && quit_waits_or_runs();
}

}  // namespace

LoopAnswer inner_loop_answer(LoopRequest request, std::span<const InnerLoop> loops, bool innermostQuitsOwn) {
    if (loops.empty()) return LoopAnswer::kRunNow;
    // A dialog's still renders inside the dialog: a request the dialog
    // waits with waits for it too (stopping the still would not run it);
    // one the dialog ends for, or runs at once, ends the still first.
    if (loops.back() == InnerLoop::kDialogStill && request != LoopRequest::kInput &&
        request != LoopRequest::kIdleTask && loops.size() > 1) {
        const LoopAnswer under = inner_loop_answer(request, loops.first(loops.size() - 1), innermostQuitsOwn);
        return under == LoopAnswer::kWait ? LoopAnswer::kWait : LoopAnswer::kEndLoop;
    }
    return answer_of(loops.back(), request, innermostQuitsOwn);
}

LoopRequest loop_request_of_command(int32_t command) {
    if (command == int32_t(fourcc("quit"))) return LoopRequest::kQuit;
    if (command == int32_t(fourcc("clos"))) return LoopRequest::kClose;
    return LoopRequest::kCommand;
}

bool is_quit_request(LoopRequest request) { return request == LoopRequest::kQuit || request == LoopRequest::kClose; }

bool quit_waits_or_runs() {
    return (gQuitWaitingHook && gQuitWaitingHook()) || (gQuitRunningHook && gQuitRunningHook());
}

LoopAnswer inner_loop_answer_now(LoopRequest request) {
    std::vector<InnerLoop> kinds;
    kinds.reserve(gLoops.size());
    for (const Recorded& r : gLoops) kinds.push_back(r.kind);
    if (kinds.empty() && gDispatchDepthHook && gDispatchDepthHook() > 1) kinds.push_back(InnerLoop::kUnnamed);
    // A dialog's still answers as its dialog: the dialog's own opening
    // tells whether it is a Quit's own.
    const auto answering = std::find_if(gLoops.rbegin(), gLoops.rend(),
                                        [](const Recorded& r) { return r.kind != InnerLoop::kDialogStill; });
    return inner_loop_answer(request, kinds, answering != gLoops.rend() && answering->quitsOwn);
}

bool inner_loops_idle() { return inner_loop_answer_now(LoopRequest::kIdleTask) == LoopAnswer::kRunNow; }

InnerLoopScope::InnerLoopScope(InnerLoop kind, Edoc* window, std::function<void()> end) : id_(gNextId++) {
    const bool quitsOwn = opens_as_quits_own();
    const bool endedBeforeBegun = ends_before_it_begins(kind);
    // Recorded as asked already: the Quit that waits does not ask it again.
    gLoops.push_back(Recorded{id_, kind, window, std::move(end), endedBeforeBegun, LoopRequest::kQuit, quitsOwn,
                              endedBeforeBegun});
    if (gInnerLoopOpenedHook) gInnerLoopOpenedHook();
}

InnerLoopScope::~InnerLoopScope() {
    std::erase_if(gLoops, [this](const Recorded& r) { return r.id == id_; });
    if (gInnerLoopEndedHook) gInnerLoopEndedHook();
}

bool InnerLoopScope::end_asked() const {
    const Recorded* r = find(id_);
    return r && r->endAsked;
}

LoopRequest InnerLoopScope::end_asked_for() const {
    const Recorded* r = find(id_);
    return r ? r->endAskedFor : LoopRequest::kQuit;
}

bool InnerLoopScope::ended_before_begun() const {
    const Recorded* r = find(id_);
    return r && r->endedBeforeBegun;
}

void inner_loop_ask_end(LoopRequest asker) {
    if (gLoops.empty() || gLoops.back().endAsked) return;
    Recorded& r = gLoops.back();
    r.endAsked = true;
    r.endAskedFor = asker;
    // The end function may run a loop of its own: it sees this one asked.
    if (std::function<void()> end = r.end) end();
}

bool inner_loop_has_own_windows() {
    return std::any_of(gLoops.begin(), gLoops.end(), [](const Recorded& r) {
        return r.kind == InnerLoop::kModalDialog || r.kind == InnerLoop::kFileChooser ||
               r.kind == InnerLoop::kMessageBox || r.kind == InnerLoop::kNotice;
    });
}

bool inner_loop_end_asked() { return !gLoops.empty() && gLoops.back().endAsked; }

bool inner_loop_holds_window(const Edoc* window) {
    return window && std::any_of(gLoops.begin(), gLoops.end(), [window](const Recorded& r) { return r.window == window; });
}

bool inner_loop_running(InnerLoop kind) {
    return std::any_of(gLoops.begin(), gLoops.end(), [kind](const Recorded& r) { return r.kind == kind; });
}

bool inner_loop_innermost_is(const Edoc* window) { return window && !gLoops.empty() && gLoops.back().window == window; }

void inner_loop_end_refused() {
    if (gLoops.empty()) return;
    Recorded& r = gLoops.back();
    const bool asked = r.endAsked;
    r.endAsked = false;
    if (asked && gInnerLoopEndRefusedHook) gInnerLoopEndRefusedHook(r.endAskedFor);
}

void inner_loop_request(LoopRequest request, std::string subject, std::function<void()> run) {
    if (gLoopRequestHook) gLoopRequestHook(request, std::move(subject), std::move(run));
    else if (inner_loop_answer_now(request) == LoopAnswer::kRunNow) run();
}
