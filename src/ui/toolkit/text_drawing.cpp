/*
 * Turns a text style into a font description and draws or measures wrapped text with Pango on a
 * cairo context. Text to be drawn ends up in atsuTextBox as UTF-16, whatever encoding it came in;
 * box_layout then breaks it into lines and draw_lines paints them. Measuring uses the same
 * box_layout and measure_lines, so that a caller's figures agree with what is drawn. The lines are
 * spaced by their ink, not by the font's own line height.
 */
#include "ui/toolkit/text_drawing.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "colour/drawing.h"
#include "colour/drawn_texts.h"
#include "colour/font_names.h"
#include "platform/mac_roman.h"

bool (*gRightToLeftHook)() = nullptr;

namespace {

// NaN is tested first because clamp would pass it through: both of its comparisons are false for
// NaN.
float unit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void set_colour(cairo_t* ctx, const float* c) {
    static const float black[4] = {0, 0, 0, 1};
    if (!c) c = black;
    cairo_set_source_rgba(ctx, unit(c[0]), unit(c[1]), unit(c[2]), unit(c[3]));
}

// The flush factor of the alignment byte: 0 left (no flush set), 0.5 centred, 1 right.
double flush_factor(uint8_t alignment) {
    switch (alignment) {
    case 1: case 4: return 0.5;
    case 2: case 5: return 1.0;
    case 0: case 3: return 0.0;
    // Any other byte follows the system's writing direction, and counts as left while no hook is
    // set.
    default: return (gRightToLeftHook && gRightToLeftHook()) ? 1.0 : 0.0;
    }
}

// The caller owns the returned layout and releases it with g_object_unref.
PangoLayout* box_layout(cairo_t* ctx, const fontspec* spec, const char* utf8, int bytes, float width) {
    PangoLayout* layout = pango_cairo_create_layout(ctx);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, spec->family[0] ? spec->family : gfontfamilies[4]);
    pango_font_description_set_weight(desc, spec->bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, spec->italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in the context's units and is not scaled by a font resolution, so size
    // 12 means 12 units; zero and negative sizes become 1.
    pango_font_description_set_absolute_size(desc, std::max<int>(1, spec->size) * double(PANGO_SCALE));
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    // The box breaks lines whatever the alignment.
    pango_layout_set_width(layout, int(std::max(1.0f, width) * PANGO_SCALE));
    // Breaks between words, and inside a word only when it is too long for a whole line.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    const double flush = flush_factor(spec->alignment);
    pango_layout_set_alignment(layout, flush == 0.5 ? PANGO_ALIGN_CENTER
                                       : flush == 1.0 ? PANGO_ALIGN_RIGHT
                                                      : PANGO_ALIGN_LEFT);
    // With automatic direction on, Pango swaps left and right for paragraphs running against the
    // base direction; off, the alignment set above holds whatever the text is.
    pango_layout_set_auto_dir(layout, FALSE);
    // Never a NUL or a broken sequence to the text library: shown escaped.
    const std::string shown = visible_text(std::string(utf8, size_t(std::max(bytes, 0))));
    pango_layout_set_text(layout, shown.c_str(), int(shown.size()));
    return layout;
}

// Takes the greatest ink extents over the lines, in units. Ink y counts down from the baseline, so
// a line with y -10240 and height 13312 gives ascent 10 and descent 3 at 1024 Pango units each. A
// line of spaces has no ink and adds only to the count.
TextBoxLines measure_lines(PangoLayout* layout) {
    TextBoxLines m;
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        PangoRectangle ink;
        pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(l->data), &ink, nullptr);
        m.ascent = std::max(m.ascent, -ink.y / double(PANGO_SCALE));
        m.descent = std::max(m.descent, (ink.y + ink.height) / double(PANGO_SCALE));
        ++m.count;
    }
    return m;
}

// The ink of the lines as draw_lines places them, for the overflow record.
void note_lines(PangoLayout* layout, const FloatRect* box, const TextBoxLines& m) {
    DrawnText d;
    d.text = pango_layout_get_text(layout);
    d.boxLeft = box->x, d.boxTop = box->y, d.boxRight = box->x + box->width, d.boxBottom = box->y + box->height;
    // Starts inside out, so that the first line sets both edges.
    d.inkLeft = 1e9, d.inkRight = -1e9;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle ink, logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        pango_layout_line_get_extents(pango_layout_iter_get_line_readonly(it), &ink, nullptr);
        // The logical x carries the shift that alignment gives the line within the box; the ink x
        // is relative to the line's own start, so both are added.
        const double left = box->x + (logical.x + ink.x) / double(PANGO_SCALE);
        d.inkLeft = std::min(d.inkLeft, left);
        d.inkRight = std::max(d.inkRight, left + ink.width / double(PANGO_SCALE));
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    // The first line's ink reaches the top; the last descends one pitch per line below.
    d.inkTop = box->y;
    // Three lines with ascent 10 and descent 3 end 39 below the box's top.
    d.inkBottom = box->y + m.count * (m.ascent + m.descent);
    note_drawn_text(std::move(d));
}

void draw_lines(cairo_t* ctx, PangoLayout* layout, const FloatRect* box, const fontspec* spec) {
    const TextBoxLines m = measure_lines(layout);
    if (drawn_texts_recorded() && m.count > 0) note_lines(layout, box, m);
    // The baseline lies one ascent down, so the tallest ink touches the box's top edge.
    double y = box->y + m.ascent;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    cairo_save(ctx);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        // Drops any path left on the context, which the stroke below would otherwise draw too.
        cairo_new_path(ctx);
        cairo_move_to(ctx, box->x + logical.x / double(PANGO_SCALE), y);
        if (spec->mode == 0) {
            set_colour(ctx, spec->fillColor);
            pango_cairo_show_layout_line(ctx, line);
        } else {
            pango_cairo_layout_line_path(ctx, line);
            if (spec->mode != 1) {
                set_colour(ctx, spec->fillColor);
                // Keeps the outline, because a plain fill would clear the path before the stroke
                // needs it.
                cairo_fill_preserve(ctx);
            }
            // A width that is not finite becomes 1; others are held between 0 and 64.
            cairo_set_line_width(ctx, std::isfinite(spec->lineWidth) ? std::clamp(spec->lineWidth, 0.0f, 64.0f) : 1.0);
            set_colour(ctx, spec->strokeColor);
            cairo_stroke(ctx);
        }
        y += m.ascent + m.descent;
    } while (pango_layout_iter_next_line(it));
    cairo_restore(ctx);
    pango_layout_iter_free(it);
}

std::string mac_roman_utf8(const unsigned char* text) {
    std::string utf8;
    mac_roman_to_utf8(text, &utf8);
    return utf8;
}

}  // namespace

void atsu_tinfos2fontspec(const e_uitextinfos* style, const char* fontName, fontspec* out) {
    *out = fontspec{};
    int slot = -1;
    if (!fontName) {
        // Each family takes four slots of the table: family 3 gives slot 12, and 9 wraps round to
        // 1 and gives slot 4.
        slot = (style->family & 7) * 4;  // the byte is read unsigned: 8 families, never out of the table
        std::strncpy(out->family, gfontfamilies[slot], sizeof out->family - 1);
    } else {
        slot = font_slot_named(fontName);
        // A name the table lacks is kept as the family itself, with kNoFontSlot as its slot.
        // Copying one byte less than the array leaves the closing zero that the reset above put
        // there.
        std::strncpy(out->family, slot >= 0 ? gfontfamilies[slot] : fontName, sizeof out->family - 1);
    }
    out->font = slot >= 0 ? uint32_t(slot) : kNoFontSlot;
    out->size = style->size > 0 ? style->size : 1;
    out->alignment = style->placement;
    // Bit 0 is bold and bit 1 italic, so 3 sets both; higher bits are ignored.
    const int face = style->faceEffect & 3;
    out->bold = (face & 1) ? 1 : 0;
    out->italic = (face & 2) ? 1 : 0;
}

void atsuTextBox(cairo_t* ctx, const uint16_t* text, size_t length, const FloatRect* box, const fontspec* spec) {
    if (!ctx || !text || !box || !spec || length == 0 || length > 0x7FFFFFFF) return;
    glong written = 0;
    gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text), glong(length), nullptr, &written, nullptr);
    if (!utf8) return;  // a failed conversion draws nothing
    PangoLayout* layout = box_layout(ctx, spec, utf8, int(written), box->width);
    draw_lines(ctx, layout, box, spec);
    g_object_unref(layout);
    g_free(utf8);
}

void atsu_draw(cairo_t* ctx, const fontspec* spec, const unsigned char* text, const FloatRect* box) {
    if (!text || text[0] == 0) return;
    atsu_draw_utf8(ctx, spec, mac_roman_utf8(text), box);
}

void atsu_draw_utf8(cairo_t* ctx, const fontspec* spec, const std::string& utf8, const FloatRect* box) {
    glong count = 0;
    // The conversion doubles as the check of the text: it returns null on invalid UTF-8, and
    // nothing is drawn.
    gunichar2* utf16 = g_utf8_to_utf16(utf8.c_str(), glong(utf8.size()), nullptr, &count, nullptr);
    if (!utf16) return;
    atsuTextBox(ctx, reinterpret_cast<const uint16_t*>(utf16), size_t(count), box, spec);
    g_free(utf16);
}

TextBoxLines atsu_measure(cairo_t* ctx, const fontspec* spec, const unsigned char* text, float width) {
    if (!text || text[0] == 0) return {};
    return atsu_measure_utf8(ctx, spec, mac_roman_utf8(text), width);
}

TextBoxLines atsu_measure_utf8(cairo_t* ctx, const fontspec* spec, const std::string& utf8, float width) {
    // Empty text measures as no lines; Pango itself would report one line for an empty layout.
    if (!ctx || !spec || utf8.empty()) return {};
    PangoLayout* layout = box_layout(ctx, spec, utf8.c_str(), int(utf8.size()), width);
    const TextBoxLines m = measure_lines(layout);
    g_object_unref(layout);
    return m;
}
