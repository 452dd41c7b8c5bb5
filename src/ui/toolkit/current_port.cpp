#include "ui/toolkit/current_port.h"

#include "ui/toolkit/edoc.h"

namespace {

// Only the interface thread handles clicks and waits.
ItemOwner* gPort = nullptr;

Edoc* port_window() {
    Edoc* w = gPort ? gPort->window() : nullptr;
    return w && w->host ? w : nullptr;
}

}  // namespace

ItemOwner::~ItemOwner() {
    if (gPort == this) gPort = nullptr;
}

void SetPort(ItemOwner* port) { gPort = port; }

ItemOwner* GetPort() { return gPort; }

int buttontrue(Point* where) {
    Edoc* w = port_window();
    if (!w) return 0;
    // What the drag loop drew reaches the screen while the wait runs.
    return w->ButtonTrue(where, true) == 0 ? 0 : 1;
}

void WaitForButton() {
    Edoc* w = port_window();
    if (!w) return;
    Point p{};
    int r;
    do r = w->host->nextPointer(-1, &p);
    while (r != 1 && r != -1);
    w->lastMouse = p;
}
