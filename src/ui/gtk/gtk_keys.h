// The one table between GDK key values and the Mac virtual key codes that
// the window classes and isPressed use, and the modifier bits of events.
#pragma once

#include <gdk/gdk.h>

#include <cstdint>

// The Mac key code of the key value, −1 when the table has none.
short mac_key_code(guint keyval);
// kModShift … kModControl of the state: Command = Ctrl, Option = Alt, Control = Super.
uint32_t window_modifiers(GdkModifierType state);
// The character a key gives as one Mac Roman byte (keypad Enter = 3), 0 for none.
unsigned char key_character(const GdkEventKey* event);
