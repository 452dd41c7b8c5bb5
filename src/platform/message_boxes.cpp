/*
 * Turns message numbers, length-prefixed texts and UTF-8 strings into one displayable string and
 * hands it to whichever boxes are in force. Texts shown through the do_ and _text calls pass
 * box_message first, so the boxes receive them escaped and bounded. The boxes' answer comes back
 * as the caller's result, except that the alerts return 1 regardless.
 */
#include "platform/message_boxes.h"

#include <cstdio>

#include "platform/mac_roman.h"
#include "platform/string_list.h"

namespace {

// The fallback when neither pointer below is set, so boxes() has an object to return even before
// anything is installed.
StderrMessageBoxes gStderrBoxes;
// Borrowed, like the thread's pointer: nothing here deletes the boxes, so they must outlive their
// installation.
MessageBoxes* gBoxes = nullptr;
thread_local MessageBoxes* tThreadBoxes = nullptr;

MessageBoxes& boxes() { return tThreadBoxes ? *tThreadBoxes : gBoxes ? *gBoxes : gStderrBoxes; }

}  // namespace

void StderrMessageBoxes::alert(short, const std::string& text) { std::fprintf(stderr, "korvane: %s\n", text.c_str()); }

bool StderrMessageBoxes::warning(short, const std::string& text, bool) {
    std::fprintf(stderr, "korvane: warning: %s\n", text.c_str());
    return true;
}

// Answers 2 (Cancel), so a caller with no one to ask neither saves nor discards.
int StderrMessageBoxes::saveQuestion(short, const std::string* text) {
    std::fprintf(stderr, "korvane: not saved: %s\n", text ? text->c_str() : "(no one to ask)");
    return 2;
}

MessageBoxes* SetMessageBoxes(MessageBoxes* next) {
    MessageBoxes* before = gBoxes;
    gBoxes = next;
    return before;
}

// The returned pointer lets a caller put the earlier boxes back when its work ends.
MessageBoxes* SetThreadMessageBoxes(MessageBoxes* next) {
    MessageBoxes* before = tThreadBoxes;
    tThreadBoxes = next;
    return before;
}

namespace {

std::string list_text(short list, short message) {
    unsigned char item[256];
    GetIndString(item, list, message);
    std::string text;
    mac_roman_to_utf8(item, &text);
    return text;
}

// The program's own sentences come in the form of a file name, so that a
// name they hold keeps its letters; bytes that are no letters show escaped.
std::string program_sentence(const unsigned char* text) {
    // A text starting with the colon mark yields its own bytes, any other is decoded from Mac
    // Roman; null becomes the empty sentence.
    std::string utf8;
    PSTRING_2_HFS(text, &utf8);
    return box_message(utf8);
}

}  // namespace

std::string box_message(const std::string& utf8) {
    // Escaping comes before cutting, because one control byte grows to four letters (\x0A) and the
    // limit counts letters as shown.
    return text_cut_in_middle(visible_text(utf8), kBoxMessageLetters);
}

std::string message_text(short message) { return list_text(kMessageList, message); }
std::string warning_text(short message) { return list_text(kWarningList, message); }

int do_AlertUser_dlog(short layout, short message, const unsigned char* text) {
    // The text argument is ignored here, and for a positive message too.
    if (message < 0) {
        boxes().layoutAlert(layout);
        return 1;
    }
    std::string shown;
    if (message > 0) shown = box_message(message_text(message));
    else shown = program_sentence(text);
    boxes().alert(layout, shown);
    return 1;
}

std::string missing_files_message(const std::vector<std::string>& paths) {
    if (paths.size() == 1)
        return "The file \"" + visible_name(paths[0]) + "\" could not be opened: there is no such file.";
    std::string text = "These files could not be opened: there are no such files:";
    // Two paths a and b read: "a", "b".
    for (size_t k = 0; k < paths.size(); ++k) text += (k ? ", \"" : " \"") + visible_name(paths[k]) + "\"";
    return text + ".";
}

int alert_user_text(const std::string& text) {
    boxes().alert(kAlertLayout, box_message(text));
    return 1;
}

bool ask_warning_text(const std::string& text) { return boxes().warning(kWarningLayout, box_message(text), true); }

int do_warning_dlog(short layout, short message, short withCancel) {
    return boxes().warning(layout, box_message(warning_text(message)), withCancel != 0) ? 1 : 0;
}

int do_saveask_dlog(short layout, const unsigned char* text) {
    // Null is passed on rather than turned into an empty sentence, since it asks for the layout's
    // own message.
    if (!text) return boxes().saveQuestion(layout, nullptr);
    const std::string shown = program_sentence(text);
    return boxes().saveQuestion(layout, &shown);
}

int do_saveask_text(short layout, const std::string& text) {
    const std::string shown = box_message(text);
    return boxes().saveQuestion(layout, &shown);
}
