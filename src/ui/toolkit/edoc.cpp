/*
 * Keeps a window's drawing surface in step with its size and the screen's scale, and draws text,
 * bands, fades and a transient text window. Drawing goes through ctx into the port, and flush asks
 * the host to show it; with ctx closed the drawing helpers do nothing or, like paintContent, open
 * it first. The pointer methods here read the host and leave the last place in lastMouse. A window
 * to be closed from its own callback is queued by Edoc_DeleteLater and destroyed later by
 * Edoc_RunDeferredDeletes.
 */
#include "ui/toolkit/edoc.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "colour/drawing.h"
#include "platform/app_infos.h"
#include "ui/toolkit/event_loop_hooks.h"

// While this is null createWindow falls back on an OffscreenHost, so windows can be made and drawn
// without a screen.
WindowHostFactory gWindowHostFactory = nullptr;
void (*gIdleHook)(void (*task)()) = nullptr;
// Edoc_DeleteLater prefers this hook to gIdleHook, because a window must not be destroyed inside a
// loop that still reads it.
void (*gTopLevelIdleHook)(void (*task)()) = nullptr;
unsigned (*gPressesSeen)() = nullptr;
unsigned (*gEscapePressesSeen)() = nullptr;
unsigned (*gKeyPressesSeen)(short* lastCode) = nullptr;
void (*gHoldInputHook)(bool on) = nullptr;
unsigned (*gInputHeld)() = nullptr;
bool (*gInputWaiting)() = nullptr;

namespace {
int16_t window_command(Edoc* doc, int32_t command, char* data) {
    return doc && doc->callback ? doc->callback(doc, command, data) : 0;
}
}  // namespace

// The shell reaches windows' command callbacks (closing all documents) through its hook.
Edoc::Edoc() {
    // The first window built installs the hook; one that is already set is kept.
    if (!gAppShellHooks.windowCommand) gAppShellHooks.windowCommand = &window_command;
}

Edoc::~Edoc() {
    // The context goes before the port: closeContext flushes the port, which must still exist
    // then.
    PopTextDisplayKill();
    closeContext();
    if (port) cairo_surface_destroy(port);
}

bool Edoc::createWindow(const WindowSpec& spec) {
    // The host is set before resizePort runs, since that asks it for the scale and tells it the
    // size.
    host = gWindowHostFactory ? gWindowHostFactory(this, spec) : std::make_unique<OffscreenHost>(spec);
    if (!host) return false;
    windowLeft = spec.bounds.left;
    windowTop = spec.bounds.top;
    resizePort(short(spec.bounds.right - spec.bounds.left), short(spec.bounds.bottom - spec.bounds.top));
    return true;
}

// Sizes are in window units and at least 1 by 1. At scale 2, a width of 300 and a height of 200
// make a surface of 600 by 400 pixels, while portBounds stays 200 high and 300 wide.
void Edoc::resizePort(short width, short height) {
    width = std::max<short>(1, width);
    height = std::max<short>(1, height);
    // The port holds screen pixels: a window unit is `scale` of them, so
    // what is drawn in it (text, lines, pictures of their own scale) is as
    // sharp as the screen, not blown up afterwards.
    const int scale = std::clamp(host ? host->scaleFactor() : 1, 1, 4);
    // With size and scale unchanged the surface and any open context are kept, and the host is not
    // called.
    if (port && portScale == scale && cairo_image_surface_get_width(port) == width * scale &&
        cairo_image_surface_get_height(port) == height * scale) {
        portBounds = Rect{0, 0, height, width};
        return;
    }
    cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
    // The device scale lets all drawing go on in window units, and lets the copy below line up
    // even when the old port had another scale.
    cairo_surface_set_device_scale(fresh, scale, scale);
    // The old picture is kept from the top-left corner; whatever a larger port adds stays
    // transparent until drawn.
    if (port) {
        cairo_t* c = cairo_create(fresh);
        cairo_set_source_surface(c, port, 0, 0);
        cairo_paint(c);
        cairo_destroy(c);
    }
    // An open context belongs to the old surface, so it is closed before that is released and
    // opened again on the new one. A cairo_t pointer taken from ctx before this call is no longer
    // valid.
    const bool wasOpen = ctx != nullptr;
    closeContext();
    if (port) cairo_surface_destroy(port);
    port = fresh;
    portScale = scale;
    portBounds = Rect{0, 0, height, width};
    if (host) host->sizeTo(width, height);
    if (wasOpen) openContext();
}

bool Edoc::followScale() {
    // The answer is true only when the port was remade, which tells the caller to draw again: the
    // copied content was drawn for the old scale.
    if (!port || !host || std::clamp(host->scaleFactor(), 1, 4) == portScale) return false;
    resizePort(portWidth(), portHeight());
    return true;
}

void Edoc::openContext() {
    // Calling this with a context already open changes nothing, so methods can call it freely
    // before drawing.
    if (ctx || !port) return;
    ctx = cairo_create(port);
    cairo_set_antialias(ctx, CAIRO_ANTIALIAS_DEFAULT);
    selectedFont = -1;
}

void Edoc::paintContent(normalcolor c) {
    openContext();
    if (!ctx) return;
    // Saved and restored so that the fill does not change the source colour of a context already
    // in use. The colour's alpha is ignored.
    cairo_save(ctx);
    cairo_set_source_rgb(ctx, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
    cairo_paint(ctx);
    cairo_restore(ctx);
}

void SetEditorContentColor(Edoc* window, normalcolor colour) {
    if (window && window->host) window->host->setContentColour(normalcolor{255, colour.red, colour.green, colour.blue});
}

void set_modifier_flags(uint32_t modifiers) {
    gAppInfos.shiftKey = (modifiers & kModShift) ? 1 : 0;
    gAppInfos.commandKey = (modifiers & kModCommand) ? 1 : 0;
    gAppInfos.optionKey = (modifiers & kModOption) ? 1 : 0;
    gAppInfos.controlKey = (modifiers & kModControl) ? 1 : 0;
}

void Edoc::closeContext() {
    if (!ctx) return;
    cairo_surface_flush(port);
    cairo_destroy(ctx);
    ctx = nullptr;
}

void Edoc::invalidate(Rect r) {
    if (host) host->queueDraw(r);
}

void Edoc::flush() {
    // Finishes cairo's pending drawing first, so the host finds complete pixels; the whole port is
    // queued, not just what changed.
    if (port) cairo_surface_flush(port);
    if (host) host->queueShow(portBounds);
}

// Each part is masked before they are combined, which keeps the index in 0 to 31: family 9 with
// face 2 gives 1 · 4 + 2 = 6, the same as family 1.
int drawstring_font_index(const e_uitextinfos* style) { return ((style->family & 7) * 4 + (style->faceEffect & 3)) & 31; }

// The text is a Pascal string, with its length in the first byte; an empty one draws nothing and
// leaves selectedFont alone.
void Edoc::drawstring(cairo_t* c, const e_uitextinfos* style, const unsigned char* text, Rect r, const float colour[4]) {
    if (!c || !style || !text || text[0] == 0) return;
    selectedFont = int16_t(drawstring_font_index(style));
    // The limits below are applied to a copy, so the caller's style is unchanged.
    e_uitextinfos s = *style;
    s.family &= 7;  // the bytes are read unsigned, so no index leaves the table
    // Only the face the lower bits select: the upper bits would reach the
    // line drawing as a shadow, an outline or a displacement.
    s.faceEffect &= 3;
    if (s.size <= 0) s.size = 1;
    float clamped[4];
    // NaN is tested apart because clamp would let it through.
    for (int k = 0; k < 4; ++k) clamped[k] = std::isnan(colour[k]) ? 0.0f : std::clamp(colour[k], 0.0f, 1.0f);
    QZ_drawString(c, &s, text, r, clamped);
}

namespace {

void fill(cairo_t* c, Rect r, double red, double green, double blue, double alpha) {
    cairo_save(c);
    cairo_set_source_rgba(c, red, green, blue, alpha);
    cairo_rectangle(c, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(c);
    cairo_restore(c);
}

void fill(cairo_t* c, Rect r, normalcolor colour, double alpha) {
    fill(c, r, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, alpha);
}

}  // namespace

void Edoc::DrawText(const unsigned char* text, const Rect* r, const e_uitextinfos* style,
                    const normalcolor* background, normalcolor colour) {
    if (!ctx || !r) return;
    // The background is painted before the text is tested, so an empty or null text still clears
    // the rectangle.
    if (background) fill(ctx, *r, *background, background->alpha / 255.0);
    if (!text || text[0] == 0 || !style) return;
    const float c[4] = {colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, colour.alpha / 255.0f};
    drawstring(ctx, style, text, *r, c);
}

void Edoc::TextDisplay(const unsigned char* text, normalcolor background, normalcolor colour) {
    if (!ctx) return;
    popTextStyle = e_uitextinfos{15, 1, 0, 1};
    // In a port 400 wide and 300 high the band runs from 2 to 398 across and from 274 to 300 down.
    const Rect band{int16_t(portBounds.bottom - 26), int16_t(portBounds.left + 2), portBounds.bottom,
                    int16_t(portBounds.left + 2 + portWidth() - 4)};
    fill(ctx, band, background, 1.0);
    const float c[4] = {colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 1.0f};
    drawstring(ctx, &popTextStyle, text, band, c);
    flush();
}

// The rectangle is in window coordinates, and the text window opens at its lower-right corner in
// screen coordinates. With the window at left 100, top 50 and a rectangle ending at right 60,
// bottom 40, it starts at 160, 90 and is 320 by 20. A null rectangle selects a strip 26 high along
// the bottom of the window. A text window already open is kept where it is.
void Edoc::PopTextDisplayCreate(const Rect* r) {
    if (popWindow) return;
    Rect bounds;
    if (r) {
        bounds.top = int16_t(windowTop + r->bottom);
        bounds.left = int16_t(windowLeft + r->right);
        bounds.bottom = int16_t(bounds.top + 20);
        bounds.right = int16_t(bounds.left + 320);
    } else {
        bounds = Rect{int16_t(windowTop + portBounds.bottom - 26), windowLeft, int16_t(windowTop + portBounds.bottom),
                      int16_t(windowLeft + portWidth())};
    }
    auto pop = std::make_unique<Edoc>();
    // On failure popWindow stays null, and PopTextDisplay then does nothing.
    if (!pop->createWindow(WindowSpec{10, 0, bounds})) return;
    pop->openContext();
    fill(pop->ctx, pop->portBounds, 1.0, 0.0, 0.0, 32 / 255.0);  // content colour {255, 0, 0, 32}
    pop->host->show();
    popWindow = std::move(pop);
    popTextStyle = e_uitextinfos{14, 1, 0, 1};
    selectedFont = -1;
}

void Edoc::PopTextDisplay(const unsigned char* text, normalcolor colour) {
    if (!popWindow || !popWindow->ctx) return;
    cairo_t* c = popWindow->ctx;
    cairo_save(c);
    // The window is translucent, so the old text is erased, alpha included, before the new fill;
    // otherwise it would show through and the fills would add up.
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    cairo_paint(c);
    cairo_restore(c);
    fill(c, popWindow->portBounds, 0.0, 0.0, 0.125, 0.8);
    textColour[0] = colour.red / 255.0f;
    textColour[1] = colour.green / 255.0f;
    textColour[2] = colour.blue / 255.0f;
    textColour[3] = 1.0f;
    drawstring(c, &popTextStyle, text, popWindow->portBounds, textColour);
    popWindow->flush();
}

void Edoc::PopTextDisplayKill() { popWindow.reset(); }

void Edoc::FadeUI(float level) {
    if (!ctx) return;
    const double g = std::isnan(level) ? 0.0 : std::clamp<double>(level, 0.0, 1.0);
    // Seven layers of 18% leave about a quarter of the picture, since 0.82 to the seventh power is
    // 0.25. Flushing between layers queues the steps in between.
    for (int k = 0; k < 7; ++k) {
        fill(ctx, portBounds, g, g, g, 0.18);
        if (k >= 1) flush();
    }
}

void Edoc::moveWindow(short h, short v) {
    windowLeft = h;
    windowTop = v;
    if (host) host->moveTo(h, v);
}

void Edoc::Center32Window() {
    const Rect d = MainDisplayRect();
    // A port larger than the display gets a negative offset and overhangs both sides alike.
    const short h = short(d.left + (d.right - d.left - portWidth()) / 2);
    const short v = short(d.top + (d.bottom - d.top - portHeight()) / 2);
    moveWindow(h, v);
}

void Edoc::ShowCenterOffsetDialog(short h, short v) {
    Rect r{v, h, int16_t(v + portHeight()), int16_t(h + portWidth())};
    // The rectangle may be shifted here to fit the screen; only its top-left corner is used
    // afterwards, so the window keeps its size.
    FitRectInDevice(&r);
    moveWindow(r.left, r.top);
    if (host) host->show();
}

short Edoc::PortButtonCallBack(Point* where) {
    // Draws and flushes before waiting, so what the last movement changed is on its way to the
    // screen while the next event is awaited.
    CallbackDraw();
    flush();
    Point p = lastMouse;
    const bool down = host && host->trackPointer(&p);
    lastMouse = p;
    if (where) *where = p;
    return down ? 1 : 0;
}

short Edoc::ButtonTrue(Point* where, bool flushFirst) {
    if (flushFirst) flush();
    Point p = lastMouse;
    const bool down = host && host->trackPointer(&p);
    lastMouse = p;
    if (where) *where = p;
    return down ? 1 : 0;
}

short Edoc::NextPointer(Point* where) {
    Point p = lastMouse;
    const int r = host ? host->nextPointer(-1, &p) : -1;
    lastMouse = p;
    if (where) *where = p;
    // Results other than 1 and 9, the host's -1 included, become 0, so a loop waiting for a choice
    // ends when no pointer can be read.
    return short(r == 1 || r == 9 ? r : 0);
}

short Edoc::ButtonTrueRepeating(Point* where, int milliseconds) {
    Point p = lastMouse;
    const int r = host ? host->nextPointer(std::max(0, milliseconds), &p) : 0;
    lastMouse = p;
    if (where) *where = p;
    // Here -1 means that the time ran out without an event, so it counts as held. Without a host
    // the result is 0, which ends a repeating loop.
    return short(r == -1 || r == 1 ? 1 : r == 9 ? 9 : 0);
}

void Edoc::WaitButtonUp() {
    if (!host || host->buttonState() == 0) return;
    Point p = lastMouse;
    while (ButtonTrue(&p, false)) {
    }
}

Point* Edoc::WaitButtonTrue(Point* where) {
    Point p = lastMouse;
    // A result other than 0 within the 0.3 second means the press was not released, and the method
    // returns at once. After a release, moves with the button up (9) and further releases (0) are
    // passed over until another result comes.
    if (host && host->nextPointer(300, &p) == 0) {
        int r;
        do r = host->nextPointer(-1, &p);
        while (r == 0 || r == 9);
    }
    lastMouse = p;
    if (where) *where = p;
    return where;
}

void Edoc::findQDtoHipointOffset() {
    structureOffset[0] = 0;
    structureOffset[1] = host ? host->titleBarHeight() : 0;
}

void Edoc::FindWindowPointColor(normalcolor* colour, const Point* point) {
    if (!colour || !point || !port) return;
    // A point outside the port leaves the colour as the caller set it.
    if (point->h < 0 || point->v < 0 || point->h >= portWidth() || point->v >= portHeight()) return;
    cairo_surface_flush(port);
    // The pixel at the unit's top-left corner: each unit is portScale pixels.
    const int x = point->h * portScale, y = point->v * portScale;
    const unsigned char* row = cairo_image_surface_get_data(port) + y * cairo_image_surface_get_stride(port);
    uint32_t px;
    // The four bytes are copied into a whole 32-bit value because cairo stores ARGB32 in native
    // byte order; the shifts below then hold on any machine.
    std::copy_n(row + x * 4, 4, reinterpret_cast<unsigned char*>(&px));
    const uint32_t a = px >> 24;
    // The port is premultiplied; the colour wants the straight bytes.
    auto channel = [a](uint32_t c) { return uint8_t(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0); };
    // With alpha 128 a stored 64 gives (64 · 255 + 64) / 128 = 128. Alpha 0 gives 0, which avoids
    // a division by zero.
    colour->red = channel((px >> 16) & 255);
    colour->green = channel((px >> 8) & 255);
    colour->blue = channel(px & 255);
}

void Draw_TextBox(Edoc* window, const unsigned char* text, Rect r) {
    if (!window || !window->ctx) return;
    cairo_t* c = window->ctx;
    cairo_save(c);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
    fill(c, r, window->textBackground, 1.0);
    // The clip keeps long text inside the rectangle and is undone by the restore below.
    cairo_rectangle(c, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(c);
    window->drawstring(c, &window->textStyle, text, r, window->textColour);
    cairo_restore(c);
}

namespace {
std::vector<Edoc*>& deferred() {
    static std::vector<Edoc*> list;
    return list;
}
}  // namespace

void Edoc_RunDeferredDeletes() {
    std::vector<Edoc*> now;
    // The list is emptied before the deletions, so a destructor that queues another window fills a
    // fresh list and does not disturb this loop. During its own destruction a window no longer
    // counts as pending.
    now.swap(deferred());
    for (Edoc* d : now) delete d;
}

bool Edoc_DeletePending(const Edoc* doc) {
    return std::find(deferred().begin(), deferred().end(), doc) != deferred().end();
}

bool Edoc::closing() { return Edoc_DeletePending(this); }

void Edoc_DeleteLater(Edoc* doc) {
    if (!doc) return;
    // A second request for the same window is dropped, since it would otherwise be deleted twice.
    if (Edoc_DeletePending(doc)) return;
    deferred().push_back(doc);
    // A loop that reads the window (a play, a drag) ends at its next look
    // (closing() is then true) and returns before the window is destroyed:
    // deletions wait for the top level.
    if (deferred().size() != 1) return;
    // Reached for the first window in the list only; later ones are destroyed by the task already
    // asked for. Without either hook they wait for a direct call.
    if (gTopLevelIdleHook) gTopLevelIdleHook(&Edoc_RunDeferredDeletes);
    else if (gIdleHook) gIdleHook(&Edoc_RunDeferredDeletes);
}
