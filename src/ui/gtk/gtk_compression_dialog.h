// The settings dialog of movie compression: the codec list, the quality and
// whether PNG frames keep their alpha channel, with the stored settings
// shown; OK stores the choice, Cancel leaves the settings as they were.
#pragma once

#include <gtk/gtk.h>

#include "media/codec_settings.h"

// Runs the configured dialog and answers its response. The default runs it
// modally; tests script the answer.
using CompressionRunner = int (*)(GtkDialog* dialog);

class GtkCompressionDialog final : public CompressionDialog {
public:
    explicit GtkCompressionDialog(CompressionRunner runner = nullptr) : runner_(runner) {}
    bool run(CompressionSettings* settings) override;

private:
    CompressionRunner runner_;
};

// The dialog's widgets, for the tests: the codec list (its ids are the
// four-character codec types), the quality scale and the alpha check.
GtkComboBox* compression_dialog_codecs(GtkDialog* dialog);
GtkRange* compression_dialog_quality(GtkDialog* dialog);
GtkToggleButton* compression_dialog_alpha(GtkDialog* dialog);
