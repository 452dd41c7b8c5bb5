// The requests from outside (inner_loops.h) that wait for the loops, and
// the one rule of how each kind is folded and bounded while it waits:
//
// - A Quit asked again while one waits is that one; one asked while a Quit
//   runs (its save question open) is another, which waits for the answer.
// - A window's close, and a file opened, asked again while the same one
//   waits or runs is that one: opening a file twice shows it once.
// - A command (a menu item, its key) and a message of another program act
//   each time: each runs as many times as it was asked.
//
// What is not folded is bounded by its kind, so that no flood from the
// session bus (files, commands, messages) can hold memory or time without
// end: past the bound of its kind a request is dropped and counted, and
// what was dropped is said once the waiting requests have run. Each kind
// has its own bound, so that a flood of one never crowds out the others;
// a Quit and a close are bounded by folding (one Quit, one per window).
// Folding looks up a set: its cost does not grow with the number waiting.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/inner_loops.h"

// How a request is folded into one of the same that waits or runs.
enum class RequestFold : uint8_t {
    kEachRuns,               // acts each time: never folded
    kWhileWaiting,           // into one that waits (a Quit)
    kWhileWaitingOrRunning,  // into one that waits or runs (a close, a file)
};

// The bound a request counts against; kNone: bounded by its folding.
enum class RequestBound : uint8_t { kNone, kFiles, kCommands, kMessages };
inline constexpr size_t kRequestBounds = 4;

// At most this many requests of a bounded kind wait; more are dropped.
inline constexpr size_t kMostWaitingOfAKind = 64;

struct RequestRule {
    RequestFold fold;
    RequestBound bound;
};

// The rule for a request of that kind; `message`: sent as a program
// message (the quit message is a Quit all the same).
RequestRule request_rule(LoopRequest kind, bool message);

// The sentence that says how many requests of a bounded kind were dropped
// (empty when none were).
std::string dropped_requests_sentence(RequestBound bound, size_t dropped);

class WaitingRequests {
public:
    struct Request {
        LoopRequest kind = LoopRequest::kCommand;
        RequestRule rule{RequestFold::kEachRuns, RequestBound::kNone};
        std::string key;  // what it folds by (empty: never folded)
        std::function<void()> run;
    };
    enum class Added : uint8_t { kWaits, kFolded, kDropped };

    // `subject` names what the request acts on: the window closed (empty:
    // the current one), the file opened, the command asked.
    Added add(LoopRequest kind, const std::string& subject, bool message, std::function<void()> run);

    bool empty() const { return waiting_.empty(); }
    size_t size() const { return waiting_.size(); }
    LoopRequest front_kind() const { return waiting_.front().kind; }
    // The first waiting request: from now until done() it runs (a repeat
    // folds into it as its rule says).
    Request take();
    void done(const Request& ran);

    // A Quit or a window's close waits / runs.
    bool quit_waiting() const { return quitsWaiting_ > 0; }
    bool quit_running() const { return quitsRunning_ > 0; }
    // The kind of the first Quit or close that waits, if any.
    std::optional<LoopRequest> first_quit() const;
    // Drops the first waiting request of that kind (its asker was refused).
    void drop_first(LoopRequest kind);

    // Requests dropped past their bound since the last take_dropped().
    size_t dropped(RequestBound bound) const { return dropped_[size_t(bound)]; }
    bool any_dropped() const;
    std::array<size_t, kRequestBounds> take_dropped();

private:
    void forget(const Request& r);

    std::deque<Request> waiting_;
    std::unordered_set<std::string> waitingKeys_;
    std::unordered_map<std::string, int> runningKeys_;
    std::array<size_t, kRequestBounds> counts_{};
    std::array<size_t, kRequestBounds> dropped_{};
    size_t quitsWaiting_ = 0;
    int quitsRunning_ = 0;
};
