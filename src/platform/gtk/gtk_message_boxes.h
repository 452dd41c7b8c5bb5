// The engine's message boxes as modal GTK message dialogs.
#pragma once

#include "platform/message_boxes.h"

class GtkMessageBoxes : public MessageBoxes {
public:
    void alert(short layout, const std::string& text) override;
    bool warning(short layout, const std::string& text, bool withCancel) override;
};
