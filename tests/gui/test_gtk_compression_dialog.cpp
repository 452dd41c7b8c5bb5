// The compression settings dialog with a scripted answer: it shows the
// stored settings, Cancel keeps them and answers none, OK stores the choice.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "ui/gtk/gtk_compression_dialog.h"
#include "ui/gtk/gtk_windows.h"

namespace {

std::string gShownCodec;
double gShownQuality = -1;
bool gShownAlpha = false;

int cancel(GtkDialog* dialog) {
    const char* id = gtk_combo_box_get_active_id(compression_dialog_codecs(dialog));
    gShownCodec = id ? id : "";
    gShownQuality = gtk_range_get_value(compression_dialog_quality(dialog));
    gShownAlpha = gtk_toggle_button_get_active(compression_dialog_alpha(dialog));
    return GTK_RESPONSE_CANCEL;
}

int choose_png(GtkDialog* dialog) {
    gtk_combo_box_set_active_id(compression_dialog_codecs(dialog), "png ");
    gtk_toggle_button_set_active(compression_dialog_alpha(dialog), TRUE);
    return GTK_RESPONSE_OK;
}

}  // namespace

TEST(GtkCompressionDialog, ShowsTheStoredCodecAndCancelChoosesNone) {
    CompressionSettings stored;
    stored.codecType = kCodecJpeg;
    stored.spatialQuality = kQualityHigh;
    GtkCompressionDialog cancelling(cancel);
    EXPECT_FALSE(cancelling.run(&stored));
    EXPECT_EQ(gShownCodec, "jpeg");
    EXPECT_EQ(gShownQuality, double(kQualityHigh));
    EXPECT_FALSE(gShownAlpha);
    EXPECT_EQ(stored.codecType, kCodecJpeg);
    // Through the export's options: Cancel gives none (the export's defaults).
    CompressionDialog* before = SetCompressionDialog(&cancelling);
    EXPECT_FALSE(GrabCSessionOptionsFromStdCompression(25, &stored, true).has_value());
    GtkCompressionDialog choosing(choose_png);
    SetCompressionDialog(&choosing);
    const auto options = GrabCSessionOptionsFromStdCompression(25, &stored, true);
    SetCompressionDialog(before);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->codecType, kCodecPng);
    EXPECT_EQ(stored.codecType, kCodecPng);
    EXPECT_EQ(stored.depth, 32);
}

// None stored: the dialog shows H.264, the codec an export writes when none
// is chosen, rather than an empty choice.
TEST(GtkCompressionDialog, NoneStoredShowsTheCodecTheExportWrites) {
    CompressionSettings none;
    none.codecType = 0;
    GtkCompressionDialog cancelling(cancel);
    EXPECT_FALSE(cancelling.run(&none));
    EXPECT_EQ(gShownCodec, "avc1");
}

// The window is wide enough for its whole title in a window manager's bar:
// its content alone is narrower, and the title showed cut.
TEST(GtkCompressionDialog, TheWindowHasRoomForItsTitle) {
    static int width, needed, bare;
    static std::string title;
    GtkCompressionDialog measuring([](GtkDialog* dialog) {
        title = gtk_window_get_title(GTK_WINDOW(dialog));
        gtk_widget_get_preferred_width(GTK_WIDGET(dialog), &width, nullptr);
        needed = ui_gtk_title_width(GTK_WINDOW(dialog));
        // The title's text alone, with no room for the bar's buttons.
        PangoLayout* layout = gtk_widget_create_pango_layout(GTK_WIDGET(dialog), title.c_str());
        pango_layout_get_pixel_size(layout, &bare, nullptr);
        g_object_unref(layout);
        return int(GTK_RESPONSE_CANCEL);
    });
    CompressionSettings stored;
    EXPECT_FALSE(measuring.run(&stored));
    EXPECT_EQ(title, "Compression Settings");
    EXPECT_GT(needed, bare + 100);
    EXPECT_GE(width, needed);
}
