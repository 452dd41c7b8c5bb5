// Drives a modal dialog as a user would, from inside its modal loop: the
// test lists the steps, starts the driver, then calls the dialog's do_
// function. A timeout source waits for the dialog to stand (shown, holding
// the keyboard, two looks a moment apart finding it at the same place,
// drawn), then runs one step per tick through XTest, each act only once
// the dialog stands again with the same pixels where it lands: click an item (its centre), a point or a
// named widget of the "Dialogs" file, type text, press keys, hold Alt,
// hover, paste, take a screenshot or run a check. When the dialog is still
// open kLimitMs after the start the test fails and the loop is ended
// with answer 2 (Cancel), so a broken dialog never hangs the suite.
//
// The dialog is the modal top-level window on the screen that no other
// modal window is transient for: a box opened from a dialog is driven
// before the dialog under it.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/dialog_frame.h"
#include "window_acts.h"
#include "xtest_input.h"

// What the X server shows of a window's content: 0xRRGGBB pixels.
struct ScreenShot {
    int x = 0, y = 0, width = 0, height = 0;  // screen position and size
    std::vector<uint32_t> pixels;
    uint32_t at(int h, int v) const { return pixels[size_t(v) * size_t(width) + size_t(h)]; }
};

inline ScreenShot grab_screen(int x, int y, int width, int height) {
    ScreenShot s;
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, width, height);
    if (!shot) return s;
    s.x = x, s.y = y, s.width = width, s.height = height;
    const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* p = gdk_pixbuf_get_pixels(shot);
    s.pixels.resize(size_t(width) * size_t(height));
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) {
            const guchar* q = p + v * stride + h * channels;
            s.pixels[size_t(v) * size_t(width) + size_t(h)] = (uint32_t(q[0]) << 16) | (uint32_t(q[1]) << 8) | q[2];
        }
    g_object_unref(shot);
    return s;
}

// The modal dialog being driven: its window and, for our dialogs, its frame.
struct DrivenDialog {
    GtkWindow* window = nullptr;
    IBbasedlog* frame = nullptr;  // null for a plain GTK box
    int left = 0, top = 0;        // the content's screen position
    int width = 0, height = 0;    // the content's size
};

// Counts the frames a window paints from when it is watched: a whole frame
// of it is asked for then, so one comes whatever changed.
struct PaintsWatched {
    int count = 0;
    GdkFrameClock* clock = nullptr;
    gulong handler = 0;
    void watch(GtkWindow* window) {
        GdkWindow* g = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
        clock = g ? gdk_window_get_frame_clock(g) : nullptr;
        if (!clock) return void(ADD_FAILURE() << "no frame clock to watch the dialog's drawing by");
        g_object_ref(clock);
        handler = g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer p) {
                                       ++static_cast<PaintsWatched*>(p)->count;
                                   }),
                                   this);
        gtk_widget_queue_draw(GTK_WIDGET(window));
    }
    void stop() {
        if (!clock) return;
        g_signal_handler_disconnect(clock, handler);
        g_object_unref(clock);
        clock = nullptr;
    }
    ~PaintsWatched() { stop(); }
};

class DialogDriver {
public:
    static constexpr int kTickMs = 25;
    // A safeguard, not a measure: a busy machine under the sanitizers takes
    // many times a quiet one's few seconds.
    static constexpr int kLimitMs = kWaitMs * kWaitSlack;

    DialogDriver() = default;
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;
    ~DialogDriver() {
        if (source_) g_source_remove(source_);
        if (altDown_) xtest_alt(false);
    }

    DialogDriver& click(short item) {
        return clickOn([item](const DialogDriver& d) { return d.itemBox(item); });
    }
    // The frame's OK and Cancel pictures (button layouts 1 to 4).
    DialogDriver& click_ok() { return clickOn([](const DialogDriver& d) { return d.okCancelBox(true); }); }
    DialogDriver& click_cancel() { return clickOn([](const DialogDriver& d) { return d.okCancelBox(false); }); }
    // Whether the pixels where a click lands hold still once the dialog
    // stands. A picture the dialog renders (a mutant's cell) may go on
    // drawing for a long while on a loaded machine: there only the place
    // where the click lands must stand, the dialog drawn around it.
    enum class Pixels { kStill, kLive };
    // A window-local point.
    DialogDriver& click_at(Point p, Pixels pixels = Pixels::kStill) {
        return clickOn(pointBox(p), pixels);
    }
    // A window-local point, clicked again (the dialog standing again) until
    // the effect shows.
    DialogDriver& click_at_until(Point p, std::function<bool()> effect, Pixels pixels = Pixels::kStill) {
        const auto box = pointBox(p);
        return actUntil([box](DialogDriver& d) {
            const Box b = box(d);
            xtest_click(b.midX(), b.midY());
        }, std::move(effect), Lands{box, false, pixels});
    }
    // The middle of a box on the screen, found in the dialog.
    DialogDriver& click_box(std::function<Box(const DrivenDialog&)> box) {
        return clickOn([box = std::move(box)](const DialogDriver& d) { return box(d.dialog_); });
    }
    // The widget of that id in the "Dialogs" file.
    DialogDriver& click_named(const char* id) {
        return clickOn([id = std::string(id)](const DialogDriver& d) {
            GtkWidget* w = ui_gtk_find_named(GTK_WIDGET(d.dialog_.window), id.c_str());
            if (!w) return ADD_FAILURE() << "no widget " << id, Box{};
            GtkWidget* top = gtk_widget_get_toplevel(w);
            int x = 0, y = 0, dx = 0, dy = 0;
            gdk_window_get_origin(gtk_widget_get_window(top), &x, &y);
            gtk_widget_translate_coordinates(w, top, 0, 0, &dx, &dy);
            return Box{y + dy, x + dx, y + dy + gtk_widget_get_allocated_height(w),
                       x + dx + gtk_widget_get_allocated_width(w)};
        });
    }
    DialogDriver& hover(short item) {
        return act([item](DialogDriver& d) {
            const Box b = d.itemBox(item);
            xtest_move(b.midX(), b.midY());
        }, Lands{[item](const DialogDriver& d) { return d.itemBox(item); }});
    }
    // Characters the keyboard map holds go in one tick; each other one gets
    // a spare key code and a tick of its own.
    DialogDriver& type(const std::string& utf8) {
        for (const char* p = utf8.c_str(); *p; p = g_utf8_next_char(p)) {
            const KeySym sym = keysym_of(g_utf8_get_char(p));
            if (!typing_.empty() && (!mapped(sym) || !mapped(typing_.back()))) flushTyping();
            typing_.push_back(sym);
        }
        flushTyping();
        return *this;
    }
    DialogDriver& key(KeySym sym) { return act([sym](DialogDriver&) { xtest_key(sym); }, kKeys); }
    // Presses the characters at once, inside an act of the caller's (one
    // given again until its effect shows): characters the keyboard map
    // holds, with Shift where the key gives them shifted.
    static void press_text(const std::string& utf8) {
        for (const char* p = utf8.c_str(); *p; p = g_utf8_next_char(p)) press_typed(keysym_of(g_utf8_get_char(p)));
    }
    DialogDriver& alt(bool down) {
        return act([down](DialogDriver& d) {
            xtest_alt(down);
            d.altDown_ = down;
        }, kKeys);
    }
    // The text onto the clipboard, then Ctrl+V.
    DialogDriver& paste(const std::string& utf8) {
        return act([utf8](DialogDriver&) {
            gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.c_str(), -1);
            xtest_chord(XK_Control_L, XK_v);
        }, kKeys);
    }
    // The dialog's content as the server shows it, once the dialog has
    // drawn what the steps before did: a frame of it is asked for, and the
    // picture taken after that frame was painted (a tick's wait is no
    // drawing: on a busy machine the next tick runs before the frame), once
    // the server has what it drew.
    DialogDriver& screenshot(ScreenShot* out) {
        auto paints = std::make_shared<PaintsWatched>();
        step([paints](DialogDriver& d) {
            gdk_display_sync(gdk_display_get_default());
            paints->watch(d.dialog_.window);
        });
        until([paints] { return paints->count > 0; });
        return step([out, paints](DialogDriver& d) {
            paints->stop();
            gdk_display_sync(gdk_display_get_default());
            *out = grab_screen(d.dialog_.left, d.dialog_.top, d.dialog_.width, d.dialog_.height);
        });
    }
    // Any check or action inside the loop, with the dialog.
    DialogDriver& then(std::function<void(const DrivenDialog&)> fn) {
        return step([fn](DialogDriver& d) { fn(d.dialog_); });
    }

    // Waits, tick after tick, until the condition holds (or the time is up).
    DialogDriver& until(std::function<bool()> condition) {
        step([](DialogDriver&) {});
        conditions_.resize(steps_.size());
        conditions_.back() = std::move(condition);
        return *this;
    }

    // Does the act, then again every few seconds (each wait twice the one
    // before) until its effect shows: a key or a click the dialog may take
    // late or not at all (its field not yet holding the keyboard) is given
    // again, never over its own effect.
    DialogDriver& act_until(std::function<void(const DrivenDialog&)> act, std::function<bool()> effect) {
        return actUntil([act = std::move(act)](DialogDriver& d) { act(d.dialog_); }, std::move(effect), kKeys);
    }
    // The path typed over the text of the field that holds the keyboard
    // (Ctrl+L first: a chooser's location field), typed again until the
    // field holds it. A chooser's field completes the names of the folder
    // typed into it in the background: on a loaded machine a completion
    // that came late took the place of keys typed after it, and a Return
    // given with the keys saved nothing, or a mangled path.
    DialogDriver& type_path(const std::string& path) {
        return act_until(
            [path](const DrivenDialog&) {
                xtest_chord(XK_Control_L, XK_l);
                xtest_chord(XK_Control_L, XK_a);
                press_text(path);
            },
            [this, path] { return focused_text(dialog_.window) == path; });
    }

    // Waits until a menu the dialog opened is on the screen and holds the
    // pointer and keyboard, then one tick more: keys sent before that reach
    // the dialog, not the menu.
    DialogDriver& until_menu_open() {
        until([] {
            bool open = false;
            GList* windows = gtk_window_list_toplevels();
            for (GList* w = windows; w; w = w->next) {
                GtkWindow* win = GTK_WINDOW(w->data);
                GtkWidget* child = gtk_bin_get_child(GTK_BIN(win));
                open = open || (gtk_window_get_window_type(win) == GTK_WINDOW_POPUP && GTK_IS_MENU(child) &&
                                gtk_widget_get_mapped(child) && gtk_grab_get_current() != nullptr);
            }
            g_list_free(windows);
            return open;
        });
        return step([](DialogDriver&) {});
    }

    // Installs the timeout source; the steps run once the dialog is up.
    void start() {
        startTime_ = g_get_monotonic_time();
        source_ = g_timeout_add(kTickMs, tick, this);
    }
    bool timed_out() const { return timedOut_; }
    bool finished() const { return next_ >= steps_.size(); }
    const DrivenDialog& dialog() const { return dialog_; }

    // The modal dialog on the screen, or none.
    static DrivenDialog find_dialog() {
        DrivenDialog found;
        GList* windows = gtk_window_list_toplevels();
        std::vector<GtkWindow*> modal;
        for (GList* w = windows; w; w = w->next) {
            GtkWindow* win = GTK_WINDOW(w->data);
            // Menus opened by the dialog's items are pop-ups inside its loop.
            if (gtk_window_get_window_type(win) == GTK_WINDOW_POPUP) continue;
            if (gtk_window_get_modal(win) && gtk_widget_get_mapped(GTK_WIDGET(win))) modal.push_back(win);
        }
        g_list_free(windows);
        for (GtkWindow* win : modal) {
            bool parent = false;
            for (GtkWindow* other : modal) parent = parent || gtk_window_get_transient_for(other) == win;
            if (parent) continue;
            found.window = win;
            auto* doc = static_cast<Edoc*>(g_object_get_data(G_OBJECT(win), "korvane-edoc"));
            found.frame = dynamic_cast<IBbasedlog*>(doc);
            GtkWidget* content = doc && edoc_gtk_canvas(doc) ? edoc_gtk_canvas(doc) : GTK_WIDGET(win);
            GdkWindow* g = gtk_widget_get_window(content);
            if (!g) continue;
            GtkAllocation a;
            gtk_widget_get_allocation(content, &a);
            int x = 0, y = 0;
            gdk_window_get_origin(g, &x, &y);
            if (content == GTK_WIDGET(win)) a.x = a.y = 0;
            found.left = x + a.x, found.top = y + a.y, found.width = a.width, found.height = a.height;
        }
        return found;
    }

private:
    using Step = std::function<void(DialogDriver&)>;
    std::vector<Step> steps_;
    std::vector<std::function<bool()>> conditions_;  // by step: run it only once this holds
    std::vector<KeySym> typing_;
    size_t next_ = 0;
    guint source_ = 0;
    gint64 startTime_ = 0;
    GtkWindow* seen_ = nullptr;  // the dialog whose first frame was waited for
    bool active_ = false;        // it has held the keyboard once
    bool stood_ = false;         // it has stood once
    // Where an act lands (an empty box: anywhere, as keys do), whether the
    // dialog must hold the keyboard for it, and whether the pixels there may
    // change while it stands (then only the box's place is compared).
    struct Lands {
        std::function<Box(const DialogDriver&)> box;
        bool keys = false;
        Pixels pixels = Pixels::kStill;
    };
    static inline const Lands kKeys{{}, true, Pixels::kStill};
    std::vector<std::optional<Lands>> lands_;  // by step: an act's
    Stand look_;                               // the last look at the dialog, for the next act
    Box lookLanding_{};                        // where the act landed at that look
    Stand seenLast_;                           // the last look, for a report
    gint64 lookAt_ = 0;
    DrivenDialog dialog_;
    bool timedOut_ = false;
    GtkWindow* ended_ = nullptr;  // the last dialog a timeout ended
    bool altDown_ = false;
    int acted_ = 0;  // how often the step repeated until its effect has acted, for a report

    DialogDriver& step(Step s) {
        steps_.push_back(std::move(s));
        return *this;
    }
    DialogDriver& act(Step s, Lands lands) {
        step(std::move(s));
        lands_.resize(steps_.size());
        lands_.back() = std::move(lands);
        return *this;
    }
    DialogDriver& clickOn(std::function<Box(const DialogDriver&)> box, Pixels pixels = Pixels::kStill) {
        return act([box](DialogDriver& d) {
            const Box b = box(d);
            xtest_click(b.midX(), b.midY());
        }, Lands{box, false, pixels});
    }
    static std::function<Box(const DialogDriver&)> pointBox(Point p) {
        return [p](const DialogDriver& d) {
            const int x = d.dialog_.left + p.h, y = d.dialog_.top + p.v;
            return Box{y - 2, x - 2, y + 3, x + 3};
        };
    }
    // The act once the dialog stands for it, then again every few seconds
    // (each wait twice the one before), the dialog standing for it again,
    // until its effect shows.
    DialogDriver& actUntil(Step act, std::function<bool()> effect, Lands lands) {
        struct Tries {
            gint64 last = 0;
            int every = kFirstTryMs;
        };
        auto tries = std::make_shared<Tries>();
        this->act([act, tries](DialogDriver& d) {
            act(d);
            d.acted_ = 1;
            tries->last = g_get_monotonic_time();
        }, lands);
        return until([this, act, effect, tries, lands] {
            if (effect()) return true;
            if (g_get_monotonic_time() - tries->last < gint64(tries->every) * 1000) return false;
            // A retry is given only as the first was: to a dialog that
            // stands, holding the keyboard where the act is keys.
            if (!stands(lands)) return false;
            look_ = Stand{};
            act(*this);
            ++acted_;
            tries->last = g_get_monotonic_time();
            tries->every = std::min(tries->every * 2, kWaitMs / 4);
            return false;
        });
    }

    // Looks at the dialog at most every kStandLookMs: true once two looks
    // agree (its place, where it holds the keyboard if the act is keys, the
    // pixels where the act lands, or only that box's place where they are
    // live) and it is drawn (more than one colour). Keys go to the dialog
    // or to a menu of it that holds the grab.
    bool stands(const Lands& lands) {
        if (g_get_monotonic_time() - lookAt_ < gint64(kStandLookMs) * 1000) return false;
        Stand now;
        now.what = "the dialog";
        now.shown = gtk_widget_get_mapped(GTK_WIDGET(dialog_.window));
        now.place = Box{dialog_.top, dialog_.left, dialog_.top + dialog_.height, dialog_.left + dialog_.width};
        now.keyboard = gtk_window_is_active(dialog_.window) || gtk_grab_get_current() != nullptr;
        // Keys meant for a dialog that lost the keyboard (with no window
        // manager, to a window shown and gone): the driver gives it back,
        // as it gave it to the dialog first.
        if (lands.keys && now.shown && !now.keyboard)
            if (GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(dialog_.window))) gdk_window_focus(g, GDK_CURRENT_TIME);
        window_acts_detail::ink_of(now.place, &now);
        const int drawn = now.colours;
        now.ink = 0;  // keys land on the whole dialog, whose caret may blink
        Box landing{};
        if (lands.box) {
            landing = lands.box(*this);
            if (lands.pixels == Pixels::kStill) window_acts_detail::ink_of(landing, &now);
        }
        const bool stood =
            now.shown && now == look_ && landing == lookLanding_ && drawn > 1 && (!lands.keys || now.keyboard);
        look_ = seenLast_ = now;
        lookLanding_ = landing;
        lookAt_ = g_get_monotonic_time();
        return stood;
    }
    void flushTyping() {
        if (typing_.empty()) return;
        step([keys = typing_](DialogDriver&) {
            for (KeySym k : keys) press_typed(k);
        });
        typing_.clear();
    }

    static void xtest_alt(bool down) {
        Display* x = xtest_display();
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Alt_L), down ? True : False, 0);
        XFlush(x);
    }
    static KeySym keysym_of(gunichar c) {
        if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) return KeySym(c);
        return KeySym(0x1000000 + c);
    }
    static bool mapped(KeySym sym) { return XKeysymToKeycode(xtest_display(), sym) != 0; }
    // One character: with Shift when the key gives it shifted.
    static void press_typed(KeySym sym) {
        Display* x = xtest_display();
        const KeyCode code = XKeysymToKeycode(x, sym);
        if (code == 0) return xtest_key(sym);
        int per = 0;
        KeySym* syms = XGetKeyboardMapping(x, code, 1, &per);
        const bool shifted = per > 1 && syms[0] != sym && syms[1] == sym;
        XFree(syms);
        const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
        if (shifted) XTestFakeKeyEvent(x, shift, True, 0);
        XTestFakeKeyEvent(x, code, True, 0);
        XTestFakeKeyEvent(x, code, False, 0);
        if (shifted) XTestFakeKeyEvent(x, shift, False, 0);
        XFlush(x);
    }
    // The dialog's rectangle on the screen.
    Box onScreen(const Rect& r) const {
        return Box{dialog_.top + r.top, dialog_.left + r.left, dialog_.top + r.bottom, dialog_.left + r.right};
    }
    Box itemBox(short item) const {
        if (!dialog_.frame || !dialog_.frame->items) {
            ADD_FAILURE() << "no items to find item " << item << " in";
            return Box{};
        }
        return onScreen(dialog_.frame->items->GetuitemBox(item));
    }
    Box okCancelBox(bool ok) const {
        if (!dialog_.frame || !dialog_.frame->items) return ADD_FAILURE() << "no OK or Cancel picture", Box{};
        return onScreen(ok ? dialog_.frame->items->okRect : dialog_.frame->items->cancelRect);
    }

    // The text of the window's field that holds the keyboard ("" for none).
    static std::string focused_text(GtkWindow* window) {
        GtkWidget* focus = window ? gtk_window_get_focus(window) : nullptr;
        return focus && GTK_IS_ENTRY(focus) ? gtk_entry_get_text(GTK_ENTRY(focus)) : "";
    }
    // The widget of the window that holds the keyboard, and an entry's text:
    // where the keys of a step that never had its effect went.
    static std::string keyboard_holder(GtkWindow* window) {
        GtkWidget* focus = window ? gtk_window_get_focus(window) : nullptr;
        if (!focus) return "no widget";
        std::string held = G_OBJECT_TYPE_NAME(focus);
        if (GTK_IS_ENTRY(focus)) held += " holding \"" + focused_text(window) + "\"";
        return held + (window && gtk_window_is_active(window) ? "" : " (the window not active)");
    }

    // Ends a dialog that did not close in time: answer 2.
    void endDialog() {
        if (dialog_.frame) {
            dialog_.frame->answer = 2;
            dialog_.frame->QuitAppModalLoopForWindow();
        } else if (dialog_.window && GTK_IS_DIALOG(dialog_.window)) {
            gtk_dialog_response(GTK_DIALOG(dialog_.window), GTK_RESPONSE_CANCEL);
        }
    }

    static gboolean tick(gpointer p) {
        auto& d = *static_cast<DialogDriver*>(p);
        const DrivenDialog now = find_dialog();
        if (d.timedOut_ || g_get_monotonic_time() - d.startTime_ > gint64(kLimitMs) * 1000) {
            // Every dialog still open is ended, the innermost first (a file
            // chooser over the dialog under test), so the test goes on.
            if (now.window) {
                if (!d.timedOut_)
                    ADD_FAILURE() << "the dialog was still open after " << kLimitMs << " ms (step " << d.next_
                                  << " of " << d.steps_.size() << ", acted " << d.acted_
                                  << " times); its last look: " << window_acts_detail::told(d.seenLast_)
                                  << "; the keyboard at " << keyboard_holder(now.window) << "; it saw:\n"
                                  << what_was_seen();
                d.timedOut_ = true;
                if (now.window != d.ended_) {
                    d.ended_ = now.window;
                    d.dialog_ = now;
                    d.endDialog();
                }
                return G_SOURCE_CONTINUE;
            }
            if (!d.timedOut_ && !d.finished()) {
                ADD_FAILURE() << "no dialog ran steps " << d.next_ << " to " << d.steps_.size() << "; it saw:\n"
                              << what_was_seen();
                d.timedOut_ = true;
            }
            d.source_ = 0;
            return G_SOURCE_REMOVE;
        }
        if (!now.window) {
            d.seen_ = nullptr;
            if (!d.finished()) return G_SOURCE_CONTINUE;
            d.source_ = 0;  // every step ran and the dialog is gone
            return G_SOURCE_REMOVE;
        }
        if (now.window != d.seen_) {
            d.seen_ = now.window;
            d.active_ = d.stood_ = false;
            d.look_ = Stand{};
        }
        // Keys go to the focused window: with no window manager to give
        // the new dialog the focus, the driver gives it, as one would (until
        // it first holds it: a menu the dialog opens takes it for a while).
        if (!d.active_ && !gtk_window_is_active(now.window)) {
            if (GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(now.window))) gdk_window_focus(g, GDK_CURRENT_TIME);
            return G_SOURCE_CONTINUE;
        }
        d.active_ = true;
        if (d.finished()) return G_SOURCE_CONTINUE;
        d.dialog_ = now;
        if (d.next_ < d.conditions_.size() && d.conditions_[d.next_] && !d.conditions_[d.next_]()) return G_SOURCE_CONTINUE;
        // A new dialog's first step waits until it stands; an act, until it
        // stands again with the same pixels where the act lands: a loaded
        // machine draws a dialog, or what the step before changed, late.
        const std::optional<Lands> lands = d.next_ < d.lands_.size() ? d.lands_[d.next_] : std::nullopt;
        if ((lands || !d.stood_) && !d.stands(lands.value_or(Lands{}))) return G_SOURCE_CONTINUE;
        d.stood_ = true;
        d.look_ = Stand{};
        d.steps_[d.next_++](d);
        return G_SOURCE_CONTINUE;
    }
};

// The program's command procedure for tests: records every command it gets
// ('XPdr' from dialogs that changed the picture) and answers 0.
struct RecordingCommands {
    static std::vector<int32_t>& log() {
        static std::vector<int32_t> commands;
        return commands;
    }
    AppCommandProc saved = gAppInfos.commandProc;
    RecordingCommands() {
        log().clear();
        gAppInfos.commandProc = [](int32_t command, void*) -> int32_t {
            log().push_back(command);
            return 0;
        };
    }
    ~RecordingCommands() { gAppInfos.commandProc = saved; }
    int count(int32_t command) const {
        int n = 0;
        for (int32_t c : log()) n += c == command;
        return n;
    }
};
