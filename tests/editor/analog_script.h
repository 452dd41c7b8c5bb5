// A scripted input for the document window's mouse and clock loops: each
// call of button() takes the next step; keys and modifiers hold per step.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "editor/analog_commands.h"

struct ScriptStep {
    bool down;
    Point where;
    std::set<short> keys = {};
    bool option = false;
};

class ScriptInput : public AnalogInput {
public:
    explicit ScriptInput(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}
    // Steps on and reports the new step. With two steps, calls one and two give steps 0 and 1;
    // from the third on, current_ equals the size, the button reads as up and *where is left
    // untouched, so a loop waiting for release ends.
    bool button(Point* where) override {
        if (next_ < steps_.size()) current_ = next_++;
        else current_ = steps_.size();
        if (current_ >= steps_.size()) return false;
        *where = steps_[current_].where;
        return steps_[current_].down;
    }
    // Before the first button() call current_ is 0, so step 0's keys already hold; past the end no
    // key is down.
    bool key(short k) override { return current_ < steps_.size() && steps_[current_].keys.count(k) != 0; }
    // Time moves 40 per call, starting at 40, so waiting loops progress without a real clock.
    double millis() override { return clock += 40; }
    bool option() override { return current_ < steps_.size() && steps_[current_].option; }
    bool shift() override { return false; }
    double clock = 0;

private:
    std::vector<ScriptStep> steps_;
    size_t next_ = 0, current_ = 0;
};

class RecordingOutput : public AnalogOutput {
public:
    void preview() override { ++previews; }
    void beep() override { ++beeps; }
    // The text carries its length in byte 0 and its characters from byte 1.
    void helpText(const unsigned char* text) override { help.assign(reinterpret_cast<const char*>(text + 1), text[0]); }
    int previews = 0, beeps = 0;
    std::string help;
};
