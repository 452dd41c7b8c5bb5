// The frame every dialog stands on: the dialog window made from a window
// class (or taken from the "Dialogs" interface file), its item container read
// from a layout, the OK and Cancel pictures placed by a button layout, and
// the answer with which its modal loop ended (1 OK, 2 Cancel).
#pragma once

#include <cstdint>
#include <memory>

#include "ui/toolkit/edoc.h"

// Makes the window of that name from the interface file "Dialogs"; set by
// the interface library. Null, or a null answer: the window is missing.
using NibWindowFactory = std::unique_ptr<WindowHost> (*)(Edoc* owner, const char* windowName, int16_t* windowClass);
extern NibWindowFactory gNibWindowFactory;

class IBbasedlog;
// A dialog's own event procedure in place of the frame's handling.
using DialogEventProc = int32_t (*)(IBbasedlog* dialog, WindowEvent& event);

class IBbasedlog : public Edoc {
public:
    IBbasedlog(short layout, short windowClass, short buttonLayout, signed char mode);
    IBbasedlog(short layout, const char* windowName);
    ~IBbasedlog() override;

    int16_t fullScreen = 0;
    int16_t windowClass = 0;
    bool handlerInstalled = false;
    DialogEventProc eventProc = nullptr;
    uiset* items = nullptr;
    int16_t answer = 2;
    uiset itemContainer;

    // Routes the window's events from now on: to the procedure when one is
    // given, else to the frame's handling.
    void InstallHandler(DialogEventProc proc = nullptr);
    int32_t HandleEvent(WindowEvent& event) override;
    int32_t FrameEvent(WindowEvent& event);
    // Runs the application-modal loop on the window; returns when it is quit.
    void RunAppModalLoopForWindow();
    void QuitAppModalLoopForWindow();
    // True once the loop was asked to end and has not yet returned: what
    // runs inside it (a render that takes the events) ends first.
    bool modalEnding() const { return modalEnding_; }

    virtual long Act(Point where, int16_t* answerOut);
    virtual long key(signed char c, int16_t* answerOut);
    virtual void Draw();
    virtual long mouse(Point where);
    virtual void idle(Point where);
    virtual void resize(Rect r);
    // Return and an OK click end a dialog with what the focused field holds:
    // it is committed first (its owner refreshed), as Return in it would.
    void CommitFocusedField();
    void ShowCenterDialog(bool centre);
    void ShowSizeDialog(Rect r, bool centre, bool screenSized);

private:
    void placeButtons();
    bool modalEnding_ = false;
};
