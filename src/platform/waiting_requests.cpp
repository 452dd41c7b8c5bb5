#include "platform/waiting_requests.h"

#include <algorithm>
#include <utility>

RequestRule request_rule(LoopRequest kind, bool message) {
    using F = RequestFold;
    using B = RequestBound;
    switch (kind) {
    case LoopRequest::kQuit: return {F::kWhileWaiting, B::kNone};
    case LoopRequest::kClose: return {F::kWhileWaitingOrRunning, B::kNone};
    case LoopRequest::kOpenFile: return {F::kWhileWaitingOrRunning, B::kFiles};
    case LoopRequest::kCommand:
    case LoopRequest::kInput:
    case LoopRequest::kIdleTask: break;
    }
    return {F::kEachRuns, message ? B::kMessages : B::kCommands};
}

std::string dropped_requests_sentence(RequestBound bound, size_t dropped) {
    if (dropped == 0 || bound == RequestBound::kNone) return {};
    const char* who = bound == RequestBound::kMessages ? "Other programs sent more messages"
                      : bound == RequestBound::kFiles  ? "More files were handed over"
                                                       : "More commands were asked";
    const char* what = bound == RequestBound::kMessages ? " message" : bound == RequestBound::kFiles ? " file" : " command";
    const char* undone = bound == RequestBound::kFiles ? " dropped and not opened." : " dropped and not carried out.";
    return std::string(who) + " than can wait while a window awaits its answer: " + std::to_string(dropped) + what +
           (dropped == 1 ? " was" : "s were") + undone;
}

namespace {

// What a request folds by: every Quit is one Quit, whoever asked; a close
// names its window (none: the current one); a file its name.
std::string fold_key(LoopRequest kind, RequestFold fold, const std::string& subject) {
    if (fold == RequestFold::kEachRuns) return {};
    if (kind == LoopRequest::kQuit) return "quit";
    if (kind == LoopRequest::kClose) return subject.empty() ? "close" : "close " + subject;
    return "file " + subject;
}

}  // namespace

WaitingRequests::Added WaitingRequests::add(LoopRequest kind, const std::string& subject, bool message,
                                            std::function<void()> run) {
    Request r{kind, request_rule(kind, message), {}, std::move(run)};
    r.key = fold_key(kind, r.rule.fold, subject);
    if (!r.key.empty()) {
        if (waitingKeys_.count(r.key)) return Added::kFolded;
        if (r.rule.fold == RequestFold::kWhileWaitingOrRunning && runningKeys_.count(r.key)) return Added::kFolded;
    }
    const size_t bound = size_t(r.rule.bound);
    if (r.rule.bound != RequestBound::kNone && counts_[bound] >= kMostWaitingOfAKind) {
        ++dropped_[bound];
        return Added::kDropped;
    }
    if (!r.key.empty()) waitingKeys_.insert(r.key);
    ++counts_[bound];
    if (is_quit_request(kind)) ++quitsWaiting_;
    waiting_.push_back(std::move(r));
    return Added::kWaits;
}

void WaitingRequests::forget(const Request& r) {
    if (!r.key.empty()) waitingKeys_.erase(r.key);
    --counts_[size_t(r.rule.bound)];
    if (is_quit_request(r.kind)) --quitsWaiting_;
}

WaitingRequests::Request WaitingRequests::take() {
    Request r = std::move(waiting_.front());
    waiting_.pop_front();
    forget(r);
    if (r.rule.fold == RequestFold::kWhileWaitingOrRunning) ++runningKeys_[r.key];
    if (is_quit_request(r.kind)) ++quitsRunning_;
    return r;
}

void WaitingRequests::done(const Request& ran) {
    if (is_quit_request(ran.kind)) --quitsRunning_;
    if (ran.rule.fold != RequestFold::kWhileWaitingOrRunning) return;
    const auto running = runningKeys_.find(ran.key);
    if (running != runningKeys_.end() && --running->second == 0) runningKeys_.erase(running);
}

std::optional<LoopRequest> WaitingRequests::first_quit() const {
    if (!quit_waiting()) return std::nullopt;
    const auto quit =
        std::find_if(waiting_.begin(), waiting_.end(), [](const Request& r) { return is_quit_request(r.kind); });
    return quit->kind;
}

void WaitingRequests::drop_first(LoopRequest kind) {
    const auto asker = std::find_if(waiting_.begin(), waiting_.end(), [kind](const Request& r) { return r.kind == kind; });
    if (asker == waiting_.end()) return;
    forget(*asker);
    waiting_.erase(asker);
}

bool WaitingRequests::any_dropped() const {
    return std::any_of(dropped_.begin(), dropped_.end(), [](size_t n) { return n > 0; });
}

std::array<size_t, kRequestBounds> WaitingRequests::take_dropped() { return std::exchange(dropped_, {}); }
