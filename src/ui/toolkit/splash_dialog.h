// The splash window and About box: a modal picture layout with one line of
// text that closes by itself after a number of seconds, or earlier on its
// close item, Return or Escape. Its timer never outlives it.
#pragma once

#include <cstdint>

#include "ui/toolkit/dialog_frame.h"

inline constexpr short kSplashLayout = 1056;

class SplatchScreen_dlog : public IBbasedlog {
public:
    SplatchScreen_dlog(short layout, short buttonLayout);
    ~SplatchScreen_dlog() override;

    void* timer = nullptr;      // the one-second timer while it is installed
    unsigned char text[256] = {};  // shown as item 1's name
    int32_t limit = 0;          // seconds after which the box closes
    int32_t count = 0;          // timer firings so far

    // Shows the box until it closes: 1 when closed with Return, else 0
    // (also without items).
    int Run();
    // Removes the timer and ends the modal loop.
    void Close();
    long mouse(Point where) override;
    void idle(Point where) override;
};

// Makes, runs and destroys the box on the layout with the length-prefixed
// text (null: empty) for that many seconds; 1 when closed with Return.
// When asked, *counted holds the seconds its timer counted before it went:
// more than `seconds` when the timer ended it.
int do_SplatchScreen_dlog(short layout, const unsigned char* text, long seconds, int32_t* counted = nullptr);
// The box's command procedure: 0 for command 2 (its close item) and
// 'ok  ', which close it; −9874 for every other command and a null box.
int16_t SplatchScreen_dlog_Command(Edoc* dialog, int32_t command, char* data);
// The timer's procedure: one more second; past the limit the box closes.
void stimer(void* timer, void* dialog);
