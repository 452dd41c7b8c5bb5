// A window's pointer tracking and key table as the input of the loops that
// follow the mouse or the clock: the key and click tests handle the events
// that wait first, so the keys go up and down while a loop runs.
#pragma once

#include "editor/analog_commands.h"

class Edoc;

class WindowInput : public AnalogInput {
public:
    explicit WindowInput(Edoc* window);
    bool button(Point* where) override;
    bool key(short macKey) override;
    bool clicked() override;
    double millis() override;
    bool option() override;
    bool shift() override;
    void idle() override;
    bool ended() const override;

private:
    Edoc* w_;
    static constexpr short kNoKeyTapped = -1;
    unsigned presses_ = 0;         // the windows' presses at the last look
    unsigned keyPresses_ = 0;      // and their key presses
    short tapped_ = kNoKeyTapped;  // the key pressed last since then, not yet asked for
};
