// The one rule of the loops inside the main one: for each kind of loop and
// each kind of request, whether the request runs now, waits for the loop's
// end, or ends the loop first (asking the user for an export); nested, the
// innermost loop decides. And the record the loops keep of themselves.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/four_char_code.h"
#include "platform/inner_loops.h"

namespace {

using L = InnerLoop;
using R = LoopRequest;
using A = LoopAnswer;

constexpr R kRequests[] = {R::kQuit, R::kClose, R::kOpenFile, R::kCommand, R::kInput, R::kIdleTask};

struct Row {
    const char* loop;
    L kind;
    A quit, file, command, input, idle;
    A quitOwn;  // Quit's answer when the loop is a Quit's own (its question, or what that opened)
};

// Every loop kind × every request.
const Row kRows[] = {
    {"modal dialog", L::kModalDialog, A::kEndLoop, A::kWait, A::kWait, A::kRunNow, A::kWait, A::kWait},
    {"file chooser", L::kFileChooser, A::kEndLoop, A::kWait, A::kWait, A::kRunNow, A::kWait, A::kWait},
    {"message box", L::kMessageBox, A::kEndLoop, A::kWait, A::kWait, A::kRunNow, A::kWait, A::kWait},
    {"notice", L::kNotice, A::kEndLoop, A::kWait, A::kWait, A::kRunNow, A::kWait, A::kWait},
    {"popup menu", L::kPopupMenu, A::kEndLoop, A::kWait, A::kWait, A::kRunNow, A::kWait, A::kEndLoop},
    {"drag", L::kDrag, A::kEndLoop, A::kWait, A::kWait, A::kRunNow, A::kWait, A::kEndLoop},
    {"play", L::kPlay, A::kEndLoop, A::kEndLoop, A::kEndLoop, A::kRunNow, A::kWait, A::kEndLoop},
    {"full-screen play", L::kFullScreenPlay, A::kEndLoop, A::kEndLoop, A::kEndLoop, A::kRunNow, A::kWait, A::kEndLoop},
    {"view render", L::kViewRender, A::kEndLoop, A::kEndLoop, A::kEndLoop, A::kEndLoop, A::kWait, A::kEndLoop},
    {"dialog still", L::kDialogStill, A::kEndLoop, A::kEndLoop, A::kEndLoop, A::kEndLoop, A::kWait, A::kEndLoop},
    {"preview render", L::kOtherRender, A::kEndLoop, A::kEndLoop, A::kEndLoop, A::kRunNow, A::kWait, A::kEndLoop},
    {"picture read", L::kPictureRead, A::kEndLoop, A::kWait, A::kWait, A::kEndLoop, A::kWait, A::kEndLoop},
    {"export", L::kExport, A::kAskLoop, A::kWait, A::kWait, A::kRunNow, A::kWait, A::kAskLoop},
    {"unnamed nesting", L::kUnnamed, A::kWait, A::kWait, A::kWait, A::kRunNow, A::kWait, A::kWait},
};

A expected(const Row& row, R r) {
    switch (r) {
    case R::kQuit: return row.quit;
    case R::kClose: return row.quit;  // closing the last window ends the program
    case R::kOpenFile: return row.file;
    case R::kCommand: return row.command;
    case R::kInput: return row.input;
    case R::kIdleTask: return row.idle;
    }
    return A::kWait;
}

}  // namespace

TEST(InnerLoops, EveryRequestRunsAtOnceAtTheTopLevel) {
    for (R r : kRequests) EXPECT_EQ(inner_loop_answer(r, {}), A::kRunNow);
}

TEST(InnerLoops, EachLoopKindAnswersEachRequestAndTheInnermostOfTwoDecides) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.loop);
        for (R r : kRequests) {
            SCOPED_TRACE(int(r));
            const L alone[] = {row.kind};
            EXPECT_EQ(inner_loop_answer(r, alone), expected(row, r));
            // Nested two deep, under or over each other kind: the inner one
            // decides (a dialog's still leaves requests to the loop under it: below).
            if (row.kind == L::kDialogStill) continue;
            for (const Row& other : kRows) {
                const L over[] = {other.kind, row.kind};
                EXPECT_EQ(inner_loop_answer(r, over), expected(row, r)) << "over " << other.loop;
            }
            // A Quit's own window (or a close's) waits for the user's
            // answer to another Quit; the rest answer as before.
            const A own = is_quit_request(r) ? row.quitOwn : expected(row, r);
            EXPECT_EQ(inner_loop_answer(r, alone, true), own) << "a Quit's own";
        }
    }
}

// A Quit ends every window that awaits the user's answer, but for the
// Quit's own (or a close's): what opens while one runs (its save question),
// the question of a loop that asks whether it may end for one (an export's),
// and what opens in either (the chooser of the question's Save) wait for the
// user's answer. What the user opened, in a dialog or not, and what opens in
// a chooser a Quit cancels, are no Quit's own.
TEST(InnerLoops, AQuitsOwnQuestionWaitsForItsAnswerAndEveryOtherWindowEnds) {
    static bool quitRuns;
    gQuitRunningHook = [] { return quitRuns; };
    const struct Case {
        const char* what;
        bool quitRuns;
        L around;          // the loop open before it (kUnnamed: none)
        bool askedAround;  // that loop was asked to end for a Quit
        bool nested;       // the window opens in a box opened in that loop
        A quit;            // the new window's answer to a Quit
    } cases[] = {
        {"nothing open, no Quit runs", false, L::kUnnamed, false, false, A::kEndLoop},
        {"a Quit runs: its question", true, L::kUnnamed, false, false, A::kWait},
        {"a Quit runs: what its question opens", true, L::kUnnamed, false, true, A::kWait},
        {"in a dialog the user holds", false, L::kModalDialog, false, false, A::kEndLoop},
        {"in a chooser the Quit cancels", false, L::kFileChooser, true, false, A::kEndLoop},
        {"the question of an export the Quit asked", false, L::kExport, true, false, A::kWait},
        {"what the export's question opens", false, L::kExport, true, true, A::kWait},
        {"in an export no Quit asked", false, L::kExport, false, false, A::kEndLoop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<InnerLoopScope> around, box;
        if (c.around != L::kUnnamed) around.emplace(c.around);
        if (c.askedAround) inner_loop_ask_end(R::kQuit);
        quitRuns = c.quitRuns;
        if (c.nested) {
            box.emplace(L::kMessageBox);
            quitRuns = false;  // what opens in the box is the Quit's own by the box
        }
        const InnerLoopScope dialog(L::kModalDialog);
        quitRuns = false;
        EXPECT_EQ(inner_loop_answer_now(R::kQuit), c.quit);
        EXPECT_EQ(inner_loop_answer_now(R::kClose), c.quit);
        EXPECT_EQ(inner_loop_answer_now(R::kOpenFile), A::kWait);
    }
    quitRuns = false;
    gQuitRunningHook = nullptr;
}

// A dialog's still stops for the input and holds it; every other request
// is the loop under it to answer: what that loop waits with waits
// (stopping the still would not run it), anything else ends the still first.
TEST(InnerLoops, ADialogsStillHoldsTheInputAndLeavesTheRestToTheLoopUnderIt) {
    for (const Row& under : kRows) {
        SCOPED_TRACE(under.loop);
        for (R r : kRequests) {
            SCOPED_TRACE(int(r));
            const L loops[] = {under.kind, L::kDialogStill};
            const A wanted = r == R::kInput      ? A::kEndLoop
                             : r == R::kIdleTask ? A::kWait
                             : expected(under, r) == A::kWait ? A::kWait
                                                              : A::kEndLoop;
            EXPECT_EQ(inner_loop_answer(r, loops), wanted);
        }
    }
}

// What a command is to the loops, decided once for the menu bar's actions,
// the program messages and the commands a render keeps: Quit and a
// window's close are the requests answered as soon as they arrive.
TEST(InnerLoops, QuitAndCloseCommandsAreQuitsAndTheRestCommands) {
    const struct {
        OSType command;
        R request;
        bool quits;
    } rows[] = {{fourcc("quit"), R::kQuit, true},
                {fourcc("clos"), R::kClose, true},
                {fourcc("pref"), R::kCommand, false},
                {fourcc("copy"), R::kCommand, false},
                {fourcc("Quit"), R::kCommand, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        const R r = loop_request_of_command(int32_t(row.command));
        EXPECT_EQ(r, row.request);
        EXPECT_EQ(is_quit_request(r), row.quits);
    }
    for (R r : {R::kOpenFile, R::kInput, R::kIdleTask}) EXPECT_FALSE(is_quit_request(r));
}

TEST(InnerLoops, TheRecordFollowsTheScopesAndAsksTheInnermostToEndOnce) {
    ASSERT_TRUE(inner_loops_idle());
    int ended = 0;
    Edoc* const window = reinterpret_cast<Edoc*>(0x10);
    {
        const InnerLoopScope play(L::kPlay, window);
        EXPECT_EQ(inner_loop_answer_now(R::kQuit), A::kEndLoop);
        EXPECT_TRUE(inner_loop_holds_window(window));
        {
            const InnerLoopScope chooser(L::kFileChooser, nullptr, [&] { ++ended; });
            EXPECT_EQ(inner_loop_answer_now(R::kOpenFile), A::kWait);
            inner_loop_ask_end(R::kQuit);
            inner_loop_ask_end(R::kQuit);  // once
            EXPECT_EQ(ended, 1);
            EXPECT_TRUE(chooser.end_asked());
            EXPECT_FALSE(play.end_asked());
        }
        EXPECT_FALSE(inner_loop_end_asked());  // the play was not asked
        inner_loop_ask_end(R::kOpenFile);
        EXPECT_TRUE(play.end_asked());
    }
    EXPECT_TRUE(inner_loops_idle());
    EXPECT_FALSE(inner_loop_holds_window(window));
}

// The export names what asked it (its question says quit or close); kept
// by the user, the queue is told which request to drop (that one alone),
// and the export is asked again by the next one.
TEST(InnerLoops, AnExportKeptByTheUserIsAskedAgainByTheNextQuit) {
    static std::vector<R> dropped;
    dropped.clear();
    gInnerLoopEndRefusedHook = [](R asked) { dropped.push_back(asked); };
    {
        const InnerLoopScope exporting(L::kExport);
        for (R asker : {R::kClose, R::kQuit}) {
            inner_loop_ask_end(asker);
            EXPECT_TRUE(exporting.end_asked());
            EXPECT_EQ(exporting.end_asked_for(), asker);
            inner_loop_end_refused();
            EXPECT_FALSE(exporting.end_asked());
        }
    }
    gInnerLoopEndRefusedHook = nullptr;
    EXPECT_EQ(dropped, (std::vector<R>{R::kClose, R::kQuit}));
}

// A loop that would ask whether a Quit may end it (an export) and opens
// while a Quit or a window's close waits or runs ends before it begins,
// asked already (the Quit does not ask it again), and what opens in it
// then for a Quit that waits (what its Cancel says) is no Quit's own: the
// Quit ends it. Every
// other loop opens as it would; an export opened with no Quit about, or
// asked by one that came after it, asks.
TEST(InnerLoops, AnExportOpenedWhileAQuitWaitsOrRunsEndsBeforeItBegins) {
    static bool waits, runs;
    gQuitWaitingHook = [] { return waits; };
    gQuitRunningHook = [] { return runs; };
    const struct Case {
        const char* what;
        bool waits, runs;
    } cases[] = {{"nothing asked", false, false},
                 {"a Quit or a close waits", true, false},
                 {"a Quit or a close runs", false, true},
                 {"both", true, true}};
    for (const Case& c : cases) {
        for (const Row& row : kRows) {
            SCOPED_TRACE(std::string(c.what) + ", " + row.loop);
            waits = c.waits, runs = c.runs;
            const bool ends = row.kind == L::kExport && (c.waits || c.runs);
            const InnerLoopScope loop(row.kind);
            EXPECT_EQ(loop.ended_before_begun(), ends);
            EXPECT_EQ(loop.end_asked(), ends);
            // What the export shows once it has stopped for a Quit that
            // waits (its Cancel's notice) the Quit ends; what opens while a
            // Quit runs is that Quit's own already.
            if (row.kind != L::kExport || c.runs) continue;
            const InnerLoopScope notice(L::kNotice);
            EXPECT_EQ(inner_loop_answer_now(R::kQuit), A::kEndLoop);
        }
    }
    waits = runs = false;
    {
        const InnerLoopScope exporting(L::kExport);
        EXPECT_FALSE(exporting.ended_before_begun());
        waits = true;  // a Quit comes while it runs: it asks
        EXPECT_EQ(inner_loop_answer_now(R::kQuit), A::kAskLoop);
        inner_loop_ask_end(R::kQuit);
        EXPECT_TRUE(exporting.end_asked());
        EXPECT_FALSE(exporting.ended_before_begun());
    }
    waits = false;
    gQuitWaitingHook = nullptr;
    gQuitRunningHook = nullptr;
}

// Input held for a window under a render waits while a dialog is open,
// even when a drag runs inside the dialog; a drag alone takes it.
TEST(InnerLoops, AnOpenDialogAnywhereKeepsHeldInputWaiting) {
    const InnerLoopScope render(L::kViewRender);
    EXPECT_FALSE(inner_loop_has_own_windows());
    {
        const InnerLoopScope drag(L::kDrag);
        EXPECT_FALSE(inner_loop_has_own_windows());
    }
    for (L dialog : {L::kModalDialog, L::kFileChooser, L::kMessageBox, L::kNotice}) {
        const InnerLoopScope open(dialog);
        const InnerLoopScope drag(L::kDrag);
        EXPECT_TRUE(inner_loop_has_own_windows()) << int(dialog);
    }
}
