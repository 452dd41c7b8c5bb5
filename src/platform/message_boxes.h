// The program's three message boxes: the alert (window layout 1059), the
// warning (layout 1058) and the save question (layout 1057). Callers only
// say what to show; whatever shows it is installed once: the dialogs in the
// programs, standard error in the command-line tools, a recorder in the
// tests. With nothing installed the messages go to standard error.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr short kAlertLayout = 1059;
inline constexpr short kWarningLayout = 1058;
inline constexpr short kSaveAskLayout = 1057;
inline constexpr short kMessageList = 128;  // the alerts' texts
inline constexpr short kWarningList = 129;  // the warnings' texts
inline constexpr short kMessagePresetsMissing = 7;
inline constexpr short kMessageNoRenderMemory = 13;

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A modal alert with one OK button, showing text.
    virtual void alert(short layout, const std::string& text) = 0;
    // A modal warning with OK (and Cancel when withCancel); true for OK.
    virtual bool warning(short layout, const std::string& text, bool withCancel) = 0;
    // The alert showing the message its layout holds.
    virtual void layoutAlert(short layout) { alert(layout, std::string()); }
    // Save, Don't Save or Cancel: 1, 0 or 2. Null text: the layout's
    // message. Boxes that cannot ask answer Cancel, never Don't Save.
    virtual int saveQuestion(short layout, const std::string* text) {
        (void)layout;
        (void)text;
        return 2;
    }
};

// Writes every message to standard error; a warning answers OK.
class StderrMessageBoxes : public MessageBoxes {
public:
    void alert(short layout, const std::string& text) override;
    bool warning(short layout, const std::string& text, bool withCancel) override;
    int saveQuestion(short layout, const std::string* text) override;
};

// Installs the boxes (null: standard error) and returns the ones before.
MessageBoxes* SetMessageBoxes(MessageBoxes* boxes);

// Boxes for the calling thread only, over the installed ones (a worker
// thread that must never show a box records them); null removes them.
MessageBoxes* SetThreadMessageBoxes(MessageBoxes* boxes);

// The text of an alert: item `message` of the alerts' list, as UTF-8; a
// missing item is the empty text.
std::string message_text(short message);
// The text of a warning: item `message` of the warnings' list.
std::string warning_text(short message);

// Shows the alert: with message 0 the given length-prefixed Mac Roman text,
// above 0 that item of the alerts' list, below 0 the layout's own message.
// Returns 1 when it was dismissed.
int do_AlertUser_dlog(short layout, short message, const unsigned char* text);

// The alert's text for files asked for that are not there, named as given.
std::string missing_files_message(const std::vector<std::string>& paths);

// The most letters a box's message keeps: more than any box holds on any
// screen, so it only bounds the work of laying out a message made of
// thousands of names. The box itself cuts what it cannot hold.
inline constexpr size_t kBoxMessageLetters = 16384;

// What a box shows of a UTF-8 message: escaped as visible_text, whole up to
// kBoxMessageLetters letters, else its beginning and its end around "…".
// Every alert, warning and save question gets its text through it; a
// message that names a file names it through visible_name.
std::string box_message(const std::string& utf8);

// Shows the alert (layout 1059) with a UTF-8 text: file paths keep every
// character the boxes can show. Returns 1 when it was dismissed.
int alert_user_text(const std::string& text);

// Shows a warning with OK and Cancel and a UTF-8 text; true for OK.
bool ask_warning_text(const std::string& text);

// Shows the warning with that item of the warnings' list; 1 for OK, 0 for
// Cancel.
int do_warning_dlog(short layout, short message, short withCancel);

// Asks whether to save: 1 Save, 0 Don't Save, 2 Cancel. A given
// length-prefixed text (in the form of a file name) replaces the layout's
// message; do_saveask_text takes it in UTF-8.
int do_saveask_dlog(short layout, const unsigned char* text);
int do_saveask_text(short layout, const std::string& text);
