/*
 * A picture button drawn through a THView record that the widget creates, owns and deletes.
 * Properties fill the record and the command, then the pointer handlers move the view between
 * plain, hover and pressed, and queue a redraw when the change can show. A left press starts
 * tracking, motion follows the pointer in and out, and a release inside sends the command as a
 * WindowEvent to the Edoc attached to the toplevel window. The handlers share the pressed flag and
 * the highlight, and drawing reads the highlight through kv_thview_highlight.
 */
#include "ui/gtk/thview_widget.h"

#include <cstring>

#include "platform/four_char_code.h"

// The parent instance has to come first, since GObject casts one pointer between both types. The
// hcmdGiven flag tells an "hcmd" set to 0 from one that was not set at all.
struct _KvTHView {
    GtkDrawingArea parent;
    THView* record;
    int highlight;  // 0 none, 1 pressed, 2 hover
    bool hcmdGiven;
    bool pressed;
    int32_t commandId;
};

G_DEFINE_TYPE(KvTHView, kv_thview, GTK_TYPE_DRAWING_AREA)

namespace {

// Ids start at 1 because GObject reserves property id 0, so gProps[0] stays null.
enum { kPropIdxx = 1, kPropHcmd, kPropCommandId, kProps };
GParamSpec* gProps[kProps] = {};

void set_property(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
    KvTHView* self = KV_THVIEW(object);
    switch (id) {
    case kPropIdxx:
        self->record->picture = g_value_get_int(value);
        self->record->hasPicture = true;
        break;
    case kPropHcmd:
        self->record->command = g_value_get_int(value);
        self->hcmdGiven = true;
        break;
    case kPropCommandId: {
        const char* s = g_value_get_string(value);
        char four[5] = "    ";
        // A short id keeps trailing spaces, so "OK" fills the buffer as "OK" and two spaces; a
        // longer one is cut to four bytes. Null or empty text gives 0, and a click then sends
        // nothing.
        if (s) std::memcpy(four, s, std::min<size_t>(4, std::strlen(s)));
        self->commandId = s && *s ? int32_t(fourcc(four)) : 0;
        break;
    }
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

void get_property(GObject* object, guint id, GValue* value, GParamSpec* spec) {
    KvTHView* self = KV_THVIEW(object);
    switch (id) {
    case kPropIdxx: g_value_set_int(value, self->record->picture); break;
    case kPropHcmd: g_value_set_int(value, self->record->command); break;
    case kPropCommandId: {
        char four[5] = {};
        // Unpacks from the top byte down: 0x4F4B2020 reads back as "OK" and two spaces. The fifth
        // byte stays zero and ends the string.
        for (int k = 0; k < 4; ++k) four[k] = char(uint32_t(self->commandId) >> (24 - 8 * k));
        g_value_set_string(value, self->commandId ? four : "");
        break;
    }
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

// A description without "hcmd" makes no view: it never shows. (The
// interface file sets properties after construction, so this is decided
// when the view is first shown.)
void show(GtkWidget* widget) {
    // Without the parent's handler the widget is not marked visible, even under
    // gtk_widget_show_all. An "hcmd" given as 0 passes the test: the view shows, but takes no
    // highlight.
    if (KV_THVIEW(widget)->hcmdGiven) GTK_WIDGET_CLASS(kv_thview_parent_class)->show(widget);
}

void finalize(GObject* object) {
    // Pointers handed out by kv_thview_record end with the widget.
    delete KV_THVIEW(object)->record;
    G_OBJECT_CLASS(kv_thview_parent_class)->finalize(object);
}

gboolean draw(GtkWidget* widget, cairo_t* cr) {
    KvTHView* self = KV_THVIEW(widget);
    // The Rect takes the height before the width: top, left, bottom, right, in the widget's own
    // coordinates.
    const Rect r{0, 0, int16_t(gtk_widget_get_allocated_height(widget)), int16_t(gtk_widget_get_allocated_width(widget))};
    self->record->Draw(cr, r, kv_thview_highlight(self));
    return TRUE;
}

void set_highlight(KvTHView* self, int highlight) {
    if (self->highlight == highlight) return;
    self->highlight = highlight;
    // With command 0 kv_thview_highlight answers 0 whatever is stored here, so a redraw would
    // change nothing.
    if (self->record->command != 0) gtk_widget_queue_draw(GTK_WIDGET(self));
}

gboolean enter(GtkWidget* widget, GdkEventCrossing*) {
    KvTHView* self = KV_THVIEW(widget);
    // Hover is for views that send something. During a press the highlight belongs to motion, so
    // crossing events leave it alone.
    if (self->commandId != 0 && !self->pressed) set_highlight(self, 2);
    return FALSE;
}

gboolean leave(GtkWidget* widget, GdkEventCrossing*) {
    KvTHView* self = KV_THVIEW(widget);
    if (!self->pressed) set_highlight(self, 0);
    return FALSE;
}

bool inside(GtkWidget* widget, double x, double y) {
    THView* record = KV_THVIEW(widget)->record;
    const Rect b{0, 0, int16_t(gtk_widget_get_allocated_height(widget)), int16_t(gtk_widget_get_allocated_width(widget))};
    return record->HitTest(b, float(x), float(y)) == 1;
}

gboolean press(GtkWidget* widget, GdkEventButton* ev) {
    KvTHView* self = KV_THVIEW(widget);
    // GDK reports double and triple clicks as further events of other types; these are passed on,
    // so they do not start a press again.
    if (ev->type != GDK_BUTTON_PRESS || ev->button != 1 || !inside(widget, ev->x, ev->y)) return FALSE;
    self->pressed = true;
    set_highlight(self, 1);
    return TRUE;
}

gboolean motion(GtkWidget* widget, GdkEventMotion* ev) {
    KvTHView* self = KV_THVIEW(widget);
    // GTK keeps sending motion to the pressed widget while the button is held, so the pointer may
    // be outside it. Dragging out shows the view plain, dragging back shows it pressed again.
    if (self->pressed) set_highlight(self, inside(widget, ev->x, ev->y) ? 1 : 0);
    return FALSE;
}

gboolean release(GtkWidget* widget, GdkEventButton* ev) {
    KvTHView* self = KV_THVIEW(widget);
    if (!self->pressed) return FALSE;
    // The flag and the highlight are settled before HandleEvent runs, so the command's handler
    // finds the button already released.
    self->pressed = false;
    const bool in = inside(widget, ev->x, ev->y);
    set_highlight(self, in && self->commandId ? 2 : 0);
    if (in && self->commandId) {
        GtkWidget* top = gtk_widget_get_toplevel(widget);
        if (auto* doc = static_cast<Edoc*>(g_object_get_data(G_OBJECT(top), "korvane-edoc"))) {
            WindowEvent e;
            e.kind = WindowEventKind::Command;
            e.command = self->commandId;
            doc->HandleEvent(e);
        }
    }
    return TRUE;
}

}  // namespace

static void kv_thview_class_init(KvTHViewClass* klass) {
    GObjectClass* object = G_OBJECT_CLASS(klass);
    object->set_property = set_property;
    object->get_property = get_property;
    object->finalize = finalize;
    GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
    widget->draw = draw;
    widget->show = show;
    widget->enter_notify_event = enter;
    widget->leave_notify_event = leave;
    widget->button_press_event = press;
    widget->button_release_event = release;
    widget->motion_notify_event = motion;
    const auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS);
    gProps[kPropIdxx] = g_param_spec_int("idxx", "Picture", "Picture number", G_MININT32, G_MAXINT32, 0, flags);
    gProps[kPropHcmd] = g_param_spec_int("hcmd", "Command", "Non-zero for a button", G_MININT32, G_MAXINT32, 0, flags);
    gProps[kPropCommandId] = g_param_spec_string("command-id", "Command ID", "Four characters a click sends", "", flags);
    g_object_class_install_properties(object, kProps, gProps);
}

static void kv_thview_init(KvTHView* self) {
    self->record = new THView;
    // Instance init runs before any property is set, so set_property can count on the record.
    self->record->view = self;
    self->highlight = 0;
    self->hcmdGiven = false;
    self->pressed = false;
    self->commandId = 0;
    // A drawing area does not ask for these events by itself; without the mask the handlers would
    // not be called.
    gtk_widget_add_events(GTK_WIDGET(self), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                                GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
}

int THView_Register() {
    // GtkBuilder can find the class by name once it is registered, so this belongs before the
    // interface file is loaded.
    g_type_ensure(KV_TYPE_THVIEW);
    return 0;
}

THView* kv_thview_record(KvTHView* view) { return view->record; }

int kv_thview_highlight(KvTHView* view) {
    // Command 0 is tested first, so an insensitive plain picture gives 0 and not 255.
    if (view->record->command == 0) return 0;
    if (!gtk_widget_is_sensitive(GTK_WIDGET(view))) return 255;
    return view->highlight;
}

int HViewSelectText(GtkWindow* window, GtkWidget* view) {
    if (!view) return -1;
    if (window) gtk_window_set_focus(window, view);
    gtk_widget_grab_focus(view);
    // An end of -1 means the end of the text. A view that is not editable just takes the focus,
    // and the result is still 0.
    if (GTK_IS_EDITABLE(view)) gtk_editable_select_region(GTK_EDITABLE(view), 0, -1);
    gtk_widget_queue_draw(view);
    return 0;
}
