// The message boxes as plain modal GTK message dialogs: what the programs
// show when a box's own layout cannot be read.
#pragma once

#include "platform/message_boxes.h"

class GtkMessageBoxes : public MessageBoxes {
public:
    void alert(short layout, const std::string& text) override;
    bool warning(short layout, const std::string& text, bool withCancel) override;
    // Don't Save, Cancel and Save (the default); Escape and the close box
    // are Cancel. Null text: a question about "this document".
    int saveQuestion(short layout, const std::string* text) override;
};
