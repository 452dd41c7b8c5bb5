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
        bool layoutText = false;  // the alert kept its layout's message
        bool question = false;    // a save question
    };

    RecordingMessageBoxes() { previous_ = SetMessageBoxes(this); }
    ~RecordingMessageBoxes() override { SetMessageBoxes(previous_); }

    std::vector<Shown> shown;
    bool answerOk = true;
    int saveAnswer = 2;

    void alert(short layout, const std::string& text) override { shown.push_back({false, layout, text, false}); }
    bool warning(short layout, const std::string& text, bool withCancel) override {
        shown.push_back({true, layout, text, withCancel});
        return answerOk;
    }
    void layoutAlert(short layout) override { shown.push_back({false, layout, std::string(), false, true}); }
    int saveQuestion(short layout, const std::string* text) override {
        shown.push_back({false, layout, text ? *text : std::string(), false, text == nullptr, true});
        return saveAnswer;
    }

private:
    MessageBoxes* previous_ = nullptr;
};
