#include "ui/gtk/gtk_windows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/inner_loops.h"
#include "platform/mac_roman.h"
#include "ui/clipboard.h"
#include "ui/gtk/gtk_cursors.h"
#include "ui/gtk/gtk_held_input.h"
#include "ui/gtk/gtk_menu_bar.h"
#include "ui/gtk/gtk_outside_requests.h"
#include "ui/gtk/gtk_timers.h"
#include "ui/gtk/gtk_keys.h"
#include "ui/gtk/gtk_present.h"
#include "ui/gtk/gtk_screens.h"
#include "ui/gtk/thview_widget.h"
#include "ui/toolkit/current_port.h"
#include "ui/toolkit/dialog_frame.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "ui/toolkit/followed_press.h"
#include "ui/toolkit/popup_window_rules.h"
#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/twindow.h"

namespace {

constexpr short kModalClass = 3;
constexpr int kMostEventsPerPoll = 256;
constexpr short kFloatingClass = 5;
constexpr short kDocumentClass = 6;
constexpr short kHelpClass = 10;

class GtkWindowHost;
GtkWindowHost* host_of(Edoc* doc);

// The pointer as every window saw it last, in screen coordinates: pop-ups
// opened by a click wait for the next event wherever it lands.
struct PointerState {
    unsigned events = 0;
    int kind = -1;  // 1 press or drag, 9 move with the button up, 0 release, 2 Escape
    double x = 0, y = 0;
    int waiting = 0;  // while above 0, clicks are not handed to windows
    unsigned presses = 0, polledPresses = 0;  // presses seen, and seen by the last poll
    unsigned escapes = 0;                     // presses of Escape seen (no repeats)
    unsigned keyPresses = 0;                  // presses of any key seen (no repeats)
    short lastKey = -1;                       // the Mac code of the last of them
    int polling = 0;  // while above 0, keys and drawing are not handed to windows either
    uint8_t pressedInPoll[kKeyCount] = {};
    uint8_t releaseAtNextPoll[kKeyCount] = {};
};
PointerState gPointer;
// The press the windows' drags follow (one pointer, one press at a time),
// and the record of its drag as a loop, from the drag's first look until it
// is told the drag is over (or its click has been handled): Quit then ends
// the drag whenever it comes, even while the drag draws a preview.
FollowedPress gFollowed;
std::optional<InnerLoopScope> gDragLoop;

void end_drag_loop_once_over() {
    if (gDragLoop && !gFollowed.following()) gDragLoop.reset();
}

// The windows whose modal loops are running, the innermost last.
std::vector<GtkWindow*> gModalWindows;
// The windows made to stand above a document (an export's progress), the
// last made last: a box opened meanwhile stands above them.
std::vector<GtkWindow*> gStandingAbove;

void note_pointer(int kind, double xRoot, double yRoot) {
    ++gPointer.events;
    gPointer.kind = kind;
    gPointer.x = xRoot, gPointer.y = yRoot;
}

class GtkWindowHost : public WindowHost {
public:
    GtkWindowHost(Edoc* owner, const WindowSpec& spec) : owner_(owner) {
        // In a running GtkApplication every window belongs to it (the
        // program lives while one is open), and document windows carry the
        // menu bar.
        GApplication* app = g_application_get_default();
        GtkApplication* gtkApp = app && GTK_IS_APPLICATION(app) ? GTK_APPLICATION(app) : nullptr;
        window_ = gtkApp && spec.windowClass == kDocumentClass
                      ? gtk_application_window_new(gtkApp)
                      : gtk_window_new(spec.windowClass == kHelpClass ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
        g_object_ref_sink(window_);
        if (gtkApp && spec.windowClass != kHelpClass) gtk_window_set_application(GTK_WINDOW(window_), gtkApp);
        if (spec.windowClass == kFloatingClass) gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_UTILITY);
        // Modal windows have no frame: the full-screen windows are of the class.
        if (spec.windowClass == kModalClass) gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
        // Only a resizable frame may change size by the user; the port follows.
        gtk_window_set_resizable(GTK_WINDOW(window_), spec.windowClass == kDocumentClass || (spec.attributes & kResizableAttribute));
        canvas_ = gtk_drawing_area_new();
        gtk_widget_set_name(canvas_, "KvCanvas");
        gtk_widget_set_can_focus(canvas_, TRUE);
        gtk_widget_add_events(canvas_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                           GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                           GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
        gtk_container_add(GTK_CONTAINER(window_), canvas_);
        g_object_set_data(G_OBJECT(window_), "korvane-edoc", owner);
        g_signal_connect(canvas_, "draw", G_CALLBACK(on_draw), this);
        g_signal_connect(canvas_, "button-press-event", G_CALLBACK(on_press), this);
        g_signal_connect(canvas_, "button-release-event", G_CALLBACK(on_release), this);
        g_signal_connect(canvas_, "motion-notify-event", G_CALLBACK(on_motion), this);
        g_signal_connect(canvas_, "scroll-event", G_CALLBACK(on_scroll), this);
        g_signal_connect(canvas_, "size-allocate", G_CALLBACK(on_allocate), this);
        // Laid out before it had a window of its own, the content is told
        // where it stands once it has one.
        g_signal_connect_after(canvas_, "realize", G_CALLBACK(+[](GtkWidget*, GtkWindowHost* self) { self->boundsChanged(); }),
                               this);
        g_signal_connect(canvas_, "notify::scale-factor", G_CALLBACK(on_scale), this);
        g_signal_connect(canvas_, "grab-broken-event", G_CALLBACK(on_grab_broken), this);
        g_signal_connect(canvas_, "grab-notify", G_CALLBACK(on_grab_notify), this);
        connectWindow();
        const int w = std::max(1, spec.bounds.right - spec.bounds.left);
        const int h = std::max(1, spec.bounds.bottom - spec.bounds.top);
        gtk_window_set_default_size(GTK_WINDOW(window_), w, h);
        size_ = {w, h};
        moveTo(spec.bounds.left, spec.bounds.top);
    }

    // A window made elsewhere (the "Dialogs" interface file): its own widgets draw it.
    GtkWindowHost(Edoc* owner, GtkWidget* window) : window_(window), owner_(owner) {
        g_object_ref_sink(window_);
        g_object_set_data(G_OBJECT(window_), "korvane-edoc", owner);
        connectWindow();
    }

    ~GtkWindowHost() override {
        // Keys released after the window went reach no window of ours.
        std::fill(std::begin(gAppInfos.keys), std::end(gAppInfos.keys), 0);
        if (barSource_) g_source_remove(barSource_);
        if (modalLoop_) g_main_loop_quit(modalLoop_);
        gFollowed.forget(this);
        end_drag_loop_once_over();
        if (window_) std::erase(gStandingAbove, GTK_WINDOW(window_));
        if (window_) {
            g_signal_handlers_disconnect_by_data(window_, this);
            if (canvas_) g_signal_handlers_disconnect_by_data(canvas_, this);
            if (!destroyed_) gtk_widget_destroy(window_);
            g_object_unref(window_);
        }
    }

    // Puts the content (below the menu bar) at (h, v) on the screen. A
    // window manager places a window of static gravity by its own origin,
    // not its frame's: the place does not depend on the frame, which is not
    // known before the window is shown (placing the frame there put the
    // content a title bar lower at each opening).
    void moveTo(short h, short v) override {
        if (!window_) return;
        placeAsked_ = true;
        place_ = {h, v};
        gtk_window_set_gravity(GTK_WINDOW(window_), GDK_GRAVITY_STATIC);
        gtk_window_move(GTK_WINDOW(window_), h, frameTop(h, v));
    }
    void sizeTo(short w, short h) override {
        if (!window_) return;
        size_ = {w, h};
        // A window of fixed size takes its canvas's request, not its default
        // size (without a request GTK makes it 200 × 200).
        if (canvas_ && !gtk_window_get_resizable(GTK_WINDOW(window_))) gtk_widget_set_size_request(canvas_, w, h);
        gtk_window_set_default_size(GTK_WINDOW(window_), w, h + barHeight_);
        gtk_window_resize(GTK_WINDOW(window_), w, h + barHeight_);
    }
    void show() override {
        if (!window_) return;
        learnBarBeforeShowing();
        gtk_widget_show_all(window_);
    }
    void setTitle(const char* utf8) override {
        // A title may hold a file name's bytes: never broken UTF-8 or a
        // control to GTK.
        if (window_) gtk_window_set_title(GTK_WINDOW(window_), visible_name(utf8 ? utf8 : "").c_str());
    }
    void queueDraw(Rect r) override {
        showOnly_ = false;
        redrawAsked_ = true;
        if (canvas_) gtk_widget_queue_draw_area(canvas_, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    void queueShow(Rect r) override {
        if (!redrawAsked_) showOnly_ = true;
        if (canvas_) gtk_widget_queue_draw_area(canvas_, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    short titleBarHeight() const override {
        GdkWindow* g = window_ ? gtk_widget_get_window(window_) : nullptr;
        if (!g) return 0;
        GdkRectangle frame;
        gdk_window_get_frame_extents(g, &frame);
        int x = 0, y = 0;
        gdk_window_get_origin(g, &x, &y);
        return short(std::max(0, y - frame.y));
    }
    bool isFront() const override { return window_ && gtk_window_is_active(GTK_WINDOW(window_)); }
    void takeFocus() override {
        if (!window_ || !gtk_widget_get_visible(window_)) return;
        // While a modal window is open it keeps the front and the keyboard:
        // a window under it that is activated (a click on it, the pointer
        // crossing it) hands them back (present_now decides).
        present_now(GTK_WINDOW(window_));
        // A window that stands above this one (an export's band) stays
        // above it: without a window manager to keep it there, the pointer
        // crossing into the document once a dialog had gone raised the
        // document over the band, out of reach of its Cancel.
        for (GtkWindow* above : gStandingAbove)
            if (gtk_window_get_transient_for(above) == GTK_WINDOW(window_) && gtk_widget_get_mapped(GTK_WIDGET(above)))
                gdk_window_raise(gtk_widget_get_window(GTK_WIDGET(above)));
    }
    void setMinimumSize(short w, short h) override {
        if (!window_) return;
        minimum_ = {w, h};
        GdkGeometry g{};
        g.min_width = w;
        g.min_height = h + barHeight_;
        gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &g, GDK_HINT_MIN_SIZE);
    }
    int scaleFactor() const override { return canvas_ ? gtk_widget_get_scale_factor(canvas_) : 1; }
    void setContentColour(normalcolor c) override {
        contentColour_[0] = c.red / 255.0, contentColour_[1] = c.green / 255.0, contentColour_[2] = c.blue / 255.0;
        hasContentColour_ = true;
        if (canvas_) gtk_widget_queue_draw(canvas_);
    }
    void runModal() override {
        if (!window_ || destroyed_ || quitPending_) {
            quitPending_ = false;
            return;
        }
        // A box opened from a modal dialog stands over that dialog, which
        // takes no input meanwhile; otherwise over the document.
        GtkWindow* const front = ui_gtk_front_modal();
        gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
        GtkWindow* parent = front ? front : gCurDoc && gCurDoc != owner_ ? edoc_gtk_window(gCurDoc) : nullptr;
        // Over a window that stands above the document (an export's band,
        // when Quit asks whether to stop it), or a window manager keeps the
        // box under it, out of sight, and the export waits for its answer.
        const bool overStanding = !front && !gStandingAbove.empty() &&
                                  gStandingAbove.back() != GTK_WINDOW(window_) &&
                                  gtk_widget_get_mapped(GTK_WIDGET(gStandingAbove.back()));
        if (overStanding) {
            parent = gStandingAbove.back();
            gtk_window_set_keep_above(GTK_WINDOW(window_), TRUE);
        }
        if (parent && parent != GTK_WINDOW(window_)) gtk_window_set_transient_for(GTK_WINDOW(window_), parent);
        gModalWindows.push_back(GTK_WINDOW(window_));
        // The modal window takes the keyboard as soon as it is on the screen.
        presentOnMap_ = true;
        if (gtk_widget_get_mapped(window_)) present_now(GTK_WINDOW(window_));
        modalLoop_ = g_main_loop_new(nullptr, FALSE);
        // A dialog opened by a command that came in during a poll (a menu
        // command while a render polls for its stop) is a loop of its own:
        // drawn and taking its clicks, the poll going on once it has ended.
        const int polling = gPointer.polling, waiting = gPointer.waiting;
        gPointer.polling = gPointer.waiting = 0;
        {
            // A box that recorded its loop as what it is (a notice, a
            // question) is not recorded again as a dialog: the innermost
            // record decides. A dialog ended from outside (a Quit) ends as
            // its close box would: Cancel.
            std::optional<InnerLoopScope> loop;
            if (!inner_loop_innermost_is(owner_))
                loop.emplace(InnerLoop::kModalDialog, owner_, [this] {
                    WindowEvent e;
                    e.kind = WindowEventKind::CloseBox;
                    dispatch(e);
                });
            g_main_loop_run(modalLoop_);
        }
        gPointer.polling = polling, gPointer.waiting = waiting;
        g_main_loop_unref(modalLoop_);
        modalLoop_ = nullptr;
        gModalWindows.pop_back();
        presentOnMap_ = false;
        if (window_) gtk_window_set_modal(GTK_WINDOW(window_), FALSE);
    }
    void quitModal() override {
        if (modalLoop_) g_main_loop_quit(modalLoop_);
        else quitPending_ = true;
    }
    // The one helper every drag follows its press by: blocks in the main
    // loop until the next pointer event (no busy loop), and ends where the
    // button was released, whatever came after.
    bool trackPointer(Point* where) override {
        if (!window_) {
            if (where) *where = pointer_;
            return false;
        }
        // Quit ends the drag where it is, as the window closing does.
        if (gFollowed.follows(this) && !gDragLoop)
            gDragLoop.emplace(InnerLoop::kDrag, owner_, [this] { gFollowed.endWhereGiven(this); });
        const auto gone = [this] { return destroyed_ || !gtk_widget_get_mapped(window_) || owner_->closing(); };
        while (gFollowed.waiting(this) && !gone()) gtk_main_iteration_do(TRUE);
        if (gone()) gFollowed.endWhereGiven(this);
        Point at = pointer_;
        const bool down = gFollowed.next(this, &at) == FollowedPress::Step::kPlace;
        end_drag_loop_once_over();
        if (where) *where = at;
        return down;
    }

    void pumpEvents() override { ui_gtk_poll_events(); }
    bool pointerMovedOn() const override { return gFollowed.follows(this) && !gFollowed.waiting(this); }
    int buttonState() const override { return buttonDown_ ? 1 : 0; }
    unsigned pressesOn(Point* where) const override {
        if (where) *where = lastPress_;
        return presses_;
    }
    void standAbove(Edoc* below) override {
        GtkWindow* parent = edoc_gtk_window(below);
        if (!window_ || !parent || parent == GTK_WINDOW(window_)) return;
        gtk_window_set_transient_for(GTK_WINDOW(window_), parent);
        gtk_window_set_keep_above(GTK_WINDOW(window_), TRUE);
        if (std::find(gStandingAbove.begin(), gStandingAbove.end(), GTK_WINDOW(window_)) == gStandingAbove.end())
            gStandingAbove.push_back(GTK_WINDOW(window_));
        if (gtk_widget_get_visible(window_)) present_now(GTK_WINDOW(window_));
    }

    bool pollEvents() override {
        ui_gtk_poll_events();
        const bool pressed = gPointer.presses != gPointer.polledPresses;
        gPointer.polledPresses = gPointer.presses;
        return buttonDown_ || pressed;
    }

    int nextPointer(int milliseconds, Point* where) override {
        const unsigned seen = gPointer.events;
        bool timedOut = false;
        const guint timer = milliseconds >= 0 ? g_timeout_add(guint(milliseconds), [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        }, &timedOut) : 0;
        ++gPointer.waiting;
        // A pop-up list waiting for its choice over a modal dialog: the
        // dialog's grab would take the clicks meant for the list.
        const bool grab = canvas_ && window_ && gtk_window_get_window_type(GTK_WINDOW(window_)) == GTK_WINDOW_POPUP &&
                          ui_gtk_front_modal() != nullptr;
        if (grab) gtk_grab_add(canvas_);
        // A loop that follows the pointer (a slider's drag, a pop-up list
        // drawn here): Quit ends it as Escape would.
        const InnerLoopScope loop(InnerLoop::kDrag, owner_, [] {
            popup_note_escape_press();
            note_pointer(2, gPointer.x, gPointer.y);
        });
        while (seen == gPointer.events && !timedOut && !destroyed_ && window_ && gtk_widget_get_mapped(window_))
            gtk_main_iteration_do(TRUE);
        if (grab && canvas_) gtk_grab_remove(canvas_);
        --gPointer.waiting;
        if (!timedOut && timer) g_source_remove(timer);
        if (seen == gPointer.events) return -1;
        if (where) *where = point(gPointer.x - owner_->windowLeft, gPointer.y - owner_->windowTop);
        return gPointer.kind;
    }

    GtkWidget* window_ = nullptr;
    GtkWidget* canvas_ = nullptr;

private:
    Edoc* owner_;
    GMainLoop* modalLoop_ = nullptr;
    bool quitPending_ = false;
    bool presentOnMap_ = false;
    bool destroyed_ = false;
    bool buttonDown_ = false;
    // Flushes asked to show the port since the last draw, and no redraw.
    bool showOnly_ = false, redrawAsked_ = false;
    int drawnWidth_ = -1, drawnHeight_ = -1;
    Point pointer_ = {};
    unsigned presses_ = 0;
    Point lastPress_ = {};
    guint32 lastClickTime_ = 0;
    double lastClickX_ = -1e9, lastClickY_ = -1e9;
    int clickCount_ = 0;
    // The content size asked for, its minimum, and the height of the menu
    // bar a document window of the application shows above its content.
    struct Size {
        int w = 0, h = 0;
    } size_, minimum_;
    int barHeight_ = 0;
    bool placeAsked_ = false;
    struct {
        short h, v;
    } place_{0, 0};
    bool barPending_ = false;  // the window is still to grow by the bar
    guint barSource_ = 0;      // the idle call that asks it to
    double wheel_[2] = {0, 0};
    double contentColour_[3] = {0, 0, 0};
    bool hasContentColour_ = false;

    int32_t dispatch(WindowEvent& e) { return owner_->HandleEvent(e); }
    static Point point(double x, double y) {
        return Point{int16_t(std::clamp(std::floor(y), -32768.0, 32767.0)),
                     int16_t(std::clamp(std::floor(x), -32768.0, 32767.0))};
    }

    static gboolean on_draw(GtkWidget* canvas, cairo_t* cr, GtkWindowHost* self) {
        // The window draws its content unless this draw only shows a flush
        // of a port that still has the canvas's size.
        const int w = gtk_widget_get_allocated_width(canvas), h = gtk_widget_get_allocated_height(canvas);
        // A port made at another scale than the screen's is made again and drawn whole.
        const bool rescaled = self->owner_->followScale();
        const bool showOnly = !rescaled && self->showOnly_ && w == self->drawnWidth_ && h == self->drawnHeight_;
        // A loop that polls shows its port as it stands: drawing the window
        // again in the middle of it could start a render. The redraw stays due.
        if (gPointer.polling && !showOnly) {
            self->redrawAsked_ = true;
        } else {
            self->showOnly_ = self->redrawAsked_ = false;
            self->drawnWidth_ = w, self->drawnHeight_ = h;
        }
        if (!showOnly && !gPointer.polling) {
            WindowEvent e;
            e.kind = WindowEventKind::DrawContent;
            self->dispatch(e);
        }
        if (self->hasContentColour_) {
            cairo_set_source_rgb(cr, self->contentColour_[0], self->contentColour_[1], self->contentColour_[2]);
            cairo_paint(cr);
        }
        if (self->owner_->port) {
            cairo_surface_flush(self->owner_->port);
            cairo_set_source_surface(cr, self->owner_->port, 0, 0);
            cairo_paint(cr);
        }
        return TRUE;
    }
    // The screen's scale changed (the window moved to another monitor, or
    // the display's scale was set): the next draw makes the port again.
    static void on_scale(GtkWidget* canvas, GParamSpec*, GtkWindowHost* self) {
        self->redrawAsked_ = true;
        self->showOnly_ = false;
        gtk_widget_queue_draw(canvas);
    }
    static gboolean on_press(GtkWidget*, GdkEventButton* ev, GtkWindowHost* self) {
        if (ev->type != GDK_BUTTON_PRESS) return TRUE;  // our own click counter counts
        GtkSettings* settings = gtk_settings_get_default();
        int time = 400, distance = 5;
        g_object_get(settings, "gtk-double-click-time", &time, "gtk-double-click-distance", &distance, nullptr);
        const bool again = ev->time - self->lastClickTime_ <= guint32(time) &&
                           std::fabs(ev->x - self->lastClickX_) <= distance &&
                           std::fabs(ev->y - self->lastClickY_) <= distance;
        self->clickCount_ = again ? self->clickCount_ + 1 : 1;
        self->lastClickTime_ = ev->time;
        self->lastClickX_ = ev->x, self->lastClickY_ = ev->y;
        self->buttonDown_ = true;
        self->pointer_ = point(ev->x, ev->y);
        note_pointer(1, ev->x_root, ev->y_root);
        ++gPointer.presses;
        ++self->presses_;
        self->lastPress_ = self->pointer_;
        if (gPointer.waiting) return TRUE;  // a pop-up waits for this press
        // The drags this click starts follow this press, and end with its handling.
        const unsigned press = gFollowed.press(self, self->pointer_);
        SetPort(self->owner_);  // the clicked window's drags follow its pointer
        WindowEvent e;
        e.kind = WindowEventKind::Click;
        e.where = self->pointer_;
        e.modifiers = window_modifiers(GdkModifierType(ev->state));
        e.clickCount = int16_t(std::min(self->clickCount_, 32767));
        e.button = ev->button == 3 ? 2 : ev->button == 2 ? 3 : 1;
        self->dispatch(e);
        gFollowed.handled(press);
        end_drag_loop_once_over();
        // What the click changed (an undo record, keys, a selection) shows
        // in the menus, as after a menu command: Undo's key then works.
        ui_gtk_schedule_menu_adjust();
        return TRUE;
    }
    static gboolean on_release(GtkWidget*, GdkEventButton* ev, GtkWindowHost* self) {
        self->buttonDown_ = false;
        self->pointer_ = point(ev->x, ev->y);
        gFollowed.released(self, self->pointer_);
        note_pointer(0, ev->x_root, ev->y_root);
        if (gPointer.waiting) return TRUE;
        WindowEvent e;
        e.kind = WindowEventKind::MouseUp;
        e.where = self->pointer_;
        self->dispatch(e);
        return TRUE;
    }
    static gboolean on_motion(GtkWidget*, GdkEventMotion* ev, GtkWindowHost* self) {
        self->pointer_ = point(ev->x, ev->y);
        gFollowed.moved(self, self->pointer_);
        note_pointer((ev->state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) ? 1 : 9, ev->x_root, ev->y_root);
        if (self->buttonDown_ || gPointer.waiting) return TRUE;  // a tracking loop reads it
        WindowEvent e;
        e.kind = WindowEventKind::MouseMoved;
        e.where = self->pointer_;
        self->dispatch(e);
        return TRUE;
    }
    static gboolean on_grab_broken(GtkWidget*, GdkEvent*, GtkWindowHost* self) {
        self->buttonDown_ = false;
        gFollowed.end(self);
        return FALSE;
    }
    // A modal window opened while the button was down on this one (a button
    // whose command opens a dialog) takes the release: the press here is over.
    static void on_grab_notify(GtkWidget*, gboolean wasGrabbed, GtkWindowHost* self) {
        if (wasGrabbed) return;
        self->buttonDown_ = false;
        gFollowed.end(self);
    }
    static gboolean on_scroll(GtkWidget*, GdkEventScroll* ev, GtkWindowHost* self) {
        // One per notch, up and left positive; smooth deltas are summed to whole notches.
        double dx = 0, dy = 0;
        switch (ev->direction) {
        case GDK_SCROLL_UP: dy = 1; break;
        case GDK_SCROLL_DOWN: dy = -1; break;
        case GDK_SCROLL_LEFT: dx = 1; break;
        case GDK_SCROLL_RIGHT: dx = -1; break;
        case GDK_SCROLL_SMOOTH: dx = -ev->delta_x, dy = -ev->delta_y; break;
        }
        const double deltas[2] = {dx, dy};
        for (int axis = 0; axis < 2; ++axis) {
            self->wheel_[axis] += deltas[axis];
            const double whole = std::trunc(self->wheel_[axis]);
            if (whole == 0) continue;
            self->wheel_[axis] -= whole;
            WindowEvent e;
            e.kind = WindowEventKind::Wheel;
            e.axis = int16_t(axis);
            e.delta = int32_t(whole);
            self->dispatch(e);
        }
        return TRUE;
    }
    static gboolean on_key(GtkWidget*, GdkEventKey* ev, GtkWindowHost* self) {
        const short code = mac_key_code(ev->keyval);
        const bool press = ev->type == GDK_KEY_PRESS;
        const bool repeat = press && code >= 0 && gAppInfos.keys[code];
        if (code == kKeyEscape && press && !repeat) ++gPointer.escapes;
        if (code >= 0 && press && !repeat) ++gPointer.keyPresses, gPointer.lastKey = code;
        // Escape ends a drag under way where the pointer is, as a release
        // there would, and reaches no window (a dialog would take it for
        // Cancel under its own drag). Whatever loop handles the key.
        const bool endedDrag = code == kKeyEscape && press && !repeat && gFollowed.end();
        if (gPointer.polling) {
            // A command's key is its request whatever loop polls; under a
            // modal dialog only Quit's and the close's are.
            if (press && !repeat &&
                (ui_gtk_front_modal() ? ui_gtk_take_quit_or_close_key(ev) : ui_gtk_take_command_key(ev)))
                return TRUE;
            // A loop that polls reads the key table: a key pressed and
            // released within one poll stays down until the next one.
            if (code >= 0 && press) gPointer.pressedInPoll[code] = 1;
            if (code >= 0 && !press && gPointer.pressedInPoll[code]) gPointer.releaseAtNextPoll[code] = 1;
            else if (code >= 0) gAppInfos.keys[code] = press ? 1 : 0;
            return TRUE;
        }
        if (code >= 0) gAppInfos.keys[code] = press ? 1 : 0;
        // A pop-up waiting for the pointer owns Escape: it ends the pop-up at
        // once (it need not be held until the next pointer event) and reaches
        // no window under it.
        if (gPointer.waiting && code == kKeyEscape) {
            if (press && !repeat) {
                popup_note_escape_press();
                note_pointer(2, gPointer.x, gPointer.y);
            }
            return TRUE;
        }
        if (endedDrag) return TRUE;
        // A menu command's keys go to the menu bar first, as its items do;
        // while a modal dialog is up they stay in it: no command of a
        // window below runs, and its own fields get the editing keys.
        const bool underModal = ui_gtk_front_modal() != nullptr;
        if (press && !ev->is_modifier && !underModal) {
            // The menus as the state stands at this press: the adjust that
            // waits for idle time comes late behind a render, and a key
            // looked up before it would be lost or run a greyed command.
            ui_gtk_adjust_menus_now();
            if (gtk_window_activate_key(GTK_WINDOW(self->window_), ev)) return TRUE;
        }
        WindowEvent e;
        e.kind = !press ? WindowEventKind::KeyUp : repeat ? WindowEventKind::KeyRepeat : WindowEventKind::KeyDown;
        e.keyCode = code;
        e.character = key_character(ev);
        e.modifiers = window_modifiers(GdkModifierType(ev->state));
        const bool modifier = ev->is_modifier;
        if (modifier) e.kind = WindowEventKind::ModifiersChanged;
        const int handled = self->dispatch(e);
        // What a typed command changed (an undo record, a selection) shows
        // in the menus, as after a click: Undo's key then works.
        if (press && !modifier) ui_gtk_schedule_menu_adjust();
        if (handled == 0) return TRUE;
        // The command may have hidden or replaced the window (a hand-off to
        // the other program): GTK must not hand the key to a widget that is
        // no longer realized.
        if (!self->window_ || !gtk_widget_get_realized(self->window_)) return TRUE;
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(self->window_));
        if (focus && !gtk_widget_get_realized(focus)) return TRUE;
        // GTK's own handling would run the menu bar's shortcuts: under a
        // modal dialog only the focused widget gets the key.
        if (underModal) {
            if (focus) gtk_window_propagate_key_event(GTK_WINDOW(self->window_), ev);
            return TRUE;
        }
        return FALSE;
    }
    static gboolean on_focus_out(GtkWidget*, GdkEvent*, GtkWindowHost*) {
        // Keys released while another window has the focus are never seen.
        std::fill(std::begin(gAppInfos.keys), std::end(gAppInfos.keys), 0);
        return FALSE;
    }
    static void on_active(GObject*, GParamSpec*, GtkWindowHost* self) {
        WindowEvent e;
        e.kind = self->isFront() ? WindowEventKind::Activated : WindowEventKind::Deactivated;
        self->dispatch(e);
    }
    static gboolean on_delete(GtkWidget*, GdkEvent*, GtkWindowHost* self) {
        WindowEvent e;
        e.kind = WindowEventKind::CloseBox;
        self->dispatch(e);
        return TRUE;  // the window's owner decides whether it goes
    }
    static gboolean on_configure(GtkWidget*, GdkEventConfigure*, GtkWindowHost* self) {
        self->boundsChanged();
        return FALSE;
    }
    static void on_allocate(GtkWidget*, GdkRectangle* a, GtkWindowHost* self) {
        // The bar takes its height from the window: the window grows by it
        // so that the content keeps the size asked for.
        if (self->window_ && GTK_IS_APPLICATION_WINDOW(self->window_)) {
            const int bar = std::max(0, gtk_widget_get_allocated_height(self->window_) - a->height);
            if (bar != self->barHeight_) {
                self->barHeight_ = bar;
                self->keepMinimumWithBar();
                // Until the window has grown by the bar, its content is short
                // by it: the port keeps the size asked for, or it would ask
                // for the short size again. The window is asked to grow
                // once this allocation is over (a resize or a move asked
                // inside it is lost).
                self->barPending_ = true;
                if (!self->barSource_)
                    self->barSource_ = g_idle_add(
                        [](gpointer p) -> gboolean {
                            auto* host = static_cast<GtkWindowHost*>(p);
                            host->barSource_ = 0;
                            host->keepContentAboveTheBottom();
                            host->sizeTo(short(host->size_.w), short(host->size_.h));
                            // The content keeps the place asked for: the window goes up by the bar.
                            // The record follows the move at once: the window
                            // system tells of it only later, and until then
                            // the content would be recorded a bar off.
                            if (host->placeAsked_) {
                                host->moveTo(host->place_.h, host->place_.v);
                                host->boundsChanged();
                            }
                            return G_SOURCE_REMOVE;
                        },
                        self);
                self->boundsChanged();
                return;
            }
        }
        self->barPending_ = false;
        self->boundsChanged();
    }
    static gboolean on_map_event(GtkWidget*, GdkEvent*, GtkWindowHost* self) {
        // A window shown while a modal one is open (a document read while a
        // chooser asks for its input) stands over it on a screen without a
        // window manager: the modal one is brought back in front.
        if (!self->window_) return FALSE;
        const bool toplevel = gtk_window_get_window_type(GTK_WINDOW(self->window_)) == GTK_WINDOW_TOPLEVEL;
        if (self->presentOnMap_ || (toplevel && ui_gtk_front_modal())) present_now(GTK_WINDOW(self->window_));
        return FALSE;
    }
    static void on_unmap(GtkWidget*, GtkWindowHost* self) {
        // A key that closed the window is released to no window of ours:
        // it must not count as still held (its next press is no repeat).
        std::fill(std::begin(gAppInfos.keys), std::end(gAppInfos.keys), 0);
        self->buttonDown_ = false;
        gFollowed.endWhereGiven(self);
    }
    static void on_destroy(GtkWidget*, GtkWindowHost* self) {
        // A modal loop whose window is gone ends.
        if (self->modalLoop_) g_main_loop_quit(self->modalLoop_);
        self->buttonDown_ = false;
        gFollowed.endWhereGiven(self);
        self->destroyed_ = true;
        self->canvas_ = nullptr;  // destroyed with its window
    }

    // The window's top for content asked at (h, v): a bar higher. The menu
    // bar stays on the screen: content asked for close to the top of the
    // work area comes lower by what the bar lacks.
    int frameTop(short h, short v) const {
        GdkRectangle work;
        return barHeight_ > 0 && workAreaAt(h, v, &work) ? std::max(v - barHeight_, work.y) : v - barHeight_;
    }
    bool workAreaAt(short h, short v, GdkRectangle* work) const {
        GdkMonitor* m = gdk_display_get_monitor_at_point(gtk_widget_get_display(window_), h, v);
        if (m) gdk_monitor_get_workarea(m, work);
        return m != nullptr;
    }
    // With its bar the window keeps within the work area: the content gives
    // up what would pass the bottom (content as tall as the screen, from the
    // settings of a huge window, made the window a bar taller than it).
    void keepContentAboveTheBottom() {
        GdkRectangle work;
        if (barHeight_ <= 0 || !placeAsked_ || !workAreaAt(place_.h, place_.v, &work)) return;
        const int room = work.y + work.height - frameTop(place_.h, place_.v) - barHeight_;
        if (size_.h > room) size_.h = std::max(1, room);
    }
    void keepMinimumWithBar() {
        if (minimum_.w || minimum_.h) setMinimumSize(short(minimum_.w), short(minimum_.h));
    }

    // A document window's menu bar exists once the window is realized: its
    // height is taken before the window is first shown, so that the window
    // opens at the size and place asked for. Found only at the first
    // allocation, it made the window open a bar too low and move up once
    // shown, its content recorded at the old place until the window system
    // told of the move. The allocation still follows a bar that changes later.
    void learnBarBeforeShowing() {
        if (!GTK_IS_APPLICATION_WINDOW(window_) || !canvas_ || gtk_widget_get_mapped(window_)) return;
        // Shown first, the content is laid out with the window as it is realized.
        gtk_widget_show(canvas_);
        gtk_widget_realize(window_);
        GtkWidget* bar = nullptr;
        gtk_container_forall(
            GTK_CONTAINER(window_),
            [](GtkWidget* child, gpointer out) {
                if (GTK_IS_MENU_BAR(child)) *static_cast<GtkWidget**>(out) = child;
            },
            &bar);
        int height = 0;
        // The height the window gives its bar at that width.
        if (bar && gtk_widget_get_visible(bar)) gtk_widget_get_preferred_height_for_width(bar, size_.w, &height, nullptr);
        if (height == barHeight_) return;
        barHeight_ = height;
        keepMinimumWithBar();
        keepContentAboveTheBottom();
        sizeTo(short(size_.w), short(size_.h));
        if (placeAsked_) moveTo(place_.h, place_.v);
    }

    void connectWindow() {
        g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key), this);
        g_signal_connect(window_, "key-release-event", G_CALLBACK(on_key), this);
        g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_out), this);
        g_signal_connect(window_, "notify::is-active", G_CALLBACK(on_active), this);
        g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
        g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
        g_signal_connect(window_, "unmap", G_CALLBACK(on_unmap), this);
        g_signal_connect(window_, "map-event", G_CALLBACK(on_map_event), this);
        g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
    }

    void boundsChanged() {
        GtkWidget* content = canvas_ ? canvas_ : window_;
        if (!content || !gtk_widget_get_realized(content)) return;
        // The content's own window gives its place on the screen: the canvas
        // has one, below the menu bar, and its allocation inside the frame is
        // already part of that origin (adding it again put the recorded top a
        // menu bar too low).
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(content), &x, &y);
        GtkAllocation a;
        gtk_widget_get_allocation(content, &a);
        if (!gtk_widget_get_has_window(content)) x += a.x, y += a.y;
        WindowEvent e;
        e.kind = WindowEventKind::BoundsChanged;
        e.windowLeft = int16_t(x);
        e.windowTop = int16_t(y);
        if (barPending_) a.width = size_.w, a.height = size_.h;
        e.portRect = Rect{0, 0, int16_t(std::max(1, a.height)), int16_t(std::max(1, a.width))};
        if (dispatch(e) == kEventNotHandled) {
            owner_->windowLeft = e.windowLeft;
            owner_->windowTop = e.windowTop;
            owner_->resizePort(e.portRect.right, e.portRect.bottom);
        }
    }
};

GtkWindowHost* host_of(Edoc* doc) { return doc ? dynamic_cast<GtkWindowHost*>(doc->host.get()) : nullptr; }

std::unique_ptr<WindowHost> make_host(Edoc* owner, const WindowSpec& spec) {
    return std::make_unique<GtkWindowHost>(owner, spec);
}

// The window of that name from "Dialogs.ui" in the resources, or null.
std::unique_ptr<WindowHost> make_nib_host(Edoc* owner, const char* name, int16_t* windowClass) {
    const std::string path = gAppInfos.resourcesFolder.path + "/Dialogs.ui";
    GtkBuilder* builder = gtk_builder_new();
    std::unique_ptr<WindowHost> host;
    if (name && gtk_builder_add_from_file(builder, path.c_str(), nullptr)) {
        GObject* object = gtk_builder_get_object(builder, name);
        if (object && GTK_IS_WINDOW(object)) {
            host = std::make_unique<GtkWindowHost>(owner, GTK_WIDGET(object));
            if (windowClass) *windowClass = 4;  // a movable modal dialog
        }
    }
    g_object_unref(builder);  // the window stays, held by its host
    return host;
}

void run_at_idle(void (*task)()) {
    g_idle_add(
        [](gpointer t) -> gboolean {
            reinterpret_cast<void (*)()>(t)();
            return G_SOURCE_REMOVE;
        },
        reinterpret_cast<gpointer>(task));
}

// Inside a loop of its own (the rule of inner_loops.h) the task waits, looking
// again at a short interval rather than at every idle turn, which would
// keep the processor busy while a dialog is open.
constexpr guint kTopLevelRetryMilliseconds = 50;

gboolean run_if_top_level(gpointer t) {
    if (!inner_loops_idle()) {
        g_timeout_add(kTopLevelRetryMilliseconds, run_if_top_level, t);
        return G_SOURCE_REMOVE;
    }
    reinterpret_cast<void (*)()>(t)();
    return G_SOURCE_REMOVE;
}

void run_at_top_level_idle(void (*task)()) { g_idle_add(run_if_top_level, reinterpret_cast<gpointer>(task)); }

bool right_to_left() { return gtk_widget_get_default_direction() == GTK_TEXT_DIR_RTL; }

}  // namespace

void ui_gtk_poll_events() {
    for (int k = 0; k < kKeyCount; ++k) {
        if (gPointer.releaseAtNextPoll[k]) gAppInfos.keys[k] = 0;
        gPointer.releaseAtNextPoll[k] = gPointer.pressedInPoll[k] = 0;
    }
    ++gPointer.waiting;
    ++gPointer.polling;
    // A source that is always ready (an idle call that keeps itself) must
    // not hold the loop here.
    for (int n = 0; n < kMostEventsPerPoll && gtk_events_pending(); ++n) gtk_main_iteration_do(FALSE);
    --gPointer.polling;
    --gPointer.waiting;
}

bool ui_gtk_polling() { return gPointer.polling > 0; }

bool ui_gtk_modal_open() { return !gModalWindows.empty(); }

GtkWindow* ui_gtk_front_modal() {
    GtkWindow* front = gModalWindows.empty() ? nullptr : gModalWindows.back();
    // GTK's own modal windows run loops of their own: one shown over the
    // front one (transient for it), or over a document when no loop of ours
    // runs, is in front.
    GList* windows = gtk_window_list_toplevels();
    for (guint depth = g_list_length(windows); depth > 0; --depth) {
        GtkWindow* over = nullptr;
        for (GList* l = windows; l && !over; l = l->next) {
            GtkWindow* w = GTK_WINDOW(l->data);
            if (w != front && gtk_window_get_window_type(w) == GTK_WINDOW_TOPLEVEL && gtk_window_get_modal(w) &&
                gtk_widget_get_mapped(GTK_WIDGET(w)) && (!front || gtk_window_get_transient_for(w) == front))
                over = w;
        }
        if (!over) break;
        front = over;
    }
    g_list_free(windows);
    return front;
}

int ui_gtk_title_width(GtkWindow* window) {
    const char* title = window ? gtk_window_get_title(window) : nullptr;
    if (!title || !*title) return 0;
    PangoLayout* layout = gtk_widget_create_pango_layout(GTK_WIDGET(window), title);
    PangoAttrList* bold = pango_attr_list_new();
    pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    pango_layout_set_attributes(layout, bold);
    pango_attr_list_unref(bold);
    int width = 0;
    pango_layout_get_pixel_size(layout, &width, nullptr);
    g_object_unref(layout);
    // A title bar's own font may be a little larger; its icon and three
    // buttons take some 120 pixels.
    constexpr int kBarRoom = 120;
    return width + width / 8 + kBarRoom;
}

void ui_gtk_make_room_for_title(GtkWindow* window) {
    int width = -1, height = -1;
    gtk_widget_get_size_request(GTK_WIDGET(window), &width, &height);
    const int needed = ui_gtk_title_width(window);
    if (needed > width) gtk_widget_set_size_request(GTK_WIDGET(window), needed, height);
}

GtkWindow* ui_gtk_dialog_parent() {
    GList* windows = gtk_window_list_toplevels();
    GtkWindow *active = nullptr, *shown = nullptr;
    for (GList* l = windows; l; l = l->next) {
        GtkWindow* w = GTK_WINDOW(l->data);
        if (gtk_window_is_active(w)) active = w;
        if (!shown && gtk_widget_get_mapped(GTK_WIDGET(w)) && !gtk_window_get_modal(w) &&
            gtk_window_get_window_type(w) == GTK_WINDOW_TOPLEVEL)
            shown = w;
    }
    g_list_free(windows);
    return active ? active : shown;
}

void ui_gtk_install() {
    gWindowHostFactory = make_host;
    gNibWindowFactory = make_nib_host;
    THView_Register();  // before the first window of "Dialogs.ui" is made
    ui_gtk_install_screens();
    ui_gtk_install_cursors();
    ui_gtk_install_timers();
    ui_gtk_install_outside_requests();
    gIdleHook = run_at_idle;
    gTopLevelIdleHook = run_at_top_level_idle;
    gPressesSeen = [] { return gPointer.presses; };
    gEscapePressesSeen = [] { return gPointer.escapes; };
    gKeyPressesSeen = [](short* lastCode) {
        if (lastCode) *lastCode = gPointer.lastKey;
        return gPointer.keyPresses;
    };
    gHoldInputHook = ui_gtk_hold_input;
    gInputHeld = ui_gtk_input_held;
    gInputWaiting = ui_gtk_input_waiting;
    gRightToLeftHook = right_to_left;
    ui_install_text_clipboard();
}

void ui_gtk_start(int* argc, char*** argv) {
    // Screen coordinates (window placement, pop-ups at points) need X11.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(argc, argv)) {
        std::fprintf(stderr, "korvane: cannot open the X display (is DISPLAY set?)\n");
        std::exit(1);
    }
    ui_gtk_install();
}

GtkWindow* edoc_gtk_window(Edoc* doc) {
    GtkWindowHost* h = host_of(doc);
    return h && h->window_ ? GTK_WINDOW(h->window_) : nullptr;
}

GtkWidget* edoc_gtk_canvas(Edoc* doc) {
    GtkWindowHost* h = host_of(doc);
    return h ? h->canvas_ : nullptr;
}

GtkWidget* ui_gtk_find_named(GtkWidget* w, const char* id) {
    if (!w) return nullptr;
    if (GTK_IS_BUILDABLE(w) && g_strcmp0(gtk_buildable_get_name(GTK_BUILDABLE(w)), id) == 0) return w;
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList* c = children; c && !found; c = c->next) found = ui_gtk_find_named(GTK_WIDGET(c->data), id);
    g_list_free(children);
    return found;
}
