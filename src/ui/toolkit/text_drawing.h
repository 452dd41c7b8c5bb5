// Wrapped, aligned text of text items, laid out by Pango one line at a time:
// the interface text style becomes a font description, the text is broken
// into lines of the box's width and the lines are drawn from the box's top
// at one pitch (the greatest ink ascent plus the greatest ink descent).
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/float_rect.h"
#include "ui/toolkit/item_records.h"

inline constexpr uint32_t kNoFontSlot = 0xFFFFFFFFu;

struct fontspec {
    uint32_t font = kNoFontSlot;  // the slot of gfontnames found by name, kNoFontSlot for another name
    int16_t size = 0;             // points (pixels of the window)
    int16_t mode = 0;             // 0 filled, 1 outlined, any other both
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t spare = 0;
    uint8_t alignment = 0;        // the style's alignment byte
    int32_t spare2 = 0;
    float lineWidth = 1.0f;
    uint8_t dash = 1;
    const float* fillColor = nullptr;    // four floats red, green, blue, alpha
    const float* strokeColor = nullptr;  // four floats, when outlining
    char family[64] = {};                // the fontconfig family drawn with
};

// Set by the interface library: true when the system writes right to left.
extern bool (*gRightToLeftHook)();

// Fills out from the style; a null name means the family's font of the table.
void atsu_tinfos2fontspec(const e_uitextinfos* style, const char* fontName, fontspec* out);
// A length-prefixed Mac Roman string wrapped into the box (y down, top-left origin).
void atsu_draw(cairo_t* ctx, const fontspec* spec, const unsigned char* text, const FloatRect* box);
// The same for a UTF-8 text; a text that is not valid UTF-8 draws nothing.
void atsu_draw_utf8(cairo_t* ctx, const fontspec* spec, const std::string& utf8, const FloatRect* box);
// UTF-16 text wrapped into the box.
void atsuTextBox(cairo_t* ctx, const uint16_t* text, size_t length, const FloatRect* box, const fontspec* spec);

// How a text box lays its lines out: the pitch and the first baseline below
// the box's top, and the number of lines; for tests and callers that measure.
struct TextBoxLines {
    int count = 0;
    double ascent = 0;   // greatest ink ascent over the lines
    double descent = 0;  // greatest ink descent
};
TextBoxLines atsu_measure(cairo_t* ctx, const fontspec* spec, const unsigned char* text, float width);
// The same for a UTF-8 text, as atsu_draw_utf8 lays it out.
TextBoxLines atsu_measure_utf8(cairo_t* ctx, const fontspec* spec, const std::string& utf8, float width);
