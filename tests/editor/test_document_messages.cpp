#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document_window_fixture.h"
#include "platform/mac_roman.h"
#include "platform/recording_message_boxes.h"

namespace {

std::string pascal_text(const std::string& s, unsigned char* out) {
    out[0] = uint8_t(s.size());
    std::memcpy(out + 1, s.data(), s.size());
    return s;
}

}  // namespace

// The help line's message is the document's: drawn whole or shortened
// between words; a click on a shortened one shows it whole in the alert;
// another document takes it away, a short one is not alerted on a click.
TEST_F(LaidOutWindow, TheHelpLineMessageIsTheDocumentsAndAShortenedOneIsShownWholeOnAClick) {
    struct Row {
        const char* what;
        std::string message;
        bool shortened;
    };
    std::string longer;
    for (int k = 0; k < 20; ++k) longer += "word" + std::to_string(k) + " of a long message, ";
    longer += "end.";
    const Row rows[] = {{"short", "The input \"a.png\" is missing: the default picture is used in its place.", false},
                        {"too long for the line", longer.substr(0, 250), true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        unsigned char text[256];
        pascal_text(r.message, text);
        doc->ShowMessage(text);
        doc->Draw();
        EXPECT_EQ(doc->DocumentMessage(), r.message);
        EXPECT_EQ(doc->items->GetuitemFullName(kItemHelpLine), r.message);
        EXPECT_EQ(doc->items->uitemTextShortened(kItemHelpLine), r.shortened);
        RecordingMessageBoxes boxes;
        const Rect line = box(kItemHelpLine);
        doc->Act(Point{int16_t((line.top + line.bottom) / 2), int16_t(line.left + 20)});
        ASSERT_EQ(boxes.shown.size(), r.shortened ? 1u : 0u);
        if (r.shortened) {
            std::string utf8;
            mac_roman_to_utf8(text, &utf8);
            EXPECT_EQ(boxes.shown[0].text, utf8);
        }
        // Another document: the message is gone from the line.
        doc->NewDocument();
        EXPECT_EQ(doc->DocumentMessage(), "");
        EXPECT_EQ(doc->items->GetuitemFullName(kItemHelpLine), "");
    }
}

// What opening a document left out may run past what the line keeps (255
// Mac Roman letters): the line shows its beginning on one line, a click the
// whole message, its lines and its letters Mac Roman lacks included.
TEST_F(LaidOutWindow, AClickOnTheHelpLineShowsAMessageLongerThanTheLineKeepsWhole) {
    std::string message;
    for (int k = 0; k < 6; ++k)
        message += "The input \"\u65E5 picture " + std::to_string(k) +
                   ".png\" links to a file outside the document's folder and was not opened.\n";
    message += "The document opens without its sound.";
    ASSERT_GT(message.size(), 600u);
    doc->ShowMessageText(message);
    doc->Draw();
    EXPECT_EQ(doc->DocumentMessage(), message);
    const std::string line = doc->items->GetuitemFullName(kItemHelpLine);
    EXPECT_EQ(line.size(), 255u);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_TRUE(line.starts_with("The input \"? picture 0.png\" links")) << line;
    ASSERT_TRUE(doc->items->uitemTextShortened(kItemHelpLine));
    RecordingMessageBoxes boxes;
    const Rect box = this->box(kItemHelpLine);
    doc->Act(Point{int16_t((box.top + box.bottom) / 2), int16_t(box.left + 20)});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, message);
}
