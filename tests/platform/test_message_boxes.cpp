/*
 * Checks alerts, warnings and save questions by the text that reaches the box, along with the
 * memory pool and the millisecond clock. While a RecordingMessageBoxes is in scope it receives the
 * messages, keeps them in shown and gives the answers set in answerOk and saveAnswer. With none in
 * scope the text goes to standard error and the call returns a fixed answer. Texts go in as Mac
 * Roman Pascal strings or as UTF-8, and arrive in shown as UTF-8.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <string>

#include "platform/mac_roman.h"
#include "platform/mem_pool.h"
#include "platform/message_boxes.h"
#include "platform/millisecond_clock.h"
#include "platform/pascal_string.h"
#include "recording_message_boxes.h"

TEST(MessageBoxes, ShowListTextsOrTheGivenText) {
    RecordingMessageBoxes boxes;
    // A listed message needs no text of its own, so null is passed. Number 0 takes the given
    // Pascal string instead, changed to UTF-8 on the way.
    EXPECT_EQ(do_AlertUser_dlog(kAlertLayout, kMessageNoRenderMemory, nullptr), 1);
    unsigned char text[256];
    pstring_from_c(text, "Caf\x8E");  // Mac Roman é
    do_AlertUser_dlog(kAlertLayout, 0, text);
    // Stands for the user choosing Cancel, which the warning returns as 0. Its last argument of 1
    // is what offers the Cancel button.
    boxes.answerOk = false;
    EXPECT_EQ(do_warning_dlog(kWarningLayout, kMessagePresetsMissing, 1), 0);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_FALSE(boxes.shown[0].warning);
    EXPECT_EQ(boxes.shown[0].layout, kAlertLayout);
    EXPECT_NE(boxes.shown[0].text.find("memory"), std::string::npos);
    EXPECT_EQ(boxes.shown[1].text, "Caf\u00e9");
    EXPECT_TRUE(boxes.shown[2].warning);
    EXPECT_TRUE(boxes.shown[2].withCancel);
    EXPECT_NE(boxes.shown[2].text.find("\"Structures Presets\""), std::string::npos);
}

TEST(MessageBoxes, WithoutBoxesMessagesGoToStandardError) {
    testing::internal::CaptureStderr();
    // With no one to ask, a warning counts as accepted and returns 1, unlike the save question,
    // which returns 2.
    EXPECT_EQ(do_warning_dlog(kWarningLayout, kMessagePresetsMissing, 0), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Structures Presets"), std::string::npos);
}

TEST(MemPool, BlocksAreClearedAlignedAndRoundedTo16) {
    static uint8_t storage[64];
    for (uint8_t& b : storage) b = 0;  // the pool's memory is cleared when taken
    MemPool pool{storage, sizeof storage, 0};
    // One byte takes a block of 16 and 17 bytes take 32, so the second block starts 16 bytes on
    // and 48 are used. b[16] is the last byte asked for in the second block.
    uint8_t* a = static_cast<uint8_t*>(AddMemObject(&pool, 1));
    uint8_t* b = static_cast<uint8_t*>(AddMemObject(&pool, 17));
    EXPECT_EQ(b - a, 16);
    EXPECT_EQ(pool.used, 48u);
    EXPECT_EQ(b[16], 0);
}

TEST(MemPoolDeathTest, AnExhaustedPoolEndsTheProgramWithItsMessage) {
    static uint8_t storage[32];
    MemPool pool{storage, sizeof storage, 0};
    // The 33 bytes asked for are more than the 32 in storage. EXPECT_EXIT runs the call in a child
    // process, so the exit does not end the tests themselves.
    EXPECT_EXIT(AddMemObject(&pool, 33), testing::ExitedWithCode(EXIT_FAILURE), "Static Mem block too small");
}

TEST(MillisecondClock, NeverRunsBackwards) {
    const double a = GetMillisecondTime();
    const double b = GetMillisecondTime();
    // Two readings taken close together may be equal, so b only has to be no less than a.
    EXPECT_GE(a, 0.0);
    EXPECT_GE(b, a);
}

TEST(MessageBoxes, AlertsReadListOneTwentyEightWarningsListOneTwentyNine) {
    RecordingMessageBoxes boxes;
    unsigned char own[256];
    pstring_from_c(own, "own text");
    // The same given text goes with each number, which shows that only 0 uses it. layoutText tells
    // the layout's own message at -1 from the empty text of a missing entry at 200, since text is
    // empty in both.
    struct Row {
        short n;
        std::string text;
        bool layoutText;
    } rows[] = {
        {7, "fewer than 24 bits", false},  // the screen-depth alert, not the presets warning
        {0, "own text", false},
        {-1, "", true},                    // the layout's own message, the given text ignored
        {200, "", false},                  // a missing entry: an empty message
    };
    for (const Row& r : rows) {
        boxes.shown.clear();
        EXPECT_EQ(do_AlertUser_dlog(kAlertLayout, r.n, own), 1);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].layoutText, r.layoutText) << r.n;
        // An empty text is compared outright, because find("") succeeds in any string and would
        // prove nothing.
        if (r.text.empty()) EXPECT_EQ(boxes.shown[0].text, "") << r.n;
        else EXPECT_NE(boxes.shown[0].text.find(r.text), std::string::npos) << r.n;
    }
    boxes.shown.clear();
    do_warning_dlog(kWarningLayout, 1, 0);
    do_warning_dlog(kWarningLayout, kMessagePresetsMissing, 0);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_NE(boxes.shown[0].text.find("movie services"), std::string::npos);
    EXPECT_NE(boxes.shown[1].text.find("\"Structures Presets\""), std::string::npos);
}

TEST(MessageBoxes, TheSaveQuestionPassesItsTextAndNoOneToAskMeansCancel) {
    unsigned char text[256];
    // The literal is split after D2 because a hex escape takes in every hex digit that follows,
    // and the A would become part of it.
    pstring_from_c(text, "Save \xD2" "A\xD3?");  // Mac Roman curly quotes
    {
        // The block ends the recorder's life before the last question, which has to find no boxes
        // in place.
        RecordingMessageBoxes boxes;
        boxes.saveAnswer = 0;
        EXPECT_EQ(do_saveask_dlog(kSaveAskLayout, text), 0);
        EXPECT_EQ(do_saveask_dlog(kSaveAskLayout, nullptr), 0);
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[0].text, "Save \u201cA\u201d?");
        EXPECT_TRUE(boxes.shown[1].layoutText);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(do_saveask_dlog(kSaveAskLayout, text), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Save"), std::string::npos);
}

namespace {

// letter may be several bytes long, so n counts letters and the result can have more bytes than
// that.
std::string repeated(const std::string& letter, size_t n) {
    std::string s;
    for (size_t k = 0; k < n; ++k) s += letter;
    return s;
}

// Counts letters by leaving out UTF-8 continuation bytes, which have the form 10xxxxxx. For é,
// bytes C3 A9, only C3 counts, so the result is 1.
size_t letters_of(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char b : utf8) n += (b & 0xC0) != 0x80;
    return n;
}

}  // namespace

// An alert gets its UTF-8 text whole, letters Mac Roman lacks included, or,
// past what any box holds, its beginning and its end around "…"; never "?"
// for a letter, never half a letter or half an escape. The box itself cuts
// only what it cannot hold (the dialogs' tests show that).
TEST(MessageBoxes, AnAlertGetsItsTextWholeOrCutBetweenLettersWithAnEllipsis) {
    const std::string cjkPath = "/home/u/" + repeated("\u6587\u66F8", 60) + ".korv";  // 368 bytes, 133 letters
    // A cut text keeps kHead letters, one ellipsis and kTail letters, together just kMost. If
    // kMost were 401, kTail would be 100 and kHead 300.
    constexpr size_t kMost = kBoxMessageLetters, kTail = (kMost - 1) / 4, kHead = kMost - 1 - kTail;
    // The emoji row is one letter over the limit: the first emoji is the last letter of the head,
    // and the second goes together with one x. The rows with an escape and a broken byte have just
    // kMost letters if each counts as one, yet they are cut, because such a byte takes more room
    // when shown. It is then dropped whole, so the head or the tail comes out one letter short.
    struct Row {
        const char* kind;
        std::string text;
        std::string shown;
    } rows[] = {
        {"a path of letters Mac Roman lacks, past 255 bytes",
         "The file \"" + cjkPath + "\" could not be opened.", "The file \"" + cjkPath + "\" could not be opened."},
        {"300 letters of Cyrillic, whole", repeated("\u0434", 300), repeated("\u0434", 300)},
        {"the most letters a box keeps", repeated("\u0434", kMost), repeated("\u0434", kMost)},
        {"one letter more", repeated("\u0434", kMost + 1),
         repeated("\u0434", kHead) + "\u2026" + repeated("\u0434", kTail)},
        {"an emoji at the cut", repeated("a", kHead - 1) + "\U0001F3A8\U0001F3A8" + repeated("x", kTail + 1),
         repeated("a", kHead - 1) + "\U0001F3A8\u2026" + repeated("x", kTail)},
        {"an escape at the cut", repeated("a", kHead - 1) + "\x1B" + repeated("x", kTail + 1),
         repeated("a", kHead - 1) + "\u2026" + repeated("x", kTail)},
        {"a broken byte at the ending's start", repeated("a", kHead + 1) + "\xFF" + repeated("x", kTail - 1),
         repeated("a", kHead) + "\u2026" + repeated("x", kTail - 1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        RecordingMessageBoxes boxes;
        EXPECT_EQ(alert_user_text(r.text), 1);
        ASSERT_EQ(boxes.shown.size(), 1u);
        // This refers into shown, so the checks on it come before the calls below add more
        // entries.
        const std::string& seen = boxes.shown[0].text;
        EXPECT_EQ(seen, r.shown);
        EXPECT_LE(letters_of(seen), kBoxMessageLetters);
        EXPECT_TRUE(g_utf8_validate(seen.data(), gssize(seen.size()), nullptr));
        // The save question and the warning show a text the same way.
        EXPECT_EQ(do_saveask_text(kSaveAskLayout, r.text), 2);
        EXPECT_EQ(boxes.shown.back().text, r.shown);
        ask_warning_text(r.text);
        EXPECT_EQ(boxes.shown.back().text, r.shown);
    }
    // An alert about a 4 KB name names it whole and reaches its reason.
    for (const std::string& name : {repeated("k", 4096), repeated("\u65E5", 1365)}) {
        RecordingMessageBoxes boxes;
        alert_user_text(name_not_kept_message(name));
        alert_user_text(missing_files_message({"/home/u/" + name}));
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_TRUE(boxes.shown[0].text.ends_with("Choose a shorter name.")) << boxes.shown[0].text;
        EXPECT_TRUE(boxes.shown[1].text.ends_with("there is no such file.")) << boxes.shown[1].text;
        EXPECT_NE(boxes.shown[0].text.find(name), std::string::npos);
    }
}
