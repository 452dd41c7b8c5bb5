/*
 * Builds a dialog window around an item container, sizes its port to the layout's content plus
 * room for the buttons, and turns window events into clicks, keys, redraws and resizes.
 * HandleEvent declines events until InstallHandler has been called; FrameEvent then calls the
 * virtual methods, which a derived dialog can override. The items pointer stays null until a
 * layout has been read, so the methods that use it test it first. Return and Escape write the
 * answer and quit the loop that RunAppModalLoopForWindow started.
 */
#include "ui/toolkit/dialog_frame.h"

#include <algorithm>
#include <cstring>

#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/message_boxes.h"
#include "ui/toolkit/field_editing.h"

NibWindowFactory gNibWindowFactory = nullptr;

namespace {

constexpr short kFloatingClass = 5;

// A button that the layout does not have keeps an all-zero rectangle, which counts as empty here;
// Act relies on that.
bool empty(Rect r) { return r.bottom <= r.top || r.right <= r.left; }

}  // namespace

// Mode 2 fills the main display, mode 1 makes the window resizable unless its class is the
// floating one. The rectangle given to createWindow is provisional, because the port takes the
// layout's size once that is read. The answer starts at 2, so a dialog that ends without a choice
// counts as cancelled.
IBbasedlog::IBbasedlog(short layout, short cls, short buttonLayout, signed char mode) {
    windowClass = cls;
    answer = 2;
    fullScreen = mode == 2 ? 1 : 0;
    const Rect r = fullScreen ? MainDisplayRect() : Rect{20, 20, 600, 800};
    uint32_t attributes = 0;
    if (!fullScreen && cls != kFloatingClass && mode == 1) attributes = kResizableAttribute;
    if (createWindow(WindowSpec{cls, attributes, r}) && itemContainer.Create(layout, this)) {
        items = &itemContainer;
        const short w = items->contentWidth, h = items->contentHeight;
        // The port first takes the bare content size so that layoutRect records the items' area
        // without the button strip added below.
        resizePort(w, h);
        items->layoutRect = portBounds;
        items->buttonLayout = uint8_t(std::clamp<short>(buttonLayout, 0, 255));
        // With a content height of 300 the port becomes 308 for layout 0, 340 for layouts 1 and 2,
        // whose buttons stand below the items, and 300 for higher ones, whose buttons lie inside
        // the content.
        const short height = buttonLayout == 0 ? short(h + 8) : buttonLayout <= 2 ? short(h + 40) : h;
        resizePort(w, height);
        paintContent(items->uiColours[0]);
        placeButtons();
        if (fullScreen) {
            const Rect d = MainDisplayRect();
            ShowSizeDialog(Rect{int16_t(d.top + 24), int16_t(d.left + 3), int16_t(d.bottom - 4), int16_t(d.right - 4)},
                           false, false);
        }
        findQDtoHipointOffset();
        host->takeFocus();
    }
    // The alert is opened with kAlertLayout too, so a failure of that very layout is not reported
    // through it.
    if (!items && layout != kAlertLayout) {
        // A Pascal string: the first byte is the length, 20. The literal is split because the D
        // that follows is a hexadecimal digit and would be read as part of the escape.
        const unsigned char text[] = "\x14" "Dialog can't be open";
        do_AlertUser_dlog(kAlertLayout, 0, text);
    }
}

// A missing factory or window leaves host and items null and shows no alert, so the caller has to
// test host. Layout 0 gives a window without items.
IBbasedlog::IBbasedlog(short layout, const char* windowName) {
    fullScreen = 0;
    if (!gNibWindowFactory) return;
    int16_t cls = 0;
    host = gNibWindowFactory(this, windowName, &cls);
    if (!host) return;
    windowClass = cls;
    // The nib window keeps its own size; the port follows it when it is shown.
    if (!port) resizePort(1, 1);
    if (layout != 0 && itemContainer.Create(layout, this)) {
        items = &itemContainer;
        items->buttonLayout = 0;
        paintContent(items->uiColours[0]);
        findQDtoHipointOffset();
    }
}

IBbasedlog::~IBbasedlog() {
    // The container is emptied while the window and its context still exist; items points into
    // this object and is cleared next.
    itemContainer.Killuiset();
    items = nullptr;
    if (windowClass == kFloatingClass && gAppInfos.commandProc) gAppInfos.commandProc(int32_t(fourcc("fact")), nullptr);
    closeContext();
}

// Both pictures are 32 units square, Cancel 8 units left of OK. In a port 400 wide and 300 high,
// layout 3 puts OK at 362 to 394 across and 262 to 294 down, and Cancel at 322 to 354 across.
// Layouts 1 and 2 measure from the items' bounds instead, so call this again after either size
// changes.
void IBbasedlog::placeButtons() {
    if (!items) return;
    const short layout = items->buttonLayout;
    const Rect b = items->bounds;
    Rect ok{}, cancel{};
    if (layout == 1 || layout == 2) {
        ok = Rect{int16_t(b.bottom + 8), int16_t(b.right - 32), int16_t(b.bottom + 40), b.right};
    } else if (layout == 3 || layout == 4) {
        const short w = portWidth(), h = portHeight();
        ok = Rect{int16_t(h - 38), int16_t(w - 38), int16_t(h - 6), int16_t(w - 6)};
    }
    if (layout == 1 || layout == 3)
        cancel = Rect{ok.top, int16_t(ok.left - 40), ok.bottom, int16_t(ok.right - 40)};
    items->okRect = ok;
    items->cancelRect = cancel;
}

void IBbasedlog::InstallHandler(DialogEventProc proc) {
    handlerInstalled = true;
    eventProc = proc;
}

void IBbasedlog::RunAppModalLoopForWindow() {
    // Cleared before the loop so that an earlier request to quit does not count for this run, and
    // again after it returns.
    modalEnding_ = false;
    if (host) host->runModal();
    modalEnding_ = false;
}

void IBbasedlog::QuitAppModalLoopForWindow() {
    modalEnding_ = true;
    if (host) host->quitModal();
}

// Answers 1 when OK or Cancel was chosen, else 0. The buttons are tried before the items.
long IBbasedlog::Act(Point where, int16_t* answerOut) {
    openContext();
    if (!items) return 0;
    if (!empty(items->okRect) || !empty(items->cancelRect)) {
        short which = 0;
        // Only a choice released on its picture changes the answer; a press
        // released elsewhere leaves it as it was.
        if (items->ActokCancel(where, &which)) {
            if (which == 1) CommitFocusedField();
            if (answerOut) *answerOut = which;
            items->lastActed = -1;
            return 1;
        }
        // The press began on a button but was released elsewhere: it is used up here and does not
        // reach the items.
        if (which != 0) return 0;
    }
    items->Act(where);
    return 0;
}

long IBbasedlog::key(signed char c, int16_t* answerOut) {
    // The answer changes only when the key ends the dialog, so typing
    // before the close box or a Cancel leaves it as it was.
    if (!host || !host->isFront()) return 0;
    // Tested before the items see the key, so Return ends the dialog even while a field has the
    // focus. Escape commits nothing.
    if (c == 13 || c == 27) {
        if (c == 13) CommitFocusedField();
        if (answerOut) *answerOut = c == 13 ? 1 : 2;
        QuitAppModalLoopForWindow();
        return 0;
    }
    if (items && items->Key(c)) return 1;
    // A key no item took goes to the callback as a command. The character is signed, so byte 233
    // arrives as -23.
    if (callback) callback(this, int32_t(c), nullptr);
    return 0;
}

void IBbasedlog::Draw() {
    if (items) items->owner = this;
    if (!ctx) return;
    visibleBounds = portBounds;
    cairo_set_antialias(ctx, CAIRO_ANTIALIAS_DEFAULT);
    if (items) items->Draw(&visibleBounds);
    flush();
}

void IBbasedlog::CommitFocusedField() {
    if (items && items->focus >= 0) items->Key(13);
}

long IBbasedlog::mouse(Point) { return 0; }
void IBbasedlog::idle(Point) {}

void IBbasedlog::resize(Rect r) {
    if (!items) return;
    // The items are laid out first and the port is remade after; the buttons follow because they
    // depend on both. The command comes last, so its receiver finds the final geometry. Without
    // items the port keeps its size.
    items->ResizeUI(r, 1, nullptr);
    closeContext();
    resizePort(short(r.right - r.left), short(r.bottom - r.top));
    openContext();
    invalidate(r);
    placeButtons();
    if (items->commandProc) items->commandProc(this, int32_t(fourcc("resi")), nullptr);
}

void IBbasedlog::ShowCenterDialog(bool centre) {
    if (centre) {
        Center32Window();
    } else {
        const Rect d = MainDisplayRect();
        moveWindow(short(d.left + 118), short(d.top + 128));
    }
    if (host) host->show();
}

void IBbasedlog::ShowSizeDialog(Rect r, bool centre, bool screenSized) {
    moveWindow(r.left, r.top);
    const Rect previous = portBounds;
    resizePort(short(r.right - r.left), short(r.bottom - r.top));
    if (items) {
        items->layoutRect = previous;
        items->ResizeUI(portBounds, 1, nullptr);
    }
    // This second pass replaces the place and size just set. On a 1920 by 1080 display with its
    // origin at 0 the content goes to 4, 28 and becomes 1852 wide and 924 high.
    if (screenSized) {
        const Rect d = MainDisplayRect();
        const short left = short(d.left + 4), top = short(d.top + 28);
        moveWindow(left, top);
        resizePort(short(d.right - 64 - left), short(d.bottom - 128 - top));
        if (items) {
            items->layoutRect = Rect{0, 0, items->bounds.bottom, items->bounds.right};
            items->ResizeUI(portBounds, 0, nullptr);
        }
    }
    placeButtons();
    if (centre) Center32Window();
    if (host) host->show();
}

int32_t IBbasedlog::HandleEvent(WindowEvent& e) {
    if (!handlerInstalled) return kEventNotHandled;
    // An installed procedure receives all events in place of the frame and has to call FrameEvent
    // itself for those it wants handled as usual.
    return eventProc ? eventProc(this, e) : FrameEvent(e);
}

int32_t IBbasedlog::FrameEvent(WindowEvent& e) {
    switch (e.kind) {
    case WindowEventKind::MouseMoved:
        lastMouse = e.where;
        idle(e.where);
        return 0;
    case WindowEventKind::Wheel:
        if (!callback) return 0;
        // The data pointer is the address of the event's own delta, so the callback must read it
        // as that type and not keep it.
        return callback(this, e.axis == 0 ? int32_t(fourcc("MWdx")) : int32_t(fourcc("MWdy")),
                        reinterpret_cast<char*>(&e.delta));
    case WindowEventKind::KeyDown:
        gAppInfos.commandKey = isPressed(55);
        gAppInfos.optionKey = isPressed(58);
        // The editing keys act in the focused field, never as commands.
        if (items && host && host->isFront() &&
            items->EditFocusedField(field_edit_of_key(e.keyCode, e.character, (e.modifiers & kModCommand) != 0)))
            return 0;
        key(static_cast<signed char>(e.character), &answer);
        return 0;
    case WindowEventKind::ModifiersChanged:
        set_modifier_flags(e.modifiers);
        // Runs idle at the last mouse place, so feedback that depends on a modifier can change
        // without a mouse movement.
        if (items) idle(lastMouse);
        return 0;
    case WindowEventKind::KeyRepeat:
        return 0;
    case WindowEventKind::CloseBox:
    case WindowEventKind::Close:
        // Closing is left to the command's receiver; the frame neither quits the loop nor hides
        // the window.
        if (items && items->commandProc) items->commandProc(this, int32_t(fourcc("clos")), nullptr);
        return 0;
    case WindowEventKind::DrawContent:
        Draw();
        return 0;
    case WindowEventKind::BoundsChanged: {
        windowTop = e.windowTop;
        windowLeft = e.windowLeft;
        const Rect now{0, 0, e.portRect.bottom, e.portRect.right};
        // A plain move, or the echo of a size already taken, stops here and does not lay out the
        // items again.
        if (std::memcmp(&now, &portBounds, sizeof now) != 0) resize(now);
        return 0;
    }
    case WindowEventKind::Click:
        if (host) host->takeFocus();
        // The place, modifiers and multiple-click flag are stored before mouse runs, so that it
        // can read them.
        lastMouse = e.where;
        set_modifier_flags(e.modifiers);
        gAppInfos.multipleClick = e.clickCount > 1 ? 1 : 0;
        return mouse(e.where) ? 0 : kEventNotHandled;
    case WindowEventKind::GetMinimumSize:
        if (items) e.minWidth = items->contentWidth, e.minHeight = items->contentHeight;
        return 0;
    default:
        return kEventNotHandled;
    }
}
