// What the item container needs of the window that owns it: its drawing
// context, marking areas for redraw, flushing, its refresh and text-font
// reset, the mouse-button loop of tracked clicks. The window classes map it
// onto GTK (invalidation becomes gtk_widget_queue_draw_area); tests and the
// layout tool give it an image surface.
#pragma once

#include <cairo.h>

#include "ui/toolkit/item_records.h"

class Edoc;

class ItemOwner {
public:
    // An owner going away stops being the current port (current_port.h).
    virtual ~ItemOwner();
    // The drawing context, y-down in window pixels; null while there is none.
    virtual cairo_t* context() = 0;
    // Marks the rectangle for redraw at the next update.
    virtual void invalidate(Rect r) = 0;
    // Puts what was drawn on the screen.
    virtual void flush() = 0;
    virtual void Refresh() = 0;
    // Forgets the remembered text font, so the next text drawing selects it again.
    virtual void resetTextFont() = 0;
    // The window's content rectangle, over which a textured background is drawn.
    virtual Rect contentRect() { return {-32768, -32768, 32767, 32767}; }
    // The window handed to command callbacks and item procedures.
    virtual Edoc* window() { return nullptr; }
    // True once the window is to be deleted: an item whose command closed it
    // touches nothing more of it (waiting for the release would let the
    // deletion run under the item).
    virtual bool closing() { return false; }
    // While the mouse button is down: updates p to the pointer and answers
    // true; false once it is released.
    virtual bool ButtonTrue(Point* p) {
        (void)p;
        return false;
    }
};

// An owner that is only a drawing context (a picture of a layout, a test):
// nothing to mark, flush or refresh.
class ContextOwner : public ItemOwner {
public:
    explicit ContextOwner(cairo_t* ctx) : ctx_(ctx) {}
    cairo_t* context() override { return ctx_; }
    void invalidate(Rect) override {}
    void flush() override {}
    void Refresh() override {}
    void resetTextFont() override {}

private:
    cairo_t* ctx_;
};
