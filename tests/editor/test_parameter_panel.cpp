/*
 * Checks how the parameter panel turns a node's parameters into label text, slider positions and
 * pop-up choices, and how it writes changes back. The nodes are built by hand around a scripted
 * handler, so the panel's calls pass through it to known arithmetic, and the label and the count
 * of option messages are shared globals that a test sets before it calls. Most checks are tables
 * of rows, with the node made anew for each row so that no parameter carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "editor/parameter_panel.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/world_fixture.h"
#include "platform/pascal_string.h"

namespace {

const char* gLabel = "";
int gOptionMessages = 0;

// A handler that names its parameters as the test says, shows the
// parameter itself and maps sliders straight to parameters.
void test_handler(gfunc* node, short message, double* a, double* b, double* c) {
    double* s[3] = {a, b, c};
    switch (message) {
        case kMsgName: pstring_from_c(node->world->labelBuffer, " Test Node"); break;
        case kMsgParam1:
        case kMsgParam2:
        case kMsgParam3:
            // The message number itself is the index into params, so parameter 1's message has to
            // be 0 for the rows below to hold. With a null pointer just the label is written.
            pstring_from_c(node->world->labelBuffer, gLabel);
            if (a) *a = node->params[message];
            break;
        // A parameter is twice its slider, and reading halves it again: slider 0.6 gives 1.2, and
        // 1.2 gives 0.6. Null sliders and those past paramCount are skipped.
        case kMsgSetFromSliders:
            for (int k = 0; k < 3; ++k)
                if (s[k] && k < node->paramCount) node->params[k] = *s[k] * 2;
            break;
        case kMsgReadSliders:
            for (int k = 0; k < 3; ++k)
                if (s[k] && k < node->paramCount) *s[k] = node->params[k] / 2;
            break;
        case kMsgOptionChanged: ++gOptionMessages; break;
        default: break;
    }
}

// Byte 0 of a Pascal string is its length and the text follows without needing a terminator. A
// null pointer gives a readable word, so a failed check prints instead of crashing.
std::string text(const unsigned char* p) { return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : "(null)"; }

gfunc test_node(sfuncSystem* w) {
    gfunc n{};
    n.handler = test_handler;
    n.world = w;
    n.paramCount = 3;
    return n;
}

}  // namespace

TEST(ParameterPanel, FullParameterTextRows) {
    TestWorld w;
    struct Row {
        short n;
        uint8_t rangeClass1;
        const char* label;
        double value;
        const char* want;
    };
    // Number 0 asks for the node's name, a positive number for label and value, a negative one for
    // the label alone. Class 4 on parameter 1 shows a whole number, cut and not rounded (7.9 gives
    // 7), and it replaces digits that already end the label, so "Octaves 12" becomes "Octaves 7".
    // NaN is shown as zero.
    const Row rows[] = {
        {0, 0, "ignored", 1.0, " Test Node"},
        {1, 0, "Scale ", 0.25, "Scale 0.250"},
        {2, 4, "Amount ", -1.5, "Amount -1.500"},  // class 4 counts only for parameter 1
        {1, 4, "Octaves 12", 7.9, "Octaves 7"},
        {1, 4, "Octaves ", 7.9, "Octaves 7"},
        {-2, 0, "Label only", 3.0, "Label only"},
        {3, 0, "Phase ", std::numeric_limits<double>::quiet_NaN(), "Phase 0.000"},
    };
    for (const Row& r : rows) {
        gfunc n = test_node(w.get());
        n.rangeClass[0] = r.rangeClass1;
        gLabel = r.label;
        // Parameter numbers count from 1, so -2 fills params[1]. Number 0 would index params[-1]
        // and is left out.
        if (r.n != 0) n.params[std::abs(r.n) - 1] = r.value;
        EXPECT_EQ(text(GetFullParamString(r.n, &n)), r.want) << r.n << " " << r.label;
    }
}

TEST(ParameterPanel, SnappingByModeAndRangeClass) {
    const double pi = std::numbers::pi;
    struct Row {
        short snap;
        int rangeClass;
        double p, want;
    };
    // Mode 1 cuts towards zero, so -2.9 gives -2, but leaves class 1 alone. Mode 2 with class 3
    // takes the nearest half: 0.74 doubled is 1.48, which rounds to 1 and gives 0.5. With class 0
    // it moves a value just when a fraction is near: 0.26 becomes 0.25, while 0.36 stays.
    const Row rows[] = {
        {0, 0, 0.7371, 0.7371},
        {1, 0, 2.9, 2.0},          {1, 0, -2.9, -2.0},       {1, 1, 2.9, 2.9},
        {2, 3, 0.74, 0.5},         {2, 3, 0.76, 1.0},        {2, 3, -0.2, 0.0},
        {2, 0, 0.26, 0.25},        {2, 0, 0.36, 0.36},       {2, 1, 0.13, 0.125},
        {2, 2, 0.80, pi / 4},      {2, 0, -0.26, -0.25},
        {3, 0, 0.9, pi / 4},       {3, 0, -0.5, -pi / 4},    {4, 0, 1.1, pi / 3},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(snap_parameter(r.p, r.snap, r.rangeClass), r.want, 1e-12)
            << "snap " << r.snap << " class " << r.rangeClass << " p " << r.p;
}

TEST(ParameterPanel, SlidersSetTheNodeAndSnapOnlyTheMovedParameterWhenAllowed) {
    TestWorld w;
    struct Row {
        const char* what;
        short which;
        uint8_t rangeClass;
        bool free;
        double want[3];
    };
    // Slider 0.6 gives 1.2 in every parameter; whole numbers snap to 1.
    const Row rows[] = {
        {"moved parameter snaps", 2, 0, false, {1.2, 1.0, 1.2}},
        {"Option: no snap", 2, 0, true, {1.2, 1.2, 1.2}},
        {"class 4 parameter 1: no snap", 1, 4, false, {1.2, 1.2, 1.2}},
        {"class 4 parameter 3 snaps", 3, 4, false, {1.2, 1.2, 1.0}},
    };
    for (const Row& r : rows) {
        gfunc n = test_node(w.get());
        for (uint8_t& c : n.rangeClass) c = r.rangeClass;
        double s[3] = {0.6, 0.6, 0.6};
        // The handler's doubling comes before the snap: 0.6 becomes 1.2 and is then cut to 1.
        // Cutting the slider first would give 0 instead.
        arb_setLasthitparams(&n, &s[0], &s[1], &s[2], r.which, 1, r.free);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(n.params[k], r.want[k], 1e-12) << r.what << " p" << k + 1;
    }
    double a, b, c;
    arb_getLasthitparams(nullptr, &a, &b, &c);
    EXPECT_EQ(a, -1.0);
    gfunc n = test_node(w.get());
    // With two parameters the handler never touches the third slider, which has to read -1, the
    // value that stands for no parameter.
    n.paramCount = 2;
    n.params[0] = 1.0, n.params[1] = 0.5;
    arb_getLasthitparams(&n, &a, &b, &c);
    EXPECT_EQ(a, 0.5);
    EXPECT_EQ(b, 0.25);
    EXPECT_EQ(c, -1.0);
}

TEST(ParameterPanel, TheThreeWorldParameterComponentsMarkTheWorldChanged) {
    TestWorld w;
    struct Row {
        int16_t family, id;
        uint8_t want;
    };
    // The last two rows share a family with a marking component but differ in id, so a test of the
    // family alone would fail here.
    const Row rows[] = {{kF11, 20, 1}, {kF33, 1, 1}, {kF22, 2, 1}, {kF11, 21, 0}, {kF22, 1, 0}};
    for (const Row& r : rows) {
        gfunc n = test_node(w.get());
        n.type = r.family, n.id = r.id;
        w->paramsChanged = 0;
        double s[3] = {0.1, 0.1, 0.1};
        arb_setLasthitparams(&n, &s[0], &s[1], &s[2], 1, 0, false);
        EXPECT_EQ(w->paramsChanged, r.want) << r.family << "/" << r.id;
    }
}

TEST(ParameterPanel, PopUpListsAndValuesByNode) {
    struct Row {
        const char* what;
        int16_t family, id;
        uint8_t modeByte, optionKind, flag, optionMode;
        double p1;
        PopUpSetup want;
    };
    // The 9s are the values passed in, and they come back where the node has no such choice. A
    // split packs both choices into parameter 1: by three, 7 gives mode 2 and option 1; by two, -3
    // gives -1 and -1, because division and remainder cut towards zero. In the "f11 8" row the
    // option is still read although its list is hidden.
    const Row rows[] = {
        {"no pop-ups", kF21, 1, 0, 0, 0, 0, 3.0, {false, 0, false, 0, ParamSplit::kNone, 9, 9}},
        {"mode from byte 8", kF21, 61, 2, 0, 4, 0, 3.0, {true, 2101, false, 0, ParamSplit::kNone, 4, 9}},
        {"mode from parameter 1", kF44, 18, 1, 0, 4, 0, 3.7, {true, 4403, false, 0, ParamSplit::kNone, 3, 9}},
        {"unlisted mode list", kF22, 5, 1, 0, 0, 0, 1.0, {true, 1101, false, 0, ParamSplit::kNone, 1, 9}},
        {"f11 56 splits by three", kF11, 56, 1, 1, 0, 0, 7.0, {true, 1102, true, 1103, ParamSplit::kThree, 2, 1}},
        {"kind 5 truncates", kF33, 9, 0, 5, 0, 0, -3.0, {false, 0, true, 2120, ParamSplit::kTwo, -1, -1}},
        {"kind 3 byte 9", kF21, 1, 0, 3, 0, 2, 0.0, {false, 0, true, 1111, ParamSplit::kNone, 9, 2}},
        {"other kind in f21", kF21, 1, 0, 9, 0, 1, 0.0, {false, 0, true, 2121, ParamSplit::kNone, 9, 1}},
        {"f11 8 hides 73", kF11, 8, 0, 9, 0, 1, 0.0, {false, 0, false, 0, ParamSplit::kNone, 9, 1}},
        {"f34 54", kF34, 54, 0, 1, 0, 0, 0.0, {false, 0, true, 3411, ParamSplit::kNone, 9, 0}},
        {"any other", kF12, 3, 0, 1, 0, 0, 0.0, {false, 0, false, 0, ParamSplit::kNone, 9, 0}},
    };
    for (const Row& r : rows) {
        gfunc n{};
        n.type = r.family, n.id = r.id, n.modeListKind = r.modeByte, n.optionKind = r.optionKind;
        n.componentFlag = r.flag, n.optionMode = r.optionMode, n.params[0] = r.p1;
        const PopUpSetup s = popup_setup(n, 9, 9);
        EXPECT_EQ(s.modeShown, r.want.modeShown) << r.what;
        EXPECT_EQ(s.modeList, r.want.modeList) << r.what;
        EXPECT_EQ(s.optionShown, r.want.optionShown) << r.what;
        EXPECT_EQ(s.optionList, r.want.optionList) << r.what;
        EXPECT_EQ(s.split, r.want.split) << r.what;
        EXPECT_EQ(s.mode, r.want.mode) << r.what;
        EXPECT_EQ(s.option, r.want.option) << r.what;
    }
}

TEST(ParameterPanel, WritingAPopUpChoiceBack) {
    TestWorld w;
    struct Row {
        const char* what;
        int16_t family, id;
        uint8_t modeByte, optionKind;
        short item;
        int16_t mode, option;
        double p1;
        uint8_t flag, optionMode;
        int optionMessages;
    };
    // Item 72 is the mode and 73 the option. Split nodes store both as one number: 2 * 3 + 2 = 8
    // and 1 * 3 + 2 = 5 by three, 3 * 2 + 1 = 7 by two. An option choice also sets optionMode and
    // sends one option message; a mode choice does neither.
    const Row rows[] = {
        {"f11 56 option 2 of mode 2", kF11, 56, 1, 1, 73, 2, 2, 8.0, 0, 2, 1},
        {"f11 56 mode", kF11, 56, 1, 1, 72, 1, 2, 5.0, 0, 0, 0},
        {"kind 5 mode", kF33, 9, 0, 5, 72, 3, 1, 7.0, 0, 0, 0},
        {"mode byte 2 writes byte 8", kF21, 61, 2, 0, 72, 4, 0, 0.5, 4, 0, 0},
        {"plain mode is parameter 1", kF44, 18, 1, 0, 72, 6, 0, 6.0, 0, 0, 0},
        {"plain option keeps parameter 1", kF21, 1, 0, 2, 73, 6, 3, 0.5, 0, 3, 1},
    };
    for (const Row& r : rows) {
        gfunc n = test_node(w.get());
        n.type = r.family, n.id = r.id, n.modeListKind = r.modeByte, n.optionKind = r.optionKind;
        // The 0.5 is no value a choice would write, so finding it afterwards proves that parameter
        // 1 was left alone.
        n.params[0] = 0.5;
        gOptionMessages = 0;
        EXPECT_TRUE(write_popup(&n, r.item, r.mode, r.option)) << r.what;
        EXPECT_EQ(n.params[0], r.p1) << r.what;
        EXPECT_EQ(n.componentFlag, r.flag) << r.what;
        EXPECT_EQ(n.optionMode, r.optionMode) << r.what;
        EXPECT_EQ(gOptionMessages, r.optionMessages) << r.what;
    }
    gfunc n = test_node(w.get());
    // An item that is neither pop-up, or a missing node, is reported as not handled.
    EXPECT_FALSE(write_popup(&n, 24, 1, 1));
    EXPECT_FALSE(write_popup(nullptr, 72, 1, 1));
}

TEST(ParameterPanel, WheelAndSliderValueRules) {
    // A wheel step of 16 moves the slider by 1/64, downwards when positive: 0.5 - 0.015625 =
    // 0.484375. The result is held within 0 to 1, so 0.999 + 0.015625 ends at 1.
    EXPECT_EQ(wheel_slider_value(0.5, 16), 0.484375);
    EXPECT_EQ(wheel_slider_value(0.0, 16), 0.0);
    EXPECT_EQ(wheel_slider_value(0.999, -16), 1.0);
    // NaN becomes -1, the same mark as a slider without a parameter, and is not clamped to 0 like
    // other values below the range.
    EXPECT_EQ(settle_slider_value(std::numeric_limits<double>::quiet_NaN()), -1.0);
    EXPECT_EQ(settle_slider_value(2.0), 1.0);
    EXPECT_EQ(settle_slider_value(-0.5), 0.0);
    EXPECT_EQ(settle_slider_value(0.25), 0.25);
}
