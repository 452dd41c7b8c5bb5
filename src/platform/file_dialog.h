// The open and save dialogs, as the engine and the editor ask for them.
//
// Code that needs a file from the user says only what to ask: a prompt, the
// accepted name endings (file types are name endings on Linux) and, when
// saving, a default name. Whatever shows the dialog (the GTK chooser of the
// editor, a fake in the tests) is installed once through SetFileDialogs; with
// nothing installed every dialog counts as cancelled.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The open dialog: the path of a chosen file whose name ends in "." and one
    // of the extensions, or nothing when the user cancels.
    virtual std::optional<std::string> askOpen(const std::string& prompt,
                                               const std::vector<std::string>& extensions) = 0;
    // The save dialog: the path to write, or nothing when the user cancels.
    virtual std::optional<std::string> askSave(const std::string& prompt, const std::string& extension,
                                               const std::string& defaultName) = 0;
    // The choose-folder dialog: the chosen folder, or nothing when the user
    // cancels (or no folder chooser is offered).
    virtual std::optional<std::string> askFolder(const std::string& /*prompt*/) { return std::nullopt; }
};

// Installs the dialogs (null: none) and returns the ones installed before.
FileDialogs* SetFileDialogs(FileDialogs* dialogs);

// Runs the open dialog: 1 with the chosen path in *path, 0 when cancelled.
int xMASTER_FILE_GET(const std::string& prompt, const std::vector<std::string>& extensions, std::string* path);

// Runs the save dialog with a default name: 1 with the path to write in
// *path, 0 when cancelled. The path always ends in "." + extension, so the
// saved file is found again by its type.
int xMASTER_FILE_PUT(const std::string& prompt, const std::string& extension, const std::string& defaultName,
                     std::string* path);

// Runs the choose-folder dialog: 1 with the chosen folder in *path; 0 when
// cancelled, with *path emptied (a cancel never leaves an older answer).
int NChooseFolder(const std::string& prompt, std::string* path);

struct frefinfos;

// The save dialog for a file record: the record's name is the default, the
// type's ending is the extension. On OK the chosen folder and name (as
// Mac Roman) are stored in the record with the type and 1 is returned; 0
// when cancelled, or when the chosen name has characters that Mac Roman
// lacks (reported through KV_report_error: the file would be saved under
// another name).
int xEFILE_PUT(frefinfos* file, const std::string& prompt, uint32_t type);
