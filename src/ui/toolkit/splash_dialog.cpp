/*
 * Shows a centred modal notice that closes on its button, on a quit request or after a number of
 * timer ticks. do_SplatchScreen_dlog builds the box, fills in text and limit, and calls Run, which
 * must come after both. Run starts the timer and stays in the modal loop until Close ends it. The
 * button command, the mouse, the timer and the inner loop's quit handler all end the box through
 * Close.
 */
#include "ui/toolkit/splash_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/four_char_code.h"
#include "platform/inner_loops.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/event_loop_timers.h"

namespace {

constexpr short kModalClass = 3;
constexpr short kTextItem = 1, kCloseItem = 2;
constexpr int32_t kCloseCommand = 2;

}  // namespace

SplatchScreen_dlog::SplatchScreen_dlog(short layout, short buttonLayout)
    : IBbasedlog(layout, kModalClass, buttonLayout, 0) {
    if (!items) return;
    items->SetCallBackCmdptr(SplatchScreen_dlog_Command, reinterpret_cast<char*>(this));
    callback = SplatchScreen_dlog_Command;
    items->SetOpcodeNptr(kCloseItem, kCloseCommand, reinterpret_cast<char*>(this));
    count = 0;
    timer = nullptr;
    if (host) host->setTitle("Korvane");
    ShowCenterDialog(true);
    openContext();
}

SplatchScreen_dlog::~SplatchScreen_dlog() {
    // Whatever ended the box, its timer goes with it.
    RemoveEventLoopTimer(timer);
    timer = nullptr;
}

int SplatchScreen_dlog::Run() {
    if (!items) return 0;
    items->SetuitemNameNR(kTextItem, text);
    InstallHandler();
    invalidate(portBounds);
    // The count starts from zero before the timer is installed, since stimer compares it with
    // limit from its first call.
    count = 0;
    timer = InstallEventLoopTimer(0.0, 1.0, stimer, this);
    {
        // It asks nothing of the user: Quit closes it as its button does.
        const InnerLoopScope loop(InnerLoop::kNotice, this, [this] { Close(); });
        RunAppModalLoopForWindow();
    }
    RemoveEventLoopTimer(timer);
    timer = nullptr;
    // Any answer other than 1 is reported as 0, including that of the close item, whose number is
    // 2.
    return answer == 1 ? 1 : 0;
}

// Stopping the timer first means no further tick arrives while the loop winds down; clearing the
// pointer keeps Run and the destructor from removing the same timer again.
void SplatchScreen_dlog::Close() {
    RemoveEventLoopTimer(timer);
    timer = nullptr;
    QuitAppModalLoopForWindow();
}

long SplatchScreen_dlog::mouse(Point where) {
    int16_t which = answer;
    const long acted = Act(where, &which);
    // Hits on nothing or on the text item, number 1, leave the box open.
    if (items && items->lastActed != 0 && items->lastActed != 1 && acted != 0) {
        // Stored before Close, because Run reads answer once the loop has ended.
        answer = which;
        Close();
        return 1;
    }
    return acted;
}

void SplatchScreen_dlog::idle(Point where) {
    if (items) items->PreHilite(where);
    DChangeCursor(0);
}

int do_SplatchScreen_dlog(short layout, const unsigned char* text, long seconds, int32_t* counted) {
    SplatchScreen_dlog box(layout, 0);
    // The length byte is copied along with the characters: a five-letter text takes six bytes.
    if (text) std::memcpy(box.text, text, size_t(text[0]) + 1);
    // A negative time becomes 0, which closes the box at the first tick, and a value too large for
    // 32 bits is held at the maximum.
    box.limit = int32_t(std::clamp<long>(seconds, 0, INT32_MAX));
    const int answer = box.Run();
    if (counted) *counted = box.count;
    return answer;
}

int16_t SplatchScreen_dlog_Command(Edoc* dialog, int32_t command, char*) {
    // The cast gives null for another kind of dialog, whose commands are then left unhandled.
    auto* box = dynamic_cast<SplatchScreen_dlog*>(dialog);
    if (!box) return int16_t(kEventNotHandled);
    if (command == kCloseCommand || command == int32_t(fourcc("ok  "))) {
        box->Close();
        return 0;
    }
    return int16_t(kEventNotHandled);
}

void stimer(void*, void* dialog) {
    auto* box = static_cast<SplatchScreen_dlog*>(dialog);
    // The count is raised before the comparison, so a limit of 3 closes the box on the fourth
    // tick, and count then reads 4.
    if (++box->count > box->limit) box->Close();
}
