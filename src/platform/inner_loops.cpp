#include "platform/inner_loops.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/four_char_code.h"

void (*gLoopRequestHook)(LoopRequest, std::string, std::function<void()>) = nullptr;
int (*gDispatchDepthHook)() = nullptr;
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
    bool behindQuit = false;  // opened while a Quit waited, by a request before it
};

std::vector<Recorded> gLoops;
uint32_t gNextId = 1;

Recorded* find(uint32_t id) {
    for (Recorded& r : gLoops)
        if (r.id == id) return &r;
    return nullptr;
}

// What one loop answers a request.
LoopAnswer answer_of(InnerLoop loop, LoopRequest request, bool behindQuit) {
    using A = LoopAnswer;
    using R = LoopRequest;
    // Closing a document window ends the program with its last window.
    if (request == R::kClose) request = R::kQuit;
    // Input meant for a window: a loop with windows of its own takes it;
    // the view's render and a dialog's still stop and hold it for the window.
    if (request == R::kInput)
        return loop == InnerLoop::kViewRender || loop == InnerLoop::kDialogStill ? A::kEndLoop : A::kRunNow;
    // Only the top level runs the tasks that wait for it.
    if (request == R::kIdleTask) return A::kWait;
    switch (loop) {
    case InnerLoop::kModalDialog:
    case InnerLoop::kMessageBox:
        // The user's answer is awaited: quitting or replacing the document
        // under it would lose what it edits. One that a request before a
        // waiting Quit opened holds nothing of the user's yet: the Quit
        // closes it (Cancel) rather than wait for someone to read it.
        return request == R::kQuit && behindQuit ? A::kEndLoop : A::kWait;
    case InnerLoop::kUnnamed:
        // Nothing can end a nesting that no loop recorded.
        return A::kWait;
    case InnerLoop::kNotice:
        // Its OK is its only answer: Quit gives it (a log-out is not held
        // up by a message), the rest waits until it has been read.
        return request == R::kQuit ? A::kEndLoop : A::kWait;
    case InnerLoop::kFileChooser:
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
    case InnerLoop::kExport:
        // Stopping it loses the file being written: the user is asked, as
        // its Cancel button would; the rest waits for its end.
        return request == R::kQuit ? A::kAskLoop : A::kWait;
    }
    return A::kWait;
}

// A loop opening now opens behind a waiting Quit unless a loop the user
// holds stands around it (what the user opens in a dialog is the user's),
// or the loop around it asks the user about ending (an export's question
// is the Quit's own): the Quit ends whatever it opens in.
bool opens_behind_quit() {
    if (!gQuitWaitingHook || !gQuitWaitingHook()) return false;
    if (gLoops.empty()) return true;
    const Recorded& around = gLoops.back();
    return answer_of(around.kind, LoopRequest::kQuit, around.behindQuit) == LoopAnswer::kEndLoop;
}

}  // namespace

LoopAnswer inner_loop_answer(LoopRequest request, std::span<const InnerLoop> loops, bool innermostBehindQuit) {
    if (loops.empty()) return LoopAnswer::kRunNow;
    // A dialog's still renders inside the dialog: a request the dialog
    // waits with waits for it too (stopping the still would not run it);
    // one the dialog ends for, or runs at once, ends the still first.
    if (loops.back() == InnerLoop::kDialogStill && request != LoopRequest::kInput &&
        request != LoopRequest::kIdleTask && loops.size() > 1) {
        const LoopAnswer under = inner_loop_answer(request, loops.first(loops.size() - 1), innermostBehindQuit);
        return under == LoopAnswer::kWait ? LoopAnswer::kWait : LoopAnswer::kEndLoop;
    }
    return answer_of(loops.back(), request, innermostBehindQuit);
}

LoopRequest loop_request_of_command(int32_t command) {
    if (command == int32_t(fourcc("quit"))) return LoopRequest::kQuit;
    if (command == int32_t(fourcc("clos"))) return LoopRequest::kClose;
    return LoopRequest::kCommand;
}

bool is_quit_request(LoopRequest request) { return request == LoopRequest::kQuit || request == LoopRequest::kClose; }

LoopAnswer inner_loop_answer_now(LoopRequest request) {
    std::vector<InnerLoop> kinds;
    kinds.reserve(gLoops.size());
    for (const Recorded& r : gLoops) kinds.push_back(r.kind);
    if (kinds.empty() && gDispatchDepthHook && gDispatchDepthHook() > 1) kinds.push_back(InnerLoop::kUnnamed);
    // A dialog's still answers as its dialog: the dialog's own opening
    // tells whether a Quit may end it.
    const auto answering = std::find_if(gLoops.rbegin(), gLoops.rend(),
                                        [](const Recorded& r) { return r.kind != InnerLoop::kDialogStill; });
    return inner_loop_answer(request, kinds, answering != gLoops.rend() && answering->behindQuit);
}

bool inner_loops_idle() { return inner_loop_answer_now(LoopRequest::kIdleTask) == LoopAnswer::kRunNow; }

InnerLoopScope::InnerLoopScope(InnerLoop kind, Edoc* window, std::function<void()> end) : id_(gNextId++) {
    const bool behindQuit = opens_behind_quit();
    gLoops.push_back(Recorded{id_, kind, window, std::move(end), false, LoopRequest::kQuit, behindQuit});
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

bool inner_loop_innermost_is(const Edoc* window) { return window && !gLoops.empty() && gLoops.back().window == window; }

void inner_loop_end_refused() {
    if (gLoops.empty()) return;
    Recorded& r = gLoops.back();
    const bool asked = r.endAsked;
    r.endAsked = false;
    if (asked && gInnerLoopEndRefusedHook) gInnerLoopEndRefusedHook(r.endAskedFor);
}

void inner_loop_request(LoopRequest request, std::string foldKey, std::function<void()> run) {
    if (gLoopRequestHook) gLoopRequestHook(request, std::move(foldKey), std::move(run));
    else if (inner_loop_answer_now(request) == LoopAnswer::kRunNow) run();
}
