/*
 * Queues outside requests and decides what happens to repeats and floods. add() tests size first,
 * then folding, then the bound of the kind, and a request joins the queue only past all three.
 * take() moves the front request from the waiting records to the running ones; done() must follow
 * with that same request, since repeats of a running close or file fold until then. The key sets
 * and counters change in step with the deque, so add() never walks it.
 */
#include "platform/waiting_requests.h"

#include <algorithm>
#include <utility>

RequestRule request_rule(LoopRequest kind, bool message) {
    using F = RequestFold;
    using B = RequestBound;
    using C = RequestCarries;
    // A program message carries its block whatever it asks (a Quit, a
    // window's close); a file, its path or a companion program's record.
    const C carries = kind == LoopRequest::kOpenFile ? (message ? C::kFileBlock : C::kPath)
                      : message                      ? C::kMessage
                                                     : C::kName;
    switch (kind) {
    case LoopRequest::kQuit: return {F::kWhileWaiting, B::kNone, carries};
    case LoopRequest::kClose: return {F::kWhileWaitingOrRunning, B::kNone, carries};
    case LoopRequest::kOpenFile: return {F::kWhileWaitingOrRunning, B::kFiles, carries};
    case LoopRequest::kCommand:
    case LoopRequest::kInput:
    case LoopRequest::kIdleTask: break;
    }
    // Input and idle-task requests leave the switch here with commands, so unless they come as
    // messages the three share one bound of 64.
    return {F::kEachRuns, message ? B::kMessages : B::kCommands, carries};
}

std::string dropped_requests_sentence(RequestBound bound, size_t dropped) {
    if (dropped == 0 || bound == RequestBound::kNone) return {};
    const char* who = bound == RequestBound::kMessages ? "Other programs sent more messages"
                      : bound == RequestBound::kFiles  ? "More files were handed over"
                                                       : "More commands were asked";
    const char* what = bound == RequestBound::kMessages ? " message" : bound == RequestBound::kFiles ? " file" : " command";
    const char* undone = bound == RequestBound::kFiles ? " dropped and not opened." : " dropped and not carried out.";
    // Only the last pieces change with the number: 1 file gives "1 file was dropped and not
    // opened.", 3 commands give "3 commands were dropped and not carried out."
    return std::string(who) + " than can wait while a window awaits its answer: " + std::to_string(dropped) + what +
           (dropped == 1 ? " was" : "s were") + undone;
}

std::string refused_requests_sentence(RequestCarries carries, const RefusedRequests& refused) {
    if (refused.count == 0) return {};
    const bool one = refused.count == 1;
    const char* what = carries == RequestCarries::kMessage    ? (one ? " program message was" : " program messages were")
                       : carries == RequestCarries::kFileBlock ? (one ? " file of a companion program was"
                                                                      : " files of companion programs were")
                       : carries == RequestCarries::kPath      ? (one ? " file handed over was" : " files handed over were")
                                                               : (one ? " request was" : " requests were");
    const char* holds = carries == RequestCarries::kMessage     ? "a message holds"
                        : carries == RequestCarries::kFileBlock ? "a file's record and folder hold"
                        : carries == RequestCarries::kPath      ? "a path holds"
                                                                : "a name holds";
    return std::to_string(refused.count) + what + " refused: " + (one ? "it held " : "the largest held ") +
           std::to_string(refused.largest) + " bytes, and " + holds + " at most " +
           std::to_string(most_bytes_carried(carries)) + ".";
}

namespace {

// What a request folds by: every Quit is one Quit, whoever asked; a close
// names its window (none: the current one); a file its name.
std::string fold_key(LoopRequest kind, RequestFold fold, const std::string& subject) {
    // An empty key keeps add() out of both key sets. The word in front keeps a file and a window
    // of the same name apart, and a close without a subject does not share a key with one that
    // names its window.
    if (fold == RequestFold::kEachRuns) return {};
    if (kind == LoopRequest::kQuit) return "quit";
    if (kind == LoopRequest::kClose) return subject.empty() ? "close" : "close " + subject;
    return "file " + subject;
}

}  // namespace

bool WaitingRequests::refuses(LoopRequest kind, bool message, size_t bytes) {
    const RequestRule rule = request_rule(kind, message);
    if (bytes <= rule.most_bytes()) return false;
    RefusedRequests& refused = refused_[size_t(rule.carries)];
    ++refused.count;
    refused.largest = std::max(refused.largest, bytes);
    return true;
}

WaitingRequests::Added WaitingRequests::add(LoopRequest kind, const std::string& subject, bool message,
                                            std::function<void()> run, size_t bytes) {
    // Size comes before folding, so an oversized repeat counts as refused, not folded.
    if (refuses(kind, message, bytes)) return Added::kRefused;
    Request r{kind, request_rule(kind, message), {}, bytes, std::move(run)};
    r.key = fold_key(kind, r.rule.fold, subject);
    // Folding comes before the bound: with 64 files waiting, a repeat of one of them still folds
    // and is not counted as dropped.
    if (!r.key.empty()) {
        if (waitingKeys_.count(r.key)) return Added::kFolded;
        if (r.rule.fold == RequestFold::kWhileWaitingOrRunning && runningKeys_.count(r.key)) return Added::kFolded;
    }
    const size_t bound = size_t(r.rule.bound);
    if (r.rule.bound != RequestBound::kNone && counts_[bound] >= kMostWaitingOfAKind) {
        ++dropped_[bound];
        return Added::kDropped;
    }
    // The key is recorded only once the request is sure to wait. Recorded before the bound test, a
    // dropped file would leave its key behind and later requests for it would fold into nothing.
    if (!r.key.empty()) waitingKeys_.insert(r.key);
    // Counted for kNone too, though that count is never tested, so forget() can lower the count
    // for every request without a special case.
    ++counts_[bound];
    if (r.rule.bound != RequestBound::kNone) bytesWaiting_ += r.bytes;
    if (is_quit_request(kind)) ++quitsWaiting_;
    waiting_.push_back(std::move(r));
    return Added::kWaits;
}

void WaitingRequests::forget(const Request& r) {
    if (!r.key.empty()) waitingKeys_.erase(r.key);
    --counts_[size_t(r.rule.bound)];
    if (r.rule.bound != RequestBound::kNone) bytesWaiting_ -= r.bytes;
    if (is_quit_request(r.kind)) --quitsWaiting_;
}

WaitingRequests::Request WaitingRequests::take() {
    // The queue must not be empty here.
    Request r = std::move(waiting_.front());
    waiting_.pop_front();
    forget(r);
    // The key passes from waiting to running, so a repeat of a close or file keeps folding without
    // a gap. A Quit's key is only released by forget(), which lets a second Quit wait while the
    // first runs.
    if (r.rule.fold == RequestFold::kWhileWaitingOrRunning) ++runningKeys_[r.key];
    if (is_quit_request(r.kind)) ++quitsRunning_;
    return r;
}

void WaitingRequests::done(const Request& ran) {
    if (is_quit_request(ran.kind)) --quitsRunning_;
    if (ran.rule.fold != RequestFold::kWhileWaitingOrRunning) return;
    const auto running = runningKeys_.find(ran.key);
    // add() tests whether the key is present, not its number, so an entry at zero has to go or
    // repeats would keep folding.
    if (running != runningKeys_.end() && --running->second == 0) runningKeys_.erase(running);
}

std::optional<LoopRequest> WaitingRequests::first_quit() const {
    if (!quit_waiting()) return std::nullopt;
    const auto quit =
        std::find_if(waiting_.begin(), waiting_.end(), [](const Request& r) { return is_quit_request(r.kind); });
    // quitsWaiting_ above zero means the search finds one, so the end needs no test.
    return quit->kind;
}

void WaitingRequests::drop_first(LoopRequest kind) {
    const auto asker = std::find_if(waiting_.begin(), waiting_.end(), [kind](const Request& r) { return r.kind == kind; });
    if (asker == waiting_.end()) return;
    // forget() reads the key and size of the request, so it runs before the erase destroys them.
    forget(*asker);
    waiting_.erase(asker);
}

bool WaitingRequests::any_dropped() const {
    return std::any_of(dropped_.begin(), dropped_.end(), [](size_t n) { return n > 0; });
}

std::array<size_t, kRequestBounds> WaitingRequests::take_dropped() { return std::exchange(dropped_, {}); }

bool WaitingRequests::any_refused() const {
    return std::any_of(refused_.begin(), refused_.end(), [](const RefusedRequests& r) { return r.count > 0; });
}

std::array<RefusedRequests, kRequestCarries> WaitingRequests::take_refused() { return std::exchange(refused_, {}); }
