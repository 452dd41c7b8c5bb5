// The export's progress band: what stops an export is a press on its Cancel
// or of Escape that came once the band showed, however short, or OK to the
// question a Quit asks; a click that began the export or one elsewhere does
// not, and a stop once asked stands. The band stands above the document
// window.
#include <gtest/gtest.h>

#include <memory>

#include "platform/inner_loops.h"
#include "platform/message_boxes.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "ui/toolkit/export_progress.h"
#include "ui/toolkit/twindow.h"
#include "ui/toolkit/window_host.h"

namespace {

unsigned gEscapes = 0;
Edoc* gStoodAbove = nullptr;
// The presses the next window has had before the band opens, and where.
unsigned gPressesAtOpen = 0;
Point gPressAtOpen{};

// A window whose presses the test gives; each poll takes the events the
// test queued for it.
struct PressHost : OffscreenHost {
    using OffscreenHost::OffscreenHost;
    unsigned presses = 0;
    Point last{};
    // What the next poll brings: presses at that point, Escape presses.
    unsigned queuedPresses = 0, queuedEscapes = 0;
    Point queuedAt{};
    bool pollEvents() override {
        presses += queuedPresses;
        if (queuedPresses) last = queuedAt;
        gEscapes += queuedEscapes;
        queuedPresses = queuedEscapes = 0;
        return false;
    }
    unsigned pressesOn(Point* where) const override {
        if (where) *where = last;
        return presses;
    }
    void standAbove(Edoc* below) override { gStoodAbove = below; }
};

PressHost* gLastHost = nullptr;

struct ExportProgressStops : ::testing::Test {
    void SetUp() override {
        gEscapes = 0, gPressesAtOpen = 0;
        gStoodAbove = nullptr;
        gEscapePressesSeen = [] { return gEscapes; };
        gWindowHostFactory = [](Edoc*, const WindowSpec& spec) -> std::unique_ptr<WindowHost> {
            auto host = std::make_unique<PressHost>(spec);
            host->presses = gPressesAtOpen;
            host->last = gPressAtOpen;
            gLastHost = host.get();
            return host;
        };
    }
    void TearDown() override {
        gWindowHostFactory = nullptr;
        gEscapePressesSeen = nullptr;
        gLastHost = nullptr;
    }
};

Point middle(Rect r) { return Point{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)}; }

}  // namespace

TEST_F(ExportProgressStops, OnlyAPressOnCancelOrOfEscapeAfterTheBandShows) {
    enum Before { kNothing, kPressOnCancelBefore, kEscapeBefore };
    struct Case {
        const char* name;
        Before before;  // what came before the band opened
        unsigned presses, escapes;
        bool onCancel;  // where the presses land
        bool stops;
    };
    const Case cases[] = {
        {"nothing", kNothing, 0, 0, true, false},
        {"a click before the band, on the place of Cancel", kPressOnCancelBefore, 0, 0, true, false},
        {"Escape before the band", kEscapeBefore, 0, 0, true, false},
        {"a press on Cancel", kNothing, 1, 0, true, true},
        {"a press on the picture", kNothing, 1, 0, false, false},
        {"Escape pressed and released between two polls", kNothing, 0, 1, false, true},
        {"a press on Cancel after an earlier click", kPressOnCancelBefore, 1, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect cancel = ExportProgress(400, 300).cancelRect();
        // What came before is in the window's and the program's counts
        // already: a click that began the export, the Escape of a dialog.
        gPressesAtOpen = c.before == kPressOnCancelBefore ? 1 : 0;
        gPressAtOpen = middle(cancel);
        gEscapes = c.before == kEscapeBefore ? 1 : 0;
        ExportProgress fresh(400, 300);
        PressHost* h = gLastHost;
        ASSERT_NE(h, nullptr);
        EXPECT_FALSE(fresh.show(0.0, "Rendering Row 0 of 300"));
        h->queuedPresses = c.presses;
        h->queuedEscapes = c.escapes;
        h->queuedAt = c.onCancel ? middle(fresh.cancelRect()) : middle(fresh.pictureRect());
        EXPECT_EQ(fresh.show(0.5, "Rendering Row 150 of 300"), c.stops);
        // A press is read once; a stop, once asked, stands while the
        // export ends.
        EXPECT_EQ(fresh.show(0.6, "Rendering Row 180 of 300"), c.stops);
    }
}

namespace {

// Answers each warning as told, counting them.
struct AnsweringBoxes : MessageBoxes {
    bool answer = true;
    int warnings = 0;
    void alert(short, const std::string&) override {}
    bool warning(short, const std::string&, bool) override {
        ++warnings;
        return answer;
    }
};

}  // namespace

// A Quit or a window's close asks once whether the export may stop, and
// the answer stands for the export: OK stops it at every later look (the
// blocks under way still look at the band) without asking again; Cancel
// keeps it and drops the request. A stop already asked by Cancel is not
// asked about when a Quit comes meanwhile.
TEST_F(ExportProgressStops, TheAnswerToAQuitsQuestionStandsForTheExport) {
    struct Case {
        const char* name;
        LoopRequest request;
        bool cancelledFirst, answer;
        bool stops;
        int asked;
    };
    const Case cases[] = {
        {"Quit, OK", LoopRequest::kQuit, false, true, true, 1},
        {"the close box, OK", LoopRequest::kClose, false, true, true, 1},
        {"Quit, Cancel", LoopRequest::kQuit, false, false, false, 1},
        {"Cancel pressed, then Quit", LoopRequest::kQuit, true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringBoxes boxes;
        boxes.answer = c.answer;
        MessageBoxes* const saved = SetMessageBoxes(&boxes);
        {
            ExportProgress band(400, 300);
            PressHost* h = gLastHost;
            ASSERT_NE(h, nullptr);
            EXPECT_FALSE(band.show(0.0, "Rendering Frame 0 of 100"));
            if (c.cancelledFirst) {
                h->queuedPresses = 1;
                h->queuedAt = middle(band.cancelRect());
                EXPECT_TRUE(band.show(0.0, "Rendering Frame 0 of 100"));
            }
            // The request asks the export, the innermost loop, to end.
            inner_loop_ask_end(c.request);
            for (int look = 1; look <= 3; ++look) EXPECT_EQ(band.show(0.0, "Rendering Frame 0 of 100"), c.stops) << look;
            EXPECT_EQ(boxes.warnings, c.asked);
        }
        SetMessageBoxes(saved);
    }
}

// A band that opens while a Quit or a window's close waits (the Quit ended
// the export's settings as their Cancel would, and the export went on) or
// runs stops its export at the first look, as its Cancel would, with no
// window shown and nothing asked: the user who asked to quit is not asked
// again. The queue asks every loop that opens while a Quit waits, as the
// interface library's does. With nothing asked, the band runs and shows.
TEST_F(ExportProgressStops, ABandOpenedWhileAQuitWaitsOrRunsStopsAtOnceAskingNothing) {
    static bool waits, runs;
    gQuitWaitingHook = [] { return waits; };
    gQuitRunningHook = [] { return runs; };
    gInnerLoopOpenedHook = [] {
        const LoopAnswer a = inner_loop_answer_now(LoopRequest::kQuit);
        if (waits && (a == LoopAnswer::kEndLoop || a == LoopAnswer::kAskLoop)) inner_loop_ask_end(LoopRequest::kQuit);
    };
    const struct Case {
        const char* what;
        bool waits, runs;
    } cases[] = {{"a Quit or a close waits", true, false}, {"a Quit or a close runs", false, true},
                 {"nothing asked", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnsweringBoxes boxes;
        MessageBoxes* const saved = SetMessageBoxes(&boxes);
        waits = c.waits, runs = c.runs;
        gLastHost = nullptr;
        {
            ExportProgress band(400, 300);
            const bool stops = c.waits || c.runs;
            EXPECT_EQ(gLastHost != nullptr, !stops) << "the band's window";
            for (int look = 1; look <= 3; ++look) EXPECT_EQ(band.show(0.0, "Rendering Frame 0 of 100"), stops) << look;
            EXPECT_EQ(boxes.warnings, 0);
        }
        SetMessageBoxes(saved);
    }
    waits = runs = false;
    gInnerLoopOpenedHook = nullptr;
    gQuitWaitingHook = nullptr;
    gQuitRunningHook = nullptr;
}

TEST_F(ExportProgressStops, TheBandStandsAboveTheDocumentWindow) {
    Edoc document;
    Edoc* const saved = gCurDoc;
    gCurDoc = &document;
    ExportProgress band(0, 0);
    gCurDoc = saved;
    EXPECT_EQ(gStoodAbove, &document);
}
