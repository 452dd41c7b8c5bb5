// The engine's two message boxes: the alert (window layout 1059) and the
// warning (layout 1058). The engine only says what to show; whatever shows
// it is installed once: the GTK dialogs in the programs, standard error in
// the command-line tools, a recorder in the tests. With nothing installed the
// messages go to standard error.
#pragma once

#include <string>

inline constexpr short kAlertLayout = 1059;
inline constexpr short kWarningLayout = 1058;
inline constexpr short kMessageList = 128;  // the program's message list
inline constexpr short kMessagePresetsMissing = 7;
inline constexpr short kMessageNoRenderMemory = 13;

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A modal alert with one OK button, showing text.
    virtual void alert(short layout, const std::string& text) = 0;
    // A modal warning with OK (and Cancel when withCancel); true for OK.
    virtual bool warning(short layout, const std::string& text, bool withCancel) = 0;
};

// Writes every message to standard error; a warning answers OK.
class StderrMessageBoxes : public MessageBoxes {
public:
    void alert(short layout, const std::string& text) override;
    bool warning(short layout, const std::string& text, bool withCancel) override;
};

// Installs the boxes (null: standard error) and returns the ones before.
MessageBoxes* SetMessageBoxes(MessageBoxes* boxes);

// Boxes for the calling thread only, over the installed ones (a worker
// thread that must never show a box records them); null removes them.
MessageBoxes* SetThreadMessageBoxes(MessageBoxes* boxes);

// The text of a message: item `message` of the program's message list, as UTF-8.
std::string message_text(short message);

// Shows the alert: with message 0 the given length-prefixed Mac Roman text,
// otherwise that item of the message list. Returns 1 when it was dismissed.
int do_AlertUser_dlog(short layout, short message, const unsigned char* text);

// Shows the warning with that item of the message list; 1 for OK, 0 for the
// second button.
int do_warning_dlog(short layout, short message, short withCancel);
