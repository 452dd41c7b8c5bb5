/*
 * Creates a window, numbers and titles it, loads its items and then turns platform events into
 * virtual calls and command callbacks. The constructor makes the host window first and leaves the
 * rest to MiscInit, which registers a document as its last step. HandleEvent is the entry for all
 * later input: it updates the shared key and mouse state before calling Act, Key or Idle, which
 * subclasses override. Closing a document goes through the callback, and only an answer of 0 takes
 * it out of the registry.
 */
#include "ui/toolkit/twindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/inner_loops.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/sys_beep.h"

// Goes up for each window created, document or not, and is not lowered here when one closes; the
// first is "Untitled 0".
int16_t gdocIndex = 0;
Edoc* gCurDoc = nullptr;

namespace {
constexpr uint32_t kDocumentClass = 6;
// The function keys F12 to F15 reach the callback as their key codes.
bool is_function_key(int16_t code) { return code == 111 || code == 105 || code == 107 || code == 113; }
constexpr int16_t kSpaceKey = 49;
}  // namespace

TWindow::TWindow(uint32_t windowClass, uint32_t attributes, Rect bounds, short layout, bool fullScreen) {
    // The asked size is the minimum only until MiscInit has loaded items, whose content size then
    // replaces it.
    minWidth = int16_t(bounds.right - bounds.left);
    minHeight = int16_t(bounds.bottom - bounds.top);
    Rect r = bounds;
    if (!fullScreen) {
        if (windowClass == kDocumentClass) attributes |= kWindowMenuAttribute;
        FitRectInDevice(&r);
        attributes |= kStandardHandlerAttribute;
    } else {
        fullScreenMode = 1;
        // Full screen ignores the caller's bounds and attributes, though the minimum size above
        // still comes from those bounds.
        r = MainDisplayRect();
        attributes = kWindowMenuAttribute | kStandardHandlerAttribute | kNoShadowAttribute;
    }
    documentFlag = windowClass == kDocumentClass ? 1 : 0;
    windowTop = r.top;
    windowLeft = r.left;
    if (!createWindow(WindowSpec{int16_t(windowClass), attributes, r})) {
        // The constructor cannot report failure, so a null host marks the window; it stays without
        // number, title, items and registration.
        host.reset();
        // The length byte 0x13 counts the 19 characters. It is a literal of its own because C is a
        // hex digit and would otherwise join the escape.
        const unsigned char text[] = "\x13" "Can't create Window";
        do_AlertUser_dlog(1059, 0, text);
        return;
    }
    if (documentFlag) gCurDoc = this;
    // Numbered before MiscInit, which puts the number in the title.
    windowNumber = gdocIndex++;
    MiscInit(layout, &r);
}

void TWindow::MiscInit(short layout, const Rect* bounds) {
    file.state = 1;
    file.flag = 0;
    // Every window is numbered and titled, a document or not.
    char name[32];
    const int n = std::snprintf(name, sizeof name, "Untitled %d", int(windowNumber));
    // The file name is length-prefixed: "Untitled 7" stores 10 and then its ten characters,
    // without the closing zero.
    file.name[0] = uint8_t(n);
    std::memcpy(file.name + 1, name, size_t(n));
    file.parent = gAppInfos.applicationFolder;
    host->setTitle(name);
    if (layout > 0) {
        // The pointer is set only when the layout loads, so a null items means no items everywhere
        // else in the class.
        if (itemContainer.Create(layout, this)) {
            items = &itemContainer;
        } else {
            SysBeep(1);
            SysBeep(1);
        }
    }
    Rect r = bounds ? *bounds : portBounds;
    if (items && bounds) {
        paintContent(items->uiColours[0]);
        minWidth = items->contentWidth;
        minHeight = items->contentHeight;
        // The window grows to hold its content but never shrinks to it: bounds of 500 by 200 with
        // content of 400 by 300 give 500 by 300.
        const short w = std::max<short>(short(r.right - r.left), minWidth);
        const short h = std::max<short>(short(r.bottom - r.top), minHeight);
        r.right = int16_t(r.left + w);
        r.bottom = int16_t(r.top + h);
        items->layoutRect = Rect{0, 0, h, w};
    }
    if (!fullScreenMode && bounds) {
        moveWindow(r.left, r.top);
        resizePort(short(r.right - r.left), short(r.bottom - r.top));
    }
    host->setMinimumSize(minWidth, minHeight);
    // Replaces the window-sized rectangle set above with the content's own size, once the window
    // has been resized.
    if (items) items->layoutRect = Rect{0, 0, items->contentHeight, items->contentWidth};
    findQDtoHipointOffset();
    // Comes last, so the registry gets a document whose title, items and size are already set.
    if (documentFlag) App_RegisterDoc(this);
}

TWindow::~TWindow() {
    // A window deleted without its close being answered leaves no stale
    // entry in the registry nor a dangling current window.
    App_UnRegisterDoc(this);
    if (gCurDoc == this) gCurDoc = nullptr;
    closeContext();
    itemContainer.Killuiset();
    items = nullptr;
}

void TWindow::Refresh() {
    if (items && items->focus >= 0) items->lastActed = items->focus;
    CallbackDraw();
}

// Brings the port back to a zero origin while keeping its size.
void TWindow::Draw() { portBounds = Rect{0, 0, portHeight(), portWidth()}; }
long TWindow::Act(Point) { return 0; }

long TWindow::Key(signed char c) {
    // The items get the key first, and the callback sees only what they refuse. The character is
    // signed, so codes above 127 reach the callback as negative numbers: 0x8E arrives as -114.
    if (items && items->Key(c)) return 0;
    return callback ? callback(this, int32_t(c), nullptr) : 0;
}

void TWindow::ResizeUI(Rect) {}
void TWindow::Idle(Point) {}
long TWindow::Open() { return 2; }

void TWindow::Show() {
    if (host) host->show();
}

// Asks the callback and passes its answer on; any answer but 0 leaves a document registered. The
// callback must not delete the window, because its members are read afterwards.
int32_t TWindow::closeRequest() {
    if (!callback) return kEventNotHandled;
    const int32_t answer = callback(this, int32_t(fourcc("clos")), nullptr);
    if (documentFlag && answer == 0) {
        App_UnRegisterDoc(this);
        if (gAppInfos.singleDocument && gCurDoc == this) gCurDoc = nullptr;
    }
    return answer;
}

// The request may run later, when the window is already gone. It therefore looks for the pointer
// among the registered documents and touches no member until it is found; the address also serves
// as the key that merges repeated requests.
void TWindow::AskToClose() {
    if (!documentFlag) {
        closeRequest();
        return;
    }
    // One request per window: asked again while it waits, it is asked once.
    inner_loop_request(LoopRequest::kClose, std::to_string(reinterpret_cast<uintptr_t>(this)), [this] {
        // Quit may have closed it meanwhile.
        if (std::find(std::begin(gAppInfos.documents), std::end(gAppInfos.documents), this) ==
            std::end(gAppInfos.documents))
            return;
        closeRequest();
    });
}

// Returns 0 or the callee's answer for an event dealt with here, and kEventNotHandled to leave it
// to others.
int32_t TWindow::HandleEvent(WindowEvent& e) {
    switch (e.kind) {
    case WindowEventKind::Activated:
        if (documentFlag) gCurDoc = this;
        if (host) host->takeFocus();
        if (callback) callback(this, int32_t(fourcc("aAct")), nullptr);
        return 0;
    case WindowEventKind::Deactivated:
        return 0;
    case WindowEventKind::DrawContent:
        Draw();
        return 0;
    case WindowEventKind::Close:
    case WindowEventKind::CloseBox:
        // With Option every window closes: one close, which the loops' rule
        // answers as it answers any other.
        if (!gAppInfos.singleDocument && gAppInfos.optionKey) {
            inner_loop_request(LoopRequest::kClose, "all", [] { App_CloseAllDoc(); });
            return 0;
        }
        // Without a callback the close is swallowed. A document reports 0 at once, as its request
        // may still be waiting, while another window returns the callback's answer.
        if (!callback) return 0;
        if (documentFlag) {
            AskToClose();
            return 0;
        }
        return closeRequest();
    case WindowEventKind::Click:
        if (documentFlag) gCurDoc = this;
        set_modifier_flags(e.modifiers);
        gAppInfos.multipleClick = e.clickCount > 1 ? 1 : 0;
        // Buttons 2 and 3 stand in for a click with Control or Shift held. They are applied after
        // set_modifier_flags, so that it cannot overwrite them, and before Act, which may read
        // them.
        if (e.button == 2) gAppInfos.controlKey = 1;
        if (e.button == 3) gAppInfos.shiftKey = 1;
        lastMouse = e.where;
        return int32_t(Act(e.where));
    case WindowEventKind::GetMinimumSize:
        e.minWidth = minWidth;
        e.minHeight = minHeight;
        return 0;
    case WindowEventKind::BoundsChanged: {
        windowTop = e.windowTop;
        windowLeft = e.windowLeft;
        const Rect now{0, 0, e.portRect.bottom, e.portRect.right};
        // A window that was only moved keeps its port, so ResizeUI is skipped.
        if (std::memcmp(&now, &portBounds, sizeof now) != 0) {
            resizePort(now.right, now.bottom);
            ResizeUI(portBounds);
        }
        return 0;
    }
    case WindowEventKind::ResizeCompleted: {
        // Raises a size below the minimum, so 350 wide with a minimum of 400 becomes 400. Unlike
        // the case above, ResizeUI runs even when nothing changed.
        const short w = std::max<short>(e.portRect.right, minWidth);
        const short h = std::max<short>(e.portRect.bottom, minHeight);
        resizePort(w, h);
        ResizeUI(portBounds);
        return 0;
    }
    case WindowEventKind::Command: {
        const int32_t cmd = e.command;
        if (cmd == int32_t(fourcc("swin"))) return kEventNotHandled;
        if (cmd == int32_t(fourcc("clos"))) return closeRequest();
        // Quit belongs to the application's procedure; its answer is dropped and 0 returned.
        if (cmd == int32_t(fourcc("quit"))) return gAppInfos.commandProc ? (gAppInfos.commandProc(int32_t(fourcc("quit")), nullptr), 0) : kEventNotHandled;
        if (documentFlag) gCurDoc = this;
        if (callback && cmd != 0) return callback(this, cmd, nullptr);
        return kEventNotHandled;
    }
    case WindowEventKind::MouseMoved:
    case WindowEventKind::MouseUp:
        lastMouse = e.where;
        Idle(e.where);
        return 0;
    case WindowEventKind::Wheel:
        if (!callback) return kEventNotHandled;
        // The callback gets a pointer to the event's own delta, to be read during the call.
        return callback(this, e.axis == 0 ? int32_t(fourcc("MWdx")) : int32_t(fourcc("MWdy")), reinterpret_cast<char*>(&e.delta));
    case WindowEventKind::KeyUp:
        Idle(lastMouse);
        return kEventNotHandled;
    case WindowEventKind::ModifiersChanged:
        set_modifier_flags(e.modifiers);
        Idle(lastMouse);
        return kEventNotHandled;
    case WindowEventKind::KeyDown:
    case WindowEventKind::KeyRepeat: {
        // Function keys bypass the items, Key and Idle.
        if (is_function_key(e.keyCode)) return callback ? callback(this, e.keyCode, nullptr) : kEventNotHandled;
        // A held space bar counts once; other keys may repeat.
        if (e.kind == WindowEventKind::KeyRepeat && e.keyCode == kSpaceKey) return kEventNotHandled;
        gAppInfos.commandKey = isPressed(55);
        gAppInfos.optionKey = isPressed(58);
        // The space key gives a plain space whatever character the event carries for it.
        const unsigned char c = e.keyCode == kSpaceKey ? ' ' : e.character;
        const long result = Key(static_cast<signed char>(c));
        Idle(lastMouse);
        return int32_t(result);
    }
    case WindowEventKind::CloseAll:
        return kEventNotHandled;
    }
    return kEventNotHandled;
}

Rect TWindow::keptBounds() const {
    // Follows the position stored by the last BoundsChanged: top 50, left 100 with a port 400 wide
    // and 300 high gives bottom 350 and right 500.
    return Rect{windowTop, windowLeft, int16_t(windowTop + portHeight()), int16_t(windowLeft + portWidth())};
}
