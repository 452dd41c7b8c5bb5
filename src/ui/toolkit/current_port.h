// The current port: the window whose click is being handled, which the
// mouse waits follow and the interface-picture helper without a context
// draws in; and the waits themselves.
#pragma once

#include "ui/toolkit/item_owner.h"

// The platform layer makes a window the port when it hands it a click; a
// window that goes away stops being the port.
void SetPort(ItemOwner* port);
ItemOwner* GetPort();

// Waits for the port's next pointer event and answers 0 when it was the
// button's release, else 1; the pointer in the port's coordinates goes to
// where. Without a port window there is no pointer to wait for: 0.
int buttontrue(Point* where);
// Waits until the mouse button is pressed anywhere; returns at once without
// a port window, and when the port's window goes away meanwhile.
void WaitForButton();
