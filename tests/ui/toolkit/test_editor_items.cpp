// Editor items: the fill and clip of each look, and what reaches the hosted
// editor in its two forms (an object, or a record over a nested container).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit_fixture.h"

namespace {

// Hosts a fake editor in an editor item and checks what the item paints and what it passes on.
// Variants from 4 up talk to a delegate object, lower ones to a record of callbacks over a nested
// container; the variant modulo 4 picks the look. Both forms log their calls as text, in order, so
// a test can compare the whole sequence. This black is what unpainted pixels read as.
constexpr uint32_t kBackground = 0x000000;

struct FakeEditor : EditorDelegate {
    std::vector<std::string> calls;
    // Unlike the 0 and 1 the record form yields, so a 7 coming back from the item proves the
    // object's answer passed through unchanged.
    int keyAnswer = 7;
    void Refresh() override { calls.push_back("Refresh"); }
    void Act(Point p) override { calls.push_back("Act " + std::to_string(p.v) + "," + std::to_string(p.h)); }
    int Key(signed char key) override {
        calls.push_back("Key " + std::to_string(int(key)));
        return keyAnswer;
    }
    void Draw(const Rect*) override { calls.push_back("Draw"); }
    void Idle(Point p) override { calls.push_back("Idle " + std::to_string(p.v) + "," + std::to_string(p.h)); }
};

// Global because the record's callbacks are plain functions with no place for test state; the
// fixture empties it.
std::vector<std::string> gRecordCalls;
// What record_key answers. The fixture doesn't reset it, so a test that depends on it must set it
// before sending a key.
int16_t gKeyCode = 0;
void record_act(EditorRecord*, Point p) { gRecordCalls.push_back("act " + std::to_string(p.v)); }
void record_idle(EditorRecord*, Point p) { gRecordCalls.push_back("idle " + std::to_string(p.v)); }
int16_t record_key(Edoc*, signed char key, EditorRecord*) {
    gRecordCalls.push_back("key " + std::to_string(int(key)));
    return gKeyCode;
}

struct EditorFixture {
    FakeOwner owner{100, 100};
    uiset set;
    uiset nested;
    EditorRecord record;
    FakeEditor editor;
    // Without a delegate neither pointer is set, which lets a test see what the item does alone.
    // Otherwise the variant decides which of the two is filled in, never both.
    explicit EditorFixture(uint8_t variant, bool withDelegate = true) {
        e_uiallinfos rec = item_record(kItemEditor, Rect{20, 20, 60, 60});
        rec.info.displayVariant = variant;
        rec.info.frameStyle = 0;
        rec.info.colour1 = {255, 0, 200, 0};
        fill_container(&set, {rec}, &owner);
        // The nested container: a blue box reaching past the item, and a text field.
        e_uiallinfos box = item_record(kItemBox, Rect{10, 10, 90, 90});
        // The box spans 10 to 90 while the item spans 20 to 60, so blue at (15, 15) means the
        // nested drawing was not clipped to the item.
        box.info.displayVariant = 3;
        box.info.frameStyle = 0;
        box.info.colour1 = {255, 0, 0, 255};
        e_uiallinfos field = item_record(kItemEditText, Rect{30, 30, 40, 50});
        fill_container(&nested, {box, field}, &owner);
        record = {&nested, 0, record_act, record_key, record_idle};
        gRecordCalls.clear();
        // Covers the whole surface, so a pixel left black can't be blamed on a small redraw area.
        set.redrawRect = Rect{0, 0, 100, 100};
        if (!withDelegate) return;
        if (variant >= 4) item()->delegateObject = &editor;
        else item()->delegateRecord = &record;
    }
    uitem_xeditor* item() { return static_cast<uitem_xeditor*>(set.items[0].get()); }
    uint32_t at(int x, int y) { return rgb_at(owner.probe, x, y); }
};

}  // namespace

TEST(EditorItem, FillAndClipByVariant) {
    for (uint8_t variant = 0; variant < 8; ++variant) {
        // Variants 4 to 7 repeat the looks of 0 to 3: 5 % 4 is 1, so 5 fills as 1 does. Looks 1
        // and 3 fill with colour1; looks 1 and 2 clip the nested container.
        const int look = variant % 4;
        {
            EditorFixture f(variant, false);
            f.item()->Draw(&f.set);
            EXPECT_EQ(f.at(40, 40), look == 1 || look == 3 ? 0x00C800u : kBackground) << int(variant);
        }
        if (variant < 4) {
            // A fresh fixture, so the fill from the check above isn't on the surface.
            EditorFixture f(variant);
            f.item()->Draw(&f.set);
            EXPECT_EQ(f.at(40, 40), 0x0000FFu) << int(variant);
            EXPECT_EQ(f.at(15, 15), look == 1 || look == 2 ? kBackground : 0x0000FFu) << int(variant);
        } else {
            EditorFixture f(variant);
            f.item()->Draw(&f.set);
            EXPECT_EQ(f.editor.calls, std::vector<std::string>{"Draw"}) << int(variant);
        }
    }
}

TEST(EditorItem, ActAndIdleAreForwardedAndIdleMarksForRedraw) {
    for (const bool withDelegate : {true, false}) {
        EditorFixture object(4, withDelegate);
        object.item()->Act(&object.set, Point{30, 31});
        object.item()->Idle(&object.set, Point{32, 33});
        EXPECT_EQ(object.item()->info.redrawPending, 1);
        // Cleared so that the mark seen next must come from PreHilite, which reaches the object as
        // an Idle at 0,0. The mark is set even with no editor attached.
        object.item()->info.redrawPending = 0;
        object.item()->PreHilite(&object.set);
        EXPECT_EQ(object.item()->info.redrawPending, 1);
        if (withDelegate) {
            EXPECT_EQ(object.editor.calls, (std::vector<std::string>{"Act 30,31", "Idle 32,33", "Idle 0,0"}));
        }

        EditorFixture record(0, withDelegate);
        record.item()->Act(&record.set, Point{30, 31});
        record.item()->Idle(&record.set, Point{32, 33});
        EXPECT_EQ(record.item()->info.redrawPending, 1);
        EXPECT_EQ(gRecordCalls,
                  withDelegate ? (std::vector<std::string>{"act 30", "idle 32"}) : std::vector<std::string>{});
    }
}

TEST(EditorItem, KeysReachTheEditorOnlyWhenHighlighted) {
    // For the record form, answers 0 and 2 make Key return 1 and set keyResult to 1, while 3 and
    // −1 make both 0. The object form returns the editor's own answer and leaves keyResult alone.
    // Without highlight or without a delegate the result is 0 and keyResult is untouched.
    struct Row {
        uint8_t variant;
        bool withDelegate;
        uint8_t highlight;
        signed char key;
        int16_t code;  // the record's key answer
        int result;
        int keyResult;  // −1: unchanged
    };
    const Row rows[] = {
        {4, true, 0, 'a', 0, 0, -1},   {4, false, 1, 'a', 0, 0, -1}, {4, true, 1, 'a', 0, 7, -1},
        {0, true, 0, 'a', 0, 0, -1},   {0, false, 1, 'a', 0, 0, -1}, {0, true, 1, 'a', 0, 1, 1},
        {0, true, 1, 9, 2, 1, 1},      {0, true, 1, 13, 3, 0, 0},    {0, true, 1, 'a', -1, 0, 0},
    };
    for (const Row& row : rows) {
        EditorFixture f(row.variant, row.withDelegate);
        f.item()->info.highlight = row.highlight;
        // A value no row expects as a result, so a keyResult that was never written can be told
        // from one set to 0 or 1.
        f.set.keyResult = 5;
        gKeyCode = row.code;
        EXPECT_EQ(f.item()->Key(&f.set, row.key), row.result) << int(row.variant) << " " << int(row.key);
        EXPECT_EQ(f.set.keyResult, row.keyResult < 0 ? 5 : row.keyResult) << int(row.variant) << " " << int(row.key);
    }
}

TEST(EditorItem, EnterEndsEditing) {
    EditorFixture object(4);
    object.item()->info.highlight = 1;
    // Character 3 is Enter. The object is told to Refresh and never sees it as a key.
    EXPECT_EQ(object.item()->Key(&object.set, 3), 0);
    EXPECT_EQ(object.editor.calls, std::vector<std::string>{"Refresh"});

    EditorFixture f(0);
    f.item()->info.highlight = 1;
    // A focus of −1 means no nested item is being edited, so Enter changes nothing here.
    f.nested.focus = -1;
    f.set.keyResult = 5;
    EXPECT_EQ(f.item()->Key(&f.set, 3), 0);
    EXPECT_EQ(f.set.keyResult, 5);  // nothing was being edited
    // With the nested text field focused, Enter ends the typing in both containers, refreshes the
    // owner once and reports 1 through keyResult, while Key itself still returns 0. The record's
    // key callback is not called.
    f.nested.focus = 1;
    f.nested.typingLength = 2;
    f.set.typingLength = 3;
    EXPECT_EQ(f.item()->Key(&f.set, 3), 0);
    EXPECT_EQ(f.nested.typingLength, 0);
    EXPECT_EQ(f.set.typingLength, 0);
    EXPECT_EQ(f.owner.refreshes, 1);
    EXPECT_EQ(f.set.keyResult, 1);
    EXPECT_TRUE(gRecordCalls.empty());
}

TEST(EditorItem, SelectFocusesTheNestedFieldAndDeselectUnselectsAll) {
    EditorFixture f(0);
    f.item()->select(&f.set);
    EXPECT_EQ(f.item()->info.highlight, 1);
    EXPECT_EQ(f.record.focus, 1);
    // Index 1 is the text field; the box at 0 is passed over.
    EXPECT_EQ(f.nested.focus, 1);
    f.item()->deselect(&f.set);
    EXPECT_EQ(f.item()->info.highlight, 0);
    EXPECT_EQ(f.record.focus, 0);
    EXPECT_EQ(f.nested.Getuitem(1)->info.highlight, 0);

    // The object form changes just its highlight: the editor hears of neither selecting nor
    // deselecting.
    EditorFixture object(4);
    object.item()->select(&object.set);
    EXPECT_EQ(object.item()->info.highlight, 1);
    object.item()->deselect(&object.set);
    EXPECT_EQ(object.item()->info.highlight, 0);
    EXPECT_TRUE(object.editor.calls.empty());
}
