// The alert, the warning and the save question as dialogs: each a modal box
// on its layout (1059, 1058, 1057), centred on the screen, with one message
// and its buttons. The message is drawn wrapped into item 2, whole: the box
// grows down to hold its lines, as far as the screen has room, and only a
// message even that cannot hold loses its middle (behind "…"). Without a
// message of its own, item 2 shows the layout's own text.
//
// Answers: the alert 1 once dismissed; the warning 1 for OK (its button or
// Return) and 0 for Cancel (its button, Escape or the close box; 1 when
// Cancel is hidden, the only answer offered); the save question 1 Save (its
// button or Return), 0 Don't Save, 2 Cancel (its button, Escape, the close
// box). Each run function answers −1 when its box cannot be built.
#pragma once

#include <cstdint>
#include <string>

#include "ui/toolkit/dialog_frame.h"

// The common part: the box, its message and the end of its modal loop.
class MessageBox_dlog : public IBbasedlog {
public:
    MessageBox_dlog(short layout, ItemCommandProc command);

    std::string messageText;          // what the box draws: UTF-8, escaped
    bool ownMessage = false;          // false: item 2 keeps the layout's text
    int16_t choice = -1;              // set by a button; −1 when a key or the frame ended the box

    // Takes the message (null: the layout's) and shows the box: a
    // length-prefixed text in the form of a file name, or a UTF-8 one.
    void SetMessage(const unsigned char* text);
    void SetMessageText(const std::string* utf8);
    // Grows the box (the message's item, the items below it move down) until
    // every line of the message is inside its item, up to what the screen
    // holds; cuts the middle of a message even that cannot hold.
    void FitMessage();
    // Runs the modal loop: the frame's answer, or −1 without items.
    int RunBox();
    // A button's choice ends the loop.
    void Choose(int16_t answerOfButton);
    // True for a box whose OK is its only answer (a notice).
    virtual bool onlyOk() const { return false; }
    void Draw() override;
    long mouse(Point where) override;
    void idle(Point where) override;
};

class AlertUser_dlog : public MessageBox_dlog {
public:
    explicit AlertUser_dlog(short layout);
    bool onlyOk() const override { return true; }
};

class IB_warning_dlog : public MessageBox_dlog {
public:
    IB_warning_dlog(short layout, bool withCancel);
    int32_t withCancel = 0;
    bool onlyOk() const override { return withCancel == 0; }
};

class IB_saveask_dlog : public MessageBox_dlog {
public:
    explicit IB_saveask_dlog(short layout);
    // Alt+N answers Don't Save, as the button's mnemonic.
    long key(signed char c, int16_t* answerOut) override;
};

// The boxes' command procedures: 0 for their own commands, −9874 for
// others and a null box.
int16_t do_AlertUser_Command(Edoc* dialog, int32_t command, char* data);
int16_t do_warning_Command(Edoc* dialog, int32_t command, char* data);
int16_t do_saveask_Command(Edoc* dialog, int32_t command, char* data);

// Build, run and destroy a box; text is UTF-8 (null: the layout's
// message). −1 when the box cannot be built.
int run_alert_box(short layout, const std::string* text);
// The text of the message box open now, empty when none (the editor's
// probe reports it).
const std::string& message_box_shown();
int run_warning_box(short layout, const std::string* text, bool withCancel);
int run_saveask_box(short layout, const std::string* text);
