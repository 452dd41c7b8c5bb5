// What a window class needs of the platform window under it: placing,
// sizing, showing, titling and redrawing. The GTK layer gives a GtkWindow;
// without it (tests, tools) an off-screen host keeps the same state, so the
// window classes' logic runs without a display.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/toolkit/item_records.h"

class Edoc;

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
    // The height of the frame above the content (the title bar).
    virtual short titleBarHeight() const = 0;
    // True when the window is the active (front) one.
    virtual bool isFront() const = 0;
    virtual void takeFocus() = 0;
    virtual void setMinimumSize(short width, short height) = 0;
    // Puts what the port holds on the screen now.
    virtual void flushNow() {}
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
    void setTitle(const char*) override {}
    void queueDraw(Rect) override {}
    short titleBarHeight() const override { return 0; }
    bool isFront() const override { return front; }
    void takeFocus() override { front = true; }
    void setMinimumSize(short w, short h) override { minWidth = w, minHeight = h; }

    short left = 0, top = 0, width = 0, height = 0, minWidth = 0, minHeight = 0;
    bool shown = false, front = false;

private:
    WindowSpec spec_;
};

// The main display in screen coordinates, its top the work area's top (below
// any menu bar or panel). Set by the interface library; 1920 × 1080 without it.
extern bool (*gMainDisplayHook)(Rect* display);
Rect MainDisplayRect();
// Moves the rectangle inside the main display; a rectangle larger than the
// display keeps its size and goes to the display's top-left corner.
void FitRectInDevice(Rect* r);
