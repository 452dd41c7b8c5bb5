/*
 * Makes, places and paints plain pop-up windows. The constructor creates the window at a
 * provisional size and fills it with a colour; SetWindowShow then gives it its real size and
 * place, shows it and opens the drawing context that later painting needs. SetWindowPictSize goes
 * through SetWindowShow, since the picture's size decides the window's. OpenTempWindow picks among
 * these by placement and hands the new window to its caller.
 */
#include "ui/toolkit/temp_window.h"

#include <string>

#include "colour/drawing.h"
#include "colour/palette.h"
#include "platform/app_infos.h"

IBPopUpdlog::IBPopUpdlog(short windowClass, normalcolor colour) {
    if (!createWindow(WindowSpec{windowClass, 0, Rect{50, 50, 150, 150}})) return;
    SetEditorContentColor(this, colour);
    paintContent(colour);
    closeContext();
}

IBPopUpdlog::~IBPopUpdlog() {
    closeContext();
    if (timer && removeTimer) removeTimer(timer);
}

void IBPopUpdlog::SetWindowShow(const Point* where, short width, short height) {
    if (!host) return;
    resizePort(width, height);
    if (!where) {
        Center32Window();
    } else {
        const Rect screen = FWhichDevice(*where);
        int h = where->h, v = where->v + 2;
        // Past the right edge the window moves back to two units inside it: on a screen ending at
        // 1920, a window 100 wide asked for at 1900 goes to 1818. The left and top tests come
        // last, so they win when the window is too large.
        if (h + width > screen.right) h = screen.right - width - 2;
        if (v + height > screen.bottom) v = screen.bottom - height;
        if (h < screen.left) h = screen.left;
        if (v < screen.top) v = screen.top;  // a window taller than the screen keeps its top on it
        moveWindow(short(h), short(v));
    }
    findQDtoHipointOffset();
    host->show();
    openContext();
    cairo_save(ctx);
    cairo_set_source_rgba(ctx, 0.0667, 0.0667, 0.0667, 1.0);
    cairo_set_line_width(ctx, 1.0);
    // The half-unit inset centres the one-unit line within a row of units, so at scale 1 the edge
    // is not smeared over two pixels.
    cairo_rectangle(ctx, 0.5, 0.5, portWidth() - 1, portHeight() - 1);
    cairo_stroke(ctx);
    cairo_restore(ctx);
    flush();
}

void IBPopUpdlog::SetWindowPictSize(short picture, const Point* where, short margin, short extraWidth,
                                    short extraHeight) {
    // Loaded before the window is shown because its size sets the window's; without an image both
    // sizes stay 0 and only the margin and extras count.
    cairo_surface_t* image = QZ_LoadUIImage(picture, host ? host->scaleFactor() : 1);
    int units[2] = {0, 0};
    if (image) QZ_imageUnits(image, &units[0], &units[1]);
    const short w = short(units[0]), h = short(units[1]);
    SetWindowShow(where, short(w + extraWidth), short(h + margin + extraHeight));
    if (image && ctx) {
        QZdraw_image(ctx, image, 1, margin, nullptr);
        flush();
    }
    if (image) cairo_surface_destroy(image);
}

void IBPopUpdlog::CallbackColorPaint(char*, const Rect* r, normalcolor colour) {
    if (!ctx || !r) return;
    cairo_save(ctx);
    cairo_set_source_rgb(ctx, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
    cairo_rectangle(ctx, r->left, r->top, r->right - r->left, r->bottom - r->top);
    cairo_fill(ctx);
    cairo_restore(ctx);
    flush();
}

IBPopUpdlog* OpenTempWindow(short windowClass, Rect* r, short placement, short picture) {
    auto* w = new IBPopUpdlog(windowClass, normalcolor{255, 0, 0, 0});
    const short width = r ? short(r->right - r->left) : 100, height = r ? short(r->bottom - r->top) : 100;
    // Placements 2 and 3 win over a picture, and a picture wins over 1 and the rest.
    if (placement == 2) {
        const Rect d = MainDisplayRect();
        w->SetWindowShow(nullptr, short(d.right - d.left), short(d.bottom - d.top));
        w->moveWindow(d.left, d.top);
    } else if (placement == 3) {
        w->SetWindowShow(nullptr, width, height);
    } else if (picture != 0) {
        w->SetWindowPictSize(picture, nullptr, 0, 0, 32);
    } else if (placement == 1) {
        w->SetWindowShow(nullptr, width, height);
    } else {
        w->SetWindowShow(nullptr, width, height);
        if (r) w->moveWindow(r->left, r->top);
    }
    if (r) *r = w->portBounds;
    return w;
}
