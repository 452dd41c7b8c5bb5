// The document window class: made from a window class, attributes and
// bounds, numbered and titled "Untitled N", registered as a document, holding
// an item container read from a layout, and turning the window's events into
// calls of its virtual operations and of its command callback. The platform
// layer hands it WindowEvents with positions in content coordinates.
#pragma once

#include <cstdint>

#include "platform/file_refs.h"
#include "ui/toolkit/edoc.h"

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

extern int16_t gdocIndex;
extern Edoc* gCurDoc;

class TWindow : public Edoc {
public:
    TWindow(uint32_t windowClass, uint32_t attributes, Rect bounds, short layout, bool fullScreen);
    ~TWindow() override;

    int16_t documentFlag = 0;
    uint8_t fullScreenMode = 0;
    int16_t windowNumber = 0;
    frefinfos file = {};
    uiset* items = nullptr;
    int16_t minWidth = 0, minHeight = 0;
    uiset itemContainer;

    void Refresh() override;
    virtual void Draw();
    virtual long Act(Point where);
    virtual long Key(signed char c);
    virtual void ResizeUI(Rect r);
    virtual void Idle(Point where);
    virtual long Open();

    void Show();
    void MiscInit(short layout, const Rect* bounds);
    int32_t HandleEvent(WindowEvent& event);

private:
    int32_t closeRequest();
    void setModifiers(uint32_t modifiers);
};
