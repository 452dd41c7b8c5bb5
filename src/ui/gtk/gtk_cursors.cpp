#include "ui/gtk/gtk_cursors.h"

#include <gtk/gtk.h>

#include <iterator>
#include <map>

#include "ui/toolkit/cursors.h"

namespace {

struct CursorName {
    short number;
    const char* css;
};

// The program's cursors by what the pointer does over them.
constexpr CursorName kProgramCursors[] = {
    {0, "default"},
    {128, "move"},           // moving a light over a sphere pad
    {131, "ew-resize"},      // horizontal drags and scrubbing
    {132, "copy"},           // a click that stores the current tree into a key
    {133, "ns-resize"},      // vertical value drags
    {134, "context-menu"},   // choosers that pop up at the pointer
    {136, "crosshair"},      // picking a colour
    {259, "zoom-in"},        // the render view with Command
    {260, "zoom-out"},       // the render view with Option
};

// The platform's theme cursors, by their number negated.
constexpr const char* kThemeCursors[] = {
    "default",     "copy",      "alias",     "context-menu", "text",      "crosshair", "cell",  "wait",
    "grabbing",    "grab",      "pointer",   "pointer",      "pointer",   "pointer",   "progress", "w-resize",
    "e-resize",    "ew-resize", "not-allowed", "n-resize",   "s-resize",  "ns-resize",
};

int gChanges = 0;

}  // namespace

const char* cursor_css_name(short number) {
    if (number < 0) {
        const int k = -int(number);
        return k < int(std::size(kThemeCursors)) ? kThemeCursors[k] : nullptr;
    }
    for (const CursorName& c : kProgramCursors)
        if (c.number == number) return c.css;
    return nullptr;
}

GdkCursor* gtk_cursor_for_number(short number) {
    const char* name = cursor_css_name(number);
    GdkDisplay* display = gdk_display_get_default();
    if (!name || !display || number == 0) return nullptr;
    // Made once per number and kept for the life of the program.
    static std::map<short, GdkCursor*> made;
    const auto found = made.find(number);
    if (found != made.end()) return found->second;
    GdkCursor* cursor = gdk_cursor_new_from_name(display, name);
    made[number] = cursor;
    return cursor;
}

bool gtk_set_cursor(short number) {
    GdkCursor* cursor = gtk_cursor_for_number(number);
    if (number != 0 && !cursor) return false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(w->data))) gdk_window_set_cursor(g, cursor);
    g_list_free(windows);
    ++gChanges;
    return true;
}

int gtk_cursor_changes() { return gChanges; }

void ui_gtk_install_cursors() { gCursorHook = gtk_set_cursor; }
