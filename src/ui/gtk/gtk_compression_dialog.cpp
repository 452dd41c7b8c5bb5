/*
 * Builds a modal dialog from the stored compression settings, runs it, and writes the widgets'
 * values back only when OK comes with a known codec. Codec types travel through the combo box as
 * four-character ids, so one helper turns a type into text and another turns the active id back.
 * The dialog also carries its widgets as named data, so that a runner given only the dialog can
 * reach them.
 */
#include "ui/gtk/gtk_compression_dialog.h"

#include <string>

#include "platform/inner_loops.h"
#include "ui/gtk/gtk_windows.h"

namespace {

// The highest byte comes first: 0x41424344 gives "ABCD".
std::string code_text(OSType t) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[size_t(i)] = char(t >> (24 - 8 * i) & 0xFF);
    return s;
}

// Undoes code_text. Null, which GTK gives when no row is active, and text not four bytes long both
// give 0. The uint8_t cast keeps a byte above 0x7F from being sign-extended over the bytes already
// shifted in.
OSType code_of(const char* text) {
    if (!text || std::string(text).size() != 4) return 0;
    OSType t = 0;
    for (int i = 0; i < 4; ++i) t = t << 8 | uint8_t(text[i]);
    return t;
}

int run_modal(GtkDialog* dialog) {
    // A Quit from outside ends it as its close box would: Cancel.
    const InnerLoopScope loop(InnerLoop::kModalDialog, nullptr,
                              [dialog] { gtk_dialog_response(dialog, GTK_RESPONSE_DELETE_EVENT); });
    return gtk_dialog_run(dialog);
}

// The keys are those that run() sets, so this works only between that point and the dialog's
// destruction.
GtkWidget* child(GtkDialog* dialog, const char* key) {
    return static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(dialog), key));
}

}  // namespace

GtkComboBox* compression_dialog_codecs(GtkDialog* dialog) { return GTK_COMBO_BOX(child(dialog, "codecs")); }
GtkRange* compression_dialog_quality(GtkDialog* dialog) { return GTK_RANGE(child(dialog, "quality")); }
GtkToggleButton* compression_dialog_alpha(GtkDialog* dialog) { return GTK_TOGGLE_BUTTON(child(dialog, "alpha")); }

bool GtkCompressionDialog::run(CompressionSettings* settings) {
    GtkWidget* dialog = gtk_dialog_new_with_buttons("Compression Settings", ui_gtk_dialog_parent(), GTK_DIALOG_MODAL, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
    GtkWidget* box = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    gtk_box_set_spacing(GTK_BOX(box), 8);
    GtkWidget* codecs = gtk_combo_box_text_new();
    for (const CodecInfo& c : kCodecList)
        gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(codecs), code_text(c.type).c_str(), c.label);
    // The stored codec is selected; none stored (or an unknown one) shows
    // H.264, which the export writes when none is chosen.
    const OSType shown = find_codec(settings->codecType) ? settings->codecType : kCodecH264;
    gtk_combo_box_set_active_id(GTK_COMBO_BOX(codecs), code_text(shown).c_str());
    GtkWidget* quality = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, kQualityMax, 1);
    gtk_range_set_value(GTK_RANGE(quality), settings->spatialQuality);
    GtkWidget* alpha = gtk_check_button_new_with_label("Keep the alpha channel (PNG)");
    // Only a depth of 32 counts as alpha. Any other stored depth shows the box unchecked, and OK
    // then replaces it with 24.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(alpha), settings->depth == 32);
    gtk_box_pack_start(GTK_BOX(box), gtk_label_new("Compression type"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), codecs, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), gtk_label_new("Quality"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), quality, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), alpha, FALSE, FALSE, 0);
    // Plain pointers with no destroy function: the widgets belong to the dialog through its
    // content box.
    g_object_set_data(G_OBJECT(dialog), "codecs", codecs);
    g_object_set_data(G_OBJECT(dialog), "quality", quality);
    g_object_set_data(G_OBJECT(dialog), "alpha", alpha);
    gtk_widget_show_all(box);
    // Its content is narrow: without room the window manager cuts the title.
    ui_gtk_make_room_for_title(GTK_WINDOW(dialog));
    // Return answers OK, as in the program's other dialogs.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    const int response = (runner_ ? runner_ : run_modal)(GTK_DIALOG(dialog));
    // The widgets must be read before gtk_widget_destroy below takes them away with the dialog.
    const OSType chosen = code_of(gtk_combo_box_get_active_id(GTK_COMBO_BOX(codecs)));
    // OK without a codec from the list counts as a Cancel: false is returned and no setting is
    // touched.
    const bool ok = response == GTK_RESPONSE_OK && find_codec(chosen);
    if (ok) {
        settings->codecType = chosen;
        settings->spatialQuality = int32_t(gtk_range_get_value(GTK_RANGE(quality)));
        settings->depth = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(alpha)) ? 32 : 24;
    }
    gtk_widget_destroy(dialog);
    return ok;
}
