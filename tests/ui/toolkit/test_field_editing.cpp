// The editing keys of the containers' own text and number fields: select
// all, copy, cut, paste, undo, and the caret to the start or the end.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "colour/drawn_texts.h"
#include "platform/sys_beep.h"
#include "platform/text_table.h"
#include "toolkit_fixture.h"
#include "ui/toolkit/field_editing.h"

namespace {

// A script: "^A" select all, "^C" copy, "^X" cut, "^V" paste, "^Z" undo,
// "^H" Home, "^E" End; any other character is typed.
void run(uiset& set, const std::string& script) {
    for (size_t k = 0; k < script.size(); ++k) {
        if (script[k] != '^' || k + 1 == script.size()) {
            set.Key(static_cast<signed char>(script[k]));
            continue;
        }
        const char c = script[++k];
        const FieldEdit edit = c == 'H' ? FieldEdit::Start
                               : c == 'E' ? FieldEdit::End
                                          : field_edit_of_key(-1, static_cast<unsigned char>(c), true);
        EXPECT_EQ(set.EditFocusedField(edit), 1) << script;
    }
}

// The system clipboard, kept in the test.
struct FakeClipboard {
    std::string text;
    explicit FakeClipboard(std::string start) : text(std::move(start)) {
        gTextClipboard.put = [this](const std::string& s) { text = s; };
        gTextClipboard.get = [this] { return text; };
    }
    ~FakeClipboard() { gTextClipboard = {}; }
};

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

int gBeeps = 0;

// Warnings of the text library: a text handed to it unchecked.
int gPangoWarnings = 0;
void count_warning(const gchar*, GLogLevelFlags, const gchar*, gpointer) { ++gPangoWarnings; }

}  // namespace

TEST(FieldEditing, KeysOfACommandOrHomeAndEndAreEditingKeys) {
    EXPECT_EQ(field_edit_of_key(-1, 'a', true), FieldEdit::SelectAll);
    EXPECT_EQ(field_edit_of_key(-1, 'A', true), FieldEdit::SelectAll);
    EXPECT_EQ(field_edit_of_key(-1, 'c', true), FieldEdit::Copy);
    EXPECT_EQ(field_edit_of_key(-1, 'x', true), FieldEdit::Cut);
    EXPECT_EQ(field_edit_of_key(-1, 'v', true), FieldEdit::Paste);
    EXPECT_EQ(field_edit_of_key(-1, 'z', true), FieldEdit::Undo);
    EXPECT_EQ(field_edit_of_key(-1, 'a', false), FieldEdit::None);
    EXPECT_EQ(field_edit_of_key(-1, 'j', true), FieldEdit::None);
    EXPECT_EQ(field_edit_of_key(kHomeKeyCode, 0, false), FieldEdit::Start);
    EXPECT_EQ(field_edit_of_key(kEndKeyCode, 0, true), FieldEdit::End);
}

TEST(FieldEditing, TextFieldTable) {
    struct Row {
        const char* script;
        const char* text;       // the field's text after the script, from "abc"
        const char* clipboard;  // from "clip"
    } rows[] = {
        {"^Axy", "xy", "clip"},
        {"xy^Az", "z", "clip"},
        {"^Hxy", "xyabc", "clip"},
        {"^Exy", "abcxy", "clip"},
        {"^Hx^Ey", "xabcy", "clip"},
        {"^H\b", "abc", "clip"},
        {"^E\b", "ab", "clip"},
        {"^Hx\b", "abc", "clip"},
        {"^C", "abc", "abc"},
        {"xy^C", "xy", "xy"},
        {"^X", "", "abc"},
        {"^V", "clip", "clip"},
        {"d^V", "dclip", "clip"},
        {"^H^V", "clipabc", "clip"},
        {"xy^Z", "abc", "clip"},
        {"xy^Z^Z", "xy", "clip"},
        {"^X^Z", "abc", "abc"},
        {"^Z", "abc", "clip"},
    };
    for (const Row& row : rows) {
        FakeOwner owner(300, 100);
        uiset set;
        fill_container(&set, {item_record(kItemEditText, Rect{10, 10, 30, 200})}, &owner);
        unsigned char bound[256] = {3, 'a', 'b', 'c'};
        set.SetuitemDataPointer(0, reinterpret_cast<char*>(bound));
        set.Selectitem(set.items[0].get(), 0, 0);
        FakeClipboard clipboard("clip");
        run(set, row.script);
        EXPECT_EQ(text_of(bound), row.text) << row.script;
        EXPECT_EQ(clipboard.text, row.clipboard) << row.script;
    }
}

TEST(FieldEditing, NumberFieldTable) {
    struct Row {
        const char* script;
        const char* clipboardBefore;
        double value;  // from 3
        const char* clipboard;
    } rows[] = {
        {"^V", "12.5", 12.5, "12.5"},
        {"^V", "x-12.5 kg", -12.5, "x-12.5 kg"},
        {"7^V", "12", 712, "12"},
        {"^V", "none", 3, "none"},
        {"42^C", "", 42, "42"},
        {"7^X", "", 0, "7"},
        {"7^X5", "", 5, "7"},
        {"7^A5", "", 5, ""},
        {"7^Z", "", 3, ""},
        {"7^Z^Z", "", 7, ""},
        {"12^H9", "", 912, ""},
        {"12^H9^E4", "", 9124, ""},
    };
    for (const Row& row : rows) {
        FakeOwner owner(300, 100);
        uiset set;
        e_uiallinfos rec = item_record(kItemNumber, Rect{10, 10, 30, 120});
        rec.info.frameStyle = 3;
        rec.info.displayVariant = 4;
        rec.valueType = kValueDouble;
        rec.kindByte1 = 4;
        fill_container(&set, {rec}, &owner);
        double v = 3;
        set.SetuitemDataPointer(0, reinterpret_cast<char*>(&v));
        set.Selectitem(set.items[0].get(), 0, 0);
        FakeClipboard clipboard(row.clipboardBefore);
        run(set, row.script);
        EXPECT_DOUBLE_EQ(v, row.value) << row.script;
        EXPECT_EQ(clipboard.text, row.clipboard) << row.script;
    }
}

TEST(FieldEditing, WithoutAFocusedFieldNothingTakesTheKeys) {
    FakeOwner owner(300, 100);
    uiset set;
    fill_container(&set, {item_record(kItemEditText, Rect{10, 10, 30, 200}), item_record(kItemTextButton, Rect{40, 10, 60, 200})},
                   &owner);
    FakeClipboard clipboard("clip");
    EXPECT_EQ(set.EditFocusedField(FieldEdit::Paste), 0);
    EXPECT_EQ(set.EditFocusedField(FieldEdit::SelectAll), 0);
    set.focus = 1;  // not a field
    EXPECT_EQ(set.EditFocusedField(FieldEdit::Copy), 0);
    EXPECT_EQ(clipboard.text, "clip");
}

// A field's text is Mac Roman, whatever its first letter: typed, drawn,
// copied and pasted, a colon stays a colon and a high letter its letter.
TEST(FieldEditing, TextsThroughTypingDrawingAndPaste) {
    struct Row {
        std::string kind;
        std::string start;      // the field's Mac Roman bytes
        const char* script;
        std::string clipboard;  // before, UTF-8
        std::string stored;     // after, Mac Roman
        std::string drawn;      // UTF-8; an empty text draws nothing
        std::string copied;     // the clipboard after
        int beeps;
    };
    std::vector<Row> rows = {
        {"plain, typed", "", "^Aab", "clip", "ab", "ab", "clip", 0},
        {"leading colon, typed", "", "^A:a", "clip", ":a", ":a", "clip", 0},
        {"a NUL, stored", std::string("a\0b", 3), "", "clip", std::string("a\0b", 3), "a\\x00b", "clip", 0},
        {"plain, pasted", "ab", "^E^V", "cd", "abcd", "abcd", "cd", 0},
        {"leading colon, pasted", "ab", "^E^V", ":abc", "ab:abc", "ab:abc", ":abc", 0},
        // Ł and ź are no Mac Roman letters: one beep; ó is one, but typing
        // refuses it in this field, as it does é.
        {"letters Mac Roman lacks, pasted", "ab", "^E^V", "\u0141\u00f3d\u017a", "abd", "abd",
         "\u0141\u00f3d\u017a", 1},
        {"high letters, pasted", "ab", "^E^V", "Caf\u00e9", "abCaf", "abCaf", "Caf\u00e9", 0},
        {"no UTF-8 and a NUL, pasted", "ab", "^E^V", std::string("a\0b\xFF", 4), "abab", "abab",
         std::string("a\0b\xFF", 4), 1},
    };
    // Each Mac Roman text, copied: drawn and copied as its UTF-8.
    for (const MacRomanText& t : mac_roman_texts())
        rows.push_back({std::string(t.kind) + ", copied", t.macRoman, "^C", "clip", t.macRoman, t.utf8, t.utf8, 0});
    const BeepHook savedBeep = SetBeepHook([](short) { ++gBeeps; });
    const guint handler = g_log_set_handler("Pango", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                                            count_warning, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        FakeOwner owner(300, 100);
        uiset set;
        fill_container(&set, {item_record(kItemEditText, Rect{10, 10, 30, 280})}, &owner);
        unsigned char bound[256] = {uint8_t(row.start.size())};
        std::memcpy(bound + 1, row.start.data(), row.start.size());
        set.SetuitemDataPointer(0, reinterpret_cast<char*>(bound));
        set.Selectitem(set.items[0].get(), 0, 0);
        FakeClipboard clipboard(row.clipboard);
        gBeeps = 0;
        gPangoWarnings = 0;
        run(set, row.script);
        EXPECT_EQ(text_of(bound), row.stored);
        EXPECT_EQ(clipboard.text, row.copied);
        EXPECT_EQ(gBeeps, row.beeps);
        // What the field shows of its text.
        record_drawn_texts(true);
        set.Drawuitemptr(set.items[0].get());
        std::vector<std::string> drawn;
        for (const DrawnText& t : drawn_texts()) drawn.push_back(t.text);
        record_drawn_texts(false);
        EXPECT_EQ(drawn, row.drawn.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.drawn});
        EXPECT_EQ(gPangoWarnings, 0);
    }
    g_log_remove_handler("Pango", handler);
    SetBeepHook(savedBeep);
}
