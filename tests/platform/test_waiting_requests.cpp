// The one rule of how a request that waits for the loops is folded and
// bounded, over every kind of request: each asked three times while the
// first waits, and again while the first runs. A Quit, a window's close and
// a file fold into one; a command and a message run as many times as they
// were asked; past its kind's bound a request is dropped and counted, and
// the count is said. Each kind holds at most what its fields can: past it
// a request is refused before it waits, and what was refused is said.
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

// Every kind of request at the most its fields hold (a name, a path, a
// message's command and data, a file record and its folder) waits; one
// byte more is refused, asked before its bytes are kept or when it is
// added, and counted with the largest, whatever it claims (the session bus
// lets a message hold a gigabyte).
TEST(WaitingRequests, EachKindIsRefusedPastWhatItsFieldsHold) {
    const struct Row {
        const char* what;
        Asked asked;
        size_t most;
        RequestCarries carries;
    } rows[] = {
        {"Quit", {R::kQuit, ""}, 255, RequestCarries::kName},
        {"quit message", {R::kQuit, "", true}, 324, RequestCarries::kMessage},
        {"close of a window", {R::kClose, "window 1"}, 255, RequestCarries::kName},
        {"close message", {R::kClose, "", true}, 324, RequestCarries::kMessage},
        {"file handed over by its path", {R::kOpenFile, "/a.korv"}, 4095, RequestCarries::kPath},
        {"file of a companion program", {R::kOpenFile, "/a.korv", true}, 4446, RequestCarries::kFileBlock},
        {"menu command", {R::kCommand, "cmd-6b663430"}, 255, RequestCarries::kName},
        {"program message", {R::kCommand, "", true}, 324, RequestCarries::kMessage},
        {"input", {R::kInput, ""}, 255, RequestCarries::kName},
        {"idle task", {R::kIdleTask, ""}, 255, RequestCarries::kName},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const Asked& a = r.asked;
        WaitingRequests q;
        int runs = 0;
        EXPECT_FALSE(q.refuses(a.kind, a.message, r.most));
        EXPECT_TRUE(q.refuses(a.kind, a.message, r.most + 1));
        EXPECT_TRUE(q.refuses(a.kind, a.message, size_t(1) << 30));
        EXPECT_EQ(q.add(a.kind, a.subject, a.message, [&] { ++runs; }, r.most), WaitingRequests::Added::kWaits);
        EXPECT_EQ(q.add(a.kind, a.subject + "2", a.message, [&] { ++runs; }, r.most + 1),
                  WaitingRequests::Added::kRefused);
        EXPECT_EQ(q.size(), 1u);
        run_all(q);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(q.any_dropped());
        ASSERT_TRUE(q.any_refused());
        for (size_t c = 0; c < kRequestCarries; ++c)
            EXPECT_EQ(q.refused(RequestCarries(c)).count, RequestCarries(c) == r.carries ? 3u : 0u) << c;
        EXPECT_EQ(q.refused(r.carries).largest, size_t(1) << 30);
        q.take_refused();
        EXPECT_FALSE(q.any_refused());
    }
}

// A flood of every bounded kind, each request as large as its kind holds:
// the bytes that wait stay within kMostWaitingBytes; a flood of requests
// too large keeps nothing, and one sentence a kind says how many, the
// largest and what the kind holds, never the bytes sent.
TEST(WaitingRequests, TheBytesWaitingAreBoundedAndWhatWasRefusedIsSaidShortly) {
    WaitingRequests q;
    constexpr size_t kFlood = 1000;
    for (size_t k = 0; k < kFlood; ++k) {
        q.add(R::kOpenFile, "/b/" + std::to_string(k), true, [] {}, 4446);
        q.add(R::kCommand, "", true, [] {}, 324);
        q.add(R::kCommand, "cmd-" + std::to_string(k), false, [] {}, 255);
    }
    for (size_t k = 0; k < kFlood; ++k) q.add(R::kOpenFile, "/p/" + std::to_string(k), false, [] {}, 4095);
    EXPECT_EQ(q.bytes_waiting(), kMostWaitingOfAKind * (4446 + 324 + 255));
    EXPECT_LE(q.bytes_waiting(), kMostWaitingBytes);
    run_all(q);
    EXPECT_EQ(q.bytes_waiting(), 0u);
    q.take_dropped();

    for (size_t k = 0; k < 80; ++k) {
        EXPECT_TRUE(q.refuses(R::kCommand, true, 20 * 1024 * 1024 - k));
        EXPECT_TRUE(q.refuses(R::kOpenFile, true, 20 * 1024 * 1024));
        EXPECT_EQ(q.add(R::kOpenFile, "/m/" + std::to_string(k), false, [] {}, 5 * 1024 * 1024),
                  WaitingRequests::Added::kRefused);
    }
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.bytes_waiting(), 0u);
    EXPECT_FALSE(q.any_dropped());
    const auto refused = q.take_refused();
    EXPECT_EQ(refused_requests_sentence(RequestCarries::kMessage, refused[size_t(RequestCarries::kMessage)]),
              "80 program messages were refused: the largest held 20971520 bytes, and a message holds at most 324.");
    EXPECT_EQ(refused_requests_sentence(RequestCarries::kFileBlock, refused[size_t(RequestCarries::kFileBlock)]),
              "80 files of companion programs were refused: the largest held 20971520 bytes, and a file's record and "
              "folder hold at most 4446.");
    EXPECT_EQ(refused_requests_sentence(RequestCarries::kPath, refused[size_t(RequestCarries::kPath)]),
              "80 files handed over were refused: the largest held 5242880 bytes, and a path holds at most 4095.");
    EXPECT_EQ(refused_requests_sentence(RequestCarries::kName, {1, 300}),
              "1 request was refused: it held 300 bytes, and a name holds at most 255.");
    EXPECT_EQ(refused_requests_sentence(RequestCarries::kName, {}), "");
}

}  // namespace
