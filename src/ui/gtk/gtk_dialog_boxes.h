// The message boxes the programs install: the alert, warning and save
// question dialogs on their layouts. A box whose layout cannot be read says
// so on standard error and falls back on the plain GTK message box. Boxes
// asked for on another thread are shown on the main thread while the
// asking thread waits for the answer.
#pragma once

#include "platform/message_boxes.h"

class DialogMessageBoxes : public MessageBoxes {
public:
    // The thread that makes it is the one that shows the boxes.
    DialogMessageBoxes();
    void alert(short layout, const std::string& text) override;
    bool warning(short layout, const std::string& text, bool withCancel) override;
    void layoutAlert(short layout) override;
    int saveQuestion(short layout, const std::string* text) override;
};

// Installs the boxes (once; later calls change nothing).
void ui_gtk_install_message_boxes();
