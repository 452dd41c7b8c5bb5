// The base of every window: the platform window, its port (an ARGB32 surface
// the platform window shows), the drawing context opened on it, the command
// callback, and the drawing helpers items and dialogs use: text in the
// interface fonts, the status line, the transient text window, fades,
// centring and the colour under a point.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_owner.h"
#include "ui/toolkit/window_host.h"

class Edoc : public ItemOwner {
public:
    Edoc();
    ~Edoc() override;
    Edoc(const Edoc&) = delete;
    Edoc& operator=(const Edoc&) = delete;

    std::unique_ptr<WindowHost> host;  // the platform window, null when creation failed
    cairo_surface_t* port = nullptr;   // what the window shows, content-sized
    int portScale = 1;                 // the port's pixels per window unit (its device scale)
    cairo_t* ctx = nullptr;            // open on the port, null when closed
    ItemCommandProc callback = nullptr;
    float structureOffset[2] = {0, 0};
    Rect portBounds = {};
    Rect visibleBounds = {};
    int16_t windowTop = 0, windowLeft = 0;
    Point lastMouse = {};  // the last mouse position in window coordinates
    float textColour[4] = {0.5333f, 0.5333f, 0.5333f, 1.0f};
    e_uitextinfos textStyle = {10, 1, 0, 0};
    e_uitextinfos popTextStyle = {};
    normalcolor textBackground = {255, 0, 0, 0};  // behind Draw_TextBox's text
    int16_t selectedFont = -1;
    std::unique_ptr<Edoc> popWindow;  // the transient text window

    virtual void CallbackDraw() {}
    // A platform event for this window; 0 handled, kEventNotHandled otherwise.
    virtual int32_t HandleEvent(WindowEvent& event) {
        (void)event;
        return kEventNotHandled;
    }
    void Refresh() override {}

    // Makes the platform window and a port of its content size.
    bool createWindow(const WindowSpec& spec);
    // The port follows the content size; what it held is kept where it fits.
    void resizePort(short width, short height);
    // The port follows the screen's scale: made again at the host's scale
    // (its content drawn again by the caller) when that changed.
    bool followScale();
    void openContext();
    // Fills the port with the content colour (opening the context).
    void paintContent(normalcolor colour);
    void closeContext();

    void drawstring(cairo_t* c, const e_uitextinfos* style, const unsigned char* text, Rect r, const float colour[4]);
    void DrawText(const unsigned char* text, const Rect* r, const e_uitextinfos* style, const normalcolor* background,
                  normalcolor textColour);
    void TextDisplay(const unsigned char* text, normalcolor background, normalcolor colour);
    void PopTextDisplayCreate(const Rect* r);
    void PopTextDisplay(const unsigned char* text, normalcolor colour);
    void PopTextDisplayKill();
    void FadeUI(float level);
    void Center32Window();
    void ShowCenterOffsetDialog(short h, short v);
    void findQDtoHipointOffset();
    // The colour of the port under the point (alpha byte kept).
    void FindWindowPointColor(normalcolor* colour, const Point* point);
    // Used by items while they follow a drag: redraws, then waits for the
    // next pointer event; 1 while the button is down, 0 once released.
    short PortButtonCallBack(Point* where);
    // For pop-ups opened by a click and chosen by a second one: waits up to
    // 0.3 second for the mouse; when the button was released within that
    // time, waits until it is pressed again. The pointer goes to where.
    Point* WaitButtonTrue(Point* where);
    // Follows the drag of the press under way (flushing the context first
    // when asked), through the window's one tracking helper: 1 and the next
    // place while the button is down, then where it was released; 0 once the
    // drag is over, and without a pointer, so a tracking loop ends. The
    // pointer goes to where.
    short ButtonTrue(Point* where, bool flush);
    // For a pop-up waiting for its choice: the next pointer event anywhere,
    // 1 the button is down, 9 a move with it up, 0 released (or Escape, or
    // no pointer). The pointer goes to where.
    short NextPointer(Point* where);
    // As NextPointer, but waiting at most that long: when no pointer event
    // came meanwhile the button is still where it was, held (1), so that a
    // step repeats while the pointer rests (a scroll strip).
    short ButtonTrueRepeating(Point* where, int milliseconds);
    // Waits until the button pressed is released: a click that reads its
    // modifiers then counts a key held until the release (window managers
    // take Alt+click for themselves).
    void WaitButtonUp();
    // Moves the window's content to the screen point and remembers it.
    void moveWindow(short h, short v);

    // ItemOwner
    cairo_t* context() override { return ctx; }
    void invalidate(Rect r) override;
    void flush() override;
    void resetTextFont() override { selectedFont = -1; }
    Rect contentRect() override { return portBounds; }
    Edoc* window() override { return this; }
    bool closing() override;
    bool ButtonTrue(Point* where) override { return host && where && host->trackPointer(where); }

    short portWidth() const { return short(portBounds.right - portBounds.left); }
    short portHeight() const { return short(portBounds.bottom - portBounds.top); }
};

// The Shift, Command, Option and Control flags of the application record
// from an event's modifier bits.
void set_modifier_flags(uint32_t modifiers);

// The colour the window shows where nothing was drawn (its red, green and
// blue; alpha is not used).
void SetEditorContentColor(Edoc* window, normalcolor colour);

// The font index drawstring selects for a style: family · 4 + face, mod 32.
int drawstring_font_index(const e_uitextinfos* style);

// Fills r with the window's text background and draws the text in it with
// the window's text style and colour, never outside r.
void Draw_TextBox(Edoc* window, const unsigned char* text, Rect r);

// Deletes the window once the event being handled is over (at idle), so a
// command callback may close its own window.
void Edoc_DeleteLater(Edoc* doc);
// True while the window waits for its deferred deletion.
bool Edoc_DeletePending(const Edoc* doc);
// Set by the interface library to run a task at idle; without it the
// deletions wait for Edoc_RunDeferredDeletes.
extern void (*gIdleHook)(void (*task)());
void Edoc_RunDeferredDeletes();
