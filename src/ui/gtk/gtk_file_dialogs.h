// The file dialogs of the programs: GtkFileChooserDialog, modal and
// transient for the front window (the native chooser cannot hold the extra
// widgets a preview needs). Filters are the name patterns of the wanted
// endings; the favourite folders (the application's first) are shortcut
// folders; a default location of the dialogs' record is where the dialog
// opens; saving confirms before a file is replaced. With a preview
// procedure in the record the dialog gets the custom area: 256 × 64 pixels
// with the favourite-folder and recent-files buttons and the preview.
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

// The custom area of a chooser (its extra widget), or null without one.
GtkWidget* file_dialog_custom_area(GtkFileChooser* chooser);
// A click at a point of the custom area (its coordinates), as the user
// gives it: the favourite and recent buttons move the chooser to a folder,
// elsewhere the preview procedure gets the click.
void file_dialog_custom_click(GtkFileChooser* chooser, int x, int y);

// Quit asked from outside while a chooser is open: every chooser open
// answers Cancel, and so does every one asked until the event loop is back
// at its top level (the task that opened them ends without asking more).
// False when none was open.
bool ui_gtk_cancel_choosers();
// True while a file chooser is open.
bool ui_gtk_choosers_open();
