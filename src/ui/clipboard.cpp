/*
 * Encodes a picture as PDF and PNG up front, then offers both to the GTK clipboard, which calls
 * back for the bytes when they are asked for. The encoded bytes live on the heap and belong to the
 * clipboard once it accepts the offer; until then the copying function must free them. Text goes
 * another way, through two hooks of the item toolkit.
 */
#include "ui/clipboard.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <string>
#include <vector>

#include "colour/picture_encoding.h"
#include "ui/toolkit/field_editing.h"

namespace {

enum ClipTarget : guint { kTargetPdf = 0, kTargetPng = 1 };

struct ClipData {
    std::vector<uint8_t> pdf;
    std::vector<uint8_t> png;
};

void give_data(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer owner) {
    const auto* data = static_cast<const ClipData*>(owner);
    const std::vector<uint8_t>& bytes = info == kTargetPdf ? data->pdf : data->png;
    gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8, bytes.data(), int(bytes.size()));
}

// GTK calls this when the clipboard's contents are replaced or cleared, which ends the life of the
// data.
void clear_data(GtkClipboard*, gpointer owner) { delete static_cast<ClipData*>(owner); }

void beep() {
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_beep(display);
}

}  // namespace

int QZ_CopyImageToClipboard(cairo_surface_t* image, Rect r) {
    auto* data = new ClipData;
    const FloatRect box{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)};
    if (!encode_pdf(image, box, &data->pdf) || !encode_png(image, image_alpha_info(image), &data->png)) {
        delete data;
        return 0;
    }
    GtkClipboard* clipboard = gdk_display_get_default() ? gtk_clipboard_get(GDK_SELECTION_CLIPBOARD) : nullptr;
    static const GtkTargetEntry targets[] = {
        {const_cast<gchar*>("application/pdf"), 0, kTargetPdf},
        {const_cast<gchar*>("image/png"), 0, kTargetPng},
    };
    // When GTK refuses the offer it calls neither callback, so the data still belongs here and
    // must be deleted.
    if (!clipboard || !gtk_clipboard_set_with_data(clipboard, targets, 2, give_data, clear_data, data)) {
        delete data;
        beep();
        return 0;
    }
    // Lets a clipboard manager keep both formats after the program ends.
    gtk_clipboard_set_can_store(clipboard, targets, 2);
    return 1;
}

void ui_install_text_clipboard() {
    gTextClipboard.put = [](const std::string& utf8) {
        if (gdk_display_get_default())
            gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.c_str(), int(utf8.size()));
    };
    gTextClipboard.get = []() -> std::string {
        if (!gdk_display_get_default()) return {};
        gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
        // A clipboard without text gives null, which becomes an empty string; g_free accepts null.
        std::string out = text ? text : "";
        g_free(text);
        return out;
    };
}
