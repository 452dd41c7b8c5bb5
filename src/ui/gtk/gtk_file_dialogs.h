// The file dialogs of the programs: GtkFileChooserDialog, modal and
// transient for the front window (the native chooser cannot hold the extra
// widgets a preview needs). Filters are the name patterns of the wanted
// endings; the application's folder is a favourite; saving confirms before
// a file is replaced.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "platform/file_dialog.h"

// Runs a configured chooser and answers the chosen path, or nothing for
// Cancel. The default runs the dialog; tests script the answer.
using ChooserRunner = std::optional<std::string> (*)(GtkFileChooser* chooser);

class GtkFileDialogs final : public FileDialogs {
public:
    explicit GtkFileDialogs(ChooserRunner runner = nullptr) : runner_(runner) {}
    std::optional<std::string> askOpen(const std::string& prompt, const std::vector<std::string>& extensions) override;
    std::optional<std::string> askSave(const std::string& prompt, const std::string& extension,
                                       const std::string& defaultName) override;
    std::optional<std::string> askFolder(const std::string& prompt) override;

private:
    std::optional<std::string> run(GtkWidget* dialog);
    ChooserRunner runner_;
};
