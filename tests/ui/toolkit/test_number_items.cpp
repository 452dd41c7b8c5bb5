// Number items and scrollers through the container and the scripted
// pointer: typing, field drags, integer arrows, the built-in slider, the
// three scroller looks, and the faults of bad values and types.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/app_infos.h"
#include "toolkit_fixture.h"
#include "ui/toolkit/layout_file.h"

namespace {

// Copies the bits of a float into a word, since the records carry their limits in integer fields:
// 1.0f becomes 0x3F800000. memcpy avoids the undefined behaviour of reading a float through an
// integer pointer.
uint32_t float_word(float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

// A number item (or scroller) in a container over a fake owner.
struct NumberFixture {
    // Declared before the container, which is given its address, so it is destroyed after it.
    FakeOwner owner{400, 100};
    uiset set;
    // Both limits travel as float bits whatever the value type is. The default variant 4 gives the
    // field without a slider; the slider tests pass 0. For a scroller the variant picks one of the
    // looks.
    NumberFixture(uint8_t kind, Rect r, int16_t type, float min, float max, uint8_t format = 0, uint8_t variant = 4,
                  uint8_t extras = 0) {
        e_uiallinfos rec = item_record(kind, r);
        rec.info.frameStyle = 3;
        rec.info.displayVariant = variant;
        rec.valueType = type;
        rec.kindByte1 = format;
        rec.kindByte2 = extras;
        rec.kindWord1 = float_word(min);
        rec.kindWord2 = float_word(max);
        fill_container(&set, {rec}, &owner);
    }
    uitem_number* item() { return static_cast<uitem_number*>(set.items[0].get()); }
    // The pointer loses its type here, so the variable must match the record's valueType, and it
    // must outlive the clicks and keys that follow.
    void bind(void* variable) { set.SetuitemDataPointer(0, static_cast<char*>(variable)); }
    // Clicks at p with the button held over the scripted points.
    void click(Point p, std::vector<Point> drag = {}) {
        // The points must be in place before Act, which follows the drag before it returns.
        // Assigning them each time also drops those of an earlier click.
        owner.drag = std::move(drag);
        set.Act(p);
    }
    // Sends the keys one by one through the container and adds up what Key returns, so 0 means
    // that none was taken.
    int type(const char* keys) {
        int taken = 0;
        for (const char* k = keys; *k; ++k) taken += set.Key(static_cast<signed char>(*k));
        return taken;
    }
};

struct ModifierGuard {
    // Runs however the test ends, so a held Option key does not reach the next test.
    ~ModifierGuard() { gAppInfos.optionKey = 0; }
};

// Order is top, left, bottom, right: 20 high and 100 wide, with its middle at x = 70.
const Rect kField = {10, 20, 30, 120};

}  // namespace

TEST(NumberItems, TypedDigitsBuildTheValue) {
    struct Row {
        const char* keys;
        double value;
    } rows[] = {
        {"12.5", 12.5},
        {"-12.5", -12.5},
        {"9,25", 9.25},
        {"4*", 8.0},
    };
    for (const Row& row : rows) {
        // Equal limits mean no limits, which is why -12.5 can be stored.
        NumberFixture f(kItemNumber, kField, kValueDouble, 0, 0, 4);
        // Starting at 3 shows that typing replaces the old value: "4*" gives 4 doubled, 8, and
        // keeps nothing of the 3.
        double v = 3;
        f.bind(&v);
        f.set.Selectitem(f.item(), 0, 0);
        f.type(row.keys);
        EXPECT_DOUBLE_EQ(v, row.value) << row.keys;
        EXPECT_EQ(f.item()->info.changed, 1) << row.keys;
        EXPECT_EQ(f.set.lastActed, 0) << row.keys;
    }
    // Doubling and halving also refresh the owner.
    NumberFixture f(kItemNumber, kField, kValueI32, 0, 100);
    int32_t n = 10;
    f.bind(&n);
    f.set.Selectitem(f.item(), 0, 0);
    f.type("*");
    EXPECT_EQ(n, 20);
    // Checked before more digits are typed, so the one refresh belongs to the doubling.
    EXPECT_EQ(f.owner.refreshes, 1);
    f.type("999");
    EXPECT_EQ(n, 100);  // limited to min..max
}

TEST(NumberItems, KeysThatCannotBeStoredAreRefused) {
    {
        // 'i' on 0: nothing changes.
        NumberFixture f(kItemNumber, kField, kValueDouble, 0, 0, 4);
        double v = 0;
        f.bind(&v);
        f.set.Selectitem(f.item(), 0, 0);
        EXPECT_EQ(f.type("i"), 0);
        EXPECT_EQ(v, 0.0);
        EXPECT_EQ(f.item()->info.changed, 0);
    }
    {
        // A float doubled past what a float holds keeps its value.
        NumberFixture f(kItemNumber, kField, kValueFloat, 0, 0, 4);
        // Doubled this would be 6e38, while a float ends near 3.4e38.
        float v = 3e38f;
        f.bind(&v);
        f.set.Selectitem(f.item(), 0, 0);
        EXPECT_EQ(f.type("*"), 0);
        EXPECT_EQ(v, 3e38f);
        EXPECT_EQ(f.item()->info.changed, 0);
    }
    {
        // Inactive items and items of an unknown value type take no keys.
        NumberFixture f(kItemNumber, kField, 7, 0, 10);
        int32_t v = 1;
        f.bind(&v);
        f.set.Selectitem(f.item(), 0, 0);
        EXPECT_EQ(f.type("5"), 0);
        EXPECT_EQ(v, 1);
        NumberFixture g(kItemNumber, kField, kValueI32, 0, 10);
        g.bind(&v);
        g.set.Selectitem(g.item(), 0, 0);
        // Switched off after the selection, and the key goes straight to the item, so the refusal
        // comes from the item and not from the container.
        g.item()->info.state = 0;
        EXPECT_EQ(g.item()->Key(&g.set, '5'), 0);
        EXPECT_EQ(v, 1);
        NumberFixture h(kItemNumber, kField, kValueI32, 0, 10);
        EXPECT_EQ(h.item()->Key(&h.set, '5'), 0);  // no variable
    }
}

TEST(NumberItems, IntegerArrowsAndDrags) {
    // 0..10, i16 at 10, arrows: the zones are 12 pixels wide on a 16-pixel-high field.
    const Rect field = {10, 20, 29, 120};  // inner (12, 22, 28, 119)
    // The arrow zones span x 22 to 34 and 107 to 119, so clicks at 25 and 115 hit them and 70 lies
    // between. Points are vertical first. A drag counts one unit a pixel from the press, upwards
    // positive: from 10, moving from y 20 to 24 gives 6; from 3, moving to y 15 gives 8.
    struct Row {
        const char* what;
        int16_t start;
        Point click;
        std::vector<Point> drag;
        int16_t value;
        int changed;
    } rows[] = {
        {"left arrow: one down, changed", 10, {20, 25}, {{20, 25}}, 9, 1},
        {"right arrow at the limit turns into a drag", 10, {20, 115}, {{22, 115}, {24, 115}}, 6, 1},
        {"right arrow at the limit, no drag: unchanged", 10, {20, 115}, {}, 10, 0},
        {"between the arrows: one unit a pixel up", 3, {20, 70}, {{18, 70}, {15, 70}}, 8, 1},
        {"dragged away and back: the last move changed it", 3, {20, 70}, {{18, 70}, {20, 70}}, 3, 1},
        {"a drag stops at the limits", 3, {20, 70}, {{-40, 70}}, 10, 1},
    };
    for (const Row& row : rows) {
        // The last argument, extras 1, gives the field its arrows.
        NumberFixture f(kItemNumber, field, kValueI16, 0, 10, 0, 4, 1);
        int16_t v = row.start;
        f.bind(&v);
        f.click(row.click, row.drag);
        EXPECT_EQ(v, row.value) << row.what;
        EXPECT_EQ(f.item()->info.changed, row.changed) << row.what;
    }
    // The pressed arrow shows in the application's UI colour.
    const uint8_t saved[4] = {gAppInfos.uiColour[0], gAppInfos.uiColour[1], gAppInfos.uiColour[2], gAppInfos.uiColour[3]};
    const uint8_t ui[4] = {255, 0, 250, 0};
    // The bytes run alpha, red, green, blue, so this is an opaque green that reads back as
    // 0x00FA00. The colour is global and is put back after the check.
    std::memcpy(gAppInfos.uiColour, ui, 4);
    NumberFixture f(kItemNumber, field, kValueI16, 0, 10, 0, 4, 1);
    int16_t v = 5;
    f.bind(&v);
    f.click({20, 25});
    // rgb_at takes x first, unlike Point: x 26, y 20 lies in the left arrow's zone.
    EXPECT_EQ(rgb_at(f.owner.probe, 26, 20), 0x00FA00u);
    std::memcpy(gAppInfos.uiColour, saved, 4);
    // With min = max an i16 field is not limited and never wraps.
    NumberFixture g(kItemNumber, field, kValueI16, 0, 0, 0, 4, 1);
    // The largest int16_t: one more step would wrap to -32768, and with equal limits no clamp
    // would catch it.
    int16_t w = 32767;
    g.bind(&w);
    g.click({20, 115});
    EXPECT_EQ(w, 32767);
}

TEST(NumberItems, RealFieldDragsByHalf) {
    ModifierGuard guard;
    // The column `h` picks the half: 100 lies right of the middle at 70, 30 left of it. The
    // pointer climbs from y 25 to 5, 20 pixels, so the fine step is 0.01 a pixel, a tenth of that
    // with Option. The coarse step shows in the last row: 20 pixels add 20.
    struct Row {
        const char* what;
        int16_t type;
        float min, max;
        uint8_t format;
        int16_t h;
        bool option;
        double value;
    } rows[] = {
        {"right half: fine steps, +0.2 for 20 px", kValueDouble, 0, 1, 0, 100, false, 0.2},
        {"left half: coarse steps, stopped at 1", kValueDouble, 0, 1, 0, 30, false, 1.0},
        {"Option divides by ten", kValueDouble, 0, 1, 0, 100, true, 0.02},
        {"float alike", kValueFloat, 0, 1, 0, 100, false, 0.2},
        {"0..65535 has no upper limit", kValueDouble, 0, 65535, 0, 30, false, 20.0},
    };
    for (const Row& row : rows) {
        NumberFixture f(kItemNumber, kField, row.type, row.min, row.max, row.format);
        double d = 0;
        float fl = 0;
        f.bind(row.type == kValueFloat ? static_cast<void*>(&fl) : static_cast<void*>(&d));
        // Set anew for each row before the click, so the Option row does not affect the one after
        // it.
        gAppInfos.optionKey = row.option;
        f.click({25, row.h}, {{20, row.h}, {5, row.h}});
        const double got = row.type == kValueFloat ? double(fl) : d;
        EXPECT_NEAR(got, row.value, 1e-6) << row.what;
        EXPECT_EQ(f.item()->info.changed, 1) << row.what;
    }
    // A float field without limits stays within FLT_MAX.
    NumberFixture f(kItemNumber, kField, kValueFloat, 0, 0, 4);
    float big = FLT_MAX;
    f.bind(&big);
    f.click({25, 30}, {{5, 30}});
    EXPECT_EQ(big, FLT_MAX);
}

TEST(NumberItems, BuiltInSliderFollowsTheMouse) {
    ModifierGuard guard;
    // Field on the left: the slider is (10, 82, 30, 290), its rail 200 long from x = 86.
    const Rect item = {10, 20, 30, 290};
    // A value is the distance from x = 86 over the 200 pixels of rail: 136 gives 50 / 200 = 0.25
    // and 236 gives 0.75. With Option the move from 186 to 286 is half the rail, and an eighth of
    // it adds 0.0625 to 0.5. The click at 287 lies just past the rail's end.
    struct Row {
        const char* what;
        int16_t type;
        float min, max;
        uint8_t format;
        double start;
        std::vector<int16_t> xs;  // the click, then the drag
        bool option;
        double value;
    } rows[] = {
        {"a click jumps the knob", kValueDouble, 0, 1, 0, 0, {136}, false, 0.25},
        {"the drag follows to the final x", kValueDouble, 0, 1, 0, 0, {136, 186, 236}, false, 0.75},
        {"with Option an eighth of the move", kValueDouble, 0, 1, 0, 0.5, {186, 286}, true, 0.5 + 100.0 / 200 / 8},
        {"a 0..1 integer slider never stores 2", kValueI16, 0, 1, 0, 0, {287}, false, 1},
        {"log at max 100: the middle is 1", kValueDouble, 0, 100, 6, 0, {186}, false, 1},
    };
    for (const Row& row : rows) {
        NumberFixture f(kItemNumber, item, row.type, row.min, row.max, row.format, 0);
        double d = row.start;
        int16_t s = int16_t(row.start);
        f.bind(row.type == kValueDouble ? static_cast<void*>(&d) : static_cast<void*>(&s));
        gAppInfos.optionKey = row.option;
        std::vector<Point> drag;
        // Starts at 1 because the first x is the press itself.
        for (size_t k = 1; k < row.xs.size(); ++k) drag.push_back({20, row.xs[k]});
        f.click({20, row.xs[0]}, drag);
        const double got = row.type == kValueDouble ? d : double(s);
        EXPECT_NEAR(got, row.value, 1e-9) << row.what;
        EXPECT_EQ(f.item()->info.changed, 1) << row.what;
        EXPECT_FALSE(f.owner.invalidated.empty()) << row.what;
    }
    // A slider too narrow for a rail moves nothing (field 60, slider 7 pixels wide).
    NumberFixture narrow(kItemNumber, Rect{10, 20, 30, 89}, kValueDouble, 0, 1, 0, 0);
    // A middle start would show a jump to either limit.
    double n = 0.5;
    narrow.bind(&n);
    narrow.click({20, 85}, {{20, 88}});
    EXPECT_EQ(n, 0.5);
    // A logarithmic slider without a usable maximum writes nothing.
    NumberFixture f(kItemNumber, item, kValueDouble, 0, 1, 6, 0);
    double v = 0.3;
    f.bind(&v);
    f.click({20, 250}, {{20, 200}});
    EXPECT_EQ(v, 0.3);
}

TEST(NumberItems, ScrollersStepAndDragEachLook) {
    // A scroll bar 16 high over (0, 10, 16, 218): arrow boxes 16 wide, the rail from 26 to 202.
    struct Row {
        const char* what;
        uint8_t variant;
        int16_t type;
        float min, max;
        double start;
        Point click;
        double value;
    } rows[] = {
        {"scroll bar, right arrow on a double: +0.005", 0, kValueDouble, 0, 1, 0.5, {8, 210}, 0.505},
        {"scroll bar, left arrow on an integer: -1", 0, kValueI32, 0, 10, 5, {8, 12}, 4},
        {"scroll bar, arrow at the limit", 0, kValueI16, 0, 10, 10, {8, 210}, 10},
        {"scroll bar, a click before the knob's first place", 0, kValueDouble, 0, 1, 0.5, {8, 30}, 0.0},
        {"pictures, right arrow", 2, kValueDouble, 0, 1, 1, {8, 210}, 1},
        {"pictures, left arrow", 2, kValueI16, 0, 10, 5, {8, 15}, 4},
        {"plain rail, a click in the middle", 1, kValueDouble, 0, 1, 0, {8, 114}, 0.5},
    };
    for (const Row& row : rows) {
        NumberFixture f(kItemScroller, Rect{0, 10, 16, 218}, row.type, row.min, row.max, 0, row.variant);
        // The positions above count from the item's own rectangle, while frame style 3, set by the
        // fixture, insets the contents.
        f.item()->info.frameStyle = 0;
        double d = row.start;
        int32_t i = int32_t(row.start);
        int16_t s = int16_t(row.start);
        // Only the variable of the row's type is bound, and the same type must be read back below.
        void* var = row.type == kValueDouble ? static_cast<void*>(&d)
                    : row.type == kValueI32  ? static_cast<void*>(&i)
                                             : static_cast<void*>(&s);
        f.bind(var);
        f.click(row.click);
        const double got = row.type == kValueDouble ? d : row.type == kValueI32 ? double(i) : double(s);
        EXPECT_NEAR(got, row.value, 1e-9) << row.what;
    }
}

TEST(NumberItems, FloatScrollerReadsAndWritesAFloat) {
    NumberFixture f(kItemScroller, Rect{0, 10, 16, 218}, kValueFloat, 0, 1, 0, 1);
    // The second member lies directly behind the four bytes of the float, so storing a double
    // there would overwrite it.
    struct {
        float v;
        uint32_t after;
    } var = {0.25f, 0xDEADBEEFu};
    f.bind(&var.v);
    f.click({8, 114});
    EXPECT_NEAR(var.v, 0.5f, 1e-6);
    EXPECT_EQ(var.after, 0xDEADBEEFu);  // never 8 bytes
    // The right arrow of the scroll-bar look steps a float by 0.005.
    f.set.SetuitemKind(0, 0);
    f.click({8, 210});
    EXPECT_NEAR(var.v, 0.505f, 1e-6);
    EXPECT_EQ(var.after, 0xDEADBEEFu);
}

TEST(NumberItems, UnknownValueTypeDrawsTheFrameAndIgnoresClicks) {
    for (uint8_t kind : {kItemNumber, kItemScroller}) {
        // Type 4 is not one the items know. Variant 0 and extras 1 ask for slider and arrows, so
        // the two clicks below try both ways of changing a value.
        NumberFixture f(kind, Rect{10, 20, 30, 290}, 4, 0, 10, 0, 0, 1);
        // Mid-range, so a step in either direction would show.
        int32_t v = 5;
        f.bind(&v);
        f.click({20, 200}, {{20, 100}});
        f.click({20, 25});
        EXPECT_EQ(v, 5) << int(kind);
        f.set.Drawuitem(0);  // frame only, nothing read
        EXPECT_EQ(f.item()->info.changed, 0) << int(kind);
    }
}

TEST(NumberItems, LabelSkippedWhenRedrawnForTheFocus) {
    // The label over the slider (extras 2) is drawn in a full pass, not in a focus redraw.
    NumberFixture f(kItemNumber, Rect{10, 20, 40, 290}, kValueDouble, 0, 1, 0, 0, 2);
    // A length byte of 5 and five letters; copying six bytes leaves out the literal's closing
    // zero.
    std::memcpy(f.item()->info.text, "\005LLLLL", 6);
    double v = 0;
    f.bind(&v);
    // Counts the pixels that are not black in a window at the label's place. Other parts of the
    // item may leave ink there too, so the test compares two counts and does not expect zero.
    auto ink_in_label = [&]() {
        int ink = 0;
        for (int y = 10; y < 32; ++y)
            for (int x = 84; x < 200; ++x) ink += rgb_at(f.owner.probe, x, y) != 0 ? 1 : 0;
        return ink;
    };
    // The focus redraw must come first: both passes draw on the same surface, and a label left by
    // a full pass could be counted in the focus redraw as well.
    f.set.drawMode = -1;
    f.item()->Draw(&f.set);
    const int focusInk = ink_in_label();
    f.set.drawMode = 1;
    f.item()->Draw(&f.set);
    EXPECT_GT(ink_in_label(), focusInk);
}
