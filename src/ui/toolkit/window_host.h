// What a window class needs of the platform window under it: placing,
// sizing, showing, titling and redrawing. The GTK layer gives a GtkWindow;
// without it (tests, tools) an off-screen host keeps the same state, so the
// window classes' logic runs without a display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/item_records.h"
#include "ui/toolkit/screen_devices.h"  // MainDisplayRect, FWhichDevice, FitRectInDevice

class Edoc;

inline constexpr int32_t kEventNotHandled = -9874;
inline constexpr uint32_t kWindowMenuAttribute = 1u << 27;
inline constexpr uint32_t kStandardHandlerAttribute = 1u << 25;
inline constexpr uint32_t kNoShadowAttribute = 1u << 21;

enum class WindowEventKind {
    Close, CloseAll, Activated, Deactivated, CloseBox, Click, GetMinimumSize, ResizeCompleted, BoundsChanged,
    DrawContent, Command, MouseMoved, MouseUp, Wheel, ModifiersChanged, KeyDown, KeyUp, KeyRepeat,
};

// Modifier bits of an event.
enum : uint32_t { kModShift = 1, kModCommand = 2, kModOption = 4, kModControl = 8 };

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::DrawContent;
    Point where = {};          // content coordinates (clicks, moves)
    uint32_t modifiers = 0;    // kMod… bits
    int16_t clickCount = 1;
    int16_t button = 1;        // 1 primary, 2 secondary, 3 middle
    int16_t keyCode = -1;      // Mac virtual key code, −1 none
    unsigned char character = 0;  // Mac Roman
    int32_t command = 0;
    int16_t axis = 1;          // wheel: 0 horizontal, 1 vertical
    int32_t delta = 0;
    Rect portRect = {};        // bounds changed, resize completed: the new content size
    int16_t windowTop = 0, windowLeft = 0;  // bounds changed: the content's screen position
    // Get minimum size: the answer.
    int16_t minWidth = 0, minHeight = 0;
};


inline constexpr uint32_t kResizableAttribute = 1u << 4;

struct WindowSpec {
    int16_t windowClass = 6;  // 5 floating (utility), 6 document, 10 help (pop-up), others plain
    uint32_t attributes = 0;
    Rect bounds = {};         // the content rectangle in screen coordinates
};

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // The content's top-left corner in screen coordinates.
    virtual void moveTo(short h, short v) = 0;
    virtual void sizeTo(short width, short height) = 0;
    virtual void show() = 0;
    virtual void setTitle(const char* utf8) = 0;
    // Marks the content rectangle for redraw from the window's port.
    virtual void queueDraw(Rect r) = 0;
    // Shows what the port holds in the rectangle without asking the window
    // to draw it again: a flush keeps what was just drawn (a button's hover
    // look) on the screen.
    virtual void queueShow(Rect r) { queueDraw(r); }
    // The height of the frame above the content (the title bar).
    virtual short titleBarHeight() const = 0;
    // True when the window is the active (front) one.
    virtual bool isFront() const = 0;
    virtual void takeFocus() = 0;
    virtual void setMinimumSize(short width, short height) = 0;
    // The opaque colour shown wherever the port leaves the content uncovered.
    virtual void setContentColour(normalcolor colour) { (void)colour; }
    // Screen pixels per window unit: the port is drawn at this scale.
    virtual int scaleFactor() const { return 1; }
    // Runs the window's modal loop until quitModal; other windows take no input meanwhile.
    virtual void runModal() {}
    virtual void quitModal() {}
    // The one helper by which every drag follows the press that started it:
    // while the button is down, the pointer's next place in content
    // coordinates and true; once it is released, where it was released (as
    // one more step when the drag had not seen that place), then false.
    // Moves after the release never count. Escape ends the drag where the
    // pointer is, as a release there would; Quit and the window closing end
    // it where it last was.
    virtual bool trackPointer(Point* where) {
        (void)where;
        return false;
    }
    // The mouse button as this window last saw it: 1 down, 0 up, -1 not
    // known (the loops that follow it then wait for the next pointer event).
    virtual int buttonState() const { return -1; }
    // Waits for the next pointer event anywhere, at most that long (negative:
    // no limit), with the pointer in content coordinates: 1 a press or a move
    // with the button down, 9 a move with it up, 0 a release, 2 Escape was
    // pressed (the pointer where it was), −1 nothing came. For the loops that
    // wait for a click (a pop-up's choice, a finished full-screen picture),
    // not for drags: those follow their press through trackPointer.
    virtual int nextPointer(int milliseconds, Point* where) {
        (void)milliseconds;
        (void)where;
        return -1;
    }
    // For loops that poll the keys and the button: handles the events that
    // wait, without handing clicks, keys or drawing to the windows (the key
    // table follows the keys; while input is held, gHoldInputHook, the
    // clicks and keys wait for the windows); true when the button is down
    // or was pressed since the last poll.
    virtual bool pollEvents() { return false; }
    // The same handling of waiting events, leaving the presses for the next
    // pollEvents: a key test must not swallow a quick click.
    virtual void pumpEvents() { pollEvents(); }
    // True when the press a drag of this window follows has moved to a
    // place the drag has not seen yet, or ended: what the drag shows of the
    // place it last saw (a preview) is no longer wanted.
    virtual bool pointerMovedOn() const { return false; }
    // The presses this window has had so far, and where the last one was in
    // content coordinates: counts compared across a poll tell of a click on
    // it meanwhile, whether or not the click was handed to the window.
    virtual unsigned pressesOn(Point* where) const {
        (void)where;
        return 0;
    }
    // Stands above that window (transient for it, kept above it): a window
    // that shows a task's progress must not open behind the document.
    virtual void standAbove(Edoc* below) { (void)below; }
};

// Makes the platform window of an Edoc; null when it cannot be made.
using WindowHostFactory = std::unique_ptr<WindowHost> (*)(Edoc* owner, const WindowSpec& spec);
extern WindowHostFactory gWindowHostFactory;  // null: off-screen hosts

// The off-screen host: remembers what was asked of it.
class OffscreenHost : public WindowHost {
public:
    explicit OffscreenHost(const WindowSpec& spec) : spec_(spec) {}
    void moveTo(short h, short v) override { left = h, top = v; }
    void sizeTo(short w, short h) override { width = w, height = h; }
    void show() override { shown = true; }
    void setTitle(const char* utf8) override { title = utf8 ? utf8 : ""; }
    void queueDraw(Rect) override {}
    short titleBarHeight() const override { return 0; }
    bool isFront() const override { return front; }
    void takeFocus() override { front = true; }
    void setMinimumSize(short w, short h) override { minWidth = w, minHeight = h; }
    void setContentColour(normalcolor c) override { contentColour = c, hasContentColour = true; }
    int scaleFactor() const override { return scale; }
    void runModal() override { ++modalRuns; }
    void quitModal() override { ++modalQuits; }
    // The scripted mouse of tracked clicks: each entry a position while the
    // button is down. A button known up ends the drag: its press was over
    // before the loop first looked, and the entries left stand for later
    // events that are not the drag's.
    bool trackPointer(Point* where) override {
        if (drag.empty() || button == 0) return false;
        *where = drag.front();
        drag.erase(drag.begin());
        return true;
    }
    int nextPointer(int, Point* where) override { return trackPointer(where) ? 1 : -1; }
    int buttonState() const override { return button; }
    bool pollEvents() override { return ++polls, polledDown; }
    bool pointerMovedOn() const override { return movedOn; }
    bool polledDown = false, movedOn = false;  // what pollEvents and pointerMovedOn answer
    int polls = 0;                             // pollEvents calls so far
    int modalRuns = 0, modalQuits = 0;
    int button = -1;  // what buttonState answers
    int scale = 1;
    std::vector<Point> drag;

    short left = 0, top = 0, width = 0, height = 0, minWidth = 0, minHeight = 0;
    bool shown = false, front = false;
    std::string title;
    normalcolor contentColour = {};
    bool hasContentColour = false;

private:
    WindowSpec spec_;
};
