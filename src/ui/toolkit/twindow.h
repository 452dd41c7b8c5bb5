// The document window class: made from a window class, attributes and
// bounds, numbered and titled "Untitled N", registered as a document, holding
// an item container read from a layout, and turning the window's events into
// calls of its virtual operations and of its command callback. The platform
// layer hands it WindowEvents with positions in content coordinates.
#pragma once

#include <cstdint>

#include "platform/file_refs.h"
#include "ui/toolkit/edoc.h"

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
    int32_t HandleEvent(WindowEvent& event) override;
    // Every way to close a document window asks here (its close box,
    // Alt+F4, Ctrl+W; the close message comes to the same rule as it
    // arrives): the loops' rule decides when (inner_loops.h): at once at
    // the top level, once a play or a render has stopped or a dialog has
    // been answered, and an export asks first. It then closes as its
    // callback says ('clos': a changed document asks to be saved). Another
    // window closes at once.
    void AskToClose();

    // The content's rectangle on the screen as it is kept for the next
    // start: the window host puts the content, not the frame, where it is
    // asked, so that the window reopens where it was.
    Rect keptBounds() const;

private:
    int32_t closeRequest();
};
