// KvTHView, the icon-button widget of the "Dialogs" interface file: a
// GtkDrawingArea with the properties "idxx" (picture number), "hcmd" (non-zero
// for a button) and "command-id" (the four characters a click sends to the
// dialog). A view described without "hcmd" is not shown.
#pragma once

#include <gtk/gtk.h>

#include "ui/toolkit/icon_button.h"

G_BEGIN_DECLS
#define KV_TYPE_THVIEW (kv_thview_get_type())
G_DECLARE_FINAL_TYPE(KvTHView, kv_thview, KV, THVIEW, GtkDrawingArea)
G_END_DECLS

// Registers the class once; 0 (a second call registers nothing).
int THView_Register();
// The view's record.
THView* kv_thview_record(KvTHView* view);
// The highlight it draws: 0 none, 1 pressed, 2 hover, 255 inactive.
int kv_thview_highlight(KvTHView* view);
// Focuses a text field and selects all its text.
int HViewSelectText(GtkWindow* window, GtkWidget* view);
