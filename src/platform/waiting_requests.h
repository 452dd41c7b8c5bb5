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
//
// Each kind is bounded in size too, by what its fields can hold (a path, a
// message's command and data, a file record and its folder): a request
// larger than its kind can hold is refused where it arrives, before its
// bytes are copied, and counted; what was refused is said in one line
// once the waiting requests have run. With the count of each kind, that
// bounds the bytes that wait (kMostWaitingBytes), whatever a sender on the
// session bus (which lets a message hold a gigabyte) sends.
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

#include <limits.h>

#include "platform/inner_loops.h"
#include "platform/program_message_blocks.h"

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

// What a request carries from its asker, which bounds its size.
enum class RequestCarries : uint8_t {
    kName,       // its subject alone: a command's action, a window (this program's own names)
    kPath,       // a file's path: a file handed over, a recent file
    kMessage,    // a program message: its command and data
    kFileBlock,  // a file handed over by a companion program: its record and folder
};
inline constexpr size_t kRequestCarries = 4;

// The most bytes a request carrying that can hold: a name of a folder's
// item; a path as the system takes one (PATH_MAX with its ending zero); a
// message's command and data; a file record and its longest folder.
inline constexpr size_t most_bytes_carried(RequestCarries carries) {
    switch (carries) {
    case RequestCarries::kName: return NAME_MAX;
    case RequestCarries::kPath: return PATH_MAX - 1;
    case RequestCarries::kMessage: return kOpcodeBlockBytes;
    case RequestCarries::kFileBlock: return kLargestOpcodeFileBlock;
    }
    return 0;
}

// The most bytes the requests of the bounded kinds carry while they wait:
// each kind at its count, every request of it as large as it can be (a
// Quit and the closes fold: one Quit, one close a window, of a name each).
inline constexpr size_t kMostWaitingBytes =
    kMostWaitingOfAKind * (most_bytes_carried(RequestCarries::kFileBlock) +
                           most_bytes_carried(RequestCarries::kMessage) + most_bytes_carried(RequestCarries::kName));

struct RequestRule {
    RequestFold fold;
    RequestBound bound;
    RequestCarries carries;
    size_t most_bytes() const { return most_bytes_carried(carries); }
};

// The rule for a request of that kind; `message`: sent as a program
// message (the quit message is a Quit all the same, a companion program's
// file a file opened).
RequestRule request_rule(LoopRequest kind, bool message);

// The sentence that says how many requests of a bounded kind were dropped
// (empty when none were).
std::string dropped_requests_sentence(RequestBound bound, size_t dropped);

// What was refused of requests carrying that: how many, the largest.
struct RefusedRequests {
    size_t count = 0;
    size_t largest = 0;
};
// The sentence that says what was refused for its size (empty when nothing
// was): never the bytes themselves, which may be anything.
std::string refused_requests_sentence(RequestCarries carries, const RefusedRequests& refused);

class WaitingRequests {
public:
    struct Request {
        LoopRequest kind = LoopRequest::kCommand;
        RequestRule rule{RequestFold::kEachRuns, RequestBound::kNone, RequestCarries::kName};
        std::string key;  // what it folds by (empty: never folded)
        size_t bytes = 0;  // what it carries
        std::function<void()> run;
    };
    enum class Added : uint8_t { kWaits, kFolded, kDropped, kRefused };

    // True when a request of that kind carrying `bytes` is larger than its
    // kind can hold: it is refused, and counted. Asked where it arrives,
    // before its bytes are copied.
    bool refuses(LoopRequest kind, bool message, size_t bytes);

    // `subject` names what the request acts on: the window closed (empty:
    // the current one), the file opened, the command asked; `bytes` is
    // what it carries (the block a message brought; else its subject).
    // A request larger than its kind can hold is refused as refuses() does.
    Added add(LoopRequest kind, const std::string& subject, bool message, std::function<void()> run, size_t bytes);
    Added add(LoopRequest kind, const std::string& subject, bool message, std::function<void()> run) {
        return add(kind, subject, message, std::move(run), subject.size());
    }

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

    // Requests refused for their size since the last take_refused().
    const RefusedRequests& refused(RequestCarries carries) const { return refused_[size_t(carries)]; }
    bool any_refused() const;
    std::array<RefusedRequests, kRequestCarries> take_refused();

    // The bytes the waiting requests of the bounded kinds carry (at most
    // kMostWaitingBytes).
    size_t bytes_waiting() const { return bytesWaiting_; }

private:
    void forget(const Request& r);

    std::deque<Request> waiting_;
    std::unordered_set<std::string> waitingKeys_;
    std::unordered_map<std::string, int> runningKeys_;
    std::array<size_t, kRequestBounds> counts_{};
    std::array<size_t, kRequestBounds> dropped_{};
    std::array<RefusedRequests, kRequestCarries> refused_{};
    size_t bytesWaiting_ = 0;
    size_t quitsWaiting_ = 0;
    int quitsRunning_ = 0;
};
