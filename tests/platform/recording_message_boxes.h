// A stand-in for the message boxes: records every message and answers
// warnings with a preset choice. Installed for the lifetime of the object.
#pragma once

#include <string>
#include <vector>

#include "platform/message_boxes.h"

class RecordingMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        bool warning;
        short layout;
        std::string text;
        bool withCancel;
    };

    RecordingMessageBoxes() { previous_ = SetMessageBoxes(this); }
    ~RecordingMessageBoxes() override { SetMessageBoxes(previous_); }

    std::vector<Shown> shown;
    bool answerOk = true;

    void alert(short layout, const std::string& text) override { shown.push_back({false, layout, text, false}); }
    bool warning(short layout, const std::string& text, bool withCancel) override {
        shown.push_back({true, layout, text, withCancel});
        return answerOk;
    }

private:
    MessageBoxes* previous_ = nullptr;
};
