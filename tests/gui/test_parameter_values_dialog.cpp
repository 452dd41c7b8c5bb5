// The parameter values dialog driven on a real X server: rows by parameter
// count (absent rows leave no ink), the names it shows, and what Return,
// Option, Escape and OK do to the node.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "dialog_driver.h"
#include "editor/dialogs/parameter_values_dialog.h"
#include "editor/document_window.h"
#include "editor/parameter_panel.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/handler_messages.h"
#include "engine/core/node.h"
#include "engine/world_fixture.h"
#include "platform/app_infos.h"
#include "platform/pascal_string.h"
#include "test_paths.h"
#include "ui/gtk/gtk_windows.h"

namespace {

// A component named " Test Node" whose parameters k are labelled "pk" and
// whose sliders are its parameters halved: its range is 0..2.
void test_handler(gfunc* node, short message, double* a, double* b, double* c) {
    // Slots are tested for null before use below, so a caller can ask about some sliders and leave
    // the others out.
    double* s[3] = {a, b, c};
    switch (message) {
        case kMsgName: pstring_from_c(node->world->labelBuffer, " Test Node"); break;
        case kMsgParam1:
        case kMsgParam2:
        case kMsgParam3: {
            // The digit comes from the message's distance to kMsgParam1, so kMsgParam1 itself
            // gives "p1 ". The trailing space belongs to the label, and the row test compares it
            // too.
            const char label[] = {'p', char('1' + message - kMsgParam1), ' ', 0};
            pstring_from_c(node->world->labelBuffer, label);
            if (a) *a = node->params[message - kMsgParam1];
            break;
        }
        // Exact inverse of kMsgReadSliders: a parameter of 1.5 reads as slider 0.75, and 0.75 set
        // again gives 1.5. Change both factors together or a round trip alters the node.
        case kMsgSetFromSliders:
            for (int k = 0; k < 3; ++k)
                if (s[k]) node->params[k] = *s[k] * 2;
            break;
        case kMsgReadSliders:
            for (int k = 0; k < 3; ++k)
                if (s[k]) *s[k] = node->params[k] / 2;
            break;
        default: break;
    }
}

struct ParameterValuesDialog : ::testing::Test {
    // Copied when the fixture is constructed, before SetUp points the global at the source tree's
    // resources; TearDown puts it back.
    FSRef savedResources = gAppInfos.resourcesFolder;
    TestWorld world;
    gfunc node{};
    void SetUp() override {
        ui_gtk_install();
        gAppInfos.resourcesFolder = FSRef{KORVANE_SOURCE_RESOURCES};
        node.handler = test_handler;
        node.world = world.get();
        node.paramCount = 3;
        // Three different values, so a row wired to the wrong parameter shows up in the checks.
        node.params[0] = 0.5, node.params[1] = 1.0, node.params[2] = 1.5;
        xtest_move(0, 0);
    }
    void TearDown() override {
        settle(20);
        Edoc_RunDeferredDeletes();
        gAppInfos.resourcesFolder = savedResources;
    }
};

std::string name_of(const DrivenDialog& d, short item) {
    // A Pascal string: byte 0 holds the length and the text starts at byte 1, so the length is
    // passed instead of relying on a terminator.
    const unsigned char* t = d.frame->items->Getuitem(item)->info.text;
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}

}  // namespace

TEST_F(ParameterValuesDialog, RowsFollowTheParameterCountAndAbsentRowsLeaveNoInk) {
    struct Row {
        uint8_t count;
        // The state is the index of the last row shown: 3 parameters give state 2. Counts 0 and 1
        // share state 0, so row 0 stays even without parameters.
        int state;
    } rows[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.count));
        node.paramCount = r.count;
        // No valid state, so the comparison fails if the step that reads it never ran.
        int state = -1;
        std::string title, labels[3];
        ScreenShot shot;
        Rect rowRects[3] = {};
        DialogDriver d;
        // The steps run while do_paramvalues_dlog below holds the dialog open, and they write to
        // these locals by reference. The locals are read only after that call returns.
        d.screenshot(&shot).then([&](const DrivenDialog& w) {
            state = w.frame->items->currentState;
            title = name_of(w, 1);
            for (short k = 0; k < 3; ++k) {
                labels[k] = name_of(w, short(5 + k));
                // Label k is item 5 + k and its value field item 2 + k. The row's rectangle runs
                // from the label's top left to the field's bottom right.
                const Rect a = w.frame->items->GetuitemBox(short(5 + k)), b = w.frame->items->GetuitemBox(short(2 + k));
                rowRects[k] = Rect{a.top, a.left, b.bottom, b.right};
            }
        });
        d.key(XK_Escape);
        d.start();
        EXPECT_EQ(do_paramvalues_dlog(&node), 0);
        EXPECT_EQ(state, r.state);
        EXPECT_EQ(title, " Test Node");
        for (short k = 0; k < 3; ++k) EXPECT_EQ(labels[k], std::string("p") + char('1' + k) + " ");
        ASSERT_FALSE(shot.pixels.empty());
        // Rows past the state: only the background.
        const uint32_t background = shot.at(2, 2);
        // With state 1 only row 2 is examined; with state 2 the loop has nothing to check.
        for (int k = r.state + 1; k < 3; ++k)
            for (int v = rowRects[k].top; v < rowRects[k].bottom; ++v)
                for (int h = rowRects[k].left; h < rowRects[k].right; ++h)
                    ASSERT_EQ(shot.at(h, v), background) << "row " << k << " at " << h << "," << v;
        // The shown rows have ink.
        bool ink = false;
        // Row 0 is shown in each of the four cases, so it alone is searched, stopping at the first
        // pixel that differs.
        for (int v = rowRects[0].top; v < rowRects[0].bottom && !ink; ++v)
            for (int h = rowRects[0].left; h < rowRects[0].right && !ink; ++h) ink = shot.at(h, v) != background;
        EXPECT_TRUE(ink);
    }
}

TEST_F(ParameterValuesDialog, ReturnOptionEscapeAndOkWriteTheNodeAsTheyShould) {
    // The component's limit of 900 typed (800 in the field).
    double limited[3] = {800, 1.0, 1.5};
    // Limits the three values in place. The expected result is taken from the engine's own
    // limiter, while the Option case expects the field's 800 without it.
    func_limitparam(&node, &limited[0], &limited[1], &limited[2]);
    enum End { kReturn, kOptionReturn, kEscape, kOkPicture };
    struct Row {
        End end;
        int result;
        double first;
        const char* typed = "900";
    } rows[] = {{kReturn, 1, limited[0]},
                {kOptionReturn, 1, 800},
                {kEscape, 0, 0.5},
                {kOkPicture, 1, limited[0]},
                {kReturn, 1, 0.5, "abc"}};  // letters are no number: the value stays
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.end));
        // The node is shared by the cases, and an accepted one leaves its value behind, so each
        // starts from the same parameters.
        node.params[0] = 0.5, node.params[1] = 1.0, node.params[2] = 1.5;
        node.paramCount = 1;  // OK still writes all three
        DialogDriver d;
        d.click(2).type(r.typed);
        switch (r.end) {
        case kReturn: d.key(XK_Return); break;
        // Option is let go after Return, or it would still be held when the next case types.
        case kOptionReturn: d.alt(true).key(XK_Return).alt(false); break;
        case kEscape: d.key(XK_Escape); break;
        case kOkPicture:
            d.click_ok();
            break;
        }
        d.start();
        EXPECT_EQ(do_paramvalues_dlog(&node), r.result);
        EXPECT_DOUBLE_EQ(node.params[0], r.first);
        EXPECT_DOUBLE_EQ(node.params[1], 1.0);
        EXPECT_DOUBLE_EQ(node.params[2], 1.5);
        EXPECT_FALSE(d.timed_out());
    }
}

TEST_F(ParameterValuesDialog, TheDocumentWindowsHookRunsIt) {
    auto* saved = gParameterValuesDialog;
    install_parameter_values_dialog();
    DialogDriver d;
    // Item 3 is the second parameter's field, hence params[1] below.
    d.click(3).type("1.25").key(XK_Return);
    d.start();
    EXPECT_TRUE(gParameterValuesDialog(&node));
    EXPECT_DOUBLE_EQ(node.params[1], 1.25);
    gParameterValuesDialog = saved;
}
