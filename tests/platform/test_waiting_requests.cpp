// The one rule of how a request that waits for the loops is folded and
// bounded, over every kind of request: each asked three times while the
// first waits, and again while the first runs. A Quit, a window's close and
// a file fold into one; a command and a message run as many times as they
// were asked; past its kind's bound a request is dropped and counted, and
// the count is said.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/waiting_requests.h"

namespace {

using R = LoopRequest;

struct Asked {
    R kind;
    std::string subject;
    bool message = false;
};

// Runs what waits, in order, as the queue of the interface library does.
void run_all(WaitingRequests& q) {
    while (!q.empty()) {
        const WaitingRequests::Request r = q.take();
        r.run();
        q.done(r);
    }
}

TEST(WaitingRequests, EachKindIsFoldedOrRunsAsOftenAsAsked) {
    const struct Row {
        const char* what;
        Asked asked;
        int whileWaiting;  // runs of three asked while the first waits
        int whileRunning;  // runs of one asked again while the first runs (and of the first)
    } rows[] = {
        {"Quit", {R::kQuit, ""}, 1, 2},  // one asked during a Quit's question is another
        {"Quit named by a menu", {R::kQuit, "quit"}, 1, 2},
        {"quit message", {R::kQuit, "", true}, 1, 2},
        {"close of a window", {R::kClose, "window 1"}, 1, 1},
        {"close of the current window", {R::kClose, ""}, 1, 1},
        {"close of every window", {R::kClose, "all"}, 1, 1},
        {"file handed over", {R::kOpenFile, "/a.korv"}, 1, 1},
        {"file of a companion program", {R::kOpenFile, "block", true}, 1, 1},
        {"menu command (Add Keyframe)", {R::kCommand, "cmd-6b663430"}, 3, 2},
        {"program message", {R::kCommand, "", true}, 3, 2},
        {"input", {R::kInput, ""}, 3, 2},
        {"idle task", {R::kIdleTask, ""}, 3, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const Asked& a = r.asked;
        int runs = 0;
        WaitingRequests q;
        for (int k = 0; k < 3; ++k) q.add(a.kind, a.subject, a.message, [&] { ++runs; });
        run_all(q);
        EXPECT_EQ(runs, r.whileWaiting);
        EXPECT_FALSE(q.any_dropped());

        runs = 0;
        q.add(a.kind, a.subject, a.message, [&] {
            if (runs++ == 0) q.add(a.kind, a.subject, a.message, [&] { ++runs; });
        });
        // The first runs; the repeat comes meanwhile and waits for it (or not).
        run_all(q);
        EXPECT_EQ(runs, r.whileRunning);
        // Once it has run, the same runs again.
        q.add(a.kind, a.subject, a.message, [&] { ++runs; });
        run_all(q);
        EXPECT_EQ(runs, r.whileRunning + 1);
    }
}

// Different subjects are different requests, in the order they came; a
// flood of each bounded kind keeps its bound and counts the rest, and
// does not crowd out the others: a file after a flood of messages and
// commands opens, and a Quit after every flood runs last.
TEST(WaitingRequests, FloodsAreBoundedByKindAndWhatIsDroppedIsCounted) {
    WaitingRequests q;
    std::vector<std::string> ran;
    const auto note = [&ran](std::string what) { return [&ran, what] { ran.push_back(what); }; };
    q.add(R::kClose, "window 1", false, note("close 1"));
    q.add(R::kClose, "window 2", false, note("close 2"));
    constexpr size_t kFlood = 100000;
    for (size_t k = 0; k < kFlood; ++k) {
        q.add(R::kOpenFile, "/missing/" + std::to_string(k), false, note("file"));
        q.add(R::kCommand, "cmd-6b663430", false, note("command"));
        q.add(R::kCommand, "", true, note("message"));
    }
    q.add(R::kOpenFile, "/after.korv", false, note("after"));
    EXPECT_EQ(q.add(R::kQuit, "", false, note("quit")), WaitingRequests::Added::kWaits);
    EXPECT_EQ(q.size(), 2 + 3 * kMostWaitingOfAKind + 1);
    EXPECT_TRUE(q.quit_waiting());
    EXPECT_EQ(q.first_quit(), R::kClose);
    EXPECT_EQ(q.dropped(RequestBound::kFiles), kFlood - kMostWaitingOfAKind + 1);  // the one after too
    EXPECT_EQ(q.dropped(RequestBound::kCommands), kFlood - kMostWaitingOfAKind);
    EXPECT_EQ(q.dropped(RequestBound::kMessages), kFlood - kMostWaitingOfAKind);
    const auto dropped = q.take_dropped();
    EXPECT_FALSE(q.any_dropped());
    EXPECT_EQ(dropped_requests_sentence(RequestBound::kMessages, dropped[size_t(RequestBound::kMessages)]),
              "Other programs sent more messages than can wait while a window awaits its answer: 99936 messages "
              "were dropped and not carried out.");
    EXPECT_EQ(dropped_requests_sentence(RequestBound::kFiles, 1),
              "More files were handed over than can wait while a window awaits its answer: 1 file was dropped and "
              "not opened.");
    EXPECT_EQ(dropped_requests_sentence(RequestBound::kCommands, 2),
              "More commands were asked than can wait while a window awaits its answer: 2 commands were dropped and "
              "not carried out.");
    EXPECT_EQ(dropped_requests_sentence(RequestBound::kCommands, 0), "");
    // A refused close is dropped, and no other.
    q.drop_first(R::kClose);
    EXPECT_EQ(q.first_quit(), R::kClose);
    run_all(q);
    ASSERT_EQ(ran.size(), 1 + 3 * kMostWaitingOfAKind + 1);
    EXPECT_EQ(ran.front(), "close 2");
    EXPECT_EQ(ran[1], "file");
    EXPECT_EQ(ran[2], "command");
    EXPECT_EQ(ran[3], "message");
    EXPECT_EQ(ran.back(), "quit");
    EXPECT_FALSE(q.quit_waiting());
    EXPECT_FALSE(q.quit_running());
    // Once the flood has run, the bound is free again.
    q.add(R::kOpenFile, "/after.korv", false, note("after"));
    run_all(q);
    EXPECT_EQ(ran.back(), "after");
}

}  // namespace
