/*
 * Turns GDK key values and modifier states into the Mac numbers the window classes compare with.
 * The three functions are plain lookups without shared state. Ctrl stands for Command both in the
 * key codes and in the modifier bits, so the two answers for one press agree.
 */
#include "ui/gtk/gtk_keys.h"

#include <string>

#include "platform/mac_roman.h"
#include "ui/toolkit/window_host.h"

// The left and right keys of a pair share one code, so a caller cannot tell which was pressed.
// Letters and digits are not in the table and give −1.
short mac_key_code(guint keyval) {
    switch (gdk_keyval_to_lower(keyval)) {
    case GDK_KEY_Escape: return 53;
    case GDK_KEY_space: return 49;
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: return 55;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Meta_L: case GDK_KEY_Meta_R: return 58;
    case GDK_KEY_period: return 47;
    case GDK_KEY_Caps_Lock: return 57;
    case GDK_KEY_Down: return 125;
    case GDK_KEY_Up: return 126;
    case GDK_KEY_F12: return 111;
    case GDK_KEY_F13: return 105;
    case GDK_KEY_F14: return 107;
    case GDK_KEY_F15: return 113;
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: return 56;
    case GDK_KEY_Return: return 36;
    case GDK_KEY_KP_Enter: return 76;
    case GDK_KEY_Page_Up: return 116;
    case GDK_KEY_Page_Down: return 121;
    case GDK_KEY_Home: return 115;
    case GDK_KEY_End: return 119;
    default: return -1;
    }
}

uint32_t window_modifiers(GdkModifierType state) {
    uint32_t m = 0;
    if (state & GDK_SHIFT_MASK) m |= kModShift;
    if (state & GDK_CONTROL_MASK) m |= kModCommand;
    if (state & GDK_MOD1_MASK) m |= kModOption;
    // Super may arrive as its own bit, as Mod4 or as both; each case gives the one kModControl.
    if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) m |= kModControl;
    return m;
}

unsigned char key_character(const GdkEventKey* event) {
    switch (event->keyval) {
    case GDK_KEY_Return: return 13;
    case GDK_KEY_KP_Enter: return 3;
    case GDK_KEY_Escape: return 27;
    case GDK_KEY_BackSpace: return 8;
    case GDK_KEY_Tab: return 9;
    case GDK_KEY_Delete: return 127;
    case GDK_KEY_Left: return 28;
    case GDK_KEY_Right: return 29;
    case GDK_KEY_Up: return 30;
    case GDK_KEY_Down: return 31;
    // The keypad types its digits and point whatever Num Lock says, as a
    // keypad without Num Lock does.
    case GDK_KEY_KP_Insert: return '0';
    case GDK_KEY_KP_End: return '1';
    case GDK_KEY_KP_Down: return '2';
    case GDK_KEY_KP_Next: return '3';
    case GDK_KEY_KP_Left: return '4';
    case GDK_KEY_KP_Begin: return '5';
    case GDK_KEY_KP_Right: return '6';
    case GDK_KEY_KP_Home: return '7';
    case GDK_KEY_KP_Up: return '8';
    case GDK_KEY_KP_Prior: return '9';
    case GDK_KEY_KP_Delete: return '.';
    default: break;
    }
    const gunichar u = gdk_keyval_to_unicode(event->keyval);
    if (u == 0) return 0;
    // g_unichar_to_utf8 writes no closing zero; the zeroed buffer, longer than the six bytes it
    // can write, supplies it.
    char utf8[8] = {};
    g_unichar_to_utf8(u, utf8);
    const std::string letter = mac_roman_letters(utf8, nullptr);
    // A letter that does not come out as exactly one byte gives 0, the same answer as for no
    // character.
    return letter.size() == 1 ? static_cast<unsigned char>(letter[0]) : 0;
}
